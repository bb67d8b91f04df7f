/*
 * Checks TURLLabel in a shown window. A left press hands its RunCommand to the desktop-open call,
 * which ShellExecuteScript records instead of running. Hovering swaps the font colour, style and
 * cursor for the MouseMove ones until the mouse leaves.
 */
#include "tests/support/TestEnv.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/shared/TURLLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(URLLabelTest, ALeftPressOpensTheRunCommand)
{
    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;
    TURLLabel label;
    label.show();

    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_TRUE(desktop.requests().isEmpty()); // no command, nothing opened

    label.RunCommand = "mailto:autor@quorvelle.example?subject=Quorvelle";
    // With a command set, a right press must still open nothing; only the left button runs it.
    QTest::mousePress(&label, Qt::RightButton);
    EXPECT_TRUE(desktop.requests().isEmpty());
    QTest::mousePress(&label, Qt::LeftButton);
    // Exactly one request goes out, and it carries the command unchanged as its URL.
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].url, QUrl("mailto:autor@quorvelle.example?subject=Quorvelle"));
    EXPECT_EQ(desktop.requests()[0].verb, "");
    EXPECT_EQ(desktop.requests()[0].showCommand, platform::SW_SHOWNORMAL);
}

TEST(URLLabelTest, HoverLookComesAndGoesWithTheMouse)
{
    TURLLabel label;
    label.SetFontColor(QColor(0, 0, 255));
    label.SetFontStyle(TURLLabel::fsBold | TURLLabel::fsUnderline);
    label.setCursor(Qt::PointingHandCursor);
    label.MouseMoveColor = 0x0000FF; // red: the class library keeps red in the low byte
    label.MouseMoveStyle = TURLLabel::fsItalic;
    label.show();

    // The enter and leave events are sent straight to the label, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.FontColor(), QColor(255, 0, 0));
    EXPECT_EQ(label.FontStyle(), TURLLabel::fsItalic);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(label.FontColor(), QColor(0, 0, 255));
    EXPECT_EQ(label.FontStyle(), TURLLabel::fsBold | TURLLabel::fsUnderline);
    // After leaving, the cursor is the arrow, not the pointing hand set before the hover.
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
