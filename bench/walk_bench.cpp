// The walks side by side with the peer tools and the machine's floor, on one
// generated tree, in one run:
//
//   build/bench/walk_bench [--files N] [--folders F] [--runs R] [--keep DIR]
//
// The tree (N files, default 1 000 000, in F folders, default 1 000, below
// 10 top folders; sizes 0..2047 bytes, sparse; about one file in 25 is junk
// of the default groups) is made once in a temporary folder (or DIR, kept
// and reused when it is already there). Then R rounds (default 5), each tool
// once per round in turn, warm cache; medians are printed with the ratios:
//
//   - the floor: a getdents64 + statx walker of this file, on 1 and on 8
//     threads (every folder listed, every entry stat'ed);
//   - folder statistics: the whole scan of the folder-statistics window
//     (DiskInfoScan::ScanFolder), beside gdu -npa, ncdu -0o /dev/null and
//     du -sb, with its peak memory;
//   - the junk search: TFileSearcher::Execute with the default junk groups
//     (the three enabled), beside fd (default threads and -j1, the faster
//     counts) and find -iname;
//   - GetFolderSize of the root beside du -sb;
//   - the file search of the big-file and duplicate searches (every file, a
//     row each), for the record.
//
// Each measurement of ours runs in a process of its own (this program with
// --child), so that its peak memory is its own; the peers' times include
// their start, ours do not include the start of the child.

#include "core/Tools.h"
#include "engine/DefaultTrashGroups.h"
#include "engine/TFileSearcher.h"
#include "tests/support/TestEnv.h"
#include "ui/info/DiskInfoScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Twenty extensions for ordinary files, picked by n % 20 in makeTree; the last one is empty and
// gives a name without a dot, so file19 is just "file19".
const char* const kPlain[] = {"dat", "txt", "cpp", "h",  "jpg", "png", "doc", "html", "xml", "json",
                              "js",  "css", "py",  "so", "o",   "a",   "mp3", "pdf",  "zip", ""};
// Eight extensions for the files makeTree marks as junk, taken in turn by (n / 25) % 8, so file7
// ends in .tmp and file32 in .BAK; the $ signs are among those fdPattern escapes.
const char* const kJunk[] = {"tmp", "BAK", "old", "~1", "$$$", "temp", "bk!", "bud"};

// Takes the values by copy, so sorting leaves the caller's series in round order. An even count
// averages the two middle values, {1, 2, 3, 4} giving 2.5. Needs at least one value, which the
// clamp of --runs to 1 or more provides.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The process's peak resident memory so far, in KiB, from the VmHWM line of /proc/self/status:
// "VmHWM:   51200 kB" gives 51200 once the label is cut, spaces trimmed and the unit split off.
// Returns 0 when the file cannot be read or has no such line.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

// The tree, made with plain system calls (sparse files of the listed sizes).
qint64 makeTree(const QByteArray& root, qint64 files, int folders)
{
    const int tops = 10;
    // Rounded up so that every file fits: 1 000 000 files in 1 000 folders gives 1 000 each, while
    // 1 001 files gives 2 each, leaving folder500 with one file and the folders after it empty.
    const qint64 perFolder = (files + folders - 1) / folders;
    qint64 made = 0;
    ::mkdir(root.constData(), 0755);
    // The ten top folders must exist before the threads create the numbered folders inside them.
    for (int t = 0; t < tops; ++t) {
        const QByteArray top = root + "/top" + QByteArray::number(t);
        ::mkdir(top.constData(), 0755);
    }
    // Shared counter handing out folder numbers: each thread takes the next one with next++ until
    // it reaches folders, so each folder is made by exactly one thread.
    std::atomic<qint64> next{0};
    const auto makeFolders = [&] {
        for (qint64 f = next++; f < folders; f = next++) {
            // Folder f sits under top f % 10, e.g. folder37 under top7, and holds files f *
            // perFolder onwards.
            const QByteArray folder = root + "/top" + QByteArray::number(f % tops) + "/folder" + QByteArray::number(f);
            ::mkdir(folder.constData(), 0755);
            for (qint64 i = 0; i < perFolder; ++i) {
                const qint64 n = f * perFolder + i;
                if (n >= files) {
                    break;
                }
                // n % 25 == 7 marks one file in 25 as junk, 40 000 of the default 1 000 000.
                const bool junk = n % 25 == 7;
                const char* ext = junk ? kJunk[(n / 25) % 8] : kPlain[n % 20];
                QByteArray name = folder + "/file" + QByteArray::number(n);
                if (*ext) {
                    name += QByteArray(".") + ext;
                }
                // With O_EXCL a file that already exists fails to open, so it is left untouched
                // rather than resized.
                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    // Setting the length without writing makes the file sparse. The size (n * 131)
                    // % 2048 spreads over 0..2047: n = 1 gives 131, and n = 16 gives 2096 - 2048 =
                    // 48.
                    if (::ftruncate(fd, (n * 131) % 2048) != 0) {
                        std::perror("ftruncate");
                    }
                    ::close(fd);
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back(makeFolders);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The count is worked out from the layout, not from the files opened: folder f holds perFolder
    // files, or fewer or none once f * perFolder nears or passes files.
    for (qint64 f = 0; f < folders; ++f) {
        made += std::min(perFolder, std::max<qint64>(0, files - f * perFolder));
    }
    return made;
}

// The floor: every folder listed with getdents64 and every entry stat'ed
// with statx, on a number of threads sharing one queue of folders.
struct FloorResult
{
    qint64 files = 0;
    qint64 bytes = 0;
};

FloorResult floorWalk(const QByteArray& root, int threadCount)
{
    // State shared by the workers under the mutex: the folders still to list, used as a stack from
    // its back, and busy, the number of workers listing a folder they have taken.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> queue{std::string(root.constData())};
    int busy = 0;
    std::atomic<qint64> files{0};
    std::atomic<qint64> bytes{0};
    const auto work = [&] {
        std::vector<char> buffer(64 * 1024);
        std::unique_lock lock(mutex);
        for (;;) {
            // A worker sleeps until there is a folder to take or no one is busy. An empty queue
            // with busy at 0 means no folder can appear any more, and notify_all passes that on so
            // the other workers wake and return too.
            ready.wait(lock, [&] { return !queue.empty() || busy == 0; });
            if (queue.empty()) {
                ready.notify_all();
                return;
            }
            const std::string folder = std::move(queue.back());
            queue.pop_back();
            // busy goes up before the lock is dropped, so a waiting worker cannot see an empty
            // queue with no one busy and quit while this folder may still add subfolders.
            ++busy;
            // The listing runs unlocked, so the threads walk different folders at once.
            lock.unlock();
            std::vector<std::string> found;
            qint64 ownFiles = 0;
            qint64 ownBytes = 0;
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                for (;;) {
                    // getdents64 through syscall fills the buffer with packed records and returns
                    // the bytes filled; 0 at the end and a negative value on error both end the
                    // listing.
                    const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
                    if (n <= 0) {
                        break;
                    }
                    for (long offset = 0; offset < n;) {
                        const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + offset);
                        // The offset moves by the record's length before any skip, so continue
                        // always goes on to the next record.
                        offset += entry->d_reclen;
                        const char* name = entry->d_name;
                        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                            continue;
                        }
                        struct statx sx
                        {};
                        // statx is called relative to the folder's descriptor, without following
                        // symbolic links; an entry it fails on is neither counted nor queued.
                        if (::statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) != 0) {
                            continue;
                        }
                        // Folders go to the queue; everything else, links included, counts as a
                        // file of its apparent size, so a sparse file counts its whole length.
                        if (S_ISDIR(sx.stx_mode)) {
                            found.push_back(folder + '/' + name);
                        } else {
                            ++ownFiles;
                            ownBytes += qint64(sx.stx_size);
                        }
                    }
                }
                ::close(fd);
            }
            // Totals are added to the shared atomics once per folder rather than once per entry.
            files += ownFiles;
            bytes += ownBytes;
            // busy drops and the subfolders are pushed under the same lock, so a waiting worker
            // sees both at once and cannot end the walk in between.
            lock.lock();
            --busy;
            for (std::string& path : found) {
                queue.push_back(std::move(path));
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return {files.load(), bytes.load()};
}

// A peer tool: its wall time (its start included) and the lines it printed.
double runTool(const QString& program, const QStringList& arguments, qint64* lines = nullptr)
{
    QProcess process;
    // Output and error stay apart so that only lines of standard output are counted.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // A tool that does not start within 10 s yields -1 and no line count.
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return -1;
    }
    qint64 count = 0;
    // Standard output is read while the tool runs so its pipe never fills and stalls it; each read
    // adds the newlines it holds.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        count += process.readAllStandardOutput().count('\n');
    }
    // Picks up what arrived between the last read and the exit.
    count += process.readAllStandardOutput().count('\n');
    // The time thus spans the tool's start, its walk and the reading of its output.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (lines) {
        *lines = count;
    }
    return seconds;
}

// A mask as a regular expression of fd (Rust's syntax: only the
// metacharacters are escaped).
QString fdPattern(const QString& mask)
{
    // Each * becomes .*, each ? becomes ., and the listed metacharacters are escaped while other
    // characters stay as they are: "*.$$$" gives ".*\.\$\$\$".
    QString pattern;
    for (const QChar c : mask) {
        if (c == QLatin1Char('*')) {
            pattern += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            pattern += QLatin1Char('.');
        } else if (QStringLiteral(".+()|[]{}^$\\").contains(c)) {
            pattern += QLatin1Char('\\') + c;
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// One measurement of ours in this process: prints "seconds peakKiB count".
int child(const QString& what, const QString& hostRoot)
{
    // The environment adds drive T over hostRoot, so the code below reaches the tree through the
    // path T:\.
    testsupport::TestEnv env;
    env.addDrive('T', 3, QStringLiteral("BENCH"), hostRoot);
    // Peak memory before anything is measured, i.e. what the process, Qt and the environment
    // already hold, printed so it can be told apart from the walk's own peak.
    const qint64 before = peakKiB();
    QElapsedTimer timer;
    qint64 count = 0;
    if (what == QLatin1String("scan")) {
        DiskInfoScan scan;
        timer.start();
        if (!scan.ScanFolder(QStringLiteral("T:\\"), scan.BeginRun())) {
            return 1;
        }
        // The file count of the scan's first item, which main compares with the files the floor
        // walk found.
        count = scan.DirInfo->Items(0)->FileCount;
    } else if (what == QLatin1String("junk")) {
        TFileSearcher searcher;
        InstallDefaultTrashGroups(searcher);
        searcher.Folders.Add(QStringLiteral("T:\\"));
        timer.start();
        searcher.Execute();
        count = searcher.Results.Count();
    } else if (what == QLatin1String("every")) {
        // The file search of the big-file and duplicate searches: every file.
        TFileSearcher searcher;
        searcher.AddMaskGroup(QStringLiteral("*.*"), QString(), true);
        searcher.Folders.Add(QStringLiteral("T:\\"));
        timer.start();
        searcher.Execute();
        count = searcher.Results.Count();
    } else if (what.startsWith(QLatin1String("floor"))) {
        timer.start();
        // The digits after floor give the thread count: floor8 walks on 8 threads.
        count = floorWalk(QFile::encodeName(hostRoot), what.mid(5).toInt()).files;
    } else if (what == QLatin1String("size")) {
        timer.start();
        // Here count holds bytes, which main compares with the floor walk's total.
        count = GetFolderSize(QStringLiteral("T:\\"), true);
    } else {
        // An unknown measurement exits with 2, which runOurs reports as a failure.
        return 2;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Four fields in the order runOurs reads them: seconds, peak KiB, peak KiB before the
    // measurement, and count.
    std::printf("%.6f %lld %lld %lld\n", seconds, static_cast<long long>(peakKiB()), static_cast<long long>(before),
                static_cast<long long>(count));
    return 0;
}

// The four fields a child prints, parsed back in the same order.
struct Ours
{
    double seconds = 0;
    qint64 peakKiB = 0;
    qint64 startKiB = 0;
    qint64 count = 0;
};

Ours runOurs(const QString& what, const QString& hostRoot)
{
    QProcess process;
    // Runs this same program with --child, which main hands to child before any benchmarking.
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, hostRoot});
    // Waits with no time limit, however long the measurement takes.
    process.waitForFinished(-1);
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    // A failed child or short output ends the whole run with exit code 1, since the round would
    // have no result to compare.
    if (process.exitCode() != 0 || fields.size() < 4) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(what), process.readAllStandardError().constData());
        std::exit(1);
    }
    return {fields[0].toDouble(), fields[1].toLongLong(), fields[2].toLongLong(), fields[3].toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode needs --child, the measurement's name and the tree's path.
    if (args.size() >= 4 && args[1] == QLatin1String("--child")) {
        return child(args[2], args[3]);
    }
    qint64 fileCount = 1000000;
    int folders = 1000;
    int runs = 5;
    QString keep;
    // Options come in name and value pairs; a name with no value after it is ignored. Numbers are
    // clamped to at least 1, so --runs 0 or --runs x gives 1.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) {
            fileCount = std::max<qint64>(1, args[i + 1].toLongLong());
        } else if (args[i] == QLatin1String("--folders")) {
            folders = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--keep")) {
            keep = args[i + 1];
        }
    }

    // Without --keep the tree lives in a temporary folder named with this process's id and is
    // removed at the end; with --keep it stays for the next run.
    const QString base = keep.isEmpty() ? QDir::tempPath() + QStringLiteral("/walk_bench.") +
                                              QString::number(QCoreApplication::applicationPid())
                                        : keep;
    const QString hostRoot = base + QStringLiteral("/tree");
    const QByteArray root = QFile::encodeName(hostRoot);
    QDir().mkpath(base);
    // Only a missing tree is generated; an existing one is used as it is, whatever --files and
    // --folders say, so the counts come from the floor walk below.
    if (!QFileInfo::exists(hostRoot)) {
        std::printf("generating %lld files in %d folders under %s ...\n", static_cast<long long>(fileCount), folders,
                    qPrintable(hostRoot));
        std::fflush(stdout);
        makeTree(root, fileCount, folders);
    }
    // This walk's counts of files and bytes are the reference each round checks the scan and
    // GetFolderSize against.
    const FloorResult tree = floorWalk(root, 8);
    std::printf("tree: %lld files, %lld bytes\n", static_cast<long long>(tree.files),
                static_cast<long long>(tree.bytes));

    // The junk groups of the default junk search, as one pattern for fd and
    // as -iname tests for find.
    TFileSearcher groups;
    InstallDefaultTrashGroups(groups);
    QStringList masks;
    // Takes masks of enabled groups only and drops empty ones, so fd and find look for the same
    // names as the junk search.
    for (int g = 0; g < groups.GetGroupCount(); ++g) {
        if (groups.GetIncludeGroup(g)->Enabled) {
            for (const QString& mask : groups.GetIncludeGroup(g)->Masks) {
                if (!mask.isEmpty()) {
                    masks.append(mask);
                }
            }
        }
    }
    QStringList alternatives;
    // find gets root -type f ( -iname m1 -o -iname m2 ... ), with -o only between tests.
    QStringList findArguments{hostRoot, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("(")};
    for (qsizetype i = 0; i < masks.size(); ++i) {
        alternatives.append(fdPattern(masks[i]));
        if (i > 0) {
            findArguments.append(QStringLiteral("-o"));
        }
        findArguments << QStringLiteral("-iname") << masks[i];
    }
    findArguments.append(QStringLiteral(")"));
    // One anchored, case-insensitive alternation over the whole name, as -iname matches: masks
    // *.tmp and *.bak give ^(?i:.*\.tmp|.*\.bak)$.
    const QString pattern = QStringLiteral("^(?i:") + alternatives.join(QLatin1Char('|')) + QStringLiteral(")$");
    // -H and -I include hidden and ignored files and -t f keeps files only, so fd walks every
    // entry as the other tools do.
    const QStringList fdArguments{QStringLiteral("-HI"), QStringLiteral("-t"), QStringLiteral("f"), pattern, hostRoot};

    std::vector<double> floor1, floor8, scan, gdu, ncdu, du, junk, fdDefault, fdOne, find, size, every;
    qint64 scanPeak = 0;
    qint64 scanStart = 0;
    qint64 junkRows = 0;
    qint64 fdLines = 0;
    qint64 findLines = 0;
    qint64 sizeBytes = 0;
    // Runs runs + 1 rounds: round 0 warms the cache and is printed and checked, but is kept out of
    // the medians.
    for (int run = 0; run <= runs; ++run) {
        const bool warmUp = run == 0;
        QElapsedTimer timer;
        timer.start();
        floorWalk(root, 1);
        const double f1 = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        floorWalk(root, 8);
        const double f8 = double(timer.nsecsElapsed()) / 1e9;
        const Ours ourScan = runOurs(QStringLiteral("scan"), hostRoot);
        const double gduSeconds =
            runTool(QStringLiteral("gdu"), {QStringLiteral("-npa"), QStringLiteral("--no-prefix"), hostRoot});
        const double ncduSeconds =
            runTool(QStringLiteral("ncdu"), {QStringLiteral("-0o"), QStringLiteral("/dev/null"), hostRoot});
        const double duSeconds = runTool(QStringLiteral("du"), {QStringLiteral("-sb"), hostRoot});
        const Ours ourJunk = runOurs(QStringLiteral("junk"), hostRoot);
        const double fdSeconds = runTool(QStringLiteral("fdfind"), fdArguments, &fdLines);
        // The one-thread fd run gets no line count; the paths printed come from the default run.
        const double fdOneSeconds = runTool(QStringLiteral("fdfind"), QStringList{"-j1"} + fdArguments);
        const double findSeconds = runTool(QStringLiteral("find"), findArguments, &findLines);
        const Ours ourSize = runOurs(QStringLiteral("size"), hostRoot);
        const Ours ourEvery = runOurs(QStringLiteral("every"), hostRoot);
        std::printf(
            "%s %d: floor 1 thread %.3f s, 8 threads %.3f s | scan %.3f s (%lld MB peak), gdu %.3f s, du -sb "
            "%.3f s, ncdu %.3f s | junk %.3f s (%lld rows), fd %.3f s, fd -j1 %.3f s (%lld), find %.3f s (%lld) | "
            "GetFolderSize %.3f s | every file %.3f s (%lld MB peak)\n",
            warmUp ? "warm-up" : "round", run, f1, f8, ourScan.seconds, static_cast<long long>(ourScan.peakKiB / 1024),
            gduSeconds, duSeconds, ncduSeconds, ourJunk.seconds, static_cast<long long>(ourJunk.count), fdSeconds,
            fdOneSeconds, static_cast<long long>(fdLines), findSeconds, static_cast<long long>(findLines),
            ourSize.seconds, ourEvery.seconds, static_cast<long long>(ourEvery.peakKiB / 1024));
        std::fflush(stdout);
        // In every round, warm-up included, the scan's file count and GetFolderSize's byte count
        // must equal the floor walk's, or the run stops with exit code 1.
        if (ourScan.count != tree.files || ourSize.count != tree.bytes) {
            std::fprintf(stderr, "counted %lld files and %lld bytes, the tree holds %lld files and %lld bytes\n",
                         static_cast<long long>(ourScan.count), static_cast<long long>(ourSize.count),
                         static_cast<long long>(tree.files), static_cast<long long>(tree.bytes));
            return 1;
        }
        if (warmUp) {
            continue;
        }
        floor1.push_back(f1);
        floor8.push_back(f8);
        scan.push_back(ourScan.seconds);
        scanPeak = std::max(scanPeak, ourScan.peakKiB);
        // The start memory and row count come from the latest round; the scan's peak is the
        // highest over all rounds.
        scanStart = ourScan.startKiB;
        gdu.push_back(gduSeconds);
        ncdu.push_back(ncduSeconds);
        du.push_back(duSeconds);
        junk.push_back(ourJunk.seconds);
        junkRows = ourJunk.count;
        fdDefault.push_back(fdSeconds);
        fdOne.push_back(fdOneSeconds);
        find.push_back(findSeconds);
        size.push_back(ourSize.seconds);
        every.push_back(ourEvery.seconds);
        sizeBytes = ourSize.count;
    }

    // fd is credited with the faster of its two medians.
    const double fdBest = std::min(median(fdDefault), median(fdOne));
    std::printf("\nmedians of %d rounds, %lld files in %d folders:\n", runs, static_cast<long long>(tree.files),
                folders);
    std::printf("  floor (getdents64 + statx): 1 thread %.3f s, 8 threads %.3f s\n", median(floor1), median(floor8));
    // Each ratio divides our median by the peer's, so below 1.0 means ours is faster; the targets
    // are only printed, not checked.
    std::printf("  folder statistics: %.3f s = %.2f x gdu (%.3f s) [target <= 1.0], %.2f x the 8-thread floor "
                "[target <= 2.0], %.2f x du -sb (%.3f s), %.2f x ncdu (%.3f s); peak memory %lld MB (%lld MB before "
                "the scan) [target <= "
                "64 MB]\n",
                median(scan), median(scan) / median(gdu), median(gdu), median(scan) / median(floor8),
                median(scan) / median(du), median(du), median(scan) / median(ncdu), median(ncdu),
                static_cast<long long>(scanPeak / 1024), static_cast<long long>(scanStart / 1024));
    std::printf("  junk search: %.3f s (%lld rows) = %.2f x fd (%.3f s: default %.3f s, -j1 %.3f s; %lld paths) "
                "[target <= 1.0], %.2f x find -iname (%.3f s, %lld paths) [target <= 1.0]\n",
                median(junk), static_cast<long long>(junkRows), median(junk) / fdBest, fdBest, median(fdDefault),
                median(fdOne), static_cast<long long>(fdLines), median(junk) / median(find), median(find),
                static_cast<long long>(findLines));
    std::printf("  GetFolderSize: %.3f s (%lld bytes) = %.2f x du -sb [target <= 0.5; the older bar 1.3]\n",
                median(size), static_cast<long long>(sizeBytes), median(size) / median(du));
    std::printf("  file search of every file (big files, duplicates): %.3f s for %lld rows\n", median(every),
                static_cast<long long>(tree.files));
    // Only a temporary tree is removed; a --keep folder stays.
    if (keep.isEmpty()) {
        QDir(base).removeRecursively();
    }
    return 0;
}
