#pragma once

#include "app/Database.h"

#include <QTemporaryDir>

struct sqlite3;

// A cash book in one encrypted database file (SQLCipher): the program's usual book.
class SqlCipherDatabase final : public Database
{
public:
    enum class Mode { OpenExisting, OpenReadOnly, CreateNew, PlainReadOnly };
    SqlCipherDatabase(const QString &path, const QByteArray &key, Mode mode);
    ~SqlCipherDatabase() override;

    // Write-ahead journal with full synchronisation.
    void useDurableJournal();

    Engine engine() const override { return Engine::File; }
    QString readOnlyText() const override;
    void rekey(const QByteArray &newKey) override;
    QString lengthFault() override;
    qint64 changeCount() const override;
    void copyTo(Database &destination, const std::function<void(int, int)> &progress) override;
    Statement prepare(const QString &sql) override;
    void executeScript(const QString &sql) override;
    std::unique_ptr<BulkWriter> bulkInsert(const QString &table, const QStringList &columns) override;
    QString caseless(const QString &expression) const override;
    QString lockRows() const override { return QString(); }
    qint64 newEntryId() override;
    void entryIdsFrom(qint64) override {}
    bool hasTable(const QString &name) override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    [[noreturn]] void fail(const QString &context) const override;

protected:
    void beginSnapshot() override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;

private:
    void applyKeyAndSettings();
    void checkReadable();

    // A read-only book whose journal still holds entries is read from a private copy, so that
    // nothing is ever written beside the book.
    std::unique_ptr<QTemporaryDir> m_snapshot;
    sqlite3 *m_db = nullptr;
};
