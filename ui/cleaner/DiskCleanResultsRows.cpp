/*
 * Turns a finished junk search into summary rows of caption, size text and count text. The rows
 * come in a fixed order: enabled mask groups, then zero-length files, then every category total.
 */
#include "ui/cleaner/DiskCleanResultsRows.h"

#include "core/Format.h"
#include "engine/TDiskCleaner.h"

namespace {

TDiskCleanResultsRow Row(const QString& caption, qint64 size, qint64 count)
{
    return {caption, MegabytesText(size), FormatFloat(QStringLiteral(",0"), static_cast<double>(count))};
}

} // namespace

QString MegabytesText(qint64 bytes)
{
    // Divides by 1048576 (2^20), so 5242880 bytes becomes 5.0 before formatting.
    return FormatFloat(QStringLiteral(",0.0 MB"), static_cast<double>(bytes) / 1048576.0);
}

std::vector<TDiskCleanResultsRow> DiskCleanResultsRows(const TDiskCleaner& cleaner)
{
    std::vector<TDiskCleanResultsRow> rows;
    for (int i = 0; i < cleaner.GetGroupCount(); ++i) {
        const TMaskItem* group = cleaner.GetIncludeGroup(i);
        // A disabled group gets no row, even if it holds counts.
        if (group->Enabled) {
            rows.push_back(Row(group->Name, group->FoundSize, group->FoundCount));
        }
    }
    if (cleaner.FindEmptyFiles) {
        rows.push_back(Row(QStringLiteral("Soubory s nulovou délkou"), cleaner.EmptySize, cleaner.EmptyCount));
    }
    // Every entry of GroupTotals gets a row, whatever the Include bits are.
    for (int i = 0; i < cleaner.GroupTotals.GetCount(); ++i) {
        const TSearchResultItem* item = cleaner.GroupTotals.GetItem(i);
        rows.push_back(Row(item->Name, item->Size, item->Count));
    }
    return rows;
}
