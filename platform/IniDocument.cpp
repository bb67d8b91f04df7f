#include "platform/IniDocument.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

bool IniDocument::load(const QString& hostPath)
{
    m_preamble.clear();
    m_sections.clear();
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
                m_sections.push_back({name, {}});
                current = &m_sections.back();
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
        bool replaced = false;
        for (Line& existing : target) {
            if (!existing.key.isEmpty() && sameName(existing.key, key)) {
                // The first of two equal keys is the one a read finds.
                replaced = true;
                break;
            }
        }
        if (!replaced) {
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
    for (Section& section : m_sections) {
        if (sameName(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    return const_cast<IniDocument*>(this)->findSection(name);
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniDocument::hasKey(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s) {
        return false;
    }
    for (const Line& line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, key.trimmed())) {
            return true;
        }
    }
    return false;
}

QString IniDocument::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = findSection(section);
    if (!s) {
        return defaultValue;
    }
    const QString k = key.trimmed();
    for (const Line& line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, k)) {
            return line.value;
        }
    }
    return defaultValue;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString k = oneLine(key).trimmed();
    if (k.isEmpty()) {
        return;
    }
    Section* s = findSection(section);
    if (!s) {
        m_sections.push_back({oneLine(section).trimmed(), {}});
        s = &m_sections.back();
    }
    const QString v = oneLine(value).trimmed();
    for (Line& line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, k)) {
            line.value = v;
            return;
        }
    }
    s->lines.push_back({k, v, {}});
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s) {
        return;
    }
    const QString k = key.trimmed();
    std::erase_if(s->lines, [&](const Line& line) { return !line.key.isEmpty() && sameName(line.key, k); });
}

void IniDocument::removeSection(const QString& section)
{
    std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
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
