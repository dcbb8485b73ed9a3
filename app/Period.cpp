/*
 * Builds Period values from a kind and today's date, or from two days, and renders them as names,
 * headings and the ISO text used in queries. Each constructor here produces either allDates() or a
 * first/last pair in which first is not after last.
 */
#include "app/Period.h"

#include "app/DateText.h"

#include <utility>

Period Period::relativeTo(Kind kind, const QDate &today)
{
    // Example for today = 2026-03-15: this month is 03-01 to 03-31, last month is 02-01 to 02-28,
    // and last year is 2025-01-01 to 2025-12-31.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    switch (kind) {
    case Kind::ThisMonth: return {kind, monthStart, monthStart.addMonths(1).addDays(-1)};
    case Kind::LastMonth: return {kind, monthStart.addMonths(-1), monthStart.addDays(-1)};
    case Kind::ThisYear: return {kind, yearStart, QDate(today.year(), 12, 31)};
    case Kind::LastYear: return {kind, yearStart.addYears(-1), yearStart.addDays(-1)};
    case Kind::AllDates:
    // These kinds need dates that only the caller can supply, so they fall through to allDates().
    case Kind::Range: break;
    }
    return allDates();
}

Period Period::range(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid())
        return allDates();
    if (last < first)
        return {Kind::Range, last, first};
    return {Kind::Range, first, last};
}

Period Period::month(const QDate &day)
{
    const QDate start(day.year(), day.month(), 1);
    return range(start, start.addMonths(1).addDays(-1));
}

bool Period::contains(const QDate &day) const
{
    // All dates contains every day, an invalid date included.
    return isAllDates() || (day >= m_first && day <= m_last);
}

QString Period::kindName(Kind kind)
{
    switch (kind) {
    case Kind::AllDates: return QStringLiteral("All dates");
    case Kind::ThisMonth: return QStringLiteral("This month");
    case Kind::LastMonth: return QStringLiteral("Last month");
    case Kind::ThisYear: return QStringLiteral("This year");
    case Kind::LastYear: return QStringLiteral("Last year");
    case Kind::Range: return QStringLiteral("From–To");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString Period::describe() const
{
    if (isAllDates())
        return kindName(Kind::AllDates);
    // The month test runs first, so a period of one whole month is named by its month. A whole
    // year is then recognised only as 1 January to 31 December of the same year.
    const bool wholeMonth = m_first.day() == 1 && m_last == m_first.addMonths(1).addDays(-1);
    if (wholeMonth)
        return QLocale::c().toString(m_first, QStringLiteral("MMMM yyyy"));
    const bool wholeYear = m_first == QDate(m_first.year(), 1, 1) && m_last == QDate(m_first.year(), 12, 31);
    if (wholeYear)
        return QString::number(m_first.year());
    return QStringLiteral("%1 to %2").arg(DateText::toEntryText(m_first), DateText::toEntryText(m_last));
}

QString Period::storedFirst() const
{
    // All dates has no bounds, so both stored forms are empty.
    return isAllDates() ? QString() : DateText::toStored(m_first);
}

QString Period::storedLast() const
{
    return isAllDates() ? QString() : DateText::toStored(m_last);
}
