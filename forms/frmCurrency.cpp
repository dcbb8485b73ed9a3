/*
 * Builds the one-per-run currency dialog from a fixed table of names and "prefix, suffix" texts.
 * On first show the table fills both combo boxes in the same order, so an index in one names the
 * same currency in the other. Picking a name copies its index into the editable cmbfix.
 * cmdSet_Click checks the text, saves it for the user and splits it into Module1's CurrencyPrefix
 * and CurrencySuffix. Both buttons only hide the window, so its choices stay as they were left.
 */
#include "forms/frmCurrency.h"
#include "ui_frmCurrency.h"

#include "app/Module1.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "forms/Accessibility.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

#include <QLineEdit>

namespace {

// One row of the table: the shown name and the text stored for it, a prefix and a suffix separated
// by a comma.
struct Currency
{
    const char *name;
    const char *fix;
};

// Order matters: Form_Load adds these rows to both combos in this order, and a saved text not
// found selects the last index, so Custom must stay last.
const Currency CurrencyList[] = {
    {"Pakistani Rupee", "Rs., PKR"},
    {"US Dollar", "$, USD"},
    {"Euro", "€, EUR"},
    {"Pound Sterling", "£, GBP"},
    {"Swiss Francs", "SFr., CHF"},
    {"Japanese Yen", "¥, JPY"},
    {"Brazilian Real", "R$, BRL"},
    {"Australian Dollar", "AU$, AUD"},
    {"New Zealand Dollar", "NZ$, NZD"},
    {"Custom", ""},
};

} // namespace

// Converts the table from UTF-8 on each call, keeping its order.
QList<std::pair<QString, QString>> frmCurrency::Currencies()
{
    QList<std::pair<QString, QString>> list;
    for (const Currency &c : CurrencyList)
        list.append({QString::fromUtf8(c.name), QString::fromUtf8(c.fix)});
    return list;
}

frmCurrency::frmCurrency()
    : QWidget(&frmMain::instance(), Qt::Window), ui(std::make_unique<Ui::frmCurrency>())
{
    ui->setupUi(this);
    FormStyle::setFixedClientSize(this, 426, 168);
    FormStyle::setBackgroundPicture(this, WindowPictures::CurrencyBackground);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::CurrencyLogo));
    for (QWidget *w : {static_cast<QWidget *>(ui->Label1), static_cast<QWidget *>(ui->Label2),
                       static_cast<QWidget *>(ui->cmdSet), static_cast<QWidget *>(ui->cmdClose)})
        FormStyle::setFont(w, QStringLiteral("MS Sans Serif"), 8.25, true);
    FormStyle::setButtonColor(ui->cmdSet, FormStyle::AddButton);
    FormStyle::setButtonColor(ui->cmdClose, FormStyle::CloseButton);
    Accessibility::nameFieldsByTheirLabels(this);
    // The note under the lists says what the second one takes.
    ui->cmbfix->setAccessibleDescription(ui->Label3->text());
    ui->cmbfix->lineEdit()->setAccessibleDescription(ui->Label3->text());
    // Any pick, also of the entry already selected, puts that entry's texts back into cmbfix.
    connect(ui->cmbCurrency, &QComboBox::activated, this, &frmCurrency::cmbCurrency_Click);
    connect(ui->cmdSet, &QPushButton::clicked, this, &frmCurrency::cmdSet_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmCurrency::cmdClose_Click);
}

frmCurrency::~frmCurrency() = default;

void frmCurrency::showEvent(QShowEvent *event)
{
    // m_loaded makes Form_Load run on the first show only, so later shows keep the combos and
    // whatever was typed.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmCurrency::Form_Load()
{
    for (const Currency &c : CurrencyList) {
        ui->cmbCurrency->addItem(QString::fromUtf8(c.name));
        ui->cmbfix->addItem(QString::fromUtf8(c.fix));
    }
    // The key is the user's id as text, so each user keeps their own choice. With nothing saved
    // the rupee text is the default.
    const QString saved = Settings::GetSetting(QString::number(Module1::CurrentUserID),
                                               QStringLiteral("Currency"), QStringLiteral("Rs., PKR"));
    // Adding the entries selected the first one; the saved text decides from here.
    const int index =
        FindComboItem(ui->cmbfix, saved) ? ui->cmbfix->currentIndex() : ui->cmbCurrency->count() - 1;
    ui->cmbCurrency->setCurrentIndex(index);
    // Called directly because setCurrentIndex does not emit activated, the only signal connected
    // for the list.
    cmbCurrency_Click(index);
}

void frmCurrency::cmbCurrency_Click(int index)
{
    // A negative index leaves cmbfix as it is.
    if (index < 0)
        return;
    ui->cmbfix->setCurrentIndex(index);
    // The focus goes to cmbfix, so a custom text can be typed at once.
    ui->cmbfix->setFocus();
}

void frmCurrency::cmdSet_Click()
{
    const QString text = ui->cmbfix->currentText();
    // "$, USD" passes, while a blank text or one without a comma such as "USD" is refused and the
    // focus returns to the currency list.
    if (text.trimmed().isEmpty() || !text.contains(u',')) {
        Platform::instance().message(
            Platform::Icon::Information, QStringLiteral("Invalid Input"),
            QStringLiteral("Please enter a valid currency.\r\nfor custom currency put comma "
                           "inbetween Currency Prefix and Currency Suffix i.e. $[comma]USD"));
        ui->cmbCurrency->setFocus();
        return;
    }
    Settings::SaveSetting(QString::number(Module1::CurrentUserID), QStringLiteral("Currency"), text);
    // The setting is saved first; the prefix and suffix are then both cut at the comma from that
    // same text.
    Module1::CurrencyPrefix = Module1::GetPrefix(text, QStringLiteral(","));
    Module1::CurrencySuffix = Module1::GetSuffix(text, QStringLiteral(","));
    hide();
}

void frmCurrency::cmdClose_Click()
{
    hide();
}
