/*
 * Turns the scan's results into what each tab shows. FolderRow and ExtensionRow build a ViewRow
 * through MakeRow, which keeps the unrounded Value for the pie and a formatted Text for the list.
 * PieSlices orders the rows by Value and merges those under the threshold from
 * OtherSliceThreshold. CapPieSlices then limits the slice count. SortRows orders the list by the
 * number read back out of each row's Text, not by Value.
 */
#include "ui/info/DiskInfoViews.h"

#include "core/Format.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <functional>

namespace {

const QString kOther = QStringLiteral("Ostatní");

} // namespace

const DiskInfoView& ViewOfTab(int Tab)
{
    static const std::array<DiskInfoView, 5> views = {{
        {QStringLiteral("Složky, velikost"), QStringLiteral("Složky, jejich velikost"),
         QStringLiteral("Složka / adresář"), QStringLiteral("Velikost")},
        {QStringLiteral("Složky, počet souborů"), QStringLiteral("Složky, počet souborů v nich"),
         QStringLiteral("Složka / adresář"), QStringLiteral("Počet")},
        {QStringLiteral("Složky, počet podsložek"), QStringLiteral("Složky, počet podsložek v nich"),
         QStringLiteral("Složka / adresář"), QStringLiteral("Počet")},
        {QStringLiteral("Typ souborů, velikost"), QStringLiteral("Typy souborů, jejich celková velikost (vč.kořene)"),
         QStringLiteral("Typ / přípona souboru"), QStringLiteral("Velikost")},
        {QStringLiteral("Typ souborů, počet"), QStringLiteral("Typy souborů, jejich celkový počet (vč.kořene)"),
         QStringLiteral("Typ / přípona souboru"), QStringLiteral("Počet")},
    }};
    // Any tab outside 0..4 gets the nearest view: -1 gives view 0, and 7 gives view 4.
    return views.at(static_cast<std::size_t>(std::clamp(Tab, 0, 4)));
}

QString UnitName(int UnitIndex)
{
    static const std::array<const char*, kUnitCount> names = {"B", "kB", "MB", "GB"};
    return QString::fromLatin1(names.at(static_cast<std::size_t>(std::clamp(UnitIndex, 0, kUnitCount - 1))));
}

quint32 UnitDivider(int UnitIndex)
{
    // Powers of 1024 (2^0, 2^10, 2^20, 2^30), matching the order of the unit names; an
    // out-of-range index is clamped the same way.
    static const std::array<quint32, kUnitCount> dividers = {1, 1024, 1048576, 1073741824};
    return dividers.at(static_cast<std::size_t>(std::clamp(UnitIndex, 0, kUnitCount - 1)));
}

QString ViewNumberFormat(int Tab, quint32 Divider)
{
    // Bytes are whole numbers, so they get no decimal place. Counts never do, whatever the
    // divider.
    return IsSizeView(Tab) && Divider != 1 ? QStringLiteral(",0.0") : QStringLiteral(",0");
}

QString ViewValueFormat(int Tab, quint32 Divider, const QString& Unit)
{
    const QString format = ViewNumberFormat(Tab, Divider);
    return IsSizeView(Tab) ? format + QLatin1Char(' ') + Unit : format;
}

QString RootSummary(const TDirInfoItem& Root, quint32 Divider, const QString& Unit)
{
    // The format here depends only on the divider, because the summary always shows a size:
    // 1572864 bytes with divider 1048576 gives 1.5.
    const double size = static_cast<double>(Root.Size) / Divider;
    return FormatFloat(Divider == 1 ? QStringLiteral(",0") : QStringLiteral(",0.0"), size) + QLatin1Char(' ') + Unit +
           QStringLiteral("; ") + FormatFloat(QStringLiteral(",0"), Root.FolderCount) + QStringLiteral(" složek") +
           QStringLiteral("; ") + FormatFloat(QStringLiteral(",0"), Root.FileCount) + QStringLiteral(" souborů.");
}

namespace {

ViewRow MakeRow(const QString& caption, double value, int tab, quint32 divider, const QString& unit)
{
    // Value stays unrounded; Text is rounded by the format, so two rows with different Values can
    // show the same Text.
    return {caption, value, FormatFloat(ViewValueFormat(tab, divider, unit), value)};
}

} // namespace

ViewRow FolderRow(const TDirInfoItem& Item, int Tab, quint32 Divider, const QString& Unit)
{
    double value = 0;
    switch (Tab) {
    case tabFolderFiles:
        value = Item.FileCount;
        break;
    case tabFolderFolders:
        value = Item.FolderCount;
        break;
    // Every tab other than the two count tabs, the type tabs included, yields the size in the
    // chosen unit.
    default:
        value = static_cast<double>(Item.Size) / Divider;
        break;
    }
    return MakeRow(LastPathPart(Item.Path), value, Tab, Divider, Unit);
}

ViewRow ExtensionRow(const TExtInfoItem& Item, int Tab, quint32 Divider, const QString& Unit)
{
    const QString label = Item.Extension.isEmpty() ? QStringLiteral("{bez přípony}") : Item.Extension;
    // Any tab but tabTypeCount, folder tabs included, yields the size.
    const double value =
        Tab == tabTypeCount ? static_cast<double>(Item.Count) : static_cast<double>(Item.Size) / Divider;
    return MakeRow(label, value, Tab, Divider, Unit);
}

std::optional<double> OtherSliceThreshold(std::vector<double> Values, int MaxSlices)
{
    // Values is taken by value, so sorting it leaves the caller's vector untouched.
    if (MaxSlices < 2 || static_cast<int>(Values.size()) < MaxSlices - 1) {
        return std::nullopt;
    }
    std::sort(Values.begin(), Values.end(), std::greater<>());
    // With MaxSlices 6 and values {9,7,5,3,2,1}, index 4 gives 2, so only the 1 is merged. Values
    // equal to the threshold are not merged, so ties can keep more than MaxSlices - 1 slices;
    // CapPieSlices trims those.
    const double value = Values[static_cast<std::size_t>(MaxSlices - 2)];
    // Because the threshold is never below 1.0, rows with values under 1 are always merged once a
    // threshold exists.
    return value <= 1.0 ? 1.0 : value;
}

std::vector<PieSlice> PieSlices(const std::vector<ViewRow>& Rows, std::optional<double> Threshold)
{
    std::vector<PieSlice> slices;
    double other = 0;
    bool merged = false;
    // Sorting pointers orders the rows without copying them and leaves Rows as given.
    std::vector<const ViewRow*> sorted;
    sorted.reserve(Rows.size());
    for (const ViewRow& row : Rows) {
        sorted.push_back(&row);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ViewRow* a, const ViewRow* b) { return a->Value > b->Value; });
    for (const ViewRow* entry : sorted) {
        const ViewRow& row = *entry;
        if (Threshold && row.Value < *Threshold) {
            other += row.Value;
            merged = true;
        } else {
            slices.push_back({row.Caption, row.Value, false});
        }
    }
    // The merged flag, not the sum, decides: rows that sum to 0 still produce a zero "other"
    // slice.
    if (merged) {
        slices.push_back({kOther, other, true});
    }
    return slices;
}

std::vector<PieSlice> CapPieSlices(std::vector<PieSlice> Slices, int MaxSlices)
{
    // A MaxSlices below 2 counts as 2. With 8 slices and max 5, slices 0..3 stay and 4..7 are
    // summed into one. An "other" slice that PieSlices put last falls into that sum.
    const std::size_t max = static_cast<std::size_t>(std::max(MaxSlices, 2));
    if (Slices.size() <= max) {
        return Slices;
    }
    double other = 0;
    for (std::size_t i = max - 1; i < Slices.size(); ++i) {
        other += Slices[i].Value;
    }
    Slices.resize(max - 1);
    Slices.push_back({kOther, other, true});
    return Slices;
}

double NumericPart(const QString& Text)
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    QString kept;
    for (const QChar c : Text) {
        // Group separators, spaces, unit letters and signs are dropped. With a locale whose
        // decimal point is ",", "1 234,5 MB" keeps "1234,5" and reads as 1234.5.
        if (c.isDigit() || decimal.contains(c)) {
            kept += c;
        }
    }
    bool ok = false;
    const double value = locale.toDouble(kept, &ok);
    // An empty result, or one with two decimal points, fails to parse and gives 0.
    return ok ? value : 0.0;
}

int CompareRows(const QString& TextA, const QString& TextB)
{
    const double a = NumericPart(TextA);
    const double b = NumericPart(TextB);
    // The result is positive when B is larger, so an ascending sort by this comparison puts larger
    // keys first.
    if (b > a) {
        return 1;
    }
    if (b < a) {
        return -1;
    }
    return 0;
}

void SortRows(std::vector<ViewRow>& Rows)
{
    // Each text is read once, not at every comparison.
    std::vector<std::pair<double, std::size_t>> keys;
    keys.reserve(Rows.size());
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        keys.emplace_back(NumericPart(Rows[i].Text), i);
    }
    // The key pairs carry the original index, and the sort is stable, so rows with equal keys keep
    // their order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ViewRow> sorted;
    sorted.reserve(Rows.size());
    for (const auto& key : keys) {
        // Each row is moved out exactly once. The moved-from originals disappear when Rows is
        // replaced below.
        sorted.push_back(std::move(Rows[key.second]));
    }
    Rows = std::move(sorted);
}
