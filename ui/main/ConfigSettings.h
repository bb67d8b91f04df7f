#pragma once

// The keys of "tamberly.ini" that the settings window keeps, one row per key:
// its section, name, type, default and the control that holds it. The window
// walks this table to load its controls (ReadINIs) and to store them
// (WriteINIs); the table's order is the order in which the keys are stored.
//
// Values travel as the file's text: Booleans "1" / "0", integers and colours
// as signed decimal numbers, strings as they are.

#include <QString>

#include <span>

class TIniFile;

enum class ConfigType { Bool, Integer, String, Colour };

// One button of a radio group and the value it stands for.
struct ConfigChoice
{
    const char* value;
    const char* control;
};

struct ConfigKey
{
    const char* section;
    const char* key;
    ConfigType type;
    const char* defaultValue;
    // The control that holds the value; null for a radio group.
    const char* control;
    // A radio group: the value of each button. A stored value that matches no
    // button leaves the group as it is, unless fallbackChoice names the button
    // it checks instead.
    std::span<const ConfigChoice> choices = {};
    int fallbackChoice = -1;
};

// Every key of the sections "Config", "DetailInfo", "Quorveling", "Scan Tool",
// "Defrag Tool", "Defag Tool", "View", "DiskCleaner" and "DazovoRuzi".
std::span<const ConfigKey> ConfigKeys();

// The row of a key; null when the table has none.
const ConfigKey* FindConfigKey(const QString& section, const QString& key);

// A value in the file's text form, read with the key's default: a missing key
// or a value that is not a number gives the default.
QString ReadConfigValue(const TIniFile& ini, const ConfigKey& key);
// Writes a value in the file's text form under the key's type.
void WriteConfigValue(TIniFile& ini, const ConfigKey& key, const QString& value);

// The message of the settings window's example command lines for the
// user-defined check tool: toolPath is its path (only the file name is
// shown), params its parameters, allDrivesParam the parameter for all drives.
QString ExampleCommandLines(const QString& toolPath, const QString& params, const QString& allDrivesParam,
                            bool addDriveLetters);

// The help topic of a page of the settings window by the page's name
// ("TabSheet1" ...), relative to the help file: "konfigurace/defaults.htm".
// Empty for a name that is not a page.
QString ConfigHelpTopic(const QString& pageName);
