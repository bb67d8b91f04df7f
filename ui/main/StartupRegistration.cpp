/*
 * Derives the Run command line from the two start options and brings the registry value and the
 * autostart entry into line with it. StartupSwitches supplies the same switch list for both the
 * quoted command line and the autostart entry.
 */
#include "ui/main/StartupRegistration.h"

#include "platform/Autostart.h"
#include "platform/Registry.h"

QStringList StartupSwitches(bool run, bool startupClean)
{
    QStringList switches;
    if (run) {
        switches << QStringLiteral("/m");
    }
    if (startupClean) {
        switches << QStringLiteral("/i");
    }
    return switches;
}

QString StartupCommandLine(const QString& programPath, bool run, bool startupClean)
{
    if (!run && !startupClean) {
        return {};
    }
    // Example: "C:\P\q.exe" with both options set gives "\"C:\P\q.exe\" /m /i".
    QString value = QLatin1Char('"') + programPath + QLatin1Char('"');
    for (const QString& item : StartupSwitches(run, startupClean)) {
        value += QLatin1Char(' ') + item;
    }
    return value;
}

bool UpdateStartupRegistration(const QString& programPath, bool run, bool startupClean)
{
    using namespace platform;
    const QString value = StartupCommandLine(programPath, run, startupClean);
    // This check comes before any read or write, so a missing key leaves both the registry and the
    // autostart entry untouched.
    if (!regKeyExists(RegRoot::CurrentUser, StartupRunKey)) {
        return false;
    }
    QString stored;
    if (const std::optional<RegValue> current = regReadValue(RegRoot::CurrentUser, StartupRunKey, StartupValueName)) {
        if (current->type != RegSz && current->type != RegExpandSz) {
            return false;
        }
        stored = current->text;
    }
    // A value that is not stored reads as empty. With no start wanted and nothing stored, nothing
    // is deleted and the autostart removal still runs.
    if (stored != value) {
        const bool done = value.isEmpty() ? regDeleteValue(RegRoot::CurrentUser, StartupRunKey, StartupValueName)
                                          : regWriteValue(RegRoot::CurrentUser, StartupRunKey, StartupValueName,
                                                          RegValue::string(value));
        if (!done) {
            return false;
        }
    }
    // The autostart entry is handled even when the registry value already matched.
    if (value.isEmpty()) {
        return removeAutostartEntry(StartupValueName);
    }
    return writeAutostartEntry(StartupValueName, programPath, StartupSwitches(run, startupClean));
}
