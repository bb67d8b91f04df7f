#pragma once

// A set of file masks with the find-first rules (platform/Wildcard.h),
// compiled once and matched in memory against one listing of a folder. A
// file matches the set when one find-first listing per mask would return it:
//  - a mask with wildcards takes every name it matches;
//  - a plain name takes the file of exactly that name when there is one,
//    otherwise every file whose name equals it without regard to case (the
//    find routines look a plain name up directly before they list).
//
// A mask that holds "\", "/" or ":" would list another folder (or a stream)
// instead of naming a file of this one: it is refused and matches nothing.

#include "platform/Files.h"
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
    bool isEmpty() const { return !m_all && m_extensions.isEmpty() && m_masks.empty() && m_plain.empty(); }

    // Sets hits[i] for every file of the listing that the set takes.
    void markMatches(const std::vector<platform::FindData>& files, std::vector<char>& hits) const;
    // The same for the names of a listing's files (all of them, in any order).
    void markMatches(const std::vector<QString>& names, std::vector<char>& hits) const;

    // True for masks the searcher refuses (a path or stream part).
    static bool isRefused(const QString& mask);

private:
    bool matchesWildcards(const QString& name) const;
    template <typename NameOf>
    void mark(size_t count, const NameOf& nameOf, std::vector<char>& hits) const;

    bool m_all = false;
    // "*.ext" masks with a plain ASCII extension, lower-cased: matched by
    // look-up for names that are ASCII; other names ask every mask.
    QSet<QString> m_extensions;
    std::vector<platform::WildcardMask> m_extensionMasks;
    std::vector<platform::WildcardMask> m_masks; // the other masks with wildcards
    struct Plain
    {
        QString name;
        platform::WildcardMask mask;
        bool ascii; // compared without regard to ASCII case alone
    };
    std::vector<Plain> m_plain;
};
