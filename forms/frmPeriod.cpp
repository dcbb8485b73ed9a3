/*
 * Asks for a date range in two text boxes. ask runs the dialog modally and returns a Period only
 * when OK is pressed, otherwise nothing. A typed date is rewritten in entry form when its box
 * loses focus. OK reads From, then To, and on the first unreadable one shows a message and puts
 * the focus back in that box.
 */
#include "forms/frmPeriod.h"
#include "ui_frmPeriod.h"

#include "app/DateText.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"

#include <QKeyEvent>

frmPeriod::frmPeriod(const Period &current, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmPeriod>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FormStyle::setFixedClientSize(this, width(), height());
    const QString sansSerif = QStringLiteral("MS Sans Serif");
    for (QWidget *w : {static_cast<QWidget *>(ui->lblFrom), static_cast<QWidget *>(ui->lblTo),
                       static_cast<QWidget *>(ui->cmdOK), static_cast<QWidget *>(ui->cmdCancel)})
        FormStyle::setFont(w, sansSerif, 8.25, true);
    FormStyle::setButtonColor(ui->cmdOK, FormStyle::AddButton);
    FormStyle::setButtonColor(ui->cmdCancel, FormStyle::CloseButton);

    const QDate today = QDate::currentDate();
    // With no current range the boxes start at the first day of this month and end today; for
    // example, on the 15th they show the 1st to the 15th.
    const QDate first = current.isAllDates() ? QDate(today.year(), today.month(), 1) : current.first();
    const QDate last = current.isAllDates() ? today : current.last();
    ui->txtFrom->setText(DateText::toEntryText(first));
    ui->txtTo->setText(DateText::toEntryText(last));

    auto *focus = new TextBoxFocus(this);
    for (QLineEdit *box : {ui->txtFrom, ui->txtTo}) {
        FormStyle::setFont(box, QStringLiteral("Arial"), 12, true);
        box->setAccessibleDescription(QStringLiteral("A date such as 20-Aug-2013"));
        focus->watch(box);
        // The dialog's eventFilter sees these two boxes, and it checks only for FocusOut.
        box->installEventFilter(this); // the date is shown in its own form on leaving the box
    }
    // Enter in a filled box goes on to the next field, and from the last one to "OK".
    focus->onKeyRelease([this](QLineEdit *box, QKeyEvent *event) {
        // Auto-repeat is ignored so that holding Enter cannot run through both boxes onto OK; an
        // empty box keeps the focus.
        if (!TextBoxFocus::isEnter(event) || event->isAutoRepeat() || box->text().trimmed().isEmpty())
            return;
        if (box == ui->txtFrom)
            ui->txtTo->setFocus(Qt::TabFocusReason);
        else
            ui->cmdOK->setFocus(Qt::TabFocusReason);
    });
    // This runs after the fonts and descriptions are set and while every field already exists.
    Accessibility::nameFieldsByTheirLabels(this);

    connect(ui->cmdOK, &QPushButton::clicked, this, &frmPeriod::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmPeriod::~frmPeriod() = default;

std::optional<Period> frmPeriod::ask(const Period &current, QWidget *parent)
{
    frmPeriod dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // period() is read after exec returns, while the dialog object is still in scope.
    return dialog.period();
}

bool frmPeriod::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusOut) {
        // Text that does not parse is left as typed, so the user can correct it; readDate reports
        // it on OK.
        if (const auto date = DateText::parseTyped(box->text()))
            box->setText(DateText::toEntryText(*date));
    }
    // The base class still gets every event, so focus changes go on as usual.
    return QDialog::eventFilter(watched, event);
}

std::optional<QDate> frmPeriod::readDate(QLineEdit *box, const QString &name)
{
    if (const auto date = DateText::parseTyped(box->text()))
        return date;
    Platform::instance().message(Platform::Icon::Exclamation, windowTitle(),
                                 QStringLiteral("Please enter a valid date in \"%1\", such as %2.")
                                     .arg(name, DateText::toEntryText(QDate::currentDate())));
    // The focus goes back to the bad box with its text selected, so typing replaces it at once.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return std::nullopt;
}

void frmPeriod::cmdOK_Click()
{
    const std::optional<QDate> first = readDate(ui->txtFrom, QStringLiteral("From"));
    // From is checked first, so two bad dates give one message at a time.
    if (!first)
        return;
    const std::optional<QDate> last = readDate(ui->txtTo, QStringLiteral("To"));
    if (!last)
        return;
    // Days given the wrong way round are taken the right way round.
    m_period = Period::range(*first, *last);
    // The dialog closes only once both dates are valid.
    accept();
}
