/*
 * Opens an edit window for one ledger entry of the signed-in user and saves the edit through the
 * undo history. openForEntry reads the entry's state and refuses one not in the ledger or
 * belonging to another user. The constructor keeps that state in m_loaded and fills the fields
 * from it. fillAccounts decides from the entry's account whether it is income or expense, which
 * picks both the amount shown (credit or debit) and the accounts offered. cmdSave_Click runs the
 * same checks as posting, builds EntryFields and hands EntryChanges::edit, given m_loaded, to
 * History::perform.
 */
#include "forms/frmEditEntry.h"

#include "app/Database.h"
#include "app/DateText.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/AmountBox.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

const QString Title = QStringLiteral("Edit Entry");

// Makes the bold label for a field and binds its mnemonic to that field through setBuddy; placing
// it is left to the caller.
QLabel *fieldLabel(const QString &text, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(field);
    FormStyle::setFont(label, QStringLiteral("Arial"), 10, true);
    return label;
}

} // namespace

frmEditEntry *frmEditEntry::openForEntry(qint64 entryId, QWidget *owner)
{
    EntryChanges::EntryState entry;
    try {
        // A missing connection is turned into an exception so it gets the same message as a failed
        // read.
        if (!Module1::DbConnection)
            throw DatabaseError(QStringLiteral("The database is not open."));
        entry = EntryChanges::read(*Module1::DbConnection, entryId);
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Critical, Title,
            QStringLiteral("Could not read the entry due to the following error.\r\n") +
                QString::fromUtf8(e.what()));
        return nullptr;
    }
    // An entry whose place is not the ledger, or whose userId is not CurrentUserID, is refused and
    // no window is made.
    if (entry.place != EntryChanges::Place::Ledger ||
        entry.row.userId.toLongLong() != Module1::CurrentUserID) {
        Platform::instance().message(Platform::Icon::Exclamation, Title,
                                     QStringLiteral("Entry %1 is not in the book any more.").arg(entryId));
        return nullptr;
    }
    // Each call makes a new window, so several entries can be open for editing at once.
    auto *form = new frmEditEntry(entry, owner);
    ShowForm(form, false);
    return form;
}

frmEditEntry::frmEditEntry(const EntryChanges::EntryState &entry, QWidget *owner)
    : QWidget(owner, Qt::Window), m_loaded(entry)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmEditEntry"));
    setWindowTitle(Title);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    FormStyle::setFont(lblTitle, QStringLiteral("Times New Roman"), 15.75, true);
    FormStyle::setTextColor(lblTitle, FormStyle::TitleBlue);
    txtdate = new QLineEdit(this);
    txtdate->setObjectName(QStringLiteral("txtdate"));
    txtAmount = new QLineEdit(this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    lblCurrSuffix = new QLabel(Module1::CurrencySuffix, this);
    lblCurrSuffix->setObjectName(QStringLiteral("lblCurrSuffix"));
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    cboAccount = new QComboBox(this);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    FormStyle::setButtonColor(cmdSave, FormStyle::AddButton);
    FormStyle::setButtonColor(cmdCancel, FormStyle::CloseButton);
    for (QWidget *field : {static_cast<QWidget *>(txtdate), static_cast<QWidget *>(txtAmount),
                           static_cast<QWidget *>(txtDescription), static_cast<QWidget *>(cboAccount)})
        FormStyle::setFont(field, QStringLiteral("Arial"), 11, true);
    FormStyle::setFont(lblCurrSuffix, QStringLiteral("Arial"), 11, true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblTitle, 0, 0, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("&Date:"), txtdate, this), 1, 0);
    grid->addWidget(txtdate, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("A&mount:"), txtAmount, this), 2, 0);
    grid->addWidget(txtAmount, 2, 1);
    grid->addWidget(lblCurrSuffix, 2, 2);
    grid->addWidget(fieldLabel(QStringLiteral("&Particulars:"), txtDescription, this), 3, 0);
    grid->addWidget(txtDescription, 3, 1, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("Acc&ount:"), cboAccount, this), 4, 0);
    grid->addWidget(cboAccount, 4, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    txtdate->setMinimumWidth(150);
    txtDescription->setMinimumWidth(330);

    const EntryChanges::EntryRow &row = m_loaded.row;
    const qint64 credit = row.credit.toLongLong(), debit = row.debit.toLongLong();
    // fillAccounts must run before the amount is shown, because it sets m_income, which picks
    // credit or debit.
    fillAccounts();
    lblTitle->setText(QStringLiteral("Entry %1").arg(row.id));
    const auto dated = DateText::parseStored(row.dated.toString());
    // A stored date that does not parse is shown as stored.
    txtdate->setText(dated ? DateText::toEntryText(*dated) : row.dated.toString());
    // m_shownAmount keeps the exact text shown, so Save can tell an untouched amount from a
    // retyped one.
    m_shownAmount = Money::fromUnits(m_income ? credit : debit).toDisplayString();
    txtAmount->setText(m_shownAmount);
    txtDescription->setText(row.particulars.toString());

    AmountBox::setUp(txtAmount);
    auto *focus = new TextBoxFocus(this);
    for (QLineEdit *box : {txtdate, txtAmount, txtDescription})
        focus->watch(box);
    // The filter upper-cases typed particulars; see eventFilter.
    txtDescription->installEventFilter(this);
    // Enter moves on to the next field, as in the entry form.
    focus->onKeyRelease([this](QLineEdit *box, QKeyEvent *key) {
        // Only the release of a fresh Enter moves on, so holding the key down moves one field, not
        // several.
        if (!TextBoxFocus::isEnter(key) || key->isAutoRepeat())
            return;
        if (box == txtdate)
            txtAmount->setFocus();
        else if (box == txtAmount)
            txtDescription->setFocus();
        else
            cboAccount->setFocus();
    });
    // On leaving the date box, a date that parses is rewritten in the entry format. One that does
    // not parse is left for the check at Save.
    connect(txtdate, &QLineEdit::editingFinished, this, [this] {
        if (const auto date = DateText::parseTyped(txtdate->text()))
            txtdate->setText(DateText::toEntryText(*date));
    });
    connect(txtAmount, &QLineEdit::editingFinished, this, [this] {
        // A text that does not parse or exceeds MaxEntryAmount is left as typed. Otherwise the
        // display form replaces the text only when it differs from it.
        if (const auto amount = Money::parseTyped(txtAmount->text()); amount && *amount <= MaxEntryAmount)
            if (amount->toDisplayString() != txtAmount->text())
                txtAmount->setText(amount->toDisplayString());
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmEditEntry::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditEntry::cmdCancel_Click);
    // No button is default or auto-default, so Enter in a box only moves the focus and never
    // saves.
    cmdSave->setDefault(false);
    cmdSave->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    Accessibility::nameFieldsByTheirLabels(this);
    txtdate->setAccessibleDescription(QStringLiteral("A date such as 20-Aug-2013"));
    // The window is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
    FormStyle::centre(this);
    txtdate->setFocus();
}

frmEditEntry::~frmEditEntry()
{
    // The boxes lose the focus as they go; nothing of this window may answer that any more.
    for (QLineEdit *box : {txtdate, txtAmount, txtDescription}) {
        // disconnect(this) drops every connection from the box to this window, including the
        // editingFinished lambdas above.
        box->disconnect(this);
        box->removeEventFilter(this);
    }
}

void frmEditEntry::fillAccounts()
{
    const EntryChanges::EntryRow &row = m_loaded.row;
    // The first guess is that an entry with a credit is income. The account's AccType overrides it
    // when the account row is found.
    m_income = row.credit.toLongLong() != 0;
    try {
        const auto kind = Module1::OpenRecordset(
            QStringLiteral("SELECT AccType FROM tblAccounts WHERE AccID = ?"), {row.accountId});
        // A nonzero AccType counts as income, matching the 1 passed to the query below. When the
        // account row is gone the guess stays.
        if (kind->recordCount() > 0)
            m_income = kind->number(QStringLiteral("AccType")) != 0;
        // The user's accounts of the entry's kind; a retired one only when it is the entry's.
        const auto accounts = Module1::OpenRecordset(
            QStringLiteral("SELECT AccID, AccName FROM tblAccounts WHERE UserID = ? AND AccType = ? "
                           "AND (AccRetired = 0 OR AccID = ?) ORDER BY AccID"),
            {Module1::CurrentUserID, m_income ? 1 : 0, row.accountId});
        for (; !accounts->atEnd(); accounts->moveNext()) {
            const qint64 id = accounts->number(QStringLiteral("AccID"));
            cboAccount->addItem(
                QStringLiteral("%1 - %2").arg(id).arg(accounts->text(QStringLiteral("AccName"))), id);
        }
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Exclamation, Title,
            QStringLiteral("Could not read your accounts due to the following error.\r\n") +
                QString::fromUtf8(e.what()));
    }
    // findData gives -1 when the entry's account is not listed, for example after a read error.
    // That leaves no account chosen, so Save asks for one.
    cboAccount->setCurrentIndex(cboAccount->findData(row.accountId.toLongLong()));
}

void frmEditEntry::cmdSave_Click()
{
    // All three checks run, as when posting, so one press may show up to three messages.
    bool valid = true;
    // checkAmount has no box to focus. When several checks refuse, the focus ends on the last
    // refused box that has one.
    for (const auto &[refusal, box] :
         {std::pair{EntryChanges::checkDate(txtdate->text()), txtdate},
          std::pair{EntryChanges::checkAmount(txtAmount->text()), static_cast<QLineEdit *>(nullptr)},
          std::pair{EntryChanges::checkParticulars(txtDescription->text()), txtDescription}}) {
        if (!refusal)
            continue;
        Platform::instance().message(refusal->icon, refusal->title, refusal->text);
        if (box)
            box->setFocus();
        valid = false;
    }
    if (!valid)
        return;
    if (cboAccount->currentIndex() < 0) {
        Platform::instance().message(Platform::Icon::Exclamation, Title,
                                     QStringLiteral("Please choose an account."));
        return;
    }
    const EntryChanges::EntryRow &row = m_loaded.row;
    // Dereferenced without a test because checkAmount has already accepted this text; the date
    // below relies on checkDate in the same way.
    Money amount = *Money::parseTyped(txtAmount->text());
    // An untouched amount keeps the stored units, so the display formatting cannot alter the saved
    // value.
    if (txtAmount->text() == m_shownAmount)
        amount = Money::fromUnits(m_income ? row.credit.toLongLong() : row.debit.toLongLong());
    const EntryChanges::EntryFields fields{*DateText::parseTyped(txtdate->text()),
                                           int(cboAccount->currentData().toLongLong()),
                                           txtDescription->text(), amount};
    // A ChangeRefused carries its own message. Any other error is shown as a failed save. In both
    // cases the window stays open with the typed values.
    try {
        History::instance().perform(EntryChanges::edit(row.id, Module1::CurrentUserID, fields, &m_loaded));
    } catch (const ChangeRefused &e) {
        Platform::instance().message(Platform::Icon::Exclamation, Title, e.message());
        return;
    } catch (const std::exception &e) {
        Platform::instance().message(Platform::Icon::None, QStringLiteral("Error! Feeding Entry"),
                                     QStringLiteral("Could not save entry due to the following error.\r\n") +
                                         QString::fromUtf8(e.what()));
        return;
    }
    // Closing deletes the window.
    close();
}

void frmEditEntry::cmdCancel_Click()
{
    close();
}

bool frmEditEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Typed particulars are upper case, as in the entry form; a paste is kept as it is.
    if (watched == txtDescription && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // A key is replaced only when it has text, no Ctrl or Meta is held (so shortcuts such as
        // paste pass through), all its characters are printable, and upper-casing changes it. For
        // example, "a" inserts "A" and the event is consumed, while "A", "5" or Ctrl+V reach the
        // box unchanged.
        if (!typed.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
            std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }) &&
            typed.toUpper() != typed) {
            txtDescription->insert(typed.toUpper());
            return true;
        }
    }
    // Every other event, and every other watched object, goes on as usual.
    return QWidget::eventFilter(watched, event);
}
