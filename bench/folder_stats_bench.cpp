// Times the folder-statistics scan over a generated tree beside `du -sb`.
//
//   build/bench/folder_stats_bench [--files N] [--runs R]
//
// The tree (N files, default 100 000, with a dozen extensions, in 20 top
// folders of 50 folders each) is made in a temporary folder and mapped as
// drive T: in a temporary prefix; nothing outside that folder is touched.
// After one untimed round that warms the cache, timed R times each
// (default 5) in turns, medians kept:
//   - one measuring walk of the whole tree with the extension totals
//     (GetDirInfo);
//   - the whole scan of the tree's root (ScanFolder), which measures the root
//     and each top folder in one walk of the tree;
//   - `du -sb` on the same tree.

#include "ui/info/DiskInfoScan.h"

#include "platform/Process.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Totals written by makeTree; main compares them with the walk's byte and file counts and with the
// scan's first entry.
struct Tree
{
    qint64 files = 0;
    qint64 bytes = 0;
};

// Builds 20 top folders with 50 subfolders each, every one ending in a leaf folder that holds the
// files, so only the 1 000 leaves hold files.
Tree makeTree(const QString& hostRoot, qint64 fileCount)
{
    // Twelve extensions, including none, a double ".tar.gz" and mixed case; file n takes entry n %
    // 12, so consecutive files rotate through them.
    static const char* const extensions[] = {".txt", ".jpg", ".PNG", ".doc", ".pdf",    ".mp3",
                                             ".zip", ".cpp", ".h",   "",     ".tar.gz", ".Dat"};
    const int tops = 20;
    const int perTop = 50;
    // Ceiling division over the 1 000 leaves: the default 100 000 files give 100 per leaf.
    const qint64 perFolder = (fileCount + tops * perTop - 1) / (tops * perTop);
    Tree tree;
    for (int t = 0; t < tops && tree.files < fileCount; ++t) {
        for (int f = 0; f < perTop && tree.files < fileCount; ++f) {
            const QString folder = QStringLiteral("%1/top%2/sub%3/leaf").arg(hostRoot).arg(t).arg(f);
            if (!QDir().mkpath(folder)) {
                std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
                std::exit(2);
            }
            for (qint64 i = 0; i < perFolder && tree.files < fileCount; ++i) {
                const char* ext = extensions[tree.files % std::size(extensions)];
                QFile file(QStringLiteral("%1/f%2%3").arg(folder).arg(i).arg(QLatin1String(ext)));
                // Sizes cycle through 0 to 2047: file 1 gets 131 bytes, and file 16 gets 2096 %
                // 2048 = 48.
                const qint64 size = (tree.files * 131) % 2048;
                if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'q')) != size) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                    std::exit(2);
                }
                ++tree.files;
                tree.bytes += size;
            }
        }
    }
    return tree;
}

// Sorts its own copy; an even count averages the middle two, so {1, 3, 2, 4} gives 2.5. Runs is at
// least 1, so the vector is never empty here.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsOf(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Unlike the GetFolderSize bench, du's output is read only to drain the pipe and is then dropped;
// only the elapsed time is returned.
double timeDu(const QString& hostRoot)
{
    QElapsedTimer timer;
    timer.start();
    platform::StartOptions options;
    options.captureOutput = true;
    const platform::ProcessHandle process =
        platform::startProcess(QStringLiteral("du -sb \"%1\"").arg(hostRoot), options);
    if (process <= 0) {
        std::fprintf(stderr, "cannot start du\n");
        std::exit(2);
    }
    bool atEnd = false;
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        platform::readProcessOutput(process, 1 << 16, &atEnd);
    }
    platform::waitForProcess(process, 10000);
    platform::closeProcessHandle(process);
    return secondsOf(timer);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 fileCount = 100000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) {
            // At least one file, so the generated tree is never empty.
            fileCount = std::max<qint64>(1, args[i + 1].toLongLong());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }

    testsupport::TestEnv env;
    const QString hostRoot = env.addDrive('T', 3, QStringLiteral("BENCH"));
    std::printf("generating %lld files under %s ...\n", static_cast<long long>(fileCount), qPrintable(hostRoot));
    const Tree tree = makeTree(hostRoot, fileCount);

    std::vector<double> walkTimes;
    std::vector<double> scanTimes;
    std::vector<double> duTimes;
    DiskInfoScan scan;
    // An untimed du round warms the cache before the first timed round.
    timeDu(hostRoot);
    qint64 size = 0;
    qint32 files = 0;
    qint32 folders = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Each run gets its own TExtInfo, declared inside the loop, for GetDirInfo to fill.
        TExtInfo exts;
        // size, files and folders are outputs; the values left by the last run are the ones
        // printed and checked after the loop.
        const bool walked = scan.GetDirInfo(QStringLiteral("T:\\"), size, files, folders, &exts, true);
        const double walkSeconds = secondsOf(timer);

        timer.restart();
        // Each scan is given a new BeginRun() value, then timed on its own after the walk.
        const bool scanned = scan.ScanFolder(QStringLiteral("T:\\"), scan.BeginRun());
        const double scanSeconds = secondsOf(timer);

        const double duSeconds = timeDu(hostRoot);
        std::printf("run %d: walk %.3f s (%d extensions), scan %.3f s (%d folders), du -sb %.3f s\n", run + 1,
                    walkSeconds, exts.Count(), scanSeconds, scan.DirInfo->Count(), duSeconds);
        // Checked after the run's line is printed, so the timings of a failed run still appear
        // before the exit with status 1.
        if (!walked || !scanned) {
            std::fprintf(stderr, "the walk or the scan did not run to its end\n");
            return 1;
        }
        walkTimes.push_back(walkSeconds);
        scanTimes.push_back(scanSeconds);
        duTimes.push_back(duSeconds);
    }
    std::printf("tree: %lld files, %d folders, %lld bytes in files\n", static_cast<long long>(files), folders,
                static_cast<long long>(size));
    const double walkMedian = median(walkTimes);
    const double scanMedian = median(scanTimes);
    const double duMedian = median(duTimes);
    std::printf("median of %d: walk %.3f s (%.2f x du -sb), whole scan %.3f s (%.2f x du -sb), du -sb %.3f s\n", runs,
                walkMedian, walkMedian / duMedian, scanMedian, scanMedian / duMedian, duMedian);
    // The run passes only if the walk's bytes and file count and the Size of DirInfo's first item
    // after the last scan all match what makeTree wrote.
    if (size != tree.bytes || files != tree.files || scan.DirInfo->Items(0)->Size != tree.bytes) {
        std::fprintf(stderr, "counted %lld bytes in %d files, the tree holds %lld bytes in %lld files\n",
                     static_cast<long long>(size), files, static_cast<long long>(tree.bytes),
                     static_cast<long long>(tree.files));
        return 1;
    }
    return 0;
}
