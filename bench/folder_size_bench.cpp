// Times GetFolderSize over a generated tree beside `du -sb` on the same tree.
//
//   build/bench/folder_size_bench [--files N] [--runs R]
//
// The tree (N files, default 100 000, in 1 000 folders three levels deep)
// is made in a temporary folder and mapped as drive T: in a temporary prefix;
// nothing outside that folder is touched. Each tool runs R times (default 5)
// in turns, on a warm cache, and the best time of each is reported with
// their ratio.

#include "core/Tools.h"

#include "platform/Process.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Totals of what generate actually wrote; main checks GetFolderSize's result against bytes, so the
// tree is measured rather than assumed.
struct Tree
{
    qint64 files = 0;
    qint64 folders = 0;
    qint64 bytes = 0;
};

// Spreads fileCount files over a 10 by 10 by 10 fan-out of leaf folders, filling each leaf in
// turn, and returns what it wrote.
Tree generate(const QString& hostRoot, qint64 fileCount)
{
    Tree tree;
    const int fanOut = 10;
    const qint64 leaves = fanOut * fanOut * fanOut;
    // Ceiling division so 1 000 leaves hold every file: 100 000 files give 100 per leaf, 2 500
    // give 3 per leaf, filling 833 leaves with 3 files and leaf 834 with the last one.
    const qint64 perLeaf = (fileCount + leaves - 1) / leaves;
    for (int a = 0; a < fanOut; ++a) {
        for (int b = 0; b < fanOut; ++b) {
            // Once every file is written, this check stops the loop before mkpath, so the
            // remaining leaves are never made.
            for (int c = 0; c < fanOut && tree.files < fileCount; ++c) {
                const QString folder = QStringLiteral("%1/d%2/d%3/d%4").arg(hostRoot).arg(a).arg(b).arg(c);
                QDir().mkpath(folder);
                for (qint64 i = 0; i < perLeaf && tree.files < fileCount; ++i) {
                    QFile file(QStringLiteral("%1/file%2.dat").arg(folder).arg(i));
                    // Sizes cycle through 0 to 4095 from the file's index: file 0 is empty, and
                    // file 1 gets 7919 % 4096 = 3823 bytes.
                    const qint64 size = (tree.files * 7919) % 4096;
                    // A failed open or a short write exits with status 2, because tree.bytes would
                    // no longer match the bytes on disk.
                    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size) {
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                        std::exit(2);
                    }
                    ++tree.files;
                    tree.bytes += size;
                }
            }
        }
    }
    // Counts the full fan-out of 1 + 10 + 100 + 1000 = 1111 folders, whether or not every leaf was
    // made.
    tree.folders = 1 + fanOut + fanOut * fanOut + leaves;
    return tree;
}

// `du -sb` through the platform's process start, its output captured.
qint64 runDu(const QString& hostRoot, double& seconds)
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
    QByteArray output;
    bool atEnd = false;
    // Drains du's output in chunks of up to 64 KiB, waiting up to a second each time, until the
    // platform reports the end.
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        output += platform::readProcessOutput(process, 1 << 16, &atEnd);
    }
    // The timer stops only after this wait, so du's time covers process start, output and exit.
    platform::waitForProcess(process, 10000);
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    platform::closeProcessHandle(process);
    // du -sb prints the byte count, a tab, then the path; the first field becomes the result, or 0
    // if it does not parse.
    return output.split('\t').value(0).trimmed().toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 fileCount = 100000;
    int runs = 5;
    const QStringList args = app.arguments();
    // Options come in flag and value pairs; an unknown flag is skipped with its value, and a
    // trailing flag without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) {
            fileCount = args[i + 1].toLongLong();
        } else if (args[i] == QLatin1String("--runs")) {
            // At least one run, so both best times are set before the ratio is printed.
            runs = std::max(1, args[i + 1].toInt());
        }
    }

    // env must outlive every run, because drive T: resolves to hostRoot only through it.
    testsupport::TestEnv env;
    const QString hostRoot = env.addDrive('T', 3, QStringLiteral("BENCH"));
    std::printf("generating %lld files under %s ...\n", static_cast<long long>(fileCount), qPrintable(hostRoot));
    const Tree tree = generate(hostRoot, fileCount);
    std::printf("tree: %lld files, %lld folders, %lld bytes in files\n", static_cast<long long>(tree.files),
                static_cast<long long>(tree.folders), static_cast<long long>(tree.bytes));

    double bestOurs = std::numeric_limits<double>::max();
    double bestDu = std::numeric_limits<double>::max();
    qint64 ours = 0;
    qint64 du = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ours = GetFolderSize(QStringLiteral("T:\\"), true);
        const double oursSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        double duSeconds = 0;
        // du runs right after GetFolderSize in each round, so both meet the cache in nearly the
        // same state.
        du = runDu(hostRoot, duSeconds);
        std::printf("run %d: GetFolderSize %.3f s, du -sb %.3f s\n", run + 1, oursSeconds, duSeconds);
        bestOurs = std::min(bestOurs, oursSeconds);
        bestDu = std::min(bestDu, duSeconds);
    }
    std::printf("GetFolderSize: %lld bytes in %lld folders (files only)\n", static_cast<long long>(ours),
                static_cast<long long>(FolderList.size()));
    std::printf("du -sb:        %lld bytes (files and folders)\n", static_cast<long long>(du));
    std::printf("best of %d: GetFolderSize %.3f s, du -sb %.3f s, ratio %.2f (targets <= 0.5, the older bar <= 1.30)\n",
                runs, bestOurs, bestDu, bestOurs / bestDu);
    // Only GetFolderSize's total is checked; du's figure also counts folders, so it is printed but
    // never compared.
    if (ours != tree.bytes) {
        std::fprintf(stderr, "GetFolderSize counted %lld bytes, the tree holds %lld\n", static_cast<long long>(ours),
                     static_cast<long long>(tree.bytes));
        return 1;
    }
    return 0;
}
