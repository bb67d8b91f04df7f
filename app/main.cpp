// The program's main block: switches, start-up cleaning, the single-instance
// test, the windows that live for the whole run, and the message loop.

#include "app/StartupCleaning.h"
#include "core/CommandLine.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "core/Tools.h"
#include "platform/AtomicFile.h"
#include "platform/ui/FileOpenPicker.h"
#include "platform/ui/FileSavePicker.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/InstanceWindow.h"
#include "ui/main/AppIcon.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/KeyNames.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/hh.h"

#include <QApplication>
#include <QCoreApplication>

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

// A start with i and without m ends after the cleaning and never opens a
// window, so it needs no display.
int runCleaningOnly(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FolderList.clear();
    {
        const std::unique_ptr<TIniFile> settings = OpenProgramIni(QStringLiteral("tamberly.ini"));
        RunStartupCleaning(*settings);
    }
    FolderList.clear();
    return 0;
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

    QApplication app(argc, argv);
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
            RunStartupCleaning(*ini);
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
        QObject::connect(MainForm, &TMainForm::MainFormClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        if (showMainForm) {
            MainForm->show();
        }
        exitCode = QApplication::exec();
    }
    hhFinalization();
    FolderList.clear();
    return exitCode;
}
