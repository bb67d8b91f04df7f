/*
 * Deletes the checked rows of the searcher's result list and removes them from the list
 * afterwards. DeleteCheckedRows sets the searcher's deletion options and lets a DeletionWalk go
 * through the checked rows in order. It then clears the confirmation handler, releases folders and
 * compacts the list. The walk collects consecutive checked file rows into batches for the
 * searcher's DeleteRows; at a browser or recycle-bin row it deletes the pending batch first, then
 * cleans that category. During the walk, rows are only flagged for removal; those not deleted get
 * the not-deleted colour, and the names of those changed since the search or not ready are
 * collected.
 */
#include "ui/cleaner/ResultDeletion.h"

#include "core/ProgressDisplay.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NameMapping.h"
#include "ui/cleaner/CleanResultRows.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The second line for a checked browser or recycle-bin row; empty for a row
// of no known kind.
QString CategoryLine(quint8 kind)
{
    // The table is built once, on the first call.
    static const QHash<quint8, QString> lines = {
        {ikInternetExplorer, QStringLiteral("Položky prohlížeče Internet Explorer")},
        {ikFireFox, QStringLiteral("Položky prohlížeče Mozilla Firefox")},
        {ikRecycleBin, QStringLiteral("Položky v odpadkovém koši")},
    };
    // A kind missing from the table yields an empty QString, which cleanCategory takes as a row to
    // leave alone.
    return lines.value(kind);
}

class DeletionWalk
{
public:
    DeletionWalk(TFileSearcher& searcher, const ResultDeletionOptions& options, ProgressDisplay& progress)
        : m_searcher(searcher), m_rows(searcher.Results), m_options(options), m_progress(progress),
          m_removed(static_cast<size_t>(m_rows.Count()), 0)
    {
        // The first row is shown once the first interval has passed.
        m_display.due();
    }

    ResultDeletionOutcome run()
    {
        const int count = m_rows.Count();
        // The loop ends after the last checked row instead of running to the end of the list.
        qint64 unvisited = m_rows.CheckedCount();
        // The checked file rows up to the next browser or recycle-bin row
        // go together, drive by drive, off the window's thread.
        std::vector<int> files;
        for (int i = 0; i < count && unvisited > 0; ++i) {
            TFileInfoItem* row = m_rows.Items(i);
            if (!row->Checked()) {
                continue;
            }
            --unvisited;
            if (isFileKind(row->Kind)) {
                files.push_back(i);
                continue;
            }
            // The pending batch goes first, so files and categories are handled in list order.
            deleteFiles(files);
            // After a stop, this row and all later ones are left; the rows already deleted still
            // leave the list in removeRows.
            if (m_stopped || m_progress.IsAborted()) {
                return m_outcome;
            }
            cleanCategory(i, *row);
        }
        // The batch after the last category row.
        deleteFiles(files);
        return m_outcome;
    }

    // Rows leave the list in one pass after the walk, so that a long list
    // costs one compaction instead of one per deleted row.
    void removeRows() { RemoveResultRows(m_rows, m_removed, m_options.RenumberTwins); }

private:
    void show(const QString& text, bool always, qint64 deleted)
    {
        // due() is evaluated first, so an always call also counts as a display for the interval.
        if (!m_display.due() && !always) {
            return;
        }
        m_progress.SetText2Path(text);
        // The position is clamped to INT_MAX because the progress bar takes an int.
        m_progress.SetProgressPosition(int(std::min<qint64>(deleted, INT_MAX)));
    }

    // Category rows leave the list whatever their cleaning achieved; a row
    // of no known kind is left as it is.
    void cleanCategory(int i, const TFileInfoItem& row)
    {
        const QString line = CategoryLine(row.Kind);
        if (line.isEmpty()) {
            return;
        }
        show(line, true, m_outcome.Deleted);
        // Lets the window repaint and take an abort before the cleaning runs.
        platform::processMessages();
        // An injected CleanCategory, when set, replaces CleanCategoryRow.
        const bool cleaned = m_options.CleanCategory ? m_options.CleanCategory(row.Kind)
                                                     : CleanCategoryRow(row.Kind, &m_outcome.FirefoxInUse);
        m_removed[static_cast<size_t>(i)] = cleaned ? 1 : 0;
        // Once set, it stays true for later rows.
        m_outcome.CacheNotSaved = m_outcome.CacheNotSaved || (row.Kind == ikInternetExplorer && !cleaned);
    }

    void deleteFiles(std::vector<int>& indices)
    {
        // The indices are cleared on every path, so a batch is never handed on twice.
        if (indices.empty() || m_stopped || m_progress.IsAborted()) {
            indices.clear();
            return;
        }
        std::vector<const TFileInfoItem*> rows;
        rows.reserve(indices.size());
        for (const int i : indices) {
            rows.push_back(m_rows.Items(i));
        }
        const qint64 before = m_outcome.Deleted;
        // current indexes rows, and deleted counts within this batch; adding before keeps the
        // progress counting across batches. Returning false asks DeleteRows to stop.
        const std::vector<TDeleteResult> results = m_searcher.DeleteRows(rows, [&](int current, qint64 deleted) {
            show(rows[size_t(current)]->GetFullName(), false, before + deleted);
            platform::processMessages();
            return !m_progress.IsAborted();
        });
        for (size_t k = 0; k < indices.size(); ++k) {
            TFileInfoItem& row = *m_rows.Items(indices[k]);
            // results[k] is read for every index, so DeleteRows is relied on to answer one result
            // per row, in order.
            switch (results[k]) {
            case drDeleted:
                m_removed[static_cast<size_t>(indices[k])] = 1;
                ++m_outcome.Deleted;
                break;
            // A stopped row stays in the list without the not-deleted colour, and the walk stops.
            case drStopped:
                m_stopped = true;
                break;
            case drChanged:
                m_outcome.Changed << row.GetFullName();
                row.BkColor = m_options.NotDeletedColor;
                break;
            case drNotReady:
                m_outcome.NotReady << row.GetFullName();
                row.BkColor = m_options.NotDeletedColor;
                break;
            default:
                row.BkColor = m_options.NotDeletedColor;
                break;
            }
        }
        indices.clear();
    }

    TFileSearcher& m_searcher;
    TFileInfo& m_rows;
    const ResultDeletionOptions& m_options;
    ProgressDisplay& m_progress;
    platform::Throttle m_display{30};
    // One flag per row of the list as it was when the walk began; 1 marks a row that removeRows
    // drops.
    std::vector<char> m_removed;
    bool m_stopped = false; // a per-file question answered stop, or the user aborted
    ResultDeletionOutcome m_outcome;
};

} // namespace

QString ChangedSinceSearchText(const QStringList& files)
{
    constexpr qsizetype shown = 15;
    // \r separates lines: the heading, then a blank line before the names.
    QString text = QStringLiteral("Tyto soubory se od hledání změnily, a proto nebyly smazány:\r");
    for (const QString& file : files.mid(0, shown)) {
        text += QLatin1Char('\r') + platform::displayName(file);
    }
    if (files.size() > shown) {
        // Example: 20 files show 15 names and then "... a dalších 5.".
        text += QStringLiteral("\r... a dalších %1.").arg(files.size() - shown);
    }
    return text + QStringLiteral("\r\rProhledejte je znovu, chcete-li je smazat.");
}

ResultDeletionOutcome DeleteCheckedRows(TFileSearcher& searcher, const ResultDeletionOptions& options,
                                        ProgressDisplay& progress)
{
    searcher.SetResetAttributes(options.ResetAttributes);
    searcher.SetUseRecycleBin(options.UseRecycleBin);
    searcher.SetConfirmDelete(options.ConfirmEveryFile);
    searcher.SetOnConfirmDelete(options.Confirm);
    DeletionWalk walk(searcher, options, progress);
    const ResultDeletionOutcome outcome = walk.run();
    // The handler may point into a window that the searcher outlives.
    searcher.SetOnConfirmDelete(nullptr);
    searcher.ReleaseFolders();
    // Rows are compacted only after the walk, so the indices used during it stay valid.
    walk.removeRows();
    return outcome;
}

int RemoveLateDeletedRows(TFileSearcher& searcher, bool renumberTwins)
{
    const std::vector<TFileSearcher::LateDeletion> late = searcher.TakeLateDeletions();
    QHash<QString, const TFileSearcher::LateDeletion*> deleted;
    for (const TFileSearcher::LateDeletion& file : late) {
        // Only deletions that succeeded count. The pointers stay valid because late lives until
        // the function returns.
        if (file.Result == drDeleted) {
            deleted.insert(file.FileName, &file);
        }
    }
    if (deleted.isEmpty()) {
        return 0;
    }
    TFileInfo& rows = searcher.Results;
    std::vector<char> removed(static_cast<size_t>(rows.Count()), 0);
    int count = 0;
    for (int i = 0; i < rows.Count(); ++i) {
        const TFileInfoItem& row = *rows.Items(i);
        if (!isFileKind(row.Kind)) {
            continue;
        }
        const auto it = deleted.constFind(row.GetFullName());
        // The name alone is not enough: device and inode must match too, so a file created anew
        // under the same name keeps its row.
        if (it != deleted.constEnd() && (*it)->FileDev == row.FileDev && (*it)->FileIno == row.FileIno) {
            removed[static_cast<size_t>(i)] = 1;
            ++count;
        }
    }
    if (count > 0) {
        RemoveResultRows(rows, removed, renumberTwins);
    }
    return count;
}
