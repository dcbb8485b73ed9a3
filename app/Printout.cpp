/*
 * Gathers from the database the texts of the two print-outs, the income or expense report and the
 * cash-flow summary, into a Printout that PrintPages lays out later. Amounts are put in one of two
 * currency forms and dates in their entry form here, so the Printout holds only ready text. report
 * lists the user's unretired accounts of one side with totals taken over every user, then, when
 * the selected account is among them, reads its entries row by row with progress. cashFlow builds
 * the book's figures and two panels that group accounts of every user by name.
 */
#include "app/Printout.h"

#include "app/Database.h"
#include "app/DateText.h"
#include "app/Money.h"
#include "app/PeriodFigures.h"

#include <map>

namespace Printouts {
namespace {

// Entries read between two reports of progress.
constexpr qint64 ProgressStep = 2000;

// Accounts below this id are income in the cash-flow summary, above it expense; this one is
// in neither panel.
constexpr int DividingId = 200;

// The form of totals and figures: the amount, a space, then the currency's suffix.
QString inTotalForm(Money amount, const Currency &currency)
{
    return amount.toDisplayString() + u' ' + currency.suffix;
}

// The form of the summary's panels: the prefix, a space, then the amount, so panels and totals put
// the currency on opposite sides.
QString inPanelForm(Money amount, const Currency &currency)
{
    return currency.prefix + u' ' + amount.toDisplayString();
}

// A stored date as "20-Aug-2013"; a text that is no date stays as it stands.
QString dateText(const QString &stored)
{
    const std::optional<QDate> date = DateText::parseStored(stored);
    return date ? DateText::toEntryText(*date) : stored;
}

Money sideOf(const PeriodFigures::Sums &sums, bool income)
{
    // Income reads the credit column and expense the debit one; every total on these print-outs
    // picks its side here.
    return income ? sums.credit : sums.debit;
}

struct Account
{
    int id = 0;
    QString name, description;
};

// The user's accounts of the side in use, as the report lists them.
std::vector<Account> accountsOf(Database &db, int userId, bool income)
{
    // AccType 1 marks income and 0 expense; retired accounts are left out, so a retired account
    // can never be the selected one in report.
    Statement s =
        db.prepare(QStringLiteral("SELECT AccID, AccName, AccDescription FROM tblAccounts "
                                  "WHERE AccType = ? AND UserID = ? AND AccRetired = 0 ORDER BY AccID"));
    s.bind({income ? 1 : 0, userId});
    std::vector<Account> accounts;
    while (s.step())
        accounts.push_back({int(s.int64(0)), s.text(1), s.text(2)});
    return accounts;
}

// The user's entries of the account in the period, in posting order. False when cancelled.
bool addEntries(Printout::Table &table, Database &db, int userId, int accountId, bool income,
                const Period &period, const Progress &progress)
{
    QString where = QStringLiteral(" FROM tblEntries WHERE userID = ? AND accID = ?");
    QVariantList values{userId, accountId};
    if (!period.isAllDates()) {
        where += QStringLiteral(" AND Dated BETWEEN ? AND ?");
        values += QVariantList{period.storedFirst(), period.storedLast()};
    }
    // The count runs only when someone listens; without progress, total stays 0 and the reserve
    // below does nothing.
    const qint64 total = progress ? db.number(QStringLiteral("SELECT count(*)") + where, values) : 0;
    if (progress && !progress(0, total))
        return false;
    Statement s =
        db.prepare(QStringLiteral("SELECT Dated, Particulars, %1").arg(income ? "Credit" : "Debit") + where +
                   QStringLiteral(" ORDER BY EntryID"));
    s.bind(values);
    table.rows.reserve(size_t(total));
    qint64 done = 0;
    while (s.step()) {
        const Money amount = Money::fromUnits(s.isNull(2) ? 0 : s.int64(2));
        table.rows.push_back({dateText(s.text(0)), s.text(1), amount.toDisplayString()});
        // Progress goes out every 2000 rows and once more at the end: with 4500 counted, at 2000,
        // 4000 and 4500. max keeps total from falling below done should more rows be read than
        // were counted.
        if (progress && ++done % ProgressStep == 0 && !progress(done, std::max(done, total)))
            return false;
    }
    // Without progress the read always succeeds; with it, the final report can still cancel.
    return !progress || progress(done, std::max(done, total));
}

// Letters A to Z as a to z, everything else as it stands, compared byte by byte: the groups
// and the order in which the summary window lists its accounts.
QByteArray caselessKey(const QString &name)
{
    // Only ASCII capitals change, and no byte of another letter in UTF-8 lies in A to Z: "Food"
    // and "FOOD" share the key "food", while "Éclair" and "éclair" get different keys.
    QByteArray key = name.toUtf8();
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// Every account of the id range, of every user, with its total over the period; accounts of
// the same name (letter case aside) share one line, named as the first of them in byte order.
Printout::Table panel(Database &db, bool income, const std::map<int, PeriodFigures::Sums> &sums,
                      const Currency &currency)
{
    Printout::Table table;
    table.heading = income ? QStringLiteral("Details Total Cash Received. (Income)")
                           : QStringLiteral("Details Total Cash Spent. (Expense)");
    table.columns = {{QStringLiteral("Account"), Qt::AlignLeft, true},
                     {QStringLiteral("Amount"), Qt::AlignRight, false}};
    table.emptyText = income ? QStringLiteral("No Income Account") : QStringLiteral("No Expense Account");

    struct Line
    {
        QString name;
        Money amount;
    };
    // Keyed by caselessKey, so the rows come out in that key's byte order, not by id.
    std::map<QByteArray, Line> lines;
    // No user and no retired filter here, and the comparison is strict, so the account with id 200
    // is in neither panel.
    Statement s = db.prepare(QStringLiteral("SELECT AccID, AccName FROM tblAccounts WHERE AccID %1 ?")
                                 .arg(income ? QStringLiteral("<") : QStringLiteral(">")));
    s.bind({DividingId});
    while (s.step()) {
        const QString name = s.text(1);
        Line &line = lines[caselessKey(name)];
        // The smallest name in byte order names the line: of "food" and "Food", "Food" wins, since
        // 'F' comes before 'f'. A Null name is stored as an empty one, so that isNull turns false
        // once the line has a name.
        if (line.name.isNull() || name.toUtf8() < line.name.toUtf8())
            line.name = name.isNull() ? QStringLiteral("") : name;
        // An account without sums in the period adds nothing, but its line still shows.
        if (const auto found = sums.find(int(s.int64(0))); found != sums.end())
            line.amount += sideOf(found->second, income);
    }
    for (const auto &[key, line] : lines)
        table.rows.push_back({line.name, inPanelForm(line.amount, currency)});
    return table;
}

} // namespace

QString userName(Database &db, int userId)
{
    Statement s = db.prepare(QStringLiteral("SELECT UserName FROM tblUsers WHERE UserID = ?"));
    s.bind({userId});
    return s.step() ? s.text(0) : QString();
}

std::optional<Printout> report(Database &db, int userId, bool income, int selectedAccountId,
                               const Period &period, const Currency &currency, const QDate &printed,
                               const Progress &progress)
{
    Printout out;
    out.title = income ? QStringLiteral("Income Report") : QStringLiteral("Expense Report");
    out.userName = userName(db, userId);
    out.period = period;
    out.printed = printed;
    out.figures.append({income ? QStringLiteral("Total Income:") : QStringLiteral("Total Expense:"),
                        inTotalForm(sideOf(PeriodFigures::total(db, period), income), currency)});

    // Each account's total over every user, as the window shows it.
    const std::map<int, PeriodFigures::Sums> sums = PeriodFigures::byAccount(db, period);
    const auto totalOf = [&](int accountId) {
        const auto found = sums.find(accountId);
        return found == sums.end() ? Money() : sideOf(found->second, income);
    };
    Printout::Table &list = out.tables.emplace_back();
    list.heading = income ? QStringLiteral("Income Accounts") : QStringLiteral("Expense Accounts");
    list.columns = {{QStringLiteral("Account"), Qt::AlignLeft, true},
                    {QStringLiteral("Total"), Qt::AlignRight, false}};
    list.emptyText = income ? QStringLiteral("No Income Account") : QStringLiteral("No Expense Account");
    // Points into accounts, which is not changed after the loop, so the pointer stays valid up to
    // the return.
    const Account *selected = nullptr;
    const std::vector<Account> accounts = accountsOf(db, userId, income);
    for (const Account &account : accounts) {
        list.rows.push_back({QString::number(account.id) + QStringLiteral(" - ") + account.name,
                             inTotalForm(totalOf(account.id), currency)});
        if (account.id == selectedAccountId)
            selected = &account;
    }
    // With no selected account (0, an account of the other side, a retired one or another user's)
    // the report ends after the list, with no entries table.
    if (!selected)
        return out;

    Printout::Table &entries = out.tables.emplace_back();
    entries.heading =
        (income ? QStringLiteral("Income from [") : QStringLiteral("Expense from [")) + selected->name + u']';
    entries.headingValue = inTotalForm(totalOf(selected->id), currency);
    entries.note = selected->description;
    entries.columns = {{QStringLiteral("Dated"), Qt::AlignLeft, false},
                       {QStringLiteral("Particulars"), Qt::AlignLeft, true},
                       {QStringLiteral("Amount"), Qt::AlignRight, false}};
    entries.emptyText = QStringLiteral("No Entry Found");
    // Only a cancel gives nullopt; the partly filled Printout is dropped.
    if (!addEntries(entries, db, userId, selected->id, income, period, progress))
        return std::nullopt;
    return out;
}

Printout cashFlow(Database &db, int userId, const Period &period, const Currency &currency,
                  const QDate &printed)
{
    Printout out;
    out.title = QStringLiteral("Total Flow of Cash");
    out.userName = userName(db, userId);
    out.period = period;
    out.printed = printed;
    const PeriodFigures::Sums total = PeriodFigures::total(db, period);
    // Income minus expense: 1500 in and 2000 out give -500, which is printed in red.
    const Money cash = total.credit - total.debit;
    out.figures = {{QStringLiteral("Total Income:"), inTotalForm(total.credit, currency)},
                   {QStringLiteral("Total Expense:"), inTotalForm(total.debit, currency), true},
                   {QStringLiteral("Cash in Hand/Wallet:"), inTotalForm(cash, currency), cash.isNegative()}};
    const std::map<int, PeriodFigures::Sums> sums = PeriodFigures::byAccount(db, period);
    out.tables.push_back(panel(db, true, sums, currency));
    out.tables.push_back(panel(db, false, sums, currency));
    return out;
}

} // namespace Printouts
