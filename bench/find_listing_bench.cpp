// Times a recursive size walk through the platform's find-first listing
// beside `du -sb` on the same tree:
//   find_listing_bench [files=100000] [host folder]
// A tree of that many files is generated in a temporary folder, or in the
// given folder when it does not exist yet (kept for later runs).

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

#include <cstdio>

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
    QString root = argc > 2 ? QDir(argv[2]).absolutePath() : temp.path() + "/tree";
    if (!QFileInfo::exists(root)) {
        std::printf("generating %d files...\n", count);
        generate(root, count);
    }
    qputenv("QUORVELLE_PREFIX", (temp.path() + "/prefix").toLocal8Bit());
    platform::Host::reload();
    platform::Host::setValue("Host", "ScanMounts", "0");
    platform::mapDrive('X', root);

    QProcess::execute("sync", {});
    QElapsedTimer timer;
    timer.start();
    QProcess du;
    du.start("du", {"-sb", root});
    du.waitForFinished(-1);
    const qint64 duMs = timer.elapsed();

    timer.restart();
    qint64 files = 0;
    const qint64 total = walk("X:\\", files, false);
    const qint64 walkMs = timer.elapsed();

    timer.restart();
    qint64 files2 = 0;
    walk("X:\\", files2, true);
    const qint64 perFileMs = timer.elapsed();

    std::printf("du -sb: %lld ms (%s)\n", static_cast<long long>(duMs),
                du.readAllStandardOutput().trimmed().constData());
    std::printf("listing walk: %lld ms, %lld files, %lld bytes of files\n", static_cast<long long>(walkMs),
                static_cast<long long>(files), static_cast<long long>(total));
    std::printf("with a find per file: %lld ms\n", static_cast<long long>(perFileMs));
    std::printf("ratio: %.2f, with a find per file %.2f\n", duMs > 0 ? double(walkMs) / double(duMs) : 0.0,
                duMs > 0 ? double(perFileMs) / double(duMs) : 0.0);
    return 0;
}
