/*
 * Parses an INI file's bytes into a preamble and a list of section blocks whose lines only point
 * into the kept source buffer, so keys and values are decoded only when asked for. parse splits
 * the bytes into lines, sorts them into blocks, and builds a case-folded section index plus a
 * per-block open-addressing key index. A section named again becomes a repeat block, linked from
 * its first block. Reads go through findSection and findLine, which search the first block and
 * then its repeats. Writes record new or changed lines in m_edits, and serialize copies untouched
 * lines from the source; any step that moves lines must reindex the block, since key indexes store
 * line positions.
 */
#include "platform/IniDocument.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "platform/TextHash.h"

#include <QAnyStringView>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// A value or key cannot hold a line break: it would end the line.
QString oneLine(const QString& text)
{
    // Text without a line break is returned as it is; otherwise each CR and each LF becomes one
    // space, so "a\r\nb" becomes "a  b" before callers trim it.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString copy = text;
    copy.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return copy;
}

// A line's text: valid UTF-8 as UTF-8, anything else as Windows-1250;
// without its line end and the blanks around it.
QString lineText(QByteArrayView bytes)
{
    // Drops the one trailing CR kept with each line before the encoding is decided; fromRawData
    // avoids copying. Example: "k=v \r" is checked as "k=v " and gives "k=v".
    const QByteArray content = QByteArray::fromRawData(bytes.data(), bytes.size() - (bytes.endsWith('\r') ? 1 : 0));
    return (isValidUtf8(content) ? QString::fromUtf8(content) : fromWindows1250(content)).trimmed();
}

// The blanks QString::trimmed removes, as far as they are ASCII.
bool isAsciiBlank(char c)
{
    // Space plus the range tab, LF, vertical tab, form feed, CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

char16_t foldAscii(char c)
{
    // Lowers only A to Z; any other byte keeps its value as one UTF-16 unit, so for an ASCII key
    // this agrees with toCaseFolded character by character: "Path" gives "path".
    return (c >= 'A' && c <= 'Z') ? char16_t(c - 'A' + 'a') : char16_t(static_cast<unsigned char>(c));
}

// Keys are hashed case-folded (TextHasher), so that a key kept as ASCII
// bytes and the same key as folded text hash alike.
quint32 foldedHash(QStringView folded)
{
    return TextHasher::of(folded);
}

// Feeds the folded bytes one by one, so the result equals foldedHash of foldedAscii over the same
// bytes without building a string.
quint32 asciiHash(const char* key, qsizetype size)
{
    TextHasher hasher;
    for (qsizetype i = 0; i < size; ++i) {
        hasher.add(foldAscii(key[i]));
    }
    return hasher.result();
}

QString foldedAscii(const char* key, qsizetype size)
{
    QString folded(size, Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = QChar(foldAscii(key[i]));
    }
    return folded;
}

} // namespace

// ---------------------------------------------------------------------------
// The key index of a block

void IniDocument::KeyIndex::clear()
{
    m_slots.clear();
    m_used = 0;
}

void IniDocument::KeyIndex::grow()
{
    // Rebuilds into a table twice as large (16 at first) and reinserts each occupied slot by
    // linear probing; sizes stay powers of two, so hash & mask picks a slot.
    std::vector<std::pair<quint32, quint32>> old = std::move(m_slots);
    m_slots.assign(std::max<size_t>(16, old.size() * 2), {0, 0});
    const size_t mask = m_slots.size() - 1;
    for (const auto& slot : old) {
        if (slot.second != 0) {
            size_t i = slot.first & mask;
            while (m_slots[i].second != 0) {
                i = (i + 1) & mask;
            }
            m_slots[i] = slot;
        }
    }
}

void IniDocument::KeyIndex::insert(quint32 hash, size_t line)
{
    // Keeps the table at most three quarters full: from empty it grows to 16 slots, and the 13th
    // entry (13 * 4 = 52 > 48) doubles it to 32, so probing always meets a free slot.
    if ((m_used + 1) * 4 > m_slots.size() * 3) {
        grow();
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].second != 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = {hash, quint32(line + 1)};
    ++m_used;
}

template <typename Matches>
qint64 IniDocument::KeyIndex::find(quint32 hash, Matches matches) const
{
    if (m_slots.empty()) {
        return -1;
    }
    const size_t mask = m_slots.size() - 1;
    // Walks the probe chain from the hash's home slot up to the first free slot; matches confirms
    // the key itself, since different keys can share a hash.
    for (size_t i = hash & mask; m_slots[i].second != 0; i = (i + 1) & mask) {
        if (m_slots[i].first == hash && matches(size_t(m_slots[i].second - 1))) {
            return qint64(m_slots[i].second - 1);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Lines

QByteArrayView IniDocument::bytesOf(const Line& line) const
{
    // A view into m_source, not a copy: it stays valid only until the next parse replaces
    // m_source.
    return QByteArrayView(m_source.constData() + line.begin, line.size);
}

QByteArrayView IniDocument::asciiKeyBytes(const Line& line) const
{
    const char* data = m_source.constData() + line.begin;
    qsizetype end = line.eq;
    // Steps back from "=" over trailing ASCII blanks; parse put a non-blank byte at keyStart, so
    // the loop stops there. Example: "  Key \t= v" gives keyStart 2, eq 7 and the view "Key".
    while (end > line.keyStart && isAsciiBlank(data[end - 1])) {
        --end;
    }
    return QByteArrayView(data + line.keyStart, end - line.keyStart);
}

QByteArrayView IniDocument::asciiValueBytes(const Line& line) const
{
    const char* data = m_source.constData() + line.begin;
    qsizetype begin = line.eq + 1;
    // The value runs from after "=" to the line end, less its kept CR, trimmed on both sides; a
    // value of only blanks gives an empty view.
    qsizetype end = line.size - (line.size > 0 && data[line.size - 1] == '\r' ? 1 : 0);
    while (begin < end && isAsciiBlank(data[begin])) {
        ++begin;
    }
    while (end > begin && isAsciiBlank(data[end - 1])) {
        --end;
    }
    return QByteArrayView(data + begin, end - begin);
}

QString IniDocument::keyOf(const Line& line) const
{
    // A new or changed line's key and value come from m_edits, never from the source bytes.
    if (line.edit >= 0) {
        return m_edits[size_t(line.edit)].key;
    }
    if (line.asciiKey) {
        return QString::fromLatin1(asciiKeyBytes(line));
    }
    // The route for keys that are not ASCII: decode the whole line and take the trimmed text
    // before its first "=".
    const QString text = lineText(bytesOf(line));
    return text.left(text.indexOf(QLatin1Char('='))).trimmed();
}

QString IniDocument::valueOf(const Line& line) const
{
    if (line.edit >= 0) {
        return m_edits[size_t(line.edit)].value;
    }
    if (line.asciiKey) {
        // Read from the bytes when the blanks around the value are ASCII;
        // the value's own bytes decide its encoding, as the key's are ASCII.
        const QByteArrayView bytes = asciiValueBytes(line);
        if (bytes.isEmpty()) {
            return QStringLiteral("");
        }
        // A non-ASCII byte at either edge may be a blank that only the decoded text shows, such as
        // a no-break space; such values take the whole-line route below, so trimmed() strips it
        // there.
        if (isAscii(bytes.front()) && isAscii(bytes.back())) {
            const QByteArray value = QByteArray::fromRawData(bytes.data(), bytes.size());
            return isValidUtf8(value) ? QString::fromUtf8(value) : fromWindows1250(value);
        }
    }
    const QString text = lineText(bytesOf(line));
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool IniDocument::holdsValue(const Line& line, const QString& value) const
{
    if (line.edit < 0 && line.asciiKey) {
        // Compared without decoding where the bytes allow it.
        const QByteArrayView bytes = asciiValueBytes(line);
        // Pure ASCII bytes read the same in UTF-8 and Windows-1250, so they compare directly as
        // Latin-1.
        if (std::all_of(bytes.begin(), bytes.end(), isAscii)) {
            return QAnyStringView::equal(QLatin1StringView(bytes), value);
        }
        // With ASCII edges and valid UTF-8, the bytes are exactly what valueOf would decode, so
        // they are compared without building a QString; any other case falls back to valueOf.
        if (isAscii(bytes.front()) && isAscii(bytes.back()) &&
            isValidUtf8(QByteArray::fromRawData(bytes.data(), bytes.size()))) {
            return QAnyStringView::equal(QUtf8StringView(bytes), value);
        }
    }
    return valueOf(line) == value;
}

bool IniDocument::keyIs(const Line& line, QStringView folded) const
{
    if (line.edit < 0 && line.asciiKey) {
        const QByteArrayView key = asciiKeyBytes(line);
        // Each ASCII byte folds to exactly one UTF-16 unit, so a length mismatch already rules out
        // a match.
        if (key.size() != folded.size()) {
            return false;
        }
        for (qsizetype i = 0; i < folded.size(); ++i) {
            if (foldAscii(key[i]) != folded[i].unicode()) {
                return false;
            }
        }
        return true;
    }
    // Edited lines and non-ASCII keys are decoded and folded in full.
    return keyOf(line).toCaseFolded() == folded;
}

void IniDocument::keyInto(const Line& line, QString& key) const
{
    if (line.edit >= 0 || !line.asciiKey) {
        key = keyOf(line);
        return;
    }
    // Most keys: copied into the caller's buffer, without an allocation each.
    const QByteArrayView bytes = asciiKeyBytes(line);
    // resize reuses key's existing storage where it can; each ASCII byte then widens to one QChar.
    key.resize(bytes.size());
    QChar* out = key.data();
    for (const char c : bytes) {
        *out++ = QLatin1Char(c);
    }
}

QString IniDocument::LazyValue::text() const
{
    // Decodes only now; the LazyValue refers to the document's line, so it is good only during the
    // forEachValue call that made it.
    return m_doc.valueOf(m_line);
}

QString IniDocument::lookupName(const QString& name)
{
    // The one normalization for section and key lookups: line breaks to spaces, trim, fold, so "
    // Main\n" and "MAIN" both give "main".
    return oneLine(name).trimmed().toCaseFolded();
}

// ---------------------------------------------------------------------------
// Reading and writing

bool IniDocument::load(const QString& hostPath)
{
    // Empties the document first, so a missing file gives an empty document and true, and a failed
    // open or read leaves it empty and returns false.
    parse({});
    QFile file(hostPath);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    return parse(bytes);
}

bool IniDocument::parse(const QByteArray& bytes)
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_source.clear();
    m_edits.clear();
    m_undecodable = false;
    bool converted = false;
    // textFileBytes gives the bytes to scan, with converted set when they were re-encoded, or
    // nothing when they are no text.
    const std::optional<QByteArray> text = textFileBytes(bytes, &converted);
    if (!text) {
        m_undecodable = true;
        m_byteOrderMark = false;
        return false;
    }
    m_source = *text;
    // A UTF-8 byte-order mark is remembered and skipped by the scan, and serialize writes it
    // again; converted bytes get none.
    m_byteOrderMark = !converted && m_source.startsWith("\xEF\xBB\xBF");
    const char* data = m_source.constData();
    const qsizetype size = m_source.size();
    // none means no "[section]" line has been read yet; lines until then go to m_preamble.
    constexpr size_t none = std::numeric_limits<size_t>::max();
    size_t current = none; // the block being read
    size_t first = none;   // the first block of its name
    qsizetype start = m_byteOrderMark ? 3 : 0;
    while (start < size) {
        // A line ends at LF, or at a CR that no LF follows (old Mac files):
        // the CR stays with the line, as the one of a CR LF does.
        const auto* lf = static_cast<const char*>(std::memchr(data + start, '\n', size_t(size - start)));
        // For "a\rb\r\nc": the first pass finds the LF at 4 and a CR at 1 followed by "b", so the
        // line is "a\r" (size 2) and the next starts at 2; the second gives "b\r" up to the LF;
        // the last has no LF and runs to the end as "c".
        qsizetype end = lf ? lf - data : size;
        qsizetype lineEnd = end;
        if (const auto* cr = static_cast<const char*>(std::memchr(data + start, '\r', size_t(end - start)))) {
            const qsizetype at = cr - data;
            if (at + 1 == size || data[at + 1] != '\n') {
                end = at;
                lineEnd = at + 1;
            }
        }
        Line line;
        line.begin = start;
        line.size = lineEnd - start;
        // Steps past the line's terminator: the LF, or a lone CR already counted in the line; past
        // the last line, start exceeds size and the loop ends.
        start = end + 1;
        const qsizetype contentEnd = lineEnd - (line.size > 0 && data[lineEnd - 1] == '\r' ? 1 : 0);
        // Lines before the first header belong to the preamble, all others to the block being
        // read.
        std::vector<Line>& target = current != none ? m_sections[current].lines : m_preamble;

        qsizetype p = line.begin;
        while (p < contentEnd && isAsciiBlank(data[p])) {
            ++p;
        }
        // A damaged line (a zero byte in it) means nothing: it is kept as it
        // stands, and costs only itself.
        const bool damaged = std::memchr(data + line.begin, '\0', size_t(contentEnd - line.begin)) != nullptr;
        // Kept as plain text and never indexed: damaged lines, blank lines, ";" comments, and,
        // before any section, lines whose first non-blank byte is ASCII and not "[". A non-ASCII
        // start goes on, since decoding may reveal blanks in front of a "[".
        if (damaged || p == contentEnd || data[p] == ';' || (current == none && isAscii(data[p]) && data[p] != '[')) {
            target.push_back(line);
            continue;
        }
        // A key of ASCII characters is read from the bytes; anything else
        // (a section's name, a key in another script) from the decoded line.
        std::optional<QString> folded;
        if (isAscii(data[p]) && data[p] != '[') {
            const auto* eq = static_cast<const char*>(std::memchr(data + p, '=', size_t(contentEnd - p)));
            // An ASCII start with no "=", or with "=" first, is no value line and is kept as text.
            if (!eq || eq == data + p) {
                target.push_back(line);
                continue;
            }
            const qsizetype eqAt = eq - data;
            // A line too long for quint32 offsets takes the decoded route, as keyStart and eq are
            // stored in 32 bits.
            bool ascii = line.size <= qsizetype(std::numeric_limits<quint32>::max());
            for (qsizetype i = p; ascii && i < eqAt; ++i) {
                ascii = isAscii(data[i]);
            }
            if (ascii) {
                qsizetype keyEnd = eqAt;
                // Stops at p at the latest, whose byte is not blank; the hash covers the key
                // without its trailing blanks.
                while (isAsciiBlank(data[keyEnd - 1])) {
                    --keyEnd;
                }
                line.asciiKey = true;
                line.keyStart = quint32(p - line.begin);
                line.eq = quint32(eqAt - line.begin);
                line.hash = asciiHash(data + p, keyEnd - p);
            }
        }
        if (!line.asciiKey) {
            const QString trimmed = lineText(bytesOf(line));
            if (trimmed.startsWith(QLatin1Char('['))) {
                // The block read so far is complete: its trailing blank lines move to its gap
                // before the new block starts.
                closeSection();
                const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
                // The name runs to the first "]", or to the end when there is none; text after "]"
                // is dropped, so "[ Main ] x" names "Main".
                const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
                const auto found = m_sectionIndex.constFind(lookupName(name));
                // A name seen before gets a repeat block that keeps its place in the file; it is
                // listed in the first block's repeats, and first points at that first block for
                // the duplicate check below.
                if (found != m_sectionIndex.constEnd()) {
                    first = found.value();
                    m_sections[first].repeats.push_back(m_sections.size());
                    Section repeat;
                    repeat.name = name;
                    repeat.repeat = true;
                    m_sections.push_back(std::move(repeat));
                } else {
                    first = m_sections.size();
                    addSection(name);
                }
                current = m_sections.size() - 1;
                m_sections[current].header = line;
                m_sections[current].hasHeader = true;
                continue;
            }
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            // Kept as text: empty after decoding, a comment, no "=" or "=" first, or before any
            // section.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || eq <= 0 || current == none) {
                target.push_back(line);
                continue;
            }
            // Folded like keyOf's result, and hashed like asciiHash, so an ASCII key and a decoded
            // key with the same text match each other.
            folded = trimmed.left(eq).trimmed().toCaseFolded();
            line.hash = foldedHash(*folded);
        }
        // The first of two equal keys is the one a read finds; the second is
        // kept as it stands.
        const auto foldedKey = [&]() -> const QString& {
            if (!folded) {
                qsizetype keyEnd = line.eq;
                while (isAsciiBlank(data[line.begin + keyEnd - 1])) {
                    --keyEnd;
                }
                folded = foldedAscii(data + line.begin + line.keyStart, keyEnd - line.keyStart);
            }
            return *folded;
        };
        const auto holds = [&](size_t block) {
            const Section& in = m_sections[block];
            return in.keyIndex.find(line.hash, [&](size_t at) { return keyIs(in.lines[at], foldedKey()); }) >= 0;
        };
        // Repeated if the first block or any repeat read so far holds the key, the same blocks
        // reads search. In "[A] k=1 [B] [a] K=2", "K=2" is found in the first A block and stays
        // text only.
        bool repeated = holds(first);
        for (const size_t block : m_sections[first].repeats) {
            repeated = repeated || holds(block);
        }
        line.isValue = !repeated;
        if (line.isValue) {
            // target.size() is the index the line takes in the current block, which indexes its
            // own lines.
            m_sections[current].keyIndex.insert(line.hash, target.size());
        }
        target.push_back(line);
    }
    // The last block's trailing blanks also go to its gap, so keys added later come before them.
    closeSection();
    return true;
}

void IniDocument::closeSection()
{
    if (m_sections.empty()) {
        return;
    }
    Section& last = m_sections.back();
    std::vector<Line>& lines = last.lines;
    // Only untouched non-value lines made of ASCII blanks count, empty ones included; a comment
    // ends the run.
    const auto blank = [this](const Line& line) {
        if (line.isValue || line.edit >= 0) {
            return false;
        }
        const QByteArrayView bytes = bytesOf(line);
        return std::all_of(bytes.begin(), bytes.end(), isAsciiBlank);
    };
    size_t keep = lines.size();
    while (keep > 0 && blank(lines[keep - 1])) {
        --keep;
    }
    // Inserted in front, so file order holds ahead of any lines the gap already had.
    last.gap.insert(last.gap.begin(), lines.begin() + static_cast<std::ptrdiff_t>(keep), lines.end());
    lines.resize(keep);
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    out.reserve(m_source.size() + qsizetype(m_edits.size()) * 64 + 16);
    if (m_byteOrderMark) {
        out += "\xEF\xBB\xBF";
    }
    // Untouched lines go out byte for byte, and the added LF turns a kept lone CR into CR LF;
    // edits go as UTF-8 "key=value" with CR LF. Every line gets an LF, also a last line that had
    // none.
    const auto put = [&](const Line& line) {
        if (line.edit < 0) {
            out.append(m_source.constData() + line.begin, line.size);
        } else {
            const Edit& edit = m_edits[size_t(line.edit)];
            out += (edit.key + QLatin1Char('=') + edit.value).toUtf8();
            out += '\r';
        }
        out += '\n';
    };
    for (const Line& line : m_preamble) {
        put(line);
    }
    for (const Section& section : m_sections) {
        if (section.hasHeader) {
            put(section.header);
        } else {
            // A new section is set off by a blank line.
            if (!out.isEmpty() && !out.endsWith("\n\r\n") && !out.endsWith("\n\n")) {
                out += "\r\n";
            }
            out += (QLatin1Char('[') + section.name + QLatin1Char(']')).toUtf8();
            out += "\r\n";
        }
        // Value lines first, then the gap, so keys added through appendLine land before the blank
        // lines.
        for (const Line& line : section.lines) {
            put(line);
        }
        for (const Line& line : section.gap) {
            put(line);
        }
    }
    return out;
}

bool IniDocument::save(const QString& hostPath) const
{
    return writeWholeFile(hostPath, serialize());
}

// ---------------------------------------------------------------------------
// Sections and keys

IniDocument::Section* IniDocument::findSection(const QString& name)
{
    const auto it = m_sectionIndex.constFind(lookupName(name));
    // The pointer goes into m_sections and is invalidated by any later addSection or removal that
    // reallocates or shifts the vector.
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    return const_cast<IniDocument*>(this)->findSection(name);
}

IniDocument::Section& IniDocument::addSection(const QString& name)
{
    // Indexed at the position the block is about to take; callers add only names the index does
    // not hold yet.
    m_sectionIndex.insert(lookupName(name), m_sections.size());
    Section section;
    // The stored name is trimmed and on one line, so serialize writes "[name]" as a single line.
    section.name = oneLine(name).trimmed();
    m_sections.push_back(std::move(section));
    return m_sections.back();
}

std::optional<std::pair<size_t, size_t>> IniDocument::findLine(const Section& section, QStringView folded,
                                                               quint32 hash) const
{
    const auto search = [&](const Section& block) {
        return block.keyIndex.find(hash, [&](size_t at) { return keyIs(block.lines[at], folded); });
    };
    // section must be an element of m_sections: its position comes from pointer arithmetic.
    const size_t first = size_t(&section - m_sections.data());
    // The first block first, then its repeats in file order, the same order parse used to decide
    // which duplicate holds the value.
    if (const qint64 at = search(section); at >= 0) {
        return std::pair(first, size_t(at));
    }
    for (const size_t repeat : section.repeats) {
        if (const qint64 at = search(m_sections[repeat]); at >= 0) {
            return std::pair(repeat, size_t(at));
        }
    }
    return std::nullopt;
}

IniDocument::Line* IniDocument::findLine(Section& section, const QString& key)
{
    const QString folded = lookupName(key);
    const auto found = findLine(section, folded, foldedHash(folded));
    // The line may lie in a repeat block, not in section itself.
    return found ? &m_sections[found->first].lines[found->second] : nullptr;
}

const IniDocument::Line* IniDocument::findLine(const Section& section, const QString& key) const
{
    return const_cast<IniDocument*>(this)->findLine(const_cast<Section&>(section), key);
}

void IniDocument::reindex(Section& section)
{
    // Rebuilt from scratch because the index stores positions, which shift when lines are removed.
    section.keyIndex.clear();
    for (size_t i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].isValue) {
            section.keyIndex.insert(section.lines[i].hash, i);
        }
    }
}

void IniDocument::appendLine(Section& section, Line line)
{
    section.keyIndex.insert(line.hash, section.lines.size());
    section.lines.push_back(line);
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniDocument::hasKey(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findLine(*s, key);
}

QString IniDocument::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findLine(*s, key) : nullptr;
    return line ? valueOf(*line) : defaultValue;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // Key and value are normalized as lookups do; a key that is empty after that is ignored.
    const QString k = oneLine(key).trimmed();
    if (k.isEmpty()) {
        return;
    }
    Section* s = findSection(section);
    if (!s) {
        s = &addSection(section);
    }
    const QString v = oneLine(value).trimmed();
    if (Line* line = findLine(*s, k)) {
        if (line->edit >= 0) {
            m_edits[size_t(line->edit)].value = v;
        } else if (valueOf(*line) != v) {
            m_edits.push_back({keyOf(*line), v});
            line->edit = qint32(m_edits.size() - 1);
        }
        return;
    }
    // A new key goes after the section's last value or comment, before the
    // blank lines that set off the next section (its gap).
    Line line;
    line.isValue = true;
    // Hashed over the folded key, the same value parse gives an equal key read from a file.
    line.hash = foldedHash(k.toCaseFolded());
    line.edit = qint32(m_edits.size());
    m_edits.push_back({k, v});
    appendLine(*s, line);
}

void IniDocument::forEachValue(const QString& section,
                               const std::function<void(const QString&, const LazyValue&)>& f) const
{
    const Section* s = findSection(section);
    if (!s) {
        return;
    }
    // One buffer serves every key; keyInto refills it, so f must copy the key if it keeps it.
    QString key;
    const auto visit = [&](const Section& block) {
        for (const Line& line : block.lines) {
            if (!line.isValue) {
                continue;
            }
            keyInto(line, key);
            f(key, LazyValue(*this, line));
        }
    };
    visit(*s);
    for (const size_t repeat : s->repeats) {
        visit(m_sections[repeat]);
    }
}

void IniDocument::rewriteKeys(const QString& section,
                              const std::function<std::optional<qsizetype>(const QString& key)>& slot,
                              const QStringList& values, const std::function<QString(qsizetype position)>& keyOf)
{
    // With no section and nothing to write, no empty section is created.
    if (!findSection(section) && values.isEmpty()) {
        return;
    }
    if (!findSection(section)) {
        addSection(section);
    }
    const size_t first = m_sectionIndex.value(lookupName(section));
    // The old lines of the block, by the position whose value they hold already.
    std::vector<Line> kept(size_t(values.size()));
    std::vector<size_t> blocks{first};
    blocks.insert(blocks.end(), m_sections[first].repeats.begin(), m_sections[first].repeats.end());
    QString key;
    for (const size_t b : blocks) {
        std::vector<Line>& lines = m_sections[b].lines;
        size_t out = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.isValue) {
                keyInto(line, key);
                // Every value line whose key has a slot leaves its block, kept or not; a slot
                // outside values just drops it.
                if (const std::optional<qsizetype> at = slot(key)) {
                    // Only the first line per position whose value equals the new trimmed value is
                    // kept, so it is written back byte for byte.
                    if (*at >= 0 && *at < values.size() && !kept[size_t(*at)].isValue &&
                        holdsValue(line, oneLine(values.at(*at)).trimmed())) {
                        kept[size_t(*at)] = line;
                    }
                    continue;
                }
            }
            lines[out++] = lines[i];
        }
        // Reindexed only when lines were removed, since kept lines moved down.
        if (out != lines.size()) {
            lines.resize(out);
            reindex(m_sections[b]);
        }
    }
    Section& s = m_sections[first];
    s.lines.reserve(s.lines.size() + size_t(values.size()));
    // Added in position order at the end of the first block, before its gap. With values {"a",
    // "b"}, keys "K0", "K1", and lines "K0=a", "K1=x": "K0=a" moves as it stood, and "K1" gets a
    // new line "K1=b".
    for (qsizetype n = 0; n < values.size(); ++n) {
        if (kept[size_t(n)].isValue) {
            appendLine(s, kept[size_t(n)]);
            continue;
        }
        // keyOf here is the parameter, which hides the member of that name.
        const QString k = oneLine(keyOf(n)).trimmed();
        const QString folded = k.toCaseFolded();
        if (k.isEmpty()) {
            continue;
        }
        const quint32 hash = foldedHash(folded);
        // A key with no slot survives the first pass; when it equals a generated key, setValue
        // overwrites it where it stands instead of adding a second line.
        if (const auto found = findLine(s, folded, hash)) {
            // A key the block did not claim: it takes the value in its place.
            setValue(section, k, values.at(n));
            continue;
        }
        Line line;
        line.isValue = true;
        line.hash = hash;
        line.edit = qint32(m_edits.size());
        m_edits.push_back({k, oneLine(values.at(n)).trimmed()});
        appendLine(s, line);
    }
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s) {
        return;
    }
    const QString folded = lookupName(key);
    const auto found = findLine(*s, folded, foldedHash(folded));
    if (!found) {
        return;
    }
    Section& block = m_sections[found->first];
    // Only the line holding the value goes, and later positions shift, hence reindex; lines of
    // that key kept as repeated text stay and are not promoted.
    block.lines.erase(block.lines.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindex(block);
}

void IniDocument::removeSection(const QString& section)
{
    const QString name = lookupName(section);
    if (!m_sectionIndex.contains(name)) {
        return;
    }
    // Every block of the name goes, with its header, lines and gap; later blocks shift, so the
    // index is rebuilt.
    std::erase_if(m_sections, [&](const Section& s) { return s.name.toCaseFolded() == name; });
    rebuildSectionIndex();
}

void IniDocument::rebuildSectionIndex()
{
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sections.size(); ++i) {
        Section& block = m_sections[i];
        block.repeats.clear();
        const QString folded = block.name.toCaseFolded();
        // The first block of each folded name is indexed; later blocks of that name become its
        // repeats, in order.
        if (const auto first = m_sectionIndex.constFind(folded); first != m_sectionIndex.constEnd()) {
            m_sections[first.value()].repeats.push_back(i);
        } else {
            m_sectionIndex.insert(folded, i);
        }
    }
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        // Each name appears once, spelled as in its first block.
        if (!section.repeat) {
            names << section.name;
        }
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    forEachValue(section, [&names](const QString& key, const LazyValue&) { names << key; });
    return names;
}

} // namespace platform
