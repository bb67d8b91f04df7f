/*
 * Defines the program's settings as one constant table. Each row gives a setting's ini section and
 * key, its type and its default as text. It also gives a name bound to the setting or, where that
 * is nullptr, a list of value and name pairs, and for some integers a range. The rows follow the
 * Setting enum, which is checked at compile time, so ConfigKeyOf is a plain index while
 * FindConfigKey searches by section and key. ReadConfigValue and WriteConfigValue move values
 * between an ini file and the same text form the defaults and choice lists use. Two lists give
 * texts for the values of two integer settings.
 */
#include "core/ConfigKeys.h"

#include "core/IniFiles.h"

namespace {

// The double-click setting is a String, so it stores the text on the left (e.g. "Detail Info" as
// such), each paired with the name on the right.
constexpr ConfigChoice kDoubleClick[] = {
    {"Scan", "rbKontrolaDisku"}, {"Defrag", "rbDefragmentovat"}, {"Detail Info", "rbDetailniInfo"},
    {"Explore", "rbProchazet"},  {"Analyze", "rbAnalyzovat"},    {"Clean", "rbVycistit"},
};
constexpr ConfigChoice kShowIn[] = {{"0", "RadioButton9"}, {"1", "RadioButton10"}, {"2", "RadioButton11"}};
// Bool settings with choice lists use "1" and "0", the same text ReadConfigValue gives for
// booleans, so a stored value can be matched to its entry.
constexpr ConfigChoice kScanToolInternal[] = {{"1", "RadioButton5"}, {"0", "RadioButton6"}};
constexpr ConfigChoice kDefragToolInternal[] = {{"1", "RadioButton7"}, {"0", "RadioButton8"}};
// Integer choices store their number as text, here "0" to "2" for three entries.
constexpr ConfigChoice kDefragType[] = {{"0", "RadioButton14"}, {"1", "RadioButton15"}, {"2", "RadioButton16"}};
constexpr ConfigChoice kDefragShows[] = {{"0", "RadioButton17"}, {"1", "RadioButton18"}};
constexpr ConfigChoice kDefaultGraphics[] = {{"1", "rbDazovoRuziGrafickeRozhrani"},
                                             {"0", "rbDazovoRuziTextoveRozhrani"}};

using T = ConfigType;
using S = Setting;

// "Show Tamber in" outside 0..2 reads as the taskbar: with no button checked a
// start with m would show neither the window nor the tray icon.
constexpr ConfigKey kKeys[] = {
    {S::OnlyOneInstance, "Config", "Only One Instance of Quorvik", T::Bool, "0", "CheckBox26"},
    {S::MinimizeDuringTools, "Config", "Minimize Quorvold", T::Bool, "0", "CheckBox2"},
    {S::AutoRefreshInterval, "Config", "Auto Refresh Interval", T::Integer, "90", "seRefreshValue", {1, 9999, true}},
    {S::DoubleClickAction, "Config", "DoubleClick on DirList do", T::String, "Detail Info", nullptr, {}, kDoubleClick},
    {S::DefaultWaitAction, "Config", "Default wait action", T::Integer, "0", "ComboBox1", {0, 3}},
    {S::ForceAppTerminate, "Config", "Force app terminate", T::Bool, "0", "CheckBox10"},
    {S::StartupCleanIECache, "Config", "Startup DeleteIECache", T::Bool, "0", "cbStartupCleanIECache"},
    {S::StartupCleanIEHistory, "Config", "Startup DeleteIEHistory", T::Bool, "0", "cbStartupCleanIEHistory"},
    {S::StartupCleanIECookies, "Config", "Startup DeleteIECookies", T::Bool, "0", "cbStartupCleanIECookies"},
    {S::StartupCleanFFCache, "Config", "Startup DeleteFFCache", T::Bool, "0", "cbStartupCleanFFCache"},
    {S::StartupCleanFFHistory, "Config", "Startup DeleteFFHistory", T::Bool, "0", "cbStartupCleanFFHistory"},
    {S::StartupCleanFFCookies, "Config", "Startup DeleteFFCookies", T::Bool, "0", "cbStartupCleanFFCookies"},
    {S::StartupCleanFFFormHistory, "Config", "Startup DeleteFFFormHistory", T::Bool, "0",
     "cbStartupCleanFFFormHistory"},
    {S::RunOnStartup, "Config", "Run Tamber On StartUp", T::Bool, "0", "cbRunOnStartup"},
    {S::ShowIn, "Config", "Show Tamber in", T::Integer, "0", nullptr, {}, kShowIn, 0},
    {S::TrayWhenMinimized, "Config", "Move to System Tray When Minimized", T::Bool, "1", "CheckBox18"},
    {S::StartInTrayWithM, "Config", "With /m Parameter Show in System Tray", T::Bool, "1", "CheckBox22"},
    {S::ConfirmClose, "Config", "Confirm close", T::Bool, "0", "CheckBox29"},
    {S::CloseMinimizes, "Config", "Close minimizes", T::Bool, "0", "cbCloseMinimizes"},

    {S::CountOnlySelected, "DetailInfo", "Count Only Selected", T::Bool, "0", "CheckBox8"},
    {S::CountFixed, "DetailInfo", "Count HDDs", T::Bool, "1", "CheckBox3"},
    {S::CountRemovable, "DetailInfo", "Count Removables", T::Bool, "0", "CheckBox4"},
    {S::CountNetwork, "DetailInfo", "Count Networks", T::Bool, "0", "CheckBox5"},
    {S::CountCdRom, "DetailInfo", "Count CDRoms", T::Bool, "0", "CheckBox6"},

    {S::WaitForTools, "Quorveling", "Wait for scandefrag terminations", T::Bool, "1", "CheckBox33"},
    {S::NoUserPrompts, "Quorveling", "No user prompts", T::Bool, "1", "CheckBox1"},

    {S::ScanUseInternal, "Scan Tool", "Use Internal", T::Bool, "1", nullptr, {}, kScanToolInternal},
    {S::ScanAutoFix, "Scan Tool", "Auto fix problems", T::Bool, "1", "CheckBox30"},
    {S::ScanShowResults, "Scan Tool", "Show results mode", T::Bool, "1", "CheckBox31"},
    {S::ScanPreviewOnly, "Scan Tool", "Preview only", T::Bool, "0", "CheckBox32"},
    {S::ScanExternalPath, "Scan Tool", "External Path", T::String, "ScanDskW.exe", "Edit1"},
    {S::ScanExternalParams, "Scan Tool", "External Params", T::String, "/n", "Edit5"},
    {S::ScanExternalParamsAll, "Scan Tool", "External Params For All Drives", T::String, "/all", "Edit2"},
    {S::ScanAddDriveLetters, "Scan Tool", "Add Drive Letters When Scanning All", T::Bool, "0", "CheckBox24"},

    {S::DefragUseInternal, "Defrag Tool", "Use Internal", T::Bool, "1", nullptr, {}, kDefragToolInternal},
    {S::DefragExternalPath, "Defrag Tool", "External Path", T::String, "Defrag.exe", "Edit3"},
    {S::DefragExternalParams, "Defrag Tool", "External Params", T::String, "", "Edit6"},
    {S::DefragExternalParamsAll, "Defrag Tool", "External Params For All Drives", T::String, "/all", "Edit4"},
    {S::DefragAddDriveLetters, "Defrag Tool", "Add Drive Letters When Scanning All", T::Bool, "0", "CheckBox25"},

    {S::DefragType, "Defag Tool", "Defrag type", T::Integer, "0", nullptr, {}, kDefragType},
    {S::DefragShows, "Defag Tool", "Defrag shows", T::Integer, "0", nullptr, {}, kDefragShows},

    {S::TrayQuickInfo, "View", "SystrayQuickInfo", T::Bool, "1", "cbSysTray_ShowFreeSpace"},
    {S::TrayQuickInfoFixed, "View", "SystrayQuickInfo Fixed", T::Bool, "1", "cbSysTray_Fixed"},
    {S::TrayQuickInfoRemovable, "View", "SystrayQuickInfo Removable", T::Bool, "0", "cbSysTray_Removable"},
    {S::TrayQuickInfoRemote, "View", "SystrayQuickInfo Remote", T::Bool, "0", "cbSysTray_Remote"},
    {S::TrayRightClickDetails, "View", "SystrayQuickInfo RightClickDetails", T::Bool, "1",
     "cbSysTray_RightClickDetails"},

    {S::DestroyReadOnly, "DiskCleaner", "Destroy ReadOnly Attribute", T::Bool, "1", "CheckBox11"},
    {S::SkipUndeletable, "DiskCleaner", "Skip Undeletable Files", T::Bool, "0", "cbAutoSkipUndeleteable"},
    {S::ConfirmEveryFile, "DiskCleaner", "Confirm Every File", T::Bool, "0", "cbConfirmDeleteOfEveryFile"},
    {S::AutoSelectResults, "DiskCleaner", "Auto Select on CleanResult", T::Bool, "0", "CheckBox14"},
    {S::ResizeColumns, "DiskCleaner", "Resize columns", T::Bool, "1", "CheckBox15"},
    {S::ColorTwinsBg, "DiskCleaner", "Color TwinsBg", T::Colour, "12639424", "clbLichePozadi"},
    {S::ColorNonDeletedBg, "DiskCleaner", "Color NonDeletedBg", T::Colour, "16776960", "clbNesmazaneZaznamy"},
    {S::CsvSeparator, "DiskCleaner", "CSVSeparator", T::Integer, "0", "cbCSVSeparator", {0, 1}},

    {S::DazovoRuziDefaultPath, "DazovoRuzi", "DefaultPath", T::String, "", "edDazovoRuziDefaultPath"},
    {S::DazovoRuziMaxPieSplit, "DazovoRuzi", "MaxPieSplit", T::Integer, "10", "seDazovoRuziPieParts", {4, 20, true}},
    {S::DazovoRuziDefaultGraphics, "DazovoRuzi", "DefaultGraphics", T::Bool, "1", nullptr, {}, kDefaultGraphics},
};

// Row i must carry the setting numbered i, and the table must end at Setting::Count; a missing,
// extra or misplaced row stops the build.
constexpr bool tableFollowsTheEnum()
{
    int index = 0;
    for (const ConfigKey& row : kKeys) {
        if (static_cast<int>(row.id) != index++) {
            return false;
        }
    }
    return index == static_cast<int>(Setting::Count);
}
static_assert(tableFollowsTheEnum(), "one row per setting, in the order of the enum");

} // namespace

// The whole table, in the order of the Setting enum.
std::span<const ConfigKey> ConfigKeys()
{
    return kKeys;
}

// Indexes the table by the setting's number, which the compile-time check keeps right; id must be
// below Setting::Count.
const ConfigKey& ConfigKeyOf(Setting id)
{
    return kKeys[static_cast<std::size_t>(id)];
}

// Linear search with exact, case-sensitive comparison: the first row whose section and key both
// match is returned, nullptr when none does. The same key under different sections, such as Use
// Internal, stays apart.
const ConfigKey* FindConfigKey(const QString& section, const QString& key)
{
    for (const ConfigKey& row : kKeys) {
        if (section == QLatin1String(row.section) && key == QLatin1String(row.key)) {
            return &row;
        }
    }
    return nullptr;
}

// Returns the value as text whatever the type: booleans as "1" or "0", integers and colours as
// decimal numbers, strings as stored. The default text is first turned into the type's default
// ("1" becomes true, "90" becomes 90), so a missing key gives the default's text back.
QString ReadConfigValue(const TIniFile& ini, const ConfigKey& key)
{
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    const QString fallback = QString::fromLatin1(key.defaultValue);
    switch (key.type) {
    case ConfigType::Bool:
        return ini.ReadBool(section, name, fallback == QLatin1String("1")) ? QStringLiteral("1") : QStringLiteral("0");
    case ConfigType::Integer:
    case ConfigType::Colour:
        return QString::number(ini.ReadInteger(section, name, fallback.toInt()));
    case ConfigType::String:
        return ini.ReadString(section, name, fallback);
    }
    // Reached only for a type the switch does not list; the default text is returned.
    return fallback;
}

// The reverse of ReadConfigValue: a boolean is written true only for exactly "1", and an integer
// or colour from the text's number, 0 when the text is not a number.
void WriteConfigValue(TIniFile& ini, const ConfigKey& key, const QString& value)
{
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    switch (key.type) {
    case ConfigType::Bool:
        ini.WriteBool(section, name, value == QLatin1String("1"));
        return;
    case ConfigType::Integer:
    case ConfigType::Colour:
        ini.WriteInteger(section, name, value.toInt());
        return;
    case ConfigType::String:
        ini.WriteString(section, name, value);
        return;
    }
}

// Names for DefaultWaitAction's values 0 to 3, in that order, matching its range {0, 3}.
QStringList DefaultWaitActionNames()
{
    return {QStringLiteral("Bez akce - návrat zpět"), QStringLiteral("Odhlásit uživatele"),
            QStringLiteral("Vypnout Windows"), QStringLiteral("Restartovat Windows")};
}

// Index 0 is a comma and 1 a semicolon, matching CsvSeparator's range {0, 1}.
QStringList CsvSeparators()
{
    return {QStringLiteral(","), QStringLiteral(";")};
}
