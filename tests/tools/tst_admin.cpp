// tillwise-admin as a user runs it: a real process, its exit code and what it prints.

#include "app/Database.h"
#include "app/PasswordHash.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run admin(const QStringList &args, const QByteArray &input = {}, bool asAnotherUser = false)
{
    QProcess process;
    // Permission bits bind every user but root: as root the tool runs as the user nobody.
    if (asAnotherUser && geteuid() == 0)
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral(TILLWISE_ADMIN)} +
                          args);
    else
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
    void protectedBookTakesItsPasswordFromInput();
    void bookPasswordRefusals_data();
    void bookPasswordRefusals();
    void terminalAsksForTheBookPasswordWithoutEcho();
    void readOnlyBookIsReadButNeverWritten();
    void killedReKeyLeavesTheBookWhole();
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

void AdminToolTest::protectedBookTakesItsPasswordFromInput()
{
    TestEnvironment env;
    const QString file = env.createDatabase(true);
    const QString password = QStringLiteral("Grüne Wiese 42");
    const QByteArray line = password.toUtf8() + '\n';
    const Run set = admin({QStringLiteral("set-password"), file}, line);
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains(QStringLiteral("is now protected")), qPrintable(set.out));
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(file));

    // Without the password (and no terminal to ask on) every command refuses and says how.
    const Run refused = admin({QStringLiteral("list"), file});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("--password-stdin")), qPrintable(refused.err));
    const Run wrong =
        admin({QStringLiteral("list"), QStringLiteral("--password-stdin"), file}, "grüne wiese 42\n");
    QCOMPARE(wrong.exitCode, 1);
    QVERIFY2(wrong.err.contains(QStringLiteral("The password does not open")), qPrintable(wrong.err));

    const Run list = admin({QStringLiteral("--password-stdin"), QStringLiteral("list"), file}, line);
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.contains(QStringLiteral("1  qorel")));
    // The book's password comes first, then the new user's.
    const Run user = admin({QStringLiteral("add-user"), QStringLiteral("--password-stdin"), file,
                            QStringLiteral("2"), QStringLiteral("sam")},
                           line + "sam's own\n");
    QCOMPARE(user.exitCode, 0);
    {
        auto db = Database::open(file, password.toUtf8());
        QVERIFY(db->hasPassword());
        Statement sam = db->prepare(QStringLiteral("SELECT Password FROM tblUsers WHERE UserID = 2"));
        QVERIFY(sam.step());
        QVERIFY(PasswordHash::matches(QStringLiteral("sam's own"), sam.text(0)));
    }
    // A new password replaces the old one; removing it goes back to the built-in key.
    QCOMPARE(admin({QStringLiteral("set-password"), QStringLiteral("--password-stdin"), file},
                   line + "second one\n")
                 .exitCode,
             0);
    QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(file, password.toUtf8()));
    const Run removed =
        admin({QStringLiteral("remove-password"), QStringLiteral("--password-stdin"), file}, "second one\n");
    QCOMPARE(removed.exitCode, 0);
    QVERIFY(removed.out.contains(QStringLiteral("has no password of its own any more")));
    auto db = Database::open(file);
    QVERIFY(!db->hasPassword());
    QCOMPARE(db->key(), Database::builtInKey());
    Statement users = db->prepare(QStringLiteral("SELECT count(*) FROM tblUsers"));
    QVERIFY(users.step());
    QCOMPARE(users.int64(0), 2);
}

void AdminToolTest::bookPasswordRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("too short") << QStringList{"set-password", "FILE"} << QByteArray("short\n")
                               << "needs at least 8 characters";
    QTest::newRow("only spaces") << QStringList{"set-password", "FILE"} << QByteArray("          \n")
                                 << "cannot be empty or only spaces";
    QTest::newRow("no new password") << QStringList{"set-password", "FILE"} << QByteArray()
                                     << "No new password of the cash book was given";
    QTest::newRow("no book password") << QStringList{"list", "--password-stdin", "FILE"} << QByteArray()
                                      << "No password of the cash book was given";
    QTest::newRow("create with one") << QStringList{"create", "NEW", "--password-stdin"}
                                     << QByteArray("whatever1\n")
                                     << "protect it afterwards with set-password";
}

void AdminToolTest::bookPasswordRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    TestEnvironment env;
    const QString file = env.createDatabase();
    args.replaceInStrings(QStringLiteral("FILE"), file);
    args.replaceInStrings(QStringLiteral("NEW"), env.path(QStringLiteral("new.mdb")));
    const QByteArray before = digest(file);
    const Run run = admin(args, input);
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    QCOMPARE(digest(file), before);
    QVERIFY(!Database::open(file)->hasPassword());
    QVERIFY(!QFile::exists(env.path(QStringLiteral("new.mdb"))));
}

void AdminToolTest::terminalAsksForTheBookPasswordWithoutEcho()
{
    // On a terminal (a pseudo-terminal that script(1) gives the tool) the book's password is
    // asked for, without echo: two wrong tries are said, the third opens the book.
    TestEnvironment env;
    const QString file = env.createDatabase(true);
    Database::open(file)->rekey("Quiet Secret 9");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("script"),
                  {QStringLiteral("-qec"),
                   QStringLiteral("'%1' list '%2'").arg(QStringLiteral(TILLWISE_ADMIN), file),
                   QStringLiteral("/dev/null")});
    QVERIFY(process.waitForStarted());
    QByteArray seen;
    const auto answerWhenAsked = [&](const QByteArray &answer, int asked) {
        while (seen.count("Password of the cash book") < asked && process.waitForReadyRead(20000))
            seen += process.readAll();
        QCOMPARE(seen.count("Password of the cash book"), asked);
        process.write(answer + '\n');
    };
    answerWhenAsked("wrong one", 1);
    answerWhenAsked("Quiet secret 9", 2);
    answerWhenAsked("Quiet Secret 9", 3);
    QVERIFY(process.waitForFinished(60000));
    seen += process.readAll();
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(seen.count("The password is wrong."), 2);
    QVERIFY2(seen.contains("1  qorel"), seen.constData());
    QVERIFY2(!seen.contains("wrong one") && !seen.contains("ecret 9"), seen.constData());
}

void AdminToolTest::readOnlyBookIsReadButNeverWritten()
{
    // A book in a folder that its user may read but not write, as a copy taken while the
    // program had entries in the journal that were not yet in the file itself.
    TestEnvironment env;
    const QString made = env.createDatabase(true);
    QDir top(env.path(QString()));
    QVERIFY(top.mkdir(QStringLiteral("shelf")));
    const QString file = env.path(QStringLiteral("shelf/Main.mdb"));
    {
        auto db = Database::open(made);
        db->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        for (int i = 1; i <= 3; ++i)
            db->execute(
                QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                               "VALUES ('2026-01-0%1', 1, 101, 'IN THE JOURNAL', 0, 10000)")
                    .arg(i));
        QVERIFY(QFileInfo(made + QStringLiteral("-wal")).size() > 0);
        QVERIFY(QFile::copy(made, file));
        QVERIFY(QFile::copy(made + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
    }
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto traversable = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(file, readOnly));
    QVERIFY(QFile::setPermissions(file + QStringLiteral("-wal"), readOnly));
    QVERIFY(QFile::setPermissions(env.path(QStringLiteral("shelf")), traversable));
    QVERIFY(QFile::setPermissions(env.path(QString()), traversable | QFileDevice::WriteOwner));
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(env.path(QStringLiteral("shelf")), traversable | QFileDevice::WriteOwner);
    });
    const QStringList filesBefore = QDir(env.path(QStringLiteral("shelf"))).entryList(QDir::Files);
    const QByteArray before = digest(file) + digest(file + QStringLiteral("-wal"));

    const Run list = admin({QStringLiteral("list"), file}, {}, true);
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.out.contains(QStringLiteral("Entries: 3")), qPrintable(list.out + list.err));
    const Run user =
        admin({QStringLiteral("add-user"), file, QStringLiteral("2"), QStringLiteral("sam")}, "pw\n", true);
    QCOMPARE(user.exitCode, 1);
    QVERIFY2(user.err.contains(QStringLiteral("is read-only: nothing was changed")), qPrintable(user.err));
    const Run protect = admin({QStringLiteral("set-password"), file}, "long enough\n", true);
    QCOMPARE(protect.exitCode, 1);
    QVERIFY2(protect.err.contains(QStringLiteral("is read-only")), qPrintable(protect.err));
    // Nothing was written, not even a journal index beside the book.
    QCOMPARE(digest(file) + digest(file + QStringLiteral("-wal")), before);
    QCOMPARE(QDir(env.path(QStringLiteral("shelf"))).entryList(QDir::Files), filesBefore);
}

void AdminToolTest::killedReKeyLeavesTheBookWhole()
{
    // The book is encrypted anew by a process that is killed at some moment of its work:
    // afterwards the book opens with the old key or with the new one, every entry in it.
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("Main.mdb"));
    QCOMPARE(admin({QStringLiteral("create"), file, QStringLiteral("--demo"), QStringLiteral("--entries"),
                    QStringLiteral("60000")})
                 .exitCode,
             0);
    const auto entries = [](Database &db) {
        Statement count =
            db.prepare(QStringLiteral("SELECT count(*), sum(Credit), (SELECT TotalCredit FROM tblTotals) "
                                      "FROM tblEntries"));
        return count.step()
                   ? QStringLiteral("%1 %2 %3").arg(count.int64(0)).arg(count.int64(1)).arg(count.int64(2))
                   : QString();
    };
    const QString expected = entries(*Database::open(file));
    const QByteArray passwords[] = {QByteArray(), QByteArrayLiteral("first password"),
                                    QByteArrayLiteral("second password")};
    QByteArray current; // the built-in key
    int killedWhileWorking = 0;
    for (int round = 0; round < 12; ++round) {
        const QByteArray next = passwords[(round + 1) % 3];
        QProcess process;
        QStringList args{QStringLiteral("--password-stdin"),
                         next.isEmpty() ? QStringLiteral("remove-password") : QStringLiteral("set-password"),
                         file};
        process.start(QStringLiteral(TILLWISE_ADMIN), args);
        QVERIFY(process.waitForStarted());
        process.write(current + '\n' + next + '\n');
        process.closeWriteChannel();
        QTest::qWait(int(QRandomGenerator::global()->bounded(50, 1500)));
        if (process.state() == QProcess::Running) {
            ++killedWhileWorking;
            ::kill(pid_t(process.processId()), SIGKILL);
        }
        if (process.state() != QProcess::NotRunning)
            QVERIFY(process.waitForFinished(60000));

        std::unique_ptr<Database> db;
        for (const QByteArray &key : {current, next}) {
            try {
                db = Database::open(file, key);
                current = key;
                break;
            } catch (const WrongKeyError &) {
            }
        }
        QVERIFY2(db, qPrintable(QStringLiteral("round %1: the book opens with neither key").arg(round)));
        QCOMPARE(entries(*db), expected);
        Statement check = db->prepare(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.step());
        QCOMPARE(check.text(0), QStringLiteral("ok"));
    }
    QVERIFY2(killedWhileWorking > 0, "no round was killed before it ended");
}

QTEST_GUILESS_MAIN(AdminToolTest)
#include "tst_admin.moc"
