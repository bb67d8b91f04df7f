#pragma once

// The browser cleaning of a start with switch i: the Internet Explorer and
// Firefox data that the "Startup Delete..." keys of section "Config" ask for,
// with no window, no progress display and no message pumping.

#include <QStringList>

class TIniFile;

// Returns the Firefox profiles that a running Firefox held, which were left
// as they were; the caller says so (StartupCleaningReport).
QStringList RunStartupCleaning(const TIniFile& settings);

// Says which profiles were not cleaned: on the standard error, and in a box
// when a window system is there to show it.
void StartupCleaningReport(const QStringList& firefoxInUse);
