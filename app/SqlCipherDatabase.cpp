#include "app/SqlCipherDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlcipher/sqlite3.h>

namespace {

QString engineText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// An encrypted database is whole pages of what looks like noise: nearly every byte value
// occurs in its first page. A text or other foreign file, a plain SQLite file or a file cut
// short is told apart from a book with another key.
bool looksEncrypted(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 1024 || size % 1024 != 0)
        return false;
    const QByteArray page = file.read(1024);
    if (page.startsWith("SQLite format 3"))
        return false;
    bool seen[256] = {};
    int distinct = 0;
    for (const char byte : page) {
        bool &s = seen[static_cast<unsigned char>(byte)];
        distinct += s ? 0 : 1;
        s = true;
    }
    return distinct >= 200; // random bytes give about 250 of the 256 values
}

// True when a second connection reads the file with the key.
bool fileOpensWith(const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    bool readable = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA cipher_page_size = 4096;", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        readable =
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    return readable;
}

// The journal beside a book still holds entries that are not in the book file itself.
bool journalHoldsEntries(const QString &path)
{
    const QFileInfo journal(path + QStringLiteral("-wal"));
    return journal.exists() && journal.size() > 0;
}

} // namespace

// --- Statement ---------------------------------------------------------------------------

class SqlCipherStatement final : public StatementEngine
{
public:
    SqlCipherStatement(const SqlCipherDatabase &database, sqlite3_stmt *statement)
        : m_database(database), m_statement(statement)
    {}
    ~SqlCipherStatement() override { sqlite3_finalize(m_statement); }

    void bind(const QVariantList &values) override;
    bool step() override;
    void reset() override { sqlite3_reset(m_statement); }
    int columnCount() const override { return sqlite3_column_count(m_statement); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement, column));
    }
    QVariant value(int column) const override;
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 int64(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const override;

private:
    const SqlCipherDatabase &m_database;
    sqlite3_stmt *m_statement;
};

void SqlCipherStatement::bind(const QVariantList &values)
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(m_statement, index, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(m_statement, index, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            m_database.fail(QStringLiteral("Could not bind a value"));
    }
}

bool SqlCipherStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_statement);
    m_database.fail(QString());
}

QString SqlCipherStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QVariant SqlCipherStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: return QVariant(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default: return QVariant();
    }
}

// --- Database ---------------------------------------------------------------------------

SqlCipherDatabase::SqlCipherDatabase(const QString &path, const QByteArray &key, Mode mode)
    : Database(path, key)
{
    m_readOnly = mode == Mode::OpenReadOnly || mode == Mode::PlainReadOnly;
    QByteArray target = path.toUtf8();
    int flags = mode == Mode::PlainReadOnly
                    ? SQLITE_OPEN_READONLY
                    : SQLITE_OPEN_READWRITE | (mode == Mode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    if (mode == Mode::OpenReadOnly) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (journalHoldsEntries(path)) {
            // The journal must be read with its index, which is written beside the file: a
            // private copy of both is read instead of the book itself.
            m_snapshot = std::make_unique<QTemporaryDir>();
            const QString copy = m_snapshot->filePath(QStringLiteral("book"));
            if (!m_snapshot->isValid() || !QFile::copy(absolute, copy) ||
                !QFile::copy(absolute + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
                throw DatabaseError(
                    QStringLiteral("The read-only database file \"%1\" could not be read.").arg(path));
            target = QUrl::fromLocalFile(copy).toEncoded() + "?mode=ro";
        } else {
            // Everything is in the file itself: read it as it is, without locks, and without
            // leaving a journal or an index beside it.
            target = QUrl::fromLocalFile(absolute).toEncoded() + "?immutable=1";
        }
    }
    if (sqlite3_open_v2(target.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString text = engineText(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(
            QStringLiteral("The database file \"%1\" could not be opened: %2.").arg(path, text));
    }
    try {
        applyKeyAndSettings();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqlCipherDatabase::~SqlCipherDatabase()
{
    sqlite3_close_v2(m_db);
}

void SqlCipherDatabase::applyKeyAndSettings()
{
    if (sqlite3_key(m_db, m_key.constData(), int(m_key.size())) != SQLITE_OK)
        fail(QStringLiteral("The database key could not be applied"));
    executeScript(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
    checkReadable();
    sqlite3_busy_timeout(m_db, 10000);
}

void SqlCipherDatabase::rekey(const QByteArray &newKey)
{
    if (m_readOnly)
        throw DatabaseError(
            QStringLiteral("The cash book \"%1\" is read-only: its password cannot be changed.").arg(m_path));
    const QByteArray key = newKey.isEmpty() ? builtInKey() : newKey;
    if (key == m_key)
        return;
    // Every page is written anew inside one transaction: until it commits, the journal's
    // frames of the new key do not count and the file reads with the old key.
    const int rc = sqlite3_rekey(m_db, key.constData(), int(key.size()));
    QString text = engineText(m_db);
    // The engine reports success even when the transaction could not be had (another
    // connection writing, say): whether the new key took is read from the file itself.
    if (rc == SQLITE_OK && !fileOpensWith(m_path, key)) {
        text = QStringLiteral("the book is busy in another program, or it could not be written");
        if (const int busy = sqlite3_errcode(m_db); busy != SQLITE_OK && busy != SQLITE_DONE)
            text = engineText(m_db);
    } else if (rc == SQLITE_OK) {
        m_key = key;
        // The pages of the old key leave the journal; a busy reader only delays that.
        sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        return;
    }
    // After a failed attempt the connection may hold either key for writing: it is opened
    // anew with whichever key the file now reads with.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    const QByteArray oldKey = m_key;
    for (const QByteArray &candidate : {oldKey, key}) {
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK) {
            m_key = candidate;
            try {
                applyKeyAndSettings();
                break;
            } catch (const DatabaseError &) {
            }
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (!m_db)
        throw DatabaseError(
            QStringLiteral(
                "The cash book \"%1\" could not be encrypted anew (%2), and it could not be opened "
                "again afterwards.")
                .arg(m_path, text));
    if (m_key == key)
        return; // the new key had been committed when the failure came
    throw DatabaseError(
        QStringLiteral("The cash book \"%1\" could not be encrypted anew: %2. It is unchanged.")
            .arg(m_path, text));
}

void SqlCipherDatabase::useDurableJournal()
{
    // WAL with full synchronisation: an entry is on disk when its success message shows, and
    // a crash never leaves the file unreadable. A page cache of up to 64 MiB (taken only as
    // pages are read): writing many entries into a large book touches pages of its date indexes
    // all over the file, and a page that falls out of the cache must be read and decrypted
    // again; an import of 100,000 rows into a million-entry book took 2.6 times as long with
    // the default 2 MiB.
    executeScript(
        QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA cache_size = -65536;"));
}

void SqlCipherDatabase::checkReadable()
{
    // The first read decrypts page 1: a wrong key or a file that is no database fails here.
    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_NOTADB && looksEncrypted(m_path))
        throw WrongKeyError(QStringLiteral("The cash book \"%1\" is protected with a password, or it is "
                                           "damaged.")
                                .arg(m_path));
    throw DatabaseError(QStringLiteral("The file \"%1\" is not a Quillory Tillwise database, or it is "
                                       "damaged, or it was made with another key.")
                            .arg(m_path));
}

Statement SqlCipherDatabase::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        fail(QString());
    return Statement(std::make_unique<SqlCipherStatement>(*this, statement));
}

void SqlCipherDatabase::executeScript(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : engineText(m_db);
        sqlite3_free(error);
        throw DatabaseError(text);
    }
}

QString SqlCipherDatabase::lengthFault()
{
    Statement pages = prepare(QStringLiteral("PRAGMA page_count"));
    Statement pageSize = prepare(QStringLiteral("PRAGMA page_size"));
    if (!pages.step() || !pageSize.step() || pageSize.int64(0) <= 0)
        return QStringLiteral("its size could not be read");
    const qint64 expected = pages.int64(0) * pageSize.int64(0);
    const qint64 size = QFileInfo(m_path).size();
    // Pages not yet copied back from the write-ahead log are not in the file itself.
    const qint64 logSize = QFileInfo(m_path + QStringLiteral("-wal")).size();
    if (size % pageSize.int64(0) != 0 || (logSize == 0 && size < expected))
        return QStringLiteral("the file is %1 bytes long but holds a book of %2 bytes, so it was cut off")
            .arg(size)
            .arg(expected);
    return QString();
}

qint64 SqlCipherDatabase::changeCount() const
{
    return sqlite3_total_changes(m_db);
}

void SqlCipherDatabase::copyTo(Database &destination, const std::function<void(int, int)> &progress)
{
    // One read transaction for the whole copy: every step sees the same state of the file,
    // so writes by other connections neither restart the copy nor mix two states in it.
    executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
    const auto endRead = [this] { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); };
    auto *file = dynamic_cast<SqlCipherDatabase *>(&destination);
    if (!file) {
        endRead();
        throw DatabaseError(QStringLiteral("A book file can only be copied page by page into another file."));
    }
    sqlite3_backup *backup = sqlite3_backup_init(file->m_db, "main", m_db, "main");
    if (!backup) {
        endRead();
        destination.fail(QStringLiteral("The copy could not be started"));
    }
    int rc = SQLITE_OK;
    constexpr int PagesPerStep = 512;
    do {
        rc = sqlite3_backup_step(backup, PagesPerStep);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    endRead();
    if (rc != SQLITE_DONE)
        throw DatabaseError(
            QStringLiteral("The copy failed: %1.").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

int SqlCipherDatabase::schemaVersion()
{
    Statement statement = prepare(QStringLiteral("PRAGMA user_version"));
    return statement.step() ? int(statement.int64(0)) : 0;
}

void SqlCipherDatabase::setSchemaVersion(int version)
{
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool SqlCipherDatabase::hasTable(const QString &name)
{
    Statement statement =
        prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.bind({name});
    return statement.step();
}

QString SqlCipherDatabase::caseless(const QString &expression) const
{
    return expression + QStringLiteral(" COLLATE NOCASE");
}

qint64 SqlCipherDatabase::newEntryId()
{
    // Writers take turns on a file, so the largest id kept so far is safe to go on from.
    Statement s = prepare(QStringLiteral("SELECT max(coalesce((SELECT max(EntryID) FROM tblEntries), 0), "
                                         "coalesce((SELECT max(EntryID) FROM tblDeletedEntries), 0)) + 1"));
    s.step();
    return s.int64(0);
}

QString SqlCipherDatabase::readOnlyText() const
{
    return QStringLiteral("The cash book \"%1\" is read-only: nothing can be changed in "
                          "it. Make the file and its folder writable and start the "
                          "program again.")
        .arg(m_path);
}

namespace {

// A prepared INSERT run once per row: inside one transaction SQLite writes hundreds of
// thousands of rows a second this way.
class SqlCipherBulkWriter final : public BulkWriter
{
public:
    SqlCipherBulkWriter(Database &db, const QString &table, const QStringList &columns)
        : m_insert(db.prepare(
              QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
    {}
    void add(const QVariantList &row) override
    {
        m_insert.bind(row);
        m_insert.step();
    }
    void finish() override {}

private:
    Statement m_insert;
};

} // namespace

std::unique_ptr<BulkWriter> SqlCipherDatabase::bulkInsert(const QString &table, const QStringList &columns)
{
    return std::make_unique<SqlCipherBulkWriter>(*this, table, columns);
}

void SqlCipherDatabase::fail(const QString &context) const
{
    const QString text = engineText(m_db);
    throw DatabaseError(context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

void SqlCipherDatabase::beginSnapshot()
{
    // A read transaction sees the state of its first read until it ends.
    executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
}

void SqlCipherDatabase::begin()
{
    executeScript(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqlCipherDatabase::commit()
{
    executeScript(QStringLiteral("COMMIT"));
}

void SqlCipherDatabase::rollback() noexcept
{
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
