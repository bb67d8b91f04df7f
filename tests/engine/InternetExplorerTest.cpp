// The URL cache walker: URL kinds, sizes, cleaning and the history folders.

#include "engine/TInternetExplorer.h"

#include "tests/engine/EngineFixtures.h"
#include "tests/support/TestEnv.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using enginetest::cachedUrls;
using enginetest::cacheEntry;
using enginetest::seedUrlCache;

// Each case starts from kind 99 and "old" strings, so every expectation proves SplitUrl writes all
// three outputs, even for an empty URL.
TEST(InternetExplorer, SplitUrlTellsFilesCookiesAndHistory)
{
    struct Case
    {
        QString url;
        quint8 kind;
        QString address, user;
    };
    // A "Cookie:" URL gives the part after '@' as the address and the name with its '@' as the
    // user. A "Visited:" URL keeps the space after the colon in the user. A "Visited:" URL without
    // '@' stays whole as its address, with no user.
    const Case cases[] = {
        {"http://www.example.com/a/b.gif", ceFile, "www.example.com/a/b.gif", ""},
        {"https://x.org/", ceFile, "x.org/", ""},
        {"Cookie:jana@www.example.com/", ceCookie, "www.example.com/", "jana@"},
        {"Visited: jana@http://example.com/index.html", ceHistory, "http://example.com/index.html", " jana@"},
        {"Visited:nobody", ceHistory, "Visited:nobody", ""},
        {"cookie:jana@host/", ceFile, "na@host/", ""}, // the kind prefixes are case-sensitive
        {"noscheme", ceFile, "scheme", ""},
        {"", ceFile, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        quint8 kind = 99;
        QString address = "old";
        QString user = "old";
        TInternetExplorer::SplitUrl(c.url, kind, address, user);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(user, c.user);
    }
}

TEST(InternetExplorer, AWalkReadsEveryEntryAndEndsOnNoMoreItems)
{
    testsupport::TestEnv env;
    // The "[broken]" section has a LocalFile but no URL and must yield no record. Entry 4's size
    // 0x100000005 carries 5 in its low 32 bits.
    seedUrlCache(env, cacheEntry("1", "http://example.com/a.html", 100) +
                          "[broken]\nLocalFile=C:\\x\n" + // no URL: no entry
                          cacheEntry("2", "Cookie:test@example.com/", 20) +
                          cacheEntry("3", "Visited: test@http://example.com/", 3) +
                          cacheEntry("4", "http://example.com/big.iso", 0x100000005LL));
    TInternetExplorer explorer;
    TCacheRecord rec;
    explorer.FindFirst(rec);
    EXPECT_EQ(rec.Url, "http://example.com/a.html");
    EXPECT_EQ(rec.Kind, ceFile);
    EXPECT_EQ(rec.Extension, "htm");
    // The first entry carries its modification time, the others their sync time, as UTC fields.
    EXPECT_DOUBLE_EQ(rec.Date, 45413.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0);
    QStringList urls{rec.Url};
    // The loop stops on either end marker, error 259 or kind ceEnd. ASSERT_LT makes a walk that
    // never ends fail after ten records instead of hanging.
    for (;;) {
        explorer.FindNext(rec);
        if (explorer.LastError == 259 || rec.Kind == ceEnd) {
            break;
        }
        urls.append(rec.Url);
        // Every later entry carries the same sync time, half a day past its day number.
        EXPECT_DOUBLE_EQ(rec.Date, 45414.5);
        ASSERT_LT(urls.size(), 10);
    }
    explorer.FindClose();
    EXPECT_EQ(urls, QStringList({"http://example.com/a.html", "Cookie:test@example.com/",
                                 "Visited: test@http://example.com/", "http://example.com/big.iso"}));
    EXPECT_EQ(explorer.LastError, 259u);
    EXPECT_EQ(rec.Kind, ceEnd);

    qint64 cache = -1;
    qint64 cookies = -1;
    qint64 history = -1;
    explorer.GetSizes(cache, cookies, history);
    // Cache is 100 + 5 = 105, cookies 20 and history 3, and GetTotalSize sums them to 128.
    EXPECT_EQ(cache, 105); // only the low 32 bits of a size count
    EXPECT_EQ(cookies, 20);
    EXPECT_EQ(history, 3);
    EXPECT_EQ(explorer.GetTotalSize(), 128);
}

// On an empty cache FindFirst still resets the record: the leftover Url becomes empty, Date -1 and
// Kind ceEnd. Clean then has nothing to remove.
TEST(InternetExplorer, AnEmptyCacheGivesAnEndRecordAndZeros)
{
    testsupport::TestEnv env;
    TInternetExplorer explorer;
    TCacheRecord rec;
    rec.Url = "left";
    explorer.FindFirst(rec);
    EXPECT_EQ(rec.Kind, ceEnd);
    EXPECT_EQ(rec.Url, "");
    EXPECT_EQ(rec.Date, -1.0);
    qint64 cache = -1;
    qint64 cookies = -1;
    qint64 history = -1;
    explorer.GetSizes(cache, cookies, history);
    EXPECT_EQ(cache + cookies + history, 0);
    explorer.Clean(true, true, true);
    EXPECT_TRUE(cachedUrls().isEmpty());
}

// Each case seeds a fresh cache. The entry seeded with the last argument true stays in every case,
// even when all three kinds are chosen, and the file it names outside the cache folder is never
// deleted.
TEST(InternetExplorer, CleanDeletesTheChosenKindsOnly)
{
    struct Case
    {
        bool cache, cookies, history;
        QStringList left;
    };
    const QString file = "http://example.com/a.html";
    const QString locked = "http://example.com/locked.css";
    const QString cookie = "Cookie:test@example.com/";
    const QString visited = "Visited: test@http://example.com/";
    const Case cases[] = {
        {true, false, false, {locked, cookie, visited}},
        {false, true, false, {file, locked, visited}},
        {false, false, true, {file, locked, cookie}},
        {true, true, true, {locked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cache << c.cookies << c.history);
        testsupport::TestEnv env;
        const QString cached = "C:\\Users\\test\\Temporary Internet Files\\Content.IE5\\AB\\a[1].htm";
        const QString outside = "C:\\Users\\test\\Documents\\keep.htm";
        env.writeFile(cached, "data");
        env.writeFile(outside, "mine");
        seedUrlCache(env, cacheEntry("1", file, 10, cached) + cacheEntry("2", locked, 5, outside, true) +
                              cacheEntry("3", cookie, 1) + cacheEntry("4", visited, 1));
        TInternetExplorer explorer;
        explorer.Clean(c.cache, c.cookies, c.history);
        EXPECT_EQ(cachedUrls(), c.left);
        // The cached file on disk goes only when the cache kind is chosen.
        EXPECT_EQ(env.exists(cached), !c.cache);
        EXPECT_TRUE(env.exists(outside));
    }
}

// CleanHistoryFolders removes every subfolder of the History folder, nested ones included, but
// keeps the folder and its own index.dat. It returns true when nothing was left behind.
TEST(InternetExplorer, HistoryFoldersAreRemovedDeepestFirst)
{
    testsupport::TestEnv env;
    const QString h = "C:\\Users\\test\\History\\";
    env.writeFile(h + "index.dat", "top");
    env.writeFile(h + "History.IE5\\index.dat", "1");
    env.writeFile(h + "History.IE5\\MSHist01\\index.dat", "2");
    env.writeFile(h + "History.IE5\\MSHist01\\deeper\\index.dat", "3");
    env.writeFile(h + "Other\\index.dat", "4");
    TInternetExplorer explorer;
    EXPECT_TRUE(explorer.CleanHistoryFolders());
    EXPECT_TRUE(env.exists(h + "index.dat")); // the History folder itself stays, with its own index
    EXPECT_FALSE(env.exists(h + "History.IE5"));
    EXPECT_FALSE(env.exists(h + "Other"));

    // A folder that holds other files stays, and says so.
    env.writeFile(h + "Kept\\index.dat", "5");
    env.writeFile(h + "Kept\\notes.txt", "6");
    // Kept cannot go because notes.txt remains, so the call returns false, yet the index.dat
    // inside it is still deleted.
    EXPECT_FALSE(explorer.CleanHistoryFolders());
    EXPECT_FALSE(env.exists(h + "Kept\\index.dat"));
    EXPECT_TRUE(env.exists(h + "Kept\\notes.txt"));

    // Without subfolders nothing is deleted.
    QFile::remove(env.hostPath(h + "Kept\\notes.txt"));
    EXPECT_TRUE(explorer.CleanHistoryFolders());
    // A second call with nothing left to remove still returns true.
    EXPECT_TRUE(explorer.CleanHistoryFolders());
    EXPECT_TRUE(env.exists(h + "index.dat"));
}

// Each bad History value must make CleanHistoryFolders return false and delete nothing, neither at
// the drive root nor in the default history folder.
TEST(InternetExplorer, HistoryCleaningNeedsAnExistingAbsoluteFolder)
{
    struct Case
    {
        const char* what;
        QString hostValue; // relative to the sandbox's C: drive when it starts with "/"
    };
    const Case cases[] = {
        {"empty", ""},
        {"relative", "History"},
        {"the drive's root", "/"},
        {"missing", "/Missing/History"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEnv env;
        const QString driveC = env.root() + "/drives/C";
        // Values starting with "/" are placed under the sandbox's C: drive, so "/" is that drive's
        // root and "/Missing/History" does not exist.
        env.setHostValue("Folders", "History", c.hostValue.startsWith("/") ? driveC + c.hostValue : c.hostValue);
        env.writeFile("C:\\Sub\\index.dat", "root data");
        // The default history folder is seeded too, so falling back to it instead of failing would
        // show.
        env.writeFile("C:\\Users\\test\\History\\Sub\\index.dat", "history");
        platform::setCurrentDirectory("C:\\");
        TInternetExplorer explorer;
        EXPECT_FALSE(explorer.CleanHistoryFolders());
        EXPECT_TRUE(env.exists("C:\\Sub\\index.dat"));
        EXPECT_TRUE(env.exists("C:\\Users\\test\\History\\Sub\\index.dat"));
    }
}

} // namespace
