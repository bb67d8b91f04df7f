// Times opening and saving a large settings file, as the program does it:
// "vostrelly.ini" with a long search-path list read by the cleaner window's
// reader and written back by its writer (one path changed), and a
// "tamberly.ini" padded with sections the program does not know, read and
// saved by the settings object (one setting changed). Each case runs in a
// child process of its own, so that its peak memory is its own.
//
//   build/bench/settings_file_bench [--megabytes N]      (default 13)
//
// Targets: open and save in under 1 s each, under 200 MB peak memory.

#include "core/IniFiles.h"
#include "core/Settings.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/DiskCleanerIni.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>

#include <sys/resource.h>

namespace {

double seconds(QElapsedTimer& timer)
{
    const double s = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return s;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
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

int runCase(const QString& name, qsizetype bytes)
{
    testsupport::TestEnv env;
    QElapsedTimer timer;
    double open = 0;
    double save = 0;
    bool saved = false;
    if (name == QLatin1String("cleaner")) {
        writeFile(env.programFile(kDiskCleanerIniName), cleanerFile(bytes));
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
        writeFile(env.programFile(QStringLiteral("tamberly.ini")), settingsFile(bytes));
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
    if (const qsizetype at = args.indexOf(QStringLiteral("--case")); at >= 0 && at + 1 < args.size()) {
        return runCase(args.at(at + 1), megabytes << 20);
    }
    int failures = 0;
    for (const char* name : {"cleaner", "settings"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), QString::fromLatin1(name), QStringLiteral("--megabytes"),
                     QString::number(megabytes)});
        child.waitForFinished(-1);
        failures += child.exitCode() != 0 ? 1 : 0;
    }
    return failures;
}
