#pragma once

// Panels that give up room when a window is smaller than its layout would
// like (a small screen, a large font): the window keeps its buttons, and what
// does not fit of a panel is reached by scrolling.

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSize>
#include <QWidget>

class QTabWidget;

// A scroll area that asks for its content's whole size, so that a window
// with room shows the content as it is without scroll bars, but that can be
// made as small as a few lines: then the content scrolls.
class ScrollingPanel : public QScrollArea
{
public:
    // A panel of controls beside a list scrolls only downwards: it keeps its
    // width, and room for its scroll bar.
    enum class Scrolling { BothWays, Down };

    explicit ScrollingPanel(Scrolling scrolling = Scrolling::BothWays, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int barWidth() const;

    Scrolling m_scrolling;
};

// Moves what page shows (its layout and the widgets in it) into a scrolling
// panel that fills page. The page and its children keep their names; the
// page's own layout then holds only the panel.
ScrollingPanel* ScrollWhenShort(QWidget* page,
                                ScrollingPanel::Scrolling scrolling = ScrollingPanel::Scrolling::BothWays);

// Every page of the tab widget scrolls when short (ScrollWhenShort).
void ScrollPagesWhenShort(QTabWidget* pages);

// A widget that asks for a size of its own choosing (at least its layout's
// wish), while its minimum stays what its layout needs: a list's holder that
// is as wide as the original layout where there is room and narrower where
// there is not.
class PreferredSizeWidget : public QWidget
{
public:
    explicit PreferredSizeWidget(QSize preferred, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    QSize m_preferred;
};

// A label that asks for one line where there is room and wraps its words
// onto more lines where there is not, rather than lose its end.
class WrappingLabel : public QLabel
{
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

// Panels side by side where the width holds them all, and one above the other
// where it does not: a page on a narrow screen then grows downwards (and
// scrolls down) instead of sideways. The panels share the width by their
// stretch factors and what they hold, as in a row. The layout turns at each
// new geometry, and answers the size questions for the way a width turns it.
class SideBySideLayout : public QBoxLayout
{
public:
    explicit SideBySideLayout(QWidget* parent = nullptr);

    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    void setGeometry(const QRect& rect) override;

private:
    bool fitsInRow(int width) const;
};

// A widget laid out by a SideBySideLayout.
class SideBySide : public QWidget
{
public:
    explicit SideBySide(QWidget* parent = nullptr);

    // Adds a panel after the others.
    void addPanel(QWidget* panel, int stretch = 0) { m_panels->addWidget(panel, stretch); }

private:
    SideBySideLayout* m_panels;
};
