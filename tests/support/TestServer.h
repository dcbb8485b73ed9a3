#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The throwaway PostgreSQL server of a test run (tests/support/test-server, started and stopped
// by ctest for every test registered with tillwise_needs_test_server). A test or benchmark makes
// its own databases and roles here; they get names no other process uses, and they are dropped
// again when the object goes.
//
// Every call that cannot do its work throws std::runtime_error with a message that says why
// (the server's own message where the server refused): a test without its server fails, it is
// never skipped.
class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // The superuser's connection string (over the unix socket, to the database "postgres"), read
    // from the state file that TILLWISE_TEST_SERVER_STATE names.
    static QString adminConnInfo();

    // A new empty database named prefix_<pid>_<counter>; returns the superuser's connection
    // string for it. The prefix may hold any characters, but the name must fit PostgreSQL's
    // 63 bytes.
    QString createDatabase(const QString &prefix = QStringLiteral("book"));
    // A new role that may log in with the password, named prefix_<pid>_<counter>; returns its
    // name. Roles belong to the whole server, so tests running side by side never share one.
    QString createRole(const QString &prefix, const QString &password);

    // Runs the SQL (one statement or several separated by semicolons) as the superuser on the
    // database that the connection string (or plain database name) names.
    void execute(const QString &database, const QString &sql);
    // The first column of the first row the SQL returns; a null string when it returns no row
    // or the value is NULL.
    QString queryValue(const QString &database, const QString &sql);

    // The superuser's name: the OS user the server runs as.
    QString superuser() const { return m_admin.value(QStringLiteral("user")); }
    // A connection string over TCP to 127.0.0.1 at the server's port: the way that asks for a
    // password. `database` is a database's name or a connection string that names one.
    QString tcpConnInfo(const QString &database, const QString &user, const QString &password = {}) const;

    // The database a connection string names (or the text itself when it is a plain name).
    static QString databaseName(const QString &database);
    // The values of a state file's shell assignments (NAME='value' lines, quoted the way a
    // shell reads them).
    static QHash<QString, QString> parseShellAssignments(const QByteArray &text);
    // A value quoted as a libpq connection string wants it (plain where that is safe).
    static QString conninfoValue(const QString &value);

private:
    QString uniqueName(const QString &prefix);

    QHash<QString, QString> m_admin; // the admin connection string's keywords
    QStringList m_databases;
    QStringList m_roles;
};
