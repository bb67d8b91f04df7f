/*
 * Runs "chkdsk.exe" on each drive in turn inside the console window. ConsoleDriveCheck drives the
 * TDosMemo runner: it writes log lines, starts each process, polls it through WaitForToolProcess
 * and records the exit codes. RunConsoleCheck owns the window and the runner, starts the output
 * timer around the run, and then offers a boot-time check for drives whose errors remain. It
 * returns only after the user has hidden or freed the window.
 */
#include "ui/main/ConsoleCheck.h"

#include "core/DateTime.h"
#include "core/DosMemo.h"
#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/main/TDosBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <memory>

QPointer<TDosBox> DosBox;

const QString SeparatorLine(54, QLatin1Char('='));

QString ConsoleCheckHeader(const QString& drive, const QDateTime& when)
{
    return QStringLiteral("Kontrola jednotky ") + drive + QStringLiteral(" (") + ShortDateText(when.date()) +
           QLatin1Char(' ') + LongTimeText(when.time()) + QLatin1Char(')');
}

// The stop callback is asked only after a wait has timed out, so a process that ends within the
// same poll counts as finished even if stop has become true. Events are pumped after every wait,
// including the last one.
bool WaitForToolProcess(platform::ProcessHandle handle, int pollMs, const std::function<bool()>& stop)
{
    for (;;) {
        const platform::WaitResult result = platform::waitForProcess(handle, pollMs);
        platform::processMessages();
        if (result != platform::WaitResult::Timeout) {
            return result == platform::WaitResult::Finished;
        }
        if (stop()) {
            return false;
        }
    }
}

ConsoleDriveCheck::ConsoleDriveCheck(TDosMemo& memo, std::function<bool()> cancelled)
    : m_memo(memo), m_isCancelled(std::move(cancelled))
{}

// The loop ends at the first drive whose check was cancelled. The closing line shows the last exit
// code that Finish returned, which stays 0 when no drive's process has finished.
void ConsoleDriveCheck::Run(const QStringList& driveNames)
{
    m_memo.AddLine(QStringLiteral("POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem, "));
    m_memo.AddLine(QStringLiteral("budou kontrolovány v režimu pouze pro čtení!"));
    for (const QString& drive : driveNames) {
        if (!checkDrive(drive)) {
            break;
        }
    }
    m_memo.AddLine(QString());
    m_memo.AddLine(QStringLiteral("...hotovo (") + QString::number(m_lastCode) + QLatin1Char(')'));
}

bool ConsoleDriveCheck::checkDrive(const QString& drive)
{
    m_memo.AddLine(QString());
    m_memo.AddLine(SeparatorLine);
    m_memo.AddLine(ConsoleCheckHeader(drive, QDateTime::currentDateTime()));
    m_memo.AddLine(SeparatorLine);
    m_memo.SetCommandLine(QStringLiteral("chkdsk.exe ") + drive);
    m_memo.AddLine(QString());
    // A handle of 0 means the process did not start. The drive is logged as failed, m_lastCode is
    // left as it was, and the run goes on to the next drive.
    const platform::ProcessHandle process = m_memo.Execute();
    if (process == 0) {
        // Not started is not checked: say so, and keep the last real result.
        m_memo.AddLine(QStringLiteral("*** CHYBA: Kontrolu jednotky ") + drive +
                       QStringLiteral(" se nepodařilo spustit. ***"));
        m_memo.Finish();
        return true;
    }
    // The wait's result is ignored because cancellation is checked again below. Output is read
    // before that check, so lines printed before the cancel still reach the log.
    WaitForToolProcess(process, 100, m_isCancelled);
    m_memo.ReadOutput();
    if (m_isCancelled()) {
        // The cancelled process is terminated and Finish's code is discarded, so the closing line
        // still shows the previous drive's code.
        platform::terminateProcess(process, 0);
        m_memo.Finish();
        m_memo.AddLine(QString());
        m_memo.AddLine(QStringLiteral("...operace přerušena uživatelem!"));
        m_cancelled = true;
        return false;
    }
    // Only codes 1 and 3 get a message. Code 3 also records the drive for OfferBootCheck; for
    // example, a run over C: and D: where only D: returns 3 offers D: alone.
    m_lastCode = m_memo.Finish();
    if (m_lastCode == 3) {
        m_memo.AddLine(QString());
        m_withErrors << drive;
    }
    if (m_lastCode == 1) {
        m_memo.AddLine(QStringLiteral("*** INFORMACE: Na jednotce ") + drive +
                       QStringLiteral(" byly úspěšně opraveny nalezené chyby. ***"));
    } else if (m_lastCode == 3) {
        m_memo.AddLine(QStringLiteral("*** UPOZORNĚNÍ: Jednotka ") + drive +
                       QStringLiteral(" stále obsahuje chyby! ***"));
    }
    return true;
}

void ConsoleDriveCheck::OfferBootCheck(const std::function<bool()>& ask,
                                       const std::function<bool(const QStringList&)>& schedule,
                                       const std::function<void()>& failed)
{
    // The question is never asked after a cancel, or when every drive ended without remaining
    // errors.
    if (m_cancelled || m_withErrors.isEmpty() || !ask()) {
        return;
    }
    // An empty schedule callback counts as a failure, so failed() is called.
    if (schedule && schedule(m_withErrors)) {
        m_memo.AddLine(QString());
        m_memo.AddLine(QStringLiteral("...kontrola jednotek byla naplánována"));
    } else {
        failed();
    }
}

int RunConsoleCheck(QWidget* ownerForm, const QStringList& driveNames, const ConsoleCheckHooks& hooks)
{
    // Owned here rather than by the main window: a window disables its child
    // windows with itself, and this one must stay usable while its owner is disabled.
    auto box = std::make_unique<TDosBox>();
    // The global tracks the box through QPointer and becomes null when the unique_ptr frees the
    // box at return.
    DosBox = box.get();
    box->OwnerForm = ownerForm;
    if (hooks.placeWindow) {
        hooks.placeWindow(box.get());
    }
    box->outputListBox->clear();
    box->btnCancel->setEnabled(true);
    box->btnClose->setEnabled(false);
    box->show();
    box->activateWindow();

    auto memo = std::make_unique<TDosMemo>();
    box->DosMemo = memo.get();
    memo->SetListBox(box->OutputLines());
    box->trParseOutput->start();
    // A missing box is also treated as a cancel.
    ConsoleDriveCheck check(*memo, [&box] { return !box || box->Cancelled; });
    check.Run(driveNames);
    box->trParseOutput->stop();
    box->btnCancel->setEnabled(false);
    box->btnClose->setEnabled(true);

    check.OfferBootCheck(
        [&box] {
            return platform::messageBox(
                       box.get(),
                       QStringLiteral("Při kontrole jednotek byly nalezeny problémy, které se nepodařilo ihned "
                                      "odstranit. Pro jejich vyřešení je třeba naplánovat kontrolu při spuštění "
                                      "systému.\n\nPřejete si naplánovat kontrolou jednotek, na kterých nebyly "
                                      "odstraněny problémy, na příští spuštění systému?"),
                       QStringLiteral("Varování"), platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
        },
        hooks.scheduleBootCheck,
        [&box] {
            platform::messageBox(box.get(),
                                 QStringLiteral("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému."),
                                 QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        });

    // The box's pointer is cleared before the runner is freed, so the box never points at a
    // destroyed TDosMemo.
    box->DosMemo = nullptr;
    memo.reset();

    // Until the user closes the window. Not a nested event loop: one would
    // return at once once the program is ending (its main window closed from
    // the tray meanwhile), taking the window away unread.
    while (box && box->isVisible()) {
        // WaitForMoreEvents blocks until an event arrives, so this loop does not spin while the
        // window stays open.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return -4;
}
