#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class Database;

// Setting up a cash book file: the one way a database comes into being, shared by
// tillwise-admin, the tests and the benchmarks. Every operation checks its input first and
// changes nothing when it refuses (AdminError says why in one line).
namespace Administration {

class AdminError : public std::runtime_error
{
public:
    explicit AdminError(const QString &message);
};

// The user every new database starts with, named by the log-in window's hint.
inline const QString DefaultUserName = QStringLiteral("qorel");
inline const QString DefaultPassword = QStringLiteral("qorel");

// Account ids: income 101 to 199, expense 201 to 32767.
constexpr int FirstIncomeId = 101;
constexpr int LastIncomeId = 199;
constexpr int FirstExpenseId = 201;
constexpr int LastExpenseId = 32767;

struct Account
{
    int id = 0;
    bool income = true;
    int userId = 1;
    int categoryId = 0;
    QString name;
    QString description;
    QString menuCaption;                       // the ribbon caption; "\r\n" starts its second line
    std::optional<int> picture = std::nullopt; // the ribbon picture, 1 to 32; none: by position
};

// What a new cash book starts with.
struct NewBook
{
    QString path;
    // User 1. The name is stored as typed; neither may be empty or only spaces.
    QString userName = DefaultUserName;
    QString password = DefaultPassword;
    // The demo chart of accounts, and that many generated entries in it.
    bool exampleAccounts = false;
    qint64 entries = 0;
    std::function<void(qint64)> progress = {};
};

// Makes a new cash book file: the schema, user 1, and the example accounts when asked for.
// All or nothing: a refusal (AdminError) or a failure on the way (a full disk, a folder that
// cannot be written) leaves no file behind. Makes the book's folder when it is missing.
void createCashBook(const NewBook &book);
// A new database file with the schema and user 1, qorel/qorel.
void createDatabase(const QString &path);

// True while the book still has the default user with the default password, so that the
// log-in window may name them.
bool hasDefaultCredentials(Database &db);

void addUser(Database &db, int userId, const QString &name, const QString &password);
// Tab "1" to "4": Home, Income, Expense, Review. Category ids must differ from the ribbon's own
// category keys 11 to 15 and 41.
void addCategory(Database &db, int categoryId, const QString &tab, const QString &name);
void addAccount(Database &db, const Account &account);

// A believable chart of accounts for user 1: income categories on tab "2", expense categories
// on tab "3", several accounts in each.
void addDemoChart(Database &db);
// Adds count entries spread over the demo accounts and several years, in date order, in one
// transaction. progress(done) is called now and then.
void addGeneratedEntries(Database &db, qint64 count, const std::function<void(qint64)> &progress = {});

// A readable listing of users, categories, accounts and totals.
QString describe(Database &db);

} // namespace Administration
