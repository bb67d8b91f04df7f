// The quick clean of a drive whose one folder holds N junk files, through the
// main window (offscreen), with the longest pause of the window's event loop:
//
//   build/bench/quick_clean_bench [--files N] [--runs R] [--keep DIR]
//
// Drive T: holds one folder of N files (default 1 000 000) named like junk of
// the default group "Odpadky" and ten ordinary files; the tree is made in a
// temporary folder (or DIR, kept and reused). Each of R rounds (default 3)
// presses "Vyčistit" with T: selected, waits for the summary, opens
// "Podrobnosti..." (the rows sorted by group in the result window) and
// closes it; nothing is deleted. A timer of the window's event loop measures
// the longest time between two of its turns, and the step it fell in: the
// search (walk, rows), the summary, the details. Medians are printed.

#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TInfoBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kJunk[] = {"tmp", "bak", "old", "~1", "$$$", "temp", "bk!", "bud"};

void makeFolder(const QByteArray& folder, qint64 files)
{
    ::mkdir(folder.constData(), 0755);
    std::atomic<qint64> next{0};
    const auto make = [&] {
        for (qint64 n = next++; n < files; n = next++) {
            const QByteArray name = folder + "/junk" + QByteArray::number(n) + "." + kJunk[n % 8];
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back(make);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = folder + "/keep" + QByteArray::number(i) + ".txt";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The longest time between two turns of the event loop, per step.
class PauseMeter
{
public:
    PauseMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { turn(); });
        m_timer.start(0);
        m_clock.start();
    }
    void setStep(int step)
    {
        turn();
        m_step = step;
    }
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (qEnvironmentVariableIsSet("PAUSE_TRACE") && now - m_last > 50000000) {
            std::printf("  pause %.0f ms ending at %.3f s: %s\n", double(now - m_last) / 1e6, double(now) / 1e9,
                        InfoBox && InfoBox->isVisible() ? qPrintable(InfoBox->Label1->text()) : "(no progress box)");
        }
        m_longest[m_step] = std::max(m_longest[m_step], now - m_last);
        m_last = now;
    }
    double longestMs(int step) const { return double(m_longest[step]) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    int m_step = 0;
    qint64 m_longest[3] = {0, 0, 0};
};

enum Step { Search, Summary, Details };

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 files = 1000000;
    int runs = 3;
    QString keep;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) {
            files = std::max<qint64>(1, args[i + 1].toLongLong());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--keep")) {
            keep = args[i + 1];
        }
    }
    testsupport::TestEnv env;
    const QString base = keep.isEmpty() ? env.root() + QStringLiteral("/bench") : keep;
    const QString hostRoot = base + QStringLiteral("/drive");
    if (!QFileInfo::exists(hostRoot + QStringLiteral("/Big"))) {
        QDir().mkpath(hostRoot);
        std::printf("generating %lld junk files in one folder under %s ...\n", static_cast<long long>(files),
                    qPrintable(hostRoot));
        std::fflush(stdout);
        makeFolder(QFile::encodeName(hostRoot + QStringLiteral("/Big")), files);
    }
    env.addDrive('T', platform::DriveFixed, QStringLiteral("BENCH"), hostRoot);
    StartupWindows windows;

    std::vector<double> searchTimes;
    std::vector<double> detailsTimes;
    std::vector<double> searchPauses;
    std::vector<double> summaryPauses;
    std::vector<double> detailsPauses;
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
            item->setSelected(item->text(0) == QLatin1String("T:"));
        }
        PauseMeter meter;
        QElapsedTimer clock;
        double searchSeconds = 0;
        double detailsSeconds = 0;
        int rows = 0;
        // The summary: time to it, then "Podrobnosti..."; the result window: closed at once.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* summary = qobject_cast<TDiskCleanResults*>(modal); summary && summary->isVisible()) {
                searchSeconds = double(clock.nsecsElapsed()) / 1e9;
                const QTreeWidgetItem* first = summary->lvResults->topLevelItem(0);
                QString count = first ? first->text(2) : QString();
                count.remove(QChar(0xA0)).remove(QChar(0x202F)).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
                rows = count.toInt();
                if (first && rows == 0) {
                    std::printf("summary row: %s | %s | %s\n", qPrintable(first->text(0)), qPrintable(first->text(1)),
                                qPrintable(first->text(2)));
                }
                meter.setStep(Details);
                clock.restart();
                summary->done(mrYes);
            } else if (auto* details = qobject_cast<TCleanResult*>(modal); details && details->isVisible()) {
                detailsSeconds = double(clock.nsecsElapsed()) / 1e9;
                details->done(mrCancel);
            }
        });
        watch.start(1);
        meter.setStep(Search);
        clock.start();
        MainForm->rxsbVycistitClick();
        watch.stop();
        std::printf("round %d: %d junk files; search until the summary %.3f s (longest pause %.0f ms), details open "
                    "%.3f s (longest pause %.0f ms)\n",
                    run + 1, rows, searchSeconds, meter.longestMs(Search), detailsSeconds, meter.longestMs(Details));
        std::fflush(stdout);
        searchTimes.push_back(searchSeconds);
        detailsTimes.push_back(detailsSeconds);
        searchPauses.push_back(meter.longestMs(Search));
        detailsPauses.push_back(meter.longestMs(Details));
    }
    std::printf("median of %d: quick clean of %lld files in one folder: until the summary %.3f s, longest pause "
                "%.0f ms; details (sorted by group, result window) %.3f s, longest pause %.0f ms [target: pauses "
                "under 100 ms]\n",
                runs, static_cast<long long>(files), median(searchTimes), median(searchPauses), median(detailsTimes),
                median(detailsPauses));
    (void)summaryPauses;
    return 0;
}
