// Times the cleaner window's duplicate search by content beside `jdupes -r`,
// `rmlint` and `fdupes -r` on three generated trees, in one run, and checks
// that all four find the same files.
//
//   build/bench/duplicate_search_bench [--runs R] [--trees 123]
//
// The trees, each made in turn in a temporary folder mapped as drive T: in
// a temporary prefix (nothing outside is touched) and removed after it:
//   1. 20 000 small files (1 B to 32 kB, so that many share a size without
//      sharing their content) in folders of 100; 30 % of them are copies;
//   2. 200 files of 10 MiB, every 4th a copy of the one before it;
//   3. 100 files of 10 MiB, all of one size, only 2 of them copies.
// Ours is timed twice: the search (file search, first selection, checksums
// of the candidates, second selection, numbering: the stages the button
// runs, on the same searcher, without the windows) and, in brackets, the
// whole button in the cleaner window (offscreen), with its progress boxes
// and until the result window has shown and is closed. One untimed round
// warms the cache; then R rounds (default 5) run the five one after another,
// in a rotating order; the medians and their ratios are printed. Tools that
// are not installed are skipped (scripts/bench installs them).

#include "engine/TFileSearcher.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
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

struct Tree
{
    const char* title;
    qint64 files = 0;
    qint64 bytes = 0;
};

// 20 000 files: 14 000 of their own content, 6 000 copies of one of them.
Tree smallFiles(const QString& root)
{
    QRandomGenerator random(14001);
    Tree tree{"20 000 small files, 30 % copies"};
    std::vector<QByteArray> originals;
    for (int i = 0; i < 20000; ++i) {
        const QString folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(i / 1000).arg(i / 100 % 10);
        if (i % 100 == 0) {
            QDir().mkpath(folder);
        }
        QByteArray content;
        if (i % 10 < 7) {
            originals.push_back(randomBytes(random, 1 + random.bounded(32768)));
            content = originals.back();
        } else {
            content = originals[random.bounded(static_cast<quint32>(originals.size()))];
        }
        writeBytes(QStringLiteral("%1/f%2.dat").arg(folder).arg(i), content);
        tree.bytes += content.size();
        ++tree.files;
    }
    return tree;
}

// count files of 10 MiB; file i is a copy of file copyOf(i) when that is not i.
Tree largeFiles(const QString& root, const char* title, int count, const std::function<int(int)>& copyOf)
{
    QRandomGenerator random(14002);
    Tree tree{title};
    QDir().mkpath(root + QStringLiteral("/big"));
    std::vector<QByteArray> contents(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int source = copyOf(i);
        const QByteArray content = source == i ? randomBytes(random, 10 << 20) : contents[static_cast<size_t>(source)];
        contents[static_cast<size_t>(i)] = content;
        writeBytes(QStringLiteral("%1/big/m%2.dat").arg(root).arg(i), content);
        tree.bytes += content.size();
        ++tree.files;
    }
    return tree;
}

// A peer tool through the platform's process start: the files it listed in
// duplicate sets (lines that name a file of the tree), or {"-"} when it is
// not installed.
QSet<QString> runTool(const QString& command, const QString& hostRoot)
{
    if (platform::resolveCommandLine(command).isEmpty()) {
        return {QStringLiteral("-")};
    }
    platform::StartOptions options;
    options.captureOutput = true;
    const platform::ProcessHandle process = platform::startProcess(command, options);
    if (process <= 0) {
        return {QStringLiteral("-")};
    }
    QByteArray output;
    bool atEnd = false;
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        output += platform::readProcessOutput(process, 1 << 20, &atEnd);
    }
    platform::waitForProcess(process, -1);
    platform::closeProcessHandle(process);
    QSet<QString> files;
    for (const QByteArray& line : output.split('\n')) {
        const QString path = QString::fromUtf8(line.trimmed());
        if (path.startsWith(hostRoot + QLatin1Char('/'))) {
            files.insert(path);
        }
    }
    return files;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
};

} // namespace

int main(int argc, char** argv)
{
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
    QString trees = QStringLiteral("123");
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--trees")) {
            trees = args[i + 1];
        }
    }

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
    QSet<QString> ours;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        if (auto* result = qobject_cast<TCleanResult*>(QApplication::activeModalWidget())) {
            ours = filesOf(result->SearchResult->Results);
            result->done(2);
        }
    });
    probe.start(1);

    // The search's own stages, in the order and with the searcher settings
    // of the button, without the windows that show their progress.
    TFileSearcher searcher;
    searcher.DistinctFiles = true;
    searcher.AddMaskGroup(QStringLiteral("*"), QString(), true);
    searcher.Folders.Add(QStringLiteral("T:\\"));
    const auto search = [&] {
        TTwinsOptions options;
        options.Name = false;
        options.Content = true;
        TFileInfo& list = searcher.Results;
        list.Clear();
        searcher.Execute();
        SortTwins(list, options, false);
        DeleteEmptyTwins(list, nullptr);
        const auto firstPass = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
            return TwinsFirstPassEqual(a, b, options);
        };
        KeepTwinRuns(list, firstPass, nullptr);
        ComputeTwinChecksums(list, options, {});
        SortTwins(list, options, true);
        const auto fullKey = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
            return TwinsFullKeyEqual(a, b, options);
        };
        KeepTwinRuns(list, fullKey, nullptr);
        NumberTwinGroups(list, options, nullptr);
        return filesOf(list);
    };

    std::vector<Tool> tools;
    tools.emplace_back(QStringLiteral("search"), search);
    tools.emplace_back(QStringLiteral("window"), [&] {
        ours.clear();
        cleaner->BitBtn10->click();
        return ours;
    });
    tools.emplace_back(QStringLiteral("jdupes -r"),
                       [&] { return runTool(QStringLiteral("jdupes -r -q \"%1\"").arg(hostRoot), hostRoot); });
    tools.emplace_back(QStringLiteral("rmlint"), [&] {
        return runTool(QStringLiteral("rmlint -T df -o fdupes \"%1\"").arg(hostRoot), hostRoot);
    });
    tools.emplace_back(QStringLiteral("fdupes -r"),
                       [&] { return runTool(QStringLiteral("fdupes -r -q \"%1\"").arg(hostRoot), hostRoot); });

    std::printf("| Tree | Quorvelle: search (whole button) | jdupes -r | rmlint | fdupes -r | ÷ jdupes | ÷ rmlint | "
                "÷ fdupes | files found |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    bool allEqual = true;
    for (const QChar which : trees) {
        QDir(hostRoot).removeRecursively();
        QDir().mkpath(hostRoot);
        Tree tree;
        if (which == QLatin1Char('1')) {
            tree = smallFiles(hostRoot);
        } else if (which == QLatin1Char('2')) {
            tree = largeFiles(hostRoot, "200 × 10 MiB, every 4th a copy", 200,
                              [](int i) { return i % 4 == 3 ? i - 1 : i; });
        } else if (which == QLatin1Char('3')) {
            tree = largeFiles(hostRoot, "100 × 10 MiB, all one size, only 2 copies", 100,
                              [](int i) { return i >= 98 ? i - 98 : i; });
        } else {
            continue;
        }
        std::fprintf(stderr, "tree %c: %lld files, %.0f MB\n", which.toLatin1(), static_cast<long long>(tree.files),
                     static_cast<double>(tree.bytes) / 1e6);
        for (Tool& tool : tools) {
            tool.seconds.clear();
            tool.found = tool.run(); // warms the cache
            tool.missing = tool.found.contains(QStringLiteral("-"));
        }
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
        const double ourSeconds = median(tools[0].seconds);
        const double windowSeconds = median(tools[1].seconds);
        QString agreement = QStringLiteral("%1").arg(tools[0].found.size());
        std::printf("| %s | %.3f s (%.3f s)", tree.title, ourSeconds, windowSeconds);
        for (size_t k = 2; k < tools.size(); ++k) {
            if (tools[k].missing) {
                std::printf(" | –");
                continue;
            }
            std::printf(" | %.3f s", median(tools[k].seconds));
            if (tools[k].found != tools[0].found || tools[1].found != tools[0].found) {
                allEqual = false;
                agreement += QStringLiteral(", %1 by %2").arg(tools[k].found.size()).arg(tools[k].name);
            }
        }
        for (size_t k = 2; k < tools.size(); ++k) {
            if (tools[k].missing) {
                std::printf(" | –");
            } else {
                const double peer = median(tools[k].seconds);
                std::printf(" | %.2f (%.2f)", ourSeconds / peer, windowSeconds / peer);
            }
        }
        std::printf(" | %s |\n", qPrintable(agreement + (allEqual ? QStringLiteral(", the same by all") : QString())));
        std::fflush(stdout);
    }
    QDir(hostRoot).removeRecursively();
    return allEqual ? 0 : 1;
}
