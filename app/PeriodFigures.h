#pragma once

#include "app/Money.h"
#include "app/Period.h"

#include <QDate>
#include <map>
#include <vector>

class Database;

// Sums of the ledger over a period: what the reports, the cash-flow summary and the home page
// show when a period other than "All dates" is chosen. Every figure is exact, and costs about
// the same on a ledger of any size: whole months are read from the running month totals that
// the book keeps, only the days of a period's first and last month that are not whole from
// the entries themselves.
namespace PeriodFigures {

// Sums of the Debit and Credit columns: for income, Credit; for expense, Debit.
struct Sums
{
    Money debit, credit;
    bool operator==(const Sums &) const = default;
};

// Which entries count: those of one user, of one account, or (0) of every user or account.
struct Filter
{
    int userId = 0;
    int accountId = 0;
};

struct MonthSums
{
    QDate month; // the first day of the month
    Sums sums;
    bool operator==(const MonthSums &) const = default;
};

// The sums over every entry of the period that the filter lets through. For all dates, the
// sums over every entry, also those without a date.
Sums total(Database &db, const Period &period, Filter filter = {});

// The sums per account (accID) over the period, of one user or (0) every user. Accounts whose
// sums are both 0 in the period are left out.
std::map<int, Sums> byAccount(Database &db, const Period &period, int userId = 0);

// The sums per calendar month from the period's first month to its last, every month listed
// (zero sums where there was no entry), of the entries the filter lets through. For all dates,
// from the month of the earliest dated entry to that of the latest; empty when there is none.
std::vector<MonthSums> byMonth(Database &db, const Period &period, Filter filter = {});

} // namespace PeriodFigures
