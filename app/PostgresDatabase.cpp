/*
 * Implements the Database interface on a PostgreSQL server through libpq. prepare renumbers `?`
 * placeholders and wraps the text in a PostgresStatement, which runs lazily on its first step or
 * column query by calling run; run remakes a lost connection, executes, collects notifications,
 * turns failures into the right error through raise and counts changed rows. PostgresBulkWriter
 * streams rows to the server with COPY on the same connection. LISTEN, a socket notifier and a
 * zero-delay timer carry the notes of other copies from the connection to the handler outside any
 * statement, while m_inTransaction decides whether a lost connection may be remade.
 */
#include "app/PostgresDatabase.h"

#include "app/Schema.h"

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <libpq-fe.h>

namespace {

// The channel on which every committed change of a book is announced.
constexpr char NotesChannel[] = "tillwise_book";

// Type ids of the server's built-in types (pg_type.oid), as the results report them.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700
};

// Server messages may end in a newline or span lines; simplified folds each whitespace run into
// one space so they fit in a sentence.
QString serverText(const char *text)
{
    return QString::fromUtf8(text).simplified();
}

// The value in the text form the server reads for any column type; nullopt is NULL.
std::optional<QByteArray> textOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    // The server accepts 1 and 0 as input for a boolean column.
    case QMetaType::Bool: return QByteArray(value.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return QByteArray::number(value.toLongLong());
    // Seventeen significant digits are enough for any double to be read back as the same value.
    case QMetaType::Double: return QByteArray::number(value.toDouble(), 'g', 17);
    // Bytes go in the hex escape form: a backslash, x, then two hex digits per byte, so the bytes
    // 0x01 0xAB become \x01ab.
    case QMetaType::QByteArray: return QByteArray("\\x") + value.toByteArray().toHex();
    // Strings, dates and every other type go as their QVariant string form in UTF-8.
    default: return value.toString().toUtf8();
    }
}

// Nothing reaches the server until a step or a column query. Each bind drops the previous result,
// so the next step runs the statement again with the new values. The rows come from one whole
// result held in memory, which m_row walks from -1.
class PostgresStatement final : public StatementEngine
{
public:
    PostgresStatement(PostgresDatabase &db, QByteArray sql, int parameters)
        : m_db(db), m_sql(std::move(sql)), m_parameters(parameters)
    {}
    ~PostgresStatement() override
    {
        PQclear(m_result);
        PQclear(m_description);
    }

    void bind(const QVariantList &values) override
    {
        // Dropping the old result makes the next step run the statement anew with these values
        // instead of going on through the old rows.
        reset();
        m_bound = true;
        m_values.clear();
        m_values.reserve(std::size_t(values.size()));
        for (const QVariant &v : values)
            m_values.push_back(textOf(v));
    }
    bool step() override
    {
        // The first step after construction, bind or reset runs the statement; the steps after it
        // only move to the next row, so the whole result arrives in one round trip.
        if (!m_result) {
            m_result = m_db.run(m_sql, m_values);
            m_row = -1;
        }
        ++m_row;
        // A statement without rows, such as an UPDATE, has PQntuples 0, so its first step already
        // returns false.
        return m_row < PQntuples(m_result);
    }
    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }
    // Asking for the columns may run the statement; see columns.
    int columnCount() const override { return PQnfields(columns()); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(columns(), column)); }
    QVariant value(int column) const override
    {
        if (isNull(column))
            return QVariant();
        const char *raw = PQgetvalue(m_result, m_row, column);
        switch (PQftype(m_result, column)) {
        // The server's text form of a boolean is t or f.
        case BoolOid: return QVariant(raw[0] == 't');
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid: return QVariant(qint64(std::strtoll(raw, nullptr, 10)));
        case NumericOid: {
            // Sums of whole numbers come back as numeric: whole ones are read exactly.
            bool whole = false;
            // toLongLong fails on a fraction such as 12.50, which then becomes a double; 1250
            // stays an exact qint64.
            const qint64 n = QByteArray(raw).toLongLong(&whole);
            return whole ? QVariant(n) : QVariant(QByteArray(raw).toDouble());
        }
        case Float4Oid:
        case Float8Oid: return QVariant(QByteArray(raw).toDouble());
        case ByteaOid: {
            size_t length = 0;
            // The bytes arrive escaped; PQunescapeBytea returns them in memory libpq allocates,
            // hence PQfreemem once they are copied into the QByteArray.
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &length);
            const QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return result;
        }
        // Text, dates and other types come back as the server's text in UTF-8.
        default: return text(column);
        }
    }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column) != 0; }
    qint64 int64(int column) const override
    {
        // NULL reads as 0 here, while value gives an invalid QVariant for it.
        if (isNull(column))
            return 0;
        const char *raw = PQgetvalue(m_result, m_row, column);
        // A truth value (EXISTS, a comparison) counts as 1 or 0, as it does in a book file.
        if (PQftype(m_result, column) == BoolOid)
            return raw[0] == 't' ? 1 : 0;
        return std::strtoll(raw, nullptr, 10);
    }
    QString text(int column) const override
    {
        // The length is passed so that a zero byte inside the value does not cut the text short.
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

private:
    // The columns: of the result, or before the statement ran, of the result it gives once run
    // with its values (the rows are then read from the first), else of a description the server
    // gives without running it.
    const PGresult *columns() const
    {
        if (m_result)
            return m_result;
        // With values bound, or none needed, running costs no more than describing, and the result
        // then serves the following steps; m_row at -1 makes the first step read row 0.
        if (m_bound || m_parameters == 0) {
            auto *self = const_cast<PostgresStatement *>(this);
            self->m_result = m_db.run(m_sql, m_values);
            self->m_row = -1;
            return m_result;
        }
        // A statement still waiting for its values cannot run, so the unnamed prepared statement
        // is described instead; any later unnamed prepare or PQexecParams replaces it on the
        // server, which is why its description is kept here.
        if (!m_description) {
            PGresult *prepared = PQprepare(m_db.connection(), "", m_sql.constData(), 0, nullptr);
            if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
                m_db.raise(prepared);
            PQclear(prepared);
            PGresult *described = PQdescribePrepared(m_db.connection(), "");
            if (PQresultStatus(described) != PGRES_COMMAND_OK)
                m_db.raise(described);
            m_description = described;
        }
        return m_description;
    }

    PostgresDatabase &m_db;
    const QByteArray m_sql;
    const int m_parameters;
    // Set by the first bind; until then a statement with parameters is only described, never run.
    bool m_bound = false;
    // One text per parameter, in the order of $1, $2, ..., with nullopt for NULL.
    std::vector<std::optional<QByteArray>> m_values;
    // The rows of the last run, owned here and cleared on reset and on destruction; null before
    // the statement runs.
    PGresult *m_result = nullptr;
    // Mutable because columns, a const method, fills it; it is kept until destruction.
    mutable PGresult *m_description = nullptr;
    // -1 before the first step, then the index of the current row.
    int m_row = -1;
};

// COPY ... FROM STDIN in the text format: a million rows go to the server in seconds instead
// of a million round trips.
class PostgresBulkWriter final : public BulkWriter
{
public:
    // Starting COPY puts the connection into copy mode: until finish or the destructor ends it, no
    // other statement can go over this connection.
    PostgresBulkWriter(PostgresDatabase &db, const QString &table, const QStringList &columns) : m_db(db)
    {
        const QByteArray sql =
            QStringLiteral("COPY %1(%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
        PGresult *result = PQexec(m_db.connection(), sql.constData());
        if (PQresultStatus(result) != PGRES_COPY_IN)
            m_db.raise(result);
        PQclear(result);
        // m_open tells the destructor that a copy is still under way and must be ended.
        m_open = true;
    }
    ~PostgresBulkWriter() override
    {
        if (!m_open)
            return;
        // Ended with an error, so that nothing of it is kept and the connection can go on.
        PQputCopyEnd(m_db.connection(), "the copy was abandoned");
        // PQgetResult is read until it returns null, which brings the connection back from copy
        // mode for the next statement.
        while (PGresult *result = PQgetResult(m_db.connection()))
            PQclear(result);
    }
    void add(const QVariantList &row) override
    {
        // Columns are separated by tabs and each row ends in a newline. NULL goes as \N, and a
        // backslash, tab, newline or carriage return inside a value is escaped so it cannot be
        // taken for a separator: the value a, tab, b goes as a\tb.
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_buffer.append('\t');
            const std::optional<QByteArray> text = textOf(row.at(i));
            if (!text) {
                m_buffer.append("\\N");
                continue;
            }
            for (const char c : *text) {
                switch (c) {
                case '\\': m_buffer.append("\\\\"); break;
                case '\t': m_buffer.append("\\t"); break;
                case '\n': m_buffer.append("\\n"); break;
                case '\r': m_buffer.append("\\r"); break;
                default: m_buffer.append(c);
                }
            }
        }
        m_buffer.append('\n');
        // Rows collect in the buffer and go to the server once it holds 1 << 20 bytes (1 MiB), so
        // memory stays flat on a large load while the data still goes in a few large pieces.
        if (m_buffer.size() >= 1 << 20)
            send();
    }
    void finish() override
    {
        // The last partial buffer goes first. m_open is cleared before anything can throw, so the
        // destructor does not end a failed finish a second time.
        send();
        m_open = false;
        if (PQputCopyEnd(m_db.connection(), nullptr) != 1)
            m_db.raise(nullptr);
        // The copy's own result follows the end; its command status holds the number of rows
        // copied, which countChanges adds to the change count.
        PGresult *result = PQgetResult(m_db.connection());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            // The remaining results are drained before raise throws, so the connection is usable
            // again.
            while (PGresult *rest = PQgetResult(m_db.connection()))
                PQclear(rest);
            m_db.raise(result);
        }
        m_db.countChanges(result);
        PQclear(result);
        // libpq closes the sequence of results with a null; reading up to it leaves the connection
        // ready for the next statement.
        while (PGresult *rest = PQgetResult(m_db.connection()))
            PQclear(rest);
    }

private:
    void send()
    {
        if (m_buffer.isEmpty())
            return;
        // Any return other than 1 is taken as a failure of the connection and reported from its
        // error message, since there is no result to read.
        if (PQputCopyData(m_db.connection(), m_buffer.constData(), int(m_buffer.size())) != 1)
            m_db.raise(nullptr);
        m_buffer.clear();
    }

    PostgresDatabase &m_db;
    QByteArray m_buffer;
    bool m_open = false;
};

} // namespace

// --- Connecting -----------------------------------------------------------------------------

PostgresDatabase::PostgresDatabase(const QString &location, const QByteArray &password)
    : Database(location, password)
{}

PostgresDatabase::~PostgresDatabase()
{
    // The notifier watches the connection's socket, so it goes before PQfinish closes that socket.
    m_notifier.reset();
    PQfinish(m_conn);
}

void PostgresDatabase::connect()
{
    const QByteArray location = m_path.toUtf8();
    // The address is checked first: a password in it would be seen by anyone who lists the
    // computer's processes, and it would be remembered as the last book.
    char *parseError = nullptr;
    PQconninfoOption *options = PQconninfoParse(location.constData(), &parseError);
    if (!options) {
        // parseError can be null when parsing failed for lack of memory.
        const QString text = parseError ? serverText(parseError) : QStringLiteral("out of memory");
        PQfreemem(parseError);
        throw DatabaseError(
            QStringLiteral("\"%1\" is not the address of a book on a server: %2.").arg(m_path, text));
    }
    bool holdsPassword = false;
    // A password keyword counts only when it has a non-empty value: "host=db password=" passes,
    // while "host=db password=x" is refused.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        holdsPassword = holdsPassword || (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val);
    PQconninfoFree(options);
    if (holdsPassword)
        throw DatabaseError(
            QStringLiteral("The address \"%1\" holds a password. Keep the password in ~/.pgpass "
                           "or a service file, or type it when the program asks for it, so "
                           "that it is never seen on a command line.")
                .arg(m_path));

    // Keywords after "dbname" override what the address says; those before it are defaults.
    std::vector<const char *> keywords{"connect_timeout", "fallback_application_name", "dbname",
                                       "client_encoding"};
    // The whole location is passed as dbname, and the last argument of PQconnectdbParams (1)
    // expands it, so a connection string or URI in it gives its own keywords; connect_timeout
    // gives up on an unreachable server after ten seconds.
    std::vector<const char *> values{"10", "tillwise", location.constData(), "UTF8"};
    // A typed password is added only when there is one; without it libpq looks for one by its own
    // means, ~/.pgpass among them.
    if (!m_key.isEmpty()) {
        keywords.push_back("password");
        values.push_back(m_key.constData());
    }
    // Both arrays end in null, which is how PQconnectdbParams finds where they end.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // Server notices are dropped instead of being printed on standard error by libpq's default
        // handler.
        PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
        return;
    }
    // PQconnectdbParams returns a connection object even when it fails, so its error, host, port
    // and database are read here, before PQfinish frees it.
    const QString text = serverText(PQerrorMessage(m_conn));
    const QString where =
        QStringLiteral("the server %1 (port %2), database %3")
            .arg(serverText(PQhost(m_conn)), serverText(PQport(m_conn)), serverText(PQdb(m_conn)));
    const bool needsPassword = PQconnectionNeedsPassword(m_conn) != 0;
    // A refused password is told apart from other failures only by the phrase in the server's
    // message.
    const bool passwordRefused = PQconnectionUsedPassword(m_conn) != 0 &&
                                 text.contains(QLatin1String("password authentication failed"));
    PQfinish(m_conn);
    m_conn = nullptr;
    // Both password cases are thrown as WrongKeyError; every other failure is a plain
    // DatabaseError.
    if (needsPassword)
        throw WrongKeyError(
            QStringLiteral("The cash book \"%1\" is on %2, which asks for a password.").arg(m_path, where));
    if (passwordRefused)
        throw WrongKeyError(QStringLiteral("The password was not accepted by %1 for the cash book \"%2\".")
                                .arg(where, m_path));
    throw DatabaseError(
        QStringLiteral("The cash book \"%1\" could not be opened: %2 cannot be reached or refused the "
                       "connection (%3).")
            .arg(m_path, where, text));
}

QString PostgresDatabase::displayName(const QString &location)
{
    // An address that cannot be parsed is shown as it was typed.
    PQconninfoOption *options = PQconninfoParse(location.toUtf8().constData(), nullptr);
    if (!options)
        return location;
    QHash<QByteArray, QString> parts;
    // Only keywords with a non-empty value are kept, so an empty host counts as none.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            parts.insert(o->keyword, QString::fromUtf8(o->val));
    PQconninfoFree(options);
    // A service named without a database is shown as such: "service=shop" gives "service shop".
    if (parts.contains("service") && !parts.contains("dbname"))
        return QStringLiteral("service %1").arg(parts.value("service"));
    const QString host = parts.value("host");
    // No host, or one that starts with a slash (a local socket directory), means this computer:
    // "dbname=shop host=/tmp" gives "shop on this computer".
    const QString server = host.isEmpty() || host.startsWith(u'/') ? QStringLiteral("this computer") : host;
    return QStringLiteral("%1 on %2")
        .arg(parts.value("dbname", QStringLiteral("(default database)")), server);
}

std::unique_ptr<Database> PostgresDatabase::openBook(const QString &location, const QByteArray &password,
                                                     Access access)
{
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(location, password));
    db->connect();
    // The rights query names the book's tables and sequence, so it runs only after the schema
    // check.
    Schema::checkAndUpgrade(*db);
    // True on a standby in recovery, or when the user lacks any one of the listed write rights; a
    // user with only SELECT on tblentries gets true.
    Statement rights = db->prepare(QStringLiteral(
        "SELECT pg_is_in_recovery() OR NOT (has_table_privilege('tblentries', 'INSERT, UPDATE, DELETE') AND "
        "has_table_privilege('tbldeletedentries', 'INSERT, DELETE') AND "
        "has_table_privilege('tblaccounttotals', 'INSERT, UPDATE') AND "
        "has_sequence_privilege('seqentryid', 'USAGE'))"));
    // A book opened read-only by choice and one the server will not let this user change are
    // treated the same.
    db->m_readOnly = access == Access::ReadOnly || (rights.step() && rights.value(0).toBool());
    if (db->m_readOnly)
        db->executeScript(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    return db;
}

std::unique_ptr<Database> PostgresDatabase::createBook(const QString &location, const QByteArray &password)
{
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(location, password));
    db->connect();
    Statement tables = db->prepare(
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"));
    // Only tables in the current schema count; tables in other schemas do not stop a new book.
    if (tables.step() && tables.int64(0) > 0)
        throw DatabaseError(
            QStringLiteral("The database of \"%1\" already holds tables: a new cash book needs "
                           "an empty database.")
                .arg(location));
    Schema::create(*db);
    return db;
}

bool PostgresDatabase::reconnect()
{
    // The old notifier watches the socket that PQreset replaces, so it goes first; the
    // pending-delivery flag is cleared because its timer has that notifier as context and is
    // dropped with it.
    m_notifier.reset();
    m_deliveryDue = false;
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        return false;
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    // Session settings and LISTEN do not carry over to the new connection, so both are set again.
    if (m_readOnly)
        executeScript(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    if (m_noteHandler)
        listen();
    return true;
}

QString PostgresDatabase::readOnlyText() const
{
    return QStringLiteral("The cash book \"%1\" is read-only for you: nothing can be changed in it. Ask "
                          "whoever looks after its server for the right to write to it.")
        .arg(m_path);
}

void PostgresDatabase::rekey(const QByteArray &)
{
    throw DatabaseError(
        QStringLiteral("The cash book \"%1\" is on a server and is protected by the server's own "
                       "sign-in; it has no password of its own to change.")
            .arg(m_path));
}

void PostgresDatabase::copyTo(Database &, const std::function<void(int, int)> &)
{
    throw DatabaseError(
        QStringLiteral("The cash book \"%1\" is on a server: it is copied with tillwise-admin "
                       "copy, not page by page.")
            .arg(m_path));
}

// --- Statements -----------------------------------------------------------------------------

QByteArray PostgresDatabase::numberedPlaceholders(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + 16);
    // A `?` inside single or double quotes stays; each other one becomes the next number, so
    // "SELECT '?', ?, ?" gives "SELECT '?', $1, $2" with count 2.
    int number = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote, as in 'it''s', closes the quoted part and opens it again at once,
            // which comes to the same thing.
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++number);
        } else {
            out += c;
        }
    }
    if (count)
        *count = number;
    return out.toUtf8();
}

Statement PostgresDatabase::prepare(const QString &sql)
{
    int parameters = 0;
    QByteArray numbered = numberedPlaceholders(sql, &parameters);
    // The count decides later whether the statement can be described before any values are bound.
    return Statement(std::make_unique<PostgresStatement>(*this, std::move(numbered), parameters));
}

PGresult *PostgresDatabase::run(const QByteArray &sql, const std::vector<std::optional<QByteArray>> &values)
{
    std::vector<const char *> texts;
    std::vector<int> lengths;
    texts.reserve(values.size());
    lengths.reserve(values.size());
    for (const auto &v : values) {
        // A null pointer is sent as SQL NULL; with every parameter in text format, libpq does not
        // read the lengths.
        texts.push_back(v ? v->constData() : nullptr);
        lengths.push_back(v ? int(v->size()) : 0);
    }
    // A connection lost between transactions is made again before this statement goes out.
    healConnection();
    PGresult *result = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, texts.data(),
                                    lengths.data(), nullptr, 0);
    // Notes that came with the answer are collected whether or not the statement succeeded, before
    // raise can throw.
    takeNotes();
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        raise(result);
    countChanges(result);
    // The caller owns the result and clears it; PostgresStatement does so on reset and on
    // destruction.
    return result;
}

void PostgresDatabase::countChanges(PGresult *result)
{
    // Only COMMAND_OK results count, so the rows a SELECT returns (TUPLES_OK) are not taken as
    // changes, while an UPDATE of 3 rows adds 3.
    if (const char *rows = PQcmdTuples(result); rows && *rows && PQresultStatus(result) == PGRES_COMMAND_OK)
        m_changes += std::strtoll(rows, nullptr, 10);
}

void PostgresDatabase::executeScript(const QString &sql)
{
    healConnection();
    // PQexec sends the text as it is, so several statements separated by semicolons go in one
    // round trip.
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    takeNotes();
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        raise(result);
    PQclear(result);
}

void PostgresDatabase::raise(PGresult *result, const QString &context) const
{
    // The SQL state and the primary message are read before PQclear frees the result; without a
    // result the connection's last error message is used.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = primary ? serverText(primary) : serverText(PQerrorMessage(m_conn));
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    PQclear(result);
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    // A broken connection is reported as ConnectionLostError whatever the SQL state says.
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw ConnectionLostError(
            QStringLiteral("The connection to the server of the cash book \"%1\" was lost "
                           "(%2).")
                .arg(m_path, text));
    // Two writers that waited for each other, or a transaction the server could not fit in
    // between others: running it again succeeds.
    if (code == "40001" || code == "40P01")
        throw RetryableError(text);
    throw DatabaseError(text);
}

void PostgresDatabase::fail(const QString &context) const
{
    // Reports the connection's last error, prefixed with the context and a colon when one is
    // given.
    raise(nullptr, context);
}

std::unique_ptr<BulkWriter> PostgresDatabase::bulkInsert(const QString &table, const QStringList &columns)
{
    // The writer's constructor throws when the server refuses the COPY, and then no writer is
    // returned.
    return std::make_unique<PostgresBulkWriter>(*this, table, columns);
}

// VACUUM cannot run inside a transaction block, so this has to be called outside one.
void PostgresDatabase::afterBulkLoad()
{
    // Without statistics and a visibility map the server reads a freshly loaded table row by
    // row where an index would do (an account's entry ids: several times slower on a million).
    executeScript(QStringLiteral("VACUUM (ANALYZE) tblEntries, tblDeletedEntries, tblAccountTotals, tblMonthTotals, tblAccounts"));
}

// --- What the SQL says differently ------------------------------------------------------------

QString PostgresDatabase::caseless(const QString &expression) const
{
    // Letters A to Z as a to z and everything else compared byte by byte: the same order and the
    // same groups as a book file gives, whatever language the server was set up in.
    return QStringLiteral("lower((%1) COLLATE \"C\")").arg(expression);
}

qint64 PostgresDatabase::newEntryId()
{
    // nextval hands out ids that no other session gets, even when a transaction that took one
    // rolls back, so the ids can have gaps.
    Statement s = prepare(QStringLiteral("SELECT nextval('seqentryid')"));
    s.step();
    return s.int64(0);
}

std::vector<qint64> PostgresDatabase::newEntryIds(qint64 count)
{
    // One round trip for all of them; other writers may take ids in between.
    Statement s = prepare(QStringLiteral("SELECT nextval('seqentryid') FROM generate_series(1, ?)"));
    // For a count of 0 or less, generate_series gives no rows and the list stays empty; reserve is
    // clamped at 0 for the same case.
    s.bind({count});
    std::vector<qint64> ids;
    ids.reserve(size_t(std::max<qint64>(count, 0)));
    while (s.step())
        ids.push_back(s.int64(0));
    // The server gives the ids in no promised order; sorting hands them to the caller in ascending
    // order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void PostgresDatabase::entryIdsFrom(qint64 lastId)
{
    Statement s = prepare(QStringLiteral("SELECT setval('seqentryid', ?, ?)"));
    // With is_called true the next id is lastId + 1; for lastId 0 or less the sequence is set to 1
    // with is_called false, so the next id is 1. lastId 500 gives 501, and lastId 0 gives 1.
    s.bind({std::max<qint64>(lastId, 1), lastId >= 1});
    s.step();
}

bool PostgresDatabase::hasTable(const QString &name)
{
    Statement s = prepare(QStringLiteral(
        "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = lower(?)"));
    s.bind({name});
    return s.step();
}

int PostgresDatabase::schemaVersion()
{
    // A book without the format table is at version 0; an empty table also gives 0, since max is
    // then NULL and int64 reads NULL as 0.
    if (!hasTable(QStringLiteral("tblBookFormat")))
        return 0;
    Statement s = prepare(QStringLiteral("SELECT max(Version) FROM tblBookFormat"));
    return s.step() ? int(s.int64(0)) : 0;
}

void PostgresDatabase::setSchemaVersion(int version)
{
    // Every row of tblBookFormat is set to the version.
    execute(QStringLiteral("UPDATE tblBookFormat SET Version = ?"), {version});
}

// --- Transactions -----------------------------------------------------------------------------

// A connection lost between transactions (the server restarted, say) is made again before the
// next statement; inside a transaction the loss is the caller's to settle.
void PostgresDatabase::healConnection()
{
    // A failed reconnect leaves the status bad, and the statement that follows then fails through
    // raise.
    if (!m_inTransaction && PQstatus(m_conn) != CONNECTION_OK)
        reconnect();
}

void PostgresDatabase::beginSnapshot()
{
    // A repeatable-read snapshot lets every statement of the transaction see the same state of the
    // book, so figures read one after another agree.
    executeScript(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    m_inTransaction = true;
}

void PostgresDatabase::begin()
{
    executeScript(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void PostgresDatabase::commit()
{
    // Cleared first, so that whatever the COMMIT gives, the next statement may remake the
    // connection.
    m_inTransaction = false;
    PGresult *result = PQexec(m_conn, "COMMIT");
    takeNotes();
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        raise(result);
    // A transaction that had failed ends with ROLLBACK, which the server reports as done.
    const bool rolledBack = qstrcmp(PQcmdStatus(result), "ROLLBACK") == 0;
    PQclear(result);
    if (rolledBack)
        throw DatabaseError(QStringLiteral("The server rolled the change back; nothing was saved."));
}

void PostgresDatabase::rollback() noexcept
{
    m_inTransaction = false;
    // On a broken connection nothing is sent; it never throws, being noexcept.
    if (PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

// --- Changes made by other copies -------------------------------------------------------------

void PostgresDatabase::watchOtherCopies(std::function<void(const QStringList &)> handler)
{
    m_noteHandler = std::move(handler);
    // Without a handler nothing new is listened to; notes of an existing listener still collect in
    // m_notes but are not delivered.
    if (m_noteHandler)
        listen();
}

void PostgresDatabase::listen()
{
    try {
        // A lost connection is passed on, while any other refusal of LISTEN leaves the book
        // unwatched.
        executeScript(QStringLiteral("LISTEN %1").arg(QLatin1String(NotesChannel)));
    } catch (const ConnectionLostError &) {
        throw;
    } catch (const DatabaseError &) {
        // A standby server takes no listeners: the book is read as it is, without the others'
        // changes coming in by themselves.
        return;
    }
    // The notifier fires when the socket has data; PQconsumeInput reads it in, so PQnotifies can
    // hand out notes that arrived while the program was idle.
    m_notifier = std::make_unique<QSocketNotifier>(PQsocket(m_conn), QSocketNotifier::Read);
    // The notifier is the context of the connection, so destroying it in reconnect or in the
    // destructor also ends this callback.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        PQconsumeInput(m_conn);
        takeNotes();
    });
}

// Notes that arrived, with the answer to a statement or on their own; those of this
// connection's own changes are left out (the program already knows them).
void PostgresDatabase::takeNotes()
{
    // A note whose sending server process is this connection's own came from one of its own
    // changes.
    const int self = PQbackendPID(m_conn);
    while (PGnotify *note = PQnotifies(m_conn)) {
        if (note->be_pid != self && qstrcmp(note->relname, NotesChannel) == 0)
            m_notes.append(QString::fromUtf8(note->extra));
        PQfreemem(note);
    }
    // Delivery waits while there is no handler or notifier, or while a delivery is already
    // scheduled; notes gathered in the meantime join the same batch.
    if (m_notes.isEmpty() || !m_noteHandler || !m_notifier || m_deliveryDue)
        return;
    // Delivered from the event loop, never in the middle of a statement of the program's own.
    m_deliveryDue = true;
    // The timer's context is the notifier, so a delivery still pending when the notifier is
    // replaced is dropped; reconnect clears m_deliveryDue for that case.
    QTimer::singleShot(0, m_notifier.get(), [this] { deliverNotes(); });
}

void PostgresDatabase::deliverNotes()
{
    // The flag is cleared and the notes are taken before the handler runs, so notes arriving with
    // the handler's own statements schedule a fresh delivery.
    m_deliveryDue = false;
    const QStringList notes = std::exchange(m_notes, {});
    if (!notes.isEmpty() && m_noteHandler)
        m_noteHandler(notes);
}
