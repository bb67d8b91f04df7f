#include "ui/cleaner/DuplicateSearch.h"

#include "core/ProgressDisplay.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "platform/Events.h"
#include "platform/Memory.h"

DuplicateSearch::DuplicateSearch(TFileSearcher& searcher, const TTwinsOptions& options, ProgressDisplay& progress)
    : m_searcher(searcher), m_list(searcher.Results), m_options(options), m_progress(progress)
{}

void DuplicateSearch::sortRows()
{
    // A sort of every row takes long on a large list: the window goes on
    // answering meanwhile (its busy flag and the boxes keep the list as it is).
    platform::runPumping([this] { SortTwins(m_list, m_options, TwinsCrcStage); });
}

DuplicateSearch::Outcome DuplicateSearch::FindCandidates()
{
    // The last search's rows, many perhaps, are freed beside the window.
    platform::runPumping([this] { m_list.Clear(); });
    m_searcher.Execute();
    // The file search's working lists (every folder of the tree) are of no
    // more use: their memory goes to the checksums. They are freed beside
    // the window, and what the walk's threads freed is given back before the
    // checksums' memory is taken.
    platform::runPumping([this] {
        m_searcher.SearchFolders.Clear();
        m_searcher.ExcludeList.Clear();
        m_searcher.FileList.Clear();
        platform::releaseFreeMemory();
    });

    m_progress.SetProgressVisible(false);
    TwinsCrcStage = false;
    sortRows();
    m_progress.SetText1(QStringLiteral("Vybírám dvojníky..."));
    m_progress.SetProgressMax(m_list.Count());
    m_progress.SetProgressVisible(true);
    if (m_options.Content) {
        DeleteEmptyTwins(m_list, [&](int) {
            if (m_display.due()) {
                m_progress.SetProgressMax(m_list.Count() - 1);
            }
        });
    }
    KeepTwinRuns(
        m_list, [&](const TFileInfoItem& a, const TFileInfoItem& b) { return TwinsFirstPassEqual(a, b, m_options); },
        [&](int counter, int count) {
            if (counter % 250 != 0) {
                return true;
            }
            if (m_display.due()) {
                m_progress.SetProgressMax(count - 1);
                m_progress.SetProgressPosition(counter);
            }
            return !m_progress.IsAborted();
        });
    if (m_progress.IsAborted()) {
        m_progress.HideProgress();
        return Outcome::Aborted;
    }
    if (m_list.Count() == 0) {
        m_progress.HideProgress();
        return Outcome::NoneFound;
    }
    if (m_options.Content) {
        m_progress.SetProgressMax(m_list.Count());
        m_progress.SetText2(QStringLiteral("Zjišťuji velikosti souborů pro CRC výpočet..."));
    }
    return Outcome::Candidates;
}

bool DuplicateSearch::ComputeChecksums(ChecksumDisplay& display)
{
    // The files are read on worker threads; this thread shows their progress
    // and keeps the box's abort button working.
    int shown = -1;
    TwinsCrcEvents events;
    events.Progress = [&](const TwinsCrcProgress& progress) {
        CrcReadKB = static_cast<double>(progress.KBRead);
        if (progress.FileIndex >= 0 && progress.FileIndex != shown) {
            shown = progress.FileIndex;
            const TFileInfoItem* row = m_list.Items(shown);
            display.ShowFile(row->GetFullName(), row->Size);
        }
        display.ShowPosition(progress.FilePosition, progress.BytesDone);
        platform::processMessages();
        return !display.IsAborted();
    };
    const bool completed = ComputeTwinChecksums(m_list, m_options, events);
    return completed && !display.IsAborted();
}

void DuplicateSearch::selectByChecksum()
{
    m_progress.SetProgressVisible(false);
    m_progress.SetText2(QStringLiteral("vybírám dle kontrolních součtů"));
    m_progress.SetAbortEnabled(false);
    m_progress.SetProgressMax(m_list.Count());
    TwinsCrcStage = true;
    sortRows();
    KeepTwinRuns(
        m_list, [&](const TFileInfoItem& a, const TFileInfoItem& b) { return TwinsFullKeyEqual(a, b, m_options); },
        [&](int counter, int) {
            if (counter % 250 == 0 && m_display.due()) {
                m_progress.SetProgressPosition(counter);
            }
            return true;
        });
}

bool DuplicateSearch::GroupTwins()
{
    if (m_options.Content) {
        selectByChecksum();
    }
    m_progress.SetProgressMax(m_list.Count() - 1);
    m_progress.SetAbortEnabled(true);
    m_progress.SetText1(QStringLiteral("Zpracování seznamu výsledků..."));
    m_progress.SetText2(QStringLiteral("Vytvářím seznam"));
    m_progress.SetProgressVisible(true);
    NumberTwinGroups(m_list, m_options, [&](int index) {
        if (index % 250 == 0 && m_display.due()) {
            m_progress.SetProgressPosition(index);
        }
        return !m_progress.IsAborted();
    });
    m_progress.HideProgress();
    m_progress.SetAbortEnabled(true);
    return !m_progress.IsAborted();
}
