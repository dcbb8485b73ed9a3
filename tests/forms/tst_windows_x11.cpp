// The main window's dialogs on a real X server with a window manager: where the windows open,
// and a theme preview pressed and dragged off before the release.

#include "app/Module1.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmCurrency.h"
#include "forms/frmMain.h"
#include "forms/frmTheme.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// Puts the X pointer there too, so that the crossings the server reports agree with the
// moves the test makes.
void pointTo(QWidget *widget, const QPoint &point)
{
    QCursor::setPos(widget->mapToGlobal(point));
    QTest::qWait(50);
    QTest::mouseMove(widget, point);
}

void clickAt(const QPoint &point)
{
    pointTo(&ribbon(), point);
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, point);
}

// The distance between the centres of the two windows' frames, title bars included.
int offCentre(const QWidget *window, const QWidget *owner)
{
    return (window->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength();
}

} // namespace

class WindowsOnXTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogsOpenCentredOnTheMainWindow();
    void previewDraggedOffChoosesNothing();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void WindowsOnXTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    Module1::SetDatabasePath(env->createDatabase(true));
    whenModalShown([](QWidget *dialog) {
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), QStringLiteral("qorel"));
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("qorel"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
    Main();
    QVERIFY(QTest::qWaitForWindowActive(&frmMain::instance()));
}

void WindowsOnXTest::cleanupTestCase()
{
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void WindowsOnXTest::dialogsOpenCentredOnTheMainWindow()
{
    const frmMain &main = frmMain::instance();
    const QList<std::pair<QString, QWidget *(*)()>> dialogs{
        {QStringLiteral("15"), [] { return static_cast<QWidget *>(&frmCurrency::instance()); }},
        {QStringLiteral("16"), [] { return static_cast<QWidget *>(&frmAboutProgrammer::instance()); }},
        {QStringLiteral("17"), [] { return static_cast<QWidget *>(&frmAboutProduct::instance()); }},
    };
    for (const auto &[key, dialogOf] : dialogs) {
        clickAt(ribbon().buttonRect(key).center());
        QWidget *dialog = dialogOf();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Within half a title bar of the main window's centre once the window manager has
        // framed it; the corner of the screen is hundreds of pixels away.
        QTRY_VERIFY2(offCentre(dialog, &main) <= 30,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(key).arg(dialog->x()).arg(dialog->y())));
        QVERIFY(
            !dialog->frameGeometry().intersects(ribbon().geometry().translated(main.geometry().topLeft())));
        saveScreenshot(dialog->window(), QStringLiteral("x11-dialog-%1").arg(key));
        dialog->hide();
    }
}

void WindowsOnXTest::previewDraggedOffChoosesNothing()
{
    frmMain &main = frmMain::instance();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    const QRect launcher = ribbon().launcherRect(QStringLiteral("12"));
    // The glyph shows once its category is hovered, and takes the click.
    pointTo(&ribbon(), launcher.center() - QPoint(30, 0));
    clickAt(launcher.center());
    QVERIFY(frmTheme::exists());
    frmTheme &chooser = frmTheme::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QLabel *silver = chooser.themes[1];
    const QPoint middle = silver->rect().center();
    // Pressed, dragged across the next preview and off the dialog, released there.
    pointTo(silver, middle);
    QTest::mousePress(silver, Qt::LeftButton, {}, middle);
    for (const QPoint step : {QPoint(120, 0), QPoint(170, 0), QPoint(170, -200)})
        QTest::mouseMove(silver, middle + step);
    QTest::mouseRelease(silver, Qt::LeftButton, {}, middle + QPoint(170, -200));
    QCOMPARE(main.Theme(), 1);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme"), QStringLiteral("none")),
             QStringLiteral("none"));
    // A click on it chooses it.
    pointTo(silver, middle);
    QTest::mouseClick(silver, Qt::LeftButton, {}, middle);
    QCOMPARE(main.Theme(), 2);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QStringLiteral("2"));
}

QTEST_MAIN(WindowsOnXTest)
#include "tst_windows_x11.moc"
