// The cleaner settings file "vostrelly.ini": its defaults, a round trip of
// every key, the numbered lists and the two group sections.

#include "ui/cleaner/DiskCleanerIni.h"

#include "core/IniFiles.h"
#include "engine/TFileSearcher.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each call to ini() opens a new TIniFile that is destroyed at the end of its statement, so every
// read and write gets its own object. The fileText() checks made after a write rely on the text
// being in the file by then.
class DiskCleanerIniTest : public ::testing::Test
{
protected:
    std::unique_ptr<TIniFile> ini() { return OpenProgramIni(kDiskCleanerIniName); }

    // writeText and fileText bypass TIniFile and use raw CRLF text at a fixed path, which the
    // tests treat as the file ini() opens. This lets a test plant misspelt keys, bad numbers or
    // gaps that WriteDiskCleanerSettings would never produce.
    void writeText(const QString& text) { env.writeFile("C:\\Program\\vostrelly.ini", text.toUtf8()); }

    QString fileText() const { return QString::fromUtf8(env.readFile("C:\\Program\\vostrelly.ini")); }

    testsupport::TestEnv env;
};

} // namespace

TEST_F(DiskCleanerIniTest, AMissingFileGivesTheDefaults)
{
    const DiskCleanerSettings s = ReadDiskCleanerSettings(*ini());
    EXPECT_FALSE(s.FindEmptyFiles);
    EXPECT_EQ(s.Include, ciTemp);
    EXPECT_EQ(s.TempDirColor, 128u);
    EXPECT_EQ(s.CustomDirColor, 8388736u);
    EXPECT_TRUE(s.SearchPaths.isEmpty());
    EXPECT_TRUE(s.CustomDirs.isEmpty());
    EXPECT_TRUE(s.ExcludedFolders.isEmpty());
    EXPECT_EQ(s.MaxFileSize, "25");
    EXPECT_EQ(s.MaxFileSizeUnitIndex, 2);
    EXPECT_EQ(s.BiggestCount, 250);
    EXPECT_EQ(s.SelectionSelected, 0);
    // The four duplicate-search ticks that default to on, checked together.
    const bool twins[] = {s.CheckFileName, s.CheckFileLength, s.CheckFileDate, s.DifferentDrives};
    for (const bool tick : twins) {
        EXPECT_TRUE(tick);
    }
    EXPECT_FALSE(s.CaseSensitive);
    EXPECT_FALSE(s.CheckContent);
    EXPECT_TRUE(s.IEFiles && s.IECookies && !s.IEHistory);
    EXPECT_TRUE(s.FFCache && s.FFCookies && !s.FFHistory && !s.FFFormHistory);
    EXPECT_FALSE(QFile::exists(env.programFile("vostrelly.ini")));
}

TEST_F(DiskCleanerIniTest, EveryKeyRoundTrips)
{
    DiskCleanerSettings s;
    s.FindEmptyFiles = true;
    s.Include = ciTrashBins | ciCustomDirs | ciMRUs | ciIE | ciFF;
    s.TempDirColor = 0xFF00FF;
    s.CustomDirColor = clWindowText; // a system colour is stored as a negative number
    s.SearchPaths = {{"C:\\", true}, {"D:\\Data\\", false}, {"C:\\", false}};
    s.CustomDirs = {"C:\\Junk\\", "D:\\Cache\\"};
    s.ExcludedFolders = {"C:\\Keep\\"};
    s.MaxFileSize = "1,5";
    s.MaxFileSizeUnitIndex = 3;
    s.BiggestCount = 9999;
    s.SelectionSelected = 2;
    s.CheckFileName = false;
    s.CheckFileLength = false;
    s.CheckFileDate = false;
    s.DifferentDrives = false;
    s.CaseSensitive = true;
    s.CheckContent = true;
    s.IEFiles = false;
    s.IECookies = false;
    s.IEHistory = true;
    s.FFCache = false;
    s.FFCookies = false;
    s.FFHistory = true;
    s.FFFormHistory = true;
    WriteDiskCleanerSettings(*ini(), s);
    EXPECT_EQ(ReadDiskCleanerSettings(*ini()), s);
    // The system colour is written as a signed number, not as its unsigned bit pattern.
    EXPECT_TRUE(fileText().contains("gidCustomDir_color=-16777208"));

    // And back to the defaults: nothing of the first write is left over.
    WriteDiskCleanerSettings(*ini(), DiskCleanerSettings());
    EXPECT_EQ(ReadDiskCleanerSettings(*ini()), DiskCleanerSettings());
    EXPECT_FALSE(fileText().contains("SearchDir0"));
    EXPECT_FALSE(fileText().contains("Inc0"));
}

// Trace: SearchDir0 is read with its tick, and SearchDir1 has no _checked key, so it reads as
// false. SearchDir2 is missing, and SearchDir3 is still read, giving three paths. In the Inc list,
// Inc1 holds the end marker, yet Inc2 follows it into CustomDirs.
TEST_F(DiskCleanerIniTest, NumberedListsReadPastTheirGapsAndCountApart)
{
    writeText("[DiskCleaner Paths]\r\n"
              "SearchDir0=C:\\A\\\r\nSearchDir0_checked=1\r\n"
              "SearchDir1=C:\\B\\\r\n"
              "SearchDir3=C:\\D\\\r\nSearchDir3_checked=1\r\n"
              "Inc0=C:\\Inc\\\r\nInc1={---empty---}\r\nInc2=C:\\Never\\\r\n"
              "Excl0=C:\\Excl\\\r\n");
    const DiskCleanerSettings s = ReadDiskCleanerSettings(*ini());
    // A missing entry or one holding the end marker is passed over, not taken
    // for the end of the list.
    const QList<DiskCleanerPath> paths = {{"C:\\A\\", true}, {"C:\\B\\", false}, {"C:\\D\\", true}};
    EXPECT_EQ(s.SearchPaths, paths);
    EXPECT_EQ(s.CustomDirs, QStringList({"C:\\Inc\\", "C:\\Never\\"}));
    EXPECT_EQ(s.ExcludedFolders, QStringList({"C:\\Excl\\"}));
}

// Indexes run from 0 to 299, and odd indexes are unticked. Both lists must come back complete and
// in their written order.
TEST_F(DiskCleanerIniTest, ListsLongerThanTheOldIndexLimitKeepEveryEntry)
{
    DiskCleanerSettings s;
    for (int i = 0; i < 300; ++i) {
        s.SearchPaths.append({QStringLiteral("C:\\Folder%1\\").arg(i), i % 2 == 0});
        s.CustomDirs.append(QStringLiteral("C:\\Extra%1\\").arg(i));
    }
    WriteDiskCleanerSettings(*ini(), s);
    const DiskCleanerSettings read = ReadDiskCleanerSettings(*ini());
    EXPECT_EQ(read.SearchPaths, s.SearchPaths);
    EXPECT_EQ(read.CustomDirs, s.CustomDirs);
}

// Each row gives the expected unit index, count and selection. A unit index of 4 or -1 falls back
// to 2, while 0 is kept. A non-numeric count or selection reads as its default. A missing key also
// gives the default, as the count in rows two and three shows.
TEST_F(DiskCleanerIniTest, BadNumbersReadAsTheirDefaults)
{
    const struct
    {
        const char* text;
        int unitIndex;
        int count;
        int selection;
    } cases[] = {
        {"MaxFileSizeUnitIndex=x\r\nSearch for X greater files=many\r\nSelection Selected=?", 2, 250, 0},
        {"MaxFileSizeUnitIndex=4\r\nSelection Selected=7", 2, 250, 7},
        {"MaxFileSizeUnitIndex=-1\r\nSelection Selected=1", 2, 250, 1},
        {"MaxFileSizeUnitIndex=0\r\nSearch for X greater files=12", 0, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // writeText replaces the whole file, so no case sees a key from the one before. Row four
        // expects selection 0 although row three had 1.
        writeText(QStringLiteral("[DiskCleaner (BigFiles)]\r\n") + QString::fromLatin1(c.text) + "\r\n");
        const DiskCleanerSettings s = ReadDiskCleanerSettings(*ini());
        EXPECT_EQ(s.MaxFileSizeUnitIndex, c.unitIndex);
        EXPECT_EQ(s.BiggestCount, c.count);
        EXPECT_EQ(s.SelectionSelected, c.selection);
    }
}

// Trace: groups 0 and 1 are read. Group 2's title is the end marker, so the group is skipped, and
// group 3 lands at index 2. That makes three groups in all.
TEST_F(DiskCleanerIniTest, TrashGroupsReadTheirDefaultsAndPassOverAGroupWithoutTitle)
{
    writeText("[DiskCleanerTrashGroups]\r\n"
              "TrashGroup0_title=First\r\nTrashGroup0_include=*.a;*.b;\r\n"
              "TrashGroup1_title=Second\r\nTrashGroup1_color=255\r\nTrashGroup1_selected=1\r\n"
              "TrashGroup1_exclude=keep.a\r\nTrashGroup1_quicksearch=1\r\n"
              "TrashGroup2_title={---empty---}\r\n"
              "TrashGroup3_title=Never\r\n");
    TFileSearcher cleaner;
    ASSERT_EQ(ReadTrashGroupsSection(*ini(), cleaner), 3);
    EXPECT_EQ(cleaner.GetIncludeGroup(2)->Name, "Never");
    const TMaskItem* first = cleaner.GetIncludeGroup(0);
    EXPECT_EQ(first->Name, "First");
    EXPECT_EQ(first->Color, clWindowText);
    EXPECT_TRUE(first->Enabled); // group 0 is ticked without a key
    // The trailing semicolon in "*.a;*.b;" yields a third, empty mask.
    EXPECT_EQ(first->Masks, QStringList({"*.a", "*.b", ""}));
    EXPECT_FALSE(first->QuickSearch);
    const TMaskItem* second = cleaner.GetIncludeGroup(1);
    EXPECT_EQ(second->Color, 255u);
    EXPECT_TRUE(second->Enabled);
    EXPECT_TRUE(second->QuickSearch);
    EXPECT_EQ(cleaner.GetExcludeGroup(1)->Masks, QStringList({"keep.a"}));

    // A group other than the first is unticked without a key; a misspelled
    // title leaves its group out, and the groups after it are read.
    writeText("[DiskCleanerTrashGroups]\r\nTrashGroup0_title=A\r\nTrashGroup1_title=B\r\n"
              "TrashGroup2_titel=C\r\nTrashGroup3_title=D\r\n");
    // The same searcher is read into again, and index 2 now holds "D". The earlier groups
    // therefore do not stay in front of the new ones.
    ASSERT_EQ(ReadTrashGroupsSection(*ini(), cleaner), 3);
    EXPECT_FALSE(cleaner.GetIncludeGroup(1)->Enabled);
    EXPECT_EQ(cleaner.GetIncludeGroup(2)->Name, "D");
    EXPECT_FALSE(cleaner.GetIncludeGroup(2)->Enabled);
}

// The trash section is written with three groups and then again with two. The twins section comes
// from the installed defaults, with group 1 unticked and one exclude list changed. Reading both
// back into fresh searchers must reproduce names, masks, ticks and excludes.
TEST_F(DiskCleanerIniTest, GroupSectionsRoundTripAndForgetDeletedGroups)
{
    TFileSearcher trash;
    trash.AddMaskGroup("*.tmp;*.bak", "keep.tmp", true);
    trash.GetIncludeGroup(0)->SetName("Temp");
    trash.GetIncludeGroup(0)->SetColor(0x00FF00);
    trash.GetIncludeGroup(0)->SetQuickSearch(true);
    trash.AddMaskGroup("*.log", "", false);
    trash.GetIncludeGroup(1)->SetName("Logs");
    trash.AddMaskGroup("*.x", "", true);
    trash.GetIncludeGroup(2)->SetName("Third");
    TFileSearcher twins;
    InstallDefaultTwinsGroups(twins);
    twins.GetIncludeGroup(1)->SetEnabled(false);
    twins.GetExcludeGroup(2)->SetMasksText("~*.doc");
    WriteTrashGroupsSection(*ini(), trash);
    WriteTwinsGroupsSection(*ini(), twins);

    // Rewriting after the delete must drop every TrashGroup2 key, not only overwrite indexes 0 and
    // 1.
    trash.DeleteGroup(2);
    WriteTrashGroupsSection(*ini(), trash);
    EXPECT_FALSE(fileText().contains("TrashGroup2"));

    TFileSearcher trashRead;
    TFileSearcher twinsRead;
    ASSERT_EQ(ReadTrashGroupsSection(*ini(), trashRead), 2);
    ASSERT_EQ(ReadTwinsGroupsSection(*ini(), twinsRead), 4);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TMaskItem* a = trash.GetIncludeGroup(i);
        const TMaskItem* b = trashRead.GetIncludeGroup(i);
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Masks, a->Masks);
        EXPECT_EQ(b->Color, a->Color);
        EXPECT_EQ(b->Enabled, a->Enabled);
        EXPECT_EQ(b->QuickSearch, a->QuickSearch);
        EXPECT_EQ(trashRead.GetExcludeGroup(i)->Masks, trash.GetExcludeGroup(i)->Masks);
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(twinsRead.GetIncludeGroup(i)->Name, twins.GetIncludeGroup(i)->Name);
        EXPECT_EQ(twinsRead.GetIncludeGroup(i)->Masks, twins.GetIncludeGroup(i)->Masks);
        // Only group 1 was unticked before the write.
        EXPECT_EQ(twinsRead.GetIncludeGroup(i)->Enabled, i != 1);
        EXPECT_EQ(twinsRead.GetExcludeGroup(i)->Masks, twins.GetExcludeGroup(i)->Masks);
        // The file keeps no colour of a duplicate group; the defaults have the window-text colour.
        EXPECT_EQ(twinsRead.GetIncludeGroup(i)->Color, 0u);
        EXPECT_EQ(twins.GetIncludeGroup(i)->Color, clWindowText);
    }
}

// Include is built only from the keys present. "Include Temp=0" clears the Temp category, which is
// on by default, and the result equals ciMRUs exactly, so every category without a key is off. The
// write then puts both keys back.
TEST_F(DiskCleanerIniTest, TheMruCategorySurvivesAReadAndAWrite)
{
    writeText("[DiskCleaner]\r\nInclude Temp=0\r\nInclude MRUs=1\r\n");
    const DiskCleanerSettings s = ReadDiskCleanerSettings(*ini());
    EXPECT_EQ(s.Include, ciMRUs);
    WriteDiskCleanerSettings(*ini(), s);
    EXPECT_TRUE(fileText().contains("Include MRUs=1"));
    EXPECT_TRUE(fileText().contains("Include Temp=0"));
}
