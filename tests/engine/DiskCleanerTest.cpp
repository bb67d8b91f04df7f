// The junk cleaner: mask groups, then the category passes with their totals.

#include "engine/TDiskCleaner.h"

#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/JunkNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using enginetest::cacheEntry;
using enginetest::seedUrlCache;

// Flattens each result row to "folder|name|kind|group|size" so that whole result lists can be
// compared at once. For a category row, the folder and name fields hold a description and a braced
// title instead of a path.
QStringList rows(const TDiskCleaner& cleaner)
{
    QStringList result;
    for (int i = 0; i < cleaner.Results.Count(); ++i) {
        const TFileInfoItem* row = cleaner.Results.Items(i);
        result.append(QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(row->Folder, row->FileName)
                          .arg(row->Kind)
                          .arg(row->Group)
                          .arg(row->Size));
    }
    return result;
}

// Each group total becomes "group id|count|size", kept in the order of GroupTotals.
QStringList totals(const TDiskCleaner& cleaner)
{
    QStringList result;
    for (int i = 0; i < cleaner.GroupTotals.GetCount(); ++i) {
        const TSearchResultItem* item = cleaner.GroupTotals.GetItem(i);
        result.append(QStringLiteral("%1|%2|%3").arg(item->GroupId).arg(item->Count).arg(item->Size));
    }
    return result;
}

// The mask group has no folder to search here, and only the Internet Explorer category runs. The
// cleaner still adds one browser row in group 3 with size 0, a group total of "3|1|0", and stage 3
// once with a count of 0.
TEST(DiskCleaner, InternetExplorerAloneGivesOneRowEvenForAnEmptyCache)
{
    testsupport::TestEnv env;
    TDiskCleaner cleaner;
    cleaner.AddMaskGroup("*.tmp", "", false);
    cleaner.SetInclude(ciIE);
    QList<int> stages;
    cleaner.SetOnStage([&](TFileSearcher*, quint8 stage, qint32 count) {
        stages.append(stage);
        EXPECT_EQ(count, 0);
    });
    cleaner.Execute();
    EXPECT_EQ(rows(cleaner), QStringList({"soubory prohlížeče InternetExplorer|{Internet Explorer}|0|3|0"}));
    EXPECT_EQ(totals(cleaner), QStringList({"3|1|0"}));
    EXPECT_EQ(cleaner.GroupTotals.GetItem(0)->Name, "InternetExplorer cache, cookies, historie");
    EXPECT_EQ(stages, QList<int>({3}));
    EXPECT_EQ(cleaner.Results.Items(0)->Date, 0);
    EXPECT_EQ(cleaner.Results.Items(0)->BkColor, clWindow);
}

TEST(DiskCleaner, RecentlyUsedListsHaveNoPass)
{
    testsupport::TestEnv env;
    TDiskCleaner cleaner;
    // Recently used lists produce no row, no group total and no stage event.
    cleaner.SetInclude(ciMRUs);
    int stages = 0;
    cleaner.SetOnStage([&](TFileSearcher*, quint8, qint32) { ++stages; });
    cleaner.Execute();
    EXPECT_EQ(cleaner.Results.Count(), 0);
    EXPECT_EQ(cleaner.GroupTotals.GetCount(), 0);
    EXPECT_EQ(stages, 0);
}

TEST(DiskCleaner, TemporaryFoldersGiveEachOwnRegularFileOnce)
{
    testsupport::TestEnv env;
    // The Windows folder's TEMP is the temporary folder itself.
    env.setHostValue("Folders", "Temp", env.hostPath("C:\\WINDOWS\\TEMP"));
    env.writeFile("C:\\WINDOWS\\TEMP\\a.tmp", "12345");
    env.writeFile("C:\\WINDOWS\\TEMP\\sub\\b.dat", "12");
    env.writeFile("C:\\Elsewhere\\target.txt", "xyz");
    // A link and a named pipe in the temporary folder are not regular files and must give no row;
    // the link's target outside the folder stays.
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\Elsewhere\\target.txt"), env.hostPath("C:\\WINDOWS\\TEMP\\link.txt")));
    ASSERT_EQ(::mkfifo(env.hostPath("C:\\WINDOWS\\TEMP\\pipe").toLocal8Bit().constData(), 0600), 0);
    const bool asRoot = ::geteuid() == 0;
    // Only root can give a file to uid 4242. The expected rows leave that file out, because it is
    // not the user's own.
    if (asRoot) {
        env.writeFile("C:\\WINDOWS\\TEMP\\other-user.tmp", "zzz");
        ASSERT_EQ(::chown(env.hostPath("C:\\WINDOWS\\TEMP\\other-user.tmp").toLocal8Bit().constData(), 4242, 4242), 0);
    }

    TDiskCleaner cleaner;
    cleaner.SetInclude(ciTemp);
    cleaner.Execute();

    // Files in subfolders count too: two rows of kind 5 in group 0, whose total is 5 + 2 = 7
    // bytes.
    EXPECT_EQ(rows(cleaner), QStringList({
                                 "C:\\WINDOWS\\TEMP\\|a.tmp|5|0|5",
                                 "C:\\WINDOWS\\TEMP\\sub\\|b.dat|5|0|2",
                             }));
    EXPECT_EQ(totals(cleaner), QStringList({"0|2|7"}));
    EXPECT_EQ(cleaner.Results.TotalSize(), 7);
    EXPECT_TRUE(env.exists("C:\\Elsewhere\\target.txt"));
}

// Whether a temporary file is the user's own is read from the folder that
// was listed: a folder swapped afterwards for a link to the user's files,
// where a file of the same name is the user's, does not make another
// user's file the user's.
TEST(DiskCleaner, TemporaryFilesAreOwnAsListed)
{
    // Making a file belong to another uid needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user needs root";
    }
    testsupport::TestEnv env;
    env.setHostValue("Folders", "Temp", env.hostPath("C:\\Temp"));
    env.writeFile("C:\\Temp\\own.tmp", "1");
    env.writeFile("C:\\Temp\\shared\\x.tmp", "other");
    env.writeFile("C:\\Temp\\zz\\later.tmp", "22");
    env.writeFile("C:\\Mine\\x.tmp", "mine");
    const QByteArray shared = QFile::encodeName(env.hostPath("C:\\Temp\\shared"));
    ASSERT_EQ(::chown((shared + "/x.tmp").constData(), 4242, 4242), 0);
    // Once every folder has been listed (zz is the last), shared becomes a link.
    platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
        if (point == platform::RacePoint::FolderResolved && hostPath == env.hostPath("C:\\Temp\\zz") &&
            ::rename(shared.constData(), (shared + ".moved").constData()) == 0) {
            ::symlink(QFile::encodeName(env.hostPath("C:\\Mine")).constData(), shared.constData());
        }
    });
    TDiskCleaner cleaner;
    cleaner.SetInclude(ciTemp);
    cleaner.Execute();
    // The race hook is global state, so it is cleared before any other test runs.
    platform::setRaceHook(nullptr);
    EXPECT_EQ(rows(cleaner), QStringList({"C:\\Temp\\|own.tmp|5|0|1", "C:\\Temp\\zz\\|later.tmp|5|0|2"}));
}

// A file of the temporary folders goes only while it is the one listed and
// still a regular file of the user: one replaced by rename, one given to
// another user and one turned into a link since the search all stay.
TEST(DiskCleaner, TemporaryFilesAreDeletedOnlyAsListed)
{
    testsupport::TestEnv env;
    env.setHostValue("Folders", "Temp", env.hostPath("C:\\Temp"));
    for (const char* name :
         {"C:\\Temp\\same.tmp", "C:\\Temp\\renamed.tmp", "C:\\Temp\\given.tmp", "C:\\Temp\\linked.tmp"}) {
        env.writeFile(name, "temporary");
    }
    env.writeFile("C:\\Mine\\precious.txt", "precious");
    TDiskCleaner cleaner;
    cleaner.SetInclude(ciTemp);
    cleaner.Execute();
    // All four files are listed before anything changes; the later results come from DeleteRow
    // alone.
    ASSERT_EQ(cleaner.Results.Count(), 4);
    const QByteArray temp = QFile::encodeName(env.hostPath("C:\\Temp"));
    env.writeFile("C:\\Temp\\new.part", "someone's");
    // The rename puts a different file at renamed.tmp, so DeleteRow must report drChanged and keep
    // the new contents.
    ASSERT_EQ(::rename((temp + "/new.part").constData(), (temp + "/renamed.tmp").constData()), 0);
    ASSERT_EQ(::unlink((temp + "/linked.tmp").constData()), 0);
    // linked.tmp now leads to precious.txt, so DeleteRow must report drChanged and leave the
    // target alone.
    ASSERT_EQ(::symlink(QFile::encodeName(env.hostPath("C:\\Mine\\precious.txt")).constData(),
                        (temp + "/linked.tmp").constData()),
              0);
    const bool root = ::geteuid() == 0;
    // Without root, given.tmp is still the user's own and is expected to be deleted.
    if (root) {
        ASSERT_EQ(::chown((temp + "/given.tmp").constData(), 4242, 4242), 0);
    }
    QHash<QString, TDeleteResult> results;
    for (int i = 0; i < cleaner.Results.Count(); ++i) {
        const TFileInfoItem* row = cleaner.Results.Items(i);
        results.insert(row->FileName, cleaner.DeleteRow(*row));
    }
    EXPECT_EQ(results.value("same.tmp"), drDeleted);
    EXPECT_EQ(results.value("renamed.tmp"), drChanged);
    EXPECT_EQ(results.value("linked.tmp"), drChanged);
    EXPECT_EQ(results.value("given.tmp"), root ? drChanged : drDeleted);
    EXPECT_EQ(env.readFile("C:\\Temp\\renamed.tmp"), "someone's");
    EXPECT_EQ(env.readFile("C:\\Mine\\precious.txt"), "precious");
    EXPECT_EQ(env.exists("C:\\Temp\\given.tmp"), root);
}

TEST(DiskCleaner, AFileOfAGroupAndOfACategoryIsOneRowCountedInBoth)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Temp\\x.tmp", "1234");
    env.writeFile("C:\\Mine\\y.tmp", "12");
    TDiskCleaner cleaner;
    // Both files match the mask group searched over C:\, and each also lies in a category folder.
    // Each gives a single row that keeps the mask kind 4 but takes the category's group: x.tmp in
    // Temp gets 0, y.tmp in Mine gets 2. The category totals count each file once, while the mask
    // group's FoundCount counts both; the sizes add up to 4 + 2 = 6.
    cleaner.AddMaskGroup("*.tmp", "", true);
    cleaner.Folders.Add("C:\\");
    cleaner.CustomDirs.Add("C:\\Mine");
    cleaner.SetInclude(ciTemp | ciCustomDirs);
    cleaner.Execute();
    EXPECT_EQ(rows(cleaner), QStringList({
                                 "C:\\Mine\\|y.tmp|4|0|2",
                                 "C:\\Temp\\|x.tmp|4|0|4",
                             }));
    EXPECT_EQ(totals(cleaner), QStringList({"0|1|4", "2|1|2"}));
    EXPECT_EQ(cleaner.GetIncludeGroup(0)->FoundCount, 2);
    EXPECT_EQ(cleaner.Results.TotalSize(), 6);
}

TEST(DiskCleaner, AStoppedSearchStillAddsTheBrowserAndRecycleBinRows)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "complete");
        testsupport::TestEnv env;
        env.writeFile("C:\\Data\\junk.tmp", "123");
        env.writeFile("C:\\Temp\\t.log", "1234");
        env.writeFile("C:\\Mine\\m.txt", "12345");
        // The three cache entries add up to 100 + 20 + 3 = 123, the size of the Internet Explorer
        // row.
        seedUrlCache(env, cacheEntry("1", "http://example.com/a.html", 100) +
                              cacheEntry("2", "Cookie:test@example.com/", 20) +
                              cacheEntry("3", "Visited: test@http://example.com/", 3));
        env.writeFile(enginetest::roamingFirefox() + "profiles.ini", "[Profile0]\nName=default\nPath=p.default\n");
        // Three cache files of 10 bytes plus cookies, history and form history of 1 byte each give
        // 33. prefs.js is not counted.
        enginetest::seedFirefoxProfile(env, "p.default\\", 10, 1);
        env.writeFile("C:\\Data\\binned.txt", "1234567");
        ASSERT_TRUE(platform::moveToTrash("C:\\Data\\binned.txt"));

        TDiskCleaner cleaner;
        cleaner.AddMaskGroup("*.tmp", "", true);
        cleaner.Folders.Add("C:\\Data\\");
        cleaner.CustomDirs.Add("C:\\Mine\\");
        cleaner.SetInclude(ciTemp | ciTrashBins | ciCustomDirs | ciIE | ciFF | ciMRUs);
        QList<int> stages;
        cleaner.SetOnStage([&](TFileSearcher*, quint8 stage, qint32) { stages.append(stage); });
        cleaner.SetOnProgress([&](TFileSearcher* sender, quint8 kind, qint32, const QString&) {
            // Stopping at the first progress event of kind 1 ends the folder searches. The browser
            // and recycle bin rows are still added, and the searched groups are left with zero
            // totals: 123 + 33 + 7 = 163.
            if (stop && kind == 1) {
                sender->Stop();
            }
        });
        cleaner.Execute();

        QStringList expectedRows = {
            "soubory prohlížeče InternetExplorer|{Internet Explorer}|0|3|123",
            "soubory a nastavení prohlížeče Firefox|{Mozilla Firefox}|1|4|33",
            "položky v odpadkovém koši|{Odpadkový koš}|2|1|7",
        };
        QStringList expectedTotals = {"0|0|0", "2|0|0", "3|1|123", "4|1|33", "1|1|7"};
        // A complete run adds the three searched files of 3, 5 and 4 bytes, giving 163 + 12 = 175.
        if (!stop) {
            expectedRows << "C:\\Data\\|junk.tmp|4|0|3"
                         << "C:\\Mine\\|m.txt|6|2|5"
                         << "C:\\Temp\\|t.log|5|0|4";
            expectedTotals = QStringList{"0|1|4", "2|1|5", "3|1|123", "4|1|33", "1|1|7"};
        }
        EXPECT_EQ(rows(cleaner), expectedRows);
        EXPECT_EQ(totals(cleaner), expectedTotals);
        EXPECT_EQ(cleaner.Results.TotalSize(), stop ? 163 : 175);
        // The category walks raise progress events only: no stage of their own.
        EXPECT_EQ(stages, QList<int>({0, 1, 3, 4, 2}));
        EXPECT_EQ(cleaner.Stopped, stop);
    }
}

} // namespace

namespace {

// Each junk file as one row of its true size, found by its exact host path.
void expectOneRowPerFile(const TDiskCleaner& cleaner, const std::vector<testsupport::JunkFile>& files)
{
    // Rows are keyed by the host bytes of their full names, so two rows for one file are reported.
    // Every junk file must have a row of its exact size and a positive date, and the equal counts
    // rule out extra rows, such as one for the link or its target.
    QHash<QByteArray, const TFileInfoItem*> byHostPath;
    for (int i = 0; i < cleaner.Results.Count(); ++i) {
        const TFileInfoItem* row = cleaner.Results.Items(i);
        const QByteArray host = platform::toHostBytes(row->GetFullName());
        EXPECT_FALSE(byHostPath.contains(host)) << row->GetFullName().toStdString();
        byHostPath.insert(host, row);
    }
    qint64 total = 0;
    for (const testsupport::JunkFile& file : files) {
        SCOPED_TRACE(file.hostPath.toHex().toStdString());
        const TFileInfoItem* row = byHostPath.value(file.hostPath);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Size, file.size);
        EXPECT_GT(row->Date, 0.0);
        total += file.size;
    }
    EXPECT_EQ(cleaner.Results.Count(), int(files.size()));
    EXPECT_EQ(cleaner.Results.TotalSize(), total);
}

} // namespace

// Names holding ":", "*", "?", "\", a newline or bytes that are not UTF-8,
// in a searched folder and in the temporary folder, where a link "x:" leads
// out of the tree beside the file "x:victim.dat".
TEST(DiskCleaner, EveryHostNameIsOneRowOfItsOwnFileAndSize)
{
    testsupport::TestEnv env;
    env.makeFolder("C:\\Junk");
    env.writeFile("C:\\Outside\\victim.dat", "outside");
    std::vector<testsupport::JunkFile> files = testsupport::makeJunkNames(platform::toHostBytes("C:\\Junk"));
    const QByteArray temp = platform::toHostBytes("C:\\Temp");
    for (testsupport::JunkFile& file : testsupport::makeJunkNames(temp)) {
        files.push_back(std::move(file));
    }
    // The link "x:" sits beside the junk file "x:victim.dat". A name read as a link plus a file
    // name would reach Outside\victim.dat.
    ASSERT_EQ(::symlink(env.hostPath("C:\\Outside").toLocal8Bit().constData(), (temp + "/x:").constData()), 0);

    TDiskCleaner cleaner;
    cleaner.AddMaskGroup("*.tmp;*.dat", "", true);
    cleaner.Folders.Add("C:\\Junk\\");
    cleaner.SetInclude(ciTemp);
    cleaner.Execute();
    expectOneRowPerFile(cleaner, files);
    // The temporary-folder total counts the half of the files made in Temp. Its size is the whole
    // total minus what the mask group found.
    EXPECT_EQ(totals(cleaner),
              QStringList({QStringLiteral("0|%1|%2")
                               .arg(files.size() / 2)
                               .arg(cleaner.Results.TotalSize() - cleaner.GetIncludeGroup(0)->FoundSize)}));

    // Index 0 is deleted again and again, so each successful delete must drop its row; otherwise
    // the loop would not end. Each delete must report drDeleted and remove that exact host entry.
    while (cleaner.Results.Count() > 0) {
        const QByteArray host = platform::toHostBytes(cleaner.Results.Items(0)->GetFullName());
        ASSERT_EQ(cleaner.DeleteItem(0), drDeleted) << host.toHex().toStdString();
        EXPECT_FALSE(testsupport::hostEntryExists(host));
    }
    for (const testsupport::JunkFile& file : files) {
        EXPECT_FALSE(testsupport::hostEntryExists(file.hostPath)) << file.hostPath.toHex().toStdString();
    }
    // Deleting everything must leave the file outside the tree and the link "x:" itself in place.
    EXPECT_EQ(env.readFile("C:\\Outside\\victim.dat"), "outside");
    EXPECT_TRUE(testsupport::hostEntryExists(temp + "/x:"));
}
