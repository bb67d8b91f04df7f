// Times the duplicate search of the cleaner window with content comparison
// (the whole search as the button runs it, offscreen: file search, first
// selection, checksums of the candidates, second selection, numbering)
// beside `fdupes -r -n` on the same tree.
//
//   build/bench/duplicate_search_bench [--files N] [--runs R] [--large L]
//
// The tree: N files (default 20 000) in folders of 100, about one in eight a
// copy in a group of two to four, the other files of random content with
// sizes up to 32 kB, so that many files share a size without sharing their
// content; and L pairs (default 8) of identical 8 MiB files. It is made in
// a temporary folder, mapped as drive T: in a temporary prefix; nothing
// outside is touched. Each tool runs R times (default 3) in turns on a warm
// cache; the best times and both counts of duplicate files are printed.
// Without fdupes installed only the search is timed.

#include "engine/TFileSearcher.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TInfoBox2.h"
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
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const char* const kExtensions[] = {"jpg", "txt", "doc", "zip", "mp3", "png", "pdf"};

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
    qint64 files = 0;
    qint64 duplicates = 0; // files that have a copy
    qint64 bytes = 0;
};

Tree generate(const QString& hostRoot, qint64 fileCount, int largePairs)
{
    QRandomGenerator random(20240501);
    Tree tree;
    auto folderOf = [&](qint64 index) {
        const QString folder = QStringLiteral("%1/Dir%2/sub%3").arg(hostRoot).arg(index / 1000).arg(index / 100 % 10);
        QDir().mkpath(folder);
        return folder;
    };
    qint64 index = 0;
    while (index < fileCount) {
        const bool copies = random.bounded(12) == 0;
        const int count = copies ? 2 + random.bounded(3) : 1;
        const QByteArray content = randomBytes(random, 1 + random.bounded(32768));
        const char* ext = kExtensions[random.bounded(7)];
        for (int c = 0; c < count && index < fileCount; ++c, ++index) {
            writeBytes(QStringLiteral("%1/file%2.%3").arg(folderOf(index)).arg(index).arg(QLatin1String(ext)), content);
            tree.bytes += content.size();
            ++tree.files;
            tree.duplicates += copies ? 1 : 0;
        }
    }
    for (int pair = 0; pair < largePairs; ++pair) {
        const QByteArray content = randomBytes(random, 8 << 20);
        for (int c = 0; c < 2; ++c) {
            const QString folder = QStringLiteral("%1/Large%2").arg(hostRoot).arg(c);
            QDir().mkpath(folder);
            writeBytes(QStringLiteral("%1/movie%2.mp3").arg(folder).arg(pair), content);
            tree.bytes += content.size();
            ++tree.files;
            ++tree.duplicates;
        }
    }
    return tree;
}

// fdupes through the platform's process start; the number of duplicate
// files it listed, or -1 when it is not installed.
qint64 runFdupes(const QString& hostRoot, double& seconds)
{
    const QString command = QStringLiteral("fdupes -r -n -q %1").arg(hostRoot);
    if (platform::resolveCommandLine(command).isEmpty()) {
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    platform::StartOptions options;
    options.captureOutput = true;
    const platform::ProcessHandle process = platform::startProcess(command, options);
    if (process <= 0) {
        return -1;
    }
    QByteArray output;
    bool atEnd = false;
    while (!atEnd) {
        platform::waitForProcessOutput(process, 1000);
        output += platform::readProcessOutput(process, 1 << 20, &atEnd);
    }
    platform::waitForProcess(process, -1);
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    platform::closeProcessHandle(process);
    qint64 files = 0;
    for (const QByteArray& line : output.split('\n')) {
        files += line.isEmpty() ? 0 : 1;
    }
    return files;
}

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
    qint64 fileCount = 20000;
    int runs = 3;
    int largePairs = 8;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size()) {
            fileCount = args[++i].toLongLong();
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--large") && i + 1 < args.size()) {
            largePairs = std::max(0, args[++i].toInt());
        }
    }

    const QString hostRoot = env.addDrive('T', 3, QStringLiteral("BENCH"));
    std::printf("generating %lld files and %d pairs of 8 MiB under %s ...\n", static_cast<long long>(fileCount),
                largePairs, qPrintable(hostRoot));
    const Tree tree = generate(hostRoot, fileCount, largePairs);
    std::printf("tree: %lld files, %lld of them with a copy, %.0f MB\n", static_cast<long long>(tree.files),
                static_cast<long long>(tree.duplicates), static_cast<double>(tree.bytes) / 1e6);

    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::IDYES); });
    StartupWindows windows;
    MainForm->DiskCleanerMClick();
    TDiskClean* cleaner = DiskClean;
    auto* path = new QListWidgetItem(QStringLiteral("T:\\"), cleaner->PathSelector);
    path->setFlags(path->flags() | Qt::ItemIsUserCheckable);
    path->setCheckState(Qt::Checked);
    cleaner->cbCRC32->setChecked(true);
    cleaner->CheckBox12->setChecked(false);

    // The result window is closed as soon as it shows; the checksum stage is
    // timed from the first to the last moment its box is seen.
    qint64 rows = 0;
    QElapsedTimer clock;
    qint64 crcFirst = -1;
    qint64 crcLast = -1;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        if (InfoBox2 && InfoBox2->isVisible()) {
            crcLast = clock.nsecsElapsed();
            crcFirst = crcFirst < 0 ? crcLast : crcFirst;
        }
        if (auto* result = qobject_cast<TCleanResult*>(QApplication::activeModalWidget())) {
            rows = result->SearchResult->Results.Count();
            result->done(2);
        }
    });
    probe.start(0);

    double bestSearch = std::numeric_limits<double>::max();
    double bestCrc = std::numeric_limits<double>::max();
    double bestFdupes = std::numeric_limits<double>::max();
    qint64 fdupesFiles = -1;
    for (int run = 0; run < runs; ++run) {
        crcFirst = crcLast = -1;
        clock.start();
        cleaner->BitBtn10->click();
        bestSearch = std::min(bestSearch, static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (crcFirst >= 0) {
            bestCrc = std::min(bestCrc, static_cast<double>(crcLast - crcFirst) / 1e9);
        }
        double seconds = 0;
        fdupesFiles = runFdupes(hostRoot, seconds);
        if (fdupesFiles >= 0) {
            bestFdupes = std::min(bestFdupes, seconds);
        }
    }
    std::printf("duplicate search (content): %8.3f s  %lld rows; checksum stage about %.3f s\n", bestSearch,
                static_cast<long long>(rows), bestCrc);
    if (fdupesFiles < 0) {
        std::printf("fdupes is not installed: skipped (Debian package fdupes)\n");
        return 0;
    }
    std::printf("fdupes -r -n:               %8.3f s  %lld files\n", bestFdupes, static_cast<long long>(fdupesFiles));
    std::printf("ratio: %.2f x fdupes\n", bestSearch / bestFdupes);
    return 0;
}
