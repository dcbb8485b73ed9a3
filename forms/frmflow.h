#pragma once

#include "app/Money.h"
#include "app/Period.h"
#include "app/PeriodFigures.h"
#include "forms/OnePerRun.h"

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

namespace Ui {
class frmflow;
}
class ExpenseShareChart;
class SummaryMonthsChart;
class PeriodChoice;
class QPushButton;
class QFrame;
class QLabel;
class QScrollArea;
class Recordset;

// "Total Flow of Cash": the grand totals received and spent, the cash in hand, and every income
// and expense account of the cash book, of every user, with its total. There is one per run:
// "&Close" hides it and the next opening shows it again as it was.
class frmflow : public QWidget, public OnePerRun<frmflow>
{
    Q_OBJECT
    friend class OnePerRun<frmflow>;

public:
    ~frmflow() override;

    // The load step, run by the first showing: recomputes the grand totals, then GetData.
    void Form_Load();
    bool isLoaded() const { return m_loaded; }
    // The period the figures are shown for; "All dates" until another is chosen.
    Period period() const { return m_period; }
    // Fills the header from the grand totals as they stand and re-reads both panels.
    void GetData();

    // "&Refresh Data": the panels only; the grand totals are shown as last computed.
    void cmdRefresh_Click();
    // "&Close": hides the window.
    void cmdClose_Click();
    // "C&harts" / "&Figures": the charts in place of the two panels, and back.
    void cmdCharts_Click();
    bool areChartsShown() const;
    // "&Bars" / "P&ie": the expense by account as bars or as a pie.
    void cmdChartKind_Click();

protected:
    frmflow();
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeColumnsInScrollArea(QFrame *panel, QLabel *names, QLabel *amounts, const QString &heading);
    static void layOutColumns(QScrollArea *area, QLabel *names, QLabel *amounts, int amountsWidth,
                              int lineCount);
    struct PanelLine
    {
        QString name;
        Money amount;
    };
    // Every account of the panel's id range with its amount over the period chosen.
    static std::vector<PanelLine> periodLines(const std::map<int, PeriodFigures::Sums> &sums, bool income);
    void fillPanel(const std::vector<PanelLine> &lines, QLabel *names, QLabel *amounts);
    void showTotals(Money income, Money expense);
    void periodChosen();
    // Fills the charts, when they are shown, from the expense panel's lines and the months of
    // the period.
    void showCharts();
    void followTheme();
    void reportReadFailure(const QString &description);

    std::unique_ptr<Ui::frmflow> ui;
    PeriodChoice *m_periodChoice;
    QWidget *m_charts;
    ExpenseShareChart *m_expenseChart;
    SummaryMonthsChart *m_monthsChart;
    QPushButton *m_chartsButton;
    QPushButton *m_chartKindButton;
    int m_chartTheme = 0;
    std::vector<PanelLine> m_expenseLines;
    bool m_loaded = false;
    Period m_period;
};
