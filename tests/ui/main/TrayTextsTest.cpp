/*
 * Checks the text helpers behind the tray icon: which drive types a TrayDriveFilter admits, the
 * free-space summary with one line per drive, the details caption and the rounding of sizes. The
 * Czech locale is set first, so figures are compared with its grouping.
 */
#include "ui/main/TrayTexts.h"
#include "tests/support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

constexpr double kGB = 1073741824.0;
constexpr double kMB = 1048576.0;

// DriveNumber counts from 1 for A:, so C: gives 3. Free and total sizes of -1 make the texts
// report the drive as not ready.
TrayDrive drive(char letter, int type, qint64 free, qint64 total, const QString& label = {})
{
    TrayDrive d;
    d.DriveNumber = letter - 'A' + 1;
    d.Letter = QLatin1Char(letter);
    d.DriveType = type;
    d.FreeBytes = free;
    d.TotalBytes = total;
    d.VolumeLabel = label;
    return d;
}

TEST(TrayTextsTest, FilterTakesTheCheckedTypesAndNeverCdDvd)
{
    struct Case
    {
        TrayDriveFilter filter;
        QList<int> included; // of types 2 removable, 3 fixed, 4 network, 5 CD/DVD, 6 RAM disk
    };
    // The three flags admit fixed (3), removable (2) and network (4), in that order. No flag
    // admits CD/DVD (5) or RAM disk (6).
    const Case cases[] = {
        {{true, false, false}, {3}},     {{false, true, false}, {2}}, {{false, false, true}, {4}},
        {{true, true, true}, {2, 3, 4}}, {{false, false, false}, {}},
    };
    for (const Case& t : cases) {
        QList<int> included;
        for (int type : {2, 3, 4, 5, 6}) {
            if (t.filter.Includes(type)) {
                included << type;
            }
        }
        EXPECT_EQ(included, t.included);
        // Any is true just when at least one type is admitted.
        EXPECT_EQ(t.filter.Any(), !t.included.isEmpty());
    }
}

TEST(TrayTextsTest, SummaryHasALinePerDriveAndNoTrailingLineFeed)
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString nbsp(QChar(0x00A0));
    struct Case
    {
        QList<TrayDrive> drives;
        double divisor;
        QString suffix;
        QString text;
    };
    // 12 GB plus 400 MB divided by kGB is about 12.39, shown as 12. 12345 MB is grouped with a
    // non-breaking space. Lines are joined by \n, with none after the last.
    const Case cases[] = {
        {{drive('C', 3, 12 * static_cast<qint64>(kGB) + 400 * static_cast<qint64>(kMB), 40 * static_cast<qint64>(kGB))},
         kGB,
         "GB",
         "C: 12 GB"},
        {{drive('C', 3, 12345 * static_cast<qint64>(kMB), 0), drive('E', 4, 512 * static_cast<qint64>(kMB), 0)},
         kMB,
         "MB",
         "C: 12" + nbsp + "345 MB\nE: 512 MB"},
        {{drive('D', 2, -1, -1)}, 1024, "kB", "D: Jednotka není připravena"},
        {{}, 1024, "kB", "{žádné jednotky}"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_EQ(TrayFreeSpaceText(t.drives, t.divisor, t.suffix), t.text);
    }
}

TEST(TrayTextsTest, DetailsCaptionPutsTheFiguresAfterATab)
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The caption is the letter, the label in brackets and a tab, then free space "z" total, both
    // in the given unit.
    EXPECT_EQ(TrayDetailsCaption(drive('C', 3, 3 * static_cast<qint64>(kGB), 40 * static_cast<qint64>(kGB), "SYSTEM"),
                                 kGB, "GB"),
              "C: (SYSTEM)\t3 GB z 40 GB");
    EXPECT_EQ(TrayDetailsCaption(drive('F', 4, -1, -1, "NAS"), kGB, "GB"), "F: (NAS)\tJednotka není připravena");
    EXPECT_EQ(TraySizeText(1536, 1024, "kB"), "2 kB"); // halves round away from zero
}

} // namespace
