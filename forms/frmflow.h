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
class PeriodChoice;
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

protected:
    frmflow();
    void showEvent(QShowEvent *event) override;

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
    void reportReadFailure(const QString &description);

    std::unique_ptr<Ui::frmflow> ui;
    PeriodChoice *m_periodChoice;
    bool m_loaded = false;
    Period m_period;
};
