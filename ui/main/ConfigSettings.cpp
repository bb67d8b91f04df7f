#include "ui/main/ConfigSettings.h"

#include "core/IniFiles.h"
#include "platform/Paths.h"

namespace {

constexpr ConfigChoice kDoubleClick[] = {
    {"Scan", "rbKontrolaDisku"}, {"Defrag", "rbDefragmentovat"}, {"Detail Info", "rbDetailniInfo"},
    {"Explore", "rbProchazet"},  {"Analyze", "rbAnalyzovat"},    {"Clean", "rbVycistit"},
};
constexpr ConfigChoice kShowIn[] = {{"0", "RadioButton9"}, {"1", "RadioButton10"}, {"2", "RadioButton11"}};
constexpr ConfigChoice kScanToolInternal[] = {{"1", "RadioButton5"}, {"0", "RadioButton6"}};
constexpr ConfigChoice kDefragToolInternal[] = {{"1", "RadioButton7"}, {"0", "RadioButton8"}};
constexpr ConfigChoice kDefragType[] = {{"0", "RadioButton14"}, {"1", "RadioButton15"}, {"2", "RadioButton16"}};
constexpr ConfigChoice kDefragShows[] = {{"0", "RadioButton17"}, {"1", "RadioButton18"}};
constexpr ConfigChoice kDefaultGraphics[] = {{"1", "rbDazovoRuziGrafickeRozhrani"},
                                             {"0", "rbDazovoRuziTextoveRozhrani"}};

using T = ConfigType;

// "Show Tamber in" outside 0..2 reads as the taskbar: with no button checked a
// start with m would show neither the window nor the tray icon.
const ConfigKey kKeys[] = {
    {"Config", "Only One Instance of Quorvik", T::Bool, "0", "CheckBox26"},
    {"Config", "Minimize Quorvold", T::Bool, "0", "CheckBox2"},
    {"Config", "Auto Refresh Interval", T::Integer, "90", "seRefreshValue"},
    {"Config", "DoubleClick on DirList do", T::String, "Detail Info", nullptr, kDoubleClick},
    {"Config", "Default wait action", T::Integer, "0", "ComboBox1"},
    {"Config", "Force app terminate", T::Bool, "0", "CheckBox10"},
    {"Config", "Startup DeleteIECache", T::Bool, "0", "cbStartupCleanIECache"},
    {"Config", "Startup DeleteIEHistory", T::Bool, "0", "cbStartupCleanIEHistory"},
    {"Config", "Startup DeleteIECookies", T::Bool, "0", "cbStartupCleanIECookies"},
    {"Config", "Startup DeleteFFCache", T::Bool, "0", "cbStartupCleanFFCache"},
    {"Config", "Startup DeleteFFHistory", T::Bool, "0", "cbStartupCleanFFHistory"},
    {"Config", "Startup DeleteFFCookies", T::Bool, "0", "cbStartupCleanFFCookies"},
    {"Config", "Startup DeleteFFFormHistory", T::Bool, "0", "cbStartupCleanFFFormHistory"},
    {"Config", "Run Tamber On StartUp", T::Bool, "0", "cbRunOnStartup"},
    {"Config", "Show Tamber in", T::Integer, "0", nullptr, kShowIn, 0},
    {"Config", "Move to System Tray When Minimized", T::Bool, "1", "CheckBox18"},
    {"Config", "With /m Parameter Show in System Tray", T::Bool, "1", "CheckBox22"},
    {"Config", "Confirm close", T::Bool, "0", "CheckBox29"},
    {"Config", "Close minimizes", T::Bool, "0", "cbCloseMinimizes"},

    {"DetailInfo", "Count Only Selected", T::Bool, "0", "CheckBox8"},
    {"DetailInfo", "Count HDDs", T::Bool, "1", "CheckBox3"},
    {"DetailInfo", "Count Removables", T::Bool, "0", "CheckBox4"},
    {"DetailInfo", "Count Networks", T::Bool, "0", "CheckBox5"},
    {"DetailInfo", "Count CDRoms", T::Bool, "0", "CheckBox6"},

    {"Quorveling", "Wait for scandefrag terminations", T::Bool, "1", "CheckBox33"},
    {"Quorveling", "No user prompts", T::Bool, "1", "CheckBox1"},

    {"Scan Tool", "Use Internal", T::Bool, "1", nullptr, kScanToolInternal},
    {"Scan Tool", "Auto fix problems", T::Bool, "1", "CheckBox30"},
    {"Scan Tool", "Show results mode", T::Bool, "1", "CheckBox31"},
    {"Scan Tool", "Preview only", T::Bool, "0", "CheckBox32"},
    {"Scan Tool", "External Path", T::String, "ScanDskW.exe", "Edit1"},
    {"Scan Tool", "External Params", T::String, "/n", "Edit5"},
    {"Scan Tool", "External Params For All Drives", T::String, "/all", "Edit2"},
    {"Scan Tool", "Add Drive Letters When Scanning All", T::Bool, "0", "CheckBox24"},

    {"Defrag Tool", "Use Internal", T::Bool, "1", nullptr, kDefragToolInternal},
    {"Defrag Tool", "External Path", T::String, "Defrag.exe", "Edit3"},
    {"Defrag Tool", "External Params", T::String, "", "Edit6"},
    {"Defrag Tool", "External Params For All Drives", T::String, "/all", "Edit4"},
    {"Defrag Tool", "Add Drive Letters When Scanning All", T::Bool, "0", "CheckBox25"},

    {"Defag Tool", "Defrag type", T::Integer, "0", nullptr, kDefragType},
    {"Defag Tool", "Defrag shows", T::Integer, "0", nullptr, kDefragShows},

    {"View", "SystrayQuickInfo", T::Bool, "1", "cbSysTray_ShowFreeSpace"},
    {"View", "SystrayQuickInfo Fixed", T::Bool, "1", "cbSysTray_Fixed"},
    {"View", "SystrayQuickInfo Removable", T::Bool, "0", "cbSysTray_Removable"},
    {"View", "SystrayQuickInfo Remote", T::Bool, "0", "cbSysTray_Remote"},
    {"View", "SystrayQuickInfo RightClickDetails", T::Bool, "1", "cbSysTray_RightClickDetails"},

    {"DiskCleaner", "Destroy ReadOnly Attribute", T::Bool, "1", "CheckBox11"},
    {"DiskCleaner", "Skip Undeletable Files", T::Bool, "0", "cbAutoSkipUndeleteable"},
    {"DiskCleaner", "Confirm Every File", T::Bool, "0", "cbConfirmDeleteOfEveryFile"},
    {"DiskCleaner", "Auto Select on CleanResult", T::Bool, "0", "CheckBox14"},
    {"DiskCleaner", "Resize columns", T::Bool, "1", "CheckBox15"},
    {"DiskCleaner", "Color TwinsBg", T::Colour, "12639424", "clbLichePozadi"},
    {"DiskCleaner", "Color NonDeletedBg", T::Colour, "16776960", "clbNesmazaneZaznamy"},
    {"DiskCleaner", "CSVSeparator", T::Integer, "0", "cbCSVSeparator"},

    {"DazovoRuzi", "DefaultPath", T::String, "", "edDazovoRuziDefaultPath"},
    {"DazovoRuzi", "MaxPieSplit", T::Integer, "10", "seDazovoRuziPieParts"},
    {"DazovoRuzi", "DefaultGraphics", T::Bool, "1", nullptr, kDefaultGraphics},
};

struct HelpPage
{
    const char* page;
    const char* topic;
};

constexpr HelpPage kHelpPages[] = {
    {"TabSheet1", "defaults.htm"},   {"TabSheet4", "scandisk.htm"},  {"TabSheet8", "defrag.htm"},
    {"TabSheet5", "display.htm"},    {"TabSheet3", "diskclean.htm"}, {"TabSheet6", "ieclean.htm"},
    {"TabSheet7", "dazovoruzi.htm"},
};

} // namespace

std::span<const ConfigKey> ConfigKeys()
{
    return kKeys;
}

const ConfigKey* FindConfigKey(const QString& section, const QString& key)
{
    for (const ConfigKey& row : kKeys) {
        if (section == QLatin1String(row.section) && key == QLatin1String(row.key)) {
            return &row;
        }
    }
    return nullptr;
}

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
    return fallback;
}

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

QString ExampleCommandLines(const QString& toolPath, const QString& params, const QString& allDrivesParam,
                            bool addDriveLetters)
{
    const QString name = platform::extractFileName(toolPath);
    const QString cr = QStringLiteral("\r");
    QString text = QStringLiteral("Příkaz pro vybrané jednotky:") + cr + QStringLiteral("  ") + name +
                   QStringLiteral(" C: D: ") + params;
    text += cr + cr + QStringLiteral("Příkaz pro všechny jednotky:") + cr + QStringLiteral("  ");
    if (addDriveLetters) {
        text += name + QStringLiteral(" C: D: ") + params + QLatin1Char(' ') + allDrivesParam;
    } else {
        text += name + QLatin1Char(' ') + params + QLatin1Char(' ') + allDrivesParam;
    }
    text += cr + cr + QStringLiteral("Pozn.: Jednotky C: a D: jsou zde uvedeny pouze jako příklad.");
    return text;
}

QString ConfigHelpTopic(const QString& pageName)
{
    for (const HelpPage& page : kHelpPages) {
        if (pageName == QLatin1String(page.page)) {
            return QStringLiteral("konfigurace/") + QLatin1String(page.topic);
        }
    }
    return {};
}
