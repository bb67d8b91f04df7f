#pragma once

// The registry store: <prefix>/registry.ini, one section per key
// ("HKEY_CURRENT_USER\Software\..."), one typed value per entry (the text
// forms are described in the README). Key paths are given without the root,
// with or without a leading or trailing "\", and match without regard to
// case, as do value names; the empty name is the key's default value.
//
// A key exists when its section does, or when a key below it exists. A new
// store holds HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Run"
// and HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Session Manager"
// with "BootExecute" = "autocheck autochk *".
//
// The values of "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell
// Folders" under HKEY_CURRENT_USER are answered from host.ini [Folders] as
// Windows paths ("Cache" is InternetCache, "Local AppData" LocalAppData, the
// others by their own names); a folder outside every drive has no value. That
// key is read-only.
//
// Failures set lastError(): ErrorFileNotFound for a missing key or value,
// ErrorAccessDenied for a key the user may not change or a store that could
// not be saved, ErrorInvalidParameter for a key name the store cannot hold
// (a "]" or a control character in it).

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
// Creates the key (and the keys above it); true when it exists already.
bool regCreateKey(RegRoot root, const QString& key);
// Deletes a key with its values. A key that has keys below it is not deleted
// (ErrorAccessDenied), nor is a root.
bool regDeleteKey(RegRoot root, const QString& key);
QStringList regValueNames(RegRoot root, const QString& key);

// Nothing when the key or the value is absent, or when the stored text is
// not a value of its type (ErrorInvalidParameter).
std::optional<RegValue> regReadValue(RegRoot root, const QString& key, const QString& name);
// Fails (ErrorFileNotFound) when the key does not exist, or (ErrorAccessDenied)
// when the key is read-only for this user.
bool regWriteValue(RegRoot root, const QString& key, const QString& name, const RegValue& value);
bool regDeleteValue(RegRoot root, const QString& key, const QString& name);

// Whether the user may write the key: HKEY_CURRENT_USER keys always (but the
// shell-folders key), HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT keys unless
// host.ini [Host] RegistryMachineReadOnly=1. Says nothing about existence.
bool regCanWrite(RegRoot root, const QString& key);

} // namespace platform
