// The result window's deletion walk without the window: per-file answers,
// files changed on the disk since the search, and the browser and
// recycle-bin rows.

#include "ui/cleaner/ResultDeletion.h"

#include "engine/TFileSearcher.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/cleaner/RecordingProgress.h"
#include "tests/ui/cleaner/RowNames.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr TColor NotDeleted = 0x00FFFF;

class ResultDeletionTest : public ::testing::Test
{
protected:
    void SetUp() override { env.addDrive('D'); }

    // The files found by a search of D:\X\, in name order, all checked.
    void search(const QStringList& names)
    {
        for (const QString& name : names) {
            env.writeFile("D:\\X\\" + name, "found " + name.toUtf8());
        }
        searcher.AddMaskGroup("*.tmp", "", true);
        searcher.Folders.Add("D:\\X\\");
        searcher.Execute();
        rows().CustomSort(
            [](const TFileInfoItem* a, const TFileInfoItem* b) { return a->FileName.compare(b->FileName); });
        ASSERT_EQ(rows().Count(), names.size());
        for (int i = 0; i < rows().Count(); ++i) {
            rows().Items(i)->SetChecked(true);
        }
    }

    TFileInfo& rows() { return searcher.Results; }

    QStringList names() { return RowNames(rows()); }

    TColor colourOf(const QString& name)
    {
        for (int i = 0; i < rows().Count(); ++i) {
            if (rows().Items(i)->FileName == name) {
                return rows().Items(i)->BkColor;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return 0;
    }

    testsupport::TestEnv env;
    TFileSearcher searcher;
    RecordingProgress progress;
};

// Answers per file, a file replaced under its name and one gone since the
// search: only the files the user let go and the search listed are deleted,
// every other row stays, and the walk ends at the stop answer.
TEST_F(ResultDeletionTest, OnlyTheListedFilesTheUserLetGoAreDeleted)
{
    search({"a.tmp", "b.tmp", "c.tmp", "d.tmp", "e.tmp", "f.tmp", "g.tmp"});
    // c.tmp: another file renamed over it (a new identity under the old name).
    env.writeFile("D:\\X\\new.part", "replacement");
    ASSERT_EQ(std::rename(env.hostPath("D:\\X\\new.part").toLocal8Bit().constData(),
                          env.hostPath("D:\\X\\c.tmp").toLocal8Bit().constData()),
              0);
    ASSERT_TRUE(QFile::remove(env.hostPath("D:\\X\\d.tmp")));

    QStringList asked;
    ResultDeletionOptions options;
    options.ConfirmEveryFile = true;
    options.NotDeletedColor = NotDeleted;
    options.Confirm = [&](TFileSearcher*, const QString& fileName, quint8& answer) {
        asked << fileName;
        answer = fileName.endsWith("b.tmp") ? 1 : fileName.endsWith("f.tmp") ? 2 : 0;
    };
    const ResultDeletionOutcome outcome = DeleteCheckedRows(searcher, options, progress);

    EXPECT_EQ(outcome.Deleted, 2);
    EXPECT_EQ(asked, QStringList({"D:\\X\\a.tmp", "D:\\X\\b.tmp", "D:\\X\\c.tmp", "D:\\X\\d.tmp", "D:\\X\\e.tmp",
                                  "D:\\X\\f.tmp"}));
    EXPECT_EQ(names(), QStringList({"b.tmp", "c.tmp", "d.tmp", "f.tmp", "g.tmp"}));
    EXPECT_FALSE(env.exists("D:\\X\\a.tmp"));
    EXPECT_FALSE(env.exists("D:\\X\\e.tmp"));
    EXPECT_EQ(env.readFile("D:\\X\\c.tmp"), "replacement");
    for (const char* kept : {"D:\\X\\b.tmp", "D:\\X\\f.tmp", "D:\\X\\g.tmp"}) {
        EXPECT_TRUE(env.exists(kept)) << kept;
    }
    // Skipped, replaced and missing files are marked; the stopped one and
    // those after it are not.
    for (const char* marked : {"b.tmp", "c.tmp", "d.tmp"}) {
        EXPECT_EQ(colourOf(marked), NotDeleted) << marked;
    }
    EXPECT_NE(colourOf("f.tmp"), NotDeleted);
    EXPECT_NE(colourOf("g.tmp"), NotDeleted);
    EXPECT_FALSE(searcher.OnConfirmDelete);
}

TEST_F(ResultDeletionTest, BrowserAndRecycleBinRowsLeaveOnceCleaned)
{
    const auto entry = [&](const QString& name, quint8 kind) {
        rows().AddEntry("", name, kind, clWindow, clWindowText, 0, false)->SetChecked(true);
    };
    entry("{IE}", ikInternetExplorer);
    entry("{?}", 3);
    entry("{FF}", ikFireFox);
    entry("{Koš}", ikRecycleBin);
    QList<quint8> cleaned;
    ResultDeletionOptions options;
    // The cache cannot save its deletions: its row stays, and the caller hears of it.
    options.CleanCategory = [&](quint8 kind) {
        cleaned << kind;
        return kind != ikInternetExplorer;
    };
    const ResultDeletionOutcome outcome = DeleteCheckedRows(searcher, options, progress);

    EXPECT_EQ(cleaned, QList<quint8>({ikInternetExplorer, ikFireFox, ikRecycleBin}));
    EXPECT_TRUE(outcome.CacheNotSaved);
    EXPECT_EQ(names(), QStringList({"{IE}", "{?}"}));
    EXPECT_EQ(progress.Lines, QStringList({"Položky prohlížeče Internet Explorer", "Položky prohlížeče Mozilla Firefox",
                                           "Položky v odpadkovém koši"}));
}

} // namespace
