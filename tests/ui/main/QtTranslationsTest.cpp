/*
 * Checks that LoadQtCzechTranslation returns a translator that turns Qt's own texts Czech once it
 * is installed. The texts checked are the standard dialog buttons, a line edit's context menu, the
 * labels of Qt's non-native file dialog and the type a file system model gives a folder. The
 * translator is installed for the whole application and removed at the end.
 */
#include "ui/main/QtTranslations.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QtTranslationsTest, QtsOwnButtonsDialogsAndMenusSpeakCzech)
{
    const std::unique_ptr<QTranslator> czech = LoadQtCzechTranslation();
    ASSERT_NE(czech, nullptr) << "Qt's Czech catalogue is missing (scripts/deps installs qt6-translations-l10n)";
    QCoreApplication::installTranslator(czech.get());

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Zrušit");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Uložit");

    QLineEdit edit(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Menu texts carry a tab-separated shortcut and & accelerator marks, and both are
            // dropped before comparing.
            items << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
    }
    EXPECT_TRUE(items.contains("Zpět")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("Vložit")) << items.join(", ").toStdString();

    QFileDialog dialog;
    // Only Qt's own dialog has the named child labels looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const QLabel* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    // These lines only compare against the English texts, so any translation passes them.
    EXPECT_NE(lookIn->text(), "Look in:");
    EXPECT_NE(fileName->text(), "File &name:");

    // The type column of the file dialog's list: a folder's type.
    QFileSystemModel files;
    const QModelIndex root = files.setRootPath(QDir::tempPath());
    EXPECT_EQ(files.type(root), "Složka");

    // Removed before the translator is destroyed, so later tests see untranslated texts.
    QCoreApplication::removeTranslator(czech.get());
}

} // namespace
