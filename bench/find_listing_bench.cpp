// Times a recursive size walk through the platform's find-first listing
// beside `du -sb` on the same tree:
//   find_listing_bench [files=100000] [host folder, "" for a temporary one] [runs=7]
// A tree of that many files is generated in a temporary folder, or in the
// given folder when it does not exist yet (kept for later runs). One untimed
// round of each side warms the cache; then each round times `du -sb`, the
// listing walk and the walk with a find per file one after another, in a
// rotating order, so both sides meet the same state of the machine. The
// medians and the median of the rounds' ratios are printed.

#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sums the files below a folder, one listing per folder, links not followed.
// With perFileFind, each size comes from a find of its own full path instead.
qint64 walk(const QString& folder, qint64& files, bool perFileFind)
{
    qint64 total = 0;
    platform::FindHandle find;
    platform::FindData data;
    QStringList subfolders;
    for (bool ok = find.findFirst(folder + "*.*", platform::faAnyFile, data); ok; ok = find.findNext(data)) {
        if (data.attributes & platform::faDirectory) {
            if (!data.isSymLink && data.name != "." && data.name != "..") {
                subfolders << folder + data.name + "\\";
            }
            continue;
        }
        if (perFileFind) {
            platform::FindHandle single;
            platform::FindData one;
            if (single.findFirst(folder + data.name, platform::faAnyFile, one)) {
                total += one.size;
            }
        } else {
            total += data.size;
        }
        ++files;
    }
    find.close();
    for (const QString& sub : subfolders) {
        total += walk(sub, files, perFileFind);
    }
    return total;
}

void generate(const QString& root, int count)
{
    const int perFolder = 100;
    for (int i = 0; i < count; ++i) {
        const QString folder = QString("%1/d%2/e%3").arg(root).arg(i / 10000).arg((i / perFolder) % 100);
        if (i % perFolder == 0) {
            QDir().mkpath(folder);
        }
        QFile file(QString("%1/file%2.dat").arg(folder).arg(i));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray(i % 4096, 'x'));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    QString root = argc > 2 && argv[2][0] != 0 ? QDir(argv[2]).absolutePath() : temp.path() + "/tree";
    if (!QFileInfo::exists(root)) {
        std::printf("generating %d files...\n", count);
        generate(root, count);
    }
    qputenv("QUORVELLE_PREFIX", (temp.path() + "/prefix").toLocal8Bit());
    platform::Host::reload();
    platform::Host::setValue("Host", "ScanMounts", "0");
    platform::mapDrive('X', root);

    const int runs = argc > 3 ? std::max(1, QString(argv[3]).toInt()) : 7;
    qint64 files = 0;
    qint64 total = 0;
    QByteArray duOutput;
    const std::function<void()> sides[] = {
        [&] {
            QProcess du;
            du.start("du", {"-sb", root});
            du.waitForFinished(-1);
            duOutput = du.readAllStandardOutput().trimmed();
        },
        [&] {
            files = 0;
            total = walk("X:\\", files, false);
        },
        [&] {
            qint64 count = 0;
            walk("X:\\", count, true);
        },
    };
    for (const auto& side : sides) {
        side(); // warms the cache
    }
    std::vector<double> ms[3];
    std::vector<double> ratio;
    std::vector<double> perFileRatio;
    for (int run = 0; run < runs; ++run) {
        double round[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int side = (k + run) % 3;
            QElapsedTimer timer;
            timer.start();
            sides[side]();
            round[side] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            ms[side].push_back(round[side]);
        }
        ratio.push_back(round[1] / round[0]);
        perFileRatio.push_back(round[2] / round[0]);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    std::printf("du -sb: %.1f ms (%s)\n", median(ms[0]), duOutput.constData());
    std::printf("listing walk: %.1f ms, %lld files, %lld bytes of files\n", median(ms[1]),
                static_cast<long long>(files), static_cast<long long>(total));
    std::printf("with a find per file: %.1f ms\n", median(ms[2]));
    std::printf("median of %d paired rounds: %.2f x du -sb, with a find per file %.2f x\n", runs, median(ratio),
                median(perFileRatio));
    return 0;
}
