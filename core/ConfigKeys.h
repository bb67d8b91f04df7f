#pragma once

// The keys of "tamberly.ini" that the settings object holds and the settings
// window edits, one row per key: its section, name, type, default, range and
// the control of the settings window that shows it. The settings object walks
// this table to load the file and to store it; the table's order is the order
// in which the keys are stored.
//
// Values travel as the file's text: Booleans "1" / "0", integers and colours
// as signed decimal numbers, strings as they are.

#include <QString>
#include <QStringList>

#include <span>

class TIniFile;

enum class ConfigType { Bool, Integer, String, Colour };

// Every setting, in the table's order.
enum class Setting {
    OnlyOneInstance,
    MinimizeDuringTools,
    AutoRefreshInterval,
    DoubleClickAction,
    DefaultWaitAction,
    ForceAppTerminate,
    StartupCleanIECache,
    StartupCleanIEHistory,
    StartupCleanIECookies,
    StartupCleanFFCache,
    StartupCleanFFHistory,
    StartupCleanFFCookies,
    StartupCleanFFFormHistory,
    RunOnStartup,
    ShowIn,
    TrayWhenMinimized,
    StartInTrayWithM,
    ConfirmClose,
    CloseMinimizes,

    CountOnlySelected,
    CountFixed,
    CountRemovable,
    CountNetwork,
    CountCdRom,

    WaitForTools,
    NoUserPrompts,

    ScanUseInternal,
    ScanAutoFix,
    ScanShowResults,
    ScanPreviewOnly,
    ScanExternalPath,
    ScanExternalParams,
    ScanExternalParamsAll,
    ScanAddDriveLetters,

    DefragUseInternal,
    DefragExternalPath,
    DefragExternalParams,
    DefragExternalParamsAll,
    DefragAddDriveLetters,

    DefragType,
    DefragShows,

    TrayQuickInfo,
    TrayQuickInfoFixed,
    TrayQuickInfoRemovable,
    TrayQuickInfoRemote,
    TrayRightClickDetails,

    DestroyReadOnly,
    SkipUndeletable,
    ConfirmEveryFile,
    AutoSelectResults,
    ResizeColumns,
    ColorTwinsBg,
    ColorNonDeletedBg,
    CsvSeparator,

    DazovoRuziDefaultPath,
    DazovoRuziMaxPieSplit,
    DazovoRuziDefaultGraphics,

    Count
};

// The values of "DoubleClick on DirList do".
namespace DoubleClickAction {
inline const QString Scan = QStringLiteral("Scan");
inline const QString Defrag = QStringLiteral("Defrag");
inline const QString DetailInfo = QStringLiteral("Detail Info");
inline const QString Explore = QStringLiteral("Explore");
inline const QString Analyze = QStringLiteral("Analyze");
inline const QString Clean = QStringLiteral("Clean");
} // namespace DoubleClickAction

// One button of a radio group and the value it stands for.
struct ConfigChoice
{
    const char* value;
    const char* control;
};

// The numbers an integer takes. A stored number outside them is moved to the
// nearer end when clamp is set, else it reads as the default.
struct ConfigRange
{
    int minimum = 0;
    int maximum = -1;
    bool clamp = false;

    bool limits() const { return minimum <= maximum; }
};

struct ConfigKey
{
    Setting id;
    const char* section;
    const char* key;
    ConfigType type;
    const char* defaultValue;
    // The control that holds the value in the settings window; null for a
    // radio group.
    const char* control;
    ConfigRange range = {};
    // A radio group: the value of each button. A value that matches no button
    // is taken as fallbackChoice's when that is set; else a string means
    // "nothing chosen" (empty), and a number leaves the value as it was.
    std::span<const ConfigChoice> choices = {};
    int fallbackChoice = -1;
};

// Every key of the sections "Config", "DetailInfo", "Quorveling", "Scan Tool",
// "Defrag Tool", "Defag Tool", "View", "DiskCleaner" and "DazovoRuzi".
std::span<const ConfigKey> ConfigKeys();

// The row of a setting.
const ConfigKey& ConfigKeyOf(Setting id);
// The row of a key; null when the table has none.
const ConfigKey* FindConfigKey(const QString& section, const QString& key);

// A value in the file's text form, read with the key's default: a missing key
// or a value that is not a number gives the default.
QString ReadConfigValue(const TIniFile& ini, const ConfigKey& key);
// Writes a value in the file's text form under the key's type.
void WriteConfigValue(TIniFile& ini, const ConfigKey& key, const QString& value);

// The actions after the tools end, in the order of "Default wait action".
QStringList DefaultWaitActionNames();
// The separators of "CSVSeparator", in the order of their index.
QStringList CsvSeparators();
