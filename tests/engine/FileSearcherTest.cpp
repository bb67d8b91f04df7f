// The file searcher: roots, exclusions, mask groups, zero-length mode, stop
// and single-file deletion, on real folders of the sandbox.

#include "engine/TFileSearcher.h"

#include "core/Tools.h"
#include "platform/Files.h"
#include "platform/Trash.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTimeZone>

#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Each test gets a fresh sandbox, env, in which Windows-style paths are written and hostPath gives
// the host file behind each one.
class FileSearcherTest : public ::testing::Test
{
protected:
    // Writes a file of size bytes of 'x'; size 0 gives the empty files that the zero-length tests
    // need.
    void touch(const QString& path, int size = 1) { env.writeFile(path, QByteArray(size, 'x')); }

    // "folder|name|group" of every row, in list order.
    static QStringList rows(const TFileSearcher& searcher)
    {
        QStringList result;
        for (int i = 0; i < searcher.Results.Count(); ++i) {
            const TFileInfoItem* row = searcher.Results.Items(i);
            result.append(row->Folder + "|" + row->FileName + "|" + QString::number(row->Group));
        }
        return result;
    }

    // The folders listed by a search, from its progress events of kind 1.
    static QStringList listedFolders(TFileSearcher& searcher)
    {
        // The handler is removed after Execute because it captures the local list by reference,
        // which is gone once this function returns.
        QStringList listed;
        searcher.SetOnProgress([&](TFileSearcher*, quint8 kind, qint32, const QString& path) {
            if (kind == 1) {
                listed.append(path);
            }
        });
        searcher.Execute();
        searcher.SetOnProgress({});
        return listed;
    }

    testsupport::TestEnv env;
};

TEST_F(FileSearcherTest, WithoutAnEnabledGroupReturnsAtOnce)
{
    touch("C:\\Data\\a.tmp");
    // Stopped is set before Execute and the only group is disabled. Execute must return at once
    // with no stage or progress event, keep the row already in Results and put Stopped back to
    // false.
    TFileSearcher searcher;
    searcher.Folders.Add("C:\\Data\\");
    searcher.AddMaskGroup("*.tmp", "", false);
    searcher.Results.AddEntry("x", "{kept}", ikRecycleBin, clWindow, clWindowText, 1, false);
    searcher.Stopped = true;
    int events = 0;
    searcher.SetOnStage([&](TFileSearcher*, quint8, qint32) { ++events; });
    searcher.SetOnProgress([&](TFileSearcher*, quint8, qint32, const QString&) { ++events; });
    searcher.Execute();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(rows(searcher), QStringList({"x|{kept}|1"}));
    EXPECT_FALSE(searcher.Stopped);
}

TEST_F(FileSearcherTest, EachGroupTakesItsIncludesLessItsExcludes)
{
    // The sizes show which files each group took. Group 0 takes a.tmp, B.TMP and sub\c.tmp, 10 +
    // 20 + 60 = 90, because keep.tmp is excluded. Group 1 takes those and keep.tmp and x.bak, 160.
    // The search total, 250 = 90 + 160, counts a file once for each group that took it.
    touch("C:\\Data\\a.tmp", 10);
    touch("C:\\Data\\B.TMP", 20);
    touch("C:\\Data\\keep.tmp", 30);
    touch("C:\\Data\\x.bak", 40);
    touch("C:\\Data\\readme.txt", 50);
    touch("C:\\Data\\sub\\c.tmp", 60);
    TFileSearcher searcher;
    // A root without its trailing backslash still gives rows whose folder ends in one.
    searcher.Folders.Add("C:\\Data");
    searcher.AddMaskGroup("*.tmp;*.TMP;a.*", "keep.*", true); // a.tmp matches three masks: one row
    searcher.GetIncludeGroup(0)->SetColor(255);
    searcher.AddMaskGroup("*.bak;*.tmp", "", true);
    searcher.GetIncludeGroup(1)->SetColor(0xFF0000);
    searcher.AddMaskGroup("*.*", "", false);
    searcher.GetIncludeGroup(2)->FoundCount = 99; // reset by every search, enabled or not

    // Rows come folder by folder, and within a folder all of group 0 comes before group 1.
    // readme.txt falls only to the disabled group and gives no row.
    searcher.Execute();

    EXPECT_EQ(rows(searcher), QStringList({
                                  "C:\\Data\\|a.tmp|0",
                                  "C:\\Data\\|B.TMP|0",
                                  "C:\\Data\\|a.tmp|1",
                                  "C:\\Data\\|B.TMP|1",
                                  "C:\\Data\\|keep.tmp|1",
                                  "C:\\Data\\|x.bak|1",
                                  "C:\\Data\\sub\\|c.tmp|0",
                                  "C:\\Data\\sub\\|c.tmp|1",
                              }));
    EXPECT_EQ(searcher.GetIncludeGroup(0)->FoundCount, 3);
    EXPECT_EQ(searcher.GetIncludeGroup(0)->FoundSize, 90);
    EXPECT_EQ(searcher.GetIncludeGroup(1)->FoundCount, 5);
    EXPECT_EQ(searcher.GetIncludeGroup(1)->FoundSize, 160);
    EXPECT_EQ(searcher.GetIncludeGroup(2)->FoundCount, 0);
    EXPECT_EQ(searcher.GetFoundSize(), 250);
    // The first row takes group 0's color 255 and the file's size and last-write date.
    const TFileInfoItem* row = searcher.Results.Items(0);
    EXPECT_EQ(row->Kind, ikFile);
    EXPECT_EQ(row->BkColor, clWindow);
    EXPECT_EQ(row->Color, 255u);
    EXPECT_EQ(row->Size, 10);
    EXPECT_EQ(row->Date, GetFileDateTime("C:\\Data\\a.tmp"));
    EXPECT_GT(row->Date, 0);
    EXPECT_EQ(searcher.Results.Items(2)->Color, 0xFF0000u);
}

// One listing per folder must give the rows of one find-first listing per mask.
TEST_F(FileSearcherTest, SameRowsAsOneListingPerMask)
{
    // The names differ by case and carry no dot, several dots, trailing dots or spaces, or
    // non-ASCII letters. Each name is made both in the folder and in sub, so recursion is compared
    // too.
    const QStringList names = {
        "a.tmp",      "A.TMP",   "b.Tmp",  "x.tmp.bak",       "tmp",        ".tmp",   "readme",
        "README.TXT", "read.me", "noext",  "dots.",           "a.b.c",      "čti.mě", "ČTI.TMP",
        "žluť.tmp",   "x.~mp",   "y.~",    "chklist.ms",      "CHKLIST.MS", "f.bk$",  "g.$$$",
        "h.{PB",      ".hidden", "x.tmpl", "Kelvin.\u212Amp", "space .tmp", "a.bak",  "b.bak ",
        "über.BAK",   "z.log",   "z.err",  "file.old",
    };
    for (const QString& name : names) {
        touch("C:\\Eq\\" + name);
        touch("C:\\Eq\\sub\\" + name);
    }
    env.makeFolder("C:\\Eq\\sub\\empty\\");
    // The empty mask and masks that match nothing sit among the others. The excludes run from none
    // to *, which takes every file.
    const QStringList masks = {
        "*.tmp", "*.TMP", "*.*",   "*",     "readme.*", "read.me", "*.",    "tmp",   "*.~*", "chklist.ms", "*.bk$",
        "*.$$$", "*.{PB", "?.tmp", "*.b?k", "",         "*.bak",   "čti.*", "*.kmp", "a*",   "*mp",
    };
    const QStringList excludes = {"", "a.*", "*.BAK;*.old", "*", "x*"};
    for (const QString& exclude : excludes) {
        for (const QString& mask : masks) {
            SCOPED_TRACE((mask + " less " + exclude).toStdString());
            TFileSearcher searcher;
            searcher.Folders.Add("C:\\Eq\\");
            // Each group gets a second mask, so the single listing must unite several masks as the
            // reference does.
            searcher.AddMaskGroup(mask + ";*.log", exclude, true);
            searcher.Execute();

            // The reference: one listing per mask into sorted lists.
            TFileSearcher reference;
            QStringList expected;
            for (const QString& folder : {QString("C:\\Eq\\"), QString("C:\\Eq\\sub\\")}) {
                TSortedStrings found;
                TSortedStrings excluded;
                // The reference lists with the group's own parsed Masks, so only the listing
                // differs between the two sides, not the splitting of the mask text.
                for (const QString& m : searcher.GetIncludeGroup(0)->Masks) {
                    reference.ListFiles(folder, m, found);
                }
                for (const QString& m : searcher.GetExcludeGroup(0)->Masks) {
                    reference.ListFiles(folder, m, excluded);
                }
                // Drops from found every exact string that excluded holds.
                TFileSearcher::RemoveListed(found, excluded);
                // The sorted lists give each folder's files in sorted order, folder by folder, so
                // the search must give that same order.
                for (const QString& file : found) {
                    expected.append(file);
                }
            }
            QStringList actual;
            for (int i = 0; i < searcher.Results.Count(); ++i) {
                actual.append(searcher.Results.Items(i)->GetFullName());
            }
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST_F(FileSearcherTest, RepeatedAndNestedRootsListEachFolderOnce)
{
    for (const char* folder : {"C:\\R\\a\\x\\", "C:\\R\\b\\", "C:\\R\\c\\"}) {
        env.makeFolder(folder);
    }
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    // The root is given four times: with and without a trailing backslash, with a lower-case drive
    // letter, and as nested folders. Each of the five folders must still be listed once, a parent
    // before its children.
    searcher.Folders.AddStrings({"C:\\R", "C:\\R\\", "c:\\R\\a", "C:\\R\\a\\x\\"});
    const QStringList listed = listedFolders(searcher);
    EXPECT_EQ(listed, QStringList({"C:\\R\\", "C:\\R\\a\\", "C:\\R\\a\\x\\", "C:\\R\\b\\", "C:\\R\\c\\"}));
}

TEST_F(FileSearcherTest, EmptyAndRelativeRootsAreSkippedNeverWidened)
{
    touch("C:\\top.tmp");
    touch("C:\\Temp\\t.tmp");
    platform::setCurrentDirectory("C:\\");
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.Folders.AddStrings({"", "Temp", "\\", "C:", "\\Temp\\"});
    QStringList roots;
    searcher.SetOnProgress([&](TFileSearcher*, quint8 kind, qint32 position, const QString& path) {
        if (kind == 0 && position >= 0) {
            roots.append(path);
        }
    });
    searcher.Execute();
    EXPECT_TRUE(roots.isEmpty());
    EXPECT_EQ(searcher.SearchFolders.Count(), 0);
    EXPECT_EQ(searcher.Results.Count(), 0);
}

TEST_F(FileSearcherTest, ExcludedRootsTakeTheirWholeTreeInAnySpelling)
{
    for (const char* folder : {"C:\\S\\Keep\\in\\", "C:\\S\\Temp\\deep\\er\\", "C:\\S\\TEMP\\x\\", "C:\\S\\Other\\"}) {
        env.makeFolder(folder);
    }
    struct Case
    {
        QString excluded;
        QStringList listed;
    };
    // These folders are listed in every case. Temp and TEMP are two separate folders, which the
    // sandbox can hold because it tells letter case apart.
    const QStringList all = {"C:\\S\\", "C:\\S\\Keep\\", "C:\\S\\Keep\\in\\", "C:\\S\\Other\\"};
    // The exact spelling, with or without a trailing backslash, drops only Temp's tree, and TEMP
    // is still walked. An excluded folder that does not exist drops nothing.
    const Case cases[] = {
        {"C:\\S\\Temp", all + QStringList{"C:\\S\\TEMP\\", "C:\\S\\TEMP\\x\\"}},
        {"C:\\S\\Temp\\", all + QStringList{"C:\\S\\TEMP\\", "C:\\S\\TEMP\\x\\"}},
        // Another letter case matches every folder of that name on the host.
        {"c:\\s\\temp", all},
        {"C:\\S\\tEmP\\", all},
        {"C:\\S\\Missing\\", all + QStringList{"C:\\S\\TEMP\\", "C:\\S\\TEMP\\x\\", "C:\\S\\Temp\\",
                                               "C:\\S\\Temp\\deep\\", "C:\\S\\Temp\\deep\\er\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excluded.toStdString());
        TFileSearcher searcher;
        searcher.AddMaskGroup("*.tmp", "", true);
        searcher.Folders.Add("C:\\S\\");
        searcher.ExcludedFolders.Add(c.excluded);
        QStringList listed = listedFolders(searcher);
        QStringList expected = c.listed;
        // Both lists are sorted, since the test checks which folders are walked and not their
        // order.
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(FileSearcherTest, LinksToFoldersAreNotFollowed)
{
    touch("C:\\Out\\secret.tmp");
    touch("C:\\In\\own.tmp");
    // A symbolic link to a folder and one to a file. The folder link is not entered, so secret.tmp
    // never shows. The file link is listed as a file of C:\In\.
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\Out"), env.hostPath("C:\\In\\link")));
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\Out\\secret.tmp"), env.hostPath("C:\\In\\file-link.tmp")));
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.Folders.Add("C:\\In\\");
    searcher.Execute();
    EXPECT_EQ(rows(searcher), QStringList({"C:\\In\\|file-link.tmp|0", "C:\\In\\|own.tmp|0"}));
}

TEST_F(FileSearcherTest, DistinctFilesGiveOneRowPerFileAndNoneForLinks)
{
    // One file reached by two groups, by two drive letters of one folder and
    // under a second name (a hard link); a symbolic link to another file.
    touch("C:\\D\\a.doc", 10);
    touch("C:\\D\\b.doc", 20);
    env.makeFolder("C:\\D\\Sub");
    ASSERT_EQ(::link(QFile::encodeName(env.hostPath("C:\\D\\a.doc")).constData(),
                     QFile::encodeName(env.hostPath("C:\\D\\Sub\\hard.doc")).constData()),
              0);
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\D\\b.doc"), env.hostPath("C:\\D\\Sub\\soft.doc")));
    // Drive E is mapped onto the host folder of C:\D, so every file there is reachable under two
    // roots.
    env.addDrive('E', 3, {}, env.hostPath("C:\\D"));
    const auto search = [](bool distinct) {
        TFileSearcher searcher;
        searcher.DistinctFiles = distinct;
        searcher.AddMaskGroup("*.doc", "", true);
        searcher.AddMaskGroup("*", "", true);
        searcher.Folders.Add("C:\\D\\");
        searcher.Folders.Add("E:\\");
        searcher.Execute();
        return rows(searcher);
    };
    // With DistinctFiles only the first path to each file stays, group 0 under C:\D\. No row comes
    // from the hard link, from E: or from soft.doc. Without it, 2 groups × 2 roots × 4 paths
    // (a.doc, b.doc, hard.doc, soft.doc) give 16 rows.
    EXPECT_EQ(search(true), QStringList({"C:\\D\\|a.doc|0", "C:\\D\\|b.doc|0"}));
    // Without the option every group and every path gives its row.
    EXPECT_EQ(search(false).size(), 2 * 2 * 4);
}

TEST_F(FileSearcherTest, StopFromAProgressHandlerEndsTheSearch)
{
    touch("C:\\P\\a\\1.tmp");
    touch("C:\\P\\b\\2.tmp");
    touch("C:\\P\\c\\3.tmp");
    struct Case
    {
        const char* what;
        quint8 kind;
        qint32 position; // stop when an event of this kind and position arrives
        QStringList rows;
        int searchFolders;
    };
    const Case cases[] = {
        {"before the second folder is listed", 1, 1, {"C:\\P\\|0.tmp|0"}, 4},
        {"before the first folder is listed", 1, 0, {}, 4},
        {"while walking the first root", 0, 0, {}, 1},
    };
    // 0.tmp is made before any search runs, so every case has a file in the root itself.
    touch("C:\\P\\0.tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFileSearcher searcher;
        searcher.AddMaskGroup("*.tmp", "", true);
        searcher.Folders.Add("C:\\P\\");
        searcher.SetOnProgress([&](TFileSearcher* sender, quint8 kind, qint32 position, const QString&) {
            if (kind == c.kind && position == c.position) {
                sender->Stop();
            }
        });
        searcher.Execute();
        EXPECT_TRUE(searcher.Stopped);
        EXPECT_EQ(rows(searcher), c.rows);
        EXPECT_EQ(searcher.SearchFolders.Count(), c.searchFolders);
    }
}

// One folder of many hits: the search still reports its progress inside the
// folder's rows, and a stop there ends them (a window pumps its events and
// answers "Přerušit" in those reports).
TEST_F(FileSearcherTest, AStopInsideOneBigFolderEndsItsRows)
{
    // There are enough empty files for the search to report progress more than once inside this
    // one folder.
    constexpr int kFiles = 12000;
    env.makeFolder("C:\\Big");
    const QByteArray folder = QFile::encodeName(env.hostPath("C:\\Big"));
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name = folder + "/junk" + QByteArray::number(i) + ".tmp";
        QFile file(QFile::decodeName(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.Folders.Add("C:\\Big\\");
    // The stop comes in the first report after some of the folder's rows
    // are in (on a slow machine a report may come before any is made).
    int inTheFolder = 0;
    searcher.SetOnProgress([&](TFileSearcher* sender, quint8 kind, qint32 position, const QString& path) {
        if (kind == 1 && position == 0 && path == "C:\\Big\\" && ++inTheFolder >= 2 && sender->Results.Count() > 0) {
            sender->Stop();
        }
    });
    searcher.Execute();
    EXPECT_TRUE(searcher.Stopped);
    EXPECT_GE(inTheFolder, 2);
    EXPECT_GT(searcher.Results.Count(), 0);
    EXPECT_LT(searcher.Results.Count(), kFiles);
}

// The rows' dates are the local dates of the files' last writes, also at the
// instants the clocks are put forward and back.
TEST_F(FileSearcherTest, RowDatesAreLocalAcrossTheChangesOfSummerTime)
{
    const QByteArray savedZone = qgetenv("TZ");
    // Both setting and restoring TZ go through tzset so that local time follows the change. The
    // guard restores TZ even when an assertion ends the test.
    qputenv("TZ", "Europe/Prague");
    ::tzset();
    const auto restore = qScopeGuard([&] {
        if (savedZone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", savedZone);
        }
        ::tzset();
    });
    // Summer time began at 01:00 UTC on 31 March 2024 and ended at 01:00 UTC on 27 October.
    const qint64 spring = QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 autumn = QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    // 1.0 / 24 is one hour in a date counted in days. If two minutes around the spring change span
    // no more than an hour, the zone is not applied here and the test is skipped.
    if (ListingFileDate(spring + 60000) - ListingFileDate(spring - 60000) < 1.0 / 24) {
        GTEST_SKIP() << "the time zone Europe/Prague is not known here";
    }
    // The offsets run from an hour before to an hour after each change, with seconds and minutes
    // close to the instant itself.
    const qint64 offsets[] = {-3600000, -60000, -2000, 0, 2000, 60000, 7 * 60000, 20 * 60000, 3600000};
    int n = 0;
    std::map<QString, qint64> written;
    for (const qint64 around : {spring, autumn}) {
        for (const qint64 offset : offsets) {
            const QString name = QStringLiteral("f%1.tmp").arg(n++);
            touch("C:\\Dst\\" + name);
            const qint64 msecs = around + offset;
            // Times are set in whole seconds, and written rounds the milliseconds down to seconds
            // the same way. So the expected date is the one for the time actually stored.
            const timespec times[2] = {{msecs / 1000, 0}, {msecs / 1000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(env.hostPath("C:\\Dst\\" + name)).constData(), times, 0),
                      0);
            written[name] = msecs / 1000 * 1000;
        }
    }
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.Folders.Add("C:\\Dst\\");
    searcher.Execute();
    ASSERT_EQ(searcher.Results.Count(), int(written.size()));
    for (int i = 0; i < searcher.Results.Count(); ++i) {
        const TFileInfoItem* row = searcher.Results.Items(i);
        SCOPED_TRACE(row->FileName.toStdString());
        // Each row's Date must be what ListingFileDate gives for that file's write time.
        EXPECT_EQ(row->Date, ListingFileDate(written[row->FileName]));
    }
}

TEST_F(FileSearcherTest, ZeroLengthModeReportsGroupFilesAndEmptyFiles)
{
    touch("C:\\Z\\empty.tmp", 0);
    touch("C:\\Z\\full.tmp", 5);
    touch("C:\\Z\\empty.txt", 0);
    touch("C:\\Z\\full.txt", 5);
    touch("C:\\Z\\kept.tmp", 0);
    touch("C:\\Z\\noext", 0);
    touch("C:\\Z\\x.LOG", 3);
    TFileSearcher searcher;
    searcher.Folders.Add("C:\\Z\\");
    searcher.SetFindEmptyFiles(true);
    // Group 0 also holds ..\*.txt, a mask with a path part, which is refused and takes nothing.
    searcher.AddMaskGroup("[;*.tmp;..\\*.txt", "kept.*", true); // "[" cannot be parsed: it matches nothing
    searcher.AddMaskGroup("*.tmp;*.log", "", true);
    searcher.AddMaskGroup("*", "", false);
    searcher.GetIncludeGroup(0)->SetColor(255);
    searcher.Execute();
    // In zero-length mode every file of an enabled group is listed whatever its size, and any
    // other file only when empty, with group -1; full.txt is neither and is left out. Each file
    // gives one row: empty.tmp and full.tmp also match group 1's *.tmp but appear only under group
    // 0.
    ASSERT_EQ(rows(searcher), QStringList({
                                  "C:\\Z\\|empty.tmp|0",
                                  "C:\\Z\\|empty.txt|-1",
                                  "C:\\Z\\|full.tmp|0",
                                  "C:\\Z\\|kept.tmp|1", // excluded by group 0, taken by group 1
                                  "C:\\Z\\|noext|-1",
                                  "C:\\Z\\|x.LOG|1",
                              }));
    EXPECT_EQ(searcher.Results.Items(0)->Color, 255u);
    EXPECT_EQ(searcher.Results.Items(1)->Color, clWindowText);
    EXPECT_EQ(searcher.Results.Items(1)->Kind, ikFile);
    // EmptyCount counts only the group -1 rows, empty.txt and noext. empty.tmp and kept.tmp are
    // empty too but are counted under their groups. The disabled group 2 takes nothing.
    EXPECT_EQ(searcher.EmptyCount, 2);
    EXPECT_EQ(searcher.EmptySize, 0);
    EXPECT_EQ(searcher.GetIncludeGroup(0)->FoundCount, 2);
    EXPECT_EQ(searcher.GetIncludeGroup(1)->FoundCount, 2);
}

// What is in the user's trash is the recycle bin's, and the files the program
// keeps for its own working are no junk: no search lists them, whatever its
// masks, its roots or its mode, while a folder's size still counts them as
// disk usage. The trash folders are those the trash code uses: at a drive's
// root (".Trash-$uid", ".Trash/$uid" in a sticky ".Trash") and the home
// trash, here put on a searched drive.
TEST_F(FileSearcherTest, TheTrashAndTheProgramsOwnFilesAreNeverListedButStillCounted)
{
    env.addDrive('D');
    const QString uid = QString::number(::getuid());
    const QString own = "D:\\.Trash-" + uid + "\\";
    // The three trash locations are the per-user folder at the drive's root, the user's folder
    // inside a shared .Trash, and the home trash.
    const QString shared = "D:\\.Trash\\" + uid + "\\";
    const QString home = "D:\\home\\.local\\share\\Trash\\";
    // XDG_DATA_HOME moves the home trash onto drive D, so the searched drive holds all three.
    qputenv("XDG_DATA_HOME", QFile::encodeName(env.hostPath("D:\\home\\.local\\share")));
    for (const QString& trash : {own, shared, home}) {
        touch(trash + "files\\old.tmp", 3);
        touch(trash + "files\\~draft.doc", 4);
        touch(trash + "files\\empty.bin", 0);
        touch(trash + "files\\folder\\inner.tmp", 5);
        // Each trash holds 3 + 4 + 0 + 5 + 6 = 18 bytes, counting its info file.
        touch(trash + "info\\old.tmp.trashinfo", 6);
    }
    // The shared .Trash counts as a trash folder only with the sticky mode set here.
    ASSERT_EQ(::chmod(QFile::encodeName(env.hostPath("D:\\.Trash")).constData(), 01777), 0);
    touch("D:\\Data\\junk.tmp", 7);
    touch("D:\\Data\\~lock.doc", 8);
    touch("D:\\Data\\empty.txt", 0);
    // The help control the program registers, and its settings files.
    touch("C:\\WINDOWS\\system32\\hhctrl.ocx", 0);
    touch("C:\\Program\\vostrelly.ini", 0);
    // other.ocx sits beside the registered control but is not the program's own, so zero-length
    // mode lists it.
    touch("C:\\WINDOWS\\system32\\other.ocx", 0);

    struct Case
    {
        const char* what;
        QStringList roots;
        bool zeroLength;
        QStringList expected;
    };
    // Across both drives the junk masks find only the two files in D:\Data\. Zero-length mode adds
    // empty.txt and other.ocx with group -1, but not the program's own empty files and no empty
    // file in any trash. Roots inside a trash give no row at all.
    const Case cases[] = {
        {"junk masks over both drives", {"C:\\", "D:\\"}, false, {"D:\\Data\\|junk.tmp|0", "D:\\Data\\|~lock.doc|0"}},
        {"zero-length mode over both drives",
         {"C:\\", "D:\\"},
         true,
         {"C:\\WINDOWS\\system32\\|other.ocx|-1", "D:\\Data\\|empty.txt|-1", "D:\\Data\\|junk.tmp|0",
          "D:\\Data\\|~lock.doc|0"}},
        {"roots inside the trash", {own, own + "files\\", shared + "files\\", home + "files\\folder\\"}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFileSearcher searcher;
        for (const QString& root : c.roots) {
            searcher.Folders.Add(root);
        }
        searcher.SetFindEmptyFiles(c.zeroLength);
        searcher.AddMaskGroup("*.tmp;~*", "", true);
        searcher.Execute();
        // The rows are sorted because the cases test which rows appear, not their order across
        // drives.
        QStringList found = rows(searcher);
        found.sort();
        EXPECT_EQ(found, c.expected);
    }

    // Disk usage still counts what the trash holds.
    const qint64 inTrash = 3 * (3 + 4 + 0 + 5 + 6);
    EXPECT_EQ(GetFolderSize("D:\\", true), inTrash + 7 + 8);
    EXPECT_EQ(GetFolderSize("D:\\.Trash-" + uid, true), inTrash / 3);
}

TEST_F(FileSearcherTest, MasksWithAPathPartAreRefused)
{
    touch("C:\\M\\up.log");
    touch("C:\\M\\sub\\own.txt");
    touch("C:\\M\\sub\\deeper\\x.tmp");
    TFileSearcher searcher;
    searcher.AddMaskGroup("..\\*.log;deeper\\*.tmp;C:*.txt;./*.txt;*.txt", "", true);
    searcher.Folders.Add("C:\\M\\sub\\");
    searcher.ExcludedFolders.Add("C:\\M\\sub\\deeper\\");
    searcher.Execute();
    EXPECT_EQ(rows(searcher), QStringList({"C:\\M\\sub\\|own.txt|0"}));
    TSortedStrings listed;
    // ListFiles itself refuses a mask with a path part and lists nothing.
    searcher.ListFiles("C:\\M\\sub\\", "..\\*.log", listed);
    EXPECT_EQ(listed.Count(), 0);
}

TEST_F(FileSearcherTest, DeleteFileGivesItsCodesInOrder)
{
    struct Case
    {
        const char* what;
        bool exists, readOnly, confirm, resetAttributes, recycle, brokenTrash;
        quint8 answer;
        TDeleteResult result;
        bool gone, readOnlyAfter, trashed;
    };
    // Answer 1 skips, 2 stops, and every other answer deletes. The skip case has no file yet gives
    // drSkipped, so the question comes before the file is looked for. A read-only file is deleted
    // only with the attribute reset, and when the trash is blocked the reset attribute is put
    // back.
    const Case cases[] = {
        {"skip is not tested for existence", false, false, true, false, false, false, 1, drSkipped, false, false,
         false},
        {"stop", true, false, true, false, false, false, 2, drStopped, false, false, false},
        {"missing file", false, false, true, false, false, false, 0, drNotFound, false, false, false},
        {"other answers delete", true, false, true, false, false, false, 7, drDeleted, true, false, false},
        {"no confirmation", true, false, false, false, false, false, 1, drDeleted, true, false, false},
        {"read-only fails", true, true, false, false, false, false, 0, drFailed, false, true, false},
        {"read-only with reset", true, true, false, true, false, false, 0, drDeleted, true, false, false},
        {"to the recycle bin", true, false, false, false, true, false, 0, drDeleted, true, false, true},
        {"failure puts the attributes back", true, true, false, true, true, true, 0, drFailed, false, true, false},
        // A move to the trash is a rename: the file keeps its read-only
        // attribute there and comes back as it was.
        {"read-only to the recycle bin", true, true, false, true, true, false, 0, drDeleted, true, true, true},
    };
    const QString trashHost = env.root() + "/home/.local/share/Trash";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = "C:\\Del\\victim.txt";
        // Removes what an earlier case left, so that the cases without the file really have none.
        QFile::remove(env.hostPath(file));
        if (c.exists) {
            touch(file, 4);
            if (c.readOnly) {
                ASSERT_TRUE(platform::setFileAttributes(file, platform::faReadOnly));
            }
        }
        // The trash folder, or the blocking file an earlier case put in its place, is removed so
        // that the trash count starts from 0.
        QDir(trashHost).removeRecursively();
        QFile::remove(trashHost);
        if (c.brokenTrash) {
            env.writeFile("C:\\unused"); // the drive and the trash share a device
            QDir().mkpath(env.root() + "/home/.local/share");
            QFile blocker(trashHost);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the trash folder belongs
        }

        TFileSearcher searcher;
        searcher.SetConfirmDelete(c.confirm);
        searcher.SetResetAttributes(c.resetAttributes);
        searcher.SetUseRecycleBin(c.recycle);
        QStringList asked;
        searcher.SetOnConfirmDelete([&](TFileSearcher*, const QString& name, quint8& answer) {
            asked.append(name);
            answer = c.answer;
        });
        EXPECT_EQ(searcher.DeleteFile(file), c.result);
        // The question is asked only with confirmation on, and it names the file as given.
        EXPECT_EQ(asked, c.confirm ? QStringList{file} : QStringList{});
        EXPECT_EQ(platform::fileExists(file), c.exists && !c.gone);
        if (c.exists && !c.gone) {
            EXPECT_EQ((platform::fileAttributes(file) & platform::faReadOnly) != 0, c.readOnlyAfter);
        }
        platform::TrashInfo trash;
        platform::queryTrash(trash);
        EXPECT_EQ(trash.count, c.trashed ? 1 : 0);
        if (c.trashed) {
            const QFileInfo trashed(trashHost + "/files/victim.txt");
            // A trashed file keeps its read-only state; owner read and write are given back before
            // the next case clears the trash.
            EXPECT_EQ(!trashed.permissions().testFlag(QFileDevice::WriteOwner), c.readOnlyAfter);
            QFile::setPermissions(trashed.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (c.exists) {
            // Clears the attributes so that the next case starts from a plain file.
            platform::setFileAttributes(file, 0);
        }
    }
    QFile::remove(trashHost);
}

TEST_F(FileSearcherTest, DeleteItemRemovesTheRowOfADeletedFileAndRefusesVirtualRows)
{
    touch("C:\\D\\a.tmp", 7);
    touch("C:\\D\\b.tmp", 9);
    TFileSearcher searcher;
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.Folders.Add("C:\\D\\");
    searcher.Execute();
    searcher.Results.AddEntry("popis", "{Internet Explorer}", ikInternetExplorer, clWindow, clWindowText, 3, false);
    ASSERT_EQ(searcher.Results.Count(), 3);
    // The rows are a.tmp (7), b.tmp (9) and a virtual row. Row 0 is checked, so its deletion must
    // also take it out of the checked count.
    searcher.Results.Items(0)->SetChecked(true);

    EXPECT_EQ(searcher.DeleteItem(0), drDeleted);
    EXPECT_FALSE(env.exists("C:\\D\\a.tmp"));
    EXPECT_EQ(searcher.Results.Count(), 2);
    // 16 - 7 = 9 once a.tmp's row is gone.
    EXPECT_EQ(searcher.Results.TotalSize(), 9);
    EXPECT_EQ(searcher.Results.CheckedCount(), 0);

    QFile::remove(env.hostPath("C:\\D\\b.tmp"));
    // A file deleted outside the search gives drNotFound, and its row stays.
    EXPECT_EQ(searcher.DeleteItem(0), drNotFound);
    EXPECT_EQ(searcher.Results.Count(), 2);

    try {
        // After the first deletion the virtual row is at index 1; DeleteItem throws for it and
        // removes nothing.
        searcher.DeleteItem(1);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Item is not a file type");
    }
    EXPECT_EQ(searcher.Results.Count(), 2);
}

TEST_F(FileSearcherTest, SortedListsIgnoreExactDuplicatesOnly)
{
    TSortedStrings list;
    list.AddStrings({"C:\\b\\", "C:\\a\\", "C:\\B\\", "C:\\a\\"});
    EXPECT_EQ(list.ToStringList(), QStringList({"C:\\a\\", "C:\\B\\", "C:\\b\\"}));
    EXPECT_EQ(list.IndexOf("C:\\b\\"), 2);
    EXPECT_EQ(list.IndexOf("c:\\A\\"), -1);
    TSortedStrings remove;
    remove.AddStrings({"C:\\b\\", "C:\\x\\"});
    list.RemoveListed(remove);
    EXPECT_EQ(list.ToStringList(), QStringList({"C:\\a\\", "C:\\B\\"}));
}

} // namespace
