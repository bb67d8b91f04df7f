/*
 * Implements a settings INI file whose reads come from a document loaded once. Writes are applied
 * to that document at once and also queued as changes. UpdateFile, under a save lock, saves the
 * loaded document when the file's bytes still match what was loaded; otherwise it reads the file
 * again and replays the queued changes onto the new reading, so keys saved by others meanwhile
 * survive. When an IniBaseline is tracked, reads record what the file held and what the caller
 * got. Writes of an unchanged value then become conditional, and list writes are merged through
 * mergeListRows against the rows first read. After each save, the baseline and the loaded bytes
 * move to what was written.
 */
#include "core/IniFiles.h"

#include "platform/FileContents.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/KeptFiles.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

// Optional sign, then decimal digits or "$"/"0x" hexadecimal. Hexadecimal
// takes up to 32 bits and wraps into the signed range ("$FFFFFFFF" is -1);
// decimal must fit the signed range.
bool parseInteger(const QString& text, int& result)
{
    // The sign comes before the base prefix, so "-$FF" is -255 and "-0x10" is -16. Hexadecimal
    // wraps before the sign applies: "-$FFFFFFFF" is -(-1) = 1, while "-$80000000" negates INT_MIN
    // to 2147483648 and fails the range check. Any other character, a space included, fails the
    // whole parse.
    QStringView s(text);
    bool negative = false;
    if (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    // A bare sign or prefix is no number.
    if (s.isEmpty()) {
        return false;
    }
    quint64 magnitude = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (base == 16 && u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (base == 16 && u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
        // Stopping at 32 bits keeps the quint64 from overflowing. Decimal 2147483648 passes here
        // and fails the range check below, while "-2147483648" reaches INT_MIN and is accepted.
        if (magnitude > 0xFFFFFFFFull) {
            return false;
        }
    }
    qint64 value = 0;
    if (base == 16) {
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
    } else {
        value = static_cast<qint64>(magnitude);
    }
    if (negative) {
        value = -value;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    result = static_cast<int>(value);
    return true;
}

// Entry n of a numbered list: prefix, n in decimal without leading zeros, suffix.
std::optional<int> listIndex(const QString& key, const QString& prefix, const QString& suffix)
{
    // Prefix and suffix match without regard to case, and the key must leave at least one
    // character between them: prefix "Dir" with suffix "_x" takes "dir12_X" as 12.
    if (!key.startsWith(prefix, Qt::CaseInsensitive) || !key.endsWith(suffix, Qt::CaseInsensitive) ||
        key.size() <= prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    const QStringView digits = QStringView(key).mid(prefix.size(), key.size() - prefix.size() - suffix.size());
    // At most nine digits keep index * 10 within int. A leading zero rejects "Dir01", so each
    // index has one spelling, though "Dir0" is still entry 0.
    if (digits.size() > 9 || (digits.size() > 1 && digits.front() == QLatin1Char('0'))) {
        return std::nullopt;
    }
    int index = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        index = index * 10 + (c.unicode() - u'0');
    }
    return index;
}

// A row of a list is known by its first field and, among rows of an equal
// first field, by its place among them.
using RowKey = std::pair<QString, int>;

// Rows [a,x], [b], [a,y] get the keys (a,0), (b,0), (a,1), so repeated first fields are told apart
// by their order.
QList<RowKey> rowKeys(const QList<QStringList>& rows)
{
    QList<RowKey> keys;
    keys.reserve(rows.size());
    QHash<QString, int> seen;
    for (const QStringList& row : rows) {
        const QString first = row.value(0);
        keys.append({first, seen[first]++});
    }
    return keys;
}

// Keys from rowKeys are unique, so each maps to exactly one position.
QHash<RowKey, qsizetype> rowIndex(const QList<RowKey>& keys)
{
    QHash<RowKey, qsizetype> index;
    index.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        index.insert(keys[i], i);
    }
    return index;
}

} // namespace

QList<QStringList> mergeListRows(const QList<QStringList>& base, const QList<QStringList>& mine,
                                 const QList<QStringList>& theirs, const QList<QStringList>& baseInFile)
{
    // The file's list is still the one the owner first saw, so no other copy touched it and this
    // run's rows are kept whole, in their order.
    if (theirs == baseInFile) {
        return mine;
    }
    const QList<RowKey> mineKeys = rowKeys(mine);
    const QList<RowKey> theirKeys = rowKeys(theirs);
    const QHash<RowKey, qsizetype> inBase = rowIndex(rowKeys(base));
    const QHash<RowKey, qsizetype> inMine = rowIndex(mineKeys);
    const QHash<RowKey, qsizetype> inTheirs = rowIndex(theirKeys);
    const QHash<RowKey, qsizetype> inFileBefore = rowIndex(rowKeys(baseInFile));
    // A row counts as changed here when base lacks its key (this run added it) or when mine's row
    // differs from base's. It is called only with keys present in mine.
    const auto changedHere = [&](const RowKey& key) {
        const auto was = inBase.constFind(key);
        return was == inBase.constEnd() || mine[inMine.value(key)] != base[*was];
    };
    QList<QStringList> merged;
    merged.reserve(std::max(mine.size(), theirs.size()));
    // The file's rows in the file's order, as this run left each.
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        const RowKey& key = theirKeys[i];
        const auto at = inMine.constFind(key);
        // A row absent from mine is kept when base lacked it too, since another copy added it; it
        // is dropped when base had it, since this run removed it.
        if (at == inMine.constEnd()) {
            if (!inBase.contains(key)) {
                merged.append(theirs[i]); // the other copy's
            }
            continue; // else removed by this run
        }
        if (changedHere(key)) {
            merged.append(mine[*at]);
            continue;
        }
        // Left alone here: as the file has it, a field it lacks as taken.
        QStringList row = theirs[i];
        // Fields the file lacks come from listEntries as null strings, so they take this run's
        // value; fields past the end of mine's row keep the file's.
        for (qsizetype f = 0; f < row.size() && f < mine[*at].size(); ++f) {
            row[f] = row[f].isNull() ? mine[*at][f] : row[f];
        }
        merged.append(row);
    }
    // Then the rows the file lacks that this run added or edited (or that
    // the file never held, such as defaults), in this run's order; a row the
    // other copy removed and this run left alone stays removed.
    for (qsizetype i = 0; i < mine.size(); ++i) {
        const RowKey& key = mineKeys[i];
        // Rows already placed from theirs are skipped. inFileBefore tells a row another copy
        // deleted (held in baseInFile, absent now) from a row the file never had.
        if (!inTheirs.contains(key) && (changedHere(key) || !inFileBefore.contains(key))) {
            merged.append(mine[i]);
        }
    }
    return merged;
}

QString IniBaseline::keyOf(const QString& section, const QString& name)
{
    // Trimmed and case-folded, so " Main "/"KEY" and "main"/"key" share one entry. The QChar(1)
    // between the parts keeps section "a" with name "bc" apart from section "ab" with name "c".
    return section.trimmed().toCaseFolded() + QChar(1) + name.trimmed().toCaseFolded();
}

void IniBaseline::clear()
{
    m_file.clear();
    m_values.clear();
    m_lists.clear();
}

QString NumberedList::key(int index, int field) const
{
    // A field past the suffixes gets an empty suffix: prefix "Dir", index 3 and no suffixes give
    // "Dir3".
    return prefix + QString::number(index) + suffixes.value(field);
}

bool NumberedList::owns(const QString& key) const
{
    // A key belongs to the list when any field's suffix parses it; with no suffixes, no key
    // belongs to it.
    for (const QString& suffix : suffixes) {
        if (listIndex(key, prefix, suffix)) {
            return true;
        }
    }
    return false;
}

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
    // Without a file there is nothing to load, and UpdateFile later refuses to save because there
    // is no name.
    if (m_fileName.isEmpty()) {
        m_loadedWhole = true;
        return;
    }
    // A file that could not be read whole is never saved over, because UpdateFile checks
    // m_loadedWhole.
    m_loadedWhole = loadFile(m_doc, &m_loadedBytes);
}

TIniFile::~TIniFile()
{
    // The save's result is dropped here; call UpdateFile directly to learn whether pending changes
    // reached the file.
    if (!m_changes.empty()) {
        UpdateFile();
    }
}

bool TIniFile::loadFile(platform::IniDocument& doc, QByteArray* bytes) const
{
    // Resets doc first, so each failing return below leaves it empty rather than holding an older
    // reading.
    doc.parse({});
    QFile file(m_fileName);
    // A missing file reads as empty and counts as loaded whole, so a later save creates it.
    if (!file.exists()) {
        *bytes = QByteArray();
        return true;
    }
    // An open or read error returns false, so a partial reading can never be written over the
    // file.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    file.close();
    if (doc.parse(*bytes)) {
        return true;
    }
    // No text in any encoding: kept for the user, never written over.
    const QString kept = platform::keepUnreadableFile(m_fileName);
    // When the file cannot be set aside, false makes this object refuse to save over it.
    if (kept.isEmpty()) {
        platform::reportSettingsProblem(
            QStringLiteral("Soubor nastavení %1 nelze přečíst: není to text. Nelze jej ani uschovat, proto jej "
                           "program nepřepíše a použije výchozí nastavení; opravte nebo smažte soubor ručně.")
                .arg(m_fileName));
        return false;
    }
    platform::reportSettingsProblem(
        QStringLiteral("Soubor nastavení %1 nelze přečíst: není to text. Byl uschován jako %2 a program použije "
                       "výchozí nastavení; své hodnoty do nového souboru přeneste ručně.")
            .arg(m_fileName, kept));
    *bytes = QByteArray();
    // With the file set aside, the reading counts as a missing file's: empty bytes and a whole
    // load.
    return true;
}

void TIniFile::Track(IniBaseline& baseline) const
{
    // Switching files empties the baseline, whose values describe the other file. Track can be
    // const because m_baseline is mutable.
    if (!baseline.m_file.isEmpty() && baseline.m_file != m_fileName) {
        baseline.clear();
    }
    baseline.m_file = m_fileName;
    m_baseline = &baseline;
}

void TIniFile::remember(const QString& section, const QString& ident, const QString& taken) const
{
    if (!m_baseline) {
        return;
    }
    IniBaseline::Value value;
    // stored stays nullopt when the key is absent, which later makes a conditional write turn down
    // any value another copy added.
    if (m_doc.hasKey(section, ident)) {
        value.stored = m_doc.value(section, ident);
    }
    value.taken = taken;
    m_baseline->m_values.insert(IniBaseline::keyOf(section, ident), std::move(value));
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const QString value = m_doc.value(section, ident, defaultValue);
    remember(section, ident, value);
    return value;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int value = 0;
    if (!parseInteger(m_doc.value(section, ident), value)) {
        value = defaultValue;
    }
    // The value is remembered as decimal text, the form WriteInteger writes. A file holding "$10"
    // reads as 16 and remembers "16", so writing 16 back is conditional on the file still holding
    // "$10".
    remember(section, ident, QString::number(value));
    return value;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    int value = 0;
    if (!parseInteger(m_doc.value(section, ident), value)) {
        value = defaultValue ? 1 : 0;
    }
    // Any nonzero number reads as true and is remembered as "1", WriteBool's form, so writing true
    // back over "5" stays conditional.
    remember(section, ident, value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    return value != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const
{
    QString text = m_doc.value(section, ident);
    // Commas become dots before a C-locale parse: "1,5" reads as 1.5, while "1.234,5" becomes
    // "1.234.5" and falls back to the default.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        value = defaultValue;
    }
    // Remembered in WriteFloat's 'g' 15 form, so an unchanged value written back compares equal to
    // taken.
    remember(section, ident, QString::number(value, 'g', 15));
    return value;
}

void TIniFile::change(Change change)
{
    // Applied to m_doc at once so later reads see it, and queued as well so UpdateFile can replay
    // it onto a fresh reading.
    change.skipped = !apply(m_doc, change);
    m_changes.push_back(std::move(change));
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    Change write(Change::Write, section, ident, value);
    if (m_baseline) {
        const auto it = m_baseline->m_values.constFind(IniBaseline::keyOf(section, ident));
        // Only writing back exactly the text the tracked read handed out makes the write
        // conditional; any other value is written unconditionally.
        if (it != m_baseline->m_values.constEnd() && it->taken == value) {
            write.conditional = true;
            write.expected = it->stored;
        }
    }
    change(std::move(write));
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, QString::number(value, 'g', 15));
}

void TIniFile::EraseSection(const QString& section)
{
    change(Change(Change::EraseSection, section, {}, {}));
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    change(Change(Change::DeleteKey, section, ident, {}));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return m_doc.hasSection(section);
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return m_doc.hasKey(section, ident);
}

QStringList TIniFile::ReadSections() const
{
    return m_doc.sections();
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    return m_doc.keys(section);
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    for (const QString& key : m_doc.keys(section)) {
        lines << key + QLatin1Char('=') + m_doc.value(section, key);
    }
    return lines;
}

std::vector<TIniFile::ListEntry> TIniFile::listEntries(const platform::IniDocument& doc, const QString& section,
                                                       const NumberedList& list)
{
    // One pass over the section collects (index, field, value); sorted by
    // index they group into the entries.
    struct Found
    {
        int index;
        qsizetype field;
        QString value;
    };
    const qsizetype fields = std::max<qsizetype>(1, list.suffixes.size());
    std::vector<Found> found;
    // Each key counts for the first field whose suffix parses it. With suffixes "" and "_checked",
    // the empty suffix rejects "Dir2_checked" because "2_checked" has a non-digit, so field 1
    // takes it.
    doc.forEachValue(section, [&](const QString& key, const platform::IniDocument::LazyValue& value) {
        for (qsizetype field = 0; field < fields; ++field) {
            if (const std::optional<int> index = listIndex(key, list.prefix, list.suffixes.value(field))) {
                found.push_back({*index, field, value.text()});
                return;
            }
        }
    });
    // stable_sort keeps section order within an index, so when two keys name the same field
    // (differing only in case) the later one's value wins below.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.index < b.index; });
    std::vector<ListEntry> entries;
    for (size_t i = 0; i < found.size();) {
        // QStringList(fields) starts every field as a null string, which mergeListRows reads as a
        // field the file lacks.
        ListEntry entry{found[i].index, QStringList(fields)};
        bool decided = false;
        for (; i < found.size() && found[i].index == entry.index; ++i) {
            decided = decided || found[i].field == 0;
            entry.values[found[i].field] = std::move(found[i].value);
        }
        // An index whose field-0 key is missing yields no entry: with suffixes "" and "_checked",
        // the keys Dir0, Dir2_checked and Dir3 give entries 0 and 3 only.
        if (decided) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

QList<QStringList> TIniFile::fileRows(const platform::IniDocument& doc, const Change& change)
{
    QList<QStringList> rows;
    // A WriteList change holds the list's prefix in key and its suffixes separately.
    for (ListEntry& entry : listEntries(doc, change.section, NumberedList{change.key, change.suffixes})) {
        rows.append(std::move(entry.values));
    }
    return rows;
}

std::vector<TIniFile::ListEntry> TIniFile::ReadList(const QString& section, const NumberedList& list) const
{
    return listEntries(m_doc, section, list);
}

void TIniFile::WriteList(const QString& section, const NumberedList& list, const QList<QStringList>& rows)
{
    Change write(Change::WriteList, section, list.prefix, {});
    if (m_baseline) {
        const auto it = m_baseline->m_lists.constFind(IniBaseline::keyOf(section, list.prefix));
        if (it != m_baseline->m_lists.constEnd()) {
            // The owner's rows equal what it read, so nothing is queued and another copy's edits
            // to the list stay.
            if (it->rows == rows) {
                return;
            }
            // A copy of the baseline entry travels with the change, so later updates of the
            // baseline do not alter what this change merges against.
            write.base = std::make_shared<const IniBaseline::List>(*it);
        }
    }
    write.suffixes = list.suffixes;
    write.rows = std::make_shared<const QList<QStringList>>(rows);
    change(std::move(write));
}

void TIniFile::RememberList(const QString& section, const NumberedList& list, const QList<QStringList>& rows) const
{
    if (m_baseline) {
        QList<QStringList> inFile;
        // m_doc includes this object's pending changes, so inFile is the list as this object sees
        // it.
        for (ListEntry& entry : listEntries(m_doc, section, list)) {
            inFile.append(std::move(entry.values));
        }
        if (inFile == rows) {
            inFile = rows; // mostly so: one copy of a long list is kept, not two
        }
        m_baseline->m_lists.insert(IniBaseline::keyOf(section, list.prefix), {rows, std::move(inFile)});
    }
}

// The changes go onto the file as it is now: when it is what was loaded, onto
// the loaded document (which holds them already); otherwise onto a fresh
// reading, so that keys another object or program saved meanwhile survive.
bool TIniFile::UpdateFile()
{
    if (m_changes.empty()) {
        return true;
    }
    // A refused save returns false and leaves the changes queued.
    if (m_fileName.isEmpty() || !m_loadedWhole) {
        return false;
    }
    // Held from the reading to the rename: another copy saving meanwhile
    // would otherwise write over what this one merged, or the other way round.
    const platform::SaveLock lock(m_fileName);
    // A missing file is unchanged when none was loaded.
    const bool unchanged = QFile::exists(m_fileName)
                               ? !m_loadedBytes.isEmpty() && platform::fileHolds(m_fileName, m_loadedBytes)
                               : m_loadedBytes.isEmpty();
    platform::IniDocument fresh;
    platform::IniDocument* target = &m_doc;
    if (!unchanged) {
        QByteArray bytes;
        // A fresh reading that fails returns false, with the changes still queued and m_doc
        // untouched.
        if (!loadFile(fresh, &bytes)) {
            return false;
        }
        // Every change is replayed in order onto the fresh reading, and skipped is worked out
        // again, since a conditional write may pass or fail differently against the current
        // values.
        for (Change& change : m_changes) {
            change.skipped = !apply(fresh, change);
        }
        target = &fresh;
    }
    const QByteArray out = target->serialize();
    // A failed write leaves the changes queued and the baseline untouched.
    if (!platform::writeWholeFileInBlocks(m_fileName, out)) {
        return false;
    }
    // The warning comes only after a successful write; the lock's wait bound is shown in seconds,
    // to two significant digits.
    if (lock.timedOut()) {
        platform::reportSettingsProblem(
            QStringLiteral("Soubor nastavení %1 ukládala jiná spuštěná kopie programu a neuvolnila jej ani po %2 s; "
                           "nastavení bylo uloženo bez čekání na ni. Změny, které ta kopie ukládala současně, se "
                           "mohly ztratit.")
                .arg(m_fileName)
                .arg(platform::saveLockWaitMs() / 1000.0, 0, 'g', 2));
    }
    if (m_baseline) {
        for (const Change& change : m_changes) {
            const QString key = IniBaseline::keyOf(change.section, change.key);
            // A written value becomes both stored and taken, so writing it again later is
            // conditional on the file still holding it. A skipped write keeps the baseline's
            // earlier entry, and EraseSection changes no entry.
            if (change.kind == Change::Write && !change.skipped) {
                m_baseline->m_values.insert(key, {change.value, change.value});
            } else if (change.kind == Change::DeleteKey) {
                // A deleted key is remembered as absent, with an empty taken value.
                m_baseline->m_values.insert(key, {std::nullopt, QString()});
            } else if (change.kind == Change::WriteList) {
                // The list's baseline becomes the rows this object wrote, paired with the rows the
                // saved document now holds; after a merge the two can differ.
                m_baseline->m_lists.insert(key, {*change.rows, fileRows(*target, change)});
            }
        }
    }
    // Cleared only after success; m_doc then takes the fresh document when one was built.
    m_changes.clear();
    if (target != &m_doc) {
        m_doc = std::move(fresh);
    }
    // The written bytes become the reference, so the next save finds the file unchanged unless
    // something wrote it since.
    m_loadedBytes = out;
    return true;
}

bool TIniFile::apply(platform::IniDocument& doc, const Change& change)
{
    switch (change.kind) {
    case Change::Write:
        // No copy of the program removes such a key: one that is missing is
        // written, one that holds another value than was read is another's.
        if (change.conditional && doc.hasKey(change.section, change.key) &&
            std::optional<QString>(doc.value(change.section, change.key)) != change.expected) {
            // Turned down when the key exists and differs from expected. With expected nullopt,
            // any existing value turns it down, so a default that was read and written back never
            // replaces a value another copy added. A missing key is always written.
            return false;
        }
        doc.setValue(change.section, change.key, change.value);
        return true;
    case Change::DeleteKey:
        doc.removeKey(change.section, change.key);
        return true;
    case Change::EraseSection:
        doc.removeSection(change.section);
        return true;
    case Change::WriteList: {
        // The list goes to the end of its section in the order of its rows;
        // a row's value that its key held already keeps the line's bytes.
        QList<QStringList> rows = *change.rows;
        // The merge runs against the document being written, so on a fresh reading it sees the
        // other copy's list.
        if (change.base) {
            rows = mergeListRows(change.base->rows, rows, fileRows(doc, change), change.base->inFile);
        }
        // Rows are flattened into values, with each row's start recorded: rows [a,1] and [b] give
        // values a,1,b and rowStart 0,2,3, where the last entry closes the final row.
        std::vector<qsizetype> rowStart;
        rowStart.reserve(size_t(rows.size()) + 1);
        QStringList values;
        for (const QStringList& row : rows) {
            rowStart.push_back(values.size());
            values += row;
        }
        rowStart.push_back(values.size());
        const qsizetype fields = std::max<qsizetype>(1, change.suffixes.size());
        doc.rewriteKeys(
            change.section,
            [&](const QString& key) -> std::optional<qsizetype> {
                // An existing key of the section maps to its value's position. A list key whose
                // index and field fall inside the new rows gets rowStart[index] + field, a list
                // key beyond them gets -1, and any other key gets nullopt.
                for (qsizetype field = 0; field < fields; ++field) {
                    const std::optional<int> index = listIndex(key, change.key, change.suffixes.value(field));
                    if (!index) {
                        continue;
                    }
                    if (*index < rows.size() && field < rows.at(*index).size()) {
                        return rowStart[size_t(*index)] + field;
                    }
                    return -1;
                }
                return std::nullopt;
            },
            values,
            [&](qsizetype position) {
                // Maps a position back to its key: upper_bound finds the first row starting after
                // it. Position 2 in rowStart 0,2,3 lands in row 1, field 0, giving the prefix, "1"
                // and the first suffix.
                const auto next = std::upper_bound(rowStart.begin(), rowStart.end(), position);
                const qsizetype row = (next - rowStart.begin()) - 1;
                return NumberedList{change.key, change.suffixes}.key(int(row), int(position - rowStart[size_t(row)]));
            });
        return true;
    }
    }
    return true;
}

std::optional<int> ParseIniInteger(const QString& text)
{
    int value = 0;
    return parseInteger(text, value) ? std::optional<int>(value) : std::nullopt;
}

std::unique_ptr<TIniFile> OpenProgramIni(const QString& fileName)
{
    // The program folder and the name are joined, then turned into a host path.
    return std::make_unique<TIniFile>(platform::toHostPath(platform::programFolder() + fileName));
}

// A bare name lives in the Windows folder, as the profile functions place it;
// any other path is taken relative to the current folder of the Windows view.
std::unique_ptr<TIniFile> OpenIniAt(const QString& windowsPath)
{
    // "app.ini" goes to the Windows folder, while "sub\app.ini" or "C:app.ini" goes through
    // expandFileName.
    const bool bare = !windowsPath.contains(QLatin1Char('\\')) && !windowsPath.contains(QLatin1Char('/')) &&
                      !windowsPath.contains(QLatin1Char(':'));
    const QString full = bare ? platform::includeTrailingBackslash(platform::windowsDirectory()) + windowsPath
                              : platform::expandFileName(windowsPath);
    return std::make_unique<TIniFile>(platform::toHostPath(full));
}
