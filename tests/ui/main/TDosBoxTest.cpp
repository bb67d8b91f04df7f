/*
 * Checks the DOS output window: its captions and idle parse timer, how TDosBox::ClipboardText cuts
 * lines, and how TDosMemo feeds raw output into the box's list in batches, with a carriage return
 * overwriting the last line. It also checks the copy command, and how cancel, activation and
 * closing toggle the Cancelled flag and the owner window's enabled state.
 */
#include "ui/main/TDosBox.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TDosBox, HasItsCaptionButtonsAndTimer)
{
    TDosBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Výpis systému DOS"));
    EXPECT_EQ(box.btnCancel->text(), QStringLiteral("Přerušit"));
    EXPECT_EQ(box.btnClose->text(), QStringLiteral("Zavřít"));
    EXPECT_EQ(box.pmKopirovatDoScrhanky->text(), QStringLiteral("Zkopírovat text do schránky"));
    EXPECT_EQ(box.findChild<QListWidget*>("outputListBox"), box.outputListBox);
    EXPECT_FALSE(box.trParseOutput->isActive());
    // A fresh box leaves its parse timer stopped until output is expected.
    EXPECT_EQ(box.trParseOutput->interval(), 500);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box.Cancelled);
}

TEST(TDosBox, ClipboardTakesTheFirstLinesThatFit)
{
    // Each line has 40 characters and takes 42 with its CRLF, so 23 lines make 966 characters. A
    // 24th line, which would bring the total to 1008, is not taken.
    QStringList forty;
    for (int i = 0; i < 100; ++i) {
        forty << QString(40, QChar('a' + i % 26));
    }
    const QString copied = TDosBox::ClipboardText(forty);
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 23);
    EXPECT_TRUE(copied.startsWith(forty[0] + "\r\n" + forty[1] + "\r\n"));
    EXPECT_EQ(copied.size(), 23 * 42);

    // A line over 255 characters is cut to 255, and the next line still follows it.
    const QString copiedLong = TDosBox::ClipboardText({QString(300, 'x'), QStringLiteral("další")});
    EXPECT_EQ(copiedLong, QString(255, 'x') + "\r\ndalší\r\n");
    // An empty list gives an empty string, not a lone line break.
    EXPECT_EQ(TDosBox::ClipboardText({}), QString());
}

TEST(TDosBox, OutputShowsInBatchesWithTheLastLineInView)
{
    TDosBox box;
    box.resize(300, 120);
    box.show();
    TDosMemo memo;
    // The memo writes into the box's line buffer, and ParseOutput splits raw bytes into lines
    // there.
    memo.SetListBox(box.OutputLines());
    QByteArray output;
    for (int i = 1; i <= 200; ++i) {
        output += "soubor " + QByteArray::number(i) + "\n";
    }
    // A progress counter overwrites its line, also inside one batch.
    output += "10 %\r20 %\r";
    memo.ParseOutput(output.constData(), output.size());
    // The 200 newline-ended rows come first. One more row comes from the progress counter: "10 %"
    // is replaced by "20 %" because \r goes back to the start of the same line.
    ASSERT_EQ(box.outputListBox->count(), 201);
    EXPECT_EQ(box.outputListBox->item(200)->text(), "20 %");
    // After the batch, the last row is current and scrolled into view, even in a window only 120
    // pixels high.
    EXPECT_EQ(box.outputListBox->currentRow(), 200);
    const QRect last = box.outputListBox->visualItemRect(box.outputListBox->item(200));
    EXPECT_TRUE(box.outputListBox->viewport()->rect().contains(last)) << "the last line is in view";

    // A later call with a lone \r-ended line replaces row 200 again instead of adding a row, so
    // the overwrite carries across calls.
    memo.ParseOutput("30 %\r", 5);
    EXPECT_EQ(box.outputListBox->count(), 201);
    EXPECT_EQ(box.outputListBox->item(200)->text(), "30 %");
}

TEST(TDosBox, CopyCommandPutsTheOutputOnTheClipboard)
{
    TDosBox box;
    box.OutputLines()->addLine(QStringLiteral("Kontrola jednotky C:"));
    box.OutputLines()->addLine(QStringLiteral("Žádné chyby"));
    // flush pushes the added lines into the list, and only then is row 1 current.
    box.OutputLines()->flush();
    EXPECT_EQ(box.outputListBox->currentRow(), 1);
    box.pmKopirovatDoScrhanky->trigger();
    // Each copied line, the last one included, ends with CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Kontrola jednotky C:\r\nŽádné chyby\r\n"));
}

TEST(TDosBox, CancelSetsTheFlagAndActivationClearsIt)
{
    QMainWindow owner;
    owner.show();
    TDosBox box;
    // With OwnerForm set, activating the box disables the owner window.
    box.OwnerForm = &owner;
    box.btnClose->setEnabled(false);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_FALSE(owner.isEnabled());

    QTest::mouseClick(box.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(box.Cancelled);
    // The owner is enabled by hand so it can be activated. Activating the box again must clear
    // Cancelled and disable the owner once more.
    owner.setEnabled(true);
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_FALSE(box.Cancelled);
    EXPECT_FALSE(owner.isEnabled());

    // Escape is the cancel button, and no close takes the window away while it runs.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.Cancelled);
    // btnClose is still disabled, so close() is refused and the box stays shown.
    box.close();
    EXPECT_TRUE(box.isVisible());

    // With cancel disabled and close enabled, closing hides the box and enables the owner again.
    box.btnCancel->setEnabled(false);
    box.btnClose->setEnabled(true);
    QTest::mouseClick(box.btnClose, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(owner.isEnabled());

    // The window system may report the click's activation only after the
    // window has gone: the owner stays enabled.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&box, &activate);
    EXPECT_TRUE(owner.isEnabled());
}

} // namespace
