#include "ui/cleaner/ResultExport.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "engine/TDiskCleaner.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "platform/NameMapping.h"
#include "platform/TextCodec.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/shared/DriveListRows.h"

#include <QHash>
#include <QIODevice>
#include <QLocale>

#include <cmath>

namespace {

// Lines of text to a device in the ANSI code page, each ended by CR LF,
// converted and written in blocks; a failed write is remembered and ends the
// writing.
class LineWriter
{
public:
    explicit LineWriter(QIODevice& out) : m_out(out) { m_text.reserve(kBlock + 1024); }

    void line(const QString& text)
    {
        if (!m_ok) {
            return;
        }
        m_text += text;
        m_text += QLatin1String("\r\n");
        if (m_text.size() >= kBlock) {
            flush();
        }
    }

    bool finish()
    {
        flush();
        return m_ok;
    }

private:
    static constexpr qsizetype kBlock = 32 * 1024;

    void flush()
    {
        if (m_ok && !m_text.isEmpty()) {
            const QByteArray bytes = platform::toAnsi(m_text);
            m_ok = m_out.write(bytes) == bytes.size();
        }
        // Keeps the buffer's room for the next block.
        m_text.resize(0);
    }

    QIODevice& m_out;
    QString m_text;
    bool m_ok = true;
};

// The date column's texts, made once per day: a list's rows share few days,
// and making a date text goes through the time zone every time.
class DateTexts
{
public:
    const QString& text(const TFileInfoItem& row)
    {
        if (!isFileKind(row.Kind) || row.Date < 0.0) {
            m_other = ResultCellText(row, rcDate);
            return m_other;
        }
        const auto day = static_cast<qint64>(row.Date);
        auto it = m_days.find(day);
        if (it == m_days.end()) {
            it = m_days.insert(day, ResultCellText(row, rcDate));
        }
        return *it;
    }

private:
    QHash<qint64, QString> m_days;
    QString m_other;
};

bool RightAligned(int column)
{
    return column == rcSize || column == rcDate;
}

QString ModeWord(int mode)
{
    switch (mode) {
    case rmJunk:
        return QStringLiteral("odpadky");
    case rmBigFiles:
        return QStringLiteral("velké soubory");
    case rmTwins:
        return QStringLiteral("dvojníci");
    default:
        return {};
    }
}

QString LegendLine(const QList<TExportLegendEntry>& legend)
{
    QString text = QStringLiteral("<br><strong>Legenda:</strong><br>");
    for (const TExportLegendEntry& entry : legend) {
        text += QStringLiteral("<span style=\"color:#") +
                (entry.ZeroLength ? QStringLiteral("000") : SplitColor(entry.Color)) +
                QStringLiteral("\">&nbsp;-&nbsp;") + entry.Name.toHtmlEscaped() + QStringLiteral("</span><br>");
    }
    return text + QStringLiteral("</p>");
}

QString RowOpening(const TFileInfoItem& row, int index, int mode)
{
    switch (mode) {
    case rmJunk:
        return QStringLiteral("<tr style=\"color:#") + SplitColor(row.Color) +
               (index % 2 == 0 ? QStringLiteral(";background:#EEEEEE\">") : QStringLiteral("\">"));
    case rmBigFiles:
        return index % 2 == 0 ? QStringLiteral("<tr bgcolor=\"#DDDDDD\">") : QStringLiteral("<tr>");
    case rmTwins:
        return row.Group % 2 == 0 ? QStringLiteral("<tr class=\"twin1\">") : QStringLiteral("<tr>");
    default:
        return QStringLiteral("<tr>");
    }
}

// Appends separator and the value in quotation marks; a quotation mark inside
// the value is doubled, so that CSV readers keep it (and the separators after
// it) inside the field.
void AppendQuoted(QString& line, QChar separator, const QString& text)
{
    line += separator;
    line += QLatin1Char('"');
    if (text.contains(QLatin1Char('"'))) {
        QString doubled = text;
        line += doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    } else {
        line += text;
    }
    line += QLatin1Char('"');
}

QString CsvField(const TFileInfoItem& row, int column, DateTexts& dates)
{
    switch (column) {
    case rcName:
        return platform::displayName(row.FileName);
    case rcFolder:
        return platform::displayName(row.Folder);
    case rcSize:
        return QString::number(row.Size);
    case rcDate:
        return dates.text(row);
    case rcCrc:
        return QString::number(row.Crc);
    default:
        return {};
    }
}

} // namespace

QString SplitColor(TColor color)
{
    const auto byte = [color](int shift) {
        return QStringLiteral("%1").arg((color >> shift) & 0xFFu, 2, 16, QLatin1Char('0')).toUpper();
    };
    return byte(0) + byte(8) + byte(16);
}

QList<int> ColumnPercents(const QList<TExportColumn>& columns)
{
    qint64 total = 0;
    for (const TExportColumn& column : columns) {
        total += column.Width;
    }
    QList<int> percents;
    for (const TExportColumn& column : columns) {
        // nearbyint rounds halves to even in the default rounding mode.
        percents << (total > 0 ? static_cast<int>(std::nearbyint(column.Width * 100.0 / static_cast<double>(total)))
                               : 0);
    }
    return percents;
}

QList<TExportLegendEntry> ExportLegend(const TFileSearcher& searcher)
{
    QList<TExportLegendEntry> legend;
    for (int i = 0; i < searcher.IncludeGroups.GetCount(); ++i) {
        const TMaskItem* group = searcher.IncludeGroups.GetItem(i);
        if (group->Enabled) {
            legend.append({group->Name, group->Color, false});
        }
    }
    const auto* cleaner = dynamic_cast<const TDiskCleaner*>(&searcher);
    const auto special = [&](int id) {
        legend.append({SpecialGroupNames[static_cast<size_t>(id)], SpecialGroupColors[static_cast<size_t>(id)], false});
    };
    if (cleaner && (cleaner->Include & ciTemp)) {
        special(gidTempDir);
    }
    if (searcher.FindEmptyFiles) {
        legend.append({QStringLiteral("Soubory s nulovou délkou"), 0, true});
    }
    if (cleaner && (cleaner->Include & ciCustomDirs)) {
        special(gidCustomDir);
    }
    return legend;
}

bool WriteResultHtml(QIODevice& out, const TResultReport& report)
{
    LineWriter w(out);
    w.line(QStringLiteral("<html>"));
    // The text is UTF-8 (this host's ANSI code page): say so, or a browser
    // guesses a Western code page and garbles the Czech letters.
    w.line(QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "<title>Quorvelle - výsledek hledání souborů</title></head>"));
    w.line(QStringLiteral("<style><!--"));
    w.line(QStringLiteral("body,a,p{font-family:verdana;font-size:12px}"));
    w.line(QStringLiteral("td,th{font-family:verdana;font-size:10px}"));
    w.line(QStringLiteral("h3{color: black; background:#FFFFE0; padding:6px; margin-bottom:2px}"));
    w.line(QStringLiteral("h4{margin-top:0px;margin-left:4px;font-weight:normal;font-size:10px}"));
    if (report.Mode == rmTwins) {
        w.line(QStringLiteral(".twin1{background: #") + SplitColor(report.TwinsBackground) + QLatin1Char('}'));
    }
    w.line(QStringLiteral("--></style>"));
    w.line(QStringLiteral("<body>"));
    w.line(QStringLiteral("<h3>Quorvelle - výsledek hledání souborů (") + ModeWord(report.Mode) +
           QStringLiteral(")</h3>"));
    w.line(QStringLiteral("<h4>Generováno: ") + ShortDateText(report.Generated.date()) + QLatin1Char(' ') +
           LongTimeText(report.Generated.time()) + QStringLiteral("</h4>"));
    if (report.Mode == rmJunk) {
        w.line(LegendLine(report.Legend));
    }
    w.line(QStringLiteral("--- začátek výpisu ---"));
    w.line(QStringLiteral("<p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"));

    const QList<int> percents = ColumnPercents(report.Columns);
    QString header;
    for (qsizetype c = 0; c < report.Columns.size(); ++c) {
        header += (RightAligned(static_cast<int>(c)) ? QStringLiteral("<th align=\"right\" width=\"")
                                                     : QStringLiteral("<th align=\"left\" width=\"")) +
                  QString::number(percents.at(c)) + QStringLiteral("%\">") + report.Columns.at(c).Caption +
                  QStringLiteral("</th>");
    }
    w.line(header + QStringLiteral("</tr>"));

    const int count = report.Rows ? report.Rows->Count() : 0;
    DateTexts dates;
    for (int i = 0; i < count; ++i) {
        const TFileInfoItem& row = *report.Rows->Items(i);
        w.line(RowOpening(row, i, report.Mode));
        for (int c = 0; c < report.Columns.size(); ++c) {
            w.line((RightAligned(c) ? QStringLiteral("<td valign=\"top\" align=\"right\">")
                                    : QStringLiteral("<td valign=\"top\">")) +
                   // File and group names are text, never markup: a name holding
                   // "<" or "&" must not change the report or run in its browser.
                   (c == rcDate ? dates.text(row) : ResultCellText(row, c).toHtmlEscaped()) + QStringLiteral("</td>"));
        }
        w.line(QStringLiteral("</tr>"));
    }

    w.line(QStringLiteral("</table></p>"));
    w.line(QStringLiteral("<p>Celkem záznamů: <b>") + FormatFloat(QStringLiteral("0,"), count) +
           QStringLiteral("</b></p>"));
    w.line(QStringLiteral("--- konec výpisu ---"));
    for (int i = 0; i < 3; ++i) {
        w.line(QString());
    }
    w.line(QStringLiteral("</body>"));
    w.line(QStringLiteral("</html>"));
    return w.finish();
}

bool WriteResultCsv(QIODevice& out, const TResultReport& report)
{
    LineWriter w(out);
    QString header = QStringLiteral("ID");
    for (const TExportColumn& column : report.Columns) {
        AppendQuoted(header, report.Separator, column.Caption);
    }
    w.line(header);
    const int count = report.Rows ? report.Rows->Count() : 0;
    DateTexts dates;
    for (int i = 0; i < count; ++i) {
        const TFileInfoItem& row = *report.Rows->Items(i);
        // The zero-length group (-1) is written as its 16 bits: 65535.
        QString line;
        line.reserve(row.Folder.size() + row.FileName.size() + 64);
        line += QString::number(static_cast<quint16>(row.Group));
        for (int c = 0; c < report.Columns.size(); ++c) {
            AppendQuoted(line, report.Separator, CsvField(row, c, dates));
        }
        w.line(line);
    }
    return w.finish();
}

QString ExportFileName(const QString& chosen, int format)
{
    const qsizetype nameStart = std::max(chosen.lastIndexOf(QLatin1Char('\\')), chosen.lastIndexOf(QLatin1Char(':')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > nameStart ? chosen.mid(dot).toLower() : QString();
    const QString wanted = format == efCsv ? QStringLiteral(".csv") : QStringLiteral(".htm");
    return extension == wanted ? chosen : chosen + wanted;
}
