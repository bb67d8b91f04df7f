// The main window's side of the drive and folder information windows: the
// details window (TDetails) and the folder-statistics window (TDiskInfo).

#include "ui/main/TMainForm.h"

#include "platform/FolderTree.h"
#include "ui/info/DiskInfoScan.h"
#include "ui/info/TDetails.h"
#include "ui/info/TDiskInfo.h"
#include "ui/shared/TInfoBox.h"
#include "ui/watcher/TDiskWatcher.h"

void TMainForm::buildInfoCommands()
{
    connect(this, &TMainForm::DriveDetailsRequested, this, &TMainForm::ShowDriveDetails);
}

void TMainForm::ShowDriveDetails(int Index)
{
    if (!Details) {
        Details = new TDetails(this);
    }
    Details->SetDiskIndex(Index);
    Details->show();
    Details->raise();
    Details->activateWindow();
}

void TMainForm::LaunchDazovoRuzi(const QString& Path)
{
    // Only a full path of an existing folder is selected: an empty default
    // path must not resolve against the current folder.
    const bool folder = IsFullFolderPath(Path) && platform::folderReady(Path);
    if (!DiskInfo) {
        if (InfoBox) {
            InfoBox->ShowInfo(this, QStringLiteral("Quorvelle [DazovoRuzi]"),
                              QStringLiteral("Spouštím nástroj DazovoRuzi, moment prosím."),
                              QStringLiteral("Načítám data aktuálního adresáře..."), false, 0, false, false, false);
        }
        DiskInfo = new TDiskInfo(this);
        if (folder) {
            DiskInfo->SetTreePath(Path);
        }
        if (InfoBox) {
            InfoBox->hide();
        }
    } else if (folder) {
        DiskInfo->SetTreePath(Path);
    }
    DiskInfo->show();
    DiskInfo->raise();
    DiskInfo->activateWindow();
}

void TMainForm::CloseInfoWindows()
{
    if (DiskInfo) {
        DiskInfo->close();
    }
    if (Details) {
        Details->close();
    }
}

void TMainForm::LaunchQuickClean(const QStringList& Paths, QWidget* OwnerWindow)
{
    if (!IsDiskCleanerRunning(OwnerWindow)) {
        QuickClean(Paths, OwnerWindow);
    }
}

void TMainForm::LaunchDiskWatcher(int DiskIndex)
{
    if (!DiskWatcher) {
        DiskWatcher = new TDiskWatcher(this);
    }
    DiskWatcher->SelectDisk(DiskIndex);
    DiskWatcher->show();
    DiskWatcher->raise();
    DiskWatcher->activateWindow();
}
