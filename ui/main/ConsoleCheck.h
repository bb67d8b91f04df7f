#pragma once

// The NT disk check: "chkdsk.exe" runs drive by drive in the console window
// (TDosBox) with log lines between the drives; drives whose errors remain
// are offered a check at the next start of the system. Also the polling wait
// for a started tool that the main window's runs share.

#include "platform/Process.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDosBox;

// The console window while a console check runs (and until it is closed).
extern QPointer<TDosBox> DosBox;

// 54 "=" characters between the drives of the log.
extern const QString SeparatorLine;

struct ConsoleCheckHooks
{
    // Places the console window beside its owner (TMainForm.SetFormPosit).
    std::function<void(QWidget*)> placeWindow;
    // Schedules a check at the next start (TMainForm.ScheduleBootCheck).
    std::function<bool(const QStringList&)> scheduleBootCheck;
};

// The header line of a drive's check: "Kontrola jednotky C: (" + date and time + ")".
QString ConsoleCheckHeader(const QString& drive, const QDateTime& when);

class TDosMemo;

// The check of the drives in turn, without widgets: each drive's "chkdsk.exe"
// runs through the console runner, its output and the log lines between the
// drives go to the runner's lines, and the drives whose errors remain are
// offered a check at the next start of the system.
class ConsoleDriveCheck
{
public:
    // cancelled is polled while a check runs; true stops it and the run.
    ConsoleDriveCheck(TDosMemo& memo, std::function<bool()> cancelled);

    // The warning about drives in use; the drives in turn, until cancelled;
    // the closing line "...hotovo (" + the last real exit code + ")".
    void Run(const QStringList& driveNames);
    // Unless the run was cancelled, and when errors remain on some drives:
    // ask() the question; on yes schedule() those drives, and log the
    // scheduling or call failed().
    void OfferBootCheck(const std::function<bool()>& ask, const std::function<bool(const QStringList&)>& schedule,
                        const std::function<void()>& failed);

private:
    // False when the run was cancelled during this drive.
    bool checkDrive(const QString& drive);

    TDosMemo& m_memo;
    std::function<bool()> m_isCancelled;
    quint32 m_lastCode = 0;
    bool m_cancelled = false;
    // The drives whose check ended with errors that remain (exit code 3).
    QStringList m_withErrors;
};

// Runs the check of each drive ("C:", ...) in the console window, owned by
// and disabling ownerForm while it is active, and returns when the user has
// closed the window with "Zavřít": always -4.
int RunConsoleCheck(QWidget* ownerForm, const QStringList& driveNames, const ConsoleCheckHooks& hooks);

// Waits for the process in timed waits of pollMs, letting window messages
// run between them, until it ends or stop() says so. True when the process
// has really ended.
bool WaitForToolProcess(platform::ProcessHandle handle, int pollMs, const std::function<bool()>& stop);
