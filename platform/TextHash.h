#pragma once

// A 32-bit hash of a text's UTF-16 units, fed a unit at a time, so that a
// text kept as ASCII bytes and the same text in a QString hash alike: the
// big stores (settings files, the URL cache) index their keys by place in
// their bytes, without a copy of the text.

#include <QStringView>
#include <QtGlobal>

namespace platform {

class TextHasher
{
public:
    void add(char16_t unit) { m_hash = (m_hash ^ unit) * 0x100000001B3ull; }
    quint32 result() const
    {
        quint64 x = m_hash;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        return quint32(x);
    }

    static quint32 of(QStringView text)
    {
        TextHasher hasher;
        for (const QChar c : text) {
            hasher.add(c.unicode());
        }
        return hasher.result();
    }

private:
    quint64 m_hash = 0xCBF29CE484222325ull;
};

} // namespace platform
