#include "forms/frmReport.h"
#include "ui_frmReport.h"

#include "app/History.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/PeriodFigures.h"
#include "app/Platform.h"
#include "controls/OleColor.h"
#include "forms/Accessibility.h"
#include "forms/AccountEntries.h"
#include "forms/EntriesModel.h"
#include "forms/EntryListActions.h"
#include "forms/ExportWindows.h"
#include "forms/FormStyle.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportCharts.h"
#include "forms/PrintWindows.h"
#include "forms/WindowPictures.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>

// Everything in which the two reports differ, apart from the account set and the grand total
// they read.
struct frmReport::Texts
{
    QString windowName;
    QString caption;
    QString listName;
    QString listHeading;
    QString grandTotalName;
    QString grandTotalHeading;
    QString accountTotalName;
    QString accountFromName;
    QString accountFrom;  // put before "[" + the account's name + "]"
    QString accountTotal; // the statement of the selected account's total
    QString noAccountTitle;
    QString noAccountDescription;
};

namespace {

const frmReport::Side Income = frmReport::Side::Income;

// The account totals of every user, kept up to date by the database with every posting, give
// an account's total without reading its entries.
const QString IncomeAccountTotal =
    QStringLiteral("SELECT SUM(Credit) AS Balance FROM tblAccountTotals WHERE accID = ?");
const QString ExpenseAccountTotal =
    QStringLiteral("SELECT SUM(Debit) AS Balance FROM tblAccountTotals WHERE accID = ?");

const QColor FigureBlue{0, 0, 255};

constexpr int ClientWidth = 752;
constexpr int ClientHeight = 599;
// Where the income report opens: its client area's top left corner on the screen.
constexpr QPoint IncomeReportPosition{126, 57};
// The period choice at the left of the button row, and the chart's button beside it.
constexpr QPoint PeriodPosition{8, 556};
constexpr QRect ChartButton{192, 552, 121, 33};

QFont figureFont()
{
    return FormStyle::font(QStringLiteral("Times New Roman"), 15.75, true);
}

} // namespace

frmReport::frmReport(Side side)
    : QWidget(&frmMain::instance(), Qt::Window), m_side(side), ui(std::make_unique<Ui::frmReport>()),
      m_entries(new EntriesModel(EntriesModel::reportColumns(side == Income), this))
{
    ui->setupUi(this);
    const Texts &t = texts();
    setObjectName(t.windowName);
    setWindowTitle(t.caption);
    ui->lblTitle->setText(t.caption);
    ui->lblDescription->setText(t.grandTotalHeading);
    ui->Label1->setText(t.listHeading);
    ui->lstAccounts->setObjectName(t.listName);
    ui->lblGrandTotal->setObjectName(t.grandTotalName);
    ui->lblAccountFrom->setObjectName(t.accountFromName);
    ui->lblAccountTotal->setObjectName(t.accountTotalName);

    FormStyle::setFixedClientSize(this, ClientWidth, ClientHeight);
    if (side == Income)
        setGeometry(QRect(IncomeReportPosition, size()));
    FormStyle::setBackgroundPicture(this, WindowPictures::ReportBackground);
    FormStyle::setBackgroundPicture(ui->Title, WindowPictures::ReportHeader);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::ReportLogo));

    const QString times = QStringLiteral("Times New Roman"), sansSerif = QStringLiteral("MS Sans Serif");
    FormStyle::setFont(ui->lblTitle, times, 21.75, true);
    FormStyle::setTextColor(ui->lblTitle, FormStyle::TitleBlue);
    FormStyle::setFont(ui->lblDescription, sansSerif, 9.75, true);
    FormStyle::setFont(ui->lblAccountFrom, sansSerif, 9.75, true);
    for (QLabel *figure : {ui->lblGrandTotal, ui->lblAccountTotal}) {
        figure->setFont(figureFont());
        FormStyle::setTextColor(figure, FigureBlue);
    }
    FormStyle::setFont(ui->lblAccountTitle, times, 18, true, true);
    FormStyle::setTextColor(ui->lblAccountTitle, FormStyle::TitleBlue);
    FormStyle::setFont(ui->lblAccountDescription, sansSerif, 9.75, true);
    FormStyle::setTextColor(ui->lblAccountDescription, FormStyle::TitleBlue);
    FormStyle::setFont(ui->Label1, sansSerif, 8.25, true);
    FormStyle::setFont(ui->Label2, sansSerif, 8.25, true);

    // The account list as the reports design it: green with an orange diagonal gradient and
    // grid lines, the selection a diagonal gradient from rust to green, tall rows in Arial 12.
    RichListBox *list = ui->lstAccounts;
    list->setBackColor(OleColor::rgb(128, 255, 128));
    list->setSelColor(OleColor::rgb(192, 64, 0));
    list->setFullRowSelect(true);
    list->setGridLines(true);
    list->setGridColor(OleColor::rgb(255, 128, 0));
    list->setBackGradient(5);
    list->setBackGradientCol(OleColor::rgb(255, 128, 0));
    list->setSelGradient(5);
    list->setSelGradientCol(OleColor::rgb(0, 255, 0));
    FormStyle::setFont(list, QStringLiteral("Arial"), 12);
    list->setRowHeight(32);

    FormStyle::setFont(ui->lstEntries, QStringLiteral("Arial"), 8.25);
    setUpEntriesList(ui->lstEntries, m_entries);
    // The particulars take the room the date and the amount leave, so the three columns fit
    // beside the scroll bar without a horizontal one.
    ui->lstEntries->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_entries->setEmptyLine(1, QStringLiteral("No Entry Found"));
    m_listActions = new EntryListActions(ui->lstEntries, m_entries);
    m_listActions->setWindowItems([this](QMenu *menu) { addExportItems(menu); });
    // The account list's context menu exports as the entries' does.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        auto *menu = new QMenu(list);
        menu->setObjectName(QStringLiteral("mnuReport"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addExportItems(menu);
        menu->popup(list->mapToGlobal(at));
    });

    // The period choice comes after the lists and before the buttons.
    m_periodChoice = new PeriodChoice(this, PeriodPosition);
    connect(m_periodChoice, &PeriodChoice::chosen, this, &frmReport::periodChosen);
    // The chart stands where the entries list stands, in its place while it is shown.
    m_chart = new AmountBarsChart(this);
    m_chart->setObjectName(QStringLiteral("chtAccount"));
    m_chart->setGeometry(ui->lstEntries->geometry());
    m_chart->hide();
    m_chartButton = new QPushButton(QStringLiteral("C&hart"), this);
    m_chartButton->setObjectName(QStringLiteral("cmdChart"));
    m_chartButton->setGeometry(ChartButton);
    m_chartButton->setAutoDefault(true);
    FormStyle::setButtonColor(m_chartButton, FormStyle::ShowButton);
    QWidget::setTabOrder(ui->lstEntries, m_periodChoice->combo());
    QWidget::setTabOrder(m_periodChoice->combo(), m_chartButton);
    QWidget::setTabOrder(m_chartButton, ui->cmdNewEntry);
    connect(m_chartButton, &QPushButton::clicked, this, &frmReport::cmdChart_Click);

    FormStyle::setButtonColor(ui->cmdNewEntry, FormStyle::StrongAddButton);
    FormStyle::setButtonColor(ui->cmdRefresh, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdClose, FormStyle::CloseButton);

    // No made-up figures before the first load.
    for (QLabel *figure : {ui->lblGrandTotal, ui->lblAccountFrom, ui->lblAccountTotal})
        figure->clear();

    // Read aloud: the lists by their headings, the totals with theirs.
    Accessibility::nameFieldsByTheirLabels(this);
    Accessibility::readWithHeading(ui->lblGrandTotal, ui->lblDescription);
    Accessibility::readWithHeading(ui->lblAccountTotal, ui->lblAccountFrom);

    connect(list, &RichListBox::SelChange, this, &frmReport::lstAccounts_SelChange);
    connect(ui->cmdNewEntry, &QPushButton::clicked, this, &frmReport::cmdNewEntry_Click);
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmReport::cmdRefresh_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmReport::cmdClose_Click);
    connect(&History::instance(), &History::bookChanged, this, &frmReport::bookChanged);
    PrintWindows::addPrintKey(this, [this] { return printSource(); });
}

// Accounts added, renamed or retired (or such a change undone) show in the list at once; the
// selected account stays selected while it is listed.
void frmReport::chartChanged(const BookChanges &changes)
{
    if (!changes.accountList || !isLoaded())
        return;
    const QString selected = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-"));
    cmdRefresh_Click();
    RichListBox *list = ui->lstAccounts;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (Module1::GetPrefix(list->List(i), QStringLiteral("-")) == selected) {
            if (i != list->ListIndex())
                list->setListIndex(i);
            break;
        }
    }
}

frmReport::~frmReport() = default;

const frmReport::Texts &frmReport::texts() const
{
    static const Texts income{
        QStringLiteral("frmIncome"),
        QStringLiteral("Income Report"),
        QStringLiteral("lstIncomeAccounts"),
        QStringLiteral("Income Account:"),
        QStringLiteral("lblIncome"),
        QStringLiteral("Total Income:"),
        QStringLiteral("lblIncomeAccount"),
        QStringLiteral("lblIncomeFrom"),
        QStringLiteral("Income from"),
        IncomeAccountTotal,
        QStringLiteral("No Income Account"),
        QStringLiteral("You have no income accounts, so there is no income to report."),
    };
    static const Texts expense{
        QStringLiteral("frmExpense"),
        QStringLiteral("Expense Report"),
        QStringLiteral("lstExpenseAccounts"),
        QStringLiteral("Expense Account:"),
        QStringLiteral("lblExpense"),
        QStringLiteral("Total Expense:"),
        QStringLiteral("lblExpenseAccount"),
        QStringLiteral("lblExpenseFrom"),
        QStringLiteral("Expense from"),
        ExpenseAccountTotal,
        QStringLiteral("No Expense Account"),
        QStringLiteral("You have no expense accounts, so there is no expense to report."),
    };
    return m_side == Income ? income : expense;
}

void frmReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme();
    // Filled on the first showing; after another user has signed in it is filled anew, so that
    // nobody sees someone else's accounts.
    if (m_loadedForUser != Module1::CurrentUserID)
        Form_Load();
}

void frmReport::Form_Load()
{
    m_loadedForUser = Module1::CurrentUserID;
    cmdRefresh_Click();
}

// The signed-in user's accounts of this side, as the shared account lists hold them.
std::shared_ptr<Recordset> frmReport::accounts() const
{
    return m_side == Income ? Module1::IncomeAccounts : Module1::ExpenseAccounts;
}

void frmReport::cmdRefresh_Click()
{
    // "This month" and the others are counted from today again.
    m_periodChoice->refresh();
    m_period = m_periodChoice->period();
    try {
        Module1::GetTotals();
    } catch (const std::exception &e) {
        // Nothing that could be out of date stays on show.
        ui->lblGrandTotal->clear();
        ui->lstAccounts->Clear();
        showNoAccount(QString(), QString());
        reportReadFailure(QStringLiteral("the figures"), QString::fromUtf8(e.what()));
        return;
    }
    showGrandTotal();

    RichListBox *list = ui->lstAccounts;
    list->Clear();
    // The shared lists keep their rows when a reload finds none, so they may still hold the
    // accounts of a user who signed in before: only the signed-in user's are listed.
    if (const std::shared_ptr<Recordset> shared = accounts(); shared && shared->recordCount() > 0) {
        Recordset rows = *shared;
        for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
            if (rows.number(QStringLiteral("UserID")) == Module1::CurrentUserID)
                list->AddItem(rows.text(QStringLiteral("AccID")) + QStringLiteral(" - ") +
                              rows.text(QStringLiteral("AccName")));
        }
    }
    if (list->ListCount() == 0) {
        showNoAccount(texts().noAccountTitle, texts().noAccountDescription);
        return;
    }
    ui->cmdNewEntry->setEnabled(true);
    list->setListIndex(0);
}

// The account of the selected line: its row of the shared account list, or nothing when no
// line is selected or the line's account is not among the signed-in user's accounts.
std::optional<Recordset> frmReport::selectedAccount() const
{
    bool isNumber = false;
    const qint64 id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toLongLong(&isNumber);
    const std::shared_ptr<Recordset> shared = accounts();
    if (!isNumber || !shared || shared->recordCount() == 0)
        return std::nullopt;
    Recordset rows = *shared;
    rows.moveFirst();
    if (!rows.findForward(QStringLiteral("accID"), id) ||
        rows.number(QStringLiteral("UserID")) != Module1::CurrentUserID)
        return std::nullopt;
    return rows;
}

void frmReport::lstAccounts_SelChange()
{
    // A line whose account has gone from the list keeps the texts shown before.
    if (const std::optional<Recordset> account = selectedAccount())
        showAccountTexts(*account);
    bool isNumber = false;
    const int id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toInt(&isNumber);
    if (isNumber)
        showAccountFigures(id);
}

void frmReport::showAccountTexts(const Recordset &account)
{
    const QString name = account.text(QStringLiteral("AccName"));
    setElidedText(ui->lblAccountTitle, name + QStringLiteral(" Account"));

    // A long name is shortened inside the brackets.
    const QString from = texts().accountFrom + QStringLiteral(" [");
    const QFontMetrics metrics(ui->lblAccountFrom->font());
    const int room = ui->lblAccountFrom->width() - metrics.horizontalAdvance(from + u']');
    const QString shownName = metrics.elidedText(name, Qt::ElideRight, room);
    ui->lblAccountFrom->setText(from + shownName + u']');
    ui->lblAccountFrom->setToolTip(shownName == name ? QString() : from + name + u']');

    ui->lblAccountDescription->setText(account.text(QStringLiteral("AccDescription")));
}

Database &frmReport::book()
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    return *Module1::DbConnection;
}

// The side's total over the whole book (every user), over all dates or the period chosen.
void frmReport::showGrandTotal()
{
    ui->lblDescription->setText(PeriodChoice::headed(texts().grandTotalHeading, m_period));
    FormStyle::fitFontToWidth(ui->lblDescription,
                              FormStyle::font(QStringLiteral("MS Sans Serif"), 9.75, true),
                              ui->lblDescription->width());
    Money grandTotal = m_side == Income ? Module1::TotalCredit : Module1::TotalDebit;
    if (!m_period.isAllDates()) {
        try {
            const PeriodFigures::Sums sums = PeriodFigures::total(book(), m_period);
            grandTotal = m_side == Income ? sums.credit : sums.debit;
        } catch (const std::exception &e) {
            ui->lblGrandTotal->clear();
            reportReadFailure(QStringLiteral("the figures"), QString::fromUtf8(e.what()));
            return;
        }
    }
    ui->lblGrandTotal->setText(grandTotal.toDisplayString() + u' ' + Module1::CurrencySuffix);
    FormStyle::fitFontToWidth(ui->lblGrandTotal, figureFont(), ui->lblGrandTotal->width());
}

void frmReport::periodChosen()
{
    m_period = m_periodChoice->period();
    if (!isLoaded())
        return;
    showGrandTotal();
    bool isNumber = false;
    const int id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toInt(&isNumber);
    if (ui->lstAccounts->ListCount() > 0 && isNumber)
        showAccountFigures(id);
}

// A change anywhere moves the grand total; a change of the shown account moves its total and
// its list, which keeps its place.
void frmReport::bookChanged(const BookChanges &changes)
{
    if (changes.accountList) {
        // The list is read anew, with every figure.
        chartChanged(changes);
        return;
    }
    if (!isLoaded() || ui->lstAccounts->ListCount() == 0)
        return;
    showGrandTotal();
    bool isNumber = false;
    const int id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toInt(&isNumber);
    if (isNumber && changes.accounts.contains(id))
        showAccountFigures(id, true, changes.regrouped.contains(id) ? &changes : nullptr);
}

// The account's total over every user, and the signed-in user's entries of it, over all dates
// or the period chosen.
void frmReport::showAccountFigures(int accountId, bool keepPlace, const BookChanges *moved)
{
    std::shared_ptr<AccountEntries> entries;
    Money total;
    try {
        if (m_period.isAllDates()) {
            const std::shared_ptr<Recordset> sum = Module1::OpenRecordset(texts().accountTotal, {accountId});
            if (sum->recordCount() > 0)
                total = Money::fromUnits(sum->number(QStringLiteral("Balance")));
        } else {
            const PeriodFigures::Sums sums = PeriodFigures::total(book(), m_period, {0, accountId});
            total = m_side == Income ? sums.credit : sums.debit;
        }
        // A change does not tell the dates of the entries it moved or edited: the entries of
        // a period are counted anew after every change of the account.
        if (!keepPlace || !m_period.isAllDates() || (moved && !m_listActions->follow(*moved)))
            entries = std::make_shared<AccountEntries>(Module1::CurrentUserID, accountId, m_period);
    } catch (const std::exception &e) {
        ui->lblAccountTotal->clear();
        m_entries->clear();
        reportReadFailure(QStringLiteral("the entries of this account"), QString::fromUtf8(e.what()));
        return;
    }
    ui->lblAccountTotal->setText(total.toDisplayString() + u' ' + Module1::CurrencySuffix);
    FormStyle::fitFontToWidth(ui->lblAccountTotal, figureFont(), ui->lblAccountTotal->width());
    if (keepPlace)
        m_listActions->reload(std::move(entries));
    else
        m_entries->setRows(std::move(entries));
    showAccountChart(accountId);
}

// An empty account list: nothing to show of an account and nothing to post to.
void frmReport::showNoAccount(const QString &title, const QString &description)
{
    setElidedText(ui->lblAccountTitle, title);
    ui->lblAccountDescription->setText(description);
    ui->lblAccountFrom->clear();
    ui->lblAccountFrom->setToolTip(QString());
    ui->lblAccountTotal->clear();
    m_entries->clear();
    showAccountChart(0);
    ui->cmdNewEntry->setEnabled(false);
}

void frmReport::setElidedText(QLabel *label, const QString &text)
{
    const QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

void frmReport::reportReadFailure(const QString &what, const QString &description)
{
    Platform::instance().message(
        Platform::Icon::Exclamation, windowTitle(),
        QStringLiteral("Could not read %1 due to the following error.\r\n").arg(what) + description);
}

void frmReport::cmdNewEntry_Click()
{
    if (ui->lstAccounts->ListCount() == 0)
        return; // nothing to post to
    const std::optional<Recordset> account = selectedAccount();
    if (!account) {
        Platform::instance().message(Platform::Icon::Exclamation, windowTitle(),
                                     QStringLiteral("The selected account is no longer among your "
                                                    "accounts.\r\nRefresh the data to list them again."));
        return;
    }
    // The report stays as it is; postings show after "&Refresh Data".
    frmEntry::openForAccount(*account, this);
}

void frmReport::addExportItems(QMenu *menu)
{
    menu->addAction(QStringLiteral("E&xport…"), this,
                    [this] { ExportWindows::exportReport(this, m_side == Income, selectedAccountId()); });
    menu->addAction(QStringLiteral("Export the &Whole Ledger…"), this,
                    [this] { ExportWindows::exportLedger(this); });
    menu->addAction(QStringLiteral("&Import…"), this,
                    [this] { ExportWindows::importEntries(this, selectedAccountId()); });
    PrintWindows::addMenuItems(menu, this, [this] { return printSource(); });
}

int frmReport::selectedAccountId() const
{
    bool isNumber = false;
    const int id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toInt(&isNumber);
    return isNumber && selectedAccount() ? id : 0;
}

PrintWindows::Source frmReport::printSource() const
{
    return PrintWindows::report(m_side == Income, selectedAccountId(), period());
}

void frmReport::cmdClose_Click()
{
    hide();
}

bool frmReport::isChartShown() const
{
    return !m_chart->isHidden();
}

void frmReport::cmdChart_Click()
{
    const bool show = !isChartShown();
    m_chart->setVisible(show);
    ui->lstEntries->setVisible(!show);
    m_chartButton->setText(show ? QStringLiteral("&Entries") : QStringLiteral("C&hart"));
    ui->Label2->setBuddy(show ? static_cast<QWidget *>(m_chart) : ui->lstEntries);
    if (!show) {
        ui->Label2->setText(QStringLiteral("Account Entries:"));
        return;
    }
    bool isNumber = false;
    const int id = Module1::GetPrefix(ui->lstAccounts->Text(), QStringLiteral("-")).toInt(&isNumber);
    showAccountChart(ui->lstAccounts->ListCount() > 0 && isNumber ? id : 0);
}

// Read only while the chart is shown: the entries list alone costs nothing to keep up to date.
void frmReport::showAccountChart(int accountId)
{
    if (!isChartShown())
        return;
    followTheme();
    std::vector<PeriodFigures::MonthSums> months;
    if (accountId != 0) {
        try {
            months = PeriodFigures::byMonth(book(), m_period, {0, accountId});
        } catch (const std::exception &e) {
            reportReadFailure(QStringLiteral("the figures of the chart"), QString::fromUtf8(e.what()));
        }
    }
    m_chart->setItems(ReportCharts::accountBars(months, m_side == Income));
    const bool perYear = int(months.size()) > ReportCharts::MostMonthBars;
    ui->Label2->setText(perYear ? QStringLiteral("Amount per Year:") : QStringLiteral("Amount per Month:"));
    m_chart->setAccessibleName(Accessibility::withoutMnemonic(ui->Label2->text()));
}

// The chart takes the main window's theme when the window is shown or comes to the front.
void frmReport::followTheme()
{
    const int theme = frmMain::instance().Theme();
    if (theme == m_chartTheme)
        return;
    m_chartTheme = theme;
    m_chart->setTheme(theme, m_side == Income ? ChartTheme::colours(theme).income
                                              : ChartTheme::colours(theme).expense);
}

void frmReport::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followTheme();
}

frmIncome::frmIncome() : frmReport(Side::Income)
{}

frmExpense::frmExpense() : frmReport(Side::Expense)
{}
