/*
 * Checks MultiRowTabBar attached to a QTabWidget. It hides the widget's own bar and becomes the
 * widget's focus proxy. It wraps the tabs into rows for a given width and keeps the row of the
 * current tab last, next to the pages. The fixture adds seven pages with captions of mixed length,
 * places the bar in a shown host, and so gives the bar real geometry.
 */
#include "ui/shared/MultiRowTabBar.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MultiRowTabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages.setObjectName("Pages");
        for (const char* caption : {"Obecné", "Kontrola disku", "Defragmentace disku", "Zobrazení", "DiskCleaner",
                                    "Internet/Firefox Cleaner", "DazovoRuzi"}) {
            pages.addTab(new QWidget, caption);
        }
        tabs = new MultiRowTabBar(&pages, &host);
        host.resize(900, 200);
        host.show();
    }

    // Divides a tab's top by the height of tab 0, which assumes every row is exactly one tab
    // height tall. For example, a top of 2 × h gives row 2.
    int rowOf(int index) const { return tabs->TabRect(index).top() / tabs->TabRect(0).height(); }

    QWidget host;
    QTabWidget pages;
    MultiRowTabBar* tabs = nullptr;
};

TEST_F(MultiRowTabBarTest, WrapsTheTabsAndKeepsTheSelectedRowNextToThePages)
{
    EXPECT_FALSE(pages.tabBar()->isVisibleTo(&pages));
    EXPECT_EQ(pages.focusProxy(), tabs);
    // The test assumes three times the minimum width is too narrow for one row, and the ASSERT_GT
    // confirms that more than one row results.
    const int narrow = tabs->minimumSizeHint().width() * 3;
    tabs->resize(narrow, tabs->heightForWidth(narrow));
    const auto rows = tabs->RowsFor(narrow);
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(tabs->minimumHeight(), static_cast<int>(rows.size()) * tabs->TabRect(0).height());
    const int lastRow = static_cast<int>(rows.size()) - 1;

    // Tabs 0, 6 and 3 are selected in turn. Each must move to the last row while the rows above
    // stay justified.
    for (const int current : {0, 6, 3}) {
        SCOPED_TRACE(current);
        pages.setCurrentIndex(current);
        EXPECT_EQ(rowOf(current), lastRow);
        // Every row but the last is filled to the full width.
        for (const std::vector<int>& row : tabs->RowsFor(narrow)) {
            // QRect::right() is width − 1, so a row that reaches the full width ends at narrow −
            // 1.
            EXPECT_EQ(tabs->TabRect(row.back()).right(), narrow - 1);
        }
    }

    // A click on a tab of another row shows its page and moves that row down.
    const int other = rows.front().front() == 3 ? rows.back().front() : rows.front().front();
    const QRect rect = tabs->TabRect(other);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(pages.currentIndex(), other);
    EXPECT_EQ(rowOf(other), lastRow);
    // Hit-testing follows the rearranged rows: the tab's new centre maps back to the same index.
    EXPECT_EQ(tabs->TabAt(tabs->TabRect(other).center()), other);
}

TEST_F(MultiRowTabBarTest, KeysStepThroughThePages)
{
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    // Each step starts from the page the previous step left. Left from page 0 wraps to page 6,
    // Ctrl+Tab, Ctrl+Backtab, Ctrl+PageUp and Ctrl+PageDown step with wrap-around, and Home and
    // End go to the ends.
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1},         {Qt::Key_Left, Qt::NoModifier, 0},
        {Qt::Key_Left, Qt::NoModifier, 6},          {Qt::Key_Home, Qt::NoModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 1},      {Qt::Key_Backtab, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 6},   {Qt::Key_End, Qt::NoModifier, 6},
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
    };
    for (const Step& step : steps) {
        QTest::keyClick(tabs, step.key, step.modifiers);
        EXPECT_EQ(pages.currentIndex(), step.page) << step.key;
    }
}

} // namespace
