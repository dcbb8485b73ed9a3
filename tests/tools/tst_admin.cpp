// tillwise-admin as a user runs it: a real process, its exit code and what it prints.

#include "app/Database.h"
#include "app/PasswordHash.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run admin(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(TILLWISE_ADMIN), args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class AdminToolTest : public QObject
{
    Q_OBJECT

private slots:
    void createsADemoDatabaseWithEntries();
    void addsUsersCategoriesAndAccounts();
    void passwordIsOneLineOfInput_data();
    void passwordIsOneLineOfInput();
    void refusalsAreOneLineAndChangeNothing_data();
    void refusalsAreOneLineAndChangeNothing();
    void usageErrors();
    void createsABookForANamedUser_data();
    void createsABookForANamedUser();
    void printsItsVersion();
};

void AdminToolTest::createsADemoDatabaseWithEntries()
{
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("Main.mdb"));
    const Run run = admin({QStringLiteral("create"), file, QStringLiteral("--demo"),
                           QStringLiteral("--entries"), QStringLiteral("500")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("500 entries")));
    const Run list = admin({QStringLiteral("list"), file});
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.contains(QStringLiteral("1  qorel")));
    QVERIFY(list.out.contains(QStringLiteral("Entries: 500")));
    QVERIFY(list.out.contains(QStringLiteral("SALARY")));
    QVERIFY(list.out.contains(QStringLiteral("tab 3")));
}

void AdminToolTest::addsUsersCategoriesAndAccounts()
{
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("Main.mdb"));
    QCOMPARE(admin({QStringLiteral("create"), file}).exitCode, 0);
    // The password comes from standard input when it is not a terminal, and is kept exactly.
    const Run user = admin(
        {QStringLiteral("add-user"), file, QStringLiteral("2"), QStringLiteral("Zoë O'Neil")}, "it's €uro\n");
    QCOMPARE(user.exitCode, 0);
    QCOMPARE(admin({QStringLiteral("add-category"), file, QStringLiteral("70"), QStringLiteral("2"),
                    QStringLiteral("Side jobs")})
                 .exitCode,
             0);
    const Run account =
        admin({QStringLiteral("add-account"), file, QStringLiteral("150"), QStringLiteral("income"),
               QStringLiteral("2"), QStringLiteral("70"), QStringLiteral("TUTORING"),
               QStringLiteral("Evening lessons"), QStringLiteral("Evening\\nLessons")});
    QCOMPARE(account.exitCode, 0);

    auto db = Database::open(file);
    Statement users = db->prepare(QStringLiteral("SELECT UserName, Password FROM tblUsers WHERE UserID = 2"));
    QVERIFY(users.step());
    QCOMPARE(users.text(0), QStringLiteral("Zoë O'Neil"));
    QVERIFY(PasswordHash::matches(QStringLiteral("it's €uro"), users.text(1)));
    Statement accounts = db->prepare(
        QStringLiteral("SELECT AccType, UserID, CatID, AccDescription, AccMenuCaption FROM tblAccounts"));
    QVERIFY(accounts.step());
    QCOMPARE(accounts.int64(0), qint64(1));
    QCOMPARE(accounts.int64(1), qint64(2));
    QCOMPARE(accounts.int64(2), qint64(70));
    QCOMPARE(accounts.text(3), QStringLiteral("Evening lessons"));
    QCOMPARE(accounts.text(4), QStringLiteral("Evening\r\nLessons"));

    // The listing tells a retired account from one in use.
    db->execute(QStringLiteral("UPDATE tblAccounts SET AccRetired = 1 WHERE AccID = 150"));
    db.reset();
    const Run retired = admin({QStringLiteral("list"), file});
    QCOMPARE(retired.exitCode, 0);
    QVERIFY2(retired.out.contains(QRegularExpression(QStringLiteral("150 .*TUTORING .*\\(retired\\)\n"))),
             qPrintable(retired.out));
    QCOMPARE(admin({QStringLiteral("add-account"), file, QStringLiteral("151"), QStringLiteral("income"),
                    QStringLiteral("2"), QStringLiteral("70"), QStringLiteral("LESSONS")})
                 .exitCode,
             0);
    const Run both = admin({QStringLiteral("list"), file});
    QVERIFY2(both.out.contains(QRegularExpression(QStringLiteral("151 .*LESSONS .*[0-9]\n"))),
             qPrintable(both.out));
}

void AdminToolTest::passwordIsOneLineOfInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    // An empty line is an answer: the empty password, which the log-in accepts like any other.
    QTest::newRow("empty line") << QByteArray("\n") << QString();
    QTest::newRow("no line end") << QByteArray("last words") << QStringLiteral("last words");
    QTest::newRow("two lines") << QByteArray("first\r\nsecond\n") << QStringLiteral("first");
}

void AdminToolTest::passwordIsOneLineOfInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    TestEnvironment env;
    const QString file = env.createDatabase();
    const Run run =
        admin({QStringLiteral("add-user"), file, QStringLiteral("2"), QStringLiteral("sam")}, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Added user 2, sam\n"));
    auto db = Database::open(file);
    Statement user = db->prepare(QStringLiteral("SELECT Password FROM tblUsers WHERE UserID = 2"));
    QVERIFY(user.step());
    QVERIFY(PasswordHash::matches(password, user.text(0)));
    QVERIFY(!PasswordHash::matches(password + QLatin1Char('x'), user.text(0)));
}

void AdminToolTest::refusalsAreOneLineAndChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("input");
    const QByteArray password = "secret\n";
    QTest::newRow("income id out of range")
        << QStringList{"add-account", "FILE", "250", "income", "1", "51", "X"}
        << "income account id must be from 101" << password;
    QTest::newRow("expense id out of range")
        << QStringList{"add-account", "FILE", "120", "expense", "1", "61", "X"}
        << "expense account id must be from 201" << password;
    QTest::newRow("duplicate account") << QStringList{"add-account", "FILE", "101", "income", "1", "51", "X"}
                                       << "An account with the id 101 already exists." << password;
    QTest::newRow("ribbon category key")
        << QStringList{"add-category", "FILE", "14", "2", "X"} << "taken by the ribbon" << password;
    QTest::newRow("duplicate user") << QStringList{"add-user", "FILE", "1", "again"} << "already exists"
                                    << password;
    // Input that ends before any line gives no password at all (not the empty one).
    QTest::newRow("user without a password") << QStringList{"add-user", "FILE", "2", "nobody"}
                                             << "No password was given on standard input." << QByteArray();
    QTest::newRow("create over a file") << QStringList{"create", "FILE"} << "already exists" << password;
    QTest::newRow("create over a folder") << QStringList{"create", "FOLDER"} << "is a folder." << password;
    QTest::newRow("missing file") << QStringList{"list", "MISSING"} << "does not exist" << password;
}

void AdminToolTest::refusalsAreOneLineAndChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(QByteArray, input);
    TestEnvironment env;
    const QString file = env.createDatabase(true);
    const QString missing = env.path(QStringLiteral("nothing-here.mdb"));
    args.replaceInStrings(QStringLiteral("FILE"), file);
    args.replaceInStrings(QStringLiteral("MISSING"), missing);
    args.replaceInStrings(QStringLiteral("FOLDER"), env.path(QString()));
    const QByteArray before = digest(file);
    const Run run = admin(args, input);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(run.err.startsWith(QStringLiteral("tillwise-admin: ")));
    QCOMPARE(digest(file), before);
    QVERIFY(!QFile::exists(missing));
}

void AdminToolTest::usageErrors()
{
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("Main.mdb"));
    const QList<QStringList> cases{
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("create"), file, QStringLiteral("--entries"), QStringLiteral("10")},
        {QStringLiteral("create"), file, QStringLiteral("--entries"), QStringLiteral("lots")},
        {QStringLiteral("add-category"), file, QStringLiteral("x"), QStringLiteral("2"),
         QStringLiteral("Name")}};
    for (const QStringList &args : cases) {
        const Run run = admin(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("usage:")));
        QVERIFY2(!QFile::exists(file), "a refused create leaves no file");
    }
    const Run help = admin({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("add-account")));
}

void AdminToolTest::createsABookForANamedUser_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("a password") << QByteArray("open sesame\n") << 0 << "(user Anna Lee)";
    QTest::newRow("a password of spaces")
        << QByteArray("   \n") << 1 << "The password cannot be empty or only spaces.";
}

void AdminToolTest::createsABookForANamedUser()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("Main.mdb"));
    const Run run =
        admin({QStringLiteral("create"), file, QStringLiteral("--user"), QStringLiteral("Anna Lee")}, input);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
    if (exitCode != 0) {
        QVERIFY(run.err.startsWith(QStringLiteral("tillwise-admin: ")));
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(file));
        return;
    }
    auto db = Database::open(file);
    Statement users = db->prepare(QStringLiteral("SELECT UserID, UserName, Password FROM tblUsers"));
    QVERIFY(users.step());
    QCOMPARE(users.int64(0), 1);
    QCOMPARE(users.text(1), QStringLiteral("Anna Lee"));
    QVERIFY(PasswordHash::matches(QStringLiteral("open sesame"), users.text(2)));
    QVERIFY(!users.step());
}

void AdminToolTest::printsItsVersion()
{
    const Run run = admin({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^tillwise-admin \\d+\\.\\d+\\.\\d+\n$")).match(run.out).hasMatch(),
        qPrintable(run.out));
}

QTEST_GUILESS_MAIN(AdminToolTest)
#include "tst_admin.moc"
