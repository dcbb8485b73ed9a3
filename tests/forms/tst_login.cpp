// The log-in dialog with real keys and clicks, and start-up through Main.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "app/Settings.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <sodium.h>

using Icon = Platform::Icon;

namespace {

// Owns a real log-in dialog together with its controls, found by object name. The dialog is
// declared first, so it is built before the findChild initializers below run; members are
// initialized in declaration order.
struct LogInWindow
{
    frmLogIn dialog;
    QLineEdit *userName = dialog.findChild<QLineEdit *>(QStringLiteral("txtUserName"));
    QLineEdit *password = dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QPushButton *logIn = dialog.findChild<QPushButton *>(QStringLiteral("cmdLogIN"));
    QPushButton *close = dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"));

    // The window is shown, exposed, activated and its name box focused, so the key events that
    // follow go to an active window.
    LogInWindow()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        userName->setFocus();
    }
    // Focusing the box first sends the typed text to that box, whichever box had focus before.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        typeText(box, text);
    }
    // Signs in by clicking Log In, never by pressing Enter.
    void signIn(const QString &name, const QString &pass)
    {
        type(userName, name);
        type(password, pass);
        QTest::mouseClick(logIn, Qt::LeftButton);
    }
};

// Opens the book file on its own handle, adds the user row with a chosen id, and drops the handle
// at the end of the function.
void addUserRow(const QString &databasePath, int id, const QString &name, const QString &password)
{
    auto db = Database::open(databasePath);
    Administration::addUser(*db, id, name, password);
}

} // namespace

class LogInTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheLogInDialog();
    void emptyNameIsRefused();
    void signIn_data();
    void signIn();
    void twoRowsOfOneNameEachSignIn();
    void rejectedAttemptKeepsFocusUntilThePasswordChanges();
    void enterMovesFocusOnlyFromFilledBoxes();
    void focusedBoxIsHighlightedAndSelected();
    void rowWithoutPasswordNeverSignsIn();
    void hashOfTheOlderSettingIsReplacedAtSignIn();
    void noUsersEndsTheProgram();
    void closeEndsTheProgram();

    void startUpFailuresShowOneMessageAndEnd_data();
    void startUpFailuresShowOneMessageAndEnd();
    void closingTheLogInEndsSilently();
    void signingInShowsTheMainWindow();
    void currencySettingOfTheSignedInUser_data();
    void currencySettingOfTheSignedInUser();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void LogInTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void LogInTest::init()
{
    // No book is chosen here; each test creates and selects its own.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
}

void LogInTest::cleanup()
{
    // The main window singleton is destroyed, since the start-up tests through Main can create it.
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void LogInTest::showsTheLogInDialog()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    QCOMPARE(w.dialog.windowTitle(), QStringLiteral("Log In"));
    // The size and positions are checked to the pixel, so any change to the form's layout shows up
    // here.
    QCOMPARE(w.dialog.size(), QSize(344, 130));
    QCOMPARE(w.userName->geometry(), QRect(184, 16, 153, 23));
    QCOMPARE(w.password->geometry(), QRect(184, 48, 153, 23));
    QCOMPARE(w.logIn->geometry(), QRect(176, 96, 81, 25));
    QCOMPARE(w.close->geometry(), QRect(264, 96, 73, 25));
    QCOMPARE(w.logIn->text(), QStringLiteral("Log In"));
    QCOMPARE(w.close->text(), QStringLiteral("&Close"));
    QCOMPARE(w.dialog.findChild<QLabel *>(QStringLiteral("lblHint"))->text(),
             QStringLiteral("* Default username is password is [qorel]."));
    QCOMPARE(w.password->echoMode(), QLineEdit::Password);
    // The password box masks each character with '*' through the style hint, not through its own
    // settings.
    QCOMPARE(w.password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w.password),
             int('*'));
    QVERIFY(w.logIn->font().bold());
    QVERIFY(w.userName->text().isEmpty() && w.password->text().isEmpty());
    // A new dialog is not authenticated and holds user id 0.
    QVERIFY(!w.dialog.Authenticated);
    QCOMPARE(w.dialog.iUserID, 0);
    // Tab order: name, password, Log In, Close.
    QTest::keyClick(w.userName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.password);
    QTest::keyClick(w.password, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.logIn);
    QTest::keyClick(w.logIn, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.close);
    saveScreenshot(&w.dialog, QStringLiteral("login"));
}

void LogInTest::emptyNameIsRefused()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    w.type(w.password, QStringLiteral("qorel"));
    QTest::mouseClick(w.logIn, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    // The message has an Information icon, focus goes back to the name box, and the program does
    // not end.
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Log In"));
    QCOMPARE(platform->messages[0].text, QStringLiteral("Please enter the username"));
    QCOMPARE(QApplication::focusWidget(), w.userName);
    QVERIFY(!w.dialog.Authenticated);
    QCOMPARE(platform->endCount, 0);
}

void LogInTest::signIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("userId"); // 0 = refused
    // Names match whatever their case, but passwords match exactly. A trailing space in the name
    // is kept, so it fails; a name of spaces is refused. Apostrophes and SQL-like text are plain
    // characters.
    QTest::newRow("default user") << "qorel"
                                  << "qorel" << 1;
    QTest::newRow("name in capitals") << "QOREL"
                                      << "qorel" << 1;
    QTest::newRow("password in capitals") << "qorel"
                                          << "QOREL" << 0;
    QTest::newRow("trailing space in name") << "qorel "
                                            << "qorel" << 0;
    QTest::newRow("name of spaces") << "   "
                                    << "qorel" << 0;
    QTest::newRow("wrong password") << "qorel"
                                    << "qore" << 0;
    QTest::newRow("apostrophes") << "o'neil"
                                 << "it's me" << 7;
    QTest::newRow("unicode name in capitals") << "ZOË"
                                              << "пароль" << 8;
    QTest::newRow("sql in the name") << "' OR '1'='1"
                                     << "x" << 0;
}

void LogInTest::signIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, userId);
    const QString file = env->createDatabase();
    // Each new book gets users 7 and 8 besides the default user, whose id is 1.
    addUserRow(file, 7, QStringLiteral("O'Neil"), QStringLiteral("it's me"));
    addUserRow(file, 8, QStringLiteral("Zoë"), QStringLiteral("пароль"));
    env->useDatabase(file);
    LogInWindow w;
    w.signIn(name, password);
    // A success hides the dialog and shows no message. A failure shows one Exclamation message and
    // keeps the dialog open.
    QCOMPARE(w.dialog.Authenticated, userId != 0);
    if (userId != 0) {
        QCOMPARE(w.dialog.iUserID, userId);
        QVERIFY(!w.dialog.isVisible());
        QVERIFY(platform->messages.isEmpty());
    } else {
        QCOMPARE(platform->messages.size(), 1);
        QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
        QCOMPARE(platform->messages[0].title, QStringLiteral("Log In"));
        QCOMPARE(platform->messages[0].text, QStringLiteral("Invalid username or password"));
        QVERIFY(w.dialog.isVisible());
    }
    // Neither outcome ends the program.
    QCOMPARE(platform->endCount, 0);
}

// The two names differ only in case, and "SAM" matches both of them. The password decides which
// row signs in: "first" gives id 3 and "second" gives id 4.
void LogInTest::twoRowsOfOneNameEachSignIn()
{
    const QString file = env->createDatabase();
    addUserRow(file, 3, QStringLiteral("sam"), QStringLiteral("first"));
    addUserRow(file, 4, QStringLiteral("Sam"), QStringLiteral("second"));
    env->useDatabase(file);
    for (const auto &[password, id] :
         {std::pair{QStringLiteral("first"), 3}, std::pair{QStringLiteral("second"), 4}}) {
        // Each pass uses a new dialog, so the first sign-in leaves no state behind for the second.
        LogInWindow w;
        w.signIn(QStringLiteral("SAM"), password);
        QVERIFY(w.dialog.Authenticated);
        QCOMPARE(w.dialog.iUserID, id);
    }
}

void LogInTest::rejectedAttemptKeepsFocusUntilThePasswordChanges()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    // The flag is empty before anything is typed, "0" once a password has been typed, and "1"
    // after a rejection.
    QCOMPARE(w.dialog.rejectedFlag(), QString());
    w.type(w.userName, QStringLiteral("qorel"));
    w.type(w.password, QStringLiteral("wrong"));
    QCOMPARE(w.dialog.rejectedFlag(), QStringLiteral("0"));
    // Enter in the password box moves on to Log In; the next Enter presses it.
    QTest::keyClick(w.password, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.logIn);
    QTest::keyClick(w.logIn, Qt::Key_Return);
    QCOMPARE(platform->messageTexts(), QStringList{QStringLiteral("Invalid username or password")});
    QCOMPARE(w.dialog.rejectedFlag(), QStringLiteral("1"));
    // After a rejection, focus goes back to the password box with its whole text selected, so
    // typing replaces it.
    QCOMPARE(QApplication::focusWidget(), w.password);
    QCOMPARE(w.password->selectedText(), QStringLiteral("wrong"));
    // The release of the Enter that closed the message reaches the password box: it stays.
    QTest::keyRelease(w.password, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.password);
    // A new password clears the flag; Enter moves on again and signs in.
    QTest::keyClicks(w.password, QStringLiteral("qorel"));
    QCOMPARE(w.dialog.rejectedFlag(), QStringLiteral("0"));
    QTest::keyClick(w.password, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.logIn);
    QTest::keyClick(w.logIn, Qt::Key_Return);
    QVERIFY(w.dialog.Authenticated);
    // The successful sign-in adds no message; the one message left is the earlier rejection.
    QCOMPARE(platform->messages.size(), 1);
}

void LogInTest::enterMovesFocusOnlyFromFilledBoxes()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    QTest::keyClick(w.userName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.userName);
    // Return and Enter behave the same way: focus moves on only when the box holds something other
    // than spaces.
    QTest::keyClicks(w.userName, QStringLiteral("  "));
    QTest::keyClick(w.userName, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), w.userName); // only spaces: stays
    QTest::keyClicks(w.userName, QStringLiteral("qorel"));
    QTest::keyClick(w.userName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.password);
    QTest::keyClicks(w.password, QStringLiteral("   "));
    QTest::keyClick(w.password, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.password);
    // Enter in a text box never presses a button.
    QVERIFY(platform->messages.isEmpty());
    QVERIFY(!w.dialog.Authenticated);
}

void LogInTest::focusedBoxIsHighlightedAndSelected()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    w.type(w.userName, QStringLiteral("someone"));
    const QColor normal = QApplication::palette().color(QPalette::Base);
    // The focused box has the FocusBackground colour as its Base. It goes back to the palette's
    // normal Base when focus leaves.
    QCOMPARE(w.userName->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QTest::keyClick(w.userName, Qt::Key_Tab);
    QCOMPARE(w.userName->palette().color(QPalette::Base), normal);
    QCOMPARE(w.password->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QTest::keyClick(w.password, Qt::Key_Backtab);
    // Coming back with Backtab selects the whole text of the box.
    QCOMPARE(w.userName->selectedText(), QStringLiteral("someone"));
    saveScreenshot(&w.dialog, QStringLiteral("login-focus"));
}

void LogInTest::rowWithoutPasswordNeverSignsIn()
{
    const QString file = env->createDatabase();
    // The row has no Password value at all, and even an empty password does not sign it in.
    Database::open(file)->execute(
        QStringLiteral("INSERT INTO tblUsers(UserID, UserName) VALUES (5, 'nopass')"));
    env->useDatabase(file);
    LogInWindow w;
    w.signIn(QStringLiteral("nopass"), QString());
    QVERIFY(!w.dialog.Authenticated);
    QCOMPARE(platform->messageTexts(), QStringList{QStringLiteral("Invalid username or password")});
}

void LogInTest::hashOfTheOlderSettingIsReplacedAtSignIn()
{
    // A hash made the way earlier versions made every hash: libsodium's interactive setting.
    const auto oldHash = [](const QByteArray &password) {
        // The buffer has libsodium's fixed size for a hash string; on failure the lambda returns
        // an empty string.
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, password.constData(), quint64(password.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return QString();
        return QString::fromLatin1(out);
    };
    const QString file = env->createDatabase();
    const QString old = oldHash("it's me");
    // Libsodium's interactive memory limit is 64 MiB. The hash string records it as m=65536,
    // counted in KiB, with t=2.
    QVERIFY(old.contains(QStringLiteral("$m=65536,t=2")));
    QVERIFY(PasswordHash::needsRehash(old));
    // With no WHERE clause, every user row gets the name sam and the old hash.
    Database::open(file)->execute(QStringLiteral("UPDATE tblUsers SET UserName = 'sam', Password = ?"),
                                  {old});
    env->useDatabase(file);
    // Reads the Password of the first row the query returns.
    const auto stored = [] {
        return Module1::OpenRecordset(QStringLiteral("SELECT Password FROM tblUsers"))
            ->text(QStringLiteral("Password"));
    };
    {
        LogInWindow w; // a wrong password leaves the old hash alone
        w.signIn(QStringLiteral("sam"), QStringLiteral("it's not me"));
        QVERIFY(!w.dialog.Authenticated);
        QCOMPARE(stored(), old);
    }
    LogInWindow w;
    w.signIn(QStringLiteral("sam"), QStringLiteral("it's me"));
    QVERIFY(w.dialog.Authenticated);
    const QString renewed = stored();
    // The renewed hash is argon2id with m=19456 and t=2. needsRehash no longer asks for a new one,
    // and only the right password matches it.
    QVERIFY2(renewed.startsWith(QStringLiteral("$argon2id$v=19$m=19456,t=2,")), qPrintable(renewed));
    QVERIFY(!PasswordHash::needsRehash(renewed));
    QVERIFY(PasswordHash::matches(QStringLiteral("it's me"), renewed));
    QVERIFY(!PasswordHash::matches(QStringLiteral("it's not me"), renewed));
    LogInWindow again; // and the new hash signs in as the old one did
    again.signIn(QStringLiteral("SAM"), QStringLiteral("it's me"));
    QVERIFY(again.dialog.Authenticated);
    // A later sign-in keeps the renewed hash as it is.
    QCOMPARE(stored(), renewed);
}

void LogInTest::noUsersEndsTheProgram()
{
    const QString file = env->createDatabase();
    Database::open(file)->execute(QStringLiteral("DELETE FROM tblUsers"));
    env->useDatabase(file);
    LogInWindow w;
    w.signIn(QStringLiteral("qorel"), QStringLiteral("qorel"));
    // With no users, the sign-in ends in one Critical message, and the program is ended rather
    // than the dialog staying open.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Critical);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Log In"));
    QVERIFY(platform->messages[0].text.contains(QStringLiteral("no user")));
    QCOMPARE(platform->endCount, 1);
    QVERIFY(!w.dialog.Authenticated);
}

void LogInTest::closeEndsTheProgram()
{
    env->useDatabase(env->createDatabase());
    LogInWindow w;
    QTest::mouseClick(w.close, Qt::LeftButton);
    QCOMPARE(platform->endCount, 1);
    QVERIFY(platform->messages.isEmpty());
    QVERIFY(!Module1::DbConnection); // closed before the end
}

void LogInTest::startUpFailuresShowOneMessageAndEnd_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no Main.mdb") << "missing"
                                 << "does not exist";
    QTest::newRow("not our file") << "foreign"
                                  << "is not a Quillory Tillwise";
    QTest::newRow("no users") << "nousers"
                              << "no user";
}

void LogInTest::startUpFailuresShowOneMessageAndEnd()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // The start-up book is Main.mdb in the environment. "missing" creates nothing. "foreign"
    // writes 8192 bytes that are not a book. "nousers" makes a real book, empties its users and
    // answers the log-in dialog.
    const QString file = env->path(QStringLiteral("Main.mdb"));
    if (kind == QLatin1String("foreign")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    } else if (kind == QLatin1String("nousers")) {
        const QString book = env->createDatabase();
        Database::open(book)->execute(QStringLiteral("DELETE FROM tblUsers"));
        // The callback runs when a modal dialog is shown. It types a name and clicks Log In, and
        // with no users left the result is the same whatever the password.
        whenModalShown([](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"));
            QTest::keyClicks(name, QStringLiteral("qorel"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
        });
    }
    // Main runs the whole start-up, which shows the modal log-in dialog when the book opens.
    Main();
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY2(platform->messages[0].text.contains(expected), qPrintable(platform->messages[0].text));
    // The no-users message comes from the log-in dialog. The two file failures come from start-up
    // and are titled with the program's name.
    QCOMPARE(platform->messages[0].title, kind == QLatin1String("nousers")
                                              ? QStringLiteral("Log In")
                                              : QStringLiteral("Quillory Tillwise"));
    QCOMPARE(platform->endCount, 1);
    if (!TestEnvironment::onServer())
        QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
    // None of the failures shows the main window.
    QVERIFY(!frmMain::instance().isVisible());
}

void LogInTest::closingTheLogInEndsSilently()
{
    env->createDatabase();
    // Closing the dialog is not a failure: there is no message, and the program is ended once.
    whenModalShown([](QWidget *dialog) { dialog->close(); });
    Main();
    QVERIFY(platform->messages.isEmpty());
    QCOMPARE(platform->endCount, 1);
}

void LogInTest::signingInShowsTheMainWindow()
{
    const QString file = env->createDatabase(true);
    // User 7's password is "7", and the entry's credit of 15000000 units is 1,500 in currency.
    addUserRow(file, 7, QStringLiteral("seven"), QStringLiteral("7"));
    Database::open(file)->execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, "
                       "Credit) VALUES ('2013-08-20', 1, 101, 'X', 0, 15000000)"));
    whenModalShown([](QWidget *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")),
                         QStringLiteral("seven"));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("7"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
    Main();
    QCOMPARE(platform->endCount, 0);
    QCOMPARE(Module1::CurrentUserID, 7); // the row that matched, not always 1
    // User 7 has no accounts of their own, so no categories on the ribbon either: the main
    // window says so, as it does for a new cash book, and that is all.
    QCOMPARE(platform->messages.size(), 2);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Error Get Category"));
    QCOMPARE(platform->messages[1].title, QStringLiteral("Error getting accounts list"));
    QCOMPARE(Module1::TotalCredit.toDisplayString(), QStringLiteral("1,500.00"));
    QCOMPARE(Module1::CurrencyPrefix, QStringLiteral("Rs."));
    QCOMPARE(Module1::CurrencySuffix, QStringLiteral("PKR"));
    QVERIFY(frmMain::instance().isVisible());
    // A shared book on a server is named in the title.
    QCOMPARE(frmMain::instance().windowTitle(),
             TestEnvironment::onServer()
                 ? QStringLiteral("Quillory Tillwise - %1 on this computer")
                       .arg(Database::displayName(Module1::DatabasePath()).section(u' ', 0, 0))
                 : QStringLiteral("Quillory Tillwise"));
}

// The stored setting is split at the comma into a prefix and a suffix. Without a comma, the whole
// value is the prefix and the suffix is empty.
void LogInTest::currencySettingOfTheSignedInUser_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("dollar") << "$, USD"
                            << "$"
                            << "USD";
    QTest::newRow("no comma") << "USD"
                              << "USD"
                              << "";
    QTest::newRow("euro") << "€, EUR"
                          << "€"
                          << "EUR";
}

void LogInTest::currencySettingOfTheSignedInUser()
{
    QFETCH(QString, stored);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    env->createDatabase();
    Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Currency"), stored);
    // A different setting is stored for user 2. The default user signs in as id 1, so only the
    // setting stored for "1" may apply.
    Settings::SaveSetting(QStringLiteral("2"), QStringLiteral("Currency"), QStringLiteral("£, GBP"));
    whenModalShown([](QWidget *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName")),
                         QStringLiteral("qorel"));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")),
                         QStringLiteral("qorel"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
    });
    Main();
    QCOMPARE(Module1::CurrencyPrefix, prefix);
    QCOMPARE(Module1::CurrencySuffix, suffix);
}

QTEST_MAIN(LogInTest)
#include "tst_login.moc"
