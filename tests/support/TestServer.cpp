/*
 * Manages a test's own databases and roles on the PostgreSQL test server through libpq. The admin
 * connection string is read once from the server's state file, parsed into keywords and kept in
 * m_admin; each operation opens a new superuser connection from it and closes it when done. The
 * names of created databases and roles are remembered so the destructor can drop them, databases
 * before roles. Any failure throws std::runtime_error through fail(), except in the destructor,
 * which only logs warnings.
 */
#include "tests/support/TestServer.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

const char StateVariable[] = "TILLWISE_TEST_SERVER_STATE";
// PostgreSQL's SQLSTATE for duplicate_database; createDatabase retries with a new name when it
// gets this code.
const char DuplicateDatabase[] = "42P04";
// PostgreSQL's SQLSTATE for duplicate_object, which a CREATE ROLE for an existing role returns;
// createRole retries on it.
const char DuplicateObject[] = "42710";
// PostgreSQL's longest identifier in bytes; uniqueName refuses longer names instead of letting the
// server truncate them.
const int MaxIdentifierBytes = 63;

// Deleters that let unique_ptr free libpq handles with the matching libpq call.
struct ConnectionCloser
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
struct ResultClearer
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using Result = std::unique_ptr<PGresult, ResultClearer>;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString needsServer(const QString &why)
{
    return QStringLiteral("This test needs the PostgreSQL test server, but %1. Run it through ctest, which "
                          "starts the server, or start one with `tests/support/test-server start FILE` "
                          "and set %2=FILE.")
        .arg(why, QLatin1String(StateVariable));
}

QString serverMessage(const char *message)
{
    return QString::fromUtf8(message).trimmed();
}

// The keywords a connection string sets, without the empty ones.
QHash<QString, QString> conninfoKeywords(const QString &conninfo)
{
    char *error = nullptr;
    // PQconninfoParse returns one entry for every option libpq knows, ending with a null keyword;
    // options the string leaves unset have a null val.
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? serverMessage(error) : QStringLiteral("out of memory");
        // The error text is libpq's to free; PQfreemem is called whether or not an error text came
        // back.
        PQfreemem(error);
        fail(QStringLiteral("Not a valid connection string (%1): %2").arg(conninfo, why));
    }
    QHash<QString, QString> keywords;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val && *option->val)
            keywords.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return keywords;
}

QString conninfoFrom(const QList<std::pair<QString, QString>> &keywords)
{
    QStringList parts;
    for (const auto &[keyword, value] : keywords) {
        // Keywords with empty values are left out; tcpConnInfo relies on this to drop an empty
        // password.
        if (!value.isEmpty())
            parts << keyword + QLatin1Char('=') + TestServer::conninfoValue(value);
    }
    return parts.join(QLatin1Char(' '));
}

// A connection as the superuser (over the admin connection's socket) to the named database.
Connection connectAsSuperuser(const QHash<QString, QString> &admin, const QString &database)
{
    // The database's own string comes first, expanded; the admin's host, port and user after it
    // win over whatever that string says.
    const QByteArray dbname = database.toUtf8();
    // A keyword the admin string lacks gives an empty value here; libpq ignores empty values, so
    // its default for that keyword applies.
    const QByteArray host = admin.value(QStringLiteral("host")).toUtf8();
    const QByteArray port = admin.value(QStringLiteral("port")).toUtf8();
    const QByteArray user = admin.value(QStringLiteral("user")).toUtf8();
    const char *keywords[] = {"dbname", "host", "port", "user", nullptr};
    const char *values[] = {dbname.constData(), host.constData(), port.constData(), user.constData(),
                            nullptr};
    // The 1 enables expand_dbname, so a database given as a full connection string is parsed and
    // not taken as a name.
    Connection connection(PQconnectdbParams(keywords, values, 1));
    // PQconnectdbParams returns null only when it cannot allocate the connection.
    if (!connection)
        fail(QStringLiteral("Could not connect to the test server: out of memory"));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        fail(QStringLiteral("Could not connect to the test server's database %1: %2")
                 .arg(TestServer::databaseName(database), serverMessage(PQerrorMessage(connection.get()))));
    // Notices ("does not exist, skipping") are no news in a test's output.
    PQsetNoticeProcessor(
        connection.get(), [](void *, const char *) {}, nullptr);
    return connection;
}

Result run(PGconn *connection, const QString &sql)
{
    // PQexec accepts several statements separated by semicolons, and the status checked is that of
    // the last one; a null result is counted as a fatal error.
    Result result(PQexec(connection, sql.toUtf8().constData()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("The test server refused %1: %2")
                 .arg(sql, serverMessage(PQerrorMessage(connection))));
    return result;
}

// Returns an empty string on success and the SQLSTATE for the two duplicate codes. Every other
// error throws, so callers only have to test for the retry case.
QString sqlState(PGconn *connection, const QString &sql)
{
    Result result(PQexec(connection, sql.toUtf8().constData()));
    if (result && PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return {};
    const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QStringLiteral("?");
    if (code == QLatin1String(DuplicateDatabase) || code == QLatin1String(DuplicateObject))
        return code;
    fail(
        QStringLiteral("The test server refused %1: %2").arg(sql, serverMessage(PQerrorMessage(connection))));
}

QString identifier(PGconn *connection, const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // Quotes the name in double quotes as needed, so a prefix holding any characters still makes a
    // valid identifier.
    char *quoted = PQescapeIdentifier(connection, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        fail(QStringLiteral("Cannot quote the name %1: %2")
                 .arg(name, serverMessage(PQerrorMessage(connection))));
    const QString text = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return text;
}

QString literal(PGconn *connection, const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    char *quoted = PQescapeLiteral(connection, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        fail(QStringLiteral("Cannot quote a value: %1").arg(serverMessage(PQerrorMessage(connection))));
    const QString text = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return text;
}

const QString AdminDatabase = QStringLiteral("postgres");

} // namespace

TestServer::TestServer() : m_admin(conninfoKeywords(adminConnInfo()))
{}

TestServer::~TestServer()
{
    if (m_databases.isEmpty() && m_roles.isEmpty())
        return;
    try {
        // Each drop has its own try, so one failure does not stop the other names from being
        // dropped.
        Connection admin = connectAsSuperuser(m_admin, AdminDatabase);
        for (const QString &name : std::as_const(m_databases)) {
            try {
                // Databases go first, because a role cannot be dropped while it still owns a
                // database. WITH (FORCE) ends other sessions that are still connected to the
                // database.
                run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                     .arg(identifier(admin.get(), name)));
            } catch (const std::exception &e) {
                qWarning("TestServer: %s", e.what());
            }
        }
        for (const QString &name : std::as_const(m_roles)) {
            try {
                const QString role = identifier(admin.get(), name);
                // DROP OWNED BY removes the role's objects and privileges in the admin database,
                // which the role would otherwise keep and which would block DROP ROLE.
                run(admin.get(), QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
            } catch (const std::exception &e) {
                qWarning("TestServer: %s", e.what());
            }
        }
    } catch (const std::exception &e) {
        // Reached when the admin connection itself fails; a destructor must not throw, so this is
        // only logged.
        qWarning("TestServer: what this test made on the server stays there: %s", e.what());
    }
}

QString TestServer::adminConnInfo()
{
    const QString statePath = qEnvironmentVariable(StateVariable);
    if (statePath.isEmpty())
        fail(needsServer(QStringLiteral("%1 is not set").arg(QLatin1String(StateVariable))));
    QFile file(statePath);
    if (!file.open(QIODevice::ReadOnly))
        fail(needsServer(QStringLiteral("its state file %1 cannot be read (%2): the server is not running")
                             .arg(statePath, file.errorString())));
    // Only the TILLWISE_TEST_SERVER assignment is used; the file's other assignments are ignored.
    const QString conninfo =
        parseShellAssignments(file.readAll()).value(QStringLiteral("TILLWISE_TEST_SERVER"));
    if (conninfo.isEmpty())
        fail(needsServer(
            QStringLiteral("its state file %1 names no server: the server did not start").arg(statePath)));
    return conninfo;
}

QString TestServer::uniqueName(const QString &prefix)
{
    // One counter is shared by every TestServer object in the process and is pre-incremented, so
    // the first name ends in _1. Example: prefix "book" under pid 4242 gives book_4242_1.
    static std::atomic<unsigned> counter{0};
    const QString name = QStringLiteral("%1_%2_%3").arg(prefix).arg(getpid()).arg(++counter);
    // The length is measured in UTF-8 bytes, the unit PostgreSQL uses, not in characters.
    if (name.toUtf8().size() > MaxIdentifierBytes)
        fail(QStringLiteral("The name %1 is longer than PostgreSQL's %2 bytes: choose a shorter prefix")
                 .arg(name)
                 .arg(MaxIdentifierBytes));
    return name;
}

QString TestServer::createDatabase(const QString &prefix)
{
    Connection admin = connectAsSuperuser(m_admin, AdminDatabase);
    // A process that ended without dropping its databases may have had this process's number.
    for (;;) {
        const QString name = uniqueName(prefix);
        // A duplicate name moves on to the next counter value; any other refusal throws inside
        // sqlState.
        if (!sqlState(admin.get(), QStringLiteral("CREATE DATABASE %1").arg(identifier(admin.get(), name)))
                 .isEmpty())
            continue;
        m_databases << name;
        // The admin's keywords, in a stable order, with this database's name.
        QStringList names = m_admin.keys();
        names.removeAll(QStringLiteral("dbname"));
        // QHash has no stable order, so the keys are sorted to give the same string on every run.
        // Example: {host=/run/pg, port=5433, user=ci, dbname=postgres} gives "host=/run/pg
        // port=5433 user=ci dbname=book_4242_1".
        std::sort(names.begin(), names.end());
        QList<std::pair<QString, QString>> keywords;
        for (const QString &keyword : std::as_const(names))
            keywords.append({keyword, m_admin.value(keyword)});
        keywords.append({QStringLiteral("dbname"), name});
        return conninfoFrom(keywords);
    }
}

QString TestServer::createRole(const QString &prefix, const QString &password)
{
    Connection admin = connectAsSuperuser(m_admin, AdminDatabase);
    for (;;) {
        const QString name = uniqueName(prefix);
        const QString sql = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                                .arg(identifier(admin.get(), name), literal(admin.get(), password));
        // The name is recorded only after the server has created the role, so the destructor drops
        // only roles this object made.
        if (!sqlState(admin.get(), sql).isEmpty())
            continue;
        m_roles << name;
        return name;
    }
}

void TestServer::execute(const QString &database, const QString &sql)
{
    // Each call opens a new connection and closes it when the call returns; nothing carries over
    // between calls.
    Connection connection = connectAsSuperuser(m_admin, database);
    run(connection.get(), sql);
}

QString TestServer::queryValue(const QString &database, const QString &sql)
{
    Connection connection = connectAsSuperuser(m_admin, database);
    Result result = run(connection.get(), sql);
    // Returns a null QString for no row, no column or a NULL value; otherwise libpq's text form of
    // the value.
    if (PQntuples(result.get()) < 1 || PQnfields(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

QString TestServer::tcpConnInfo(const QString &database, const QString &user, const QString &password) const
{
    // The host is given as an IP address so that libpq connects over TCP and not over the unix
    // socket; the superuser's socket host is left out on purpose.
    return conninfoFrom({{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                         {QStringLiteral("port"), m_admin.value(QStringLiteral("port"))},
                         {QStringLiteral("user"), user},
                         {QStringLiteral("password"), password},
                         {QStringLiteral("dbname"), databaseName(database)}});
}

QString TestServer::databaseName(const QString &database)
{
    // libpq reads a dbname as a connection string when it holds "=" or is a URI.
    if (!database.contains(QLatin1Char('=')) && !database.startsWith(QLatin1String("postgresql://")) &&
        !database.startsWith(QLatin1String("postgres://")))
        return database;
    return conninfoKeywords(database).value(QStringLiteral("dbname"));
}

QString TestServer::conninfoValue(const QString &value)
{
    // An empty value starts as not plain, so it comes out as '', which libpq reads as an empty
    // value.
    bool plain = !value.isEmpty();
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            plain = false;
    }
    if (plain)
        return value;
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled. Example: a'b becomes 'a\'b', and "my pass" becomes 'my pass'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QHash<QString, QString> TestServer::parseShellAssignments(const QByteArray &text)
{
    QHash<QString, QString> values;
    const QString all = QString::fromUtf8(text);
    for (const QString &rawLine : all.split(QLatin1Char('\n'))) {
        // Trimming also removes a CR, so files with CRLF line ends parse the same as files with LF
        // ends.
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An equals sign at position 0 means there is no name, so equals must be at least 1.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals < 1)
            continue;
        const QString name = line.left(equals);
        bool isName = !name.front().isDigit();
        for (const QChar c : name)
            isName = isName && ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_'));
        if (!isName)
            continue;
        // One shell word: '...' literal, "..." with \ before " \ $ `, \x outside quotes, and an
        // unquoted blank (or a comment) ending it.
        QString value;
        for (qsizetype i = equals + 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('\'')) {
                const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
                // An unclosed single quote takes the rest of the line as its text.
                const qsizetype stop = end < 0 ? line.size() : end;
                value += line.mid(i + 1, stop - i - 1);
                i = stop;
            } else if (c == QLatin1Char('"')) {
                for (++i; i < line.size() && line.at(i) != QLatin1Char('"'); ++i) {
                    if (line.at(i) == QLatin1Char('\\') && i + 1 < line.size() &&
                        QStringLiteral("\"\\$`").contains(line.at(i + 1)))
                        ++i;
                    value += line.at(i);
                }
            } else if (c == QLatin1Char('\\')) {
                // A backslash at the very end of a line adds nothing.
                if (i + 1 < line.size())
                    value += line.at(++i);
            } else if (c.isSpace()) {
                // An unquoted blank ends the value, so a trailing " # comment" is dropped, while a
                // # joined to the value is kept. Example: X='a b'c d gives "a bc".
                break;
            } else {
                value += c;
            }
        }
        // A name assigned twice keeps the last value.
        values.insert(name, value);
    }
    return values;
}
