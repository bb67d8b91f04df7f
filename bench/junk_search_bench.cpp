// Times the junk search's folder walk (TFileSearcher::Execute with the
// default junk groups) beside `find` with the equivalent -iname patterns on
// the same tree.
//
//   build/bench/junk_search_bench [--files N] [--runs R] [--all-groups]
//
// The tree (N files, default 200 000, in 2 000 folders three levels deep;
// about one file in twenty is junk) is made in a temporary folder and mapped
// as drive T: in a temporary prefix; nothing outside it is touched. Each
// tool runs R times (default 5) in turns on a warm cache; the best time of
// each, their ratio and both hit counts are printed. --all-groups enables
// the two default groups that start disabled, on both sides.

#include "engine/DefaultTrashGroups.h"
#include "engine/TFileSearcher.h"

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

const char* const kExtensions[] = {"dat", "txt", "cpp", "h",  "jpg", "png", "doc", "html", "xml", "json",
                                   "js",  "css", "py",  "so", "o",   "a",   "mp3", "pdf",  "zip", ""};
const char* const kJunk[] = {"tmp", "BAK", "old", "~1", "$$$", "temp", "bk!", "log", "err", "Tmp"};

qint64 generate(const QString& hostRoot, qint64 fileCount)
{
    const int fanA = 10;
    const int fanB = 10;
    const int fanC = 20;
    const qint64 leaves = fanA * fanB * fanC;
    const qint64 perLeaf = (fileCount + leaves - 1) / leaves;
    qint64 made = 0;
    for (int a = 0; a < fanA; ++a) {
        for (int b = 0; b < fanB; ++b) {
            for (int c = 0; c < fanC && made < fileCount; ++c) {
                const QString folder = QStringLiteral("%1/Dir%2/sub%3/leaf%4").arg(hostRoot).arg(a).arg(b).arg(c);
                QDir().mkpath(folder);
                for (qint64 i = 0; i < perLeaf && made < fileCount; ++i, ++made) {
                    const bool junk = made % 20 == 7;
                    const char* ext = junk ? kJunk[(made / 20) % 10] : kExtensions[made % 20];
                    QString name = QStringLiteral("file%1").arg(made);
                    if (*ext) {
                        name += QLatin1Char('.') + QLatin1String(ext);
                    }
                    if (made % 997 == 0) {
                        name = QStringLiteral("chklist.ms");
                    }
                    QFile file(folder + QLatin1Char('/') + name);
                    if (!file.open(QIODevice::WriteOnly)) {
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                        std::exit(2);
                    }
                }
            }
        }
    }
    return made;
}

// `find` through the platform's process start; returns the number of paths it printed.
qint64 runFind(const QString& hostRoot, const QStringList& masks, double& seconds)
{
    QString command = QStringLiteral("find %1 -type f (").arg(hostRoot);
    for (qsizetype i = 0; i < masks.size(); ++i) {
        command += (i ? QStringLiteral(" -o -iname ") : QStringLiteral(" -iname ")) + masks[i];
    }
    command += QStringLiteral(" )");
    QElapsedTimer timer;
    timer.start();
    platform::StartOptions options;
    options.captureOutput = true;
    const platform::ProcessHandle process = platform::startProcess(command, options);
    if (process <= 0) {
        std::fprintf(stderr, "cannot start find\n");
        std::exit(2);
    }
    QByteArray output;
    bool atEnd = false;
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        output += platform::readProcessOutput(process, 1 << 20, &atEnd);
    }
    platform::waitForProcess(process, 60000);
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    platform::closeProcessHandle(process);
    return output.count('\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 fileCount = 200000;
    int runs = 5;
    bool allGroups = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size()) {
            fileCount = args[++i].toLongLong();
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--all-groups")) {
            allGroups = true;
        }
    }

    testsupport::TestEnv env;
    const QString hostRoot = env.addDrive('T', 3, QStringLiteral("BENCH"));
    std::printf("generating %lld files under %s ...\n", static_cast<long long>(fileCount), qPrintable(hostRoot));
    const qint64 made = generate(hostRoot, fileCount);

    TFileSearcher searcher;
    InstallDefaultTrashGroups(searcher);
    QStringList masks;
    for (int g = 0; g < searcher.GetGroupCount(); ++g) {
        TMaskItem* group = searcher.GetIncludeGroup(g);
        if (allGroups) {
            group->SetEnabled(true);
        }
        if (group->Enabled) {
            for (const QString& mask : group->Masks) {
                if (!mask.isEmpty()) {
                    masks.append(mask);
                }
            }
        }
    }
    searcher.Folders.Add(QStringLiteral("T:\\"));
    std::printf("tree: %lld files; %lld masks in %d enabled groups\n", static_cast<long long>(made),
                static_cast<long long>(masks.size()), searcher.IncludeGroups.GetEnabledCount());

    double bestOurs = std::numeric_limits<double>::max();
    double bestFind = std::numeric_limits<double>::max();
    qint64 ours = 0;
    qint64 found = 0;
    for (int run = 0; run < runs; ++run) {
        searcher.Results.Clear();
        QElapsedTimer timer;
        timer.start();
        searcher.Execute();
        bestOurs = std::min(bestOurs, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        ours = searcher.Results.Count();
        double findSeconds = 0;
        found = runFind(hostRoot, masks, findSeconds);
        bestFind = std::min(bestFind, findSeconds);
    }
    std::printf("TFileSearcher.Execute: %8.3f s  %lld rows\n", bestOurs, static_cast<long long>(ours));
    std::printf("find -iname:           %8.3f s  %lld paths\n", bestFind, static_cast<long long>(found));
    std::printf("ratio: %.2f x find%s\n", bestOurs / bestFind,
                ours == found ? "" : "  (the hit counts differ: a file of several groups is a row of each)");
    return 0;
}
