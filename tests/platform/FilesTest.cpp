/*
 * Tests the Windows-style file layer over a sandboxed host tree. It covers listing with FindHandle
 * and attribute filters, the data each FindData entry carries, and the calls for deleting, moving,
 * making folders and expanding names. The FilesTest fixture builds drive C from a TestEnv with
 * these entries: plain, hidden and read-only files, Czech and Japanese names, a subfolder,
 * symlinks to a folder and to a file, a loop and a link to itself, and a host name holding a
 * backslash. Each test addresses these through "C:\\..." paths and checks the results against what
 * the host reports. Where a call fails, lastError() is read right after it.
 */
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Calls findFirst once, then findNext until it fails, and sorts the result. Comparisons therefore
// do not depend on the order in which the host directory yields its entries.
QStringList listNames(const QString& pathAndMask, quint32 filter)
{
    QStringList names;
    FindHandle find;
    FindData data;
    // The same FindData is filled again on each call, so its name is appended to the list before
    // the next findNext overwrites it.
    for (bool ok = find.findFirst(pathAndMask, filter, data); ok; ok = find.findNext(data)) {
        names << data.name;
    }
    names.sort();
    return names;
}

// The default filter admits every kind of entry, links included, so a lookup of one exact name
// succeeds whatever its attributes. It returns nullopt when findFirst matches nothing.
std::optional<FindData> findOne(const QString& path, quint32 filter = faAnyFile | faReparsePoint)
{
    FindHandle find;
    FindData data;
    if (!find.findFirst(path, filter, data)) {
        return std::nullopt;
    }
    return data;
}

class FilesTest : public ::testing::Test
{
protected:
    // Files are written under Windows paths, which TestEnv maps to host files. The data field
    // holds the host folder behind C:\data and is used for the POSIX calls that set up what the
    // Windows view cannot create.
    void SetUp() override
    {
        env.writeFile("C:\\data\\a.txt", "abc");
        env.writeFile("C:\\data\\.hidden", "h");
        env.writeFile("C:\\data\\readonly.txt", "r");
        env.writeFile("C:\\data\\Příliš žluťoučký.txt", "cz");
        env.writeFile("C:\\data\\日本.txt", "jp");
        env.writeFile("C:\\data\\sub\\inner.txt", "inner");
        data = env.hostPath("C:\\data");
        // Leaving only the owner-read bit, with no write bit, is what the tests expect to surface
        // as faReadOnly.
        ASSERT_TRUE(QFile::setPermissions(data + "/readonly.txt", QFileDevice::ReadOwner));
        ASSERT_EQ(::symlink("sub", QFile::encodeName(data + "/link_to_sub").constData()), 0);
        ASSERT_EQ(::symlink("a.txt", QFile::encodeName(data + "/link_to_file").constData()), 0);
        // "sub/up" points at its own parent, so following it while listing would recurse without
        // end.
        ASSERT_EQ(::symlink("..", QFile::encodeName(data + "/sub/up").constData()), 0); // a loop
        // "self" points at itself and never resolves, which makes it a broken link that must still
        // list as an entry.
        ASSERT_EQ(::symlink("self", QFile::encodeName(data + "/self").constData()), 0);
        // This host name holds a backslash, which a Windows path cannot spell directly. Opening it
        // for writing creates it empty.
        QFile odd(data + "/back\\slash");
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    }

    // gtest builds a new fixture for every test, so each test gets its own TestEnv and its own
    // copy of the tree.
    testsupport::TestEnv env;
    QString data;
};

TEST_F(FilesTest, AttributeFilterSkipsWhatItLacks)
{
    // A host name holding "\\" is listed with it spelled U+F05C.
    const QStringList files = {"a.txt",        "back" + QString(QChar(0xF05C)) + "slash",
                               "link_to_file", "Příliš žluťoučký.txt",
                               "readonly.txt", "self",
                               "日本.txt"};
    struct Case
    {
        const char* what;
        quint32 filter;
        QStringList extra; // beyond the plain files
    };
    // A filter only adds kinds of entries: plain files and file links pass even with a zero
    // filter. ".hidden" needs faHidden, and ".", "..", sub and link_to_sub need faDirectory.
    // "self" is a broken link and counts as a plain file in every case.
    const Case cases[] = {
        {"archive only", faArchive, {}},
        {"no filter bits", 0, {}},
        {"hidden", faArchive | faHidden, {".hidden"}},
        {"folders", faDirectory, {".", "..", "link_to_sub", "sub"}},
        {"everything", faAnyFile, {".", "..", ".hidden", "link_to_sub", "sub"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        QStringList expected = files + t.extra;
        expected.sort();
        // "*.*" also matches names without a dot, which "self" shows in every case.
        EXPECT_EQ(listNames("C:\\data\\*.*", t.filter), expected);
    }
    QStringList texts{"a.txt", "Příliš žluťoučký.txt", "readonly.txt", "日本.txt"};
    texts.sort();
    // The link and the backslash name drop out here only because their names do not end in ".txt",
    // even though the filter is faAnyFile.
    EXPECT_EQ(listNames("C:\\data\\*.txt", faAnyFile), texts);
}

TEST_F(FilesTest, EntriesCarryTheirOwnData)
{
    const auto a = findOne("C:\\data\\a.txt");
    ASSERT_TRUE(a);
    // A regular file reports faArchive alone, and its size of 3 is the length of "abc".
    EXPECT_EQ(a->attributes, faArchive);
    EXPECT_EQ(a->size, 3);
    struct stat st
    {};
    // lstat reads the host entry itself rather than a link target, so device and time are compared
    // with the same entry the listing saw.
    ASSERT_EQ(::lstat(QFile::encodeName(data + "/a.txt").constData(), &st), 0);
    EXPECT_EQ(a->device, static_cast<quint64>(st.st_dev));
    // lastWriteMSecs is whole milliseconds since the epoch: 12 s and 345,678,900 ns give 12 * 1000
    // + 345 = 12345, with the remainder dropped.
    EXPECT_EQ(a->lastWriteMSecs, st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000);

    const auto ro = findOne("C:\\data\\readonly.txt");
    ASSERT_TRUE(ro);
    EXPECT_EQ(ro->attributes, faArchive | faReadOnly);
    EXPECT_EQ(findOne("C:\\data\\.hidden")->attributes, faArchive | faHidden);
    EXPECT_EQ(findOne("C:\\data\\sub")->attributes, faDirectory);

    // Links report themselves, never their target.
    const auto linkDir = findOne("C:\\data\\link_to_sub");
    ASSERT_TRUE(linkDir);
    // A link to a folder carries both bits, so it passes a folder filter and can still be told
    // apart from a real folder.
    EXPECT_EQ(linkDir->attributes, faDirectory | faReparsePoint);
    EXPECT_TRUE(linkDir->isSymLink);
    EXPECT_EQ(linkDir->size, 3); // the link's own length: "sub"
    EXPECT_EQ(fileAttributes("C:\\data\\link_to_sub"), faDirectory | faReparsePoint);
    EXPECT_EQ(findOne("C:\\data\\link_to_file")->attributes, faArchive | faReparsePoint);
    // "self" has no folder behind it, so it reports as a link to a file.
    EXPECT_EQ(findOne("C:\\data\\self")->attributes, faArchive | faReparsePoint);
    // The loop "sub\up" -> ".." lists as a linked folder and is not followed.
    EXPECT_EQ(listNames("C:\\data\\sub\\*.*", faAnyFile), (QStringList{".", "..", "inner.txt", "up"}));
    EXPECT_EQ(findOne("C:\\data\\sub\\up")->attributes, faDirectory | faReparsePoint);
}

TEST_F(FilesTest, ListingEdgesAndErrors)
{
    // No "." and ".." at a drive's root.
    const QStringList root = listNames("C:\\*.*", faAnyFile);
    // "C:\\*.*" lists the host folder behind the drive root, which must not show the "." and ".."
    // that every other folder shows.
    EXPECT_FALSE(root.contains(".") || root.contains(".."));
    EXPECT_TRUE(root.contains("data"));

    // A plain name matches without regard to case, and reports the real name.
    const auto upper = findOne("C:\\data\\A.TXT");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->name, "a.txt");
    // Forward slashes and a lower-case drive letter are accepted as well.
    EXPECT_EQ(findOne("c:/data/a.txt")->name, "a.txt");

    FindHandle find;
    FindData d;
    // A mask that matches nothing gives ErrorFileNotFound. A missing folder or an unknown drive
    // such as Q: gives ErrorPathNotFound instead.
    EXPECT_FALSE(find.findFirst("C:\\data\\*.none", faAnyFile, d));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    EXPECT_FALSE(find.findFirst("C:\\data\\missing.txt", faAnyFile, d));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    EXPECT_FALSE(find.findFirst("C:\\nowhere\\*.*", faAnyFile, d));
    EXPECT_EQ(lastError(), ErrorPathNotFound);
    EXPECT_FALSE(find.findFirst("Q:\\*.*", faAnyFile, d));
    EXPECT_EQ(lastError(), ErrorPathNotFound);
    EXPECT_FALSE(find.findFirst("C:\\data\\", faAnyFile, d));    // an empty mask matches nothing
    // The folder exists but fails the filter, and this is reported as not found rather than as a
    // path error.
    EXPECT_FALSE(find.findFirst("C:\\data\\sub", faArchive, d)); // a folder without the folder bit
    EXPECT_EQ(lastError(), ErrorFileNotFound);

    // An exact name yields exactly one entry. The next findNext reports ErrorNoMoreItems, which is
    // a different error from not found.
    ASSERT_TRUE(find.findFirst("C:\\data\\sub\\inner.txt", faAnyFile, d));
    EXPECT_FALSE(find.findNext(d));
    EXPECT_EQ(lastError(), ErrorNoMoreItems);
    // sub holds inner.txt and the link up, so "*.txt" has exactly one match.
    ASSERT_TRUE(find.findFirst("C:\\data\\sub\\*.txt", faAnyFile, d));
    EXPECT_FALSE(find.findNext(d));
    EXPECT_EQ(lastError(), ErrorNoMoreItems);
}

// "a*.dat" beside "a-big.dat": the name is found by its spelling, exactly,
// while "a*.dat" typed as a path is a pattern and names no file.
TEST_F(FilesTest, ANameHoldingWildcardsIsLookedUpExactly)
{
    // QFile creates a host file literally named "a*.dat". The Windows view lists it with U+F02A in
    // place of "*".
    QFile small(data + "/a*.dat");
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("abc");
    small.close();
    // a-big.dat also matches the pattern "a*.dat". Its 100000 bytes tell it apart from the 3-byte
    // file.
    env.writeFile("C:\\data\\a-big.dat", QByteArray(100000, 'x'));
    const QString spelling = "C:\\data\\a" + QString(QChar(0xF02A)) + ".dat";

    const auto listed = findOne(spelling);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, "a" + QString(QChar(0xF02A)) + ".dat");
    EXPECT_EQ(listed->size, 3);
    FindData exact;
    // findExact takes the name as spelled, with no pattern matching and no case folding, which the
    // upper-case check below confirms.
    ASSERT_TRUE(findExact(spelling, exact));
    EXPECT_EQ(exact.size, 3);
    // Typed with a real "*", the name is a pattern, so findExact, fileExists and deleteFile all
    // refuse it and leave a-big.dat alone.
    EXPECT_FALSE(findExact("C:\\data\\a*.dat", exact));
    EXPECT_FALSE(findExact("C:\\data\\A" + QString(QChar(0xF02A)) + ".DAT", exact)) << "exact: no other case";
    EXPECT_FALSE(fileExists("C:\\data\\a*.dat"));
    EXPECT_FALSE(deleteFile("C:\\data\\a*.dat"));
    EXPECT_TRUE(fileExists("C:\\data\\a-big.dat"));
    EXPECT_TRUE(deleteFile(spelling));
    EXPECT_FALSE(QFile::exists(data + "/a*.dat"));
    EXPECT_TRUE(QFile::exists(data + "/a-big.dat"));
}

TEST_F(FilesTest, SparseFileOfFiveGigabytesHasItsExactSize)
{
    // 5 GiB + 123 is 5,368,709,243 bytes. Cut to 32 bits this would read 1,073,741,947, so the
    // check fails unless the full 64-bit size is kept.
    const qint64 size = 5LL * 1024 * 1024 * 1024 + 123;
    QFile big(data + "/big.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Growing the file with resize writes no data, so the test needs little real disk space.
    ASSERT_TRUE(big.resize(size));
    big.close();
    const auto found = findOne("C:\\data\\big.bin");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, size);
    // A wildcard listing must report the same 64-bit size as the exact lookup.
    EXPECT_EQ(findOne("C:\\data\\b*.bin")->size, size);
}

TEST_F(FilesTest, DeleteAndFolders)
{
    // A read-only file is refused and kept, as on Windows.
    EXPECT_FALSE(deleteFile("C:\\data\\readonly.txt"));
    EXPECT_EQ(lastError(), ErrorAccessDenied);
    EXPECT_TRUE(fileExists("C:\\data\\readonly.txt"));
    // Setting faArchive alone clears faReadOnly and gives the host file back its write bit, so the
    // delete can succeed.
    ASSERT_TRUE(setFileAttributes("C:\\data\\readonly.txt", faArchive));
    EXPECT_EQ(fileAttributes("C:\\data\\readonly.txt"), faArchive);
    EXPECT_TRUE(deleteFile("C:\\data\\readonly.txt"));
    EXPECT_FALSE(fileExists("C:\\data\\readonly.txt"));
    // The hidden bit does not stick on a.txt, and faArchive is reported even though it was not
    // passed.
    ASSERT_TRUE(setFileAttributes("C:\\data\\a.txt", faReadOnly | faHidden));
    EXPECT_EQ(fileAttributes("C:\\data\\a.txt"), faArchive | faReadOnly);

    EXPECT_FALSE(deleteFile("C:\\data\\missing.txt"));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    // Never a folder, nor the folder behind a link.
    EXPECT_FALSE(deleteFile("C:\\data\\sub"));
    EXPECT_EQ(lastError(), ErrorAccessDenied);
    // link_to_sub resolves as a folder link and is refused as well, and the folder behind it
    // survives.
    EXPECT_FALSE(deleteFile("C:\\data\\link_to_sub"));
    EXPECT_TRUE(directoryExists("C:\\data\\sub"));
    // A link to a file is removed as the link itself, so its target stays.
    EXPECT_TRUE(deleteFile("C:\\data\\link_to_file"));
    EXPECT_TRUE(fileExists("C:\\data\\a.txt"));

    // Only empty folders; a link to a folder goes as a link.
    EXPECT_FALSE(removeDirectory("C:\\data\\sub"));
    EXPECT_EQ(lastError(), ErrorDirNotEmpty);
    EXPECT_FALSE(removeDirectory("C:\\data\\a.txt"));
    // Removing a file as a folder gives ErrorDirectory.
    EXPECT_EQ(lastError(), ErrorDirectory);
    // Only the link goes; the real folder and its contents remain.
    EXPECT_TRUE(removeDirectory("C:\\data\\link_to_sub"));
    EXPECT_TRUE(QFileInfo::exists(data + "/sub/inner.txt"));
    EXPECT_FALSE(removeDirectory("C:\\"));

    EXPECT_TRUE(createDirectory("C:\\data\\new"));
    // A second create gives ErrorAlreadyExists. A missing parent gives ErrorPathNotFound, because
    // createDirectory makes one level only.
    EXPECT_FALSE(createDirectory("C:\\data\\new"));
    EXPECT_EQ(lastError(), ErrorAlreadyExists);
    EXPECT_FALSE(createDirectory("C:\\data\\no\\such"));
    EXPECT_EQ(lastError(), ErrorPathNotFound);
    EXPECT_TRUE(removeDirectory("C:\\data\\new\\"));
    // forceDirectories makes every missing level and accepts a trailing backslash. It succeeds on
    // a path that already exists and fails on an unknown drive.
    EXPECT_TRUE(forceDirectories("C:\\data\\x\\y\\z\\"));
    EXPECT_TRUE(directoryExists("C:\\data\\x\\y\\z"));
    EXPECT_TRUE(forceDirectories("C:\\data\\x\\y"));
    EXPECT_FALSE(forceDirectories("Q:\\a"));

    EXPECT_TRUE(fileExists("C:\\data\\self")); // a broken link is still an entry
    // fileExists is false for a folder, while directoryExists follows the loop link up to a
    // folder.
    EXPECT_FALSE(fileExists("C:\\data\\sub"));
    EXPECT_TRUE(directoryExists("C:\\data\\sub\\up"));
    EXPECT_FALSE(directoryExists("C:\\data\\a.txt"));
    // A missing name yields InvalidFileAttributes, not zero.
    EXPECT_EQ(fileAttributes("C:\\data\\gone"), InvalidFileAttributes);
}

TEST_F(FilesTest, MoveNeverOverwrites)
{
    // The target exists, so the move is refused and ".hidden" keeps its content "h".
    EXPECT_FALSE(moveFile("C:\\data\\a.txt", "C:\\data\\.hidden"));
    EXPECT_EQ(lastError(), ErrorAlreadyExists);
    EXPECT_EQ(env.readFile("C:\\data\\.hidden"), "h");
    EXPECT_TRUE(moveFile("C:\\data\\a.txt", "C:\\data\\sub\\moved.txt"));
    EXPECT_EQ(env.readFile("C:\\data\\sub\\moved.txt"), "abc");
    EXPECT_FALSE(fileExists("C:\\data\\a.txt"));
    // Once a.txt has moved, moving it again reports a missing source.
    EXPECT_FALSE(moveFile("C:\\data\\a.txt", "C:\\data\\b.txt"));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
}

TEST_F(FilesTest, CurrentFolderOfTheWindowsView)
{
    const QString hostCwd = QDir::currentPath();
    // The current folder lives only in the Windows view. It is stored without the trailing
    // backslash, and the process's own working folder stays where it was.
    ASSERT_TRUE(setCurrentDirectory("C:\\data\\sub\\"));
    EXPECT_EQ(currentDirectory(), "C:\\data\\sub");
    EXPECT_EQ(QDir::currentPath(), hostCwd); // the process's own folder never moves
    // Drive D is added so that "D:x.txt" can resolve; with no current folder of its own, it
    // resolves from the drive root.
    env.addDrive('D');
    struct Case
    {
        QString path, full;
    };
    // Relative names and "C:x.txt" resolve from C's current folder, and "\\Temp\\" resolves from
    // the drive root with its trailing backslash kept. "." and ".." collapse and "/" becomes "\\".
    // Wildcards and server shares pass through unchanged, and an empty name stays empty.
    const Case cases[] = {
        {"x.txt", "C:\\data\\sub\\x.txt"},
        {"..\\a.txt", "C:\\data\\a.txt"},
        {"\\Temp\\", "C:\\Temp\\"},
        {"C:x.txt", "C:\\data\\sub\\x.txt"},
        {"D:x.txt", "D:\\x.txt"},
        {"c:/a/./b/../c", "C:\\a\\c"},
        {"C:\\a\\*.*", "C:\\a\\*.*"},
        {"\\\\server\\share\\f", "\\\\server\\share\\f"},
        {"", ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.path.toStdString());
        EXPECT_EQ(expandFileName(t.path), t.full);
    }
    // A relative mask lists the current folder.
    EXPECT_EQ(listNames("*.txt", faAnyFile), (QStringList{"inner.txt"}));
    EXPECT_TRUE(fileExists("inner.txt"));
    // A failed change leaves the previous current folder in place.
    EXPECT_FALSE(setCurrentDirectory("C:\\nowhere"));
    EXPECT_EQ(currentDirectory(), "C:\\data\\sub");
    ASSERT_TRUE(setCurrentDirectory("C:\\"));
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_EQ(expandFileName("data"), "C:\\data");
}

} // namespace
