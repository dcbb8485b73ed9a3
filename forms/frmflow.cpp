#include "forms/frmflow.h"
#include "ui_frmflow.h"

#include "app/History.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"
#include "forms/MonthlyFlowChart.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportCharts.h"
#include "forms/PrintWindows.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace {

const QColor Blue{0, 0, 255};
const QColor Red{255, 0, 0};

// Every account of an id range with the total of its entries (of every user), accounts of the
// same name (letter case aside) on one line. The running totals per account stand in for the
// ledger, so the cost does not grow with the number of entries.
QString panelSql(const char *amount, const char *accounts)
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    const Database &db = *Module1::DbConnection;
    return QStringLiteral(
               "SELECT MIN(tblAccounts.AccName) AS AccName, SUM(t.%1) AS Amount FROM tblAccounts "
               "LEFT JOIN tblAccountTotals t ON t.accID = tblAccounts.AccID WHERE tblAccounts.AccID %2 ? "
               "GROUP BY %3 ORDER BY %4")
        .arg(QLatin1String(amount), QLatin1String(accounts),
             db.caseless(QStringLiteral("tblAccounts.AccName")),
             db.caseless(QStringLiteral("MIN(tblAccounts.AccName)")));
}
// Over a period: every account of an id range with the name its line shows (the lines group
// accounts by name, letter case aside), and the lines' names in the panel's order.
QString periodAccountsSql(const Database &db, const char *accounts)
{
    return QStringLiteral("SELECT a.AccID, MIN(g.AccName) AS LineName FROM tblAccounts a JOIN tblAccounts g "
                          "ON (%1 = %2 OR (a.AccName IS NULL AND g.AccName IS NULL)) AND g.AccID %3 ? "
                          "WHERE a.AccID %3 ? GROUP BY a.AccID")
        .arg(db.caseless(QStringLiteral("a.AccName")), db.caseless(QStringLiteral("g.AccName")),
             QLatin1String(accounts));
}
QString periodLinesSql(const Database &db, const char *accounts)
{
    return QStringLiteral(
               "SELECT MIN(AccName) AS AccName FROM tblAccounts WHERE AccID %1 ? GROUP BY %2 ORDER BY %3")
        .arg(QLatin1String(accounts), db.caseless(QStringLiteral("AccName")),
             db.caseless(QStringLiteral("MIN(AccName)")));
}

// Accounts below this id are income, above it expense; this one is in neither panel.
constexpr int DividingId = 200;

// The two columns of a panel, as designed. They stand in a scroll area from NamesLeft,
// ColumnsTop to the panel's right edge, whose scroll bar shows when the accounts need more
// than ColumnsHeight; the columns' own positions count from the area's top left corner.
constexpr int NamesLeft = 16;
constexpr int NamesWidth = 217;
constexpr int AmountsRight = 361;
constexpr int AmountsWidth = 129;
constexpr int ColumnsTop = 40;
constexpr int ColumnsHeight = 257;
constexpr int ColumnGap = 6;

QFont headerFont()
{
    return FormStyle::font(QStringLiteral("Times New Roman"), 15.75, true);
}

QFont cashFont()
{
    return FormStyle::font(QStringLiteral("Times New Roman"), 20.25, true);
}

QString inHeaderForm(Money amount)
{
    return amount.toDisplayString() + u' ' + Module1::CurrencySuffix;
}

QString inPanelForm(Money amount)
{
    return Module1::CurrencyPrefix + u' ' + amount.toDisplayString();
}

// One line per account, each ended by a line break.
QString asLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

} // namespace

frmflow::frmflow() : QWidget(&frmMain::instance(), Qt::Window), ui(std::make_unique<Ui::frmflow>())
{
    ui->setupUi(this);
    FormStyle::setFixedClientSize(this, 781, 549);
    FormStyle::setBackgroundPicture(this, WindowPictures::FlowBackground);
    FormStyle::setBackgroundPicture(ui->Title, WindowPictures::FlowHeader);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::ReportLogo));

    const QString times = QStringLiteral("Times New Roman"), sansSerif = QStringLiteral("MS Sans Serif");
    FormStyle::setFont(ui->lblTitle, times, 21.75, true);
    FormStyle::setTextColor(ui->lblTitle, FormStyle::TitleBlue);
    for (QLabel *heading : {ui->lblDescription, ui->Label1, ui->Label5, ui->Label6})
        FormStyle::setFont(heading, sansSerif, 9.75, true);
    FormStyle::setFont(ui->Label3, QStringLiteral("Microsoft Sans Serif"), 12, true);
    ui->lblIncome->setFont(headerFont());
    FormStyle::setTextColor(ui->lblIncome, Blue);
    ui->lblExpense->setFont(headerFont());
    FormStyle::setTextColor(ui->lblExpense, Red);
    ui->lblAmount->setFont(cashFont());
    for (QLabel *column :
         {ui->lblIncomeAccounts, ui->lblIncomeCash, ui->lblExpenseAccounts, ui->lblExpenseCash}) {
        FormStyle::setFont(column, times, 14.25, true);
        FormStyle::setTextColor(column, column == ui->lblExpenseCash ? Red : Blue);
    }

    // The figure boxes and the panels' heading strips sit on the plain window colour.
    for (QWidget *box : {static_cast<QWidget *>(ui->Picture3), static_cast<QWidget *>(ui->Picture1),
                         static_cast<QWidget *>(ui->Picture2)}) {
        QPalette plain = box->palette();
        plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        box->setPalette(plain);
    }
    FormStyle::setButtonColor(ui->cmdRefresh, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdClose, FormStyle::CloseButton);

    placeColumnsInScrollArea(ui->Frame1, ui->lblIncomeAccounts, ui->lblIncomeCash, ui->Label5->text());
    placeColumnsInScrollArea(ui->Frame2, ui->lblExpenseAccounts, ui->lblExpenseCash, ui->Label6->text());

    // No made-up figures before the first load, nor after a load that failed.
    for (QLabel *figure : {ui->lblIncome, ui->lblExpense, ui->lblAmount, ui->lblIncomeAccounts,
                           ui->lblIncomeCash, ui->lblExpenseAccounts, ui->lblExpenseCash})
        figure->clear();

    // Read aloud: each figure with its heading.
    Accessibility::readWithHeading(ui->lblIncome, ui->lblDescription);
    Accessibility::readWithHeading(ui->lblExpense, ui->Label1);
    Accessibility::readWithHeading(ui->lblAmount, ui->Label3);

    // The period choice at the left of the button row, after the panels and before the buttons,
    // and the charts' buttons beside it.
    m_periodChoice = new PeriodChoice(this, {8, 508});
    m_chartsButton = new QPushButton(QStringLiteral("C&harts"), this);
    m_chartsButton->setObjectName(QStringLiteral("cmdCharts"));
    m_chartsButton->setGeometry(192, 504, 137, 33);
    m_chartKindButton = new QPushButton(QStringLiteral("&Bars"), this);
    m_chartKindButton->setObjectName(QStringLiteral("cmdChartKind"));
    m_chartKindButton->setGeometry(336, 504, 137, 33);
    m_chartKindButton->hide();
    for (QPushButton *button : {m_chartsButton, m_chartKindButton}) {
        button->setAutoDefault(true);
        FormStyle::setButtonColor(button, FormStyle::ShowButton);
    }
    // The charts stand where the two panels stand: expense by account, and income against
    // expense per month.
    const QRect panels = ui->Frame1->geometry().united(ui->Frame2->geometry());
    m_charts = new QWidget(this);
    m_charts->setObjectName(QStringLiteral("chtCharts"));
    m_charts->setGeometry(panels);
    m_expenseChart = new ExpenseShareChart(m_charts);
    m_expenseChart->setObjectName(QStringLiteral("chtExpense"));
    m_expenseChart->setGeometry(0, 0, ui->Frame1->width(), panels.height());
    m_monthsChart = new SummaryMonthsChart(m_charts);
    m_monthsChart->setGeometry(ui->Frame2->x() - panels.x(), 0, ui->Frame2->width(), panels.height());
    m_expenseChart->pie()->chart()->setTitle(QStringLiteral("Expense by Account"));
    m_expenseChart->bars()->chart()->setTitle(QStringLiteral("Expense by Account"));
    m_monthsChart->chart()->setTitle(QStringLiteral("Income and Expense per Month"));
    m_expenseChart->setAccessibleName(QStringLiteral("Expense by Account"));
    m_monthsChart->setAccessibleName(QStringLiteral("Income and Expense per Month"));
    m_charts->hide();
    connect(m_chartsButton, &QPushButton::clicked, this, &frmflow::cmdCharts_Click);
    connect(m_chartKindButton, &QPushButton::clicked, this, &frmflow::cmdChartKind_Click);
    QWidget *const order[] = {findChild<QScrollArea *>(QStringLiteral("scrIncome")),
                              findChild<QScrollArea *>(QStringLiteral("scrExpense")),
                              m_periodChoice->combo(),
                              m_chartsButton,
                              m_chartKindButton,
                              ui->cmdRefresh,
                              ui->cmdClose};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    connect(m_periodChoice, &PeriodChoice::chosen, this, &frmflow::periodChosen);

    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmflow::cmdRefresh_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmflow::cmdClose_Click);
    // Every change to the book shows at once in an open summary.
    connect(&History::instance(), &History::bookChanged, this, [this] {
        if (m_loaded)
            GetData();
    });
    PrintWindows::addContextMenu(this, [this] { return PrintWindows::cashFlow(period()); });
}

frmflow::~frmflow() = default;

// The panel's columns go into a scroll area of the panel's colours, without a frame of its own:
// as long as the accounts fit, the panel looks as designed.
void frmflow::placeColumnsInScrollArea(QFrame *panel, QLabel *names, QLabel *amounts, const QString &heading)
{
    auto *area = new QScrollArea(panel);
    area->setObjectName(names == ui->lblIncomeAccounts ? QStringLiteral("scrIncome")
                                                       : QStringLiteral("scrExpense"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(false);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    // Read aloud as the panel's heading says; the wheel and the keys scroll it.
    area->setAccessibleName(Accessibility::withoutMnemonic(heading));
    const int right = panel->contentsRect().right() + 1;
    area->setGeometry(NamesLeft, ColumnsTop, right - NamesLeft, ColumnsHeight);

    auto *columns = new QWidget;
    columns->setObjectName(area->objectName() + QStringLiteral("Columns"));
    names->setParent(columns);
    amounts->setParent(columns);
    area->setWidget(columns);
    columns->setAutoFillBackground(false); // setWidget fills it; the panel shows through
    layOutColumns(area, names, amounts, AmountsWidth, 0);
}

// The columns' room: the area's width less its scroll bar's, whether or not the bar shows, so
// that they never move as accounts come and go; as high as their lines need.
void frmflow::layOutColumns(QScrollArea *area, QLabel *names, QLabel *amounts, int amountsWidth,
                            int lineCount)
{
    const int width =
        std::min(AmountsRight - NamesLeft,
                 area->width() - area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area));
    const int lineHeight = QFontMetrics(names->font()).lineSpacing();
    const int height = std::max(ColumnsHeight, lineCount * lineHeight + lineHeight / 2);
    area->widget()->resize(width, height);
    // Reached by Tab only while there is something to scroll with the keys.
    area->setFocusPolicy(height > ColumnsHeight ? Qt::StrongFocus : Qt::NoFocus);
    amountsWidth = std::min(amountsWidth, width);
    amounts->setGeometry(width - amountsWidth, 0, amountsWidth, height);
    names->setGeometry(0, 0, std::min(NamesWidth, width), height);
}

void frmflow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme();
    if (!m_loaded)
        Form_Load();
}

void frmflow::Form_Load()
{
    m_loaded = true;
    try {
        Module1::GetTotals();
    } catch (const std::exception &e) {
        reportReadFailure(QString::fromUtf8(e.what()));
        return;
    }
    GetData();
}

void frmflow::showTotals(Money income, Money expense)
{
    ui->lblIncome->setText(inHeaderForm(income));
    FormStyle::fitFontToWidth(ui->lblIncome, headerFont(), ui->lblIncome->width());
    ui->lblExpense->setText(inHeaderForm(expense));
    FormStyle::fitFontToWidth(ui->lblExpense, headerFont(), ui->lblExpense->width());
    ui->lblAmount->setText(inHeaderForm(income - expense));
    FormStyle::setTextColor(ui->lblAmount, expense > income ? Red : Blue);
    constexpr int RightMargin = 4;
    FormStyle::fitFontToWidth(ui->lblAmount, cashFont(),
                              ui->Picture3->contentsRect().right() - RightMargin - ui->lblAmount->x());
}

void frmflow::GetData()
{
    const QFont headingFont = FormStyle::font(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (auto [heading, text] :
         {std::pair{ui->lblDescription, "Total Income:"}, std::pair{ui->Label1, "Total Expense:"}}) {
        heading->setText(PeriodChoice::headed(QString::fromLatin1(text), m_period));
        FormStyle::fitFontToWidth(heading, headingFont, heading->width());
    }

    std::vector<PanelLine> incomeLines, expenseLines;
    if (m_period.isAllDates()) {
        showTotals(Module1::TotalCredit, Module1::TotalDebit);
        std::shared_ptr<Recordset> income, expense;
        try {
            income = Module1::OpenRecordset(panelSql("Credit", "<"), {DividingId});
            expense = Module1::OpenRecordset(panelSql("Debit", ">"), {DividingId});
        } catch (const std::exception &e) {
            reportReadFailure(QString::fromUtf8(e.what()));
            return;
        }
        for (auto [rows, lines] :
             {std::pair{income.get(), &incomeLines}, std::pair{expense.get(), &expenseLines}}) {
            for (; !rows->atEnd(); rows->moveNext())
                lines->push_back({rows->text(QStringLiteral("AccName")),
                                  Money::fromUnits(rows->number(QStringLiteral("Amount")))});
        }
    } else {
        try {
            if (!Module1::DbConnection)
                throw DatabaseError(QStringLiteral("The database is not open."));
            Database &db = *Module1::DbConnection;
            const PeriodFigures::Sums totals = PeriodFigures::total(db, m_period);
            const std::map<int, PeriodFigures::Sums> sums = PeriodFigures::byAccount(db, m_period);
            incomeLines = periodLines(sums, true);
            expenseLines = periodLines(sums, false);
            showTotals(totals.credit, totals.debit);
        } catch (const std::exception &e) {
            reportReadFailure(QString::fromUtf8(e.what()));
            return;
        }
    }
    fillPanel(incomeLines, ui->lblIncomeAccounts, ui->lblIncomeCash);
    fillPanel(expenseLines, ui->lblExpenseAccounts, ui->lblExpenseCash);
    m_expenseLines = std::move(expenseLines);
    showCharts();
}

// The lines of a panel over a period: as over all dates, every account of the id range (0
// where it has nothing in the period), accounts of the same name on one line.
std::vector<frmflow::PanelLine> frmflow::periodLines(const std::map<int, PeriodFigures::Sums> &sums,
                                                     bool income)
{
    const Database &db = *Module1::DbConnection;
    const char *side = income ? "<" : ">";
    // The amount of each line, by the name it shows.
    std::map<QString, Money> byLine;
    const std::shared_ptr<Recordset> accounts =
        Module1::OpenRecordset(periodAccountsSql(db, side), {DividingId, DividingId});
    for (; !accounts->atEnd(); accounts->moveNext()) {
        const auto found = sums.find(int(accounts->number(QStringLiteral("AccID"))));
        if (found != sums.end())
            byLine[accounts->text(QStringLiteral("LineName"))] +=
                income ? found->second.credit : found->second.debit;
    }
    std::vector<PanelLine> lines;
    const std::shared_ptr<Recordset> names = Module1::OpenRecordset(periodLinesSql(db, side), {DividingId});
    for (; !names->atEnd(); names->moveNext()) {
        const auto amount = byLine.find(names->text(QStringLiteral("AccName")));
        lines.push_back(
            {names->text(QStringLiteral("AccName")), amount == byLine.end() ? Money() : amount->second});
    }
    return lines;
}

void frmflow::periodChosen()
{
    m_period = m_periodChoice->period();
    if (m_loaded)
        GetData();
}

// Line n of the names column and line n of the amounts column belong to one account. Lines
// that do not fit the panel scroll into view. The amounts column widens to the left as far
// as its widest figure needs, so a figure is never cut; a name too long for the room left of
// its figure is shortened with "…" and shown whole in the tool tip.
void frmflow::fillPanel(const std::vector<PanelLine> &lines, QLabel *names, QLabel *amounts)
{
    QStringList nameLines, amountLines;
    for (const PanelLine &line : lines) {
        nameLines.append(line.name);
        amountLines.append(inPanelForm(line.amount));
    }

    const QFontMetrics amountMetrics(amounts->font());
    int amountsWidth = AmountsWidth;
    for (const QString &line : std::as_const(amountLines))
        amountsWidth = std::max(amountsWidth, amountMetrics.horizontalAdvance(line));
    auto *area = qobject_cast<QScrollArea *>(amounts->parentWidget()->parentWidget()->parentWidget());
    layOutColumns(area, names, amounts, amountsWidth, int(amountLines.size()));
    const int columnsRight = NamesLeft + area->widget()->width();
    amounts->setText(asLines(amountLines));

    const QFontMetrics nameMetrics(names->font());
    QStringList shownNames;
    bool shortened = false;
    for (qsizetype i = 0; i < nameLines.size(); ++i) {
        const int room =
            columnsRight - amountMetrics.horizontalAdvance(amountLines.at(i)) - ColumnGap - NamesLeft;
        shownNames.append(
            nameMetrics.elidedText(nameLines.at(i), Qt::ElideRight, std::clamp(room, 0, NamesWidth)));
        shortened = shortened || shownNames.last() != nameLines.at(i);
    }
    names->setText(asLines(shownNames));
    names->setToolTip(shortened ? nameLines.join(u'\n') : QString());

    // Read aloud, either column gives each account with its amount, the name in full.
    QStringList readLines;
    for (qsizetype i = 0; i < nameLines.size(); ++i)
        readLines.append(nameLines.at(i) + QStringLiteral(": ") + amountLines.at(i));
    for (QLabel *column : {names, amounts})
        column->setAccessibleName(asLines(readLines));
}

void frmflow::reportReadFailure(const QString &description)
{
    Platform::instance().message(
        Platform::Icon::Exclamation, windowTitle(),
        QStringLiteral("Could not read the figures due to the following error.\r\n") + description);
}

void frmflow::cmdRefresh_Click()
{
    // "This month" and the others are counted from today again.
    m_periodChoice->refresh();
    m_period = m_periodChoice->period();
    GetData();
}

void frmflow::cmdClose_Click()
{
    hide();
}

bool frmflow::areChartsShown() const
{
    return !m_charts->isHidden();
}

void frmflow::cmdCharts_Click()
{
    const bool show = !areChartsShown();
    m_charts->setVisible(show);
    m_chartKindButton->setVisible(show);
    ui->Frame1->setVisible(!show);
    ui->Frame2->setVisible(!show);
    m_chartsButton->setText(show ? QStringLiteral("&Figures") : QStringLiteral("C&harts"));
    showCharts();
}

void frmflow::cmdChartKind_Click()
{
    const bool toBars = m_expenseChart->kind() == ExpenseShareChart::Kind::Pie;
    m_expenseChart->setKind(toBars ? ExpenseShareChart::Kind::Bars : ExpenseShareChart::Kind::Pie);
    m_chartKindButton->setText(toBars ? QStringLiteral("P&ie") : QStringLiteral("&Bars"));
}

// Read only while the charts are shown: the panels alone cost nothing more to keep up to date.
void frmflow::showCharts()
{
    if (!areChartsShown() || !m_loaded)
        return;
    followTheme();
    QList<ChartItem> accounts;
    for (const PanelLine &line : m_expenseLines)
        accounts.append({line.name, line.amount, line.name + u'\n' + ReportCharts::panelAmount(line.amount)});
    m_expenseChart->setItems(accounts);
    m_monthsChart->setCurrencyPrefix(Module1::CurrencyPrefix);
    try {
        if (!Module1::DbConnection)
            throw DatabaseError(QStringLiteral("The database is not open."));
        m_monthsChart->showMonths(PeriodFigures::byMonth(*Module1::DbConnection, m_period));
    } catch (const std::exception &e) {
        m_monthsChart->showMonths({});
        reportReadFailure(QString::fromUtf8(e.what()));
    }
}

// The charts take the main window's theme when the window is shown or comes to the front.
void frmflow::followTheme()
{
    const int theme = frmMain::instance().Theme();
    if (theme == m_chartTheme)
        return;
    m_chartTheme = theme;
    m_expenseChart->setTheme(theme);
    m_monthsChart->showTheme(theme);
}

void frmflow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followTheme();
}
