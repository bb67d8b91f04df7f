/*
 * Exercises TIniFile against real files in a TestEnv: typed reads, lookups that ignore case, CR LF
 * saving, and saves that merge each object's own changes onto whatever the file holds at that
 * moment. An object is built on a path, read and changed in memory, and put to disk by UpdateFile
 * or by its destructor. List owners also Track an IniBaseline, RememberList what they read and
 * WriteList later, so a list is rewritten only when it changed and is merged by mergeListRows.
 * Later tests cover odd encodings, files that are no text, failed writes, saves at the same moment
 * and a save lock held too long.
 */
#include "core/IniFiles.h"

#include "core/Settings.h"
#include "platform/KeptFiles.h"
#include "platform/SaveLock.h"
#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <barrier>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to empty bytes.
QByteArray readAll(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper, not from the calling test, though gtest
// still marks the test failed.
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
    // Semicolons, commas, an empty field, backslashes and Czech letters must all come back as
    // written, with no quoting or splitting.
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
    // Booleans are stored as 1 and 0, and each line ends in CR LF.
    EXPECT_TRUE(bytes.contains("Close minimizes=1\r\n"));
    EXPECT_TRUE(bytes.contains("Confirm close=0\r\n"));
    // The Czech value is saved in UTF-8.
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
    // Sections and keys are listed in the order they were first written and in the case they were
    // written in, even when asked for in another case.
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
    // $ marks hex, so $1F is 31, and $FFFFFFFF wraps to the int -1 instead of failing. Trailing
    // text (12abc), an inner blank, an empty value and 99999999999, which is past the int range,
    // all give back the default 7.
    const Case cases[] = {
        {"dec", 42}, {"neg", -17}, {"plus", 5},  {"dollar", 31}, {"hex", 16},  {"wrap", -1},
        {"text", 7}, {"tail", 7},  {"empty", 7}, {"big", 7},     {"space", 7}, {"missing", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.expected);
    }
    // Any nonzero number reads as true; text that is no number gives the default, as the yes cases
    // show both ways.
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
    // Proves the bytes are not valid UTF-8, so reading them right needs the Windows-1250 fallback.
    ASSERT_FALSE(platform::isValidUtf8(readAll(path)));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Sekce", QStringLiteral("Klíč"), {}), text);
    // Saving keeps the lines nothing changed as they were and writes the new one in UTF-8.
    ini.WriteString("Sekce", "Nový", "ano");
    // Writing the same value back counts as no change, so this line keeps its Windows-1250 bytes.
    ini.WriteString("Sekce", QStringLiteral("Klíč"), text);
    ASSERT_TRUE(ini.UpdateFile());
    // The saved file mixes encodings: the old line in Windows-1250, the new line in UTF-8.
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
        // Section and key names given in another case still match.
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
    // Both objects read the file before either changes it, so each holds a stale picture of the
    // other's edits.
    auto first = std::make_unique<TIniFile>(path);
    auto second = std::make_unique<TIniFile>(path);
    first->WriteString("Config", "First", "a");
    first->DeleteKey("Config", "Gone");
    second->WriteString("Config", "Second", "b");
    second->WriteString("Watcher", "Drive C", "90");
    // The two saves run in this order; the second must merge onto what the first wrote, not
    // replace it with its own stale copy.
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
    // A folder of its own, so the listing below sees only this file and anything a save left
    // beside it.
    const QString folder = env.root() + "/limited";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/vostrelly.ini";
    const QByteArray old = "[DiskCleaner]\r\nKeep=me\r\n";
    writeAll(path, old);

    TIniFile ini(path);
    // 20000 characters are far past the 4096-byte limit set below, so the new copy cannot be
    // written in full.
    ini.WriteString("DiskCleaner", "Huge", QString(20000, QLatin1Char('x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
    // with an error the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved1 = ini.UpdateFile();
    // Limit and handler are put back at once, before the checks and before the second save, which
    // needs the full limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(readAll(path), old);
    // Hidden files are listed too, so a leftover dot-named temporary copy would show up here.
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
        // The file goes into the program folder of the environment; leaving the block destroys the
        // object and so saves it.
        auto ini = OpenProgramIni("tamberly.ini");
        EXPECT_EQ(ini->FileName(), env.programFile("tamberly.ini"));
        ini->WriteBool("Config", "Only One Instance of Quorvik", true);
    }
    EXPECT_TRUE(readAll(env.programFile("tamberly.ini")).contains("Only One Instance of Quorvik=1"));

    // A bare name is a file of the Windows folder.
    OpenIniAt("mossbrin.ini")->WriteBool("DiskCleaner", "Delete to recycle bin", true);
    EXPECT_TRUE(env.readFile("C:\\WINDOWS\\mossbrin.ini").contains("Delete to recycle bin=1"));
    // Opening by the full path reaches the file the bare name wrote.
    EXPECT_TRUE(OpenIniAt("C:\\WINDOWS\\mossbrin.ini")->ReadBool("DiskCleaner", "Delete to recycle bin", false));
}

TEST(IniFile, TwoCopiesOfTheSettingsKeepEachOthersChanges)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    writeAll(path, "[Config]\r\nAuto Refresh Interval=90\r\nConfirm close=0\r\n");
    // Both copies read the file before either saves.
    Settings first;
    Settings second;
    // Both copies load Auto Refresh Interval=90 and Confirm close=0 here.
    first.load(TIniFile(path));
    second.load(TIniFile(path));

    first.setNumber(Setting::AutoRefreshInterval, 30);
    {
        TIniFile ini(path);
        first.save(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The second copy saves without having changed that key: the first's stays.
    second.setFlag(Setting::ConfirmClose, true);
    {
        TIniFile ini(path);
        // The second copy still holds 90 for Auto Refresh Interval, yet the file keeps 30: only
        // keys this copy changed since loading override the file.
        second.save(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Config", "Auto Refresh Interval", 0), 30);
    EXPECT_TRUE(ini.ReadBool("Config", "Confirm close", false));
    // A key the file lacked is written with its value.
    EXPECT_TRUE(ini.ValueExists("View", "SystrayQuickInfo"));

    // A change the second copy makes to the same key later wins.
    second.setNumber(Setting::AutoRefreshInterval, 45);
    {
        TIniFile again(path);
        second.save(again);
        ASSERT_TRUE(again.UpdateFile());
    }
    EXPECT_EQ(TIniFile(path).ReadInteger("Config", "Auto Refresh Interval", 0), 45);
}

TEST(IniFile, AListIsRewrittenOnlyWhenItChangedAndKeepsUnknownKeys)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("vostrelly.ini");
    // Dir0's path is in Windows-1250, as an older copy of the program wrote it.
    const QByteArray oldPath = platform::toWindows1250("Dir0=C:\\Účty\\\r\n");
    // Entry N uses keys DirN and DirN_checked. Dir1 is missing, Dir2 has no flag, and Dir1_checkd
    // and Note match no entry's keys.
    const QByteArray text = "[Paths]\r\n" + oldPath +
                            "Dir0_checked=1\r\nDir2=C:\\C\\\r\nDir1_checkd=1\r\n"
                            "Note=mine\r\n";
    writeAll(path, text);
    const NumberedList list{"Dir", {"", "_checked"}};
    IniBaseline baseline;
    QList<QStringList> rows;
    {
        TIniFile ini(path);
        // Track attaches the baseline; later objects on the path attach the same one to compare
        // against what this one remembered.
        ini.Track(baseline);
        for (const TIniFile::ListEntry& entry : ini.ReadList("Paths", list)) {
            rows.append(entry.values);
        }
        // Read past the gap at 1, up to the highest index; a missing field is null.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1].at(0), "C:\\C\\");
        EXPECT_TRUE(rows[1].at(1).isNull());
        // The owner takes the missing flag as 0; remembering that rather than null is what lets
        // the same rows count as unchanged on the next write.
        rows[1][1] = "0";
        ini.RememberList("Paths", list, rows);
    }
    {
        TIniFile ini(path);
        ini.Track(baseline);
        // The rows equal the remembered ones, so WriteList leaves the section as it is.
        ini.WriteList("Paths", list, rows);
        ini.WriteString("Other", "Key", "1");
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_TRUE(readAll(path).startsWith(text)) << "an unchanged list is not rewritten";

    // A third row makes the list differ, so the next WriteList rewrites it.
    rows.append(QStringList{"C:\\D\\", "1"});
    {
        TIniFile ini(path);
        ini.Track(baseline);
        ini.WriteList("Paths", list, rows);
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile ini(path);
    // After a rewrite the keys no entry owns come first, then every entry renumbered without gaps:
    // the old Dir2 is now Dir1 and the new row is Dir2, each with a _checked key.
    EXPECT_EQ(ini.ReadSection("Paths"), QStringList({"Dir1_checkd", "Note", "Dir0", "Dir0_checked", "Dir1",
                                                     "Dir1_checked", "Dir2", "Dir2_checked"}));
    EXPECT_EQ(ini.ReadString("Paths", "Dir2", {}), "C:\\D\\");
    EXPECT_EQ(ini.ReadString("Paths", "Note", {}), "mine");
    EXPECT_EQ(ini.ReadString("Paths", "Dir0", {}), "C:\\Účty\\");
    EXPECT_TRUE(readAll(path).contains("\r\n" + oldPath)) << "an entry that kept its value keeps its line";
}

// Two owners of the same list read it; one adds a row and saves; the other
// adds, removes and edits rows and saves: each one's changes are in the file.
TEST(IniFile, ListChangesOfTwoCopiesAreMerged)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("vostrelly.ini");
    writeAll(path, "[Paths]\r\nDir0=C:\\Data\\\r\nDir0_checked=1\r\nDir1=C:\\Temp\\\r\n"
                   "Dir2=C:\\Old\\\r\nDir2_checked=1\r\n");
    const NumberedList list{"Dir", {"", "_checked"}};
    // Reads the list as its owner would and remembers the rows in the given baseline.
    const auto read = [&](IniBaseline& baseline) {
        TIniFile ini(path);
        ini.Track(baseline);
        QList<QStringList> rows;
        for (const TIniFile::ListEntry& entry : ini.ReadList("Paths", list)) {
            // A missing flag reads as "0", as the owner of the list takes it.
            rows.append(QStringList{entry.values.at(0), entry.values.at(1).isNull() ? "0" : entry.values.at(1)});
        }
        ini.RememberList("Paths", list, rows);
        return rows;
    };
    const auto save = [&](IniBaseline& baseline, const QList<QStringList>& rows) {
        TIniFile ini(path);
        ini.Track(baseline);
        ini.WriteList("Paths", list, rows);
        return ini.UpdateFile();
    };
    IniBaseline first;
    IniBaseline second;
    // Both copies read Data 1, Temp 0 and Old 1 before either saves; Temp's missing flag becomes
    // 0.
    QList<QStringList> firstRows = read(first);
    QList<QStringList> secondRows = read(second);

    firstRows.append(QStringList{"C:\\Nova\\", "1"});
    ASSERT_TRUE(save(first, firstRows));
    secondRows.removeAt(2);                            // the third path goes
    secondRows[1][1] = "1";                            // the second is checked
    secondRows.append(QStringList{"C:\\Jina\\", "0"}); // a new path comes
    // This save merges onto the first's file: Old goes, Temp is checked, and Nova, which this copy
    // never saw, stays ahead of Jina.
    ASSERT_TRUE(save(second, secondRows));

    QList<QStringList> saved;
    for (const TIniFile::ListEntry& entry : TIniFile(path).ReadList("Paths", list)) {
        saved.append(entry.values);
    }
    EXPECT_EQ(saved,
              (QList<QStringList>{{"C:\\Data\\", "1"}, {"C:\\Temp\\", "1"}, {"C:\\Nova\\", "1"}, {"C:\\Jina\\", "0"}}));

    // The first copy saves its list again unchanged: nothing of the second's goes.
    ASSERT_TRUE(save(first, firstRows));
    // Still the four rows Data, Temp, Nova and Jina.
    EXPECT_EQ(TIniFile(path).ReadList("Paths", list).size(), 4u);
}

// What one run did to a list, applied to the list as another copy left it.
TEST(IniFile, MergingAListAppliesThisRunsChangesToTheFilesList)
{
    using Rows = QList<QStringList>;
    // Each case gives the rows as read (base), as this run leaves them (mine), as the file holds
    // them now (theirs), and the result. Rows of base the file never held count as added by this
    // run.
    const struct
    {
        const char* name;
        Rows base, mine, theirs, merged;
        std::optional<Rows> inFile = std::nullopt; // what the file held when read; else base
    } cases[] = {
        {"the file is as read: this run's list, in its order",
         {{"a", "1"}, {"b", "0"}},
         {{"b", "0"}, {"c", "1"}, {"a", "1"}},
         {{"a", "1"}, {"b", QString()}},
         {{"b", "0"}, {"c", "1"}, {"a", "1"}},
         Rows{{"a", "1"}, {"b", QString()}}},
        {"rows the file never held (defaults) stay when the other copy saved others",
         {{"d1", "1"}, {"d2", "1"}},
         {{"d1", "0"}, {"d2", "1"}},
         {{"x", "1"}},
         {{"x", "1"}, {"d1", "0"}, {"d2", "1"}},
         Rows{}},
        {"the other copy removed a row this run left alone",
         {{"a", "1"}, {"b", "0"}},
         {{"a", "1"}, {"b", "0"}, {"c", "1"}},
         {{"a", "1"}},
         {{"a", "1"}, {"c", "1"}}},
        {"the other copy edited a row this run left alone",
         {{"a", "1"}, {"b", "0"}},
         {{"b", "0"}},
         {{"a", "1"}, {"b", "1"}, {"x", "0"}},
         {{"b", "1"}, {"x", "0"}}},
        {"both edited one row: this run's edit",
         {{"a", "1"}},
         {{"a", "0"}},
         {{"a", "2"}, {"z", "1"}},
         {{"a", "0"}, {"z", "1"}}},
        {"a row this run edited that the other copy removed comes back",
         {{"a", "1"}, {"b", "1"}},
         {{"a", "1"}, {"b", "0"}},
         {{"a", "1"}},
         {{"a", "1"}, {"b", "0"}}},
        {"rows of one name are told apart by their order",
         {{"a", "1"}, {"a", "2"}},
         {{"a", "1"}},
         {{"a", "1"}, {"a", "2"}, {"a", "3"}},
         {{"a", "1"}, {"a", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked case: base a,b; mine a,b,c; theirs a. b was left alone here and removed there, so
        // it goes; c, added here, is appended after theirs: a,c.
        EXPECT_EQ(mergeListRows(c.base, c.mine, c.theirs, c.inFile ? *c.inFile : c.base), c.merged);
    }
}

// Two copies press OK at the same moment, many times over: each save merges
// onto what the other saved, never over it.
TEST(IniFile, CopiesSavingAtTheSameMomentKeepEachOthersChanges)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    // Forty rounds give the two saves many chances to overlap.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        writeAll(path, "[Config]\r\nKept=1\r\n");
        std::barrier both(2);
        const auto copy = [&](const QString& key) {
            TIniFile ini(path);
            ini.WriteString("Config", key, QString::number(round));
            // Both threads change their object in memory first, then pass the barrier together, so
            // their UpdateFile calls start at about the same moment.
            both.arrive_and_wait();
            EXPECT_TRUE(ini.UpdateFile());
        };
        std::thread first(copy, QStringLiteral("First"));
        std::thread second(copy, QStringLiteral("Second"));
        first.join();
        second.join();
        const TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Config", "First", {}), QString::number(round));
        EXPECT_EQ(ini.ReadString("Config", "Second", {}), QString::number(round));
        EXPECT_EQ(ini.ReadString("Config", "Kept", {}), "1");
        // Stops at the first failing round rather than repeating one failure forty times.
        if (HasFailure()) {
            break;
        }
    }
}

// A copy that hangs while it holds the file's lock does not freeze the
// other: after a short wait it saves and says so.
TEST(IniFile, ACopyHoldingTheLockTooLongIsNotWaitedForAndThatIsSaid)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    writeAll(path, "[Config]\r\nKept=1\r\n");
    // The save waits only 50 ms for the lock here.
    platform::setSaveLockWaitMs(50);
    // Empties the problem list, so only this test's report is counted below.
    platform::takeSettingsProblems();
    {
        // This thread holds the lock for the whole block, as a copy stuck mid-save would.
        const platform::SaveLock hung(path);
        ASSERT_TRUE(hung.held());
        TIniFile ini(path);
        ini.WriteString("Config", "Mine", "1");
        // The save goes ahead after the short wait and still returns true.
        EXPECT_TRUE(ini.UpdateFile());
    }
    platform::setSaveLockWaitMs(-1);
    EXPECT_EQ(TIniFile(path).ReadString("Config", "Mine", {}), "1");
    const QStringList problems = platform::takeSettingsProblems();
    // One report, holding the file's path and the text saying the lock was not waited for.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(path) && problems[0].contains("bez čekání")) << problems[0].toStdString();
}

TEST(IniFile, ReadsUtf16AndCarriageReturnFilesAndSavesThemAsUtf8)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    const QString text = QStringLiteral("[Config]\r\nConfirm close=1\r\nText=Příliš žluťoučký\r\n");
    // The UTF-16 copies are built by hand, each code unit as two bytes in the stated order; every
    // character of the text fits in one unit.
    QByteArray utf16le("\xFF\xFE");
    QByteArray utf16be("\xFE\xFF");
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool writtenInUtf8 = true; // lines nothing changed keep their bytes
    } cases[] = {
        {"UTF-16 LE with its mark", utf16le},
        {"UTF-16 BE with its mark", utf16be},
        {"UTF-16 LE without a mark", utf16le.mid(2)},
        {"CR only", text.toUtf8().replace("\r\n", "\r")},
        {"CR only, Windows-1250", platform::toWindows1250(text).replace("\r\n", "\r"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, c.bytes);
        {
            TIniFile ini(path);
            EXPECT_TRUE(ini.ReadBool("Config", "Confirm close", false));
            EXPECT_EQ(ini.ReadString("Config", "Text", {}), "Příliš žluťoučký");
            ini.WriteInteger("Config", "Auto Refresh Interval", 30);
            ASSERT_TRUE(ini.UpdateFile());
        }
        const QByteArray saved = readAll(path);
        EXPECT_FALSE(saved.contains('\0')) << "no mix of encodings";
        EXPECT_EQ(platform::isValidUtf8(saved), c.writtenInUtf8);
        // A lone CR before a section header would mean CR-only line endings survived the save.
        EXPECT_FALSE(saved.contains("\r[")) << "every line ends in CR LF";
        EXPECT_TRUE(saved.contains("Confirm close=1\r\n"));
        EXPECT_TRUE(saved.contains("Auto Refresh Interval=30\r\n"));
        // All these files count as text, so none is set aside.
        EXPECT_FALSE(QFile::exists(path + ".bad"));
    }
}

TEST(IniFile, AFileThatIsNoTextIsKeptAsideAndSaid)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    // The explicit length of 30 keeps the zero bytes that would end the literal, and the split
    // after the first escape stops the next letters being read as more hex digits.
    const QByteArray binary("\x7F"
                            "ELF\x02\x01\x00\x00[Config]\x00\x01Confirm close=1",
                            30);
    writeAll(path, binary);
    platform::takeSettingsProblems();
    {
        TIniFile ini(path);
        EXPECT_FALSE(ini.ReadBool("Config", "Confirm close", false)) << "nothing is read from it";
        ini.WriteBool("Config", "Close minimizes", true);
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(readAll(path + ".bad"), binary) << "kept byte for byte";
    // The new file holds only what was written after the old bytes were set aside.
    EXPECT_EQ(readAll(path), "[Config]\r\nClose minimizes=1\r\n");
    const QStringList problems = platform::takeSettingsProblems();
    ASSERT_EQ(problems.size(), 1);
    // The report names where the old bytes now are.
    EXPECT_TRUE(problems[0].contains(path + ".bad")) << problems[0].toStdString();
}

// A zero byte in one line (a comment, a value) costs that line only: the
// file is read, saved with the line as it stood, and not kept aside.
TEST(IniFile, ADamagedLineCostsOnlyItself)
{
    testsupport::TestEnv env;
    const QString path = env.programFile("tamberly.ini");
    // A 15-byte comment line with a zero byte inside it.
    const QByteArray comment("; pozn\xC3\xA1mka\0x\r\n", 15);
    // Split so that \0 and the following 0 stay two characters rather than merging into one octal
    // escape; 27 bytes in all.
    const QByteArray value("Auto Refresh Interval=9\0"
                           "0\r\n",
                           27);
    const QByteArray text = "[Config]\r\n" + comment + "Confirm close=1\r\n" + value + "[View]\r\nDDT=1\r\n";
    writeAll(path, text);
    platform::takeSettingsProblems();
    {
        TIniFile ini(path);
        EXPECT_TRUE(ini.ReadBool("Config", "Confirm close", false));
        EXPECT_TRUE(ini.ReadBool("View", "DDT", false));
        EXPECT_EQ(ini.ReadInteger("Config", "Auto Refresh Interval", 60), 60) << "the damaged line means nothing";
        ini.WriteBool("Config", "Close minimizes", true);
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_FALSE(QFile::exists(path + ".bad"));
    // A damaged line is read past without being reported.
    EXPECT_TRUE(platform::takeSettingsProblems().isEmpty());
    const QByteArray saved = readAll(path);
    EXPECT_TRUE(saved.startsWith("[Config]\r\n" + comment + "Confirm close=1\r\n" + value)) << "kept as it stood";
    EXPECT_TRUE(saved.contains("Close minimizes=1\r\n"));
    EXPECT_TRUE(saved.contains("[View]\r\nDDT=1\r\n"));
}

TEST(KeptFiles, TheNewestFewAreKeptAndNoneIsOverwritten)
{
    testsupport::TestEnv env;
    const QString path = env.root() + "/host.ini";
    // Three older kept copies: the plain .bad one and numbered ones up to 1000.
    writeAll(path + ".bad", "oldest");
    writeAll(path + ".bad.999", "older");
    writeAll(path + ".bad.1000", "newer");
    for (int n = 0; n < 5; ++n) {
        writeAll(path, QByteArray("broken ") + QByteArray::number(n));
        // Each call moves the file to the number after the highest present, 1001 the first time,
        // so nothing is overwritten.
        const QString kept = platform::keepUnreadableFile(path);
        EXPECT_EQ(kept, path + QStringLiteral(".bad.%1").arg(1001 + n));
        EXPECT_EQ(readAll(kept), QByteArray("broken ") + QByteArray::number(n));
        EXPECT_FALSE(QFile::exists(path));
    }
    // After five calls .bad.1001 to .bad.1005 remain; the three older copies were deleted.
    EXPECT_FALSE(QFile::exists(path + ".bad.1000")) << "only the newest five stay";
    EXPECT_FALSE(QFile::exists(path + ".bad"));
    EXPECT_FALSE(QFile::exists(path + ".bad.999"));
    EXPECT_EQ(QDir(env.root()).entryList({"host.ini.bad*"}).size(), 5);
}
