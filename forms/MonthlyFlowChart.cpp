/*
 * Draws income and expense bars per month and shows a tool-tip on hover. setMonths keeps the real
 * Money sums in m_months and gives the bar sets their double values. The tool-tip text and the
 * test helpers read m_months or the bars back. setTheme colours the sets and chooses between a
 * filled and a see-through view. fitMonthLabels runs again after each change of data, theme or
 * size, because each of these can change the room the month names have.
 */
#include "forms/MonthlyFlowChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QLocale>
#include <QToolTip>

namespace {

double amountValue(Money amount)
{
    // Bars take plain numbers, so the whole-unit count is divided out here. Exact amounts stay in
    // m_months for the tool-tips.
    return double(amount.units()) / double(Money::UnitsPerWhole);
}

QString monthName(const QDate &month)
{
    return QLocale::c().toString(month, QStringLiteral("MMM yyyy"));
}

} // namespace

MonthlyFlowChart::MonthlyFlowChart(QWidget *parent)
    : QChartView(parent), m_series(new QBarSeries), m_income(new QBarSet(QStringLiteral("Income"))),
      m_expense(new QBarSet(QStringLiteral("Expense"))), m_monthAxis(new QBarCategoryAxis),
      m_amountAxis(new QCategoryAxis)
{
    // The object name lets tests and style sheets find the chart.
    setObjectName(QStringLiteral("MonthlyFlowChart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    m_series->append(m_income);
    m_series->append(m_expense);
    m_series->setBarWidth(0.7);

    QChart *c = chart();
    // The chart takes ownership of the series and the axes, and the series takes the two sets.
    // None of them is deleted here.
    c->addSeries(m_series);
    c->addAxis(m_monthAxis, Qt::AlignBottom);
    c->addAxis(m_amountAxis, Qt::AlignLeft);
    m_series->attachAxis(m_monthAxis);
    m_series->attachAxis(m_amountAxis);
    m_monthAxis->setGridLineVisible(false);
    c->legend()->setAlignment(Qt::AlignTop);
    c->setMargins(QMargins(4, 4, 8, 4));
    connect(m_series, &QBarSeries::hovered, this, &MonthlyFlowChart::barHovered);
    // Starts in theme 1 with a filled ground, and with no months, so the axes and range are set
    // before the first data arrives.
    setTheme(1);
    setMonths({});
}

void MonthlyFlowChart::setMonths(const std::vector<PeriodFigures::MonthSums> &months)
{
    // Kept because the bars hold doubles, while barText needs the exact sums.
    m_months = months;
    QList<qreal> income, expense;
    QStringList names;
    // The amount axis reaches the largest credit or debit of any month. With no months it keeps
    // the default Money.
    Money high;
    for (const PeriodFigures::MonthSums &m : months) {
        names << monthName(m.month);
        income << amountValue(m.sums.credit);
        expense << amountValue(m.sums.debit);
        high = std::max({high, m.sums.credit, m.sums.debit});
    }
    // Old values are removed first, or the new months would be added after the old ones.
    m_income->remove(0, m_income->count());
    m_expense->remove(0, m_expense->count());
    m_income->append(income);
    m_expense->append(expense);
    m_monthAxis->setCategories(names);
    ChartTheme::setAmountRange(m_amountAxis, Money(), high);
    fitMonthLabels();
    // A tool-tip left from before could name a month that now sits at another index, so it is
    // hidden.
    if (!m_hovered.isEmpty()) {
        m_hovered.clear();
        QToolTip::hideText();
    }
}

void MonthlyFlowChart::setTheme(int theme, ChartTheme::Backdrop backdrop)
{
    ChartTheme::apply(chart(), theme, backdrop);
    const ChartTheme::Colours colours = ChartTheme::colours(theme);
    m_income->setColor(colours.income);
    m_income->setBorderColor(colours.income);
    m_expense->setColor(colours.expense);
    m_expense->setBorderColor(colours.expense);
    // Over a picture the view lets it show through; else the chart's ground fills the view.
    const bool transparent = backdrop == ChartTheme::Backdrop::Transparent;
    // Four settings together make the view see-through: brush, style sheet, viewport fill and the
    // translucency attribute.
    setBackgroundBrush(transparent ? QBrush(Qt::NoBrush) : QBrush(colours.background));
    setStyleSheet(transparent ? QStringLiteral("background: transparent") : QString());
    viewport()->setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    fitMonthLabels();
}

void MonthlyFlowChart::setCurrencyPrefix(const QString &prefix)
{
    m_prefix = prefix;
}

QList<MonthlyFlowChart::Month> MonthlyFlowChart::shownMonths() const
{
    QList<Month> shown;
    const QStringList names = m_monthAxis->categories();
    for (int i = 0; i < names.size(); ++i) {
        // Turns a bar's double back into Money. qRound64 rounds to the nearest unit, so a tiny
        // floating error from the division does not lose a unit.
        const auto money = [](qreal value) {
            return Money::fromUnits(qRound64(value * Money::UnitsPerWhole));
        };
        // The month count comes from the axis categories, which setMonths filled in the same loop
        // as the bars.
        shown.append({names.at(i), money(m_income->at(i)), money(m_expense->at(i))});
    }
    return shown;
}

QStringList MonthlyFlowChart::amountLabels() const
{
    return m_amountAxis->categoriesLabels();
}

QString MonthlyFlowChart::barText(int month, bool income) const
{
    if (month < 0 || month >= int(m_months.size()))
        return {};
    const PeriodFigures::MonthSums &m = m_months.at(std::size_t(month));
    const Money amount = income ? m.sums.credit : m.sums.debit;
    const QString prefix = m_prefix.isEmpty() ? QString() : m_prefix + u' ';
    return QStringLiteral("%1\n%2: %3%4")
        .arg(monthName(m.month), income ? QStringLiteral("Income") : QStringLiteral("Expense"), prefix,
             ChartTheme::amountText(amount));
}

QPoint MonthlyFlowChart::barCentre(int month, bool income) const
{
    if (month < 0 || month >= int(m_months.size()))
        return {};
    // The two bars of a month share its bar width, income on the left.
    const qreal quarter = m_series->barWidth() / 4;
    const QBarSet *set = income ? m_income : m_expense;
    const QPointF value(month + (income ? -quarter : quarter), set->at(month) / 2);
    // mapToPosition gives the point in scene coordinates, and mapFromScene turns that into the
    // view's own pixels.
    return mapFromScene(chart()->mapToPosition(value, m_series));
}

void MonthlyFlowChart::barHovered(bool status, int index, QBarSet *set)
{
    // status is false when the pointer leaves a bar.
    if (!status) {
        m_hovered.clear();
        QToolTip::hideText();
        return;
    }
    m_hovered = barText(index, set == m_income);
    QToolTip::showText(QCursor::pos(), m_hovered, this);
}

void MonthlyFlowChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // A resize changes the plot width, so the label angle is chosen again.
    fitMonthLabels();
}

void MonthlyFlowChart::fitMonthLabels()
{
    // Month names stand level while they fit side by side, else they slant, or stand upright
    // when even slanted they would be cut short.
    const int count = std::max(1, int(m_monthAxis->count()));
    const QFontMetrics metrics(m_monthAxis->labelsFont());
    // Before the first layout the plot area can be empty, so 85% of the view's width stands in for
    // it.
    const qreal room = chart()->plotArea().width() > 0 ? chart()->plotArea().width() : width() * 0.85;
    const qreal each = room / count;
    // The width of a sample month name plus one average character, as the room one label needs.
    const int name = metrics.horizontalAdvance(QStringLiteral("Dec 2026")) + metrics.averageCharWidth();
    const qreal slanted = (name + metrics.height()) * 0.71;
    // Worked example: a 600 px plot with 12 months gives each 50. With name 60 and height 15,
    // slanted is 53.25, so the labels stand upright at -90. With 6 months each has 100, which is
    // at least 60, so the labels lie level.
    m_monthAxis->setLabelsAngle(each >= name ? 0 : each >= slanted ? -45 : -90);
}
