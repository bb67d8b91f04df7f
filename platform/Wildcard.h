#pragma once

// File-name masks with the find-first rules of the Windows view:
//  - matched without regard to case;
//  - "*" matches any run of characters, "?" exactly one;
//  - "*.*" and "*" match every name, also names without a dot;
//  - a mask ending in ".*" also matches the name without the dot part
//    ("readme.*" matches "readme"); a mask ending in "." matches only names
//    without a dot ("*." matches "makefile", not "a.txt");
//  - an empty mask matches nothing.

#include <QString>

#include <string>

namespace platform {

class WildcardMask
{
public:
    WildcardMask() = default;
    explicit WildcardMask(const QString& mask);

    bool matches(const QString& name) const;
    bool isEmpty() const { return m_empty; }
    // True when the mask matches every name ("*", "*.*").
    bool matchesAll() const { return m_all; }

private:
    // Case-folded code points, so that "?" stands for one character also
    // outside the basic plane.
    std::u32string m_mask;
    std::u32string m_base; // the mask without its ".*" ending when m_optionalExt
    bool m_empty = true;
    bool m_all = false;
    bool m_noDot = false;       // mask ended in "." (the dots are not in m_mask)
    bool m_optionalExt = false; // mask ended in ".*"
};

bool matchesWildcard(const QString& name, const QString& mask);

} // namespace platform
