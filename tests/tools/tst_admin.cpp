// tillwise-admin as a user runs it: a real process, its exit code and what it prints.

#include "app/Backup.h"
#include "app/Database.h"
#include "app/PasswordHash.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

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
#include <sys/resource.h>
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

// tillwise-admin with its settings and data folders inside the test's folder, and, when
// fileLimit is set, no file it writes may grow beyond that many bytes (a full disk).
struct Child
{
    explicit Child(const TestEnvironment &env, rlim_t fileLimit = 0)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), env.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env.path(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        if (fileLimit > 0) {
            process.setChildProcessModifier([fileLimit] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileLimit, fileLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
    }
    void start(const QStringList &args)
    {
        process.start(QStringLiteral(TILLWISE_ADMIN), args);
        process.closeWriteChannel();
    }
    Run run(const QStringList &args)
    {
        start(args);
        if (!process.waitForFinished(120000))
            return {-1, {}, QStringLiteral("did not finish")};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QProcess process;
};

QString demoBook(TestEnvironment &env, int entries)
{
    const QString file = env.path(QStringLiteral("Main.mdb"));
    const Run made = admin({QStringLiteral("create"), file, QStringLiteral("--demo"),
                            QStringLiteral("--entries"), QString::number(entries)});
    return made.exitCode == 0 ? file : QString();
}

qint64 entries(const QString &book)
{
    auto db = Database::open(book);
    Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM tblEntries"));
    return count.step() ? count.int64(0) : -1;
}

void addEntry(const QString &book)
{
    auto db = Database::open(book);
    db->execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                               "VALUES ('2026-12-12', 1, 101, 'after the backup', 0, 10000)"));
}

// Every file in the folder: the backups, and anything left behind.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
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
    void backsUpVerifiesAndRestores();
    void verifyExitsNonZeroOnAFault_data();
    void verifyExitsNonZeroOnAFault();
    void diskFullDuringABackupLeavesNoFile();
    void backupIntoAFolderThatCannotBeWrittenLeavesNoFile();
    void killedDuringABackupLeavesBookAndBackupsWhole();
    void killedDuringARestoreLeavesBookAndBackupsWhole();
    void worksOnABookOnAServer();
    void exportsALedgerOrAnAccount();
    void importsAStatement();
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

void AdminToolTest::backsUpVerifiesAndRestores()
{
    TestEnvironment env;
    const QString book = demoBook(env, 300);
    QVERIFY(!book.isEmpty());
    Child backup(env);
    const Run made = backup.run({QStringLiteral("backup"), book});
    QCOMPARE(made.exitCode, 0);
    // Without DEST: the book's folder in the data location.
    const QRegularExpression said(
        QStringLiteral("^Backed up .* to (.*/data/tillwise/backups/Main-[0-9a-f]{8}/"
                       "\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.mdb)\n$"));
    const auto match = said.match(made.out);
    QVERIFY2(match.hasMatch(), qPrintable(made.out));
    const QString copy = match.captured(1);

    const Run verified = Child(env).run({QStringLiteral("verify"), copy});
    QCOMPARE(verified.exitCode, 0);
    for (const char *line : {"Integrity: ok\n", "Format: 4 (this program reads up to 4)\n", "Users: 1\n",
                             "Entries: 300\n", "Running totals: match the entries\n", "Result: good\n"})
        QVERIFY2(verified.out.contains(QLatin1String(line)), qPrintable(verified.out));

    addEntry(book);
    QCOMPARE(entries(book), 301);
    const Run restored = Child(env).run({QStringLiteral("restore"), copy, book});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(entries(book), 300);
    // The book as it was is the newest backup now.
    QCOMPARE(filesIn(QFileInfo(copy).absolutePath()).size(), 2);

    // A named DEST file is made once, never overwritten.
    const QString named = env.path(QStringLiteral("copy.mdb"));
    QCOMPARE(Child(env).run({QStringLiteral("backup"), book, named}).exitCode, 0);
    const QByteArray before = digest(named);
    const Run again = Child(env).run({QStringLiteral("backup"), book, named});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains(QStringLiteral("already exists")));
    QCOMPARE(digest(named), before);
}

void AdminToolTest::verifyExitsNonZeroOnAFault_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::newRow("cut off") << "cut"
                             << "Integrity: damaged";
    QTest::newRow("newer format") << "newer"
                                  << "Format: 9 (this program reads up to 4)";
    QTest::newRow("empty") << "empty"
                           << "Result: 1 fault(s)";
}

void AdminToolTest::verifyExitsNonZeroOnAFault()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    TestEnvironment env;
    const QString book = demoBook(env, 2000);
    if (damage == QLatin1String("cut")) {
        QFile::resize(book, QFileInfo(book).size() - 1000);
    } else if (damage == QLatin1String("newer")) {
        auto db = Database::openPlain(book, Database::builtInKey(), Database::Plain::ReadWrite);
        db->executeScript(QStringLiteral("PRAGMA user_version = 9"));
    } else {
        QFile::resize(book, 0);
    }
    const Run run = Child(env).run({QStringLiteral("verify"), book});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(said), qPrintable(run.out));
    QVERIFY(run.err.startsWith(QStringLiteral("tillwise-admin: ")));
}

void AdminToolTest::diskFullDuringABackupLeavesNoFile()
{
    TestEnvironment env;
    const QString book = demoBook(env, 5000);
    QVERIFY(QFileInfo(book).size() > 256 * 1024);
    const QString folder = env.path(QStringLiteral("small disk"));
    QDir().mkpath(folder);
    const QByteArray before = digest(book);
    Child full(env, 128 * 1024);
    const Run run = full.run({QStringLiteral("backup"), book, folder});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("could not be written")), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QCOMPARE(filesIn(folder), QStringList());
    QCOMPARE(digest(book), before);
    // With room again, the next backup succeeds.
    QCOMPARE(Child(env).run({QStringLiteral("backup"), book, folder}).exitCode, 0);
    QCOMPARE(filesIn(folder).size(), 1);
}

void AdminToolTest::backupIntoAFolderThatCannotBeWrittenLeavesNoFile()
{
    // The backup folder may be read but not written by the user of the tool (as root, the tool
    // runs as the user nobody, for whom the permission bits hold); the book itself is theirs.
    TestEnvironment env;
    const QString book = demoBook(env, 300);
    QVERIFY(!book.isEmpty());
    const QString folder = env.path(QStringLiteral("read-only backups"));
    QVERIFY(QDir().mkpath(folder));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(env.path(QString()), everyone));
    QVERIFY(QFile::setPermissions(book, everyone));
    QVERIFY(QFile::setPermissions(folder, readOnly));
    const auto writable = qScopeGuard([&] { QFile::setPermissions(folder, everyone); });
    const QByteArray before = digest(book);

    const Run run = admin({QStringLiteral("backup"), book, folder}, {}, true);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("tillwise-admin: ")) && run.err.contains(folder),
             qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QCOMPARE(filesIn(folder), QStringList());
    QCOMPARE(digest(book), before);
}

void AdminToolTest::killedDuringABackupLeavesBookAndBackupsWhole()
{
    TestEnvironment env;
    const QString book = demoBook(env, 20000);
    const QString folder = env.path(QStringLiteral("backups"));
    QDir().mkpath(folder);
    bool finishedOnce = false;
    for (int delay = 10; !finishedOnce; delay += delay / 2) {
        Child child(env);
        child.start({QStringLiteral("backup"), book, folder});
        QVERIFY(child.process.waitForStarted());
        finishedOnce = child.process.waitForFinished(delay);
        child.process.kill(); // SIGKILL
        child.process.waitForFinished();
        // The book is whole, and every backup under a real name is a good one.
        QCOMPARE(entries(book), 20000);
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
            const Backup::Report report = Backup::verify(QDir(folder).filePath(name), Database::builtInKey());
            QVERIFY2(report.good(), qPrintable(name + u' ' + report.faults.join(u' ')));
            QCOMPARE(report.entries, 20000);
        }
        QVERIFY(delay < 60000);
    }
    // A copy cut off by the kill is tidied away by the next backup.
    QCOMPARE(Child(env).run({QStringLiteral("backup"), book, folder}).exitCode, 0);
    for (const QString &name : filesIn(folder))
        QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
}

void AdminToolTest::killedDuringARestoreLeavesBookAndBackupsWhole()
{
    TestEnvironment env;
    const QString book = demoBook(env, 20000);
    const QString folder = env.path(QStringLiteral("backups"));
    QDir().mkpath(folder);
    QCOMPARE(Child(env).run({QStringLiteral("backup"), book, folder}).exitCode, 0);
    const QString backup = QDir(folder).filePath(QDir(folder).entryList({QStringLiteral("*.mdb")}).first());
    bool finishedOnce = false;
    for (int delay = 10; !finishedOnce; delay += delay / 2) {
        addEntry(book);
        const qint64 before = entries(book);
        Child child(env);
        child.start({QStringLiteral("restore"), backup, book});
        QVERIFY(child.process.waitForStarted());
        finishedOnce = child.process.waitForFinished(delay);
        child.process.kill();
        child.process.waitForFinished();
        // The book opens and holds either every entry it had or every entry of the backup.
        const qint64 now = entries(book);
        QVERIFY2(now == before || now == 20000, qPrintable(QString::number(now)));
        QVERIFY(Backup::verify(book, Database::builtInKey()).good());
        const QList<Backup::Entry> backups = Backup::list(folder);
        QVERIFY(!backups.isEmpty());
        QVERIFY(Backup::verify(backups.first().path, Database::builtInKey()).good());
        QVERIFY(delay < 60000);
    }
    QCOMPARE(entries(book), 20000);
}

// Every command on a book on a server, and copy between a file and a server both ways.
void AdminToolTest::worksOnABookOnAServer()
{
    TestEnvironment env;
    TestServer server;
    const QString file = demoBook(env, 2000);
    QVERIFY(!file.isEmpty());
    const QString book = server.createDatabase(QStringLiteral("admin"));

    Run run = admin({QStringLiteral("copy"), file, book});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(
                 QStringLiteral("Copied %1 to %2: 1 user(s), 6 categories, 18 accounts, 2000 entries, "
                                "0 deleted entries; every row compared")
                     .arg(file, book)),
             qPrintable(run.out));
    run = admin({QStringLiteral("add-user"), book, QStringLiteral("5"), QStringLiteral("Ayesha")}, "a5\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    run = admin({QStringLiteral("verify"), book});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.startsWith(QStringLiteral("Book: ") + book));
    QVERIFY(run.out.contains(QStringLiteral("Users: 2\nAccounts: 18\nEntries: 2000")));
    QVERIFY(run.out.contains(QStringLiteral("Result: good")));
    QVERIFY(admin({QStringLiteral("list"), book}).out.contains(QStringLiteral("5  Ayesha")));

    // Back into a new file, which checks like any book; the backup of a server book is a file.
    const QString back = env.path(QStringLiteral("Back.mdb"));
    QCOMPARE(admin({QStringLiteral("copy"), book, back}).exitCode, 0);
    QVERIFY(admin({QStringLiteral("verify"), back}).out.contains(QStringLiteral("Users: 2")));
    const QString backups = env.path(QStringLiteral("server-backups"));
    QDir().mkpath(backups);
    run = admin({QStringLiteral("backup"), book, backups});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(filesIn(backups).size(), 1);
    QCOMPARE(entries(QDir(backups).filePath(filesIn(backups).first())), 2000);

    // Refusals: one line each, and the books as they were.
    const struct
    {
        QStringList args;
        QString saying;
    } refusals[] = {
        {{QStringLiteral("copy"), file, book}, QStringLiteral("already holds tables")},
        {{QStringLiteral("copy"), book, back}, QStringLiteral("already exists")},
        {{QStringLiteral("set-password"), book}, QStringLiteral("is on a server")},
        {{QStringLiteral("restore"), back, book}, QStringLiteral("tillwise-admin copy")},
        {{QStringLiteral("list"), QStringLiteral("postgresql://clerk:secret@127.0.0.1/shop")},
         QStringLiteral("holds a password")},
    };
    for (const auto &refusal : refusals) {
        run = admin(refusal.args, "new password\nnew password\n");
        QVERIFY2(run.exitCode == 1, qPrintable(refusal.args.join(u' ')));
        QVERIFY2(run.err.contains(refusal.saying), qPrintable(run.err));
    }
    QCOMPARE(entries(book), 2000);
    QCOMPARE(entries(back), 2000);

    // The server book exports what its file exported: the copy kept every id.
    const QString fromFile = env.path(QStringLiteral("file.csv")),
                  fromServer = env.path(QStringLiteral("server.csv"));
    QCOMPARE(admin({QStringLiteral("export"), file, QStringLiteral("1"), fromFile}).exitCode, 0);
    run = admin({QStringLiteral("export"), book, QStringLiteral("qorel"), fromServer});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Exported 2000 entries to %1\n").arg(fromServer));
    QCOMPARE(digest(fromServer), digest(fromFile));
}

// CSV lines of a file (no field of these books holds a line break), each with its CRLF.
QList<QByteArray> csvLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || !lines.last().isEmpty())
        return {"the file does not end with a line end"};
    lines.removeLast();
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return {"a line without CR: " + line};
        line.chop(1);
    }
    return lines;
}

void AdminToolTest::exportsALedgerOrAnAccount()
{
    TestEnvironment env;
    const QString file = demoBook(env, 300);
    QVERIFY(!file.isEmpty());
    auto count = [&file](const QString &where) {
        auto db = Database::open(file);
        Statement s = db->prepare(QStringLiteral("SELECT count(*) FROM tblEntries WHERE ") + where);
        return s.step() ? s.int64(0) : -1;
    };

    const QString ledger = env.path(QStringLiteral("ledger.csv"));
    Run run = admin({QStringLiteral("export"), file, QStringLiteral("qorel"), ledger});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Exported 300 entries to %1\n").arg(ledger));
    QList<QByteArray> lines = csvLines(ledger);
    QCOMPARE(lines.size(), 301);
    QCOMPARE(lines.first(), QByteArray("Date,Account ID,Account,Kind,Particulars,Debit,Credit,Entry ID"));

    const QString salary = env.path(QStringLiteral("salary.csv"));
    run = admin({QStringLiteral("export"), file, QStringLiteral("1"), salary, QStringLiteral("--account"),
                 QStringLiteral("101")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const qint64 salaryEntries = count(QStringLiteral("userID = 1 AND accID = 101"));
    QVERIFY(salaryEntries > 0);
    lines = csvLines(salary);
    QCOMPARE(lines.size(), salaryEntries + 1);
    QCOMPARE(lines.first(), QByteArray("Date,Particulars,Amount,Entry ID"));

    // Refusals: one line, no file made, an existing file left as it was.
    const struct
    {
        QStringList args;
        int exitCode;
        QString saying;
    } refusals[] = {
        {{file, QStringLiteral("nobody"), env.path(QStringLiteral("a.csv"))},
         1,
         QStringLiteral("no user \"nobody\"")},
        {{file, QStringLiteral("1"), ledger}, 1, QStringLiteral("already exists")},
        {{file, QStringLiteral("1"), env.path(QStringLiteral("a.csv")), QStringLiteral("--account"),
          QStringLiteral("199")},
         1,
         QStringLiteral("no account 199")},
        {{file, QStringLiteral("1"), env.path(QStringLiteral("nowhere/a.csv"))},
         1,
         QStringLiteral("Could not write")},
        {{file, QStringLiteral("1"), env.path(QStringLiteral("a.csv")), QStringLiteral("--account")},
         2,
         QStringLiteral("--account needs")},
        {{file, QStringLiteral("1")}, 2, QStringLiteral("export needs BOOK USER FILE")},
    };
    const QByteArray before = digest(ledger);
    for (const auto &refusal : refusals) {
        run = admin(QStringList{QStringLiteral("export")} + refusal.args);
        QVERIFY2(run.exitCode == refusal.exitCode, qPrintable(refusal.args.join(u' ')));
        QVERIFY2(run.err.startsWith(QStringLiteral("tillwise-admin: ")) && run.err.contains(refusal.saying),
                 qPrintable(run.err));
    }
    QCOMPARE(digest(ledger), before);
    QCOMPARE(filesIn(env.path(QString())).filter(QStringLiteral(".csv")),
             (QStringList{QStringLiteral("ledger.csv"), QStringLiteral("salary.csv")}));
}

QTEST_GUILESS_MAIN(AdminToolTest)
#include "tst_admin.moc"

void AdminToolTest::importsAStatement()
{
    TestEnvironment env;
    const QString file = demoBook(env, 0);
    QVERIFY(!file.isEmpty());
    const QString csv = env.path(QStringLiteral("bank.csv"));
    {
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Date;Description;Amount\r\n"
                  "20/08/2013;Grocer;-42,10\r\n"
                  "21/08/2013;Salary;1.500,00\r\n"
                  "22/08/2013;Grocer;-42,10\r\n"
                  "23/08/2013;;-1,00\r\n");
    }
    auto book = [&](const QString &sql) {
        auto db = Database::open(file);
        QStringList rows;
        Statement s = db->prepare(sql);
        while (s.step())
            rows << s.text(0);
        return rows;
    };
    const QString entriesSql =
        QStringLiteral("SELECT Dated || ' ' || accID || ' ' || Particulars || ' ' || Debit || ' ' || Credit "
                       "FROM tblEntries ORDER BY EntryID");
    Child child(env);
    Run run =
        child.run({QStringLiteral("import"), file, QStringLiteral("qorel"), QStringLiteral("201"), csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out,
             QStringLiteral("Line 3 refused: money in cannot go to the expense account 201 (GROCERIES)\n"
                            "Line 5 refused: the particulars are empty\n"
                            "Imported 2 entries, skipped 0 as duplicates, refused 2 rows.\n"));
    const QStringList imported{QStringLiteral("2013-08-20 201 Grocer 421000 0"),
                               QStringLiteral("2013-08-22 201 Grocer 421000 0")};
    QCOMPARE(book(entriesSql), imported);

    // Again: both rows are in the book now, so nothing is imported and the exit says so.
    Child again(env);
    run = again.run({QStringLiteral("import"), file, QStringLiteral("1"), QStringLiteral("201"), csv});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains(QStringLiteral("Imported 0 entries, skipped 2 as duplicates, refused 2 rows.")));
    QVERIFY(run.err.contains(QStringLiteral("Nothing could be imported")));
    QCOMPARE(book(entriesSql), imported);

    // Columns and forms given on the command line win over what is read from the file.
    Child chosen(env);
    run = chosen.run({QStringLiteral("import"), file, QStringLiteral("qorel"), QStringLiteral("101"), csv,
                      QStringLiteral("--date-order"), QStringLiteral("mdy"),
                      QStringLiteral("--particulars-column"), QStringLiteral("1"),
                      QStringLiteral("--include-duplicates")});
    QVERIFY2(run.exitCode == 1, qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("Line 3 refused: \"21/08/2013\" is not a date")));
    Child chosen2(env);
    run = chosen2.run({QStringLiteral("import"), file, QStringLiteral("qorel"), QStringLiteral("201"), csv,
                       QStringLiteral("--include-duplicates"), QStringLiteral("--decimal"),
                       QStringLiteral(".")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QStringLiteral("Line 2 refused: \"-42,10\" is not an amount")),
             qPrintable(run.out));

    // A file that is not OFX, a damaged CSV, and usage errors: refused, the book unchanged.
    const QString ofx = env.path(QStringLiteral("bank.ofx"));
    QFile::copy(csv, ofx);
    const QString ragged = env.path(QStringLiteral("ragged.csv"));
    {
        QFile out(ragged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("a,b,c\n1,2,3\n4,5\n");
    }
    const QStringList before = book(entriesSql);
    struct Refusal
    {
        QStringList args;
        int exitCode;
        QString error;
    };
    const QList<Refusal> refusals{
        {{ofx}, 1, QStringLiteral("is not an OFX file")},
        {{ragged}, 1, QStringLiteral("Line 3 has 2 fields where the first row has 3")},
        {{csv, QStringLiteral("--date-order"), QStringLiteral("ydm")},
         2,
         QStringLiteral("--date-order is dmy")},
        {{csv, QStringLiteral("--amount-column"), QStringLiteral("9")},
         2,
         QStringLiteral("the file has 3 columns")},
        {{csv, QStringLiteral("--in-column"), QStringLiteral("3")}, 2, QStringLiteral("go together")},
        {{csv, QStringLiteral("--delimiter"), QStringLiteral("|")}, 2, QStringLiteral("--delimiter is")},
    };
    for (const Refusal &r : refusals) {
        Child refused(env);
        run = refused.run(
            QStringList{QStringLiteral("import"), file, QStringLiteral("qorel"), QStringLiteral("201")} +
            r.args);
        QCOMPARE(run.exitCode, r.exitCode);
        QVERIFY2(run.err.contains(r.error), qPrintable(run.err));
    }
    QCOMPARE(book(entriesSql), imported);
    QCOMPARE(before, imported);
}
