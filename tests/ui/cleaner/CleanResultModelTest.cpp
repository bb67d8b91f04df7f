/*
 * Tests CleanResultModel over a TFileInfo list that it reads in place, each test running under
 * QAbstractItemModelTester with fatal reporting. After each change to the list, the test makes the
 * matching notify call on the model before it checks what the model shows.
 */
#include "ui/cleaner/CleanResultModel.h"

#include "engine/TFileInfo.h"
#include "tests/support/QtPrinters.h"
#include "ui/cleaner/CleanResultRows.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TFileInfoItem* addRow(TFileInfo& list, const QString& name, qint64 size, qint16 group, quint8 kind = ikFile,
                      TColor color = 255, TColor background = 0x00FFFF)
{
    // Every row goes under the same folder and date; the name, size, kind, colours and group vary.
    return list.AddFoundFile("C:\\Data\\", name, size, 44000.0, kind, background, color, group);
}

QColor background(const CleanResultModel& model, int row)
{
    return model.data(model.index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
}

TEST(CleanResultModel, ReadsTheListInPlaceThroughEveryChange)
{
    TFileInfo list;
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 100 for f0 down to 51 for f49, and groups cycle through 0, 1, 2.
        addRow(list, QStringLiteral("f%1").arg(i), 100 - i, static_cast<qint16>(i % 3));
    }
    CleanResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSource(&list, rmJunk);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.index(3, rcName).data().toString(), "f3");

    list.Items(3)->SetChecked(true);
    model.marksChanged();
    EXPECT_TRUE(model.index(3, 0).data(CleanResultModel::MarkedRole).toBool());

    list.Sort(1, false);
    model.reordered();
    // f49 has the smallest size, 51, so after this sort it comes first.
    EXPECT_EQ(model.index(0, rcName).data().toString(), "f49");

    addRow(list, "added", 1, 0);
    model.syncRowCount();
    EXPECT_EQ(model.rowCount(), 51);

    // The 25 even sizes from 100 to 52 are removed; the 25 odd sizes and the added size 1 leave 26
    // rows, while the model still counts 51.
    list.DeleteRows([](const TFileInfoItem& row) { return row.Size % 2 == 0; });
    // Until told, the model still counts the old rows, but reads none past the end.
    EXPECT_FALSE(model.index(50, rcName).data().isValid());
    model.rowsReplaced();
    EXPECT_EQ(model.rowCount(), list.Count());

    list.Clear();
    model.syncRowCount();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CleanResultModel, DuplicateModeHasTheCrcColumnAndAlternatingGroups)
{
    TFileInfo list;
    addRow(list, "a", 1, 2);
    addRow(list, "b", 1, 3);
    list.AddEntry("koš", "{Odpadkový koš}", ikRecycleBin, 0x00FFFF, 255, 1, false);
    CleanResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TColor twins = 0x00FF00; // green
    model.setTwinsBackground([&] { return twins; });
    model.setSource(&list, rmTwins);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(rcCrc, Qt::Horizontal).toString(), "CRC32");
    // Row a, in group 2, gets the twins colour, and row b, in group 3, the palette's base colour.
    EXPECT_EQ(background(model, 0), QColor(0, 255, 0));
    EXPECT_EQ(background(model, 1), QApplication::palette().color(QPalette::Base));
    // The colour is asked for at every paint, never kept.
    twins = 0x0000FF;
    // The colour keeps red in its low byte: 0x00FF00 comes out green and 0x0000FF red.
    EXPECT_EQ(background(model, 0), QColor(255, 0, 0));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(background(model, 2), QApplication::palette().color(QPalette::ToolTipBase));

    model.setSource(&list, rmJunk);
    EXPECT_EQ(model.columnCount(), 4);
    // Junk rows paint in their own colours; virtual rows on the tooltip colour.
    EXPECT_EQ(background(model, 0), QColor(255, 255, 0));
    // The default background 0x00FFFF shows as yellow on row 0 above, and the default foreground
    // 255 as red.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(background(model, 2), QApplication::palette().color(QPalette::ToolTipBase));
}

} // namespace
