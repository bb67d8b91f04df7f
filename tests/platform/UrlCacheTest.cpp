// The URL-cache store: the buffer protocol of the walk, deletion, locks.

#include "platform/UrlCache.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Each test gets a fresh TestEnv; seed and store write and read the raw urlcache.ini under
// env.prefix(), so a test sets exact bytes and line endings and compares the saved file byte for
// byte.
class UrlCacheTest : public ::testing::Test
{
protected:
    void seed(const QByteArray& text)
    {
        QFile file(env.prefix() + "/urlcache.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray store() const
    {
        QFile file(env.prefix() + "/urlcache.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::TestEnv env;
};

TEST_F(UrlCacheTest, AnEntryNeedsABufferOfItsSize)
{
    // Size=4294967301 is 2^32 + 5, expected back as sizeHigh 1 and sizeLow 5; the second entry's
    // key is "url" in lower case with spaces around "=", and it still gives its URL.
    seed("; comment\r\n[a]\r\nUrl=http://x/1\r\nSize=4294967301\r\nModified=2024-01-02 03:04:05\r\n"
         "Extension=gif\r\n[b]\r\nurl = Cookie:me@x/\r\n");
    quint32 size = 0;
    // A null buffer with size 0 opens no walk: the call returns 0, sets ErrorInsufficientBuffer
    // and writes the first entry's need into size.
    EXPECT_EQ(findFirstUrlCacheEntry({}, nullptr, size), 0);
    EXPECT_EQ(lastError(), ErrorInsufficientBuffer);
    const quint32 needed = size;
    EXPECT_GT(needed, 0u);

    UrlCacheEntryInfo info;
    // One byte short still fails, and size is set back to the needed count.
    size = needed - 1;
    EXPECT_EQ(findFirstUrlCacheEntry({}, &info, size), 0);
    EXPECT_EQ(size, needed);
    const UrlCacheFindHandle handle = findFirstUrlCacheEntry({}, &info, size);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(info.sourceUrlName, "http://x/1");
    EXPECT_EQ(info.sizeLow, 5u);
    EXPECT_EQ(info.sizeHigh, 1u);
    EXPECT_EQ(info.lastModifiedTime, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_FALSE(info.lastSyncTime.isValid());
    EXPECT_EQ(info.fileExtension, "gif");

    // A small buffer leaves the walk on the entry.
    size = 0;
    EXPECT_FALSE(findNextUrlCacheEntry(handle, nullptr, size));
    EXPECT_EQ(lastError(), ErrorInsufficientBuffer);
    // The first failure already set size to the next entry's need, yet a null buffer fails again;
    // only a real buffer moves the walk on.
    EXPECT_FALSE(findNextUrlCacheEntry(handle, nullptr, size));
    ASSERT_TRUE(findNextUrlCacheEntry(handle, &info, size));
    EXPECT_EQ(info.sourceUrlName, "Cookie:me@x/");
    size = 1000;
    EXPECT_FALSE(findNextUrlCacheEntry(handle, &info, size));
    EXPECT_EQ(lastError(), ErrorNoMoreItems);
    EXPECT_TRUE(findCloseUrlCache(handle));
    EXPECT_FALSE(findNextUrlCacheEntry(handle, &info, size));
    EXPECT_EQ(lastError(), ErrorInvalidHandle);

    size = 1000;
    // "cookie:" matches the stored "Cookie:" without regard to case and skips the http entry.
    const UrlCacheFindHandle cookies = findFirstUrlCacheEntry("cookie:", &info, size);
    ASSERT_GT(cookies, 0);
    EXPECT_EQ(info.sourceUrlName, "Cookie:me@x/");
    findCloseUrlCache(cookies);
}

TEST_F(UrlCacheTest, DeletedEntriesTakeTheirBlankLinesAlong)
{
    // Expected trace: [1] goes with its blank line, [2] with its two, and [4] with its lines. The
    // leading comment and its blank line, "; kept" before [3], and the blank line after [3] all
    // stay.
    seed("; the cache\r\n\r\n[1]\r\nUrl=http://a/\r\n\r\n[2]\r\nUrl=http://b/\r\n\r\n\r\n; kept\r\n[3]\r\n"
         "Url=http://c/\r\n\r\n[4]\r\nUrl=http://d/\r\n");
    quint32 size = 0;
    const UrlCacheFindHandle walk = findFirstUrlCacheEntry({}, nullptr, size);
    EXPECT_EQ(walk, 0);
    // Deleted inside a walk of the cache, as the windows do: saved once at its end.
    UrlCacheEntryInfo info;
    size = 4096;
    const UrlCacheFindHandle handle = findFirstUrlCacheEntry({}, &info, size);
    ASSERT_NE(handle, 0);
    for (const char* url : {"http://a/", "http://b/", "http://d/"}) {
        EXPECT_TRUE(deleteUrlCacheEntry(url)) << url;
    }
    ASSERT_TRUE(findCloseUrlCache(handle));
    EXPECT_EQ(store(), "; the cache\r\n\r\n; kept\r\n[3]\r\nUrl=http://c/\r\n\r\n");
}

TEST_F(UrlCacheTest, AnEmptyOrMissingStoreHasNoEntries)
{
    quint32 size = 0;
    EXPECT_EQ(findFirstUrlCacheEntry({}, nullptr, size), 0);
    EXPECT_EQ(lastError(), ErrorNoMoreItems);
    EXPECT_FALSE(deleteUrlCacheEntry("http://x/"));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
}

TEST_F(UrlCacheTest, LockedEntriesNeedUnlockingAndDeletionsWaitForTheWalk)
{
    seed("[a]\nUrl=http://x/1\nLocked=1\n[b]\nUrl=http://x/2\n[c]\nUrl=http://x/3\n");
    // Locked=1 refuses deletion with ErrorAccessDenied until unlockUrlCacheEntryFile clears it;
    // with no walk open, the next deletion is saved at once.
    EXPECT_FALSE(deleteUrlCacheEntry("http://x/1"));
    EXPECT_EQ(lastError(), ErrorAccessDenied);
    EXPECT_TRUE(unlockUrlCacheEntryFile("http://x/1", 0));
    EXPECT_TRUE(deleteUrlCacheEntry("http://x/1"));
    EXPECT_FALSE(store().contains("http://x/1"));

    UrlCacheEntryInfo info;
    quint32 size = 1000;
    const UrlCacheFindHandle handle = findFirstUrlCacheEntry({}, &info, size);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(deleteUrlCacheEntry("http://x/2"));
    EXPECT_TRUE(store().contains("http://x/2")); // written when the walk closes
    // An entry already marked for deletion in the open walk counts as gone, so a second deletion
    // fails.
    EXPECT_FALSE(deleteUrlCacheEntry("http://x/2"));
    size = 1000;
    ASSERT_TRUE(findNextUrlCacheEntry(handle, &info, size)); // the walk sees its starting state
    EXPECT_EQ(info.sourceUrlName, "http://x/3");
    findCloseUrlCache(handle);
    EXPECT_EQ(store(), "[c]\nUrl=http://x/3\n");
}

TEST_F(UrlCacheTest, AFailedSaveKeepsEveryEntryAndItsFile)
{
    const QString cached = "C:\\Users\\test\\Temporary Internet Files\\a.gif";
    env.writeFile(cached, "gif");
    const QByteArray text =
        "; seeded by hand\r\n[a]\r\nUrl=http://x/1\r\nLocalFile=" + cached.toUtf8() +
        "\r\n[no url]\r\nNote=kept\r\n[b]\nurl = http://x/2\nLocked=1\n; about c\n[c]\nUrl=http://x/3\n";
    seed(text);
    // failFileWritesAfter(0) fails the next write at its first byte, and -1 lifts the limit; the
    // lambda is true only for a failed call with ErrorWriteFault.
    const auto fails = [](const std::function<bool()>& call) {
        failFileWritesAfter(0);
        const bool result = call();
        failFileWritesAfter(-1);
        return !result && lastError() == ErrorWriteFault;
    };

    // Deleted on its own, in a walk, and unlocked: each failure is said and nothing changes.
    EXPECT_TRUE(fails([] { return deleteUrlCacheEntry("http://x/1"); }));
    EXPECT_TRUE(fails([] { return unlockUrlCacheEntryFile("http://x/2", 0); }));
    quint32 size = 1000;
    UrlCacheEntryInfo info;
    UrlCacheFindHandle handle = findFirstUrlCacheEntry({}, &info, size);
    ASSERT_GT(handle, 0);
    // Inside the walk this deletion only marks the entry and succeeds; the save, and so the
    // failure, comes at findCloseUrlCache.
    EXPECT_TRUE(deleteUrlCacheEntry("http://x/1"));
    EXPECT_TRUE(fails([&] { return findCloseUrlCache(handle); }));
    EXPECT_EQ(store(), text);
    EXPECT_TRUE(env.exists(cached));
    size = 1000;
    handle = findFirstUrlCacheEntry("http://x/1", &info, size);
    EXPECT_GT(handle, 0) << "the entry is still there";
    findCloseUrlCache(handle);

    // Saved: the entry's lines go, then its file; the lines of everything
    // else stay as they were, the unlocked entry's lock line excepted.
    ASSERT_TRUE(unlockUrlCacheEntryFile("http://x/2", 0));
    ASSERT_TRUE(deleteUrlCacheEntry("http://x/1"));
    // Trace: both CRLF lines of [a] go and [no url] stays. [b]'s Locked=1 becomes Locked=0, and
    // only that line now ends in CRLF, while its neighbours keep LF.
    EXPECT_EQ(store(), "; seeded by hand\r\n[no url]\r\nNote=kept\r\n[b]\nurl = http://x/2\nLocked=0\r\n; about c\n"
                       "[c]\nUrl=http://x/3\n");
    EXPECT_FALSE(env.exists(cached));
}

// A cached copy whose host name is no UTF-8 (spelled with escapes in the
// store) goes with its entry like any other.
TEST_F(UrlCacheTest, TheCachedFileOfAnyHostNameGoesWithItsEntry)
{
    const QString folder = "C:\\Users\\test\\Temporary Internet Files\\";
    env.writeFile(folder + "keep.gif", "keep");
    // The file name carries a byte that is not valid UTF-8, so its path is built and created as
    // raw host bytes with open(2).
    const QByteArray host = toHostBytes(folder) + "/bad\xff:.gif";
    const int fd = ::open(host.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString cached = hostBytesToWindowsPath(host);
    // The Windows path must map back to the same bytes, or the store would name another file.
    ASSERT_EQ(toHostBytes(cached), host);
    seed("[a]\nUrl=http://x/1\nLocalFile=" + cached.toUtf8() + "\n");
    ASSERT_TRUE(deleteUrlCacheEntry("http://x/1"));
    // access returns -1 once the file is gone, while keep.gif beside it stays.
    EXPECT_EQ(::access(host.constData(), F_OK), -1);
    EXPECT_TRUE(env.exists(folder + "keep.gif"));
}

} // namespace
} // namespace platform
