#pragma once

// What the drive-details window shows, apart from its widgets: the texts and
// pie values of the drive page for one drive, and the totals page over the
// drives of the chosen kinds.

#include <QString>

#include <functional>
#include <vector>

class TDiskList;
class TDiskRecord;

struct DrivePage
{
    QString Letter;   // "C:"
    QString Caption;  // the window caption
    QString DiskLine; // "C: (místní), NTFS"
    QString Label;    // the volume label, or "{jednotka není připravena}"
    bool CanChangeLabel = false;
    QString Serial;
    QString LongNames;           // "Ano" or "Ne"
    QString Size1, Used1, Free1; // bytes
    QString Size2, Used2, Free2; // MB or GB
    QString UsedPercent, FreePercent;
    bool GbEnabled = false;
    double PieUsed = 0;
    double PieFree = 100;
    bool PieHasData = false; // false: the drive cannot tell its space
};

// The drive page of a drive; InGB chooses GB over MB. The capacity and free
// space are read once each: a drive that has no capacity or no free space to
// report (not ready, or gone between the two reads) shows "---".
DrivePage MakeDrivePage(TDiskRecord& Record, bool InGB);

struct TotalsOptions
{
    bool OnlySelected = false;
    bool Fixed = true;
    bool Removable = false;
    bool Remote = false;
    bool CdRom = false;
};

struct TotalsPage
{
    int Local = 0;
    int Network = 0;
    int CdDvd = 0;
    int Removable = 0;
    int Total = 0;
    QString DrivesText; // "C:,D:" or "žádné jednotky"
    QString Heading;
    QString Size1, Used1, Free1;
    QString Size2, Used2, Free2;
    QString UsedPercent, FreePercent;
    double PieUsed = 100;
    double PieFree = 0;
    bool PieHasData = false; // false: the drives included hold no bytes
};

// The totals over the drives of List that the options include; RowSelected
// tells whether the main window's row of a drive index is selected.
TotalsPage MakeTotalsPage(TDiskList& List, const std::function<bool(int)>& RowSelected, const TotalsOptions& Options,
                          bool InGB);

// A slice of the pies of used and free space.
struct SpacePieSlice
{
    enum Kind { Used, Free, NoData };
    Kind Part = NoData;
    QString Label;      // "Obsazeno", "Volno"; empty for the grey pie of no data
    double Percent = 0; // the share it stands for
    double Shown = 0;   // the share it is drawn with
};

// The smallest share a slice is drawn with, so that a sliver of used or free
// space is seen at any size of the pie (its percentage is written beside it).
inline constexpr double kMinShownPercent = 2.0;

// The pie of used and free space: "Obsazeno" and "Volno" in that order; a
// share of 0 is left out (a whole pie of one slice), a share below
// kMinShownPercent is drawn with that share. Without data (a drive that is
// not ready, totals over no bytes) a single grey slice: no share is claimed.
std::vector<SpacePieSlice> SpacePieSlices(double UsedPercent, bool HasData);
