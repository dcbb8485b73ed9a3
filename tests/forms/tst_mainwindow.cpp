// The main window: the ribbon it builds from the database, its commands, the theme, Logout,
// Exit and closing, all driven by real clicks on the ribbon.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmEntry.h"
#include "forms/frmMain.h"
#include "forms/frmReport.h"
#include "forms/frmTheme.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using Icon = Platform::Icon;
using namespace Module1;
using Name = RibbonElement::Name;

namespace {

// Drives the main window through simulated mouse clicks on its ribbon and checks what each click
// produces: the tabs, categories and buttons loaded from a test database, the theme, the dialogs
// each command opens, and what Logout, Exit and closing leave behind. Each test function gets a
// fresh TestEnvironment and RecordingPlatform from init(), signs in through Main() with
// openMainWindow(), and cleanup() destroys the singleton windows so the next test starts from
// nothing. Clicks go through clickTab and clickButton, which look up rectangles on the ribbon by
// key. Checks then read the ribbon, the singleton windows, the visible top-level windows, and the
// messages, URLs, programs and end calls the RecordingPlatform captured.
frmMain &mainWindow()
{
    return frmMain::instance();
}

// The main window must already exist with its ribbon built; the ribbon pointer is dereferenced
// without a check.
Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// tabRect gives an invalid rectangle for an unknown key, and the key is then printed in the
// failure. The pointer is moved onto the tab before the click so the ribbon gets the same hover
// step a real mouse gives.
void clickTab(const QString &key)
{
    const QRect r = ribbon().tabRect(key);
    QVERIFY2(r.isValid(), qPrintable(key));
    QTest::mouseMove(&ribbon(), r.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
}

// Clicks the button with the key, on whichever tab shows it.
void clickButton(const QString &key)
{
    // The key is looked up before any tab click, so a button already shown needs no tab change;
    // otherwise tabs 1 to 4 are shown in turn until the key has a rectangle. For a button on tab 4
    // that means clicking 1, 2, 3 and then 4, with the last lookup made after the loop.
    for (const QString &tab :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}) {
        if (ribbon().buttonRect(key).isValid())
            break;
        clickTab(tab);
    }
    const QRect r = ribbon().buttonRect(key);
    QVERIFY2(r.isValid(), qPrintable(QStringLiteral("no button %1 on the ribbon").arg(key)));
    QTest::mouseMove(&ribbon(), r.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, r.center());
}

// Registers a handler for the next modal dialog that types the name and password into the log-in
// fields and presses cmdLogIN. It has to be set up before the action that brings up the log-in,
// since a modal dialog is answered while the call that opened it is still running.
void signInWhenAsked(const QString &name, const QString &password)
{
    whenModalShown([name, password](QWidget *dialog) {
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), name);
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), password);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
}

// Collects the visible top-level windows of the given class in the order QApplication reports
// them, so callers that care which window is which search or sort the result. Hidden windows of
// the class are left out, so a dialog that was closed but not deleted does not count.
template <typename Window>
QList<Window *> openWindows()
{
    QList<Window *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            windows.append(window);
    }
    return windows;
}

// Clicks the dialog-launcher glyph of the "Theme" category.
void openThemeChooser()
{
    // Tab 1 is shown first because the launcher rectangle is looked up, and hovered, on the tab
    // that holds the "Theme" category.
    clickTab(QStringLiteral("1"));
    const QRect launcher = ribbon().launcherRect(QStringLiteral("12"));
    QVERIFY(launcher.isValid());
    // The launcher shows once its category is hovered; the glyph itself takes the click.
    QTest::mouseMove(&ribbon(), launcher.center() - QPoint(30, 0));
    QTest::mouseMove(&ribbon(), launcher.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, launcher.center());
    // Checked here so that a test relying on the chooser fails at this point when the launcher did
    // not open it.
    QVERIFY(frmTheme::instance().isVisible());
}

// As used in this file, displayIndex counts the buttons in the order the current tab shows them,
// so the tab has to be chosen first. The picture is turned into an image so it can be compared
// pixel for pixel.
QImage iconOf(int displayIndex)
{
    return ribbon().element(Name::Button_Icon, displayIndex)->picture.toImage();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadStepFillsTheRibbon();
    void accountPicturesCycleThroughTen();
    void missingCategoriesAndAccountsAreReported();
    void incomeAccountsOnlyGiveNoAccountButton();
    void aFullRibbonSaysWhatItLeavesOut();
    void savedThemeIsApplied_data();
    void savedThemeIsApplied();
    void themeButtonCycles();
    void themeChooserSwitchesAndSaves();
    void passwordButtonOpensANewDialogEachTime();
    void singleInstanceDialogs();
    void accountButtonsOpenTheirEntryForm();
    void accountOfTheWrongTypeOpensNothing();
    void totalFlowOpensTheOneSummary();
    void calculatorAndWebSite();
    void exitOpensTheHomePageAndEnds();
    void closingOpensTheOrderPageAndEnds();
    void logoutAndSignInAgainKeepsTheRibbon();
    void logoutThenClosingTheLogInEnds();
    void anotherUserGetsTheirOwnRibbon();
    void userZeroIsAUserLikeAnyOther();
    void windowsOfTheRunFollowTheSignedInUser();
    void windowsWithoutAPlaceOpenCentredOnTheMainWindow();
    void screenshots();

private:
    void openMainWindow(const QString &databasePath);
    void signInAgain(const QString &name, const QString &password);

    // Replaced for each test function in init() and released in cleanup(), so every test has its
    // own environment and its own record of messages, URLs, programs and end calls.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void MainWindowTest::initTestCase()
{
    // The application style is set once for the whole run, before any window is made.
    FormStyle::applyApplicationStyle();
}

void MainWindowTest::init()
{
    // Made before each test function, so each test starts with a fresh environment and an empty
    // record of platform calls.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
}

void MainWindowTest::cleanup()
{
    // The windows go first, the main window last among them, and only then are the recording
    // platform and the environment released.
    frmflow::destroyInstance();
    frmIncome::destroyInstance();
    frmExpense::destroyInstance();
    frmTheme::destroyInstance();
    frmCurrency::destroyInstance();
    frmAboutProduct::destroyInstance();
    frmAboutProgrammer::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

// Signs in as qorel through Main, as the program does.
void MainWindowTest::openMainWindow(const QString &databasePath)
{
    // The path is set first so that the sign-in inside Main() works on this database.
    Module1::SetDatabasePath(databasePath);
    // The handler is queued before Main() because Main() brings up the log-in dialog and only
    // returns after it has been answered. The window then has to be visible and exposed before
    // clicks on its ribbon can land.
    signInWhenAsked(QStringLiteral("qorel"), QStringLiteral("qorel"));
    Main();
    QVERIFY(mainWindow().isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
}

// Logout, then the user signs in.
void MainWindowTest::signInAgain(const QString &name, const QString &password)
{
    // Key 12 acts as Logout here: pressing it brings up the log-in dialog, which the queued
    // handler answers with the given user.
    signInWhenAsked(name, password);
    clickButton(QStringLiteral("12"));
    QVERIFY(mainWindow().isVisible());
}

void MainWindowTest::loadStepFillsTheRibbon()
{
    // createDatabase(true) gives a book with the demo chart, and a clean load of it raises no
    // message at all.
    openMainWindow(env->createDatabase(true));
    QVERIFY(platform->messages.isEmpty());
    // A shared book on a server is named in the title.
    QCOMPARE(mainWindow().windowTitle(),
             TestEnvironment::onServer()
                 ? QStringLiteral("Quillory Tillwise - %1 on this computer")
                       .arg(Database::displayName(Module1::DatabasePath()).section(u' ', 0, 0))
                 : QStringLiteral("Quillory Tillwise"));
    QCOMPARE(ribbon().TabCount(), 4);
    QCOMPARE(ribbon().CatCount(), 6 + 6); // fixed and the demo chart's
    // The classic twelve, Open Another Book, Deleted Entries, Undo, Redo, Manage Accounts,
    // Backups, Security, and the accounts.
    QCOMPARE(ribbon().ButtonCount(), 19 + 18);
    QCOMPARE(ribbon().CurrentTab(), QStringLiteral("1"));
    // The sixteen keys of tab 1 and the three of tab 4 make up the 19 fixed buttons; the 18
    // account buttons sit on tabs 2 and 3.
    QCOMPARE(ribbon().shownButtonKeys(), (QStringList{"11", "12", "19", "10", "13", "14", "24", "25", "26",
                                                      "15", "27", "28", "29", "16", "17", "18"}));
    // The ribbon spans the full width of the main window.
    QCOMPARE(ribbon().width(), mainWindow().width());
    // Captions beyond ASCII read as written ("…", not its UTF-8 bytes taken for Latin-1).
    QStringList names;
    // A std::function rather than a plain lambda lets the walk call itself; it visits the ribbon's
    // accessible tree depth first and gathers the name of every element.
    const std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *element) {
        names << element->text(QAccessible::Name);
        for (int i = 0; i < element->childCount(); ++i)
            if (QAccessibleInterface *child = element->child(i))
                collect(child);
    };
    collect(QAccessible::queryAccessibleInterface(&ribbon()));
    const QString read = names.join(u'|');
    // The names are joined with '|' so the failure message shows everything that was read.
    QVERIFY2(read.contains(QStringLiteral("Book…")) && read.contains(QStringLiteral("Security")),
             qPrintable(read));
    clickTab(QStringLiteral("2"));
    QCOMPARE(ribbon().shownButtonKeys(),
             (QStringList{"101", "102", "103", "111", "112", "113", "121", "122"}));
    clickTab(QStringLiteral("3"));
    QCOMPARE(ribbon().shownButtonKeys().first(), QStringLiteral("201"));
    clickTab(QStringLiteral("4"));
    QCOMPARE(ribbon().shownButtonKeys(), (QStringList{"21", "22", "23"}));
}

void MainWindowTest::accountPicturesCycleThroughTen()
{
    const QString file = env->createDatabase();
    {
        auto db = Database::open(file);
        // Twelve income accounts in one category and one expense account in another: twelve is
        // enough to run past the tenth picture and wrap.
        Administration::addCategory(*db, 51, QStringLiteral("2"), QStringLiteral("Many"));
        Administration::addCategory(*db, 61, QStringLiteral("3"), QStringLiteral("Few"));
        for (int id = 101; id <= 112; ++id)
            Administration::addAccount(
                *db, {id, true, 1, 51, QStringLiteral("A%1").arg(id), {}, QStringLiteral("A%1").arg(id)});
        Administration::addAccount(*db, {201, false, 1, 61, QStringLiteral("E"), {}, QStringLiteral("E")});
    }
    openMainWindow(file);
    clickTab(QStringLiteral("2"));
    ImageList pictures;
    frmMain::loadButtonPictures(pictures);
    // The nth income button is expected to show picture 9 + (n + 1) mod 10: n = 0 gives 10, n = 8
    // gives 18, n = 9 wraps to 9 and n = 11 gives 11. loadButtonPictures builds the picture list
    // the expectations are taken from.
    const int expected[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 9, 10, 11};
    for (int n = 0; n < 12; ++n)
        QVERIFY2(iconOf(n) == pictures.picture(expected[n]).toImage(), qPrintable(QString::number(n)));
    clickTab(QStringLiteral("3"));
    // The first button on the expense tab takes picture 20 instead.
    QVERIFY(iconOf(0) == pictures.picture(20).toImage());
}

void MainWindowTest::missingCategoriesAndAccountsAreReported()
{
    // Without the demo chart both load steps report, categories first and accounts second, and the
    // ribbon keeps only its 6 fixed categories and 19 fixed buttons.
    openMainWindow(env->createDatabase(false));
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Error Get Category"));
    QCOMPARE(platform->messages[0].text, QStringLiteral("Could not get categories from the database."));
    QCOMPARE(platform->messages[1].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[1].title, QStringLiteral("Error getting accounts list"));
    QCOMPARE(platform->messages[1].text,
             QStringLiteral("Could not get accounts or didn't found any income/expense account.\r\n"
                            "please leave question about your problem at https://quillory.example/forums."));
    QCOMPARE(ribbon().CatCount(), 6);
    QCOMPARE(ribbon().ButtonCount(), 19);
    // Neither failure ends the program.
    QCOMPARE(platform->endCount, 0);
}

void MainWindowTest::incomeAccountsOnlyGiveNoAccountButton()
{
    const QString file = env->createDatabase(true);
    // With every account of AccType 0 deleted, the remaining accounts alone give the ribbon no
    // account button and the accounts list is reported once, while three of the chart's categories
    // still load.
    Database::open(file)->execute(QStringLiteral("DELETE FROM tblAccounts WHERE AccType = 0"));
    openMainWindow(file);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Error getting accounts list"));
    QCOMPARE(ribbon().ButtonCount(), 19);
    QCOMPARE(ribbon().CatCount(), 6 + 3);
}

void MainWindowTest::aFullRibbonSaysWhatItLeavesOut()
{
    // The ribbon holds 91 buttons: 19 fixed ones and 72 accounts. The program still starts.
    const QString file = env->createDatabase();
    {
        auto db = Database::open(file);
        // The hundred inserts run in one transaction, committed before the window opens.
        Database::Transaction transaction(*db);
        Administration::addCategory(*db, 51, QStringLiteral("2"), QStringLiteral("Many"));
        Administration::addCategory(*db, 61, QStringLiteral("3"), QStringLiteral("Few"));
        // Accounts 101 to 199 are 99 income accounts; with the one expense account that makes 100.
        // The ribbon leaves 91 - 19 = 72 places for accounts, so 100 - 72 = 28 are not shown, as
        // the message says.
        for (int id = 101; id <= 199; ++id)
            Administration::addAccount(
                *db, {id, true, 1, 51, QStringLiteral("A%1").arg(id), {}, QStringLiteral("A")});
        Administration::addAccount(*db, {201, false, 1, 61, QStringLiteral("E"), {}, QStringLiteral("E")});
        transaction.commit();
    }
    openMainWindow(file);
    QCOMPARE(platform->endCount, 0);
    QCOMPARE(ribbon().ButtonCount(), 91);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Error getting accounts list"));
    QCOMPARE(platform->messages[0].text,
             QStringLiteral("The ribbon holds 91 buttons at most: 28 accounts are not shown."));
}

void MainWindowTest::savedThemeIsApplied_data()
{
    // setting holds the saved Theme text, or "-" when none is saved; theme is the window's
    // expected theme and ribbonTheme the ribbon's.
    QTest::addColumn<QString>("setting"); // "-" = none
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("ribbonTheme");
    // Nothing saved and a value that is not a number both fall back to theme 1; themes 1 and 2
    // give the same ribbon theme, while theme 3 gives ribbon theme 0.
    QTest::newRow("fresh settings") << "-" << 1 << 1;
    QTest::newRow("silver") << "2" << 2 << 2;
    QTest::newRow("black") << "3" << 3 << 0;
    QTest::newRow("not a number") << "abc" << 1 << 1;
}

void MainWindowTest::savedThemeIsApplied()
{
    QFETCH(QString, setting);
    QFETCH(int, theme);
    QFETCH(int, ribbonTheme);
    if (setting != QLatin1String("-"))
        Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Theme"), setting);
    openMainWindow(env->createDatabase(true));
    QCOMPARE(mainWindow().Theme(), theme);
    QCOMPARE(ribbon().Theme(), ribbonTheme);
    QCOMPARE(platform->endCount, 0);
    // The client area below the ribbon takes the theme's colour.
    const QImage shown = mainWindow().grab().toImage();
    // A pixel three in from the bottom-right corner of the grabbed window lies in the client area,
    // clear of the ribbon.
    QCOMPARE(shown.pixelColor(shown.width() - 3, shown.height() - 3), ribbon().BackColor());
}

void MainWindowTest::themeButtonCycles()
{
    openMainWindow(env->createDatabase(true));
    QCOMPARE(mainWindow().Theme(), 1);
    QList<int> seen;
    // Three presses starting from theme 1 go to 2, 3 and back to 1, and each press saves the new
    // theme for user "1" at once.
    for (int i = 0; i < 3; ++i) {
        clickButton(QStringLiteral("13"));
        seen.append(mainWindow().Theme());
        QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")),
                 QString::number(seen.last()));
    }
    QCOMPARE(seen, (QList<int>{2, 3, 1}));
    // After the full cycle the ribbon is back to theme 1 as well.
    QCOMPARE(ribbon().Theme(), 1);
}

void MainWindowTest::themeChooserSwitchesAndSaves()
{
    openMainWindow(env->createDatabase(true));
    const QRect launcher = ribbon().launcherRect(QStringLiteral("12"));
    QVERIFY(launcher.isValid());
    QVERIFY(!ribbon().launcherRect(QStringLiteral("11")).isValid()); // only "Theme" has one
    // The launcher shows once its category is hovered; the glyph itself takes the click.
    QTest::mouseMove(&ribbon(), launcher.center() - QPoint(30, 0));
    QTest::mouseMove(&ribbon(), launcher.center());
    QTest::mouseClick(&ribbon(), Qt::LeftButton, {}, launcher.center());
    frmTheme &chooser = frmTheme::instance();
    QVERIFY(chooser.isVisible());
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Themes"));
    QCOMPARE(chooser.themes.size(), 3);
    // Each preview is 150 by 115, so (75, 60) is inside it, (160, 60) lies just past its right
    // edge, and (-400, 300) lies far outside the dialog.
    QCOMPARE(chooser.themes[2]->size(), QSize(150, 115));
    // Pressed on a preview and released away from it, in the dialog or beyond: no choice, as
    // on a button.
    for (const QPoint away : {QPoint(160, 60), QPoint(-400, 300)}) {
        QTest::mousePress(chooser.themes[1], Qt::LeftButton, {}, QPoint(75, 60));
        QTest::mouseMove(chooser.themes[1], away);
        QTest::mouseRelease(chooser.themes[1], Qt::LeftButton, {}, away);
    }
    QCOMPARE(mainWindow().Theme(), 1);
    // Getting the default "none" back shows that the aborted presses saved nothing.
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme"), QStringLiteral("none")),
             QStringLiteral("none"));
    // A full click on the third preview picks theme 3, whose ribbon theme is 0, and saves it.
    QTest::mouseClick(chooser.themes[2], Qt::LeftButton);
    QCOMPARE(mainWindow().Theme(), 3);
    QCOMPARE(ribbon().Theme(), 0);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QStringLiteral("3"));
    saveScreenshot(&chooser, QStringLiteral("themes"));
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(mainWindow().Theme(), 3); // closing keeps the chosen theme
    // Each preview shows its own theme's colours.
    QVERIFY(chooser.themes[0]->pixmap().toImage() != chooser.themes[2]->pixmap().toImage());
}

void MainWindowTest::passwordButtonOpensANewDialogEachTime()
{
    openMainWindow(env->createDatabase(true));
    // Each press makes another frmChangePassword, so both stay open side by side.
    clickButton(QStringLiteral("11"));
    clickButton(QStringLiteral("11"));
    QCOMPARE(openWindows<frmChangePassword>().size(), 2);
}

void MainWindowTest::singleInstanceDialogs()
{
    openMainWindow(env->createDatabase(true));
    // Each of the three keys is pressed twice; the second press must bring back the one window
    // rather than open another, and must raise no message.
    for (int i = 0; i < 2; ++i) {
        clickButton(QStringLiteral("15"));
        clickButton(QStringLiteral("16"));
        clickButton(QStringLiteral("17"));
    }
    QCOMPARE(openWindows<frmCurrency>().size(), 1);
    QCOMPARE(openWindows<frmAboutProgrammer>().size(), 1);
    QCOMPARE(openWindows<frmAboutProduct>().size(), 1);
    QVERIFY(platform->messages.isEmpty());
}

void MainWindowTest::accountButtonsOpenTheirEntryForm()
{
    const QString file = env->createDatabase(true);
    // The credit of 15000000 is expected to show as "Rs. 1,500.00" below, so the stored amount is
    // ten thousand times the shown one.
    Database::open(file)->execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, "
                       "Credit) VALUES ('2013-08-20', 1, 101, 'X', 0, 15000000)"));
    openMainWindow(file);
    clickButton(QStringLiteral("101"));
    clickButton(QStringLiteral("101"));
    clickButton(QStringLiteral("201"));
    const QList<frmEntry *> forms = openWindows<frmEntry>();
    QCOMPARE(forms.size(), 3); // a new entry form for every press
    QStringList titles;
    for (frmEntry *form : forms)
        titles.append(form->lblTitle()->text());
    // Sorted because the order of top-level windows is not one the test relies on; the two SALARY
    // forms come from the two presses on 101.
    titles.sort();
    QCOMPARE(titles, (QStringList{"GROCERIES Account", "SALARY Account", "SALARY Account"}));
    frmEntry *salary = nullptr;
    // The form for account 101 is found by its accID, not by its position in the list.
    for (frmEntry *form : forms) {
        if (form->accID == 101)
            salary = form;
    }
    QVERIFY(salary);
    // Account 101 is an income account, so its form has AccType set.
    QVERIFY(salary->AccType);
    QCOMPARE(salary->lblDescription()->text(), QStringLiteral("Monthly salary from the employer"));
    QCOMPARE(salary->lblCurrSuffix()->text(), QStringLiteral("PKR"));
    QCOMPARE(salary->findChild<QLabel *>(QStringLiteral("lblBalance"))->text(),
             QStringLiteral("Rs. 1,500.00"));
    // Closed here since cleanup() destroys the singletons but not entry forms.
    for (frmEntry *form : forms)
        form->close();
}

void MainWindowTest::accountOfTheWrongTypeOpensNothing()
{
    const QString file = env->createDatabase(true);
    // An account numbered as an expense account but typed as income: it sits among the
    // income accounts, where the expense key never looks.
    Database::open(file)->execute(
        QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, "
                       "AccMenuCaption) VALUES (250, 1, 1, 51, 'ODD', 'Odd')"));
    openMainWindow(file);
    // clickButton fails when a key has no button, so 250 does get one; pressing it still opens no
    // form and reports nothing.
    clickButton(QStringLiteral("250"));
    QVERIFY(openWindows<frmEntry>().isEmpty());
    QVERIFY(platform->messages.isEmpty());
}

void MainWindowTest::totalFlowOpensTheOneSummary()
{
    openMainWindow(env->createDatabase(true));
    // Pressed twice, yet only the one frmflow singleton is shown, and it has loaded its figures.
    clickButton(QStringLiteral("21"));
    clickButton(QStringLiteral("21"));
    QCOMPARE(openWindows<frmflow>().size(), 1);
    QVERIFY(frmflow::instance().isLoaded());
}

void MainWindowTest::calculatorAndWebSite()
{
    openMainWindow(env->createDatabase(true));
    // A calculator on the path is started; none at all is reported.
    const QString bin = env->path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile calculator(bin + QStringLiteral("/galculator"));
    QVERIFY(calculator.open(QIODevice::WriteOnly));
    calculator.write("#!/bin/sh\n");
    calculator.close();
    calculator.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    clickButton(QStringLiteral("14"));
    // The calculator is found by searching PATH and recorded under its full path.
    QCOMPARE(platform->programs, QStringList{bin + QStringLiteral("/galculator")});
    QVERIFY(platform->messages.isEmpty());
    // With the script deleted, the same press finds no calculator and reports that in one message.
    calculator.remove();
    clickButton(QStringLiteral("14"));
    // PATH is restored before the checks that follow, so a failure there leaves the environment as
    // the test found it.
    qputenv("PATH", path);
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.contains(QStringLiteral("No calculator")));

    clickButton(QStringLiteral("18"));
    QCOMPARE(platform->urls, QList<QUrl>{WebSite::Home});
    QCOMPARE(platform->endCount, 0);
}

void MainWindowTest::exitOpensTheHomePageAndEnds()
{
    openMainWindow(env->createDatabase(true));
    // Besides the home page and the single end call, Exit leaves no database connection open.
    clickButton(QStringLiteral("19"));
    QCOMPARE(platform->urls, QList<QUrl>{WebSite::Home});
    QCOMPARE(platform->endCount, 1);
    QVERIFY(!DbConnection);
}

void MainWindowTest::closingOpensTheOrderPageAndEnds()
{
    openMainWindow(env->createDatabase(true));
    // close() returns true once the close is accepted; closing the window, unlike Exit, records
    // the order page.
    QVERIFY(mainWindow().close());
    QCOMPARE(platform->urls, QList<QUrl>{WebSite::OrderPage});
    QCOMPARE(platform->endCount, 1);
}

void MainWindowTest::logoutAndSignInAgainKeepsTheRibbon()
{
    const QString file = env->createDatabase(true);
    openMainWindow(file);
    // The ribbon's address and button count are kept so that after Logout and sign-in the same
    // ribbon can be shown to be reused, not rebuilt.
    Ribbon *before = &ribbon();
    const int buttons = ribbon().ButtonCount();
    // While signed out: a posting elsewhere and another currency.
    Database::open(file)->execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, "
                       "Credit) VALUES ('2013-08-20', 1, 101, 'X', 0, 5000000)"));
    Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Currency"), QStringLiteral("$, USD"));
    bool hiddenWhileSigningIn = false;
    // Besides signing in, the handler records whether the main window was hidden at the moment the
    // log-in appeared.
    whenModalShown([&hiddenWhileSigningIn](QWidget *dialog) {
        hiddenWhileSigningIn = !frmMain::instance().isVisible();
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")), QStringLiteral("qorel"));
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("qorel"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
    clickButton(QStringLiteral("12"));
    QVERIFY(hiddenWhileSigningIn);
    QVERIFY(mainWindow().isVisible());
    QCOMPARE(&ribbon(), before);
    QCOMPARE(ribbon().ButtonCount(), buttons);
    // The 5000000 posted while signed out shows as 500.00, and the prefix comes from the newly
    // saved "$, USD", so totals and currency are read again at sign-in.
    QCOMPARE(TotalCredit.toDisplayString(), QStringLiteral("500.00"));
    QCOMPARE(CurrencyPrefix, QStringLiteral("$"));
    QVERIFY(platform->messages.isEmpty());
    QCOMPARE(platform->endCount, 0);
}

void MainWindowTest::logoutThenClosingTheLogInEnds()
{
    openMainWindow(env->createDatabase(true));
    // The log-in dialog is closed without signing in, and that alone ends the program.
    whenModalShown([](QWidget *dialog) { dialog->close(); });
    clickButton(QStringLiteral("12"));
    QCOMPARE(platform->endCount, 1);
    QVERIFY(platform->urls.isEmpty()); // the main window's close step did not run
    // The message texts are joined into the failure text so any that did appear can be read.
    QVERIFY2(platform->messages.isEmpty(), qPrintable(platform->messageTexts().join(u'|')));
}

void MainWindowTest::anotherUserGetsTheirOwnRibbon()
{
    const QString file = env->createDatabase(true);
    {
        auto db = Database::open(file);
        // The second user gets one income and one expense account, each in a category of their
        // own.
        Administration::addUser(*db, 2, QStringLiteral("sam"), QStringLiteral("sam"));
        Administration::addCategory(*db, 70, QStringLiteral("2"), QStringLiteral("Sam's"));
        Administration::addAccount(
            *db, {150, true, 2, 70, QStringLiteral("SAM'S PAY"), {}, QStringLiteral("Pay")});
        Administration::addCategory(*db, 71, QStringLiteral("3"), QStringLiteral("Sam's costs"));
        Administration::addAccount(
            *db, {250, false, 2, 71, QStringLiteral("SAM'S FOOD"), {}, QStringLiteral("Food")});
    }
    openMainWindow(file);
    // Only categories holding one of qorel's accounts: none of sam's frames among them.
    QCOMPARE(ribbon().CatCount(), 6 + 6);
    clickTab(QStringLiteral("2"));
    // On the income tab only the three categories holding the first user's income accounts are
    // shown.
    QCOMPARE(ribbon().shownCategoryCount(), 3);
    QCOMPARE(ribbon().shownButtonKeys().first(), QStringLiteral("101"));
    // The left edge of the first user's first income button is kept to compare with the second
    // user's first button.
    const QRect firstIncomeButton = ribbon().buttonRect(QStringLiteral("101"));
    // An entry form, a password dialog and the cash-flow summary are opened for the first user, so
    // the switch of user can be seen to close them.
    clickButton(QStringLiteral("101"));
    clickButton(QStringLiteral("11"));
    clickButton(QStringLiteral("21"));
    QCOMPARE(openWindows<frmEntry>().size(), 1);
    signInWhenAsked(QStringLiteral("sam"), QStringLiteral("sam"));
    clickButton(QStringLiteral("12"));
    QCOMPARE(CurrentUserID, 2);
    // Nothing of qorel's stays open to act for sam.
    QVERIFY(openWindows<frmEntry>().isEmpty());
    QVERIFY(openWindows<frmChangePassword>().isEmpty());
    QVERIFY(openWindows<frmflow>().isEmpty());
    QCOMPARE(ribbon().ButtonCount(), 19 + 2);
    // 19 fixed buttons plus the second user's two accounts, and 6 fixed categories plus their two
    // categories.
    QCOMPARE(ribbon().CatCount(), 6 + 2);
    clickTab(QStringLiteral("2"));
    QCOMPARE(ribbon().shownCategoryCount(), 1);
    QCOMPARE(ribbon().shownButtonKeys(), QStringList{QStringLiteral("150")});
    // Sam's button stands where a user's first button stands, not after empty frames.
    QCOMPARE(ribbon().buttonRect(QStringLiteral("150")).left(), firstIncomeButton.left());
}

void MainWindowTest::userZeroIsAUserLikeAnyOther()
{
    // A book whose first user has the id 0 (any whole number is a valid id in the file).
    const QString file = env->createDatabase(true);
    {
        auto db = Database::open(file);
        // The user row and their accounts both move to id 0, so the accounts still belong to that
        // user.
        db->execute(QStringLiteral("UPDATE tblUsers SET UserID = 0 WHERE UserID = 1"));
        db->execute(QStringLiteral("UPDATE tblAccounts SET UserID = 0 WHERE UserID = 1"));
        Administration::addUser(*db, 2, QStringLiteral("sam"), QStringLiteral("sam"));
        Administration::addCategory(*db, 70, QStringLiteral("2"), QStringLiteral("Sam's"));
        Administration::addAccount(
            *db, {150, true, 2, 70, QStringLiteral("SAM'S PAY"), {}, QStringLiteral("Pay")});
        // Both of the second user's accounts sit in category 70, so their ribbon gets 6 + 1
        // categories, against 6 + 2 in the previous test.
        Administration::addAccount(
            *db, {250, false, 2, 70, QStringLiteral("SAM'S FOOD"), {}, QStringLiteral("Food")});
    }
    // The same checks run after the first sign-in and after signing back in, so user 0's ribbon
    // must be built in full both times.
    const auto checkZerosRibbon = [] {
        QCOMPARE(CurrentUserID, 0);
        QVERIFY(mainWindow().isLoaded());
        QCOMPARE(ribbon().TabCount(), 4);
        QCOMPARE(ribbon().CatCount(), 6 + 6);
        QCOMPARE(ribbon().ButtonCount(), 19 + 18);
    };
    openMainWindow(file);
    checkZerosRibbon();
    clickButton(QStringLiteral("101"));
    QCOMPARE(openWindows<frmEntry>().size(), 1);

    signInAgain(QStringLiteral("sam"), QStringLiteral("sam"));
    QCOMPARE(CurrentUserID, 2);
    QVERIFY(openWindows<frmEntry>().isEmpty()); // user 0's entry form went
    QCOMPARE(ribbon().CatCount(), 6 + 1);
    QCOMPARE(ribbon().ButtonCount(), 19 + 2);

    signInAgain(QStringLiteral("qorel"), QStringLiteral("qorel"));
    checkZerosRibbon();
    QVERIFY(platform->messages.isEmpty());
}

void MainWindowTest::windowsOfTheRunFollowTheSignedInUser()
{
    const QString file = env->createDatabase(true);
    {
        auto db = Database::open(file);
        Administration::addUser(*db, 2, QStringLiteral("sam"), QStringLiteral("sam"));
        Administration::addCategory(*db, 70, QStringLiteral("2"), QStringLiteral("Sam's"));
        Administration::addAccount(
            *db, {150, true, 2, 70, QStringLiteral("SAM'S PAY"), {}, QStringLiteral("Pay")});
        Administration::addAccount(
            *db, {250, false, 2, 70, QStringLiteral("SAM'S FOOD"), {}, QStringLiteral("Food")});
    }
    // Saved for user "1" only; the second user has no currency saved.
    Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Currency"), QStringLiteral("$, USD"));
    openMainWindow(file);
    // Reads the currency combo and the format combo of the single currency dialog as
    // "name|format".
    const auto currencyShown = [] {
        auto *dialog = &frmCurrency::instance();
        return dialog->findChild<QComboBox *>(QStringLiteral("cmbCurrency"))->currentText() +
               QLatin1Char('|') + dialog->findChild<QComboBox *>(QStringLiteral("cmbfix"))->currentText();
    };
    const auto flowShown = [] {
        return frmflow::instance().findChild<QLabel *>(QStringLiteral("lblIncome"))->text();
    };
    clickButton(QStringLiteral("15"));
    QCOMPARE(currencyShown(), QStringLiteral("US Dollar|$, USD"));
    clickButton(QStringLiteral("21"));
    QVERIFY2(flowShown().endsWith(QStringLiteral(" USD")), qPrintable(flowShown()));
    // The chooser is opened under the first user, so after the switch the already opened window is
    // the one the second user works with.
    openThemeChooser();

    signInAgain(QStringLiteral("sam"), QStringLiteral("sam"));
    // Sam sees sam's own currency, and "Set Currency" saves it for sam alone.
    clickButton(QStringLiteral("15"));
    // With nothing saved for user 2, the dialog shows the rupee default.
    QCOMPARE(currencyShown(), QStringLiteral("Pakistani Rupee|Rs., PKR"));
    QTest::mouseClick(frmCurrency::instance().findChild<QPushButton *>(QStringLiteral("cmdSet")),
                      Qt::LeftButton);
    QCOMPARE(Settings::GetSetting(QStringLiteral("2"), QStringLiteral("Currency")),
             QStringLiteral("Rs., PKR"));
    // The first user's saved currency is left as it was.
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency")), QStringLiteral("$, USD"));
    // The cash-flow summary shows its figures in sam's currency.
    clickButton(QStringLiteral("21"));
    QVERIFY2(flowShown().endsWith(QStringLiteral(" PKR")), qPrintable(flowShown()));
    // A theme picked in the chooser is sam's.
    openThemeChooser();
    QTest::mouseClick(frmTheme::instance().themes[1], Qt::LeftButton);
    QCOMPARE(Settings::GetSetting(QStringLiteral("2"), QStringLiteral("Theme")), QStringLiteral("2"));
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme"), QStringLiteral("none")),
             QStringLiteral("none"));
    QVERIFY(platform->messages.isEmpty());
}

void MainWindowTest::windowsWithoutAPlaceOpenCentredOnTheMainWindow()
{
    openMainWindow(env->createDatabase(true));
    // A known position away from the screen origin, so centring can be told apart from a default
    // place.
    mainWindow().move(120, 90);
    const QPoint centre = mainWindow().frameGeometry().center();
    const QList<std::pair<QString, std::function<QWidget *()>>> windows{
        {QStringLiteral("15"), [] { return &frmCurrency::instance(); }},
        {QStringLiteral("16"), [] { return &frmAboutProgrammer::instance(); }},
        {QStringLiteral("17"), [] { return &frmAboutProduct::instance(); }},
        {QStringLiteral("21"), [] { return &frmflow::instance(); }},
        {QStringLiteral("23"), [] { return &frmExpense::instance(); }},
    };
    for (const auto &[key, windowOf] : windows) {
        clickButton(key);
        QWidget *window = windowOf();
        QVERIFY2(window->isVisible(), qPrintable(key));
        // Frame centres are compared, with three pixels of slack in each direction.
        const QPoint off = window->frameGeometry().center() - centre;
        QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
                 qPrintable(QStringLiteral("%1 off by %2,%3").arg(key).arg(off.x()).arg(off.y())));
    }
    // Shown again, a window opens where the user left it.
    frmCurrency &currency = frmCurrency::instance();
    // Hidden and moved by hand, the dialog then shows where it was put rather than being centred
    // again.
    currency.hide();
    currency.move(30, 40);
    clickButton(QStringLiteral("15"));
    QCOMPARE(currency.pos(), QPoint(30, 40));
    // The theme chooser keeps its own place.
    openThemeChooser();
    QCOMPARE(frmTheme::instance().pos(), QPoint(290, 211));
}

void MainWindowTest::screenshots()
{
    openMainWindow(env->createDatabase(true));
    // A fixed size keeps the screenshots the same from run to run.
    mainWindow().resize(1100, 560);
    for (int theme = 1; theme <= 3; ++theme) {
        // setTheme is called directly, not through the ribbon button, to picture each of the three
        // themes in turn.
        mainWindow().setTheme(theme);
        saveScreenshot(&mainWindow(), QStringLiteral("main-window-theme-%1").arg(theme));
    }
    clickTab(QStringLiteral("2"));
    saveScreenshot(&mainWindow(), QStringLiteral("main-window-income-tab"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
