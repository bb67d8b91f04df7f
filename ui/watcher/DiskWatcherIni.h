#pragma once

// The watcher's settings file "pellwick.ini": section "Global" with the common
// settings and one section "Disk<number>" per drive of the list. Only drives
// present in the list are read and written; the sections of absent drives
// stay in the file untouched.

class TDiskList;
class TIniFile;

// Fills the list's watcher settings through its setters. Does not arm the timer.
void ReadDiskWatcherSettings(const TIniFile& ini, TDiskList& list);
void WriteDiskWatcherSettings(TIniFile& ini, TDiskList& list);
