// The throwaway PostgreSQL server of the test run, and TestServer, which tests and benchmarks
// make their databases and roles with: against the real server that ctest started.

#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

struct Session
{
    bool ok = false;
    QString error;        // libpq's message when the connection failed
    QString user, dbname; // current_user and current_database() when it did not
};

// Connects the way the program's server engine will: libpq with the connection string as given.
Session connectWith(const QString &conninfo)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(conninfo.toUtf8().constData()),
                                                            &PQfinish);
    Session session;
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        session.error = QString::fromUtf8(PQerrorMessage(connection.get()));
        return session;
    }
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(connection.get(), "SELECT current_user, current_database()"), &PQclear);
    session.ok = PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    if (session.ok) {
        session.user = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
        session.dbname = QString::fromUtf8(PQgetvalue(result.get(), 0, 1));
    }
    return session;
}

// What the call threw, or nothing when it did not throw.
template <typename Call>
std::optional<QString> thrown(Call call)
{
    try {
        call();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_old); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

class TestTestServer : public QObject
{
    Q_OBJECT

private slots:
    void stateFileIsReadAsAShellReadsIt_data();
    void stateFileIsReadAsAShellReadsIt();
    void conninfoValuesSurviveLibpq_data();
    void conninfoValuesSurviveLibpq();
    void withoutTheServerTheTestFails_data();
    void withoutTheServerTheTestFails();
    void serverKeepsCommitsDurable();
    void databasesAreSeparate();
    void oddPrefixesAreQuotedNotPasted();
    void tooLongNameIsRefused();
    void passwordsAreCheckedOverTcp();
    void superuserStatementsReportTheServersMessage();
    void databasesAndRolesAreDroppedEvenWhileInUse();
};

void TestTestServer::stateFileIsReadAsAShellReadsIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // a null string: the name is not set

    QTest::newRow("single quotes keep blanks") << QByteArray("A='host=/tmp/x port=5 user=postgres'\n") << "A"
                                               << "host=/tmp/x port=5 user=postgres";
    QTest::newRow("quote inside single quotes") << QByteArray("A='it'\\''s'\n") << "A"
                                                << "it's";
    QTest::newRow("double quotes and escapes") << QByteArray("A=\"a \\\"b\\\" \\$c\"\n") << "A"
                                               << "a \"b\" $c";
    QTest::newRow("unquoted word ends at a blank") << QByteArray("A=abc # note\n") << "A"
                                                   << "abc";
    QTest::newRow("backslash outside quotes") << QByteArray("A=a\\ b\n") << "A"
                                              << "a b";
    QTest::newRow("empty value") << QByteArray("A=''\nB=1\n") << "A"
                                 << "";
    QTest::newRow("second line, blanks and comments around")
        << QByteArray("# made by test-server\n\n  A='1'\r\nB='two'\n") << "B"
        << "two";
    QTest::newRow("UTF-8") << QByteArray("A='B\xc3\xbc\x63her'\n") << "A" << QString::fromUtf8("B\u00fccher");
    QTest::newRow("comment is no assignment") << QByteArray("# A='1'\n") << "A" << QString();
    QTest::newRow("not a shell name") << QByteArray("1A='1'\nA-B='2'\n") << "A-B" << QString();
}

void TestTestServer::stateFileIsReadAsAShellReadsIt()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const QHash<QString, QString> values = TestServer::parseShellAssignments(text);
    QCOMPARE(values.contains(name), !value.isNull());
    QCOMPARE(values.value(name), value.isNull() ? QString() : value);
}

void TestTestServer::conninfoValuesSurviveLibpq_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "book_1_2";
    QTest::newRow("blank") << "/tmp/a b";
    QTest::newRow("quote") << "o'brien";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("equals sign") << "a=b";
    QTest::newRow("beyond ASCII") << QString::fromUtf8("B\u00fccher");
    QTest::newRow("empty") << "";
}

void TestTestServer::conninfoValuesSurviveLibpq()
{
    QFETCH(QString, value);
    const QByteArray conninfo = ("dbname=" + TestServer::conninfoValue(value) + " user=x").toUtf8();
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), &error);
    QVERIFY2(options, error);
    QString read, user;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "dbname") == 0 && option->val)
            read = QString::fromUtf8(option->val);
        if (qstrcmp(option->keyword, "user") == 0 && option->val)
            user = QString::fromUtf8(option->val);
    }
    PQconninfoFree(options);
    QCOMPARE(read, value);
    QCOMPARE(user, QStringLiteral("x"));
}

void TestTestServer::withoutTheServerTheTestFails_data()
{
    QTest::addColumn<bool>("set");            // whether TILLWISE_TEST_SERVER_STATE is set
    QTest::addColumn<QString>("fileName");    // the state file in a new folder; empty: the variable is empty
    QTest::addColumn<QByteArray>("contents"); // written there when not empty
    QTest::addColumn<QString>("why");

    QTest::newRow("variable not set") << false << "" << QByteArray() << "is not set";
    QTest::newRow("variable empty") << true << "" << QByteArray() << "is not set";
    QTest::newRow("no state file") << true << "missing.env" << QByteArray() << "the server is not running";
    QTest::newRow("start that failed half-way")
        << true << "state.env" << QByteArray("TILLWISE_TEST_SERVER_DIR='/tmp/tillwise-pg.abcdef'\n")
        << "the server did not start";
}

void TestTestServer::withoutTheServerTheTestFails()
{
    QFETCH(bool, set);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = fileName.isEmpty() ? QString() : dir.filePath(fileName);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ScopedVariable variable("TILLWISE_TEST_SERVER_STATE",
                            set ? std::optional(path.toUtf8()) : std::optional<QByteArray>());
    for (const auto &message :
         {thrown([] { TestServer::adminConnInfo(); }), thrown([] { TestServer server; })}) {
        QVERIFY(message);
        QVERIFY2(message->contains("needs the PostgreSQL test server"), qPrintable(*message));
        QVERIFY2(message->contains(why), qPrintable(*message));
    }
}

void TestTestServer::serverKeepsCommitsDurable()
{
    TestServer server;
    const QString admin = TestServer::adminConnInfo();
    QCOMPARE(server.queryValue(admin, QStringLiteral("SHOW fsync")), QStringLiteral("on"));
    QCOMPARE(server.queryValue(admin, QStringLiteral("SHOW synchronous_commit")), QStringLiteral("on"));
    QCOMPARE(server.queryValue(admin, QStringLiteral("SHOW server_encoding")), QStringLiteral("UTF8"));
    // Several copies of the program, and tests side by side, each with their connections.
    QVERIFY(server.queryValue(admin, QStringLiteral("SHOW max_connections")).toInt() >= 50);
}

void TestTestServer::databasesAreSeparate()
{
    TestServer server;
    const QString first = server.createDatabase();
    const QString second = server.createDatabase();
    QVERIFY(TestServer::databaseName(first) != TestServer::databaseName(second));
    QVERIFY2(TestServer::databaseName(first).startsWith("book_"), qPrintable(first));

    // Each connection string reaches its own database, as the superuser.
    const Session one = connectWith(first);
    QVERIFY2(one.ok, qPrintable(one.error));
    QCOMPARE(one.dbname, TestServer::databaseName(first));
    QCOMPARE(connectWith(second).dbname, TestServer::databaseName(second));

    server.execute(first, QStringLiteral("CREATE TABLE t(v text); INSERT INTO t VALUES ('written')"));
    QCOMPARE(server.queryValue(first, QStringLiteral("SELECT v FROM t")), QStringLiteral("written"));
    QCOMPARE(
        server.queryValue(second, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 't'")),
        QStringLiteral("0"));
    // A plain name serves as well as a connection string.
    QCOMPARE(server.queryValue(TestServer::databaseName(first), QStringLiteral("SELECT count(*) FROM t")),
             QStringLiteral("1"));
    QVERIFY(server.queryValue(first, QStringLiteral("SELECT v FROM t WHERE false")).isNull());
}

void TestTestServer::oddPrefixesAreQuotedNotPasted()
{
    TestServer server;
    // Quotes, a blank, a semicolon, capitals and a letter beyond ASCII: created under exactly
    // this name, and the connection string reaches it.
    const QString prefix = QString::fromUtf8("B\u00fc \"x\"; DROP 'y'");
    const QString database = server.createDatabase(prefix);
    QVERIFY(TestServer::databaseName(database).startsWith(prefix + "_"));
    const Session session = connectWith(database);
    QVERIFY2(session.ok, qPrintable(session.error));
    QCOMPARE(session.dbname, TestServer::databaseName(database));

    const QString role = server.createRole(QStringLiteral("O'Brien \"r\""), QStringLiteral("pa'ss \\ word"));
    QVERIFY(role.startsWith(QStringLiteral("O'Brien \"r\"_")));
    const Session login = connectWith(server.tcpConnInfo(database, role, QStringLiteral("pa'ss \\ word")));
    QVERIFY2(login.ok, qPrintable(login.error));
    QCOMPARE(login.user, role);
}

void TestTestServer::tooLongNameIsRefused()
{
    TestServer server;
    const QString admin = TestServer::adminConnInfo();
    const QString before = server.queryValue(admin, QStringLiteral("SELECT count(*) FROM pg_database"));
    // PostgreSQL would cut such a name short, and the connection string would name no database.
    const auto message = thrown([&] { server.createDatabase(QString(60, QLatin1Char('a'))); });
    QVERIFY(message);
    QVERIFY2(message->contains("63 bytes"), qPrintable(*message));
    QVERIFY(thrown([&] { server.createRole(QString(31, QChar(0x00fc)), QStringLiteral("x")); }));
    QCOMPARE(server.queryValue(admin, QStringLiteral("SELECT count(*) FROM pg_database")), before);
}

void TestTestServer::passwordsAreCheckedOverTcp()
{
    TestServer server;
    const QString database = server.createDatabase(QStringLiteral("tcp"));
    const QString role = server.createRole(QStringLiteral("clerk"), QStringLiteral("right horse"));

    const Session right = connectWith(server.tcpConnInfo(database, role, QStringLiteral("right horse")));
    QVERIFY2(right.ok, qPrintable(right.error));
    QCOMPARE(right.user, role);
    QCOMPARE(right.dbname, TestServer::databaseName(database));

    for (const QString &wrong : {QStringLiteral("wrong horse"), QStringLiteral("Right horse"), QString()}) {
        const Session refused = connectWith(server.tcpConnInfo(database, role, wrong));
        QVERIFY2(!refused.ok, qPrintable(wrong));
        QVERIFY2(refused.error.contains(QLatin1String("password")), qPrintable(refused.error));
    }
    // The superuser has no password: over TCP it is refused too, so a test that means to sign in
    // with a password cannot pass by the trust of the local socket.
    QVERIFY(!server.superuser().isEmpty());
    QVERIFY(!connectWith(server.tcpConnInfo(database, server.superuser())).ok);
}

void TestTestServer::superuserStatementsReportTheServersMessage()
{
    TestServer server;
    const QString database = server.createDatabase();
    const auto syntax = thrown([&] { server.execute(database, QStringLiteral("SELEC 1")); });
    QVERIFY(syntax);
    QVERIFY2(syntax->contains(QLatin1String("syntax error")), qPrintable(*syntax));

    // A failing statement of several takes the others back with it.
    QVERIFY(thrown([&] {
        server.execute(database,
                       QStringLiteral("CREATE TABLE t(v int); INSERT INTO t VALUES ('not a number')"));
    }));
    QCOMPARE(server.queryValue(database, QStringLiteral("SELECT to_regclass('t') IS NULL")),
             QStringLiteral("t"));

    const auto missing =
        thrown([&] { server.execute(QStringLiteral("no_such_book"), QStringLiteral("SELECT 1")); });
    QVERIFY(missing);
    QVERIFY2(missing->contains(QLatin1String("no_such_book")) &&
                 missing->contains(QLatin1String("does not exist")),
             qPrintable(*missing));

    // execute acts as the superuser whatever user the connection string names.
    const QString role = server.createRole(QStringLiteral("weak"), QStringLiteral("pw"));
    QCOMPARE(server.queryValue(server.tcpConnInfo(database, role, QStringLiteral("pw")),
                               QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")),
             QStringLiteral("t"));
}

void TestTestServer::databasesAndRolesAreDroppedEvenWhileInUse()
{
    TestServer outlasting;
    const QString admin = TestServer::adminConnInfo();
    QString name, role;
    std::unique_ptr<PGconn, decltype(&PQfinish)> open(nullptr, &PQfinish);
    {
        TestServer server;
        const QString database = server.createDatabase(QStringLiteral("gone"));
        name = TestServer::databaseName(database);
        role = server.createRole(QStringLiteral("gone"), QStringLiteral("pw"));
        // The role holds rights in the database, and a connection stays open on it.
        server.execute(database,
                       QStringLiteral("CREATE TABLE t(v int); GRANT SELECT ON t TO \"%1\"").arg(role));
        open.reset(
            PQconnectdb(server.tcpConnInfo(database, role, QStringLiteral("pw")).toUtf8().constData()));
        QCOMPARE(PQstatus(open.get()), CONNECTION_OK);
        QCOMPARE(
            outlasting.queryValue(
                admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)),
            QStringLiteral("1"));
    }
    QCOMPARE(outlasting.queryValue(
                 admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)),
             QStringLiteral("0"));
    QCOMPARE(outlasting.queryValue(
                 admin, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(role)),
             QStringLiteral("0"));
    // The open connection was ended by the drop.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(open.get(), "SELECT 1"), &PQclear);
    QVERIFY(PQresultStatus(result.get()) != PGRES_TUPLES_OK);
}

QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_testserver.moc"
