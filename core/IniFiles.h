#pragma once

// The INI file class of the program's settings files.
//
// Reads come from the file's contents as loaded when the object was made,
// with this object's own writes applied. Writes are kept as a list of
// changes; UpdateFile() (and the destructor, when changes are pending)
// re-reads the file, applies the changes in order and saves the result
// atomically, so that two objects on one file do not undo each other's keys.
// A failed save is reported by UpdateFile's result and never thrown; the old
// file then stays intact.

#include "platform/IniDocument.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIniFile
{
public:
    // fileName is a host path.
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // A missing or non-numeric value reads as the default. Accepts an optional
    // sign, decimal digits, and "$" or "0x" hexadecimal.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    // ReadInteger(ident, default ? 1 : 0) != 0.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    // A missing or non-numeric value reads as the default; "." or "," is the
    // decimal point, so files written under any locale read back.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);    // "1" / "0"
    void WriteFloat(const QString& section, const QString& ident, double value); // 15 digits, "."

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;       // the keys
    QStringList ReadSectionValues(const QString& section) const; // "key=value"

    // Saves pending changes. True when there was nothing to save or the save succeeded.
    bool UpdateFile();

private:
    struct Change
    {
        enum Kind { Write, DeleteKey, EraseSection } kind;
        QString section;
        QString key;
        QString value;
    };
    void apply(platform::IniDocument& doc, const Change& change) const;

    QString m_fileName;
    platform::IniDocument m_doc;
    std::vector<Change> m_changes;
};

// A new INI object on a file of the program folder (platform::programFolder()),
// owned by the caller for the length of its work.
std::unique_ptr<TIniFile> OpenProgramIni(const QString& fileName);

// The INI file of a Windows path (for files opened by bare name in the
// Windows folder, or anywhere else).
std::unique_ptr<TIniFile> OpenIniAt(const QString& windowsPath);
