/*
 * Turns a bank statement's lines into a plan of rows to import, and then into one undoable change
 * that writes them. prepare gives each line an account from the user's rules, which are kept as
 * JSON in the settings store, or else the default account. It refuses lines that cannot become
 * entries and unticks rows that the book or an earlier row already holds. change builds an
 * ImportChange from the ticked rows, and the history calls its apply and revert inside one
 * transaction. A Cancelled thrown from a progress report, or a ChangeRefused from checkAll,
 * therefore leaves the book as it was. Entry ids are taken on the first apply and kept for redo.
 */
#include "app/Import.h"

#include "app/Schema.h"

#include "app/Database.h"
#include "app/DateText.h"
#include "app/Settings.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <map>

namespace Import {

namespace {
// The setting's name; the user id, as text, is the other half of the key, so each user keeps a
// list of their own.
const QString RulesKey = QStringLiteral("ImportRules");
} // namespace

QList<Rule> loadRules(int userId)
{
    QList<Rule> rules;
    // A missing value, or one that is not a JSON array, gives an empty array and so no rules; an
    // element that is not an object reads as empty text and account 0, and is dropped below.
    const QJsonDocument document =
        QJsonDocument::fromJson(Settings::GetSetting(QString::number(userId), RulesKey).toUtf8());
    // A value damaged by hand reads as no rules.
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const Rule rule{object.value(QStringLiteral("text")).toString(),
                        object.value(QStringLiteral("account")).toInt()};
        // Only rules with visible text and a positive account are kept: {"text": "  ", "account":
        // 3} and {"text": "rent", "account": 0} are both skipped.
        if (!rule.text.trimmed().isEmpty() && rule.accountId > 0)
            rules << rule;
    }
    return rules;
}

void saveRules(int userId, const QList<Rule> &rules)
{
    QJsonArray array;
    for (const Rule &rule : rules) {
        // Drops the same rules loadRules would drop, so what is saved reads back unchanged and in
        // the same order.
        if (rule.text.trimmed().isEmpty() || rule.accountId <= 0)
            continue;
        array.append(
            QJsonObject{{QStringLiteral("text"), rule.text}, {QStringLiteral("account"), rule.accountId}});
    }
    Settings::SaveSetting(QString::number(userId), RulesKey,
                          QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

int accountFor(const QString &particulars, const QList<Rule> &rules, int defaultAccount)
{
    // The first matching rule wins, so order matters: with ("shop", 5) before ("shop ltd", 7), the
    // particulars "SHOP LTD 12" go to account 5. Rule text is trimmed before the case-blind
    // substring test.
    for (const Rule &rule : rules) {
        const QString text = rule.text.trimmed();
        if (!text.isEmpty() && particulars.contains(text, Qt::CaseInsensitive))
            return rule.accountId;
    }
    return defaultAccount;
}

std::vector<Account> accountsOf(Database &db, int userId)
{
    // Retired accounts are left out; ordering by AccType descending lists the accounts with a
    // nonzero type, which are read below as income, before the rest.
    Statement s =
        db.prepare(QStringLiteral("SELECT AccID, AccType, AccName FROM tblAccounts "
                                  "WHERE UserID = ? AND AccRetired = 0 ORDER BY AccType DESC, AccID"));
    s.bind({userId});
    std::vector<Account> accounts;
    while (s.step())
        accounts.push_back({int(s.int64(0)), s.int64(1) != 0, s.text(2)});
    return accounts;
}

qint64 Plan::duplicates() const
{
    // Counted afresh from the rows' flags on each call, so a row ticked or unticked after prepare
    // is seen.
    return std::count_if(rows.begin(), rows.end(), [](const Row &row) { return row.duplicate; });
}

qint64 Plan::ticked() const
{
    return std::count_if(rows.begin(), rows.end(), [](const Row &row) { return row.ticked; });
}

namespace {

// What makes two entries the same: account, date, amount and particulars as stored.
QString sameness(int accountId, const QString &storedDate, qint64 amount, const QString &particulars)
{
    // The fields are joined with a control character so that neighbouring fields cannot run
    // together: amount 12 with particulars "3x" and amount 123 with particulars "x" give different
    // keys.
    return QString::number(accountId) + QChar(0x1F) + storedDate + QChar(0x1F) + QString::number(amount) +
           QChar(0x1F) + particulars;
}

// The book's entries of the user in the accounts and the dates concerned, read once: a seek in
// the (user, account) index for each account.
QSet<QString> entriesInBook(Database &db, int userId, const std::map<int, bool> &accounts, const QDate &first,
                            const QDate &last)
{
    QSet<QString> known;
    // One statement, prepared once and rebound for each account; the date bounds are inclusive and
    // in stored form, the same form prepare builds its keys from.
    Statement s = db.prepare(QStringLiteral("SELECT Dated, Particulars, Debit, Credit FROM tblEntries "
                                            "WHERE userID = ? AND accID = ? AND Dated >= ? AND Dated <= ?"));
    // An income account's entries are compared by their Credit and an expense account's by their
    // Debit, which matches the positive amount each plan row carries.
    for (const auto &[accountId, income] : accounts) {
        s.reset();
        s.bind({userId, accountId, DateText::toStored(first), DateText::toStored(last)});
        while (s.step())
            known.insert(sameness(accountId, s.text(0), income ? s.int64(3) : s.int64(2), s.text(1)));
    }
    return known;
}

} // namespace

Plan prepare(Database &db, int userId, const std::vector<ImportFile::StatementLine> &lines,
             int defaultAccount, const QList<Rule> &rules)
{
    // The user's usable accounts by id, read once for the account checks below.
    QHash<int, Account> accounts;
    for (const Account &account : accountsOf(db, userId))
        accounts.insert(account.id, account);

    Plan plan;
    plan.rows.reserve(lines.size());
    // Bank ids kept side by side with plan.rows: both are pushed together, so fitIds[i] belongs to
    // plan.rows[i].
    std::vector<QString> fitIds;
    for (const ImportFile::StatementLine &line : lines) {
        // Each refusal keeps the statement's line number; the checks run in order, and only the
        // first one that fails gives the reason.
        const auto refuse = [&](const QString &reason) { plan.refused.push_back({line.line, reason}); };
        // A fault found while reading the file, such as an unreadable amount or a missing column,
        // comes before every check here.
        if (!line.fault.isEmpty()) {
            refuse(line.fault);
            continue;
        }
        if (!line.date || !line.date->isValid()) {
            refuse(QStringLiteral("\"%1\" is not a date").arg(line.dateText));
            continue;
        }
        if (line.particulars.trimmed().isEmpty()) {
            refuse(QStringLiteral("the particulars are empty"));
            continue;
        }
        if (!line.amount || line.amount->isZero()) {
            refuse(QStringLiteral("the amount is 0"));
            continue;
        }
        // An amount of 0 was refused just above, so a non-negative amount here is money in.
        const bool moneyIn = !line.amount->isNegative();
        // The entry holds the size of the amount: -12.50 becomes 12.50 with moneyIn false.
        const Money amount = moneyIn ? *line.amount : Money() - *line.amount;
        if (amount > MaxEntryAmount || amount.isNegative()) {
            refuse(QStringLiteral("the amount is larger than an entry may hold (%1)")
                       .arg(MaxEntryAmount.toDisplayString()));
            continue;
        }
        // accountFor falls back to the default account, so 0 here means no rule matched and no
        // default was chosen.
        const int accountId = accountFor(line.particulars, rules, defaultAccount);
        if (accountId == 0) {
            refuse(QStringLiteral("no rule matches and no default account is chosen"));
            continue;
        }
        // A rule may name a retired account or one that is not the user's; neither kind is in the
        // map.
        const auto account = accounts.constFind(accountId);
        if (account == accounts.constEnd()) {
            refuse(QStringLiteral("account %1 is not one of your accounts in use").arg(accountId));
            continue;
        }
        // The account's kind must fit the sign: -40 matched to an income account, or +40 matched
        // to an expense account, is refused.
        if (account->income != moneyIn) {
            refuse(moneyIn ? QStringLiteral("money in cannot go to the expense account %1 (%2)")
                                 .arg(account->id)
                                 .arg(account->name)
                           : QStringLiteral("money out cannot go to the income account %1 (%2)")
                                 .arg(account->id)
                                 .arg(account->name));
            continue;
        }
        // Pushed as not a duplicate and ticked, with the particulars trimmed; the duplicate pass
        // below sets both flags.
        plan.rows.push_back(
            {line.line, *line.date, line.particulars.trimmed(), amount, accountId, moneyIn, false, true});
        fitIds.push_back(line.fitId);
    }
    // With no rows there is nothing to compare, and front() below needs a row.
    if (plan.rows.empty())
        return plan;

    // Rows the book already holds, or an earlier row of the file.
    std::map<int, bool> concerned;
    // The accounts the rows use, each with its kind, and the earliest and latest row dates bound
    // the single read of the book.
    QDate first = plan.rows.front().date, last = first;
    for (const Row &row : plan.rows) {
        concerned[row.accountId] = row.income;
        first = std::min(first, row.date);
        last = std::max(last, row.date);
    }
    QSet<QString> known = entriesInBook(db, userId, concerned, first, last);
    QSet<QString> bankIds;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        Row &row = plan.rows[i];
        const QString key =
            sameness(row.accountId, DateText::toStored(row.date), row.amount.units(), row.particulars);
        // The key is added after the test, so of two identical rows the first is new (when the
        // book lacks it) and the second is a duplicate.
        bool duplicate = known.contains(key);
        known.insert(key);
        // A non-empty bank id already seen on an earlier row also marks a duplicate, even when the
        // other fields differ; empty ids are never compared, and bank ids are checked only within
        // the file.
        if (!fitIds[i].isEmpty()) {
            duplicate = duplicate || bankIds.contains(fitIds[i]);
            bankIds.insert(fitIds[i]);
        }
        row.duplicate = duplicate;
        // Duplicates start unticked and every other row starts ticked.
        row.ticked = !duplicate;
    }
    return plan;
}

Cancelled::Cancelled() : std::runtime_error("The import was cancelled; nothing was written.")
{}

ImportChange::ImportChange(QString name, std::vector<Move> moves)
    : EntriesChange(std::move(name), std::move(moves))
{}

std::vector<qint64> ImportChange::ids() const
{
    // Kept in the order of m_moves, so ids()[i] is the entry of m_moves[i].
    std::vector<qint64> ids;
    ids.reserve(m_moves.size());
    for (const Move &move : m_moves)
        ids.push_back(move.after.row.id);
    return ids;
}

void ImportChange::report(qint64 done) const
{
    // Without a progress function nothing can cancel; a function that answers false throws
    // Cancelled, which the history treats as a failing step, so nothing is written.
    if (m_progress && !m_progress(done, count()))
        throw Cancelled();
}

// Every entry as the step starts from: free before the import, as imported before undo.
void ImportChange::checkAll(Database &db, bool forward) const
{
    // Read in the order of ids() and compared index by index: before a forward step each id must
    // still hold the state recorded in m_moves[i].before, and before undo the state that apply
    // left.
    const std::vector<EntryChanges::EntryState> now = EntryChanges::readMany(db, ids());
    for (size_t i = 0; i < now.size(); ++i) {
        const EntryChanges::EntryState &expected = forward ? m_moves[i].before : m_moves[i].after;
        if (!(now[i] == expected))
            throw ChangeRefused(
                forward
                    ? QStringLiteral("Entry number %1 has been taken meanwhile, perhaps by another copy of "
                                     "the program working on the same book.")
                          .arg(expected.row.id)
                    : QStringLiteral("Imported entry number %1 has been changed or removed meanwhile; the "
                                     "import cannot be taken back.")
                          .arg(expected.row.id));
    }
}

void ImportChange::apply(Database &db)
{
    // An empty import writes nothing and takes no ids.
    if (m_moves.empty())
        return;
    // The entries get their ids when they are first written.
    if (m_moves.front().after.row.id == 0) {
        const std::vector<qint64> ids = db.newEntryIds(count());
        for (size_t i = 0; i < m_moves.size(); ++i)
            m_moves[i].before.row.id = m_moves[i].after.row.id = ids[i];
    }
    // Lets the caller cancel before anything is written.
    report(0);
    checkAll(db, true);
    // In a book file the running totals are added once for the whole import rather than by the
    // triggers row by row, which costs several times the writing itself on a large import. A
    // file has one writer at a time, and the triggers are back before the transaction ends.
    const bool totalsOnce = db.engine() == Database::Engine::File;
    if (totalsOnce)
        Schema::dropTotalsTriggers(db);
    // Summed per user, account and month in one pass: the debits and credits that the triggers
    // would have added row by row.
    Schema::BatchSums sums;
    const auto writer =
        db.bulkInsert(QStringLiteral("tblEntries"),
                      {QStringLiteral("EntryID"), QStringLiteral("Dated"), QStringLiteral("userID"),
                       QStringLiteral("accID"), QStringLiteral("Particulars"), QStringLiteral("Debit"),
                       QStringLiteral("Credit")});
    for (size_t i = 0; i < m_moves.size(); ++i) {
        const EntryChanges::EntryRow &r = m_moves[i].after.row;
        // The values go in the order of the column list given to bulkInsert.
        writer->add({r.id, r.dated, r.userId, r.accountId, r.particulars, r.debit, r.credit});
        // The month key is the first seven characters of the stored date; an entry without a date
        // goes under an empty key.
        if (totalsOnce)
            sums.add(r.userId.toLongLong(), r.accountId.toLongLong(),
                     r.dated.isNull() ? QString() : r.dated.toString().left(7), r.debit.toLongLong(),
                     r.credit.toLongLong());
        // Progress is reported after rows 1000, 2000 and so on, besides the 0 before writing and
        // the total after it.
        if ((i + 1) % 1000 == 0)
            report(qint64(i + 1));
    }
    // Flushes any rows the writer still holds, before totals are added and the rows are read back.
    writer->finish();
    if (totalsOnce)
        Schema::addToTotals(db, sums);
    // What the book holds now is what undo expects to find.
    const std::vector<EntryChanges::EntryState> now = EntryChanges::readMany(db, ids());
    // Replaces the planned after-states with the values the database returns, so undo compares
    // against exactly what was written.
    for (size_t i = 0; i < m_moves.size(); ++i)
        m_moves[i].after = now[i];
    report(count());
}

void ImportChange::revert(Database &db)
{
    // Refused unless every imported entry is still exactly as it was written.
    checkAll(db, false);
    // Sorted so that consecutive ids can go in one DELETE: ids 5, 6, 7 and 9 take two statements,
    // one for 5 to 7 and one for 9 to 9.
    std::vector<qint64> sorted = ids();
    std::sort(sorted.begin(), sorted.end());
    Statement remove = db.prepare(QStringLiteral("DELETE FROM tblEntries WHERE EntryID BETWEEN ? AND ?"));
    qint64 done = 0;
    for (size_t from = 0; from < sorted.size();) {
        size_t to = from;
        // A run grows while the next id follows on, and it holds at most 1000 ids.
        while (to + 1 < sorted.size() && sorted[to + 1] == sorted[to] + 1 && to - from < 999)
            ++to;
        remove.reset();
        remove.bind({sorted[from], sorted[to]});
        remove.step();
        done += qint64(to - from + 1);
        // Progress is reported after each range, counted in entries removed.
        report(done);
        from = to + 1;
    }
}

std::unique_ptr<ImportChange> change(int userId, const Plan &plan)
{
    std::vector<EntryChanges::EntriesChange::Move> moves;
    // Unticked rows are left out, which by default includes the duplicates.
    for (const Row &row : plan.rows) {
        if (!row.ticked)
            continue;
        // The same entry a posting makes.
        const auto posting =
            EntryChanges::post(userId, row.income, {row.date, row.accountId, row.particulars, row.amount});
        // Building the entry through EntryChanges::post gives it the same fields a posting would;
        // the first move of that posting is the new entry.
        moves.push_back(posting->moves().front());
    }
    // With nothing ticked there is no change, and the caller has nothing to perform.
    if (moves.empty())
        return nullptr;
    const QString name = moves.size() == 1 ? QStringLiteral("Import entry")
                                           : QStringLiteral("Import %1 entries").arg(moves.size());
    return std::make_unique<ImportChange>(name, std::move(moves));
}

} // namespace Import
