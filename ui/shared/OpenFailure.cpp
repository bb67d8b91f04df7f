/*
 * Builds the Czech messages and error boxes for programs that fail to open a path. StartOnPath
 * tries the start and reports only success. A caller that gets false calls ProgramFailureReason at
 * once, because that reads the platform::lastError left by the failed start. ExploreOrSay and
 * ShowHelpFailure combine these into full sentences that ShowOpenFailure shows.
 */
#include "ui/shared/OpenFailure.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProgramLaunch.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"

namespace {

const QString DesktopOpener = QStringLiteral("xdg-open");

QString quoted(const QString& text)
{
    // Czech quotation marks, low opening and high closing, around the names in the messages.
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// The package that brings the desktop's opener, where that is what is missing.
QString packageNote(const QString& hostProgram)
{
    // Only the desktop opener has a package named for it; any other program gets no note.
    return hostProgram == DesktopOpener ? QStringLiteral(" (balík xdg-utils)") : QString();
}

} // namespace

bool StartOnPath(const QString& program, const QString& path)
{
    platform::StartOptions options;
    options.hidden = false;
    const platform::ProcessHandle handle = platform::startProgramOnPaths(program, {path}, options);
    // A handle of zero or below means the start failed.
    if (handle <= 0) {
        return false;
    }
    // Only the start matters, so the handle is closed at once and nothing waits for the program.
    platform::closeProcessHandle(handle);
    return true;
}

QString ProgramFailureReason(const QString& program)
{
    const bool notFound = platform::lastError() == platform::ErrorFileNotFound;
    const QString host = platform::hostProgramName(program);
    if (notFound) {
        return QStringLiteral("program ") + quoted(host) + QStringLiteral(" nebyl nalezen") + packageNote(host);
    }
    return QStringLiteral("program ") + quoted(host) + QStringLiteral(" se nepodařilo spustit");
}

QString DesktopOpenerNote()
{
    // An empty resolution means the opener is not found on this computer.
    if (!platform::resolveCommandLine(DesktopOpener).isEmpty()) {
        return {};
    }
    return QStringLiteral("Na tomto počítači chybí program ") + quoted(DesktopOpener) +
           QStringLiteral(", kterým se dokumenty otevírají") + packageNote(DesktopOpener) + QLatin1Char('.');
}

bool ExploreOrSay(QWidget* owner, const QString& path)
{
    if (StartOnPath(QStringLiteral("explorer"), path)) {
        return true;
    }
    // "C:" counts as a drive and is named without quotes; "C:\Temp" is a folder.
    const bool drive = path.size() == 2 && path.at(1) == QLatin1Char(':');
    const QString what = drive ? QStringLiteral("Jednotku ") + path : QStringLiteral("Složku ") + quoted(path);
    ShowOpenFailure(owner, what + QStringLiteral(" se nepodařilo otevřít ve správci souborů: ") +
                               ProgramFailureReason(QStringLiteral("explorer")) + QLatin1Char('.'));
    return false;
}

void ShowHelpFailure(QWidget* owner, const QString& helpFile)
{
    if (!platform::fileExists(helpFile)) {
        ShowOpenFailure(owner, QStringLiteral("Nápovědu nelze zobrazit: soubor ") + quoted(helpFile) +
                                   QStringLiteral(" nebyl nalezen."));
        return;
    }
    QString text = QStringLiteral("Nápovědu „tamberly.chm“ se nepodařilo otevřít.");
    if (const QString note = DesktopOpenerNote(); !note.isEmpty()) {
        text += QStringLiteral("\n\n") + note;
    }
    ShowOpenFailure(owner, text);
}

void ShowOpenFailure(QWidget* owner, const QString& text)
{
    platform::messageBox(owner, text, QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
}
