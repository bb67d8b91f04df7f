#pragma once

// The system's dialogs that connect and disconnect network drives
// (WNetConnectionDialog, WNetDisconnectDialog), as small dialogs of our own:
// connecting maps a free letter to a host folder (a share the desktop has
// mounted, for example) as a network drive (type 4) in host.ini;
// disconnecting lists the mapped network drives and removes the chosen
// mapping. Tests run the dialogs through setNetworkDialogRunner().

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace platform {

enum : unsigned {
    RESOURCETYPE_DISK = 1,
    NO_ERROR_RESULT = 0,
    WNET_CANCELLED = 0xFFFFFFFFu, // the user cancelled the dialog
};

// Connects a drive: returns NO_ERROR_RESULT when a drive was mapped,
// WNET_CANCELLED otherwise. Types other than RESOURCETYPE_DISK fail at once.
unsigned wnetConnectionDialog(QWidget* owner, unsigned type);
unsigned wnetDisconnectDialog(QWidget* owner, unsigned type);

// Runs a dialog modally and returns its result; the default is exec().
using NetworkDialogRunner = std::function<int(QDialog&)>;
NetworkDialogRunner setNetworkDialogRunner(NetworkDialogRunner runner);

// Host folders offered for connecting: the shares the desktop has mounted
// (gvfs) and the host's network file systems.
QStringList mountedShares();

class ConnectNetworkDriveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConnectNetworkDriveDialog(QWidget* parent = nullptr);

    QComboBox* letterBox() const { return m_letter; }
    QComboBox* folderBox() const { return m_folder; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    void browse();

    QComboBox* m_letter;
    QComboBox* m_folder;
    QPushButton* m_ok;
};

class DisconnectNetworkDriveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DisconnectNetworkDriveDialog(QWidget* parent = nullptr);

    QListWidget* driveList() const { return m_drives; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    QListWidget* m_drives;
    QLabel* m_empty;
    QPushButton* m_ok;
};

} // namespace platform
