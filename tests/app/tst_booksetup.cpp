// Where the program finds its cash book, and how a new book is made: all or nothing.

#include "app/Administration.h"
#include "app/BookLocation.h"
#include "app/Database.h"
#include "app/PasswordHash.h"
#include "app/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using Administration::AdminError;

namespace {

// Makes every missing parent folder first, so a book deep inside a folder that does not exist yet
// can still be written. The default one-byte content is enough, because the finding tests only ask
// whether the file exists. A failed open ends this helper with a recorded failure, and the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Every file a database may leave beside itself.
QStringList leftovers(const QString &path)
{
    // The empty suffix checks the book itself, and the other three its side files. An empty list
    // means neither the book nor any side file is on disk.
    QStringList found;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            found << path + QLatin1String(suffix);
    }
    return found;
}

// Returns the AdminError message when making the book is refused, or an empty string when the book
// was made. Any other exception is not caught here and escapes the test.
QString refusal(const Administration::NewBook &book)
{
    try {
        Administration::createCashBook(book);
    } catch (const AdminError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// QtTest runs init before and cleanup after each slot and each data row, so every case starts with
// a new TestEnvironment.
class BookSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bookIsFoundInOrder_data();
    void bookIsFoundInOrder();
    void lastBookIsWrittenAtOnce();
    void newBookHasItsFirstUserAndAccounts();
    void defaultCredentials_data();
    void defaultCredentials();
    void refusedBooksLeaveNothing_data();
    void refusedBooksLeaveNothing();
    void aFullDiskLeavesNothing();

private:
    // Owned here and reset in cleanup, after the portable book has been removed.
    std::unique_ptr<TestEnvironment> env;
};

void BookSetupTest::init()
{
    env = std::make_unique<TestEnvironment>();
    // The default book is placed under XDG_DATA_HOME. Pointing it at this environment's data
    // folder keeps every default book a test makes inside the environment, and bookIsFoundInOrder
    // checks the resulting path.
    qputenv("XDG_DATA_HOME", env->path(QStringLiteral("data")).toUtf8());
}

void BookSetupTest::cleanup()
{
    // The portable book is written through BookLocation::portableBook() rather than under env, so
    // it is removed by name before the environment goes.
    QFile::remove(BookLocation::portableBook());
    env.reset();
}

void BookSetupTest::bookIsFoundInOrder_data()
{
    // Each row is one case of the search order: the portable copy, then the last opened book if it
    // still exists, then the default book. The found column names which of these
    // BookLocation::find() should return, and is empty when none.
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("last"); // "", "exists" or "gone"
    QTest::addColumn<bool>("defaultBook");
    QTest::addColumn<QString>("found");

    QTest::newRow("nothing at all") << false << "" << false << "";
    QTest::newRow("only the default book") << false << "" << true << "default";
    QTest::newRow("last opened before the default") << false << "exists" << true << "last";
    // A remembered book that is gone is skipped, not returned. With a default book present the
    // search falls through to it; without one, as in the next row, nothing is found.
    QTest::newRow("last opened, since deleted") << false << "gone" << true << "default";
    QTest::newRow("last opened, since deleted, no default") << false << "gone" << false << "";
    QTest::newRow("portable copy before everything") << true << "exists" << true << "portable";
}

void BookSetupTest::bookIsFoundInOrder()
{
    QFETCH(bool, portable);
    QFETCH(QString, last);
    QFETCH(bool, defaultBook);
    QFETCH(QString, found);

    // A stray portable book would be found first in every row and spoil the expected results, so
    // the test stops here.
    QVERIFY2(!QFileInfo::exists(BookLocation::portableBook()), "a Main.mdb lies beside the test");
    QCOMPARE(BookLocation::defaultBook(), env->path(QStringLiteral("data/tillwise/Main.mdb")));
    // The last book lies outside the data folder, so a pass in the "last" rows cannot come from
    // the default location.
    const QString lastBook = env->path(QStringLiteral("elsewhere/Accounts, 2026.mdb"));
    if (portable)
        writeFile(BookLocation::portableBook());
    // "gone" rows remember the path but never write the file, which gives a remembered book that
    // no longer exists.
    if (!last.isEmpty())
        BookLocation::rememberBook(lastBook);
    if (last == QLatin1String("exists"))
        writeFile(lastBook);
    if (defaultBook)
        writeFile(BookLocation::defaultBook());

    // The empty tag maps to an empty QString, which is what find() must return when no book is
    // found.
    const QMap<QString, QString> paths{{QString(), QString()},
                                       {QStringLiteral("portable"), BookLocation::portableBook()},
                                       {QStringLiteral("last"), lastBook},
                                       {QStringLiteral("default"), BookLocation::defaultBook()}};
    QCOMPARE(BookLocation::find(), paths.value(found));
}

void BookSetupTest::lastBookIsWrittenAtOnce()
{
    // The program may end right after opening a book: the store on disk has it already, as
    // an absolute path, in the general group that belongs to no signed-in user.
    const QString previousFolder = QDir::currentPath();
    // Puts the working folder back on every way out, including a failing QCOMPARE that returns
    // early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
    QDir::setCurrent(env->path(QString()));
    // The relative path resolves against the environment's root, and what is stored must be that
    // absolute form.
    BookLocation::rememberBook(QStringLiteral("books/Main.mdb"));
    // A fresh QSettings on the settings file reads what is on disk, so this shows the value is
    // already written when rememberBook returns.
    QSettings onDisk(Settings::fileName(), QSettings::IniFormat);
    QCOMPARE(onDisk.value(QStringLiteral("LastBook")).toString(),
             env->path(QStringLiteral("books/Main.mdb")));
    // No child groups means LastBook sits at the top level of the file, not inside a group of its
    // own.
    QCOMPARE(onDisk.childGroups(), QStringList());
    QCOMPARE(BookLocation::lastBook(), env->path(QStringLiteral("books/Main.mdb")));
}

void BookSetupTest::newBookHasItsFirstUserAndAccounts()
{
    // The folder of the book is made when it is missing, as for the default book of a new user.
    const QString path = env->path(QStringLiteral("data/tillwise/Main.mdb"));
    // The fields are the path, the first user's name, the password, and whether to add accounts.
    // The folder of this path does not exist yet.
    Administration::createCashBook({path, QStringLiteral(" Anna Lee"), QStringLiteral("s3cret pass"), true});
    auto db = Database::open(path);
    Statement users = db->prepare(QStringLiteral("SELECT UserID, UserName, Password FROM tblUsers"));
    QVERIFY(users.step());
    // The first user gets UserID 1, the id the accounts are counted under below.
    QCOMPARE(users.int64(0), 1);
    QCOMPARE(users.text(1), QStringLiteral(" Anna Lee")); // as typed: the log-in does not trim
    // What is stored is a hash that PasswordHash::matches accepts for the typed text, not the text
    // itself.
    QVERIFY(PasswordHash::matches(QStringLiteral("s3cret pass"), users.text(2)));
    QVERIFY(!users.step());
    Statement accounts = db->prepare(QStringLiteral("SELECT COUNT(*) FROM tblAccounts WHERE UserID = 1"));
    QVERIFY(accounts.step());
    QVERIFY(accounts.int64(0) > 0);

    const QString plain = env->path(QStringLiteral("plain.mdb"));
    // With the last field false, the book gets its user but no accounts at all.
    Administration::createCashBook({plain, QStringLiteral("ben"), QStringLiteral("pw"), false});
    Statement none = Database::open(plain)->prepare(QStringLiteral("SELECT COUNT(*) FROM tblAccounts"));
    QVERIFY(none.step());
    QCOMPARE(none.int64(0), 0);
}

void BookSetupTest::defaultCredentials_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("hint");

    // Both updates touch only user 1, the first user of a new book. The rows that change the
    // password, rename to a different name, clear the password or delete every user all expect no
    // hint.
    const QString rename = QStringLiteral("UPDATE tblUsers SET UserName = ? WHERE UserID = 1");
    const QString repassword = QStringLiteral("UPDATE tblUsers SET Password = ? WHERE UserID = 1");
    QTest::newRow("a new book") << QString() << QVariantList{} << true;
    QTest::newRow("password changed")
        << repassword << QVariantList{PasswordHash::hash(QStringLiteral("Qorel"))} << false;
    // A change of letter case alone keeps the hint, so the comparison of the name ignores case.
    QTest::newRow("name in capitals signs in too") << rename << QVariantList{QStringLiteral("QOREL")} << true;
    QTest::newRow("renamed") << rename << QVariantList{QStringLiteral("anna")} << false;
    QTest::newRow("no password") << QStringLiteral("UPDATE tblUsers SET Password = NULL") << QVariantList{}
                                 << false;
    QTest::newRow("no user at all") << QStringLiteral("DELETE FROM tblUsers") << QVariantList{} << false;
}

void BookSetupTest::defaultCredentials()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, hint);
    // Every row starts from a freshly made book. The row's SQL runs with its bound values only
    // when one is given, so the first row checks the book as it was made.
    const QString path = env->createDatabase();
    auto db = Database::open(path);
    if (!sql.isEmpty())
        db->execute(sql, values);
    QCOMPARE(Administration::hasDefaultCredentials(*db), hint);
}

void BookSetupTest::refusedBooksLeaveNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file named") << ""
                                   << "anna"
                                   << "pw"
                                   << "Choose a file for the new cash book.";
    // "@" stands for the test's books folder and is replaced in both the path and the message
    // before use.
    QTest::newRow("a folder") << "@"
                              << "anna"
                              << "pw"
                              << "\"@\" is a folder. Choose a file name for the cash book.";
    QTest::newRow("empty name") << "@/a.mdb"
                                << ""
                                << "pw"
                                << "The user needs a name that is not empty or only spaces.";
    QTest::newRow("name of spaces") << "@/a.mdb"
                                    << "   "
                                    << "pw"
                                    << "The user needs a name that is not empty or only spaces.";
    QTest::newRow("empty password") << "@/a.mdb"
                                    << "anna"
                                    << ""
                                    << "The password cannot be empty or only spaces.";
    QTest::newRow("password of spaces") << "@/a.mdb"
                                        << "anna"
                                        << " \t "
                                        << "The password cannot be empty or only spaces.";
    // Not even root may make files or folders there.
    QTest::newRow("folder that cannot be made")
        << "/proc/tillwise/Main.mdb"
        << "anna"
        << "pw"
        << "The folder \"/proc/tillwise\" cannot be made. Choose another "
           "place for the cash book.";
    // Here the folder exists, so the refusal comes only when the file cannot be written, and the
    // message must say that nothing was left.
    QTest::newRow("folder that cannot be written")
        << "/proc/Main.mdb"
        << "anna"
        << "pw"
        << "The cash book \"/proc/Main.mdb\" could not be made, and "
           "nothing was left behind.";
}

void BookSetupTest::refusedBooksLeaveNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const QString folder = env->path(QStringLiteral("books"));
    // The books folder is made, and left empty, before each row, so the last check can show the
    // refusal created nothing inside it.
    QDir().mkpath(folder);
    path.replace(u'@', folder);
    message.replace(u'@', folder);

    const QString text = refusal({path, user, password, true});
    // startsWith is used because a message may carry the engine's reason after the fixed text.
    QVERIFY2(text.startsWith(message), qPrintable(text));
    // An empty path or a folder has no book file to look for; for those rows only the folder check
    // below applies.
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QCOMPARE(leftovers(path), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void BookSetupTest::aFullDiskLeavesNothing()
{
    // The disk fills up while the example entries are written: no half-made book remains, and
    // the message gives the engine's reason.
    const QString path = env->path(QStringLiteral("Main.mdb"));
    // Saves the current file-size limit so it can be put back.
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error the engine can report,
    // instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Caps each file this process writes at 96 KiB (98304 bytes); the hard limit is kept as it
    // was.
    small.rlim_cur = 96 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString text;
    {
        // Restores the limit and the handler at the end of the block, even when refusal ends by an
        // exception. The assertions and the second createCashBook therefore run under the normal
        // limit.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, oldHandler);
        });
        Administration::NewBook book{path, QStringLiteral("anna"), QStringLiteral("pw"), true};
        // 5000 example entries are meant to grow the book past the 96 KiB cap while they are being
        // written.
        book.entries = 5000;
        text = refusal(book);
    }
    QVERIFY2(
        text.startsWith(
            QStringLiteral("The cash book \"%1\" could not be made, and nothing was left behind.").arg(path)),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("full")) || text.contains(QStringLiteral("I/O")), qPrintable(text));
    QCOMPARE(leftovers(path), QStringList());

    // With room again, the same book is made.
    Administration::createCashBook({path, QStringLiteral("anna"), QStringLiteral("pw"), true});
    // The same path succeeds once the limit is lifted, so the refusal left nothing behind that
    // would block it.
    QVERIFY(Database::open(path));
}

// Runs the tests under a QCoreApplication only, with no GUI.
QTEST_GUILESS_MAIN(BookSetupTest)
#include "tst_booksetup.moc"
