/*
 * Tests the two-way mapping between host file names, which are arbitrary byte strings, and names
 * Windows can hold. windowsNameFromHost writes each byte that a Windows name cannot hold, or that
 * is no valid UTF-8, or that encodes U+F000..U+F0FF, as the private-use character U+F000 plus that
 * byte. hostNameFromWindows reverses it and refuses any text that is not the one spelling of some
 * host name. displayName and displayNameLength turn a spelling into readable text. A random test
 * checks round trips and uniqueness; fixed tables pin single cases.
 */
#include "platform/NameMapping.h"
#include "tests/support/QtPrinters.h"

#include <QHash>

#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

QString escapes(std::initializer_list<unsigned> bytes)
{
    QString text;
    for (const unsigned b : bytes) {
        text += QChar(static_cast<char16_t>(0xF000 + b));
    }
    return text;
}

// A byte string drawn from the bytes where spellings go wrong: the
// characters a Windows name cannot hold, control characters, bytes of broken
// and of valid sequences, and the private-use characters U+F000..U+F0FF
// themselves (EF 80..83 xx).
QByteArray randomHostName(std::mt19937& random)
{
    static const QByteArray pieces[] = {
        "a",
        "Z",
        ".",
        " ",
        "\\",
        ":",
        "*",
        "?",
        "\"",
        "<",
        ">",
        "|",
        "\n",
        "\x01",
        "\x1f",
        "\x7f",
        "\xff",
        "\xfe",
        "\x80",
        "\xc0\x80",
        "\xc3",
        "\xc3\xa9",
        "\xe2\x82",
        "\xe2\x82\xac",
        "\xed\xa0\x80",
        "\xef\x80",
        "\xef\x80\xba",
        "\xef\x80\x80",
        "\xef\x83\xbf",
        "\xef\x84\x80",
        "\xf0\x9f\x98\x80",
        "\xf4\x90\x80\x80",
        "\xf0\x9f",
    };
    // 1 to 8 units per name, each a piece of up to four bytes or a single byte.
    std::uniform_int_distribution<int> length(1, 8);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> anyByte(1, 255);
    QByteArray name;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        // One time in four a raw byte from 1 to 255 instead of a piece: NUL is excluded by the
        // range and '/' is replaced by 'x', since no host name holds either.
        if (random() % 4 == 0) {
            const char byte = static_cast<char>(anyByte(random));
            name += byte == '/' ? 'x' : byte;
        } else {
            name += pieces[pick(random)];
        }
    }
    return name;
}

bool holdsWhatAWindowsNameCannot(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Characters below 0x20 and the nine reserved characters are what a Windows name refuses.
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c)) {
            return true;
        }
        // A well-formed surrogate pair is one character beyond the basic plane and is skipped as a
        // unit; any other surrogate is unpaired and counts as refused.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

TEST(NameMapping, RandomHostNamesRoundTripAndNeverShareASpelling)
{
    // A fresh seed every run, reported through SCOPED_TRACE so a failing sequence can be replayed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QHash<QString, QByteArray> owners; // spelling -> the host name that has it
    for (int i = 0; i < 200000; ++i) {
        const QByteArray name = randomHostName(random);
        // '.' and '..' are skipped; the mapping is not asked to spell them.
        if (name == "." || name == "..") {
            continue;
        }
        const QString spelling = windowsNameFromHost(name);
        ASSERT_FALSE(holdsWhatAWindowsNameCannot(spelling)) << name.toHex().toStdString();
        const std::optional<QByteArray> back = hostNameFromWindows(spelling);
        ASSERT_TRUE(back) << name.toHex().toStdString();
        ASSERT_EQ(*back, name);
        // value() with the name as default returns the name itself when the spelling is new, so
        // only a spelling already held by a different name fails.
        const QByteArray owner = owners.value(spelling, name);
        ASSERT_EQ(owner, name) << "two host names spelled alike: " << name.toHex().toStdString() << " and "
                               << owner.toHex().toStdString();
        owners.insert(spelling, name);
    }
}

TEST(NameMapping, SpellingsOfTheNamesThatWindowsCannotHold)
{
    struct Case
    {
        const char* what;
        QByteArray host;
        QString windows;
    };
    // Each case is checked both ways: the host bytes spell as shown and the spelling maps back to
    // the same bytes.
    const Case cases[] = {
        {"plain", "report.txt", "report.txt"},
        {"Czech and beyond the basic plane", "P\xc5\x99\xc3\xadli\xc5\xa1 \xf0\x9f\x98\x80",
         QString::fromUtf8("Příliš 😀")},
        {"colon", "x:victim.dat", "x" + escapes({':'}) + "victim.dat"},
        {"wildcards", "a*?.dat", "a" + escapes({'*', '?'}) + ".dat"},
        {"backslash and quotes", "\\\"<>|", escapes({'\\', '"', '<', '>', '|'})},
        {"newline and tab", "a\nb\t", "a" + escapes({'\n'}) + "b" + escapes({'\t'})},
        {"bytes of no UTF-8 sequence", "bad\xff\xfe", "bad" + escapes({0xff, 0xfe})},
        {"overlong form", "\xc0\x80", escapes({0xc0, 0x80})},
        {"encoded surrogate", "\xed\xa0\x80", escapes({0xed, 0xa0, 0x80})},
        {"truncated sequence", "\xe2\x82", escapes({0xe2, 0x82})},
        {"the private-use character itself", "\xef\x80\xba", escapes({0xef, 0x80, 0xba})},
        {"the last private-use character", "\xef\x83\xbf", escapes({0xef, 0x83, 0xbf})},
        {"the character after them is kept", "\xef\x84\x80", QString(QChar(0xF100))},
    };
    // EF 80 BA is valid UTF-8 yet is escaped byte by byte: kept as U+F03A it would read back as an
    // escaped ':'. EF 84 80, U+F100, lies outside the range and stays as it is.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(windowsNameFromHost(t.host), t.windows);
        EXPECT_EQ(hostNameFromWindows(t.windows).value_or("<none>"), t.host);
    }
}

TEST(NameMapping, TextsThatSpellNoHostName)
{
    // Each is refused because only the spelling windowsNameFromHost itself would give is accepted:
    // raw reserved characters never appear in one, and escaping a byte that needs no escape, such
    // as 'A', would be a second spelling.
    const QString texts[] = {
        "",
        "a:b",    // a name holding ":" is spelled with an escape
        "a*.dat", // a pattern, never a name
        "a?",
        "a\"b",
        escapes({'A'}),                // a second spelling of "A"
        "caf" + escapes({0xc3, 0xa9}), // a second spelling of "café"
        escapes({'/'}),                // no host name holds "/"
        "a" + escapes({0}),            // nor NUL
        escapes({'.', '.'}),           // ".." is no entry
        escapes({'.'}),
        QString(QChar(0xD800)), // a lone surrogate
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(hostNameFromWindows(text).has_value());
    }
}

// What a user reads: the host's name, whatever its spelling. Reserved
// characters show as themselves, a byte of no UTF-8 as U+FFFD (one per
// byte), a control character as its picture; folders and texts that are no
// spellings keep every character.
TEST(NameMapping, DisplayNamesShowTheHostsText)
{
    struct Case
    {
        const char* what;
        QByteArray host;
        QString shown;
    };
    const Case cases[] = {
        {"plain", "report.txt", "report.txt"},
        {"reserved characters", "report:final?<1>|\\\"*.tmp", "report:final?<1>|\\\"*.tmp"},
        {"Czech", "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd",
         QString::fromUtf8("Příliš žluťoučký")},
        {"a byte of no UTF-8", "bad\xff.dat", QString("bad") + QChar(0xFFFD) + ".dat"},
        {"a truncated sequence before a colon", "\xe2\x82:x", QString(QChar(0xFFFD)) + QChar(0xFFFD) + ":x"},
        {"control characters", "a\tb\nc", QString("a") + QChar(0x2409) + "b" + QChar(0x240A) + "c"},
        {"the private-use character itself", "\xef\x80\xba", QString(QChar(0xF03A))},
        {"beyond the basic plane", "\xf0\x9f\x98\x80:", QString::fromUtf8("😀:")},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Each host name is first spelled, so displayName is checked on what the file system
        // holds.
        const QString spelling = windowsNameFromHost(t.host);
        EXPECT_EQ(displayName(spelling), t.shown);
        // The length is that of the shown text, so for the truncated sequence the two replacement
        // characters count as two.
        EXPECT_EQ(displayNameLength(spelling), t.shown.size());
        // Inside a full path each component is shown the same way while drive, folders and
        // separators stay as they are.
        EXPECT_EQ(displayName("C:\\Data\\" + spelling + "\\"), "C:\\Data\\" + t.shown + "\\");
    }
    // A name with nothing escaped and an empty string both come back unchanged.
    EXPECT_EQ(displayName(QStringLiteral("{Firefox}")), "{Firefox}");
    EXPECT_EQ(displayName(QString()), "");
}

} // namespace
