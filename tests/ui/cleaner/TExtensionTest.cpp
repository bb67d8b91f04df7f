// The select-by-mask dialog on its own: its controls and their enabling,
// the mask histories in "tamberly.ini", and the states it keeps between uses.

#include "ui/cleaner/TExtension.h"

#include "core/IniFiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/shared/ModalResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the text of every item in the box's list, in list order, so a history can be compared
// as a whole; the edit text is not part of it.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

QString Stored(const QString& key)
{
    return OpenProgramIni("tamberly.ini")->ReadString("MaskSelector", key, "<none>");
}

class TExtensionTest : public ::testing::Test
{
protected:
    // The dialog is built only on demand, so a test can call store() first and the constructor
    // then loads the seeded histories instead of the defaults.
    void make() { dialog = std::make_unique<TExtension>(); }

    // Writes both histories as ';'-joined lists and flushes them with UpdateFile, so the dialog,
    // which opens the ini on its own, finds them when it is built.
    void store(const QString& masks, const QString& pathMasks)
    {
        const auto ini = OpenProgramIni("tamberly.ini");
        ini->WriteString("MaskSelector", "Masks", masks);
        ini->WriteString("MaskSelector", "PathMasks", pathMasks);
        ASSERT_TRUE(ini->UpdateFile());
    }

    // Shows the dialog modally, lets act work it, and returns the result.
    int run(const std::function<void(TExtension*)>& act)
    {
        // The callback must be armed before exec(), because exec() blocks until act closes the
        // dialog; the value exec() returns is compared with mrOk or mrCancel.
        testsupport::whenModal<TExtension>([&](TExtension* shown) { act(shown); });
        return dialog->exec();
    }

    // Selecting all first makes the typed keys replace the current edit text instead of being
    // added to it.
    static void type(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }

    // Declared before dialog, so it is built first and destroyed after the dialog.
    testsupport::TestEnv env;
    std::unique_ptr<TExtension> dialog;
};

TEST_F(TExtensionTest, ControlsAndDefaultHistories)
{
    make();
    EXPECT_EQ(dialog->windowTitle(), "Výběr podle masky");
    // Each child is looked up by its object name, and a failure prints the name.
    for (const char* name : {"GroupBox1", "cbPathRule", "cbPathMaskSelector", "GroupBox2", "cbFileRule",
                             "cbFileMaskSelector", "cbDeselectSelection", "cbExcludeMask", "BitBtn1", "BitBtn2"}) {
        EXPECT_NE(dialog->findChild<QWidget*>(name), nullptr) << name;
    }
    // With nothing stored, the file history holds only "*.*" and the path history "*" and "C:\*",
    // with the first item of each current.
    EXPECT_EQ(Items(dialog->cbFileMaskSelector), QStringList({"*.*"}));
    EXPECT_EQ(Items(dialog->cbPathMaskSelector), QStringList({"*", "C:\\*"}));
    EXPECT_EQ(dialog->cbFileMaskSelector->currentText(), "*.*");
    EXPECT_EQ(dialog->cbPathMaskSelector->currentText(), "*");
    EXPECT_FALSE(dialog->cbPathRule->isChecked());
    EXPECT_FALSE(dialog->cbFileRule->isChecked());
    EXPECT_TRUE(dialog->cbDeselectSelection->isChecked());
    EXPECT_FALSE(dialog->cbExcludeMask->isChecked());
    // Nothing is written by merely making the dialog.
    EXPECT_EQ(Stored("Masks"), "<none>");
}

TEST_F(TExtensionTest, RuleBoxesEnableTheirMasksAndOk)
{
    make();
    dialog->show();
    // Both rule boxes start unchecked, so OK and both selectors are disabled; the exclude box is
    // disabled because deselect starts checked.
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    EXPECT_FALSE(dialog->cbPathMaskSelector->isEnabled());
    EXPECT_FALSE(dialog->cbFileMaskSelector->isEnabled());
    EXPECT_FALSE(dialog->cbExcludeMask->isEnabled());

    // Each rule box enables only its own selector, and OK is enabled while at least one rule is
    // checked: file on gives OK on; path on, then file off, keeps it on; path off too turns it
    // off.
    dialog->cbFileRule->click();
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    EXPECT_TRUE(dialog->cbFileMaskSelector->isEnabled());
    EXPECT_FALSE(dialog->cbPathMaskSelector->isEnabled());
    dialog->cbPathRule->click();
    dialog->cbFileRule->click();
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    EXPECT_TRUE(dialog->cbPathMaskSelector->isEnabled());
    dialog->cbPathRule->click();
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());

    // The exclude box follows the deselect box inversely: enabled when it is unchecked.
    dialog->cbDeselectSelection->click();
    EXPECT_TRUE(dialog->cbExcludeMask->isEnabled());
    dialog->cbDeselectSelection->click();
    EXPECT_FALSE(dialog->cbExcludeMask->isEnabled());

    // Enter with OK disabled does not close the dialog.
    QTest::keyClick(dialog->cbFileMaskSelector, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(TExtensionTest, OkAddsNewMasksAndStoresTheHistories)
{
    // The stored list is split on ';', so "*.tmp;*.bak" replaces the default history with two
    // items.
    store("*.tmp;*.bak", "C:\\*");
    make();
    EXPECT_EQ(Items(dialog->cbFileMaskSelector), QStringList({"*.tmp", "*.bak"}));
    int result = run([](TExtension* shown) {
        shown->cbFileRule->click();
        type(shown->cbFileMaskSelector, "*.log");
        // A mask already in its history is not added a second time.
        type(shown->cbPathMaskSelector, "C:\\*"); // already there
        QTest::keyClick(shown->cbFileMaskSelector, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
    // The new mask goes to the end of the list and becomes the current text.
    EXPECT_EQ(Items(dialog->cbFileMaskSelector), QStringList({"*.tmp", "*.bak", "*.log"}));
    EXPECT_EQ(dialog->cbFileMaskSelector->currentText(), "*.log");
    EXPECT_EQ(Items(dialog->cbPathMaskSelector), QStringList({"C:\\*"}));
    EXPECT_EQ(Stored("Masks"), "*.tmp;*.bak;*.log");
    EXPECT_EQ(Stored("PathMasks"), "C:\\*");

    // A mask differing in letter case only is a new entry.
    result = run([](TExtension* shown) {
        type(shown->cbFileMaskSelector, "*.TMP");
        // The same dialog object is reused, so the file rule checked in the first run is still
        // checked and OK is enabled.
        shown->BitBtn1->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Stored("Masks"), "*.tmp;*.bak;*.log;*.TMP");

    // Cancel keeps the list and writes nothing; the rule box keeps its state.
    result = run([](TExtension* shown) {
        EXPECT_TRUE(shown->cbFileRule->isChecked());
        type(shown->cbFileMaskSelector, "*.new");
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    // Still four items: the mask typed before Escape was not added.
    EXPECT_EQ(Items(dialog->cbFileMaskSelector).size(), 4);
    EXPECT_EQ(Stored("Masks"), "*.tmp;*.bak;*.log;*.TMP");
}

TEST_F(TExtensionTest, HistoriesKeepTheNewestTwelveAndAnEmptyOneStaysEmpty)
{
    // Twelve masks "*.1" to "*.12" fill the history to the size it keeps.
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve << QStringLiteral("*.%1").arg(i);
    }
    // An empty stored path history loads as no items at all, not as the defaults.
    store(twelve.join(';'), "");
    make();
    EXPECT_TRUE(Items(dialog->cbPathMaskSelector).isEmpty());
    EXPECT_EQ(dialog->cbPathMaskSelector->currentText(), "");
    const int result = run([](TExtension* shown) {
        shown->cbFileRule->click();
        shown->cbPathRule->click();
        type(shown->cbFileMaskSelector, "*.13");
        type(shown->cbPathMaskSelector, "D:\\*");
        // Enter in a selector is OK; the typed mask joins no list on its own.
        QTest::keyClick(shown->cbPathMaskSelector, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
    // The oldest mask "*.1" drops off the front and "*.13" goes on the end, so the list stays at
    // twelve: "*.2" to "*.12", then "*.13".
    QStringList expected = twelve.mid(1);
    expected << "*.13";
    EXPECT_EQ(Items(dialog->cbFileMaskSelector), expected);
    EXPECT_EQ(Stored("Masks"), expected.join(';'));
    // The mask typed is still the one the result window reads.
    EXPECT_EQ(dialog->cbFileMaskSelector->currentText(), "*.13");
    EXPECT_EQ(dialog->cbPathMaskSelector->currentText(), "D:\\*");
    // The empty path history is still empty after OK and is written back empty.
    EXPECT_TRUE(Items(dialog->cbPathMaskSelector).isEmpty());
    EXPECT_EQ(Stored("PathMasks"), "");
}

} // namespace
