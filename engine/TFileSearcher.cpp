#include "engine/TFileSearcher.h"

#include <QDateTime>

#include "core/DateTime.h"
#include "core/Tools.h"
#include "engine/FileMask.h"
#include "engine/FindMaskSet.h"
#include "engine/RowHandOver.h"
#include "engine/TextCollation.h"
#include "engine/WorkerThreads.h"
#include "platform/Drives.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/TreeWalker.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

bool isDotEntry(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// A root as the walks use it: a trailing "\" and an upper-case drive letter,
// so that one folder always has one spelling.
QString normalizedRoot(const QString& root)
{
    QString folder = platform::includeTrailingBackslash(root);
    folder[0] = folder[0].toUpper();
    return folder;
}

// Sorts entries by name in the order of TextCollation.
void sortByName(std::vector<const platform::FindData*>& entries)
{
    if (entries.size() < 2) {
        return;
    }
    // Sorted on the walk's threads: a collation of each thread's own.
    thread_local const TextCollation collation;
    if (entries.size() < 16) {
        std::sort(entries.begin(), entries.end(), [&](const platform::FindData* a, const platform::FindData* b) {
            return collation.compare(a->name, b->name) < 0;
        });
        return;
    }
    // Many names: their keys are made and runs of them sorted by several
    // threads, and the runs merged.
    const size_t count = entries.size();
    const size_t runs = std::clamp<size_t>(count / 32768, 1, std::max(1u, std::thread::hardware_concurrency()));
    const size_t length = (count + runs - 1) / runs;
    std::vector<std::optional<QCollatorSortKey>> keys(count);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    const auto less = [&](size_t a, size_t b) {
        return compareKeyed(*keys[a], entries[a]->name, *keys[b], entries[b]->name) < 0;
    };
    const auto sortRun = [&](size_t run) {
        thread_local const TextCollation own;
        const size_t from = std::min(run * length, count);
        const size_t to = std::min(from + length, count);
        for (size_t i = from; i < to; ++i) {
            keys[i].emplace(own.sortKey(entries[i]->name));
        }
        std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), less);
    };
    std::vector<std::thread> helpers;
    for (size_t run = 1; run < runs; ++run) {
        try {
            helpers.emplace_back(sortRun, run);
        } catch (const std::system_error&) {
            sortRun(run);
        }
    }
    sortRun(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (size_t width = length; width < count; width *= 2) {
        for (size_t from = 0; from + width < count; from += 2 * width) {
            std::inplace_merge(order.begin() + qsizetype(from), order.begin() + qsizetype(from + width),
                               order.begin() + qsizetype(std::min(from + 2 * width, count)), less);
        }
    }
    std::vector<const platform::FindData*> sorted;
    sorted.reserve(count);
    for (const size_t i : order) {
        sorted.push_back(entries[i]);
    }
    entries = std::move(sorted);
}

// ListingFileDate, made on the walk's threads without taking the C
// library's time-zone lock for every file: the offset from UTC is asked once
// per quarter of an hour that the dates fall in, at both its ends; a quarter
// in which the offset changes is converted date by date.
TDateTime listingDate(qint64 msecs)
{
    constexpr qint64 kQuarterMs = 15 * 60 * 1000;
    constexpr int kChanges = std::numeric_limits<int>::min();
    thread_local std::unordered_map<qint64, int> offsets; // quarter -> seconds east of UTC
    const qint64 quarter = msecs >= 0 ? msecs / kQuarterMs : -((-msecs + kQuarterMs - 1) / kQuarterMs);
    auto it = offsets.find(quarter);
    if (it == offsets.end()) {
        if (offsets.size() > 100000) {
            offsets.clear();
        }
        const int first = QDateTime::fromMSecsSinceEpoch(quarter * kQuarterMs).offsetFromUtc();
        const int last = QDateTime::fromMSecsSinceEpoch(quarter * kQuarterMs + kQuarterMs - 1).offsetFromUtc();
        it = offsets.emplace(quarter, first == last ? first : kChanges).first;
    }
    if (it->second == kChanges) {
        return ListingFileDate(msecs);
    }
    // The local date and time, as a file date (2-second steps) like DateTimeToFileDate.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs + qint64(it->second) * 1000, Qt::UTC);
    const QDate d = local.date();
    const QTime t = local.time();
    if (!local.isValid() || d.year() < 1980 || d.year() > 2107) {
        return -1.0;
    }
    const quint32 date = (static_cast<quint32>(d.year() - 1980) << 9) | (static_cast<quint32>(d.month()) << 5) |
                         static_cast<quint32>(d.day());
    const quint32 time = (static_cast<quint32>(t.hour()) << 11) | (static_cast<quint32>(t.minute()) << 5) |
                         static_cast<quint32>(t.second() / 2);
    return FileDateToDateTime(static_cast<qint32>((date << 16) | time));
}

// The file-mask matchers of one group's masks for the zero-length mode;
// masks that cannot be parsed, or that name a path, match nothing.
std::vector<TMask> fileMasks(const QStringList& masks)
{
    std::vector<TMask> compiled;
    for (const QString& mask : masks) {
        if (mask.isEmpty() || FindMaskSet::isRefused(mask)) {
            continue;
        }
        try {
            compiled.emplace_back(mask);
        } catch (const EMaskException&) {
        }
    }
    return compiled;
}

bool anyMatches(const std::vector<TMask>& masks, const QString& name)
{
    return std::any_of(masks.begin(), masks.end(), [&](const TMask& mask) { return mask.Matches(name); });
}

} // namespace

// The compiled masks of the enabled groups, for one search.
namespace {

// The compiled masks of one enabled group.
struct MaskGroup
{
    int index;
    FindMaskSet include;
    FindMaskSet exclude;
    std::vector<TMask> includeMasks; // zero-length mode
    std::vector<TMask> excludeMasks;
};

// What the walk's threads match and make rows with.
struct SearchMasks
{
    std::vector<MaskGroup> groups;
    std::vector<TColor> colors; // of every include group, by index
    bool zeroLength = false;    // FindEmptyFiles
    bool distinct = false;      // DistinctFiles
};

} // namespace

struct TFileSearcher::CompiledGroups : SearchMasks
{};

namespace {

// On the walk's threads: the files of a folder that the groups take (each
// group's include masks less its exclude masks, over every file of the
// folder), kept in folder.data as the ordinals, among the files chosen, of
// each group's hits.
void selectMatches(const std::vector<MaskGroup>& masks, platform::WalkedFolder& folder,
                   const std::vector<QString>& names, std::vector<char>& wanted)
{
    const size_t count = names.size();
    auto perGroup = std::make_shared<std::vector<std::vector<size_t>>>(masks.size());
    std::vector<char> included;
    std::vector<char> excluded;
    for (size_t g = 0; g < masks.size(); ++g) {
        if (masks[g].include.isEmpty()) {
            continue;
        }
        included.assign(count, 0);
        excluded.assign(count, 0);
        masks[g].include.markMatches(names, included);
        masks[g].exclude.markMatches(names, excluded);
        for (size_t i = 0; i < count; ++i) {
            if (included[i] && !excluded[i]) {
                wanted[i] = 1;
                (*perGroup)[g].push_back(i);
            }
        }
    }
    std::vector<size_t> ordinal(count, 0);
    size_t chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        ordinal[i] = chosen;
        chosen += wanted[i] ? 1 : 0;
    }
    for (std::vector<size_t>& hits : *perGroup) {
        for (size_t& hit : hits) {
            hit = ordinal[hit];
        }
    }
    folder.data = perGroup;
}

// On the walk's threads: the rows of a folder, in order (group by group,
// each group's hits by name), made from the listing data of their files.
// The rows are all that is kept of a folder until they are appended: the
// listing goes with the folder, on the thread that read it.
std::unique_ptr<TFileInfoItem> rowOf(const SearchMasks& masks, const platform::WalkedFolder& folder,
                                     const platform::FindData& file, qint32 group)
{
    auto row = std::make_unique<TFileInfoItem>();
    row->Folder = folder.path;
    row->FileName = file.name;
    row->Size = file.size;
    row->Date = listingDate(file.lastWriteMSecs);
    row->Kind = ikFile;
    row->BkColor = clWindow;
    row->Color = group >= 0 ? masks.colors[size_t(group)] : clWindowText;
    row->Group = qint16(group);
    row->SetFileIdentity(file);
    row->FolderDev = folder.identity.device;
    row->FolderIno = folder.identity.inode;
    return row;
}

void digestMatches(const SearchMasks& compiled, platform::WalkedFolder& folder)
{
    const std::vector<MaskGroup>& masks = compiled.groups;
    auto rows = std::make_shared<TFileSearcher::WalkedFiles>();
    const std::vector<platform::FindData>& files = folder.files;
    std::vector<const platform::FindData*> hits;
    // A link is no file of its own for a search of distinct files.
    const auto add = [&](const platform::FindData& file, qint32 group) {
        if (!(compiled.distinct && file.isSymLink)) {
            rows->rows.push_back(rowOf(compiled, folder, file, group));
            rows->oneLink.push_back(file.links == 1 ? 1 : 0);
        }
    };
    if (!compiled.zeroLength) {
        const auto perGroup = std::static_pointer_cast<std::vector<std::vector<size_t>>>(folder.data);
        size_t count = 0;
        for (size_t g = 0; perGroup && g < masks.size(); ++g) {
            count += (*perGroup)[g].size();
        }
        rows->rows.reserve(count);
        rows->oneLink.reserve(count);
        for (size_t g = 0; perGroup && g < masks.size(); ++g) {
            hits.clear();
            for (const size_t k : (*perGroup)[g]) {
                if (k < files.size()) {
                    hits.push_back(&files[k]);
                }
            }
            sortByName(hits);
            for (const platform::FindData* hit : hits) {
                add(*hit, masks[g].index);
            }
        }
    } else {
        std::vector<qint32> groupOf(files.size(), -2);
        for (size_t f = 0; f < files.size(); ++f) {
            const platform::FindData& file = files[f];
            for (const auto& group : masks) {
                if (anyMatches(group.includeMasks, file.name) && !anyMatches(group.excludeMasks, file.name)) {
                    groupOf[f] = group.index;
                    break;
                }
            }
            if (groupOf[f] == -2 && file.size == 0) {
                groupOf[f] = -1;
            }
            if (groupOf[f] != -2) {
                hits.push_back(&file);
            }
        }
        sortByName(hits);
        rows->rows.reserve(hits.size());
        rows->oneLink.reserve(hits.size());
        for (const platform::FindData* hit : hits) {
            add(*hit, groupOf[size_t(hit - files.data())]);
        }
    }
    folder.files = {};
    folder.data = rows;
}

} // namespace

TFileSearcher::TFileSearcher() = default;

TFileSearcher::~TFileSearcher() = default;

void TFileSearcher::AddGroup()
{
    IncludeGroups.AddGroup();
    ExcludeGroups.AddGroup();
}

void TFileSearcher::AddMaskGroup(const QString& includeText, const QString& excludeText, bool enabled)
{
    TMaskItem* include = IncludeGroups.AddFromText(includeText);
    ExcludeGroups.AddFromText(excludeText);
    include->SetEnabled(enabled);
}

void TFileSearcher::DeleteGroup(int index)
{
    IncludeGroups.Delete(index);
    ExcludeGroups.Delete(index);
}

void TFileSearcher::ClearGroups()
{
    IncludeGroups.Clear();
    ExcludeGroups.Clear();
}

void TFileSearcher::stage(quint8 stageNumber, qint32 count)
{
    if (OnStage) {
        OnStage(this, stageNumber, count);
    }
}

void TFileSearcher::progress(quint8 kind, qint32 position, const QString& path)
{
    if (OnProgress) {
        OnProgress(this, kind, position, path);
    }
}

bool TFileSearcher::isUsableRoot(const QString& root)
{
    return root.size() >= 3 && root.at(0).isLetter() && root.at(0).unicode() < 0x80 && root.at(1) == QLatin1Char(':') &&
           root.at(2) == QLatin1Char('\\');
}

void TFileSearcher::Execute()
{
    EmptyCount = 0;
    EmptySize = 0;
    // The last search's folders, many perhaps, are freed beside the window.
    if (m_folderIdentities.size() >= qsizetype(kDisposeOffThreadAt)) {
        DisposeOffThread(std::move(m_folderIdentities));
    }
    m_folderIdentities.clear();
    m_walked.clear();
    // Files are only ever opened for reading by a search: there is no
    // program-wide file mode to set here.
    Stopped = false;
    if (IncludeGroups.GetEnabledCount() == 0 && !FindEmptyFiles) {
        return;
    }
    stage(0, -1);
    // The identities already in Results, with DistinctFiles: a file found
    // again under any name gets no second row.
    auto found = std::make_shared<FileIdentitySet>();
    if (DistinctFiles) {
        for (int i = 0; i < Results.Count(); ++i) {
            const TFileInfoItem* row = Results.Items(i);
            if (row->FileDev != 0 || row->FileIno != 0) {
                found->insert(row->FileDev, row->FileIno);
            }
        }
    }

    auto masks = std::make_shared<CompiledGroups>();
    for (int g = 0; g < IncludeGroups.GetCount(); ++g) {
        const TMaskItem* include = IncludeGroups.GetItem(g);
        if (!include->Enabled) {
            continue;
        }
        const QStringList excludeMasks = g < ExcludeGroups.GetCount() ? ExcludeGroups.GetItem(g)->Masks : QStringList();
        MaskGroup group{g, {}, {}, {}, {}};
        if (FindEmptyFiles) {
            group.includeMasks = fileMasks(include->Masks);
            group.excludeMasks = fileMasks(excludeMasks);
        } else {
            group.include = FindMaskSet(include->Masks);
            group.exclude = FindMaskSet(excludeMasks);
        }
        masks->groups.push_back(std::move(group));
    }
    for (int g = 0; g < IncludeGroups.GetCount(); ++g) {
        masks->colors.push_back(IncludeGroups.GetItem(g)->Color);
    }
    masks->zeroLength = FindEmptyFiles;
    masks->distinct = DistinctFiles;

    // One walk: each folder is listed once, its files matched in memory and
    // only the hits stat'ed, on the walk's threads.
    SearchFolders.Clear();
    ExcludeList.Clear();
    m_masks = masks;
    {
        const WalkFilesScope matches(*this, WalkFiles::Matches);
        ExpandFolders(Folders, SearchFolders);
    }
    m_masks = nullptr;
    expandExcludedFolders();
    // Every folder's path is sorted by its collation key: on a big tree that
    // takes a while, which the window spends taking its events.
    platform::runPumping([this] {
        RemoveListed(SearchFolders, ExcludeList);
        SearchFolders.Count();
    });
    for (int g = 0; g < IncludeGroups.GetCount(); ++g) {
        IncludeGroups.GetItem(g)->FoundSize = 0;
        IncludeGroups.GetItem(g)->FoundCount = 0;
    }

    const int folderCount = SearchFolders.Count();
    stage(1, folderCount);
    addFolderHits(found);
    ReleaseFolders();
}

namespace {

using WalkedByPath = std::unordered_map<QString, TFileSearcher::WalkedFiles>;

// The identities of the folders with hits (those of paths) that the walk
// reached by more than one path; none when a folder's identity is not known.
std::optional<FileIdentitySet> foldersReachedTwice(const WalkedByPath& walked, const std::vector<QString>& paths)
{
    // The rows of a folder carry its identity, each the same.
    std::vector<std::pair<quint64, quint64>> reached;
    for (const QString& path : paths) {
        const auto folder = walked.find(path);
        if (folder == walked.end() || folder->second.rows.empty()) {
            continue;
        }
        const TFileInfoItem& row = *folder->second.rows.front();
        if (row.FolderDev == 0 && row.FolderIno == 0) {
            return std::nullopt;
        }
        reached.emplace_back(row.FolderDev, row.FolderIno);
    }
    std::sort(reached.begin(), reached.end());
    FileIdentitySet twice;
    for (size_t i = 1; i < reached.size(); ++i) {
        if (reached[i] == reached[i - 1]) {
            twice.insert(reached[i].first, reached[i].second);
        }
    }
    return twice;
}

} // namespace

void TFileSearcher::addFolderHits(const std::shared_ptr<FileIdentitySet>& found)
{
    // The rows are made on a worker, in the order of the folders and of each
    // folder's hits; here they are appended and counted, and the progress
    // event of each folder comes before its rows, as a stop there keeps them out.
    // The worker also finds each folder's hits among the walk's (on a tree of
    // many folders that alone takes longer than the window may pause), and
    // holds them alone, so what is left of them is freed there too.
    auto paths = std::make_shared<std::vector<QString>>();
    const int folderCount = SearchFolders.Count();
    paths->reserve(static_cast<size_t>(folderCount));
    for (int i = 0; i < folderCount; ++i) {
        paths->push_back(SearchFolders[i]);
    }
    // Room for every row at once: a list that doubles on its way holds its
    // old and new pointers together near the end of a long search.
    size_t hits = 0;
    for (const auto& [path, files] : m_walked) {
        hits += files.rows.size();
    }
    Results.Reserve(static_cast<size_t>(Results.Count()) + hits);
    const bool distinct = DistinctFiles;
    auto make = [walked = std::make_shared<WalkedByPath>(std::move(m_walked)), paths = std::move(paths), found,
                 distinct](RowOutlet& out) {
        // A file of one name lives in one folder: it can come again only
        // with its folder reached again (by another path), so only the
        // identities of files of more names, and of the files of folders
        // reached more than once, need keeping.
        const std::optional<FileIdentitySet> twice = distinct ? foldersReachedTwice(*walked, *paths) : std::nullopt;
        for (size_t i = 0; i < paths->size(); ++i) {
            const auto folder = walked->find((*paths)[i]);
            if (folder == walked->end()) {
                continue;
            }
            // Taken out of the table: each folder's rows are freed as soon
            // as they are handed over, off the window's thread.
            WalkedFiles hits = std::move(folder->second);
            walked->erase(folder);
            std::vector<std::unique_ptr<TFileInfoItem>>& rows = hits.rows;
            const bool reachedTwice =
                !twice || (!rows.empty() && twice->contains(rows.front()->FolderDev, rows.front()->FolderIno));
            // Several groups may each take a file of the folder: those files
            // are kept apart in the folder's own set.
            const bool groups = std::any_of(rows.begin(), rows.end(),
                                            [&](const auto& row) { return row->Group != rows.front()->Group; });
            std::optional<FileIdentitySet> inFolder;
            if (groups) {
                inFolder.emplace();
            }
            for (size_t k = 0; k < rows.size(); ++k) {
                std::unique_ptr<TFileInfoItem>& row = rows[k];
                if (distinct) {
                    const bool oneLink = k < hits.oneLink.size() && hits.oneLink[k] != 0;
                    const bool seen = oneLink && !reachedTwice
                                          ? found->contains(row->FileDev, row->FileIno) ||
                                                (inFolder && !inFolder->insert(row->FileDev, row->FileIno))
                                          : !found->insert(row->FileDev, row->FileIno);
                    if (seen) {
                        continue;
                    }
                }
                if (!out.add(static_cast<int>(i), std::move(row))) {
                    return;
                }
            }
        }
    };
    m_walked.clear();
    RowHandOverSteps steps;
    steps.start = [this](int index) {
        if (Stopped) {
            return false;
        }
        progress(1, index, SearchFolders[index]);
        return !Stopped;
    };
    steps.added = [this](TFileInfoItem& row) {
        if (row.Group >= 0) {
            TMaskItem* include = IncludeGroups.GetItem(row.Group);
            include->FoundSize += row.Size;
            include->FoundCount += 1;
        } else {
            EmptyCount += 1;
            EmptySize += row.Size;
        }
    };
    // A folder of many hits still answers a stop on its way.
    steps.waiting = steps.start;
    HandOverRows(Results, folderCount, std::move(make), steps);
}

TFileSearcher::WalkedFiles TFileSearcher::takeWalkedFiles(const QString& folder)
{
    WalkedFiles files;
    const auto it = m_walked.find(folder);
    if (it != m_walked.end()) {
        files = std::move(it->second);
        m_walked.erase(it);
    }
    return files;
}

bool TFileSearcher::waitingForWalk(quint8 kind, qint32 position, const QString& path)
{
    progress(kind, position, path);
    return !Stopped;
}

platform::FolderResolver& TFileSearcher::resolver()
{
    if (!m_resolver) {
        m_resolver = std::make_unique<platform::FolderResolver>();
    }
    return *m_resolver;
}

void TFileSearcher::ReleaseFolders()
{
    m_resolver.reset();
    if (!m_walked.empty()) {
        DisposeOffThread(std::move(m_walked));
    }
    m_walked.clear();
}

void TFileSearcher::noteFolderIdentity(TFileInfoItem* row) const
{
    const auto it = m_folderIdentities.constFind(row->Folder);
    if (it != m_folderIdentities.constEnd()) {
        row->FolderDev = it->device;
        row->FolderIno = it->inode;
    }
}

std::vector<platform::FindData> TFileSearcher::ListFileEntries(const QString& folder)
{
    // The folder the walk saw, reopened from its mount without links: one
    // replaced by a link since is not listed.
    std::vector<platform::FindData> files;
    const platform::OpenFolder open = openSearchedFolder(folder);
    if (open.isOpen()) {
        open.listFiles(files);
    }
    return files;
}

platform::OpenFolder TFileSearcher::openSearchedFolder(const QString& folder)
{
    return resolver().open(folder, m_folderIdentities.value(folder));
}

void TFileSearcher::ExpandFolders(const TSortedStrings& roots, TSortedStrings& dest)
{
    dest.Clear();
    QStringList starts;
    std::vector<int> events;
    QStringList names;
    const int count = roots.Count();
    for (int i = 0; i < count; ++i) {
        const QString root = roots[i];
        if (isUsableRoot(root)) {
            starts.append(normalizedRoot(root));
            events.push_back(i);
            names.append(root);
        }
    }
    walkRoots(starts, events, names, dest);
}

void TFileSearcher::walkRoots(const QStringList& starts, const std::vector<int>& events, const QStringList& names,
                              TSortedStrings& dest)
{
    if (starts.isEmpty() || Stopped) {
        return;
    }
    // The walk goes by handle: links to folders are not followed, a mount
    // point is another tree, and a folder swapped for a link is not entered.
    // What it lists may be deleted: the trash folders stay the recycle bin's
    // and the program's own files are never listed.
    platform::WalkOptions options;
    options.forDeletion = true;
    switch (m_walkFiles) {
    case WalkFiles::None:
        options.files = false;
        break;
    case WalkFiles::All:
        options.fileStatus = true;
        break;
    case WalkFiles::Matches: {
        const std::shared_ptr<const CompiledGroups> masks = m_masks;
        if (!masks->zeroLength) {
            options.select = [masks](platform::WalkedFolder& folder, const std::vector<QString>& names,
                                     std::vector<char>& wanted) {
                selectMatches(masks->groups, folder, names, wanted);
            };
        }
        options.digest = [masks](platform::WalkedFolder& folder) { digestMatches(*masks, folder); };
        break;
    }
    }
    platform::TreeWalker walker(starts, std::move(options));
    platform::WalkedFolder folder;
    int root = -1;
    QString last = starts.front();
    const auto waiting = [&] { return waitingForWalk(0, -1, last); };
    while (walker.next(folder, waiting)) {
        if (folder.root != root) {
            if (Stopped) {
                break;
            }
            root = folder.root;
            if (events[size_t(root)] >= 0) {
                progress(0, events[size_t(root)], names[root]);
            }
        }
        if (folder.depth > 0) {
            progress(0, -1, folder.path);
            if (Stopped) {
                break;
            }
        }
        last = folder.path;
        if (folder.status != platform::WalkStatus::Complete) {
            // A folder that cannot be listed adds itself and nothing below it.
            dest.Add(starts[root]);
            continue;
        }
        dest.Add(folder.path);
        m_folderIdentities.insert(folder.path, folder.identity);
        // Moved in, never copied: a folder may hold a million files.
        if (m_walkFiles == WalkFiles::All) {
            m_walked[folder.path] = WalkedFiles{std::move(folder.files), std::move(folder.statuses), {}, {}};
        } else if (m_walkFiles == WalkFiles::Matches && folder.data) {
            m_walked[folder.path] = std::move(*std::static_pointer_cast<WalkedFiles>(folder.data));
        }
        folder.data.reset();
        if (Stopped) {
            break;
        }
    }
}

// The excluded roots, as the find routines resolve their names: a name that
// the host does not hold in exactly that case names every folder that it
// matches without regard to case, so a folder excluded as "C:\temp" stays
// out of the search when the host calls it "C:\Temp".
void TFileSearcher::expandExcludedFolders()
{
    ExpandFolders(ExcludedFolders, ExcludeList);
    if (Stopped) {
        return;
    }
    QStringList spellings;
    for (const QString& root : ExcludedFolders) {
        if (isUsableRoot(root) && !Stopped) {
            spellings.append(otherSpellings(normalizedRoot(root)));
        }
    }
    if (spellings.isEmpty() || Stopped) {
        return;
    }
    std::vector<int> events(size_t(spellings.size()), -1);
    walkRoots(spellings, events, spellings, ExcludeList);
}

QStringList TFileSearcher::otherSpellings(const QString& exact)
{
    // A walk from the drive's root that enters, level by level, the folder
    // of the root's name, or when the host holds none in exactly that case,
    // every folder whose name it matches without regard to case.
    constexpr qsizetype kMaxSpellings = 64;
    const QStringList parts = exact.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    auto levels = std::make_shared<std::vector<std::pair<QString, platform::WildcardMask>>>();
    for (const QString& part : parts) {
        if (part.contains(QLatin1Char('*')) || part.contains(QLatin1Char('?')) || isDotEntry(part)) {
            return {};
        }
        levels->emplace_back(part, platform::WildcardMask(part));
    }
    if (levels->empty()) {
        return {};
    }
    platform::WalkOptions options;
    options.files = false;
    options.order = [levels](const platform::WalkedFolder& folder, const QStringList& names, std::vector<int>& order) {
        order.clear();
        if (size_t(folder.depth) >= levels->size()) {
            return;
        }
        const auto& [name, mask] = (*levels)[size_t(folder.depth)];
        const qsizetype exactly = names.indexOf(name);
        if (exactly >= 0) {
            order.push_back(int(exactly));
            return;
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (mask.matches(names[i])) {
                order.push_back(int(i));
            }
        }
    };
    platform::TreeWalker walker({exact.left(3)}, std::move(options));
    QStringList spellings;
    platform::WalkedFolder folder;
    while (walker.next(folder, [&] { return waitingForWalk(0, -1, exact); })) {
        if (folder.depth == parts.size() && folder.path != exact && spellings.size() < kMaxSpellings) {
            spellings.append(folder.path);
        }
    }
    return spellings;
}

void TFileSearcher::AddFolderTree(const QString& folder, TSortedStrings& dest)
{
    walkRoots({folder}, {-1}, {folder}, dest);
}

void TFileSearcher::ListFiles(const QString& folder, const QString& mask, TSortedStrings& dest)
{
    if (FindMaskSet::isRefused(mask) || mask.isEmpty()) {
        return;
    }
    const platform::OpenFolder open = openSearchedFolder(folder);
    std::vector<platform::FindData> files;
    if (open.isOpen()) {
        open.listFiles(files, mask);
    }
    for (const platform::FindData& data : files) {
        dest.Add(folder + data.name);
    }
}

void TFileSearcher::AddFoundFile(const QString& fileName, qint32 group)
{
    if (group >= 0) {
        TMaskItem* include = IncludeGroups.GetItem(group);
        TFileInfoItem* row = Results.AddFile(fileName, ikFile, clWindow, include->Color, qint16(group), true);
        noteFolderIdentity(row);
        include->FoundSize += row->Size;
        include->FoundCount += 1;
    } else if (group == -1) {
        TFileInfoItem* row = Results.AddFile(fileName, ikFile, clWindow, clWindowText, -1, true);
        noteFolderIdentity(row);
        EmptyCount += 1;
        EmptySize += row->Size;
    }
}

namespace {

// What the deletion of a row's file needs of the row, owned by the thread
// that deletes it.
struct RowFile
{
    QString folder; // ending in "\"
    QString name;
    platform::FolderIdentity identity;
    platform::SeenFile seen;
};

RowFile rowFile(const TFileInfoItem& row)
{
    RowFile file{platform::includeTrailingBackslash(row.Folder), row.FileName, {row.FolderDev, row.FolderIno}, {}};
    if (row.FileDev != 0 || row.FileIno != 0) {
        file.seen.device = row.FileDev;
        file.seen.inode = row.FileIno;
        file.seen.size = row.Size;
        file.seen.lastWriteNs = row.FileMTimeNs;
        file.seen.changeNs = row.FileCTimeNs;
    }
    // The temporary folders are shared: only the user's own regular files
    // were taken there, and only such a file goes.
    file.seen.ownRegular = row.Kind == ikTempFile;
    return file;
}

// The file, from its folder reached from the mount without links, and only
// the folder the search saw; everything below acts relative to its handle.
TDeleteResult deleteRowFile(platform::FolderResolver& resolver, const RowFile& file, bool toTrash, bool resetAttributes)
{
    const platform::OpenFolder open = resolver.open(file.folder, file.identity);
    if (!open.isOpen()) {
        if (platform::lastError() == platform::ErrorNotReady) {
            return drNotReady;
        }
        return platform::fileExists(file.folder + file.name) ? drFailed : drNotFound;
    }
    switch (open.deleteSeenFile(file.name, file.seen, toTrash, resetAttributes)) {
    case platform::DeleteOutcome::Deleted:
        return drDeleted;
    case platform::DeleteOutcome::NotFound:
        return drNotFound;
    case platform::DeleteOutcome::Changed:
        return drChanged;
    case platform::DeleteOutcome::Failed:
        break;
    }
    return drFailed;
}

// The rows of one drive, deleted in order on a thread of their own. Shared
// by that thread and the one that waits for it: the results below done are
// final, the others not yet written.
struct DriveDeletion
{
    std::shared_ptr<platform::FolderResolver> resolver;
    std::vector<RowFile> files;
    std::vector<TDeleteResult> results;
    std::atomic<size_t> done{0};
    std::atomic<size_t> begun{0}; // rows whose deletion was begun
    std::atomic<bool> stop{false};
    // Set while the waiting thread handles the window's events: no row is
    // begun meanwhile, so a question the user is asked there (whether to
    // stop) holds the deletion until it is answered.
    std::atomic<bool> hold{false};
    bool toTrash = false;
    bool resetAttributes = false;
};

void deleteDriveRows(DriveDeletion& job, platform::WorkWatch& watch)
{
    for (size_t i = 0; i < job.files.size(); ++i) {
        if (job.hold.load(std::memory_order_acquire)) {
            watch.tick(); // held by the window, not by the drive
            job.hold.wait(true, std::memory_order_acquire);
        }
        if (watch.abandoned() || job.stop.load(std::memory_order_relaxed)) {
            return;
        }
        job.begun.store(i + 1, std::memory_order_release);
        const TDeleteResult result = deleteRowFile(*job.resolver, job.files[i], job.toTrash, job.resetAttributes);
        job.results[i] = result;
        job.done.store(i + 1, std::memory_order_release);
        watch.tick();
        if (result == drNotReady) {
            return; // the rest of the drive is not asked
        }
    }
}

// The rows of one drive and what their deletion needs.
struct DriveRows
{
    QString key; // of the drive time-out (hangKeyOfFolder)
    std::vector<int> indices;
    std::vector<RowFile> files;
};

} // namespace

// A row whose deletion was given up while its call was out: its job's
// thread writes the result when the call comes back.
struct TFileSearcher::PendingDeletion
{
    std::shared_ptr<DriveDeletion> job;
    size_t index = 0; // of the row in the job
    LateDeletion row;

    bool cameBack() const { return job->done.load(std::memory_order_acquire) > index; }
};

std::vector<TFileSearcher::LateDeletion> TFileSearcher::TakeLateDeletions()
{
    std::vector<LateDeletion> back;
    std::erase_if(m_late, [&back](const std::shared_ptr<PendingDeletion>& pending) {
        if (!pending->cameBack()) {
            return false;
        }
        back.push_back(pending->row);
        back.back().Result = pending->job->results[pending->index];
        return true;
    });
    return back;
}

TDeleteResult TFileSearcher::DeleteFile(const QString& fileName)
{
    return deleteInFolder(platform::extractFilePath(fileName), platform::extractFileName(fileName), {}, {});
}

TDeleteResult TFileSearcher::DeleteRow(const TFileInfoItem& row)
{
    const RowFile file = rowFile(row);
    return deleteInFolder(file.folder, file.name, file.identity, file.seen);
}

TDeleteResult TFileSearcher::confirmDeletion(const QString& fileName)
{
    if (ConfirmDelete && OnConfirmDelete) {
        quint8 answer = 0;
        OnConfirmDelete(this, fileName, answer);
        if (answer == 1) {
            return drSkipped;
        }
        if (answer == 2) {
            return drStopped;
        }
    }
    return drDeleted;
}

TDeleteResult TFileSearcher::deleteInFolder(const QString& folder, const QString& name,
                                            const platform::FolderIdentity& identity, const platform::SeenFile& file)
{
    const TDeleteResult answer = confirmDeletion(folder + name);
    if (answer != drDeleted) {
        return answer;
    }
    const TDeleteResult result =
        deleteRowFile(resolver(), RowFile{folder, name, identity, file}, UseRecycleBin, ResetAttributes);
    return result == drNotReady ? drFailed : result;
}

std::vector<TDeleteResult> TFileSearcher::DeleteRows(const std::vector<const TFileInfoItem*>& rows,
                                                     const std::function<bool(int current, qint64 deleted)>& waiting)
{
    std::vector<TDeleteResult> results(rows.size(), drStopped);
    if (rows.empty()) {
        return results;
    }
    const platform::FolderResolver keys; // the mount table, read once
    // Each drive's resolver while its drive answers; a thread left behind
    // on a drive keeps its own.
    QHash<QString, std::shared_ptr<platform::FolderResolver>> resolvers;
    qint64 deleted = 0;
    bool stopped = false;
    std::vector<std::pair<int, std::shared_ptr<PendingDeletion>>> late; // row index, its pending deletion
    // A row given up while its call was out tells what that call did when it
    // has come back by the end; the others are kept for TakeLateDeletions.
    const auto settleLate = [&] {
        for (auto& [index, pending] : late) {
            if (pending->cameBack()) {
                results[size_t(index)] = pending->job->results[pending->index];
            } else {
                m_late.push_back(std::move(pending));
            }
        }
    };
    const auto deleteOnDrive = [&](DriveRows& drive) {
        auto job = std::make_shared<DriveDeletion>();
        std::shared_ptr<platform::FolderResolver>& resolver = resolvers[drive.key];
        if (!resolver) {
            resolver = std::make_shared<platform::FolderResolver>(keys.mountPoints());
        }
        job->resolver = resolver;
        job->files = std::move(drive.files);
        job->results.assign(job->files.size(), drNotReady);
        job->toTrash = UseRecycleBin;
        job->resetAttributes = ResetAttributes;
        size_t counted = 0;
        const auto count = [&] {
            const size_t done = job->done.load(std::memory_order_acquire);
            for (; counted < done; ++counted) {
                deleted += job->results[counted] == drDeleted ? 1 : 0;
            }
            return done;
        };
        // After a stop the row going gets a few more looks to end.
        int grace = -1;
        const auto look = [&] {
            const size_t done = count();
            if (grace >= 0) {
                return grace-- > 0;
            }
            job->hold.store(true, std::memory_order_release);
            const bool goOn = waiting(drive.indices[std::min(done, drive.indices.size() - 1)], deleted);
            job->hold.store(false, std::memory_order_release);
            job->hold.notify_all();
            if (!goOn) {
                job->stop = true;
                stopped = true;
                grace = 3;
            }
            return true;
        };
        const bool finished = platform::runWatched(
            drive.key, platform::driveQueryTimeoutMs(),
            [job](platform::WorkWatch& watch) { deleteDriveRows(*job, watch); }, look);
        const size_t done = count();
        for (size_t k = 0; k < drive.indices.size(); ++k) {
            results[size_t(drive.indices[k])] = k < done ? job->results[k] : stopped ? drStopped : drNotReady;
        }
        // The row whose call is still out may yet be deleted.
        if (job->begun.load(std::memory_order_acquire) > done) {
            auto pending = std::make_shared<PendingDeletion>();
            pending->job = job;
            pending->index = done;
            const TFileInfoItem& row = *rows[size_t(drive.indices[done])];
            pending->row = {row.GetFullName(), row.FileDev, row.FileIno, results[size_t(drive.indices[done])]};
            late.push_back({drive.indices[done], pending});
        }
        if (!finished || (done > 0 && job->results[done - 1] == drNotReady)) {
            resolvers.remove(drive.key);
        } else if (job->files.size() >= kDisposeOffThreadAt) {
            DisposeOffThread(std::move(job->files)); // the thread that deleted them is done with them
        }
    };

    if (ConfirmDelete && OnConfirmDelete) {
        for (size_t i = 0; i < rows.size() && !stopped; ++i) {
            if (!waiting(int(i), deleted)) {
                break;
            }
            const TDeleteResult answer = confirmDeletion(rows[i]->GetFullName());
            if (answer == drStopped) {
                break;
            }
            if (answer == drSkipped) {
                results[i] = drSkipped;
                continue;
            }
            DriveRows drive{
                keys.hangKey(platform::includeTrailingBackslash(rows[i]->Folder)), {int(i)}, {rowFile(*rows[i])}};
            deleteOnDrive(drive);
        }
        settleLate();
        return results;
    }
    // The rows by drive, worked out off this thread (a million rows take a while).
    std::vector<DriveRows> drives;
    platform::runPumping([&] {
        QHash<QString, size_t> driveOfFolder;
        QHash<QString, size_t> driveOfKey;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString& folder = rows[i]->Folder;
            auto known = driveOfFolder.constFind(folder);
            if (known == driveOfFolder.constEnd()) {
                const QString key = keys.hangKey(platform::includeTrailingBackslash(folder));
                auto drive = driveOfKey.constFind(key);
                if (drive == driveOfKey.constEnd()) {
                    drive = driveOfKey.insert(key, drives.size());
                    drives.push_back(DriveRows{key, {}, {}});
                }
                known = driveOfFolder.insert(folder, *drive);
            }
            DriveRows& drive = drives[*known];
            drive.indices.push_back(int(i));
            drive.files.push_back(rowFile(*rows[i]));
        }
    });
    for (DriveRows& drive : drives) {
        if (stopped || !waiting(drive.indices.front(), deleted)) {
            break;
        }
        deleteOnDrive(drive);
    }
    settleLate();
    return results;
}

TDeleteResult TFileSearcher::DeleteItem(int index)
{
    const TFileInfoItem* row = Results.Items(index);
    if (!isFileKind(row->Kind)) {
        throw std::logic_error("Item is not a file type");
    }
    const TDeleteResult result = DeleteRow(*row);
    if (result == drDeleted) {
        Results.Delete(index);
    }
    return result;
}
