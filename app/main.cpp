// The program's main block: switches, start-up cleaning, the single-instance
// test, the windows that live for the whole run, and the message loop.

#include "app/StartupCleaning.h"
#include "core/CommandLine.h"
#include "core/DateTime.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "core/Tools.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileOpenPicker.h"
#include "platform/ui/FileSavePicker.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/InstanceWindow.h"
#include "platform/ui/WindowSystem.h"
#include "ui/main/AppIcon.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/KeyNames.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/hh.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

const QString ProgramTitle = QStringLiteral("Quorvelle");
constexpr int HandOverTimeoutMs = 3000;

QStringList switchArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// A start with i and without m ends after the cleaning and needs no
// display: only a profile that Firefox held is said in a box, when there is
// a display to show it.
int runCleaningOnly(int argc, char** argv)
{
    QStringList firefoxInUse;
    {
        QCoreApplication app(argc, argv);
        UseProgramLocale();
        FolderList.clear();
        const std::unique_ptr<TIniFile> settings = OpenProgramIni(QStringLiteral("tamberly.ini"));
        firefoxInUse = RunStartupCleaning(*settings);
        FolderList.clear();
    }
    if (!firefoxInUse.isEmpty() && platform::windowSystemAvailable()) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(ProgramTitle);
        QApplication::setWindowIcon(QuorvelleIcon());
        StartupCleaningReport(firefoxInUse);
    } else {
        StartupCleaningReport(firefoxInUse);
    }
    return 0;
}

// Qt ends the process in its start-up when it finds no window system: a
// display, a Wayland socket, or a platform named on the command line or in
// QT_QPA_PLATFORM (offscreen, for one).
bool hasDisplay(const QStringList& arguments)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name)) {
            return true;
        }
    }
    return arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform"));
}

} // namespace

int main(int argc, char** argv)
{
    // A save past the file-size limit fails and is said in a box, as on a full disk.
    platform::ignoreFileSizeLimitSignal();
    const QStringList arguments = switchArguments(argc, argv);
    const bool switchI = FindCmdLineSwitch(arguments, QStringLiteral("i"));
    const bool switchM = FindCmdLineSwitch(arguments, QStringLiteral("m"));
    if (switchI && !switchM) {
        return runCleaningOnly(argc, argv);
    }
    if (!hasDisplay(arguments)) {
        std::fprintf(stderr, "Quorvelle potřebuje grafické prostředí, ale DISPLAY ani WAYLAND_DISPLAY nejsou "
                             "nastaveny (virtuální spustí scripts/run).\n");
        return 2;
    }

    QApplication app(argc, argv);
    UseProgramLocale();
    InstallSettingsProblemBoxes();
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);
    // Windows without an owner (the settings window among them) show the
    // program's icon as the main window does.
    QApplication::setWindowIcon(QuorvelleIcon());
    const std::unique_ptr<QTranslator> qtTexts = LoadQtCzechTranslation();
    if (qtTexts) {
        QApplication::installTranslator(qtTexts.get());
    }
    platform::installShellDialogs();
    platform::installFileOpenDialog();
    platform::installFileSaveDialog();
    // The help binding: its library is loaded before any window exists.
    hhInitialization();

    FolderList.clear();
    {
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
        if (switchI) {
            StartupCleaningReport(RunStartupCleaning(*ini));
        }
        settings().load(*ini);
    }

    const platform::WindowHandle running = platform::findWindow(QStringLiteral("TMainForm"), ProgramTitle);
    if (settings().flag(Setting::OnlyOneInstance) && !running.isEmpty()) {
        // A running program that does not answer in a few seconds is hung:
        // this start goes on as a program of its own instead of vanishing.
        bool delivered = false;
        platform::sendMessage(running, WM_RESTOREINSTANCE, 0, 0, &delivered, HandOverTimeoutMs);
        if (delivered) {
            platform::setForegroundWindow(running, HandOverTimeoutMs);
            return 0;
        }
    }
    ShowHostIniProblems(nullptr);

    // After every other translator, so that it is asked first.
    InstallCzechKeyNames();
    const bool showMainForm = !switchM;
    int exitCode = 0;
    {
        StartupWindows windows;
        MainForm->setWindowTitle(ProgramTitle);
        // The program ends once the work the main window's close came in
        // (a console check waiting for its window to close) is done: an exit
        // that the event loops honour when control comes back to them, not a
        // quit that a window still needed could refuse.
        QObject::connect(
            MainForm, &TMainForm::MainFormClosed, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        if (showMainForm) {
            MainForm->show();
        }
        exitCode = QApplication::exec();
    }
    hhFinalization();
    FolderList.clear();
    return exitCode;
}
