#include "ui/info/PieLabels.h"

#include <QFont>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace {

// Tableau's qualitative palette with cyan in place of its grey, then ten
// darker, stronger or lighter tones that none of the first ten resembles.
constexpr unsigned kPalette[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F, 0xEDC948, 0xB07AA1,
                                 0xFF9DA7, 0x9C755F, 0x17BECF, 0x1F4E79, 0xB35806, 0x8E1B2B, 0x2A7F62,
                                 0xBCBD22, 0x6A3D9A, 0xD6369A, 0xA6CEE3, 0xB2DF8A, 0xFDBF6F};
static_assert(std::size(kPalette) == PieColourCount);

constexpr qreal kMargin = 3.0;
// The chart starts a label's arm this far outside the pie's edge.
constexpr qreal kArmGap = 5.0;
// A slice of at least this share of the pie is worth a smaller pie for its label.
constexpr double kLabelWorthyShare = 0.10;
constexpr qreal kPieSizeStep = 0.02;

} // namespace

QColor PieOtherColor()
{
    return QColor(160, 160, 160);
}

QColor PieSliceColor(int index)
{
    constexpr int count = PieColourCount;
    if (index >= 0 && index < count) {
        return QColor::fromRgb(QRgb(kPalette[index]));
    }
    // Past the palette (a pie of many equal values keeps them all): hues a
    // golden angle apart, in three shades, so no two slices look alike.
    const int n = std::max(index - count, 0);
    const int hue = int(std::lround(std::fmod(n * 137.508, 360.0)));
    const int shade = n % 3;
    return QColor::fromHsv(hue, 110 + 50 * shade, 235 - 35 * shade);
}

QRectF PieLabelRect(QPointF center, qreal radius, qreal armLength, qreal angle, QSizeF text)
{
    qreal normalized = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    if (normalized > 170.0 && normalized < 180.0) {
        normalized = 170.0;
    } else if (normalized > 180.0 && normalized < 190.0) {
        normalized = 190.0;
    }
    const qreal radians = qDegreesToRadians(normalized);
    const QPointF direction(qSin(radians), -qCos(radians));
    const QPointF elbow = center + direction * (radius + kArmGap + armLength);
    const qreal left = normalized < 180.0 ? elbow.x() : elbow.x() - text.width();
    return {QPointF(left, elbow.y() - text.height()), text};
}

std::vector<bool> PlacePieLabels(const std::vector<double>& values, const std::vector<QSizeF>& texts, QPointF center,
                                 qreal radius, qreal armLength, const QRectF& area)
{
    const std::size_t count = values.size();
    std::vector<bool> shown(count, false);
    const double total = std::accumulate(values.begin(), values.end(), 0.0);
    if (total <= 0 || texts.size() != count) {
        return shown;
    }
    std::vector<QRectF> rects(count);
    double start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double span = values[i] / total * 360.0;
        rects[i] = PieLabelRect(center, radius, armLength, start + span / 2, texts[i]);
        start += span;
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    std::vector<QRectF> placed;
    for (const std::size_t i : order) {
        const QRectF withMargin = rects[i].adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const bool fits = values[i] > 0 && area.contains(rects[i]) &&
                          std::none_of(placed.begin(), placed.end(),
                                       [&](const QRectF& other) { return other.intersects(withMargin); });
        if (!fits) {
            break;
        }
        placed.push_back(rects[i]);
        shown[i] = true;
    }
    return shown;
}

QSizeF PieLabelSize(const QFont& font, const QString& text)
{
    // The chart lays a label out as a text document with a margin of half a
    // pixel, which is taller than a line of the font.
    QTextDocument document;
    document.setDocumentMargin(0.5);
    document.setDefaultFont(font);
    document.setPlainText(text);
    return document.size();
}

void ShowPieLabelsThatFit(QPieSeries* series, const QRectF& area, qreal maxPieSize)
{
    const QList<QPieSlice*> slices = series->slices();
    if (slices.isEmpty() || area.isEmpty()) {
        return;
    }
    std::vector<double> values;
    std::vector<QSizeF> texts;
    double total = 0;
    for (const QPieSlice* slice : slices) {
        values.push_back(slice->value());
        texts.push_back(PieLabelSize(slice->labelFont(), slice->label()));
        total += std::max(slice->value(), 0.0);
    }
    // The pie gives up size for the labels of its large slices; a label
    // of a smaller one shows only where the pie has room for it anyway.
    const auto large =
        std::count_if(values.begin(), values.end(), [&](double value) { return value >= total * kLabelWorthyShare; });
    const std::size_t wanted = std::max<std::size_t>(std::size_t(large), 1);
    const QPointF center(area.left() + area.width() * series->horizontalPosition(),
                         area.top() + area.height() * series->verticalPosition());
    const qreal armFactor = slices.first()->labelArmLengthFactor();
    qreal chosenSize = maxPieSize;
    std::vector<bool> chosen;
    std::size_t chosenCount = 0;
    for (int step = 0;; ++step) {
        const qreal size = maxPieSize - step * kPieSizeStep;
        if (size < kMinPieSize - 1e-9) {
            break;
        }
        const qreal radius = std::min(area.width(), area.height()) * size / 2;
        std::vector<bool> shown = PlacePieLabels(values, texts, center, radius, radius * armFactor, area);
        const auto count = std::size_t(std::count(shown.begin(), shown.end(), true));
        if (chosen.empty() || count > chosenCount) {
            chosenSize = size;
            chosen = std::move(shown);
            chosenCount = count;
        }
        if (chosenCount >= std::min(wanted, values.size())) {
            break;
        }
    }
    series->setPieSize(chosenSize);
    for (qsizetype i = 0; i < slices.size(); ++i) {
        slices[i]->setLabelVisible(chosen[std::size_t(i)]);
    }
}
