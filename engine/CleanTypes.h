#pragma once

// Shared types of the cleaning engine: row kinds, the junk categories with
// their captions and colours, colour values and the events through which a
// searcher talks to its windows.

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class TFileSearcher;
class TFileInfoItem;

// The class library's colour value: blue, green and red bytes from the high
// to the low byte; system colours carry 0xFF in the top byte.
using TColor = quint32;
inline constexpr TColor clWindow = 0xFF000005;     // the window background system colour
inline constexpr TColor clWindowText = 0xFF000008; // the window-text system colour

// Row kinds of a result list. Kinds 0-2 are virtual rows that stand for a
// whole category; kinds 4-6 are files.
enum TItemKind : quint8 {
    ikInternetExplorer = 0,
    ikFireFox = 1,
    ikRecycleBin = 2,
    ikFile = 4,
    ikTempFile = 5,
    ikCustomDirFile = 6,
};

inline bool isFileKind(quint8 kind)
{
    return kind >= ikFile && kind <= ikCustomDirFile;
}

// The junk categories as bits of one byte (TCleanIncludes).
enum TCleanInclude : quint8 {
    ciTemp = 1,
    ciTrashBins = 2,
    ciCustomDirs = 4,
    ciMRUs = 8,
    ciIE = 16,
    ciFF = 32,
};
using TCleanIncludes = quint8;

// Category ids: the group number of a category's rows and the index into
// SpecialGroupNames and SpecialGroupColors.
enum TSpecialGroupId : qint16 {
    gidTempDir = 0,
    gidTrashBins = 1,
    gidCustomDir = 2,
    gidIE = 3,
    gidFF = 4,
    gidMRUs = 5,
};

extern const std::array<QString, 6> SpecialGroupNames;
// Text colours of the category rows; all the window-text colour at start.
// The cleaner window replaces the entries of the temporary and user folders
// from its settings.
extern std::array<TColor, 6> SpecialGroupColors;

// Stage 0: the search roots are walked (count -1); 1: the folders are listed
// (count = folders to list); 2: the recycle bins are queried; 3: the Internet
// Explorer cache is measured; 4: the Firefox profiles are measured (count 0).
using TSearchStageEvent = std::function<void(TFileSearcher* sender, quint8 stage, qint32 count)>;
// Kind 0 while walking: position is the root's index when a root is entered,
// -1 for a subfolder; kind 1 while listing: position is the folder's index.
using TSearchProgressEvent =
    std::function<void(TFileSearcher* sender, quint8 kind, qint32 position, const QString& path)>;
// The handler sets answer: 0 delete, 1 skip this file, 2 stop deleting;
// any other value deletes.
using TConfirmDeleteEvent = std::function<void(TFileSearcher* sender, const QString& fileName, quint8& answer)>;
using TCheckChangeEvent = std::function<void(TFileInfoItem* sender, bool checked)>;
