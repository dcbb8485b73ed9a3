#include "forms/frmEntry.h"
#include "ui_frmEntry.h"

#include "app/DateText.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Money.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/AccountEntries.h"
#include "forms/AmountBox.h"
#include "forms/EntriesModel.h"
#include "forms/EntryListActions.h"
#include "forms/ExportWindows.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"
#include "forms/WindowPictures.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int ClientWidth = 707;
// The list under the buttons is out of sight in the short window and fully shown, with a
// margin under it, in the tall one.
constexpr int ListHiddenHeight = 378;
constexpr int ListShownHeight = 592;

const QString ShowCaption = QStringLiteral("&Show All Entries");
const QString HideCaption = QStringLiteral("&Hide All Entries");
const QColor IncomeColour{0, 0, 255};
const QColor ExpenseColour{255, 0, 0};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus that comes and goes with the window's activation or a pop-up menu has not moved
// between the window's own controls.
bool movesWithinWindow(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

QFont balanceFont()
{
    return FormStyle::font(QStringLiteral("Times New Roman"), 20.25, true);
}

} // namespace

frmEntry::frmEntry(QWidget *owner)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::frmEntry>()),
      m_entries(new EntriesModel(EntriesModel::entryFormColumns(), this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // The background picture covers the tall window; the short one shows its upper part.
    FormStyle::setFixedClientSize(this, ClientWidth, ListShownHeight);
    FormStyle::setBackgroundPicture(this, WindowPictures::EntryBackground);
    FormStyle::setFixedClientSize(this, ClientWidth, ListHiddenHeight);
    FormStyle::setBackgroundPicture(ui->Title, WindowPictures::EntryHeader);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::EntryLogo));

    const QString times = QStringLiteral("Times New Roman"), arial = QStringLiteral("Arial");
    FormStyle::setFont(ui->lblTitle, times, 21.75, true);
    FormStyle::setTextColor(ui->lblTitle, FormStyle::TitleBlue);
    FormStyle::setFont(ui->lblDescription, QStringLiteral("MS Sans Serif"), 9.75, true);
    FormStyle::setFont(ui->Label5, arial, 12, true);
    FormStyle::setFont(ui->txtdate, arial, 12, true);
    FormStyle::setFont(ui->Label2, times, 20.25, true);
    FormStyle::setFont(ui->txtAmount, times, 15.75, true);
    FormStyle::setFont(ui->lblCurrSuffix, times, 15.75, true);
    FormStyle::setFont(ui->Label1, arial, 12, true);
    FormStyle::setFont(ui->txtDescription, QStringLiteral("MS Sans Serif"), 12, true);
    FormStyle::setFont(ui->Label4, QStringLiteral("Microsoft Sans Serif"), 12, true);
    ui->lblBalance->setFont(balanceFont());
    FormStyle::setTextColor(ui->lblBalance, IncomeColour);
    FormStyle::setFont(ui->Label6, arial, 12, true);
    FormStyle::setFont(ui->lstEntries, arial, 8.25);

    // The balance sits on the plain window colour whatever the window's background is.
    QPalette plain = ui->Picture3->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    ui->Picture3->setPalette(plain);

    FormStyle::setButtonColor(ui->cmdAdd, FormStyle::AddButton);
    FormStyle::setButtonColor(ui->cmdShow, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdClose, FormStyle::CloseButton);

    setUpEntriesList(ui->lstEntries, m_entries);
    m_listActions = new EntryListActions(ui->lstEntries, m_entries);
    m_listActions->setWindowItems([this](QMenu *menu) {
        menu->addAction(QStringLiteral("E&xport…"), this,
                        [this] { ExportWindows::exportAccountEntries(this, int(accID)); });
        menu->addAction(QStringLiteral("&Import…"), this,
                        [this] { ExportWindows::importEntries(this, int(accID)); });
    });
    // Read aloud: each field by its label, the balance with its heading.
    Accessibility::nameFieldsByTheirLabels(this);
    Accessibility::readWithHeading(ui->lblBalance, ui->Label4);
    ui->txtdate->setAccessibleDescription(QStringLiteral("A date such as 20-Aug-2013"));
    ui->Label6->hide();
    ui->lstEntries->hide();

    AmountBox::setUp(ui->txtAmount);
    for (QLineEdit *box : {ui->txtdate, ui->txtAmount, ui->txtDescription}) {
        box->installEventFilter(this);
        TextBoxFocus::selectAllOnFocusClick(box);
    }

    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmEntry::cmdAdd_Click);
    connect(ui->cmdShow, &QPushButton::clicked, this, &frmEntry::cmdShow_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmEntry::cmdClose_Click);
    connect(&History::instance(), &History::bookChanged, this, &frmEntry::bookChanged);
    FormStyle::centre(this);
}

frmEntry::~frmEntry() = default;

frmEntry *frmEntry::openForAccount(const Recordset &account, QWidget *owner)
{
    const auto id = qint16(account.number(QStringLiteral("AccID")));
    const bool income = account.number(QStringLiteral("AccType")) != 0;
    const QString title = account.text(QStringLiteral("AccName")) + QStringLiteral(" Account");
    const QString description = account.text(QStringLiteral("AccDescription"));

    auto *form = new frmEntry(owner);
    form->accID = id;
    form->AccType = income;
    form->Form_Load();
    form->lblTitle()->setText(title);
    form->lblDescription()->setText(description);
    form->lblCurrSuffix()->setText(Module1::CurrencySuffix);
    ShowForm(form, false);
    return form;
}

void frmEntry::showEvent(QShowEvent *event)
{
    // The amount is read with the currency it is in, as the suffix beside it shows it.
    const QString suffix = ui->lblCurrSuffix->text().trimmed();
    ui->txtAmount->setAccessibleDescription(suffix.isEmpty() ? QString()
                                                             : QStringLiteral("Amount in ") + suffix);
    QWidget::showEvent(event);
}

void frmEntry::Form_Load()
{
    Initialize();
}

void frmEntry::Initialize()
{
    ui->txtdate->setText(DateText::toEntryText(QDate::currentDate()));
    showBalance();
}

void frmEntry::showBalance()
{
    FormStyle::setTextColor(ui->lblBalance, AccType ? IncomeColour : ExpenseColour);
    try {
        const Money balance = Module1::GetBalance(accID, AccType);
        ui->lblBalance->setText(Module1::CurrencyPrefix + u' ' + balance.toDisplayString());
        ui->lblBalance->setToolTip(QString());
    } catch (const std::exception &e) {
        ui->lblBalance->setText(QStringLiteral("Not available"));
        ui->lblBalance->setToolTip(QString::fromUtf8(e.what()));
    }
    // A large balance is shown whole in a smaller size rather than cut off at the frame.
    constexpr int RightMargin = 4;
    const int visibleWidth = ui->Picture3->contentsRect().right() - RightMargin - ui->lblBalance->x();
    FormStyle::fitFontToWidth(ui->lblBalance, balanceFont(), visibleWidth);
}

bool frmEntry::ValidateDate()
{
    if (const auto refusal = EntryChanges::checkDate(ui->txtdate->text())) {
        Platform::instance().message(refusal->icon, refusal->title, refusal->text);
        ui->txtdate->setFocus();
        return false;
    }
    return true;
}

bool frmEntry::ValidateAmount()
{
    if (const auto refusal = EntryChanges::checkAmount(ui->txtAmount->text())) {
        Platform::instance().message(refusal->icon, refusal->title, refusal->text);
        return false;
    }
    return true;
}

bool frmEntry::ValidateDesc()
{
    if (const auto refusal = EntryChanges::checkParticulars(ui->txtDescription->text())) {
        Platform::instance().message(refusal->icon, refusal->title, refusal->text);
        ui->txtDescription->setFocus();
        return false;
    }
    return true;
}

QLabel *frmEntry::lblTitle() const
{
    return ui->lblTitle;
}

QLabel *frmEntry::lblDescription() const
{
    return ui->lblDescription;
}

QLabel *frmEntry::lblCurrSuffix() const
{
    return ui->lblCurrSuffix;
}

void frmEntry::cmdAdd_Click()
{
    if (Module1::RefuseWhenReadOnly(QStringLiteral("Error! Feeding Entry")))
        return;
    try {
        // All three checks run, so one press may show up to three messages.
        const bool dateValid = ValidateDate();
        const bool amountValid = ValidateAmount();
        const bool descriptionValid = ValidateDesc();
        if (!dateValid || !amountValid || !descriptionValid)
            return;

        const EntryChanges::EntryFields fields{*DateText::parseTyped(ui->txtdate->text()), int(accID),
                                               ui->txtDescription->text(),
                                               *Money::parseTyped(ui->txtAmount->text())};
        History::instance().perform(EntryChanges::post(Module1::CurrentUserID, AccType, fields));
        Platform::instance().message(Platform::Icon::Information, QStringLiteral("Success!"),
                                     QStringLiteral("Entry has successfully been added to account."));

        // The date stays, so that several entries of one day are typed in a row.
        ui->txtDescription->clear();
        ui->txtAmount->clear();
        ui->txtAmount->setFocus();
        Module1::LoadAccounts();
        Module1::GetTotals();
    } catch (const std::exception &e) {
        reportPostingFailure(QString::fromUtf8(e.what()));
    }
}

void frmEntry::bookChanged(const BookChanges &changes)
{
    if (!changes.accounts.contains(int(accID)))
        return;
    showBalance();
    if (ui->lstEntries->isVisible()) {
        try {
            if (!changes.regrouped.contains(int(accID)))
                m_listActions->reload(nullptr);
            else if (!m_listActions->follow(changes))
                m_listActions->reload(std::make_shared<AccountEntries>(Module1::CurrentUserID, int(accID)));
        } catch (const std::exception &) {
            // The balance label says what went wrong; the list keeps the lines it had.
        }
    }
}

void frmEntry::reportPostingFailure(const QString &description)
{
    Platform::instance().message(Platform::Icon::None, QStringLiteral("Error! Feeding Entry"),
                                 QStringLiteral("Could not save entry due to the following error.\r\n") +
                                     description);
}

void frmEntry::cmdShow_Click()
{
    if (ui->cmdShow->text() != ShowCaption) {
        setListShown(false); // the list keeps its lines, out of sight
        return;
    }
    // Counted now, read a page at a time as the list shows them: an account with a million
    // entries opens as quickly as one with ten.
    std::shared_ptr<AccountEntries> entries;
    try {
        entries = std::make_shared<AccountEntries>(Module1::CurrentUserID, int(accID));
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Critical, windowTitle(),
            QStringLiteral("Could not read the entries of this account due to the following error.\r\n") +
                QString::fromUtf8(e.what()));
        return;
    }
    if (entries->recordCount() < 1) {
        Platform::instance().message(Platform::Icon::Information, QStringLiteral("No Entry!"),
                                     QStringLiteral("No entry found related to this account."));
        return;
    }
    m_entries->setRows(std::move(entries));
    setListShown(true);
}

void frmEntry::setListShown(bool shown)
{
    // Hidden controls also stay out of the keyboard's way.
    ui->Label6->setVisible(shown);
    ui->lstEntries->setVisible(shown);
    const int clientHeight = shown ? ListShownHeight : ListHiddenHeight;
    if (shown && screen()) {
        // The tall window stays on the screen's free area: it moves up as far as it needs to,
        // but never above the top of the area.
        const QRect frame = frameGeometry();
        const int frameHeight = frame.height() - height() + clientHeight;
        const QRect area = screen()->availableGeometry();
        const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frameHeight));
        if (top != frame.top())
            move(frame.left(), top);
    }
    FormStyle::setFixedClientSize(this, ClientWidth, clientHeight);
    ui->cmdShow->setText(shown ? HideCaption : ShowCaption);
}

void frmEntry::cmdClose_Click()
{
    close();
}

QString frmEntry::txtAmount_KeyPress(const QString &typed) const
{
    // The box's validator keeps to one decimal point and two decimals.
    static const QString allowed = QStringLiteral("1234567890.");
    for (const QChar c : typed) {
        if (!allowed.contains(c))
            return QString();
    }
    return typed;
}

QString frmEntry::txtDescription_KeyPress(const QString &typed) const
{
    return typed.toUpper();
}

void frmEntry::txtdate_LostFocus()
{
    if (const auto date = DateText::parseTyped(ui->txtdate->text()))
        ui->txtdate->setText(DateText::toEntryText(*date));
}

void frmEntry::txtAmount_LostFocus()
{
    // An amount too large to hold stays as typed; posting refuses it with a message.
    if (const auto amount = Money::parseTyped(ui->txtAmount->text()))
        ui->txtAmount->setText(amount->toDisplayString());
}

// A typed character goes through the box's key filter: discarded, passed on, or replaced.
// Editing keys (Backspace, Delete, arrows) and shortcuts such as Ctrl+V are not typed
// characters and reach the box unchanged.
bool frmEntry::filterTyping(QLineEdit *box, QKeyEvent *key)
{
    const QString typed = key->text();
    if (typed.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : typed) {
        if (!c.isPrint())
            return false;
    }
    QString accepted = typed;
    if (box == ui->txtAmount)
        accepted = txtAmount_KeyPress(typed);
    else if (box == ui->txtDescription)
        accepted = txtDescription_KeyPress(typed);
    if (accepted == typed)
        return false;
    if (!accepted.isEmpty())
        box->insert(accepted);
    return true;
}

QWidget *frmEntry::nextAfterEnter(QLineEdit *box) const
{
    if (box == ui->txtdate)
        return ui->txtAmount;
    if (box == ui->txtAmount)
        return ui->txtDescription;
    return ui->cmdAdd;
}

bool frmEntry::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // txtdate_GotFocus, txtAmount_GotFocus, txtDescription_GotFocus.
        if (box != m_focusedBox) {
            if (m_focusedBox)
                leaveBox(m_focusedBox); // it lost the focus while the window was inactive
            m_focusedBox = box;
            box->selectAll();
            FormStyle::setFocusLook(box, true);
        }
        break;
    case QEvent::FocusOut:
        if (box == m_focusedBox && movesWithinWindow(static_cast<QFocusEvent *>(event)))
            leaveBox(box);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter acts on its release and never presses a button from a text box.
        if (isEnter(key->key())) {
            if (!key->isAutoRepeat())
                m_enterPressedIn = box;
            return true;
        }
        if (filterTyping(box, key))
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key->key()) && !key->isAutoRepeat()) {
            // txtdate_KeyUp, txtAmount_KeyUp, txtDescription_KeyUp.
            const bool pressedHere = m_enterPressedIn == box;
            m_enterPressedIn = nullptr;
            if (pressedHere)
                nextAfterEnter(box)->setFocus();
            return true;
        }
        break;
    }
    case QEvent::InputMethod:
        if (box == ui->txtDescription) {
            // Text composed by an input method is typed text as well.
            auto *input = static_cast<QInputMethodEvent *>(event);
            const QString upper = txtDescription_KeyPress(input->commitString());
            if (upper != input->commitString()) {
                QInputMethodEvent converted(input->preeditString(), input->attributes());
                converted.setCommitString(upper, input->replacementStart(), input->replacementLength());
                QCoreApplication::sendEvent(box, &converted);
                return true;
            }
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmEntry::leaveBox(QLineEdit *box)
{
    // txtdate_LostFocus, txtAmount_LostFocus, txtDescription_LostFocus.
    m_focusedBox = nullptr;
    FormStyle::setFocusLook(box, false);
    if (box == ui->txtdate)
        txtdate_LostFocus();
    else if (box == ui->txtAmount)
        txtAmount_LostFocus();
}
