// The two group editors of the cleaner window, opened from it: they edit the
// live groups, a cancel brings back what the settings file held when they
// opened, an OK keeps the edits; the group list's add, delete and defaults.

#include "tests/ui/cleaner/DiskCleanFixture.h"

#include "engine/TDiskCleaner.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/cleaner/TCleanDefine.h"
#include "ui/cleaner/TTwinsDefineSettings.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TInputBoxEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using testsupport::FolderBrowserScript;
using testsupport::MessageBoxScript;
using testsupport::whenModal;

namespace {

// Fixture with helpers that read an editor's lists and the window's live junk groups; open(),
// tick(), lines(), closeWindow() and env come from DiskCleanFixture.
class CleanerGroupEditorsTest : public DiskCleanFixture
{
protected:
    // Collects the combo box's entry texts in order, so a whole group list can be compared in one
    // expectation; an empty box gives an empty list.
    static QStringList items(const QComboBox* box)
    {
        QStringList result;
        for (int i = 0; i < box->count(); ++i) {
            result << box->itemText(i);
        }
        return result;
    }

    // Same for a list widget; it reads each row's item, so every row must hold one.
    static QStringList items(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            result << list->item(i)->text();
        }
        return result;
    }

    // Chooses a group in an editor's list as the user does.
    template <typename Editor>
    static void choose(Editor* editor, int index)
    {
        // Setting the index alone does not run the editor's change handler, so it is called by
        // hand; switching in this way is what writes the shown fields into the group being left.
        editor->cbMaskGroups->setCurrentIndex(index);
        editor->cbMaskGroupsChange();
    }

    // Answers the next input box with text.
    static void answerInput(const QString& text)
    {
        // whenModal is set up before the click that opens the box, so each click that shows an
        // input box gets its own call beforehand.
        whenModal<TInputBoxEx>([text](TInputBoxEx* box) {
            box->LabeledEdit->setText(text);
            box->BitBtn1->click();
        });
    }

    // Reads names from the window's cleaner rather than the editor's combo box, which shows that
    // the editor works on the live groups.
    QStringList junkGroupNames() const
    {
        QStringList names;
        for (int i = 0; i < DiskClean->TrashCleaner->GetGroupCount(); ++i) {
            names << DiskClean->TrashCleaner->GetIncludeGroup(i)->Name;
        }
        return names;
    }
};

} // namespace

TEST_F(CleanerGroupEditorsTest, ACancelledJunkEditBringsBackTheGroupsAsTheyStoodWhenItOpened)
{
    TDiskClean* w = open();
    tick(w->TrashGroupSelector, 3, true); // "Logy", saved as the editor opens
    w->TrashGroupSelector->setCurrentRow(3);
    const QStringList before = lines(w->TrashGroupSelector);
    bool edited = false;
    // The handler runs once Button7 shows the editor modally, so all checks and clicks happen
    // while it is open.
    whenModal<TCleanDefine>([&](TCleanDefine* editor) {
        EXPECT_EQ(editor->parentWidget(), w);
        EXPECT_EQ(CleanDefine, editor);
        EXPECT_EQ(editor->PageControl1->currentIndex(), 0);
        EXPECT_EQ(editor->Edit1->text(), "Logy"); // the selected line's group
        editor->Edit1->setText("Protokoly");
        // Leaving group 2 for group 0 stores the rename, so the live names read "Protokoly" before
        // any OK.
        choose(editor, 0);
        EXPECT_EQ(junkGroupNames(), QStringList({"Odpadky", "Soubory \"čti mě\"", "Protokoly"}));
        MessageBoxScript boxes;
        // Delete asks for confirmation; Yes lets BitBtn13 remove the chosen group, taking the live
        // count from 3 to 2.
        boxes.expect("Opravdu smazat vybranou skupinu?", platform::IDYES);
        editor->BitBtn13->click();
        EXPECT_EQ(junkGroupNames().size(), 2);
        edited = true;
        // BitBtn2 cancels: after the rename and the delete, the window's lines must match those
        // read before opening, and row 3 must still be selected.
        editor->BitBtn2->click();
    });
    w->Button7->click();
    EXPECT_TRUE(edited);
    EXPECT_EQ(lines(w->TrashGroupSelector), before);
    EXPECT_EQ(w->TrashGroupSelector->currentRow(), 3);
}

TEST_F(CleanerGroupEditorsTest, AConfirmedJunkEditKeepsGroupsFoldersAndColours)
{
    // Only this folder is created, so "D:\Junk" is accepted silently while "X:\Gone" raises the
    // question.
    env.makeFolder("D:\\Junk");
    TDiskClean* w = open();
    whenModal<TCleanDefine>([&](TCleanDefine* editor) {
        EXPECT_EQ(editor->Edit1->text(), "Odpadky"); // nothing selected: the first group
        EXPECT_EQ(editor->clbBarevneRozliseniTemp->Selected(), 128u);
        editor->Edit1->setText("Smetí");
        editor->Edit2->setText("*.tmp;*.x;");
        editor->Edit3->setText("keep.tmp");
        editor->clbBarevneRozliseni->SetSelected(0x00FF00);
        editor->cbQuickSearchDefault->setChecked(false);
        answerInput("Nová");
        // BitBtn12 appends the typed name as group 3 and selects it. Group 0's edits are stored by
        // the switch, which is why they show up after OK even though group 0 is no longer shown.
        editor->BitBtn12->click();
        EXPECT_EQ(items(editor->cbMaskGroups).last(), "Nová");
        EXPECT_EQ(editor->cbMaskGroups->currentIndex(), 3);
        EXPECT_TRUE(editor->Edit2->text().isEmpty());
        EXPECT_FALSE(editor->cbQuickSearchDefault->isChecked());

        // Typed folders: an existing one, the same again, a missing one after a Yes.
        editor->PageControl1->setCurrentIndex(1);
        // Typed folders get a trailing backslash, and a repeat is not refused here: both entries
        // stay in ListBox1.
        answerInput("D:\\Junk");
        editor->BitBtn9->click();
        answerInput("D:\\Junk\\");
        editor->BitBtn9->click();
        {
            MessageBoxScript boxes;
            // The two scripted answers are used in order: No drops the missing folder, Yes keeps
            // it, so ListBox2 ends with one entry.
            boxes.expect("není platná", platform::IDNO).expect("není platná", platform::IDYES);
            answerInput("X:\\Gone");
            editor->BitBtn11->click();
            answerInput("X:\\Gone");
            editor->BitBtn11->click();
        }
        FolderBrowserScript browser;
        browser.answer("D:\\Browsed");
        // The folder browser's answer also gets a trailing backslash.
        editor->BitBtn7->click();
        EXPECT_EQ(items(editor->ListBox1), QStringList({"D:\\Junk\\", "D:\\Junk\\", "D:\\Browsed\\"}));
        EXPECT_EQ(items(editor->ListBox2), QStringList({"X:\\Gone\\"}));
        editor->ListBox1->setCurrentRow(2);
        // BitBtn8 removes the selected row, the browsed folder, leaving the two equal "D:\Junk\"
        // rows.
        editor->BitBtn8->click();
        editor->clbBarevneRozliseniAdresare->SetSelected(0xFF0000);
        // BitBtn1 is OK; the two equal rows end as a single entry in CustomDirs.
        editor->BitBtn1->click();
    });
    w->Button7->click();
    EXPECT_EQ(w->TrashCleaner->CustomDirs.ToStringList(), QStringList({"D:\\Junk\\"}));
    EXPECT_EQ(w->TrashCleaner->ExcludedFolders.ToStringList(), QStringList({"X:\\Gone\\"}));
    EXPECT_EQ(SpecialGroupColors[gidCustomDir], 0xFF0000u);
    const TMaskItem* first = w->TrashCleaner->GetIncludeGroup(0);
    // Masks are split on semicolons, so the trailing ";" in "*.tmp;*.x;" leaves an empty third
    // mask.
    EXPECT_EQ(first->Masks, QStringList({"*.tmp", "*.x", ""}));
    EXPECT_EQ(first->Color, 0x00FF00u);
    EXPECT_FALSE(first->QuickSearch);
    EXPECT_EQ(w->TrashCleaner->GetExcludeGroup(0)->Masks, QStringList({"keep.tmp"}));
    const TMaskItem* added = w->TrashCleaner->GetIncludeGroup(3);
    // The added group keeps a zero colour and the unchecked quick-search state it was given.
    EXPECT_EQ(added->Color, 0u);
    EXPECT_FALSE(added->QuickSearch);
    // Row 0 of the selector is a heading, so the four groups fill rows 1 to 4; the renamed group
    // keeps its tick.
    EXPECT_EQ(lines(w->TrashGroupSelector).mid(1, 4),
              QStringList({"[x] Smetí", "[ ] Soubory \"čti mě\"", "[ ] Logy", "[ ] Nová"}));

    // Kept until the window closes, and then in the file.
    closeWindow();
    w = open();
    EXPECT_EQ(junkGroupNames(), QStringList({"Smetí", "Soubory \"čti mě\"", "Logy", "Nová"}));
    EXPECT_EQ(w->TrashCleaner->ExcludedFolders.ToStringList(), QStringList({"X:\\Gone\\"}));
}

TEST_F(CleanerGroupEditorsTest, DeletingJunkGroupsDownToNone)
{
    TDiskClean* w = open();
    w->TrashGroupSelector->setCurrentRow(8); // a category line: the first group
    whenModal<TCleanDefine>([&](TCleanDefine* editor) {
        EXPECT_EQ(editor->Edit1->text(), "Odpadky");
        MessageBoxScript boxes;
        // answerAll answers every later box with Yes, so the delete confirmations need no
        // counting.
        boxes.answerAll(platform::IDYES);
        choose(editor, 1);
        editor->BitBtn13->click(); // a middle group: the next takes its index
        EXPECT_EQ(items(editor->cbMaskGroups), QStringList({"Odpadky", "Logy"}));
        EXPECT_EQ(editor->Edit1->text(), "Logy");
        editor->BitBtn13->click(); // the last group: the new last one
        EXPECT_EQ(editor->Edit1->text(), "Odpadky");
        editor->BitBtn13->click();
        EXPECT_TRUE(editor->Edit1->text().isEmpty());
        EXPECT_FALSE(editor->Edit1->isEnabled());
        EXPECT_FALSE(editor->clbBarevneRozliseni->isEnabled());
        editor->BitBtn13->click(); // nothing left to delete: no question
        // Only three questions were shown: the fourth delete found no group and asked nothing.
        EXPECT_EQ(boxes.shown().size(), 3);
        boxes.answerAll(platform::IDOK);
        // OK with no groups shows the message and leaves the editor open.
        editor->BitBtn1->click();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(boxes.shown().last().text, "Musí být definována alespoň jedna skupina.");

        // The defaults come back; the folders stay.
        editor->ListBox1->addItem("D:\\Mine\\");
        boxes.answerAll(platform::IDYES);
        // Button3 brings back the three default groups after a Yes and enables the fields again;
        // the folder list is left alone.
        editor->Button3->click();
        EXPECT_EQ(items(editor->cbMaskGroups), QStringList({"Odpadky", "Soubory \"čti mě\"", "Logy"}));
        EXPECT_TRUE(editor->Edit1->isEnabled());
        EXPECT_EQ(items(editor->ListBox1), QStringList({"D:\\Mine\\"}));
        editor->BitBtn1->click();
    });
    w->Button7->click();
    // The folder put straight into ListBox1 reaches CustomDirs on OK.
    EXPECT_EQ(w->TrashCleaner->CustomDirs.ToStringList(), QStringList({"D:\\Mine\\"}));
}

TEST_F(CleanerGroupEditorsTest, ACancelledDuplicateEditBringsBackTheFileAndOkSavesIt)
{
    TDiskClean* w = open();
    // The untick of the first group comes before opening, so a cancel has to keep it; it is later
    // written as TwinsGroup0_selected=0.
    tick(w->TwinsGroupSelector, 1, false);
    w->TwinsGroupSelector->setCurrentRow(3); // "Dokumenty"
    const QStringList before = lines(w->TwinsGroupSelector);
    whenModal<TTwinsDefineSettings>([&](TTwinsDefineSettings* editor) {
        // The duplicate editor is handed the window's own searcher, so its edits are live.
        EXPECT_EQ(editor->Searcher, w->TwinsSearcher.get());
        EXPECT_EQ(editor->leNazev->text(), "Dokumenty");
        editor->leNazev->setText("Texty");
        choose(editor, 0);
        // Row 3 is group 2 because the heading takes row 0; the switch stored the new name at
        // once.
        EXPECT_EQ(w->TwinsSearcher->GetIncludeGroup(2)->Name, "Texty"); // stored on the switch
        editor->BitBtn2->click();
    });
    w->Button1->click();
    // The cancel undid the rename; the lines, the untick included, match those from before.
    EXPECT_EQ(lines(w->TwinsGroupSelector), before);

    w->TwinsGroupSelector->setCurrentRow(0); // the heading: the first group
    whenModal<TTwinsDefineSettings>([&](TTwinsDefineSettings* editor) {
        EXPECT_EQ(editor->leNazev->text(), "Audio/Video soubory");
        answerInput("Moje");
        // BitBtn4 appends the typed name as a fifth group and shows it.
        editor->BitBtn4->click();
        EXPECT_EQ(editor->leNazev->text(), "Moje");
        editor->leIncludeMask->setText("*.moje");
        editor->BitBtn1->click();
    });
    w->Button1->click();
    EXPECT_EQ(lines(w->TwinsGroupSelector).last(), "[ ] Moje");
    // OK writes the settings file, and group keys count from zero, so the fifth group is
    // TwinsGroup4.
    const QByteArray saved = env.readFile("C:\\Program\\vostrelly.ini");
    EXPECT_TRUE(saved.contains("TwinsGroup4_title=Moje"));
    EXPECT_TRUE(saved.contains("TwinsGroup4_include=*.moje"));
    EXPECT_TRUE(saved.contains("TwinsGroup0_selected=0"));
}

TEST_F(CleanerGroupEditorsTest, DuplicateGroupsDownToNoneAndBackToTheDefaults)
{
    TDiskClean* w = open();
    w->TwinsGroupSelector->setCurrentRow(4); // "Archivy", the last
    whenModal<TTwinsDefineSettings>([&](TTwinsDefineSettings* editor) {
        MessageBoxScript boxes;
        boxes.answerAll(platform::IDYES);
        // Deleting the last group shows the new last one; three more deletes empty the list.
        editor->BitBtn5->click();
        EXPECT_EQ(editor->leNazev->text(), "Dokumenty");
        for (int i = 0; i < 3; ++i) {
            editor->BitBtn5->click();
        }
        EXPECT_EQ(editor->cbMaskGroups->count(), 0);
        EXPECT_TRUE(editor->leNazev->text().isEmpty());
        // With no group left, the name field and the include-mask button are disabled.
        EXPECT_FALSE(editor->leNazev->isEnabled() || editor->btnCommaEditInclude->isEnabled());
        boxes.answerAll(platform::IDOK);
        editor->BitBtn1->click();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(boxes.shown().last().text, "Musí být definována alespoň jedna skupina.");
        boxes.answerAll(platform::IDYES);
        // BitBtn3 brings back the four default groups after a Yes.
        editor->BitBtn3->click();
        EXPECT_EQ(items(editor->cbMaskGroups).size(), 4);
        EXPECT_TRUE(editor->leNazev->isEnabled());
        editor->BitBtn1->click();
    });
    w->Button1->click();
    // One heading line plus the four default groups.
    EXPECT_EQ(lines(w->TwinsGroupSelector).size(), 5);
}
