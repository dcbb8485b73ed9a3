/*
 * Qt Charts views for the report and summary windows: a bar chart with one set of bars and a pie,
 * each fed a list of ChartItem, each showing an item's tip while the pointer rests on it. setItems
 * replaces everything a view shows and takes away any tip still up. setTheme recolours a view; the
 * pie calls it again after every refill, because new slices need their colours. ExpenseShareChart
 * drops zero amounts and gives the same list to both views, showing one at a time.
 * SummaryMonthsChart turns slanting month labels upright after each call that could set their
 * angle again.
 */
#include "forms/ReportCharts.h"

#include "app/Module1.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <cmath>
#include <map>

namespace {

double amountValue(Money amount)
{
    // Divides the smallest units by UnitsPerWhole to get the whole amount the series plots;
    // moneyOf below goes the other way.
    return double(amount.units()) / double(Money::UnitsPerWhole);
}

Money moneyOf(qreal value)
{
    // Rounds to the nearest unit, so a value read back from a series still gives a whole number of
    // units even when the floating-point product is not exact.
    return Money::fromUnits(qRound64(value * Money::UnitsPerWhole));
}

// Shows a tip where the pointer is, or takes it away.
void showTip(QWidget *view, QString &hovered, const QString &text)
{
    // The text is kept in hovered so that hoveredText can report what is showing and setItems can
    // tell whether a tip needs taking away.
    hovered = text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, view);
}

void setUpView(QChartView *view)
{
    // Shared by both views; mouse tracking lets the series send their hover signals without a
    // button held down.
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->chart()->setMargins(QMargins(4, 4, 8, 4));
}

} // namespace

AmountBarsChart::AmountBarsChart(QWidget *parent)
    : QChartView(parent), m_series(new QBarSeries), m_bars(new QBarSet(QString())),
      m_nameAxis(new QBarCategoryAxis), m_amountAxis(new QCategoryAxis)
{
    // The series is added to the chart, and the axes added to the chart, before the series is
    // attached to them.
    setUpView(this);
    m_series->append(m_bars);
    // Each bar takes 0.7 of its category's width, leaving a gap between neighbours.
    m_series->setBarWidth(0.7);
    QChart *c = chart();
    c->addSeries(m_series);
    c->addAxis(m_nameAxis, Qt::AlignBottom);
    c->addAxis(m_amountAxis, Qt::AlignLeft);
    m_series->attachAxis(m_nameAxis);
    m_series->attachAxis(m_amountAxis);
    m_nameAxis->setGridLineVisible(false);
    c->legend()->hide();
    // Without a legend, room between the title and the top amount.
    c->setMargins(QMargins(4, 12, 8, 4));
    // Hovering drives the tips; the bar set is passed along but not used, since the chart has only
    // m_bars.
    connect(m_series, &QBarSeries::hovered, this, &AmountBarsChart::barHovered);
    setTheme(1, ChartTheme::colours(1).income);
    // Starts with no bars and no names, so the axes exist before the first real list arrives.
    setItems({});
}

void AmountBarsChart::setItems(const QList<ChartItem> &items)
{
    // Bar i, category i and m_items[i] all come from the same item, which barHovered relies on to
    // find the tip.
    m_items = items;
    QList<qreal> values;
    QStringList names;
    Money low, high;
    for (const ChartItem &item : items) {
        names << item.name;
        values << amountValue(item.amount);
        // low and high start from a default Money, so the amount range always takes in that
        // starting value as well as every amount.
        low = std::min(low, item.amount);
        high = std::max(high, item.amount);
    }
    // The one set is emptied and refilled rather than replaced, so it keeps its colour and its
    // place in the series.
    m_bars->remove(0, m_bars->count());
    m_bars->append(values);
    m_nameAxis->setCategories(names);
    ChartTheme::setAmountRange(m_amountAxis, low, high);
    // New names have new widths, so their angle is worked out again.
    fitNameLabels();
    // The index of the tip's bar may now mean a different bar, or none.
    if (!m_hovered.isEmpty())
        showTip(this, m_hovered, QString());
}

void AmountBarsChart::setTheme(int theme, const QColor &bars)
{
    // The name angle is checked again because the theme can change the axis label font that
    // fitNameLabels measures.
    ChartTheme::apply(chart(), theme);
    m_bars->setColor(bars);
    m_bars->setBorderColor(bars);
    setBackgroundBrush(ChartTheme::colours(theme).background);
    fitNameLabels();
}

QList<std::pair<QString, Money>> AmountBarsChart::shownBars() const
{
    QList<std::pair<QString, Money>> shown;
    const QStringList names = m_nameAxis->categories();
    // Stops at the shorter of the names and the values, and turns each value back into Money by
    // rounding.
    for (int i = 0; i < names.size() && i < m_bars->count(); ++i)
        shown.append({names.at(i), moneyOf(m_bars->at(i))});
    return shown;
}

QStringList AmountBarsChart::amountLabels() const
{
    return m_amountAxis->categoriesLabels();
}

QPoint AmountBarsChart::barCentre(int bar) const
{
    if (bar < 0 || bar >= m_bars->count())
        return {};
    // Takes the bar's index as x and half its value as y in series coordinates, then maps them to
    // the scene and to the view; for example, bar 2 with a value of 300 gives the view point of
    // (2, 150). An index out of range gives a null QPoint.
    return mapFromScene(chart()->mapToPosition(QPointF(bar, m_bars->at(bar) / 2), m_series));
}

void AmountBarsChart::barHovered(bool status, int index, QBarSet *)
{
    // index is the bar within the set; leaving a bar (status false), or an index past m_items,
    // takes the tip away.
    showTip(this, m_hovered,
            status && index >= 0 && index < m_items.size() ? m_items.at(index).tip : QString());
}

void AmountBarsChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // The plot width follows the view's size, so names may now fit level, or no longer fit.
    fitNameLabels();
}

void AmountBarsChart::fitNameLabels()
{
    // Names stand level while they fit side by side, else upright: a slanting name is cut to
    // the width of its bar.
    const int count = std::max(1, int(m_nameAxis->count()));
    const QFontMetrics metrics(m_nameAxis->labelsFont());
    int widest = 0;
    for (const QString &name : m_nameAxis->categories())
        widest = std::max(widest, metrics.horizontalAdvance(name));
    // Before the first layout the plot area has no width, so 85% of the view's width is used as
    // the room instead.
    const qreal room = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() * 0.85;
    // Names stay level while each bar's share of the room holds the widest name plus one average
    // character. With a 600-pixel plot and 6 names each share is 100: a widest name of 90 with an
    // average character of 7 stays level (100 >= 97), but one of 95 stands upright.
    m_nameAxis->setLabelsAngle(room / count >= widest + metrics.averageCharWidth() ? 0 : -90);
}

AmountPieChart::AmountPieChart(QWidget *parent) : QChartView(parent), m_series(new QPieSeries)
{
    setUpView(this);
    // The pie's diameter is 0.72 of the smaller side of the plot area; the legend stands to the
    // right of it.
    m_series->setPieSize(0.72);
    chart()->addSeries(m_series);
    chart()->legend()->setAlignment(Qt::AlignRight);
    connect(m_series, &QPieSeries::hovered, this, &AmountPieChart::sliceHovered);
    // Sets m_theme and the view's colours; the series has no slices yet.
    setTheme(1);
}

void AmountPieChart::setItems(const QList<ChartItem> &items)
{
    m_items = items;
    // clear drops the old slices, and new ones follow the item order, so slice i matches
    // m_items[i].
    m_series->clear();
    for (const ChartItem &item : items)
        m_series->append(item.name, amountValue(item.amount));
    // New slices arrive with default colours, so the stored theme is applied to them again.
    setTheme(m_theme);
    if (!m_hovered.isEmpty())
        showTip(this, m_hovered, QString());
}

void AmountPieChart::setTheme(int theme)
{
    // Stored so that setItems can colour the next slices in the same theme.
    m_theme = theme;
    ChartTheme::apply(chart(), theme);
    setBackgroundBrush(ChartTheme::colours(theme).background);
    const QList<QPieSlice *> slices = m_series->slices();
    for (int i = 0; i < slices.size(); ++i) {
        slices[i]->setColor(ChartTheme::accountColour(theme, i));
        // Each slice's border is drawn in the background colour, which keeps neighbouring slices
        // apart.
        slices[i]->setBorderColor(ChartTheme::colours(theme).background);
        slices[i]->setLabelColor(ChartTheme::colours(theme).text);
    }
}

QList<std::pair<QString, Money>> AmountPieChart::shownSlices() const
{
    QList<std::pair<QString, Money>> shown;
    for (const QPieSlice *slice : m_series->slices())
        shown.append({slice->label(), moneyOf(slice->value())});
    return shown;
}

QPoint AmountPieChart::sliceCentre(int slice) const
{
    const QList<QPieSlice *> slices = m_series->slices();
    if (slice < 0 || slice >= slices.size())
        return {};
    // Half-way out along the middle of the slice: angles count clockwise from twelve o'clock.
    const QPieSlice *s = slices.at(slice);
    const QRectF area = chart()->plotArea();
    // Half of pieSize times the smaller side; for a 400 by 300 plot and 0.72, the radius is 300 ×
    // 0.72 / 2 = 108.
    const qreal radius = std::min(area.width(), area.height()) * m_series->pieSize() / 2;
    // The middle of the slice: a slice starting at 90° and spanning 60° gives 120°.
    const qreal angle = qDegreesToRadians(s->startAngle() + s->angleSpan() / 2);
    // horizontalPosition and verticalPosition are fractions of the plot area, so the pie's centre
    // is found from them.
    const QPointF centre(area.left() + area.width() * m_series->horizontalPosition(),
                         area.top() + area.height() * m_series->verticalPosition());
    // x uses sin and y uses minus cos because 0° points up and screen y grows downward; at 90° the
    // point lies to the right of the centre, and radius / 2 puts it half-way out.
    const QPointF at = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius / 2;
    // plotArea is in chart coordinates, so the point goes from the chart to the scene and then to
    // the view.
    return mapFromScene(chart()->mapToScene(at));
}

void AmountPieChart::sliceHovered(QPieSlice *slice, bool state)
{
    // indexOf gives -1 for a slice that is not in the series; the check below turns that into no
    // tip.
    const int index = int(m_series->slices().indexOf(slice));
    slice->setExploded(state);
    showTip(this, m_hovered,
            state && index >= 0 && index < m_items.size() ? m_items.at(index).tip : QString());
}

ExpenseShareChart::ExpenseShareChart(QWidget *parent)
    : QStackedWidget(parent), m_pie(new AmountPieChart(this)), m_bars(new AmountBarsChart(this))
{
    // The object names let each page be found by name.
    m_pie->setObjectName(QStringLiteral("chtExpensePie"));
    m_bars->setObjectName(QStringLiteral("chtExpenseBars"));
    // The pie is added first, so it is the page shown at the start, matching the Pie that m_kind
    // starts with.
    addWidget(m_pie);
    addWidget(m_bars);
}

void ExpenseShareChart::setItems(const QList<ChartItem> &items)
{
    QList<ChartItem> some;
    for (const ChartItem &item : items) {
        // A zero amount would make a slice with no area and a bar with no height, so it is left
        // out of both views alike.
        if (!item.amount.isZero())
            some.append(item);
    }
    m_pie->setItems(some);
    m_bars->setItems(some);
}

void ExpenseShareChart::setTheme(int theme)
{
    m_pie->setTheme(theme);
    // The bars take the theme's expense colour.
    m_bars->setTheme(theme, ChartTheme::colours(theme).expense);
}

void ExpenseShareChart::setKind(Kind kind)
{
    m_kind = kind;
    // The cast gives both branches of the conditional the same pointer type.
    setCurrentWidget(kind == Kind::Pie ? static_cast<QWidget *>(m_pie) : m_bars);
}

SummaryMonthsChart::SummaryMonthsChart(QWidget *parent) : MonthlyFlowChart(parent)
{}

void SummaryMonthsChart::showMonths(const std::vector<PeriodFigures::MonthSums> &months)
{
    setMonths(months);
    // setMonths may set the labels' angle again, so the upright turn must come after it.
    standLabelsUpright();
}

void SummaryMonthsChart::showTheme(int theme)
{
    setTheme(theme);
    // Applying a theme may set the angle again, so the turn follows it here as well.
    standLabelsUpright();
}

void SummaryMonthsChart::resizeEvent(QResizeEvent *event)
{
    MonthlyFlowChart::resizeEvent(event);
    // The base class's resize may set a new angle, which is then turned.
    standLabelsUpright();
}

void SummaryMonthsChart::standLabelsUpright()
{
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
        // Level labels stay as they are; any other angle, slanting or not, becomes -90, which is
        // upright.
        if (axis->labelsAngle() != 0)
            axis->setLabelsAngle(-90);
    }
}

namespace ReportCharts {

QString reportAmount(Money amount)
{
    // The amount, a space, then the currency suffix.
    return amount.toDisplayString() + u' ' + Module1::CurrencySuffix;
}

QString panelAmount(Money amount)
{
    return Module1::CurrencyPrefix + u' ' + amount.toDisplayString();
}

QList<ChartItem> accountBars(const std::vector<PeriodFigures::MonthSums> &months, bool income)
{
    // Credit for income and Debit for expense, as the header says.
    const auto amountOf = [income](const PeriodFigures::Sums &sums) {
        return income ? sums.credit : sums.debit;
    };
    QList<ChartItem> bars;
    // Up to MostMonthBars months there is one bar per month, in the order given; the C locale
    // keeps month abbreviations the same whatever the user's language.
    if (int(months.size()) <= MostMonthBars) {
        for (const PeriodFigures::MonthSums &m : months) {
            const QString name = QLocale::c().toString(m.month, QStringLiteral("MMM yyyy"));
            const Money amount = amountOf(m.sums);
            bars.append({name, amount, name + u'\n' + reportAmount(amount)});
        }
        return bars;
    }
    // More months are summed by calendar year; std::map keeps the years in rising order and starts
    // each sum from a default Money. For example, 30 months starting in July of one year give
    // three bars, of 6, 12 and 12 months.
    std::map<int, Money> years;
    for (const PeriodFigures::MonthSums &m : months)
        years[m.month.year()] += amountOf(m.sums);
    for (const auto &[year, amount] : years) {
        const QString name = QString::number(year);
        bars.append({name, amount, name + u'\n' + reportAmount(amount)});
    }
    return bars;
}

} // namespace ReportCharts
