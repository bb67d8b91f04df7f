/*
 * Scales layout figures by how far the widget's font exceeds a 6 by 13 base, never below 1, and
 * measures texts and model columns to size list views. FitColumns sizes each visible column to the
 * largest of its scaled original width, its caption with header margins and its widest cell, then
 * resizes the section and sums the widths. widestCell reads every row once but measures only the
 * rows LongestTextRows picks.
 */
#include "ui/shared/FontUnits.h"

#include "platform/Events.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The dialog base units of the font the layouts were drawn for.
constexpr double kBaseWidth = 6.0;
constexpr double kBaseHeight = 13.0;

} // namespace

FontUnits::FontUnits(const QFont& font) : m_metrics(font)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average is taken over both cases of the alphabet. For example, an average of 7.5 gives
    // scaleX 1.25, so x(100) is 125.
    const double average = m_metrics.horizontalAdvance(alphabet) / double(alphabet.size());
    m_scaleX = std::max(1.0, average / kBaseWidth);
    m_scaleY = std::max(1.0, m_metrics.height() / kBaseHeight);
}

FontUnits::FontUnits(const QWidget* widget) : FontUnits(widget->font()) {}

int FontUnits::x(int pixels) const
{
    return int(std::lround(pixels * m_scaleX));
}

int FontUnits::y(int pixels) const
{
    return int(std::lround(pixels * m_scaleY));
}

int FontUnits::arrowButtonWidth() const
{
    // At a large font the line height wins: a height of 30 gives 34 against x(16).
    return std::max(x(16), m_metrics.height() + 4);
}

QSize FontUnits::formSize(const QWidget* form, int width, int height) const
{
    QSize result = size(width, height);
    if (const QLayout* layout = form->layout()) {
        result = result.expandedTo(layout->sizeHint());
        if (layout->hasHeightForWidth()) {
            // A height-for-width layout may need more height at the chosen width than its size
            // hint gives.
            result.setHeight(std::max(result.height(), layout->totalHeightForWidth(result.width())));
        }
    }
    QFont titleFont = form->font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // Room beside the bold title for the frame's buttons is four line heights plus 24 pixels.
    result.setWidth(std::max(result.width(), title.horizontalAdvance(form->windowTitle()) + 4 * title.height() + 24));
    return result;
}

int FontUnits::textWidth(const QString& text) const
{
    QString shown = text;
    // Escaped ampersands are parked as a control character, single markers are removed, then each
    // pair comes back as one "&". For example, "Save && &Quit" measures "Save & Quit".
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return m_metrics.horizontalAdvance(shown);
}

int FontUnits::widest(const QStringList& texts) const
{
    int width = 0;
    for (const QString& text : texts) {
        width = std::max(width, textWidth(text));
    }
    return width;
}

std::vector<int> LongestTextRows(int rows, const std::function<qsizetype(int row)>& length)
{
    // The longest texts by characters; a text of a few characters fewer can
    // still be wider, so a handful of them are measured.
    constexpr std::size_t kMeasured = 32;
    std::vector<std::pair<qsizetype, int>> longest; // (length, row), a min-heap
    for (int row = 0; row < rows; ++row) {
        const qsizetype characters = length(row);
        // The heap is filled to 32 first. After that a row replaces the shortest kept row only
        // when it is strictly longer, so among equal lengths the earlier rows stay.
        if (longest.size() < kMeasured) {
            longest.emplace_back(characters, row);
            std::push_heap(longest.begin(), longest.end(), std::greater<>());
        } else if (characters > longest.front().first) {
            std::pop_heap(longest.begin(), longest.end(), std::greater<>());
            longest.back() = {characters, row};
            std::push_heap(longest.begin(), longest.end(), std::greater<>());
        }
    }
    std::vector<int> result;
    result.reserve(longest.size());
    // Rows come out in heap order, not sorted.
    for (const auto& [characters, row] : longest) {
        result.push_back(row);
    }
    return result;
}

int FontUnits::widestCell(const QAbstractItemModel& model, int column) const
{
    // A list of a million rows takes longer to read than the window may
    // pause: its events are let through on the way.
    platform::PumpThrottle pump(platform::kWindowSliceMs);
    const auto text = [&](int row) { return model.index(row, column).data(Qt::DisplayRole).toString(); };
    std::vector<QString> texts;
    for (const int row : LongestTextRows(model.rowCount(), [&](int row) {
             // A row takes far less than a slice: the clock is asked now and then.
             if (row % 256 == 255) {
                 pump.pump();
             }
             return text(row).size();
         })) {
        // Only the chosen rows, at most 32, have their text read a second time for measuring.
        texts.push_back(text(row));
    }
    return widestText(texts);
}

int FontUnits::widestText(const std::vector<QString>& texts) const
{
    int width = 0;
    for (const QString& text : texts) {
        width = std::max(width, m_metrics.horizontalAdvance(text));
    }
    // Padding is added only when there are texts, so an empty column reports 0.
    return texts.empty() ? 0 : width + CellPadding;
}

int FitColumns(QAbstractItemView* view, const QList<int>& originalWidths)
{
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        header = tree->header();
    } else if (auto* table = qobject_cast<QTableView*>(view)) {
        header = table->horizontalHeader();
    }
    const QAbstractItemModel* model = view->model();
    // Any view other than a tree or table, or one without a model, is left untouched and reports
    // its current width.
    if (!header || !model) {
        return view->width();
    }
    const FontUnits u(view);
    const QFontMetrics captions(header->font());
    const int captionPadding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    int total = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        // Hidden sections are neither resized nor counted in the total.
        if (header->isSectionHidden(column)) {
            continue;
        }
        // Original widths are in base-font pixels and are scaled. Columns beyond the list keep
        // their current section size.
        int width = column < originalWidths.size() ? u.x(originalWidths[column]) : header->sectionSize(column);
        if (!header->isHidden()) {
            width = std::max(width, captions.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) +
                                        captionPadding);
        }
        width = std::max(width, u.widestCell(*model, column));
        header->resizeSection(column, width);
        total += width;
    }
    // Adds both frame sides, a vertical scroll bar and 2 pixels. For example, columns totalling
    // 300 with a frame of 1 and a scroll bar of 17 give 321.
    return total + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}
