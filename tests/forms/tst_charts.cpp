// The chart pieces the dashboard and the reports share: the theme's look, the amount axis and
// the monthly income-against-expense chart, with real pointer moves over its bars.

#include "forms/ChartTheme.h"
#include "forms/FormStyle.h"
#include "forms/MonthlyFlowChart.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QTest>

namespace {

// Tests the chart helpers: how ChartTheme labels the amount axis, its colour sets and its account
// palette, and how MonthlyFlowChart shows its months, bar texts, hover text and month label angle.
// month() builds the per-month sums that setMonths takes. Each test builds its own chart, so the
// only state the tests share is the application style, applied once in initTestCase. The hover
// test and the label-angle test show the widget and wait until it is exposed before they move the
// pointer or resize it, because both read geometry from the laid-out widget.
PeriodFigures::MonthSums month(int year, int m, qint64 expenseWhole, qint64 incomeWhole)
{
    // The inner pair holds expense first, then income. MonthlyFlowChart::Month, as compared below,
    // lists income before expense, so month(2026, 11, 250, 1500) shows as income 1,500 and expense
    // 250.
    return {QDate(year, m, 1), {Money::fromWhole(expenseWhole), Money::fromWhole(incomeWhole)}};
}

} // namespace

class ChartsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void amountAxis_data();
    void amountAxis();
    void themesColourEveryPart_data();
    void themesColourEveryPart();
    void accountPaletteKeepsNeighboursApart();
    void monthlyChartShowsItsMonths();
    void pointingAtABarShowsItsAmount();
    void narrowChartSlantsTheMonths();
};

void ChartsTest::amountAxis_data()
{
    // Amounts are in units, and the rows use 10,000 units to one whole: 1500 * 10000 is 1,500.00
    // and 300 units is 0.03.
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("round steps") << qint64(0) << qint64(1500 * 10000)
                                 << QStringList{"0.00", "500.00", "1,000.00", "1,500.00"};
    // The high end is 1,234,567.50 whole. The top is rounded up to the next step of 500,000, which
    // gives four labels up to 1,500,000.00.
    QTest::newRow("top rounded up") << qint64(0) << qint64(1234567) * 10000 + 5000
                                    << QStringList{"0.00", "500,000.00", "1,000,000.00", "1,500,000.00"};
    // The bottom is rounded down to a whole step too: -250 becomes -500 when the steps are 500.
    QTest::newRow("below zero") << qint64(-250 * 10000) << qint64(1000 * 10000)
                                << QStringList{"-500.00", "0.00", "500.00", "1,000.00"};
    QTest::newRow("cents") << qint64(0) << qint64(300) << QStringList{"0.00", "0.01", "0.02", "0.03"};
    // An empty range still gets a scale, 0 to 100 in steps of 20.
    QTest::newRow("nothing") << qint64(0) << qint64(0)
                             << QStringList{"0.00", "20.00", "40.00", "60.00", "80.00", "100.00"};
}

void ChartsTest::amountAxis()
{
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    QFETCH(QStringList, labels);
    QCategoryAxis axis;
    // Set twice: the second range replaces the first one's labels.
    ChartTheme::setAmountRange(&axis, Money(), Money::fromWhole(77777));
    ChartTheme::setAmountRange(&axis, Money::fromUnits(low), Money::fromUnits(high));
    QCOMPARE(axis.categoriesLabels(), labels);
    // The axis works in whole amounts. Only the below-zero row starts under zero, at -500.
    QCOMPARE(axis.min(), labels.first() == QLatin1String("-500.00") ? -500.0 : 0.0);
    // The top, turned back into units, must cover the highest amount. In the rounded-up row,
    // 1,500,000 whole exceeds 1,234,567.50.
    QVERIFY(axis.max() * Money::UnitsPerWhole >= double(high));
}

void ChartsTest::themesColourEveryPart_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("dark");
    // Themes are numbered 1 to 3. The last row expects any other number, such as 7, to get the
    // dark colours.
    QTest::newRow("blue") << 1 << false;
    QTest::newRow("silver") << 2 << false;
    QTest::newRow("black") << 3 << true;
    QTest::newRow("unknown looks black") << 7 << true;
}

void ChartsTest::themesColourEveryPart()
{
    QFETCH(int, theme);
    QFETCH(bool, dark);
    const ChartTheme::Colours c = ChartTheme::colours(theme);
    QCOMPARE(c.dark, dark);
    // Text stands out from the ground: light on dark, dark on light.
    QVERIFY(dark ? c.text.lightness() > 200 && c.background.lightness() < 80
                 : c.text.lightness() < 100 && c.background.lightness() > 200);
    // The income bars and the expense bars must differ in colour in every theme.
    QVERIFY(c.income != c.expense);

    MonthlyFlowChart chart;
    // Transparent hides the chart's background. Filled, below, shows it in the theme's background
    // colour.
    chart.setTheme(theme, ChartTheme::Backdrop::Transparent);
    QChart *ch = chart.chart();
    QVERIFY(!ch->isBackgroundVisible());
    QCOMPARE(ch->legend()->labelColor(), c.text);
    QCOMPARE(ch->titleBrush().color(), c.text);
    // Each axis the chart holds takes the theme's text colour for its labels and its axis colour
    // for its line.
    for (QAbstractAxis *axis : ch->axes()) {
        QCOMPARE(axis->labelsColor(), c.text);
        QCOMPARE(axis->linePenColor(), c.axis);
    }
    chart.setTheme(theme, ChartTheme::Backdrop::Filled);
    QVERIFY(ch->isBackgroundVisible());
    QCOMPARE(ch->backgroundBrush().color(), c.background);
}

void ChartsTest::accountPaletteKeepsNeighboursApart()
{
    for (const int theme : {1, 2, 3}) {
        QList<QColor> seen;
        // Indexes 0 to 9 must give ten different colours in each of the three themes. A failure
        // message names the theme and the index of the repeated colour.
        for (int n = 0; n < 10; ++n) {
            const QColor colour = ChartTheme::accountColour(theme, n);
            QVERIFY2(!seen.contains(colour), qPrintable(QStringLiteral("theme %1, %2").arg(theme).arg(n)));
            seen << colour;
        }
        QCOMPARE(ChartTheme::accountColour(theme, 10), seen.first()); // the palette repeats
    }
}

void ChartsTest::monthlyChartShowsItsMonths()
{
    MonthlyFlowChart chart;
    // The prefix goes before amounts in the bar texts, followed by a space, which gives "Rs.
    // 1,500.00". The axis labels have no prefix.
    chart.setCurrencyPrefix(QStringLiteral("Rs."));
    chart.setMonths({month(2026, 11, 250, 1500), month(2026, 12, 0, 0), month(2027, 1, 1234567, 3)});
    using M = MonthlyFlowChart::Month;
    // Month names take the short "MMM yyyy" form of each month's first day. A month whose sums are
    // both zero still shows, as Dec 2026 does.
    QCOMPARE(chart.shownMonths(), (QList<M>{{"Nov 2026", Money::fromWhole(1500), Money::fromWhole(250)},
                                            {"Dec 2026", Money(), Money()},
                                            {"Jan 2027", Money::fromWhole(3), Money::fromWhole(1234567)}}));
    // The axis follows the largest amount, January's expense of 1,234,567, rounded up to
    // 1,500,000.00 as in amountAxis.
    QCOMPARE(chart.amountLabels().first(), QStringLiteral("0.00"));
    QCOMPARE(chart.amountLabels().last(), QStringLiteral("1,500,000.00"));
    // barText takes a month index and true for the income bar or false for the expense bar.
    QCOMPARE(chart.barText(0, true), QStringLiteral("Nov 2026\nIncome: Rs. 1,500.00"));
    QCOMPARE(chart.barText(2, false), QStringLiteral("Jan 2027\nExpense: Rs. 1,234,567.00"));
    // An index past the last month gives an empty text.
    QCOMPARE(chart.barText(3, false), QString());

    // New months replace the old ones.
    chart.setMonths({month(2026, 5, 10, 20)});
    QCOMPARE(chart.shownMonths(), (QList<M>{{"May 2026", Money::fromWhole(20), Money::fromWhole(10)}}));
    // An empty list leaves the chart with no months.
    chart.setMonths({});
    QVERIFY(chart.shownMonths().isEmpty());
}

void ChartsTest::pointingAtABarShowsItsAmount()
{
    MonthlyFlowChart chart;
    // barCentre is in chart coordinates, so pointAt maps it into the viewport, which is the widget
    // that receives the mouse events.
    chart.resize(600, 320);
    chart.setMonths({month(2026, 11, 400, 1000), month(2026, 12, 800, 600)});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QWidget *viewport = chart.viewport();
    const auto pointAt = [&](int m, bool income) {
        const QPoint at = viewport->mapFrom(&chart, chart.barCentre(m, income));
        QTest::mouseMove(viewport, at);
        return chart.hoveredText();
    };
    // QTRY_COMPARE retries until the hover text matches or the timeout passes, so a hover update
    // that arrives after the move still counts.
    QTRY_COMPARE(pointAt(1, false), QStringLiteral("Dec 2026\nExpense: 800.00"));
    QTRY_COMPARE(pointAt(0, true), QStringLiteral("Nov 2026\nIncome: 1,000.00"));
    // Above every bar: nothing.
    QTest::mouseMove(viewport, viewport->mapFrom(&chart, QPoint(chart.barCentre(0, true).x(), 5)));
    QTRY_COMPARE(chart.hoveredText(), QString());
}

void ChartsTest::narrowChartSlantsTheMonths()
{
    MonthlyFlowChart chart;
    // Twelve month names, so a narrow chart cannot fit them side by side.
    std::vector<PeriodFigures::MonthSums> months;
    for (int m = 1; m <= 12; ++m)
        months.push_back(month(2026, m, m * 10, m * 20));
    chart.setMonths(months);
    // The horizontal axis holds the month names. Its label angle is read after each resize.
    QAbstractAxis *monthAxis = chart.chart()->axes(Qt::Horizontal).first();
    chart.resize(1200, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // At 1200 pixels wide the twelve names fit level, at angle 0.
    QTRY_COMPARE(monthAxis->labelsAngle(), 0);
    // Too narrow even for slanted names: upright, where they are never cut short.
    chart.resize(420, 300);
    // -90 is the upright angle. QTRY_COMPARE waits for the resize to be laid out.
    QTRY_COMPARE(monthAxis->labelsAngle(), -90);
}

QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
