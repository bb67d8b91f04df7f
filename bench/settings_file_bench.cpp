// Times opening and saving a large settings file, as the program does it:
// "vostrelly.ini" with a long search-path list read by the cleaner window's
// reader and written back by its writer (one path changed), and a
// "tamberly.ini" padded with sections the program does not know, read and
// saved by the settings object (one setting changed). Each case runs in a
// child process of its own, so that its peak memory is its own (with the
// few megabytes of the process itself).
//
//   build/bench/settings_file_bench [--megabytes N]      (default 13)
//
// Targets: open and save in under 1 s each, under 200 MB peak memory.

#include "bench/PeakMemory.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/DiskCleanerIni.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double seconds(QElapsedTimer& timer)
{
    const double s = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return s;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

QByteArray cleanerFile(qsizetype bytes)
{
    QByteArray text = "[DiskCleaner]\r\nInclude Temp=1\r\n\r\n[DiskCleaner Paths]\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        text += "SearchDir" + QByteArray::number(n) + "=C:\\Data\\Projekty\\Složka " + QByteArray::number(n) +
                "\\podsložka\\\r\n";
        text += "SearchDir" + QByteArray::number(n) + "_checked=" + (n % 2 ? "1" : "0") + "\r\n";
    }
    return text + "\r\n[DiskCleaner (BigFiles)]\r\nMaxFileSize=25\r\n";
}

QByteArray settingsFile(qsizetype bytes)
{
    QByteArray text = "[Config]\r\nAuto Refresh Interval=90\r\n\r\n";
    for (int s = 0; text.size() < bytes; ++s) {
        text += "[Plugin " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 40; ++k) {
            text += "Key" + QByteArray::number(k) + "=hodnota " + QByteArray::number(s * 40 + k) + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

// The file is made by the parent and copied in by the kernel, so that the
// child's peak memory is that of opening and saving alone.
void copyIn(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
    }
}

int runCase(const QString& name, const QString& source, qsizetype bytes)
{
    testsupport::TestEnv env;
    QElapsedTimer timer;
    double open = 0;
    double save = 0;
    bool saved = false;
    if (name == QLatin1String("cleaner")) {
        copyIn(source, env.programFile(kDiskCleanerIniName));
        timer.start();
        DiskCleanerSettings s;
        IniBaseline baseline;
        {
            const auto ini = OpenProgramIni(kDiskCleanerIniName);
            ini->Track(baseline);
            s = ReadDiskCleanerSettings(*ini);
        }
        open = seconds(timer);
        s.SearchPaths[1].Checked = !s.SearchPaths[1].Checked;
        {
            const auto ini = OpenProgramIni(kDiskCleanerIniName);
            ini->Track(baseline);
            WriteDiskCleanerSettings(*ini, s);
            saved = ini->UpdateFile();
        }
        save = seconds(timer);
        std::printf("vostrelly.ini, %lld MB, %lld paths: ", static_cast<long long>(bytes >> 20),
                    static_cast<long long>(s.SearchPaths.size()));
    } else {
        copyIn(source, env.programFile(QStringLiteral("tamberly.ini")));
        timer.start();
        Settings settings;
        settings.load(*OpenProgramIni(QStringLiteral("tamberly.ini")));
        open = seconds(timer);
        settings.setNumber(Setting::AutoRefreshInterval, 30);
        {
            const auto ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
            settings.save(*ini);
            saved = ini->UpdateFile();
        }
        save = seconds(timer);
        std::printf("tamberly.ini, %lld MB of other sections: ", static_cast<long long>(bytes >> 20));
    }
    std::printf("open %.3f s, save %.3f s%s, peak %ld MB\n", open, save, saved ? "" : " (NOT SAVED)", peakMegabytes());
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    qsizetype megabytes = 13;
    if (const qsizetype at = args.indexOf(QStringLiteral("--megabytes")); at >= 0 && at + 1 < args.size()) {
        megabytes = args.at(at + 1).toLongLong();
    }
    const qsizetype at = args.indexOf(QStringLiteral("--case"));
    if (at >= 0 && at + 2 < args.size()) {
        return runCase(args.at(at + 1), args.at(at + 2), megabytes << 20);
    }
    QTemporaryDir folder;
    int failures = 0;
    for (const char* name : {"cleaner", "settings"}) {
        const QString source = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".ini"));
        writeFile(source,
                  QByteArrayView(name) == "cleaner" ? cleanerFile(megabytes << 20) : settingsFile(megabytes << 20));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), QString::fromLatin1(name), source, QStringLiteral("--megabytes"),
                     QString::number(megabytes)});
        child.waitForFinished(-1);
        failures += child.exitCode() != 0 ? 1 : 0;
    }
    return failures;
}
