// The main window's side of the free-space watcher: the settings file
// "pellwick.ini", the low-space warning with its three ways, the balloon on
// the watcher's tray icon, the network message and the watcher window.

#include "core/IniFiles.h"
#include "core/Tools.h"
#include "ui/main/TMainForm.h"
#include "ui/watcher/DiskWatcherIni.h"
#include "ui/watcher/TDiskWatcher.h"

namespace {

// The settings file name is resolved by OpenProgramIni, and the caption is shared by the balloon
// and the network message below.
const QString kSettingsFile = QStringLiteral("pellwick.ini");
const QString kWatcherTitle = QStringLiteral("Quorvelle - [DiskWatcher]");

} // namespace

void TMainForm::ReadDiskWatcherINI()
{
    {
        // The ini object lives only inside this block, so it is released before the watch state is
        // switched and the panel is redrawn.
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(kSettingsFile);
        ReadDiskWatcherSettings(*ini, *DiskList);
    }
    // The watcher runs only when, after reading, at least one drive has its watch enabled.
    DiskList->SetActive(DiskList->AnyWatchEnabled());
    UpdateDiskWatcherPanel();
}

bool TMainForm::WriteDiskWatcherINI()
{
    bool saved = false;
    {
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(kSettingsFile);
        WriteDiskWatcherSettings(*ini, *DiskList);
        // The result of UpdateFile is what the caller gets back, and the panel is refreshed
        // whether or not the file was written.
        saved = ini->UpdateFile();
    }
    UpdateDiskWatcherPanel();
    return saved;
}

void TMainForm::DiskWatcherOnWarnLow(TDiskList* Sender)
{
    Q_UNUSED(Sender);
    // Without a disk list there are no warning settings to read, so no warning is given.
    if (!DiskList) {
        return;
    }
    // The three ways are checked independently: every enabled one fires, in this order of window,
    // balloon and network message.
    if (DiskList->WarnToForeground()) {
        ShowDiskWatcher();
    }
    if (DiskList->WarnPopupBalloon()) {
        // A click on the icon and a click on the balloon both open the watcher window; the
        // balloon's timeout has no handler.
        ShowTrayBalloon(
            kWatcherTitle,
            QStringLiteral("UPOZORNĚNÍ: Některé jednotky mají málo volného místa.\n\r\n\r"
                           "Klepnutím na tuto bublinu se dozvíte více."),
            [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ShowDiskWatcher(); }, nullptr,
            [this](QObject*) { ShowDiskWatcher(); }, btWarning,
            QStringLiteral("DiskWatcher: Některé jednotky mají málo volného místa!"));
    }
    if (DiskList->WarnSendMessage()) {
        TSendInfo info;
        mySendMessage(QStringLiteral("DiskWatcher"), DiskList->WarnSendTo(),
                      kWatcherTitle + QStringLiteral(": UPOZORNĚNÍ: Některé jednotky na počítači <") +
                          GetComputerNameStr() + QStringLiteral("> obsahují málo volného místa."),
                      info);
    }
}

void TMainForm::ShowDiskWatcher()
{
    RestoreMainForm();
    // The watcher window is made on first use with the main window as parent, then reused on every
    // later call.
    if (!DiskWatcher) {
        DiskWatcher = new TDiskWatcher(this);
    }
    // Each showing selects the disk at index 0, whatever was selected before.
    DiskWatcher->SelectDisk(0);
    DiskWatcher->show();
    DiskWatcher->raise();
    DiskWatcher->activateWindow();
}

void TMainForm::ShowTrayBalloon(const QString& Title, const QString& Text, TmpTrayIcon::TMouseEvent OnClick,
                                TmpTrayIcon::TNotifyEvent OnBalloonTimeout, TmpTrayIcon::TNotifyEvent OnBalloonClick,
                                TBalloonIcon Icon, const QString& Hint)
{
    // The icon's handlers are replaced on every call, so a new balloon's handlers take the place
    // of those of an earlier one.
    tiDiskWatcher->SetActive(true);
    tiDiskWatcher->OnClick = std::move(OnClick);
    tiDiskWatcher->SetHint(Hint);
    // The hint is shown only when there is hint text.
    tiDiskWatcher->SetShowHint(!Hint.isEmpty());
    tiDiskWatcher->SetBalloonIcon(Icon);
    tiDiskWatcher->SetBalloonTitle(Title);
    tiDiskWatcher->SetBalloonHint(Text);
    tiDiskWatcher->OnBalloonTimeout = std::move(OnBalloonTimeout);
    tiDiskWatcher->OnBalloonClick = std::move(OnBalloonClick);
    tiDiskWatcher->ShowBalloon();
}

bool TMainForm::mySendMessage(const QString& Sender, const QString& Recipients, const QString& Text,
                              TSendInfo& SendInfo)
{
    // Without a disk list there are no channel settings, so false is returned and nothing is sent.
    if (!DiskList) {
        return false;
    }
    return SendMessengerMessage(DiskList->UseStandardChannel(), DiskList->Channel(), Sender, Recipients, Text,
                                SendInfo);
}
