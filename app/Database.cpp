/*
 * Opens or creates the storage behind a book. A location that looks like a PostgreSQL URI or
 * keyword=value connection string goes to PostgresDatabase; anything else is a file handled by
 * SqlCipherDatabase. open() checks that the file exists and is readable, picks a read-only or
 * writable mode, checks the file's lengths and schema before anything is written, then turns on
 * the durable journal. The class also holds helpers built only on prepare() (execute, number,
 * newEntryIds) and the Transaction and ReadSnapshot guards, which pair begin or beginSnapshot with
 * commit or rollback.
 */
#include "app/Database.h"

#include "app/PostgresDatabase.h"
#include "app/Schema.h"
#include "app/SqlCipherDatabase.h"

#include <QFileInfo>
#include <QRegularExpression>

DatabaseError::DatabaseError(const QString &message) : std::runtime_error(message.toStdString())
{}

StatementEngine::~StatementEngine() = default;
BulkWriter::~BulkWriter() = default;

Statement::Statement(std::unique_ptr<StatementEngine> engine) : m_engine(std::move(engine))
{}
Statement::Statement(Statement &&other) noexcept = default;
Statement::~Statement() = default;

bool Database::isServerLocation(const QString &location)
{
    if (location.startsWith(QLatin1String("postgresql://")) ||
        location.startsWith(QLatin1String("postgres://")))
        return true;
    // A connection string is made of keyword=value pairs ("service=shop", "host=h dbname=d");
    // a file of that name is still a file.
    static const QRegularExpression keywords(QStringLiteral("^\\s*[a-z_]+\\s*=\\s*\\S"));
    // The pattern needs a lowercase keyword, "=", then a non-space character, so "host=h dbname=d"
    // matches while an existing file of that very name is still opened as a file.
    return keywords.match(location).hasMatch() && !QFileInfo::exists(location);
}

QString Database::displayName(const QString &location)
{
    // For a file only its name is shown: "/data/shop.book" gives "shop.book".
    return isServerLocation(location) ? PostgresDatabase::displayName(location)
                                      : QFileInfo(location).fileName();
}

std::unique_ptr<Database> Database::open(const QString &location, const QByteArray &key, Access access)
{
    if (isServerLocation(location))
        return PostgresDatabase::openBook(location, key, access);
    const QFileInfo file(location);
    if (!file.exists())
        throw DatabaseError(QStringLiteral("The database file \"%1\" does not exist.").arg(location));
    if (!file.isFile() || !file.isReadable())
        throw DatabaseError(
            QStringLiteral("The database file \"%1\" cannot be opened for reading.").arg(location));
    // The journal and its index are written beside the book: a book in a folder that cannot be
    // written is as read-only as a read-only file.
    const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    // Read-only is chosen when the caller asks for it or when either the file or its folder cannot
    // be written.
    const auto mode = access == Access::ReadOnly || !writable ? SqlCipherDatabase::Mode::OpenReadOnly
                                                              : SqlCipherDatabase::Mode::OpenExisting;
    // An empty key means the built-in key; any other key is passed on unchanged.
    auto db = std::make_unique<SqlCipherDatabase>(location, key.isEmpty() ? builtInKey() : key, mode);
    if (const QString fault = db->lengthFault(); !fault.isEmpty())
        throw DatabaseError(QStringLiteral("The database file \"%1\" is damaged: %2.").arg(location, fault));
    // Checked before anything is written, so that a file that is not ours stays as it was.
    Schema::checkAndUpgrade(*db);
    // Only a writable book is switched to the durable journal.
    if (!db->isReadOnly())
        db->useDurableJournal();
    return db;
}

std::unique_ptr<Database> Database::create(const QString &location, const QByteArray &key)
{
    if (isServerLocation(location))
        return PostgresDatabase::createBook(location, key);
    // An existing file is refused, so create() never overwrites a book; the journal is set before
    // the tables are made.
    if (QFileInfo::exists(location))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(location));
    auto db = std::make_unique<SqlCipherDatabase>(location, key.isEmpty() ? builtInKey() : key,
                                                  SqlCipherDatabase::Mode::CreateNew);
    db->useDurableJournal();
    Schema::create(*db);
    return db;
}

QByteArray Database::builtInKey()
{
    return QByteArrayLiteral("mv3tz8wb");
}

// Unlike open(), the key is used as given, with no built-in fallback and no length or schema
// check; CreateEmpty needs a path with nothing there, the other modes need an existing regular
// file.
std::unique_ptr<Database> Database::openPlain(const QString &path, const QByteArray &key, Plain access)
{
    if (access != Plain::CreateEmpty && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (access == Plain::CreateEmpty && QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file \"%1\" already exists.").arg(path));
    using Mode = SqlCipherDatabase::Mode;
    const Mode mode = access == Plain::ReadOnly    ? Mode::PlainReadOnly
                      : access == Plain::ReadWrite ? Mode::OpenExisting
                                                   : Mode::CreateNew;
    return std::make_unique<SqlCipherDatabase>(path, key, mode);
}

Database::~Database() = default;

void Database::execute(const QString &sql, const QVariantList &values)
{
    Statement statement = prepare(sql);
    statement.bind(values);
    // Steps until the statement is done, so a statement that returns rows still runs to the end;
    // its rows are dropped.
    while (statement.step()) {
    }
}

std::vector<qint64> Database::newEntryIds(qint64 count)
{
    std::vector<qint64> ids;
    if (count <= 0)
        return ids;
    // One newEntryId() call gives the first id and the rest follow it: count 3 from 40 gives 40,
    // 41, 42. A count of zero or less returns an empty list without asking for an id.
    const qint64 first = newEntryId();
    ids.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

qint64 Database::number(const QString &sql, const QVariantList &values)
{
    Statement statement = prepare(sql);
    statement.bind(values);
    // The first column of the first row; no row or a NULL gives 0, so a MAX over no rows reads 0.
    return statement.step() && !statement.isNull(0) ? statement.int64(0) : 0;
}

// Watching for other copies does nothing here, and reconnect() reports success at once.
void Database::watchOtherCopies(std::function<void(const QStringList &)>)
{}

bool Database::reconnect()
{
    return true;
}

Database::Transaction::Transaction(Database &database) : m_database(database)
{
    m_database.begin();
}

Database::Transaction::~Transaction()
{
    // A transaction not committed is rolled back when the guard goes out of scope.
    if (m_open)
        m_database.rollback();
}

void Database::Transaction::commit()
{
    m_database.commit();
    // Cleared only after commit() returns, so a commit that throws still leaves the rollback to
    // the destructor.
    m_open = false;
}

Database::ReadSnapshot::ReadSnapshot(Database &database) : m_database(database)
{
    m_database.beginSnapshot();
}

Database::ReadSnapshot::~ReadSnapshot()
{
    // A snapshot only reads, so it always ends with a rollback.
    m_database.rollback();
}
