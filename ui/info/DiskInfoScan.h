#pragma once

// The folder walks and the scan phase of the folder-statistics window, apart
// from its widgets.
//
// Everything runs on the UI thread. The walks pump events after every
// directory entry (PumpAfterEntry), so handlers of the window run in the
// middle of a walk; their only way to stop it is StopStamp:
//   -1.0 idle, -2.0 stop the running scan or display, -3.0 stop and close,
//    0.0 a rescan is starting, 1.0 a redisplay is running,
//   a time stamp: a walk is running (the listing's the current time, a
//   measurement's the current time plus ten days).
// A walk remembers the stamp it set and goes on only while StopStamp still
// equals it, so a stop request or a newer walk ends every level of it at the
// next entry. Stamps handed out by one scan object strictly increase, so a
// newer walk never repeats the stamp of the walk it supersedes.
//
// The walks never enter a symbolic link to a folder nor a folder on another
// device than the walked folder's (a mount point): such entries are neither
// listed, counted nor entered. Subfolders whose names begin with "." are not
// listed, counted or measured either; files are counted whatever their
// attributes.

#include "ui/info/DirInfo.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace platform {
struct WalkedFolder;
}

class DiskInfoScan
{
public:
    DiskInfoScan();
    virtual ~DiskInfoScan();
    DiskInfoScan(const DiskInfoScan&) = delete;
    DiskInfoScan& operator=(const DiskInfoScan&) = delete;

    double StopStamp = -1.0;
    // The results of the last rescan, kept until the next one clears them.
    std::unique_ptr<TDirInfo> DirInfo;
    std::unique_ptr<TExtInfo> ExtInfo;

    // Appends the subfolders of Path (all levels when Recursive) to List and
    // sorts List in the locale's order without regard to case. True when the
    // listing ran to its end.
    bool GetSubDirs(const QString& Path, QStringList& List, bool Recursive);
    // Measures Path (its whole tree when Recursive) into the counters, which
    // start at 0, and counts every file's extension into Exts when given.
    // True when the measurement ran to its end.
    bool GetDirInfo(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount, TExtInfo* Exts,
                    bool Recursive);

    // A run of the window (a rescan or a redisplay) begins: the runs begun
    // before it are superseded and must leave the lists and the views alone.
    quint64 BeginRun() { return ++m_runSerial; }
    bool Superseded(quint64 Run) const { return Run != m_runSerial; }

    // The scan phase of a rescan of Path: clears DirInfo and ExtInfo and
    // measures Path into DirInfo's first item and ExtInfo, and each direct
    // subfolder into an item of its own, in one walk of the tree (a folder's
    // totals are its own entries' plus its direct subfolders'). The
    // subfolders follow in the locale's order without regard to case; a
    // subfolder's item is added when its walk ends, also when it was
    // stopped, and the first item then holds what was measured so far.
    // False when the scan failed:
    // Path is not a full path of an existing folder, or a walk was stopped.
    // The items measured before a stop stay in DirInfo unless a newer run
    // (Run superseded) has taken the lists over.
    bool ScanFolder(const QString& Path, quint64 Run);

protected:
    // After every directory entry of a walk (throttled: about every 30 ms).
    virtual void PumpAfterEntry();
    // Between the folders of the scan phase and the rows of a display.
    virtual void ProcessMessages();
    // The progress of the scan phase.
    virtual void ScanProgressText(const QString& Text) { Q_UNUSED(Text); }
    virtual void ScanProgressMax(int Max) { Q_UNUSED(Max); }
    virtual void ScanProgressPosition(int Position) { Q_UNUSED(Position); }

    // A stamp of the current time plus Offset days, above every stamp this
    // object handed out before.
    double NewStamp(double Offset);

private:
    // False when the tree was deeper than the walk's open handles allow, or
    // its drive stopped answering.
    bool GetSubDirsEx(const QString& Path, QStringList& List, double Stamp, bool Recursive);
    bool GetDirInfoEx(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount, TExtInfo* Exts,
                      bool Recursive, double Stamp);
    bool CountFiles(const platform::WalkedFolder& Folder, qint64& Size, qint32& FileCount, TExtInfo* Exts,
                    double Stamp);
    // While a walk waits for its drive: events are pumped; false once the
    // walk of Stamp is stopped.
    bool WaitForWalk(double Stamp);

    struct Pump;
    std::unique_ptr<Pump> m_pump;
    double m_lastStamp = 0.0;
    quint64 m_runSerial = 0;
};

// True for a full Windows path: a drive letter, ":" and "\" first.
bool IsFullFolderPath(const QString& Path);
