/*
 * Implements the connect and disconnect dialogs and the two WNet entry points that run them. The
 * connect dialog offers the letters D to Z that have no drive yet, and the folders from
 * mountedShares() or a folder browser. On accept it checks that the folder is an existing absolute
 * directory and maps the letter as DriveRemote. The disconnect dialog lists only the mapped drives
 * whose type is DriveRemote and unmaps the chosen one. Both dialogs show a message box on failure
 * and stay open. They are run through runDialog(), so an installed runner can take the place of
 * exec().
 */
#include "platform/ui/NetworkDrives.h"

#include "platform/Drives.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

namespace platform {

namespace {

// Holds the installed runner in a function-local static; an empty runner means the dialogs run
// through exec().
NetworkDialogRunner& runnerSlot()
{
    static NetworkDialogRunner runner;
    return runner;
}

// The result is compared with QDialog::Accepted by the callers, so a runner must return an accept
// or reject code.
int runDialog(QDialog& dialog)
{
    if (runnerSlot()) {
        return runnerSlot()(dialog);
    }
    return dialog.exec();
}

// For example, 'E' gives "E:\", the root form that driveType() is asked with.
QString driveRootOf(QChar letter)
{
    return QString(letter) + QStringLiteral(":\\");
}

} // namespace

// The previous runner is moved out before the new one is stored, so a test can put it back when it
// is done.
NetworkDialogRunner setNetworkDialogRunner(NetworkDialogRunner runner)
{
    NetworkDialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

// Lists the gvfs subfolders of the current user's runtime folder, sorted by name; a missing gvfs
// folder gives none. It then adds the mount points of network file systems not yet listed.
// Duplicates are caught only by exact path text.
QStringList mountedShares()
{
    QStringList shares;
    const QString gvfs = QStringLiteral("/run/user/%1/gvfs").arg(getuid());
    const QFileInfoList entries = QDir(gvfs).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        shares.append(entry.absoluteFilePath());
    }
    for (const MountEntry& mount : currentMounts()) {
        if (isNetworkFileSystem(mount.type) && !shares.contains(mount.mountPoint)) {
            shares.append(mount.mountPoint);
        }
    }
    return shares;
}

ConnectNetworkDriveDialog::ConnectNetworkDriveDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Připojit síťovou jednotku"));
    setObjectName(QStringLiteral("ConnectNetworkDriveDialog"));

    m_letter = new QComboBox(this);
    m_letter->setObjectName(QStringLiteral("letter"));
    // A, B and C are never offered, and a letter that already has a drive root is skipped. Each
    // item's data holds the bare letter, while its text is "E:".
    for (char c = 'D'; c <= 'Z'; ++c) {
        const QChar letter = QLatin1Char(c);
        if (!driveRoot(letter)) {
            m_letter->addItem(QString(letter) + QLatin1Char(':'), QVariant(QString(letter)));
        }
    }

    m_folder = new QComboBox(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setEditable(true);
    m_folder->setMinimumContentsLength(32);
    m_folder->addItems(mountedShares());
    // Without these two calls, the editable box would preselect the first share; the field starts
    // empty instead.
    m_folder->setCurrentIndex(-1);
    m_folder->setEditText(QString());

    auto* browseButton = new QPushButton(QStringLiteral("Procházet..."), this);
    browseButton->setObjectName(QStringLiteral("browse"));
    connect(browseButton, &QPushButton::clicked, this, &ConnectNetworkDriveDialog::browse);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browseButton);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Jednotka:"), m_letter);
    // The label's "&" needs a buddy: the row's field is a layout.
    auto* folderLabel = new QLabel(QStringLiteral("&Složka:"), this);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    // With no free letter the button is disabled; accept() also returns early when no letter is
    // selected.
    m_ok->setEnabled(m_letter->count() > 0);
    auto* cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectNetworkDriveDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectNetworkDriveDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ConnectNetworkDriveDialog::browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), m_folder->currentText());
    if (!folder.isEmpty()) {
        m_folder->setEditText(folder);
    }
}

void ConnectNetworkDriveDialog::accept()
{
    if (m_letter->currentIndex() < 0) {
        return;
    }
    // The letter comes from the item data rather than from the shown "E:" text.
    const QChar letter = m_letter->currentData().toString().at(0);
    const QString folder = m_folder->currentText().trimmed();
    // An empty, relative or nonexistent folder shows an error. Returning without QDialog::accept()
    // keeps the dialog open so the user can correct it.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        messageBox(this, QStringLiteral("Složka \"%1\" neexistuje.").arg(folder), QStringLiteral("Chyba"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    // cleanPath drops a trailing slash and resolves "..", so "/mnt/share/" is mapped as
    // "/mnt/share".
    if (!mapDrive(letter, QDir::cleanPath(folder), DriveRemote)) {
        messageBox(this, QStringLiteral("Jednotku %1: se nepodařilo připojit.").arg(letter), QStringLiteral("Chyba"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    // The dialog closes as accepted only after the mapping has succeeded.
    QDialog::accept();
}

DisconnectNetworkDriveDialog::DisconnectNetworkDriveDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Odpojit síťovou jednotku"));
    setObjectName(QStringLiteral("DisconnectNetworkDriveDialog"));

    m_drives = new QListWidget(this);
    m_drives->setObjectName(QStringLiteral("drives"));
    // Drives of other types are left out, so only network drives can be disconnected here. Each
    // item reads, for example, "E:  /mnt/share".
    for (const DriveMapping& drive : mappedDrives()) {
        if (driveType(driveRootOf(drive.letter)) == DriveRemote) {
            auto* item = new QListWidgetItem(QStringLiteral("%1:  %2").arg(drive.letter).arg(drive.hostRoot), m_drives);
            item->setData(Qt::UserRole, QString(drive.letter));
        }
    }
    m_empty = new QLabel(QStringLiteral("Žádné síťové jednotky nejsou připojeny."), this);
    // Visibility is set once here; the list is not refilled while the dialog is open.
    m_empty->setVisible(m_drives->count() == 0);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setEnabled(false);
    auto* cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DisconnectNetworkDriveDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DisconnectNetworkDriveDialog::reject);
    // Row -1, meaning no current item, disables OK again.
    connect(m_drives, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });

    auto* layout = new QVBoxLayout(this);
    auto* drivesLabel = new QLabel(QStringLiteral("&Síťové jednotky:"), this);
    drivesLabel->setBuddy(m_drives);
    layout->addWidget(drivesLabel);
    layout->addWidget(m_drives);
    layout->addWidget(m_empty);
    layout->addWidget(buttons);
}

void DisconnectNetworkDriveDialog::accept()
{
    const QListWidgetItem* item = m_drives->currentItem();
    if (item == nullptr) {
        return;
    }
    const QChar letter = item->data(Qt::UserRole).toString().at(0);
    // On failure the dialog stays open with the same drive selected.
    if (!unmapDrive(letter)) {
        messageBox(this, QStringLiteral("Jednotku %1: se nepodařilo odpojit.").arg(letter), QStringLiteral("Chyba"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    QDialog::accept();
}

unsigned wnetConnectionDialog(QWidget* owner, unsigned type)
{
    // Any other resource type is refused at once, without showing a dialog.
    if (type != RESOURCETYPE_DISK) {
        return WNET_CANCELLED;
    }
    ConnectNetworkDriveDialog dialog(owner);
    // Any result other than Accepted, including a runner's own codes, counts as cancelled.
    return runDialog(dialog) == QDialog::Accepted ? NO_ERROR_RESULT : WNET_CANCELLED;
}

unsigned wnetDisconnectDialog(QWidget* owner, unsigned type)
{
    if (type != RESOURCETYPE_DISK) {
        return WNET_CANCELLED;
    }
    DisconnectNetworkDriveDialog dialog(owner);
    return runDialog(dialog) == QDialog::Accepted ? NO_ERROR_RESULT : WNET_CANCELLED;
}

} // namespace platform
