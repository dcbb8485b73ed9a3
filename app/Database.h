#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

// A failure that may not happen again when the whole transaction runs once more: two writers
// on a server waited for each other, and the server ended one of them.
class RetryableError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The connection to the book's server was lost. Whether the transaction under way reached the
// server is not known from the failure itself.
class ConnectionLostError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

class Database;

// What an engine does for one statement; Statement forwards to it.
class StatementEngine
{
public:
    virtual ~StatementEngine();
    virtual void bind(const QVariantList &values) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    virtual QString text(int column) const = 0;
};

// One prepared statement. Values are always bound, never pasted into the SQL text; a `?`
// stands for each value, in the order of the list.
class Statement
{
public:
    explicit Statement(std::unique_ptr<StatementEngine> engine);
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    ~Statement();

    // Binds the values to the placeholders 1, 2, ... (QVariant null binds NULL).
    void bind(const QVariantList &values) { m_engine->bind(values); }
    // Steps once; true while a row is available.
    bool step() { return m_engine->step(); }
    void reset() { m_engine->reset(); }

    int columnCount() const { return m_engine->columnCount(); }
    QString columnName(int column) const { return m_engine->columnName(column); }
    QVariant value(int column) const { return m_engine->value(column); }
    bool isNull(int column) const { return m_engine->isNull(column); }
    qint64 int64(int column) const { return m_engine->int64(column); }
    QString text(int column) const { return m_engine->text(column); }

private:
    std::unique_ptr<StatementEngine> m_engine;
};

// Rows written in bulk into one table (copying a book), the fastest way the engine has. Values
// are bound as with Statement; finish() ends the load, and a writer destroyed before that
// leaves the transaction it ran in to be rolled back.
class BulkWriter
{
public:
    virtual ~BulkWriter();
    virtual void add(const QVariantList &row) = 0;
    virtual void finish() = 0;
};

// The program's connection to a cash book: an encrypted database file (the usual book), or a
// database on a PostgreSQL server that several copies of the program share. Everything above
// this class works on either without knowing which it is; what differs between the two is
// kept here and in the schema of each.
//
// A file is encrypted with the program's built-in key unless the user protected it with a
// password of their own; the key here is that password (as UTF-8) or the built-in key. A book
// on a server is protected by the server's own sign-in: the key is the server password typed
// at the prompt, if one was needed.
class Database
{
public:
    enum class Access {
        // Read and write, or read only when the book cannot be written (a read-only file or
        // folder, a server user without the right to write).
        Automatic,
        // Read only whatever the book allows.
        ReadOnly,
    };
    enum class Engine { File, Server };

    // True when the location names a book on a server (a postgresql:// address or a libpq
    // connection string such as "service=shop"), false for a file path.
    static bool isServerLocation(const QString &location);
    // A short name of the book for people: the file's name, or "shopbook on db.example.com"
    // (the database and its server) for a book on a server.
    static QString displayName(const QString &location);

    // Opens an existing book with the key (empty: the built-in key, or the server's own
    // sign-in). Never creates one. Throws DatabaseError when the book is missing, cannot be
    // opened, is not a book of this program or was written by a newer version; WrongKeyError
    // when the key (the file's password, the server's password) is missing or wrong.
    static std::unique_ptr<Database> open(const QString &location, const QByteArray &key = {},
                                          Access access = Access::Automatic);
    // Creates a new book with the key and the current schema: a new file, or the tables of a
    // book in an empty database on a server. Throws when the file exists or the database
    // already holds tables.
    static std::unique_ptr<Database> create(const QString &location, const QByteArray &key = {});
    // The key every book file has until its user chooses a password.
    static QByteArray builtInKey();

    // How a plain connection opens its file.
    enum class Plain { ReadOnly, ReadWrite, CreateEmpty };
    // A plain connection to a database file with the given key, for copying and checking
    // files: the key is tried on the first page, nothing else is checked, upgraded or changed.
    static std::unique_ptr<Database> openPlain(const QString &path, const QByteArray &key, Plain access);

    virtual ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    virtual Engine engine() const = 0;
    // The file's path, or the server book's address as given (it never holds a password).
    QString path() const { return m_path; }
    // The key the book was opened with: a copy of a file made with it opens the way the book
    // does; a server book opens again with it after signing out.
    QByteArray key() const { return m_key; }
    // True when the book file is protected with a password of its user's.
    bool hasPassword() const { return engine() == Engine::File && m_key != builtInKey(); }
    // True when nothing can be written.
    bool isReadOnly() const { return m_readOnly; }
    // What the user is told when a change is asked of a read-only book.
    virtual QString readOnlyText() const = 0;

    // Encrypts the whole file anew with another key (empty: back to the built-in key). All
    // or nothing: a failure or a killed process leaves the file readable with the old key or
    // with the new one, every entry in it. A server book refuses.
    virtual void rekey(const QByteArray &newKey) = 0;
    // A quick check that costs nearly nothing on a book of any size: the file is as long as
    // the database it holds says. The fault in a few words, empty when there is none.
    virtual QString lengthFault() = 0;
    // Rows written through this connection since it was opened.
    virtual qint64 changeCount() const = 0;

    // Copies the whole database file into destination (an empty file, opened with the same
    // key) with the engine's online backup, a few hundred pages at a time, inside one read
    // transaction of this connection, so the copy is one consistent state even while other
    // connections write. progress(done, total) is called between steps. Files only.
    virtual void copyTo(Database &destination, const std::function<void(int, int)> &progress = {}) = 0;

    virtual Statement prepare(const QString &sql) = 0;
    // Runs one statement with bound values.
    void execute(const QString &sql, const QVariantList &values = {});
    // The first column of the first row a query gives, as a whole number (counts, sums, EXISTS);
    // 0 when it gives no row or NULL.
    qint64 number(const QString &sql, const QVariantList &values = {});
    // Runs a script of statements without values (schema changes).
    virtual void executeScript(const QString &sql) = 0;
    // Writes rows into a table in bulk, inside the caller's transaction.
    virtual std::unique_ptr<BulkWriter> bulkInsert(const QString &table, const QStringList &columns) = 0;
    // After a bulk load has committed: the engine learns the tables' new shape, so that the
    // first reads use their indexes as they will later.
    virtual void afterBulkLoad() {}

    // --- What the SQL of the two engines says differently ---
    // The expression compared and sorted without regard to case.
    virtual QString caseless(const QString &expression) const = 0;
    // Added to a SELECT that reads rows a transaction is about to change: other writers wait
    // until it ends (an engine that lets one writer at a time needs nothing).
    virtual QString lockRows() const = 0;
    // An id for a new entry: past every entry ever kept, the deleted ones included, so that a
    // restored entry always finds its own id free, and never handed out twice.
    virtual qint64 newEntryId() = 0;
    // Ids for that many new entries at once, in ascending order (an import). Writers that
    // take turns get consecutive ids past the largest kept.
    virtual std::vector<qint64> newEntryIds(qint64 count);
    // The entry ids hand out from past the given id on (after a copy with ids of its own).
    virtual void entryIdsFrom(qint64 lastId) = 0;
    // True when the book holds a table of that name.
    virtual bool hasTable(const QString &name) = 0;
    // The version of the book's tables, and setting it (inside the upgrade's transaction).
    virtual int schemaVersion() = 0;
    virtual void setSchemaVersion(int version) = 0;

    // Changes made by other copies of the program working on the same book reach the
    // handler shortly after they are committed, as notes of what changed (read by
    // BookChanges::fromNotes). An engine that cannot tell never calls it.
    virtual void watchOtherCopies(std::function<void(const QStringList &notes)> handler);
    // Connects again after ConnectionLostError; false when the book cannot be reached. A file
    // never loses its connection.
    virtual bool reconnect();

    // Throws a DatabaseError carrying the engine's text for the last failure.
    [[noreturn]] virtual void fail(const QString &context) const = 0;

    // All or nothing: commits when commit() is called, rolls back when destroyed before that.
    // On a server a lost connection while committing throws ConnectionLostError: whether the
    // transaction was kept must then be read from the book.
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

    // Everything read while it lives is one state of the book, whatever other connections write
    // meanwhile (for copying and comparing whole books).
    class ReadSnapshot
    {
    public:
        explicit ReadSnapshot(Database &database);
        ~ReadSnapshot();

    private:
        Database &m_database;
    };

protected:
    Database(const QString &path, const QByteArray &key) : m_path(path), m_key(key) {}
    virtual void beginSnapshot() = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    QString m_path;
    QByteArray m_key;
    bool m_readOnly = false;
};
