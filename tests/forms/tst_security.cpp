// A book's own password: the prompt before the log-in, the Security window, and a book that
// can only be read.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmChangePassword.h"
#include "forms/frmEntry.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"
#include "forms/frmSecurity.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using Icon = Platform::Icon;

namespace {

// The password each protected book in these tests gets. The wrong guesses typed elsewhere differ
// from it only in case ("blue heron 1987") or are other text entirely ("guess number N").
const QByteArray BookPassword = "Blue heron 1987";

// A book with the demo accounts and three entries, protected with the password when one is
// given.
QString makeBook(TestEnvironment &env, const QByteArray &password = {})
{
    const QString file = env.createDatabase(true);
    auto db = Database::open(file);
    // Three entries with credits of 10000, 20000 and 30000, dated the first of months 1 to 3. A
    // book built here therefore always counts 3 entries and sums to 60000 credit, the figure
    // compared against TotalCredit and entriesOf.
    for (int i = 1; i <= 3; ++i)
        db->execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                                   "VALUES (?, 1, 101, 'SALARY', 0, ?)"),
                    {QStringLiteral("2026-0%1-01").arg(i), i * 10000});
    // The key is set after the inserts, so the rows end up under the password. With an empty
    // password the book is left without one.
    if (!password.isEmpty())
        db->rekey(password);
    return file;
}

// Gives the entry count and the credit sum as "count sum", for example "3 60000" for a fresh book.
// The result is an empty string only if step finds no row.
QString entriesOf(Database &db)
{
    Statement s = db.prepare(QStringLiteral("SELECT count(*), sum(Credit) FROM tblEntries"));
    return s.step() ? QStringLiteral("%1 %2").arg(s.int64(0)).arg(s.int64(1)) : QString();
}

// Answers the modal windows that come up, one after the other, each with its own action.
void answerModals(QList<std::function<void(QWidget *)>> actions)
{
    // The recursion ends here once the list runs out, so an empty list arms no watcher at all.
    if (actions.isEmpty())
        return;
    // The list is taken by value, so takeFirst only shortens this call's copy. The rest is
    // captured by value for the next modal.
    const auto first = actions.takeFirst();
    whenModalShown([first, actions](QWidget *modal) {
        // The next one is watched for before this one goes away.
        answerModals(actions);
        first(modal);
    });
}

// Builds a reusable action: it checks that the modal is the book password prompt, replaces
// whatever the box holds, then presses OK.
std::function<void(QWidget *)> typeBookPassword(const QString &password)
{
    return [password](QWidget *prompt) {
        QCOMPARE(prompt->objectName(), QStringLiteral("frmBookPassword"));
        auto *box = prompt->findChild<QLineEdit *>(QStringLiteral("txtBookPassword"));
        // Selecting first makes a second try on the same prompt replace the earlier text rather
        // than append to it.
        box->selectAll();
        typeText(box, password);
        QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    };
}

// Signs in with the account whose user name and password are both "qorel". The window given must
// be the log-in, or the objectName check fails.
void signInAsQorel(QWidget *logIn)
{
    QCOMPARE(logIn->objectName(), QStringLiteral("frmLogIn"));
    QTest::keyClicks(logIn->findChild<QLineEdit *>(QStringLiteral("txtUserName")), QStringLiteral("qorel"));
    QTest::keyClicks(logIn->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("qorel"));
    QTest::mouseClick(logIn->findChild<QPushButton *>(QStringLiteral("cmdLogIN")), Qt::LeftButton);
}

} // namespace

// init gives each test a fresh environment and recording platform. cleanup tears them down again,
// with the main window going first, so no test sees another's book, window or recorded messages.
class SecurityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void protectedBookAsksForItsPasswordBeforeTheLogIn();
    void passwordPromptGivesUp_data();
    void passwordPromptGivesUp();
    void bookWithoutPasswordOpensAsBefore();
    void securityWindowProtectsAndRemoves();
    void securityWindowRefuses_data();
    void securityWindowRefuses();
    void strengthShown_data();
    void strengthShown();
    void readOnlyBookIsSaidOnceAndNothingIsWritten();

private:
    // Owns the temporary book files that each test creates.
    std::unique_ptr<TestEnvironment> env;
    // Records every message shown (text, title, icon) and counts the program's ends; onMessage
    // lets a test react while a message is showing.
    std::unique_ptr<RecordingPlatform> platform;
};

void SecurityTest::initTestCase()
{
    // Applied once for the whole run, not per test.
    FormStyle::applyApplicationStyle();
}

void SecurityTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
}

void SecurityTest::cleanup()
{
    // frmMain is kept as a single instance between calls; destroying it here means the next test
    // builds a new one.
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

void SecurityTest::protectedBookAsksForItsPasswordBeforeTheLogIn()
{
    const QString file = makeBook(*env, BookPassword);
    Module1::SetDatabasePath(file);
    // A wrong password says so and asks again; the right one opens the book, then the log-in.
    answerModals({typeBookPassword(QStringLiteral("blue heron 1987")), signInAsQorel});
    // The retry happens inside the prompt that is already showing, not in a new modal. So it is
    // answered from the message: once the wrong-password text is recorded, the right password goes
    // into the active modal. If a new prompt came up instead, the second action, signInAsQorel,
    // would fail its objectName check.
    platform->onMessage = [](const RecordingPlatform::Message &message) {
        if (message.text == QLatin1String("The password is wrong. Type it again."))
            typeBookPassword(QString::fromUtf8(BookPassword))(QApplication::activeModalWidget());
    };
    Main();
    // Cleared so the handler cannot fire on any later message in this test.
    platform->onMessage = nullptr;
    QCOMPARE(platform->endCount, 0);
    // Exactly one message, the wrong-password notice, is expected; a successful open adds nothing.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Book Password"));
    QVERIFY(frmMain::instance().isVisible());
    QVERIFY(Module1::DbConnection->hasPassword());
    QCOMPARE(Module1::DbConnection->key(), BookPassword);
    // 10000 + 20000 + 30000 from makeBook, read through the password.
    QCOMPARE(Module1::TotalCredit.units(), 60000);

    // Logout and back in: the book stays open with its password, which is not asked again.
    platform->clear();
    whenModalShown(signInAsQorel);
    // Ribbon button "12" logs out and shows the log-in again. Only signInAsQorel is armed, so a
    // password prompt appearing here would fail its objectName check.
    frmMain::instance().Ribbon1_ButtonClick(QStringLiteral("12"), QString());
    QCOMPARE(platform->endCount, 0);
    QVERIFY(frmMain::instance().isVisible());
    QCOMPARE(Module1::DbConnection->key(), BookPassword);
}

void SecurityTest::passwordPromptGivesUp_data()
{
    // A wrongPasswords value of -1 means no prompt is expected at all; an empty said means the
    // start-up ends without any message.
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("wrongPasswords");
    QTest::addColumn<QString>("said");
    QTest::newRow("cancel") << "protected" << 0 << "";
    QTest::newRow("wrong three times")
        << "protected" << 3 << "the password was wrong 3 times, or the file is damaged.";
    // Noise that looks like an encrypted book: no password opens it.
    QTest::newRow("foreign noise") << "noise" << 3
                                   << "the password was wrong 3 times, or the file is damaged.";
    // Cut short inside a page: told apart at once, no password is asked for.
    QTest::newRow("cut inside a page")
        << "cut" << -1 << "is not a Quillory Tillwise database, or it is damaged";
    // Cut at a page: the right password opens the first page, and the rest is missing.
    QTest::newRow("cut at a page, right password")
        << "cut at a page" << 0 << "is not a Quillory Tillwise database, or it is damaged";
}

void SecurityTest::passwordPromptGivesUp()
{
    QFETCH(QString, book);
    QFETCH(int, wrongPasswords);
    QFETCH(QString, said);
    QString file = makeBook(*env, BookPassword);
    // Replaces the book with 16384 random bytes. The fixed seed 7 makes the noise the same on
    // every run.
    if (book == QLatin1String("noise")) {
        QFile noise(file);
        QVERIFY(noise.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes(16384, '\0');
        QRandomGenerator generator(7);
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
        noise.write(bytes);
    } else if (book.startsWith(QLatin1String("cut"))) {
        // "cut" leaves 5096 bytes, which is 1000 bytes into the second 4096-byte page. "cut at a
        // page" leaves exactly 4096.
        QVERIFY(QFile::resize(file, book == QLatin1String("cut") ? 4096 + 1000 : 4096));
    }
    // The bytes are kept before start-up so the end of the test can show nothing was written. If
    // the file were missing, the comparison would be against an empty array.
    const QByteArray before = QFile(file).exists() ? [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    Module1::SetDatabasePath(file);
    int answered = 0;
    // No watcher is armed for the "cut" row; that book must fail before any prompt.
    if (wrongPasswords >= 0) {
        whenModalShown([&](QWidget *prompt) {
            QCOMPARE(prompt->objectName(), QStringLiteral("frmBookPassword"));
            if (book == QLatin1String("cut at a page")) {
                typeBookPassword(QString::fromUtf8(BookPassword))(prompt);
                return;
            }
            if (wrongPasswords == 0) {
                QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                                  Qt::LeftButton);
                return;
            }
            // All the guesses go into the one prompt, inside this single callback. answered counts
            // them, so three wrong tries give 3.
            for (int i = 1; i <= wrongPasswords; ++i) {
                ++answered;
                typeBookPassword(QStringLiteral("guess number %1").arg(i))(prompt);
            }
        });
    }
    Main();
    QCOMPARE(platform->endCount, 1);
    QVERIFY(!Module1::DbConnection);
    QVERIFY(!frmMain::exists() || !frmMain::instance().isVisible());
    // answered is 3 for the wrong-password rows and 0 for cancel, the cut rows and the
    // right-password row.
    QCOMPARE(answered, std::max(wrongPasswords, 0));
    if (said.isEmpty()) {
        QVERIFY(platform->messages.isEmpty()); // Cancel ends quietly
    } else {
        // Each wrong password but the last is said and asked again; then one message ends it.
        QCOMPARE(platform->messages.size(), std::max(wrongPasswords, 1));
        // For three wrong passwords this loop checks messages 0 and 1; the last is checked
        // separately below.
        for (int i = 0; i + 1 < wrongPasswords; ++i)
            QCOMPARE(platform->messages[i].text, QStringLiteral("The password is wrong. Type it again."));
        QVERIFY2(platform->messages.last().text.contains(said), qPrintable(platform->messages.last().text));
        // Start-up failures before any prompt are said as every other start-up failure is.
        QCOMPARE(platform->messages.last().icon,
                 book == QLatin1String("cut") ? Icon::Information : Icon::Critical);
    }
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before); // nothing written to a file that did not open
}

void SecurityTest::bookWithoutPasswordOpensAsBefore()
{
    Module1::SetDatabasePath(makeBook(*env));
    whenModalShown(signInAsQorel); // the log-in comes first, no password prompt
    Main();
    QCOMPARE(platform->endCount, 0);
    QVERIFY(platform->messages.isEmpty());
    // A book made without a password opens unkeyed and writable.
    QVERIFY(!Module1::DbConnection->hasPassword());
    QVERIFY(!Module1::DbConnection->isReadOnly());
}

void SecurityTest::securityWindowProtectsAndRemoves()
{
    const QString file = makeBook(*env);
    env->useDatabase(file);
    // The user is set by hand because no log-in runs in this test. Button "29" then opens the
    // Security window as a child of the main window, which is why findChild on it finds the
    // window.
    Module1::CurrentUserID = 1;
    frmMain::instance().showMainWindow();
    frmMain::instance().Ribbon1_ButtonClick(QStringLiteral("29"), QString());
    auto *window = frmMain::instance().findChild<frmSecurity *>();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *status = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
    auto *current = window->findChild<QLineEdit *>(QStringLiteral("txtCurrentPassword"));
    auto *typed = window->findChild<QLineEdit *>(QStringLiteral("txtNewPassword"));
    auto *again = window->findChild<QLineEdit *>(QStringLiteral("txtConfirmPassword"));
    auto *protect = window->findChild<QPushButton *>(QStringLiteral("cmdProtect"));
    auto *remove = window->findChild<QPushButton *>(QStringLiteral("cmdRemove"));
    QCOMPARE(protect->text(), QStringLiteral("Protect with a password…"));
    QCOMPARE(remove->text(), QStringLiteral("Remove password"));
    QVERIFY(status->text().contains(QStringLiteral("has no password of its own")));
    // An unprotected book has no current password to check and no password to remove, so both
    // controls start disabled.
    QVERIFY(!current->isEnabled());
    QVERIFY(!remove->isEnabled());

    typeText(typed, QString::fromUtf8(BookPassword));
    typeText(again, QString::fromUtf8(BookPassword));
    QTest::mouseClick(protect, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QVERIFY(platform->messages[0].text.startsWith(QStringLiteral("The cash book is now protected")));
    // After success, both new-password fields are emptied.
    QVERIFY(typed->text().isEmpty() && again->text().isEmpty());
    QVERIFY(status->text().contains(QStringLiteral("is protected with a password of its own")));
    QVERIFY(current->isEnabled() && remove->isEnabled());
    // The file itself now needs the password, and the open book goes on working.
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(file));
    QCOMPARE(entriesOf(*Database::open(file, BookPassword)), QStringLiteral("3 60000"));
    Module1::Execute(
        QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                       "VALUES ('2026-04-01', 1, 201, 'GROCERIES', 500, 0)"));

    // Removing it asks for the current one.
    platform->clear();
    typeText(current, QStringLiteral("not it at all"));
    QTest::mouseClick(remove, Qt::LeftButton);
    // A wrong current password gives only this one message and leaves the file still keyed, as the
    // next line checks.
    QCOMPARE(platform->messageTexts(), QStringList{QStringLiteral("The current password is wrong.")});
    QVERIFY(Database::open(file, BookPassword)->hasPassword());
    platform->clear();
    current->clear();
    typeText(current, QString::fromUtf8(BookPassword));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.contains(QStringLiteral("no password of its own any more")));
    // Opens with no key at all, which only works once the password is really gone from the file.
    auto db = Database::open(file);
    QVERIFY(!db->hasPassword());
    // Three rows from makeBook plus GROCERIES; the credit sum is unchanged because that row has no
    // credit.
    QCOMPARE(entriesOf(*db), QStringLiteral("4 60000"));
    QVERIFY(!remove->isEnabled());
}

void SecurityTest::securityWindowRefuses_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("said");
    QTest::newRow("the two differ") << ""
                                    << "Blue heron 1987"
                                    << "Blue heron 1988"
                                    << "The new password and the same again differ. Type them again.";
    QTest::newRow("too short") << ""
                               << "short1"
                               << "short1"
                               << "The book's password needs at least 8 characters.";
    QTest::newRow("only spaces") << ""
                                 << "          "
                                 << "          "
                                 << "The book's password cannot be empty or only spaces.";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << "The book's password cannot be empty or only spaces.";
    QTest::newRow("changed without the current one") << "wrong"
                                                     << "Another one 2026"
                                                     << "Another one 2026"
                                                     << "The current password is wrong.";
}

void SecurityTest::securityWindowRefuses()
{
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(QString, again);
    QFETCH(QString, said);
    // A non-empty current column marks the one row that starts from a protected book; every other
    // row starts unprotected.
    const bool protectedBook = !current.isEmpty();
    const QString file = makeBook(*env, protectedBook ? BookPassword : QByteArray());
    Module1::SetDatabasePath(file);
    // The connection is opened with the same key the book was made with, so the window sees the
    // right starting state.
    Module1::OpenConnection(protectedBook ? BookPassword : QByteArray());
    frmSecurity window;
    window.show();
    typeText(window.findChild<QLineEdit *>(QStringLiteral("txtCurrentPassword")), current);
    typeText(window.findChild<QLineEdit *>(QStringLiteral("txtNewPassword")), typed);
    typeText(window.findChild<QLineEdit *>(QStringLiteral("txtConfirmPassword")), again);
    // Protect also serves a book that already has a password, which is why that row fails on the
    // current password.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdProtect")), Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{said});
    QCOMPARE(platform->messages[0].title, QStringLiteral("Security"));
    // The book keeps the key it had.
    Module1::DbConnection.reset();
    QCOMPARE(Database::open(file, protectedBook ? BookPassword : QByteArray())->hasPassword(), protectedBook);
}

void SecurityTest::strengthShown_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("too short") << "Ab1!"
                               << "Too short";
    QTest::newRow("a run of one letter") << "aaaaaaaaaaaaaaaa"
                                         << "Weak";
    QTest::newRow("a counting run") << "1234567890123"
                                    << "Weak";
    QTest::newRow("one word") << "sunshine"
                              << "Weak";
    QTest::newRow("letters and digits") << "sunshine1987"
                                        << "Fair";
    QTest::newRow("four kinds") << "Blue heron 1987"
                                << "Good";
    QTest::newRow("long and mixed") << "Tr7#kd!Qm2@zX9&w"
                                    << "Strong";
}

void SecurityTest::strengthShown()
{
    QFETCH(QString, password);
    QFETCH(QString, shown);
    // The window is shown over an open book, though this test writes nothing to it.
    env->useDatabase(makeBook(*env));
    frmSecurity window;
    window.show();
    auto *typed = window.findChild<QLineEdit *>(QStringLiteral("txtNewPassword"));
    auto *bar = window.findChild<QProgressBar *>(QStringLiteral("barStrength"));
    typeText(typed, password);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblStrength"))->text(), shown);
    // The bar sits at 0 exactly when nothing is typed; any typed text, even a too-short one, moves
    // it.
    QCOMPARE(bar->value() == 0, password.isEmpty());
}

void SecurityTest::readOnlyBookIsSaidOnceAndNothingIsWritten()
{
    const QString file = makeBook(*env);
    // A user whose hash is of the older setting signs in without it being replaced.
    const QString oldHash = QStringLiteral(
        "$argon2id$v=19$m=65536,t=2,p=1$Z+nvKAGdT4AIrsU3h0aILw$Sm8uwGr0swXcN3UP8y6u9HtJUSAlX+AJGmM34DCRocA");
    // Every user gets the same stored hash, written before the snapshot so the snapshot already
    // holds it.
    Database::open(file)->execute(QStringLiteral("UPDATE tblUsers SET Password = ?"), {oldHash});
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    Module1::SetDatabasePath(file);
    // The book is opened read-only for this whole start-up and what follows it.
    Module1::OpenBooksReadOnly = true;
    whenModalShown(signInAsQorel);
    Main();
    QCOMPARE(platform->endCount, 0);
    QVERIFY(Module1::DbConnection->isReadOnly());
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY2(platform->messages[0].text.contains(QStringLiteral("is read-only: you can look at everything")),
             qPrintable(platform->messages[0].text));
    // Reading still works: the totals are the same 60000 as a writable book.
    QCOMPARE(Module1::TotalCredit.units(), 60000);

    // Back in after Logout: said once per run only.
    platform->clear();
    whenModalShown(signInAsQorel);
    // Logs out and back in; the read-only notice must not be repeated.
    frmMain::instance().Ribbon1_ButtonClick(QStringLiteral("12"), QString());
    QVERIFY(platform->messages.isEmpty());

    // Every window that writes refuses with the same clear message.
    const QString refusal = QStringLiteral("is read-only: nothing can be changed in it");
    // Account 101 is the one makeBook's entries use.
    auto account = Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {101});
    frmEntry *entry = frmEntry::openForAccount(*account);
    typeText(entry->findChild<QLineEdit *>(QStringLiteral("txtAmount")), QStringLiteral("50"));
    typeText(entry->findChild<QLineEdit *>(QStringLiteral("txtDescription")), QStringLiteral("TIPS"));
    // Adding an entry is refused with one message under the entry window's own error title.
    QTest::mouseClick(entry->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Error! Feeding Entry"));
    QVERIFY(platform->messages[0].text.contains(refusal));

    platform->clear();
    // Parented to the main window, so Qt deletes it with that window in cleanup.
    auto *change = new frmChangePassword(&frmMain::instance());
    change->show();
    typeText(change->findChild<QLineEdit *>(QStringLiteral("txtOldPassword")), QStringLiteral("qorel"));
    typeText(change->findChild<QLineEdit *>(QStringLiteral("txtNewPassword")), QStringLiteral("other"));
    typeText(change->findChild<QLineEdit *>(QStringLiteral("txtConfirmPassword")), QStringLiteral("other"));
    QTest::mouseClick(change->findChild<QPushButton *>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Change Password"));
    QVERIFY(platform->messages[0].text.contains(refusal));

    platform->clear();
    frmMain::instance().Ribbon1_ButtonClick(QStringLiteral("29"), QString());
    auto *security = frmMain::instance().findChild<frmSecurity *>();
    QVERIFY(security->findChild<QLabel *>(QStringLiteral("lblStatus"))
                ->text()
                .contains(QStringLiteral("read-only")));
    QVERIFY(!security->findChild<QPushButton *>(QStringLiteral("cmdProtect"))->isEnabled());
    QVERIFY(!security->findChild<QPushButton *>(QStringLiteral("cmdRemove"))->isEnabled());
    // Calling the handler directly, bypassing the disabled button, must still refuse with the same
    // message.
    security->cmdProtect_Click(); // even when reached some other way
    QCOMPARE(platform->messages.size(), 1);
    QVERIFY(platform->messages[0].text.contains(refusal));

    // Not a byte changed, and nothing left beside the book.
    Module1::EndProgram();
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(file + QStringLiteral("-shm")));
    // A fresh open still reads a users row, so the book was left whole and usable.
    QCOMPARE(Database::open(file)->prepare(QStringLiteral("SELECT Password FROM tblUsers")).step(), true);
}

QTEST_MAIN(SecurityTest)
#include "tst_security.moc"
