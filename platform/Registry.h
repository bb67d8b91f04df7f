#pragma once

// The registry store: <prefix>/registry.ini, one section per key
// ("HKEY_CURRENT_USER\Software\..."), one typed value per entry. Key paths are
// given without the root, with or without a leading "\", and match without
// regard to case.
//
// The values of "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell
// Folders" under HKEY_CURRENT_USER are answered from host.ini [Folders].

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

enum RegType : quint32 {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
};

struct RegValue
{
    RegType type = RegNone;
    QString text;      // RegSz, RegExpandSz
    QStringList multi; // RegMultiSz
    QByteArray binary; // RegBinary
    quint32 dword = 0; // RegDword

    static RegValue string(const QString& s);
    static RegValue multiString(const QStringList& list);
    static RegValue bytes(const QByteArray& b);
    static RegValue number(quint32 n);
};

bool regKeyExists(RegRoot root, const QString& key);
bool regCreateKey(RegRoot root, const QString& key);
bool regDeleteKey(RegRoot root, const QString& key);
QStringList regValueNames(RegRoot root, const QString& key);

// Nothing when the key or the value is absent.
std::optional<RegValue> regReadValue(RegRoot root, const QString& key, const QString& name);
// Fails (ErrorFileNotFound) when the key does not exist, or (ErrorAccessDenied)
// when the key is read-only for this user.
bool regWriteValue(RegRoot root, const QString& key, const QString& name, const RegValue& value);
bool regDeleteValue(RegRoot root, const QString& key, const QString& name);

// Whether the user may write the key: HKEY_LOCAL_MACHINE keys are writable
// unless host.ini [Host] RegistryMachineReadOnly=1.
bool regCanWrite(RegRoot root, const QString& key);

} // namespace platform
