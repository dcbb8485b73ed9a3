// The theme previews under a real pointer on an X server: reachable from the keyboard, they
// must still not take the focus from a mouse click, so a mouse user never sees a focus frame.

#include "app/Module1.h"
#include "app/Settings.h"
#include "forms/FormStyle.h"
#include "forms/frmMain.h"
#include "forms/frmTheme.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <tuple>

class AccessibilityX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormStyle::applyApplicationStyle(); }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        platform = std::make_unique<RecordingPlatform>();
        env->openSmallCashBook();
        for (const auto &[id, income, name] : {std::tuple{101, 1, "SALARY"}, std::tuple{201, 0, "RENT"}})
            Module1::Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, "
                                            "AccMenuCaption) VALUES (?, ?, 1, 51, ?, ?)"),
                             {id, income, QString::fromLatin1(name), QString::fromLatin1(name)});
        Module1::LoadAccounts();
    }
    void cleanup()
    {
        frmMain::destroyInstance();
        platform.reset();
        env.reset();
    }

    void clickOnAPreviewChoosesWithoutTakingTheFocus();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void AccessibilityX11Test::clickOnAPreviewChoosesWithoutTakingTheFocus()
{
    frmMain::instance().showMainWindow();
    // The window manager activates the main window when it maps it; the chooser must come
    // after that, or the main window takes the activation back from it.
    QVERIFY(QTest::qWaitForWindowActive(&frmMain::instance()));
    frmTheme &chooser = frmTheme::instance();
    chooser.show();
    chooser.raise();
    chooser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &chooser);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdApply"));

    for (const int theme : {3, 2}) {
        QLabel *preview = chooser.themes[theme - 1];
        const QPoint middle = preview->rect().center();
        QTest::mouseMove(preview, middle);
        QTest::mouseClick(preview, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(frmMain::instance().Theme(), theme);
        QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QString::number(theme));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdApply"));
    }
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'\n')));
}

QTEST_MAIN(AccessibilityX11Test)
#include "tst_accessibility_x11.moc"
