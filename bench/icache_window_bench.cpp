// Times the Internet-cache window on a large URL cache, as a user drives it:
// opening (the cache read into the record store and the list built), "Vybrat
// všechny 'cookies'" (every third entry, so the selection is many short
// runs) or, with --all, "Vybrat vše", deleting that selection, and closing;
// then the window's record store alone. The peak memory is the process's so
// far (the seeding itself takes little).
//
//   build/bench/icache_window_bench [--entries N,M,...] [--all]
//
// Each size runs in a sandbox of its own (a temporary prefix and drives);
// the window runs offscreen. Default sizes: 10 000 and 100 000 entries.

#include "bench/PeakMemory.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/ICacheRecordStore.h"
#include "ui/cleaner/TICacheClean.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

bool g_all = false;

// Written a block at a time, so that the seeding takes no memory to speak of.
void seed(const testsupport::TestEnv& env, int entries)
{
    QFile file(env.prefix() + QStringLiteral("/urlcache.ini"));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot seed the cache\n");
        return;
    }
    QByteArray text;
    for (int i = 0; i < entries; ++i) {
        QString url;
        switch (i % 3) {
        case 0:
            url = QStringLiteral("http://cdn%1.example.com/static/obr%2.jpg").arg(i % 50).arg(i);
            break;
        case 1:
            url = QStringLiteral("Cookie:jana@www%1.example.cz/").arg(i);
            break;
        default:
            url = QStringLiteral("Visited: jana@http://www%1.example.cz/clanek/%2.html").arg(i % 70).arg(i);
            break;
        }
        text += QStringLiteral("[%1]\nUrl=%2\nSize=%3\nModified=2024-05-01 10:20:30\nSynced=2024-05-02 12:00:00\n")
                    .arg(i)
                    .arg(url)
                    .arg(1000 + i)
                    .toUtf8();
        if (text.size() > (1 << 20) || i + 1 == entries) {
            if (file.write(text) != text.size()) {
                std::fprintf(stderr, "cannot seed the cache\n");
                return;
            }
            text.clear();
        }
    }
}

double seconds(QElapsedTimer& timer)
{
    const double s = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return s;
}

void run(int entries)
{
    testsupport::TestEnv env;
    seed(env, entries);
    auto windows = std::make_unique<StartupWindows>();
    QElapsedTimer timer;
    timer.start();
    MainForm->LaunchIECleaner(MainForm);
    const double open = seconds(timer);
    const long openPeak = peakMegabytes();
    if (!ICacheClean) {
        std::fprintf(stderr, "the window did not open\n");
        return;
    }
    if (g_all) {
        ICacheClean->pmSelectAllClick();
    } else {
        ICacheClean->pmSelectAllCookiesClick();
    }
    const double select = seconds(timer);
    const long selectPeak = peakMegabytes();
    const int chosen = ICacheClean->SelectedCount();
    ICacheClean->BitBtn4Click();
    const double remove = seconds(timer);
    const int left = ICacheClean->RecordCount();
    ICacheClean->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double close = seconds(timer);
    std::printf("%8d entries: open %.2f s, select %d %s %.2f s, delete them %.2f s (%d left), close %.2f s; "
                "peak memory so far: after opening %ld MB, selecting %ld MB, deleting %ld MB\n",
                entries, open, chosen, g_all ? "entries" : "cookies", select, remove, left, close, openPeak, selectPeak,
                peakMegabytes());

    // The window's own share: the record store alone.
    ICacheRecordStore store;
    store.CreateDataIndex(QStringLiteral("C:\\Program\\"), QStringLiteral("C:\\Temp\\"));
    TCacheRecord rec;
    rec.Url = QStringLiteral("http://cdn1.example.com/static/obr12345.jpg");
    rec.Address = rec.Url.mid(7);
    rec.LocalFile = QStringLiteral("C:\\Users\\jana\\Temporary Internet Files\\X1\\obr12345[1].jpg");
    timer.restart();
    for (int i = 0; i < entries; ++i) {
        store.AppendOneRecord(rec);
    }
    const double append = seconds(timer);
    for (qint32 r = 1; r <= entries; ++r) {
        store.ReadOneRecord(r, rec);
    }
    const double read = seconds(timer);
    QList<ICacheRecordStore::RecordRun> runs;
    for (qint32 r = 2; r <= entries; r += 3) {
        runs.append({r, 1});
    }
    store.DeleteRecords(runs);
    const double compact = seconds(timer);
    std::printf("%8s record store: append %.2f s, read %.2f s, remove every third %.3f s\n", "", append, read, compact);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes = {10000, 100000};
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--entries"));
    if (at >= 0 && at + 1 < args.size()) {
        sizes.clear();
        for (const QString& n : args.at(at + 1).split(QLatin1Char(','))) {
            sizes << n.toInt();
        }
    }
    g_all = args.contains(QStringLiteral("--all"));
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::IDYES); });
    for (int entries : sizes) {
        run(entries);
    }
    return 0;
}
