/*
 * Drives the connect and disconnect network-drive dialogs through setNetworkDialogRunner, whose
 * function receives each dialog in place of a user and returns its result code. The fixture adds a
 * removable D: and a host folder named share, and TearDown clears the runner so other tests see
 * the default. The checks cover the offered letters, mapping a folder as a remote drive, refusing
 * a missing folder, cancel results, label accelerators and removing one mapping.
 */
#include "platform/ui/NetworkDrives.h"
#include "platform/Drives.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class NetworkDrivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // D: is taken, so it must not be offered as a free letter.
        env.addDrive('D', DriveRemovable);
        share = env.root() + "/share";
        QDir().mkpath(share);
    }
    void TearDown() override { setNetworkDialogRunner({}); }

    // Reads the letter combo box entries in display order.
    static QStringList letters(const ConnectNetworkDriveDialog& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.letterBox()->count(); ++i) {
            out << dialog.letterBox()->itemText(i);
        }
        return out;
    }

    testsupport::TestEnv env;
    QString share;
};

TEST_F(NetworkDrivesTest, ConnectMapsAFreeLetterToAFolderAsANetworkDrive)
{
    QStringList offered;
    setNetworkDialogRunner([&](QDialog& dialog) {
        auto& connect = dynamic_cast<ConnectNetworkDriveDialog&>(dialog);
        offered = letters(connect);
        connect.letterBox()->setCurrentIndex(connect.letterBox()->findText("F:"));
        connect.folderBox()->setEditText(share);
        connect.okButton()->click();
        // Returning the dialog's result reports whether OK accepted it.
        return dialog.result();
    });
    EXPECT_EQ(wnetConnectionDialog(nullptr, RESOURCETYPE_DISK), NO_ERROR_RESULT);

    // C: and D: are taken; A: and B: are never drives.
    EXPECT_EQ(offered.value(0), "E:");
    EXPECT_FALSE(offered.contains("C:"));
    EXPECT_FALSE(offered.contains("D:"));
    // 22 is the 26 letters minus A:, B:, C: and D:.
    EXPECT_EQ(offered.size(), 22);
    EXPECT_EQ(driveRoot('F').value_or(QString()), share);
    // The chosen letter now resolves to the share folder and reports itself as a remote drive.
    EXPECT_EQ(driveType("F:\\"), DriveRemote);
}

TEST_F(NetworkDrivesTest, ConnectRefusesAMissingFolderAndCancelMapsNothing)
{
    testsupport::MessageBoxScript boxes;
    boxes.expect("neexistuje", IDOK);
    setNetworkDialogRunner([&](QDialog& dialog) {
        auto& connect = dynamic_cast<ConnectNetworkDriveDialog&>(dialog);
        // A missing folder brings up the scripted error box and leaves the dialog open, so the
        // runner rejects it itself.
        connect.folderBox()->setEditText(share + "/missing");
        connect.okButton()->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.reject();
        return dialog.result();
    });
    EXPECT_EQ(wnetConnectionDialog(nullptr, RESOURCETYPE_DISK), WNET_CANCELLED);
    EXPECT_FALSE(driveRoot('E').has_value());
    // The call with type 2 also returns WNET_CANCELLED.
    EXPECT_EQ(wnetConnectionDialog(nullptr, 2), WNET_CANCELLED);
}

TEST_F(NetworkDrivesTest, EveryLabelWithAnAcceleratorLeadsToItsField)
{
    // G: gives the disconnect dialog a network drive to list.
    env.addDrive('G', DriveRemote, {}, share);
    QStringList withoutBuddy;
    QStringList focused;
    setNetworkDialogRunner([&](QDialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().contains('&') && !label->buddy()) {
                withoutBuddy << label->text();
            }
        }
        dialog.show();
        // The dialog must be shown and active for Alt+S to move focus through a label's buddy.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* connect = dynamic_cast<ConnectNetworkDriveDialog*>(&dialog);
        QWidget* field = connect ? static_cast<QWidget*>(connect->folderBox())
                                 : dynamic_cast<DisconnectNetworkDriveDialog&>(dialog).driveList();
        // Alt+S is expected to focus the folder field in one dialog and the drive list in the
        // other.
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        if (field->hasFocus()) {
            focused << dialog.metaObject()->className();
        }
        dialog.reject();
        return dialog.result();
    });
    wnetConnectionDialog(nullptr, RESOURCETYPE_DISK);
    wnetDisconnectDialog(nullptr, RESOURCETYPE_DISK);
    EXPECT_TRUE(withoutBuddy.isEmpty()) << withoutBuddy.join(", ").toStdString();
    EXPECT_EQ(focused.size(), 2) << "Alt+S reached the folder and the drive list";
}

TEST_F(NetworkDrivesTest, DisconnectListsNetworkDrivesAndRemovesTheChosenOne)
{
    env.addDrive('G', DriveRemote, {}, share);
    env.addDrive('H', DriveRemote);
    QStringList listed;
    setNetworkDialogRunner([&](QDialog& dialog) {
        auto& disconnect = dynamic_cast<DisconnectNetworkDriveDialog&>(dialog);
        for (int i = 0; i < disconnect.driveList()->count(); ++i) {
            // Only the letter and colon are compared, since an item's text may carry more after
            // them.
            listed << disconnect.driveList()->item(i)->text().left(2);
        }
        // OK stays disabled until a drive is selected.
        EXPECT_FALSE(disconnect.okButton()->isEnabled());
        disconnect.driveList()->setCurrentRow(0);
        disconnect.okButton()->click();
        return dialog.result();
    });
    EXPECT_EQ(wnetDisconnectDialog(nullptr, RESOURCETYPE_DISK), NO_ERROR_RESULT);
    EXPECT_EQ(listed, (QStringList{"G:", "H:"}));
    EXPECT_FALSE(driveRoot('G').has_value());
    EXPECT_TRUE(driveRoot('H').has_value());
    EXPECT_TRUE(driveRoot('D').has_value());
    EXPECT_TRUE(QDir(share).exists()); // only the mapping goes
}

} // namespace
