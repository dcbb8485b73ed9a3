#include "app/Database.h"

#include "app/Schema.h"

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

std::unique_ptr<Database> Database::open(const QString &path, const QByteArray &key, Access access)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw DatabaseError(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    if (!file.isFile() || !file.isReadable())
        throw DatabaseError(
            QStringLiteral("The database file \"%1\" cannot be opened for reading.").arg(path));
    // The journal and its index are written beside the book: a book in a folder that cannot be
    // written is as read-only as a read-only file.
    const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    const Mode mode = access == Access::ReadOnly || !writable ? Mode::OpenReadOnly : Mode::OpenExisting;
    std::unique_ptr<Database> db(new Database(path, key.isEmpty() ? builtInKey() : key, mode));
    if (const QString fault = db->lengthFault(); !fault.isEmpty())
        throw DatabaseError(QStringLiteral("The database file \"%1\" is damaged: %2.").arg(path, fault));
    // Checked before anything is written, so that a file that is not ours stays as it was.
    Schema::checkAndUpgrade(*db);
    if (!db->isReadOnly())
        db->useDurableJournal();
    return db;
}

std::unique_ptr<Database> Database::create(const QString &path, const QByteArray &key)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(path));
    std::unique_ptr<Database> db(new Database(path, key.isEmpty() ? builtInKey() : key, Mode::CreateNew));
    db->useDurableJournal();
    Schema::create(*db);
    return db;
}

QByteArray Database::builtInKey()
{
    return QByteArrayLiteral("mv3tz8wb");
}

std::unique_ptr<Database> Database::openPlain(const QString &path, const QByteArray &key, Plain access)
{
    if (access != Plain::CreateEmpty && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (access == Plain::CreateEmpty && QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(path));
    const Mode mode = access == Plain::ReadOnly    ? Mode::PlainReadOnly
                      : access == Plain::ReadWrite ? Mode::OpenExisting
                                                   : Mode::CreateNew;
    return std::unique_ptr<Database>(new Database(path, key, mode));
}

Database::Database(const QString &path, const QByteArray &key, Mode mode)
    : m_path(path), m_key(key), m_readOnly(mode == Mode::OpenReadOnly || mode == Mode::PlainReadOnly)
{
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

void Database::rekey(const QByteArray &newKey)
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
