/*
 * Keeps the strings in an unsorted vector and marks it unsorted once an Add leaves two or more.
 * Every reader calls ensureSorted, which sorts by collation keys computed once per string, drops
 * identical neighbours and sets the flag. The vector and the flag are mutable, so const readers
 * sort in place.
 */
#include "engine/SortedStrings.h"

#include "engine/TextCollation.h"

#include <QSet>

#include <algorithm>
#include <numeric>

void TSortedStrings::Add(const QString& text)
{
    m_items.push_back(text);
    // A single item counts as sorted; any Add to a list that already holds one or more items
    // leaves it to be sorted at the next read.
    m_sorted = m_items.size() <= 1;
}

void TSortedStrings::AddStrings(const QStringList& texts)
{
    for (const QString& text : texts) {
        Add(text);
    }
}

void TSortedStrings::Clear()
{
    m_items.clear();
    m_sorted = true;
}

// The index counts in sorted order, so the list is sorted first.
void TSortedStrings::Delete(int index)
{
    ensureSorted();
    m_items.erase(m_items.begin() + index);
}

int TSortedStrings::Count() const
{
    ensureSorted();
    return static_cast<int>(m_items.size());
}

const QString& TSortedStrings::Strings(int index) const
{
    ensureSorted();
    return m_items[static_cast<size_t>(index)];
}

// lower_bound finds the first item not ordered before text. That item must also be identical, not
// merely equal under collation, or the result is -1.
int TSortedStrings::IndexOf(const QString& text) const
{
    ensureSorted();
    const TextCollation collation;
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), text, [&](const QString& item, const QString& t) {
        return collation.compare(item, t) < 0;
    });
    if (it != m_items.end() && *it == text) {
        return static_cast<int>(it - m_items.begin());
    }
    return -1;
}

QStringList TSortedStrings::ToStringList() const
{
    ensureSorted();
    return QStringList(m_items.begin(), m_items.end());
}

// Reads remove's raw items without sorting them, since a hash set makes their order irrelevant.
// erase_if keeps the order of this list and leaves m_sorted as it was, so an unsorted list is
// still sorted at its next read.
void TSortedStrings::RemoveListed(const TSortedStrings& remove)
{
    if (remove.m_items.empty() || m_items.empty()) {
        return;
    }
    const QSet<QString> gone(remove.m_items.begin(), remove.m_items.end());
    std::erase_if(m_items, [&](const QString& item) { return gone.contains(item); });
}

std::vector<QString>::const_iterator TSortedStrings::begin() const
{
    ensureSorted();
    return m_items.cbegin();
}

std::vector<QString>::const_iterator TSortedStrings::end() const
{
    ensureSorted();
    return m_items.cend();
}

// Sorts an index array by precomputed keys; stable_sort keeps equal strings in the order they were
// added. For "b", "a", "b" the order is a, b, b, and the dedup loop keeps a and b.
void TSortedStrings::ensureSorted() const
{
    if (m_sorted) {
        return;
    }
    m_sorted = true;
    const TextCollation collation;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_items.size());
    for (const QString& item : m_items) {
        keys.push_back(collation.sortKey(item));
    }
    std::vector<size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compareKeyed(keys[a], m_items[a], keys[b], m_items[b]) < 0; });
    std::vector<QString> sorted;
    sorted.reserve(m_items.size());
    for (const size_t i : order) {
        if (sorted.empty() || sorted.back() != m_items[i]) {
            // Moving out of m_items[i] is possible because m_items is replaced below; the
            // comparison reads the current item before it is moved.
            sorted.push_back(std::move(m_items[i]));
        }
    }
    m_items = std::move(sorted);
}
