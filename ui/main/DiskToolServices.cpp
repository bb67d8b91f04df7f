/*
 * Builds registry values for the disk tools and works out exit flags for logging off or shutting
 * down. BootCheckEntries turns drive names into autochk lines, which WriteBootCheck merges into
 * the BootExecute multi-string. WriteScanDiskAutoFix flips one bit of the check tool's four-byte
 * settings.
 */
#include "ui/main/DiskToolServices.h"

#include "platform/Registry.h"
#include "platform/Session.h"

const QString SessionManagerKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Session Manager");
const QString CheckDriveKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Check Drive");

namespace {

const QString BootExecuteValue = QStringLiteral("BootExecute");
const QString SettingsValue = QStringLiteral("Settings");

} // namespace

QStringList BootCheckEntries(const QStringList& drives)
{
    if (drives.isEmpty()) {
        return {};
    }
    if (drives.first() == QLatin1String("*")) {
        return {QStringLiteral("autocheck autochk /P *")};
    }
    QStringList entries;
    for (const QString& drive : drives) {
        entries << QStringLiteral("autocheck autochk /P \\??\\") + drive;
    }
    return entries;
}

// Returns false for no drives, a missing key or a key that cannot be written. Existing non-empty
// entries keep their order and new lines are appended only when absent, so writing the same drives
// twice adds nothing.
bool WriteBootCheck(const QStringList& drives)
{
    const QStringList ours = BootCheckEntries(drives);
    if (ours.isEmpty()) {
        return false;
    }
    const platform::RegRoot root = platform::RegRoot::LocalMachine;
    if (!platform::regKeyExists(root, SessionManagerKey) || !platform::regCanWrite(root, SessionManagerKey)) {
        return false;
    }
    QStringList entries;
    const auto current = platform::regReadValue(root, SessionManagerKey, BootExecuteValue);
    // A value that is missing or not a multi-string is not merged: only our entries are written.
    if (current && current->type == platform::RegMultiSz) {
        for (const QString& entry : current->multi) {
            if (!entry.isEmpty()) {
                entries << entry;
            }
        }
    }
    for (const QString& entry : ours) {
        if (!entries.contains(entry)) {
            entries << entry;
        }
    }
    return platform::regWriteValue(root, SessionManagerKey, BootExecuteValue, platform::RegValue::multiString(entries));
}

bool WriteScanDiskAutoFix(bool autoFix)
{
    const platform::RegRoot root = platform::RegRoot::CurrentUser;
    if (!platform::regKeyExists(root, CheckDriveKey)) {
        return false;
    }
    // A missing value starts as four zero bytes. An existing value that is not four binary bytes
    // is left untouched and the call fails.
    QByteArray settings(4, '\0');
    if (const auto current = platform::regReadValue(root, CheckDriveKey, SettingsValue)) {
        if (current->type != platform::RegBinary || current->binary.size() != 4) {
            return false;
        }
        settings = current->binary;
    }
    // With autoFix true, bit 0x01 of byte 1 is cleared; with false it is set. The other three
    // bytes are written back as they were read.
    if (autoFix) {
        settings[1] = static_cast<char>(settings[1] & ~0x01);
    } else {
        settings[1] = static_cast<char>(settings[1] | 0x01);
    }
    return platform::regWriteValue(root, CheckDriveKey, SettingsValue, platform::RegValue::bytes(settings));
}

std::optional<quint32> ShutdownExitFlags(int actionIndex, bool force)
{
    quint32 flags = 0;
    // Index 1 logs off, 2 shuts down and 3 restarts; any other index, such as 0, gives no flags.
    // With force true, EwxForce is added to the chosen flag.
    switch (actionIndex) {
    case 1:
        flags = platform::EwxLogoff;
        break;
    case 2:
        flags = platform::EwxShutdown;
        break;
    case 3:
        flags = platform::EwxReboot;
        break;
    default:
        return std::nullopt;
    }
    return force ? flags | platform::EwxForce : flags;
}
