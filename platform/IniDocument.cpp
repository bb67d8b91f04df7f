#include "platform/IniDocument.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <QFile>

#include <iterator>
#include <optional>

namespace platform {

namespace {

// A value or key cannot hold a line break: it would end the line.
QString oneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString copy = text;
    copy.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return copy;
}

// A line's text: valid UTF-8 as UTF-8, anything else as Windows-1250;
// without its line end and the blanks around it.
QString lineText(const QByteArray& bytes)
{
    const QByteArray content =
        QByteArray::fromRawData(bytes.constData(), bytes.size() - (bytes.endsWith('\r') ? 1 : 0));
    return (isValidUtf8(content) ? QString::fromUtf8(content) : fromWindows1250(content)).trimmed();
}

} // namespace

QString IniDocument::keyOf(const Line& line)
{
    if (!line.bytes.isNull()) {
        const QString text = lineText(line.bytes);
        return text.left(text.indexOf(QLatin1Char('='))).trimmed();
    }
    return line.key;
}

QString IniDocument::valueOf(const Line& line)
{
    if (!line.bytes.isNull()) {
        const QString text = lineText(line.bytes);
        return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return line.value;
}

QString IniDocument::lookupName(const QString& name)
{
    return oneLine(name).trimmed().toCaseFolded();
}

bool IniDocument::load(const QString& hostPath)
{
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
    m_undecodable = false;
    bool converted = false;
    const std::optional<QByteArray> text = textFileBytes(bytes, &converted);
    if (!text) {
        m_undecodable = true;
        m_byteOrderMark = false;
        return false;
    }
    m_source = *text;
    m_byteOrderMark = !converted && m_source.startsWith("\xEF\xBB\xBF");
    const qsizetype begin = m_byteOrderMark ? 3 : 0;
    const char* data = m_source.constData();
    const qsizetype size = m_source.size();
    Section* current = nullptr;
    qsizetype start = begin;
    while (start < size) {
        // A line ends at LF, or at a CR that no LF follows (old Mac files):
        // the CR stays with the line, as the one of a CR LF does.
        qsizetype end = start;
        while (end < size && data[end] != '\n' && !(data[end] == '\r' && (end + 1 == size || data[end + 1] != '\n'))) {
            ++end;
        }
        const qsizetype lineEnd = end < size && data[end] == '\r' ? end + 1 : end;
        // Never null, even for an empty line: a null line is one to be written anew.
        const QByteArray lineBytes =
            lineEnd > start ? QByteArray::fromRawData(data + start, lineEnd - start) : QByteArray("");
        start = end + 1;
        const QString trimmed = lineText(lineBytes);
        std::vector<Line>& target = current ? current->lines : m_preamble;
        if (trimmed.startsWith(QLatin1Char('['))) {
            closeSection();
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            const auto first = m_sectionIndex.constFind(lookupName(name));
            if (first != m_sectionIndex.constEnd()) {
                m_sections[first.value()].repeats.push_back(m_sections.size());
                Section repeat;
                repeat.name = name.trimmed();
                repeat.header = lineBytes;
                repeat.repeat = true;
                m_sections.push_back(std::move(repeat));
                current = &m_sections.back();
            } else {
                current = &addSection(name);
                current->header = lineBytes;
            }
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || eq <= 0 || !current) {
            target.push_back({{}, {}, lineBytes, false});
            continue;
        }
        const QString key = trimmed.left(eq).trimmed();
        // The first of two equal keys is the one a read finds; the second is
        // kept as it stands.
        const QString folded = key.toCaseFolded();
        if (current->keyIndex.contains(folded) ||
            (current->repeat && findLine(*findSection(current->name), key) != nullptr)) {
            target.push_back({{}, {}, lineBytes, false});
            continue;
        }
        current->keyIndex.insert(folded, target.size());
        target.push_back({{}, {}, lineBytes, true});
    }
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
    size_t keep = lines.size();
    while (keep > 0 && !lines[keep - 1].isValue && lines[keep - 1].bytes.trimmed().isEmpty()) {
        --keep;
    }
    last.gap.insert(last.gap.begin(), std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(keep)),
                    std::make_move_iterator(lines.end()));
    lines.resize(keep);
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    if (m_byteOrderMark) {
        out += "\xEF\xBB\xBF";
    }
    const auto put = [&out](const QByteArray& bytes, const QString& text) {
        out += bytes.isNull() ? text.toUtf8() + '\r' : bytes;
        out += '\n';
    };
    for (const Line& line : m_preamble) {
        put(line.bytes, {});
    }
    for (const Section& section : m_sections) {
        // A new section is set off by a blank line.
        if (section.header.isNull() && !out.isEmpty() && !out.endsWith("\n\r\n") && !out.endsWith("\n\n")) {
            out += "\r\n";
        }
        put(section.header, QLatin1Char('[') + section.name + QLatin1Char(']'));
        for (const Line& line : section.lines) {
            put(line.bytes, line.key + QLatin1Char('=') + line.value);
        }
        for (const Line& line : section.gap) {
            put(line.bytes, {});
        }
    }
    return out;
}

bool IniDocument::save(const QString& hostPath) const
{
    return writeWholeFile(hostPath, serialize());
}

IniDocument::Section* IniDocument::findSection(const QString& name)
{
    const auto it = m_sectionIndex.constFind(lookupName(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    return const_cast<IniDocument*>(this)->findSection(name);
}

IniDocument::Section& IniDocument::addSection(const QString& name)
{
    m_sectionIndex.insert(lookupName(name), m_sections.size());
    Section section;
    section.name = oneLine(name).trimmed();
    m_sections.push_back(std::move(section));
    return m_sections.back();
}

IniDocument::Line* IniDocument::findLine(Section& section, const QString& key)
{
    const QString folded = lookupName(key);
    if (const auto it = section.keyIndex.constFind(folded); it != section.keyIndex.constEnd()) {
        return &section.lines[it.value()];
    }
    for (const size_t repeat : section.repeats) {
        Section& block = m_sections[repeat];
        if (const auto it = block.keyIndex.constFind(folded); it != block.keyIndex.constEnd()) {
            return &block.lines[it.value()];
        }
    }
    return nullptr;
}

const IniDocument::Line* IniDocument::findLine(const Section& section, const QString& key) const
{
    return const_cast<IniDocument*>(this)->findLine(const_cast<Section&>(section), key);
}

void IniDocument::reindex(Section& section)
{
    section.keyIndex.clear();
    section.keyIndex.reserve(qsizetype(section.lines.size()));
    for (size_t i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].isValue) {
            section.keyIndex.insert(keyOf(section.lines[i]).toCaseFolded(), i);
        }
    }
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
        if (valueOf(*line) != v) {
            line->key = keyOf(*line);
            line->value = v;
            line->bytes = QByteArray();
        }
        return;
    }
    // A new key goes after the section's last value or comment, before the
    // blank lines that set off the next section (its gap).
    s->keyIndex.insert(k.toCaseFolded(), s->lines.size());
    s->lines.push_back({k, v, {}, true});
}

void IniDocument::setValues(const QString& section, const std::vector<std::pair<QString, QString>>& values)
{
    if (values.empty()) {
        return;
    }
    Section* s = findSection(section);
    if (!s) {
        s = &addSection(section);
    }
    s->keyIndex.reserve(s->keyIndex.size() + qsizetype(values.size()));
    s->lines.reserve(s->lines.size() + values.size());
    for (const auto& [key, value] : values) {
        const QString k = oneLine(key).trimmed();
        const QString folded = k.toCaseFolded();
        if (k.isEmpty()) {
            continue;
        }
        // Only a key the section holds already needs the full lookup.
        if (s->keyIndex.contains(folded) || !s->repeats.empty()) {
            setValue(section, key, value);
            s = findSection(section);
            continue;
        }
        s->keyIndex.insert(folded, s->lines.size());
        s->lines.push_back({k, oneLine(value).trimmed(), {}, true});
    }
}

void IniDocument::forEachValue(const QString& section,
                               const std::function<void(const QString&, const QString&)>& f) const
{
    const Section* s = findSection(section);
    if (!s) {
        return;
    }
    const auto visit = [&f](const Section& block) {
        for (const Line& line : block.lines) {
            if (!line.isValue) {
                continue;
            }
            if (line.bytes.isNull()) {
                f(line.key, line.value);
                continue;
            }
            const QString text = lineText(line.bytes);
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            f(text.left(eq).trimmed(), text.mid(eq + 1).trimmed());
        }
    };
    visit(*s);
    for (const size_t repeat : s->repeats) {
        visit(m_sections[repeat]);
    }
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s || !findLine(*s, key)) {
        return;
    }
    const QString k = lookupName(key);
    const auto remove = [&k](Section& block) {
        std::erase_if(block.lines, [&](const Line& line) { return line.isValue && keyOf(line).toCaseFolded() == k; });
        reindex(block);
    };
    remove(*s);
    for (const size_t repeat : s->repeats) {
        remove(m_sections[repeat]);
    }
}

void IniDocument::removeKeysIf(const QString& section, const std::function<bool(const QString&)>& matches)
{
    Section* s = findSection(section);
    if (!s) {
        return;
    }
    const auto remove = [&matches](Section& block) {
        const size_t before = block.lines.size();
        std::erase_if(block.lines, [&](const Line& line) { return line.isValue && matches(keyOf(line)); });
        if (block.lines.size() != before) {
            reindex(block);
        }
    };
    remove(*s);
    for (const size_t repeat : s->repeats) {
        remove(m_sections[repeat]);
    }
}

void IniDocument::removeSection(const QString& section)
{
    const QString name = lookupName(section);
    if (!m_sectionIndex.contains(name)) {
        return;
    }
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
        if (!section.repeat) {
            names << section.name;
        }
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    const Section* s = findSection(section);
    if (!s) {
        return names;
    }
    const auto add = [&names](const Section& block) {
        for (const Line& line : block.lines) {
            if (line.isValue) {
                names << keyOf(line);
            }
        }
    };
    add(*s);
    for (const size_t repeat : s->repeats) {
        add(m_sections[repeat]);
    }
    return names;
}

} // namespace platform
