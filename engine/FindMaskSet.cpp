/*
 * Sorts each mask as it is added into a match-all flag, plain names, "*.ext" masks with a plain
 * ASCII extension, or other wildcard masks. Marking a listing then takes one pass for all the
 * wildcard masks, and for each plain name an exact search followed by a case-blind one. Hits are
 * only ever set, never cleared.
 */
#include "engine/FindMaskSet.h"

namespace {

bool hasWildcard(const QString& mask)
{
    return mask.contains(QLatin1Char('*')) || mask.contains(QLatin1Char('?'));
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// ASCII-only lower case; empty when the text is not all ASCII.
QString asciiLower(QStringView text)
{
    QString lower(text.size(), Qt::Uninitialized);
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
    const platform::WildcardMask compiled(mask);
    if (compiled.isEmpty()) {
        return;
    }
    // Once a mask matches everything, mark fills every hit and never consults the other masks.
    if (compiled.matchesAll()) {
        m_all = true;
        return;
    }
    // A trailing dot sends a mask that has no wildcard to the general masks: "readme." is not
    // treated as a plain name.
    if (!hasWildcard(mask) && !mask.endsWith(QLatin1Char('.'))) {
        m_plain.push_back(Plain{mask, compiled, isAscii(mask)});
        return;
    }
    // "*.txt" is stored as "txt". "*.tar.gz", "*.t?t" and an extension that is not ASCII fail the
    // checks and stay general masks.
    if (mask.startsWith(QLatin1String("*.")) && !mask.endsWith(QLatin1Char('.'))) {
        const QString ext = asciiLower(QStringView(mask).mid(2));
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('.')) && !hasWildcard(ext)) {
            m_extensions.insert(ext);
            // The compiled mask is kept for names whose extension is not ASCII, which the look-up
            // cannot answer.
            m_extensionMasks.push_back(compiled);
            return;
        }
    }
    m_masks.push_back(compiled);
}

bool FindMaskSet::matchesWildcards(const QString& name) const
{
    if (!m_extensions.isEmpty()) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A name without a dot, or ending in one, has no extension to look up and is tried against
        // the general masks alone.
        if (dot >= 0 && dot + 1 < name.size()) {
            const QStringView extension = QStringView(name).mid(dot + 1);
            const QString lower = asciiLower(extension);
            if (!lower.isEmpty()) {
                // An ASCII extension: the look-up answers for every extension mask.
                if (m_extensions.contains(lower)) {
                    return true;
                }
            } else {
                // Folding beyond ASCII is the matcher's own business: ask it.
                for (const platform::WildcardMask& mask : m_extensionMasks) {
                    if (mask.matches(name)) {
                        return true;
                    }
                }
            }
        }
    }
    for (const platform::WildcardMask& mask : m_masks) {
        if (mask.matches(name)) {
            return true;
        }
    }
    return false;
}

template <typename NameOf>
void FindMaskSet::mark(size_t count, const NameOf& nameOf, std::vector<char>& hits) const
{
    if (m_all) {
        std::fill(hits.begin(), hits.end(), 1);
        return;
    }
    if (!m_extensions.isEmpty() || !m_masks.empty()) {
        for (size_t i = 0; i < count; ++i) {
            // Names that are already hit are skipped.
            if (!hits[i] && matchesWildcards(nameOf(i))) {
                hits[i] = 1;
            }
        }
    }
    for (const Plain& plain : m_plain) {
        bool exact = false;
        for (size_t i = 0; i < count; ++i) {
            // A case-sensitive equal name wins, and it is the only file taken for this plain name.
            if (nameOf(i) == plain.name) {
                hits[i] = 1;
                exact = true;
                break;
            }
        }
        if (exact) {
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            const QString& name = nameOf(i);
            // With no exact hit, two ASCII names are compared without regard to case; otherwise
            // the platform mask decides. Example: "Readme" hits both "README" and "readme" when no
            // file is named exactly "Readme".
            const bool same = plain.ascii && isAscii(name) ? name.compare(plain.name, Qt::CaseInsensitive) == 0
                                                           : plain.mask.matches(name);
            if (same) {
                hits[i] = 1;
            }
        }
    }
}

void FindMaskSet::markMatches(const std::vector<platform::FindData>& files, std::vector<char>& hits) const
{
    // hits needs an entry for each file; a match-all set sets every entry of hits.
    mark(
        files.size(), [&](size_t i) -> const QString& { return files[i].name; }, hits);
}

void FindMaskSet::markMatches(const std::vector<QString>& names, std::vector<char>& hits) const
{
    mark(
        names.size(), [&](size_t i) -> const QString& { return names[i]; }, hits);
}
