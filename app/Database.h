#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the database: the message is meant for the user and says what went wrong.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class Database;

// One prepared statement. Values are always bound, never pasted into the SQL text.
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    // Binds the values to the placeholders 1, 2, ... (QVariant null binds NULL).
    void bind(const QVariantList &values);
    // Steps once; true while a row is available.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;

private:
    friend class Database;
    Statement(Database &database, sqlite3_stmt *statement);
    Database &m_database;
    sqlite3_stmt *m_statement;
};

// The program's connection to its encrypted database file.
class Database
{
public:
    // Opens an existing database file for reading and writing with the program's key. Never
    // creates a file. Throws DatabaseError when the file is missing, cannot be opened, is not
    // a database of this program or was written by a newer version.
    static std::unique_ptr<Database> open(const QString &path);
    // Creates a new database file with the program's key and the current schema. Throws when
    // the file already exists.
    static std::unique_ptr<Database> create(const QString &path);

    // How a plain connection opens its file.
    enum class Access { ReadOnly, ReadWrite, CreateEmpty };
    // A plain connection to a database file with the given key, for copying and checking
    // files: the key is tried on the first page, nothing else is checked, upgraded or changed.
    static std::unique_ptr<Database> openPlain(const QString &path, const QByteArray &key, Access access);
    // The key this program's files are encrypted with when no other is given.
    static QByteArray builtInKey();

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    // The key the file was opened with: a copy of the file is encrypted with the same.
    QByteArray key() const { return m_key; }
    // A quick check that costs nearly nothing on a book of any size: the file is as long as
    // the database it holds says. The fault in a few words, empty when there is none.
    QString lengthFault();
    // Rows written through this connection since it was opened.
    qint64 changeCount() const;

    // Copies the whole database into destination (an empty file, opened with the same key)
    // with the engine's online backup, a few hundred pages at a time, inside one read
    // transaction of this connection, so the copy is one consistent state even while other
    // connections write. progress(done, total) is called between steps.
    void copyTo(Database &destination, const std::function<void(int, int)> &progress = {});

    Statement prepare(const QString &sql);
    // Runs one statement with bound values.
    void execute(const QString &sql, const QVariantList &values = {});
    // Runs a script of statements without values (schema changes).
    void executeScript(const QString &sql);
    qint64 lastInsertRowId() const;
    int userVersion();

    // Throws a DatabaseError carrying the engine's text for the last failure.
    [[noreturn]] void fail(const QString &context) const;

    // All or nothing: commits when commit() is called, rolls back when destroyed before that.
    class Transaction
    {
    public:
        explicit Transaction(Database &database);
        ~Transaction();
        void commit();

    private:
        Database &m_database;
        bool m_open = true;
    };

private:
    Database(const QString &path, const QByteArray &key, int flags);
    void applyKeyAndSettings();
    void useDurableJournal();
    void checkReadable();

    QString m_path;
    QByteArray m_key;
    sqlite3 *m_db = nullptr;
};
