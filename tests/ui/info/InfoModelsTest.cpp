/*
 * Tests the two Qt item models of the info window. FolderTreeModel lists drives and, on demand,
 * their subfolders, and resolves paths to indexes. DiskInfoListModel is a two-column list, checked
 * by QAbstractItemModelTester for sorting, headings, alignment and row shading.
 * ModelTesterFailures turns the tester's warnings into gtest failures while it is alive.
 */
#include "ui/info/DiskInfoListModel.h"
#include "ui/info/FolderTreeModel.h"

#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Turns the model tester's complaints into test failures while alive.
class ModelTesterFailures
{
public:
    // The handler that was installed before is kept and put back by the destructor. Copies are
    // deleted because a copy's destructor would restore the handler a second time.
    ModelTesterFailures() { s_previous = qInstallMessageHandler(&handle); }
    ~ModelTesterFailures() { qInstallMessageHandler(s_previous); }
    ModelTesterFailures(const ModelTesterFailures&) = delete;
    ModelTesterFailures& operator=(const ModelTesterFailures&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only messages in the "qt.modeltest" category fail the test. Everything else goes on to
        // the handler that was installed before.
        if (context.category && QByteArray(context.category) == "qt.modeltest") {
            ADD_FAILURE() << message.toStdString();
            return;
        }
        s_previous(type, context, message);
    }
    // Static, because a message handler is a plain function pointer and cannot carry instance
    // data.
    static inline QtMessageHandler s_previous = nullptr;
};

QStringList childNames(FolderTreeModel& model, const QModelIndex& parent)
{
    // Children may be loaded only when fetchMore is called, so rowCount could be 0 before it.
    if (model.canFetchMore(parent)) {
        model.fetchMore(parent);
    }
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        names << model.index(row, 0, parent).data().toString();
    }
    return names;
}

TEST(InfoModelsTest, FolderTreeShowsFoldersAndHiddenFoldersButNoLinks)
{
    testsupport::TestEnv env;
    env.addDrive('T', platform::DriveFixed, "DATA");
    env.makeFolder("T:\\Data\\beta");
    env.makeFolder("T:\\Data\\Alpha\\Inner");
    env.makeFolder("T:\\Data\\.config");
    env.writeFile("T:\\Data\\file.txt", "x");
    ASSERT_TRUE(QFile::link(env.hostPath("T:\\Data"), env.hostPath("T:\\Data\\Alpha\\loop")));

    FolderTreeModel model;
    // Each drive is given as a root path and a display name. The top level shows the display names
    // in the order given.
    model.SetDrives({{"C:\\", "SYSTEM (C:)"}, {"T:\\", "DATA (T:)"}});
    EXPECT_EQ(childNames(model, {}), (QStringList{"SYSTEM (C:)", "DATA (T:)"}));

    const QModelIndex data = model.IndexOfPath("T:\\Data");
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(FolderTreeModel::PathOf(data), "T:\\Data");
    // The hidden ".config" is listed, while file.txt is not. The order ignores case, so "Alpha"
    // comes before "beta".
    EXPECT_EQ(childNames(model, data), (QStringList{".config", "Alpha", "beta"}));
    const QModelIndex alpha = model.IndexOfPath("T:\\Data\\Alpha");
    EXPECT_EQ(childNames(model, alpha), (QStringList{"Inner"}));

    // Names are matched exactly first, then without regard to case.
    EXPECT_EQ(FolderTreeModel::PathOf(model.IndexOfPath("t:\\data\\ALPHA\\inner\\")), "T:\\Data\\Alpha\\Inner");
    EXPECT_FALSE(model.IndexOfPath("T:\\Data\\file.txt").isValid());
    // A link, a file, a path without a drive and a drive missing from SetDrives give no valid
    // index.
    EXPECT_FALSE(model.IndexOfPath("T:\\Data\\Alpha\\loop").isValid());
    EXPECT_FALSE(model.IndexOfPath("Data").isValid());
    EXPECT_FALSE(model.IndexOfPath("Q:\\").isValid());
}

TEST(InfoModelsTest, ListRowsAreRightAlignedWithGreyOddRows)
{
    DiskInfoListModel model;
    // Created after the model and before the tester, so the tester is destroyed first and its
    // warnings during destruction are still caught.
    const ModelTesterFailures failures;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.SetHeadings("Složka / adresář", "Velikost");
    model.AddRow({"small", 1, "1 B"});
    model.AddRow({"big", 9, "9 B"});
    model.AddRow({"mid", 5, "5 B"});
    // Sort orders by Value, largest first: big (9), mid (5), small (1).
    model.Sort();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "big");
    EXPECT_EQ(model.index(2, 1).data().toString(), "1 B");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Velikost");
    // The value column is right-aligned.
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // Even rows have no background, while odd rows get the grey (235, 235, 235).
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(235, 235, 235));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
