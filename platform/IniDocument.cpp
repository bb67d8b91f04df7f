#include "platform/IniDocument.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>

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
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
    }
    const QString text = isValidUtf8(data) ? QString::fromUtf8(data) : fromWindows1250(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    Section* current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = findSection(name);
            if (!current) {
                current = &addSection(name);
            }
            continue;
        }
        std::vector<Line>& target = current ? current->lines : m_preamble;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (trimmed.startsWith(QLatin1Char(';')) || eq <= 0 || !current) {
            target.push_back({{}, {}, line});
            continue;
        }
        const QString key = trimmed.left(eq).trimmed();
        const QString value = trimmed.mid(eq + 1).trimmed();
        // The first of two equal keys is the one a read finds.
        const QString folded = key.toCaseFolded();
        if (!current->keyIndex.contains(folded)) {
            current->keyIndex.insert(folded, target.size());
            target.push_back({key, value, {}});
        }
    }
}

QByteArray IniDocument::serialize() const
{
    QString out;
    for (const Line& line : m_preamble) {
        out += line.raw + QLatin1String("\r\n");
    }
    bool first = m_preamble.empty();
    for (const Section& section : m_sections) {
        if (!first) {
            out += QLatin1String("\r\n");
        }
        first = false;
        out += QLatin1Char('[') + section.name + QLatin1String("]\r\n");
        for (const Line& line : section.lines) {
            if (line.key.isEmpty()) {
                out += line.raw;
            } else {
                out += line.key + QLatin1Char('=') + line.value;
            }
            out += QLatin1String("\r\n");
        }
    }
    return out.toUtf8();
}

bool IniDocument::save(const QString& hostPath) const
{
    QSaveFile file(hostPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    m_sections.push_back({oneLine(name).trimmed(), {}, {}});
    return m_sections.back();
}

const IniDocument::Line* IniDocument::findLine(const Section& section, const QString& key) const
{
    const auto it = section.keyIndex.constFind(lookupName(key));
    return it == section.keyIndex.constEnd() ? nullptr : &section.lines[it.value()];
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
    if (const auto it = s->keyIndex.constFind(folded); it != s->keyIndex.constEnd()) {
        s->lines[it.value()].value = v;
        return;
    }
    s->keyIndex.insert(folded, s->lines.size());
    s->lines.push_back({k, v, {}});
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s || !findLine(*s, key)) {
        return;
    }
    const QString k = lookupName(key);
    std::erase_if(s->lines, [&](const Line& line) { return !line.key.isEmpty() && line.key.toCaseFolded() == k; });
    reindex(*s);
}

void IniDocument::removeSection(const QString& section)
{
    const QString name = lookupName(section);
    if (!m_sectionIndex.contains(name)) {
        return;
    }
    std::erase_if(m_sections, [&](const Section& s) { return s.name.toCaseFolded() == name; });
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), i);
    }
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        names << section.name;
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty()) {
                names << line.key;
            }
        }
    }
    return names;
}

} // namespace platform
