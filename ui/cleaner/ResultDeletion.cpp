#include "ui/cleaner/ResultDeletion.h"

#include "core/ProgressDisplay.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NameMapping.h"
#include "ui/cleaner/CleanResultRows.h"

#include <QHash>

#include <vector>

namespace {

// The second line for a checked browser or recycle-bin row; empty for a row
// of no known kind.
QString CategoryLine(quint8 kind)
{
    static const QHash<quint8, QString> lines = {
        {ikInternetExplorer, QStringLiteral("Položky prohlížeče Internet Explorer")},
        {ikFireFox, QStringLiteral("Položky prohlížeče Mozilla Firefox")},
        {ikRecycleBin, QStringLiteral("Položky v odpadkovém koši")},
    };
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
        qint64 unvisited = m_rows.CheckedCount();
        for (int i = 0; i < count && unvisited > 0 && m_result != drStopped && !m_progress.IsAborted(); ++i) {
            TFileInfoItem* row = m_rows.Items(i);
            if (!row->Checked()) {
                continue;
            }
            --unvisited;
            if (isFileKind(row->Kind)) {
                deleteFile(i, *row);
            } else {
                cleanCategory(i, *row);
            }
        }
        return m_outcome;
    }

    // Rows leave the list in one pass after the walk, so that a long list
    // costs one compaction instead of one per deleted row.
    void removeRows() { RemoveResultRows(m_rows, m_removed, m_options.RenumberTwins); }

private:
    void show(const QString& text, bool always)
    {
        if (!m_display.due() && !always) {
            return;
        }
        m_progress.SetText2Path(text);
        m_progress.SetProgressPosition(m_outcome.Deleted);
    }

    // Category rows leave the list whatever their cleaning achieved; a row
    // of no known kind is left as it is.
    void cleanCategory(int i, const TFileInfoItem& row)
    {
        const QString line = CategoryLine(row.Kind);
        if (line.isEmpty()) {
            return;
        }
        show(line, true);
        platform::processMessages();
        const bool cleaned = m_options.CleanCategory ? m_options.CleanCategory(row.Kind)
                                                     : CleanCategoryRow(row.Kind, &m_outcome.FirefoxInUse);
        m_removed[static_cast<size_t>(i)] = cleaned ? 1 : 0;
        m_outcome.CacheNotSaved = m_outcome.CacheNotSaved || (row.Kind == ikInternetExplorer && !cleaned);
    }

    void deleteFile(int i, TFileInfoItem& row)
    {
        show(row.GetFullName(), false);
        m_result = m_searcher.DeleteRow(row);
        if (m_result == drDeleted) {
            m_removed[static_cast<size_t>(i)] = 1;
            ++m_outcome.Deleted;
        } else if (m_result != drStopped) {
            row.BkColor = m_options.NotDeletedColor;
            if (m_result == drChanged) {
                m_outcome.Changed << row.GetFullName();
            }
        }
    }

    TFileSearcher& m_searcher;
    TFileInfo& m_rows;
    const ResultDeletionOptions& m_options;
    ProgressDisplay& m_progress;
    platform::Throttle m_display{30};
    std::vector<char> m_removed;
    TDeleteResult m_result = drDeleted;
    ResultDeletionOutcome m_outcome;
};

} // namespace

QString ChangedSinceSearchText(const QStringList& files)
{
    constexpr qsizetype shown = 15;
    QString text = QStringLiteral("Tyto soubory se od hledání změnily, a proto nebyly smazány:\r");
    for (const QString& file : files.mid(0, shown)) {
        text += QLatin1Char('\r') + platform::displayName(file);
    }
    if (files.size() > shown) {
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
    walk.removeRows();
    return outcome;
}
