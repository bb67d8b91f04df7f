#pragma once

// The result window's list: a table whose selection is the rows' Checked
// marks (CleanResultModel::MarkedRole), kept by the result list and not by a
// selection model, so that it follows the rows through sorts and costs
// nothing per row on lists of any length. The view paints the marks as its
// selection and turns mouse and keyboard input into mark changes with the
// usual list rules: a click selects one row, Ctrl+click toggles, Shift+click
// and Shift+arrows select from the anchor, dragging selects a range.

#include <QTableView>

#include <functional>

class ResultListView : public QTableView
{
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    // How the view changes the marks; set by the owner before use.
    struct Marks
    {
        std::function<void(int row, bool marked)> setRow;
        std::function<void(int first, int last, bool marked)> setRange;
        std::function<void()> clearAll;
    };
    void setMarks(Marks marks) { m_marks = std::move(marks); }

    // While locked (a command of the window runs), input changes nothing.
    void setLocked(bool locked) { m_locked = locked; }
    bool locked() const { return m_locked; }

    // The row shift-selections start from; -1 for none.
    int anchorRow() const { return m_anchor; }
    void setAnchorRow(int row) { m_anchor = row; }

    bool isRowMarked(int row) const;

signals:
    // The user changed the selection.
    void selectionEdited();
    // A double click on a row.
    void rowDoubleClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCurrentRow(int row);
    void selectOnly(int row);
    void selectFromAnchor(int row, bool keepOthers);
    void edited();

    Marks m_marks;
    bool m_locked = false;
    bool m_dragging = false;
    int m_anchor = -1;
    int m_dragRow = -1;
};
