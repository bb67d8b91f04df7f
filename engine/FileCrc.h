#pragma once

// The CRC-32 of a file's content, read in large blocks through one buffer
// that the caller keeps for a whole run of files. The checksum is preset to
// 0xFFFFFFFF, updated through UpdateCrc32 and inverted at the end, so it
// equals the CRC-32 of the file's bytes however they were split into reads.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// Bytes asked of one read; a multiple of the 32768-byte step of UpdateCrc32.
inline constexpr qint64 kFileCrcBlockSize = 1024 * 1024;

struct FileCrcResult
{
    quint32 Crc = 0;
    // False when the file could not be opened, sized or read to its end; Crc
    // is then 0.
    bool Read = false;
    // True when afterBlock stopped the reading: Crc covers the bytes read.
    bool Stopped = false;
};

// Called once the size is known and after every read with the bytes just
// read and the position reached; returning false stops the reading.
using FileCrcBlockEvent = std::function<bool(qint64 blockBytes, qint64 position, qint64 size)>;

// Reads windowsPath from start to end. The buffer is grown to
// kFileCrcBlockSize when smaller.
FileCrcResult FileCrc32(const QString& windowsPath, std::vector<char>& buffer, const FileCrcBlockEvent& afterBlock);
