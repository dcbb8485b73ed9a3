/*
 * Reads and changes a book's accounts and categories. The add, edit, retire, bring-back, rename
 * and delete functions only check the request against the book and return a change: the row before
 * (empty for an add) and the row after (empty for a delete). Nothing is written until apply or
 * revert hands that change to write inside a transaction, or an undo step built by historyStep
 * does so. Before writing, write checks again that the row is still exactly as the change recorded
 * it, so a stale change is refused rather than written over another change.
 */
#include "app/ChartOfAccounts.h"

#include "app/Database.h"
#include "app/History.h"

#include <QSet>

namespace ChartOfAccounts {
namespace {

// accountOf reads the columns by position, so this order and the indexes in accountOf must change
// together.
const QString AccountColumns = QStringLiteral(
    "AccID, AccType, UserID, CatID, AccName, AccDescription, AccMenuCaption, AccPicture, AccRetired");

// A NULL AccPicture leaves picture empty, and any nonzero AccType or AccRetired counts as true.
Account accountOf(const Statement &row)
{
    Account a;
    a.id = int(row.int64(0));
    a.income = row.int64(1) != 0;
    a.userId = int(row.int64(2));
    a.categoryId = int(row.int64(3));
    a.name = row.text(4);
    a.description = row.text(5);
    a.caption = row.text(6);
    if (!row.isNull(7))
        a.picture = int(row.int64(7));
    a.retired = row.int64(8) != 0;
    return a;
}

QString kindName(bool income)
{
    return income ? QStringLiteral("income") : QStringLiteral("expense");
}

// The lowest id from first to last that no row of the table has: the first id itself, or the
// first one after a taken id. The table and column are the program's own names.
std::optional<int> firstFreeId(Database &db, const QString &table, const QString &column, int first, int last)
{
    // The first branch offers first itself when no row has it. The second offers id + 1 for each
    // taken id in the range whose next id is free. The lowest offer wins. With first 100 and ids
    // 100, 101 and 103 taken, the offers are 102 and 104, so the result is 102.
    const qint64 id =
        db.number(QStringLiteral("SELECT min(c) FROM (SELECT CAST(? AS INTEGER) AS c WHERE NOT EXISTS "
                                 "(SELECT 1 FROM %1 WHERE %2 = ?) UNION ALL "
                                 "SELECT %2 + 1 FROM %1 a WHERE %2 BETWEEN ? AND ? AND "
                                 "NOT EXISTS (SELECT 1 FROM %1 b WHERE b.%2 = a.%2 + 1)) AS free")
                      .arg(table, column),
                  {first, first, first, last});
    // An offer can fall outside the range: when last itself is taken, last + 1 is offered. That
    // offer is refused here, so a full range gives no id.
    if (id < first || id > last)
        return std::nullopt;
    return int(id);
}

// An empty picture is written as NULL, which accountOf reads back as an empty picture again.
QVariant pictureValue(std::optional<int> picture)
{
    return picture ? QVariant(*picture) : QVariant();
}

void checkName(const QString &name)
{
    if (name.isEmpty())
        throw ChartError(QStringLiteral("Type a name for the account."));
    if (name.size() > MaxNameLength)
        throw ChartError(
            QStringLiteral("An account's name can be at most %1 characters long.").arg(MaxNameLength));
}

// Two accounts of one user with one name could not be told apart in the lists, and the
// cash-flow summary would show them on one line.
void checkNameFree(Database &db, int userId, const QString &name, int exceptId)
{
    for (const Account &other : accounts(db, userId)) {
        // Names are compared without regard to case, so "Rent" and "rent" clash. exceptId lets an
        // account keep its own name when it is edited.
        if (other.id != exceptId && other.name.compare(name, Qt::CaseInsensitive) == 0)
            throw ChartError(QStringLiteral("You already have an account named \"%1\". Choose another name.")
                                 .arg(other.name));
    }
}

void checkDetails(Database &db, const Account &a)
{
    if (a.description.size() > MaxDescriptionLength)
        throw ChartError(
            QStringLiteral("A description can be at most %1 characters long.").arg(MaxDescriptionLength));
    // Each caption line is checked separately, so a two-line caption may be longer than
    // MaxCaptionLineLength in all.
    for (const QString &line : captionLines(a.caption)) {
        if (line.size() > MaxCaptionLineLength)
            throw ChartError(
                QStringLiteral("Each line of the ribbon caption can be at most %1 characters long.")
                    .arg(MaxCaptionLineLength));
    }
    if (!category(db, a.categoryId))
        throw ChartError(QStringLiteral("Choose a category for the account."));
    // A picture must be from 1 to PictureCount; an empty picture passes.
    if (a.picture && (*a.picture < 1 || *a.picture > PictureCount))
        throw ChartError(QStringLiteral("Choose one of the %1 button pictures, or none.").arg(PictureCount));
}

// Without an account of each kind in use, the ribbon shows no account button at all.
void checkNotLastInUse(Database &db, const Account &a)
{
    // The count covers accounts of the same user and kind that are in use, including the one being
    // changed. So a count of 1 means this account is the only one left.
    const qint64 inUse =
        db.number(QStringLiteral(
                      "SELECT count(*) FROM tblAccounts WHERE UserID = ? AND AccType = ? AND AccRetired = 0"),
                  {a.userId, a.income ? 1 : 0});
    // An account that is retired already is never refused here.
    if (!a.retired && inUse <= 1)
        throw ChartError(
            QStringLiteral("\"%1\" is your last %2 account in use; the ribbon needs one of each kind "
                           "to show your accounts. Add another %2 account first.")
                .arg(a.name, kindName(a.income)));
}

void checkCategoryName(Database &db, const QString &tab, const QString &name, int exceptId)
{
    if (name.isEmpty())
        throw ChartError(QStringLiteral("Type a name for the category."));
    if (name.size() > MaxCategoryNameLength)
        throw ChartError(QStringLiteral("A category's name can be at most %1 characters long.")
                             .arg(MaxCategoryNameLength));
    // Category names must differ only within one tab: the same name may appear once on the Income
    // tab and once on the Expense tab.
    for (const Category &other : categories(db)) {
        if (other.id != exceptId && other.tab == tab && other.name.compare(name, Qt::CaseInsensitive) == 0)
            throw ChartError(
                QStringLiteral("There already is a category named \"%1\" on that tab. Choose another "
                               "name.")
                    .arg(other.name));
    }
}

QString changedMeanwhile(const QString &what, const QString &name)
{
    return QStringLiteral("The %1 \"%2\" is no longer as it was when this change was made (another copy of "
                          "the program may have changed it).")
        .arg(what, name);
}

void write(Database &db, const std::optional<Account> &from, const std::optional<Account> &to)
{
    // At least one of from and to is always set, so named is the row the change is about.
    const Account &named = to ? *to : *from;
    // The row as it stands now must equal from. For an add, from is empty, so the id must still be
    // free. A row edited by someone else since the change was made makes the comparison fail, and
    // the write is refused.
    if (account(db, named.id) != from)
        throw ChartError(changedMeanwhile(QStringLiteral("account"), named.name));
    if (to && !category(db, to->categoryId))
        throw ChartError(
            QStringLiteral("The category of the account \"%1\" no longer exists.").arg(to->name));
    if (!to) {
        // An account that had no entries when its deletion was checked may have gained some since,
        // so this is checked again at the moment of writing.
        if (hasEntries(db, from->id))
            throw ChartError(
                QStringLiteral("The account \"%1\" has entries now and cannot be deleted.").arg(from->name));
        db.execute(QStringLiteral("DELETE FROM tblAccounts WHERE AccID = ?"), {from->id});
    } else {
        // The id comes last so that one list of values fits both the UPDATE, whose WHERE needs it
        // last, and the INSERT, whose column list puts AccID last.
        const QVariantList values{to->income ? 1 : 0,
                                  to->userId,
                                  to->categoryId,
                                  to->name,
                                  to->description,
                                  to->caption,
                                  pictureValue(to->picture),
                                  to->retired ? 1 : 0,
                                  to->id};
        if (from)
            db.execute(
                QStringLiteral("UPDATE tblAccounts SET AccType = ?, UserID = ?, CatID = ?, AccName = ?, "
                               "AccDescription = ?, AccMenuCaption = ?, AccPicture = ?, AccRetired = ? "
                               "WHERE AccID = ?"),
                values);
        else
            db.execute(
                QStringLiteral("INSERT INTO tblAccounts(AccType, UserID, CatID, AccName, AccDescription, "
                               "AccMenuCaption, AccPicture, AccRetired, AccID) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    }
}

void write(Database &db, const std::optional<Category> &from, const std::optional<Category> &to)
{
    const Category &named = to ? *to : *from;
    // This is the same check that the row is unchanged as for accounts, and a category added
    // meanwhile under the same id makes an add fail too.
    if (category(db, named.id) != from)
        throw ChartError(changedMeanwhile(QStringLiteral("category"), named.name));
    if (!to) {
        // Deleting a category needs it to hold no accounts, and this is checked again when writing
        // because an account may have been moved into it since.
        if (const int held = accountsInCategory(db, from->id); held > 0)
            throw ChartError(QStringLiteral("The category \"%1\" holds accounts now and cannot be deleted.")
                                 .arg(from->name));
        db.execute(QStringLiteral("DELETE FROM tblCategory WHERE CatID = ?"), {from->id});
    } else if (from) {
        db.execute(QStringLiteral("UPDATE tblCategory SET cattab = ?, catname = ? WHERE CatID = ?"),
                   {to->tab, to->name, to->id});
    } else {
        db.execute(QStringLiteral("INSERT INTO tblCategory(CatID, cattab, catname) VALUES (?, ?, ?)"),
                   {to->id, to->tab, to->name});
    }
}

// Database failures reach the user as the change's own kind of failure.
template <typename Row>
void writeOrSay(Database &db, const std::optional<Row> &from, const std::optional<Row> &to)
{
    // commit is reached only when write returns. A ChartError from write passes through as it is;
    // only DatabaseError is reworded.
    try {
        Database::Transaction transaction(db);
        write(db, from, to);
        transaction.commit();
    } catch (const DatabaseError &e) {
        throw ChartError(
            QStringLiteral("The change could not be saved; nothing was changed. %1").arg(e.message()));
    }
}

// A change of the chart as a step of the undo history.
template <typename Row>
class HistoryStep : public Change
{
public:
    // The change is copied, so the step keeps the rows as they were when it was made.
    explicit HistoryStep(const RowChange<Row> &change) : m_change(change) {}
    QString name() const override { return m_change.text; }
    // Undo and redo run write without a transaction of their own. A refusal reaches the history as
    // ChangeRefused, with write's message.
    void apply(Database &db) override { writeOrRefuse(db, m_change.before, m_change.after); }
    void revert(Database &db) override { writeOrRefuse(db, m_change.after, m_change.before); }
    BookChanges touched() const override
    {
        BookChanges changes;
        // Every chart change marks only the account list as touched, whether it changed an account
        // or a category.
        changes.accountList = true;
        return changes;
    }

private:
    static void writeOrRefuse(Database &db, const std::optional<Row> &from, const std::optional<Row> &to)
    {
        try {
            write(db, from, to);
        } catch (const ChartError &e) {
            throw ChangeRefused(e.message());
        }
    }

    const RowChange<Row> m_change;
};

} // namespace

ChartError::ChartError(const QString &message) : std::runtime_error(message.toStdString())
{}

QList<Account> accounts(Database &db, int userId)
{
    QList<Account> result;
    // Income accounts (AccType 1) come before expense accounts, and each group is in id order.
    // Retired accounts are included.
    Statement statement = db.prepare(QStringLiteral("SELECT %1 FROM tblAccounts WHERE UserID = ? "
                                                    "ORDER BY AccType DESC, AccID")
                                         .arg(AccountColumns));
    statement.bind({userId});
    while (statement.step())
        result.append(accountOf(statement));
    return result;
}

std::optional<Account> account(Database &db, int id)
{
    Statement statement =
        db.prepare(QStringLiteral("SELECT %1 FROM tblAccounts WHERE AccID = ?").arg(AccountColumns));
    statement.bind({id});
    if (!statement.step())
        return std::nullopt;
    return accountOf(statement);
}

QList<Category> categories(Database &db)
{
    QList<Category> result;
    // Categories are grouped by tab, then by name in the order db.caseless gives, with the id
    // breaking ties between equal names.
    Statement statement =
        db.prepare(QStringLiteral("SELECT CatID, cattab, catname FROM tblCategory ORDER BY cattab, %1, CatID")
                       .arg(db.caseless(QStringLiteral("catname"))));
    while (statement.step())
        result.append({int(statement.int64(0)), statement.text(1), statement.text(2)});
    return result;
}

std::optional<Category> category(Database &db, int id)
{
    Statement statement =
        db.prepare(QStringLiteral("SELECT CatID, cattab, catname FROM tblCategory WHERE CatID = ?"));
    statement.bind({id});
    if (!statement.step())
        return std::nullopt;
    return Category{int(statement.int64(0)), statement.text(1), statement.text(2)};
}

int accountsInCategory(Database &db, int categoryId)
{
    return int(db.number(QStringLiteral("SELECT count(*) FROM tblAccounts WHERE CatID = ?"), {categoryId}));
}

bool hasEntries(Database &db, int accountId)
{
    // Deleted entries count too, because an entry that is restored needs its account to exist.
    return db.number(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblEntries WHERE accID = ?) OR "
                                    "EXISTS (SELECT 1 FROM tblDeletedEntries WHERE accID = ?)"),
                     {accountId, accountId}) != 0;
}

int nextAccountId(Database &db, bool income)
{
    // Income and expense accounts take ids from ranges of their own, so the range an id falls in
    // tells which kind the account is.
    const int first = income ? FirstIncomeId : FirstExpenseId;
    const int last = income ? LastIncomeId : LastExpenseId;
    const std::optional<int> id =
        firstFreeId(db, QStringLiteral("tblAccounts"), QStringLiteral("AccID"), first, last);
    if (!id)
        throw ChartError(
            QStringLiteral("Every %1 account number from %2 to %3 is taken, so no %1 account can be "
                           "added. Delete an %1 account you no longer need and have never used.")
                .arg(kindName(income))
                .arg(first)
                .arg(last));
    return *id;
}

int nextCategoryId(Database &db)
{
    const std::optional<int> id = firstFreeId(db, QStringLiteral("tblCategory"), QStringLiteral("CatID"),
                                              FirstCategoryId, LastCategoryId);
    if (!id)
        throw ChartError(QStringLiteral("The book has no room for another category."));
    return *id;
}

QStringList captionLines(const QString &caption)
{
    // Without the break, the whole caption is the second line and the first line is empty.
    const qsizetype at = caption.indexOf(CaptionBreak);
    if (at < 0)
        return {QString(), caption};
    return {caption.left(at), caption.mid(at + CaptionBreak.size())};
}

QString captionOf(const QString &firstLine, const QString &secondLine)
{
    // captionOf("Rent", "") gives CaptionBreak + "Rent", which captionLines reads back as {"",
    // "Rent"}. A single line always goes to the second place.
    const QString first = firstLine.trimmed(), second = secondLine.trimmed();
    if (second.isEmpty())
        return CaptionBreak + first;
    return first + CaptionBreak + second;
}

int ribbonPicture(std::optional<int> own, bool income, int position)
{
    if (own && *own >= 1 && *own <= PictureCount)
        return *own;
    // An account without a valid picture of its own gets one from its position: an expense account
    // at position 12 gets 19 + 2 = 21, and positions repeat every ten.
    return (income ? 9 : 19) + position % 10;
}

AccountChange addAccount(Database &db, int userId, bool income, int categoryId, const QString &name,
                         const QString &description, const QString &caption, std::optional<int> picture)
{
    Account a;
    a.income = income;
    a.userId = userId;
    a.categoryId = categoryId;
    a.name = name.trimmed();
    a.description = description.trimmed();
    // A caption whose lines are all blank is replaced by the name on the second line. Otherwise
    // the caption is kept exactly as given, without trimming.
    a.caption = captionLines(caption).join(QString()).trimmed().isEmpty() ? CaptionBreak + a.name : caption;
    a.picture = picture;
    checkName(a.name);
    checkNameFree(db, userId, a.name, 0);
    checkDetails(db, a);
    // The id is taken only after every check has passed. It is the lowest free id when the change
    // is made, and write refuses the change if another row has taken that id by the time it is
    // applied.
    a.id = nextAccountId(db, income);
    return {std::nullopt, a, QStringLiteral("Add Account \"%1\"").arg(a.name)};
}

AccountChange editAccount(Database &db, const Account &before, const Account &wanted)
{
    // The id, user, kind and retired state always come from before; only the name, description,
    // caption, category and picture are taken from wanted.
    Account a = before;
    a.name = wanted.name.trimmed();
    a.description = wanted.description.trimmed();
    a.caption = captionLines(wanted.caption).join(QString()).trimmed().isEmpty() ? CaptionBreak + a.name
                                                                                 : wanted.caption;
    a.categoryId = wanted.categoryId;
    a.picture = wanted.picture;
    checkName(a.name);
    // A name that changes only in case is not checked against the others, because it can only
    // clash with the account itself.
    if (a.name.compare(before.name, Qt::CaseInsensitive) != 0)
        checkNameFree(db, a.userId, a.name, a.id);
    checkDetails(db, a);
    if (a == before)
        throw ChartError(
            QStringLiteral("Nothing was changed: the account \"%1\" already is as shown.").arg(a.name));

    QString text = QStringLiteral("Change Account \"%1\"").arg(before.name);
    // When exactly one field changed, the undo text names that change. Otherwise it stays the
    // general "Change Account" text.
    const int changes = int(a.name != before.name) + int(a.description != before.description) +
                        int(a.caption != before.caption) + int(a.categoryId != before.categoryId) +
                        int(a.picture != before.picture);
    if (changes == 1) {
        if (a.name != before.name)
            text = QStringLiteral("Rename Account \"%1\" to \"%2\"").arg(before.name, a.name);
        else if (a.description != before.description)
            text = QStringLiteral("Change Description of \"%1\"").arg(a.name);
        else if (a.caption != before.caption)
            text = QStringLiteral("Change Caption of \"%1\"").arg(a.name);
        else if (a.categoryId != before.categoryId)
            text = QStringLiteral("Move \"%1\" to Another Category").arg(a.name);
        else
            text = QStringLiteral("Change Picture of \"%1\"").arg(a.name);
    }
    return {before, a, text};
}

AccountChange retireAccount(Database &db, const Account &account)
{
    if (account.retired)
        throw ChartError(QStringLiteral("The account \"%1\" is retired already.").arg(account.name));
    // This check runs against the book when the change is made. write does not check it again when
    // the change is applied or undone.
    checkNotLastInUse(db, account);
    Account a = account;
    a.retired = true;
    return {account, a, QStringLiteral("Retire Account \"%1\"").arg(account.name)};
}

AccountChange bringBackAccount(const Account &account)
{
    // Bringing an account back needs no check against the book, so this function takes no
    // database.
    if (!account.retired)
        throw ChartError(QStringLiteral("The account \"%1\" is in use already.").arg(account.name));
    Account a = account;
    a.retired = false;
    return {account, a, QStringLiteral("Bring Back Account \"%1\"").arg(account.name)};
}

AccountChange deleteAccount(Database &db, const Account &account)
{
    // Live entries and deleted entries are checked one after the other so that the message can say
    // which one stops the deletion. The first check needs only live entries; hasEntries then finds
    // any deleted ones.
    if (db.number(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblEntries WHERE accID = ?)"), {account.id}))
        throw ChartError(
            QStringLiteral("The account \"%1\" has entries and cannot be deleted. Retire it instead: "
                           "it leaves the ribbon and the lists, and its entries still count.")
                .arg(account.name));
    if (hasEntries(db, account.id))
        throw ChartError(
            QStringLiteral("The account \"%1\" has deleted entries that can still be restored, so it "
                           "cannot be deleted. Retire it instead, or delete those entries for good "
                           "first.")
                .arg(account.name));
    checkNotLastInUse(db, account);
    return {account, std::nullopt, QStringLiteral("Delete Account \"%1\"").arg(account.name)};
}

CategoryChange addCategory(Database &db, const QString &tab, const QString &name)
{
    // A category must be on the Income tab or the Expense tab; any other tab name is refused
    // before its name is checked.
    if (tab != IncomeTab && tab != ExpenseTab)
        throw ChartError(QStringLiteral("Choose the Income or the Expense tab for the category."));
    const QString trimmed = name.trimmed();
    checkCategoryName(db, tab, trimmed, 0);
    const Category c{nextCategoryId(db), tab, trimmed};
    return {std::nullopt, c, QStringLiteral("Add Category \"%1\"").arg(trimmed)};
}

CategoryChange renameCategory(Database &db, const Category &category, const QString &name)
{
    Category c = category;
    c.name = name.trimmed();
    checkCategoryName(db, c.tab, c.name, c.id);
    // A rename that changes only the case of the name still counts as a change, because the two
    // strings compare unequal.
    if (c == category)
        throw ChartError(
            QStringLiteral("Nothing was changed: the category is named \"%1\" already.").arg(c.name));
    return {category, c, QStringLiteral("Rename Category \"%1\" to \"%2\"").arg(category.name, c.name)};
}

CategoryChange deleteCategory(Database &db, const Category &category)
{
    // The message matches the count: one account reads "an account" and "it", and three read "3
    // accounts" and "them".
    if (const int held = accountsInCategory(db, category.id); held > 0)
        throw ChartError(
            QStringLiteral("The category \"%1\" holds %2 and cannot be deleted. Move %3 to another "
                           "category first.")
                .arg(category.name,
                     held == 1 ? QStringLiteral("an account") : QStringLiteral("%1 accounts").arg(held),
                     held == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    return {category, std::nullopt, QStringLiteral("Delete Category \"%1\"").arg(category.name)};
}

// apply writes the change forward and revert writes it backward, each in one transaction of its
// own, and any failure reaches the caller as a ChartError.
void apply(Database &db, const AccountChange &change)
{
    writeOrSay(db, change.before, change.after);
}

void revert(Database &db, const AccountChange &change)
{
    writeOrSay(db, change.after, change.before);
}

void apply(Database &db, const CategoryChange &change)
{
    writeOrSay(db, change.before, change.after);
}

void revert(Database &db, const CategoryChange &change)
{
    writeOrSay(db, change.after, change.before);
}

// The undo step keeps its own copy of the change, so the history can apply it again after the
// caller's change is gone.
std::unique_ptr<Change> historyStep(const AccountChange &change)
{
    return std::make_unique<HistoryStep<Account>>(change);
}

std::unique_ptr<Change> historyStep(const CategoryChange &change)
{
    return std::make_unique<HistoryStep<Category>>(change);
}

} // namespace ChartOfAccounts
