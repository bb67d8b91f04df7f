/*
 * Works out Tab strokes by showing a window in this process and pressing Tab until the focus
 * reaches the target; the summary helpers build a one-row junk-search summary and pick its button
 * through a member pointer.
 */
#include "tests/app/FocusPath.h"

#include "ui/cleaner/TDiskCleanResults.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

QStringList TabStrokesTo(QWidget& window, QWidget* target)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList strokes;
    // The cap of 40 strokes ends the loop when the target is never reached, so the check below
    // fails instead of the test hanging.
    while (QApplication::focusWidget() != target && strokes.size() < 40) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        strokes << "Tab";
    }
    EXPECT_EQ(QApplication::focusWidget(), target);
    window.hide();
    return strokes;
}

namespace {

QStringList summaryStrokes(QPushButton* TDiskCleanResults::*button)
{
    TDiskCleanResults summary;
    summary.AddRow("Odpadky", "1,0 MB", "2");
    return TabStrokesTo(summary, summary.*button);
}

} // namespace

QStringList TabStrokesToSummaryClean()
{
    return summaryStrokes(&TDiskCleanResults::BitBtn2);
}

QStringList TabStrokesToSummaryDetails()
{
    return summaryStrokes(&TDiskCleanResults::BitBtn3);
}
