/*
 * Maps host file names, which may hold any byte, to Windows text and back. windowsNameFromHost
 * walks the bytes: it keeps valid UTF-8 characters and writes reserved ASCII, invalid bytes and
 * the bytes of characters in U+F000..U+F0FF as U+F000 plus the byte. hostNameFromWindows reverses
 * that, then spells its own result again and refuses any text the forward direction would not have
 * produced. displayName and displayNameLength turn escape runs back into bytes only for showing.
 * Both directions use the same strict decoder, decodeSequence, so a byte sequence counts as valid
 * UTF-8 in one direction exactly when it does in the other.
 */
#include "platform/NameMapping.h"

namespace platform {

namespace {

// Escapes occupy U+F000..U+F0FF, one code unit for each of the 256 byte values. All of them lie
// below U+10000, so each escape is a single QChar and never a surrogate.
constexpr char16_t kEscapeBase = 0xF000;

// The ASCII characters that a Windows name cannot hold. "/" never occurs in
// a host name; NUL neither.
bool isReservedAscii(unsigned char c)
{
    // Control characters 0x01..0x1F reach the default case through c < 0x20. 0x7F is not reserved
    // and passes through unchanged.
    switch (c) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return c < 0x20;
    }
}

bool isEscape(char32_t c)
{
    // Takes char32_t so that it serves both decoded code points and the char16_t units of a
    // QString.
    return c >= kEscapeBase && c <= kEscapeBase + 0xFF;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at p (of n > 0 bytes, first byte
// 0x80 or above) and its code point; 0 when the bytes there are no valid
// sequence (overlong forms, surrogates and values past U+10FFFF are not).
int decodeSequence(const unsigned char* p, qsizetype n, char32_t& cp)
{
    // The lead byte fixes the sequence length. low and high narrow the allowed range of the second
    // byte, which is where UTF-8 rules out overlong forms (E0 needs A0 or above, F0 needs 90 or
    // above), surrogates (ED stops at 9F) and values past U+10FFFF (F4 stops at 8F). Leads C0, C1,
    // F5..FF and stray continuation bytes reach the else branch and give 0.
    const unsigned char c = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        cp = c & 0x0F;
        if (c == 0xE0) {
            low = 0xA0;
        } else if (c == 0xED) {
            high = 0x9F;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        cp = c & 0x07;
        if (c == 0xF0) {
            low = 0x90;
        } else if (c == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // n < length keeps every read inside the buffer. A sequence cut off at the end of the name is
    // therefore invalid, and the caller escapes its lead byte and then each following byte on its
    // own.
    if (n < length || p[1] < low || p[1] > high) {
        return 0;
    }
    cp = (cp << 6) | (p[1] & 0x3F);
    // Bytes after the second only need to be continuation bytes, because the range check on the
    // second byte already settled validity. Example: E2 82 AC gives 2, then (2 << 6) | 0x02 = 130,
    // then (130 << 6) | 0x2C = 0x20AC.
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i])) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return length;
}

void appendCodePoint(QString& out, char32_t cp)
{
    // A code point above U+FFFF needs two QChars, a high and a low surrogate.
    if (cp > 0xFFFF) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

void appendEscape(QString& out, unsigned char byte)
{
    out += QChar(static_cast<char16_t>(kEscapeBase + byte));
}

// Callers pass only BMP units or joined surrogate pairs and never a lone surrogate, so the value
// stays at or below U+10FFFF and at most 4 bytes are written.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// True when every byte is printable ASCII that a Windows name can hold: the
// spelling is the name itself (nearly every name on a disk).
bool isPlainAscii(QByteArrayView name)
{
    // Any byte of 0x80 or above sends the name down the full decoding path, even when that byte is
    // part of valid UTF-8.
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || isReservedAscii(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool spellsItself(QChar c)
{
    const char16_t u = c.unicode();
    // Halves of a surrogate pair count as false even when properly paired. So text holding
    // supplementary characters fails this test, and callers take their slower per-component route
    // for it.
    return !(u < 0x80 && isReservedAscii(static_cast<unsigned char>(u))) && !isEscape(u) && !c.isSurrogate();
}

QString windowsNameFromHost(QByteArrayView hostName)
{
    if (isPlainAscii(hostName)) {
        // fromLatin1 is exact here because every byte is below 0x80, where Latin-1 and UTF-8
        // agree.
        return QString::fromLatin1(hostName);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(hostName.data());
    const qsizetype n = hostName.size();
    QString out;
    // The output never has more QChars than the input has bytes: each byte gives at most one
    // escape, and a 2- to 4-byte sequence gives one or two units.
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (isReservedAscii(c)) {
                appendEscape(out, c);
            } else {
                out += QLatin1Char(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        char32_t cp = 0;
        // Only bytes of 0x80 or above reach the decoder, as it requires, and n - i is at least 1
        // here.
        const int length = decodeSequence(p + i, n - i, cp);
        if (length == 0) {
            appendEscape(out, c); // a byte of no valid sequence
            ++i;
            continue;
        }
        // A valid character that itself lies in the escape range is written byte by byte, so
        // reading it back cannot mistake it for an escape. For example, U+F041 (EF 81 81) becomes
        // three escapes.
        if (isEscape(cp)) {
            for (int k = 0; k < length; ++k) {
                appendEscape(out, p[i + k]);
            }
        } else {
            appendCodePoint(out, cp);
        }
        i += length;
    }
    return out;
}

// Scans for an escape first, so only text that holds one pays for building the display name. The
// length is counted in QChars, so a supplementary character counts as two.
qsizetype displayNameLength(QStringView windowsText)
{
    for (const QChar c : windowsText) {
        if (isEscape(c.unicode())) {
            return displayName(windowsText).size();
        }
    }
    return windowsText.size();
}

QString displayName(QStringView windowsText)
{
    // escapeAt checks bounds itself, so the loops below stop at the end of the text as well as at
    // the end of a run.
    const auto escapeAt = [&](qsizetype i) { return i < windowsText.size() && isEscape(windowsText[i].unicode()); };
    qsizetype first = 0;
    while (first < windowsText.size() && !escapeAt(first)) {
        ++first;
    }
    if (first == windowsText.size()) {
        return windowsText.toString();
    }
    QString out;
    out.reserve(windowsText.size());
    out += windowsText.left(first);
    QByteArray bytes;
    qsizetype i = first;
    while (i < windowsText.size()) {
        if (!escapeAt(i)) {
            out += windowsText[i++];
            continue;
        }
        // A run of escapes is bytes of the host name: read them as its text.
        bytes.clear();
        for (; escapeAt(i); ++i) {
            bytes += static_cast<char>(windowsText[i].unicode() - kEscapeBase);
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (qsizetype k = 0; k < bytes.size();) {
            const unsigned char c = p[k];
            // A control byte becomes its picture, for example 0x0A becomes U+240A. Reserved ASCII
            // such as ':' falls through to the next branch and shows as itself.
            if (c < 0x20) {
                out += QChar(static_cast<char16_t>(0x2400 + c));
                ++k;
                continue;
            }
            if (c < 0x80) {
                out += QLatin1Char(static_cast<char>(c));
                ++k;
                continue;
            }
            // Bytes that were escaped because their character lay in U+F000..U+F0FF decode back to
            // that character here. Each byte that starts no valid sequence gives one U+FFFD, and
            // decoding moves on by one byte.
            char32_t cp = 0;
            const int length = decodeSequence(p + k, bytes.size() - k, cp);
            if (length == 0) {
                out += QChar(QChar::ReplacementCharacter);
                ++k;
            } else {
                appendCodePoint(out, cp);
                k += length;
            }
        }
    }
    return out;
}

// Builds the bytes in one pass, with escapes giving their byte and other characters their UTF-8.
// Reserved ASCII, lone surrogates and unusable results are refused along the way.
std::optional<QByteArray> hostNameFromWindows(QStringView windowsName)
{
    QByteArray bytes;
    bytes.reserve(windowsName.size());
    bool escaped = false;
    for (qsizetype i = 0; i < windowsName.size(); ++i) {
        const char16_t u = windowsName[i].unicode();
        if (isEscape(u)) {
            bytes += static_cast<char>(u - kEscapeBase);
            escaped = true;
            continue;
        }
        if (u < 0x80 && isReservedAscii(static_cast<unsigned char>(u))) {
            return std::nullopt; // "a:b" or "a*b" is written with escapes, or is a pattern
        }
        char32_t cp = u;
        // A high surrogate followed by a low surrogate is one character. A lone half of either
        // kind returns nothing, because it has no UTF-8 form.
        if (QChar::isHighSurrogate(u) && i + 1 < windowsName.size() && windowsName[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(u, windowsName[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return std::nullopt;
        }
        appendUtf8(bytes, cp);
    }
    // Escapes can produce '/' (U+F02F), NUL (U+F000) or dots, so these checks run on the decoded
    // bytes rather than on the text.
    if (bytes.isEmpty() || bytes == "." || bytes == ".." || bytes.contains('/') || bytes.contains('\0')) {
        return std::nullopt;
    }
    // Escapes stand only where the mapping writes them: anything else would
    // give one host name a second spelling.
    if (escaped && windowsNameFromHost(bytes) != windowsName) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
