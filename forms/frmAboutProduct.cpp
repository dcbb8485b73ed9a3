/*
 * Builds the about window once, from its designer form, then styles it in code: a fixed size, a
 * background picture, a masked logo, fonts and colours, and a line of text naming the web site's
 * home address. Show opens the order page through Platform. Close only hides the window, so the
 * one instance is kept for its next showing.
 */
#include "forms/frmAboutProduct.h"
#include "ui_frmAboutProduct.h"

#include "app/Platform.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

frmAboutProduct::frmAboutProduct()
    : QWidget(&frmMain::instance(), Qt::Window), ui(std::make_unique<Ui::frmAboutProduct>())
{
    ui->setupUi(this);
    FormStyle::setFixedClientSize(this, 520, 300);
    FormStyle::setBackgroundPicture(this, WindowPictures::AboutProductBackground);
    // Pixels of this colour in the logo are left out, letting the background show through.
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::AboutProductLogo));
    FormStyle::setFont(ui->lblTitle, QStringLiteral("Times New Roman"), 21.75, true);
    FormStyle::setTextColor(ui->lblTitle, FormStyle::TitleBlue);
    // The rule line takes its colour from its palette's Window role, set here to the title blue.
    QPalette rule = ui->lnRule->palette();
    rule.setColor(QPalette::Window, FormStyle::TitleBlue);
    ui->lnRule->setPalette(rule);
    FormStyle::setFont(ui->Label1, QStringLiteral("MS Sans Serif"), 9.75, true);
    FormStyle::setTextColor(ui->Label1, QColor(255, 128, 0));
    FormStyle::setFont(ui->Label2, QStringLiteral("MS Sans Serif"), 9.75, true);
    FormStyle::setTextColor(ui->Label2, QColor(192, 64, 0));
    // %1 is filled with the home address of WebSite.
    ui->Label2->setText(
        QStringLiteral("If you want to order for a software like Quillory Tillwise for your business to "
                       "control the finance record. You can contact and order to [Quillory] at %1.")
            .arg(WebSite::Home.toString()));
    for (QWidget *button : {ui->cmdShow, ui->cmdClose})
        FormStyle::setFont(button, QStringLiteral("MS Sans Serif"), 8.25, true);
    FormStyle::setButtonColor(ui->cmdShow, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdClose, FormStyle::CloseButton);
    connect(ui->cmdShow, &QPushButton::clicked, this, &frmAboutProduct::cmdShow_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmAboutProduct::cmdClose_Click);
}

frmAboutProduct::~frmAboutProduct() = default;

void frmAboutProduct::cmdShow_Click()
{
    Platform::instance().openUrl(WebSite::OrderPage);
}

void frmAboutProduct::cmdClose_Click()
{
    hide();
}
