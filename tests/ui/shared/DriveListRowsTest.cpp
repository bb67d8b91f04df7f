/*
 * Checks the helpers behind one row of a drive list and the clock text beside it. They cover how
 * free space is formatted in a chosen unit with an optional percentage, how a stored unit index is
 * brought into the four known units, and how each selection command sets a drive's checked state
 * from its type. Every test walks a table of cases under SCOPED_TRACE, so a failing expectation
 * reports the inputs that produced it.
 */
#include "ui/shared/DriveListRows.h"

#include "core/DateTime.h"
#include "platform/WinTypes.h"
#include "tests/support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Thousands in the formatted free space are grouped with a no-break space, so the expected texts
// are built from this character and not from a plain space.
const QString nbsp(QChar(0x00A0));

TEST(DriveRow, ShowsFreeSpaceInTheUnitAndThePercentOnlyWhenKnown)
{
    // Worked case {1536, 4096, unit 1}: 1536 / 1024 = 1.5 kB is shown as "2", and 1536 / 4096 =
    // 37.5 % is shown as "38 %". A negative free value gives NotReadyText whatever the total is.
    const struct
    {
        qint64 free;
        qint64 total;
        int unit;
        bool percent;
        QString freeText;
        QString percentText;
    } cases[] = {
        {12345678, 20000000, 0, false, "12" + nbsp + "345" + nbsp + "678", ""},
        {12345678, 20000000, 1, false, "12" + nbsp + "056", ""}, // 12 056.33 kB
        {429496730, 1073741824, 3, false, "0", ""},              // 0.4 GB
        {376, 1000, 1, true, "0", "38 %"},                       // 37.6 % rounds up
        {1536, 4096, 1, true, "2", "38 %"},                      // 1.5 kB rounds away from zero
        {0, 1000, 2, true, "0", "0 %"},
        {100, 0, 1, true, "0", ""},  // a size of 0 gives no percent
        {100, -1, 1, true, "0", ""}, // nor does a size that could not be read
        {-1, -1, 1, true, NotReadyText, ""},
        {-1, 1000, 1, true, NotReadyText, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.free << " / " << c.total << " unit " << c.unit);
        // FormatDriveRow takes a divisor, not a unit index, so each table index goes through
        // UnitByIndex first. The caption is expected to be the letter and a colon in every case.
        const DriveRowText row = FormatDriveRow(QChar('D'), c.free, c.total, UnitByIndex(c.unit).divisor, c.percent);
        EXPECT_EQ(row.caption, "D:");
        EXPECT_EQ(row.free, c.freeText);
        EXPECT_EQ(row.percent, c.percentText);
    }
}

// Indexes 0 to 3 map to divisors that are powers of 1024. Stored values outside that range, such
// as 7 or -1, fall back to index 1, which is kB.
TEST(DriveRow, UnitsAndStoredUnitIndexes)
{
    const struct
    {
        int stored;
        int index;
        double divisor;
        const char* suffix;
    } cases[] = {{0, 0, 1.0, "B"},           {1, 1, 1024.0, "kB"}, {2, 2, 1048576.0, "MB"},
                 {3, 3, 1073741824.0, "GB"}, {7, 1, 1024.0, "kB"}, {-1, 1, 1024.0, "kB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(NormalizeUnitIndex(c.stored), c.index);
        EXPECT_EQ(UnitByIndex(NormalizeUnitIndex(c.stored)).divisor, c.divisor);
        EXPECT_STREQ(UnitByIndex(NormalizeUnitIndex(c.stored)).suffix, c.suffix);
    }
}

TEST(DriveRow, SelectionCommands)
{
    using platform::DriveCdRom;
    using platform::DriveFixed;
    using platform::DriveRemote;
    using platform::DriveRemovable;
    // All and None ignore the type, and Invert flips the previous state. The type commands depend
    // only on the drive's type, so a drive that was selected but has another type comes out
    // unselected.
    const struct
    {
        SelectCommand command;
        int type;
        bool was;
        bool now;
    } cases[] = {
        {SelectCommand::All, DriveCdRom, false, true},
        {SelectCommand::None, DriveFixed, true, false},
        {SelectCommand::Invert, DriveFixed, true, false},
        {SelectCommand::Invert, DriveFixed, false, true},
        {SelectCommand::Fixed, DriveFixed, false, true},
        {SelectCommand::Fixed, DriveCdRom, true, false}, // the type commands replace the selection
        {SelectCommand::Network, DriveRemote, false, true},
        {SelectCommand::Network, DriveFixed, true, false},
        {SelectCommand::CdRom, DriveCdRom, false, true},
        {SelectCommand::Removable, DriveRemovable, false, true},
        {SelectCommand::Removable, DriveRemote, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.command) << " type " << c.type << " was " << c.was);
        EXPECT_EQ(SelectedAfter(c.command, c.type, c.was), c.now);
    }
}

TEST(ClockText, ShowsTheTimeWithoutAZoneName)
{
    // The hour may or may not be zero-padded, so both forms are accepted. The trimmed check and
    // the letter check together rule out any zone name or AM/PM suffix.
    const QString text = LongTimeText(QTime(7, 5, 9));
    EXPECT_TRUE(text.startsWith("7:05:09") || text.startsWith("07:05:09")) << text.toStdString();
    EXPECT_EQ(text.trimmed(), text);
    EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]"))) << text.toStdString();
}

} // namespace
