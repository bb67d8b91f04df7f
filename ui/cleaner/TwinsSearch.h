#pragma once

// The non-visual stages of the duplicate search of the cleaner window: the
// comparers that sort the found files so that equal files stand together,
// the duplicate keys, the walk that keeps only runs of equal neighbours, the
// checksum stage and the numbering of the groups. They work on the
// searcher's result list in place; the window drives them and shows their
// progress.

#include "engine/TFileInfo.h"

#include <QString>

#include <functional>

// The options of the duplicate page.
struct TTwinsOptions
{
    bool Name = true;           // CheckBox12
    bool Length = false;        // CheckBox13 (with the name)
    bool Date = false;          // CheckBox14 (with the name)
    bool CaseSensitive = false; // CheckBox15 (with the name)
    bool Content = false;       // cbCRC32
    bool SameDrive = false;     // RadioButton7
};

// Unit state of the cleaner window: the checksum is among the sort keys (the
// window passes it to SortTwins); kilobytes read and timer ticks of the
// checksum stage for the speed display.
extern bool TwinsCrcStage;
extern double CrcReadKB;
extern int CrcTimerTicks;

// What the comparers order by besides their own keys.
struct TTwinsSortKeys
{
    bool CaseSensitive = false; // names in code-unit order, not folded
    bool CrcStage = false;      // the checksum and the content digest are keys
};

// Names: code-unit order when case-sensitive, else after folding the ASCII
// letters to upper case (other characters compare exactly).
int CompareTwinsByName(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys);
// Size, larger first; the checksum in the checksum stage; the name.
int CompareTwinsBySizeName(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys);
// Name; size, smaller first; the checksum in the checksum stage.
int CompareTwinsByNameSize(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys);
// Name; date, earlier first; the checksum in the checksum stage.
int CompareTwinsByNameDate(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys);
// Name; size; date; the checksum in the checksum stage.
int CompareTwinsByNameSizeDate(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys);

// The comparer the options choose, names compared with the case option; with
// SameDrive it orders by the drive letter (the folder's first character,
// ASCII letters folded) first.
TFileInfoCompare TwinsComparer(const TTwinsOptions& options, bool crcStage);
// Sorts the list with TwinsComparer.
void SortTwins(TFileInfo& list, const TTwinsOptions& options, bool crcStage);

// The first-pass key: drive (SameDrive), name with length and date (Name),
// size (Content). The full key adds the content (Content): the CRC-32 and
// the 128-bit digest, so that equal CRCs of different contents stay apart.
bool TwinsFirstPassEqual(const TFileInfoItem& a, const TFileInfoItem& b, const TTwinsOptions& options);
bool TwinsFullKeyEqual(const TFileInfoItem& a, const TFileInfoItem& b, const TTwinsOptions& options);

using TwinsKey = std::function<bool(const TFileInfoItem& a, const TFileInfoItem& b)>;

// Keeps the rows of a sorted list that equal a neighbour in key and removes
// the others, in one pass. beforeCompare(counter, count) runs before
// comparison counter (0, 1, ...) and may stop the walk by returning false:
// the rows before the stop point are then decided, the rest stay. Returns
// false when stopped.
bool KeepTwinRuns(TFileInfo& list, const TwinsKey& key,
                  const std::function<bool(int counter, int count)>& beforeCompare);

// Removes every row of size 0; every(index) runs after each multiple of 250.
void DeleteEmptyTwins(TFileInfo& list, const std::function<void(int index)>& every);

// Bytes of a file read in the first stages of the checksums: its first
// block, then its last.
inline constexpr qint64 kTwinsFirstBlock = 4096;
// A file no longer than the first is read whole in the first stage, one no
// longer than the second in the second: reading a few kilobytes more costs
// less than opening the file once more.
inline constexpr qint64 kTwinsReadWholeFirst = 2 * kTwinsFirstBlock;
inline constexpr qint64 kTwinsReadWholeLast = 4 * kTwinsFirstBlock;

// The progress of the checksum stage.
struct TwinsCrcProgress
{
    // The row whose file is being read, of several the one read longest;
    // between reads the one started last; -1 before any.
    int FileIndex = -1;
    qint64 FilePosition = 0; // bytes of that file read whole so far
    qint64 BytesRead = 0;    // bytes read from all files
    qint64 KBRead = 0;       // the whole kilobytes of every read, added up
    qint64 BytesDone = 0;    // read or passed over: the list's total size at the end
};

// What the checksum stage reports to its window, on the calling thread.
struct TwinsCrcEvents
{
    // At the start, about every 30 ms while the files are read, and at the
    // end; false stops the stage.
    std::function<bool(const TwinsCrcProgress& progress)> Progress;
};

// The content key of every row of a list after the first selection: its
// file's CRC-32 into TFileInfoItem::Crc and a 128-bit digest of the same
// bytes into TFileInfoItem::ContentHash, with the size and times the file
// had while it was read (FileMTimeNs, FileCTimeNs). Files are opened by
// their folder's handle as the very files the search listed, and read on
// worker threads in three stages, each only for the files still alike
// another of their run (rows equal in the first-pass key): the first block
// of every file; then the last block; then the whole file. Short files are
// read whole at once (kTwinsReadWholeFirst, kTwinsReadWholeLast). A row whose file stops
// being alike any other of its run cannot have a twin and leaves the list,
// and so does a row whose file cannot be read, is no longer the file or the
// size the search listed, or changes while it is read. Returns false when
// stopped; a stop that a read does not answer (a drive that stopped
// answering) is not waited for: the read is left to finish on its own and
// the list is emptied.
bool ComputeTwinChecksums(TFileInfo& list, const TTwinsOptions& options, const TwinsCrcEvents& events);

// Duplicate groups are numbered 2, 3, ... and, past 65534, start again at 1:
// the numbers run round 1 to 65534, an even count, so neighbouring groups
// always differ and alternate between even and odd, and no group is ever
// 65535 (in 16 bits -1, the zero-length files' group) or 0.
inline constexpr int kTwinGroupCycle = 65534;
// The group number steps numbers after group, round the cycle (steps may be
// negative); a number outside the cycle moves without wrapping.
qint16 TwinGroupAfter(qint16 group, int steps);

// Numbers the groups of a list after the second selection: a row opens a
// group when it differs from the group's first row in the full key; the
// first group is 2 and the numbers follow TwinGroupAfter, so neighbouring
// groups alternate in parity. beforeRow(index) runs before each row and may
// stop the numbering by returning false. Returns false when stopped.
bool NumberTwinGroups(TFileInfo& list, const TTwinsOptions& options, const std::function<bool(int index)>& beforeRow);
