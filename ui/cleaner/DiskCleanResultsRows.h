#pragma once

// The rows of the quick-clean summary for a finished junk search: one per
// enabled mask group, then the zero-length files when that mode was on,
// then one per category the search touched; sizes in MB with one decimal,
// counts grouped.

#include <QString>
#include <QtGlobal>

#include <vector>

class TDiskCleaner;

struct TDiskCleanResultsRow
{
    QString Caption;
    QString Size;
    QString Count;
};

// Bytes as ",0.0 MB".
QString MegabytesText(qint64 bytes);

std::vector<TDiskCleanResultsRow> DiskCleanResultsRows(const TDiskCleaner& cleaner);
