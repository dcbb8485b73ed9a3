/*
 * Reads a bank statement, either a CSV table or an OFX file, into StatementLine records, each with
 * its file line number and any per-line fault text. For CSV, readCsv detects the delimiter, feeds
 * libcsv one line at a time so that every row keeps its starting line, and chooses one text
 * decoding for the whole table. detectMapping then guesses the columns, the date order and the
 * decimal mark, and statementLines parses each row with parseDate and parseAmount. For OFX,
 * readOfx checks the header and the closing tag and scans for the transaction lines. It then runs
 * libofx in a forked child that sends five length-prefixed fields per transaction back over a
 * pipe. A problem with the whole file throws ImportError, while a problem with one row goes into
 * that line's fault text.
 */
#include "app/ImportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <csv.h>
#include <ctime>
#include <fcntl.h>
#include <libofx/libofx.h>
#include <limits>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ImportFile {

ImportError::ImportError(const QString &message) : std::runtime_error(message.toStdString())
{}

// --- Dates ---

namespace {

// Returns the month 1 to 12, or 0. Letter case is ignored and fewer than three letters never
// match: "SEP" and "Sept" give 9 and "March" gives 3, while "Marc" and "Ma" give 0.
int monthOf(const QString &word)
{
    static const std::array<const char *, 12> names = {"january",   "february", "march",    "april",
                                                       "may",       "june",     "july",     "august",
                                                       "september", "october",  "november", "december"};
    const QString lower = word.toLower();
    if (lower.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        // The full name, its three-letter abbreviation, or "Sept".
        if (lower == name || lower == name.left(3) || (i == 8 && lower == QLatin1String("sept")))
            return i + 1;
    }
    return 0;
}

bool isWeekday(const QString &word)
{
    // Only the first three letters are compared, so "Thu", "Thurs" and "Thursday" all count; a
    // word that is also a month name does not.
    const QString lower = word.toLower().left(3);
    static const QStringList days = {QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                                     QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                                     QStringLiteral("sun")};
    return word.size() >= 3 && days.contains(lower) && monthOf(word) == 0;
}

// A year as written: four digits as they stand, two digits 1930 to 2029.
int yearOf(const QString &digits)
{
    // With two digits, 29 gives 2029 and 30 gives 1930; any other length gives 0, which dateOf
    // refuses.
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() == 2) {
        const int y = digits.toInt();
        return y < 30 ? 2000 + y : 1900 + y;
    }
    return 0;
}

bool isNumber(const QString &token)
{
    // ASCII digits only; an empty token is not a number.
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

std::optional<QDate> dateOf(int year, int month, int day)
{
    // QDate refuses month 13 or a day past the end of the month; a year of 0 or below is refused
    // as well.
    const QDate date(year, month, day);
    if (year <= 0 || !date.isValid())
        return std::nullopt;
    return date;
}

// The date part of a text that may go on with a time of day.
QString withoutTime(const QString &text)
{
    // Group 1 is everything up to the last digit before the time, so "1/2/24 9:30 pm" gives
    // "1/2/24"; a text with no matching time comes back whole.
    static const QRegularExpression time(
        QStringLiteral(
            "^(.*?\\d)(?:[T "
            "]+\\d{1,2}:\\d{2}(?::\\d{2}(?:[.,]\\d+)?)?\\s*(?:[ap]\\.?m\\.?|z|[+-]\\d{2}:?\\d{2})?)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = time.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

QStringList tokensOf(const QString &text)
{
    // Only digits, letters, blanks and / - . , may appear; any other character makes the whole
    // text no date.
    static const QRegularExpression token(QStringLiteral("\\d+|\\p{L}+"));
    static const QRegularExpression allowed(QStringLiteral("^[\\d\\p{L} /\\-.,]*$"));
    if (!allowed.match(text).hasMatch())
        return {};
    QStringList tokens;
    // Collects runs of digits or of letters and drops the marks between them: "3-Mar-24" gives the
    // tokens 3, Mar and 24.
    for (auto it = token.globalMatch(text); it.hasNext();)
        tokens << it.next().captured();
    return tokens;
}

} // namespace

std::optional<QDate> parseDate(const QString &typed, DateOrder order)
{
    const QString text = withoutTime(typed.trimmed());
    // Eight digits in a row are read as year, month and day, whatever the order.
    if (text.size() == 8 && isNumber(text))
        return dateOf(text.left(4).toInt(), text.mid(4, 2).toInt(), text.right(2).toInt());
    QStringList tokens = tokensOf(text);
    // A leading weekday is dropped: "Tue, 3 Mar 24" becomes 3, Mar, 24.
    if (tokens.size() == 4 && isWeekday(tokens.first()))
        tokens.removeFirst();
    if (tokens.size() != 3)
        return std::nullopt;
    const bool n0 = isNumber(tokens[0]), n1 = isNumber(tokens[1]), n2 = isNumber(tokens[2]);
    if (n0 && n1 && n2) {
        // A four-digit first number is a year, whatever the order.
        if (tokens[0].size() == 4)
            return dateOf(yearOf(tokens[0]), tokens[1].toInt(), tokens[2].toInt());
        // Otherwise the day and the month have at most two digits each.
        if (tokens[0].size() > 2 || tokens[1].size() > 2)
            return std::nullopt;
        // "03/04/05" gives (year, month, day) = (2005, 4, 3) in DayMonthYear, (2005, 3, 4) in
        // MonthDayYear, and (2003, 4, 5) in YearMonthDay.
        switch (order) {
        case DateOrder::DayMonthYear: return dateOf(yearOf(tokens[2]), tokens[1].toInt(), tokens[0].toInt());
        case DateOrder::MonthDayYear: return dateOf(yearOf(tokens[2]), tokens[0].toInt(), tokens[1].toInt());
        case DateOrder::YearMonthDay:
            if (tokens[2].size() > 2)
                return std::nullopt;
            return dateOf(yearOf(tokens[0]), tokens[1].toInt(), tokens[2].toInt());
        }
        // Reached only for an order outside the three.
        return std::nullopt;
    }
    // A month by name: day month year, month day year, or year month day.
    if (n0 && !n1 && n2 && monthOf(tokens[1]) && tokens[0].size() <= 2)
        return dateOf(yearOf(tokens[2]), monthOf(tokens[1]), tokens[0].toInt());
    // A named month after a four-digit number reads as year, month, day; after one or two digits
    // it reads as day, month, year.
    if (n0 && !n1 && n2 && monthOf(tokens[1]) && tokens[0].size() == 4)
        return dateOf(yearOf(tokens[0]), monthOf(tokens[1]), tokens[2].toInt());
    // Month first: "Mar 3, 2024" gives month 3, day 3, year 2024.
    if (!n0 && n1 && n2 && monthOf(tokens[0]) && tokens[1].size() <= 2)
        return dateOf(yearOf(tokens[2]), monthOf(tokens[0]), tokens[1].toInt());
    return std::nullopt;
}

// --- Amounts ---

namespace {

bool isDigit(QChar c)
{
    // ASCII digits only, so other scripts' digits make a value no amount.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isGroupMark(QChar c, QChar decimal)
{
    // The other of "." and ",", a blank (also the no-break ones), an apostrophe.
    const QChar other = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // When the decimal mark is '.', the group marks are ',', blanks and apostrophes; when it is
    // ',', they are '.', blanks and apostrophes.
    return c == other || c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) ||
           c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Takes a currency sign or a currency's letters (up to three, "Rs." too) off the front or the
// back; true when something was taken.
bool takeCurrency(QString &text, bool front)
{
    if (text.isEmpty())
        return false;
    // A currency sign is one character and is taken alone.
    const QChar c = front ? text.front() : text.back();
    if (c.category() == QChar::Symbol_Currency) {
        if (front)
            text.remove(0, 1);
        else
            text.chop(1);
        return true;
    }
    // One to three letters with an optional dot, such as "EUR", "Rs." or "kr".
    static const QRegularExpression leading(QStringLiteral("^\\p{L}{1,3}\\.?"));
    static const QRegularExpression trailing(QStringLiteral("\\p{L}{1,3}\\.?$"));
    const QRegularExpressionMatch match = (front ? leading : trailing).match(text);
    if (!match.hasMatch())
        return false;
    // Letters right against a figure on both sides belong to no currency ("12abc34").
    const qsizetype length = match.capturedLength();
    // A match that a further letter follows (or, at the back, precedes) belongs to a longer word
    // and is left in place: "EURO 12" keeps its letters and is later no amount.
    if (front && length < text.size() && text.at(length).isLetter())
        return false;
    if (!front && text.size() > length && text.at(text.size() - length - 1).isLetter())
        return false;
    if (front)
        text.remove(0, length);
    else
        text.chop(length);
    return true;
}

} // namespace

Amount parseAmount(const QString &typed, QChar decimal)
{
    // Every failure comes back as an Amount with no value and with the reason; nothing here
    // throws.
    const auto fault = [&](const QString &why) { return Amount{std::nullopt, why}; };
    QString text = typed.trimmed();
    if (text.isEmpty())
        return fault(QStringLiteral("the amount is empty"));
    // Only one sign is allowed, whatever its form (parentheses, CR or DR, or a minus or plus at
    // either end); a second sign is a fault.
    bool negative = false, signSeen = false;
    const auto sign = [&](bool minus) {
        if (signSeen)
            return false;
        signSeen = true;
        negative = minus;
        return true;
    };
    // Accounting style: "(12.50)" is -12.50.
    if (text.size() >= 2 && text.front() == QLatin1Char('(') && text.back() == QLatin1Char(')')) {
        sign(true);
        text = text.mid(1, text.size() - 2).trimmed();
    }
    // A trailing CR means money in and DR means money out, each with an optional dot: "12.50 DR"
    // is -12.50.
    static const QRegularExpression creditDebit(QStringLiteral("\\s*\\b(CR|DR)\\.?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = creditDebit.match(text); match.hasMatch()) {
        if (!sign(match.captured(1).toUpper() == QLatin1String("DR")))
            return fault(QStringLiteral("\"%1\" has more than one sign").arg(typed));
        text.chop(match.capturedLength());
    }
    // Signs and currency on either side, in any order: "-$12", "$-12", "12 €", "12-", "EUR 12".
    for (bool changed = true; changed && !text.isEmpty();) {
        // Each pass trims the text and takes a sign or currency from both ends, and the loop
        // repeats until a pass takes nothing: "- $ 12" loses the minus, then the dollar.
        changed = false;
        text = text.trimmed();
        if (text.isEmpty())
            break;
        for (bool front : {true, false}) {
            const QChar c = front ? text.front() : text.back();
            // The minus sign U+2212 counts the same as '-'.
            if (c == QLatin1Char('-') || c == QChar(0x2212) || c == QLatin1Char('+')) {
                if (!sign(c != QLatin1Char('+')))
                    return fault(QStringLiteral("\"%1\" has more than one sign").arg(typed));
                if (front)
                    text.remove(0, 1);
                else
                    text.chop(1);
                changed = true;
            } else if (takeCurrency(text, front)) {
                changed = true;
            }
            if (text.isEmpty())
                break;
        }
    }
    // After signs and currency, a digit or the decimal mark must lead, so ".5" is allowed.
    if (text.isEmpty() || (!isDigit(text.front()) && text.front() != decimal))
        return fault(QStringLiteral("\"%1\" is not an amount").arg(typed));
    // Whole part with its groups, then the decimals.
    qsizetype at = text.indexOf(decimal);
    const QString whole = at < 0 ? text : text.left(at);
    const QString decimals = at < 0 ? QString() : text.mid(at + 1);
    QString digits;
    int groupDigits = -1; // digits since the last group mark, -1 before the first mark
    // A group mark is taken only between two digits and only after a group of two or three digits,
    // so "1,00,000" and "1,234,567" pass while "1,,234" does not.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole.at(i);
        if (isDigit(c)) {
            digits += c;
            if (groupDigits >= 0)
                ++groupDigits;
        } else if (isGroupMark(c, decimal) && i > 0 && i + 1 < whole.size() && isDigit(whole.at(i - 1)) &&
                   isDigit(whole.at(i + 1)) && (groupDigits < 0 || groupDigits == 2 || groupDigits == 3)) {
            groupDigits = 0;
        } else {
            return fault(QStringLiteral("\"%1\" is not an amount").arg(typed));
        }
    }
    // The last group needs exactly three digits: with '.' as the decimal mark, "12,34" and
    // "12,3456" are refused rather than read as whole numbers.
    if (groupDigits >= 0 && groupDigits != 3)
        return fault(
            QStringLiteral("\"%1\" is not an amount (its thousands are not grouped by three)").arg(typed));
    if (!std::all_of(decimals.begin(), decimals.end(), isDigit))
        return fault(QStringLiteral("\"%1\" is not an amount").arg(typed));
    // At most four decimals, the precision of one unit.
    if (decimals.size() > 4)
        return fault(QStringLiteral("\"%1\" has more than 4 decimals").arg(typed));
    // A lone decimal mark, ".", has no digits at all.
    if (digits.isEmpty() && decimals.isEmpty())
        return fault(QStringLiteral("\"%1\" is not an amount").arg(typed));
    // Units of 1/10000, built digit by digit with every step checked.
    const QString all = digits + decimals.leftJustified(4, QLatin1Char('0'));
    qint64 units = 0;
    for (const QChar c : all) {
        const int d = c.digitValue();
        // Checks before multiplying that units * 10 + d stays within qint64.
        if (units > (std::numeric_limits<qint64>::max() - d) / 10)
            return fault(QStringLiteral("\"%1\" is too large to be held").arg(typed));
        units = units * 10 + d;
    }
    return Amount{Money::fromUnits(negative ? -units : units), {}};
}

// --- CSV ---

namespace {

// The read size for CSV chunks and for the OFX tag scan.
constexpr qint64 ChunkBytes = 64 * 1024;
// libcsv's state before anything of a row has been read.
constexpr int RowNotBegun = 0;

int onlyBlank(unsigned char c)
{
    // A tab may be the delimiter: only blanks are trimmed around unquoted fields.
    return c == ' ';
}

// Feeds libcsv a line at a time, so that every row is known by the line it starts on.
class CsvReader
{
public:
    // Strict mode makes libcsv refuse misplaced quotes, CSV_STRICT_FINI makes csv_fini refuse a
    // quote still open, and CSV_APPEND_NULL ends each field's buffer with a null byte.
    explicit CsvReader(char delimiter)
    {
        csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
        csv_set_delim(&m_parser, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&m_parser, onlyBlank);
    }
    ~CsvReader() { csv_free(&m_parser); }
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Reads the bytes; throws at the first fault (limitRows: stop quietly after so many rows).
    void feed(const char *data, qint64 size)
    {
        qint64 from = 0;
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\n' || c == '\r') {
                // A '\n' right after a '\r' completes a CRLF and does not count a second line;
                // m_lastWasCr carries over between calls, so a CRLF split across two chunks counts
                // once. Each piece goes to libcsv with its line end, since a quoted field may hold
                // it.
                const bool secondOfCrLf = c == '\n' && m_lastWasCr && i == from;
                feedLine(data + from, i + 1 - from);
                if (!secondOfCrLf)
                    ++m_line;
                from = i + 1;
            }
            m_lastWasCr = c == '\r';
        }
        // The bytes after the last line end: the start of a line that goes on in the next chunk,
        // or a last line with no end.
        if (from < size)
            feedLine(data + from, size - from);
    }

    void finish()
    {
        // Tells libcsv the input is over, which emits a last row that had no line end; a non-zero
        // result means a quote is still open.
        if (csv_fini(&m_parser, onField, onRecord, this) != 0)
            throw ImportError(
                QStringLiteral("Line %1: a quote is opened and never closed.").arg(m_recordLine));
    }

    // rows[i] began on line lines[i]; onRecord fills both together.
    std::vector<QByteArrayList> rows;
    std::vector<qint64> lines;

private:
    void feedLine(const char *data, qint64 size)
    {
        // A new row begins on this line; a row that runs over several lines through quoted line
        // ends keeps its first line and adds up the bytes of all of them.
        if (m_parser.pstate == RowNotBegun) {
            m_recordLine = m_line;
            m_recordBytes = 0;
        }
        m_recordBytes += size;
        // A row longer than MaxRowBytes, counted over all its lines, ends the whole read.
        if (m_recordBytes > MaxRowBytes)
            throw ImportError(QStringLiteral("Line %1 is longer than %2 KiB: this is no bank statement; "
                                             "nothing was imported.")
                                  .arg(m_recordLine)
                                  .arg(MaxRowBytes / 1024));
        // csv_parse returns how many bytes it took; fewer than were given means it stopped at an
        // error.
        const size_t read = csv_parse(&m_parser, data, size_t(size), onField, onRecord, this);
        if (read != size_t(size)) {
            if (csv_error(&m_parser) == CSV_EPARSE)
                throw ImportError(
                    QStringLiteral("Line %1: a quote is misplaced (a quote inside a field that does "
                                   "not begin with one, or text after a closing quote).")
                        .arg(m_line));
            throw ImportError(QStringLiteral("Line %1 cannot be read: %2")
                                  .arg(m_line)
                                  .arg(QString::fromUtf8(csv_strerror(csv_error(&m_parser)))));
        }
    }

    // Called by libcsv for each field; the parsed bytes are copied into the current row.
    static void onField(void *data, size_t size, void *self)
    {
        auto *reader = static_cast<CsvReader *>(self);
        reader->m_fields << QByteArray(static_cast<const char *>(data), qsizetype(size));
    }
    // Called at the end of each row: the row is moved out with the line it began on, and the field
    // list starts afresh.
    static void onRecord(int, void *self)
    {
        auto *reader = static_cast<CsvReader *>(self);
        reader->rows.push_back(std::move(reader->m_fields));
        reader->lines.push_back(reader->m_recordLine);
        reader->m_fields.clear();
    }

    csv_parser m_parser{};
    QByteArrayList m_fields;
    // The line being fed, counted from 1.
    qint64 m_line = 1;
    // The line the current row began on.
    qint64 m_recordLine = 1;
    qint64 m_recordBytes = 0;
    bool m_lastWasCr = false;
};

bool startsWithBom(const QByteArray &bytes)
{
    // The UTF-8 byte-order mark.
    return bytes.startsWith("\xEF\xBB\xBF");
}

// The delimiter that splits the first rows into the same number of fields, the most of them.
char detectDelimiter(QByteArray sample, bool complete)
{
    if (startsWithBom(sample))
        sample.remove(0, 3);
    if (!complete) {
        // Only whole lines: the last one may be cut.
        const qsizetype end = std::max(sample.lastIndexOf('\n'), sample.lastIndexOf('\r'));
        // When no line end lies past the start of the sample, the sample is used as it is.
        if (end > 0)
            sample.truncate(end + 1);
    }
    char best = ',';
    double bestScore = 0;
    // Each candidate gets a full parse of the sample; a candidate that fails to parse is skipped.
    for (const char candidate : {',', ';', '\t'}) {
        CsvReader reader(candidate);
        try {
            reader.feed(sample.constData(), sample.size());
            reader.finish();
        } catch (const ImportError &) {
            continue;
        }
        if (reader.rows.empty())
            continue;
        std::map<qsizetype, int> counts;
        for (const QByteArrayList &row : reader.rows)
            ++counts[row.size()];
        // The field count most rows share; on a tie the smaller count wins, as the map is ordered
        // and max_element keeps the first maximum.
        const auto common = std::max_element(counts.begin(), counts.end(),
                                             [](auto a, auto b) { return a.second < b.second; });
        // A candidate that leaves most rows as a single field found no delimiter.
        if (common->first < 2)
            continue;
        // Rows that agree, then more fields.
        const double score =
            double(common->second) / double(reader.rows.size()) * 1000 + double(common->first);
        // Only a strictly greater score replaces the best, so on equal scores the earlier
        // candidate stays; when no candidate scores, ',' is returned.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless: each field is judged on its own, with no decoder state carried between calls.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

CsvTable readCsv(const QString &path, char delimiter, const Progress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    const qint64 total = file.size();
    CsvTable table;
    QByteArray chunk = file.read(ChunkBytes);
    // A delimiter of 0 means detect it from the first chunk, which counts as complete when the
    // whole file fits in it.
    table.delimiter = delimiter ? delimiter : detectDelimiter(chunk, file.atEnd());
    CsvReader reader(table.delimiter);
    qint64 done = 0;
    bool first = true;
    while (!chunk.isEmpty()) {
        qsizetype skip = 0;
        // The byte-order mark is skipped only at the very start of the file.
        if (first && startsWithBom(chunk))
            skip = 3;
        first = false;
        reader.feed(chunk.constData() + skip, chunk.size() - skip);
        done += chunk.size();
        // Progress is counted in bytes of the file; a false answer from the callback cancels with
        // an ImportError.
        if (progress && !progress(done, total))
            throw ImportError(QStringLiteral("Reading the file was cancelled."));
        chunk = file.read(ChunkBytes);
    }
    // A read error ends the loop the same way the end of the file does, so it is checked here.
    if (file.error() != QFileDevice::NoError)
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    reader.finish();
    if (reader.rows.empty())
        throw ImportError(QStringLiteral("The file \"%1\" holds no rows.").arg(QFileInfo(path).fileName()));

    // The first row fixes the width that every row must have.
    table.columns = int(reader.rows.front().size());
    // One decoding applies to the whole table: a single field that is not valid UTF-8 makes every
    // field read as Latin-1.
    table.latin1 = !std::all_of(reader.rows.begin(), reader.rows.end(), [](const QByteArrayList &row) {
        return std::all_of(row.begin(), row.end(), isValidUtf8);
    });
    table.records.reserve(reader.rows.size());
    for (size_t i = 0; i < reader.rows.size(); ++i) {
        const QByteArrayList &row = reader.rows[i];
        if (row.size() != table.columns)
            throw ImportError(QStringLiteral("Line %1 has %2 fields where the first row has %3: the rows "
                                             "do not fit one table (is the delimiter right?).")
                                  .arg(reader.lines[i])
                                  .arg(row.size())
                                  .arg(table.columns));
        // Each record keeps the line its row began on, for messages about it later.
        CsvRecord record{reader.lines[i], {}};
        record.fields.reserve(row.size());
        for (const QByteArray &field : row)
            record.fields << (table.latin1 ? QString::fromLatin1(field) : QString::fromUtf8(field));
        table.records.push_back(std::move(record));
    }
    return table;
}

// --- Mapping ---

namespace {

bool looksLikeDate(const QString &text)
{
    // Either order counts, since the order is not yet known.
    return parseDate(text, DateOrder::DayMonthYear) || parseDate(text, DateOrder::MonthDayYear);
}

bool looksLikeAmount(const QString &text)
{
    // Either decimal mark counts, for the same reason.
    return parseAmount(text, QLatin1Char('.')).value || parseAmount(text, QLatin1Char(',')).value;
}

bool nameHas(const QString &name, std::initializer_list<const char *> words)
{
    // A case-blind substring test, so "Balances" contains "balance".
    const QString lower = name.toLower();
    return std::any_of(words.begin(), words.end(),
                       [&](const char *w) { return lower.contains(QLatin1String(w)); });
}

// True when every row fills exactly one of the two columns.
bool complementary(const CsvTable &table, size_t from, int a, int b)
{
    // Checks every row from the first data row onward, not only the sample.
    for (size_t r = from; r < table.records.size(); ++r) {
        const bool hasA = !table.records[r].fields.at(a).trimmed().isEmpty();
        const bool hasB = !table.records[r].fields.at(b).trimmed().isEmpty();
        if (hasA == hasB)
            return false;
    }
    return true;
}

} // namespace

QStringList columnNames(const CsvTable &table, bool header)
{
    QStringList names;
    for (int c = 0; c < table.columns; ++c) {
        // Empty header cells, and every column when there is no header, are named by position from
        // 1, such as "Column 3".
        const QString own =
            header && !table.records.empty() ? table.records.front().fields.at(c).trimmed() : QString();
        names << (own.isEmpty() ? QStringLiteral("Column %1").arg(c + 1) : own);
    }
    return names;
}

Mapping detectMapping(const CsvTable &table)
{
    Mapping m;
    if (table.records.empty())
        return m;
    const QStringList &first = table.records.front().fields;
    // The first row is a header when other rows follow and none of its cells reads as a date or an
    // amount.
    m.header = table.records.size() > 1 && std::none_of(first.begin(), first.end(), [](const QString &f) {
                   return looksLikeDate(f) || looksLikeAmount(f);
               });
    const size_t from = m.header ? 1 : 0;
    // At most 200 data rows are sampled.
    const size_t until = std::min(table.records.size(), from + 200);
    const QStringList names = columnNames(table, m.header);

    // What most filled values of a column read as (a damaged value here and there is refused
    // later with its line).
    std::vector<int> dateCount(table.columns, 0), amountCount(table.columns, 0), filled(table.columns, 0);
    for (size_t r = from; r < until; ++r) {
        for (int c = 0; c < table.columns; ++c) {
            const QString &v = table.records[r].fields.at(c);
            if (v.trimmed().isEmpty())
                continue;
            ++filled[c];
            // A value that reads as a date is not counted as an amount, so a compact eight-digit
            // date, which also parses as an amount, counts for dates.
            if (looksLikeDate(v))
                ++dateCount[c];
            else if (looksLikeAmount(v))
                ++amountCount[c];
        }
    }
    // More than half of the column's filled sampled values must qualify: 3 of 5 is enough, 2 of 4
    // is not.
    const auto most = [&](const std::vector<int> &count, int c) {
        return filled[c] > 0 && count[c] * 2 > filled[c];
    };
    std::vector<bool> dates(table.columns), amounts(table.columns);
    for (int c = 0; c < table.columns; ++c) {
        dates[c] = most(dateCount, c);
        amounts[c] = most(amountCount, c);
    }
    std::vector<int> amountColumns;
    for (int c = 0; c < table.columns; ++c) {
        if (!filled[c])
            continue;
        // The first date column becomes the date; a later date column becomes neither date nor
        // amount. Columns named balance or saldo are left out of the amounts.
        if (dates[c] && m.date < 0)
            m.date = c;
        else if (amounts[c] && !dates[c] && !nameHas(names[c], {"balance", "saldo"}))
            amountColumns.push_back(c);
    }
    // Money in and money out are found by name; a column named exactly "in" or "out" counts too.
    for (int c : amountColumns) {
        if (nameHas(names[c], {"credit", "paid in", "deposit", "money in", "receipt", "income"}) ||
            names[c].compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
            m.in = c;
        else if (nameHas(names[c], {"debit", "paid out", "withdrawal", "money out", "payment", "expense"}) ||
                 names[c].compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
            m.out = c;
    }
    // Unless both were found by name, both are dropped and the guesses below decide.
    if (m.in < 0 || m.out < 0) {
        m.in = m.out = -1;
        const auto named = std::find_if(amountColumns.begin(), amountColumns.end(), [&](int c) {
            return nameHas(names[c], {"amount", "value", "betrag", "sum"});
        });
        // A column named amount, value, betrag or sum comes first, then two complementary columns,
        // then the first amount column.
        if (named != amountColumns.end()) {
            m.amount = *named;
        } else if (amountColumns.size() >= 2 &&
                   complementary(table, from, amountColumns[0], amountColumns[1])) {
            // Two columns of which each row fills one: money out first, as banks list debits.
            m.out = amountColumns[0];
            m.in = amountColumns[1];
        } else if (!amountColumns.empty()) {
            m.amount = amountColumns.front();
        }
    }
    // Particulars: a column named so, else the text column with the longest values.
    qsizetype longest = -1;
    // A named column wins wherever it stands and ends the search; until one is found, the column
    // with the most characters in the sample is kept. Columns already chosen are skipped.
    for (int c = 0; c < table.columns; ++c) {
        if (c == m.date || c == m.amount || c == m.in || c == m.out)
            continue;
        if (nameHas(names[c], {"particular", "description", "details", "narrat", "memo", "payee", "text",
                               "reference"})) {
            m.particulars = c;
            break;
        }
        qsizetype length = 0;
        for (size_t r = from; r < until; ++r)
            length += table.records[r].fields.at(c).size();
        if (length > longest) {
            longest = length;
            m.particulars = c;
        }
    }

    // Day and month: a first number above 12 is a day, a second one above 12 is a day.
    bool dayFirst = false, monthFirst = false;
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*(\\d{1,2})[/.\\- ](\\d{1,2})[/.\\- ](\\d{2,4})"));
    // Every data row is scanned, not only the sample, until one number above 12 settles the order:
    // a value starting 25/3 means day first, and 3/25 means month first.
    if (m.date >= 0) {
        for (size_t r = from; r < table.records.size(); ++r) {
            const QRegularExpressionMatch match = numeric.match(table.records[r].fields.at(m.date));
            if (!match.hasMatch())
                continue;
            dayFirst = dayFirst || match.captured(1).toInt() > 12;
            monthFirst = monthFirst || match.captured(2).toInt() > 12;
            if (dayFirst || monthFirst)
                break;
        }
    }
    // Without such a number, the order follows the locale's short date format, month first only
    // when that format begins with M.
    if (dayFirst)
        m.order = DateOrder::DayMonthYear;
    else if (monthFirst)
        m.order = DateOrder::MonthDayYear;
    else
        m.order = QLocale().dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'))
                      ? DateOrder::MonthDayYear
                      : DateOrder::DayMonthYear;

    // The decimal separator: the mark before the last one or two digits of a value.
    int commaVotes = 0, pointVotes = 0;
    // A mark followed by one or two digits and then no digit to the end casts a vote: "1.234,56"
    // votes comma, "12.50 CR" votes point, and "1,234" does not vote.
    static const QRegularExpression lastMark(QStringLiteral("([.,])\\d{1,2}\\D*$"));
    for (int c : {m.amount, m.in, m.out}) {
        if (c < 0)
            continue;
        for (size_t r = from; r < until; ++r) {
            const QRegularExpressionMatch match = lastMark.match(table.records[r].fields.at(c));
            if (match.hasMatch())
                ++(match.captured(1) == QLatin1String(",") ? commaVotes : pointVotes);
        }
    }
    // A tie, including no votes at all, gives '.'.
    m.decimal = commaVotes > pointVotes ? QLatin1Char(',') : QLatin1Char('.');
    return m;
}

std::vector<StatementLine> statementLines(const CsvTable &table, const Mapping &m)
{
    std::vector<StatementLine> lines;
    // A negative or out-of-range column gives empty text.
    const auto field = [&](const CsvRecord &record, int column) {
        return column >= 0 && column < record.fields.size() ? record.fields.at(column).trimmed() : QString();
    };
    // With no single amount column, money in and money out come from two columns.
    const bool split = m.amount < 0;
    lines.reserve(table.records.size());
    // A header row is skipped; every other record gives one line, even when it has faults.
    for (size_t r = m.header ? 1 : 0; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records[r];
        StatementLine line;
        line.line = record.line;
        line.dateText = field(record, m.date);
        line.particulars = field(record, m.particulars);
        // Every problem of the row is collected and joined with "; ", so one line can report both
        // a bad date and a bad amount.
        QStringList faults;
        if (m.date < 0)
            faults << QStringLiteral("no date column is chosen");
        else if (!(line.date = parseDate(line.dateText, m.order)))
            faults << QStringLiteral("\"%1\" is not a date").arg(line.dateText);
        if (!split) {
            const Amount amount = parseAmount(field(record, m.amount), m.decimal);
            line.amount = amount.value;
            if (!amount.value)
                faults << amount.fault;
        } else if (m.in < 0 || m.out < 0) {
            faults << QStringLiteral("no amount column is chosen");
        } else {
            // One of the two holds the amount; an empty one or a 0 counts as none.
            const QString inText = field(record, m.in), outText = field(record, m.out);
            // An empty field counts as 0; a field that does not parse gives its own fault.
            const Amount in = inText.isEmpty() ? Amount{Money(), {}} : parseAmount(inText, m.decimal);
            const Amount out = outText.isEmpty() ? Amount{Money(), {}} : parseAmount(outText, m.decimal);
            // Both fields empty gives 0, which Import::prepare then refuses as an amount of 0. An
            // empty money in with money out "12.50" gives -12.50.
            if (!in.value)
                faults << in.fault;
            else if (!out.value)
                faults << out.fault;
            else if (!in.value->isZero() && !out.value->isZero())
                faults << QStringLiteral("both money in and money out are filled");
            else if (in.value->isNegative() || out.value->isNegative())
                faults << QStringLiteral("money in and money out must not be negative");
            else
                line.amount = in.value->isZero() ? Money() - *out.value : *in.value;
        }
        line.fault = faults.join(QStringLiteral("; "));
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- OFX ---

namespace {

// What the reading process sends back for one transaction, field by field.
enum OfxField { DatePosted, AmountText, FitId, Name, Memo, OfxFieldCount };

void writeAll(int fd, const char *data, size_t size)
{
    // Runs in the child. It retries after a signal and after a partial write; any other failure
    // ends the child at once with status 3, which the parent reports as a damaged file.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3);
        data += n;
        size -= size_t(n);
    }
}

void sendField(int fd, const char *text, size_t size)
{
    // A four-byte length in the machine's own byte order, then the bytes; parent and child run on
    // the same machine, so the parent reads the length back as it was written.
    const std::uint32_t length = std::uint32_t(size);
    writeAll(fd, reinterpret_cast<const char *>(&length), sizeof length);
    writeAll(fd, text, size);
}

// libofx calls this for each transaction. Fields it marks invalid go as empty text, so each
// transaction always sends exactly five fields, in OfxField order.
int sendTransaction(const struct OfxTransactionData data, void *pipe)
{
    const int fd = *static_cast<int *>(pipe);
    char date[16] = "";
    // The posting time in local time, as year-month-day with dashes, which parseDate reads through
    // its four-digit-year path.
    if (data.date_posted_valid) {
        struct tm local
        {
        };
        const time_t posted = data.date_posted;
        if (localtime_r(&posted, &local))
            std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    }
    // The shortest text that reads back as the same double: the amount as the file wrote it
    // when it has no more than 15 significant digits.
    char amount[64] = "";
    if (data.amount_valid) {
        // to_chars with no precision writes the shortest fixed form; one byte is kept back for the
        // closing null.
        const auto result =
            std::to_chars(amount, amount + sizeof amount - 1, data.amount, std::chars_format::fixed);
        *result.ptr = '\0';
    }
    const auto text = [](const char *s, int valid) { return valid ? std::string(s) : std::string(); };
    const std::string fields[OfxFieldCount] = {date, amount, text(data.fi_id, data.fi_id_valid),
                                               text(data.name, data.name_valid),
                                               text(data.memo, data.memo_valid)};
    for (const std::string &field : fields)
        sendField(fd, field.data(), field.size());
    return 0;
}

// Reads the file with libofx in a process of its own: whatever a damaged file does to the
// library (a crash, endless work, its messages on standard error) stays out of the program.
std::vector<std::array<QByteArray, OfxFieldCount>> runLibofx(const QString &path)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ImportError(
            QStringLiteral("The OFX file cannot be read: no pipe (%1).").arg(qt_error_string(errno)));
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw ImportError(QStringLiteral("The OFX file cannot be read: %1.").arg(qt_error_string(errno)));
    }
    // The child sends standard output and error to /dev/null and clears libofx's message switches,
    // so nothing the library prints reaches the program's terminal.
    if (child == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
            ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
        // The callback writes to the pipe through this copy of the write end.
        int out = fds[1];
        LibofxContextPtr context = libofx_get_new_context();
        ofx_set_transaction_cb(context, sendTransaction, &out);
        libofx_proc_file(context, file.constData(), OFX);
        // _exit ends the child without running exit handlers or flushing the stdio buffers it
        // inherited.
        libofx_free_context(context);
        ::_exit(0);
    }
    ::close(fds[1]);
    // With its own write end closed, the parent reads until the child's end closes, which gives
    // end of file.
    QByteArray received;
    bool timedOut = false;
    for (;;) {
        pollfd waiting{fds[0], POLLIN, 0};
        // Waits up to 60 seconds for each piece of data; a wait that long with nothing arriving
        // kills the child.
        const int ready = ::poll(&waiting, 1, 60000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file, or a read error, ends the reading.
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child, also after a kill, retrying when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A timeout, death by a signal, or a non-zero exit (3 from writeAll) all count as a damaged
    // file.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw ImportError(
            QStringLiteral("The OFX file \"%1\" is damaged: libofx could not read it%2. Nothing "
                           "was imported.")
                .arg(QFileInfo(path).fileName(), timedOut ? QStringLiteral(" within a minute") : QString()));

    std::vector<std::array<QByteArray, OfxFieldCount>> transactions;
    qsizetype at = 0;
    // Decodes records of five length-prefixed fields; a record cut short anywhere is refused
    // rather than read in part.
    while (at < received.size()) {
        std::array<QByteArray, OfxFieldCount> fields;
        for (QByteArray &field : fields) {
            std::uint32_t length = 0;
            if (received.size() - at < qsizetype(sizeof length))
                throw ImportError(QStringLiteral("The OFX file could not be read whole."));
            std::memcpy(&length, received.constData() + at, sizeof length);
            at += sizeof length;
            if (received.size() - at < qsizetype(length))
                throw ImportError(QStringLiteral("The OFX file could not be read whole."));
            field = received.mid(at, length);
            at += length;
        }
        transactions.push_back(std::move(fields));
    }
    return transactions;
}

QString textOf(const QByteArray &bytes)
{
    // Each field chooses its own decoding: UTF-8 when the bytes are valid UTF-8, otherwise
    // Latin-1.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// The file's first bytes, after a byte-order mark and blanks.
QByteArray beginning(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // The first 4096 bytes are enough for the header tests.
    QByteArray head = file.read(4096);
    if (startsWithBom(head))
        head.remove(0, 3);
    return head.trimmed();
}

bool hasOfxHeader(const QByteArray &head)
{
    // OFX 1 (SGML) begins with "OFXHEADER:100"; OFX 2 (XML) has <?OFX OFXHEADER="200" ...?>.
    return head.startsWith("OFXHEADER:") || (head.startsWith("<?xml") && head.contains("OFXHEADER="));
}

// Finds a tag in a stream of bytes, whatever the letter case, across chunks.
class TagFinder
{
public:
    explicit TagFinder(const char *tag) : m_tag(tag) {}
    // Takes one byte at a time and answers true on the byte that completes the tag; the match
    // state carries over between chunks. Input is lowered, so m_tag must be lowercase. On a
    // mismatch the match starts again, at 1 when the byte is the tag's first.
    bool next(char c)
    {
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower == m_tag[m_matched]) {
            if (++m_matched == m_tag.size()) {
                m_matched = 0;
                return true;
            }
        } else {
            m_matched = lower == m_tag[0] ? 1 : 0;
        }
        return false;
    }

private:
    std::string m_tag;
    size_t m_matched = 0;
};

// The line of each <STMTTRN>, and whether the file reaches </OFX>; read in chunks.
std::vector<qint64> transactionLines(const QString &path, bool &complete)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    std::vector<qint64> lines;
    qint64 line = 1;
    bool lastWasCr = false;
    // complete becomes true once </ofx> appears anywhere, in any letter case.
    complete = false;
    TagFinder open("<stmttrn>"), end("</ofx>");
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(ChunkBytes);
        if (chunk.isEmpty())
            break;
        for (const char c : chunk) {
            // Lines are counted as in the CSV reader: a '\r', or a '\n' not right after one,
            // starts a new line.
            if (c == '\r' || (c == '\n' && !lastWasCr))
                ++line;
            lastWasCr = c == '\r';
            // Each <STMTTRN> records the line on which its closing '>' falls.
            if (open.next(c))
                lines.push_back(line);
            if (end.next(c))
                complete = true;
        }
    }
    if (file.error() != QFileDevice::NoError)
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    return lines;
}

// Significant digits of a plain decimal figure.
qsizetype significantDigits(const QByteArray &figure)
{
    // "-0012.3400" keeps the digits 1, 2, 3 and 4 and gives 4; "100" gives 1, since trailing zeros
    // of whole figures are dropped too.
    QByteArray digits;
    for (const char c : figure)
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    while (digits.endsWith('0'))
        digits.chop(1);
    return digits.size();
}

} // namespace

bool isOfx(const QString &path)
{
    // The suffix decides first: ofx and qfx are OFX, and csv, txt and tsv are not, whatever they
    // hold.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx"))
        return true;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv"))
        return false;
    // Any other suffix is judged by the header; a file that cannot be read is not OFX.
    try {
        return hasOfxHeader(beginning(path));
    } catch (const ImportError &) {
        return false;
    }
}

std::vector<StatementLine> readOfx(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!hasOfxHeader(beginning(path)))
        throw ImportError(QStringLiteral("\"%1\" is not an OFX file: it does not begin with an OFX header. "
                                         "Nothing was imported.")
                              .arg(name));
    // The scan runs before libofx so that a file cut short is refused whole, and so that each
    // transaction gets a line number.
    bool complete = false;
    const std::vector<qint64> lines = transactionLines(path, complete);
    if (!complete)
        throw ImportError(QStringLiteral("The OFX file \"%1\" is cut short: it ends before </OFX>. Nothing "
                                         "was imported.")
                              .arg(name));
    if (lines.empty())
        throw ImportError(QStringLiteral("The OFX file \"%1\" holds no transactions.").arg(name));
    const auto transactions = runLibofx(path);
    // When the scan found transactions but libofx reported none, the file cannot be read.
    if (transactions.empty())
        throw ImportError(QStringLiteral("The OFX file \"%1\" could not be read: libofx found none of its %2 "
                                         "transactions. Nothing was imported.")
                              .arg(name)
                              .arg(lines.size()));

    std::vector<StatementLine> result;
    result.reserve(transactions.size());
    for (size_t i = 0; i < transactions.size(); ++i) {
        const auto &t = transactions[i];
        StatementLine line;
        line.line = i < lines.size() ? lines[i] : 0;
        line.dateText = QString::fromLatin1(t[DatePosted]);
        line.fitId = textOf(t[FitId]).trimmed();
        const QString payee = textOf(t[Name]).trimmed(), memo = textOf(t[Memo]).trimmed();
        // The payee, then " - " and the memo, unless the payee already contains the memo (case
        // ignored); the memo alone when there is no payee.
        line.particulars = payee;
        if (!memo.isEmpty() && !payee.contains(memo, Qt::CaseInsensitive))
            line.particulars = payee.isEmpty() ? memo : payee + QStringLiteral(" - ") + memo;
        QStringList faults;
        // A missing date is a fault; a date that does not parse leaves line.date empty, which
        // Import::prepare then refuses by its text.
        if (t[DatePosted].isEmpty())
            faults << QStringLiteral("the transaction has no date (DTPOSTED)");
        else
            line.date = parseDate(line.dateText, DateOrder::YearMonthDay);
        if (t[AmountText].isEmpty()) {
            faults << QStringLiteral("the transaction has no amount (TRNAMT)");
        } else {
            const QString figure = QString::fromLatin1(t[AmountText]);
            const Amount amount = parseAmount(figure, QLatin1Char('.'));
            // The amount passed through a double, so a figure with more than 15 significant digits
            // gets a fault instead of an amount.
            if (significantDigits(t[AmountText]) > 15)
                faults
                    << QStringLiteral("the amount %1 has more digits than can be read exactly").arg(figure);
            else if (!amount.value)
                faults << amount.fault;
            else
                line.amount = amount.value;
        }
        line.fault = faults.join(QStringLiteral("; "));
        result.push_back(std::move(line));
    }
    return result;
}

} // namespace ImportFile
