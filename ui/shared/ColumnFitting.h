#pragma once

// A report list whose columns fit its width: the columns of figures (sizes,
// dates, checksums) keep the width their texts need, and the columns of names
// share what is left. When the names lack room they give way, never the
// figures: their texts are elided in the middle, and a tooltip shows the whole
// text of a cell that does not fit.

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractItemView;
class QHeaderView;

// What a column asks for.
struct ColumnWish
{
    int wanted = 0;        // the width its caption and texts need
    bool givesWay = false; // a column of names: it takes the room that is left, or less
    int least = 0;         // a column that gives way never goes below this
};

// The columns' widths in room pixels. Columns that do not give way get what
// they want. Those that give way share the rest: each gets what it wants where
// the rest allows it, a column that wants more than an equal share gives up
// the difference first, and the last of them takes whatever is left over.
// None goes below its least width, even where the room is too small for that.
std::vector<int> ShareColumnWidths(const std::vector<ColumnWish>& columns, int room);

// Keeps a tree or table view's columns fitted to its viewport: at every
// change of the viewport's width and whenever fit() is called. The view's
// texts are elided in the middle, and its property "elidedColumns" lists the
// columns that give way (for the layout test). The fitter belongs to the view.
class ColumnFitter : public QObject
{
public:
    // reserve: the width the list keeps free beside the columns, whatever its
    // viewport shows (for a scroll bar that comes and goes with the rows).
    explicit ColumnFitter(QAbstractItemView* view, int reserve = 0);

    void setWishes(std::vector<ColumnWish> wishes);
    const std::vector<ColumnWish>& wishes() const { return m_wishes; }

    // Off: the columns keep the widths they are given, and the texts are no
    // longer elided.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The room the columns share.
    int room() const;
    void fit();

    // Makes the window no narrower than keeps the list wide enough for its
    // figures and the least widths of its names (and what the list keeps
    // free). The list itself gets no least width: on a screen narrower than
    // that, it shrinks with the window and the names give way altogether.
    void keepRoomIn(QWidget* window) const;

    // The least width of a column of names: its caption, or a few characters
    // of its texts where the caption is longer.
    static int leastNameWidth(const QAbstractItemView* view, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHeaderView* header() const;
    void markElidedColumns();

    QPointer<QAbstractItemView> m_view;
    std::vector<ColumnWish> m_wishes;
    int m_reserve = 0;
    bool m_enabled = true;
};
