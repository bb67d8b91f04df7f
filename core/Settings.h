#pragma once

// The settings of "tamberly.ini" that the settings window edits, typed and
// without widgets. Every window reads them here; the settings window loads
// its controls from them when it shows and stores its controls into them on
// OK, so a value the user changed but did not confirm is never seen here.
//
// Each key's type, default and range come from the one table of ConfigKeys.h.
// A new object holds every default; load() takes the file's values.

#include "core/ConfigKeys.h"
#include "core/IniFiles.h"

#include <QString>

#include <array>
#include <functional>

class QObject;

class Settings
{
public:
    Settings();

    bool flag(Setting id) const;
    int number(Setting id) const;
    QString text(Setting id) const;
    // A colour of the class library (blue, green and red bytes from high to low).
    quint32 colour(Setting id) const;

    void setFlag(Setting id, bool value);
    void setNumber(Setting id, int value);
    void setText(Setting id, const QString& value);
    void setColour(Setting id, quint32 value);

    // The value in the file's text form.
    QString value(Setting id) const;
    // Takes a value in the file's text form under the key's rules: a number
    // outside its range is clamped or reads as the default, and a value that
    // matches no button of a radio group is taken as the table says.
    void setValue(Setting id, const QString& value);

    // Every key of the table from the file (a missing key gives its default).
    void load(const TIniFile& ini);
    // The keys of the table into the file as it is when it is saved, in the
    // table's order: a value changed since the last load or save is written;
    // an unchanged one only where the file still holds what was loaded, so
    // a value another running copy of the program saved meanwhile stays.
    void save(TIniFile& ini);

private:
    std::array<QString, static_cast<std::size_t>(Setting::Count)> m_values;
    IniBaseline m_baseline;
};

// The program's settings: the one instance every window reads.
Settings& settings();

// The pages of the settings window that other windows open it on.
enum class SettingsPage { View, DiskCleaner, InternetCleaner, DazovoRuzi };

// Windows that offer their settings ask the settings window through here, so
// that they need not know it. It shows the window modally on the page, placed
// beside owner; false when there is no settings window.
using SettingsEditor = std::function<void(QObject* owner, SettingsPage page)>;
void SetSettingsEditor(SettingsEditor editor);
bool EditSettings(QObject* owner, SettingsPage page);
