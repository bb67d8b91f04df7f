/*
 * Holds every setting as text in the file's form, in an array indexed by the Setting enum and
 * filled with the table's defaults. Each typed setter, and load, passes through setValue, which
 * applies the key's type, range and radio-group rules, so the array only holds accepted values.
 * The settings window is reached through a replaceable callback that EditSettings calls.
 */
#include "core/Settings.h"

#include "core/IniFiles.h"

#include <algorithm>

namespace {

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

std::size_t indexOf(Setting id)
{
    // The enum value is the array position, so each id must lie below Setting::Count.
    return static_cast<std::size_t>(id);
}

// A number under the key's range; a value that is not a number is the default.
QString limitedNumber(const ConfigKey& key, const QString& value)
{
    bool ok = false;
    int number = value.toInt(&ok);
    if (!ok) {
        return QString::fromLatin1(key.defaultValue);
    }
    const ConfigRange& range = key.range;
    // With a range of 1 to 10, "15" becomes "10" when the range clamps and the default when it
    // does not; "abc" gives the default, and "007" is stored as "7".
    if (range.limits() && (number < range.minimum || number > range.maximum)) {
        if (!range.clamp) {
            return QString::fromLatin1(key.defaultValue);
        }
        number = std::clamp(number, range.minimum, range.maximum);
    }
    return QString::number(number);
}

// The value a radio group takes for value, or current when it takes none.
QString chosen(const ConfigKey& key, const QString& value, const QString& current)
{
    for (const ConfigChoice& choice : key.choices) {
        if (value == QLatin1String(choice.value)) {
            return value;
        }
    }
    // A value that matches no button takes the table's fallback button if it names one. Otherwise
    // a string key becomes empty and any other type keeps its current value.
    if (key.fallbackChoice >= 0) {
        return QString::fromLatin1(key.choices[static_cast<std::size_t>(key.fallbackChoice)].value);
    }
    return key.type == ConfigType::String ? QString() : current;
}

} // namespace

Settings::Settings()
{
    for (const ConfigKey& key : ConfigKeys()) {
        m_values[indexOf(key.id)] = QString::fromLatin1(key.defaultValue);
    }
}

bool Settings::flag(Setting id) const
{
    return m_values[indexOf(id)] == kOn;
}

int Settings::number(Setting id) const
{
    return m_values[indexOf(id)].toInt();
}

QString Settings::text(Setting id) const
{
    return m_values[indexOf(id)];
}

quint32 Settings::colour(Setting id) const
{
    // setColour stores the bits as a signed number, so 0xFFFFFFFF is held as "-1" and this cast
    // restores it.
    return static_cast<quint32>(m_values[indexOf(id)].toInt());
}

void Settings::setFlag(Setting id, bool value)
{
    setValue(id, value ? kOn : kOff);
}

void Settings::setNumber(Setting id, int value)
{
    setValue(id, QString::number(value));
}

void Settings::setText(Setting id, const QString& value)
{
    setValue(id, value);
}

void Settings::setColour(Setting id, quint32 value)
{
    setValue(id, QString::number(static_cast<qint32>(value)));
}

QString Settings::value(Setting id) const
{
    return m_values[indexOf(id)];
}

void Settings::setValue(Setting id, const QString& value)
{
    const ConfigKey& key = ConfigKeyOf(id);
    QString& current = m_values[indexOf(id)];
    QString accepted;
    switch (key.type) {
    case ConfigType::Bool:
        // Any text other than "1", such as "true", is stored as off.
        accepted = value == kOn ? kOn : kOff;
        break;
    case ConfigType::Integer:
    case ConfigType::Colour:
        accepted = limitedNumber(key, value);
        break;
    case ConfigType::String:
        accepted = value;
        break;
    }
    // The choice test runs after the range test, so a clamped number must still match a button.
    current = key.choices.empty() ? accepted : chosen(key, accepted, current);
}

void Settings::load(const TIniFile& ini)
{
    ini.Track(m_baseline);
    for (const ConfigKey& key : ConfigKeys()) {
        // Values from the file go through setValue, so one out of range or unknown there is
        // corrected as it loads.
        setValue(key.id, ReadConfigValue(ini, key));
    }
}

void Settings::save(TIniFile& ini)
{
    ini.Track(m_baseline);
    for (const ConfigKey& key : ConfigKeys()) {
        WriteConfigValue(ini, key, m_values[indexOf(key.id)]);
    }
}

Settings& settings()
{
    static Settings instance;
    return instance;
}

namespace {

SettingsEditor& editor()
{
    static SettingsEditor instance;
    return instance;
}

} // namespace

void SetSettingsEditor(SettingsEditor editor)
{
    ::editor() = std::move(editor);
}

bool EditSettings(QObject* owner, SettingsPage page)
{
    // A copy: the window may go while it is shown.
    const SettingsEditor edit = editor();
    // No editor has been set, so nothing is shown.
    if (!edit) {
        return false;
    }
    edit(owner, page);
    return true;
}
