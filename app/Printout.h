#pragma once

#include "app/Period.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;

// What a print-out of a report or of the cash-flow summary shows, gathered from the book
// before a page is laid out: texts only, ready to print. The pages themselves are laid out and
// painted by PrintPages.
struct Printout
{
    // A figure of the header: "Total Income:" and "1,500.00 PKR".
    struct Figure
    {
        QString label;
        QString value;
        bool red = false; // printed in red, else in blue
    };

    struct Column
    {
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft;
        // A stretching column takes the width the others leave, and wraps what is too long
        // for it; the others are as wide as their widest text.
        bool stretch = false;
    };

    // A heading and a table under it; its column headers are repeated on every page it runs on.
    struct Table
    {
        QString heading;
        QString headingValue; // printed at the right end of the heading line (a total)
        QString note;         // a line under the heading (the account's description)
        QList<Column> columns;
        std::vector<QStringList> rows; // one text per column
        QString emptyText;             // shown in place of the rows when there is none
    };

    QString title;    // "Income Report", "Expense Report", "Total Flow of Cash"
    QString userName; // the signed-in user's
    Period period;
    QDate printed;
    QList<Figure> figures;
    std::vector<Table> tables;
};

namespace Printouts {

// Told how many entries are read of how many; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Currency
{
    QString prefix, suffix;
};

// The income report (income true) or the expense report of a user as its window shows it,
// limited to the period: the grand total of the side over the whole cash book, the user's
// accounts of the side in use with their totals, then the selected account (0: none) with
// its description, its total and the user's entries of it in posting order (Dated,
// Particulars, Amount). nullopt when progress cancelled it; the database's failures go to the
// caller.
std::optional<Printout> report(Database &db, int userId, bool income, int selectedAccountId,
                               const Period &period, const Currency &currency, const QDate &printed,
                               const Progress &progress = {});

// The cash-flow summary over the period: total income, total expense, cash in hand, and every
// account of the cash book, of every user, in the income panel (ids below 200) or the expense
// panel (above 200) with its total, accounts of the same name (letter case aside) on one line.
Printout cashFlow(Database &db, int userId, const Period &period, const Currency &currency,
                  const QDate &printed);

// The name of a user; empty when there is none.
QString userName(Database &db, int userId);

} // namespace Printouts
