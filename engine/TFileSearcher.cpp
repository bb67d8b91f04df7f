#include "engine/TFileSearcher.h"

#include "core/Tools.h"
#include "engine/FileMask.h"
#include "engine/FindMaskSet.h"
#include "engine/TextCollation.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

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
    const TextCollation collation;
    if (entries.size() < 16) {
        std::sort(entries.begin(), entries.end(), [&](const platform::FindData* a, const platform::FindData* b) {
            return collation.compare(a->name, b->name) < 0;
        });
        return;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const platform::FindData* entry : entries) {
        keys.push_back(collation.sortKey(entry->name));
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return compareKeyed(keys[a], entries[a]->name, keys[b], entries[b]->name) < 0;
    });
    std::vector<const platform::FindData*> sorted;
    sorted.reserve(entries.size());
    for (const size_t i : order) {
        sorted.push_back(entries[i]);
    }
    entries = std::move(sorted);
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
struct TFileSearcher::CompiledGroups
{
    struct Group
    {
        int index;
        FindMaskSet include;
        FindMaskSet exclude;
        std::vector<TMask> includeMasks; // zero-length mode
        std::vector<TMask> excludeMasks;
    };
    std::vector<Group> groups;
};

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
    m_folderIdentities.clear();
    // Files are only ever opened for reading by a search: there is no
    // program-wide file mode to set here.
    Stopped = false;
    if (IncludeGroups.GetEnabledCount() == 0 && !FindEmptyFiles) {
        return;
    }
    stage(0, -1);
    m_foundFiles.clear();
    if (DistinctFiles) {
        for (int i = 0; i < Results.Count(); ++i) {
            const TFileInfoItem* row = Results.Items(i);
            if (row->FileDev != 0 || row->FileIno != 0) {
                m_foundFiles.emplace(row->FileDev, row->FileIno);
            }
        }
    }
    SearchFolders.Clear();
    ExcludeList.Clear();
    ExpandFolders(Folders, SearchFolders);
    expandExcludedFolders();
    RemoveListed(SearchFolders, ExcludeList);
    for (int g = 0; g < IncludeGroups.GetCount(); ++g) {
        IncludeGroups.GetItem(g)->FoundSize = 0;
        IncludeGroups.GetItem(g)->FoundCount = 0;
    }

    CompiledGroups masks;
    for (int g = 0; g < IncludeGroups.GetCount(); ++g) {
        const TMaskItem* include = IncludeGroups.GetItem(g);
        if (!include->Enabled) {
            continue;
        }
        const QStringList excludeMasks = g < ExcludeGroups.GetCount() ? ExcludeGroups.GetItem(g)->Masks : QStringList();
        CompiledGroups::Group group{g, {}, {}, {}, {}};
        if (FindEmptyFiles) {
            group.includeMasks = fileMasks(include->Masks);
            group.excludeMasks = fileMasks(excludeMasks);
        } else {
            group.include = FindMaskSet(include->Masks);
            group.exclude = FindMaskSet(excludeMasks);
        }
        masks.groups.push_back(std::move(group));
    }

    const int folderCount = SearchFolders.Count();
    stage(1, folderCount);
    for (int i = 0; i < folderCount && !Stopped; ++i) {
        const QString folder = SearchFolders[i];
        progress(1, i, folder);
        if (Stopped) {
            break;
        }
        searchFolder(folder, masks);
    }
    ReleaseFolders();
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

void TFileSearcher::searchFolder(const QString& folder, const CompiledGroups& masks)
{
    const std::vector<platform::FindData> files = ListFileEntries(folder);
    if (files.empty()) {
        return;
    }
    std::vector<const platform::FindData*> hits;
    if (!FindEmptyFiles) {
        std::vector<char> included;
        std::vector<char> excluded;
        for (const CompiledGroups::Group& group : masks.groups) {
            hits.clear();
            if (group.include.isEmpty()) {
                continue;
            }
            included.assign(files.size(), 0);
            excluded.assign(files.size(), 0);
            group.include.markMatches(files, included);
            group.exclude.markMatches(files, excluded);
            for (size_t i = 0; i < files.size(); ++i) {
                if (included[i] && !excluded[i]) {
                    hits.push_back(&files[i]);
                }
            }
            sortByName(hits);
            for (const platform::FindData* hit : hits) {
                addFoundEntry(folder, *hit, group.index);
            }
        }
        return;
    }

    std::vector<qint32> groupOf(files.size(), -2);
    for (size_t f = 0; f < files.size(); ++f) {
        const platform::FindData& file = files[f];
        for (const CompiledGroups::Group& group : masks.groups) {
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
    for (const platform::FindData* hit : hits) {
        addFoundEntry(folder, *hit, groupOf[size_t(hit - files.data())]);
    }
}

void TFileSearcher::ExpandFolders(const TSortedStrings& roots, TSortedStrings& dest)
{
    dest.Clear();
    const int count = roots.Count();
    for (int i = 0; i < count && !Stopped; ++i) {
        const QString root = roots[i];
        if (!isUsableRoot(root)) {
            continue;
        }
        progress(0, i, root);
        AddFolderTree(normalizedRoot(root), dest);
    }
}

// The excluded roots, as the find routines resolve their names: a name that
// the host does not hold in exactly that case names every folder that it
// matches without regard to case, so a folder excluded as "C:\temp" stays
// out of the search when the host calls it "C:\Temp".
void TFileSearcher::expandExcludedFolders()
{
    ExpandFolders(ExcludedFolders, ExcludeList);
    constexpr int kMaxSpellings = 64;
    for (const QString& root : ExcludedFolders) {
        if (Stopped) {
            return;
        }
        if (!isUsableRoot(root)) {
            continue;
        }
        const QString exact = normalizedRoot(root);
        const QStringList parts = exact.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        QStringList spellings{exact.left(3)};
        for (const QString& part : parts) {
            if (part.contains(QLatin1Char('*')) || part.contains(QLatin1Char('?')) || isDotEntry(part)) {
                spellings.clear();
                break;
            }
            QStringList next;
            for (const QString& parent : spellings) {
                platform::FindHandle handle;
                platform::FindData data;
                if (!handle.findFirst(parent + part, platform::faAnyFile, data)) {
                    continue;
                }
                do {
                    if ((data.attributes & platform::faDirectory) != 0 && next.size() < kMaxSpellings) {
                        next.append(parent + data.name + QLatin1Char('\\'));
                    }
                } while (handle.findNext(data));
            }
            spellings = next;
        }
        for (const QString& spelling : spellings) {
            if (spelling != exact && !Stopped) {
                AddFolderTree(spelling, ExcludeList);
            }
        }
    }
}

void TFileSearcher::AddFolderTree(const QString& folder, TSortedStrings& dest)
{
    // The walk goes by handle: links to folders are not followed, a mount
    // point is another tree, and a folder swapped for a link is not entered.
    platform::WalkCallbacks callbacks;
    callbacks.enter = [&](const platform::OpenFolder& entered, int depth) {
        if (depth > 0) {
            progress(0, -1, entered.path());
            if (Stopped) {
                return false;
            }
        }
        dest.Add(entered.path());
        m_folderIdentities.insert(entered.path(), entered.identity());
        return true;
    };
    callbacks.stopped = [this] { return Stopped; };
    const platform::WalkStatus status = platform::walkTree(folder, callbacks);
    if (status == platform::WalkStatus::NotFound || status == platform::WalkStatus::NotReady) {
        // A folder that cannot be listed adds itself and nothing below it.
        dest.Add(folder);
    }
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

void TFileSearcher::addFoundEntry(const QString& folder, const platform::FindData& entry, qint32 group)
{
    if (group < -1) {
        return;
    }
    if (DistinctFiles && (entry.isSymLink || !m_foundFiles.emplace(entry.device, entry.inode).second)) {
        return;
    }
    const TDateTime date = ListingFileDate(entry.lastWriteMSecs);
    TFileInfoItem* row = nullptr;
    if (group >= 0) {
        TMaskItem* include = IncludeGroups.GetItem(group);
        row =
            Results.AddFoundFile(folder, entry.name, entry.size, date, ikFile, clWindow, include->Color, qint16(group));
        include->FoundSize += entry.size;
        include->FoundCount += 1;
    } else {
        row = Results.AddFoundFile(folder, entry.name, entry.size, date, ikFile, clWindow, clWindowText, -1);
        EmptyCount += 1;
        EmptySize += entry.size;
    }
    row->FileDev = entry.device;
    row->FileIno = entry.inode;
    row->FileMTimeNs = entry.lastWriteNs;
    row->FileCTimeNs = entry.changeNs;
    noteFolderIdentity(row);
}

TDeleteResult TFileSearcher::DeleteFile(const QString& fileName)
{
    return deleteInFolder(platform::extractFilePath(fileName), platform::extractFileName(fileName), {}, {});
}

TDeleteResult TFileSearcher::DeleteRow(const TFileInfoItem& row)
{
    platform::SeenFile seen;
    if (row.FileDev != 0 || row.FileIno != 0) {
        seen.device = row.FileDev;
        seen.inode = row.FileIno;
        seen.size = row.Size;
        seen.lastWriteNs = row.FileMTimeNs;
        seen.changeNs = row.FileCTimeNs;
    }
    // The temporary folders are shared: only the user's own regular files
    // were taken there, and only such a file goes.
    seen.ownRegular = row.Kind == ikTempFile;
    return deleteInFolder(platform::includeTrailingBackslash(row.Folder), row.FileName, {row.FolderDev, row.FolderIno},
                          seen);
}

TDeleteResult TFileSearcher::deleteInFolder(const QString& folder, const QString& name,
                                            const platform::FolderIdentity& identity, const platform::SeenFile& file)
{
    const QString fileName = folder + name;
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
    // The folder from its mount, without links, and only the one the search
    // saw; everything below acts relative to its handle.
    const platform::OpenFolder open = resolver().open(folder, identity);
    if (!open.isOpen()) {
        return platform::lastError() == platform::ErrorNotReady || platform::fileExists(fileName) ? drFailed
                                                                                                  : drNotFound;
    }
    switch (open.deleteSeenFile(name, file, UseRecycleBin, ResetAttributes)) {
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
