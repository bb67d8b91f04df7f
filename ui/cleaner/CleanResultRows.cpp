/*
 * Builds the result window's cell and status texts, measures the name and folder lengths of every
 * row (on worker threads for long lists), and applies the selection and sort rules of its
 * commands. It also cleans what virtual category rows stand for and removes rows while keeping
 * duplicate group numbers alternating. Everything works on the TFileInfo in place.
 * RemoveResultRows folds the per-gap step of RenumberTwinGroups into one walk before a single
 * deletion pass.
 */
#include "ui/cleaner/CleanResultRows.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Tools.h"
#include "engine/FileMask.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "engine/TRecycleBin.h"
#include "engine/WorkerThreads.h"
#include "platform/NameMapping.h"
#include "ui/cleaner/TwinsSearch.h"

#include <QLocale>

#include <algorithm>
#include <memory>

int ResultColumnCount(int mode)
{
    // The extra fifth column is the CRC column.
    return mode == rmTwins ? 5 : 4;
}

QString SizeToText(qint64 size)
{
    const double value = static_cast<double>(size);
    QString unit = QStringLiteral(" B");
    double divisor = 1.0;
    // Both tests run, so the larger unit wins: 2000000000 bytes is above both limits and shows
    // 2000000000 / 1048576 = 1907.35, rounded to 1907 with grouping, then " " and " MB".
    if (value > 999999.0) {
        unit = QStringLiteral(" kB");
        divisor = 1024.0;
    }
    if (value > 999999999.0) {
        unit = QStringLiteral(" MB");
        divisor = 1048576.0;
    }
    return FormatFloat(QStringLiteral(",0"), value / divisor) + QLatin1Char(' ') + unit;
}

QString ResultCellText(const TFileInfoItem& row, int column)
{
    switch (column) {
    case rcName:
        return platform::displayName(row.FileName);
    case rcFolder:
        return platform::displayName(row.Folder);
    case rcSize:
        return FormatFloat(QStringLiteral("0,"), static_cast<double>(row.Size));
    case rcDate:
        if (!isFileKind(row.Kind) || row.Date == -1.0) {
            return {};
        }
        return ShortDateText(fromTDateTime(row.Date).date());
    case rcCrc:
        return QLatin1Char('$') + IntToHexDigits(row.Crc, 8);
    default:
        return {};
    }
}

namespace {

// The lengths of one run of rows after another. A folder's rows share its
// text, so a folder is measured once for a run of its rows.
class TextLengthJob final : public WorkerJob
{
public:
    // For example, 40000 rows give Items() = 3, the last item holding 7232 rows.
    static constexpr int kRows = 16384; // rows of one item

    explicit TextLengthJob(const TFileInfo& list) : m_list(list)
    {
        m_lengths.Rows = list.Count();
        m_lengths.Names.reset(new int[static_cast<size_t>(list.Count())]);
        m_lengths.Folders.reset(new int[static_cast<size_t>(list.Count())]);
    }

    int Items() const { return (m_list.Count() + kRows - 1) / kRows; }

    void Work(int index, int) override
    {
        const int from = index * kRows;
        const int to = std::min(m_list.Count(), from + kRows);
        const QChar* folder = nullptr;
        qsizetype folderSize = -1;
        int folderLength = 0;
        for (int i = from; i < to; ++i) {
            const TFileInfoItem& row = *m_list.Items(i);
            m_lengths.Names[i] = static_cast<int>(platform::displayNameLength(row.FileName));
            // A folder is measured again only when the row's text differs in data pointer or size
            // from the previous row's, so rows sharing one string's storage reuse the length;
            // equal folders in separate storage are simply measured again, and each item starts
            // afresh.
            if (row.Folder.constData() != folder || row.Folder.size() != folderSize) {
                folder = row.Folder.constData();
                folderSize = row.Folder.size();
                folderLength = static_cast<int>(platform::displayNameLength(row.Folder));
            }
            m_lengths.Folders[i] = folderLength;
        }
    }

    ResultTextLengths Take() { return std::move(m_lengths); }

private:
    const TFileInfo& m_list;
    ResultTextLengths m_lengths;
};

} // namespace

ResultTextLengths MeasureResultTexts(const TFileInfo& list, const std::function<void()>& waiting)
{
    const auto job = std::make_shared<TextLengthJob>(list);
    // Up to 16384 rows are measured on this thread without calling waiting(); an empty list
    // returns arrays of zero length.
    if (job->Items() <= 1) {
        if (job->Items() == 1) {
            job->Work(0, 0);
        }
        return job->Take();
    }
    // The poll never stops the work, so every worker has returned (and let
    // go of the list) when this returns.
    RunOnWorkers(job, job->Items(), [&] {
        if (waiting) {
            waiting();
        }
        return true;
    });
    return job->Take();
}

QString FirstSelectedText(const TFileInfoItem* row)
{
    if (!row) {
        return {};
    }
    return (isFileKind(row->Kind) ? QStringLiteral("Soubor: ") : QStringLiteral("Skupina: ")) + SizeToText(row->Size);
}

QString SelectedItemsText(const TFileInfo& list)
{
    return SelectedItemsText(list.CheckedCount(), list.CheckedSize());
}

QString SelectedItemsText(qint64 count, qint64 size)
{
    return QStringLiteral("Vybraných položek: ") + FormatFloat(QStringLiteral("0,"), static_cast<double>(count)) +
           QStringLiteral(" / ") + SizeToText(size);
}

QString TotalItemsText(const TFileInfo& list)
{
    return QStringLiteral("Celkem položek: ") + FormatFloat(QStringLiteral("0,"), list.Count()) +
           QStringLiteral(" / ") + SizeToText(list.TotalSize());
}

int FirstCheckedRow(const TFileInfo& list)
{
    // Skips the full walk when nothing is checked.
    if (list.CheckedCount() == 0) {
        return -1;
    }
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Checked()) {
            return i;
        }
    }
    return -1;
}

bool IsZeroLengthFile(const TFileInfoItem& row)
{
    return row.Kind == ikFile && row.Size == 0;
}

QString AsciiLowerCase(const QString& text)
{
    QString result = text;
    // Only A..Z change; accented letters keep their case.
    for (QChar& c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return result;
}

bool IsInFolder(const TFileInfoItem& row, const QString& folderKey)
{
    // folderKey is compared as given, so an upper-case ASCII letter in it never matches;
    // "C:\Data\Sub\" matches the key "c:\data\".
    if (row.Folder.size() < folderKey.size()) {
        return false;
    }
    for (qsizetype i = 0; i < folderKey.size(); ++i) {
        QChar c = row.Folder.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
        if (c != folderKey.at(i)) {
            return false;
        }
    }
    return true;
}

bool TMaskSelectionRule::Matches(const TFileInfoItem& row) const
{
    // An off rule is skipped, so with both rules off every row matches.
    if (PathRule && !MatchesMask(row.Folder, PathMask)) {
        return false;
    }
    if (FileRule) {
        // The row's name as listed: a name never holds "\\" or ":" (they are
        // spelled with escapes), so it is never cut.
        if (!MatchesMask(row.FileName, FileMask)) {
            return false;
        }
    }
    return true;
}

int SortColumnOfListColumn(int listColumn)
{
    // The returned values are TFileInfo::Sort codes: name 0, size 1, folder 2, date 3.
    switch (listColumn) {
    case rcName:
        return 0;
    case rcFolder:
        return 2;
    case rcSize:
        return 1;
    case rcDate:
        return 3;
    default:
        return -1;
    }
}

TSortChoice SortChoiceOfMenuTag(int tag)
{
    // Only tag 3 sorts descending; tag 0 and any unknown tag give column 4 ascending.
    switch (tag) {
    case 1:
        return {0, false};
    case 2:
        return {2, false};
    case 3:
        return {1, true};
    case 4:
        return {3, false};
    default:
        return {4, false};
    }
}

bool CleanCategoryRow(quint8 kind, QStringList* firefoxInUse)
{
    switch (kind) {
    case ikInternetExplorer: {
        TInternetExplorer explorer;
        return explorer.Clean(true, true, false);
    }
    case ikFireFox: {
        TFireFox firefox;
        // The profiles in use are appended to firefoxInUse, never replacing what it already holds.
        const QStringList inUse = firefox.Clean(true, true, true, true);
        if (firefoxInUse) {
            *firefoxInUse += inUse;
        }
        return inUse.isEmpty();
    }
    case ikRecycleBin: {
        TRecycleBin bin;
        bin.Empty();
        // The bin's outcome is not checked, so this branch always reports success.
        return true;
    }
    default:
        return false;
    }
}

namespace {

bool SameParity(int a, int b)
{
    // For example, 3 and 5 share parity, while 3 and 4 do not.
    return ((a ^ b) & 1) == 0;
}

} // namespace

void RenumberTwinGroups(TFileInfo& list, int& F)
{
    // F must have a predecessor and lie inside the list, otherwise only F is reset.
    if (F >= 1 && F <= list.Count() - 1) {
        const int previous = list.Items(F - 1)->Group;
        const int current = list.Items(F)->Group;
        // Groups 1 and 3 at F mean group 2 has gone, so every row from F down is moved one number
        // down by TwinGroupAfter; groups 1 and 2 are left alone.
        if (previous != current && SameParity(previous, current)) {
            for (int i = F; i < list.Count(); ++i) {
                list.Items(i)->Group = TwinGroupAfter(list.Items(i)->Group, -1);
            }
        }
    }
    F = -1;
}

int RemoveResultRows(TFileInfo& list, const std::vector<char>& remove, bool renumber)
{
    if (renumber) {
        // The renumbering steps of the rows that stay, in one walk: every
        // step moves all later rows down, so a running shift carries them.
        int shift = 0;
        bool removedBefore = false;
        const TFileInfoItem* previous = nullptr;
        for (int i = 0; i < list.Count(); ++i) {
            TFileInfoItem* row = list.Items(i);
            // remove needs a flag for every row of the list.
            if (remove[static_cast<size_t>(i)]) {
                removedBefore = true;
                continue;
            }
            // The check runs only at the first kept row after a run of removed rows, against the
            // last kept row; removed rows at the very start have no previous row and add no step.
            if (removedBefore && previous) {
                // Worked case: groups 1, 2, 3 with all of group 2 removed. At the first group-3
                // row, current is 3, previous is 1 with the same parity, so shift becomes 1 and
                // that row and every later row move down one, 3 becoming 2.
                const qint16 current = TwinGroupAfter(row->Group, -shift);
                if (previous->Group != current && SameParity(previous->Group, current)) {
                    ++shift;
                }
            }
            row->Group = TwinGroupAfter(row->Group, -shift);
            removedBefore = false;
            previous = row;
        }
    }
    size_t index = 0;
    // The counter matches flags to rows only if DeleteRows calls the predicate once per row in
    // list order.
    return list.DeleteRows([&](const TFileInfoItem&) { return remove[index++] != 0; });
}
