// Times the result window on a long list: opening it (offscreen) on
// 200 000 rows, selecting all, sorting by a column and by the menu,
// removing the selection from the list, and, on a second list, inverting a
// scattered selection, a click on one row and removing every other row.
// Beside each time it prints the longest stretch in which no window event
// could run, which is what the user feels as the window freezing.
//
//   build/bench/clean_result_bench [--rows N] [--runs R]
//
// The best of R runs (default 3) is printed. Everything happens in a
// temporary prefix; the message boxes of the commands are answered Yes.

#include "engine/TDiskCleaner.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/TCleanResult.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

void fill(TFileInfo& list, int rows)
{
    const char* const stems[] = {"report", "Foto", "zpráva", "čtení", "archiv",
                                 "Data",   "log",  "záloha", "index", "chata"};
    const char* const exts[] = {"tmp", "BAK", "old", "txt", "jpg", "Doc", "log", "dat"};
    for (int i = 0; i < rows; ++i) {
        const QString folder = QStringLiteral("D:\\Data\\Dir%1\\sub%2\\").arg(i % 200).arg(i % 2000);
        const QString name =
            QStringLiteral("%1%2.%3").arg(QString::fromUtf8(stems[i % 10])).arg(i / 7).arg(QLatin1String(exts[i % 8]));
        list.AddFoundFile(folder, name, (qint64(i) * 7919) % 100000, 45000 + (i % 1000) / 10.0, ikFile, clWindow, 255,
                          qint16(i % 3));
    }
}

// The time of one step and the longest stretch without an event-loop pass.
struct Timing
{
    double seconds = 0;
    double longestFreeze = 0;
};

Timing measure(const std::function<void()>& step)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    clock.start();
    step();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    probe.stop();
    return {static_cast<double>(end) / 1e9, static_cast<double>(longest) / 1e9};
}

void keepBest(Timing& best, const Timing& now)
{
    best.seconds = std::min(best.seconds, now.seconds);
    best.longestFreeze = std::min(best.longestFreeze, now.longestFreeze);
}

// Lets the window paint what it shows now.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    int rows = 200000;
    int runs = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows")) {
            rows = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }
    testsupport::TestEnv env;
    env.addDrive('D');
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::IDYES); });

    const char* const names[] = {"open the window",       "select all",
                                 "sort by name (header)", "sort by group (menu)",
                                 "remove the selection",  "invert (every other row)",
                                 "click one row",         "remove every other row"};
    constexpr int steps = 8;
    Timing best[steps];
    for (Timing& t : best) {
        t = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
    for (int run = 0; run < runs; ++run) {
        Timing now[steps];
        {
            TDiskCleaner searcher;
            fill(searcher.Results, rows);
            std::unique_ptr<TCleanResult> window;
            now[0] = measure([&] {
                window = std::make_unique<TCleanResult>();
                window->SearchResult = &searcher;
                window->SearchMode = rmJunk;
                window->SetSafetyLevel(0);
                window->show();
                settle();
            });
            now[1] = measure([&] {
                window->SelectAllClick();
                settle();
            });
            now[2] = measure([&] {
                window->ListView1ColumnClick(rcName);
                settle();
            });
            now[3] = measure([&] {
                window->pmSeraditSkupinaClick(0);
                settle();
            });
            now[4] = measure([&] {
                window->BitBtn5Click();
                settle();
            });
            if (searcher.Results.Count() != 0) {
                std::fprintf(stderr, "the selection was not removed\n");
                return 1;
            }
            window.reset();
        }
        {
            TDiskCleaner searcher;
            fill(searcher.Results, rows);
            for (int i = 0; i < rows; i += 2) {
                searcher.Results.Items(i)->SetChecked(true);
            }
            auto window = std::make_unique<TCleanResult>();
            window->SearchResult = &searcher;
            window->SearchMode = rmTwins;
            window->SetSafetyLevel(2);
            window->show();
            settle();
            now[5] = measure([&] {
                window->InvertSelectionClick();
                settle();
            });
            now[6] = measure([&] {
                const QRect cell = window->ListView1->visualRect(window->Model()->index(3, 0));
                QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
                settle();
            });
            for (int i = 0; i < rows; i += 2) {
                searcher.Results.Items(i)->SetChecked(true);
            }
            now[7] = measure([&] {
                window->BitBtn5Click();
                settle();
            });
            if (searcher.Results.Count() == rows) {
                std::fprintf(stderr, "nothing was removed\n");
                return 1;
            }
        }
        for (int s = 0; s < steps; ++s) {
            keepBest(best[s], now[s]);
        }
    }
    std::printf("result window, %d rows, best of %d runs (offscreen)\n", rows, runs);
    std::printf("%-26s %10s %16s\n", "step", "time [s]", "longest freeze [s]");
    for (int s = 0; s < steps; ++s) {
        std::printf("%-26s %10.3f %16.3f\n", names[s], best[s].seconds, best[s].longestFreeze);
    }
    return 0;
}
