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

// Runs the check of each drive ("C:", ...) in the console window, owned by
// and disabling ownerForm while it is active, and returns when the user has
// closed the window with "Zavřít": always -4.
int RunConsoleCheck(QWidget* ownerForm, const QStringList& driveNames, const ConsoleCheckHooks& hooks);

// Waits for the process in timed waits of pollMs, letting window messages
// run between them, until it ends or stop() says so. True when the process
// has really ended.
bool WaitForToolProcess(platform::ProcessHandle handle, int pollMs, const std::function<bool()>& stop);
