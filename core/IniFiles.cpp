#include "core/IniFiles.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QLocale>

#include <limits>

namespace {

// Optional sign, then decimal digits or "$"/"0x" hexadecimal. Hexadecimal
// takes up to 32 bits and wraps into the signed range ("$FFFFFFFF" is -1);
// decimal must fit the signed range.
bool parseInteger(const QString& text, int& result)
{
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

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
    if (!m_fileName.isEmpty()) {
        m_doc.load(m_fileName);
    }
}

TIniFile::~TIniFile()
{
    if (!m_changes.empty()) {
        UpdateFile();
    }
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    return m_doc.value(section, ident, defaultValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int value = 0;
    return parseInteger(m_doc.value(section, ident), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const
{
    QString text = m_doc.value(section, ident);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    Change change{Change::Write, section, ident, value};
    apply(m_doc, change);
    m_changes.push_back(std::move(change));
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
    Change change{Change::EraseSection, section, {}, {}};
    apply(m_doc, change);
    m_changes.push_back(std::move(change));
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Change change{Change::DeleteKey, section, ident, {}};
    apply(m_doc, change);
    m_changes.push_back(std::move(change));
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

// The file is read again so that keys another object saved since this one
// was made survive; an unreadable file is not overwritten.
bool TIniFile::UpdateFile()
{
    if (m_changes.empty()) {
        return true;
    }
    if (m_fileName.isEmpty()) {
        return false;
    }
    platform::IniDocument fresh;
    if (!fresh.load(m_fileName)) {
        return false;
    }
    for (const Change& change : m_changes) {
        apply(fresh, change);
    }
    if (!fresh.save(m_fileName)) {
        return false;
    }
    m_changes.clear();
    m_doc = std::move(fresh);
    return true;
}

void TIniFile::apply(platform::IniDocument& doc, const Change& change) const
{
    switch (change.kind) {
    case Change::Write:
        doc.setValue(change.section, change.key, change.value);
        break;
    case Change::DeleteKey:
        doc.removeKey(change.section, change.key);
        break;
    case Change::EraseSection:
        doc.removeSection(change.section);
        break;
    }
}

std::unique_ptr<TIniFile> OpenProgramIni(const QString& fileName)
{
    return std::make_unique<TIniFile>(platform::toHostPath(platform::programFolder() + fileName));
}

// A bare name lives in the Windows folder, as the profile functions place it;
// any other path is taken relative to the current folder of the Windows view.
std::unique_ptr<TIniFile> OpenIniAt(const QString& windowsPath)
{
    const bool bare = !windowsPath.contains(QLatin1Char('\\')) && !windowsPath.contains(QLatin1Char('/')) &&
                      !windowsPath.contains(QLatin1Char(':'));
    const QString full = bare ? platform::includeTrailingBackslash(platform::windowsDirectory()) + windowsPath
                              : platform::expandFileName(windowsPath);
    return std::make_unique<TIniFile>(platform::toHostPath(full));
}
