/*
 * Turns the typed big-file threshold into a number and status texts, and walks a result list
 * sorted from the largest file down, either counting the rows at or above a byte threshold or
 * cutting the list to a kept length. Each walk calls step after every row and stops when it
 * returns false.
 */
#include "ui/cleaner/BigFilesSearch.h"

#include "core/Format.h"
#include "engine/TFileInfo.h"

#include <QLocale>

#include <cmath>

namespace {

const char* const kUnits[] = {"B", "kB", "MB", "GB"};

} // namespace

QString BigFilesUnitText(int unitIndex)
{
    // An index outside 0..3 gives an empty unit text here and a factor of 1 below, so the typed
    // number is then taken as bytes.
    return unitIndex >= 0 && unitIndex < 4 ? QLatin1String(kUnits[unitIndex]) : QString();
}

double BigFilesUnitFactor(int unitIndex)
{
    // For example, index 2 gives 1024^2 = 1048576.
    return unitIndex >= 0 && unitIndex < 4 ? std::pow(1024.0, unitIndex) : 1.0;
}

bool ParseBigFilesSize(const QString& text, double& value)
{
    QLocale locale;
    // Text holding the locale's group separator fails instead of being read as one number.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double parsed = locale.toDouble(text.trimmed(), &ok);
    // value is left untouched on failure.
    if (!ok || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

QString BigFilesThresholdText(double typed, int unitIndex)
{
    return QStringLiteral("Hledám soubory větší jak ") + FormatFloat(QStringLiteral(",0.#####"), typed) +
           BigFilesUnitText(unitIndex) + QStringLiteral("...");
}

QString BigFilesCountText(int count)
{
    return QStringLiteral("Hledám ") + FormatFloat(QStringLiteral(",0"), count) +
           QStringLiteral(" největších souborů...");
}

int CountBigFiles(const TFileInfo& list, double threshold, const std::function<bool(int index)>& step)
{
    int index = 0;
    // The walk stops at the first row below the threshold, which relies on the descending order:
    // sizes 5, 3, 1 with threshold 2 give 2.
    while (index < list.Count() && static_cast<double>(list.Items(index)->Size) >= threshold) {
        ++index;
        if (step && !step(index)) {
            return -1;
        }
    }
    return index;
}

bool TrimBigFiles(TFileInfo& list, int keep, const std::function<bool(int removed)>& step)
{
    int removed = 0;
    // A negative keep acts as 0 and empties the list.
    while (list.Count() > std::max(keep, 0)) {
        list.Delete(list.Count() - 1);
        ++removed;
        if (step && !step(removed)) {
            return false;
        }
    }
    return true;
}
