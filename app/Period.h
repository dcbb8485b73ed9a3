#pragma once

#include <QDate>
#include <QString>

// The span of dates a report, the cash-flow summary or the home page shows figures for. "All
// dates" is the default and means every entry, whatever its date (also one without a date);
// every other period is a closed range of calendar days.
class Period
{
public:
    enum class Kind { AllDates, ThisMonth, LastMonth, ThisYear, LastYear, Range };

    Period() = default;
    static Period allDates() { return {}; }
    // The calendar month or year that holds `today`, or the one before it. Kind::Range and
    // Kind::AllDates give allDates().
    static Period relativeTo(Kind kind, const QDate &today);
    // The days from `first` to `last`, both included; given the wrong way round, they are
    // swapped. An invalid date gives allDates().
    static Period range(const QDate &first, const QDate &last);
    // The calendar month that holds `day`.
    static Period month(const QDate &day);

    Kind kind() const { return m_kind; }
    bool isAllDates() const { return m_kind == Kind::AllDates; }
    // The first and last day; invalid for all dates.
    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    bool contains(const QDate &day) const;

    // How the period choice names a kind: "All dates", "This month", "Last month", "This year",
    // "Last year", "From–To".
    static QString kindName(Kind kind);
    // The period in words for titles and print-outs: "All dates", "December 2026", "2026",
    // "01-Dec-2026 to 13-Dec-2026".
    QString describe() const;

    // The stored (ISO) forms of the first and last day, for `Dated BETWEEN ? AND ?`.
    QString storedFirst() const;
    QString storedLast() const;

    bool operator==(const Period &) const = default;

private:
    Period(Kind kind, const QDate &first, const QDate &last) : m_kind(kind), m_first(first), m_last(last) {}
    Kind m_kind = Kind::AllDates;
    QDate m_first, m_last;
};
