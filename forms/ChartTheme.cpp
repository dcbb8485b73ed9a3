#include "forms/ChartTheme.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QPen>
#include <cmath>

namespace ChartTheme {
namespace {

// The window's theme numbers as the ribbon takes them: 1 blue, 2 silver, everything else black.
enum class Look { Blue, Silver, Black };

Look lookOf(int theme)
{
    return theme == 1 ? Look::Blue : theme == 2 ? Look::Silver : Look::Black;
}

QFont chartFont(double pointSize, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

Colours colours(int theme)
{
    switch (lookOf(theme)) {
    case Look::Blue:
        return {QColor(232, 240, 251),
                QColor(21, 66, 139),
                QColor(62, 106, 184),
                QColor(62, 106, 184, 70),
                QColor(0, 0, 255),
                QColor(220, 0, 0),
                false};
    case Look::Silver:
        return {QColor(244, 245, 248),
                QColor(60, 64, 70),
                QColor(92, 98, 106),
                QColor(92, 98, 106, 70),
                QColor(0, 0, 255),
                QColor(220, 0, 0),
                false};
    case Look::Black: break;
    }
    // On the dark ground the summary's pure blue and red are too dark to read: lighter ones.
    return {QColor(48, 48, 48),
            QColor(240, 240, 240),
            QColor(170, 170, 170),
            QColor(255, 255, 255, 50),
            QColor(110, 160, 255),
            QColor(255, 105, 105),
            true};
}

QColor accountColour(int theme, int n)
{
    // Hues far apart from each other, in an order where neighbours differ most.
    static const int Hues[] = {210, 25, 120, 280, 50, 180, 330, 90, 0, 240};
    const int count = int(std::size(Hues));
    const int hue = Hues[((n % count) + count) % count];
    return colours(theme).dark ? QColor::fromHsv(hue, 150, 245) : QColor::fromHsv(hue, 220, 190);
}

void apply(QChart *chart, int theme, Backdrop backdrop)
{
    const Colours c = colours(theme);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundVisible(backdrop == Backdrop::Filled);
    chart->setBackgroundBrush(c.background);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleFont(chartFont(10, true));
    chart->setTitleBrush(c.text);

    QLegend *legend = chart->legend();
    legend->setLabelColor(c.text);
    legend->setFont(chartFont(9));
    legend->setBackgroundVisible(false);
    legend->setBorderColor(Qt::transparent);

    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(c.text);
        axis->setLabelsFont(chartFont(8.5));
        axis->setTitleBrush(c.text);
        axis->setTitleFont(chartFont(9));
        axis->setLinePenColor(c.axis);
        axis->setGridLineColor(c.grid);
        axis->setMinorGridLineVisible(false);
        axis->setShadesVisible(false);
    }
}

QString amountText(Money amount)
{
    return amount.toDisplayString();
}

void setAmountRange(QCategoryAxis *axis, Money low, Money high)
{
    low = std::min(low, Money());
    high = std::max(high, Money());
    if (high == low)
        high = low + Money::fromWhole(100); // nothing to show: a plain scale all the same
    // About five steps of 1, 2 or 5 times a power of ten, never below one cent.
    const double span = double((high - low).units());
    std::int64_t step = 100;
    if (span > 0) {
        const double raw = span / 5;
        std::int64_t magnitude = 100;
        while (double(magnitude) * 10 <= raw)
            magnitude *= 10;
        for (const int factor : {1, 2, 5, 10}) {
            step = magnitude * factor;
            if (double(step) >= raw)
                break;
        }
    }
    const auto floorTo = [step](std::int64_t units) {
        return (units >= 0 ? units / step : -((-units + step - 1) / step)) * step;
    };
    const auto ceilTo = [step](std::int64_t units) {
        return (units >= 0 ? (units + step - 1) / step : -(-units / step)) * step;
    };
    const std::int64_t first = floorTo(low.units());
    std::int64_t last = ceilTo(high.units());
    if (last <= first)
        last = first + step;

    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    const auto value = [](std::int64_t units) { return double(units) / double(Money::UnitsPerWhole); };
    // Labels stand on the values; the category below the first value is out of the range shown,
    // so that the first value carries its label too.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(value(first - step));
    for (std::int64_t units = first; units <= last; units += step)
        axis->append(amountText(Money::fromUnits(units)), value(units));
    axis->setRange(value(first), value(last));
}

} // namespace ChartTheme
