// Times the result window's export on a long list: the HTML report and the
// separated values of 200 000 rows (junk mode, four columns) and of the same
// rows as duplicates (five columns), each written whole to a file of a
// temporary drive. The export runs without window events, so its time is
// also how long the window stands still.
//
//   build/bench/result_export_bench [--rows N] [--runs R]
//
// The best of R runs (default 3) is printed with the size of each file.

#include "engine/TDiskCleaner.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/TCleanResult.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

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

    TDiskCleaner searcher;
    for (int i = 0; i < rows; ++i) {
        searcher.Results.AddFoundFile(QStringLiteral("D:\\Data\\Dir%1\\sub%2\\").arg(i % 200).arg(i % 2000),
                                      QStringLiteral("záloha%1.tmp").arg(i), (qint64(i) * 7919) % 100000000,
                                      45000 + (i % 1000) / 10.0, ikFile, clWindow, 255, qint16(2 + i / 3));
    }

    const struct
    {
        const char* name;
        int mode;
        bool html;
        const char* file;
    } cases[] = {{"HTML, junk", rmJunk, true, "D:\\junk.htm"},
                 {"CSV, junk", rmJunk, false, "D:\\junk.csv"},
                 {"HTML, duplicates", rmTwins, true, "D:\\twins.htm"},
                 {"CSV, duplicates", rmTwins, false, "D:\\twins.csv"}};
    std::printf("%d rows, best of %d runs\n", rows, runs);
    for (const auto& c : cases) {
        TCleanResult window;
        window.SearchResult = &searcher;
        window.SearchMode = c.mode;
        window.show();
        QCoreApplication::processEvents();
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            const bool saved = c.html ? window.SaveToHTML(c.file) : window.SaveToCSV(c.file);
            best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e9);
            if (!saved) {
                std::printf("%s: not written\n", c.name);
                return 1;
            }
        }
        std::printf("%-18s %6.2f s  %7.1f MB\n", c.name, best,
                    static_cast<double>(QFileInfo(env.hostPath(c.file)).size()) / 1e6);
        window.done(2);
    }
    return 0;
}
