#pragma once

#include "app/PeriodFigures.h"
#include "forms/ChartTheme.h"

#include <QChartView>
#include <QList>
#include <vector>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QCategoryAxis;

// Income against expense per month: two bars per month (income, the Credit sums, in blue;
// expense, the Debit sums, in red), the months along the bottom as "Dec 2026", the amounts up
// the side as the program shows amounts. Pointing at a bar shows its month, whether it is
// income or expense, and its amount.
class MonthlyFlowChart : public QChartView
{
    Q_OBJECT

public:
    explicit MonthlyFlowChart(QWidget *parent = nullptr);

    // Shows these months, in the order given.
    void setMonths(const std::vector<PeriodFigures::MonthSums> &months);
    // The theme of the main window (1 blue, 2 silver, 3 black) and whether the chart paints
    // its own ground or lets what is behind it show.
    void setTheme(int theme, ChartTheme::Backdrop backdrop = ChartTheme::Backdrop::Filled);
    // Put before the amounts of the tool-tips ("Rs."), as the entry form puts it before the
    // balance; none by default.
    void setCurrencyPrefix(const QString &prefix);

    // What the chart shows, month by month: the name along the bottom and the two amounts.
    struct Month
    {
        QString name;
        Money income, expense;
        bool operator==(const Month &) const = default;
    };
    QList<Month> shownMonths() const;
    // The labels of the amount axis, from the bottom up.
    QStringList amountLabels() const;
    // The tool-tip of a bar: "Dec 2026\nIncome: Rs. 1,500.00".
    QString barText(int month, bool income) const;
    // The middle of a bar in the chart's own coordinates (for pointing at it); a null point
    // when the month is not shown.
    QPoint barCentre(int month, bool income) const;
    // The tool-tip shown now (empty when the pointer is on no bar).
    QString hoveredText() const { return m_hovered; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void barHovered(bool status, int index, QBarSet *set);
    void fitMonthLabels();

    QBarSeries *m_series;
    QBarSet *m_income;
    QBarSet *m_expense;
    QBarCategoryAxis *m_monthAxis;
    QCategoryAxis *m_amountAxis;
    std::vector<PeriodFigures::MonthSums> m_months;
    QString m_prefix;
    QString m_hovered;
};
