#pragma once

// The CRC-32 and a 128-bit digest of a stretch of an open file's content,
// computed in one read through a buffer of the calling thread, and a quick
// 64-bit key of a short part of it. The CRC register is passed in and out
// uninverted: preset 0xFFFFFFFF before the first part, invert after the
// last, and the result is the CRC-32 of the file's bytes however they were
// split. The digest (XXH3-128 with the given seed) covers the bytes of the
// one call.
//
// Safe to call from several threads at once, each with its own file.

#include "engine/TFileInfo.h"

#include <QtGlobal>

#include <functional>

namespace platform {
class ContentFile;
}

// Bytes asked of one read, and the size of the buffer each reading thread
// keeps; a multiple of the 32768-byte step of UpdateCrc32. With the kernel
// reading ahead, larger reads are no faster, and each thread holds its
// buffer for the whole search.
inline constexpr qint64 kFileCrcBlockSize = 256 * 1024;

struct FileDigest
{
    quint32 Crc = 0;   // the register after the bytes read
    TContentHash Hash; // of the bytes read
    qint64 Bytes = 0;  // bytes read
    // False when the file could not be read, or ended before the stretch did.
    bool Read = false;
    // True when afterBlock stopped the reading: Crc and Hash cover Bytes.
    bool Stopped = false;
};

// Called after every read with the bytes just read; false stops the reading.
using FileDigestBlockEvent = std::function<bool(qint64 blockBytes)>;

// Reads length bytes of the file from offset (length -1: to the end of the
// file), advancing crc over them.
FileDigest ReadFileDigest(platform::ContentFile& file, qint64 offset, qint64 length, quint32 crc, quint64 seed,
                          const FileDigestBlockEvent& afterBlock);

// A quick key of a short part of a file: XXH3-64 with the seed of the
// length bytes at offset. Read is false when they could not all be read.
struct BlockDigest
{
    quint64 Key = 0;
    qint64 Bytes = 0;
    bool Read = false;
};
BlockDigest ReadBlockDigest(platform::ContentFile& file, qint64 offset, qint64 length, quint64 seed);

// The digest of a short run of bytes (XXH3-128 with the seed).
TContentHash DigestOfBytes(const void* data, qint64 size, quint64 seed);
