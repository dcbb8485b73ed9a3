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

// The file opens, but not with the key that was tried: the book is protected with a password
// (or its first page is damaged, which cannot be told apart without the right key).
class WrongKeyError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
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

// The program's connection to its encrypted database file. A file is encrypted with the
// program's built-in key unless the user protected it with a password of their own; the key
// here is that password (as UTF-8) or the built-in key.
class Database
{
public:
    enum class Access {
        // Read and write, or read only when the file or its folder cannot be written.
        Automatic,
        // Read only whatever the file allows.
        ReadOnly,
    };

    // Opens an existing database file with the key (empty: the built-in key). Never creates a
    // file. Throws DatabaseError when the file is missing, cannot be opened, is not a database
    // of this program or was written by a newer version; WrongKeyError when the file looks
    // like an encrypted database that this key does not open.
    static std::unique_ptr<Database> open(const QString &path, const QByteArray &key = {},
                                          Access access = Access::Automatic);
    // Creates a new database file with the key (empty: the built-in key) and the current
    // schema. Throws when the file already exists.
    static std::unique_ptr<Database> create(const QString &path, const QByteArray &key = {});
    // The key every book has until its user chooses a password.
    static QByteArray builtInKey();

    // How a plain connection opens its file.
    enum class Plain { ReadOnly, ReadWrite, CreateEmpty };
    // A plain connection to a database file with the given key, for copying and checking
    // files: the key is tried on the first page, nothing else is checked, upgraded or changed.
    static std::unique_ptr<Database> openPlain(const QString &path, const QByteArray &key, Plain access);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    // The key the file was opened with (the built-in key or the book's password): a copy of
    // the book made with it opens the way the book does.
    QByteArray key() const { return m_key; }
    // True when the book is protected with a password of its user's.
    bool hasPassword() const { return m_key != builtInKey(); }
    // True when nothing can be written: the file or its folder is read-only.
    bool isReadOnly() const { return m_readOnly; }

    // Encrypts the whole file anew with another key (empty: back to the built-in key). All
    // or nothing: a failure or a killed process leaves the file readable with the old key or
    // with the new one, every entry in it.
    void rekey(const QByteArray &newKey);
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
    enum class Mode { OpenExisting, OpenReadOnly, CreateNew, PlainReadOnly };
    Database(const QString &path, const QByteArray &key, Mode mode);
    void applyKeyAndSettings();
    void useDurableJournal();
    void checkReadable();

    QString m_path;
    QByteArray m_key;
    bool m_readOnly = false;
    // A read-only book whose journal still holds entries is read from a private copy, so that
    // nothing is ever written beside the book.
    std::unique_ptr<class QTemporaryDir> m_snapshot;
    sqlite3 *m_db = nullptr;
};
