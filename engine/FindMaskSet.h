#pragma once

// A set of file masks with the find-first rules (platform/Wildcard.h),
// compiled once and matched in memory against the names of one listing.
// A name matches the set when it matches any of its masks, exactly as one
// find-first listing per mask would return it.
//
// A mask that holds "\", "/" or ":" would list another folder (or a stream)
// instead of naming a file of this one: it is refused and matches nothing.

#include "platform/Wildcard.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class FindMaskSet
{
public:
    FindMaskSet() = default;
    explicit FindMaskSet(const QStringList& masks);

    void add(const QString& mask);
    bool matches(const QString& name) const;
    bool isEmpty() const { return !m_all && m_masks.empty(); }

    // True for masks the searcher refuses (a path or stream part).
    static bool isRefused(const QString& mask);

private:
    bool m_all = false;
    // "*.ext" masks with a plain ASCII extension, and masks without
    // wildcards of plain ASCII, lower-cased: matched by look-up for names
    // whose compared part is ASCII too.
    QSet<QString> m_extensions;
    QSet<QString> m_names;
    std::vector<platform::WildcardMask> m_masks;   // every mask but the match-all ones
    std::vector<platform::WildcardMask> m_general; // the masks without a look-up
};
