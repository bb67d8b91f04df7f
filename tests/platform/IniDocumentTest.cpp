/*
 * Tests IniDocument, the Windows-1250 and UTF-8 helpers in TextCodec, and the Host settings file
 * built on them. IniDocument is checked for lookups that ignore case but keep the first spelling,
 * and for untouched lines written back byte for byte. It is also checked for decoding each line on
 * its own, for damaged lines costing only themselves, and for a failed save leaving the old file
 * whole. The Host tests cover generated defaults, a generation counter that changes on each write,
 * merging with edits made on disk, and setting aside a file that is no map under a ".bad" name.
 */
#include "platform/IniDocument.h"
#include "platform/Host.h"
#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using namespace platform;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes shorter content replace the old file entirely rather than overwrite its
    // start.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(IniDocument, RoundTripKeepsKeysAndValuesVerbatim)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/round.ini";
    struct Entry
    {
        QString section, key, value;
    };
    // The values hold separators, backslashes, an empty string and Czech text, and one key is a
    // path. Reading them back unchanged shows that nothing is escaped, split or trimmed.
    const Entry entries[] = {
        {"Config", "Startup DeleteIECache", "1"},
        {"Config", "Masks", "*.tmp;*.bak;~*.*"},
        {"Config", "List", "a,b, c"},
        {"Config", "Folder", "C:\\Temp\\"},
        {"Config", "Last", "\\"},
        {"Config", "Text", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {"Config", "Empty", ""},
        {"DiskCleaner Paths", "C:\\Program Files\\", "1"},
        {"Skupina čeština", "Klíč s mezerou", "hodnota; s = rovnítkem"},
    };
    {
        // The document is built and saved in its own scope, so the load below gets its data from
        // the file alone.
        IniDocument doc;
        for (const Entry& e : entries) {
            doc.setValue(e.section, e.key, e.value);
        }
        ASSERT_TRUE(doc.save(path));
    }
    IniDocument doc;
    ASSERT_TRUE(doc.load(path));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key.toStdString());
        EXPECT_TRUE(doc.hasKey(e.section, e.key));
        EXPECT_EQ(doc.value(e.section, e.key, "default"), e.value);
    }
    // Sections and keys are matched without regard to case, first spelling kept.
    EXPECT_EQ(doc.value("config", "MASKS"), "*.tmp;*.bak;~*.*");
    EXPECT_EQ(doc.value("SKUPINA ČEŠTINA", "klíč S MEZEROU"), "hodnota; s = rovnítkem");
    doc.setValue("CONFIG", "masks", "*.old");
    // A key set again in another case updates the existing key. It keeps its first spelling
    // "Masks" and its place at index 1.
    EXPECT_EQ(doc.keys("Config").at(1), "Masks");
    EXPECT_EQ(doc.sections(), (QStringList{"Config", "DiskCleaner Paths", "Skupina čeština"}));
    EXPECT_EQ(doc.value("Config", "Missing", "dflt"), "dflt");

    // Written as UTF-8 with CR LF line ends.
    const QByteArray bytes = readAll(path);
    // Czech text on disk as UTF-8 bytes, with each line ending in CR LF, shows the encoding used
    // on save.
    EXPECT_TRUE(bytes.contains("Text=Příliš žluťoučký kůň úpěl ďábelské ódy\r\n"));
    EXPECT_TRUE(bytes.startsWith("[Config]\r\n"));

    doc.removeSection("diskcleaner paths");
    doc.removeKey("Config", "TEXT");
    EXPECT_FALSE(doc.hasSection("DiskCleaner Paths"));
    EXPECT_FALSE(doc.hasKey("Config", "Text"));
    // A value cannot break its line.
    doc.setValue("Config", "Multi", "line1\r\nline2");
    IniDocument again;
    again.parse(doc.serialize());
    // CR and LF each become a space, so "\r\n" turns into two spaces and no second line appears.
    EXPECT_EQ(again.value("Config", "Multi"), "line1  line2");
    EXPECT_EQ(again.keys("Config").size(), doc.keys("Config").size());
}

TEST(IniDocument, LookupsSurviveRemovals)
{
    IniDocument doc;
    // The section name is trimmed, so " Sekce " is stored as "Sekce". The later spellings in other
    // cases join that same section.
    doc.setValue(" Sekce ", "a", "1");
    doc.setValue("sekce", "b", "2");
    doc.setValue("SEKCE", "c", "3");
    doc.setValue("Jiná", "x", "y");
    EXPECT_EQ(doc.sections(), (QStringList{"Sekce", "Jiná"}));
    doc.removeKey("Sekce", "A");
    EXPECT_FALSE(doc.hasKey("sekce", "a"));
    EXPECT_EQ(doc.value("sekce", "b"), "2");
    EXPECT_EQ(doc.value("sekce", "C"), "3");
    doc.setValue("sekce", "c", "4");
    // The removed key is no longer listed, and updating c keeps its place after b.
    EXPECT_EQ(doc.keys("Sekce"), (QStringList{"b", "c"}));
    EXPECT_EQ(doc.value("sekce", "c"), "4");
    doc.removeSection("SEKCE");
    EXPECT_EQ(doc.value("JINÁ", "X"), "y");
    EXPECT_FALSE(doc.hasSection("Sekce"));

    // A file with the same section or key twice: the first key wins, the
    // sections are one, and each line stays in its place.
    const QByteArray twice = "[A]\r\nk=1\r\nK=2\r\n[B]\r\nz=0\r\n[a]\r\nm=3\r\nk=4\r\n";
    doc.parse(twice);
    // Of k and K, the first line wins. m, which appears only in the second [a] block, is still
    // found under A.
    EXPECT_EQ(doc.value("a", "k"), "1");
    EXPECT_EQ(doc.value("A", "m"), "3");
    EXPECT_EQ(doc.sections(), (QStringList{"A", "B"}));
    EXPECT_EQ(doc.keys("A"), (QStringList{"k", "m"}));
    // Parsing and then serializing an unedited document gives back the input exactly, duplicates
    // included.
    EXPECT_EQ(doc.serialize(), twice);
    // M updates its own line in the [a] block. The new key n goes after the last line of the first
    // A block.
    doc.setValue("A", "M", "5");
    doc.setValue("A", "n", "6");
    EXPECT_EQ(doc.serialize(), "[A]\r\nk=1\r\nK=2\r\nn=6\r\n[B]\r\nz=0\r\n[a]\r\nm=5\r\nk=4\r\n");
    doc.removeKey("a", "m");
    EXPECT_FALSE(doc.hasKey("A", "m"));
    doc.removeSection("A");
    // Removing the section drops both of its blocks and their lines.
    EXPECT_EQ(doc.serialize(), "[B]\r\nz=0\r\n");
}

TEST(IniDocument, ReadsWindows1250AndKeepsComments)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/old.ini";
    const QString text =
        "; starý soubor\r\n[Nastavení]\r\nPopis=Žluťoučký kůň\r\n; poznámka\r\nCesta=C:\\Dokumenty\\\r\n";
    // The bytes on disk are Windows-1250, which is not valid UTF-8, so load must fall back to that
    // encoding.
    writeAll(path, toWindows1250(text));
    IniDocument doc;
    ASSERT_TRUE(doc.load(path));
    EXPECT_EQ(doc.value("nastavení", "popis"), "Žluťoučký kůň");
    EXPECT_EQ(doc.value("Nastavení", "Cesta"), "C:\\Dokumenty\\");
    // Serializing gives back the bytes as read, with the comments and the old encoding kept.
    EXPECT_EQ(doc.serialize(), toWindows1250(text));

    // A missing file is an empty document, not an error.
    EXPECT_TRUE(doc.load(env.root() + "/none.ini"));
    EXPECT_TRUE(doc.sections().isEmpty());
}

TEST(IniDocument, DecodesEachLineOnItsOwnAndWritesBackWhatNothingChanged)
{
    // A UTF-8 file with one comment line in Windows-1250, a byte order mark,
    // LF and CR LF line ends, blanks around "=", a repeated key and a line
    // that is no value.
    const QByteArray file = "\xEF\xBB\xBF; nastavení\n" + toWindows1250("; poznámka z Windows") +
                            QStringLiteral("\r\n[Config]\r\nDefaultPath = C:\\Dokumenty\\Účty\\\r\n"
                                           "  Popis=Žluťoučký kůň\r\nDup=1\r\ndup=2\nbez rovnítka\r\n\r\n"
                                           "[Jiná]\nA=1\n\n")
                                .toUtf8();
    // One Windows-1250 line makes the file as a whole invalid UTF-8, so only decoding line by line
    // can read the rest as UTF-8.
    ASSERT_FALSE(isValidUtf8(file));
    IniDocument doc;
    doc.parse(file);
    EXPECT_EQ(doc.value("Config", "DefaultPath"), "C:\\Dokumenty\\Účty\\");
    EXPECT_EQ(doc.value("config", "popis"), "Žluťoučký kůň");
    EXPECT_EQ(doc.value("Config", "dup"), "1");
    // "dup" counts as a second spelling of Dup rather than a new key. The line without "=" adds no
    // key.
    EXPECT_EQ(doc.keys("Config"), (QStringList{"DefaultPath", "Popis", "Dup"}));
    // Untouched lines come back byte for byte, including the byte order mark, bare LF ends and
    // blanks around "=".
    EXPECT_EQ(doc.serialize(), file);

    // Writing the value a key holds changes nothing.
    doc.setValue("Config", "DefaultPath", "C:\\Dokumenty\\Účty\\");
    EXPECT_EQ(doc.serialize(), file);

    // A changed value rewrites its own line; a new key goes after the
    // section's last line, before the blank line; a new section comes last.
    doc.setValue("Config", "Popis", "Jiný kůň");
    doc.setValue("Config", "Nový", "ano");
    doc.setValue("Přidaná", "K", "v");
    QByteArray expected = file;
    // The rewritten line loses its leading blanks and keeps CR LF.
    expected.replace(QStringLiteral("  Popis=Žluťoučký kůň\r\n").toUtf8(),
                     QStringLiteral("Popis=Jiný kůň\r\n").toUtf8());
    // The section's last non-blank line is "bez rovnítka", so the new key goes right after it and
    // before the blank line.
    expected.replace("bez rovnítka\r\n", QStringLiteral("bez rovnítka\r\nNový=ano\r\n").toUtf8());
    expected += QStringLiteral("[Přidaná]\r\nK=v\r\n").toUtf8(); // the file ends in a blank line
    EXPECT_EQ(doc.serialize(), expected);

    // Once a key is removed, the repeated one is the value.
    doc.removeKey("Config", "Dup");
    IniDocument again;
    again.parse(doc.serialize());
    // With Dup gone, the first remaining spelling, "dup=2", becomes the value.
    EXPECT_EQ(again.value("Config", "Dup"), "2");
}

// A zero byte that no encoding explains damages its line, not the file: the
// line means nothing and is written back as it stands. Only a file made
// mostly of such lines is no text.
TEST(IniDocument, ADamagedLineCostsOnlyItself)
{
    // Builds UTF-16 little-endian bytes behind an FF FE byte order mark, writing the low byte of
    // each character first.
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    // The zero characters sit in the comment line and in B's value, which makes two damaged lines
    // among good ones.
    const QString damaged = QStringLiteral("[Config]\r\n; pozn\u00E1mka\u0000\r\nA=1\r\nB=2\u0000\r\n"
                                           "Auto Refresh Interval=90\r\n[View]\r\nDDT=1\r\n");
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"a zero byte in a comment and in a value", damaged.toUtf8(), true},
        {"the same with CR-only line ends", damaged.toUtf8().replace("\r\n", "\r"), true},
        {"the same in UTF-16", utf16(damaged), true},
        {"zero bytes only, as a crash leaves a file", QByteArray(4096, '\0'), false},
        {"mostly damaged lines", QByteArray("A=1\r\n") + QByteArray(64, '\0') + "\r\n", false},
        {"no line but damaged ones and blanks", QByteArray("\r\n  \r\nx\0\r\n", 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        // parse returns whether the bytes are text, and undecodable() is its opposite in each
        // case.
        EXPECT_EQ(doc.parse(c.bytes), c.text);
        EXPECT_EQ(doc.undecodable(), !c.text);
        if (!c.text) {
            continue;
        }
        EXPECT_EQ(doc.value("Config", "A"), "1");
        // B's line has a zero byte, so it gives no key, but it is still kept for writing back.
        EXPECT_FALSE(doc.hasKey("Config", "B"));
        const QByteArray written = doc.serialize();
        EXPECT_EQ(written.count('\0'), 2) << "both damaged lines stay";
        IniDocument again;
        EXPECT_TRUE(again.parse(written));
        EXPECT_EQ(again.value("Config", "A"), "1");
    }
}

TEST(IniDocument, FailedSaveKeepsTheOldFile)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/keep.ini";
    IniDocument old;
    old.setValue("A", "Key", "old value");
    ASSERT_TRUE(old.save(path));
    const QByteArray before = readAll(path);

    IniDocument big;
    for (int i = 0; i < 2000; ++i) {
        big.setValue("A", QString("Key%1").arg(i), QString(40, 'x'));
    }
    // The write runs out of room half-way (a file-size limit stands in for a
    // full disk; it holds even for root).
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved
    {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Each of the 2000 lines such as "Key0=" plus 40 "x" and CR LF takes about 47 to 51 bytes,
    // close to 100 KB in all. A 4096-byte cap therefore stops the save part-way.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved1 = big.save(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved1);
    // The old content must still be in place, and no file matching "keep.ini*", hidden ones
    // included, may be left beside it.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(env.root()).entryList({"keep.ini*"}, QDir::Files | QDir::Hidden), QStringList{"keep.ini"});

    // A folder in the way fails as well, without a trace.
    EXPECT_FALSE(old.save(env.root() + "/no/such/folder/x.ini"));
}

TEST(TextCodec, Windows1250AndUtf8Checks)
{
    const QString czech = "Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉ";
    const QByteArray cp = toWindows1250(czech);
    // Windows-1250 uses one byte for each Czech character.
    EXPECT_EQ(cp.size(), czech.size());
    EXPECT_EQ(static_cast<unsigned char>(cp[1]), 0xF8u); // ř
    EXPECT_EQ(fromWindows1250(cp), czech);
    // A character Windows-1250 cannot hold becomes "?".
    EXPECT_EQ(toWindows1250("日"), "?");
    EXPECT_FALSE(isValidUtf8(cp));

    struct Case
    {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xC5\xBE", true},          // ž
        {"\xF0\x9F\x98\x80", true},  // an emoji
        {"\xC0\xAF", false},         // overlong "/"
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xC5", false},             // cut short
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.bytes.toHex().toStdString());
        EXPECT_EQ(isValidUtf8(t.bytes), t.valid);
    }
}

TEST(HostIni, DefaultsAndGeneration)
{
    testsupport::TestEnv env;
    // Removing host.ini makes the reload write the defaults afresh.
    ASSERT_TRUE(QFile::remove(env.prefix() + "/host.ini"));
    Host::reload();
    EXPECT_EQ(Host::prefix(), env.prefix());
    EXPECT_EQ(Host::value("drives", "c"), "/");
    EXPECT_EQ(Host::value("Host", "Platform"), "NT");
    EXPECT_EQ(Host::value("Folders", "Temp"), env.root() + "/tmp");
    EXPECT_TRUE(QFile::exists(env.prefix() + "/host.ini"));
    EXPECT_TRUE(QDir(Host::value("Folders", "System")).exists());

    // setValue changes generation(), so a caller holding the old number can tell that the settings
    // have changed.
    const quint64 before = Host::generation();
    ASSERT_TRUE(Host::setValue("Host", "ComputerName", "NOVY"));
    EXPECT_NE(Host::generation(), before);
    Host::reload();
    EXPECT_EQ(Host::value("Host", "ComputerName"), "NOVY");
    ASSERT_TRUE(Host::removeKey("Host", "ComputerName"));
    EXPECT_FALSE(Host::keys("Host").contains("ComputerName"));
}

TEST(HostIni, AChangeKeepsWhatTheUserWroteMeanwhile)
{
    testsupport::TestEnv env;
    const QString path = env.prefix() + "/host.ini";
    EXPECT_EQ(Host::value("Host", "Platform"), "NT"); // read and kept in memory
    QByteArray edited = readAll(path);
    // The file is edited on disk after Host has read it into memory. The next setValue must merge
    // its change with these edits rather than write back its old copy.
    edited += "; added by hand\r\n[Programs]\r\nchkdsk.exe=/opt/check -v\r\n";
    writeAll(path, edited);
    ASSERT_TRUE(Host::setValue("Drive D", "Label", "DATA"));
    const QByteArray saved = readAll(path);
    EXPECT_TRUE(saved.startsWith(edited.left(edited.indexOf("; added by hand")))) << saved.toStdString();
    EXPECT_TRUE(saved.contains("; added by hand\r\n"));
    EXPECT_EQ(Host::value("Programs", "chkdsk.exe"), "/opt/check -v");
    EXPECT_EQ(Host::value("Drive D", "Label"), "DATA");
}

TEST(HostIni, AFileThatIsNoMapIsKeptAsBadAndEveryProblemIsSaidOnce)
{
    testsupport::TestEnv env;
    const QString path = env.prefix() + "/host.ini";
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Arbitrary bytes; the cast below drops the array's closing zero.
    static const char random[] = "\x8f\x01[\xff\x00zz=\x93\n\xc3\x28 x";
    const Case cases[] = {
        {"random bytes", QByteArray(random, sizeof random - 1)},
        {"empty", QByteArray()},
        {"text without a section of the map", "just some notes\r\nkey=value\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any ".bad" file from the previous case is removed, so each case checks its own set-aside
        // copy.
        QFile::remove(path + ".bad");
        writeAll(path, c.bytes);
        Host::reload();
        EXPECT_EQ(Host::value("Drives", "C"), "/");
        // The original bytes are moved aside unchanged, and the defaults are written in their
        // place.
        EXPECT_EQ(readAll(path + ".bad"), c.bytes);
        EXPECT_EQ(Host::value("Host", "Platform"), "NT");
        EXPECT_TRUE(Host::readProblem().contains(path + ".bad"));
        IniDocument written;
        ASSERT_TRUE(written.load(path));
        EXPECT_EQ(written.value("Drives", "C"), "/") << "defaults written";
    }
    // A second file that is no map does not replace the first one kept.
    writeAll(path, "second notes\r\n");
    Host::reload();
    EXPECT_TRUE(Host::readProblem().contains(path + ".bad.2"));
    EXPECT_EQ(readAll(path + ".bad"), cases[2].bytes);
    EXPECT_EQ(readAll(path + ".bad.2"), "second notes\r\n");
    // A hand-written map with a line that is no value is a map.
    writeAll(path, "[Drives]\r\nC=/\r\noops\r\n");
    Host::reload();
    // A file with a known section counts as a map: no problem is reported and the file stays as
    // written.
    EXPECT_TRUE(Host::readProblem().isEmpty());
    EXPECT_EQ(readAll(path), "[Drives]\r\nC=/\r\noops\r\n");
}

} // namespace
