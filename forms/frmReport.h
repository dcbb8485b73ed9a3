#pragma once

#include "app/Period.h"
#include "forms/OnePerRun.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class frmReport;
}
struct BookChanges;
class EntriesModel;
class Database;
class EntryListActions;
class AmountBarsChart;
class PeriodChoice;
class QLabel;
class QMenu;
class QPushButton;
class Recordset;
namespace PrintWindows {
struct Source;
}

// The income report and the expense report: one window design, built once for each side of
// the cash book. The signed-in user's accounts of the side are listed; the selected account's
// title, description, total and entries are shown beside them, and "&New Entry" opens an
// entry form for it. The header shows the grand total of the side over the whole cash book.
//
// The program keeps one window of each side (frmIncome, frmExpense): "&Close" hides it and
// the next opening shows it again as it was.
class frmReport : public QWidget
{
    Q_OBJECT

public:
    enum class Side { Income, Expense };

    ~frmReport() override;

    Side side() const { return m_side; }
    // The period the figures and entries are shown for; "All dates" until another is chosen.
    Period period() const { return m_period; }

    // The load step, run by the first showing (and again when another user has signed in
    // since): runs cmdRefresh_Click.
    void Form_Load();
    bool isLoaded() const { return m_loadedForUser.has_value(); }

    // "&Refresh Data": recomputes the grand totals, lists the side's accounts again and
    // selects the first one.
    void cmdRefresh_Click();
    // The account list's SelChange: shows the selected account.
    void lstAccounts_SelChange();
    // "&New Entry": opens an entry form bound to the selected account.
    void cmdNewEntry_Click();
    // "&Close": hides the window.
    void cmdClose_Click();
    // "C&hart" / "&Entries": the selected account's amount per month over the period in place
    // of its entries, and back.
    void cmdChart_Click();
    bool isChartShown() const;

protected:
    explicit frmReport(Side side);
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Texts;
    const Texts &texts() const;

    std::shared_ptr<Recordset> accounts() const;
    std::optional<Recordset> selectedAccount() const;
    void showAccountTexts(const Recordset &account);
    // keepPlace: the list keeps its place, and its entries are read again; moved: a change that
    // moved entries into or out of the account, which the list follows (or counts anew).
    void showAccountFigures(int accountId, bool keepPlace = false, const BookChanges *moved = nullptr);
    void showGrandTotal();
    // Another period chosen: every figure and the entries follow it.
    void periodChosen();
    // The chart of the account, when it is shown; no account clears it.
    void showAccountChart(int accountId);
    void followTheme();
    // The database the period's sums are read from.
    static Database &book();
    void bookChanged(const BookChanges &changes);
    void showNoAccount(const QString &title, const QString &description);
    void chartChanged(const BookChanges &changes);
    static void setElidedText(QLabel *label, const QString &text);
    void reportReadFailure(const QString &what, const QString &description);
    // "Export…" (the report) and "Export the Whole Ledger…", "&Print…" and "Save as PD&F…".
    void addExportItems(QMenu *menu);
    // The selected line's account while it is among the user's accounts, else 0.
    int selectedAccountId() const;
    PrintWindows::Source printSource() const;

    const Side m_side;
    std::unique_ptr<Ui::frmReport> ui;
    EntriesModel *m_entries;
    EntryListActions *m_listActions;
    PeriodChoice *m_periodChoice;
    AmountBarsChart *m_chart;
    QPushButton *m_chartButton;
    int m_chartTheme = 0;
    // The user whose accounts the window was filled with.
    std::optional<int> m_loadedForUser;
    Period m_period;
};

// "Income Report": the income accounts, with the grand total received.
class frmIncome : public frmReport, public OnePerRun<frmIncome>
{
    Q_OBJECT
    friend class OnePerRun<frmIncome>;

protected:
    frmIncome();
};

// "Expense Report": the expense accounts, with the grand total spent.
class frmExpense : public frmReport, public OnePerRun<frmExpense>
{
    Q_OBJECT
    friend class OnePerRun<frmExpense>;

protected:
    frmExpense();
};
