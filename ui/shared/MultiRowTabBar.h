#pragma once

// The tabs of a page control in several rows, as a multi-line page control
// shows them: the tabs wrap onto as many rows as the width needs, each row is
// stretched to the full width, and the row of the selected tab is the one
// next to the pages. A tab under the mouse is highlighted (hot tracking).
//
// It stands in for the tab bar of a QTabWidget, which is hidden: the pages,
// their captions and the current page stay the tab widget's.

#include <QWidget>

#include <vector>

class QTabWidget;

class MultiRowTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit MultiRowTabBar(QTabWidget* pages, QWidget* parent = nullptr);

    // The rows of tab indexes for a width, top row first (the selected tab's
    // row last).
    std::vector<std::vector<int>> RowsFor(int width) const;
    // The rectangle of a tab in the current layout.
    QRect TabRect(int index) const;
    int TabAt(const QPoint& position) const;
    QTabWidget* Pages() const { return m_pages; }

    // The widest tab by one row; the height follows the width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSize tabSize(int index) const;
    int tabWidth(int index) const;
    int rowHeight() const;
    void relayout();

    QTabWidget* m_pages;
    std::vector<QRect> m_rects;
    int m_hover = -1;
};
