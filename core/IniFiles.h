#pragma once

// The INI file class of the program's settings files.
//
// Reads come from the file's contents as loaded when the object was made,
// with this object's own writes applied. Writes are kept as a list of
// changes; UpdateFile() (and the destructor, when changes are pending)
// applies them to the file as it is then and saves the result atomically, so
// that two objects (or two running copies of the program) on one file do not
// undo each other's keys. When the file has not changed since it was loaded,
// the loaded document is saved as it is, without reading it again. A failed
// save is reported by UpdateFile's result and never thrown; the old file then
// stays intact.
//
// A file that is no text (see platform::IniDocument) is never written over:
// it is kept beside as "name.bad..." and said to the user
// (platform::reportSettingsProblem), and reads as a missing file.
//
// Merging. The owner of some settings keeps an IniBaseline and tracks with it
// the objects it reads and writes them through. A tracked read remembers what
// the file held; a tracked write of the value the owner read (the user did
// not change it) writes only where the file still holds what was read or
// nothing, so a value another copy of the program saved meanwhile stays. A
// changed value is always written. A numbered list is written only when it
// differs from the list the owner read, and then what the owner changed in it
// is applied to the list as the file holds it (mergeListRows).
//
// A save holds a SaveLock on the file from its reading to its rename, so that
// two copies saving at the same moment merge one after the other; a copy
// that holds it too long is not waited for beyond the lock's bound, and the
// user is told the save went ahead without it.

#include "platform/IniDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What a settings file held for one owner when it last read or saved it.
class IniBaseline
{
public:
    void clear();

private:
    friend class TIniFile;
    struct Value
    {
        std::optional<QString> stored; // what the file held; nullopt: no such key
        QString taken;                 // the value the read gave its caller
    };
    static QString keyOf(const QString& section, const QString& name);
    QString m_file; // the file it describes: a baseline of another file is no base
    QHash<QString, Value> m_values;
    struct List
    {
        QList<QStringList> rows;   // as the owner took them
        QList<QStringList> inFile; // as the file held them then
    };
    QHash<QString, List> m_lists;
};

// A numbered list of a section: entry n has the keys prefix + n + suffix,
// one per field (for example "SearchDir" with "" and "_checked"). The first
// suffix names the key that decides whether entry n exists.
struct NumberedList
{
    QString prefix;
    QStringList suffixes;

    QString key(int index, int field) const;
    // Whether a key of the section is one of this list's (without regard to case).
    bool owns(const QString& key) const;
};

class TIniFile
{
public:
    // fileName is a host path.
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }

    // Reads and writes through this object from now on remember in and merge
    // against baseline, which must outlive the object. A baseline of another
    // file is emptied first.
    void Track(IniBaseline& baseline) const;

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

    // Every entry of a numbered list in the order of its index, up to the
    // highest index present: an index without its deciding key (missing or
    // misspelled) is passed over, not taken for the end of the list. A field
    // whose key is missing is a null string.
    struct ListEntry
    {
        int index = 0;
        QStringList values;
    };
    std::vector<ListEntry> ReadList(const QString& section, const NumberedList& list) const;
    // Rewrites the list as rows (one value per field, from index 0): its old
    // keys go, every other key of the section stays. Nothing is written when
    // the tracked baseline holds the same rows for the list; when it holds
    // other rows, the changes from those to these are applied to the list as
    // the file holds it at the save (mergeListRows).
    void WriteList(const QString& section, const NumberedList& list, const QList<QStringList>& rows);
    // The tracked baseline's rows of a list, as the owner took them from this
    // object's reading, with the list as the file held it.
    void RememberList(const QString& section, const NumberedList& list, const QList<QStringList>& rows) const;

    // Saves pending changes. True when there was nothing to save or the save succeeded.
    bool UpdateFile();

private:
    struct Change
    {
        enum Kind { Write, DeleteKey, EraseSection, WriteList };
        Change(Kind kind, QString section, QString key, QString value)
            : kind(kind), section(std::move(section)), key(std::move(key)), value(std::move(value))
        {}
        Kind kind;
        QString section;
        QString key;
        QString value;
        // A write of a value the owner did not change: done only while the
        // file holds this (nullopt: no such key) or nothing under the key.
        bool conditional = false;
        std::optional<QString> expected;
        // Of a WriteList, whose prefix is key: the fields' suffixes, the rows,
        // and the list its owner read (null: not known, the rows are written
        // as they stand).
        QStringList suffixes;
        std::shared_ptr<const QList<QStringList>> rows;
        std::shared_ptr<const IniBaseline::List> base;
        bool skipped = false; // a conditional write the file's value turned down
    };
    // Applies the change; false when a conditional write was turned down.
    static bool apply(platform::IniDocument& doc, const Change& change);
    void change(Change change);
    void remember(const QString& section, const QString& ident, const QString& taken) const;
    static std::vector<ListEntry> listEntries(const platform::IniDocument& doc, const QString& section,
                                              const NumberedList& list);
    // The rows of a WriteList's list as doc holds them.
    static QList<QStringList> fileRows(const platform::IniDocument& doc, const Change& change);
    // Loads the file into doc; a file that is no text is kept aside first.
    bool loadFile(platform::IniDocument& doc, QByteArray* bytes) const;

    QString m_fileName;
    platform::IniDocument m_doc;
    QByteArray m_loadedBytes; // the file as it was loaded, to tell whether it changed since
    bool m_loadedWhole = false;
    std::vector<Change> m_changes;
    mutable IniBaseline* m_baseline = nullptr;
};

// The rows of a numbered list to save: what this run did to the list (mine,
// against base, the rows its owner took from the file, which then held
// baseInFile) applied to the list as the file holds it now (theirs). Rows
// are matched by their first field. Rows this run removed go; rows it added
// or edited are written as it has them; rows another copy added, removed or
// edited stay as that copy left them. When the file still holds baseInFile,
// mine is saved as it stands, in its order.
QList<QStringList> mergeListRows(const QList<QStringList>& base, const QList<QStringList>& mine,
                                 const QList<QStringList>& theirs, const QList<QStringList>& baseInFile);

// A value as ReadInteger takes it; nullopt when it is no number.
std::optional<int> ParseIniInteger(const QString& text);

// A new INI object on a file of the program folder (platform::programFolder()),
// owned by the caller for the length of its work.
std::unique_ptr<TIniFile> OpenProgramIni(const QString& fileName);

// The INI file of a Windows path (for files opened by bare name in the
// Windows folder, or anywhere else).
std::unique_ptr<TIniFile> OpenIniAt(const QString& windowsPath);
