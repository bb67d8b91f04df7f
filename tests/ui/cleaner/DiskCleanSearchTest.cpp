// The three file searches of the cleaner window run as a user runs them on
// a drive of the sandbox: the junk search's refusal and its summary, the
// big-file modes, the duplicate search with its stages, and an abort in
// every stage.

#include "tests/ui/cleaner/DiskCleanFixture.h"

#include "engine/FileCrc.h"
#include "engine/TDiskCleaner.h"
#include "engine/WorkerThreads.h"
#include "platform/Clock.h"
#include "platform/FileContent.h"
#include "tests/support/FuseServer.h"
#include "tests/support/StepClock.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TInfoBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using testsupport::MessageBoxScript;
using testsupport::ModalGuard;
using testsupport::whenModal;

namespace {

const char* const kAbortQuestion = "Opravdu si přejete přerušit prováděnou akci ?";
const char* const kCrcAbortQuestion = "Přerušit prováděnou akci?";

// Presses a progress box's abort button once, as soon as the condition
// holds while the search pumps events.
class AbortWhen
{
public:
    AbortWhen(std::function<bool()> condition, std::function<void()> press)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, condition, press] {
            if (!m_pressed && condition()) {
                m_pressed = true;
                press();
            }
        });
        m_timer.start(0);
    }
    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};

struct ResultRow
{
    QString path;
    qint64 size;
    int group;
    bool operator==(const ResultRow&) const = default;
};

void PrintTo(const ResultRow& row, std::ostream* out)
{
    *out << "{" << row.path.toStdString() << ", " << row.size << ", " << row.group << "}";
}

// What a result window shows and how it was opened.
struct Shown
{
    int mode = -1;
    int level = -1;
    QWidget* parent = nullptr;
    QList<ResultRow> rows;
    bool idle = true;
};

using testsupport::StepClock;

class DiskCleanSearchTest : public DiskCleanFixture
{
protected:
    // Records the next result window and closes it.
    void captureResults(Shown& shown)
    {
        whenModal<TCleanResult>([&shown](TCleanResult* result) {
            shown.mode = result->SearchMode;
            shown.level = result->GetSafetyLevel();
            shown.parent = result->parentWidget();
            shown.idle = DiskClean->Idle;
            const TFileInfo& list = result->SearchResult->Results;
            for (int i = 0; i < list.Count(); ++i) {
                shown.rows.append({list.Items(i)->GetFullName(), list.Items(i)->Size, list.Items(i)->Group});
            }
            result->done(mrCancel);
        });
    }

    static QStringList paths(const Shown& shown)
    {
        QStringList result;
        for (const ResultRow& row : shown.rows) {
            result << row.path;
        }
        return result;
    }

    static QStringList summaryRows(const TDiskCleanResults* summary)
    {
        QStringList result;
        for (int i = 0; i < summary->lvResults->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = summary->lvResults->topLevelItem(i);
            result << item->text(0) + " | " + item->text(2);
        }
        return result;
    }

    void setDate(const QString& path, const QDateTime& time)
    {
        QFile f(env.hostPath(path));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static quint32 crc32Of(const QByteArray& data)
    {
        return static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    }

    // data with four bytes appended that give it the CRC-32 target: the
    // table's top bytes are all different, so the four table indices follow
    // from the target backwards, and each byte from the register forwards.
    static QByteArray withCrc32(QByteArray data, quint32 target)
    {
        quint32 table[256];
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            }
            table[i] = c;
        }
        quint32 wanted = ~target;
        quint32 index[4] = {};
        for (int k = 3; k >= 0; --k) {
            for (quint32 j = 0; j < 256; ++j) {
                if ((table[j] >> 24) == (wanted >> 24)) {
                    index[k] = j;
                    break;
                }
            }
            wanted = (wanted ^ table[index[k]]) << 8;
        }
        quint32 reg = ~crc32Of(data);
        for (const quint32 j : index) {
            data.append(static_cast<char>((reg ^ j) & 0xFF));
            reg = (reg >> 8) ^ table[j];
        }
        return data;
    }

    static bool infoBoxShows(const char* text)
    {
        return InfoBox->isVisible() && InfoBox->Label1->text() == QString::fromUtf8(text);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Junk

TEST_F(DiskCleanSearchTest, TheJunkSearchIsRefusedOnlyWithNothingTicked)
{
    TDiskClean* w = open();
    addSearchPath("D:\\");
    tickAll(w->TrashGroupSelector, false);
    {
        MessageBoxScript boxes;
        boxes.expect("Nevybrali jste žádnou skupinu pro hledání.");
        w->BitBtn4->click();
        EXPECT_EQ(boxes.shown()[0].caption, "Chyba");
    }
    // The zero-length line alone is a search of its own.
    file("D:\\empty.dat", 0);
    file("D:\\Sub\\full.dat", 10);
    tick(w->TrashGroupSelector, 5, true);
    bool summaryShown = false;
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        summaryShown = true;
        EXPECT_EQ(summaryRows(summary), QStringList({"Soubory s nulovou délkou | 1"}));
        EXPECT_EQ(summary->parentWidget(), DiskClean);
        summary->done(mrCancel);
    });
    w->BitBtn4->click();
    EXPECT_TRUE(summaryShown);
    EXPECT_TRUE(w->Idle);
    EXPECT_FALSE(InfoBox->isVisible());
}

TEST_F(DiskCleanSearchTest, WithoutASearchPathTheTickedCategoriesAloneAreSearched)
{
    file("C:\\Temp\\t1.dat", 100);
    file("C:\\Temp\\Sub\\t2.dat", 200);
    file("D:\\x.tmp", 10);
    TDiskClean* w = open();
    addSearchPath("X:\\Missing\\");
    Shown shown;
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        EXPECT_EQ(summaryRows(summary), QStringList({"Odpadky | 0", SpecialGroupNames[gidTempDir] + " | 2"}));
        captureResults(shown);
        summary->BitBtn3->click();
    });
    w->BitBtn4->click();
    EXPECT_EQ(shown.mode, rmJunk);
    EXPECT_EQ(shown.level, 0);
    EXPECT_EQ(shown.parent, w);
    EXPECT_FALSE(shown.idle);
    EXPECT_EQ(paths(shown), QStringList({"C:\\Temp\\t1.dat", "C:\\Temp\\Sub\\t2.dat"}));
    EXPECT_TRUE(w->Idle);
}

TEST_F(DiskCleanSearchTest, AJunkSearchThatFindsNothingSaysSo)
{
    file("D:\\keep.txt", 10);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    tick(w->TrashGroupSelector, 7, false); // TEMP
    MessageBoxScript boxes;
    boxes.expect("DiskCleaner nenašel žádné soubory, které by vyhovovaly zadaným podmínkám!");
    w->BitBtn4->click();
    EXPECT_EQ(boxes.shown()[0].caption, "DiskCleaner");
}

TEST_F(DiskCleanSearchTest, AnAbortedJunkSearchShowsNothing)
{
    file("D:\\a.tmp", 10);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    MessageBoxScript boxes;
    boxes.expect(kAbortQuestion, platform::IDYES);
    const ModalGuard<TDiskCleanResults> noSummary;
    AbortWhen abort([] { return InfoBox->isVisible(); }, [] { InfoBox->Button1Click(); });
    w->BitBtn4->click();
    EXPECT_TRUE(abort.pressed());
    EXPECT_TRUE(w->TrashCleaner->Stopped);
    EXPECT_TRUE(w->Idle);
}

// The rows of a temporary folder of many files are sorted and made off the
// window's thread: the window processes its events while they come in, and
// "Přerušit" ends the search there, before every row is made, with no summary.
TEST_F(DiskCleanSearchTest, TheRowsOfABigTemporaryFolderLetTheEventsThrough)
{
    constexpr int kFiles = 20000;
    env.makeFolder("C:\\Temp\\Many");
    const QString many = env.hostPath("C:\\Temp\\Many");
    for (int i = 0; i < kFiles; ++i) {
        QFile temp(many + QStringLiteral("/t%1.dat").arg(i));
        ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    }
    TDiskClean* w = open();
    addSearchPath("D:\\");
    MessageBoxScript boxes;
    boxes.expect(kAbortQuestion, platform::IDYES);
    const ModalGuard<TDiskCleanResults> noSummary;
    // Once the search reads its folders, a clock that has moved on at every
    // look, so the window lets its events through at every step however
    // fast the machine makes the rows.
    StepClock stepping;
    std::optional<platform::ScopedClock> clock;
    int turnsWithSomeRows = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (!InfoBox->isVisible()) {
            return;
        }
        if (!clock && InfoBox->Label1->text() == QStringLiteral("Načítám soubory...")) {
            stepping.from(platform::nowMs());
            clock.emplace(stepping);
        }
        const int rows = w->TrashCleaner->Results.Count();
        if (rows > 0 && rows < kFiles && ++turnsWithSomeRows == 2) {
            QTest::mouseClick(InfoBox->Button1, Qt::LeftButton);
        }
    });
    user.start(0);
    QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
    clock.reset();
    EXPECT_GE(turnsWithSomeRows, 2);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(w->TrashCleaner->Stopped);
    EXPECT_LT(w->TrashCleaner->Results.Count(), kFiles);
    EXPECT_TRUE(w->Idle);
    EXPECT_FALSE(InfoBox->isVisible());
}

// ---------------------------------------------------------------------------
// Big files

TEST_F(DiskCleanSearchTest, BigFilesByEachMode)
{
    file("D:\\a.dat", 30000);
    file("D:\\Sub\\exact.dat", 25600);
    file("D:\\Sub\\below.dat", 25599);
    file("D:\\c.dat", 1536);
    file("D:\\d.dat", 1535);
    file("D:\\zero.dat", 0);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    const QStringList all = {"D:\\a.dat", "D:\\Sub\\exact.dat", "D:\\Sub\\below.dat",
                             "D:\\c.dat", "D:\\d.dat",          "D:\\zero.dat"};
    const struct
    {
        QRadioButton* mode;
        const char* size;
        int unit;
        int count;
        QStringList expected;
    } cases[] = {
        {w->RadioButton3, "25", 1, 1, all.mid(0, 2)},
        {w->RadioButton3, "1,5", 1, 1, all.mid(0, 4)},
        {w->RadioButton3, "0", 3, 1, all},
        {w->RadioButton4, "25", 1, 2, all.mid(0, 2)},
        {w->RadioButton4, "x", 1, 50, {}}, // refused: the size is checked in every mode
        {w->RadioButton4, "25", 1, 50, all},
        {w->RadioButton5, "25", 1, 1, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " / " + std::to_string(c.count));
        c.mode->setChecked(true);
        w->edMaxFileSize->setText(QString::fromUtf8(c.size));
        w->cbDividerSelector->setCurrentIndex(c.unit);
        w->SpinEdit2->setValue(c.count);
        Shown shown;
        MessageBoxScript boxes;
        if (c.expected.isEmpty()) {
            boxes.expect("Chybně vyplněný vstupní údaj.");
            w->BitBtn8->click();
            EXPECT_TRUE(w->edMaxFileSize->hasFocus() || !w->isActiveWindow());
            continue;
        }
        captureResults(shown);
        w->BitBtn8->click();
        EXPECT_EQ(paths(shown), c.expected);
        EXPECT_EQ(shown.mode, rmBigFiles);
        EXPECT_EQ(shown.level, 2);
        EXPECT_EQ(shown.parent, w);
    }
}

TEST_F(DiskCleanSearchTest, BigFilesThatLeaveNothingOrHaveNoPathSaySo)
{
    file("D:\\a.dat", 100);
    TDiskClean* w = open();
    {
        MessageBoxScript boxes;
        boxes.expect("Pro hledání není definovaná žádná platná cesta.");
        w->BitBtn8->click();
    }
    addSearchPath("D:\\");
    w->cbDividerSelector->setCurrentIndex(3);
    MessageBoxScript boxes;
    boxes.expect("DiskCleaner nenašel žádné soubory, které by vyhovovaly zadaným podmínkám!");
    w->BitBtn8->click();
}

TEST_F(DiskCleanSearchTest, AnAbortedBigFileSearchOpensNoResults)
{
    for (int i = 0; i < 20; ++i) {
        file(QStringLiteral("D:\\F%1\\f.dat").arg(i), 100 + i);
    }
    TDiskClean* w = open();
    addSearchPath("D:\\");
    w->RadioButton4->setChecked(true);
    w->SpinEdit2->setValue(3);
    for (const char* stage : {"Procházím adresáře...", "Hledám 3 největších souborů..."}) {
        SCOPED_TRACE(stage);
        MessageBoxScript boxes;
        boxes.expect(kAbortQuestion, platform::IDYES);
        const ModalGuard<TCleanResult> noResults;
        AbortWhen abort([stage] { return infoBoxShows(stage); }, [] { InfoBox->Button1Click(); });
        w->BitBtn8->click();
        EXPECT_TRUE(abort.pressed());
        EXPECT_FALSE(InfoBox->isVisible());
    }
}

// ---------------------------------------------------------------------------
// Duplicates

TEST_F(DiskCleanSearchTest, ANameOnlySearchAsksFirstAndKeepsTheTicksEitherWay)
{
    file("D:\\A\\x.txt", 10);
    file("D:\\B\\x.txt", 20);
    file("D:\\B\\y.txt", 20);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    w->CheckBox13->setChecked(false);
    w->CheckBox14->setChecked(false);
    tick(w->TwinsGroupSelector, 4, false); // "Archivy"
    {
        MessageBoxScript boxes;
        boxes.expect("Pravděpodobnost, že se na discích nalézají dva soubory se stejným jménem", platform::IDNO);
        w->BitBtn10->click();
        EXPECT_EQ(boxes.shown()[0].caption, "Potvrzení");
    }
    EXPECT_TRUE(env.readFile("C:\\Program\\vostrelly.ini").contains("TwinsGroup3_selected=0"));
    MessageBoxScript boxes;
    boxes.expect("Pravděpodobnost, že se na discích nalézají dva soubory se stejným jménem", platform::IDYES);
    Shown shown;
    captureResults(shown);
    w->BitBtn10->click();
    EXPECT_EQ(shown.rows, QList<ResultRow>({{"D:\\A\\x.txt", 10, 2}, {"D:\\B\\x.txt", 20, 2}}));
    EXPECT_EQ(shown.mode, rmTwins);
    EXPECT_EQ(shown.level, 2);
}

TEST_F(DiskCleanSearchTest, NameLengthAndDateTogether)
{
    const QDateTime day(QDate(2023, 3, 4), QTime(10, 0, 0));
    for (const char* path : {"D:\\A\\r.txt", "D:\\B\\r.txt", "D:\\C\\r.txt", "D:\\D\\r.txt"}) {
        file(QString::fromLatin1(path), 50);
        setDate(QString::fromLatin1(path), day);
    }
    file("D:\\E\\r.txt", 51);
    setDate("D:\\E\\r.txt", day);
    setDate("D:\\D\\r.txt", day.addSecs(3600));
    TDiskClean* w = open();
    addSearchPath("D:\\");
    Shown shown;
    captureResults(shown);
    w->BitBtn10->click();
    EXPECT_EQ(paths(shown), QStringList({"D:\\A\\r.txt", "D:\\B\\r.txt", "D:\\C\\r.txt"}));
}

TEST_F(DiskCleanSearchTest, ContentIsReadOnlyForCandidatesAndGroupsAreNumbered)
{
    const QByteArray same(100000, 'a');
    env.writeFile("D:\\a.txt", same);
    env.writeFile("D:\\Sub\\b.txt", same);
    file("D:\\c.txt", 100000, 'c'); // same size, other content
    file("D:\\big.txt", 3 << 20);   // a size of its own: never read
    file("D:\\e1.txt", 0);
    file("D:\\Sub\\e2.txt", 0); // empty files are no content duplicates
    env.writeFile("D:\\p.jpg", QByteArray(5000, 'p'));
    env.writeFile("D:\\Sub\\q.jpg", QByteArray(5000, 'p'));
    file("D:\\ignored.bin", 5000, 'p'); // no group takes *.bin
    TDiskClean* w = open();
    addSearchPath("D:\\");
    w->cbCRC32->setChecked(true);
    w->CheckBox12->setChecked(false);
    bool crcBoxShown = false;
    bool timerRan = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (InfoBox2->isVisible()) {
            crcBoxShown = true;
            timerRan = timerRan || w->Timer1->isActive();
            EXPECT_FALSE(InfoBox->isVisible());
            EXPECT_FALSE(w->isEnabled());
            EXPECT_TRUE(MainForm->ProgramBusy()); // the tray's tools wait
            EXPECT_EQ(InfoBox2->windowTitle(), "Quorvelle - [DiskCleaner / Dvojníci - CRC]");
        }
    });
    watch.start(0);
    Shown shown;
    captureResults(shown);
    w->BitBtn10->click();
    EXPECT_EQ(shown.rows, QList<ResultRow>({{"D:\\a.txt", 100000, 2},
                                            {"D:\\Sub\\b.txt", 100000, 2},
                                            {"D:\\p.jpg", 5000, 3},
                                            {"D:\\Sub\\q.jpg", 5000, 3}}));
    EXPECT_TRUE(crcBoxShown);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(InfoBox2->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // In whole kilobytes per read: the first 4 kB of the three files of
    // 100 000 bytes and the two of 5 000 bytes whole; the last 4 kB of the
    // two large ones whose first blocks match; then those two whole.
    EXPECT_EQ(CrcReadKB, 3 * 4 + 2 * 4 + 2 * 4 + 2 * 97);
    const TFileInfo& list = w->TwinsSearcher->Results;
    EXPECT_EQ(list.Items(0)->Crc, list.Items(1)->Crc);
    EXPECT_NE(list.Items(0)->Crc, list.Items(2)->Crc);
}

TEST_F(DiskCleanSearchTest, EveryGroupHoldsDistinctFilesOfEqualContent)
{
    QRandomGenerator random(14);
    QByteArray original(1004, Qt::Uninitialized);
    QByteArray other(1000, Qt::Uninitialized);
    for (QByteArray* bytes : {&original, &other}) {
        for (char& c : *bytes) {
            c = static_cast<char>(random.bounded(256));
        }
    }
    // Another content of the same size and the same CRC-32.
    const QByteArray forged = withCrc32(other, crc32Of(original));
    ASSERT_EQ(forged.size(), original.size());
    ASSERT_EQ(crc32Of(forged), crc32Of(original));
    ASSERT_NE(forged, original);

    env.writeFile("D:\\A\\report.doc", original);
    env.writeFile("D:\\B\\forged.doc", forged);
    env.writeFile("D:\\C\\copy.doc", original); // the one real copy
    env.writeFile("D:\\E\\solo.doc", other);
    env.makeFolder("D:\\F");
    // A second name of report.doc and of solo.doc, and a link to copy.doc.
    for (const auto& [target, name] :
         {std::pair{"D:\\A\\report.doc", "D:\\C\\hard.doc"}, std::pair{"D:\\E\\solo.doc", "D:\\F\\solo.doc"}}) {
        ASSERT_EQ(::link(QFile::encodeName(env.hostPath(target)).constData(),
                         QFile::encodeName(env.hostPath(name)).constData()),
                  0);
    }
    ASSERT_TRUE(QFile::link(env.hostPath("D:\\C\\copy.doc"), env.hostPath("D:\\B\\link.doc")));
    // The same folder under a second letter.
    env.addDrive('E', 3, {}, env.hostPath("D:\\"));

    TDiskClean* w = open();
    addSearchPath("D:\\");
    addSearchPath("E:\\");
    // A group of every file beside the default ones.
    w->TwinsSearcher->AddMaskGroup("*", "", true);
    w->TwinsSearcher->GetIncludeGroup(w->TwinsSearcher->GetGroupCount() - 1)->SetName("Vše");
    w->FillTwinsGroupSelector();
    tickAll(w->TwinsGroupSelector, true);

    for (const bool name : {false, true}) {
        SCOPED_TRACE(name ? "name and content" : "content");
        w->cbCRC32->setChecked(true);
        w->CheckBox12->setChecked(name);
        Shown shown;
        captureResults(shown);
        MessageBoxScript boxes;
        if (name) {
            // report.doc and copy.doc differ in name: nothing is left.
            boxes.expect("DiskCleaner nenašel žádné dvojníky!");
        }
        w->BitBtn10->click();
        if (name) {
            EXPECT_TRUE(shown.rows.isEmpty());
            continue;
        }
        EXPECT_EQ(shown.rows, QList<ResultRow>({{"D:\\C\\copy.doc", 1004, 2}, {"D:\\A\\report.doc", 1004, 2}}));
    }
}

TEST_F(DiskCleanSearchTest, AFirstBlockInCommonIsNoProofOfEqualContent)
{
    QByteArray same(300000, 'b');
    QByteArray tail = same;
    tail[299999] = 't';
    for (const char* path : {"D:\\A\\x.doc", "D:\\B\\x.doc"}) {
        env.writeFile(QString::fromLatin1(path), same);
    }
    env.writeFile("D:\\C\\x.doc", tail);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    w->cbCRC32->setChecked(true);
    Shown shown;
    captureResults(shown);
    w->BitBtn10->click();
    EXPECT_EQ(paths(shown), QStringList({"D:\\A\\x.doc", "D:\\B\\x.doc"}));
    EXPECT_EQ(w->TwinsSearcher->Results.Items(0)->Crc, crc32Of(same));
}

TEST_F(DiskCleanSearchTest, NoDuplicatesSaysSo)
{
    file("D:\\one.txt", 10);
    TDiskClean* w = open();
    addSearchPath("D:\\");
    MessageBoxScript boxes;
    boxes.expect("DiskCleaner nenašel žádné dvojníky!");
    w->BitBtn10->click();
    EXPECT_EQ(boxes.shown()[0].caption, "DiskCleaner");
    EXPECT_FALSE(InfoBox->isVisible());
}

TEST_F(DiskCleanSearchTest, AnAbortInAnyStageEndsTheDuplicateSearchQuietly)
{
    const QByteArray same(200000, 's');
    for (int i = 0; i < 6; ++i) {
        env.writeFile(QStringLiteral("D:\\Dir%1\\same.txt").arg(i), same);
    }
    TDiskClean* w = open();
    addSearchPath("D:\\");
    w->cbCRC32->setChecked(true);
    const auto pressInfoBox = [] { InfoBox->Button1Click(); };
    const auto pressCrcBox = [] { InfoBox2->Button1Click(); };
    const struct
    {
        const char* stage;
        std::function<bool()> when;
        std::function<void()> press;
        const char* question;
        int answer;
        bool results;
    } cases[] = {
        {"file search", [] { return infoBoxShows("Procházím adresáře..."); }, pressInfoBox, kAbortQuestion,
         platform::IDYES, false},
        {"first selection", [] { return infoBoxShows("Vybírám dvojníky..."); }, pressInfoBox, kAbortQuestion,
         platform::IDYES, false},
        {"checksums", [] { return InfoBox2->isVisible(); }, pressCrcBox, kCrcAbortQuestion, platform::IDYES, false},
        {"checksums, not confirmed", [] { return InfoBox2->isVisible(); }, pressCrcBox, kCrcAbortQuestion,
         platform::IDNO, true},
        {"numbering", [] { return infoBoxShows("Zpracování seznamu výsledků..."); }, pressInfoBox, kAbortQuestion,
         platform::IDYES, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        MessageBoxScript boxes;
        boxes.expect(QString::fromUtf8(c.question), c.answer);
        Shown shown;
        std::unique_ptr<ModalGuard<TCleanResult>> noResults;
        if (c.results) {
            captureResults(shown);
        } else {
            noResults = std::make_unique<ModalGuard<TCleanResult>>();
        }
        AbortWhen abort(c.when, c.press);
        w->BitBtn10->click();
        EXPECT_TRUE(abort.pressed());
        EXPECT_EQ(shown.rows.size(), c.results ? 6 : 0);
        EXPECT_FALSE(InfoBox->isVisible());
        EXPECT_FALSE(InfoBox2->isVisible());
        EXPECT_FALSE(w->Timer1->isActive());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->Idle);
    }
}

// ---------------------------------------------------------------------------
// Duplicates: what another program or a stalled drive does to the files
// while their contents are read

namespace {

// A click as the user gives it: through the window system to the window
// that holds the button, so a disabled or blocked window takes none.
void clickThroughWindow(QWidget* button)
{
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

// Makes the files' last-write time an hour old, so that any later write
// gives them another.
void ageFiles(testsupport::TestEnv& env, std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        const QByteArray host = QFile::encodeName(env.hostPath(QString::fromLatin1(path)));
        const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, host.constData(), times, 0), 0);
    }
}

struct FileTimes
{
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
};

FileTimes timesOf(const QString& hostPath)
{
    struct stat st
    {};
    EXPECT_EQ(::stat(QFile::encodeName(hostPath).constData(), &st), 0);
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Removes the content hook when the test ends, however it ends.
struct ContentHookScope
{
    ~ContentHookScope() { platform::setContentHook(nullptr); }
};

class DuplicateReadingTest : public DiskCleanSearchTest
{
protected:
    TDiskClean* openOnDuplicates()
    {
        TDiskClean* w = open();
        addSearchPath("D:\\");
        w->cbCRC32->setChecked(true);
        w->CheckBox12->setChecked(false);
        w->PageControl1->setCurrentWidget(w->TabSheet4);
        return w;
    }

    ContentHookScope hookScope;
};

// Presses "Přerušit" of the checksum box, and confirms, once the read
// hangs; from the confirmation on, time passes on the search's clock (50 ms
// at every event), and after a second of it the drive answers again
// (release). The search must end before that.
class AbortWhileReadHangs
{
public:
    AbortWhileReadHangs(platform::MockClock& clock, std::function<bool()> hanging, std::function<void()> release)
        : m_abort([hanging] { return hanging() && InfoBox2->isVisible(); },
                  [] { clickThroughWindow(InfoBox2->Button1); })
    {
        m_boxes.expect(QString::fromUtf8(kCrcAbortQuestion), platform::IDYES);
        QObject::connect(&m_time, &QTimer::timeout, &m_time, [this, &clock, hanging, release] {
            if (hanging() && InfoBox2->isVisible()) {
                ++eventsWhileHanging;
            }
            if (!confirmedAt && InfoBox2->Aborted) {
                confirmedAt = clock.nowMs();
            }
            if (confirmedAt) {
                clock.advance(50);
                if (clock.nowMs() - *confirmedAt > 1000 && !released) {
                    released = true;
                    release();
                }
            }
        });
        m_time.start(0);
    }

    // Checks what the user sees once the search has ended at endedAt.
    void expectEndedInTime(std::int64_t endedAt) const
    {
        EXPECT_TRUE(m_abort.pressed());
        ASSERT_TRUE(confirmedAt.has_value());
        EXPECT_LE(endedAt - *confirmedAt, 1000);
        EXPECT_FALSE(released) << "the search waited for the hanging read";
        EXPECT_FALSE(InfoBox2->isVisible());
        EXPECT_FALSE(InfoBox->isVisible());
    }

    std::optional<std::int64_t> confirmedAt;
    bool released = false;
    int eventsWhileHanging = 0;

private:
    MessageBoxScript m_boxes;
    QTimer m_time;
    AbortWhen m_abort;
};

} // namespace

// Another program puts a FIFO in the place of a listed copy after the file
// search: it is opened without waiting for a writer, seen to be no regular
// file and left out; the search ends and the other copies still form a group.
TEST_F(DuplicateReadingTest, AFifoSwappedInForACandidateIsNotReadNorWaitedFor)
{
    const QByteArray same(20000, 'f');
    for (const char* path : {"D:\\A\\x.txt", "D:\\B\\x.txt", "D:\\C\\x.txt"}) {
        env.writeFile(QString::fromLatin1(path), same);
    }
    const QString fifoPlace = QDir::cleanPath(env.hostPath("D:\\C\\x.txt"));
    std::atomic<bool> swapped{false};
    platform::setContentHook([&](platform::ContentPoint point, const QString& hostPath) {
        if (point == platform::ContentPoint::BeforeOpen && hostPath == fifoPlace && !swapped.exchange(true)) {
            const QByteArray fifo = QFile::encodeName(fifoPlace + ".new");
            ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
            ASSERT_EQ(::rename(fifo.constData(), QFile::encodeName(fifoPlace).constData()), 0);
        }
    });
    TDiskClean* w = openOnDuplicates();
    Shown shown;
    captureResults(shown);
    clickThroughWindow(w->BitBtn10);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(shown.rows, QList<ResultRow>({{"D:\\A\\x.txt", 20000, 2}, {"D:\\B\\x.txt", 20000, 2}}));
    struct stat st
    {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifoPlace).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(InfoBox2->isVisible());
    EXPECT_TRUE(w->Idle);
}

// A drive that stops answering in the middle of a read: "Přerušit", once
// confirmed, ends the search within a second (on the clock the search
// measures by) while the read still hangs; the read is left to finish on
// its own and owns what it still touches.
TEST_F(DuplicateReadingTest, AReadThatNeverReturnsIsLeftBehindWhenTheUserAborts)
{
    const QByteArray same(20000, 'h');
    env.writeFile("D:\\A\\x.txt", same);
    env.writeFile("D:\\B\\x.txt", same);
    const QString stalled = QDir::cleanPath(env.hostPath("D:\\B\\x.txt"));
    platform::MockClock clock;
    const platform::ScopedClock useClock(clock);

    std::atomic<bool> holding{false};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> returned;
    std::future<void> readReturned = returned.get_future();
    platform::setContentHook([&, released](platform::ContentPoint point, const QString& hostPath) {
        if (point == platform::ContentPoint::BeforeRead && hostPath == stalled && !holding.exchange(true)) {
            released.wait();
            returned.set_value();
        }
    });

    TDiskClean* w = openOnDuplicates();
    ModalGuard<TCleanResult> noResults;
    AbortWhileReadHangs abort(
        clock, [&] { return holding.load(); }, [&] { release.set_value(); });
    clickThroughWindow(w->BitBtn10);
    abort.expectEndedInTime(clock.nowMs());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->Idle);
    // The window works on: the list of the aborted search is gone, and a
    // new search runs while the old read still hangs.
    EXPECT_EQ(w->TwinsSearcher->Results.Count(), 0);

    if (!abort.released) {
        release.set_value();
    }
    readReturned.wait();
}

namespace {

// Drive F: is a FUSE drive of the test's own server (root only): the read
// of a file's content can stay in the kernel there, as on a network drive
// that stops answering.
class StalledDriveReadTest : public DiskCleanSearchTest
{
protected:
    void SetUp() override
    {
        if (!testsupport::FuseServer::canMount()) {
            GTEST_SKIP() << "a FUSE drive needs root and /dev/fuse";
        }
        const QString root = env.root() + "/fuse";
        QDir().mkpath(root);
        server = std::make_unique<testsupport::FuseServer>(root);
        ASSERT_TRUE(server->isMounted());
        env.addDrive('F', platform::DriveFixed, "STALL", root);
        DiskCleanSearchTest::SetUp();
    }

    void TearDown() override
    {
        if (server) {
            server->release();
        }
        DiskCleanSearchTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testsupport::FuseServer> server;
};

} // namespace

// The drive stops answering the read of one copy's content: "Přerušit",
// once confirmed, ends the search and its checksum box within a second (on
// the search's clock) while the read still hangs, and the window takes its
// events all along.
TEST_F(StalledDriveReadTest, PrerusitEndsTheDuplicateSearchWhileTheReadHangs)
{
    server->addFile("/A/x.txt", 20000);
    server->addFile("/B/x.txt", 20000);
    server->stallReadsOf("/B/x.txt");
    platform::MockClock clock;
    const platform::ScopedClock useClock(clock);

    TDiskClean* w = open();
    addSearchPath("F:\\");
    w->cbCRC32->setChecked(true);
    w->CheckBox12->setChecked(false);
    w->PageControl1->setCurrentWidget(w->TabSheet4);
    ModalGuard<TCleanResult> noResults;
    AbortWhileReadHangs abort(
        clock, [&] { return server->stalledRequests() > 0; }, [&] { server->release(); });
    clickThroughWindow(w->BitBtn10);
    abort.expectEndedInTime(clock.nowMs());
    EXPECT_GT(server->stalledRequests(), 0);
    EXPECT_GT(abort.eventsWhileHanging, 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->Idle);
    EXPECT_EQ(w->TwinsSearcher->Results.Count(), 0);
}

// A copy that another program rewrites while it is read is no proof of a
// copy, even with the same bytes; the rows that do form a group carry the
// size and times their files had when they were read, not when they were
// listed, for the deletion to check against.
TEST_F(DuplicateReadingTest, AFileChangedWhileReadIsLeftOutAndRowsKeepWhatWasRead)
{
    const QByteArray same(kTwinsReadWholeLast + 4000, 'c'); // first block, last block, then whole
    for (const char* path : {"D:\\A\\x.txt", "D:\\B\\x.txt", "D:\\C\\x.txt"}) {
        env.writeFile(QString::fromLatin1(path), same);
    }
    ageFiles(env, {"D:\\A\\x.txt", "D:\\B\\x.txt", "D:\\C\\x.txt"});
    const QString touched = QDir::cleanPath(env.hostPath("D:\\B\\x.txt"));
    const QString rewritten = QDir::cleanPath(env.hostPath("D:\\C\\x.txt"));
    std::atomic<int> readsOfRewritten{0};
    std::atomic<bool> touchedOnce{false};
    platform::setContentHook([&](platform::ContentPoint point, const QString& hostPath) {
        if (point == platform::ContentPoint::BeforeOpen && hostPath == touched && !touchedOnce.exchange(true)) {
            // Between the file search and the first read: its times change.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 1800, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(touched).constData(), times, 0), 0);
        }
        if (point == platform::ContentPoint::BeforeRead && hostPath == rewritten && ++readsOfRewritten == 3) {
            // The whole file's read: the same bytes written over it meanwhile.
            const int fd = ::open(QFile::encodeName(rewritten).constData(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, same.constData(), size_t(same.size()), 0), same.size());
            ::close(fd);
        }
    });
    TDiskClean* w = openOnDuplicates();
    QList<TFileInfoItem> rows;
    whenModal<TCleanResult>([&](TCleanResult* result) {
        const TFileInfo& list = result->SearchResult->Results;
        for (int i = 0; i < list.Count(); ++i) {
            rows.append(*list.Items(i));
        }
        result->done(mrCancel);
    });
    clickThroughWindow(w->BitBtn10);
    EXPECT_EQ(readsOfRewritten, 3);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].GetFullName(), "D:\\A\\x.txt");
    EXPECT_EQ(rows[1].GetFullName(), "D:\\B\\x.txt");
    EXPECT_EQ(rows[0].Group, rows[1].Group);
    for (const TFileInfoItem& row : rows) {
        SCOPED_TRACE(row.GetFullName().toStdString());
        const FileTimes now = timesOf(env.hostPath(row.GetFullName()));
        EXPECT_EQ(row.Size, same.size());
        EXPECT_EQ(row.FileMTimeNs, now.mtimeNs);
        EXPECT_EQ(row.FileCTimeNs, now.ctimeNs);
    }
    // B was touched after it was listed: its row has the time it was read with.
    EXPECT_TRUE(touchedOnce);
}

// Two large videos and eight photos are read on several threads: while one
// video's read goes on after everything else has been read, the checksum
// box names that video, and its file bar stands where its read stands, not
// at the photo that was started last.
TEST_F(DuplicateReadingTest, TheChecksumBoxNamesTheFileBeingRead)
{
    if (WorkerThreadCount() < 2) {
        GTEST_SKIP() << "the files are read on one thread only";
    }
    const qint64 videoSize = 16 << 20;
    const QStringList videos = {"D:\\V1\\film.avi", "D:\\V2\\film.avi"};
    for (const QString& video : videos) {
        env.writeFile(video);
        QFile file(env.hostPath(video));
        ASSERT_TRUE(file.resize(videoSize)); // sparse: read as zeros
    }
    const QByteArray photo(311000, 'p');
    for (int i = 0; i < 8; ++i) {
        env.writeFile(QStringLiteral("D:\\Fotky\\IMG_%1.jpg").arg(i), photo);
    }
    QHash<QString, QString> videoOfHostPath;
    for (const QString& video : videos) {
        videoOfHostPath.insert(QDir::cleanPath(env.hostPath(video)), video);
    }

    // The first video whose whole read has begun is held at its second block
    // until the box has been seen with every other byte read.
    std::mutex mutex;
    std::condition_variable seen;
    QHash<QString, int> reads;
    QString held;
    bool released = false;
    platform::setContentHook([&](platform::ContentPoint point, const QString& hostPath) {
        if (point != platform::ContentPoint::BeforeRead || !videoOfHostPath.contains(hostPath)) {
            return;
        }
        std::unique_lock lock(mutex);
        // Its first block, its last block, then the whole file from the start.
        if (++reads[hostPath] == 4 && held.isEmpty()) {
            held = videoOfHostPath.value(hostPath);
            seen.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
        }
    });
    const qint64 total = 2 * videoSize + 8 * photo.size();
    const int doneWhileHeld = static_cast<int>((total - videoSize + kFileCrcBlockSize) / 1024);
    QString named;
    int fileBar = -1;
    int fileBarMaximum = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        const std::lock_guard lock(mutex);
        if (held.isEmpty() || released || !InfoBox2->isVisible() || InfoBox2->Progress2->value() != doneWhileHeld) {
            return;
        }
        named = InfoBox2->Label2->text();
        fileBar = InfoBox2->Progress1->value();
        fileBarMaximum = InfoBox2->Progress1->maximum();
        released = true;
        seen.notify_all();
    });
    watch.start(0);

    TDiskClean* w = openOnDuplicates();
    Shown shown;
    captureResults(shown);
    clickThroughWindow(w->BitBtn10);
    {
        const std::lock_guard lock(mutex);
        ASSERT_TRUE(released) << "the box never showed the other files read while " << held.toStdString() << " was";
    }
    EXPECT_EQ(named, held);
    EXPECT_EQ(fileBar, kFileCrcBlockSize / 1024);
    EXPECT_EQ(fileBarMaximum, videoSize / 1024);
    EXPECT_EQ(shown.rows.size(), 10);
}
