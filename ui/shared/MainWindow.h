#pragma once

// What the tool windows may ask of the program's main window, so that they
// need not know the main window's class. TMainForm implements it and
// registers itself for its lifetime; mainWindow() is null before the main
// window is made, after it is gone, and in tests that open a tool window
// alone, and every caller checks it.

#include "ui/shared/TmpTrayIcon.h"

#include <QString>
#include <QStringList>

class QWidget;
class TDiskCleaner;
class TDiskList;
class TFileSearcher;
struct TSendInfo;

class MainWindow
{
public:
    // The main window itself: the owner beside which child windows open.
    virtual QWidget* mainWidget() = 0;
    // The program's drive list, or null while the main window has none.
    virtual TDiskList* diskList() = 0;
    // Whether the row of the drive list at Row is selected.
    virtual bool isDriveRowSelected(int Row) const = 0;
    // The folder for temporary files and the program's own folder.
    virtual QString tempPath() const = 0;
    virtual void setTempPath(const QString& Path) = 0;
    virtual QString programPath() const = 0;
    // Ends the wait for a disk tool: the wait dialog's buttons.
    virtual void stopWaiting() = 0;
    // The watcher's icon in the notification area, or null.
    virtual TmpTrayIcon* watcherTrayIcon() = 0;

    // The program's taskbar button and tray icon as the settings say.
    virtual void MakeVisibles() = 0;
    // Places Form 30 pixels right of and below Parent, kept on the screen.
    virtual void SetFormPosit(QWidget* Parent, QWidget* Form) = 0;
    // Minimizes the program: the main window and the windows it shows.
    virtual void ApplicationMinimize() = 0;
    // Opens a folder in the file manager.
    virtual void ExplorePath(const QString& Path) = 0;
    // The volume label of the drive at DiskIndex has changed: what the main
    // window shows of it follows at once.
    virtual void DriveLabelChanged(int DiskIndex) = 0;

    // The tools a tool window can start.
    virtual void LaunchIECleaner(QWidget* OwnerWindow) = 0;
    virtual void LaunchQuickClean(const QStringList& Paths, QWidget* OwnerWindow) = 0;
    virtual void LaunchDazovoRuzi(const QString& Path) = 0;
    virtual void LaunchDiskWatcher(int DiskIndex) = 0;

    // The junk groups of "vostrelly.ini", the defaults, and the summary of a
    // finished junk search.
    virtual int ReadTrashGroups(TFileSearcher* Cleaner) = 0;
    virtual void SetDefaultTrashGroups(TFileSearcher* Cleaner) = 0;
    virtual void ProcessTrashResults(TDiskCleaner* Cleaner) = 0;
    // The progress box of a running search.
    virtual void FileSearchOnStage(TFileSearcher* Sender, quint8 Stage, qint32 Count) = 0;
    virtual void FileSearchOnProgress(TFileSearcher* Sender, quint8 Kind, qint32 Position, const QString& Path) = 0;

    // The watcher's settings file, its balloon and its network message.
    virtual void ReadDiskWatcherINI() = 0;
    virtual bool WriteDiskWatcherINI() = 0;
    virtual void ShowTrayBalloon(const QString& Title, const QString& Text, TmpTrayIcon::TMouseEvent OnClick,
                                 TmpTrayIcon::TNotifyEvent OnBalloonTimeout, TmpTrayIcon::TNotifyEvent OnBalloonClick,
                                 TBalloonIcon Icon, const QString& Hint) = 0;
    virtual bool mySendMessage(const QString& Sender, const QString& Recipients, const QString& Text,
                               TSendInfo& SendInfo) = 0;

protected:
    ~MainWindow() = default;
};

// The main window while one is registered, else null.
MainWindow* mainWindow();
// The main window's drive list, or null without a main window or list.
TDiskList* mainDiskList();
// The main window registers itself when made and passes null when destroyed.
void setMainWindow(MainWindow* Window);
