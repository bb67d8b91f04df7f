#pragma once

// The order of texts in the engine's lists: the user's locale, without regard
// to letter case. Texts that differ only in case are then ordered by their
// exact characters, so that only identical texts compare equal: the host's
// file names are case-sensitive, and two names that differ in case are two
// files.

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

class TextCollation
{
public:
    // The collation of the default locale at the time of construction.
    TextCollation();

    // Locale order ignoring case only: -1, 0 or 1.
    int compareIgnoringCase(const QString& a, const QString& b) const;
    // Locale order ignoring case, then the exact characters: -1, 0 or 1.
    int compare(const QString& a, const QString& b) const;
    // A key whose byte order is compareIgnoringCase's order.
    QCollatorSortKey sortKey(const QString& text) const { return m_collator.sortKey(text); }

private:
    QCollator m_collator;
};

inline int signOf(int value)
{
    return (value > 0) - (value < 0);
}

// compare() of keys made by one TextCollation, with the texts for ties.
inline int compareKeyed(const QCollatorSortKey& keyA, const QString& a, const QCollatorSortKey& keyB, const QString& b)
{
    const int c = keyA.compare(keyB);
    if (c != 0) {
        return signOf(c);
    }
    return signOf(a.compare(b));
}
