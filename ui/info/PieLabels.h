#pragma once

// Readable pies: distinct colours for the slices, and the labels that can be
// drawn outside the pie without overlapping one another or leaving the
// chart. A slice whose label has no room is named in the legend only.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPieSeries;

// The colour of slice i, from a qualitative palette of PieColourCount
// clearly different colours, none of them grey (grey is the "Ostatní"
// slice's, PieOtherColor); further slices get hues of their own.
inline constexpr int PieColourCount = 20;
QColor PieSliceColor(int index);
QColor PieOtherColor();

// Where a label outside the pie is drawn: at the end of its arm, which goes
// out from the middle of the slice's edge and then sideways; the text sits on
// the sideways part, to the right of the pie's right half and to the left of
// its left half. Angles in degrees clockwise from twelve o'clock.
QRectF PieLabelRect(QPointF center, qreal radius, qreal armLength, qreal angle, QSizeF text);

// Which labels to show, slice by slice: the largest slices place theirs
// first; a label that would overlap a placed one (with a margin) or leave the
// area stays hidden.
std::vector<bool> PlacePieLabels(const std::vector<double>& values, const std::vector<QSizeF>& texts, QPointF center,
                                 qreal radius, qreal armLength, const QRectF& area);

// Applies PlacePieLabels to a series shown in a chart whose plot area is area.
void ShowPieLabelsThatFit(QPieSeries* series, const QRectF& area);
