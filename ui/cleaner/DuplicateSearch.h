#pragma once

// The duplicate search once its questions are answered and its search paths
// are in the searcher, without widgets: the file search, the selection by
// name, length and date, the checksum stage, the selection by checksum and
// the numbering of the groups, over the searcher's result list in place.
// The caller shows the progress box before it starts, and places the
// checksum box and the result window around its stages.

#include "platform/Clock.h"
#include "ui/cleaner/TwinsSearch.h"

class ProgressDisplay;
class TFileInfo;
class TFileSearcher;

// What the checksum stage shows while it reads the files, and how it learns
// that the user asked it to stop. The checksum box implements it.
class ChecksumDisplay
{
public:
    virtual ~ChecksumDisplay() = default;
    // The file being read: its full path and its size in bytes.
    virtual void ShowFile(const QString& Path, qint64 Size) = 0;
    // Bytes of that file read, and bytes of the whole stage read or passed over.
    virtual void ShowPosition(qint64 FilePosition, qint64 StageDone) = 0;
    virtual bool IsAborted() const = 0;
    virtual void HideProgress() = 0;
};

// Shows nothing and is never aborted.
class NoChecksumDisplay final : public ChecksumDisplay
{
public:
    void ShowFile(const QString&, qint64) override {}
    void ShowPosition(qint64, qint64) override {}
    bool IsAborted() const override { return false; }
    void HideProgress() override {}
};

class DuplicateSearch
{
public:
    enum class Outcome {
        Aborted,    // the progress box was aborted; it is hidden
        NoneFound,  // no row is left after the first selection; the box is hidden
        Candidates, // rows of equal first-pass key are left; the box still shows
    };

    // progress is the progress box, already shown.
    DuplicateSearch(TFileSearcher& searcher, const TTwinsOptions& options, ProgressDisplay& progress);

    // The file search over the searcher's folders into its emptied list,
    // the sort and the first selection.
    Outcome FindCandidates();
    // The checksum of every candidate's content; false when stopped or aborted.
    bool ComputeChecksums(ChecksumDisplay& display);
    // With the content option, the selection by checksum; then the numbering
    // of the groups. Hides the progress box; false when it was aborted.
    bool GroupTwins();

private:
    void sortRows();
    void selectByChecksum();

    TFileSearcher& m_searcher;
    TFileInfo& m_list;
    TTwinsOptions m_options;
    ProgressDisplay& m_progress;
    // The progress box's setters pump window messages: long walks over the
    // rows update it at most every 30 ms.
    platform::Throttle m_display{30};
};
