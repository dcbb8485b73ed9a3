/*
 * Sets up cash book databases and fills them. createCashBook checks the target and the user's name
 * and password, then creates the database and adds user 1. When asked, it also adds the demo chart
 * and generated entries. On any failure it removes what it made. The add functions each refuse a
 * read-only book and check ids, names and duplicates with one-row lookups before their single
 * insert. The demo tables feed both addDemoChart, which writes categories and accounts in one
 * transaction, and addGeneratedEntries, which draws weighted, seeded random entries for those
 * accounts. describe reads it all back as text.
 */
#include "app/Administration.h"

#include "app/Database.h"
#include "app/DateText.h"
#include "app/Money.h"
#include "app/PasswordHash.h"
#include "app/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <random>
#include <vector>

namespace Administration {
namespace {

// Steps the query once, so it is true as soon as one row comes back; the SELECT 1 lookups below
// use it as an existence test.
bool exists(Database &db, const QString &sql, const QVariantList &values)
{
    Statement statement = db.prepare(sql);
    statement.bind(values);
    return statement.step();
}

// One demo category: its id, the tab text it is filed under and its name, passed as they are to
// addCategory.
struct DemoCategory
{
    int id;
    const char *tab;
    const char *name;
};

// One demo account. The fields up to picture go to addAccount, while weight, minimum, maximum and
// particulars only steer addGeneratedEntries.
struct DemoAccount
{
    int id;
    int categoryId;
    const char *name;
    const char *description;
    const char *caption;
    // The ribbon picture (button pictures 9 to 18 are drawn for income, 19 to 28 for expense).
    int picture;
    // How entries are generated for the account.
    int weight;
    // Bounds of a generated amount in whole units, scaled by 100 before drawing. Equal bounds, as
    // for the rents, give the same amount every time.
    int minimum;
    int maximum;
    // One of the three is drawn with equal chance for each entry's Particulars, so a text listed
    // twice comes up two times in three.
    std::array<const char *, 3> particulars;
};

// All six sit on tab 2 or 3 and avoid the ribbon keys 11 to 15 and 41, so addCategory accepts
// them.
const DemoCategory DemoCategories[] = {
    {51, "2", "Earnings"},  {52, "2", "Investments"}, {53, "2", "Other Income"},
    {61, "3", "Household"}, {62, "3", "Transport"},   {63, "3", "Bills"},
};

// Ids 101 to 123 lie inside the income range that addAccount demands; the income weights here add
// up to 15.
const DemoAccount DemoIncome[] = {
    {101,
     51,
     "SALARY",
     "Monthly salary from the employer",
     "\r\nSalary",
     9,
     4,
     85000,
     95000,
     {"MONTHLY SALARY", "SALARY CREDITED", "SALARY AND ALLOWANCES"}},
    {102,
     51,
     "BONUS",
     "Festival and performance bonuses",
     "\r\nBonus",
     17,
     1,
     20000,
     60000,
     {"FESTIVAL BONUS", "PERFORMANCE BONUS", "YEAR END BONUS"}},
    {103,
     51,
     "FREELANCE",
     "Freelance and consulting work",
     "\r\nFreelance",
     15,
     3,
     5000,
     40000,
     {"WEBSITE PROJECT", "CONSULTING FEE", "TRANSLATION WORK"}},
    {111,
     52,
     "RENT RECEIVED",
     "Rent received for the upper flat",
     "Rent\r\nReceived",
     12,
     2,
     25000,
     25000,
     {"FLAT RENT", "FLAT RENT", "FLAT RENT AND MAINTENANCE"}},
    {112,
     52,
     "BANK PROFIT",
     "Profit on savings and term deposits",
     "Bank\r\nProfit",
     11,
     2,
     300,
     3000,
     {"SAVINGS PROFIT", "TERM DEPOSIT PROFIT", "QUARTERLY PROFIT"}},
    {113,
     52,
     "DIVIDENDS",
     "Dividends on shares",
     "\r\nDividends",
     14,
     1,
     1000,
     15000,
     {"INTERIM DIVIDEND", "FINAL DIVIDEND", "DIVIDEND"}},
    {121,
     53,
     "GIFTS RECEIVED",
     "Gifts of money from family and friends",
     "Gifts\r\nReceived",
     13,
     1,
     500,
     10000,
     {"BIRTHDAY GIFT", "EID GIFT", "WEDDING GIFT"}},
    {122,
     53,
     "SALES",
     "Sale of used goods",
     "\r\nSales",
     10,
     1,
     1000,
     20000,
     {"SOLD OLD BICYCLE", "SOLD BOOKS", "SOLD FURNITURE"}},
};

// Expense ids start at 201. These weights add up to 32 against 15 for income, so on average 32 of
// every 47 generated entries are expenses.
const DemoAccount DemoExpense[] = {
    {201,
     61,
     "GROCERIES",
     "Food and household supplies",
     "\r\nGroceries",
     19,
     10,
     500,
     8000,
     {"WEEKLY GROCERIES", "VEGETABLES AND FRUIT", "SUPERMARKET"}},
    {202,
     61,
     "RENT PAID",
     "Rent of the house",
     "Rent\r\nPaid",
     12,
     2,
     30000,
     30000,
     {"HOUSE RENT", "HOUSE RENT", "HOUSE RENT AND SECURITY"}},
    {203,
     61,
     "EDUCATION",
     "School fees, books and tuition",
     "\r\nEducation",
     26,
     2,
     5000,
     20000,
     {"SCHOOL FEE", "BOOKS AND UNIFORM", "TUITION"}},
    {211,
     62,
     "FUEL",
     "Petrol for the car",
     "\r\nFuel",
     21,
     6,
     1500,
     6000,
     {"PETROL", "PETROL FULL TANK", "FUEL"}},
    {212,
     62,
     "CAR MAINTENANCE",
     "Servicing and repairs of the car",
     "Car\r\nMaintenance",
     28,
     1,
     2000,
     25000,
     {"OIL CHANGE", "NEW TYRES", "CAR SERVICE"}},
    {213,
     62,
     "PUBLIC TRANSPORT",
     "Bus, train and taxi fares",
     "Public\r\nTransport",
     27,
     3,
     100,
     800,
     {"BUS FARE", "TRAIN TICKET", "TAXI"}},
    {221,
     63,
     "ELECTRICITY",
     "Electricity bills",
     "\r\nElectricity",
     20,
     2,
     3000,
     15000,
     {"ELECTRICITY BILL", "ELECTRICITY BILL", "ELECTRICITY ARREARS"}},
    {222,
     63,
     "GAS AND WATER",
     "Gas and water bills",
     "Gas and\r\nWater",
     20,
     2,
     800,
     4000,
     {"GAS BILL", "WATER BILL", "GAS AND WATER BILL"}},
    {223,
     63,
     "PHONE AND INTERNET",
     "Mobile phone and internet bills",
     "Phone and\r\nInternet",
     24,
     2,
     1500,
     4000,
     {"MOBILE BILL", "INTERNET BILL", "PHONE CARD"}},
    {224,
     63,
     "MEDICAL",
     "Doctors and medicine",
     "\r\nMedical",
     23,
     2,
     500,
     12000,
     {"MEDICINE", "DOCTOR FEE", "LABORATORY TESTS"}},
};

// Called first by every function here that writes, so a read-only book is refused before any other
// query runs.
void refuseReadOnly(Database &db)
{
    if (db.isReadOnly())
        throw AdminError(
            QStringLiteral("The cash book \"%1\" is read-only: nothing was changed.").arg(db.path()));
}

// Used by addAccount so that an account never points at a user id that is not in tblUsers.
void checkUserExists(Database &db, int userId)
{
    if (!exists(db, QStringLiteral("SELECT 1 FROM tblUsers WHERE UserID = ?"), {userId}))
        throw AdminError(QStringLiteral("There is no user with the id %1.").arg(userId));
}

} // namespace

// The message is stored as UTF-8, and the callers here turn what() back with QString::fromUtf8.
AdminError::AdminError(const QString &message) : std::runtime_error(message.toStdString())
{}

namespace {

// The folder of a new book file can be written, or the reason it cannot.
void checkNewBookFile(const QString &path)
{
    // A path made only of spaces counts as no path.
    if (path.trimmed().isEmpty())
        throw AdminError(QStringLiteral("Choose a file for the new cash book."));
    const QFileInfo file(path);
    if (file.isDir())
        throw AdminError(
            QStringLiteral("\"%1\" is a folder. Choose a file name for the cash book.").arg(path));
    // A symbolic link that points nowhere reports exists() as false, so isSymLink is checked too;
    // otherwise the new book would be written through the link.
    if (file.exists() || file.isSymLink())
        throw AdminError(QStringLiteral("The file \"%1\" already exists; nothing was changed.").arg(path));
    const QString folder = file.absolutePath();
    // mkpath also succeeds when the folder is already there, and it makes any missing parent
    // folders.
    if (!QDir().mkpath(folder))
        throw AdminError(
            QStringLiteral("The folder \"%1\" cannot be made. Choose another place for the cash book.")
                .arg(folder));
    // A path can exist and still be a file or a folder without write permission, so both are
    // tested after mkpath.
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        throw AdminError(QStringLiteral("The folder \"%1\" cannot be written to. Choose another place for "
                                        "the cash book.")
                             .arg(folder));
}

} // namespace

void createCashBook(const NewBook &book)
{
    // Server locations skip the file checks, and later the checkpoint and the file cleanup.
    const bool onServer = Database::isServerLocation(book.path);
    if (!onServer)
        checkNewBookFile(book.path);
    // The names are checked before anything is created, so these refusals leave nothing to clean
    // up.
    if (book.userName.trimmed().isEmpty())
        throw AdminError(QStringLiteral("The user needs a name that is not empty or only spaces."));
    if (book.password.trimmed().isEmpty())
        throw AdminError(QStringLiteral("The password cannot be empty or only spaces."));

    // Declared outside the try so the catch can release the handle before deleting files, or use
    // it to drop the tables on a server.
    std::unique_ptr<Database> db;
    try {
        db = Database::create(book.path);
        addUser(*db, 1, book.userName, book.password);
        if (book.exampleAccounts) {
            addDemoChart(*db);
            // Entries are only generated on top of the demo chart, because addGeneratedEntries
            // refuses a book without the demo accounts.
            if (book.entries > 0)
                addGeneratedEntries(*db, book.entries, book.progress);
        }
        // Everything is in the main file before the book counts as made.
        if (!onServer)
            db->executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    } catch (const std::exception &e) {
        // A half-made book is worse than none.
        QString left;
        // The handle is reset before the main file and its -wal, -shm and -journal companions are
        // deleted, so the database does not keep them open.
        if (!onServer) {
            db.reset();
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(book.path + QLatin1String(suffix));
        } else if (db) {
            // A failure while removing the tables is added to the message rather than replacing
            // the first error, so both reasons reach the caller.
            try {
                Schema::remove(*db);
            } catch (const std::exception &removing) {
                left =
                    QStringLiteral(" Its tables could not be removed again (%1): remove them on the server.")
                        .arg(QString::fromUtf8(removing.what()));
            }
        }
        // left is filled only when the tables on a server could not be removed, which is the one
        // case where something stays behind.
        if (!left.isEmpty())
            throw AdminError(QStringLiteral("The cash book \"%1\" could not be made. %2%3")
                                 .arg(book.path, QString::fromUtf8(e.what()), left));
        throw AdminError(QStringLiteral("The cash book \"%1\" could not be made, and nothing was left "
                                        "behind. %2")
                             .arg(book.path, QString::fromUtf8(e.what())));
    }
}

void createDatabase(const QString &path)
{
    // Only the path is set, so the book gets the default user name and password, no demo accounts
    // and no entries.
    createCashBook(NewBook{path});
}

bool hasDefaultCredentials(Database &db)
{
    // Names are compared case-insensitively through toUpper, and passwords through
    // PasswordHash::matches against the stored value. Rows with a null name or password are
    // skipped.
    Statement statement = db.prepare(QStringLiteral("SELECT UserName, Password FROM tblUsers"));
    while (statement.step()) {
        if (statement.isNull(0) || statement.isNull(1))
            continue;
        if (statement.text(0).toUpper() == DefaultUserName.toUpper() &&
            PasswordHash::matches(DefaultPassword, statement.text(1)))
            return true;
    }
    return false;
}

void addUser(Database &db, int userId, const QString &name, const QString &password)
{
    refuseReadOnly(db);
    // The same upper bound of 32767 holds for category ids and for expense account ids.
    if (userId < 1 || userId > 32767)
        throw AdminError(
            QStringLiteral("A user id must be a whole number from 1 to 32767, not %1.").arg(userId));
    if (name.isEmpty())
        throw AdminError(QStringLiteral("A user needs a name."));
    // The duplicate is caught here, before the insert, so the refusal comes as an AdminError with
    // a readable message.
    if (exists(db, QStringLiteral("SELECT 1 FROM tblUsers WHERE UserID = ?"), {userId}))
        throw AdminError(QStringLiteral("A user with the id %1 already exists.").arg(userId));
    // Only the result of PasswordHash::hash is stored, never the password as typed.
    db.execute(QStringLiteral("INSERT INTO tblUsers(UserID, UserName, Password) VALUES (?, ?, ?)"),
               {userId, name, PasswordHash::hash(password)});
}

void addCategory(Database &db, int categoryId, const QString &tab, const QString &name)
{
    refuseReadOnly(db);
    static const QList<int> ribbonCategoryKeys{11, 12, 13, 14, 15, 41};
    if (categoryId < 1 || categoryId > 32767)
        throw AdminError(
            QStringLiteral("A category id must be a whole number from 1 to 32767, not %1.").arg(categoryId));
    // These keys are refused even when no such row exists yet, so no new category can collide with
    // the ribbon's categories later.
    if (ribbonCategoryKeys.contains(categoryId))
        throw AdminError(QStringLiteral("The category id %1 is taken by the ribbon's own categories "
                                        "(11 to 15 and 41); choose another.")
                             .arg(categoryId));
    // The tab is compared as exact text, so "02" or " 2" is refused.
    if (!QStringList{"1", "2", "3", "4"}.contains(tab))
        throw AdminError(
            QStringLiteral("The tab must be 1 (Home), 2 (Income), 3 (Expense) or 4 (Review), not \"%1\".")
                .arg(tab));
    if (name.isEmpty())
        throw AdminError(QStringLiteral("A category needs a name."));
    if (exists(db, QStringLiteral("SELECT 1 FROM tblCategory WHERE CatID = ?"), {categoryId}))
        throw AdminError(QStringLiteral("A category with the id %1 already exists.").arg(categoryId));
    db.execute(QStringLiteral("INSERT INTO tblCategory(CatID, cattab, catname) VALUES (?, ?, ?)"),
               {categoryId, tab, name});
}

void addAccount(Database &db, const Account &account)
{
    refuseReadOnly(db);
    // Which range applies depends on the income flag: id 150 passes as income but fails as
    // expense, and id 250 the other way round.
    if (account.income && (account.id < FirstIncomeId || account.id > LastIncomeId))
        throw AdminError(QStringLiteral("An income account id must be from %1 to %2, not %3.")
                             .arg(FirstIncomeId)
                             .arg(LastIncomeId)
                             .arg(account.id));
    if (!account.income && (account.id < FirstExpenseId || account.id > LastExpenseId))
        throw AdminError(QStringLiteral("An expense account id must be from %1 to %2, not %3.")
                             .arg(FirstExpenseId)
                             .arg(LastExpenseId)
                             .arg(account.id));
    if (account.name.isEmpty())
        throw AdminError(QStringLiteral("An account needs a name."));
    if (exists(db, QStringLiteral("SELECT 1 FROM tblAccounts WHERE AccID = ?"), {account.id}))
        throw AdminError(QStringLiteral("An account with the id %1 already exists.").arg(account.id));
    // The user and the category must already exist; with the duplicate check, this is done before
    // the insert, so a refusal writes nothing.
    checkUserExists(db, account.userId);
    if (!exists(db, QStringLiteral("SELECT 1 FROM tblCategory WHERE CatID = ?"), {account.categoryId}))
        throw AdminError(QStringLiteral("There is no category with the id %1.").arg(account.categoryId));
    // A picture is optional, but a given one must lie within 1 to 32.
    if (account.picture && (*account.picture < 1 || *account.picture > 32))
        throw AdminError(
            QStringLiteral("A ribbon picture must be from 1 to 32, not %1.").arg(*account.picture));
    // An empty menu caption falls back to the account name, and a missing picture is stored as
    // NULL.
    db.execute(
        QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, AccDescription, "
                       "AccMenuCaption, AccPicture) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {account.id, account.income ? 1 : 0, account.userId, account.categoryId, account.name,
         account.description, account.menuCaption.isEmpty() ? account.name : account.menuCaption,
         account.picture ? QVariant(*account.picture) : QVariant()});
}

void addDemoChart(Database &db)
{
    refuseReadOnly(db);
    // One transaction covers the six categories and eighteen accounts; it is only committed once
    // every insert has succeeded.
    Database::Transaction transaction(db);
    for (const DemoCategory &c : DemoCategories)
        addCategory(db, c.id, QString::fromLatin1(c.tab), QString::fromLatin1(c.name));
    const auto add = [&db](const DemoAccount &a, bool income) {
        // Every demo account belongs to user 1, the user createCashBook adds before calling this.
        addAccount(db, {a.id, income, 1, a.categoryId, QString::fromLatin1(a.name),
                        QString::fromLatin1(a.description), QString::fromLatin1(a.caption), a.picture});
    };
    for (const DemoAccount &a : DemoIncome)
        add(a, true);
    for (const DemoAccount &a : DemoExpense)
        add(a, false);
    transaction.commit();
}

void addGeneratedEntries(Database &db, qint64 count, const std::function<void(qint64)> &progress)
{
    refuseReadOnly(db);
    if (count < 0)
        throw AdminError(QStringLiteral("The number of entries cannot be negative."));
    // Only the income demo ids are probed; if any is missing, the demo chart counts as absent.
    for (const DemoAccount &a : DemoIncome) {
        if (!exists(db, QStringLiteral("SELECT 1 FROM tblAccounts WHERE AccID = ?"), {a.id}))
            throw AdminError(
                QStringLiteral("Generated entries need the demo accounts: create the file with --demo."));
    }
    struct Choice
    {
        const DemoAccount *account;
        bool income;
    };
    // Each account appears weight times, so a uniform pick over the 47 slots is a weighted pick.
    // GROCERIES, with weight 10, comes up ten times as often as BONUS, with weight 1.
    std::vector<Choice> choices;
    for (const DemoAccount &a : DemoIncome)
        for (int w = 0; w < a.weight; ++w)
            choices.push_back({&a, true});
    for (const DemoAccount &a : DemoExpense)
        for (int w = 0; w < a.weight; ++w)
            choices.push_back({&a, false});

    // The fixed seed makes the same count produce the same entries on every run.
    std::mt19937_64 random(20130820);
    std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
    std::uniform_int_distribution<int> pickText(0, 2);
    const QDate first(2019, 1, 1);
    // The +1 counts both the first and the last day of the span.
    const qint64 days = first.daysTo(QDate(2026, 11, 30)) + 1;

    Database::Transaction transaction(db);
    // The totals are recomputed once at the end instead of row by row.
    Schema::dropTotalsTriggers(db);
    const auto insert =
        db.bulkInsert(QStringLiteral("tblEntries"),
                      {QStringLiteral("Dated"), QStringLiteral("userID"), QStringLiteral("accID"),
                       QStringLiteral("Particulars"), QStringLiteral("Debit"), QStringLiteral("Credit")});
    QString dated;
    qint64 datedDay = -1;
    for (qint64 i = 0; i < count; ++i) {
        // Spreads the entries evenly and in date order. With count 10 and days 1000, entry i falls
        // on day 100 times i; when count exceeds days, several entries share a day.
        const qint64 day = i * days / count;
        // The stored date text is only rebuilt when the day changes, not for every entry.
        if (day != datedDay) {
            datedDay = day;
            dated = DateText::toStored(first.addDays(day));
        }
        const Choice &choice = choices[pick(random)];
        const DemoAccount &a = *choice.account;
        // Whole amounts for incomes and fixed bills, amounts with cents for shopping.
        std::uniform_int_distribution<qint64> amount(qint64(a.minimum) * 100, qint64(a.maximum) * 100);
        qint64 cents = amount(random);
        // Rounds down to whole units: 123456 drawn becomes 123400. Amounts for expense accounts
        // with a range keep their fraction.
        if (choice.income || a.minimum == a.maximum)
            cents -= cents % 100;
        // The unit count passed on is the drawn value times 100: 250000 drawn becomes 25000000
        // units.
        const Money money = Money::fromUnits(cents * 100);
        const QString particulars = QString::fromLatin1(a.particulars[std::size_t(pickText(random))]);
        // Expenses go in Debit and incomes in Credit, with 0 in the other column; describe and the
        // totals read the columns the same way.
        insert->add({dated, 1, a.id, particulars, choice.income ? qint64(0) : money.units(),
                     choice.income ? money.units() : qint64(0)});
        // Reported every 100000 entries, counted from 1, so a run of 250000 entries calls progress
        // with 100000 and 200000 here.
        if (progress && (i + 1) % 100000 == 0)
            progress(i + 1);
    }
    insert->finish();
    // The totals are rebuilt before the commit, so no committed state has entries without their
    // totals.
    Schema::rebuildTotals(db);
    transaction.commit();
    db.afterBulkLoad();
    // One last call with the full count, even when that number was just reported inside the loop.
    if (progress)
        progress(count);
}

QString describe(Database &db)
{
    QString text;
    QTextStream out(&text);
    out << "Users:\n";
    for (Statement s = db.prepare(QStringLiteral("SELECT UserID, UserName FROM tblUsers ORDER BY UserID"));
         s.step();)
        out << "  " << s.int64(0) << "  " << s.text(1) << "\n";
    out << "Categories:\n";
    for (Statement s =
             db.prepare(QStringLiteral("SELECT CatID, cattab, catname FROM tblCategory ORDER BY CatID"));
         s.step();)
        out << "  " << s.int64(0) << "  tab " << s.text(1) << "  " << s.text(2) << "\n";
    out << "Accounts:\n";
    // The totals are summed per account over every row of tblAccountTotals for it, and an account
    // with no row shows 0 through coalesce.
    for (Statement s = db.prepare(QStringLiteral(
             "SELECT a.AccID, a.AccType, a.UserID, a.CatID, a.AccName, coalesce(t.Debit, 0), "
             "coalesce(t.Credit, 0), a.AccRetired "
             "FROM tblAccounts a LEFT JOIN (SELECT accID, sum(Debit) AS Debit, sum(Credit) AS Credit "
             "FROM tblAccountTotals GROUP BY accID) t ON t.accID = a.AccID ORDER BY a.AccID"));
         s.step();) {
        const bool income = s.int64(1) != 0;
        // Income accounts show their Credit sum and expense accounts their Debit sum.
        const Money total = Money::fromUnits(income ? s.int64(6) : s.int64(5));
        out << "  " << s.int64(0) << "  " << (income ? "income " : "expense") << "  user " << s.int64(2)
            << "  category " << s.int64(3) << "  " << s.text(4) << "  " << total.toDisplayString()
            << (s.int64(7) != 0 ? "  (retired)" : "") << "\n";
    }
    Statement totals = db.prepare(
        QStringLiteral("SELECT (SELECT count(*) FROM tblEntries), TotalCredit, TotalDebit FROM tblTotals"));
    // The Entries line is only written when tblTotals has a row.
    if (totals.step())
        out << "Entries: " << totals.int64(0) << "  total income "
            << Money::fromUnits(totals.int64(1)).toDisplayString() << "  total expense "
            << Money::fromUnits(totals.int64(2)).toDisplayString() << "\n";
    return text;
}

} // namespace Administration
