/*
 * Case-insensitive wildcard matching of names: mask and name are case-folded into code points,
 * then compared by a glob that backtracks to the last star. WildcardMask sorts out the mask's
 * special forms once, so matches() can be called for many names.
 */
#include "platform/Wildcard.h"

namespace platform {

namespace {

// Joins surrogate pairs so that "?" stands for one whole character; a lone surrogate is kept as
// its own unit.
std::u32string folded(const QString& text)
{
    const QString f = text.toCaseFolded();
    std::u32string out;
    out.reserve(static_cast<size_t>(f.size()));
    for (qsizetype i = 0; i < f.size(); ++i) {
        const char16_t c = f[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < f.size() && f[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, f[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// "*" any run, "?" one character; linear backtracking on the last "*".
bool glob(const std::u32string& mask, const std::u32string& name)
{
    size_t m = 0;
    size_t n = 0;
    size_t starMask = std::u32string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == U'*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::u32string::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing.
    while (m < mask.size() && mask[m] == U'*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace

WildcardMask::WildcardMask(const QString& mask)
{
    if (mask.isEmpty()) {
        return;
    }
    m_empty = false;
    m_mask = folded(mask);
    // These match any non-empty name, dot or not.
    if (m_mask == U"*" || m_mask == U"*.*") {
        m_all = true;
        return;
    }
    // "readme.*" also matches "readme" through the base without ".*".
    if (m_mask.size() >= 2 && m_mask.ends_with(U".*")) {
        m_optionalExt = true;
        m_base = m_mask.substr(0, m_mask.size() - 2);
    } else if (m_mask.ends_with(U'.')) {
        m_noDot = true;
        while (!m_mask.empty() && m_mask.back() == U'.') {
            m_mask.pop_back();
        }
    }
}

bool WildcardMask::matches(const QString& name) const
{
    // An empty mask matches nothing, and an empty name never matches.
    if (m_empty || name.isEmpty()) {
        return false;
    }
    if (m_all) {
        return true;
    }
    const std::u32string n = folded(name);
    if (m_noDot) {
        return n.find(U'.') == std::u32string::npos && glob(m_mask, n);
    }
    return glob(m_mask, n) || (m_optionalExt && glob(m_base, n));
}

bool matchesWildcard(const QString& name, const QString& mask)
{
    // Builds the mask on every call; for many names keep one WildcardMask.
    return WildcardMask(mask).matches(name);
}

} // namespace platform
