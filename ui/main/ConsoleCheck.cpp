#include "ui/main/ConsoleCheck.h"

#include "core/DosMemo.h"
#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/main/TDosBox.h"

#include <QDateTime>
#include <QEventLoop>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <memory>

QPointer<TDosBox> DosBox;

const QString SeparatorLine(54, QLatin1Char('='));

namespace {

QString localeLongTime(const QTime& time)
{
    // The class library's long time has no time zone.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

QString ConsoleCheckHeader(const QString& drive, const QDateTime& when)
{
    return QStringLiteral("Kontrola jednotky ") + drive + QStringLiteral(" (") +
           QLocale().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + localeLongTime(when.time()) +
           QLatin1Char(')');
}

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

int RunConsoleCheck(QWidget* ownerForm, const QStringList& driveNames, const ConsoleCheckHooks& hooks)
{
    // Owned here rather than by the main window: a window disables its child
    // windows with itself, and this one must stay usable while its owner is disabled.
    auto box = std::make_unique<TDosBox>();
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
    memo->AddLine(QStringLiteral("POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem, "));
    memo->AddLine(QStringLiteral("budou kontrolovány v režimu pouze pro čtení!"));
    box->trParseOutput->start();

    quint32 lastCode = 0;
    bool cancelled = false;
    QStringList withErrors;
    for (const QString& drive : driveNames) {
        memo->AddLine(QString());
        memo->AddLine(SeparatorLine);
        memo->AddLine(ConsoleCheckHeader(drive, QDateTime::currentDateTime()));
        memo->AddLine(SeparatorLine);
        memo->SetCommandLine(QStringLiteral("chkdsk.exe ") + drive);
        memo->AddLine(QString());
        const platform::ProcessHandle process = memo->Execute();
        if (process == 0) {
            // Not started is not checked: say so, and keep the last real result.
            memo->AddLine(QStringLiteral("*** CHYBA: Kontrolu jednotky ") + drive +
                          QStringLiteral(" se nepodařilo spustit. ***"));
            memo->Finish();
            continue;
        }
        WaitForToolProcess(process, 100, [&box] { return !box || box->Cancelled; });
        memo->ReadOutput();
        if (box->Cancelled) {
            platform::terminateProcess(process, 0);
            memo->Finish();
            memo->AddLine(QString());
            memo->AddLine(QStringLiteral("...operace přerušena uživatelem!"));
            cancelled = true;
            break;
        }
        lastCode = memo->Finish();
        if (lastCode == 3) {
            memo->AddLine(QString());
            withErrors << drive;
        }
        if (lastCode == 1) {
            memo->AddLine(QStringLiteral("*** INFORMACE: Na jednotce ") + drive +
                          QStringLiteral(" byly úspěšně opraveny nalezené chyby. ***"));
        } else if (lastCode == 3) {
            memo->AddLine(QStringLiteral("*** UPOZORNĚNÍ: Jednotka ") + drive +
                          QStringLiteral(" stále obsahuje chyby! ***"));
        }
    }
    memo->AddLine(QString());
    memo->AddLine(QStringLiteral("...hotovo (") + QString::number(lastCode) + QLatin1Char(')'));
    box->trParseOutput->stop();
    box->btnCancel->setEnabled(false);
    box->btnClose->setEnabled(true);

    if (!cancelled && !withErrors.isEmpty()) {
        const int answer = platform::messageBox(
            box.get(),
            QStringLiteral("Při kontrole jednotek byly nalezeny problémy, které se nepodařilo ihned odstranit. Pro "
                           "jejich vyřešení je třeba naplánovat kontrolu při spuštění systému.\n\n"
                           "Přejete si naplánovat kontrolou jednotek, na kterých nebyly odstraněny problémy, na "
                           "příští spuštění systému?"),
            QStringLiteral("Varování"), platform::MB_YESNO | platform::MB_ICONWARNING);
        if (answer == platform::IDYES) {
            if (hooks.scheduleBootCheck && hooks.scheduleBootCheck(withErrors)) {
                memo->AddLine(QString());
                memo->AddLine(QStringLiteral("...kontrola jednotek byla naplánována"));
            } else {
                platform::messageBox(box.get(),
                                     QStringLiteral("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému."),
                                     QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
            }
        }
    }

    box->DosMemo = nullptr;
    memo.reset();

    if (box->isVisible()) {
        QEventLoop loop;
        QObject::connect(box.get(), &TDosBox::hidden, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return -4;
}
