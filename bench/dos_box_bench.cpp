// Times the console window ("Výpis systému DOS") on a tool that writes many
// lines: the runner reads the tool's pipe and the window (offscreen) shows
// every line, brought into view, with window events handled between reads as
// the window's timer does. Beside it, the same tool read through a pipe alone.
//
//   build/bench/dos_box_bench [--lines N] [--runs R]
//
// Without --lines it runs 1 000, 10 000 and 100 000 lines. The best of R runs
// (default 3) is printed. Everything happens in a temporary prefix.

#include "core/DosMemo.h"
#include "platform/Process.h"
#include "tests/support/TestEnv.h"
#include "ui/main/TDosBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The console window on "seq.exe N": seconds until the last line shows.
double timeWindow(int lines)
{
    TDosBox box;
    box.show();
    TDosMemo memo;
    memo.SetListBox(box.OutputLines());
    memo.SetCommandLine(QStringLiteral("seq.exe %1").arg(lines));
    QElapsedTimer clock;
    clock.start();
    const platform::ProcessHandle process = memo.Execute();
    if (process == 0) {
        std::fprintf(stderr, "seq.exe did not start\n");
        return -1;
    }
    while (platform::waitForProcess(process, 0) == platform::WaitResult::Timeout) {
        memo.ReadOutput();
        QCoreApplication::processEvents();
        platform::waitForProcessOutput(process, 50);
    }
    memo.ReadOutput();
    memo.Finish();
    QCoreApplication::processEvents();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (box.outputListBox->count() != lines || box.outputListBox->item(lines - 1)->text() != QString::number(lines)) {
        std::fprintf(stderr, "the window shows %d lines, not %d\n", box.outputListBox->count(), lines);
    }
    return seconds;
}

// The same tool read through a pipe and thrown away.
double timePipe(const QString& seq, int lines)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(seq, {QString::number(lines)});
    qint64 bytes = 0;
    while (process.waitForReadyRead(10000)) {
        bytes += process.readAll().size();
    }
    process.waitForFinished();
    return bytes > 0 ? clock.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> counts{1000, 10000, 100000};
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines")) {
            counts = {args[++i].toInt()};
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[++i].toInt());
        }
    }
    const QString seq = QStandardPaths::findExecutable(QStringLiteral("seq"));
    if (seq.isEmpty()) {
        std::fprintf(stderr, "seq is not installed\n");
        return 1;
    }
    testsupport::TestEnv env;
    env.setHostValue(QStringLiteral("Programs"), QStringLiteral("seq.exe"), seq);

    std::printf("%10s  %14s  %14s  %8s\n", "lines", "window (s)", "pipe only (s)", "ratio");
    for (const int lines : counts) {
        double window = std::numeric_limits<double>::max();
        double pipe = std::numeric_limits<double>::max();
        for (int run = 0; run < runs; ++run) {
            window = std::min(window, timeWindow(lines));
            pipe = std::min(pipe, timePipe(seq, lines));
        }
        std::printf("%10d  %14.3f  %14.3f  %8.1f\n", lines, window, pipe, pipe > 0 ? window / pipe : 0.0);
    }
    return 0;
}
