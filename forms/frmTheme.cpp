#include "forms/frmTheme.h"

#include "app/Module1.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <memory>

frmTheme::frmTheme() : QWidget(&frmMain::instance(), Qt::Window)
{
    setObjectName(QStringLiteral("frmTheme"));
    setWindowTitle(QStringLiteral("Themes"));
    FormStyle::setFixedClientSize(this, 487, 179);
    FormStyle::setBackgroundPicture(this, WindowPictures::ThemesBackground);
    for (int i = 1; i <= 3; ++i) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("themes_%1").arg(i));
        picture->setGeometry(8 + (i - 1) * 160, 8, 150, 115);
        picture->setPixmap(preview(i, picture->size()));
        picture->setCursor(Qt::PointingHandCursor);
        picture->setToolTip(
            QStringList{QStringLiteral("Blue"), QStringLiteral("Silver"), QStringLiteral("Black")}[i - 1]);
        picture->installEventFilter(this);
        themes.append(picture);
    }
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(208, 136, 129, 33);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(344, 136, 129, 33);
    for (QPushButton *button : {cmdApply, cmdClose}) {
        FormStyle::setFont(button, QStringLiteral("MS Sans Serif"), 8.25, true);
        button->setAutoDefault(true);
    }
    FormStyle::setButtonColor(cmdApply, FormStyle::ShowButton);
    FormStyle::setButtonColor(cmdClose, FormStyle::CloseButton);
    connect(cmdApply, &QPushButton::clicked, this, &frmTheme::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmTheme::cmdClose_Click);
    move(290, 211);
}

frmTheme::~frmTheme() = default;

QPixmap frmTheme::preview(int theme, QSize size)
{
    // The window's top left corner at half size: the ribbon with the Home tab, and the
    // theme's background below it.
    const QSize corner = size * 2;
    ImageList images;
    frmMain::loadButtonPictures(images);
    Ribbon ribbon;
    ribbon.setTheme(theme);
    ribbon.setImageList(&images);
    frmMain::addFixedTabsAndCategories(ribbon);
    frmMain::addFixedButtons(ribbon);
    ribbon.resize(corner.width(), ribbon.height());
    ribbon.Refresh();

    QPixmap picture(corner);
    picture.fill(ribbon.BackColor());
    QPainter painter(&picture);
    painter.drawPixmap(0, ribbon.height(), ribbon.LoadBackground());
    ribbon.render(&painter);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool frmTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A click is a press and a release on the same preview: the preview that took the press
    // keeps the mouse, and a release away from it cancels, as it does on a button.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const qsizetype index = themes.indexOf(static_cast<QLabel *>(watched));
        if (index >= 0 && mouse->button() == Qt::LeftButton) {
            if (themes.at(index)->rect().contains(mouse->position().toPoint()))
                themes_Click(int(index) + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTheme::themes_Click(int index)
{
    Settings::SaveSetting(QString::number(Module1::CurrentUserID), QStringLiteral("Theme"),
                          QString::number(index));
    frmMain::instance().setTheme(index);
}

void frmTheme::cmdApply_Click()
{
    hide();
}

void frmTheme::cmdClose_Click()
{
    hide();
}
