/*
 * Builds the makers' card once, from its designer form: its picture, the name, fonts, and a
 * contact line holding the forum address. Any press hides it. mousePressEvent covers the window
 * itself, and an event filter on each child widget catches the presses the children would
 * otherwise take.
 */
#include "forms/frmAboutProgrammer.h"
#include "ui_frmAboutProgrammer.h"

#include "app/Platform.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

#include <QKeyEvent>
#include <QMouseEvent>

frmAboutProgrammer::frmAboutProgrammer()
    : QWidget(&frmMain::instance(), Qt::Window), ui(std::make_unique<Ui::frmAboutProgrammer>())
{
    ui->setupUi(this);
    FormStyle::setFixedClientSize(this, 480, 260);
    FormStyle::setBackgroundPicture(this, WindowPictures::AboutProgrammerBackground);
    ui->imgPhoto->setPixmap(QPixmap(WindowPictures::AuthorCard));
    FormStyle::setFont(ui->lblName, QStringLiteral("Times New Roman"), 20.25, true);
    FormStyle::setTextColor(ui->lblName, FormStyle::TitleBlue);
    QPalette rule = ui->lnRule->palette();
    rule.setColor(QPalette::Window, FormStyle::TitleBlue);
    ui->lnRule->setPalette(rule);
    FormStyle::setFont(ui->lblTitle, QStringLiteral("MS Sans Serif"), 9.75, true);
    FormStyle::setFont(ui->lblQualification, QStringLiteral("MS Sans Serif"), 8.25);
    FormStyle::setFont(ui->lblContact, QStringLiteral("MS Sans Serif"), 8.25, true);
    ui->lblContact->setText(QStringLiteral("Questions and help:\n%1").arg(WebSite::Forums.toString()));
    // findChildren runs after setupUi, so it reaches the widgets that form made.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

frmAboutProgrammer::~frmAboutProgrammer() = default;

void frmAboutProgrammer::mousePressEvent(QMouseEvent *)
{
    hide();
}

void frmAboutProgrammer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: hide(); break;
    // Any other key gets the usual handling.
    default: QWidget::keyPressEvent(event);
    }
}

bool frmAboutProgrammer::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        hide();
        // Returning true keeps the press from the child, so nothing on the card reacts before it
        // hides.
        return true;
    }
    return false;
}
