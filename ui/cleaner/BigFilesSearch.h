#pragma once

// The non-visual steps of the big-file search of the cleaner window: the
// size threshold as typed, and the trimming of a result list sorted from the
// largest file down.

#include <QString>

#include <functional>

class TFileInfo;

// The unit texts of the threshold and the factor 1024^index of each.
QString BigFilesUnitText(int unitIndex);
double BigFilesUnitFactor(int unitIndex);

// The typed threshold as a number in the user's locale (its decimal
// separator, no group separators); false for any other text, including
// infinities and NaN.
bool ParseBigFilesSize(const QString& text, double& value);

// "Hledám soubory větší jak 1,5GB..." and "Hledám 250 největších souborů...".
QString BigFilesThresholdText(double typed, int unitIndex);
QString BigFilesCountText(int count);

// The number of leading rows whose size is at least threshold bytes.
// step(index) runs after each such row; when it returns false the walk
// stops and the result is -1.
int CountBigFiles(const TFileInfo& list, double threshold, const std::function<bool(int index)>& step);

// Removes the rows from index keep to the end, the last first; step(removed)
// runs after each removal and stops the trimming by returning false.
// Returns false when stopped.
bool TrimBigFiles(TFileInfo& list, int keep, const std::function<bool(int removed)>& step);
