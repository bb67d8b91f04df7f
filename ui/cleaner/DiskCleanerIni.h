#pragma once

// The cleaner settings file "vostrelly.ini" of the program folder: the junk
// and duplicate mask groups, the junk categories and their colours, the
// search paths with their ticks, the extra and ignored folders, and the
// options of the big-file, duplicate and browser pages. The window
// (TDiskClean) moves these values to and from its controls and engine
// objects; this file only knows the keys, their types and defaults.
//
// Numbered lists ("SearchDir0", "TrashGroup0_title", ...) are read up to
// the highest index present: an entry whose deciding key is missing,
// misspelled or holds "{---empty---}" is passed over. A list is written only
// when it differs from the one its owner read (the baseline of the ini it
// tracks); it is then written whole from index 0, its old keys removed and
// every other key of the section kept.

#include "engine/CleanTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniBaseline;
class TFileSearcher;
class TIniFile;

inline const QString kDiskCleanerIniName = QStringLiteral("vostrelly.ini");

struct DiskCleanerPath
{
    QString Path;
    bool Checked = false;
    bool operator==(const DiskCleanerPath&) const = default;
};

// Everything but the two group sections.
struct DiskCleanerSettings
{
    // "DiskCleaner"
    bool FindEmptyFiles = false; // "Select zero-length files"
    TCleanIncludes Include = ciTemp;
    TColor TempDirColor = 128;       // "gidTempDir_color"
    TColor CustomDirColor = 8388736; // "gidCustomDir_color"
    // "DiskCleaner Paths"
    QList<DiskCleanerPath> SearchPaths;
    QStringList CustomDirs;      // "Inc" + n
    QStringList ExcludedFolders; // "Excl" + n
    // "DiskCleaner (BigFiles)"
    QString MaxFileSize = QStringLiteral("25");
    int MaxFileSizeUnitIndex = 2; // 0 "B" .. 3 "GB"; another value reads as 2
    int BiggestCount = 250;       // "Search for X greater files"
    int SelectionSelected = 0;    // 0 size, 1 N largest, 2 all; another value leaves the page's start state
    // "DiskCleaner (Twins)"
    bool CheckFileName = true;
    bool CheckFileLength = true;
    bool CheckFileDate = true;
    bool DifferentDrives = true; // "Twins also located on different drives"
    bool CaseSensitive = false;
    bool CheckContent = false;
    // "DiskCleaner (Internet)"
    bool IEFiles = true;
    bool IECookies = true;
    bool IEHistory = false;
    // "DiskCleaner (FireFox)"
    bool FFCache = true;
    bool FFCookies = true;
    bool FFHistory = false;
    bool FFFormHistory = false;

    bool operator==(const DiskCleanerSettings&) const = default;
};

DiskCleanerSettings ReadDiskCleanerSettings(const TIniFile& ini);
// Writes every key of the sections above and the three lists of "DiskCleaner
// Paths". Lists longer than 256 entries are written whole.
void WriteDiskCleanerSettings(TIniFile& ini, const DiskCleanerSettings& settings);

// "DiskCleanerTrashGroups": replaces the searcher's groups by those of the
// file and returns how many were read (the caller installs defaults on 0).
int ReadTrashGroupsSection(const TIniFile& ini, TFileSearcher& cleaner);
void WriteTrashGroupsSection(TIniFile& ini, const TFileSearcher& cleaner);
// The searcher's junk groups as the baseline of their section, with the
// section as the file holds it now.
void RememberTrashGroups(IniBaseline& baseline, const TFileSearcher& cleaner);

// "DiskCleanerTwinsGroups": likewise. Groups read from the file keep the
// colour value 0 of a new group.
int ReadTwinsGroupsSection(const TIniFile& ini, TFileSearcher& searcher);
void WriteTwinsGroupsSection(TIniFile& ini, const TFileSearcher& searcher);
void RememberTwinsGroups(IniBaseline& baseline, const TFileSearcher& searcher);

// The four default duplicate groups, all enabled, in the window-text colour.
void InstallDefaultTwinsGroups(TFileSearcher& searcher);
