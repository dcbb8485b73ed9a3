#pragma once

#include "app/PeriodFigures.h"
#include "forms/ChartTheme.h"
#include "forms/MonthlyFlowChart.h"

#include <QChartView>
#include <QList>
#include <QStackedWidget>
#include <vector>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QPieSeries;
class QPieSlice;

// One bar, or one slice, of the report charts: its name, its amount and what pointing at it
// shows.
struct ChartItem
{
    QString name;
    Money amount;
    QString tip;
};

// Bars of one colour, each named along the bottom, the amounts up the side as the program shows
// amounts. Pointing at a bar shows its tip.
class AmountBarsChart : public QChartView
{
    Q_OBJECT

public:
    explicit AmountBarsChart(QWidget *parent = nullptr);

    void setItems(const QList<ChartItem> &items);
    // The theme of the main window and the colour of the bars.
    void setTheme(int theme, const QColor &bars);

    // What the chart shows, read back from its series: each bar's name and amount.
    QList<std::pair<QString, Money>> shownBars() const;
    QStringList amountLabels() const;
    // The middle of a bar in the view's coordinates (for pointing at it); null when there is no
    // such bar.
    QPoint barCentre(int bar) const;
    QString hoveredText() const { return m_hovered; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void barHovered(bool status, int index, QBarSet *set);
    void fitNameLabels();

    QBarSeries *m_series;
    QBarSet *m_bars;
    QBarCategoryAxis *m_nameAxis;
    QCategoryAxis *m_amountAxis;
    QList<ChartItem> m_items;
    QString m_hovered;
};

// A pie of amounts, one slice per item; pointing at a slice lifts it and shows its tip.
class AmountPieChart : public QChartView
{
    Q_OBJECT

public:
    explicit AmountPieChart(QWidget *parent = nullptr);

    void setItems(const QList<ChartItem> &items);
    void setTheme(int theme);

    // Each slice's name and amount, read back from the series.
    QList<std::pair<QString, Money>> shownSlices() const;
    // The middle of a slice in the view's coordinates.
    QPoint sliceCentre(int slice) const;
    QString hoveredText() const { return m_hovered; }

private:
    void sliceHovered(QPieSlice *slice, bool state);

    QPieSeries *m_series;
    QList<ChartItem> m_items;
    int m_theme = 1;
    QString m_hovered;
};

// The summary's expense by account, as a pie or as bars (the user switches).
class ExpenseShareChart : public QStackedWidget
{
    Q_OBJECT

public:
    enum class Kind { Pie, Bars };
    explicit ExpenseShareChart(QWidget *parent = nullptr);

    // Accounts without an amount are left out.
    void setItems(const QList<ChartItem> &items);
    void setTheme(int theme);
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }

    AmountPieChart *pie() const { return m_pie; }
    AmountBarsChart *bars() const { return m_bars; }

private:
    AmountPieChart *m_pie;
    AmountBarsChart *m_bars;
    Kind m_kind = Kind::Pie;
};

// Income against expense per month as the home page shows it, in the summary's narrower
// room: month names that do not fit side by side stand upright instead of slanting, where Qt
// Charts would cut a slanting name to the width of its month.
class SummaryMonthsChart : public MonthlyFlowChart
{
    Q_OBJECT

public:
    explicit SummaryMonthsChart(QWidget *parent = nullptr);
    void showMonths(const std::vector<PeriodFigures::MonthSums> &months);
    void showTheme(int theme);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void standLabelsUpright();
};

namespace ReportCharts {

// An amount as a report shows it: "1,500.00 PKR".
QString reportAmount(Money amount);
// An amount as the summary's panels show it: "Rs. 1,500.00".
QString panelAmount(Money amount);

// The bars of an account's chart in a report: one per month ("Dec 2026"), or, over more than
// MostMonthBars months, one per year ("2026") so that the bars stay readable. The side's
// column: Credit for income, Debit for expense.
constexpr int MostMonthBars = 24;
QList<ChartItem> accountBars(const std::vector<PeriodFigures::MonthSums> &months, bool income);

} // namespace ReportCharts
