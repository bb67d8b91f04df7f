/*
 * Converts file contents between bytes and text. A Windows-1250 table, built once on first use,
 * backs fromWindows1250 and toWindows1250, and isValidUtf8 checks strict UTF-8. textFileBytes
 * decodes by byte-order mark when one is present. Without a mark it passes through bytes that hold
 * no zero byte; otherwise unmarkedUtf16 guesses an unmarked UTF-16 byte order, and mostlyLines
 * decides whether data with zero bytes is still text.
 */
#include "platform/TextCodec.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <iconv.h>
#include <mutex>

namespace platform {

namespace {

// Windows-1250 as a table built once from the C library's converter. Bytes the
// code page leaves undefined map to the control character of the same value.
struct Cp1250Table
{
    std::array<char16_t, 256> toUnicode{};
    // Maps each character back to the byte that produced it; QHash::insert overwrites, so a
    // character reached from two bytes keeps the higher byte.
    QHash<char16_t, char> fromUnicode;
};

const Cp1250Table& cp1250()
{
    static Cp1250Table table;
    static std::once_flag once;
    // call_once runs the build once even when several threads ask first; if iconv_open fails,
    // every byte maps to the character of its own value.
    std::call_once(once, [] {
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
        for (int b = 0; b < 256; ++b) {
            char16_t ch = static_cast<char16_t>(b);
            if (b >= 0x80 && cd != reinterpret_cast<iconv_t>(-1)) {
                char in = static_cast<char>(b);
                char out[4] = {};
                char* inPtr = &in;
                char* outPtr = out;
                size_t inLeft = 1;
                size_t outLeft = sizeof(out);
                // Only a result of exactly one UTF-16 unit, using two of the four output bytes, is
                // taken; anything else leaves the byte's own value.
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 2) {
                    ch = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                               (static_cast<unsigned char>(out[1]) << 8));
                }
                // Resets the converter's state so that a failed byte cannot affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            table.toUnicode[static_cast<size_t>(b)] = ch;
            table.fromUnicode.insert(ch, static_cast<char>(b));
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
        }
    });
    return table;
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        quint32 cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs bytes i through i + extra, so a lead byte too near the end fails.
        if (i + extra >= n) {
            return false;
        }
        // Example: C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, which is valid; C0 80 gives 0, an
        // overlong form, and is rejected.
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

QString fromWindows1250(const QByteArray& bytes)
{
    const Cp1250Table& table = cp1250();
    QString text;
    // One character per byte: the string is sized to the input and each byte indexes the table.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text[i] = QChar(table.toUnicode[static_cast<unsigned char>(bytes[i])]);
    }
    return text;
}

QByteArray toWindows1250(const QString& text)
{
    const Cp1250Table& table = cp1250();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const auto it = table.fromUnicode.constFind(ch.unicode());
        // Characters the table lacks become '?', one byte per UTF-16 unit, so a character outside
        // the BMP becomes two.
        bytes.append(it == table.fromUnicode.constEnd() ? '?' : it.value());
    }
    return bytes;
}

namespace {

// UTF-16 without a byte-order mark: text in the Latin range has a zero byte
// in every pair, on the same side. Only the start is looked at.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    // At most the first 512 pairs are looked at; a pair of two zeros or of two nonzero bytes
    // counts for neither side.
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 512);
    qsizetype zeroLow = 0;
    qsizetype zeroHigh = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const char first = bytes.at(2 * i);
        const char second = bytes.at(2 * i + 1);
        zeroHigh += (second == 0 && first != 0) ? 1 : 0;
        zeroLow += (first == 0 && second != 0) ? 1 : 0;
    }
    // At least nine in ten pairs must lean one way and none the other way: "A\0B\0" gives 2 pairs
    // and zeroHigh 2, and 20 >= 18, so it reads as little-endian.
    if (zeroHigh * 10 >= pairs * 9 && zeroLow == 0) {
        return QStringDecoder::Utf16LE;
    }
    if (zeroLow * 10 >= pairs * 9 && zeroHigh == 0) {
        return QStringDecoder::Utf16BE;
    }
    return std::nullopt;
}

// Whether bytes with zero bytes in them are still text with a few damaged
// lines: the lines that hold a zero byte hold at most half of the bytes, and
// some other line holds more than blanks.
bool mostlyLines(const QByteArray& bytes)
{
    qsizetype damaged = 0;
    bool readable = false;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            ++end;
        }
        // Each line keeps its one terminator byte, so "\r\n" yields a line ending in "\r" followed
        // by a blank "\n" line.
        end = std::min(end + 1, bytes.size());
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        if (line.contains('\0')) {
            damaged += line.size();
        } else if (!line.trimmed().isEmpty()) {
            readable = true;
        }
        start = end;
    }
    // Example: 100 bytes whose damaged lines total 50 still count as text if another line has a
    // non-blank byte; empty input never counts.
    return readable && damaged * 2 <= bytes.size();
}

} // namespace

std::optional<QByteArray> textFileBytes(const QByteArray& bytes, bool* converted)
{
    // converted starts false, so every return that does not decode leaves it false.
    if (converted) {
        *converted = false;
    }
    std::optional<QStringDecoder::Encoding> encoding;
    qsizetype mark = 0;
    // The four-byte UTF-32 marks are tested first because the UTF-32LE mark begins with the
    // UTF-16LE one.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) {
        encoding = QStringDecoder::Utf32LE;
        mark = 4;
    } else if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) {
        encoding = QStringDecoder::Utf32BE;
        mark = 4;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        mark = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        mark = 2;
    } else if (!bytes.contains('\0')) {
        // Bytes with no mark and no zero byte are returned as they are, without an encoding check.
        return bytes;
    } else {
        encoding = unmarkedUtf16(bytes);
        if (!encoding) {
            return mostlyLines(bytes) ? std::optional<QByteArray>(bytes) : std::nullopt;
        }
    }
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
    // The mark is skipped and the decoded text is re-encoded as UTF-8.
    QByteArray text = QString(decoder.decode(QByteArrayView(bytes).sliced(mark))).toUtf8();
    // A zero byte that survives decoding comes from a U+0000 character, and the same line test
    // decides whether the text is kept.
    if (text.contains('\0') && !mostlyLines(text)) {
        return std::nullopt;
    }
    if (converted) {
        *converted = true;
    }
    return text;
}

} // namespace platform
