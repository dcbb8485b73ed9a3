#pragma once

#include "app/Money.h"
#include "app/PeriodFigures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;

// What the home page of the main window shows the signed-in user, read in one go.
namespace DashboardFigures {

// How many accounts and entries the home page lists.
constexpr int TopAccountCount = 5;
constexpr int LastEntryCount = 10;
// The months of its chart: these many up to and including the current one.
constexpr int ChartMonths = 12;

struct AccountSum
{
    int accountId = 0;
    QString name;
    Money amount;
    bool operator==(const AccountSum &) const = default;
};

struct Entry
{
    qint64 entryId = 0;
    QString dated; // as stored (ISO); empty when the entry has no date
    int accountId = 0;
    QString account; // the account's name; empty when the account is gone
    QString particulars;
    Money amount;
    bool income = false; // the amount is in the Credit column
    bool operator==(const Entry &) const = default;
};

struct Figures
{
    // Every income of the user less every expense, whatever the date.
    Money cashInHand;
    // Income is the Credit sum, expense the Debit sum.
    PeriodFigures::Sums thisMonth, lastMonth;
    // The expense accounts with the largest expense this month, largest first (equal amounts
    // by name, then id); accounts without expense this month are left out.
    QList<AccountSum> topExpenses;
    // The latest entries, newest first: by date, then by entry id; undated entries last.
    QList<Entry> lastEntries;
    // The ChartMonths calendar months up to and including today's, oldest first.
    std::vector<PeriodFigures::MonthSums> months;
};

// Reads every figure of the user's home page for the day given. Failures (DatabaseError) go
// to the caller.
Figures read(Database &db, int userId, const QDate &today);

// The latest entries of the user, newest first, at most `count`.
QList<Entry> lastEntries(Database &db, int userId, int count);

} // namespace DashboardFigures
