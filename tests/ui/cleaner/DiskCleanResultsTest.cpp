/*
 * Tests the cleaner's summary dialog in two ways. The first runs the dialog modally and checks the
 * result code that each way of closing it returns. The second builds the summary rows with
 * DiskCleanResultsRows from a cleaner whose groups have set totals, and checks the Czech size and
 * count formatting of each row.
 */
#include "ui/cleaner/TDiskCleanResults.h"

#include "engine/TDiskCleaner.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/cleaner/DiskCleanResultsRows.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::MessageBoxScript;

namespace {

// Runs the summary modally and does what act does inside it; the modal result.
int runSummary(const std::function<void(TDiskCleanResults&)>& act)
{
    TDiskCleanResults summary;
    summary.AddRow("Odpadky", "1,0 MB", "3");
    // A zero-delay single shot runs act only once exec's event loop is running, so act works on
    // the shown dialog and exec returns the code it ends with.
    QTimer::singleShot(0, &summary, [&] { act(summary); });
    return summary.exec();
}

TEST(DiskCleanResults, TheModalResultIsTheUsersChoice)
{
    {
        MessageBoxScript boxes;
        // BitBtn2 asks for confirmation: the first click is answered No and the second Yes, so
        // only the second click ends the dialog, with result 1.
        boxes.expect("Opravdu vyčistit?", platform::IDNO).expect("Opravdu vyčistit?", platform::IDYES);
        EXPECT_EQ(runSummary([](TDiskCleanResults& summary) {
                      summary.BitBtn2->click();
                      EXPECT_TRUE(summary.isVisible()); // No keeps it open
                      summary.BitBtn2->click();
                  }),
                  1);
        EXPECT_EQ(boxes.shown().first().caption, "Potvrzení");
        EXPECT_EQ(boxes.shown().first().flags, unsigned(platform::MB_YESNO | platform::MB_ICONQUESTION));
    }
    EXPECT_EQ(runSummary([](TDiskCleanResults& summary) { summary.BitBtn3->click(); }), 6);
    EXPECT_EQ(runSummary([](TDiskCleanResults& summary) { summary.BitBtn1->click(); }), 2);
    EXPECT_EQ(runSummary([](TDiskCleanResults& summary) { QTest::keyClick(&summary, Qt::Key_Escape); }), 2);
    EXPECT_EQ(runSummary([](TDiskCleanResults& summary) { summary.close(); }), 2);
}

TEST(DiskCleanResults, RowsPerGroupZeroLengthFilesAndCategories)
{
    testsupport::TestEnv env;
    TDiskCleaner cleaner;
    cleaner.AddMaskGroup("*.tmp", "", true);
    cleaner.GetIncludeGroup(0)->SetName("Odpadky");
    // The size is 3 MB plus 104858 bytes, which is about 0.1 MB, so the row shows "3,1 MB"; the
    // count 1234 is grouped with a no-break space.
    cleaner.GetIncludeGroup(0)->FoundSize = 3 * 1048576 + 104858;
    cleaner.GetIncludeGroup(0)->FoundCount = 1234;
    // This group is added with false and gets no row: only three rows come back.
    cleaner.AddMaskGroup("*.log", "", false);
    cleaner.GetIncludeGroup(1)->SetName("Logy");
    cleaner.SetFindEmptyFiles(true);
    cleaner.EmptyCount = 2;
    // This is 2048 MB, shown as "2 048,0 MB" with a no-break space.
    cleaner.GroupTotals.SetTotals(gidTrashBins, 5, 1048576LL * 2048);

    const std::vector<TDiskCleanResultsRow> rows = DiskCleanResultsRows(cleaner);
    ASSERT_EQ(rows.size(), 3u);
    const QString nbsp(QChar(0xA0));
    EXPECT_EQ(rows[0].Caption, "Odpadky");
    EXPECT_EQ(rows[0].Size, "3,1 MB");
    EXPECT_EQ(rows[0].Count, "1" + nbsp + "234");
    EXPECT_EQ(rows[1].Caption, "Soubory s nulovou délkou");
    EXPECT_EQ(rows[1].Size, "0,0 MB");
    EXPECT_EQ(rows[1].Count, "2");
    EXPECT_EQ(rows[2].Caption, SpecialGroupNames[gidTrashBins]);
    EXPECT_EQ(rows[2].Size, "2" + nbsp + "048,0 MB");
    EXPECT_EQ(rows[2].Count, "5");
}

} // namespace
