#include "core/IniFiles.h"

#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& hostPath, const QByteArray& bytes)
{
    QFile file(hostPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(IniFile, RoundTripsKeysWithBlanksAndValuesVerbatim)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    const QString values[] = {
        QStringLiteral("*.tmp;*.~*;*.bak"),          QStringLiteral("a,b,,c"),
        QStringLiteral("C:\\Temp\\;D:\\Data\\"),     QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
        QStringLiteral("\\\\PC\\mailslot\\messngr"),
    };
    {
        TIniFile ini(path);
        for (int i = 0; i < 5; ++i) {
            ini.WriteString("DiskCleaner Paths", QStringLiteral("Path %1 of Quorvik").arg(i), values[i]);
        }
        ini.WriteInteger("Config", "Auto Refresh Interval", -90);
        ini.WriteBool("Config", "Close minimizes", true);
        ini.WriteBool("Config", "Confirm close", false);
        EXPECT_EQ(ini.ReadString("DiskCleaner Paths", "Path 3 of Quorvik", {}), values[3]); // before the save
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("Close minimizes=1\r\n"));
    EXPECT_TRUE(bytes.contains("Confirm close=0\r\n"));
    EXPECT_TRUE(bytes.contains(values[3].toUtf8()));

    TIniFile ini(path);
    for (int i = 0; i < 5; ++i) {
        // Sections and keys match without regard to case.
        EXPECT_EQ(ini.ReadString("diskcleaner PATHS", QStringLiteral("PATH %1 OF QUORVIK").arg(i), {}), values[i]);
    }
    EXPECT_EQ(ini.ReadInteger("Config", "Auto Refresh Interval", 0), -90);
    EXPECT_TRUE(ini.ReadBool("Config", "Close minimizes", false));
    EXPECT_FALSE(ini.ReadBool("Config", "Confirm close", true));
    EXPECT_EQ(ini.ReadString("Config", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadSections(), QStringList({"DiskCleaner Paths", "Config"}));
    EXPECT_EQ(ini.ReadSection("config"), QStringList({"Auto Refresh Interval", "Close minimizes", "Confirm close"}));
    EXPECT_EQ(ini.ReadSectionValues("Config"),
              QStringList({"Auto Refresh Interval=-90", "Close minimizes=1", "Confirm close=0"}));
}

TEST(IniFile, IntegerAndBooleanParsing)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/numbers.ini";
    writeAll(path, "[N]\r\ndec=42\r\nneg=-17\r\nplus=+5\r\ndollar=$1F\r\nhex=0x10\r\nwrap=$FFFFFFFF\r\n"
                   "text=abc\r\ntail=12abc\r\nempty=\r\nbig=99999999999\r\nspace=1 2\r\n"
                   "two=2\r\nzero=0\r\nyes=yes\r\nfloat=1,5\r\n");
    const TIniFile ini(path);
    struct Case
    {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"dec", 42}, {"neg", -17}, {"plus", 5},  {"dollar", 31}, {"hex", 16},  {"wrap", -1},
        {"text", 7}, {"tail", 7},  {"empty", 7}, {"big", 7},     {"space", 7}, {"missing", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.expected);
    }
    EXPECT_TRUE(ini.ReadBool("N", "two", false));
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "yes", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("N", "yes", false));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "float", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "text", 2.5), 2.5);
}

TEST(IniFile, ReadsAWindows1250File)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/old.ini";
    const QString text = QStringLiteral("Žluťoučký kůň; Ďábel, ódy");
    writeAll(path, platform::toWindows1250(QStringLiteral("[Sekce]\r\nKlíč=") + text + "\r\n"));
    ASSERT_FALSE(platform::isValidUtf8(readAll(path)));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Sekce", QStringLiteral("Klíč"), {}), text);
    // Saving keeps the lines nothing changed as they were and writes the new one in UTF-8.
    ini.WriteString("Sekce", "Nový", "ano");
    ini.WriteString("Sekce", QStringLiteral("Klíč"), text);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readAll(path), platform::toWindows1250(QStringLiteral("[Sekce]\r\nKlíč=") + text + "\r\n") +
                                 QStringLiteral("Nový=ano\r\n").toUtf8());
    EXPECT_EQ(TIniFile(path).ReadString("Sekce", QStringLiteral("Klíč"), {}), text);
}

TEST(IniFile, EraseSectionAndDeleteKey)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/erase.ini";
    writeAll(path, "[DiskCleanerTrashGroups]\r\nGroup0=*.tmp\r\nGroup1=*.bak\r\n[Keep]\r\nA=1\r\nB=2\r\n");
    {
        TIniFile ini(path);
        ini.EraseSection("diskcleanertrashgroups");
        ini.DeleteKey("Keep", "a");
        EXPECT_FALSE(ini.SectionExists("DiskCleanerTrashGroups"));
        EXPECT_FALSE(ini.ValueExists("Keep", "A"));
        EXPECT_TRUE(ini.ValueExists("Keep", "B"));
    } // saved by the destructor
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Keep"}));
    EXPECT_EQ(ini.ReadSection("Keep"), QStringList({"B"}));
}

TEST(IniFile, TwoObjectsOnOneFileKeepEachOthersChanges)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/shared.ini";
    writeAll(path, "[Config]\r\nOld=1\r\nGone=1\r\n[Watcher]\r\nDrive C=80\r\n");
    auto first = std::make_unique<TIniFile>(path);
    auto second = std::make_unique<TIniFile>(path);
    first->WriteString("Config", "First", "a");
    first->DeleteKey("Config", "Gone");
    second->WriteString("Config", "Second", "b");
    second->WriteString("Watcher", "Drive C", "90");
    first.reset();
    second.reset();

    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Config", "Old", {}), "1");
    EXPECT_EQ(ini.ReadString("Config", "First", {}), "a");
    EXPECT_EQ(ini.ReadString("Config", "Second", {}), "b");
    EXPECT_FALSE(ini.ValueExists("Config", "Gone")); // the second object's save does not bring it back
    EXPECT_EQ(ini.ReadString("Watcher", "Drive C", {}), "90");
}

// A save that cannot be written (the file-size limit stops the new copy, which
// works even for root, where a read-only folder would not) leaves the old
// file as it was and is reported, never thrown.
TEST(IniFile, FailedSaveLeavesTheOldFileIntact)
{
    testsupport::TestEnv env;
    const QString folder = env.root() + "/limited";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/vostrelly.ini";
    const QByteArray old = "[DiskCleaner]\r\nKeep=me\r\n";
    writeAll(path, old);

    TIniFile ini(path);
    ini.WriteString("DiskCleaner", "Huge", QString(20000, QLatin1Char('x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved1 = ini.UpdateFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"vostrelly.ini"}));
    // The change is still pending and can be saved once writing works again.
    EXPECT_EQ(ini.ReadString("DiskCleaner", "Huge", {}).size(), 20000);
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TIniFile(path).ReadString("DiskCleaner", "Huge", {}).size(), 20000);
}

TEST(IniFile, OpenProgramIniAndOpenIniAt)
{
    testsupport::TestEnv env;
    {
        auto ini = OpenProgramIni("tamberly.ini");
        EXPECT_EQ(ini->FileName(), env.programFile("tamberly.ini"));
        ini->WriteBool("Config", "Only One Instance of Quorvik", true);
    }
    EXPECT_TRUE(readAll(env.programFile("tamberly.ini")).contains("Only One Instance of Quorvik=1"));

    // A bare name is a file of the Windows folder.
    OpenIniAt("mossbrin.ini")->WriteBool("DiskCleaner", "Delete to recycle bin", true);
    EXPECT_TRUE(env.readFile("C:\\WINDOWS\\mossbrin.ini").contains("Delete to recycle bin=1"));
    EXPECT_TRUE(OpenIniAt("C:\\WINDOWS\\mossbrin.ini")->ReadBool("DiskCleaner", "Delete to recycle bin", false));
}
