// The junk and big-file searches over a drive whose one folder holds N junk
// files, through the windows (offscreen), with the longest pause of the
// window's event loop:
//
//   build/bench/quick_clean_bench [--files N] [--runs R] [--keep DIR] [--search quick|junk|big|all]
//
// Drive T: holds one folder of N files (default 1 000 000) named like junk of
// the default group "Odpadky" and ten ordinary files; the tree is made in a
// temporary folder (or DIR, kept and reused). Each of R rounds (default 3)
// of each search:
//   quick  presses "Vyčistit" in the main window with T: selected, waits for
//          the summary, opens "Podrobnosti..." (the rows sorted by group in
//          the result window) and closes it;
//   junk   the same from the cleaner window's "Hledat odpadky!" over T:\;
//   big    the cleaner window's "Hledat velké soubory!" over T:\ without a
//          filter (every file, largest first), and closes the result window.
// Nothing is deleted. A timer of the window's event loop measures the longest
// time between two of its turns, by the wall clock and by the time the
// window's thread itself ran in between (its own work: the wall clock also
// counts the moments this shared, virtual machine gives the thread no
// processor), and the step it fell in: the search (walk, rows) until the
// summary or result window, then the rest (details, closing, freeing the
// rows). Medians are printed.

#include "engine/TDiskCleaner.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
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

qint64 threadCpuNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest time between two turns of the event loop, per step: by the
// wall clock and by the window's thread's own running time.
class PauseMeter
{
public:
    PauseMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { turn(); });
        m_timer.start(0);
        m_clock.start();
        m_lastCpu = threadCpuNs();
    }
    void setStep(int step)
    {
        turn();
        m_step = step;
    }
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (qEnvironmentVariableIsSet("PAUSE_TRACE") && now - m_last > 50000000) {
            std::printf("  pause %.0f ms (ran %.0f ms) ending at %.3f s: %s\n", double(now - m_last) / 1e6,
                        double(cpu - m_lastCpu) / 1e6, double(now) / 1e9,
                        InfoBox && InfoBox->isVisible() ? qPrintable(InfoBox->Label1->text()) : "(no progress box)");
        }
        m_longest[m_step] = std::max(m_longest[m_step], now - m_last);
        m_longestCpu[m_step] = std::max(m_longestCpu[m_step], cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    double longestMs(int step) const { return double(m_longest[step]) / 1e6; }
    double longestCpuMs(int step) const { return double(m_longestCpu[step]) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    int m_step = 0;
    qint64 m_longest[2] = {0, 0};
    qint64 m_longestCpu[2] = {0, 0};
};

enum Step { Search, Rest };

struct Round
{
    double searchSeconds = 0;
    double restSeconds = 0;
    double searchPause = 0;
    double searchRan = 0;
    double restPause = 0;
    double restRan = 0;
    int rows = 0;
};

// The number in a summary or status text ("1 000 000", "Celkem položek: 1 000 000 / ...").
int countIn(QString text)
{
    text.remove(QChar(0xA0)).remove(QChar(0x202F)).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    qsizetype from = 0;
    while (from < text.size() && !text[from].isDigit()) {
        ++from;
    }
    qsizetype to = from;
    while (to < text.size() && text[to].isDigit()) {
        ++to;
    }
    return text.mid(from, to - from).toInt();
}

// One round of a search started by start(): the summary (when one comes)
// answered with "Podrobnosti...", the result window closed.
Round measure(const std::function<void()>& start)
{
    Round round;
    PauseMeter meter;
    QElapsedTimer clock;
    bool rest = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* summary = qobject_cast<TDiskCleanResults*>(modal); summary && summary->isVisible()) {
            round.searchSeconds = double(clock.nsecsElapsed()) / 1e9;
            const QTreeWidgetItem* first = summary->lvResults->topLevelItem(0);
            round.rows = first ? countIn(first->text(2)) : 0;
            meter.setStep(Rest);
            rest = true;
            clock.restart();
            summary->done(mrYes);
        } else if (auto* details = qobject_cast<TCleanResult*>(modal); details && details->isVisible()) {
            if (!rest) {
                round.searchSeconds = double(clock.nsecsElapsed()) / 1e9;
                round.rows = details->SearchResult ? details->SearchResult->Results.Count() : 0;
                meter.setStep(Rest);
                rest = true;
                clock.restart();
            }
            details->done(mrCancel);
        }
    });
    watch.start(1);
    meter.setStep(Search);
    clock.start();
    start();
    watch.stop();
    // Until here: the result window closed, the rows freed.
    meter.turn();
    round.restSeconds = double(clock.nsecsElapsed()) / 1e9;
    round.searchPause = meter.longestMs(Search);
    round.searchRan = meter.longestCpuMs(Search);
    round.restPause = meter.longestMs(Rest);
    round.restRan = meter.longestCpuMs(Rest);
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 files = 1000000;
    int runs = 3;
    QString keep;
    QString which = QStringLiteral("all");
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--files")) {
            files = std::max<qint64>(1, args[i + 1].toLongLong());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--keep")) {
            keep = args[i + 1];
        } else if (args[i] == QLatin1String("--search")) {
            which = args[i + 1];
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

    // The cleaner window searches T:\ only.
    const auto cleanerWindow = [] {
        if (!DiskClean) {
            MainForm->DiskCleanerMClick();
            DiskClean->PathSelector->clear();
            DiskClean->Edit1->setText(QStringLiteral("T:\\"));
            DiskClean->AddButtonClick();
            DiskClean->RadioButton5->setChecked(true);
        }
        return DiskClean.data();
    };
    struct Search
    {
        const char* name;
        const char* title;
        std::function<void()> start;
    };
    const Search searches[] = {
        {"quick", "quick clean (main window)",
         [] {
             for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
                 QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
                 item->setSelected(item->text(0) == QLatin1String("T:"));
             }
             MainForm->rxsbVycistitClick();
         }},
        {"junk", "junk search (cleaner window)", [&] { cleanerWindow()->Button6Click(); }},
        {"big", "big-file search, every file (cleaner window)", [&] { cleanerWindow()->Button9Click(); }},
    };
    for (const Search& search : searches) {
        if (which != QLatin1String("all") && which != QLatin1String(search.name)) {
            continue;
        }
        std::vector<double> searchTimes;
        std::vector<double> restTimes;
        std::vector<double> searchPauses;
        std::vector<double> searchRan;
        std::vector<double> restPauses;
        std::vector<double> restRan;
        for (int run = 0; run < runs; ++run) {
            const Round round = measure(search.start);
            std::printf("%s round %d: %d files; search %.3f s (longest pause %.0f ms, ran %.0f ms), details and "
                        "closing %.3f s (longest pause %.0f ms, ran %.0f ms)\n",
                        search.name, run + 1, round.rows, round.searchSeconds, round.searchPause, round.searchRan,
                        round.restSeconds, round.restPause, round.restRan);
            std::fflush(stdout);
            searchTimes.push_back(round.searchSeconds);
            restTimes.push_back(round.restSeconds);
            searchPauses.push_back(round.searchPause);
            searchRan.push_back(round.searchRan);
            restPauses.push_back(round.restPause);
            restRan.push_back(round.restRan);
        }
        std::printf("median of %d, %s of %lld files in one folder: search %.3f s, longest pause %.0f ms (ran %.0f "
                    "ms); details and closing %.3f s, longest pause %.0f ms (ran %.0f ms) [target: pauses under "
                    "100 ms]\n",
                    runs, search.title, static_cast<long long>(files), median(searchTimes), median(searchPauses),
                    median(searchRan), median(restTimes), median(restPauses), median(restRan));
        std::fflush(stdout);
    }
    if (DiskClean) {
        delete DiskClean.data();
    }
    return 0;
}
