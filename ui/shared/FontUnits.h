#pragma once

// Window geometry in the units of the font that draws it.
//
// The windows' pixel figures were laid out for an 8-point system font whose
// dialog base units are 6 pixels across (the average width of the alphabet)
// and 13 pixels down (the line height). FontUnits scales such figures to the
// font a window actually uses, as dialog units do, so that the proportions of
// a layout are kept and its texts fit at the host's default font and at a
// larger one. A font no larger than the original keeps the figures as they
// are: nothing is ever drawn smaller than it was laid out.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QWidget;

class FontUnits
{
public:
    explicit FontUnits(const QFont& font);
    explicit FontUnits(const QWidget* widget);

    // Horizontal and vertical figures of the original layout, in pixels of
    // this font.
    int x(int pixels) const;
    int y(int pixels) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    QRect rect(int left, int top, int width, int height) const { return {x(left), y(top), x(width), y(height)}; }

    // A window's size from the original's: scaled, and grown to what its
    // layout needs and to the width its title takes beside the frame's
    // buttons.
    QSize formSize(const QWidget* form, int width, int height) const;

    // The width of a drop-down arrow button beside a button: the original's
    // 16 pixels scaled, and never narrower than a line of the font, so that
    // the arrow keeps its size at a large font.
    int arrowButtonWidth() const;

    // The width a text takes in this font (an "&" mnemonic marker dropped).
    int textWidth(const QString& text) const;
    // The widest of the texts.
    int widest(const QStringList& texts) const;
    // The widest display text of a model's column, with the padding of a
    // list cell. Only the texts with the most characters are measured
    // (LongestTextRows), so a long list costs one pass over its texts.
    int widestCell(const QAbstractItemModel& model, int column) const;
    // The widest of a column's texts, with the padding of a list cell; 0 for none.
    int widestText(const std::vector<QString>& texts) const;
    // The padding a list cell adds to its text.
    static constexpr int CellPadding = 12;

    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    const QFontMetrics& metrics() const { return m_metrics; }

private:
    QFontMetrics m_metrics;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

// The rows of the texts to measure for the widest cell of a column of rows
// rows, whose texts have length(row) characters: the 32 with the most
// characters (of equal lengths, as a single pass over the rows keeps them).
std::vector<int> LongestTextRows(int rows, const std::function<qsizetype(int row)>& length);

// Widens each column of a tree or table view to its caption and to its
// widest text, keeping at least its width of the original layout (in the
// units of the view's font). Returns the width the view needs to show all its
// columns without scrolling, frame and vertical scroll bar included.
int FitColumns(QAbstractItemView* view, const QList<int>& originalWidths);
