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

int fullYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<QDate> validDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 100)
        return std::nullopt;
    return date;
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
    // Numeric, day first: 20/08/2013, 20-8-2013, 20.08.13.
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,2})([/\-.])(\d{1,2})\2(\d{2}|\d{4})$)"));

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
    if (const auto m = numeric.match(text); m.hasMatch())
        return validDate(fullYear(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt());
    return std::nullopt;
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
