#pragma once

// The one box that says a settings file could not be saved (a full disk, a
// folder without write access). The file keeps what it held; the settings
// the user made stay in use until the program ends.

class QString;
class QWidget;

enum class SettingsInUse { UntilExit, ProgramEnds };

void ShowSettingsNotSaved(QWidget* owner, const QString& fileName, SettingsInUse inUse = SettingsInUse::UntilExit);

// At start: the problems of host.ini (see platform::hostIniProblems) and of
// the settings files read so far (platform::takeSettingsProblems) in one box,
// when there are any. The program goes on either way.
void ShowHostIniProblems(QWidget* owner);

// From now on a settings file that turns out unreadable later (a file kept
// aside as "name.bad") is said in a box as soon as the event loop runs.
void InstallSettingsProblemBoxes();

// The box that says Internet Explorer cache entries were not deleted because
// the cache's list could not be saved: every entry and its file stayed.
void ShowCacheNotSaved(QWidget* owner);
