#include "ui/cleaner/ResultListView.h"

#include "ui/cleaner/CleanResultModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Paints a row as selected exactly when it is marked.
class MarkedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state.setFlag(QStyle::State_Selected, index.data(CleanResultModel::MarkedRole).toBool());
        // The focus frame of the current cell would cut the row in pieces.
        option->state.setFlag(QStyle::State_HasFocus, false);
    }
};

} // namespace

ResultListView::ResultListView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new MarkedRowDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    // The selection stays visible while another control has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

bool ResultListView::isRowMarked(int row) const
{
    return model() && row >= 0 && row < model()->rowCount() &&
           model()->index(row, 0).data(CleanResultModel::MarkedRole).toBool();
}

void ResultListView::setCurrentRow(int row)
{
    if (model() && row >= 0 && row < model()->rowCount()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::NoUpdate);
        scrollTo(model()->index(row, column));
    }
}

void ResultListView::selectOnly(int row)
{
    if (m_marks.clearAll) {
        m_marks.clearAll();
    }
    if (row >= 0 && m_marks.setRow) {
        m_marks.setRow(row, true);
    }
}

void ResultListView::selectFromAnchor(int row, bool keepOthers)
{
    const int anchor = m_anchor >= 0 && model() && m_anchor < model()->rowCount() ? m_anchor : row;
    if (!keepOthers && m_marks.clearAll) {
        m_marks.clearAll();
    }
    if (m_marks.setRange) {
        m_marks.setRange(std::min(anchor, row), std::max(anchor, row), true);
    }
}

void ResultListView::edited()
{
    viewport()->update();
    emit selectionEdited();
}

void ResultListView::mousePressEvent(QMouseEvent* event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint().y());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (row < 0) {
        // A click below the rows clears the selection, unless it extends it.
        if (event->button() == Qt::LeftButton && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
            selectOnly(-1);
            edited();
        }
        event->accept();
        return;
    }
    setCurrentRow(row);
    if (event->button() == Qt::LeftButton) {
        if (modifiers & Qt::ShiftModifier) {
            selectFromAnchor(row, modifiers & Qt::ControlModifier);
        } else if (modifiers & Qt::ControlModifier) {
            if (m_marks.setRow) {
                m_marks.setRow(row, !isRowMarked(row));
            }
            m_anchor = row;
        } else {
            selectOnly(row);
            m_anchor = row;
            m_dragging = true;
            m_dragRow = row;
        }
        edited();
    } else if (event->button() == Qt::RightButton && !isRowMarked(row)) {
        // The context menu acts on the row under the mouse.
        selectOnly(row);
        m_anchor = row;
        edited();
    }
    event->accept();
}

void ResultListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || m_locked || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const int y = std::clamp(static_cast<int>(event->position().y()), 0, viewport()->height() - 1);
    int row = rowAt(y);
    if (row < 0 && model()) {
        row = model()->rowCount() - 1;
    }
    if (row >= 0 && row != m_dragRow) {
        m_dragRow = row;
        setCurrentRow(row);
        selectFromAnchor(row, false);
        edited();
    }
    event->accept();
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && row >= 0) {
        emit rowDoubleClicked(row);
    }
    event->accept();
}

void ResultListView::keyPressEvent(QKeyEvent* event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    case Qt::Key_Space: {
        const int row = currentIndex().row();
        if (row >= 0) {
            if (event->modifiers() & Qt::ControlModifier) {
                if (m_marks.setRow) {
                    m_marks.setRow(row, !isRowMarked(row));
                }
            } else {
                selectOnly(row);
            }
            m_anchor = row;
            edited();
        }
        event->accept();
        return;
    }
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    if (!model() || model()->rowCount() == 0) {
        event->accept();
        return;
    }
    int row = 0;
    if (action == MoveHome) {
        row = 0;
    } else if (action == MoveEnd) {
        row = model()->rowCount() - 1;
    } else {
        const QModelIndex target = moveCursor(action, event->modifiers());
        row = target.isValid() ? target.row() : 0;
    }
    setCurrentRow(row);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        selectFromAnchor(row, false);
        edited();
    } else if (!(modifiers & Qt::ControlModifier)) {
        selectOnly(row);
        m_anchor = row;
        edited();
    }
    event->accept();
}
