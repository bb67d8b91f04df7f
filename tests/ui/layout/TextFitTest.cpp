// Every window opens inside its screen's available area, and every text of it
// fits the space that shows it: at the host's default font, at 11 and 14
// points, and (as registered) at a scale factor of 2, on a screen of 1024 × 768
// and of 1280 × 1024.

#include "tests/gallery/TextFit.h"
#include "tests/gallery/WindowGallery.h"
#include "ui/shared/FormPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTreeWidget>
#include <QVariantList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The walk itself finds what is cut, and nothing that fits.
TEST(TextFitWalk, FindsTextsWiderThanTheirSpaceAndNothingElse)
{
    // The wide width is twice the text's width at the application font, so every control has room
    // in the wide pass, while the narrow pass gives it 60 px.
    const QString text = QStringLiteral("Defragmentovat všechny jednotky");
    const int wide = QFontMetrics(QApplication::font()).horizontalAdvance(text) * 2;
    // The same window is built twice: the narrow pass must report exactly seven cuts, the wide
    // pass none.
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        const int width = narrow ? 60 : wide;
        QWidget window;
        window.setWindowTitle(QStringLiteral("Okno"));
        // Wide enough for the rightmost list in both passes: it starts at wide + 190 and is at
        // most 400 px wide, ending at wide + 590.
        window.setFixedSize(wide + 600, 440);
        auto* label = new QLabel(text, &window);
        label->setGeometry(0, 0, width, 30);
        auto* button = new QPushButton(text, &window);
        // In the narrow pass the button and the check box get 90 px, far less than their text, so
        // each is reported once.
        button->setGeometry(0, 40, width + 30, 30);
        auto* check = new QCheckBox(text, &window);
        check->setGeometry(0, 80, width + 30, 30);
        auto* list = new QTreeWidget(&window);
        list->setGeometry(0, 120, wide + 180, 150);
        list->setHeaderLabels({QStringLiteral("Skupina"), QStringLiteral("Velikost")});
        list->addTopLevelItem(new QTreeWidgetItem({text, QStringLiteral("1 234 567 890")}));
        // The first column gets 80 px in the narrow pass and wide + 20 in the wide one.
        list->setColumnWidth(0, width + 20);
        list->setColumnWidth(1, 140);
        // A list whose second column starts past its right edge, and one
        // whose first column elides on purpose.
        auto* past = new QTreeWidget(&window);
        // Column 0 ends at 160 and column 1 at 260, so the 100 px list cuts both, while at 400 px
        // both fit.
        past->setGeometry(wide + 190, 120, narrow ? 100 : 400, 150);
        past->setHeaderLabels({QStringLiteral("Soubor"), QStringLiteral("Velikost")});
        past->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("a.txt"), QStringLiteral("12")}));
        past->setColumnWidth(0, 160);
        past->setColumnWidth(1, 100);
        auto* eliding = new QTreeWidget(&window);
        eliding->setGeometry(0, 280, 300, 150);
        eliding->setHeaderLabels({QStringLiteral("Soubor"), QStringLiteral("Velikost")});
        eliding->addTopLevelItem(new QTreeWidgetItem({text, QStringLiteral("12")}));
        eliding->setColumnWidth(0, 60);
        eliding->setColumnWidth(1, 100);
        // Column 0 is listed as eliding on purpose, so its 60 px cell with the long text is never
        // reported; the single "cell 0,0" cut belongs to the first list.
        eliding->setProperty("elidedColumns", QVariantList{0});
        // A control placed over another's text.
        auto* over = new QLabel(QStringLiteral("%"), &window);
        // In the narrow pass it lies inside the label's first 60 px; in the wide pass it sits
        // right of the label's text in the top row, so it covers nothing.
        over->setGeometry(narrow ? 10 : wide + 150, 0, 20, 20);
        // Showing and processing events first makes the geometry final before the walk measures
        // it.
        window.show();
        QApplication::processEvents();
        const QList<CutText> cuts = FindCutTexts(&window);
        if (narrow) {
            QStringList where;
            for (const CutText& cut : cuts) {
                where << cut.where;
            }
            // Seven: two columns past the narrow list, one covered text, then the label, the
            // button, the check box and the first list's cell, one each.
            EXPECT_EQ(cuts.size(), 7) << DescribeCutTexts(cuts).toStdString();
            // Both columns of the narrow list end past it.
            EXPECT_TRUE(where.filter(QStringLiteral("ends past the list")).size() == 2);
            EXPECT_TRUE(where.filter(QStringLiteral("covers")).size() == 1);
            EXPECT_TRUE(where.filter(QStringLiteral("(label)")).size() == 1);
            EXPECT_TRUE(where.filter(QStringLiteral("QPushButton")).size() == 1);
            EXPECT_TRUE(where.filter(QStringLiteral("QCheckBox")).size() == 1);
            EXPECT_TRUE(where.filter(QStringLiteral("cell 0,0")).size() == 1);
        } else {
            EXPECT_TRUE(cuts.isEmpty()) << DescribeCutTexts(cuts).toStdString();
        }
    }
}

// The parameter is a point size; 0 keeps the host's font.
class TextFitTest : public ::testing::TestWithParam<int>
{};

TEST_P(TextFitTest, EveryTextOfEveryWindowFits)
{
    // Kept so the font can be set back after the gallery is gone, so later tests start from the
    // host's font.
    const QFont original = QApplication::font();
    if (GetParam() > 0) {
        QFont larger = original;
        larger.setPointSize(GetParam());
        QApplication::setFont(larger);
    }
    QStringList visited;
    QStringList failures;
    {
        WindowGallery gallery;
        gallery.visitAll([&](const QString& name, QWidget* window) {
            visited << name;
            // The whole frame, title bar included, inside the screen's available area.
            const QRect area = AvailableArea(window);
            // (A window's position is its frame's.)
            const QRect frame(window->pos(), window->size().grownBy(FrameMargins(window)));
            if (!area.contains(frame)) {
                failures << QStringLiteral("%1: the frame %2,%3 %4×%5 is not inside the available area %6×%7")
                                .arg(name)
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(area.width())
                                .arg(area.height());
            }
            // A page or panel may scroll down on a low screen, never sideways.
            for (const QScrollArea* panel : window->findChildren<QScrollArea*>(QStringLiteral("ScrollingPanel"))) {
                const QScrollBar* bar = panel->horizontalScrollBar();
                // A bar maximum above 0 means the content is wider than its viewport; a shown bar
                // with maximum 0 is not reported.
                if (panel->isVisibleTo(window) && bar->isVisibleTo(panel) && bar->maximum() > 0) {
                    failures << QStringLiteral("%1: %2 scrolls %3 px sideways")
                                    .arg(name, panel->widget()->objectName())
                                    .arg(bar->maximum());
                }
            }
            // Where the screen has room for the layout, no page or panel scrolls.
            const QSize screen = QGuiApplication::primaryScreen()->size();
            // Only at the host's font on a screen of at least 1280×1024; at 1024×768 or at a
            // larger font vertical scrolling is allowed.
            if (GetParam() == 0 && screen.width() >= 1280 && screen.height() >= 1024) {
                for (const QScrollArea* panel : window->findChildren<QScrollArea*>(QStringLiteral("ScrollingPanel"))) {
                    if (panel->isVisibleTo(window) && (panel->verticalScrollBar()->isVisibleTo(panel) ||
                                                       panel->horizontalScrollBar()->isVisibleTo(panel))) {
                        failures << name + QStringLiteral(": ") + panel->widget()->objectName() +
                                        QStringLiteral(" scrolls although the screen has room for it");
                    }
                }
            }
            const QList<CutText> cuts = FindCutTexts(window);
            if (!cuts.isEmpty()) {
                failures << name + QStringLiteral(":\n") + DescribeCutTexts(cuts);
            }
        });
    }
    QApplication::setFont(original);
    // Names must match exactly, so a window opened only under a numbered name counts just as that
    // name.
    for (const char* name : {"main-window-bytes",
                             "settings-1",
                             "about",
                             "console",
                             "cleaner-1",
                             "result-junk",
                             "result-big-files",
                             "result-duplicates",
                             "quick-clean-summary",
                             "internet-cache",
                             "drive-details-1",
                             "folder-statistics",
                             "folder-statistics-types",
                             "folder-statistics-list",
                             "folder-statistics-types-list",
                             "folder-statistics-type-counts-list",
                             "watcher",
                             "watcher-message",
                             "box-list-item-refused",
                             "box-settings-not-saved",
                             "box-settings-not-saved-at-exit",
                             "box-cache-not-saved",
                             "box-folders-on-no-drive"}) {
        EXPECT_TRUE(visited.contains(QString::fromLatin1(name))) << name << " was not opened";
    }
    // The screen size and the font are reported so a failure shows which combination of screen and
    // size it came from.
    EXPECT_TRUE(failures.isEmpty()) << "screen " << QGuiApplication::primaryScreen()->size().width() << "×"
                                    << QGuiApplication::primaryScreen()->size().height() << ", font "
                                    << QApplication::font().family().toStdString() << ", "
                                    << (GetParam() > 0 ? GetParam() : original.pointSize()) << " pt\n"
                                    << failures.join(QStringLiteral("\n")).toStdString();
}

// The cases are named HostDefault, Points11 and Points14.
INSTANTIATE_TEST_SUITE_P(FontSizes, TextFitTest, ::testing::Values(0, 11, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? "Points" + std::to_string(info.param) : std::string("HostDefault");
                         });

} // namespace
