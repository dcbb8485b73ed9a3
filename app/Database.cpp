#include "app/Database.h"

#include "app/Schema.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

// The key every database of this program is encrypted with.
constexpr char DatabaseKey[] = "mv3tz8wb";

QString engineText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

} // namespace

DatabaseError::DatabaseError(const QString &message) : std::runtime_error(message.toStdString())
{}

// --- Statement ---------------------------------------------------------------------------

Statement::Statement(Database &database, sqlite3_stmt *statement)
    : m_database(database), m_statement(statement)
{}

Statement::Statement(Statement &&other) noexcept
    : m_database(other.m_database), m_statement(other.m_statement)
{
    other.m_statement = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(const QVariantList &values)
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

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_statement);
    m_database.fail(QString());
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QVariant Statement::value(int column) const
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

// --- Database ----------------------------------------------------------------------------

std::unique_ptr<Database> Database::open(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw DatabaseError(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    if (!file.isFile() || !file.isReadable() || !file.isWritable())
        throw DatabaseError(
            QStringLiteral("The database file \"%1\" cannot be opened for reading and writing.").arg(path));
    std::unique_ptr<Database> db(new Database(path, builtInKey(), SQLITE_OPEN_READWRITE));
    if (const QString fault = db->lengthFault(); !fault.isEmpty())
        throw DatabaseError(QStringLiteral("The database file \"%1\" is damaged: %2.").arg(path, fault));
    // Checked before anything is written, so that a file that is not ours stays as it was.
    Schema::checkAndUpgrade(*db);
    db->useDurableJournal();
    return db;
}

std::unique_ptr<Database> Database::create(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(path));
    std::unique_ptr<Database> db(
        new Database(path, builtInKey(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    db->useDurableJournal();
    Schema::create(*db);
    return db;
}

std::unique_ptr<Database> Database::openPlain(const QString &path, const QByteArray &key, Access access)
{
    if (access != Access::CreateEmpty && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (access == Access::CreateEmpty && QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(path));
    const int flags = access == Access::ReadOnly    ? SQLITE_OPEN_READONLY
                      : access == Access::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    return std::unique_ptr<Database>(new Database(path, key, flags));
}

QByteArray Database::builtInKey()
{
    return QByteArray(DatabaseKey);
}

Database::Database(const QString &path, const QByteArray &key, int flags) : m_path(path), m_key(key)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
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

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

void Database::applyKeyAndSettings()
{
    if (sqlite3_key(m_db, m_key.constData(), int(m_key.size())) != SQLITE_OK)
        fail(QStringLiteral("The database key could not be applied"));
    executeScript(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
    checkReadable();
    sqlite3_busy_timeout(m_db, 10000);
}

void Database::useDurableJournal()
{
    // WAL with full synchronisation: an entry is on disk when its success message shows, and
    // a crash never leaves the file unreadable.
    executeScript(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"));
}

void Database::checkReadable()
{
    // The first read decrypts page 1: a wrong key or a file that is no database fails here.
    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW)
        throw DatabaseError(QStringLiteral("The file \"%1\" is not a Quillory Tillwise database, or it is "
                                           "damaged, or it was made with another key.")
                                .arg(m_path));
}

Statement Database::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        fail(QString());
    return Statement(*this, statement);
}

void Database::execute(const QString &sql, const QVariantList &values)
{
    Statement statement = prepare(sql);
    statement.bind(values);
    while (statement.step()) {
    }
}

void Database::executeScript(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = error ? QString::fromUtf8(error) : engineText(m_db);
        sqlite3_free(error);
        throw DatabaseError(text);
    }
}

QString Database::lengthFault()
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

qint64 Database::changeCount() const
{
    return sqlite3_total_changes(m_db);
}

void Database::copyTo(Database &destination, const std::function<void(int, int)> &progress)
{
    // One read transaction for the whole copy: every step sees the same state of the file,
    // so writes by other connections neither restart the copy nor mix two states in it.
    executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
    const auto endRead = [this] { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); };
    sqlite3_backup *backup = sqlite3_backup_init(destination.m_db, "main", m_db, "main");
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

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::userVersion()
{
    Statement statement = prepare(QStringLiteral("PRAGMA user_version"));
    return statement.step() ? int(statement.int64(0)) : 0;
}

void Database::fail(const QString &context) const
{
    const QString text = engineText(m_db);
    throw DatabaseError(context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

Database::Transaction::Transaction(Database &database) : m_database(database)
{
    m_database.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
}

Database::Transaction::~Transaction()
{
    if (m_open)
        sqlite3_exec(m_database.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit()
{
    m_database.executeScript(QStringLiteral("COMMIT"));
    m_open = false;
}
