/*
 * Tests the mapping between Windows paths and host paths through the drive table in the host
 * settings, plus the small path-string helpers. The fixture maps C: to drives/C under the test
 * root, D: to a drive of its own, and E: to a folder inside C:, so the host-to-Windows direction
 * has two candidate roots to choose between. Both directions answer an empty string when a path
 * falls outside every drive.
 */
#include "platform/Paths.h"
#include "platform/Host.h"
#include "tests/support/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // C: gets no addDrive call; TestEnv already provides it.
        c = env.root() + "/drives/C";
        d = env.addDrive('D');
        // A drive whose root lies inside C: maps its paths back to itself.
        e = env.addDrive('E', 3, {}, c + "/mnt/e");
    }

    testsupport::TestEnv env;
    QString c, d, e;
};

TEST_F(PathsTest, WindowsToHost)
{
    struct Case
    {
        QString windows;
        QString host; // "" when the path does not map
    };
    // Letter case, '/' separators, doubled separators, '.' and '..' are normalised; '..' at the
    // root stays at the root, so C:\..\..\etc\passwd lands inside C:.
    const Case cases[] = {
        {"C:\\", c},
        {"C:", c},
        {"c:\\Temp\\", c + "/Temp"},
        {"C:\\Temp\\x.txt", c + "/Temp/x.txt"},
        {"C:/Temp/x.txt", c + "/Temp/x.txt"},
        {"C:\\Temp\\\\x.txt", c + "/Temp/x.txt"},
        {"C:\\Temp\\.\\Sub\\..\\x.txt", c + "/Temp/x.txt"},
        {"C:\\..\\..\\etc\\passwd", c + "/etc/passwd"}, // never above the drive's root
        {"C:\\Česká Složka\\Übung.TXT", c + "/Česká Složka/Übung.TXT"},
        {"D:\\a b\\c", d + "/a b/c"},
        {"E:\\x", c + "/mnt/e/x"},
        {"F:\\x", ""},
        {"A:\\", ""},
        {"C:relative", ""},
        {"relative\\x", ""},
        {"\\x", ""},
        {"\\\\server\\share\\x", ""},
        {"", ""},
    };
    // Only a drive letter followed by a root separator maps; drive-relative, relative, rooted, UNC
    // and empty paths give an empty string.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.windows.toStdString());
        EXPECT_EQ(toHostPath(t.windows), t.host);
    }
}

TEST_F(PathsTest, HostToWindowsTakesTheLongestRoot)
{
    struct Case
    {
        QString host;
        QString windows;
    };
    // c/mnt/e matches both C:'s root and E:'s and the longer one, E:, wins; c/mnt/eleven only
    // shares a text prefix with E:'s root and stays on C:.
    const Case cases[] = {
        {c, "C:\\"},
        {c + "/", "C:\\"},
        {c + "/Temp/x.txt", "C:\\Temp\\x.txt"},
        {c + "/mnt", "C:\\mnt"},
        {c + "/mnt/e", "E:\\"},
        {c + "/mnt/e/sub/f", "E:\\sub\\f"},
        {c + "/mnt/eleven", "C:\\mnt\\eleven"}, // a root matches whole components only
        {d + "/Š", "D:\\Š"},
        {env.root() + "/elsewhere", ""},
        {"relative/x", ""},
        {c + "/back\\slash", QString("C:\\back") + QChar(0xF05C) + "slash"},
    };
    // A backslash inside a host name is an ordinary character there, so it is spelled as U+F05C,
    // 0xF000 + 0x5C, instead of splitting the path.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.host.toStdString());
        EXPECT_EQ(toWindowsPath(t.host), t.windows);
    }
}

TEST_F(PathsTest, DriveMapFollowsHostIni)
{
    QList<QChar> letters;
    for (const DriveMapping& m : mappedDrives()) {
        letters << m.letter;
    }
    // The drives set up by the fixture come back in the order C, D, E.
    EXPECT_EQ(letters, (QList<QChar>{'C', 'D', 'E'}));
    EXPECT_EQ(driveRoot('d').value_or(""), d);

    // A lower-case letter and a trailing slash are accepted; the root is stored without the slash
    // and the type lands in the Drive G section of the host settings.
    ASSERT_TRUE(mapDrive('g', env.root() + "/drives/G/", 2));
    EXPECT_EQ(driveRoot('G').value_or(""), env.root() + "/drives/G");
    EXPECT_EQ(Host::value("Drive G", "Type"), "2");
    // A: is refused, as is a relative folder.
    EXPECT_FALSE(mapDrive('A', env.root()));
    EXPECT_FALSE(mapDrive('H', "relative/folder"));

    ASSERT_TRUE(unmapDrive('D'));
    EXPECT_FALSE(driveRoot('D').has_value());
    EXPECT_EQ(toHostPath("D:\\a"), "");
}

TEST(PathHelpers, SplitAndTrailingBackslash)
{
    struct Case
    {
        QString path, folder, name;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt"}, {"C:\\a\\", "C:\\a\\", ""}, {"C:\\", "C:\\", ""}, {"b.txt", "", "b.txt"},
        {"C:\\a/b.txt", "C:\\", "a/b.txt"}, // "/" does not split
    };
    // extractFilePath keeps the trailing backslash, so folder plus name rebuilds the path; only
    // '\' splits.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.path.toStdString());
        EXPECT_EQ(extractFilePath(t.path), t.folder);
        EXPECT_EQ(extractFileName(t.path), t.name);
    }
    EXPECT_EQ(includeTrailingBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(includeTrailingBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(includeTrailingBackslash(""), "\\");
    EXPECT_EQ(excludeTrailingBackslash("C:\\a\\"), "C:\\a");
    // The root loses its backslash too, leaving C:.
    EXPECT_EQ(excludeTrailingBackslash("C:\\"), "C:");
}

} // namespace
