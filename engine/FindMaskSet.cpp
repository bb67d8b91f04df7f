#include "engine/FindMaskSet.h"

namespace {

bool isPlainAscii(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F || u == u'*' || u == u'?' || u == u'<' || u == u'>' || u == u'"') {
            return false;
        }
    }
    return true;
}

// ASCII-only lower case; empty when the text is not plain ASCII.
QString asciiLower(QStringView text)
{
    QString lower;
    lower.resize(text.size());
    QChar* out = lower.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            return {};
        }
        *out++ = (u >= u'A' && u <= u'Z') ? QChar(u + 32) : c;
    }
    return lower;
}

} // namespace

FindMaskSet::FindMaskSet(const QStringList& masks)
{
    for (const QString& mask : masks) {
        add(mask);
    }
}

bool FindMaskSet::isRefused(const QString& mask)
{
    return mask.contains(QLatin1Char('\\')) || mask.contains(QLatin1Char('/')) || mask.contains(QLatin1Char(':'));
}

void FindMaskSet::add(const QString& mask)
{
    if (mask.isEmpty() || isRefused(mask)) {
        return;
    }
    platform::WildcardMask compiled(mask);
    if (compiled.isEmpty()) {
        return;
    }
    if (compiled.matchesAll()) {
        m_all = true;
        return;
    }
    m_masks.push_back(compiled);
    const bool trailingDot = mask.endsWith(QLatin1Char('.'));
    if (mask.startsWith(QLatin1String("*.")) && !trailingDot) {
        const QStringView ext = QStringView(mask).mid(2);
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('.')) && isPlainAscii(ext)) {
            m_extensions.insert(asciiLower(ext));
            return;
        }
    }
    if (!trailingDot && isPlainAscii(mask)) {
        m_names.insert(asciiLower(mask));
        return;
    }
    m_general.push_back(compiled);
}

bool FindMaskSet::matches(const QString& name) const
{
    if (m_all) {
        return true;
    }
    if (name.isEmpty()) {
        return false;
    }
    if (!m_extensions.isEmpty() || !m_names.isEmpty()) {
        const QString lowerName = asciiLower(name);
        if (lowerName.isEmpty()) {
            // Folding beyond ASCII is the matcher's own business: ask it.
            for (const platform::WildcardMask& mask : m_masks) {
                if (mask.matches(name)) {
                    return true;
                }
            }
            return false;
        }
        if (m_names.contains(lowerName)) {
            return true;
        }
        const qsizetype dot = lowerName.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && m_extensions.contains(QStringView(lowerName).mid(dot + 1).toString())) {
            return true;
        }
    }
    for (const platform::WildcardMask& mask : m_general) {
        if (mask.matches(name)) {
            return true;
        }
    }
    return false;
}
