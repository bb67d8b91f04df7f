#include "platform/IniDocument.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <QFile>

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

} // namespace

QString IniDocument::lookupName(const QString& name)
{
    return oneLine(name).trimmed().toCaseFolded();
}

bool IniDocument::load(const QString& hostPath)
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_byteOrderMark = false;
    QFile file(hostPath);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    parse(file.readAll());
    return true;
}

void IniDocument::parse(const QByteArray& bytes)
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView data = QByteArrayView(bytes).sliced(m_byteOrderMark ? 3 : 0);
    Section* current = nullptr;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) {
            end = data.size();
        }
        // Never null, even for an empty line: a null line is one to be written anew.
        QByteArray lineBytes = data.sliced(start, end - start).toByteArray();
        if (lineBytes.isNull()) {
            lineBytes = QByteArray("");
        }
        start = end + 1;
        QByteArray content = lineBytes;
        if (content.endsWith('\r')) {
            content.chop(1);
        }
        const QString trimmed =
            (isValidUtf8(content) ? QString::fromUtf8(content) : fromWindows1250(content)).trimmed();
        std::vector<Line>& target = current ? current->lines : m_preamble;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            const auto first = m_sectionIndex.constFind(lookupName(name));
            if (first != m_sectionIndex.constEnd()) {
                m_sections[first.value()].repeats.push_back(m_sections.size());
                m_sections.push_back({name.trimmed(), {}, {}, lineBytes, true, {}});
                current = &m_sections.back();
            } else {
                current = &addSection(name);
                current->header = lineBytes;
            }
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || eq <= 0 || !current) {
            target.push_back({{}, {}, lineBytes});
            continue;
        }
        const QString key = trimmed.left(eq).trimmed();
        const QString value = trimmed.mid(eq + 1).trimmed();
        // The first of two equal keys is the one a read finds; the second is
        // kept as it stands.
        const QString folded = key.toCaseFolded();
        if (current->keyIndex.contains(folded) ||
            (current->repeat && findLine(*findSection(current->name), key) != nullptr)) {
            target.push_back({{}, {}, lineBytes});
            continue;
        }
        current->keyIndex.insert(folded, target.size());
        target.push_back({key, value, lineBytes});
    }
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
    m_sections.push_back({oneLine(name).trimmed(), {}, {}, {}, false, {}});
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
    for (size_t i = 0; i < section.lines.size(); ++i) {
        if (!section.lines[i].key.isEmpty()) {
            section.keyIndex.insert(section.lines[i].key.toCaseFolded(), i);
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
    return line ? line->value : defaultValue;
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
    const QString folded = k.toCaseFolded();
    if (Line* line = findLine(*s, k)) {
        if (line->value != v) {
            line->value = v;
            line->bytes = QByteArray();
        }
        return;
    }
    // A new key goes after the section's last value or comment, before the
    // blank lines that set off the next section.
    size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].bytes.trimmed().isEmpty()) {
        --at;
    }
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), {k, v, {}});
    if (at + 1 == s->lines.size()) {
        s->keyIndex.insert(folded, at);
    } else {
        reindex(*s);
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
        std::erase_if(block.lines,
                      [&](const Line& line) { return !line.key.isEmpty() && line.key.toCaseFolded() == k; });
        reindex(block);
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
            if (!line.key.isEmpty()) {
                names << line.key;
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
