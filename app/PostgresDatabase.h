#pragma once

#include "app/Database.h"

#include <QStringList>

struct pg_conn;
struct pg_result;
class QSocketNotifier;

// A cash book in a database on a PostgreSQL server, shared by the copies of the program that
// several people run on their own computers. Writers work side by side: rows about to be
// changed are locked (lockRows), entry ids come from a sequence, and the running totals are
// kept by triggers whose row locks make concurrent postings add up exactly. Every committed
// change is announced to the other copies (LISTEN/NOTIFY on the channel "tillwise_book").
class PostgresDatabase final : public Database
{
public:
    static std::unique_ptr<Database> openBook(const QString &location, const QByteArray &password,
                                              Access access);
    // "shopbook on db.example.com", "service shop", from the address's own parts.
    static QString displayName(const QString &location);
    static std::unique_ptr<Database> createBook(const QString &location, const QByteArray &password);
    ~PostgresDatabase() override;

    Engine engine() const override { return Engine::Server; }
    QString readOnlyText() const override;
    void rekey(const QByteArray &newKey) override;
    QString lengthFault() override { return QString(); }
    qint64 changeCount() const override { return m_changes; }
    void copyTo(Database &destination, const std::function<void(int, int)> &progress) override;
    Statement prepare(const QString &sql) override;
    void executeScript(const QString &sql) override;
    std::unique_ptr<BulkWriter> bulkInsert(const QString &table, const QStringList &columns) override;
    void afterBulkLoad() override;
    QString caseless(const QString &expression) const override;
    QString lockRows() const override { return m_readOnly ? QString() : QStringLiteral(" FOR UPDATE"); }
    qint64 newEntryId() override;
    std::vector<qint64> newEntryIds(qint64 count) override;
    void entryIdsFrom(qint64 lastId) override;
    bool hasTable(const QString &name) override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    void watchOtherCopies(std::function<void(const QStringList &notes)> handler) override;
    bool reconnect() override;
    [[noreturn]] void fail(const QString &context) const override;

    // The statement text with each `?` outside quotes turned into $1, $2, ..., and how many.
    static QByteArray numberedPlaceholders(const QString &sql, int *count = nullptr);

    // Runs a statement with values in the engine's text form (nullopt: NULL) and returns its
    // result, or throws the failure as the right kind of DatabaseError. Used by statements.
    pg_result *run(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values);
    // The failure of a result (or of the connection, without one) as the right error.
    [[noreturn]] void raise(pg_result *result, const QString &context = QString()) const;
    pg_conn *connection() const { return m_conn; }
    void countChanges(pg_result *result);

protected:
    void beginSnapshot() override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;

private:
    PostgresDatabase(const QString &location, const QByteArray &password);
    void connect();
    void healConnection();
    void listen();
    void takeNotes();
    void deliverNotes();

    pg_conn *m_conn = nullptr;
    qint64 m_changes = 0;
    std::function<void(const QStringList &)> m_noteHandler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QStringList m_notes;
    bool m_deliveryDue = false;
    bool m_inTransaction = false;
};
