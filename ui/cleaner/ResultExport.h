#pragma once

// The result window's reports, without the widgets: an HTML page and a file
// of separated values of every row of a result list, in list order, with the
// window's columns. Lines end in CR LF and the text is in the ANSI code
// page. Names and folders are written as the host has them
// (platform::displayName); the HTML writes its cells as text (entities for
// "<", "&" and quotation marks), and the CSV doubles a quotation mark inside
// a field (RFC 4180).

#include "engine/CleanTypes.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;
class TFileInfo;
class TFileSearcher;

// A colour as six upper-case hexadecimal digits: red, green, blue (the low,
// middle and high byte). A system colour is written by its three low bytes,
// not resolved to a screen colour.
QString SplitColor(TColor color);

// One column of the list as the report takes it: caption and width in pixels.
struct TExportColumn
{
    QString Caption;
    int Width = 0;
};

// Each column's share of the total width in whole per cent, halves rounded
// to even; all 0 when the total is not positive.
QList<int> ColumnPercents(const QList<TExportColumn>& columns);

// One line of the HTML legend; the zero-length entry has a colour of its own.
struct TExportLegendEntry
{
    QString Name;
    TColor Color = 0;
    bool ZeroLength = false;
};

// The legend of a junk search: its enabled mask groups in list order, the
// temporary folders, the zero-length files and the user-defined folders, each
// when the search took them in.
QList<TExportLegendEntry> ExportLegend(const TFileSearcher& searcher);

// Everything a report is made of.
struct TResultReport
{
    const TFileInfo* Rows = nullptr; // not owned
    int Mode = 0;                    // TResultMode
    QList<TExportColumn> Columns;
    QList<TExportLegendEntry> Legend; // junk mode only
    TColor TwinsBackground = 0;       // duplicate mode: even groups
    QDateTime Generated;
    QChar Separator = QLatin1Char(',');
};

// Write the report to an open device; false when a write failed.
bool WriteResultHtml(QIODevice& out, const TResultReport& report);
bool WriteResultCsv(QIODevice& out, const TResultReport& report);

// The formats of the export's save dialog, by its filter index (from 1).
enum TExportFormat : int {
    efHtml = 1,
    efCsv = 2,
};
inline const QString ExportFilter = QStringLiteral("Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv");

// The name the export writes: the chosen name with ".htm" or ".csv" added
// unless it already has that extension (in any case). The extension is what
// follows the last "." after the last "\" or ":".
QString ExportFileName(const QString& chosen, int format);
