// What gives way on a narrow screen: panels that stand side by side go one
// above the other, and long captions of buttons wrap onto more lines and
// still answer the mouse on every line.

#include "ui/shared/ScrollingPanel.h"
#include "ui/shared/WrappingButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The minimum widths are 200 and 300. The test takes 520 as the width above which both panels fit
// in a row, so 700 and 900 give a row and 360 gives a column.
TEST(SideBySide, PanelsStandInARowWhereTheyFitAndOneAboveTheOtherWhereNot)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* sides = new SideBySide(&window);
    layout->addWidget(sides);
    layout->addStretch(1);
    auto* first = new QWidget;
    first->setMinimumSize(200, 40);
    auto* second = new QWidget;
    second->setMinimumSize(300, 40);
    sides->addPanel(first);
    sides->addPanel(second, 1);
    // As narrow as its widest panel.
    EXPECT_LT(sides->minimumSizeHint().width(), 320);
    window.show();
    for (const int width : {700, 360, 900}) {
        SCOPED_TRACE(width);
        window.resize(width, 400);
        // Events are processed twice so that layout work posted while handling the resize is also
        // done before the geometry is read.
        QApplication::processEvents();
        QApplication::processEvents();
        const bool row = width > 520;
        EXPECT_EQ(second->y() == first->y(), row);
        EXPECT_EQ(second->x() > first->geometry().right(), row);
        EXPECT_EQ(second->y() > first->geometry().bottom(), !row);
        // In either arrangement, the second panel must stay within the width of the SideBySide
        // widget.
        EXPECT_LE(second->geometry().right(), sides->width());
    }
}

TEST(WrappingButton, LongCaptionsWrapAndEveryLineAnswersTheMouse)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new WrappingButton(QStringLiteral("Smazat vybrané položky prohlížeče Mozilla Firefox"));
    auto* radio =
        new WrappingRadioButton(QStringLiteral("Bez filtru - zobrazit všechny soubory seřazené dle velikosti."));
    layout->addWidget(button);
    layout->addWidget(radio);
    layout->addStretch(1);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{button, radio}) {
        // A minimum width under half of the preferred width shows that the caption is allowed to
        // wrap rather than forcing one line.
        EXPECT_LT(b->minimumSizeHint().width(), b->sizeHint().width() / 2);
    }
    // The window is made just wider than the larger minimum, with 40 pixels to spare for margins,
    // so both captions must wrap.
    window.resize(std::max(button->minimumSizeHint().width(), radio->minimumSizeHint().width()) + 40, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int line = button->fontMetrics().height();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{button, radio}) {
        // The caption must span at least three lines, and the button's height must agree with its
        // own heightForWidth, so that the layout and the painting match.
        EXPECT_GE(b->height(), 3 * line) << b->text().toStdString();
        EXPECT_EQ(b->height(), b->heightForWidth(b->width()));
    }
    // A click on the last line, near the caption's end.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // Maps a point halfway across and one line height above the bottom into window coordinates,
    // which lies inside the caption's last line.
    const auto lastLine = [&window](QWidget* widget) {
        return widget->mapTo(&window, QPoint(widget->width() / 2, widget->height() - widget->fontMetrics().height()));
    };
    // The click is sent to the window handle, so it goes through the usual hit-testing and does
    // not land on the button directly.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, lastLine(button));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, lastLine(radio));
    EXPECT_TRUE(radio->isChecked());
}

} // namespace
