// Times the cleaner window's duplicate search by content beside `jdupes -r`,
// `rmlint`, `fdupes -r` and `rdfind` on six generated trees, in one run,
// measures the peak memory of each, and checks that all find the same files.
//
//   build/bench/duplicate_search_bench [--runs R] [--trees 123456] [--peers 0]
//
// The trees, each made in turn in a temporary folder mapped as drive T: in
// a temporary prefix (nothing outside is touched) and removed after it:
//   1. 20 000 small files (1 B to 32 kB, so that many share a size without
//      sharing their content) in folders of 100; 30 % of them are copies;
//   2. 200 files of 10 MiB, every 4th a copy of the one before it;
//   3. three files of 1 GiB: two copies and one alike them at both ends;
//   4. 20 000 files of 64 KiB, all of one size, only 2 of them copies;
//   5. the same, all alike in their first 32 KiB;
//   6. 300 000 small files (1 B to 4 kB, 30 % copies) ten to a folder in
//      folders six deep.
// Ours is timed three ways: the search (file search, first selection,
// checksums of the candidates, second selection, numbering: the stages the
// button runs, on a searcher of the same settings, without the windows), the same without
// its file search (the walk), and the whole button in the cleaner window
// (offscreen), with its progress boxes and until the result window has
// shown and is closed, with the longest stretch in which the window took no
// events. One untimed round warms the cache; then R rounds (default 5) run
// every tool one after another, in a rotating order; the medians and their
// ratios are printed. Peak memory (the largest resident size) is measured
// once per tool by /usr/bin/time, ours in a process of its own that runs
// the search alone (and, for comparison, one that only walks the tree, and
// one that reads nothing), jdupes also on an empty folder: the last column
// compares what each grows by over its size before it reads a file. Tools
// that are not installed are skipped (scripts/bench installs them).

#include "core/ProgressDisplay.h"
#include "engine/TFileSearcher.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/DuplicateSearch.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TwinsSearch.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i) {
        bytes[i] = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// The content of original number k of a tree: made again from its number
// for every copy, so that no tree keeps its contents in memory.
QByteArray originalContent(quint32 seed, int k, int maxSize)
{
    QRandomGenerator random(seed + static_cast<quint32>(k) * 7919u);
    return randomBytes(random, 1 + random.bounded(maxSize));
}

struct Tree
{
    const char* title = "";
    qint64 files = 0;
    qint64 bytes = 0;
};

// count files of small random sizes, 30 % of them copies of another, in the
// folders folderOf(i) gives.
Tree smallFiles(const QString& root, const char* title, int count, int maxSize, quint32 seed,
                const std::function<QString(int)>& folderOf)
{
    QRandomGenerator random(seed);
    Tree tree{title};
    int originals = 0;
    QString lastFolder;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QLatin1Char('/') + folderOf(i);
        if (folder != lastFolder) {
            QDir().mkpath(folder);
            lastFolder = folder;
        }
        const int k = i % 10 < 7 ? originals++ : static_cast<int>(random.bounded(static_cast<quint32>(originals)));
        const QByteArray content = originalContent(seed, k, maxSize);
        writeBytes(QStringLiteral("%1/f%2.dat").arg(folder).arg(i), content);
        tree.bytes += content.size();
        ++tree.files;
    }
    return tree;
}

// count files of one size; file i is a copy of file copyOf(i) when that is
// not i; every file begins with the same `common` bytes.
Tree sameSizeFiles(const QString& root, const char* title, int count, qsizetype size, qsizetype common,
                   const std::function<int(int)>& copyOf)
{
    QRandomGenerator random(14002);
    Tree tree{title};
    const QByteArray prefix = randomBytes(random, common);
    std::vector<QByteArray> contents(static_cast<size_t>(count));
    std::vector<char> copied(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        copied[size_t(copyOf(i))] = copyOf(i) != i;
    }
    for (int i = 0; i < count; ++i) {
        if (i % 1000 == 0) {
            QDir().mkpath(QStringLiteral("%1/s%2").arg(root).arg(i / 1000));
        }
        const int source = copyOf(i);
        QByteArray content = source == i ? prefix + randomBytes(random, size - common) : contents[size_t(source)];
        const QString path = QStringLiteral("%1/s%2/m%3.dat").arg(root).arg(i / 1000).arg(i);
        writeBytes(path, content);
        if (copied[size_t(i)]) {
            contents[size_t(i)] = content; // only the originals of copies are kept
        }
        tree.bytes += content.size();
        ++tree.files;
    }
    return tree;
}

// Three files of 1 GiB: a, a copy of a, and one with a's first and last
// 64 MiB and another middle.
Tree gibFiles(const QString& root)
{
    Tree tree{"3 × 1 GiB: 2 copies, 1 alike at both ends"};
    QDir().mkpath(root + QStringLiteral("/gib"));
    const qsizetype chunk = 16 << 20;
    const int chunks = 64;
    QFile files[3];
    for (int f = 0; f < 3; ++f) {
        files[f].setFileName(QStringLiteral("%1/gib/g%2.dat").arg(root).arg(f));
        if (!files[f].open(QIODevice::WriteOnly)) {
            std::exit(2);
        }
    }
    QRandomGenerator random(14003);
    for (int c = 0; c < chunks; ++c) {
        const QByteArray bytes = randomBytes(random, chunk);
        files[0].write(bytes);
        files[1].write(bytes);
        files[2].write(c == chunks / 2 ? randomBytes(random, chunk) : bytes);
    }
    tree.files = 3;
    tree.bytes = 3LL * chunk * chunks;
    return tree;
}

// The files a peer tool listed in duplicate sets (lines that name a file of
// the tree, after skip blank-separated fields), and the peak memory
// /usr/bin/time measured for it when asked; nothing when it is not installed.
struct ToolRun
{
    QSet<QString> files;
    qint64 peakKB = 0;
};

std::optional<ToolRun> runTool(const QString& command, const QString& hostRoot, bool measure, int skip = 0)
{
    const QString line = measure ? QStringLiteral("time -f \"QVPEAK %M\" ") + command : command;
    const QStringList argv = platform::resolveCommandLine(line);
    // The tool itself: a program on the PATH, or ours by its host path.
    const QString program = measure ? argv.value(3) : argv.value(0);
    if (argv.isEmpty() || (!QFile::exists(program) && platform::resolveCommandLine(program).isEmpty())) {
        return std::nullopt;
    }
    platform::StartOptions options;
    options.captureOutput = true;
    const platform::ProcessHandle process = platform::startProcess(line, options);
    if (process <= 0) {
        return std::nullopt;
    }
    QByteArray output;
    bool atEnd = false;
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        output += platform::readProcessOutput(process, 1 << 20, &atEnd);
    }
    platform::waitForProcess(process, -1);
    platform::closeProcessHandle(process);
    ToolRun run;
    for (const QByteArray& raw : output.split('\n')) {
        QByteArray text = raw.trimmed();
        if (text.startsWith("QVPEAK ")) {
            run.peakKB = text.mid(7).toLongLong();
            continue;
        }
        for (int field = 0; field < skip && !text.isEmpty(); ++field) {
            const qsizetype blank = text.indexOf(' ');
            text = blank < 0 ? QByteArray() : text.mid(blank + 1);
        }
        const QString path = QString::fromUtf8(text);
        if (path.startsWith(hostRoot + QLatin1Char('/'))) {
            run.files.insert(path);
        }
    }
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The duplicate search's stages (ui/cleaner/DuplicateSearch.h) as the
// button runs them, with displays that show nothing. The file search is the
// first stage: it ends where the first display call comes.
class QuietProgress final : public ProgressDisplay
{
public:
    QElapsedTimer Started;
    double WalkSeconds = -1;
    void SetText1(const QString&) override { walked(); }
    void SetText2(const QString&) override { walked(); }
    void SetText2Path(const QString&) override { walked(); }
    void SetProgressMax(int) override { walked(); }
    void SetProgressPosition(int) override { walked(); }
    void SetProgressVisible(bool) override { walked(); }
    void SetAbortEnabled(bool) override { walked(); }
    bool IsAborted() const override { return false; }
    void ResetAborted() override {}
    void ShowProgress() override {}
    void HideProgress() override {}

private:
    void walked()
    {
        if (WalkSeconds < 0) {
            WalkSeconds = static_cast<double>(Started.nsecsElapsed()) / 1e9;
        }
    }
};

// Returns the seconds of the file search alone in walkSeconds; with walkOnly
// it stops after the file search.
TFileInfo& searchStages(TFileSearcher& searcher, double* walkSeconds, bool walkOnly = false)
{
    TTwinsOptions options;
    options.Name = false;
    options.Content = true;
    TFileInfo& list = searcher.Results;
    QuietProgress progress;
    progress.Started.start();
    if (walkOnly) {
        list.Clear();
        searcher.Execute();
        progress.SetProgressVisible(false);
    } else {
        DuplicateSearch search(searcher, options, progress);
        NoChecksumDisplay checksums;
        if (search.FindCandidates() == DuplicateSearch::Outcome::Candidates && search.ComputeChecksums(checksums)) {
            search.GroupTwins();
        }
    }
    if (walkSeconds) {
        *walkSeconds = progress.WalkSeconds;
    }
    return list;
}

void prepareSearcher(TFileSearcher& searcher)
{
    searcher.DistinctFiles = true;
    searcher.AddMaskGroup(QStringLiteral("*"), QString(), true);
    searcher.Folders.Add(QStringLiteral("T:\\"));
}

// The search alone in a process of its own, on the tree at hostRoot, for
// its peak memory: "walk" stops after the file search, "idle" does nothing.
int runChild(int argc, char** argv, const QString& hostRoot, const QString& what)
{
    testsupport::TestEnv env;
    QCoreApplication app(argc, argv);
    env.addDrive('T', 3, QStringLiteral("BENCH"), hostRoot);
    if (what == QLatin1String("idle")) {
        return 0;
    }
    TFileSearcher searcher;
    prepareSearcher(searcher);
    double walk = 0;
    QElapsedTimer timer;
    timer.start();
    const TFileInfo& list = searchStages(searcher, &walk, what == QLatin1String("walk"));
    std::printf("%d\n", list.Count());
    std::fprintf(stderr, "walk %.3f s, the rest %.3f s\n", walk,
                 static_cast<double>(timer.nsecsElapsed()) / 1e9 - walk);
    return 0;
}

std::optional<Tree> makeTree(char which, const QString& hostRoot)
{
    Tree tree;
    switch (which) {
    case '1':
        tree = smallFiles(hostRoot, "20 000 small files, 30 % copies", 20000, 32768, 14001,
                          [](int i) { return QStringLiteral("d%1/e%2").arg(i / 1000).arg(i / 100 % 10); });
        break;
    case '2':
        tree = sameSizeFiles(hostRoot, "200 × 10 MiB, every 4th a copy", 200, 10 << 20, 0,
                             [](int i) { return i % 4 == 3 ? i - 1 : i; });
        break;
    case '3':
        tree = gibFiles(hostRoot);
        break;
    case '4':
        tree = sameSizeFiles(hostRoot, "20 000 × 64 KiB, one size, 2 copies", 20000, 64 << 10, 0,
                             [](int i) { return i == 19999 ? 0 : i; });
        break;
    case '5':
        tree = sameSizeFiles(hostRoot, "the same, all alike in the first 32 KiB", 20000, 64 << 10, 32 << 10,
                             [](int i) { return i == 19999 ? 0 : i; });
        break;
    case '6':
        tree = smallFiles(hostRoot, "300 000 small files, 30 % copies, folders 6 deep", 300000, 4096, 14006, [](int i) {
            QString folder;
            for (int level = 0, leaf = i / 10; level < 6; ++level, leaf /= 6) {
                folder += QStringLiteral("l%1%2/").arg(level).arg(leaf % 6);
            }
            folder.chop(1);
            return folder;
        });
        break;
    default:
        return std::nullopt;
    }
    return tree;
}

struct Tool
{
    Tool(QString toolName, std::function<QSet<QString>()> toolRun) : name(std::move(toolName)), run(std::move(toolRun))
    {}
    QString name;
    std::function<QSet<QString>()> run;
    std::vector<double> seconds;
    QSet<QString> found;
    bool missing = false;
    qint64 peakKB = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 4 && QByteArray(argv[1]) == "--make-tree") {
        // Only makes tree N in an existing folder (for profiling by hand).
        const std::optional<Tree> tree = makeTree(argv[2][0], QString::fromLocal8Bit(argv[3]));
        return tree ? 0 : 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The sandbox first: the application takes its runtime folder from it.
    testsupport::TestEnv env;
    // The offscreen platform's notes on raising windows are noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtWarningMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    });
    QApplication app(argc, argv);
    int runs = 5;
    QString trees = QStringLiteral("123456");
    bool withPeers = true;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--trees")) {
            trees = args[i + 1];
        } else if (args[i] == QLatin1String("--peers")) {
            withPeers = args[i + 1] != QLatin1String("0"); // 0: ours alone, for a quick look
        }
    }
    const QString self = QCoreApplication::applicationFilePath();

    const QString hostRoot = env.addDrive('T', 3, QStringLiteral("BENCH"));
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::IDYES); });
    StartupWindows windows;
    MainForm->DiskCleanerMClick();
    TDiskClean* cleaner = DiskClean;
    auto* path = new QListWidgetItem(QStringLiteral("T:\\"), cleaner->PathSelector);
    path->setFlags(path->flags() | Qt::ItemIsUserCheckable);
    path->setCheckState(Qt::Checked);
    // Content only, every file: one group of all names.
    cleaner->cbCRC32->setChecked(true);
    cleaner->CheckBox12->setChecked(false);
    cleaner->TwinsSearcher->ClearGroups();
    cleaner->TwinsSearcher->AddMaskGroup(QStringLiteral("*"), QString(), true);
    cleaner->FillTwinsGroupSelector();
    for (int i = 1; i < cleaner->TwinsGroupSelector->count(); ++i) {
        cleaner->TwinsGroupSelector->item(i)->setCheckState(Qt::Checked);
    }

    // The host paths of a result list's rows.
    const auto filesOf = [&](const TFileInfo& list) {
        QSet<QString> files;
        for (int i = 0; i < list.Count(); ++i) {
            QString file = list.Items(i)->GetFullName().mid(3);
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            files.insert(hostRoot + QLatin1Char('/') + file);
        }
        return files;
    };
    // Closes the result window, and measures the longest stretch without
    // window events while the window's search runs.
    QSet<QString> ours;
    bool windowRunning = false;
    QElapsedTimer sinceEvent;
    qint64 longestPauseNs = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        if (windowRunning) {
            longestPauseNs = std::max(longestPauseNs, sinceEvent.nsecsElapsed());
            sinceEvent.start();
        }
        if (auto* result = qobject_cast<TCleanResult*>(QApplication::activeModalWidget())) {
            ours = filesOf(result->SearchResult->Results);
            result->done(2);
            // The time the list's paths take here is the benchmark's own.
            sinceEvent.start();
        }
    });
    probe.start(1);

    TFileSearcher searcher;
    prepareSearcher(searcher);
    std::vector<double> withoutWalk;
    std::vector<qint64> pauses;
    std::vector<Tool> tools;
    tools.emplace_back(QStringLiteral("search"), [&] {
        double walk = 0;
        QElapsedTimer timer;
        timer.start();
        const QSet<QString> found = filesOf(searchStages(searcher, &walk));
        withoutWalk.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9 - walk);
        return found;
    });
    tools.emplace_back(QStringLiteral("window"), [&] {
        ours.clear();
        longestPauseNs = 0;
        windowRunning = true;
        sinceEvent.start();
        cleaner->BitBtn10->click();
        windowRunning = false;
        pauses.push_back(longestPauseNs);
        return ours;
    });
    struct Peer
    {
        const char* name;
        QString command;
        int skip;
    };
    const Peer peers[] = {
        {"jdupes -r", QStringLiteral("jdupes -r -q \"%1\""), 0},
        {"rmlint", QStringLiteral("rmlint -T df -o fdupes \"%1\""), 0},
        {"fdupes -r", QStringLiteral("fdupes -r -q \"%1\""), 0},
        // Its results file to standard output: "DUPTYPE_... id depth size device inode priority name".
        {"rdfind", QStringLiteral("rdfind -outputname /dev/stdout \"%1\""), 7},
    };
    for (const Peer& peer : peers) {
        const QString command = peer.command.arg(hostRoot);
        const int skip = peer.skip;
        tools.emplace_back(QString::fromUtf8(peer.name), [command, skip, hostRoot] {
            const std::optional<ToolRun> run = runTool(command, hostRoot, false, skip);
            return run ? run->files : QSet<QString>{QStringLiteral("-")};
        });
    }

    std::printf("Wall time, medians of %d rounds; in brackets the whole button in the window and its longest pause\n\n",
                runs);
    std::printf(
        "| Tree | Quorvelle: search | without the walk | whole button (pause) | jdupes -r | rmlint | fdupes -r | "
        "rdfind | ÷ best peer | files found |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    QStringList memoryRows;
    bool allEqual = true;
    for (const QChar which : trees) {
        QDir(hostRoot).removeRecursively();
        QDir().mkpath(hostRoot);
        const std::optional<Tree> made = makeTree(which.toLatin1(), hostRoot);
        if (!made) {
            continue;
        }
        const Tree tree = *made;
        std::fprintf(stderr, "tree %c: %lld files, %.0f MB\n", which.toLatin1(), static_cast<long long>(tree.files),
                     static_cast<double>(tree.bytes) / 1e6);
        withoutWalk.clear();
        pauses.clear();
        for (Tool& tool : tools) {
            tool.seconds.clear();
            tool.missing = !withPeers && &tool - tools.data() >= 2;
            tool.found = tool.missing ? QSet<QString>() : tool.run(); // warms the cache
            tool.missing = tool.missing || tool.found.contains(QStringLiteral("-"));
        }
        withoutWalk.clear();
        pauses.clear();
        for (int run = 0; run < runs; ++run) {
            for (size_t k = 0; k < tools.size(); ++k) {
                Tool& tool = tools[(k + static_cast<size_t>(run)) % tools.size()];
                if (tool.missing) {
                    continue;
                }
                QElapsedTimer timer;
                timer.start();
                const QSet<QString> found = tool.run();
                tool.seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
                if (found != tool.found) {
                    std::fprintf(stderr, "%s found other files in run %d\n", qPrintable(tool.name), run + 1);
                    allEqual = false;
                }
            }
        }

        // Peak memory: ours alone in a process, then each peer.
        const QString child = QStringLiteral("\"%1\" --child \"%2\" ").arg(self, hostRoot);
        qint64 ourPeak = 0;
        qint64 walkPeak = 0;
        qint64 idlePeak = 0;
        if (const auto run = runTool(child + QStringLiteral("search"), hostRoot, true)) {
            ourPeak = run->peakKB;
        }
        if (const auto run = runTool(child + QStringLiteral("walk"), hostRoot, true)) {
            walkPeak = run->peakKB;
        }
        if (const auto run = runTool(child + QStringLiteral("idle"), hostRoot, true)) {
            idlePeak = run->peakKB;
        }
        for (size_t k = 2; k < tools.size(); ++k) {
            if (!tools[k].missing) {
                const auto run = runTool(peers[k - 2].command.arg(hostRoot), hostRoot, true, peers[k - 2].skip);
                tools[k].peakKB = run ? run->peakKB : 0;
            }
        }
        // jdupes' own size before it reads a file: on an empty folder.
        qint64 jdupesIdle = 0;
        if (!tools[2].missing) {
            const QString empty = hostRoot + QStringLiteral("-empty");
            QDir().mkpath(empty);
            if (const auto run = runTool(peers[0].command.arg(empty), empty, true)) {
                jdupesIdle = run->peakKB;
            }
            QDir(empty).removeRecursively();
        }

        const double ourSeconds = median(tools[0].seconds);
        double best = 0;
        QString bestName;
        QString agreement = QStringLiteral("%1").arg(tools[0].found.size());
        bool treeEqual = true;
        std::printf("| %s | %.3f s | %.3f s | %.3f s (%.0f ms)", tree.title, ourSeconds, median(withoutWalk),
                    median(tools[1].seconds),
                    static_cast<double>(*std::max_element(pauses.begin(), pauses.end())) / 1e6);
        for (size_t k = 2; k < tools.size(); ++k) {
            if (tools[k].missing) {
                std::printf(" | –");
                continue;
            }
            const double peer = median(tools[k].seconds);
            std::printf(" | %.3f s", peer);
            if (bestName.isEmpty() || peer < best) {
                best = peer;
                bestName = tools[k].name;
            }
            if (tools[k].found != tools[0].found) {
                treeEqual = false;
                agreement += QStringLiteral(", %1 by %2").arg(tools[k].found.size()).arg(tools[k].name);
            }
        }
        if (tools[1].found != tools[0].found) {
            treeEqual = false;
            agreement += QStringLiteral(", %1 by the window").arg(tools[1].found.size());
        }
        allEqual = allEqual && treeEqual;
        std::printf(" | %.2f (%s) | %s |\n", best > 0 ? ourSeconds / best : 0.0, qPrintable(bestName),
                    qPrintable(agreement + (treeEqual ? QStringLiteral(", the same by all") : QString())));
        std::fflush(stdout);

        QString memory = QStringLiteral("| %1 | %2 MB (walk %3 MB, idle %4 MB)")
                             .arg(QString::fromUtf8(tree.title))
                             .arg(ourPeak / 1024.0, 0, 'f', 1)
                             .arg(walkPeak / 1024.0, 0, 'f', 1)
                             .arg(idlePeak / 1024.0, 0, 'f', 1);
        for (size_t k = 2; k < tools.size(); ++k) {
            memory += tools[k].missing ? QStringLiteral(" | –")
                                       : QStringLiteral(" | %1 MB").arg(tools[k].peakKB / 1024.0, 0, 'f', 1);
        }
        const qint64 jdupesPeak = tools[2].missing ? 0 : tools[2].peakKB;
        const qint64 jdupesGrowth = jdupesPeak - jdupesIdle;
        memory += QStringLiteral(" | %1 | %2 B | %3 |")
                      .arg(jdupesPeak > 0 ? QString::number(double(ourPeak) / double(jdupesPeak), 'f', 2) : "–")
                      .arg((ourPeak - idlePeak) * 1024 / std::max<qint64>(1, tree.files))
                      .arg(jdupesPeak > 0 && jdupesGrowth > 0
                               ? QString::number(double(ourPeak - idlePeak) / double(jdupesGrowth), 'f', 2)
                               : "–");
        memoryRows << memory;
    }
    std::printf("\nPeak memory (largest resident size)\n\n");
    std::printf("| Tree | Quorvelle: search | jdupes -r | rmlint | fdupes -r | rdfind | ÷ jdupes | per file "
                "(less idle) | ÷ jdupes, each less its size before reading |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const QString& row : memoryRows) {
        std::printf("%s\n", qPrintable(row));
    }
    QDir(hostRoot).removeRecursively();
    return allEqual ? 0 : 1;
}
