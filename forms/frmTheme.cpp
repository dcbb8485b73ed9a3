#include "forms/frmTheme.h"

#include "app/Module1.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmMain.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <memory>

namespace {

// A theme's preview. A click on it chooses its theme, and so do Space and Enter while it has the
// keyboard focus; it takes the focus from the Tab key only, so a mouse user sees it as before.
class ThemePreview : public QLabel
{
    Q_OBJECT

public:
    explicit ThemePreview(QWidget *parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

signals:
    void chosen();

protected:
    // A click is a press and a release on the same preview: the preview that took the press
    // keeps the mouse, and a release away from it cancels, as it does on a button.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            QLabel::mouseReleaseEvent(event);
        else if (rect().contains(event->position().toPoint()))
            emit chosen();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat())
                emit chosen();
            break;
        default: QLabel::keyPressEvent(event);
        }
    }
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        // The keyboard's place: a frame in the selection colour around the picture.
        constexpr int Width = 3;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), Width));
        painter.drawRect(QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
    }
};

// Read aloud as a button that chooses the theme.
class ThemePreviewAccessible : public QAccessibleWidget
{
public:
    explicit ThemePreviewAccessible(ThemePreview *preview) : QAccessibleWidget(preview, QAccessible::Button)
    {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit static_cast<ThemePreview *>(widget())->chosen();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *previewFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ThemePreview") && object && object->isWidgetType())
        return new ThemePreviewAccessible(static_cast<ThemePreview *>(object));
    return nullptr;
}

} // namespace

frmTheme::frmTheme() : QWidget(&frmMain::instance(), Qt::Window)
{
    setObjectName(QStringLiteral("frmTheme"));
    setWindowTitle(QStringLiteral("Themes"));
    FormStyle::setFixedClientSize(this, 487, 179);
    FormStyle::setBackgroundPicture(this, WindowPictures::ThemesBackground);
    static const bool previewsReadable = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(previewsReadable);
    for (int i = 1; i <= 3; ++i) {
        auto *picture = new ThemePreview(this);
        picture->setObjectName(QStringLiteral("themes_%1").arg(i));
        picture->setGeometry(8 + (i - 1) * 160, 8, 150, 115);
        picture->setPixmap(preview(i, picture->size()));
        picture->setCursor(Qt::PointingHandCursor);
        const QString look =
            QStringList{QStringLiteral("Blue"), QStringLiteral("Silver"), QStringLiteral("Black")}[i - 1];
        picture->setToolTip(look);
        picture->setAccessibleName(look + QStringLiteral(" theme"));
        picture->setAccessibleDescription(QStringLiteral("Switches the main window to this theme"));
        connect(picture, &ThemePreview::chosen, this, [this, i] { themes_Click(i); });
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
    // The previews come first in the tab order, but the window opens with the focus on "&Apply"
    // as it always has.
    cmdApply->setFocus();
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

#include "frmTheme.moc"
