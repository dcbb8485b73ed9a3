/*
 * Reads a bank statement (CSV or OFX), lets the user say how CSV columns are read and which
 * account each row goes to, and shows which rows would be imported, which are already in the book
 * and which are refused, then posts the ticked rows as one undoable change. loadFile fills m_table
 * for CSV or m_lines for OFX; for CSV, mappingChanged turns the table into m_lines through
 * m_mapping; prepareRows builds m_plan from m_lines, the default account and the saved rules. Both
 * table models read m_plan by reference, and ticks survive each new plan through the rows model's
 * chosen map. m_filling silences the handlers while the code itself sets the boxes.
 */
#include "forms/frmImport.h"

#include "app/DateText.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The window's title and the title of each message it shows; it is also what RefuseWhenReadOnly is
// given.
const QString Title = QStringLiteral("Import Entries");
// Rows of the file shown as they stand.
constexpr int PreviewRows = 20;

// Used in the account boxes and in the rows table's Account column; an account with id 3 named
// Bank reads "3 - Bank".
QString accountText(const Import::Account &account)
{
    return QStringLiteral("%1 - %2").arg(account.id).arg(account.name);
}

} // namespace

// The rows that can be imported, with their ticks: a click anywhere in the first column, or
// the space bar on a row, ticks or unticks it.
class ImportRowsModel : public QAbstractTableModel
{
public:
    // The order matches the header names in headerData; ColumnCount closes the enum, so it counts
    // the seven real columns and Duplicate is the last.
    enum Column { Tick, Line, Date, Particulars, Amount, Account, Duplicate, ColumnCount };

    // Holds references to the window's plan and account list, so each plan that prepareRows
    // assigns to m_plan is seen at once; the window owns both and is the model's parent.
    ImportRowsModel(QObject *parent, Import::Plan &plan, const std::vector<Import::Account> &accounts)
        : QAbstractTableModel(parent), m_plan(plan), m_accounts(accounts)
    {}
    // The rows live in the referenced plan, so a whole new plan is announced by an empty reset
    // pair and views read every count and cell again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : int(m_plan.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList names{QStringLiteral("Import"),     QStringLiteral("Line"),
                                       QStringLiteral("Date"),       QStringLiteral("Particulars"),
                                       QStringLiteral("Amount"),     QStringLiteral("Account"),
                                       QStringLiteral("In the book")};
        return names.value(section);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against an index kept from a longer plan than the current one.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Import::Row &row = m_plan.rows[size_t(index.row())];
        // The tick is only a check state in the first column; its display text is empty, and
        // screen readers get a word for it from AccessibleTextRole below.
        if (role == Qt::CheckStateRole && index.column() == Tick)
            return row.ticked ? Qt::Checked : Qt::Unchecked;
        // Amounts and line numbers are right-aligned so their digits line up.
        if (role == Qt::TextAlignmentRole)
            return int((index.column() == Amount || index.column() == Line ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        // The tooltip appears only on the Duplicate cell of rows marked duplicate.
        if (role == Qt::ToolTipRole && index.column() == Duplicate && row.duplicate)
            return QStringLiteral("The book, or an earlier row of the file, holds the same entry.");
        // Any other role, such as font or colour, is left to the view.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        switch (index.column()) {
        case Tick:
            return role == Qt::AccessibleTextRole
                       ? (row.ticked ? QStringLiteral("ticked") : QStringLiteral("not ticked"))
                       : QVariant();
        case Line: return QString::number(row.line);
        case Date: return DateText::toEntryText(row.date);
        case Particulars: return row.particulars;
        // Expense rows get a leading minus before the display form of the amount; income rows show
        // it bare.
        case Amount: return (row.income ? QString() : QStringLiteral("-")) + row.amount.toDisplayString();
        case Account:
            // A linear search per cell; an id not among the user's accounts shows as the bare
            // number.
            for (const Import::Account &account : m_accounts)
                if (account.id == row.accountId)
                    return accountText(account);
            return QString::number(row.accountId);
        case Duplicate: return row.duplicate ? QStringLiteral("Duplicate") : QString();
        }
        return {};
    }
    // Flips the tick in the plan itself, so the change built at import sees it, and records it in
    // chosen under the file's line number so prepareRows can restore it. dataChanged covers the
    // whole row; the window connects it to updateSummary, so the count and the Import button
    // follow.
    void toggle(int row)
    {
        if (row < 0 || row >= rowCount())
            return;
        Import::Row &r = m_plan.rows[size_t(row)];
        r.ticked = !r.ticked;
        // insert overwrites an earlier choice for the same line, so only the last state is kept.
        chosen.insert(r.line, r.ticked);
        emit dataChanged(index(row, Tick), index(row, ColumnCount - 1));
    }
    // The ticks the user set, by line: they stay when the rows are prepared again.
    QHash<qint64, bool> chosen;

private:
    Import::Plan &m_plan;
    const std::vector<Import::Account> &m_accounts;
};

// A read-only two-column list of the plan's refused lines and their reasons; like the rows model
// it holds the plan by reference and is reset after each prepare.
class RefusedRowsModel : public QAbstractTableModel
{
public:
    RefusedRowsModel(QObject *parent, const Import::Plan &plan) : QAbstractTableModel(parent), m_plan(plan) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_plan.refused.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Line") : QStringLiteral("Why it cannot be imported");
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        const Import::Refused &refused = m_plan.refused[size_t(index.row())];
        // Column 0 gives the file's line number, column 1 the reason.
        return index.column() == 0 ? QVariant(QString::number(refused.line)) : QVariant(refused.reason);
    }

private:
    const Import::Plan &m_plan;
};

namespace {

// The space bar ticks or unticks the current row.
class TickKeys : public QObject
{
public:
    // Parented to the view, so it is deleted with it; the constructor installs it as the rows
    // view's event filter.
    TickKeys(QTableView *view, ImportRowsModel *model) : QObject(view), m_view(view), m_model(model) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only with a current row; returning true means the view itself never sees this press of
        // the space bar.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
            m_view->currentIndex().isValid()) {
            m_model->toggle(m_view->currentIndex().row());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_view;
    ImportRowsModel *m_model;
};

// Shared setup for the rows and refused tables: whole-row single selection, no row numbers, rows
// as tall as the font plus 6 pixels.
QTableView *makeTable(QWidget *parent, const QString &name, QAbstractItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    return view;
}

// The box sizes itself for 14 characters rather than its longest item, so long column names or
// account texts do not widen the layout.
QComboBox *makeCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(14);
    return combo;
}

// The buddy lets the label's & shortcut move the focus to its field.
QLabel *labelFor(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Returns null and opens nothing without a database connection or when RefuseWhenReadOnly refuses;
// otherwise shows the window without blocking and returns it.
frmImport *frmImport::open(QWidget *owner, int defaultAccount)
{
    if (!Module1::DbConnection || Module1::RefuseWhenReadOnly(Title))
        return nullptr;
    auto *window = new frmImport(owner, defaultAccount);
    ShowForm(window, false);
    return window;
}

// The accounts are read first because the default account box and the rule boxes are filled from
// them.
frmImport::frmImport(QWidget *owner, int defaultAccount) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(Title);
    try {
        // On failure m_accounts stays empty: the window still opens, the account boxes hold only
        // "(none)", and Add Rule does nothing.
        m_accounts = Import::accountsOf(*Module1::DbConnection, Module1::CurrentUserID);
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Exclamation, Title,
            QStringLiteral("Could not read your accounts due to the following error.\r\n") +
                QString::fromUtf8(e.what()));
    }

    // The file and its first rows.
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setPlaceholderText(QStringLiteral("A CSV or OFX file from your bank"));
    cmdChoose = new QPushButton(QStringLiteral("Choo&se File…"), this);
    cmdChoose->setObjectName(QStringLiteral("cmdChoose"));
    lblFileNote = new QLabel(this);
    lblFileNote->setObjectName(QStringLiteral("lblFileNote"));
    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->verticalHeader()->setDefaultSectionSize(tblPreview->fontMetrics().height() + 6);
    tblPreview->setWordWrap(false);
    tblPreview->horizontalHeader()->setStretchLastSection(true);

    // How the file's columns are read.
    auto *mapping = new QGroupBox(QStringLiteral("Columns"), this);
    mapping->setObjectName(QStringLiteral("grpMapping"));
    cboDelimiter = makeCombo(mapping, QStringLiteral("cboDelimiter"));
    // Each item keeps its delimiter character as an int; delimiterChanged turns it back into a
    // char.
    cboDelimiter->addItem(QStringLiteral("Comma"), int(','));
    cboDelimiter->addItem(QStringLiteral("Semicolon"), int(';'));
    cboDelimiter->addItem(QStringLiteral("Tab"), int('\t'));
    chkHeader = new QCheckBox(QStringLiteral("First row is a &header"), mapping);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    cboDateColumn = makeCombo(mapping, QStringLiteral("cboDateColumn"));
    cboParticularsColumn = makeCombo(mapping, QStringLiteral("cboParticularsColumn"));
    cboAmountColumn = makeCombo(mapping, QStringLiteral("cboAmountColumn"));
    cboInColumn = makeCombo(mapping, QStringLiteral("cboInColumn"));
    cboOutColumn = makeCombo(mapping, QStringLiteral("cboOutColumn"));
    cboDateOrder = makeCombo(mapping, QStringLiteral("cboDateOrder"));
    // The date orders are kept as the enum's int value.
    cboDateOrder->addItem(QStringLiteral("Day, month, year"), int(ImportFile::DateOrder::DayMonthYear));
    cboDateOrder->addItem(QStringLiteral("Month, day, year"), int(ImportFile::DateOrder::MonthDayYear));
    cboDateOrder->addItem(QStringLiteral("Year, month, day"), int(ImportFile::DateOrder::YearMonthDay));
    cboDecimal = makeCombo(mapping, QStringLiteral("cboDecimal"));
    // The separator is kept as a one-character string; mappingChanged takes its first character.
    cboDecimal->addItem(QStringLiteral("Point: 1,234.56"), QStringLiteral("."));
    cboDecimal->addItem(QStringLiteral("Comma: 1.234,56"), QStringLiteral(","));
    auto *grid = new QGridLayout(mapping);
    grid->addWidget(labelFor(mapping, QStringLiteral("&Delimiter:"), cboDelimiter), 0, 0);
    grid->addWidget(cboDelimiter, 0, 1);
    grid->addWidget(chkHeader, 0, 2, 1, 2);
    grid->addWidget(labelFor(mapping, QStringLiteral("Da&te:"), cboDateColumn), 1, 0);
    grid->addWidget(cboDateColumn, 1, 1);
    grid->addWidget(labelFor(mapping, QStringLiteral("Date &order:"), cboDateOrder), 1, 2);
    grid->addWidget(cboDateOrder, 1, 3);
    grid->addWidget(labelFor(mapping, QStringLiteral("&Particulars:"), cboParticularsColumn), 2, 0);
    grid->addWidget(cboParticularsColumn, 2, 1);
    grid->addWidget(labelFor(mapping, QStringLiteral("D&ecimal separator:"), cboDecimal), 2, 2);
    grid->addWidget(cboDecimal, 2, 3);
    grid->addWidget(labelFor(mapping, QStringLiteral("A&mount (+ in, - out):"), cboAmountColumn), 3, 0);
    grid->addWidget(cboAmountColumn, 3, 1);
    grid->addWidget(labelFor(mapping, QStringLiteral("Money i&n:"), cboInColumn), 4, 0);
    grid->addWidget(cboInColumn, 4, 1);
    grid->addWidget(labelFor(mapping, QStringLiteral("Money o&ut:"), cboOutColumn), 4, 2);
    grid->addWidget(cboOutColumn, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Which account each row goes to.
    auto *accounts = new QGroupBox(QStringLiteral("Accounts"), this);
    accounts->setObjectName(QStringLiteral("grpAccounts"));
    // Offers "(none)" with id 0 first and selects defaultAccount when it is among the user's
    // accounts.
    cboAccount = accountBox(defaultAccount, true);
    cboAccount->setParent(accounts);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    tblRules = new QTableWidget(0, 2, accounts);
    tblRules->setObjectName(QStringLiteral("tblRules"));
    tblRules->setHorizontalHeaderLabels({QStringLiteral("Particulars contain"), QStringLiteral("Account")});
    tblRules->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tblRules->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tblRules->verticalHeader()->hide();
    // Rule rows are as tall as an account box so the box in column 1 fits.
    tblRules->verticalHeader()->setDefaultSectionSize(cboAccount->sizeHint().height());
    tblRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A few rules show at once; more scroll.
    tblRules->setMaximumHeight(tblRules->horizontalHeader()->sizeHint().height() +
                               4 * cboAccount->sizeHint().height() + 4);
    cmdAddRule = new QPushButton(QStringLiteral("Add &Rule"), accounts);
    cmdAddRule->setObjectName(QStringLiteral("cmdAddRule"));
    cmdRemoveRule = new QPushButton(QStringLiteral("Remo&ve Rule"), accounts);
    cmdRemoveRule->setObjectName(QStringLiteral("cmdRemoveRule"));
    auto *accountsLayout = new QGridLayout(accounts);
    accountsLayout->addWidget(labelFor(accounts, QStringLiteral("Default &account:"), cboAccount), 0, 0);
    accountsLayout->addWidget(cboAccount, 0, 1, 1, 2);
    accountsLayout->addWidget(
        labelFor(accounts, QStringLiteral("Ru&les (the first that matches wins):"), tblRules), 1, 0, 1, 3);
    accountsLayout->addWidget(tblRules, 2, 0, 1, 3);
    accountsLayout->addWidget(cmdAddRule, 3, 0);
    accountsLayout->addWidget(cmdRemoveRule, 3, 1);
    accountsLayout->setColumnStretch(2, 1);

    // The rows.
    m_rows = new ImportRowsModel(this, m_plan, m_accounts);
    tblRows = makeTable(this, QStringLiteral("tblRows"), m_rows);
    tblRows->horizontalHeader()->setSectionResizeMode(ImportRowsModel::Particulars, QHeaderView::Stretch);
    tblRows->installEventFilter(new TickKeys(tblRows, m_rows));
    m_refused = new RefusedRowsModel(this, m_plan);
    tblRefused = makeTable(this, QStringLiteral("tblRefused"), m_refused);
    tblRefused->horizontalHeader()->setStretchLastSection(true);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    cmdImport = new QPushButton(QStringLiteral("&Import"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    FormStyle::setButtonColor(cmdImport, FormStyle::AddButton);
    FormStyle::setButtonColor(cmdClose, FormStyle::CloseButton);

    // Stretch factors share extra height: preview 3, rows 4, refused 1, settings none.
    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(labelFor(this, QStringLiteral("&File:"), txtFile));
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdChoose);
    layout->addLayout(fileRow);
    layout->addWidget(lblFileNote);
    auto *previewLabel = labelFor(this, QStringLiteral("The file's first rows:"), tblPreview);
    layout->addWidget(previewLabel);
    layout->addWidget(tblPreview, 3);
    auto *settings = new QHBoxLayout;
    settings->addWidget(mapping, 3);
    settings->addWidget(accounts, 2);
    layout->addLayout(settings, 0);
    auto *rowsLabel = labelFor(this, QStringLiteral("Rows to import (ticked):"), tblRows);
    layout->addWidget(rowsLabel);
    layout->addWidget(tblRows, 4);
    auto *refusedLabel = labelFor(this, QStringLiteral("Rows that cannot be imported:"), tblRefused);
    layout->addWidget(refusedLabel);
    layout->addWidget(tblRefused, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(960, 760);

    // With no file yet, showMapping leaves each column box with only its "none" entry, disabled,
    // and updateSummary asks for a file.
    fillRules();
    showMapping();
    updateSummary();

    // The connections are made after the first fill, so filling triggers none of the handlers.
    connect(cmdChoose, &QPushButton::clicked, this, &frmImport::cmdChoose_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAddRule, &QPushButton::clicked, this, &frmImport::cmdAddRule_Click);
    connect(cmdRemoveRule, &QPushButton::clicked, this, &frmImport::cmdRemoveRule_Click);
    // The delimiter has its own handler because changing it reads the file again.
    connect(cboDelimiter, &QComboBox::currentIndexChanged, this, &frmImport::delimiterChanged);
    connect(chkHeader, &QCheckBox::toggled, this, &frmImport::mappingChanged);
    for (QComboBox *box : {cboDateColumn, cboParticularsColumn, cboAmountColumn, cboInColumn, cboOutColumn,
                           cboDateOrder, cboDecimal})
        connect(box, &QComboBox::currentIndexChanged, this, &frmImport::mappingChanged);
    // The account choice does not affect the mapping, so it goes straight to preparing the rows.
    connect(cboAccount, &QComboBox::currentIndexChanged, this, &frmImport::prepareRows);
    // itemChanged reports edits of rule texts; each rule's account box is connected on its own
    // where it is made.
    connect(tblRules, &QTableWidget::itemChanged, this, &frmImport::rulesChanged);
    // A click anywhere in the Tick column toggles the row; clicks in other columns only select.
    connect(tblRows, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == ImportRowsModel::Tick)
            m_rows->toggle(index.row());
    });
    // reset emits no dataChanged, so prepareRows calls updateSummary itself.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &frmImport::updateSummary);

    Accessibility::nameFieldsByTheirLabels(this);
    FormStyle::centre(this);
}

// Children are deleted in QWidget's destructor, after this body, when the window is no longer an
// frmImport; disconnect(this) drops every connection from a child's signals to this window, so
// clearing boxes or tables then calls no slot here.
frmImport::~frmImport()
{
    // The boxes going with the window must not call it back while it goes.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Item data is the account id. An id not found selects the first item: "(none)" when it is
// offered, else the first account, which a later rulesChanged would save for that rule.
QComboBox *frmImport::accountBox(int accountId, bool withNone)
{
    auto *box = makeCombo(this, QString());
    if (withNone)
        box->addItem(QStringLiteral("(none)"), 0);
    for (const Import::Account &account : m_accounts)
        box->addItem(accountText(account) +
                         (account.income ? QStringLiteral(" (income)") : QStringLiteral(" (expense)")),
                     account.id);
    const int at = box->findData(accountId);
    box->setCurrentIndex(at >= 0 ? at : 0);
    return box;
}

// m_filling keeps the items and boxes being added from triggering rulesChanged, which would save a
// half-built table over the stored rules.
void frmImport::fillRules()
{
    m_filling = true;
    tblRules->setRowCount(0);
    for (const Import::Rule &rule : Import::loadRules(Module1::CurrentUserID)) {
        const int row = tblRules->rowCount();
        tblRules->insertRow(row);
        tblRules->setItem(row, 0, new QTableWidgetItem(rule.text));
        QComboBox *box = accountBox(rule.accountId, false);
        box->setAccessibleName(QStringLiteral("Account of rule %1").arg(row + 1));
        tblRules->setCellWidget(row, 1, box);
        // Any change of a rule's account saves all rules and prepares the rows again.
        connect(box, &QComboBox::currentIndexChanged, this, &frmImport::rulesChanged);
    }
    m_filling = false;
}

// Rebuilds the whole rule list from the table in row order, which matters since the first matching
// rule wins, saves it, and prepares the rows again; prepareRows loads the rules back from storage
// rather than using this list.
void frmImport::rulesChanged()
{
    if (m_filling)
        return;
    QList<Import::Rule> rules;
    for (int row = 0; row < tblRules->rowCount(); ++row) {
        const QTableWidgetItem *text = tblRules->item(row, 0);
        const auto *box = qobject_cast<QComboBox *>(tblRules->cellWidget(row, 1));
        // Rows with blank text are left out of the save; the text is stored as typed, untrimmed.
        if (text && box && !text->text().trimmed().isEmpty())
            rules << Import::Rule{text->text(), box->currentData().toInt()};
    }
    // Rules without text are kept on screen until they get one.
    Import::saveRules(Module1::CurrentUserID, rules);
    prepareRows();
}

// The new box needs an account to show, so nothing is added when the user has none. m_filling
// keeps the empty row from being saved; it is saved through itemChanged once its text is typed.
void frmImport::cmdAddRule_Click()
{
    if (m_accounts.empty())
        return;
    m_filling = true;
    const int row = tblRules->rowCount();
    tblRules->insertRow(row);
    tblRules->setItem(row, 0, new QTableWidgetItem);
    QComboBox *box = accountBox(m_accounts.front().id, false);
    box->setAccessibleName(QStringLiteral("Account of rule %1").arg(row + 1));
    tblRules->setCellWidget(row, 1, box);
    connect(box, &QComboBox::currentIndexChanged, this, &frmImport::rulesChanged);
    m_filling = false;
    // Opens the editor on the text cell so the user can type the rule at once.
    tblRules->setCurrentCell(row, 0);
    tblRules->editItem(tblRules->item(row, 0));
}

void frmImport::cmdRemoveRule_Click()
{
    // currentRow is -1 when no row is current, and then nothing is removed.
    const int row = tblRules->currentRow();
    if (row < 0)
        return;
    tblRules->removeRow(row);
    // Saves the list without the removed rule and prepares the rows again.
    rulesChanged();
}

void frmImport::cmdChoose_Click()
{
    // A static, so the dialog opens in the folder of the last chosen file for the rest of the run,
    // starting at the home folder.
    static QString folder = QDir::homePath();
    QFileDialog dialog(
        this, QStringLiteral("Choose the Bank's File"), folder,
        QStringLiteral("Bank statements (*.csv *.ofx *.qfx *.txt);;CSV files (*.csv *.txt);;OFX "
                       "files (*.ofx *.qfx);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgImportFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling leaves the current file, mapping and rows as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    folder = QFileInfo(file).absolutePath();
    loadFile(file);
}

// Reads into locals first, so a file that fails to read changes none of the window's state and
// false is returned. On success every piece of file state is replaced and the saved ticks are
// dropped, since their line numbers belong to the old file; CSV gets a freshly detected mapping,
// while OFX leaves m_table empty and supplies m_lines directly.
bool frmImport::loadFile(const QString &path)
{
    std::optional<ImportFile::CsvTable> table;
    std::vector<ImportFile::StatementLine> lines;
    // isOfx decides which reader runs; only ImportError is caught and shown here.
    const bool ofx = ImportFile::isOfx(path);
    try {
        if (ofx)
            lines = ImportFile::readOfx(path);
        else
            table = ImportFile::readCsv(path);
    } catch (const ImportFile::ImportError &e) {
        Platform::instance().message(Platform::Icon::Exclamation, Title, e.message());
        return false;
    }
    m_path = path;
    m_ofx = ofx;
    m_rows->chosen.clear();
    m_table = std::move(table);
    m_lines = std::move(lines);
    txtFile->setText(QDir::toNativeSeparators(path));
    if (m_table)
        m_mapping = ImportFile::detectMapping(*m_table);
    showMapping();
    showPreview();
    // For CSV this turns the table into statement lines; in both cases it ends by preparing the
    // rows.
    mappingChanged();
    return true;
}

// Reads the file from disk again with the chosen delimiter and detects the mapping anew, so column
// choices already made are replaced. Nothing happens while the code sets the box or when the
// choice matches the delimiter the table was read with.
void frmImport::delimiterChanged()
{
    if (m_filling || !m_table)
        return;
    const char delimiter = char(cboDelimiter->currentData().toInt());
    if (delimiter == m_table->delimiter)
        return;
    try {
        m_table = ImportFile::readCsv(m_path, delimiter);
    } catch (const ImportFile::ImportError &e) {
        Platform::instance().message(Platform::Icon::Exclamation, Title, e.message());
        // Back to the delimiter the file was read with.
        m_filling = true;
        // m_table still holds the earlier table here, since it is only assigned after readCsv
        // returns.
        cboDelimiter->setCurrentIndex(cboDelimiter->findData(int(m_table->delimiter)));
        m_filling = false;
        return;
    }
    m_mapping = ImportFile::detectMapping(*m_table);
    showMapping();
    showPreview();
    mappingChanged();
}

// Writes m_mapping into the boxes with m_filling set, so none of their handlers runs. Each column
// box starts with a "none" item whose data is -1, then one item per column with its index; a
// column not found, -1 included, selects that first item.
void frmImport::showMapping()
{
    m_filling = true;
    // With the header flag the names come from the file's first row; with no table the boxes get
    // no columns.
    const QStringList names = m_table ? ImportFile::columnNames(*m_table, m_mapping.header) : QStringList();
    const auto fill = [&](QComboBox *box, int column, const QString &none) {
        box->clear();
        box->addItem(none, -1);
        for (int c = 0; c < names.size(); ++c)
            box->addItem(names.at(c), c);
        box->setCurrentIndex(std::max(0, box->findData(column)));
    };
    fill(cboDateColumn, m_mapping.date, QStringLiteral("(none)"));
    fill(cboParticularsColumn, m_mapping.particulars, QStringLiteral("(none)"));
    fill(cboAmountColumn, m_mapping.amount, QStringLiteral("(money in and out apart)"));
    fill(cboInColumn, m_mapping.in, QStringLiteral("(none)"));
    fill(cboOutColumn, m_mapping.out, QStringLiteral("(none)"));
    chkHeader->setChecked(m_mapping.header);
    cboDateOrder->setCurrentIndex(std::max(0, cboDateOrder->findData(int(m_mapping.order))));
    cboDecimal->setCurrentIndex(std::max(0, cboDecimal->findData(QString(m_mapping.decimal))));
    if (m_table)
        cboDelimiter->setCurrentIndex(std::max(0, cboDelimiter->findData(int(m_table->delimiter))));
    // An OFX statement has no columns to choose.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cboDelimiter, chkHeader, cboDateColumn, cboParticularsColumn,
                                          cboAmountColumn, cboDateOrder, cboDecimal})
        w->setEnabled(m_table.has_value());
    // The money in and out boxes are usable only for a CSV whose amount column is set to "(money
    // in and out apart)", data -1.
    const bool split = m_table && m_mapping.amount < 0;
    cboInColumn->setEnabled(split);
    cboOutColumn->setEnabled(split);
    QStringList notes;
    // OFX shows the number of statement lines read.
    if (m_ofx)
        notes << QStringLiteral("An OFX statement: %1 transactions.").arg(m_lines.size());
    if (m_table && m_table->latin1)
        notes << QStringLiteral("The file is not UTF-8: it is read as Latin-1.");
    lblFileNote->setText(notes.join(QLatin1Char(' ')));
    lblFileNote->setVisible(!notes.isEmpty());
    m_filling = false;
}

// The preview shows records as read, the first one included even when it is a header, with generic
// column names and the file's line numbers as row labels.
void frmImport::showPreview()
{
    tblPreview->clear();
    if (m_table) {
        const QStringList names = ImportFile::columnNames(*m_table, false);
        const int rows = int(std::min<size_t>(m_table->records.size(), PreviewRows));
        tblPreview->setColumnCount(m_table->columns);
        tblPreview->setRowCount(rows);
        tblPreview->setHorizontalHeaderLabels(names);
        QStringList lines;
        for (int r = 0; r < rows; ++r) {
            const ImportFile::CsvRecord &record = m_table->records[size_t(r)];
            lines << QString::number(record.line);
            for (int c = 0; c < m_table->columns; ++c)
                tblPreview->setItem(r, c, new QTableWidgetItem(record.fields.at(c)));
        }
        tblPreview->setVerticalHeaderLabels(lines);
    } else {
        const int rows = int(std::min<size_t>(m_lines.size(), PreviewRows));
        tblPreview->setColumnCount(4);
        tblPreview->setRowCount(rows);
        tblPreview->setHorizontalHeaderLabels({QStringLiteral("Posted"), QStringLiteral("Name and memo"),
                                               QStringLiteral("Amount"), QStringLiteral("Bank's id")});
        QStringList lines;
        for (int r = 0; r < rows; ++r) {
            const ImportFile::StatementLine &line = m_lines[size_t(r)];
            lines << QString::number(line.line);
            tblPreview->setItem(r, 0, new QTableWidgetItem(line.dateText));
            tblPreview->setItem(r, 1, new QTableWidgetItem(line.particulars));
            // A line without an amount shows an empty cell.
            tblPreview->setItem(r, 2,
                                new QTableWidgetItem(line.amount ? line.amount->toPlainString() : QString()));
            tblPreview->setItem(r, 3, new QTableWidgetItem(line.fitId));
        }
        tblPreview->setVerticalHeaderLabels(lines);
    }
    tblPreview->resizeColumnsToContents();
    // Columns are fitted to their contents, then capped at 320 pixels so one long text cannot push
    // the others away.
    for (int c = 0; c < tblPreview->columnCount(); ++c)
        tblPreview->setColumnWidth(c, std::min(tblPreview->columnWidth(c), 320));
}

// Reads every box into m_mapping, turns the CSV table into statement lines and prepares the rows;
// for OFX it only prepares the rows.
void frmImport::mappingChanged()
{
    if (m_filling)
        return;
    if (m_table) {
        const bool header = chkHeader->isChecked();
        // showMapping refills the boxes from m_mapping, whose column fields still hold the current
        // choices, so they survive the change of names.
        if (header != m_mapping.header) {
            // The column names come from the first row, or stop coming from it.
            m_mapping.header = header;
            showMapping();
        }
        m_mapping.date = cboDateColumn->currentData().toInt();
        m_mapping.particulars = cboParticularsColumn->currentData().toInt();
        m_mapping.amount = cboAmountColumn->currentData().toInt();
        // With an amount column chosen, money in and out are not used and are stored as -1.
        m_mapping.in = m_mapping.amount >= 0 ? -1 : cboInColumn->currentData().toInt();
        m_mapping.out = m_mapping.amount >= 0 ? -1 : cboOutColumn->currentData().toInt();
        m_mapping.order = ImportFile::DateOrder(cboDateOrder->currentData().toInt());
        // The item data is "." or ","; the first character is the separator.
        m_mapping.decimal = cboDecimal->currentData().toString().at(0);
        // Resetting the in and out boxes would call this method again; m_filling stops that.
        m_filling = true;
        if (m_mapping.amount >= 0) {
            cboInColumn->setCurrentIndex(0);
            cboOutColumn->setCurrentIndex(0);
        }
        cboInColumn->setEnabled(m_mapping.amount < 0);
        cboOutColumn->setEnabled(m_mapping.amount < 0);
        m_filling = false;
        m_lines = ImportFile::statementLines(*m_table, m_mapping);
    }
    prepareRows();
}

void frmImport::prepareRows()
{
    if (m_filling)
        return;
    // Before a file is chosen, or without a connection, there is nothing to compare: only the
    // summary is updated.
    if (m_path.isEmpty() || !Module1::DbConnection) {
        updateSummary();
        return;
    }
    try {
        m_plan =
            Import::prepare(*Module1::DbConnection, Module1::CurrentUserID, m_lines,
                            cboAccount->currentData().toInt(), Import::loadRules(Module1::CurrentUserID));
    } catch (const std::exception &e) {
        // On failure the plan is emptied, so both tables go blank and Import is disabled.
        m_plan = {};
        Platform::instance().message(
            Platform::Icon::Exclamation, Title,
            QStringLiteral("Could not compare the rows with the book due to the following "
                           "error.\r\n") +
                QString::fromUtf8(e.what()));
    }
    for (Import::Row &row : m_plan.rows)
        row.ticked = m_rows->chosen.value(row.line, row.ticked);
    // Both models reference m_plan, which was just replaced, so they are reset.
    m_rows->reset();
    m_refused->reset();
    tblRows->resizeColumnToContents(ImportRowsModel::Tick);
    tblRows->resizeColumnToContents(ImportRowsModel::Line);
    // Widths come from sample texts in the date and amount formats, plus two spaces.
    tblRows->setColumnWidth(ImportRowsModel::Date,
                            tblRows->fontMetrics().horizontalAdvance(QStringLiteral("00-Mmm-0000  ")));
    tblRows->setColumnWidth(ImportRowsModel::Amount,
                            tblRows->fontMetrics().horizontalAdvance(QStringLiteral("-1,000,000.00  ")));
    tblRows->setColumnWidth(ImportRowsModel::Account, 170);
    tblRefused->resizeColumnToContents(0);
    updateSummary();
}

void frmImport::updateSummary()
{
    // The count decides the summary and whether Import is enabled: a plan with no ticked row
    // cannot be imported.
    const qint64 ticked = m_plan.ticked();
    if (m_path.isEmpty())
        lblSummary->setText(QStringLiteral("Choose the file your bank gave you."));
    else
        lblSummary->setText(
            QStringLiteral("%1 of %2 rows ticked, %3 already in the book, %4 cannot be imported.")
                .arg(ticked)
                .arg(m_plan.rows.size())
                .arg(m_plan.duplicates())
                .arg(m_plan.refused.size()));
    cmdImport->setEnabled(ticked > 0);
}

void frmImport::cmdImport_Click()
{
    if (Module1::RefuseWhenReadOnly(Title))
        return;
    // Built from the plan's ticked rows; null means none is ticked.
    std::unique_ptr<Import::ImportChange> change = Import::change(Module1::CurrentUserID, m_plan);
    if (!change) {
        Platform::instance().message(Platform::Icon::Information, Title, QStringLiteral("No row is ticked."));
        return;
    }
    const qint64 count = change->count();
    // Progress runs on a 0 to 1000 scale whatever the count.
    QProgressDialog progress(QStringLiteral("Importing %1 entries…").arg(count), QStringLiteral("Cancel"), 0,
                             1000, this);
    progress.setObjectName(QStringLiteral("dlgImportProgress"));
    progress.setWindowTitle(Title);
    progress.setWindowModality(Qt::ApplicationModal);
    // The dialog appears only if the import takes longer than 300 ms.
    progress.setMinimumDuration(300);
    // Without auto reset, reaching the maximum does not reset the dialog before it is closed.
    progress.setAutoReset(false);
    progress.setValue(0);
    change->setProgress([&progress](qint64 done, qint64 total) {
        // Computed in qint64 and capped at 1000: 1 of 3 gives 333, 250 of 1000 gives 250.
        // Returning false reports that Cancel was pressed.
        progress.setValue(total > 0 ? int(std::min<qint64>(done * 1000 / total, 1000)) : 0);
        return !progress.wasCanceled();
    });
    // perform takes ownership of the change, so a plain pointer is kept to reach it afterwards.
    Import::ImportChange *made = change.get();
    try {
        History::instance().perform(std::move(change));
    } catch (const Import::Cancelled &) {
        progress.close();
        Platform::instance().message(Platform::Icon::Information, Title,
                                     QStringLiteral("The import was cancelled: nothing was written."));
        return;
    } catch (const std::exception &e) {
        progress.close();
        Platform::instance().message(
            Platform::Icon::Critical, Title,
            QStringLiteral("Could not import the entries due to the following error. Nothing "
                           "was written.\r\n") +
                QString::fromUtf8(e.what()));
        return;
    }
    // Undo and redo run without this window's progress.
    made->setProgress({});
    progress.close();
    Platform::instance().message(Platform::Icon::Information, Title,
                                 count == 1 ? QStringLiteral("1 entry was imported.")
                                            : QStringLiteral("%1 entries were imported.").arg(count));
    // What was imported is in the book now: read against it again.
    m_rows->chosen.clear();
    prepareRows();
}
