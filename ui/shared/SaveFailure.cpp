/*
 * Shows the program's Czech warning and error boxes about settings and the browser cache. The
 * platform layer collects the problems it finds while settings are read. ShowHostIniProblems takes
 * them at start; after InstallSettingsProblemBoxes, each later report is shown from the event
 * loop.
 */
#include "ui/shared/SaveFailure.h"

#include "platform/Folders.h"
#include "platform/KeptFiles.h"
#include "platform/UrlCache.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QString>
#include <QStringList>

void ShowSettingsNotSaved(QWidget* owner, const QString& fileName, SettingsInUse inUse)
{
    QString text = QStringLiteral("Nastavení se nepodařilo uložit do souboru %1. Disk je možná plný nebo do složky "
                                  "nelze zapisovat; soubor zůstal beze změny.")
                       .arg(fileName);
    // ProgramEnds leaves out the sentence that the new settings stay in effect.
    if (inUse == SettingsInUse::UntilExit) {
        text += QStringLiteral("\r\rNové nastavení platí do ukončení programu.");
    }
    platform::messageBox(owner, text, QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
}

void ShowCacheNotSaved(QWidget* owner)
{
    platform::messageBox(owner,
                         QStringLiteral("Položky prohlížeče Internet Explorer se nepodařilo smazat: seznam cache %1 "
                                        "nelze uložit. Disk je možná plný nebo do složky nelze zapisovat; cache "
                                        "zůstala beze změny.")
                             .arg(platform::urlCacheStorePath()),
                         QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
}

void ShowHostIniProblems(QWidget* owner)
{
    QStringList problems = platform::takeSettingsProblems();
    const QString host = platform::hostIniProblems();
    if (!host.isEmpty()) {
        // The host.ini problems come first, then those of the other settings files.
        problems.prepend(host);
    }
    // With nothing to report, no box opens.
    if (!problems.isEmpty()) {
        platform::messageBox(owner, problems.join(QStringLiteral("\r\r")), QStringLiteral("Upozornění"),
                             platform::MB_OK | platform::MB_ICONWARNING);
    }
}

namespace {

void ShowSettingsProblems()
{
    const QStringList problems = platform::takeSettingsProblems();
    if (!problems.isEmpty()) {
        platform::messageBox(QApplication::activeWindow(), problems.join(QStringLiteral("\r\r")),
                             QStringLiteral("Upozornění"), platform::MB_OK | platform::MB_ICONWARNING);
    }
}

} // namespace

void InstallSettingsProblemBoxes()
{
    platform::setSettingsProblemListener([] {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Queued, so the box opens from the event loop and not inside whatever code reported
            // the problem; without an application nothing is shown.
            QMetaObject::invokeMethod(app, &ShowSettingsProblems, Qt::QueuedConnection);
        }
    });
}
