#include "app/DateText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace DateText {
namespace {

int monthFromName(const QString &name)
{
    static const QStringList months{"january", "february", "march",     "april",   "may",      "june",
                                    "july",    "august",   "september", "october", "november", "december"};
    const QString lower = name.toLower();
    if (lower.size() < 3)
        return 0;
    for (int m = 0; m < months.size(); ++m) {
        // The full name or any abbreviation of at least three letters ("sep", "sept").
        if (months.at(m).startsWith(lower))
            return m + 1;
    }
    return 0;
}

// A two-digit year is the one of the hundred years around today that ends in those digits:
// from 80 years back to 19 years ahead. The lists show two-digit years in many locales, and a
// date copied back from them must stay the same date, also after 2029.
int fullYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    const int thisYear = QDate::currentDate().year();
    int full = thisYear - thisYear % 100 + year;
    if (full >= thisYear + 20)
        full -= 100;
    else if (full < thisYear - 80)
        full += 100;
    return full;
}

std::optional<QDate> validDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100)
        return std::nullopt;
    return date;
}

// The locale's digits as ASCII digits, and without the direction marks some locales write
// between the parts of a date.
QString plainDigits(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
            continue;
        plain += c.isDigit() ? QChar(u'0' + c.digitValue()) : c;
    }
    return plain;
}

// The order of day ('d'), month ('M') and year ('y') in the locale's short date form, and the
// text that form puts after its last number ("г." in Bulgarian), without its quotes.
struct ShortDateOrder
{
    QString order;
    QString trailing;
};

ShortDateOrder shortDateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    ShortDateOrder result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'd' || c == u'M' || c == u'y')) {
            if (!result.order.contains(c))
                result.order += c;
            result.trailing.clear();
        } else if (!result.order.isEmpty()) {
            result.trailing += c;
        }
    }
    if (result.order.size() != 3)
        result.order = QStringLiteral("dMy");
    result.trailing = plainDigits(result.trailing).trimmed();
    return result;
}

// Three numbers in the order of the locale's short date form: 8/20/13 in the United States,
// 20/08/2013 in Britain, 20.08.13 in Germany, 2013/08/20 in Japan.
std::optional<QDate> numericDate(const QString &typed)
{
    const ShortDateOrder locale = shortDateOrder(QLocale());
    QString text = plainDigits(typed);
    if (!locale.trailing.isEmpty() && text.endsWith(locale.trailing))
        text = text.chopped(locale.trailing.size()).trimmed();
    static const QRegularExpression numbers(
        QStringLiteral(R"(^(\d{1,4})[\s/\-.]+(\d{1,4})[\s/\-.]+(\d{1,4})\.?$)"));
    const auto m = numbers.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        switch (locale.order.at(i).unicode()) {
        case 'd':
            if (part.size() > 2)
                return std::nullopt;
            day = part.toInt();
            break;
        case 'M':
            if (part.size() > 2)
                return std::nullopt;
            month = part.toInt();
            break;
        default:
            if (part.size() != 2 && part.size() != 4)
                return std::nullopt;
            year = fullYear(part);
            break;
        }
    }
    return validDate(year, month, day);
}

} // namespace

QString toEntryText(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

std::optional<QDate> parseTyped(const QString &typed)
{
    const QString text = typed.trimmed();
    // Day, month name, year: "20 aug 2013", "20-Aug-2013", "20/August/13".
    static const QRegularExpression dayMonthYear(
        QStringLiteral(R"(^(\d{1,2})[\s\-/.,]+([A-Za-z]+)\.?[\s\-/.,]+(\d{2}|\d{4})$)"));
    // Month name, day, year: "Aug 20, 2013".
    static const QRegularExpression monthDayYear(
        QStringLiteral(R"(^([A-Za-z]+)\.?[\s\-/.,]+(\d{1,2})[\s\-/.,]+(\d{2}|\d{4})$)"));
    // ISO: 2013-08-20.
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));

    if (const auto m = dayMonthYear.match(text); m.hasMatch()) {
        const int month = monthFromName(m.captured(2));
        return month ? validDate(fullYear(m.captured(3)), month, m.captured(1).toInt()) : std::nullopt;
    }
    if (const auto m = monthDayYear.match(text); m.hasMatch()) {
        const int month = monthFromName(m.captured(1));
        return month ? validDate(fullYear(m.captured(3)), month, m.captured(2).toInt()) : std::nullopt;
    }
    if (const auto m = iso.match(text); m.hasMatch())
        return validDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return numericDate(text);
}

QString toStored(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

std::optional<QDate> parseStored(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString storedToShortText(const QString &stored)
{
    const auto date = parseStored(stored);
    return date ? QLocale().toString(*date, QLocale::ShortFormat) : stored;
}

} // namespace DateText
