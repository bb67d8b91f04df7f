// The duplicate search's stages without the cleaner window: what each stage
// leaves of the list, and an abort in each stage.

#include "ui/cleaner/DuplicateSearch.h"

#include "engine/TFileSearcher.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/cleaner/RecordingProgress.h"

#include <gtest/gtest.h>

namespace {

// Checksum display that keeps every path ShowFile is given and reports aborted exactly when
// Aborted is set; position and hide calls do nothing.
class RecordingChecksums : public ChecksumDisplay
{
public:
    QStringList Files;
    bool Aborted = false;
    void ShowFile(const QString& Path, qint64) override { Files << Path; }
    void ShowPosition(qint64, qint64) override {}
    bool IsAborted() const override { return Aborted; }
    void HideProgress() override {}
};

class DuplicateSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('D');
        // same.txt twice with one content; other.txt twice, equal in size,
        // not in content; lonely.txt once.
        env.writeFile("D:\\A\\same.txt", "twin");
        env.writeFile("D:\\B\\same.txt", "twin");
        env.writeFile("D:\\A\\other.txt", "left");
        env.writeFile("D:\\B\\other.txt", "rght");
        env.writeFile("D:\\A\\lonely.txt", "alone");
        // One include group matching every name and a search of the whole drive; the options
        // compare both by name and by content, so a twin needs both.
        searcher.AddMaskGroup("*.*", "", true);
        searcher.Folders.Add("D:\\");
        options.Name = true;
        options.Content = true;
    }

    // Full names of the current results, sorted so the checks do not depend on the order a stage
    // leaves the list in.
    QStringList paths()
    {
        QStringList result;
        for (int i = 0; i < searcher.Results.Count(); ++i) {
            result << searcher.Results.Items(i)->GetFullName();
        }
        result.sort();
        return result;
    }

    testsupport::TestEnv env;
    TFileSearcher searcher;
    TTwinsOptions options;
    RecordingProgress progress;
    RecordingChecksums checksums;
};

TEST_F(DuplicateSearchTest, EachStageNarrowsTheListToGroupsOfEqualContent)
{
    DuplicateSearch search(searcher, options, progress);
    // The first stage keeps both same.txt and both other.txt, whose names and sizes match, and
    // drops lonely.txt; the progress stays shown for the next stage.
    ASSERT_EQ(search.FindCandidates(), DuplicateSearch::Outcome::Candidates);
    EXPECT_EQ(paths(), QStringList({"D:\\A\\other.txt", "D:\\A\\same.txt", "D:\\B\\other.txt", "D:\\B\\same.txt"}));
    EXPECT_FALSE(progress.Hidden);

    // The checksums tell the two other.txt files apart, since their bytes differ, so only the
    // same.txt pair survives; the display was shown at least one file.
    ASSERT_TRUE(search.ComputeChecksums(checksums));
    EXPECT_EQ(paths(), QStringList({"D:\\A\\same.txt", "D:\\B\\same.txt"}));
    EXPECT_FALSE(checksums.Files.isEmpty());

    // Numbering ends the search and hides the progress; the only pair left gets group number 2.
    ASSERT_TRUE(search.GroupTwins());
    EXPECT_TRUE(progress.Hidden);
    ASSERT_EQ(searcher.Results.Count(), 2);
    EXPECT_EQ(searcher.Results.Items(0)->Group, 2);
    EXPECT_EQ(searcher.Results.Items(1)->Group, 2);
}

TEST_F(DuplicateSearchTest, AnAbortEndsTheStageItCameIn)
{
    {
        SCOPED_TRACE("the first selection");
        // AbortFrom 0 makes the very first IsAborted check answer true.
        progress.AbortFrom = 0;
        DuplicateSearch search(searcher, options, progress);
        EXPECT_EQ(search.FindCandidates(), DuplicateSearch::Outcome::Aborted);
        EXPECT_TRUE(progress.Hidden);
    }
    {
        SCOPED_TRACE("the checksums");
        // ResetAborted turns the abort off and ShowProgress clears Hidden, so the next stage
        // starts from a shown, unaborted display; the check counter keeps running.
        progress.ResetAborted();
        progress.ShowProgress();
        DuplicateSearch search(searcher, options, progress);
        ASSERT_EQ(search.FindCandidates(), DuplicateSearch::Outcome::Candidates);
        // This abort comes from the checksum display's own flag, not from the progress display.
        checksums.Aborted = true;
        EXPECT_FALSE(search.ComputeChecksums(checksums));
    }
    {
        SCOPED_TRACE("the numbering");
        progress.ShowProgress();
        DuplicateSearch search(searcher, options, progress);
        ASSERT_EQ(search.FindCandidates(), DuplicateSearch::Outcome::Candidates);
        // Set only after the first stage, AbortFrom 0 is already below the running check count, so
        // the first check inside GroupTwins aborts.
        progress.AbortFrom = 0;
        EXPECT_FALSE(search.GroupTwins());
        EXPECT_TRUE(progress.Hidden);
    }
}

TEST_F(DuplicateSearchTest, AFileWithoutATwinLeavesNoCandidates)
{
    // Only folder A is searched, where each name occurs once, so nothing has a twin; the search
    // ends with the progress hidden and the results emptied.
    searcher.Folders.Clear();
    searcher.Folders.Add("D:\\A\\");
    DuplicateSearch search(searcher, options, progress);
    EXPECT_EQ(search.FindCandidates(), DuplicateSearch::Outcome::NoneFound);
    EXPECT_TRUE(progress.Hidden);
    EXPECT_EQ(searcher.Results.Count(), 0);
}

} // namespace
