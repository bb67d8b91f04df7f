/*
 * Turns drive records into the texts and pie shares of the drive-details window. MakeDrivePage
 * reads one drive's capacity and free space once each and formats them as bytes, MB or GB and
 * percentages. MakeTotalsPage counts every listed drive by kind, adds up the space of the drives
 * the options include, and formats the sums the same way. SpacePieSlices then turns a page's used
 * share and data flag into the slices to draw, widening a thin slice so that it stays visible.
 */
#include "ui/info/DetailsPages.h"

#include "core/DiskList.h"
#include "core/Format.h"
#include "platform/WinTypes.h"

#include <algorithm>

namespace {

const QString kBytes = QStringLiteral(",0 B");
const QString kPercent = QStringLiteral("0 %");
const QString kNoValue = QStringLiteral("---");

double UnitDivisor(bool inGB)
{
    return inGB ? 1073741824.0 : 1048576.0;
}

QString UnitSuffix(bool inGB)
{
    return inGB ? QStringLiteral(" GB") : QStringLiteral(" MB");
}

} // namespace

DrivePage MakeDrivePage(TDiskRecord& Record, bool InGB)
{
    DrivePage page;
    page.Letter = QString(Record.GetLetter()) + QLatin1Char(':');
    page.Caption = QStringLiteral("Podrobnosti jednotky - [") + page.Letter + QLatin1Char(']');
    page.DiskLine =
        page.Letter + QStringLiteral(" (") + Record.GetTypeName() + QStringLiteral("), ") + Record.FileSystemName;

    if (Record.IsReady()) {
        page.Label = Record.VolumeLabel;
        page.CanChangeLabel = Record.GetDriveType() != platform::DriveCdRom;
        page.Serial = Record.SerialText;
        page.LongNames = Record.MaxComponentLength >= 255 ? QStringLiteral("Ano") : QStringLiteral("Ne");
    } else {
        page.Label = QStringLiteral("{jednotka není připravena}");
    }

    // Each figure is fetched once and reused below, so every text on the page comes from the same
    // pair of values; a negative value is treated as no figure.
    qint64 size = Record.GetSize();
    const qint64 free = Record.GetFreeSpace();
    if (free < 0) {
        // Without a free space there is no used space either.
        size = -1;
    }
    // The used share in percent: a size of 200 GB with 50 GB free gives (200 − 50) / 200 × 100 =
    // 75. A size of 0 gives 0 rather than a division by zero.
    const double used = size != 0 ? static_cast<double>(size - free) / static_cast<double>(size) * 100.0 : 0.0;
    // A drive without figures draws 0 % used. PieHasData then stays false, so SpacePieSlices shows
    // the grey pie; a zero-byte drive still gets texts of zeros.
    page.PieUsed = size < 0 ? 0.0 : used;
    page.PieFree = 100.0 - page.PieUsed;
    page.PieHasData = size > 0;
    page.GbEnabled = size >= 0;
    if (size < 0) {
        page.Size1 = page.Used1 = page.Free1 = kNoValue;
        page.Size2 = page.Used2 = page.Free2 = kNoValue;
        page.UsedPercent = page.FreePercent = kNoValue;
        return page;
    }
    page.UsedPercent = FormatFloat(kPercent, page.PieUsed);
    page.FreePercent = FormatFloat(kPercent, page.PieFree);
    page.Size1 = FormatFloat(kBytes, static_cast<double>(size));
    page.Used1 = FormatFloat(kBytes, static_cast<double>(size - free));
    page.Free1 = FormatFloat(kBytes, static_cast<double>(free));
    // ",0.0 " and then the suffix, which has a blank of its own.
    const QString unitFormat = QStringLiteral(",0.0 ") + UnitSuffix(InGB);
    const double divisor = UnitDivisor(InGB);
    page.Size2 = FormatFloat(unitFormat, static_cast<double>(size) / divisor);
    page.Used2 = FormatFloat(unitFormat, static_cast<double>(size - free) / divisor);
    page.Free2 = FormatFloat(unitFormat, static_cast<double>(free) / divisor);
    return page;
}

TotalsPage MakeTotalsPage(TDiskList& List, const std::function<bool(int)>& RowSelected, const TotalsOptions& Options,
                          bool InGB)
{
    TotalsPage page;
    long double total = 0;
    long double free = 0;
    QString drives;
    for (int i = 0; i < List.Count(); ++i) {
        TDiskRecord& record = *List.GetItem(i);
        const int type = record.GetDriveType();
        // Every listed drive is counted by kind, whether or not it is included in the sums. Kinds
        // outside these four are counted nowhere, not even in Total.
        switch (type) {
        case platform::DriveFixed:
            ++page.Local;
            break;
        case platform::DriveRemovable:
            ++page.Removable;
            break;
        case platform::DriveRemote:
            ++page.Network;
            break;
        case platform::DriveCdRom:
            ++page.CdDvd;
            break;
        default:
            break;
        }
        bool included = false;
        // With OnlySelected the kind options are ignored and an empty RowSelected includes
        // nothing. Otherwise a drive is included when the option for its kind is set.
        if (Options.OnlySelected) {
            included = RowSelected && RowSelected(i);
        } else {
            included = (type == platform::DriveFixed && Options.Fixed) ||
                       (type == platform::DriveCdRom && Options.CdRom) ||
                       (type == platform::DriveRemote && Options.Remote) ||
                       (type == platform::DriveRemovable && Options.Removable);
        }
        if (!included) {
            continue;
        }
        // Each included drive adds "X:," even if it then adds no space; the trailing comma is cut
        // off below.
        drives += QString(record.GetLetter()) + QStringLiteral(":,");
        // Both figures or neither: a drive that cannot tell one adds nothing.
        const qint64 size = record.GetSize();
        const qint64 freeBytes = record.GetFreeSpace();
        if (size >= 0 && freeBytes >= 0) {
            total += size;
            free += freeBytes;
        }
    }
    page.Total = page.Local + page.Network + page.CdDvd + page.Removable;
    page.DrivesText = drives.isEmpty() ? QStringLiteral("žádné jednotky") : drives.chopped(1);
    page.Heading = QStringLiteral("Souhrnné informace (") + page.DrivesText + QLatin1Char(')');

    // The total is tested before dividing: a total of 1000 with 400 free gives (1000 − 400) / 1000
    // × 100 = 60.
    const double used = total == 0 ? 100.0 : static_cast<double>((total - free) / total * 100.0L);
    page.PieUsed = used;
    page.PieFree = 100.0 - used;
    // Over no bytes (no drive included, or none reporting both figures) the sums read "N/A". The
    // percentages and MB or GB texts stay empty, and PieHasData stays false.
    if (total == 0) {
        page.Size1 = page.Used1 = page.Free1 = QStringLiteral("N/A");
        page.PieUsed = 100.0;
        page.PieFree = 0.0;
        return page;
    }
    page.PieHasData = true;
    page.UsedPercent = FormatFloat(kPercent, used);
    page.FreePercent = FormatFloat(kPercent, 100.0 - used);
    page.Size1 = FormatFloat(kBytes, static_cast<double>(total));
    page.Used1 = FormatFloat(kBytes, static_cast<double>(total - free));
    page.Free1 = FormatFloat(kBytes, static_cast<double>(free));
    const QString unitFormat = QStringLiteral(",0.0") + UnitSuffix(InGB);
    const long double divisor = UnitDivisor(InGB);
    page.Size2 = FormatFloat(unitFormat, static_cast<double>(total / divisor));
    page.Used2 = FormatFloat(unitFormat, static_cast<double>((total - free) / divisor));
    page.Free2 = FormatFloat(unitFormat, static_cast<double>(free / divisor));
    return page;
}

std::vector<SpacePieSlice> SpacePieSlices(double UsedPercent, bool HasData)
{
    if (!HasData) {
        return {{SpacePieSlice::NoData, QString(), 100.0, 100.0}};
    }
    // Shares outside 0..100 are clamped, so they draw as an empty or a full pie.
    const double used = std::clamp(UsedPercent, 0.0, 100.0);
    const double free = 100.0 - used;
    // When one share is zero, only the other slice is returned, drawn whole at 100.
    if (used <= 0.0 || free <= 0.0) {
        return {used > 0.0 ? SpacePieSlice{SpacePieSlice::Used, QStringLiteral("Obsazeno"), 100.0, 100.0}
                           : SpacePieSlice{SpacePieSlice::Free, QStringLiteral("Volno"), 100.0, 100.0}};
    }
    // Drawn shares are held to 2..98 while Percent keeps the true value: a used share of 0.5 keeps
    // Percent 0.5 and 99.5 but is drawn as 2 and 98.
    const double shownUsed = std::clamp(used, kMinShownPercent, 100.0 - kMinShownPercent);
    return {{SpacePieSlice::Used, QStringLiteral("Obsazeno"), used, shownUsed},
            {SpacePieSlice::Free, QStringLiteral("Volno"), free, 100.0 - shownUsed}};
}
