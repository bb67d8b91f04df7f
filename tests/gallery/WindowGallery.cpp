/*
 * Builds a simulated machine with drives, disk sizes and files, then opens the program's windows
 * and message boxes one after another, filled with content that makes their texts as wide as they
 * get. Each shown window is handed to the caller's visit callback under a name. The constructor
 * sets up the drives through m_env and writes the data with makeData before StartupWindows is
 * made, so visitAll depends on a finished constructor. visitPages turns a window with a multi-page
 * tab widget into one visit per visible page, and visitBox catches a modal message box by polling.
 * Shared program state is set before a window and restored or cleared after it, so later windows
 * see the usual values: settings flags, watcher values, host values and searcher results.
 */
#include "tests/gallery/WindowGallery.h"

#include "core/DateTime.h"
#include "core/DiskList.h"
#include "core/Settings.h"
#include "engine/CleanTypes.h"
#include "engine/TDiskCleaner.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/TCleanDefine.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/cleaner/TExtension.h"
#include "ui/cleaner/TICacheClean.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/cleaner/TLockSelector.h"
#include "ui/cleaner/TTwinsDefineSettings.h"
#include "ui/info/DiskInfoScan.h"
#include "ui/info/DiskInfoViews.h"
#include "ui/info/TChangeLabelName.h"
#include "ui/info/TDetails.h"
#include "ui/info/TDiskInfo.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TAbout.h"
#include "ui/main/TConfig.h"
#include "ui/main/TDosBox.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/MultiRowTabBar.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/TCommaLineEditor.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TInputBoxEx.h"
#include "ui/shared/TWaitDialog.h"
#include "ui/watcher/TDiskWatchMsgSettings.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace platform;

namespace {

// Binary gigabyte, 2^30 bytes; 500 * GB below gives the 500-gigabyte system disk.
constexpr qint64 GB = 1024LL * 1024 * 1024;

template <typename Predicate>
void waitFor(Predicate done)
{
    // Runs events and polls done for up to ten seconds. On a timeout it only warns, so the gallery
    // goes on and visits whatever the window shows at that moment.
    if (!QTest::qWaitFor(done, 10000)) {
        qWarning("the window gallery gave up waiting for a scan");
    }
}

// Shows the window and runs the event loop twice, so that events posted while the first pass ran
// are also handled before the texts are measured.
void settle(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
}

// A box of the program as the real message box draws it: visited while it
// shows, then closed. The script that answers boxes is set aside meanwhile.
void visitBox(const QString& name, const std::function<void()>& show, const WindowGallery::Visit& visit)
{
    // Clearing the handler lets the real message box show instead of a scripted answer. The old
    // handler is kept and put back at the end.
    const MessageBoxHandler script = setMessageBoxHandler({});
    QTimer poll;
    // show() blocks inside the box's own modal loop, so only this timer can reach the box. Every
    // 10 ms it looks for a visible modal message box and stops itself so the box is visited once.
    // It then rejects the box, which ends the modal loop.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        poll.stop();
        settle(box);
        visit(name, box);
        box->reject();
    });
    poll.start(10);
    show();
    // If show() returned without raising a box, the timer stops here so it cannot catch a later
    // box.
    poll.stop();
    setMessageBoxHandler(script);
}

// A tab widget's pages, each shown in turn.
QTabWidget* pagesOf(QWidget* window)
{
    // Takes the first tab widget of this window, not one in another window, that has more than one
    // page. A window whose tab widgets have only one page is visited whole.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() == window && tabs->count() > 1) {
            return tabs;
        }
    }
    return nullptr;
}

// A list of found files: a junk list, a big-file list or groups of duplicates.
void fillResults(TFileSearcher& searcher, int mode)
{
    // Cleared first, so files from an earlier mode or run don't mix in.
    searcher.Results.Clear();
    // A fixed time keeps the date texts the same on every run.
    const TDateTime date = toTDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 32, 10)));
    if (mode == rmJunk) {
        const char* names[] = {"setup.tmp", "report.bak", "~draft.doc", "old-install.log.old", "cache.tmp"};
        // 400 junk files spread over 12 folders. Sizes grow as 1000 + 37·i², so i = 399 gives 5
        // 891 437 bytes. Dates step back by i.
        for (int i = 0; i < 400; ++i) {
            searcher.Results.AddFoundFile(QStringLiteral("D:\\Projekty\\Dokumentace %1\\Archiv\\").arg(i % 12),
                                          QString::fromLatin1(names[i % 5]), 1000 + 37LL * i * i, date - i, ikFile,
                                          clWindow, clWindowText, qint16(i % 3));
        }
        // Long Czech names in deep folders, as real disks hold them.
        searcher.Results.AddFoundFile(
            QStringLiteral("D:\\Projekty\\Výběrové řízení na dodávku zdravotnické techniky 2024\\Přílohy a podklady "
                           "od dodavatelů\\Zpracované návrhy smluv\\"),
            QStringLiteral("Předběžný návrh smlouvy o dílo – připomínky právního oddělení (verze 3).docx.bak"),
            734003200, date, ikFile, clWindow, clWindowText, 0);
        searcher.Results.AddFoundFile(QStringLiteral("C:\\Temp\\"), QStringLiteral("installer-cache.dat"), 52428800,
                                      date, ikTempFile, clWindow, clWindowText, gidTempDir);
        // This entry gets its size after it is made, and that size is then added to the total by
        // hand.
        TFileInfoItem* bin =
            searcher.Results.AddEntry(QStringLiteral("položky v odpadkovém koši"), QStringLiteral("{Odpadkový koš}"),
                                      ikRecycleBin, clWindow, clWindowText, gidTrashBins, false);
        bin->Size = 734003200;
        searcher.Results.AddToTotalSize(bin->Size);
    } else if (mode == rmBigFiles) {
        // A long name, as real disks hold them.
        searcher.Results.AddFoundFile(QStringLiteral("D:\\Video\\Rodinné nahrávky 2023\\Dovolená v Chorvatsku\\"),
                                      QStringLiteral("Rodinná dovolená v Chorvatsku 2023 - sestřih pro babičku "
                                                     "(finální verze, 4K).mkv"),
                                      68719476736LL, date, ikFile, clWindow, clWindowText, 0);
        // 2000 big files in 25 folders. Each size is 1.5 GiB times (1 + i % 7), plus i: i = 6
        // gives 10.5 GiB + 6 bytes. The added i keeps equal multiples from having the same size.
        for (int i = 0; i < 2000; ++i) {
            searcher.Results.AddFoundFile(QStringLiteral("D:\\Video\\Rodinné nahrávky %1\\").arg(2000 + i % 25),
                                          QStringLiteral("záznam-%1.mkv").arg(i), 1610612736LL * (1 + i % 7) + i, date,
                                          ikFile, clWindow, clWindowText, 0);
        }
    } else {
        // Indexes 2k and 2k+1 share a name, size, group number and Crc, so 300 files make 150
        // duplicate pairs. The size falls from 5 GiB for pair 0 to 5 GiB / 150 for pair 149.
        for (int i = 0; i < 300; ++i) {
            TFileInfoItem* item = searcher.Results.AddFoundFile(
                QStringLiteral("D:\\Fotky\\Dovolená %1\\").arg(2010 + i % 14),
                QStringLiteral("IMG_%1.JPG").arg(4000 + i / 2), 5368709120LL / (1 + i / 2), date, ikFile, clWindow,
                clWindowText, qint16(i / 2));
            item->Crc = 0x9A3F00C1u + quint32(i / 2);
        }
        // A pair with long Czech names in deep folders.
        for (const char* copy : {"Zálohy telefonu\\Fotoaparát\\Dovolená na Šumavě s celou rodinou 2019",
                                 "Sdílené\\Rodinné fotografie\\Prázdniny u babičky a dědečka v Třeboni"}) {
            // The long-named pair takes group 150, one past the last group of the loop, and shares
            // a single Crc.
            TFileInfoItem* item = searcher.Results.AddFoundFile(
                QStringLiteral("D:\\Fotky\\") + QString::fromUtf8(copy) + QLatin1Char('\\'),
                QStringLiteral("Západ slunce nad Lipenskou přehradou z rozhledny Kramolín.jpg"), 2336874496LL, date,
                ikFile, clWindow, clWindowText, 150);
            item->Crc = 0x5EC0BEEFu;
        }
    }
}

} // namespace

WindowGallery::WindowGallery()
{
    // Drive C is not added here; its size is set below alongside the added drives.
    m_env.addDrive('D', DriveFixed, QStringLiteral("DATA"));
    m_env.addDrive('E', DriveRemovable, QStringLiteral("USB DISK"));
    // Sizes of a real machine: a system disk, four terabytes of data, an
    // almost full stick.
    const struct
    {
        const char* drive;
        qint64 size;
        qint64 free;
    } space[] = {
        {"Drive C", 500 * GB, 123 * GB + 456789},
        {"Drive D", 4096 * GB, 1536 * GB + 987654321},
        {"Drive E", 64 * GB, 2 * GB + 12345678},
    };
    // Total and free bytes are stored as host values, one pair per drive. For E this leaves about
    // 2 of 64 GB free.
    for (const auto& s : space) {
        m_env.setHostValue(QString::fromLatin1(s.drive), QStringLiteral("TotalBytes"), QString::number(s.size));
        m_env.setHostValue(QString::fromLatin1(s.drive), QStringLiteral("FreeBytes"), QString::number(s.free));
    }
    // F is a CD-ROM drive. Its host folder is removed, so no files are on it.
    m_env.addDrive('F', DriveCdRom);
    QDir(m_env.hostPath(QStringLiteral("F:\\"))).removeRecursively();
    makeData();
    // Made last, so the windows find the drives and data already in place.
    m_windows = std::make_unique<StartupWindows>();
}

WindowGallery::~WindowGallery()
{
    // The windows are destroyed in the body, before the members go, while the simulated drives
    // still exist.
    m_windows.reset();
}

void WindowGallery::makeData()
{
    // Twenty near-equal subfolders, and many small file types.
    for (int i = 0; i < 20; ++i) {
        // Folders "Složka 01" to "Složka 20", with file sizes from 40000 to 45700 bytes in steps
        // of 300.
        m_env.writeFile(QStringLiteral("D:\\Data\\Složka %1\\obsah.bin").arg(i + 1, 2, 10, QLatin1Char('0')),
                        QByteArray(40000 + 300 * i, 'x'));
    }
    const char* types[] = {"txt", "doc", "xls", "pdf", "jpg", "png", "gif", "zip", "rar", "exe", "dll", "ini",
                           "log", "htm", "css", "js",  "xml", "csv", "mp3", "wav", "avi", "bmp", "ico", "ttf"};
    int n = 0;
    // 24 types in all, one file each, sized 200 + 50n bytes, from 200 to 1350.
    for (const char* type : types) {
        m_env.writeFile(QStringLiteral("D:\\Data\\Drobnosti\\soubor%1.%2").arg(n).arg(QLatin1String(type)),
                        QByteArray(200 + 50 * n, 'y'));
        ++n;
    }
    m_env.writeFile(QStringLiteral("D:\\Archiv\\obraz disku.iso"), QByteArray(900000, 'z'));
    // A disk image of five gigabytes that takes no room: a sparse file.
    m_env.writeFile(QStringLiteral("D:\\Archiv\\záloha.bin"));
    // If the file cannot be opened it stays empty and no large archive appears.
    QFile image(m_env.hostPath(QStringLiteral("D:\\Archiv\\záloha.bin")));
    if (image.open(QIODevice::ReadWrite)) {
        // Resizing an empty file to 5 GiB extends it without writing any data.
        image.resize(5368709120LL);
    }

    // The browser's URL cache: pages, cookies and history entries, 2.4 GB.
    QString cache;
    // 120 entries that cycle through three URL forms by i % 3. Sizes of 21474836 + 1000·i add up
    // to 2 584 120 320 bytes, about 2.4 GiB.
    for (int i = 0; i < 120; ++i) {
        const QString url = i % 3 == 0 ? QStringLiteral("Cookie:uzivatel@www.zpravodajstvi-%1.cz/").arg(i)
                            : i % 3 == 1
                                ? QStringLiteral("Visited: uzivatel@http://www.obchod-%1.cz/katalog/zbozi.html").arg(i)
                                : QStringLiteral("http://www.stranky-%1.cz/obrazky/fotogalerie/foto.jpg").arg(i);
        cache += QStringLiteral("[%1]\nUrl=%2\nLocalFile=C:\\Temp\\cache%1.dat\nSize=%3\n"
                                "Modified=2024-05-01 10:20:30\nSynced=2024-05-02 12:00:00\nExtension=jpg\nLocked=0\n")
                     .arg(i)
                     .arg(url)
                     .arg(21474836 + 1000 * i); // 2.4 GB in all, as a real cache holds
    }
    // Written under the environment's prefix. If the open fails, no cache file is written.
    QFile file(m_env.prefix() + QStringLiteral("/urlcache.ini"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(cache.toUtf8());
    }
}

// Pages are visited as name-1, name-2 and so on, numbered by tab index, so a hidden tab leaves a
// gap in the numbers.
void WindowGallery::visitPages(const QString& name, QWidget* window, const Visit& visit)
{
    settle(window);
    QTabWidget* tabs = pagesOf(window);
    if (!tabs) {
        visit(name, window);
        return;
    }
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) {
            continue;
        }
        // Processing events after the switch lays out the new page before it is measured.
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        visit(QStringLiteral("%1-%2").arg(name).arg(i + 1), window);
    }
    // Going back to the first page means the window opens there the next time.
    tabs->setCurrentIndex(0);
}

void WindowGallery::visitAll(const Visit& visit)
{
    // The main window in bytes with percentages: the widest texts it shows.
    MainForm->RadioButton1->setChecked(true);
    MainForm->CheckBox1->setChecked(true);
    settle(MainForm);
    visit(QStringLiteral("main-window-bytes"), MainForm);

    visitPages(QStringLiteral("settings"), Config, visit);
    Config->hide();

    {
        // Dialogs made on the stack are destroyed when their block ends. Windows made at start-up
        // are hidden instead.
        TAbout about(MainForm);
        settle(&about);
        visit(QStringLiteral("about"), &about);
    }
    {
        InputBoxEx->setWindowTitle(QStringLiteral("Nová položka"));
        InputBoxEx->LabeledEditLabel->setText(QStringLiteral("Zadejte název nové položky"));
        settle(InputBoxEx);
        visit(QStringLiteral("input-box"), InputBoxEx);
        InputBoxEx->hide();
    }
    {
        TCommaLineEditor editor(MainForm);
        editor.CommaLine = QStringLiteral("*.tmp;*.bak;*.old;~*.*;*.$$$");
        settle(&editor);
        visit(QStringLiteral("list-editor"), &editor);
    }
    // Nothing is visited unless this call raises a modal message box while it runs.
    visitBox(
        QStringLiteral("box-list-item-refused"),
        [] {
            TCommaLineEditor editor(MainForm);
            editor.ItemAcceptable(QStringLiteral("*.tmp;*.bak"));
        },
        visit);
    visitBox(
        QStringLiteral("box-settings-not-saved"),
        [] { ShowSettingsNotSaved(MainForm, QStringLiteral("tamberly.ini")); }, visit);
    visitBox(
        QStringLiteral("box-settings-not-saved-at-exit"),
        [] { ShowSettingsNotSaved(MainForm, QStringLiteral("tamberly.ini"), SettingsInUse::ProgramEnds); }, visit);
    visitBox(
        QStringLiteral("box-cache-not-saved"), [] { ShowCacheNotSaved(MainForm); }, visit);
    {
        // The start-up warning, longer than any screen: twenty long
        // [Folders] entries that lie on no drive.
        for (int i = 0; i < 20; ++i) {
            // Twenty [Folders] entries that point nowhere. They are blanked after the visit, so
            // later windows don't report them.
            m_env.setHostValue(
                QStringLiteral("Folders"), QStringLiteral("Extra%1").arg(i),
                QStringLiteral("/nikde/sdílené-projekty/velmi-dlouhá-cesta-ke-složce-%1/a-ještě-dál").arg(i));
        }
        visitBox(
            QStringLiteral("box-folders-on-no-drive"), [] { ShowHostIniProblems(MainForm); }, visit);
        for (int i = 0; i < 20; ++i) {
            m_env.setHostValue(QStringLiteral("Folders"), QStringLiteral("Extra%1").arg(i), QString());
        }
    }
    {
        InfoBox->ShowInfo(MainForm, QStringLiteral("Quorvelle [DiskCleaner]"),
                          QStringLiteral("Prohledávám složky, moment prosím..."),
                          QStringLiteral("Načítám data aktuálního adresáře..."), false, 100, true, true, true);
        // The progress is set before processing events, so the bar is drawn at 40 before the
        // visit.
        InfoBox->SetProgressPosition(40);
        QApplication::processEvents();
        visit(QStringLiteral("progress-box"), InfoBox);
        InfoBox->hide();
    }
    {
        settle(WaitDialog);
        visit(QStringLiteral("wait-dialog"), WaitDialog);
        WaitDialog->hide();
    }
    {
        TDosBox console;
        // The two rule lines are 54 '=' characters long.
        console.outputListBox->addItems({QStringLiteral("Kontrola jednotky C:"), QString(54, QLatin1Char('=')),
                                         QStringLiteral("Typ systému souborů je NTFS."),
                                         QStringLiteral("Kontrola souborů (fáze 1 z 3) dokončena."),
                                         QString(54, QLatin1Char('='))});
        settle(&console);
        visit(QStringLiteral("console"), &console);
        console.hide();
    }

    MainForm->DiskCleanerMClick();
    QApplication::processEvents();
    // Each step is guarded because the window may not exist after the menu click.
    if (DiskClean) {
        // The Internet Explorer page with the figures of the cache.
        DiskClean->btnIEGetValuesClick();
        visitPages(QStringLiteral("cleaner"), DiskClean, visit);
        {
            TCleanDefine editor(DiskClean);
            settle(&editor);
            visit(QStringLiteral("junk-groups"), &editor);
        }
        {
            TTwinsDefineSettings editor(DiskClean);
            settle(&editor);
            visit(QStringLiteral("duplicate-groups"), &editor);
        }
        {
            settle(Extension);
            visit(QStringLiteral("select-by-mask"), Extension);
            Extension->hide();
        }
        {
            // As the duplicate search shows it while reading a file.
            InfoBox2->setWindowTitle(QStringLiteral("Quorvelle - [DiskCleaner / Dvojníci - CRC]"));
            InfoBox2->Label1->setText(QStringLiteral("Zjišťuji kontrolní součty souborů"));
            InfoBox2->Label2->setText(QStringLiteral("D:\\Fotky\\...\\IMG_4711.JPG"));
            InfoBox2->Label3->setText(QStringLiteral("Celkový průběh:"));
            InfoBox2->Progress1->setValue(60);
            InfoBox2->Progress2->setValue(25);
            settle(InfoBox2);
            // The speed timer's texts, once the box shows.
            InfoBox2->Label7->setText(QStringLiteral("1\u00A0234\u00A0567\u00A0890"));
            InfoBox2->Label8->setText(QStringLiteral("45\u00A0678"));
            QApplication::processEvents();
            visit(QStringLiteral("checksum-progress"), InfoBox2);
            InfoBox2->hide();
        }
        {
            TLockSelector selector(DiskClean);
            settle(&selector);
            visit(QStringLiteral("blocking"), &selector);
        }
        {
            // The list is emptied first, so only the four rows below show. The thousands are split
            // with no-break spaces.
            TDiskCleanResults summary(DiskClean);
            summary.lvResults->clear();
            const QChar space(0x00A0);
            summary.AddRow(QStringLiteral("Odpadky"), QStringLiteral("117,7 MB"), QStringLiteral("400"));
            summary.AddRow(QStringLiteral("Odkládací adresáře systému (TEMP)"), QStringLiteral("50,0 MB"),
                           QStringLiteral("1"));
            summary.AddRow(QStringLiteral("Odpadkové koše"), QStringLiteral("1") + space + QStringLiteral("700,0 MB"),
                           QStringLiteral("12"));
            summary.AddRow(QStringLiteral("Internet Explorer"), QStringLiteral("5,1 MB"),
                           QStringLiteral("12") + space + QStringLiteral("345"));
            summary.lbTotalSize->setText(QStringLiteral("1 094,4 MB"));
            settle(&summary);
            visit(QStringLiteral("quick-clean-summary"), &summary);
        }
        const struct
        {
            int mode;
            const char* name;
            TFileSearcher* searcher;
        } results[] = {
            {rmJunk, "result-junk", DiskClean->TrashCleaner.get()},
            {rmBigFiles, "result-big-files", DiskClean->BigFilesSearcher.get()},
            {rmTwins, "result-duplicates", DiskClean->TwinsSearcher.get()},
        };
        // For each mode the searcher is filled, a result window shows it with everything selected,
        // and the searcher is then cleared. Safety level 0 is used for junk and 2 for the other
        // modes.
        for (const auto& r : results) {
            fillResults(*r.searcher, r.mode);
            TCleanResult window(DiskClean);
            window.SearchResult = r.searcher;
            window.SearchMode = r.mode;
            window.SetSafetyLevel(r.mode == rmJunk ? 0 : 2);
            settle(&window);
            // Selecting everything after the window shows fills the texts that depend on the
            // selection before the visit.
            window.SelectAllClick();
            QApplication::processEvents();
            visit(QString::fromLatin1(r.name), &window);
            r.searcher->Results.Clear();
        }
        DiskClean->Idle = true;
        delete DiskClean.data();
    }

    {
        TICacheClean cache(MainForm);
        settle(&cache);
        visit(QStringLiteral("internet-cache"), &cache);
    }

    // Drive numbers start at 1 for A, so 'D' - 'A' + 1 = 4.
    const int driveD = MainForm->DiskList->IndexOfDrive('D' - 'A' + 1);
    MainForm->ShowDriveDetails(driveD);
    QApplication::processEvents();
    if (Details) {
        visitPages(QStringLiteral("drive-details"), Details, visit);
        {
            TChangeLabelName dialog(Details);
            settle(&dialog);
            visit(QStringLiteral("volume-label"), &dialog);
        }
        delete Details.data();
    }

    MainForm->LaunchDazovoRuzi(QStringLiteral("D:\\Data"));
    if (DiskInfo) {
        TDiskInfo* window = DiskInfo;
        // The window counts as idle when StopStamp is -1.0 and the tree-change timer has stopped.
        // window is captured by reference, so after it is reassigned below, idle and showView
        // follow the new window.
        const auto idle = [&window] { return window->StopStamp == -1.0 && !window->trTreeChange->isActive(); };
        waitFor(idle);
        // Changing the divider starts the work again, so the code waits a second time.
        window->cbDividerSelector->setCurrentIndex(0); // bytes: the widest numbers
        waitFor(idle);
        // A view chosen with its tab, as the user clicks it.
        const auto showView = [&window, &idle, &visit](int tab, const char* name) {
            // Clicks the centre of the tab, so the view changes the same way a user's click
            // changes it.
            QTest::mouseClick(window->tcVyberZobrazeniTabs, Qt::LeftButton, Qt::NoModifier,
                              window->tcVyberZobrazeniTabs->TabRect(tab).center());
            waitFor(idle);
            settle(window);
            visit(QString::fromLatin1(name), window);
        };
        showView(tabFolderSize, "folder-statistics");
        showView(tabTypeSize, "folder-statistics-types");
        // Clearing this flag before closing makes the next window open without its default
        // graphics. The flag is set back once the list views are done.
        settings().setFlag(Setting::DazovoRuziDefaultGraphics, false);
        window->close();
        QApplication::processEvents();
        delete DiskInfo.data();
        // The list of the whole drive, in bytes: its five-gigabyte archive.
        MainForm->LaunchDazovoRuzi(QStringLiteral("D:\\"));
        if (DiskInfo) {
            window = DiskInfo;
            waitFor(idle);
            window->cbDividerSelector->setCurrentIndex(0);
            waitFor(idle);
            settle(window);
            visit(QStringLiteral("folder-statistics-list"), window);
            // The types of the whole drive as text: sizes and counts.
            showView(tabTypeSize, "folder-statistics-types-list");
            showView(tabTypeCount, "folder-statistics-type-counts-list");
            delete DiskInfo.data();
        }
        settings().setFlag(Setting::DazovoRuziDefaultGraphics, true);
    }

    // The watcher on, at 10 %: the stick is low.
    MainForm->DiskList->SetWatchLowValue(10);
    MainForm->DiskList->SetWatchLow(true);
    MainForm->QuorvetMClick();
    QApplication::processEvents();
    if (DiskWatcher) {
        DiskWatcher->SelectDisk(MainForm->DiskList->IndexOfDrive('E' - 'A' + 1));
        settle(DiskWatcher);
        visit(QStringLiteral("watcher"), DiskWatcher);
        {
            TDiskWatchMsgSettings settings(DiskWatcher);
            settle(&settings);
            visit(QStringLiteral("watcher-message"), &settings);
        }
        // The watch is turned off before the window goes, so it doesn't stay on for later runs.
        MainForm->DiskList->SetWatchLow(false);
        delete DiskWatcher.data();
    }
    MainForm->hide();
}
