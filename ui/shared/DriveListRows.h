#pragma once

// What the main window's drive list shows, without the widgets: the display
// units, the texts of a drive's row and the selection commands.

#include <QString>
#include <QTime>

class TDiskRecord;

// Display units of free space: 0 bytes, 1 kB, 2 MB, 3 GB.
struct DisplayUnit
{
    double divisor;
    const char* suffix;
};
// Any index outside 0..3 gives kB.
DisplayUnit UnitByIndex(int unitIndex);
// "Show Free Space In" as stored: 0..3, anything else reads as 1 (kB).
int NormalizeUnitIndex(int storedValue);

struct DriveRowText
{
    QString caption; // "C:"
    QString free;    // grouped whole number, or "Jednotka není připravena"
    QString percent; // "38 %", or empty
};

inline const QString NotReadyText = QStringLiteral("Jednotka není připravena");

// The row of a drive with these figures; freeBytes < 0 means not ready. The
// percent is left out when the size is not known or is 0.
DriveRowText FormatDriveRow(QChar letter, qint64 freeBytes, qint64 totalBytes, double divisor, bool showPercent);
// Reads free space (and, for the percent, the size) once and formats them.
DriveRowText MakeDriveRowText(TDiskRecord& record, double divisor, bool showPercent);

// The selection commands of the drive list.
enum class SelectCommand { All, None, Invert, Fixed, Network, CdRom, Removable };
bool SelectedAfter(SelectCommand command, int driveType, bool wasSelected);
