#pragma once

// Readable pies: distinct colours for the slices, and the labels that can be
// drawn outside the pie without overlapping one another or leaving the
// chart. A slice whose label has no room is named in the legend only.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QFont;
class QPieSeries;

// The colour of slice i, from a qualitative palette of PieColourCount
// clearly different colours, none of them grey (grey is the "Ostatní"
// slice's, PieOtherColor); further slices get hues of their own.
inline constexpr int PieColourCount = 20;
QColor PieSliceColor(int index);
QColor PieOtherColor();

// Where a label outside the pie is drawn: at the end of its arm, which goes
// out from just outside the middle of the slice's edge and then sideways; the
// text sits on the sideways part, to the right of the pie's right half and to
// the left of its left half. Angles in degrees clockwise from twelve o'clock;
// an arm that would point almost straight down is turned aside, as the chart
// draws it.
QRectF PieLabelRect(QPointF center, qreal radius, qreal armLength, qreal angle, QSizeF text);

// Which labels to show, slice by slice: the labels of the largest slices, as
// many as fit from the largest down. The first label that would overlap a
// placed one (with a margin) or leave the area ends the placing, so no label
// is shown while a larger slice has none.
std::vector<bool> PlacePieLabels(const std::vector<double>& values, const std::vector<QSizeF>& texts, QPointF center,
                                 qreal radius, qreal armLength, const QRectF& area);

// The size the chart gives a label's text in a font.
QSizeF PieLabelSize(const QFont& font, const QString& text);

// Sizes the pie of a series shown in a chart whose plot area is area, at
// most maxPieSize, and shows the labels PlacePieLabels places: the pie is
// made smaller where that gives the labels of its large slices room, down to
// kMinPieSize.
inline constexpr qreal kMinPieSize = 0.30;
void ShowPieLabelsThatFit(QPieSeries* series, const QRectF& area, qreal maxPieSize);
