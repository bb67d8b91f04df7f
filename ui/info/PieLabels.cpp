#include "ui/info/PieLabels.h"

#include <QFontMetricsF>
#include <QPieSeries>
#include <QPieSlice>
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
    const qreal radians = qDegreesToRadians(angle);
    const QPointF edge = center + QPointF(qSin(radians) * radius, -qCos(radians) * radius);
    const QPointF elbow = edge + QPointF(qSin(radians) * armLength, -qCos(radians) * armLength);
    const qreal normalized = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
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
        if (values[i] <= 0) {
            continue;
        }
        const QRectF withMargin = rects[i].adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const bool fits =
            area.contains(rects[i]) && std::none_of(placed.begin(), placed.end(),
                                                    [&](const QRectF& other) { return other.intersects(withMargin); });
        if (fits) {
            placed.push_back(rects[i]);
            shown[i] = true;
        }
    }
    return shown;
}

void ShowPieLabelsThatFit(QPieSeries* series, const QRectF& area)
{
    const QList<QPieSlice*> slices = series->slices();
    if (slices.isEmpty() || area.isEmpty()) {
        return;
    }
    std::vector<double> values;
    std::vector<QSizeF> texts;
    for (const QPieSlice* slice : slices) {
        values.push_back(slice->value());
        const QFontMetricsF metrics(slice->labelFont());
        texts.emplace_back(metrics.horizontalAdvance(slice->label()) + 2, metrics.height());
    }
    const qreal radius = std::min(area.width(), area.height()) * series->pieSize() / 2;
    const QPointF center(area.left() + area.width() * series->horizontalPosition(),
                         area.top() + area.height() * series->verticalPosition());
    const qreal arm = radius * slices.first()->labelArmLengthFactor();
    const std::vector<bool> shown = PlacePieLabels(values, texts, center, radius, arm, area);
    for (qsizetype i = 0; i < slices.size(); ++i) {
        slices[i]->setLabelVisible(shown[std::size_t(i)]);
    }
}
