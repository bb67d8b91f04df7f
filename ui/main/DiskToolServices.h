#pragma once

// The registry and session services around the disk tools, without a window:
// the boot-time check value, the 9x check tool's automatic-fixing bit and the
// exit request after a waited run. TMainForm's methods of the same purpose
// call these.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// "SYSTEM\CurrentControlSet\Control\Session Manager" under HKEY_LOCAL_MACHINE.
extern const QString SessionManagerKey;
// "Software\Microsoft\Windows\CurrentVersion\Applets\Check Drive" under HKEY_CURRENT_USER.
extern const QString CheckDriveKey;

// The boot-execute strings that schedule a check of the drives ("C:", ...),
// or of every drive when the first entry is "*". Empty for an empty list.
QStringList BootCheckEntries(const QStringList& drives);

// Adds the entries of BootCheckEntries to the "BootExecute" multi-string:
// the entries already there stay, in their order, and an entry that is
// already there is not added twice (a value of another type is replaced).
// False (nothing written) for an empty list, or when the key does not exist
// or cannot be written.
bool WriteBootCheck(const QStringList& drives);

// Sets the check tool's automatic fixing in its 4-byte binary "Settings":
// bit 0 of byte 1 clear to fix automatically, set not to. A missing value
// reads as four zero bytes. False, with nothing written, when the key does
// not exist or the value is not 4 bytes of binary.
bool WriteScanDiskAutoFix(bool autoFix);

// The exit flags of the wait dialog's action (1 log off, 2 shut down,
// 3 restart), with the force flag when forced; nothing for 0 or another index.
std::optional<quint32> ShutdownExitFlags(int actionIndex, bool force);
