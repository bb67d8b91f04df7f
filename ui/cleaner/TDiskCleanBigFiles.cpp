// The big-file search of the cleaner window: every file of the ticked search
// paths, sorted from the largest down, then cut to the files at or above a
// size or to the N largest, or left whole.

#include "ui/cleaner/TDiskClean.h"

#include "engine/TFileSearcher.h"
#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/BigFilesSearch.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskCleanPrivate.h"
#include "ui/shared/TInfoBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

namespace {

// A step of a walk over the rows: the bar shows position when the display
// is due (its setter pumps events); false once aborted.
class WalkDisplay
{
public:
    bool step(int position)
    {
        if (InfoBox && m_display.due()) {
            InfoBox->SetProgressPosition(position);
        }
        return !aborted();
    }

private:
    // The progress box's setters pump window messages: the walk over the
    // rows updates it at most every 30 ms.
    platform::Throttle m_display;
};

} // namespace

bool TDiskClean::CheckMaxFileSize()
{
    double value = 0;
    if (ParseBigFilesSize(edMaxFileSize->text(), value)) {
        return true;
    }
    platform::messageBox(this, QStringLiteral("Chybně vyplněný vstupní údaj."), QStringLiteral("Chyba"),
                         platform::MB_OK | platform::MB_ICONERROR);
    edMaxFileSize->setFocus();
    return false;
}

void TDiskClean::cbDividerSelectorClick()
{
    RadioButton3->setChecked(true);
}

void TDiskClean::SpinEdit2Click()
{
    RadioButton4->setChecked(true);
}

void TDiskClean::Button9Click()
{
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    if (!CheckMaxFileSize()) {
        return;
    }
    TFileInfo& list = BigFilesSearcher->Results;
    BigFilesSearcher->Folders.Clear();
    list.Clear();
    if (!CollectSearchPaths(BigFilesSearcher.get(), true)) {
        return;
    }
    if (InfoBox) {
        InfoBox->ShowInfo(this, QStringLiteral("Quorvelle - [DiskCleaner / Velké soubory]"),
                          QStringLiteral("Procházím adresáře..."), QString(), false, 0, false, false, true);
    }
    BigFilesSearcher->Execute();
    platform::runPumping([&list] { list.Sort(1, true); });

    const int unit = cbDividerSelector->currentIndex();
    double typed = 0;
    ParseBigFilesSize(edMaxFileSize->text(), typed);
    const double threshold = typed * BigFilesUnitFactor(unit);
    const int largest = SpinEdit2->value();
    if (InfoBox) {
        InfoBox->SetText2Visible(true);
        InfoBox->SetProgressMax(list.Count());
        InfoBox->SetProgressVisible(true);
        InfoBox->SetAbortEnabled(true);
    }
    WalkDisplay display;
    if (RadioButton3->isChecked()) {
        if (InfoBox) {
            InfoBox->SetText1(BigFilesThresholdText(typed, unit));
        }
        const int kept = CountBigFiles(list, threshold, [&](int index) { return display.step(index); });
        if (kept >= 0 && !aborted()) {
            if (InfoBox) {
                InfoBox->SetProgressMax(list.Count() - kept);
                InfoBox->SetProgressPosition(0);
            }
            TrimBigFiles(list, kept, [&](int removed) { return display.step(removed); });
        }
    } else if (RadioButton4->isChecked()) {
        if (InfoBox) {
            InfoBox->SetText1(BigFilesCountText(largest));
            InfoBox->SetProgressMax(list.Count() - largest);
            InfoBox->SetProgressPosition(0);
        }
        TrimBigFiles(list, largest, [&](int removed) { return display.step(removed); });
    }
    if (InfoBox) {
        InfoBox->hide();
    }
    if (aborted()) {
        return;
    }
    if (list.Count() == 0) {
        platform::messageBox(this,
                             QStringLiteral("DiskCleaner nenašel žádné soubory, které by vyhovovaly zadaným "
                                            "podmínkám!"),
                             QStringLiteral("DiskCleaner"), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    showResults(BigFilesSearcher.get(), rmBigFiles);
}

void TDiskClean::showResults(TFileSearcher* Searcher, int Mode)
{
    const auto window = std::make_unique<TCleanResult>(this);
    window->SearchResult = Searcher;
    window->SearchMode = Mode;
    window->SetSafetyLevel(2);
    window->exec();
}
