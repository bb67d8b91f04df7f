// The reports of the result window byte for byte: the HTML page and the
// separated values of each search mode, the legend, the column shares, the
// export's file names and a device that fails mid-way.

#include "ui/cleaner/ResultExport.h"

#include "engine/TDiskCleaner.h"
#include "ui/cleaner/CleanResultRows.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Joins the expected lines with CRLF, ends the last one with CRLF too and encodes them as UTF-8,
// which is the form both writers' output is compared in.
QByteArray Lines(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Turns a calendar day at 12:30 into the TDateTime the rows store; the reports show only the day,
// as day.month.year.
TDateTime Day(int year, int month, int day)
{
    return toTDateTime(QDateTime(QDate(year, month, day), QTime(12, 30)));
}

// The widths 110, 150, 85 and 80 sum to 425 and yield the 26/35/20/19 per cent shares of
// TableHead. With the duplicate mode's 75 added they sum to 500 and yield 22/30/17/16/15.
QList<TExportColumn> Columns(int mode)
{
    QList<TExportColumn> columns = {
        {"Soubor / {skupina}", 110}, {"Umístění / popis skupiny", 150}, {"Velikost", 85}, {"Změněn", 80}};
    if (mode == rmTwins) {
        columns.append({"CRC32", 75});
    }
    return columns;
}

// Writes the HTML report into an in-memory buffer and records a failure if the writer reports one,
// but still returns the bytes so the comparison shows them.
QByteArray Html(const TResultReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteResultHtml(buffer, report));
    return buffer.data();
}

// The same for the separated-values report.
QByteArray Csv(const TResultReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteResultCsv(buffer, report));
    return buffer.data();
}

// The lines every page starts with, up to its title line.
QStringList PageHead(const QString& modeWord, bool twins)
{
    QStringList lines = {"<html>",
                         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                         "<title>Quorvelle - výsledek hledání souborů</title></head>",
                         "<style><!--",
                         "body,a,p{font-family:verdana;font-size:12px}",
                         "td,th{font-family:verdana;font-size:10px}",
                         "h3{color: black; background:#FFFFE0; padding:6px; margin-bottom:2px}",
                         "h4{margin-top:0px;margin-left:4px;font-weight:normal;font-size:10px}"};
    // Only the duplicate mode declares the class its alternating groups use; the colour comes from
    // TwinsBackground.
    if (twins) {
        lines << ".twin1{background: #C0DCC0}";
    }
    // The title carries the mode word, and the generation line shows the fixture's fixed time with
    // no leading zero on the hour.
    lines << "--></style>"
          << "<body>"
          << "<h3>Quorvelle - výsledek hledání souborů (" + modeWord + ")</h3>"
          << "<h4>Generováno: 06.05.2024 7:08:09</h4>";
    return lines;
}

QStringList TableHead(bool twins)
{
    return {"--- začátek výpisu ---", "<p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>",
            twins ? "<th align=\"left\" width=\"22%\">Soubor / {skupina}</th>"
                    "<th align=\"left\" width=\"30%\">Umístění / popis skupiny</th>"
                    "<th align=\"right\" width=\"17%\">Velikost</th>"
                    "<th align=\"right\" width=\"16%\">Změněn</th>"
                    "<th align=\"left\" width=\"15%\">CRC32</th></tr>"
                  : "<th align=\"left\" width=\"26%\">Soubor / {skupina}</th>"
                    "<th align=\"left\" width=\"35%\">Umístění / popis skupiny</th>"
                    "<th align=\"right\" width=\"20%\">Velikost</th>"
                    "<th align=\"right\" width=\"19%\">Změněn</th></tr>"};
}

QStringList PageTail(const QString& count)
{
    return {
        "</table></p>", "<p>Celkem záznamů: <b>" + count + "</b></p>", "--- konec výpisu ---", "", "", "", "</body>",
        "</html>"};
}

// The columns at the indices rcSize and rcDate are right-aligned; every other cell is only
// top-aligned.
QStringList Cells(const QStringList& texts)
{
    QStringList lines;
    for (qsizetype c = 0; c < texts.size(); ++c) {
        lines << ((c == rcSize || c == rcDate) ? "<td valign=\"top\" align=\"right\">" : "<td valign=\"top\">") +
                     texts.at(c) + "</td>";
    }
    return lines;
}

// Holds the one result list every report made here points at, so rows a test adds show in each
// report it builds afterwards.
class ResultExportTest : public ::testing::Test
{
protected:
    // A fixed generation time keeps the page head predictable; tests change Legend or Separator on
    // the returned copy.
    TResultReport report(int mode)
    {
        TResultReport r;
        r.Rows = &rows;
        r.Mode = mode;
        r.Columns = Columns(mode);
        r.TwinsBackground = 0xC0DCC0;
        r.Generated = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        return r;
    }

    // Adds a found file with the window background and the given text colour and group, and
    // returns the row so a test can set its Crc.
    TFileInfoItem* add(const QString& folder, const QString& name, qint64 size, TDateTime date, quint8 kind,
                       TColor color, qint16 group)
    {
        return rows.AddFoundFile(folder, name, size, date, kind, clWindow, color, group);
    }

    TFileInfo rows;
};

TEST_F(ResultExportTest, JunkReportsWithLegendColoursAndVirtualRows)
{
    // The HTML report escapes names, so that "&" and "<" stay text; the CSV
    // file writes them as they stand.
    add("D:\\A & B\\", "x<1>.tmp", 1234567, Day(2024, 1, 2), ikFile, 0x0000FF, 0);
    // Group -1 appears in the CSV ID column as 65535, the same 16 bits read unsigned.
    add("D:\\Logy\\", "prázdný.log", 0, Day(2023, 12, 31), ikFile, 0x000000, -1);
    add("C:\\Temp\\", "t.dat", 5, -1.0, ikTempFile, clWindowText, gidTempDir);
    // The caption stands in the name column and the description in the folder column; the size is
    // set afterwards, so the size cell shows 2 048.
    rows.AddEntry("položky v odpadkovém koši", "{Odpadkový koš}", ikRecycleBin, clWindow, clWindowText, gidTrashBins,
                  false)
        ->Size = 2048;

    TResultReport r = report(rmJunk);
    // Legend names are escaped like cells, and the zero-length entry is written with the short
    // colour #000.
    r.Legend = {{"Odpadky <staré>", 0x0000FF, false}, {"Soubory s nulovou délkou", 0, true}};
    const QString nbsp(QChar(0xA0));
    QStringList html = PageHead("odpadky", false);
    html << "<br><strong>Legenda:</strong><br>"
            "<span style=\"color:#FF0000\">&nbsp;-&nbsp;Odpadky &lt;staré&gt;</span><br>"
            "<span style=\"color:#000\">&nbsp;-&nbsp;Soubory s nulovou délkou</span><br></p>";
    html << TableHead(false);
    // 0x0000FF is stored as blue-green-red, so it prints as #FF0000. In junk mode the first and
    // third rows get the grey #EEEEEE background. Sizes are grouped by threes with a non-breaking
    // space, so 1234567 becomes 1 234 567.
    html << "<tr style=\"color:#FF0000;background:#EEEEEE\">"
         << Cells({"x&lt;1&gt;.tmp", "D:\\A &amp; B\\", "1" + nbsp + "234" + nbsp + "567", "02.01.2024"}) << "</tr>";
    html << "<tr style=\"color:#000000\">" << Cells({"prázdný.log", "D:\\Logy\\", "0", "31.12.2023"}) << "</tr>";
    // An unknown date stays empty; a system colour keeps its low bytes.
    html << "<tr style=\"color:#080000;background:#EEEEEE\">" << Cells({"t.dat", "C:\\Temp\\", "5", ""}) << "</tr>";
    html << "<tr style=\"color:#080000\">"
         << Cells({"{Odpadkový koš}", "položky v odpadkovém koši", "2" + nbsp + "048", ""}) << "</tr>";
    html << PageTail("4");
    EXPECT_EQ(Html(r), Lines(html));

    // The CSV starts with an ID column and quotes every value, with sizes ungrouped and dates in
    // the same day.month.year form.
    EXPECT_EQ(Csv(r), Lines({"ID,\"Soubor / {skupina}\",\"Umístění / popis skupiny\",\"Velikost\",\"Změněn\"",
                             "0,\"x<1>.tmp\",\"D:\\A & B\\\",\"1234567\",\"02.01.2024\"",
                             "65535,\"prázdný.log\",\"D:\\Logy\\\",\"0\",\"31.12.2023\"",
                             "0,\"t.dat\",\"C:\\Temp\\\",\"5\",\"\"",
                             "1,\"{Odpadkový koš}\",\"položky v odpadkovém koši\",\"2048\",\"\""}));
}

TEST_F(ResultExportTest, BigFileReportsShadeEveryOtherRow)
{
    // 4294967296 is 2 to the 32nd power, a size that does not fit in 32 bits; it comes out whole
    // in both reports.
    add("E:\\Video\\", "film.mkv", 4294967296LL, Day(2022, 7, 1), ikFile, clWindowText, 0);
    add("E:\\Iso\\", "disk \"1\".iso", 700000000, Day(2021, 2, 3), ikFile, clWindowText, 0);
    add("E:\\", "swap", 1000, Day(2020, 10, 11), ikFile, clWindowText, 0);
    const QString nbsp(QChar(0xA0));
    QStringList html = PageHead("velké soubory", false);
    html << TableHead(false);
    // Big-file mode shades the rows at even positions with bgcolor #DDDDDD and writes a plain tr
    // otherwise, whatever the text colour.
    html << "<tr bgcolor=\"#DDDDDD\">"
         << Cells({"film.mkv", "E:\\Video\\", "4" + nbsp + "294" + nbsp + "967" + nbsp + "296", "01.07.2022"})
         << "</tr>";
    html << "<tr>" << Cells({"disk &quot;1&quot;.iso", "E:\\Iso\\", "700" + nbsp + "000" + nbsp + "000", "03.02.2021"})
         << "</tr>";
    html << "<tr bgcolor=\"#DDDDDD\">" << Cells({"swap", "E:\\", "1" + nbsp + "000", "11.10.2020"}) << "</tr>";
    html << PageTail("3");
    EXPECT_EQ(Html(report(rmBigFiles)), Lines(html));

    // Quotation marks inside a value are doubled, as CSV readers expect.
    EXPECT_EQ(Csv(report(rmBigFiles)),
              Lines({"ID,\"Soubor / {skupina}\",\"Umístění / popis skupiny\",\"Velikost\",\"Změněn\"",
                     "0,\"film.mkv\",\"E:\\Video\\\",\"4294967296\",\"01.07.2022\"",
                     "0,\"disk \"\"1\"\".iso\",\"E:\\Iso\\\",\"700000000\",\"03.02.2021\"",
                     "0,\"swap\",\"E:\\\",\"1000\",\"11.10.2020\""}));
}

TEST_F(ResultExportTest, DuplicateReportsAlternateGroupsAndWriteTheCrc)
{
    // Groups alternate: group 2's rows take class twin1 and the next group's rows none. In HTML
    // the CRC prints as $ and eight upper-case hex digits, so 0x0000ABCD keeps its leading zeros.
    add("F:\\a\\", "foto.jpg", 10, Day(2020, 1, 1), ikFile, clWindowText, 2)->Crc = 0xFFFFFFFF;
    add("F:\\b\\", "foto.jpg", 10, Day(2020, 1, 1), ikFile, clWindowText, 2)->Crc = 0xFFFFFFFF;
    add("F:\\a\\", "x.txt", 3, Day(2019, 5, 4), ikFile, clWindowText, 3)->Crc = 0x0000ABCD;
    add("F:\\c\\", "x.txt", 3, Day(2019, 5, 4), ikFile, clWindowText, 3)->Crc = 0x0000ABCD;
    QStringList html = PageHead("dvojníci", true);
    html << TableHead(true);
    html << "<tr class=\"twin1\">" << Cells({"foto.jpg", "F:\\a\\", "10", "01.01.2020", "$FFFFFFFF"}) << "</tr>";
    html << "<tr class=\"twin1\">" << Cells({"foto.jpg", "F:\\b\\", "10", "01.01.2020", "$FFFFFFFF"}) << "</tr>";
    html << "<tr>" << Cells({"x.txt", "F:\\a\\", "3", "04.05.2019", "$0000ABCD"}) << "</tr>";
    html << "<tr>" << Cells({"x.txt", "F:\\c\\", "3", "04.05.2019", "$0000ABCD"}) << "</tr>";
    html << PageTail("4");
    EXPECT_EQ(Html(report(rmTwins)), Lines(html));

    // The semicolon of the settings window; the CRC unsigned and decimal.
    TResultReport r = report(rmTwins);
    r.Separator = QLatin1Char(';');
    // 0xFFFFFFFF prints as 4294967295 and 0xABCD as 43981, and each row's ID is its group number.
    EXPECT_EQ(Csv(r), Lines({"ID;\"Soubor / {skupina}\";\"Umístění / popis skupiny\";\"Velikost\";\"Změněn\";\"CRC32\"",
                             "2;\"foto.jpg\";\"F:\\a\\\";\"10\";\"01.01.2020\";\"4294967295\"",
                             "2;\"foto.jpg\";\"F:\\b\\\";\"10\";\"01.01.2020\";\"4294967295\"",
                             "3;\"x.txt\";\"F:\\a\\\";\"3\";\"04.05.2019\";\"43981\"",
                             "3;\"x.txt\";\"F:\\c\\\";\"3\";\"04.05.2019\";\"43981\""}));
}

// A name holding quotation marks and ":" and a folder whose name ends in the
// byte FF are exported as the host has them: the CSV doubles the quotation
// marks, the HTML writes them as entities, the byte is U+FFFD.
TEST_F(ResultExportTest, NamesAreExportedAsTheHostHasThem)
{
    // U+F022 and U+F03A come out as a quotation mark and a colon; U+F0FF comes out as EF BF BD,
    // the UTF-8 bytes of U+FFFD.
    const QChar quote(0xF022);
    add("F:\\dir" + QString(QChar(0xF0FF)) + "\\", "say" + QString(quote) + "hi" + quote + QChar(0xF03A) + "v.dat", 3,
        Day(2019, 5, 4), ikFile, clWindowText, 0);
    const QByteArray csv = Csv(report(rmBigFiles));
    // Substring checks, since only the name and folder cells matter here.
    EXPECT_TRUE(csv.contains("\"say\"\"hi\"\":v.dat\",\"F:\\dir\xef\xbf\xbd\\\"")) << csv.toStdString();
    EXPECT_TRUE(Html(report(rmBigFiles)).contains("<td valign=\"top\">say&quot;hi&quot;:v.dat</td>"));
}

TEST_F(ResultExportTest, AnEmptyListHasTheHeadersAndACountOfZero)
{
    QStringList html = PageHead("velké soubory", false);
    html << TableHead(false) << PageTail("0");
    // With no rows the page keeps both heads and the tail with a count of 0, and the CSV keeps
    // only its heading line.
    EXPECT_EQ(Html(report(rmBigFiles)), Lines(html));
    EXPECT_EQ(Csv(report(rmBigFiles)),
              Lines({"ID,\"Soubor / {skupina}\",\"Umístění / popis skupiny\",\"Velikost\",\"Změněn\""}));
}

TEST(ResultExport, ColoursAndColumnShares)
{
    // SplitColor reverses the three low bytes into red-green-blue hex and drops the top byte:
    // 0x000A0B0C gives 0C0B0A.
    EXPECT_EQ(SplitColor(0x00C0DCC0), "C0DCC0");
    EXPECT_EQ(SplitColor(0x00FF0000), "0000FF"); // blue in the high byte
    EXPECT_EQ(SplitColor(0x000A0B0C), "0C0B0A");
    EXPECT_EQ(SplitColor(0xFF000008), "080000"); // a system colour, unresolved

    // Each width's share of the total is rounded: 110 of 425 is 25.9 and becomes 26, and 80 of 425
    // is 18.8 and becomes 19. 3 of 8 is 37.5 and becomes 38, while 5 of 8 is 62.5 and becomes 62.
    // A zero total gives zero shares.
    const struct
    {
        QList<int> widths;
        QList<int> percents;
    } cases[] = {
        {{110, 150, 85, 80}, {26, 35, 20, 19}},
        // 12.5 and 87.5 per cent: halves go to the even neighbour.
        {{1, 7}, {12, 88}},
        {{3, 5}, {38, 62}},
        {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        // The trace names a case by its first width, or by -1 for an empty list.
        SCOPED_TRACE(c.widths.size() > 0 ? c.widths.first() : -1);
        QList<TExportColumn> columns;
        for (int width : c.widths) {
            columns.append({"x", width});
        }
        EXPECT_EQ(ColumnPercents(columns), c.percents);
    }
}

TEST(ResultExport, LegendOfAJunkSearch)
{
    // The second mask group is added with false and is missing from the legend, while the other
    // two appear under their names in order.
    TDiskCleaner cleaner;
    cleaner.AddMaskGroup("*.tmp", "", true);
    cleaner.AddMaskGroup("*.old", "", false);
    cleaner.AddMaskGroup("*.log", "", true);
    cleaner.IncludeGroups.GetItem(0)->Name = "Odpadky";
    cleaner.IncludeGroups.GetItem(0)->Color = 0x0000FF;
    cleaner.IncludeGroups.GetItem(1)->Name = "Staré";
    cleaner.IncludeGroups.GetItem(2)->Name = "Logy";
    cleaner.IncludeGroups.GetItem(2)->Color = 0x00FF00;
    cleaner.FindEmptyFiles = true;
    // Temp and custom folders each add their special group's name, and the zero-length entry,
    // flagged ZeroLength and marked with * here, falls between them; the trash bins add no entry.
    cleaner.Include = ciTemp | ciCustomDirs | ciTrashBins;

    QStringList names;
    for (const TExportLegendEntry& entry : ExportLegend(cleaner)) {
        names << entry.Name + (entry.ZeroLength ? "*" : "");
    }
    EXPECT_EQ(names, QStringList({"Odpadky", "Logy", SpecialGroupNames[gidTempDir], "Soubory s nulovou délkou*",
                                  SpecialGroupNames[gidCustomDir]}));

    // A plain searcher has no categories.
    TFileSearcher searcher;
    // A plain TFileSearcher yields one entry per mask group and nothing more.
    searcher.AddMaskGroup("*.bak", "", true);
    searcher.IncludeGroups.GetItem(0)->Name = "Zálohy";
    ASSERT_EQ(ExportLegend(searcher).size(), 1);
    EXPECT_EQ(ExportLegend(searcher).first().Name, "Zálohy");
}

TEST(ResultExport, TheFormatDecidesTheExtension)
{
    // The .htm or .csv extension is appended unless the name already ends in it, compared
    // regardless of case. A .html ending does not count as .htm, and a drive-relative name such as
    // C:report gets the extension too.
    const struct
    {
        QString chosen;
        int format;
        QString written;
    } cases[] = {
        {"C:\\r\\report", efHtml, "C:\\r\\report.htm"},
        {"C:\\r\\report.htm", efHtml, "C:\\r\\report.htm"},
        {"C:\\r\\report.HTM", efHtml, "C:\\r\\report.HTM"},
        {"C:\\r\\report.html", efHtml, "C:\\r\\report.html.htm"},
        {"C:\\r\\report.htm", efCsv, "C:\\r\\report.htm.csv"},
        {"C:\\r\\report.Csv", efCsv, "C:\\r\\report.Csv"},
        // A dot in a folder's name is no extension.
        {"C:\\r.csv\\report", efCsv, "C:\\r.csv\\report.csv"},
        {"C:report", efHtml, "C:report.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_EQ(ExportFileName(c.chosen, c.format), c.written);
    }
}

// Takes a fixed number of bytes, then fails every write.
class FullDevice : public QIODevice
{
public:
    // Opens itself write-only so a writer can use it at once; m_room is the total byte budget over
    // all writes.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // A chunk that would pass the budget is refused whole and nothing of it is stored.
        if (written.size() + length > m_room) {
            return -1;
        }
        written.append(data, length);
        return length;
    }

private:
    qint64 m_room;
};

TEST_F(ResultExportTest, AFailedWriteIsReported)
{
    // 5000 rows make both reports longer than even the 200000-byte device, so each of the budgets
    // 0, 100 and 200000 runs out during the write.
    for (int i = 0; i < 5000; ++i) {
        add("G:\\many\\", QStringLiteral("file%1.dat").arg(i), i, Day(2020, 1, 1), ikFile, clWindowText, 0);
    }
    for (qint64 room : {qint64(0), qint64(100), qint64(200000)}) {
        SCOPED_TRACE(room);
        FullDevice html(room);
        EXPECT_FALSE(WriteResultHtml(html, report(rmBigFiles)));
        FullDevice csv(room);
        EXPECT_FALSE(WriteResultCsv(csv, report(rmBigFiles)));
    }
    // 100 MB holds the whole CSV: the heading line plus 5000 rows, each ending in CRLF, gives
    // 5001.
    FullDevice roomy(100 * 1000 * 1000);
    EXPECT_TRUE(WriteResultCsv(roomy, report(rmBigFiles)));
    EXPECT_EQ(roomy.written.count("\r\n"), 5001);
}

} // namespace
