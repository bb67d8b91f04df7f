/*
 * Runs a save dialog over host files and returns a Windows path with a 1-based filter index.
 * getSaveFileNameWith builds one HostSaveQuestion and then loops. Each refused or declined choice
 * is fed back as the next question's filter, file name and folder, so the user resumes where they
 * were. pickHostSaveFile is the desktop picker and leaves the overwrite question to that loop.
 */
#include "platform/ui/FileSavePicker.h"

#include "platform/Paths.h"
#include "platform/ui/DialogStartFolder.h"
#include "platform/ui/FileOpenPicker.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace platform {

QStringList hostSaveNameFilters(const QString& filter)
{
    // An empty filter gives an empty list, since only the all-files entry was there.
    QStringList filters = hostNameFilters(filter).split(QStringLiteral(";;"));
    // The "all files" choice the open dialog adds has no format of its own.
    filters.removeLast();
    return filters;
}

SaveFileAnswer getSaveFileNameWith(const SaveFileRequest& request, const HostSaveFilePicker& picker)
{
    HostSaveQuestion question;
    question.title = request.title;
    question.nameFilters = hostSaveNameFilters(request.filter);
    const int filters = static_cast<int>(question.nameFilters.size());
    // Request indexes count from 1: filterIndex 0 gives 0, and 7 with three filters gives 2.
    question.selectedFilter = filters > 0 ? std::clamp(request.filterIndex - 1, 0, filters - 1) : 0;
    question.startHostFolder = dialogStartFolder(request.fileName);
    question.startName = extractFileName(request.fileName);
    while (true) {
        const HostSaveChoice choice = picker(question);
        SaveFileAnswer answer;
        // The dialog counts from 0, the answer from 1.
        answer.filterIndex = choice.selectedFilter + 1;
        if (choice.hostFile.isEmpty()) {
            // Cancelling keeps the request's own index instead of the dialog's.
            answer.filterIndex = request.filterIndex;
            return answer;
        }
        const QString host = QDir::cleanPath(choice.hostFile);
        const QFileInfo info(host);
        const QString windows = toWindowsPath(host);
        QString refusal;
        // The checks run in this order; only the last one asks the user, and only about a plain
        // file that exists.
        if (windows.isEmpty()) {
            refusal = QStringLiteral("Soubor „%1“ neleží na žádné jednotce, nelze ho uložit.");
        } else if (request.pathMustExist && !info.dir().exists()) {
            refusal = QStringLiteral("Složka souboru „%1“ neexistuje.");
        } else if (info.isSymLink()) {
            // Saving replaces a file; where a link leads is not the file the
            // user named, so the question below is never asked about one.
            refusal = QStringLiteral("Soubor „%1“ je symbolický odkaz. Do odkazu program neukládá, zvolte jiný název.");
        } else if (request.overwritePrompt && info.exists() &&
                   messageBox(nullptr, QStringLiteral("Soubor %1 již existuje.\rChcete ho přepsat?").arg(windows),
                              QStringLiteral("Potvrzení"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            // Answering No asks again with the same name, folder and filter, and shows no error.
            question.selectedFilter = choice.selectedFilter;
            question.startName = info.fileName();
            question.startHostFolder = info.absolutePath();
            continue;
        } else {
            answer.fileName = windows;
            return answer;
        }
        messageBox(nullptr, refusal.arg(QDir::toNativeSeparators(host)), QStringLiteral("Chyba"), MB_OK | MB_ICONERROR);
        question.selectedFilter = choice.selectedFilter;
        question.startName = info.fileName();
        // When the chosen folder is missing, the earlier start folder is kept.
        question.startHostFolder = info.dir().exists() ? info.absolutePath() : question.startHostFolder;
    }
}

HostSaveChoice pickHostSaveFile(const HostSaveQuestion& question)
{
    QFileDialog dialog(QApplication::activeWindow(), question.title, question.startHostFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    // Replacing is asked afterwards, of plain files only (getSaveFileNameWith).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(question.nameFilters);
    // An out-of-range index leaves the dialog's own choice.
    if (question.selectedFilter >= 0 && question.selectedFilter < question.nameFilters.size()) {
        dialog.selectNameFilter(question.nameFilters.at(question.selectedFilter));
    }
    if (!question.startName.isEmpty()) {
        dialog.selectFile(question.startName);
    }
    HostSaveChoice choice;
    choice.selectedFilter = question.selectedFilter;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // Cancelled: hostFile stays empty and the filter is the one asked with.
        return choice;
    }
    choice.hostFile = dialog.selectedFiles().constFirst();
    // indexOf gives -1 for an unknown filter text, which becomes 0.
    choice.selectedFilter = std::max(0, static_cast<int>(question.nameFilters.indexOf(dialog.selectedNameFilter())));
    return choice;
}

void installFileSaveDialog()
{
    setSaveFileHandler([](const SaveFileRequest& request) { return getSaveFileNameWith(request, pickHostSaveFile); });
}

} // namespace platform
