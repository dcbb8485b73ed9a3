// The entry form, the cash-flow summary and the income and expense reports on ledgers of
// growing size. Run with scripts/bench bench_forms.

#include "app/Database.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "bench/support/FormBench.h"
#include "controls/listbox/RichListBox.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/AccountEntries.h"
#include "forms/frmAccounts.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmflow.h"
#include "tests/support/DemoLedger.h"
#include "tests/support/RecordingPlatform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

namespace {

// "&Add to Account" with valid fields: the checks, one durable insert with its running
// totals, the success message, and reloading the accounts and the grand totals.
void BM_PostEntry(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    auto form = entryForm(ListedAccount, false);
    auto *amount = form->findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    auto *particulars = form->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
    for (auto _ : state) {
        amount->setText(QStringLiteral("1,234.50"));
        particulars->setText(QStringLiteral("WEEKLY GROCERIES"));
        form->cmdAdd_Click();
        platform.messages.clear();
    }
    if (!platform.messages.isEmpty() || !particulars->text().isEmpty())
        state.SkipWithError("posting failed");
}

// "&Show All Entries" for an account with N entries, up to the window painted with its list.
// Shows the window and lets it be exposed: repainting a window that is not exposed yet draws
// nothing.
void showExposed(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
}

void BM_ShowAllEntries(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    RecordingPlatform platform;
    auto form = entryForm(ListedAccount, false);
    showExposed(*form);
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    for (auto _ : state) {
        form->cmdShow_Click();
        form->repaint();
        state.PauseTiming();
        if (list->model()->rowCount() < state.range(0))
            state.SkipWithError("the list is incomplete");
        form->cmdShow_Click(); // hide it again
        state.ResumeTiming();
    }
    state.counters["lines"] = double(list->model()->rowCount());
}

// Scrolling through a long list: the view asks only for the lines it shows.
void BM_ScrollEntriesList(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    RecordingPlatform platform;
    auto form = entryForm(ListedAccount, false);
    showExposed(*form);
    form->cmdShow_Click();
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    const int rows = list->model()->rowCount();
    int row = 0;
    for (auto _ : state) {
        row = (row + 9973) % rows;
        list->scrollTo(list->model()->index(row, 0));
        list->viewport()->repaint();
    }
}

// The cash-flow summary's GetData: the header figures and both panels.
void BM_FlowGetData(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    frmflow &summary = frmflow::instance();
    for (auto _ : state)
        summary.GetData();
    if (!platform.messages.isEmpty())
        state.SkipWithError("reading the figures failed");
    frmflow::destroyInstance();
}

frmReport &report(bool income)
{
    if (income)
        return frmIncome::instance();
    return frmExpense::instance();
}

// "&Refresh Data" of a report, up to the window painted: the grand totals, the account list,
// and the first account (on the demo ledger SALARY, about 8.5% of the entries, or GROCERIES,
// about 21%) with its total and entries.
void BM_ReportRefresh(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    frmReport &form = report(state.range(1) != 0);
    showExposed(form);
    auto *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    for (auto _ : state) {
        form.cmdRefresh_Click();
        form.repaint();
    }
    if (!platform.messages.isEmpty())
        state.SkipWithError("reading the report failed");
    state.counters["first account's entries"] = double(entries->model()->rowCount());
    frmMain::destroyInstance();
}

// Selecting an account with many entries in the expense report, up to the window painted with
// its total and its entries: GROCERIES with the given number of entries besides a demo ledger
// of 10,000 entries.
void BM_ReportSelectAccount(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    RecordingPlatform platform;
    frmReport &form = report(false);
    showExposed(form);
    auto *list = form.findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
    auto *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    for (auto _ : state) {
        state.PauseTiming();
        list->setListIndex(1);
        form.repaint();
        state.ResumeTiming();
        list->setListIndex(0);
        form.repaint();
    }
    if (!platform.messages.isEmpty() || entries->model()->rowCount() < state.range(0))
        state.SkipWithError("the account's entries are incomplete");
    state.counters["lines"] = double(entries->model()->rowCount());
    frmMain::destroyInstance();
}

// Chooses the period as the period box does when the user picks it.
void choosePeriod(QWidget &window, int index)
{
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cmbPeriod"));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

constexpr int AllDatesItem = 0;

// A period chosen in the expense report with the account of the most entries selected
// (GROCERIES, about 21% of the demo ledger), up to the window painted with the period's grand
// total, the account's total and its entries: "This year" (item 3) or "Last month" (item 2),
// each time from "All dates". With the chart shown (chart 1) the account's months are read
// and drawn instead of its entries.
void BM_ReportPeriodChange(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    frmReport &form = report(false);
    showExposed(form);
    auto *list = form.findChild<RichListBox *>(QStringLiteral("lstExpenseAccounts"));
    const auto most = Module1::OpenRecordset(
        QStringLiteral("SELECT accID, COUNT(*) AS n FROM tblEntries WHERE userID = 1 AND accID > 200 "
                       "GROUP BY accID ORDER BY n DESC LIMIT 1"));
    for (int i = 0; i < list->ListCount(); ++i) {
        if (list->List(i).startsWith(most->text(QStringLiteral("accID")) + u' '))
            list->setListIndex(i);
    }
    if (state.range(2) != 0)
        form.cmdChart_Click();
    auto *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    const int item = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        choosePeriod(form, AllDatesItem);
        form.repaint();
        state.ResumeTiming();
        choosePeriod(form, item);
        form.repaint();
    }
    if (!platform.messages.isEmpty() || form.period().isAllDates())
        state.SkipWithError("the period's figures could not be read");
    state.counters["lines"] = double(entries->model()->rowCount());
    frmMain::destroyInstance();
}

// A period chosen in the cash-flow summary, up to the window painted with its totals and both
// panels (or, with charts 1, its two charts): "This year" or "Last month", from "All dates".
void BM_FlowPeriodChange(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    frmflow &summary = frmflow::instance();
    showExposed(summary);
    if (state.range(2) != 0)
        summary.cmdCharts_Click();
    const int item = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        choosePeriod(summary, AllDatesItem);
        summary.repaint();
        state.ResumeTiming();
        choosePeriod(summary, item);
        summary.repaint();
    }
    if (!platform.messages.isEmpty() || summary.period().isAllDates())
        state.SkipWithError("the period's figures could not be read");
    frmflow::destroyInstance();
}

// Jumping about a report's long entries list, as dragging its scroll bar does: each jump
// reads the page of the lines brought into view.
void BM_ReportScrollEntries(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    RecordingPlatform platform;
    frmReport &form = report(false);
    showExposed(form);
    auto *entries = form.findChild<QTreeView *>(QStringLiteral("lstEntries"));
    const int rows = entries->model()->rowCount();
    // Strides of about 0.618 of the list land every jump far from the pages read before.
    const int stride = int(rows * 0.618);
    int row = 0;
    for (auto _ : state) {
        row = (row + stride) % rows;
        entries->scrollTo(entries->model()->index(row, 0));
        entries->viewport()->repaint();
    }
    frmMain::destroyInstance();
}

// One change in "Manage Accounts" up to both windows painted again: the change written, the
// window's lists read again and the main window's ribbon rebuilt. Renaming FUEL back and forth
// (range 1 = 0), or retiring it and bringing it back (range 1 = 1), which takes its button off
// the ribbon and puts it back.
void BM_ManageAccountsChange(benchmark::State &state)
{
    openAsTheProgram(demoLedger(state.range(0)));
    RecordingPlatform platform;
    frmMain &main = frmMain::instance();
    main.showMainWindow();
    QCoreApplication::processEvents();
    frmAccounts &form = frmAccounts::instance();
    showExposed(form);
    auto *accounts = form.findChild<RichListBox *>(QStringLiteral("lstAccounts"));
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("txtName"));
    int fuel = -1;
    for (int i = 0; i < accounts->ListCount(); ++i) {
        if (accounts->List(i).startsWith(QStringLiteral("211 ")))
            fuel = i;
    }
    accounts->setListIndex(fuel);
    for (auto _ : state) {
        if (state.range(1) == 0) {
            name->setText(name->text() == QLatin1String("FUEL") ? QStringLiteral("PETROL")
                                                                : QStringLiteral("FUEL"));
            form.cmdSave_Click();
        } else {
            form.cmdRetire_Click();
        }
        form.repaint();
        main.repaint();
    }
    if (!platform.messages.isEmpty())
        state.SkipWithError(qPrintable(platform.messages.first().text));
    state.counters["ribbon buttons"] = double(main.ribbon()->ButtonCount());
    // The shared demo ledger goes back to how the other benchmarks know it.
    Module1::Execute(
        QStringLiteral("UPDATE tblAccounts SET AccName = 'FUEL', AccRetired = 0 WHERE AccID = 211"));
    History::instance().clear();
    frmMain::destroyInstance();
}

// --- Corrections --------------------------------------------------------------------------

// The id of the last entry of ListedAccount.
qint64 lastListedEntry()
{
    return Module1::OpenRecordset(QStringLiteral("SELECT max(EntryID) AS Id FROM tblEntries WHERE accID = ?"),
                                  {ListedAccount})
        ->number(QStringLiteral("Id"));
}

// An entry form of ListedAccount with its N entries listed, and shown.
std::unique_ptr<frmEntry> formWithList(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    auto form = entryForm(ListedAccount, false);
    showExposed(*form);
    form->cmdShow_Click();
    return form;
}

// Editing one entry of an account whose N entries are listed in an open entry form: the checked
// write with its running totals, then the form's balance, its list (read anew and painted) and
// the grand totals.
void BM_EditEntryWithOpenList(benchmark::State &state)
{
    RecordingPlatform platform;
    auto form = formWithList(state);
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    const qint64 id = lastListedEntry();
    qint64 amount = 100;
    for (auto _ : state) {
        const EntryChanges::EntryFields fields{QDate(2020, 1, 1), ListedAccount, QStringLiteral("EDITED"),
                                               Money::fromWhole(++amount)};
        History::instance().perform(EntryChanges::edit(id, 1, fields));
        list->viewport()->repaint();
    }
    if (!platform.messages.isEmpty() || list->model()->rowCount() < state.range(0))
        state.SkipWithError("editing failed");
    History::instance().clear();
}

// Deleting one entry of that list the same way; the entry is put back between the rounds.
void BM_DeleteEntryWithOpenList(benchmark::State &state)
{
    RecordingPlatform platform;
    auto form = formWithList(state);
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    const qint64 id = lastListedEntry();
    for (auto _ : state) {
        History::instance().perform(EntryChanges::remove({id}, 1));
        list->viewport()->repaint();
        state.PauseTiming();
        History::instance().undo();
        state.ResumeTiming();
    }
    if (!platform.messages.isEmpty() || list->model()->rowCount() < state.range(0))
        state.SkipWithError("deleting failed");
    History::instance().clear();
}

// Undo and redo of a change made once with the list open (every round one of them, with the
// refresh of the open list and the totals); the change is undone at the end.
void undoAndRedoWithOpenList(benchmark::State &state, const std::function<std::unique_ptr<Change>()> &make)
{
    RecordingPlatform platform;
    auto form = formWithList(state);
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    History::instance().perform(make());
    bool undo = true;
    for (auto _ : state) {
        if (!(undo ? History::instance().undo() : History::instance().redo()))
            state.SkipWithError("undo or redo failed");
        undo = !undo;
        list->viewport()->repaint();
    }
    if (undo) // the change is made: it is taken back for the other benchmarks
        History::instance().undo();
    History::instance().clear();
}

// Undo and redo of one edit that keeps the entry in its account.
void BM_UndoRedoWithOpenList(benchmark::State &state)
{
    undoAndRedoWithOpenList(state, [] {
        return EntryChanges::edit(
            lastListedEntry(), 1,
            {QDate(2020, 1, 1), ListedAccount, QStringLiteral("EDITED"), Money::fromWhole(7)});
    });
}

// Undo and redo of one deletion: the entry leaves the list and comes back.
void BM_UndoRedoDeleteWithOpenList(benchmark::State &state)
{
    undoAndRedoWithOpenList(state, [] { return EntryChanges::remove({lastListedEntry()}, 1); });
}

// A book whose ListedAccount entries were all deleted (with their times of deletion).
QString deletedLedger(qint64 entries)
{
    static std::map<qint64, QString> made;
    if (auto it = made.find(entries); it != made.end())
        return it->second;
    const QString source = accountLedger(entries);
    const QString path = fixturePath(QStringLiteral("deleted-%1.mdb").arg(entries));
    QFile::copy(source, path);
    auto db = Database::open(path);
    Database::Transaction transaction(*db);
    db->execute(
        QStringLiteral("INSERT INTO tblDeletedEntries SELECT EntryID, Dated, userID, accID, Particulars, "
                       "Debit, Credit, strftime('%Y-%m-%dT%H:%M:%fZ', '2024-01-01', '+' || (EntryID % 86400) "
                       "|| ' seconds'), 1 FROM tblEntries WHERE accID = ?"),
        {ListedAccount});
    db->execute(QStringLiteral("DELETE FROM tblEntries WHERE accID = ?"), {ListedAccount});
    transaction.commit();
    return made[entries] = path;
}

// Opening "Deleted Entries" with N deleted entries, up to the window painted.
void BM_OpenDeletedEntries(benchmark::State &state)
{
    openAsTheProgram(deletedLedger(state.range(0)));
    RecordingPlatform platform;
    int lines = 0;
    for (auto _ : state) {
        frmDeletedEntries *window = frmDeletedEntries::open(nullptr);
        window->repaint();
        state.PauseTiming();
        lines = window->findChild<QTreeView *>(QStringLiteral("lstDeleted"))->model()->rowCount();
        delete window;
        state.ResumeTiming();
    }
    if (lines < state.range(0) || !platform.messages.isEmpty())
        state.SkipWithError("the deleted entries are incomplete");
    state.counters["lines"] = lines;
}

// Reading one page anywhere in a list of N entries: strides of about 0.618 of the list land
// every read far from the pages read before.
void BM_ReadPageAnywhere(benchmark::State &state)
{
    openAsTheProgram(accountLedger(state.range(0)));
    AccountEntries rows(1, ListedAccount);
    const int count = rows.recordCount();
    const int stride = int(count * 0.618);
    const int particulars = rows.columnIndex(QStringLiteral("Particulars"));
    int row = 0;
    for (auto _ : state) {
        row = (row + stride) % count;
        benchmark::DoNotOptimize(rows.value(row, particulars));
    }
    state.counters["pages read"] = rows.pagesRead();
}

} // namespace

BENCHMARK(BM_ManageAccountsChange)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"entries", "retire"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEntry)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllEntries)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollEntriesList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowGetData)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportRefresh)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"entries", "income"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSelectAccount)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditEntryWithOpenList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEntryWithOpenList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoWithOpenList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoDeleteWithOpenList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDeletedEntries)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPageAnywhere)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportPeriodChange)
    ->ArgsProduct({{10000, 100000, 1000000}, {3, 2}, {0, 1}})
    ->ArgNames({"entries", "item", "chart"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowPeriodChange)
    ->ArgsProduct({{10000, 100000, 1000000}, {3, 2}, {0, 1}})
    ->ArgNames({"entries", "item", "charts"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportScrollEntries)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
