#include "ui/info/TDiskInfo.h"

#include "core/Settings.h"
#include "platform/TimedCall.h"
#include "platform/WinTypes.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/Mouse.h"
#include "ui/info/DiskInfoListModel.h"
#include "ui/info/DiskInfoViews.h"
#include "ui/info/PieLabels.h"
#include "ui/info/TDetails.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/MultiRowTabBar.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "_" stands for the no-break space that groups thousands in Czech.
QString grouped(QString text)
{
    return text.replace('_', QChar(0x00A0));
}

// The window with a hook after every directory entry of its walks, where the
// test acts as a user would while a scan runs.
class HookedDiskInfo : public TDiskInfo
{
public:
    using TDiskInfo::TDiskInfo;
    std::function<void()> afterEntry;

protected:
    void PumpAfterEntry() override
    {
        TDiskInfo::PumpAfterEntry();
        if (afterEntry) {
            afterEntry();
        }
    }
};

class TDiskInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('T', platform::DriveFixed, "DATA");
        windows = std::make_unique<StartupWindows>();
    }

    void file(const QString& path, int size) { env.writeFile(path, QByteArray(size, 'x')); }

    // T:\Data: three subfolders of different sizes and file counts, files of
    // three kinds in the folder itself.
    void makeFixture()
    {
        file("T:\\Data\\readme.txt", 100);
        file("T:\\Data\\notes", 50);
        file("T:\\Data\\Small\\a.txt", 1000);
        for (int i = 0; i < 3; ++i) {
            file(QStringLiteral("T:\\Data\\Medium\\m%1.jpg").arg(i), 3000);
        }
        file("T:\\Data\\Large\\big.iso", 20000);
        env.makeFolder("T:\\Data\\Large\\Inner\\Deeper");
    }

    static bool idle(const TDiskInfo* window) { return window && window->StopStamp == -1.0; }

    // Waits until the window's run has ended.
    static void waitIdle(TDiskInfo* window)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(window) && !window->trTreeChange->isActive(); }, 5000));
    }

    static QStringList listRows(const TDiskInfo* window)
    {
        QStringList rows;
        for (const ViewRow& row : window->ListModel->Rows()) {
            rows << row.Caption + " = " + row.Text;
        }
        return rows;
    }

    static QStringList slices(const TDiskInfo* window)
    {
        QStringList out;
        for (const QPieSlice* slice : window->ChartSeries->slices()) {
            out << slice->property("caption").toString();
        }
        return out;
    }

    // Clicks a tab of the view selector as a user would.
    static void clickTab(TDiskInfo* window, int tab)
    {
        QTest::mouseClick(window->tcVyberZobrazeniTabs, Qt::LeftButton, Qt::NoModifier,
                          window->tcVyberZobrazeniTabs->TabRect(tab).center());
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(TDiskInfoTest, LaunchScansTheFolderAndShowsItsViews)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    ASSERT_TRUE(DiskInfo);
    TDiskInfo* window = DiskInfo;
    EXPECT_EQ(window->windowTitle(), QString("Quorvelle - [DazovoRuzi]"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), QString("0,0 MB; 5 složek; 7 souborů."));
    EXPECT_EQ(listRows(window), (QStringList{"Large = 0,0 MB", "Medium = 0,0 MB", "Small = 0,0 MB"}));
    EXPECT_TRUE(window->plRightControls->isVisible());
    EXPECT_FALSE(window->ProgressBar->isVisible());
    EXPECT_FALSE(window->btnPrerusit->isEnabled());

    // Bytes: whole numbers, the list largest first, one slice per subfolder.
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("30_150 B; 5 složek; 7 souborů."));
    EXPECT_EQ(listRows(window),
              (QStringList{grouped("Large = 20_000 B"), grouped("Medium = 9_000 B"), grouped("Small = 1_000 B")}));
    EXPECT_EQ(slices(window), (QStringList{"Large", "Medium", "Small"}));

    // The type views come from the stored results: the disk is not read again.
    env.writeFile("T:\\Data\\added.txt", QByteArray(5000, 'x'));
    clickTab(window, tabTypeSize);
    waitIdle(window);
    EXPECT_EQ(window->Chart->chart()->title(), QString("Typy souborů, jejich celková velikost (vč.kořene)"));
    EXPECT_EQ(window->ListModel->headerData(0, Qt::Horizontal).toString(), QString("Typ / přípona souboru"));
    EXPECT_EQ(listRows(window), (QStringList{grouped(".iso = 20_000 B"), grouped(".jpg = 9_000 B"),
                                             grouped(".txt = 1_100 B"), "{bez přípony} = 50 B"}));
    clickTab(window, tabTypeCount);
    waitIdle(window);
    // Equal counts keep the order in which the walk met them.
    const QStringList counts = listRows(window);
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts.mid(0, 2), (QStringList{".jpg = 3", ".txt = 2"}));
    EXPECT_TRUE(counts.mid(2).contains(".iso = 1"));
    EXPECT_TRUE(counts.mid(2).contains("{bez přípony} = 1"));
    clickTab(window, tabFolderFolders);
    waitIdle(window);
    EXPECT_EQ(listRows(window), (QStringList{"Large = 2", "Medium = 0", "Small = 0"}));
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("30_150 B; 5 složek; 7 souborů."));

    // "Aktualizovat" reads the disk again.
    window->btnRefresh->click();
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("35_150 B; 5 složek; 8 souborů."));

    // "Obnovit" of the tree reads it again and keeps its folder without a scan.
    env.makeFolder("T:\\Data\\Added");
    window->pmRefresh->trigger();
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));
    EXPECT_FALSE(window->trTreeChange->isActive());
    EXPECT_TRUE(window->TreeModel->IndexOfPath("T:\\Data\\Added").isValid());
    EXPECT_EQ(listRows(window).size(), 3);

    const QWidget* chartPage = window->pgDisplayMode->currentWidget();
    window->btnSwitchMode->click();
    EXPECT_NE(window->pgDisplayMode->currentWidget(), chartPage);
    window->btnSwitchMode->click();
    EXPECT_EQ(window->pgDisplayMode->currentWidget(), chartPage);
}

TEST_F(TDiskInfoTest, ThePieMergesTheSmallestSubfoldersIntoOneSlice)
{
    for (int i = 1; i <= 25; ++i) {
        file(QStringLiteral("T:\\Many\\F%1\\f.bin").arg(i, 2, 10, QLatin1Char('0')), i * 10);
    }
    settings().setNumber(Setting::DazovoRuziMaxPieSplit, 10);
    settings().setFlag(Setting::DazovoRuziDefaultGraphics, false);
    MainForm->LaunchDazovoRuzi("T:\\Many");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    // The settings chose the list as the first view.
    EXPECT_EQ(window->pgDisplayMode->currentWidget(), window->tsh2Podrobne);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_EQ(window->ListModel->Rows().size(), 25u);
    const QStringList pie = slices(window);
    ASSERT_EQ(pie.size(), 10);
    EXPECT_EQ(pie.first(), QString("F25")) << "largest first";
    EXPECT_EQ(pie[8], QString("F17"));
    EXPECT_EQ(pie.last(), QString("Ostatní"));
    EXPECT_EQ(window->ChartSeries->slices().last()->value(), 1360.0);
}

// Twenty near-equal subfolders, and a tree of many small file types: every
// slice has its own colour, the slices go largest first, no two labels
// overlap or leave the chart, and the legend names every slice with its value
// in the window's own font.
TEST_F(TDiskInfoTest, PiesOfManySimilarOrSmallPartsCanBeRead)
{
    for (int i = 1; i <= 20; ++i) {
        file(QStringLiteral("T:\\Even\\Složka %1\\obsah.bin").arg(i, 2, 10, QLatin1Char('0')), 40000 + 300 * i);
    }
    const char* types[] = {"txt", "doc", "xls", "pdf", "jpg", "png", "gif", "zip", "rar", "exe", "dll", "ini",
                           "log", "htm", "css", "js",  "xml", "csv", "mp3", "wav", "avi", "bmp", "ico", "ttf"};
    int n = 0;
    for (const char* type : types) {
        file(QStringLiteral("T:\\Even\\Drobnosti\\s%1.%2").arg(n).arg(QLatin1String(type)), 100 + 40 * n);
        ++n;
    }
    file("T:\\Even\\Drobnosti\\velky.iso", 2000000);
    settings().setNumber(Setting::DazovoRuziMaxPieSplit, 20);
    MainForm->LaunchDazovoRuzi("T:\\Even");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    window->resize(900, 560);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);

    for (const int tab : {int(tabFolderSize), int(tabTypeSize), int(tabTypeCount)}) {
        SCOPED_TRACE(tab);
        clickTab(window, tab);
        waitIdle(window);
        QApplication::processEvents();
        const QChart* chart = window->Chart->chart();
        const QList<QPieSlice*> pie = window->ChartSeries->slices();
        ASSERT_GE(pie.size(), 15);
        QSet<QRgb> colours;
        for (qsizetype i = 0; i < pie.size(); ++i) {
            if (i > 0 && pie[i]->property("caption").toString() != "Ostatní") {
                EXPECT_GE(pie[i - 1]->value(), pie[i]->value()) << "slice " << i;
            }
            colours.insert(pie[i]->color().rgb());
        }
        EXPECT_EQ(colours.size(), pie.size()) << "each slice its own colour";

        // The labels shown, where the chart draws them.
        const QRectF area = chart->plotArea();
        const qreal radius = std::min(area.width(), area.height()) * window->ChartSeries->pieSize() / 2;
        const double total = window->ChartSeries->sum();
        double start = 0;
        QList<QRectF> labels;
        int shown = 0;
        for (const QPieSlice* slice : pie) {
            const double span = slice->value() / total * 360.0;
            if (slice->isLabelVisible()) {
                ++shown;
                const QFontMetricsF metrics(slice->labelFont());
                const QRectF rect =
                    PieLabelRect(area.center(), radius, radius * slice->labelArmLengthFactor(), start + span / 2,
                                 QSizeF(metrics.horizontalAdvance(slice->label()), metrics.height()));
                EXPECT_TRUE(area.contains(rect)) << slice->label().toStdString() << " leaves the chart";
                for (const QRectF& other : labels) {
                    EXPECT_FALSE(other.intersects(rect)) << slice->label().toStdString() << " overlaps";
                }
                labels << rect;
            }
            start += span;
        }
        EXPECT_GE(shown, 3) << "the large slices keep their labels";
        EXPECT_LT(shown, pie.size()) << "the small ones are named by the legend alone";

        const QList<QLegendMarker*> markers = chart->legend()->markers(window->ChartSeries);
        ASSERT_EQ(markers.size(), pie.size());
        for (qsizetype i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i]->label(), pie[i]->property("caption").toString() + " (" + pie[i]->label() + ")");
            EXPECT_TRUE(markers[i]->isVisible());
        }
        EXPECT_GE(chart->legend()->font().pointSizeF(), window->font().pointSizeF());
    }
}

// "Složky, počet souborů" of twenty folders of one file each (all tie), in
// a roomy window and in the smallest one: every slice is named once in the
// legend, by a marker of its own colour that the legend really draws, and no
// two slices share a colour; what the legend has no line for is "Ostatní".
TEST_F(TDiskInfoTest, EverySliceOfTwentyFoldersIsNamedOnceInItsColour)
{
    for (int i = 1; i <= 20; ++i) {
        file(QStringLiteral("T:\\Even\\Složka %1\\obsah.bin").arg(i, 2, 10, QLatin1Char('0')), 1000);
    }
    settings().setNumber(Setting::DazovoRuziMaxPieSplit, 10);
    MainForm->LaunchDazovoRuzi("T:\\Even");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    waitIdle(window);
    clickTab(window, tabFolderFiles);
    waitIdle(window);

    for (const QSize size : {QSize(1000, 760), window->minimumSize()}) {
        SCOPED_TRACE(size.height());
        window->resize(size);
        QApplication::processEvents();
        // Until the pie has been fitted to its legend and drawn so.
        const QTimer* fit = window->findChild<QTimer*>("trLegendFit");
        ASSERT_TRUE(fit);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QApplication::processEvents();
            return !fit->isActive();
        }));
        const QList<QPieSlice*> pie = window->ChartSeries->slices();
        ASSERT_GE(pie.size(), 2);
        const QImage image = window->Chart->grab().toImage();
        const QRect legend =
            window->Chart->mapFromScene(window->Chart->chart()->legend()->sceneBoundingRect()).boundingRect();
        const auto drawnInLegend = [&](QColor colour) {
            int pixels = 0;
            for (int y = std::max(legend.top(), 0); y <= std::min(legend.bottom(), image.height() - 1); ++y) {
                for (int x = std::max(legend.left(), 0); x <= std::min(legend.right(), image.width() - 1); ++x) {
                    pixels += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
                }
            }
            return pixels;
        };
        const QList<QLegendMarker*> markers = window->Chart->chart()->legend()->markers(window->ChartSeries);
        ASSERT_EQ(markers.size(), pie.size());
        QSet<QRgb> colours;
        QSet<QString> names;
        int folders = 0;
        for (qsizetype i = 0; i < pie.size(); ++i) {
            const QString caption = pie[i]->property("caption").toString();
            SCOPED_TRACE(caption.toStdString());
            EXPECT_EQ(markers[i]->label(), caption + " (" + pie[i]->label() + ")");
            EXPECT_EQ(markers[i]->brush().color().rgb(), pie[i]->color().rgb());
            EXPECT_GE(drawnInLegend(pie[i]->color()), 16) << "the legend draws its marker";
            colours.insert(pie[i]->color().rgb());
            names.insert(caption);
            folders += caption == "Ostatní" ? int(pie[i]->value()) : 1;
        }
        EXPECT_EQ(colours.size(), pie.size()) << "each slice its own colour";
        EXPECT_EQ(names.size(), pie.size()) << "each named once";
        EXPECT_EQ(folders, 20) << "every folder is in the pie";
        if (pie.size() < 20) {
            EXPECT_EQ(pie.last()->property("caption").toString(), "Ostatní");
        }
    }
}

// A photo folder of unequal subfolders with long Czech names, shown in MB
// at 14 points in the window as a 1024 × 768 screen holds it: the labels
// beside the pie are those of its largest slices, the two largest among
// them, each drawn whole; a legend line too long for the legend shortens
// the name and keeps the figure.
TEST_F(TDiskInfoTest, PiesAtFourteenPointsLabelTheLargestSlicesAndKeepEveryFigure)
{
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPointSize(14);
    QApplication::setFont(large);
    struct RestoreFont
    {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{original};

    const qint64 MB = 1 << 20;
    const struct
    {
        const char* path;
        qint64 size;
    } files[] = {
        {"Video z dovolené\\sestřih.mkv", 2400 * MB},
        {"Dovolená Šumava 2019 – Boubín, Kvilda a Modrava\\výlet.mov", 900 * MB},
        {"Dovolená Šumava 2019 – Boubín, Kvilda a Modrava\\fotky.jpg", 700 * MB},
        {"Svatba Petra a Lucie\\obřad.mp4", 650 * MB},
        {"Narozeniny babičky 2021\\oslava.png", 300 * MB},
        {"Vánoce 2022\\stromeček.jpg", 120 * MB},
        {"Skeny dokumentů\\smlouva.pdf", 60 * MB},
        {"Zahrada\\jaro.heic", 45 * MB},
        {"Výlet Krkonoše\\trasa.gpx", 30 * MB},
        {"Různé\\poznámky.txt", 20 * MB},
        {"Staré telefony\\zaloha.zip", 15 * MB},
        {"Kresby dětí\\obrazek.bmp", 10 * MB},
        {"Pozvánky\\pozvanka.docx", 5 * MB},
    };
    for (const auto& f : files) {
        const QString path = "T:\\Fotky\\" + QString::fromUtf8(f.path);
        env.writeFile(path);
        QFile content(env.hostPath(path));
        ASSERT_TRUE(content.resize(f.size)); // sparse: no room taken
    }
    MainForm->LaunchDazovoRuzi("T:\\Fotky");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    waitIdle(window);

    // As a 1024 × 768 screen holds the window, then made larger: the names
    // shortened for the small window get their room back.
    std::vector<int> namesShortened;
    for (const int tab : {int(tabFolderSize), int(tabTypeSize)}) {
        window->resize(1016, 730);
        clickTab(window, tab);
        waitIdle(window);
        for (const QSize size : {QSize(1016, 730), QSize(1600, 900)}) {
            SCOPED_TRACE(QStringLiteral("%1 px, tab %2").arg(size.width()).arg(tab).toStdString());
            window->resize(size);
            const QTimer* fit = window->findChild<QTimer*>("trLegendFit");
            ASSERT_TRUE(fit);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QApplication::processEvents();
                return !fit->isActive();
            }));
            QApplication::processEvents();
            const QChart* chart = window->Chart->chart();
            const QList<QPieSlice*> pie = window->ChartSeries->slices();
            ASSERT_GE(pie.size(), 5);

            // No slice without a label is larger than one with a label.
            QList<const QPieSlice*> bySize(pie.begin(), pie.end());
            std::stable_sort(bySize.begin(), bySize.end(),
                             [](const QPieSlice* a, const QPieSlice* b) { return a->value() > b->value(); });
            EXPECT_TRUE(bySize[0]->isLabelVisible()) << "the largest slice";
            EXPECT_TRUE(bySize[1]->isLabelVisible()) << "the second largest slice";
            for (qsizetype i = 1; i < bySize.size(); ++i) {
                EXPECT_TRUE(!bySize[i]->isLabelVisible() || bySize[i - 1]->isLabelVisible())
                    << bySize[i]->label().toStdString() << " has a label, the larger "
                    << bySize[i - 1]->label().toStdString() << " none";
            }

            // What the chart draws: the labels beside the pie, and the legend's
            // lines (raw: the plain text would turn no-break spaces into spaces).
            QStringList labels;
            QStringList legend;
            for (const QGraphicsItem* item : window->Chart->scene()->items()) {
                if (item->type() != QGraphicsTextItem::Type || !item->isVisible()) {
                    continue;
                }
                const QString text = static_cast<const QGraphicsTextItem*>(item)->document()->toRawText();
                if (chart->legend()->isAncestorOf(const_cast<QGraphicsItem*>(item))) {
                    legend << text;
                } else if (text != chart->title()) {
                    labels << text;
                }
            }
            QStringList expectedLabels;
            for (const QPieSlice* slice : pie) {
                if (slice->isLabelVisible()) {
                    expectedLabels << slice->label();
                }
            }
            labels.sort();
            expectedLabels.sort();
            EXPECT_EQ(labels, expectedLabels) << "each label drawn whole";

            ASSERT_EQ(legend.size(), pie.size());
            int shortened = 0;
            for (const QPieSlice* slice : pie) {
                const QString caption = slice->property("caption").toString();
                const QString figure = " (" + slice->label() + ")";
                const auto line = std::find_if(legend.begin(), legend.end(), [&](const QString& text) {
                    if (!text.endsWith(figure)) {
                        return false;
                    }
                    const QString name = text.chopped(figure.size());
                    return name == caption ||
                           (name.endsWith(QChar(0x2026)) && name.size() > 1 && caption.startsWith(name.chopped(1)));
                });
                EXPECT_NE(line, legend.end()) << caption.toStdString() << figure.toStdString() << " is not in "
                                              << legend.join(" | ").toStdString();
                shortened += line != legend.end() && !line->startsWith(caption) ? 1 : 0;
            }
            if (tab == tabFolderSize) {
                namesShortened.push_back(shortened);
            }
        }
    }
    ASSERT_EQ(namesShortened.size(), 2U);
    EXPECT_GE(namesShortened[0], 1);
    EXPECT_LT(namesShortened[1], namesShortened[0]);
}

// Folders whose names hold ":" and a byte of no UTF-8, and Czech letters:
// the tree, the list and the legend show them as the host has them, and a
// double click on a row opens that very folder.
TEST_F(TDiskInfoTest, FolderNamesShowAsTheHostHasThemAndOpenTheirFolder)
{
    const QByteArray data = env.hostPath("T:\\Names").toUtf8();
    struct
    {
        QByteArray host;
        QString shown;
        int size;
    } folders[] = {
        {"report:2024", "report:2024", 3000},
        {"bad\xff", QString("bad") + QChar(0xFFFD), 2000},
        {"a<b>&c", "a<b>&c", 1500},
        {"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd", QString::fromUtf8("žluťoučký"), 1000},
    };
    for (const auto& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(data)));
        const QByteArray path = data + "/" + folder.host;
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        QFile content(QString::fromUtf8(path + "/x.bin"));
        if (folder.host.contains('\xff')) {
            const int fd = ::open((path + "/x.bin").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, QByteArray(folder.size, 'x').constData(), size_t(folder.size)), folder.size);
            ::close(fd);
        } else {
            ASSERT_TRUE(content.open(QIODevice::WriteOnly));
            content.write(QByteArray(folder.size, 'x'));
        }
    }
    testsupport::ArgumentRecorder explorer(env, "explorer");
    MainForm->LaunchDazovoRuzi("T:\\Names");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);

    const QModelIndex names = window->TreeModel->IndexOfPath("T:\\Names");
    ASSERT_TRUE(names.isValid());
    window->ShellTreeView->expand(names);
    QStringList tree;
    for (int i = 0; i < window->TreeModel->rowCount(names); ++i) {
        tree << window->TreeModel->index(i, 0, names).data().toString();
    }
    // What the legend draws: the texts of its lines.
    QApplication::processEvents();
    QStringList legend;
    for (const QGraphicsItem* item : window->Chart->scene()->items()) {
        if (item->type() == QGraphicsTextItem::Type &&
            window->Chart->chart()->legend()->isAncestorOf(const_cast<QGraphicsItem*>(item))) {
            legend << static_cast<const QGraphicsTextItem*>(item)->toPlainText().section(" (", 0, 0);
        }
    }
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.shown.toStdString());
        EXPECT_TRUE(tree.contains(folder.shown)) << tree.join('|').toStdString();
        EXPECT_TRUE(legend.contains(folder.shown)) << legend.join('|').toStdString();
    }

    QTest::mouseClick(window->btnSwitchMode, Qt::LeftButton);
    const QAbstractItemModel* list = window->lvDazovoRuzi->model();
    ASSERT_EQ(list->rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->index(i, 0).data().toString(), folders[i].shown) << "largest first";
    }
    const QRect first = window->lvDazovoRuzi->visualRect(list->index(0, 0));
    QTest::mouseClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    testsupport::doubleClick(window->lvDazovoRuzi->viewport(), first.center());
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log(), "[" + QString::fromUtf8(data) + "/report:2024]\n");
}

TEST_F(TDiskInfoTest, TabsCannotChangeWhileAScanRuns)
{
    makeFixture();
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    testsupport::MessageBoxScript boxes;
    boxes.expect("Při načítání dat nelze měnit záložky.");
    bool clicked = false;
    window->afterEntry = [&] {
        if (!clicked) {
            clicked = true;
            clickTab(window, tabTypeCount);
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, QString("Upozornění..."));
    EXPECT_EQ(window->CurrentTab(), tabFolderSize);
    EXPECT_EQ(listRows(window).size(), 3);
}

TEST_F(TDiskInfoTest, AbortShowsNothingUntilTheNextScan)
{
    makeFixture();
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    bool aborted = false;
    window->afterEntry = [&] {
        if (!aborted && window->btnPrerusit->isEnabled()) {
            aborted = true;
            window->btnPrerusit->click();
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    ASSERT_TRUE(aborted);
    EXPECT_TRUE(window->ScanAborted);
    EXPECT_TRUE(listRows(window).isEmpty());
    EXPECT_TRUE(window->lbRootInfo2->text().isEmpty());

    // Tab and unit changes keep the views empty.
    clickTab(window, tabTypeSize);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_TRUE(listRows(window).isEmpty());
    EXPECT_TRUE(window->lbRootInfo2->text().isEmpty());

    window->btnRefresh->click();
    waitIdle(window);
    EXPECT_EQ(listRows(window).size(), 4);
    EXPECT_FALSE(window->lbRootInfo2->text().isEmpty());
}

TEST_F(TDiskInfoTest, ASecondFolderChosenDuringAScanIsScannedNext)
{
    makeFixture();
    file("T:\\Other\\Only\\o.txt", 10);
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    bool chosen = false;
    window->afterEntry = [&] {
        if (!chosen && window->DirInfo->Count() == 0 && window->StopStamp > 1.0) {
            chosen = true;
            window->SetTreePath("T:\\Other");
            // The tree reports the change after its delay.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->trTreeChange->isActive(); }, 5000));
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(window->DirInfo->Count(), 2);
    EXPECT_EQ(window->DirInfo->Items(0)->Path, QString("T:\\Other"));
    EXPECT_EQ(listRows(window), (QStringList{"Only = 0,0 MB"}));
    EXPECT_TRUE(window->PendingPath.isEmpty());
}

TEST_F(TDiskInfoTest, ClosingDuringAScanStopsItAndThenClosesTheWindow)
{
    makeFixture();
    file("T:\\Other\\o.txt", 10);
    QPointer<HookedDiskInfo> window = new HookedDiskInfo(MainForm);
    DiskInfo = window.data();
    bool refused = false;
    int entries = 0;
    window->afterEntry = [&] {
        if (++entries == 3) {
            // A folder chosen in the same run is not scanned by a closing window.
            window->SetTreePath("T:\\Other");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->trTreeChange->isActive(); }, 5000));
            refused = !window->close();
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    // No message box appears: any would fail the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(DiskInfo.isNull());
    // The walk ended at the next entry, and no scan of T:\Other followed.
    EXPECT_EQ(entries, 3);
}

TEST_F(TDiskInfoTest, ClosingWhenIdleFreesTheWindow)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    QPointer<TDiskInfo> window = DiskInfo.data();
    waitIdle(window);
    window->btnClose->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_TRUE(DiskInfo.isNull());

    // The next launch makes a new window.
    MainForm->LaunchDazovoRuzi("T:\\Data\\Large");
    ASSERT_TRUE(DiskInfo);
    waitIdle(DiskInfo);
    EXPECT_EQ(DiskInfo->DirInfo->Items(0)->Path, QString("T:\\Data\\Large"));
}

TEST_F(TDiskInfoTest, WithoutAChosenFolderNothingIsScannedUntilTheUserPicksOne)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi(QString());
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->ShellTreeView->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->trTreeChange->isActive()) << "taking the focus chose no folder";
    EXPECT_TRUE(idle(window));
    EXPECT_EQ(window->lbRootInfo2->text(), QString());

    // A click on the drive the tree marked as current scans it.
    const QModelIndex current = window->ShellTreeView->currentIndex();
    ASSERT_TRUE(current.isValid());
    QTest::mouseClick(window->ShellTreeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->ShellTreeView->visualRect(current).center());
    waitIdle(window);
    EXPECT_EQ(window->SelectedTreePath(), FolderTreeModel::PathOf(current));
    EXPECT_FALSE(window->lbRootInfo2->text().isEmpty());
}

// Keys of the drive time-out taken as hung while alive, and the keys asked.
class HangingKeys
{
public:
    explicit HangingKeys(QStringList hung) : m_hung(std::move(hung))
    {
        platform::simulateHangingKeys([this](const QString& key) {
            std::lock_guard lock(m_mutex);
            m_asked << key;
            return m_hung.contains(key);
        });
    }
    ~HangingKeys() { platform::simulateHangingKeys(nullptr); }
    HangingKeys(const HangingKeys&) = delete;
    HangingKeys& operator=(const HangingKeys&) = delete;

    bool asked(const QString& key)
    {
        std::lock_guard lock(m_mutex);
        return m_asked.contains(key);
    }

private:
    std::mutex m_mutex;
    QStringList m_hung;
    QStringList m_asked;
};

// The names under a folder of the window's tree as its view shows them.
QStringList treeChildren(const TDiskInfo* window, const QModelIndex& parent)
{
    window->ShellTreeView->expand(parent);
    QStringList names;
    for (int row = 0; row < window->TreeModel->rowCount(parent); ++row) {
        names << window->TreeModel->index(row, 0, parent).data().toString();
    }
    return names;
}

// A mount inside the tree that does not answer (in the mount table, hung
// through the timed-call seam; its files are there, so a call that went round
// the time-out would find them) shows as a folder with nothing in it, and a
// scan of it is refused without waiting; the folders around it work as before.
TEST_F(TDiskInfoTest, AMountThatDoesNotAnswerShowsEmptyAndIsNotScanned)
{
    makeFixture();
    env.writeFile("T:\\Data\\Net\\Remote\\remote.txt", "remote");
    const QString net = QDir::cleanPath(env.hostPath("T:\\Data\\Net"));
    QFile table(env.root() + "/mounts");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(("server:/export " + net + " nfs4 rw 0 0\n").toUtf8());
    table.close();
    env.setHostValue("Host", "MountTable", env.root() + "/mounts");
    HangingKeys hanging({net});

    MainForm->LaunchDazovoRuzi("T:\\Data");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    waitIdle(window);
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));
    EXPECT_FALSE(window->lbRootInfo2->text().isEmpty());
    const QModelIndex data = window->TreeModel->IndexOfPath("T:\\Data");
    EXPECT_EQ(treeChildren(window, data), (QStringList{"Large", "Medium", "Net", "Small"}));
    EXPECT_FALSE(hanging.asked(net)) << "the mount point is listed by name only";

    // Chosen from the main window, it is not taken: the window stays where it was.
    MainForm->LaunchDazovoRuzi("T:\\Data\\Net");
    EXPECT_TRUE(hanging.asked(net));
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));

    // Clicked in the tree, it is not scanned, and opened it shows nothing.
    const QModelIndex mount = window->TreeModel->IndexOfPath("T:\\Data\\Net");
    ASSERT_TRUE(mount.isValid());
    window->ShellTreeView->scrollTo(mount);
    QTest::mouseClick(window->ShellTreeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->ShellTreeView->visualRect(mount).center());
    waitIdle(window);
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data\\Net"));
    EXPECT_EQ(window->lbRootInfo2->text(), QString());
    EXPECT_TRUE(listRows(window).isEmpty());
    QTest::keyClick(window->ShellTreeView, Qt::Key_Right);
    EXPECT_FALSE(window->TreeModel->hasChildren(mount));

    // A folder beside it is read and scanned as before.
    const QModelIndex large = window->TreeModel->IndexOfPath("T:\\Data\\Large");
    EXPECT_EQ(treeChildren(window, large), QStringList{"Inner"});
    EXPECT_TRUE(window->SetTreePath("T:\\Data\\Large"));
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), QString("0,0 MB; 2 složek; 1 souborů."));
}

// A drive whose root does not answer shows no folders and is not scanned.
TEST_F(TDiskInfoTest, ADriveThatDoesNotAnswerShowsNoFolders)
{
    makeFixture();
    env.makeFolder("C:\\Shared");
    const QString root = QDir::cleanPath(env.hostPath("T:\\"));
    HangingKeys hanging({root});

    MainForm->LaunchDazovoRuzi("T:\\Data");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    EXPECT_TRUE(hanging.asked(root));
    EXPECT_TRUE(idle(window));
    EXPECT_EQ(window->lbRootInfo2->text(), QString());
    const QModelIndex drive = window->TreeModel->IndexOfPath("T:\\");
    ASSERT_TRUE(drive.isValid());
    EXPECT_EQ(treeChildren(window, drive), QStringList());
    EXPECT_TRUE(treeChildren(window, window->TreeModel->IndexOfPath("C:\\")).contains("Shared"));
}

TEST_F(TDiskInfoTest, RowsOpenTheirFolderOnlyInTheFolderViews)
{
    makeFixture();
    testsupport::ArgumentRecorder explorer(env, "explorer");
    MainForm->LaunchDazovoRuzi("T:\\Data");
    TDiskInfo* window = DiskInfo;
    waitIdle(window);
    window->btnSwitchMode->click();
    ASSERT_EQ(window->pgDisplayMode->currentWidget(), window->tsh2Podrobne);
    const QString data = env.hostPath("T:\\Data");

    // No row selected: the tree's folder; the tree's menu opens it too.
    window->pmLV_Prochazet->trigger();
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log(), "[" + data + "]\n");
    window->pmExplore->trigger();
    ASSERT_TRUE(explorer.waitForLines(2));
    EXPECT_EQ(explorer.log(), "[" + data + "]\n[" + data + "]\n");

    const QRect first = window->lvDazovoRuzi->visualRect(window->ListModel->index(0, 0));
    QTest::mouseClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    testsupport::doubleClick(window->lvDazovoRuzi->viewport(), first.center());
    ASSERT_TRUE(explorer.waitForLines(3));
    EXPECT_TRUE(explorer.log().endsWith("[" + data + "/Large]\n"));
    EXPECT_EQ(window->lvDazovoRuzi->contextMenuPolicy(), Qt::CustomContextMenu);

    clickTab(window, tabTypeSize);
    waitIdle(window);
    EXPECT_EQ(window->lvDazovoRuzi->contextMenuPolicy(), Qt::NoContextMenu);
    QTest::mouseClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    testsupport::doubleClick(window->lvDazovoRuzi->viewport(), first.center());
    EXPECT_FALSE(explorer.waitForLines(4, 300));
}

TEST_F(TDiskInfoTest, TheMainWindowsCloseClosesTheInfoWindows)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    MainForm->ShowDriveDetails(0);
    ASSERT_TRUE(DiskInfo);
    ASSERT_TRUE(Details);
    waitIdle(DiskInfo);
    MainForm->FormClose();
    ASSERT_TRUE(QTest::qWaitFor([] { return DiskInfo.isNull() && Details.isNull(); }, 2000));
}

} // namespace
