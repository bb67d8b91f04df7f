/*
 * Tests the small dialogs. The global input box InputBoxEx enables OK only for non-blank text and
 * trims its result. TCommaLineEditor splits a semicolon line into list items, edits them through
 * InputBoxEx, and joins them back on OK. Each dialog opens centred in its available area. Modal
 * exec() calls are answered by answerInputBox, which queues its work to run once the modal loop
 * has started.
 */
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/cleaner/TExtension.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/cleaner/TLockSelector.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TCommaLineEditor.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TInputBoxEx.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

class SmallDialogsTest : public ::testing::Test
{
protected:
    // The box is not stored here; TearDown reaches it through the global InputBoxEx and deletes
    // it, so each test starts with a fresh box.
    void SetUp() override { new TInputBoxEx; }
    void TearDown() override { delete InputBoxEx.data(); }

    // Answers the next modal showing of InputBoxEx: check sees the box as it
    // opened, then the text is typed and OK (or Storno) pressed.
    void answerInputBox(const QString& text, bool ok, std::function<void(TInputBoxEx&)> check = {})
    {
        // A zero-delay single shot runs inside the event loop that exec() starts, so the box is
        // already visible when it fires. Arguments are captured by copy because the lambda runs
        // after this method has returned. ok chooses BitBtn1 (OK) or BitBtn2 (Storno).
        QTimer::singleShot(0, InputBoxEx, [=] {
            ASSERT_TRUE(InputBoxEx->isVisible());
            if (check) {
                check(*InputBoxEx);
            }
            InputBoxEx->LabeledEdit->setText(text);
            (ok ? InputBoxEx->BitBtn1 : InputBoxEx->BitBtn2)->click();
        });
    }

    // Reads the list rows in display order.
    static QStringList items(const TCommaLineEditor& editor)
    {
        QStringList out;
        for (int i = 0; i < editor.ListBox1->count(); ++i) {
            out << editor.ListBox1->item(i)->text();
        }
        return out;
    }

    testsupport::TestEnv env;
};

TEST_F(SmallDialogsTest, InputBoxKeepsOkDisabledForBlanksAndReturnsTheTrimmedText)
{
    TInputBoxEx& box = *InputBoxEx;
    EXPECT_EQ(box.windowTitle(), "InputBoxEx");
    // The original's 295 × 89 at least, and fixed.
    EXPECT_GE(box.width(), 295);
    EXPECT_GE(box.height(), 89);
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());

    struct Case
    {
        QString text;
        bool okEnabled;
    };
    // OK is enabled only when the text contains a non-whitespace character. Surrounding spaces, as
    // in "  Temp  ", do not disable it.
    const Case cases[] = {{"", false}, {"   ", false}, {" \t ", false}, {"x", true}, {"  Temp  ", true}};
    box.show();
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text.toStdString());
        box.LabeledEdit->setText(t.text);
        EXPECT_EQ(box.BitBtn1->isEnabled(), t.okEnabled);
    }
    // Enter in a box of blanks does not close it.
    box.LabeledEdit->setText("   ");
    // Return does not accept a box whose text is blank.
    QTest::keyClick(box.LabeledEdit, Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    box.hide();

    // Accepting returns mrOk and leaves the trimmed text in the edit, which is where callers read
    // the result.
    answerInputBox("  *.tmp  ", true);
    ASSERT_EQ(box.exec(), mrOk);
    EXPECT_EQ(box.LabeledEdit->text(), "*.tmp");

    answerInputBox("ignored", false);
    EXPECT_EQ(box.exec(), mrCancel);

    // Showing the box runs the OK rule on the text the caller set.
    box.BitBtn1->setEnabled(true);
    {
        // Signals are blocked, so the OK rule does not run on this change and OK stays enabled
        // until show() re-applies the rule.
        const QSignalBlocker quiet(box.LabeledEdit);
        box.LabeledEdit->setText("  ");
    }
    box.show();
    EXPECT_FALSE(box.BitBtn1->isEnabled());
    box.hide();
}

TEST_F(SmallDialogsTest, CommaLineEditorRoundTripsItsLine)
{
    struct Case
    {
        QString line;
        QStringList shown;
    };
    // The line is split at every semicolon and empty items are kept, so "a;;b;" gives four items
    // and ";" gives two. An empty line gives no items at all. OK must rebuild exactly the same
    // line.
    const Case cases[] = {
        {"a;;b;", {"a", "", "b", ""}},
        {"", {}},
        {"*.tmp;*.bak", {"*.tmp", "*.bak"}},
        {";", {"", ""}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.line.toStdString());
        TCommaLineEditor editor;
        editor.CommaLine = t.line;
        editor.show();
        EXPECT_EQ(items(editor), t.shown);
        editor.BitBtn1->click();
        EXPECT_EQ(editor.result(), mrOk);
        EXPECT_EQ(editor.CommaLine, t.line);
    }
}

// The list editor, the input box, the progress boxes and the result
// window's dialogs open in the middle of the screen (their frames), not over
// the window in its corner that opened them.
TEST_F(SmallDialogsTest, TheSmallDialogsOpenInTheMiddleOfTheScreen)
{
    QMainWindow owner;
    owner.setGeometry(0, 0, 320, 200);
    owner.show();
    TCommaLineEditor editor(&owner);
    TInputBoxEx input(&owner);
    TInfoBox progress(&owner);
    TInfoBox2 checksums(&owner);
    TExtension masks(&owner);
    TLockSelector lock(&owner);
    const auto shown = [](QDialog& dialog) {
        return [&dialog] {
            dialog.show();
            return &dialog;
        };
    };
    // Each entry shows its dialog and returns it. The progress box is shown through ShowInfo with
    // its owner, which is how callers open it.
    const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
        {"list editor", shown(editor)},
        {"input box", shown(input)},
        {"progress box",
         [&] {
             progress.ShowInfo(&owner, "Quorvelle", "Hledám...", "", true, 100, true, true, false);
             return &progress;
         }},
        {"checksum box", shown(checksums)},
        {"select-by-mask dialog", shown(masks)},
        {"blocking dialog", shown(lock)},
    };
    for (const auto& [name, show] : dialogs) {
        SCOPED_TRACE(name);
        QDialog* dialog = show();
        const QRect area = AvailableArea(dialog);
        // The frame is the position plus the size grown by the frame margins. Its centre may
        // differ from the area's centre by one pixel, to allow for integer halving.
        const QRect frame(dialog->pos(), dialog->size().grownBy(FrameMargins(dialog)));
        const QPoint off = frame.center() - area.center();
        EXPECT_LE(std::abs(off.x()), 1) << frame.x() << "," << frame.y() << " in " << area.width();
        EXPECT_LE(std::abs(off.y()), 1) << frame.x() << "," << frame.y() << " in " << area.height();
        EXPECT_TRUE(area.contains(frame));
        dialog->hide();
    }
}

TEST_F(SmallDialogsTest, CommaLineEditorAddsEditsAndDeletesItems)
{
    TCommaLineEditor editor;
    EXPECT_EQ(editor.windowTitle(), "Editor položek oddělených středníkem");
    editor.show();

    // BitBtn3 adds an item through the input box. The check sees the add title, the prompt and an
    // empty edit. " y " is stored as "y", and a cancelled add leaves the list unchanged.
    answerInputBox("x", true, [](TInputBoxEx& box) {
        EXPECT_EQ(box.windowTitle(), "Nová položka");
        EXPECT_EQ(box.LabeledEditLabel->text(), "Zadejte název nové položky");
        EXPECT_EQ(box.LabeledEdit->text(), "");
    });
    editor.BitBtn3->click();
    answerInputBox(" y ", true);
    editor.BitBtn3->click();
    answerInputBox("never", false);
    editor.BitBtn3->click();
    EXPECT_EQ(items(editor), (QStringList{"x", "y"}));

    // Edit and delete act on the selected item only.
    editor.BitBtn5->click();
    editor.BitBtn4->click();
    EXPECT_EQ(items(editor), (QStringList{"x", "y"}));

    // Edit fills the box with the current item and replaces that item in place.
    editor.ListBox1->setCurrentRow(0);
    answerInputBox("z", true, [](TInputBoxEx& box) {
        EXPECT_EQ(box.windowTitle(), "Úprava položky");
        EXPECT_EQ(box.LabeledEditLabel->text(), "Upravte název položky");
        EXPECT_EQ(box.LabeledEdit->text(), "x");
    });
    editor.BitBtn5->click();
    EXPECT_EQ(items(editor), (QStringList{"z", "y"}));

    // An item holding the separator is refused, new or edited.
    for (QPushButton* button : {editor.BitBtn3, editor.BitBtn5}) {
        // The script expects the separator warning and answers OK. The rejected text is not added
        // or stored, for a new item and an edited one alike.
        testsupport::MessageBoxScript boxes;
        boxes.expect("Položka nesmí obsahovat středník", platform::IDOK);
        answerInputBox("a;b", true);
        button->click();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(items(editor), (QStringList{"z", "y"}));
    }

    // OK joins the items with semicolons into CommaLine.
    editor.BitBtn1->click();
    EXPECT_EQ(editor.CommaLine, "z;y");

    editor.show();
    editor.ListBox1->setCurrentRow(1);
    editor.BitBtn4->click();
    EXPECT_EQ(items(editor), QStringList{"z"});
    editor.BitBtn2->click(); // Storno keeps the line as it was
    EXPECT_EQ(editor.result(), mrCancel);
    // Storno keeps the line from the last OK, even though the list lost an item.
    EXPECT_EQ(editor.CommaLine, "z;y");

    editor.show();
    // An emptied list gives an empty line.
    editor.ListBox1->clear();
    editor.BitBtn1->click();
    EXPECT_EQ(editor.CommaLine, "");
}

} // namespace
