/*
 * Keeps the Windows registry as registry.ini under the host prefix. Each key is an INI section
 * named by its full path ("HKEY_CURRENT_USER\Software\..."), and each value is an INI key whose
 * text carries a type prefix ("sz:", "dword:", ...). Names and values are encoded so that every
 * string survives an INI line, and decoded on reading. Each public call checks the key path with
 * keyPath, takes the store mutex and loads a new Store. Changes go through changeKey, which checks
 * existence and write permission before saving the whole file. The current user's Shell Folders
 * values are never stored: they come from host.ini [Folders] through the drive map, that key and
 * its ancestors always exist, and nobody may write it.
 */
#include "platform/Registry.h"

#include "platform/Host.h"
#include "platform/IniDocument.h"
#include "platform/KeptFiles.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <functional>
#include <mutex>

namespace platform {

// ---------------------------------------------------------------------------
// The values of a RegValue

RegValue RegValue::string(const QString& s)
{
    // Each factory sets the type and only the field that type uses. The other fields keep their
    // defaults, and encodeValue reads only the field of the type.
    RegValue v;
    v.type = RegSz;
    v.text = s;
    return v;
}

RegValue RegValue::multiString(const QStringList& list)
{
    RegValue v;
    v.type = RegMultiSz;
    v.multi = list;
    return v;
}

RegValue RegValue::bytes(const QByteArray& b)
{
    RegValue v;
    v.type = RegBinary;
    v.binary = b;
    return v;
}

RegValue RegValue::number(quint32 n)
{
    RegValue v;
    v.type = RegDword;
    v.dword = n;
    return v;
}

namespace {

// ---------------------------------------------------------------------------
// Text forms of the store (see the README's registry paragraph)

bool isControl(QChar c)
{
    // Only C0 controls and DEL; characters from U+0080 up pass.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A string is written as it stands unless the INI line would change it:
// blanks at either end (the document trims them), line breaks and other
// control characters, or a leading quotation mark (the quoted form's marker).
bool needsQuoting(const QString& text)
{
    // An empty string is stored as the bare prefix, "sz:".
    if (text.isEmpty()) {
        return false;
    }
    // " a", "a\n" and "\"x" get the JSON form. a"b stays plain, since only a leading quote marks
    // the quoted form.
    if (text.front().isSpace() || text.back().isSpace() || text.front() == QLatin1Char('"')) {
        return true;
    }
    for (const QChar c : text) {
        if (isControl(c)) {
            return true;
        }
    }
    return false;
}

QString jsonString(const QString& text)
{
    // A one-element array is the simplest document that holds a string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // The compact form is ["..."], and mid drops the brackets. " a" thus becomes " a" wrapped in
    // quotes, and a tab inside becomes \t.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString encodeString(const QString& text)
{
    return needsQuoting(text) ? jsonString(text) : text;
}

QString decodeString(const QString& stored)
{
    // Only text that both starts and ends with a quote is tried, wrapped in brackets to mirror
    // jsonString. Text that fails to parse, such as "a"b", is returned as stored. encodeString
    // quotes every string with a leading quote, so nothing it writes is misread here.
    if (stored.size() >= 2 && stored.front() == QLatin1Char('"') && stored.back() == QLatin1Char('"')) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + stored.toUtf8() + QByteArray("]"), &error);
        if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1 &&
            doc.array().at(0).isString()) {
            return doc.array().at(0).toString();
        }
    }
    return stored;
}

QString encodeBytes(const QByteArray& bytes)
{
    QStringList parts;
    parts.reserve(bytes.size());
    for (const char b : bytes) {
        // Two lowercase hex digits per byte, joined by commas: 0x01, 0xAB gives "01,ab". An empty
        // array gives "".
        parts << QStringLiteral("%1").arg(static_cast<quint8>(b), 2, 16, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char(','));
}

std::optional<QByteArray> decodeBytes(const QString& stored)
{
    QByteArray bytes;
    const QString trimmed = stored.trimmed();
    // An empty or blank list is an empty byte array, not a failure.
    if (trimmed.isEmpty()) {
        return bytes;
    }
    for (const QString& part : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        // One bad part fails the whole value, and "1,,2" fails because the empty part does not
        // parse.
        if (!ok || b > 0xFF) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

const QLatin1String kSz("sz:");
const QLatin1String kExpand("expand:");
const QLatin1String kMulti("multi:");
const QLatin1String kDword("dword:");
const QLatin1String kHex("hex:");
const QLatin1String kNone("none:");

QString encodeValue(const RegValue& value)
{
    // Strings use encodeString. Multi-strings use a JSON array, so items may hold commas or
    // quotes. A dword is written in decimal.
    switch (value.type) {
    case RegSz:
        return kSz + encodeString(value.text);
    case RegExpandSz:
        return kExpand + encodeString(value.text);
    case RegMultiSz:
        return kMulti +
               QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value.multi)).toJson(QJsonDocument::Compact));
    case RegDword:
        return kDword + QString::number(value.dword);
    case RegBinary:
        return kHex + encodeBytes(value.binary);
    case RegNone:
        return kNone + encodeBytes(value.binary);
    }
    // A type outside the switch is written as none with its binary bytes.
    return kNone + encodeBytes(value.binary);
}

std::optional<RegValue> decodeValue(const QString& stored)
{
    RegValue v;
    if (stored.startsWith(kSz)) {
        v.type = RegSz;
        v.text = decodeString(stored.mid(kSz.size()));
    } else if (stored.startsWith(kExpand)) {
        v.type = RegExpandSz;
        v.text = decodeString(stored.mid(kExpand.size()));
    } else if (stored.startsWith(kMulti)) {
        v.type = RegMultiSz;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored.mid(kMulti.size()).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            return std::nullopt;
        }
        for (const QJsonValue& item : doc.array()) {
            if (!item.isString()) {
                return std::nullopt;
            }
            v.multi << item.toString();
        }
    } else if (stored.startsWith(kDword)) {
        v.type = RegDword;
        const QString number = stored.mid(kDword.size()).trimmed();
        bool ok = false;
        // Decimal or 0x-prefixed hex in either case: "dword:0x10" gives 16. Anything above
        // 0xFFFFFFFF fails.
        const bool hex = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        const qulonglong n = hex ? number.mid(2).toULongLong(&ok, 16) : number.toULongLong(&ok, 10);
        if (!ok || n > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        v.dword = static_cast<quint32>(n);
    } else if (stored.startsWith(kHex) || stored.startsWith(kNone)) {
        const bool binary = stored.startsWith(kHex);
        v.type = binary ? RegBinary : RegNone;
        const std::optional<QByteArray> bytes = decodeBytes(stored.mid(binary ? kHex.size() : kNone.size()));
        if (!bytes) {
            return std::nullopt;
        }
        v.binary = *bytes;
    } else {
        // A value typed in by hand without a type is a string.
        v.type = RegSz;
        // The whole text with nothing stripped, so "foo" is sz "foo". An unknown prefix such as
        // "qword:1" also lands here.
        v.text = stored;
    }
    return v;
}

// Value names are INI keys: the default value (empty name) is "@"; "%", "=",
// control characters, blanks at either end and a leading "@", ";" or "[" are
// written as %XX (UTF-8 bytes), so every name survives the INI line.
QString encodeName(const QString& name)
{
    // The default value is "@". A real name "@" is escaped to "%40", so the two stay apart.
    if (name.isEmpty()) {
        return QStringLiteral("@");
    }
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool atEdge = i == 0 || i == name.size() - 1;
        // "a=b" gives "a%3Db", " x" gives "%20x", ";c" gives "%3Bc". Blanks are escaped only at
        // the first and last character.
        const bool escape = c == QLatin1Char('%') || c == QLatin1Char('=') || isControl(c) || (atEdge && c.isSpace()) ||
                            (i == 0 && (c == QLatin1Char('@') || c == QLatin1Char(';') || c == QLatin1Char('[')));
        if (!escape) {
            out += c;
            continue;
        }
        // Each UTF-8 byte of the character, in uppercase hex, so a no-break space at an edge
        // becomes %C2%A0.
        for (const char b : QString(c).toUtf8()) {
            out += QStringLiteral("%%1").arg(static_cast<quint8>(b), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString decodeName(const QString& key)
{
    if (key == QLatin1String("@")) {
        return {};
    }
    // A key without "%" needs no decoding.
    if (!key.contains(QLatin1Char('%'))) {
        return key;
    }
    QByteArray bytes;
    const QByteArray utf8 = key.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Decodes over the UTF-8 bytes. A "%" without two hex digits after it stays literal.
        if (utf8.at(i) == '%' && i + 2 < utf8.size()) {
            bool ok = false;
            const uint b = utf8.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(b));
                i += 2;
                continue;
            }
        }
        bytes.append(utf8.at(i));
    }
    // The gathered bytes are read back as UTF-8, which rebuilds escaped multi-byte characters.
    return QString::fromUtf8(bytes);
}

// Compared without case against a key's relative path.
const QString kShellFolders = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Shell-folder value names and the host.ini [Folders] entries behind them.
struct ShellFolder
{
    const char* valueName;
    const char* folderKey;
};
// Value names beside their host.ini [Folders] keys. The order here is the order of
// shellFolderNames.
constexpr ShellFolder kShellFolderMap[] = {
    {"AppData", "AppData"},
    {"Cache", "InternetCache"},
    {"Cookies", "Cookies"},
    {"Desktop", "Desktop"},
    {"Favorites", "Favorites"},
    {"History", "History"},
    {"Local AppData", "LocalAppData"},
    {"My Music", "MyMusic"},
    {"My Pictures", "MyPictures"},
    {"My Video", "MyVideo"},
    {"Personal", "Personal"},
    {"Recent", "Recent"},
    {"SendTo", "SendTo"},
    {"Start Menu", "StartMenu"},
    {"Startup", "Startup"},
    {"Templates", "Templates"},
};

QString rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    // Empty for a root outside the switch.
    return {};
}

// A key path as the store names it: the root, then the key's components
// joined by single "\". Nothing when a component cannot be a section name.
struct KeyPath
{
    RegRoot root;
    QString relative; // "Software\Microsoft"; empty for the root itself
    QString section;  // "HKEY_CURRENT_USER\Software\Microsoft"
};

std::optional<KeyPath> keyPath(RegRoot root, const QString& key)
{
    // Empty parts are dropped, so "\Software\\Microsoft\" and "Software\Microsoft" name the same
    // section.
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // "]" would end the section line early; blanks at the ends of the
        // last component would be trimmed away.
        if (part.contains(QLatin1Char(']')) || std::any_of(part.begin(), part.end(), isControl)) {
            return std::nullopt;
        }
    }
    // SkipEmptyParts leaves no empty component, so front() and back() are valid.
    if (!parts.isEmpty() && (parts.back().front().isSpace() || parts.back().back().isSpace())) {
        return std::nullopt;
    }
    // CurrentUser with "Software\Microsoft" gives the section
    // HKEY_CURRENT_USER\Software\Microsoft. An empty key gives the root name alone.
    KeyPath path{root, parts.join(QLatin1Char('\\')), rootName(root)};
    if (!path.relative.isEmpty()) {
        path.section += QLatin1Char('\\') + path.relative;
    }
    return path;
}

bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isShellFolders(const KeyPath& path)
{
    return path.root == RegRoot::CurrentUser && sameKey(path.relative, kShellFolders);
}

// Keys above the shell-folders key exist because it does.
bool isShellFoldersOrAncestor(const KeyPath& path)
{
    // "Software\Microsoft" counts because kShellFolders starts with "Software\Microsoft\". The
    // added "\" keeps "Software\Micro" from matching.
    return path.root == RegRoot::CurrentUser &&
           (sameKey(path.relative, kShellFolders) ||
            kShellFolders.startsWith(path.relative + QLatin1Char('\\'), Qt::CaseInsensitive));
}

std::optional<RegValue> shellFolderValue(const QString& name)
{
    for (const ShellFolder& entry : kShellFolderMap) {
        // The first entry whose name matches, without case, decides the answer.
        if (name.compare(QLatin1String(entry.valueName), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString host = Host::value(QStringLiteral("Folders"), QLatin1String(entry.folderKey));
        // An unset folder gives no value, so its name is also left out of shellFolderNames.
        if (host.isEmpty()) {
            return std::nullopt;
        }
        // cleanPath drops trailing slashes and "." or ".." before the mapping. A folder on no
        // mapped drive gives no value.
        const QString windows = toWindowsPath(QDir::cleanPath(host));
        if (windows.isEmpty()) {
            return std::nullopt;
        }
        return RegValue::string(windows);
    }
    return std::nullopt;
}

QStringList shellFolderNames()
{
    // Only names whose folder maps right now are listed.
    QStringList names;
    for (const ShellFolder& entry : kShellFolderMap) {
        if (shellFolderValue(QLatin1String(entry.valueName))) {
            names << QLatin1String(entry.valueName);
        }
    }
    return names;
}

// The store, loaded afresh for every call: the prefix may change between
// calls (tests), and the file is small.
class Store
{
public:
    Store()
    {
        m_path = Host::prefix() + QStringLiteral("/registry.ini");
        if (QFileInfo::exists(m_path)) {
            // False when the file exists but does not load. Every change then fails with
            // ErrorAccessDenied.
            m_loaded = m_doc.load(m_path);
            if (m_doc.undecodable()) {
                // A store that is no text is kept for the user, never written over.
                const QString kept = keepUnreadableFile(m_path);
                // When the file cannot be kept aside, nothing is written, and m_loaded stays as
                // load reported it.
                if (!kept.isEmpty()) {
                    reportSettingsProblem(
                        QStringLiteral("Soubor %1 nelze přečíst (není to text). Byl uschován jako %2 a nahrazen "
                                       "výchozím obsahem.")
                            .arg(m_path, kept));
                    addDefaults();
                    m_loaded = m_doc.save(m_path);
                }
            }
        } else {
            // A missing file is written with the defaults at once, so the first call of any kind
            // creates it.
            addDefaults();
            m_loaded = m_doc.save(m_path);
        }
    }

    bool loaded() const { return m_loaded; }
    bool save() const { return m_doc.save(m_path); }
    IniDocument& doc() { return m_doc; }

    bool exists(const KeyPath& path) const
    {
        // Roots, stored sections and the Shell Folders chain exist. A key with stored subkeys
        // exists even without a section of its own.
        if (path.relative.isEmpty() || m_doc.hasSection(path.section) || isShellFoldersOrAncestor(path)) {
            return true;
        }
        return hasSubkeys(path);
    }

    bool hasSubkeys(const KeyPath& path) const
    {
        // The trailing "\" keeps "...\Run" from counting as a subkey of "...\Ru".
        const QString prefix = path.section + QLatin1Char('\\');
        for (const QString& section : m_doc.sections()) {
            if (section.startsWith(prefix, Qt::CaseInsensitive)) {
                return true;
            }
        }
        // Each ancestor of Shell Folders has a subkey through the chain down to it. Shell Folders
        // itself has one only if a section below it is stored.
        return isShellFoldersOrAncestor(path) && !isShellFolders(path);
    }

    // IniDocument keeps a section once it exists, even when its last value
    // goes: an empty section is a key without values.
    void createSection(const QString& section)
    {
        if (m_doc.hasSection(section)) {
            return;
        }
        // "@" is set and then removed at once; only the empty section is left behind.
        const QString marker = QStringLiteral("@");
        m_doc.setValue(section, marker, {});
        m_doc.removeKey(section, marker);
    }

private:
    void addDefaults()
    {
        createSection(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
        m_doc.setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"),
                       QStringLiteral("BootExecute"),
                       encodeValue(RegValue::multiString({QStringLiteral("autocheck autochk *")})));
    }

    QString m_path;
    IniDocument m_doc;
    bool m_loaded = false;
};

std::mutex& storeMutex()
{
    // One lock for every call, so no two load-change-save runs in this process interleave.
    static std::mutex m;
    return m;
}

bool machineReadOnly()
{
    // Only the text "1" after trimming makes the other roots read-only.
    return Host::value(QStringLiteral("Host"), QStringLiteral("RegistryMachineReadOnly")).trimmed() ==
           QLatin1String("1");
}

bool canWrite(const KeyPath& path)
{
    // Shell Folders is never writable, the current user always is, and the other roots are
    // writable unless RegistryMachineReadOnly is 1.
    if (isShellFolders(path)) {
        return false;
    }
    if (path.root == RegRoot::CurrentUser) {
        return true;
    }
    return !machineReadOnly();
}

bool fail(quint32 code)
{
    // Returns false so it can close a boolean expression, as in `store.save() ||
    // fail(ErrorWriteFault)`.
    setLastError(code);
    return false;
}

// Runs work on the loaded store under its lock, for a key name the store
// can hold.
bool withStore(RegRoot root, const QString& key, const std::function<bool(Store&, const KeyPath&)>& work)
{
    const std::optional<KeyPath> path = keyPath(root, key);
    if (!path) {
        // A name that keyPath rejects fails before the lock is taken or anything is loaded.
        return fail(ErrorInvalidParameter);
    }
    std::lock_guard lock(storeMutex());
    // Built under the lock, which is also where a missing file is created.
    Store store;
    return work(store, *path);
}

// Changes an existing key the user may write; the change returns
// ErrorSuccess to have the store saved, or the error to fail with.
bool changeKey(RegRoot root, const QString& key, const std::function<quint32(Store&, const KeyPath&)>& change)
{
    return withStore(root, key, [&](Store& store, const KeyPath& path) {
        // A store that did not load gives access denied, a missing key gives not found, and a root
        // or a key the user may not write gives access denied.
        if (!store.loaded()) {
            return fail(ErrorAccessDenied);
        }
        if (!store.exists(path)) {
            return fail(ErrorFileNotFound);
        }
        if (path.relative.isEmpty() || !canWrite(path)) {
            return fail(ErrorAccessDenied);
        }
        if (const quint32 error = change(store, path); error != ErrorSuccess) {
            return fail(error);
        }
        // The whole document is saved, and a failed save gives ErrorWriteFault.
        return store.save() || fail(ErrorWriteFault);
    });
}

} // namespace

bool regKeyExists(RegRoot root, const QString& key)
{
    return withStore(root, key,
                     [](Store& store, const KeyPath& path) { return store.exists(path) || fail(ErrorFileNotFound); });
}

bool regCreateKey(RegRoot root, const QString& key)
{
    return withStore(root, key, [](Store& store, const KeyPath& path) {
        // An existing key succeeds without a write, even where writing is denied, as for the
        // ancestors of Shell Folders.
        if (store.exists(path)) {
            return true;
        }
        if (!store.loaded() || !canWrite(path)) {
            return fail(ErrorAccessDenied);
        }
        // Parents get no sections of their own. They exist through hasSubkeys.
        store.createSection(path.section);
        return store.save() || fail(ErrorWriteFault);
    });
}

bool regDeleteKey(RegRoot root, const QString& key)
{
    return changeKey(root, key, [](Store& store, const KeyPath& path) {
        // A key with subkeys is refused, and every ancestor of Shell Folders always has one.
        if (store.hasSubkeys(path)) {
            return quint32(ErrorAccessDenied);
        }
        store.doc().removeSection(path.section);
        return quint32(ErrorSuccess);
    });
}

QStringList regValueNames(RegRoot root, const QString& key)
{
    const std::optional<KeyPath> path = keyPath(root, key);
    if (!path) {
        return {};
    }
    if (isShellFolders(*path)) {
        // These names come from host.ini, never from the store.
        return shellFolderNames();
    }
    std::lock_guard lock(storeMutex());
    Store store;
    QStringList names;
    for (const QString& stored : store.doc().keys(path->section)) {
        // Names are decoded, so "@" comes back as the empty name.
        names << decodeName(stored);
    }
    return names;
}

std::optional<RegValue> regReadValue(RegRoot root, const QString& key, const QString& name)
{
    const std::optional<KeyPath> path = keyPath(root, key);
    if (!path) {
        setLastError(ErrorInvalidParameter);
        return std::nullopt;
    }
    if (isShellFolders(*path)) {
        std::optional<RegValue> value = shellFolderValue(name);
        if (!value) {
            setLastError(ErrorFileNotFound);
        }
        return value;
    }
    std::lock_guard lock(storeMutex());
    Store store;
    const QString stored = encodeName(name);
    // Looked up by the encoded name, so the empty name finds "@".
    if (!store.doc().hasKey(path->section, stored)) {
        setLastError(ErrorFileNotFound);
        return std::nullopt;
    }
    std::optional<RegValue> value = decodeValue(store.doc().value(path->section, stored));
    if (!value) {
        // A known prefix with text that does not parse gives ErrorInvalidParameter.
        setLastError(ErrorInvalidParameter);
    }
    return value;
}

bool regWriteValue(RegRoot root, const QString& key, const QString& name, const RegValue& value)
{
    return changeKey(root, key, [&](Store& store, const KeyPath& path) {
        // Replaces the value or adds it, but only in a key that changeKey found existing and
        // writable.
        store.doc().setValue(path.section, encodeName(name), encodeValue(value));
        return quint32(ErrorSuccess);
    });
}

bool regDeleteValue(RegRoot root, const QString& key, const QString& name)
{
    return changeKey(root, key, [&](Store& store, const KeyPath& path) {
        const QString stored = encodeName(name);
        // A missing value gives ErrorFileNotFound, and the file is not written.
        if (!store.doc().hasKey(path.section, stored)) {
            return quint32(ErrorFileNotFound);
        }
        store.doc().removeKey(path.section, stored);
        return quint32(ErrorSuccess);
    });
}

bool regCanWrite(RegRoot root, const QString& key)
{
    const std::optional<KeyPath> path = keyPath(root, key);
    // Checks only the permission rules: the store is not loaded and existence is not checked.
    return path && canWrite(*path);
}

} // namespace platform
