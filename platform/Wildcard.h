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

#include <vector>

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
    QString m_folded; // case-folded mask
    bool m_empty = true;
    bool m_all = false;
    bool m_noDot = false;       // mask ended in "."
    bool m_optionalExt = false; // mask ended in ".*"
    QString m_base;             // mask without its ".*" ending when m_optionalExt
};

bool matchesWildcard(const QString& name, const QString& mask);

} // namespace platform
