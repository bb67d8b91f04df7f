#pragma once

// The engine's sorted string list: kept in the order of TextCollation (the
// user's locale without regard to case, then the exact characters),
// duplicates ignored. Only identical strings are duplicates, as paths on the
// host are case-sensitive. Additions are collected and sorted once, at the
// next read, so filling a list of n strings costs O(n log n).

#include <QString>
#include <QStringList>

#include <vector>

class TSortedStrings
{
public:
    void Add(const QString& text);
    void AddStrings(const QStringList& texts);
    void Clear();
    void Delete(int index);

    int Count() const;
    bool IsEmpty() const { return m_items.empty(); }
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }
    // Exact match; -1 when absent.
    int IndexOf(const QString& text) const;
    bool Contains(const QString& text) const { return IndexOf(text) >= 0; }
    QStringList ToStringList() const;

    // Deletes every string that remove holds (exact match).
    void RemoveListed(const TSortedStrings& remove);

    std::vector<QString>::const_iterator begin() const;
    std::vector<QString>::const_iterator end() const;

private:
    void ensureSorted() const;

    mutable std::vector<QString> m_items;
    mutable bool m_sorted = true;
};
