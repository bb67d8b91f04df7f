// The Internet Explorer and Firefox pages of the cleaner window: sizes on
// request, deletion of the ticked kinds of data, and the Internet-cache
// window.

#include "ui/cleaner/TDiskClean.h"

#include "core/Format.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/TDiskCleanPrivate.h"
#include "ui/shared/FirefoxInUse.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/TInfoBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace {

// "1 234 567 B (1,2 MB)" in the user's separators.
QString byteCountText(qint64 bytes)
{
    // Bytes are grouped with the user's thousands separator, and megabytes are bytes / 1048576
    // with one decimal; for example, 3145728 bytes give "3 145 728 B (3,0 MB)".
    return FormatFloat(QStringLiteral(",0"), static_cast<double>(bytes)) + QStringLiteral(" B (") +
           FormatFloat(QStringLiteral(",0.0 MB"), static_cast<double>(bytes) / 1048576.0) + QStringLiteral(")");
}

// Decides whether a deletion goes ahead: nothing ticked means an error box and false, without the
// question.
bool confirmDeletion(QWidget* owner, bool anyTicked)
{
    if (!anyTicked) {
        platform::messageBox(owner, QStringLiteral("Není vybrána žádná položka!"), QStringLiteral("Chyba"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // Only an explicit No refuses; any other result of the yes/no box counts as consent.
    return platform::messageBox(owner, QStringLiteral("Opravdu smazat vybrané položky?"), QStringLiteral("Potvrzení"),
                                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDNO;
}

} // namespace

void TDiskClean::showBrowserProgress(const QString& Text1)
{
    // Without an InfoBox the operation runs with no progress display at all.
    if (InfoBox) {
        InfoBox->ShowInfo(this, QStringLiteral("DiskCleaner"), Text1, QStringLiteral("Moment prosím"), false, 0, false,
                          false, false);
    }
}

void TDiskClean::btnIEGetValuesClick()
{
    // Progress boxes can pump events, so a second click could arrive mid-operation; the Idle check
    // turns it away.
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    showBrowserProgress(QStringLiteral("Zjištuji hodnoty."));
    qint64 files = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    IECleaner->GetSizes(files, cookies, history);
    Label12->setText(byteCountText(files));
    Label13->setText(byteCountText(cookies));
    // The total shown is files plus cookies only; the history size fetched above is not displayed.
    Label14->setText(byteCountText(files + cookies));
    if (InfoBox) {
        InfoBox->hide();
    }
}

void TDiskClean::btnIEDeleteFilesClick()
{
    if (!Idle ||
        !confirmDeletion(this, cbIEFiles->isChecked() || cbIECookies->isChecked() || cbIEHistory->isChecked())) {
        return;
    }
    {
        const BusyScope busy(*this);
        showBrowserProgress(QStringLiteral("Mažu vybrané položky"));
        // Clean's result is false when the cache could not be saved; the message comes after the
        // box is hidden so it is not covered.
        const bool saved = IECleaner->Clean(cbIEFiles->isChecked(), cbIECookies->isChecked(), cbIEHistory->isChecked());
        if (InfoBox) {
            InfoBox->hide();
        }
        if (!saved) {
            ShowCacheNotSaved(this);
        }
    }
    // The inner block ends the BusyScope first, because btnIEGetValuesClick returns at once while
    // the window is busy and would skip the re-measure.
    btnIEGetValuesClick();
}

void TDiskClean::BitBtn12Click()
{
    // With no main window, the click does nothing.
    if (MainWindow* main = mainWindow()) {
        main->LaunchIECleaner(this);
    }
}

void TDiskClean::InitFireFoxTab()
{
    FireFoxCleaner->Refresh();
    // A negative profile count means Firefox was not found: the info strip shows, and each child
    // control of both Firefox groups is disabled.
    const bool installed = FireFoxCleaner->Info.ProfileCount >= 0;
    shFireFoxInfo->setVisible(!installed);
    for (QGroupBox* group : {gbFFValues, gbFFDeleteFiles}) {
        for (QWidget* control : group->findChildren<QWidget*>()) {
            control->setEnabled(installed);
        }
    }
}

void TDiskClean::btnFFGetValuesClick()
{
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    showBrowserProgress(QStringLiteral("Zjištuji hodnoty."));
    qint64 cache = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    qint64 formHistory = 0;
    FireFoxCleaner->GetSizes(cache, cookies, history, formHistory);
    // A negative count leaves the profile label as it was, "..." until a count is known.
    if (FireFoxCleaner->Info.ProfileCount >= 0) {
        lbFFPocetProfilu->setText(QString::number(FireFoxCleaner->Info.ProfileCount));
    }
    lbFFCacheSize->setText(byteCountText(cache));
    lbFFHistorySize->setText(byteCountText(history));
    lbFFCookiesSize->setText(byteCountText(cookies));
    lbFFFormsHistorySize->setText(byteCountText(formHistory));
    if (InfoBox) {
        InfoBox->hide();
    }
}

void TDiskClean::btnFFDeleteFilesClick()
{
    if (!Idle || !confirmDeletion(this, cbFFCache->isChecked() || cbFFCookies->isChecked() ||
                                            cbFFHistory->isChecked() || cbFFFormsHistory->isChecked())) {
        return;
    }
    QStringList inUse;
    {
        const BusyScope busy(*this);
        // The Firefox deletion shows no progress box; Clean's list goes to ShowFirefoxInUse only
        // after the busy scope ends and the sizes are re-measured.
        inUse = FireFoxCleaner->Clean(cbFFCache->isChecked(), cbFFCookies->isChecked(), cbFFHistory->isChecked(),
                                      cbFFFormsHistory->isChecked());
    }
    btnFFGetValuesClick();
    ShowFirefoxInUse(this, inUse);
}
