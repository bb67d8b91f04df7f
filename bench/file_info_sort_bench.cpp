// Times TFileInfo::Sort on each column and RemoveDuplicates on result lists
// of 100 000 and 1 000 000 rows, side by side, to show O(n log n) growth
// (ten times the rows should cost a little more than ten times the time).
//
//   build/bench/file_info_sort_bench [--rows N,M,...] [--runs R]
//
// The rows look like a junk search's: 2 000 folders, names with a few
// hundred stems and extensions in mixed case, one row in ten a duplicate
// of another, a few virtual rows. Each list is built afresh for every run;
// the best of R runs (default 3) is printed.

#include "engine/TFileInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

void fill(TFileInfo& list, qint64 rows)
{
    QRandomGenerator random(42);
    const char* const stems[] = {"report", "Foto", "zpráva", "čtení", "archiv",
                                 "Data",   "log",  "záloha", "index", "chata"};
    const char* const exts[] = {"tmp", "BAK", "old", "txt", "jpg", "Doc", "log", "dat"};
    list.AddEntry("popis", "{Internet Explorer}", ikInternetExplorer, clWindow, clWindowText, 3, false);
    list.AddEntry("popis", "{Odpadkový koš}", ikRecycleBin, clWindow, clWindowText, 1, false);
    for (qint64 i = 0; i < rows; ++i) {
        const quint32 r = random.generate();
        const qint64 n =
            (i % 10 == 9) ? qint64(r % quint32(std::max<qint64>(1, i))) : i; // a duplicate of an earlier row
        const QString folder = QStringLiteral("C:\\Data\\Dir%1\\sub%2\\").arg(n % 200).arg(n % 2000);
        const QString name =
            QStringLiteral("%1%2.%3").arg(QString::fromUtf8(stems[n % 10])).arg(n / 7).arg(QLatin1String(exts[n % 8]));
        TFileInfoItem* row = list.AddFoundFile(folder, name, (n * 7919) % 100000, 45000 + (n % 1000) / 10.0, ikFile,
                                               clWindow, 255, qint16(n % 3));
        row->SetChecked(n % 5 == 0);
    }
}

double timeBest(qint64 rows, int runs, const std::function<void(TFileInfo&)>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        TFileInfo list;
        fill(list, rows);
        QElapsedTimer timer;
        timer.start();
        work(list);
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    std::vector<qint64> sizes = {100000, 1000000};
    int runs = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows")) {
            sizes.clear();
            for (const QString& n : args[i + 1].split(QLatin1Char(','))) {
                sizes.push_back(n.toLongLong());
            }
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }

    struct Task
    {
        const char* name;
        std::function<void(TFileInfo&)> work;
    };
    const Task tasks[] = {
        {"Sort name", [](TFileInfo& l) { l.Sort(0, false); }},
        {"Sort size desc", [](TFileInfo& l) { l.Sort(1, true); }},
        {"Sort location", [](TFileInfo& l) { l.Sort(2, false); }},
        {"Sort date", [](TFileInfo& l) { l.Sort(3, false); }},
        {"Sort group", [](TFileInfo& l) { l.Sort(4, false); }},
        {"RemoveDuplicates", [](TFileInfo& l) { l.RemoveDuplicates(); }},
        {"DeleteRows checked", [](TFileInfo& l) { l.DeleteRows([](const TFileInfoItem& r) { return r.Checked(); }); }},
    };

    std::printf("%-20s", "rows");
    for (const qint64 n : sizes) {
        std::printf("%14lld", static_cast<long long>(n));
    }
    std::printf("%10s\n", "growth");
    for (const Task& task : tasks) {
        std::printf("%-20s", task.name);
        std::vector<double> seconds;
        for (const qint64 n : sizes) {
            seconds.push_back(timeBest(n, runs, task.work));
            std::printf("%12.3f s", seconds.back());
        }
        if (seconds.size() >= 2 && seconds.front() > 0) {
            std::printf("%9.1fx", seconds.back() / seconds.front());
        }
        std::printf("\n");
    }
    return 0;
}
