/*
 * Builds a status bar of sunken label panels in a grid, and moves them onto more rows when the bar
 * is too narrow for them. The constructor puts every panel in row 0 and lets the last column
 * stretch. arrange runs on each resize and on each new text of the last panel; it works out a row
 * for every panel from the bar's width and re-adds the labels to the grid only when those rows
 * change. m_rows starts empty, so the first arrange always lays the panels out.
 */
#include "ui/shared/StatusBarPanels.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

StatusBarPanels::StatusBarPanels(const QList<Panel>& panels, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("Panels"));
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_grid = new QGridLayout(holder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);
    for (int i = 0; i < panels.size(); ++i) {
        auto* label = new QLabel(holder);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The bar, not its panels, takes the mouse: a move over any panel is
        // a move over the bar.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only the last panel may grow past its width; the others keep exactly theirs, and arrange
        // relies on this when it reads their width().
        const bool last = i == panels.size() - 1;
        if (last) {
            label->setMinimumWidth(panels[i].width);
        } else {
            label->setFixedWidth(panels[i].width);
        }
        m_grid->addWidget(label, 0, i);
        m_labels.append(label);
    }
    if (!m_labels.isEmpty()) {
        m_grid->setColumnStretch(static_cast<int>(m_labels.size()) - 1, 1);
    }
    addWidget(holder, 1);
}

QString StatusBarPanels::panelText(int index) const
{
    // An index out of range gives an empty string, as panelLabel gives nullptr.
    return index >= 0 && index < m_labels.size() ? m_labels[index]->text() : QString();
}

void StatusBarPanels::setPanelText(int index, const QString& text)
{
    if (index >= 0 && index < m_labels.size()) {
        m_labels[index]->setText(text);
        // Only the last panel's need follows its text, through its size hint; the other panels
        // have fixed widths, so new text in them cannot change the rows.
        if (index == m_labels.size() - 1) {
            arrange();
        }
    }
}

QLabel* StatusBarPanels::panelLabel(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels[index] : nullptr;
}

void StatusBarPanels::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    arrange();
}

void StatusBarPanels::arrange()
{
    if (m_labels.size() < 2) {
        return;
    }
    // The panels in order, in as many rows as the bar's width needs; the last
    // panel of each row takes what is left of it.
    const int room = std::max(1, width() - 8);
    QList<int> rows;
    int row = 0;
    int used = 0;
    for (const QLabel* label : std::as_const(m_labels)) {
        const int needed = label == m_labels.last() ? label->sizeHint().width() : label->width();
        // The used > 0 test keeps a panel wider than the room on the current row, rather than
        // leaving an empty row before it. Example: room 300, widths 100, 100 and 150, spacing 2:
        // used is 0 and then 102, so the first two panels fit; 204 + 150 > 300 moves the third
        // panel to row 1, and rows is 0, 0, 1.
        if (used > 0 && used + needed > room) {
            ++row;
            used = 0;
        }
        rows.append(row);
        used += needed + m_grid->horizontalSpacing();
    }
    // When the rows are unchanged the grid is left alone, so resizes within one arrangement do no
    // re-layout.
    if (rows == m_rows) {
        return;
    }
    m_rows = rows;
    for (QLabel* label : std::as_const(m_labels)) {
        m_grid->removeWidget(label);
    }
    // Clears any stretch a column kept from an earlier arrangement before the last column gets its
    // stretch again.
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        m_grid->setColumnStretch(column, 0);
    }
    const int columns = static_cast<int>(m_labels.size());
    int column = 0;
    for (int i = 0; i < columns; ++i) {
        if (i > 0 && rows[i] != rows[i - 1]) {
            column = 0;
        }
        // For rows 0, 0, 1: panel 0 goes at row 0, column 0; panel 1 at row 0, column 1, spanning
        // 2 columns; panel 2 at row 1, column 0, spanning all 3.
        const bool endsRow = i == columns - 1 || rows[i + 1] != rows[i];
        // The row's last panel spans the rest of the columns.
        m_grid->addWidget(m_labels[i], rows[i], column, 1, endsRow ? columns - column : 1);
        ++column;
    }
    m_grid->setColumnStretch(columns - 1, 1);
}
