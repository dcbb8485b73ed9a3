// The first run: the Welcome window that makes or opens a book when none is found, the log-in
// that follows it, finding the book again on the next start, and "Open Another Book".

#include "app/Administration.h"
#include "app/BookLocation.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmCurrency.h"
#include "forms/frmEntry.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"
#include "forms/frmServerBook.h"
#include "forms/frmWelcome.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using Icon = Platform::Icon;
using namespace Module1;

namespace {

// Runs the action once a modal window of the type comes up (exec() blocks the test).
template <typename Window>
void whenShown(std::function<void(Window *)> action)
{
    // Polls the active modal widget every 10 ms and returns at once. It must therefore be called
    // before the call whose exec() blocks. The heap timer deletes itself through deleteLater(),
    // either once the action has run or after 20000 ms (20 s) of waiting.
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        // qobject_cast gives null when the modal widget is of another type, so a different dialog
        // that comes up first only keeps the polling going.
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // Waiting for activation lets the key presses and clicks sent by the action reach this
            // window rather than the one behind it.
            QTest::qWaitForWindowActive(window);
            action(window);
            // A failed check must not leave the test waiting on a window nobody closes.
            if (QTest::currentTestFailed() && window->isVisible())
                static_cast<QDialog *>(window)->reject();
        } else if (clock->elapsed() > 20000) {
            // After 20 seconds the poll only stops and warns; it closes no window itself.
            timer->stop();
            timer->deleteLater();
            QWidget *modal = QApplication::activeModalWidget();
            qWarning("whenShown: the expected window did not come up (the modal window is %s)",
                     modal ? modal->metaObject()->className() : "none");
        }
    });
    // The first check runs 10 ms after this call, well after the caller has gone on to open the
    // window.
    timer->start(10);
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    // findChild searches every descendant by object name, so nested widgets are found too. A
    // missing name ends the whole test run through qFatal instead of returning a null pointer for
    // a check.
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

void click(QWidget *window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

void retype(QWidget *window, const char *box, const QString &text)
{
    // Select-all followed by one Backspace empties the box, so the text typed next replaces the
    // old contents instead of adding to them. Every change arrives as a real key event.
    auto *edit = child<QLineEdit>(window, box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// Fills the "Create a new cash book" page and presses its Create button.
void createBook(QWidget *welcome, const QString &path, const QString &name, const QString &password,
                const QString &again)
{
    // The four boxes are filled first, and only the last step presses Create, so the window sees
    // all of the input at once.
    retype(welcome, "txtBookFile", path);
    retype(welcome, "txtUserName", name);
    retype(welcome, "txtPassword", password);
    retype(welcome, "txtPasswordAgain", again);
    click(welcome, "cmdCreateBook");
}

// Chooses the file in the next file dialog and presses Enter there, as a user who picked it.
void chooseInFileDialog(const QString &file, std::function<void()> then = {})
{
    // Only registers the handler. Something the caller does next must bring up the file dialog.
    // setDirectory followed by selectFile puts the bare file name in the dialog's name box, which
    // Return then confirms.
    whenShown<QFileDialog>([file, then](QFileDialog *dialog) {
        dialog->setDirectory(QFileInfo(file).absolutePath());
        dialog->selectFile(QFileInfo(file).fileName());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // A failed QVERIFY returns from this lambda only, so the dialog would stay open until the
        // reject after the action.
        QVERIFY(name);
        name->setFocus();
        // The follow-up runs before Return is pressed, so a handler it registers (for example a
        // log-in) is already polling when accepting the file leads to the next modal window.
        if (then)
            then();
        QTest::keyClick(name, Qt::Key_Return);
        // If Return did not accept the name, the dialog is rejected so that the blocked caller can
        // go on.
        if (dialog->isVisible()) {
            qWarning("the file dialog is still open: \"%s\"", qPrintable(name->text()));
            dialog->reject();
        }
    });
}

// Records what the log-in window shows before touching it. The given name is typed only when the
// name box comes up empty, so a name filled in by the program is kept and reported through
// shownName.
void signInWhenAsked(const QString &name, const QString &password, QString *shownName = nullptr,
                     bool *hintShown = nullptr)
{
    whenShown<frmLogIn>([=](frmLogIn *dialog) {
        auto *userName = child<QLineEdit>(dialog, "txtUserName");
        if (shownName)
            *shownName = userName->text();
        if (hintShown)
            *hintShown = child<QLabel>(dialog, "lblHint")->isVisible();
        // With a non-empty box the name argument is ignored, and only the password is typed.
        if (userName->text().isEmpty())
            typeText(userName, name);
        typeText(child<QLineEdit>(dialog, "txtPassword"), password);
        click(dialog, "cmdLogIN");
    });
}

// The button key is looked up before each tab click. Tabs "1" to "4" are clicked in turn until the
// button's rectangle is valid, so a button already on view costs no click.
void clickRibbonButton(const QString &key)
{
    Ribbon &ribbon = *frmMain::instance().ribbon();
    for (const QString &tab :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}) {
        if (ribbon.buttonRect(key).isValid())
            break;
        QTest::mouseClick(&ribbon, Qt::LeftButton, {}, ribbon.tabRect(tab).center());
    }
    // Checked once more after the loop, because the check for the last tab clicked has not run
    // yet.
    const QRect r = ribbon.buttonRect(key);
    QVERIFY2(r.isValid(), qPrintable(key));
    // The pointer is moved over the button before the click, as a user's pointer would be.
    QTest::mouseMove(&ribbon, r.center());
    QTest::mouseClick(&ribbon, Qt::LeftButton, {}, r.center());
}

// Lists plain files only, sorted by name, with folders left out. The tests use it to check that a
// folder holds nothing or exactly the expected files.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files << file.fileName();
    return files;
}

} // namespace

// Each slot with a _data partner runs once per row that the partner adds. init() and cleanup()
// wrap every one of those runs.
class WelcomeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunCreatesSignsInAndFindsTheBookAgain();
    void cancelEndsQuietly_data();
    void cancelEndsQuietly();
    void badInputIsRefusedAndLeavesNoFile_data();
    void badInputIsRefusedAndLeavesNoFile();
    void openTakesOnlyACashBook_data();
    void openTakesOnlyACashBook();
    void namedBookThatIsMissingStillEnds();
    void logInHintOnlyForTheDefaultUser();
    void openAnotherBookSwitchesAndRemembers();
    void openAnotherBookRefusesAForeignFile();
    void booksOnAServer();
    void screenshots();

private:
    // Made afresh for each test function and data row in init(), and dropped in cleanup().
    std::unique_ptr<TestEnvironment> env;
    // Collects the message boxes and the times the program ended, for the tests to read back.
    std::unique_ptr<RecordingPlatform> platform;
    // The folder under the XDG_DATA_HOME set in init(). The cancel test checks that it never comes
    // into being.
    QString dataFolder() const { return env->path(QStringLiteral("data/tillwise")); }
};

void WelcomeTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void WelcomeTest::init()
{
    // Runs before every test and every data row, so no book, setting or message carries over from
    // one to the next.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    // A new machine user: no book anywhere, the data folder inside the test's own folder.
    qputenv("XDG_DATA_HOME", env->path(QStringLiteral("data")).toUtf8());
    // An empty database path makes StartProgram look for a book itself instead of reusing one from
    // an earlier test.
    SetDatabasePath(QString());
}

void WelcomeTest::cleanup()
{
    // Both windows are held as single instances. Destroying them here gives the next test new
    // windows with none of this test's state.
    frmCurrency::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void WelcomeTest::firstRunCreatesSignsInAndFindsTheBookAgain()
{
    // The sentinels tell "log-in window never shown" apart from "shown with an empty name".
    // hintShown starts true, so only the log-in window can make it false.
    QString shownName = QStringLiteral("(not asked)");
    bool hintShown = true;
    // Registered before StartProgram, which blocks inside the Welcome window's exec().
    whenShown<frmWelcome>([&](frmWelcome *welcome) {
        QCOMPARE(welcome->windowTitle(), QStringLiteral("Welcome"));
        QCOMPARE(child<QPushButton>(welcome, "cmdCreate")->text(), QStringLiteral("Create a new cash book"));
        QCOMPARE(child<QPushButton>(welcome, "cmdOpen")->text(), QStringLiteral("Open an existing book…"));
        // The Create button switches the window to the page with the book file, user, password and
        // currency boxes checked below.
        click(welcome, "cmdCreate");
        // The new book goes to the user's data folder unless the user names another place.
        QCOMPARE(child<QLineEdit>(welcome, "txtBookFile")->text(), BookLocation::defaultBook());
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(welcome, "txtUserName"));
        QVERIFY(child<QCheckBox>(welcome, "chkExampleAccounts")->isChecked());
        auto *currency = child<QComboBox>(welcome, "cmbCurrency");
        currency->setFocus();
        QTest::keyClick(currency, Qt::Key_Down); // Pakistani Rupee, then US Dollar
        QCOMPARE(currency->currentText(), QStringLiteral("US Dollar ($, USD)"));
        // Registered inside the Welcome action, before Create is pressed, so it is already polling
        // when the log-in window follows the Welcome window.
        signInWhenAsked(QString(), QStringLiteral("open sesame"), &shownName, &hintShown);
        typeText(child<QLineEdit>(welcome, "txtUserName"), QStringLiteral("Anna"));
        typeText(child<QLineEdit>(welcome, "txtPassword"), QStringLiteral("open sesame"));
        typeText(child<QLineEdit>(welcome, "txtPasswordAgain"), QStringLiteral("open sesame"));
        click(welcome, "cmdCreateBook");
    });
    // The checks below run once StartProgram has returned with the main window up.
    StartProgram(QString());

    QCOMPARE(platform->messageTexts(), QStringList());
    // An end count of 0 means the program did not end after the Welcome window closed.
    QCOMPARE(platform->endCount, 0);
    QCOMPARE(shownName, QStringLiteral("Anna")); // filled in from the Welcome window
    QVERIFY(!hintShown);                         // the book has no default user
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(DatabasePath(), BookLocation::defaultBook());
    QCOMPARE(BookLocation::lastBook(), BookLocation::defaultBook());
    QCOMPARE(CurrencyPrefix, QStringLiteral("$"));
    QCOMPARE(CurrencySuffix, QStringLiteral("USD"));

    // One entry on the first example account.
    clickRibbonButton(QStringLiteral("101"));
    // The entry window is found among the top-level widgets. If several are visible, the last one
    // listed is taken.
    frmEntry *entry = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<frmEntry *>(w); e && e->isVisible())
            entry = e;
    QVERIFY(entry);
    retype(entry, "txtAmount", QStringLiteral("1500"));
    retype(entry, "txtDescription", QStringLiteral("first pay"));
    click(entry, "cmdAdd");
    QCOMPARE(platform->messageTexts(),
             QStringList{QStringLiteral("Entry has successfully been added to account.")});

    // The program ends and starts again: the book is found without asking.
    EndProgram();
    frmMain::destroyInstance();
    ResetGlobalState();
    SetDatabasePath(QString());
    platform->clear();
    shownName = QStringLiteral("(not asked)");
    // shownName is reset above so that the comparison with an empty string proves the log-in
    // window came up again, and that it did so without a name.
    signInWhenAsked(QStringLiteral("anna"), QStringLiteral("open sesame"), &shownName, &hintShown);
    StartProgram(QString());
    QCOMPARE(platform->messageTexts(), QStringList());
    QCOMPARE(shownName, QString());
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(DatabasePath(), BookLocation::defaultBook());
    // The balance of 1500 on account 101 shows that the entry made before the restart is in the
    // book that was found again.
    QCOMPARE(GetBalance(101, true), Money::fromWhole(1500));
}

void WelcomeTest::cancelEndsQuietly_data()
{
    // One row cancels from the first page and the other from the create page after typing a name.
    // Both must end the program without a message.
    QTest::addColumn<bool>("onCreatePage");
    QTest::newRow("first page") << false;
    QTest::newRow("after starting a new book") << true;
}

void WelcomeTest::cancelEndsQuietly()
{
    QFETCH(bool, onCreatePage);
    whenShown<frmWelcome>([onCreatePage](frmWelcome *welcome) {
        if (onCreatePage) {
            click(welcome, "cmdCreate");
            typeText(child<QLineEdit>(welcome, "txtUserName"), QStringLiteral("Anna"));
            click(welcome, "cmdCancelCreate");
        } else {
            click(welcome, "cmdCancel");
        }
    });
    StartProgram(QString());
    QCOMPARE(platform->messageTexts(), QStringList());
    // An end count of 1 means cancelling ends the program once.
    QCOMPARE(platform->endCount, 1);
    // Not even the data folder may be made when no book was created.
    QVERIFY(!QFileInfo::exists(dataFolder()));
    // No last book is remembered, so the next start shows the Welcome window again.
    QCOMPARE(BookLocation::lastBook(), QString());
}

void WelcomeTest::badInputIsRefusedAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // "@" stands for this run's books folder and is replaced in both the path and the expected
    // message. Rows using ok fail only on the field under test.
    const QString ok = QStringLiteral("@/Main.mdb");
    QTest::newRow("no name") << ok << ""
                             << "pw"
                             << "pw"
                             << "Please enter a user name: it cannot be empty or only spaces."
                             << "txtUserName";
    QTest::newRow("name of spaces") << ok << "   "
                                    << "pw"
                                    << "pw"
                                    << "Please enter a user name: it cannot be empty or only spaces."
                                    << "txtUserName";
    QTest::newRow("no password") << ok << "anna"
                                 << ""
                                 << ""
                                 << "Please enter a password: it cannot be empty or only spaces."
                                 << "txtPassword";
    QTest::newRow("password of spaces") << ok << "anna"
                                        << "   "
                                        << "   "
                                        << "Please enter a password: it cannot be empty or only spaces."
                                        << "txtPassword";
    QTest::newRow("passwords differ") << ok << "anna"
                                      << "pw"
                                      << "pW"
                                      << "The two passwords differ. Please type the same password twice."
                                      << "txtPassword";
    // The bare folder path names a folder instead of a file, so the message quotes the folder and
    // sends focus back to the book file box.
    QTest::newRow("a folder") << "@"
                              << "anna"
                              << "pw"
                              << "pw"
                              << "\"@\" is a folder. Choose a file name for the cash book."
                              << "txtBookFile";
    // A path under /proc, where the book cannot be made. The check below confirms that no file was
    // left there.
    QTest::newRow("a folder nobody may write")
        << "/proc/Main.mdb"
        << "anna"
        << "pw"
        << "pw"
        << "The cash book \"/proc/Main.mdb\" could not be made, and nothing "
           "was left behind."
        << "txtBookFile";
}

void WelcomeTest::badInputIsRefusedAndLeavesNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The folder is made empty before the window opens, so any file found in it afterwards came
    // from the refused attempt.
    const QString folder = env->path(QStringLiteral("books"));
    QDir().mkpath(folder);
    path.replace(u'@', folder);
    message.replace(u'@', folder);

    // Opened directly instead of through StartProgram, so result(), bookPath() and userName() can
    // be read while the window is still up.
    frmWelcome welcome;
    welcome.show();
    QVERIFY(QTest::qWaitForWindowActive(&welcome));
    click(&welcome, "cmdCreate");
    createBook(&welcome, path, name, password, again);

    // Exactly one warning per refused input, with the exclamation icon and the create page's
    // title.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Create a Cash Book"));
    // Only the start of the text is compared, so the message may say more after it. On failure the
    // full text is printed.
    QVERIFY2(platform->messages[0].text.startsWith(message), qPrintable(platform->messages[0].text));
    QVERIFY(welcome.isVisible());
    // result() stays at Rejected (0), the initial result of a QDialog, because refused input
    // neither accepts nor closes the window.
    QCOMPARE(welcome.result(), int(QDialog::Rejected));
    // Focus moves to the box the user has to correct, for example txtPassword when the two
    // passwords differ.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(filesIn(folder), QStringList());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/Main.mdb")));

    // Put right, the same window makes the book.
    platform->clear();
    // The same window is used again with good values. A refusal must leave it able to create the
    // book and to accept.
    createBook(&welcome, folder + QStringLiteral("/Main.mdb"), QStringLiteral("anna"), QStringLiteral("pw"),
               QStringLiteral("pw"));
    QCOMPARE(platform->messageTexts(), QStringList());
    QCOMPARE(welcome.result(), int(QDialog::Accepted));
    QCOMPARE(welcome.bookPath(), folder + QStringLiteral("/Main.mdb"));
    QCOMPARE(welcome.userName(), QStringLiteral("anna"));
}

void WelcomeTest::openTakesOnlyACashBook_data()
{
    QTest::addColumn<bool>("isBook");
    QTest::newRow("a cash book") << true;
    QTest::newRow("a file of another kind") << false;
}

void WelcomeTest::openTakesOnlyACashBook()
{
    QFETCH(bool, isBook);
    // Shop.mdb is a real book. notes.mdb has the same extension but holds plain text, so the
    // window has to decide by content rather than by name.
    const QString book = env->createDatabase(true, QStringLiteral("Shop.mdb"));
    const QString notABook = env->path(QStringLiteral("notes.mdb"));
    {
        QFile file(notABook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("shopping list: bread, milk\n");
    }
    frmWelcome welcome;
    welcome.show();
    QVERIFY(QTest::qWaitForWindowActive(&welcome));
    // The file-dialog handler is registered before Open is pressed, because the dialog blocks that
    // click.
    chooseInFileDialog(isBook ? book : notABook);
    click(&welcome, "cmdOpen");

    if (isBook) {
        QCOMPARE(platform->messageTexts(), QStringList());
        QCOMPARE(welcome.result(), int(QDialog::Accepted));
        QCOMPARE(welcome.bookPath(), book);
        // Opening a book asks for no user name, so userName() stays empty.
        QCOMPARE(welcome.userName(), QString());
        return;
    }
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Open a Cash Book"));
    QVERIFY2(platform->messages[0].text.startsWith(
                 QStringLiteral("\"notes.mdb\" is not a cash book that Quillory Tillwise can open.")),
             qPrintable(platform->messages[0].text));
    QVERIFY(welcome.isVisible());
    QCOMPARE(welcome.bookPath(), QString());
    // The refused file must keep its exact bytes.
    QFile file(notABook); // the foreign file is left exactly as it was, and alone
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("shopping list: bread, milk\n"));
    // The refused file must also have no companion file. With the case-sensitive QDir::Name sort,
    // "Shop.mdb" ('S' is 0x53) sorts before "notes.mdb" ('n' is 0x6E).
    QCOMPARE(filesIn(env->path(QString())),
             (QStringList{QStringLiteral("Shop.mdb"), QStringLiteral("notes.mdb")}));
}

void WelcomeTest::namedBookThatIsMissingStillEnds()
{
    // A book named on the command line is never replaced by the Welcome window, nor by
    // another book, even when the default book exists.
    Administration::createCashBook({BookLocation::defaultBook()});
    const QString missing = env->path(QStringLiteral("gone.mdb"));
    StartProgram(missing);
    // A single Information message names the missing file. With an end count of 1 and no file
    // created, the program has ended without falling back to the default book created above.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].text,
             QStringLiteral("The database file \"%1\" does not exist.").arg(missing));
    QCOMPARE(platform->endCount, 1);
    QVERIFY(!QFileInfo::exists(missing));
}

void WelcomeTest::logInHintOnlyForTheDefaultUser()
{
    // The book from env->createDatabase() shows the hint with its fixed text. The scoped block
    // destroys this log-in window before the second one is made.
    env->useDatabase(env->createDatabase());
    {
        frmLogIn dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *hint = child<QLabel>(&dialog, "lblHint");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("* Default username is password is [qorel]."));
    }
    // Other.mdb is made with its own user "anna", and for it the hint must stay hidden.
    const QString other = env->path(QStringLiteral("Other.mdb"));
    Administration::createCashBook({other, QStringLiteral("anna"), QStringLiteral("pw")});
    env->useDatabase(other);
    frmLogIn dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!child<QLabel>(&dialog, "lblHint")->isVisible());
}

void WelcomeTest::openAnotherBookSwitchesAndRemembers()
{
    // The first book is made with the example accounts and the second with only the user ben. The
    // two books therefore differ in their number of ribbon buttons.
    const QString first = env->createDatabase(true, QStringLiteral("First.mdb"));
    const QString second = env->path(QStringLiteral("Second.mdb"));
    Administration::createCashBook({second, QStringLiteral("ben"), QStringLiteral("b")});
    // Registered before StartProgram, so the log-in for the first book is answered with the name
    // and password qorel.
    signInWhenAsked(QStringLiteral("qorel"), QStringLiteral("qorel"));
    StartProgram(first);
    QVERIFY(frmMain::instance().isVisible());
    // With the first book open the ribbon has 19 + 18 = 37 buttons. After the switch to the book
    // without accounts it has 19, so the 18 are tied to the first book.
    QCOMPARE(frmMain::instance().ribbon()->ButtonCount(), 19 + 18);
    QCOMPARE(BookLocation::lastBook(), first);

    QString shownName = QStringLiteral("(not asked)");
    // The follow-up registers the log-in for the second book before Return accepts the file, so it
    // is already polling when that window comes up.
    chooseInFileDialog(second,
                       [&] { signInWhenAsked(QStringLiteral("ben"), QStringLiteral("b"), &shownName); });
    // In these tests, button "10" brings up the file dialog of "Open Another Book".
    clickRibbonButton(QStringLiteral("10"));

    // An empty shownName means the log-in for the new book came up without a name filled in.
    QCOMPARE(shownName, QString());
    QCOMPARE(DatabasePath(), second);
    QCOMPARE(BookLocation::lastBook(), second);
    QVERIFY(frmMain::instance().isVisible());
    // The ribbon shows the second book, which has no accounts: nothing of the first is left.
    QCOMPARE(frmMain::instance().ribbon()->ButtonCount(), 19);
    // The second of the two messages is the accounts-list error, and the program does not end
    // because of it.
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(platform->messages[1].title, QStringLiteral("Error getting accounts list"));
    QCOMPARE(platform->endCount, 0);
}

void WelcomeTest::openAnotherBookRefusesAForeignFile()
{
    // A real book and an 8 by 8 PNG picture. The picture is the file chosen in "Open Another
    // Book".
    const QString book = env->createDatabase(true);
    const QString picture = env->path(QStringLiteral("holiday.png"));
    QVERIFY(QPixmap(8, 8).save(picture));
    signInWhenAsked(QStringLiteral("qorel"), QStringLiteral("qorel"));
    StartProgram(book);
    QVERIFY(frmMain::instance().isVisible());

    chooseInFileDialog(picture);
    clickRibbonButton(QStringLiteral("10"));
    // Exactly one message, which refuses the picture by its file name.
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.startsWith(
        QStringLiteral("\"holiday.png\" is not a cash book that Quillory Tillwise can open.")));
    // Still signed in to the same book.
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(DatabasePath(), book);
    QCOMPARE(BookLocation::lastBook(), book);
    // The connection is still open and the user id is still 1, so the refusal did not sign the
    // user out or close the book.
    QVERIFY(DbConnection);
    QCOMPARE(CurrentUserID, 1);
}

// A book on a server, from the Welcome window and from "Open Another Book": its address is
// checked before it is taken, the main window's title names it, and it is the book next time.
void WelcomeTest::booksOnAServer()
{
    // shop is made as a full book with the example accounts. empty is a database on the same
    // server with no cash book made in it.
    TestServer server;
    const QString shop = server.createDatabase(QStringLiteral("shop"));
    Administration::NewBook made{shop, QStringLiteral("ayesha"), QStringLiteral("a1")};
    made.exampleAccounts = true;
    Administration::createCashBook(made);
    const QString empty = server.createDatabase(QStringLiteral("empty"));

    // Each refused address leaves its message text here, and both are checked after StartProgram
    // returns.
    QStringList said;
    whenShown<frmWelcome>([&](frmWelcome *welcome) {
        QCOMPARE(child<QPushButton>(welcome, "cmdServer")->text(),
                 QStringLiteral("Open a book on a server…"));
        whenShown<frmServerBook>([&](frmServerBook *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Open a Book on a Server"));
            // "shop.mdb" is refused as not being a server address. The empty database is refused
            // as not being a cash book. After each, the window stays open.
            for (const QString &address : {QStringLiteral("shop.mdb"), empty}) {
                retype(window, "txtAddress", address);
                click(window, "cmdOK");
                QVERIFY(window->isVisible());
                said << platform->messages.last().text;
            }
            // Return in the address box confirms the address just as OK does.
            retype(window, "txtAddress", shop);
            QTest::keyClick(child<QLineEdit>(window, "txtAddress"), Qt::Key_Return);
        });
        click(welcome, "cmdServer");
    });
    // Registered before StartProgram and answered after the server window closes, with the user
    // made in shop.
    signInWhenAsked(QStringLiteral("ayesha"), QStringLiteral("a1"));
    StartProgram(QString());
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[0].startsWith(QStringLiteral("That is not the address of a book on a server.")),
             qPrintable(said[0]));
    QVERIFY2(said[1].contains(QStringLiteral("is not a Quillory Tillwise cash book")), qPrintable(said[1]));
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(DatabasePath(), shop);
    QCOMPARE(BookLocation::lastBook(), shop);
    // find() returning shop means the server book is also the one found on the next start.
    QCOMPARE(BookLocation::find(), shop);
    const QString name = TestServer::databaseName(shop);
    QCOMPARE(frmMain::instance().windowTitle(),
             QStringLiteral("Quillory Tillwise - %1 on this computer").arg(name));

    // From the file window of "Open Another Book": its button asks for a server's address.
    const QString other = server.createDatabase(QStringLiteral("other"));
    // A second server book with its own user ben, to which "Open Another Book" switches.
    Administration::createCashBook({other, QStringLiteral("ben"), QStringLiteral("b")});
    // The server window is reached through the file dialog's cmdServerBook button, so this nested
    // handler is registered before that click.
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        whenShown<frmServerBook>([&](frmServerBook *window) {
            retype(window, "txtAddress", other);
            // Registered before OK is pressed, because the log-in follows the server window.
            signInWhenAsked(QStringLiteral("ben"), QStringLiteral("b"));
            click(window, "cmdOK");
        });
        click(dialog, "cmdServerBook");
    });
    clickRibbonButton(QStringLiteral("10"));
    QCOMPARE(DatabasePath(), other);
    // ben is the only user made in that book, and id 1 belongs to that user.
    QCOMPARE(CurrentUserID, 1);
    QCOMPARE(frmMain::instance().windowTitle(),
             QStringLiteral("Quillory Tillwise - %1 on this computer").arg(TestServer::databaseName(other)));
    QCOMPARE(platform->endCount, 0);
}

void WelcomeTest::screenshots()
{
    // Saves two images: the first page, and the create page with a name typed.
    frmWelcome welcome;
    welcome.show();
    QVERIFY(QTest::qWaitForWindowExposed(&welcome));
    saveScreenshot(&welcome, QStringLiteral("welcome"));
    click(&welcome, "cmdCreate");
    typeText(child<QLineEdit>(&welcome, "txtUserName"), QStringLiteral("Anna"));
    saveScreenshot(&welcome, QStringLiteral("welcome-create"));
}

// QTEST_MAIN supplies main(). The moc file is included because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(WelcomeTest)
#include "tst_welcome.moc"
