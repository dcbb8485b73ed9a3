#pragma once

#include "app/Administration.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

class Change;
class Database;

// The chart of accounts as the user keeps it from inside the program: accounts are added,
// renamed, described, captioned, moved to another category, given a ribbon picture, retired
// and brought back, deleted while they have no entries; categories are added, renamed and
// deleted while no account names them.
//
// Every change is one row of tblAccounts or tblCategory going from one state to another (no
// row: not there). A change is built by a function that checks the user's input and throws
// ChartError with a message for the user when it refuses; nothing is written then. apply()
// writes the new state and revert() the old one, each inside one transaction and only while
// the row is still in the state it starts from, so an undo never lands on a row that was
// changed meanwhile (by another copy of the program on the same file, say).
namespace ChartOfAccounts {

class ChartError : public std::runtime_error
{
public:
    explicit ChartError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Income accounts are numbered 101 to 199, expense accounts from 201 up.
using Administration::FirstExpenseId;
using Administration::FirstIncomeId;
using Administration::LastExpenseId;
using Administration::LastIncomeId;
// Category ids: the ribbon's own categories use 11 to 15 and 41.
constexpr int FirstCategoryId = 51;
constexpr int LastCategoryId = 32767;
// Ribbon tabs of the categories the user makes.
inline const QString IncomeTab = QStringLiteral("2");
inline const QString ExpenseTab = QStringLiteral("3");

// The lengths the windows and the ribbon have room for.
constexpr int MaxNameLength = 40;
constexpr int MaxDescriptionLength = 120;
constexpr int MaxCaptionLineLength = 20;
constexpr int MaxCategoryNameLength = 30;
// The ribbon's button pictures an account may be given (1 to 32).
constexpr int PictureCount = 32;

// The line break of a ribbon caption.
inline const QString CaptionBreak = QStringLiteral("\r\n");

struct Account
{
    int id = 0;
    bool income = true;
    int userId = 0;
    int categoryId = 0;
    QString name;
    QString description;
    QString caption;            // the ribbon caption; CaptionBreak starts its second line
    std::optional<int> picture; // none: the picture its position gives
    bool retired = false;

    bool operator==(const Account &) const = default;
};

struct Category
{
    int id = 0;
    QString tab;
    QString name;

    bool operator==(const Category &) const = default;
};

// --- Reading ---
// The user's accounts, retired ones too, income before expense, each by id.
QList<Account> accounts(Database &db, int userId);
std::optional<Account> account(Database &db, int id);
// Every category of the book (they are shared by its users), by tab and name.
QList<Category> categories(Database &db);
std::optional<Category> category(Database &db, int id);
// Accounts of any user in the category.
int accountsInCategory(Database &db, int categoryId);
// Entries of the account, kept or deleted, of any user.
bool hasEntries(Database &db, int accountId);
// The lowest id not yet taken in the kind's range; ChartError when the range is full.
int nextAccountId(Database &db, bool income);
int nextCategoryId(Database &db);

// The two lines of a caption, and a caption of two lines. One line stands on the second,
// as the ribbon's one-word captions do.
QStringList captionLines(const QString &caption);
QString captionOf(const QString &firstLine, const QString &secondLine);

// The ribbon picture of an account: its own when it has one, else the one of its 1-based
// position among the user's listed accounts of its kind (9 + n mod 10 for income,
// 19 + n mod 10 for expense).
int ribbonPicture(std::optional<int> own, bool income, int position);

// --- Changes ---
template <typename Row>
struct RowChange
{
    std::optional<Row> before;
    std::optional<Row> after;
    QString text; // names the change, as "Rename Account \"FUEL\""
};
using AccountChange = RowChange<Account>;
using CategoryChange = RowChange<Category>;

// A new account with the next free id of its kind. An empty caption makes the name the
// caption (on the second line).
AccountChange addAccount(Database &db, int userId, bool income, int categoryId, const QString &name,
                         const QString &description, const QString &caption,
                         std::optional<int> picture = std::nullopt);
// Changes of the name, description, caption, category or picture (any of them at once); the
// id, kind, owner and retirement stay.
AccountChange editAccount(Database &db, const Account &before, const Account &after);
// Retiring hides the account from the ribbon and the account lists; its entries still count.
AccountChange retireAccount(Database &db, const Account &account);
AccountChange bringBackAccount(const Account &account);
// Only an account without entries (kept or deleted) can be deleted.
AccountChange deleteAccount(Database &db, const Account &account);

CategoryChange addCategory(Database &db, const QString &tab, const QString &name);
CategoryChange renameCategory(Database &db, const Category &category, const QString &name);
// Only a category that no account names can be deleted.
CategoryChange deleteCategory(Database &db, const Category &category);

// Writes the change's new state (apply) or its old one (revert). ChartError when the row is
// no longer as the change found it, or the new state is no longer possible (an account that
// got entries meanwhile cannot go, a category that got accounts cannot either).
void apply(Database &db, const AccountChange &change);
void revert(Database &db, const AccountChange &change);
void apply(Database &db, const CategoryChange &change);
void revert(Database &db, const CategoryChange &change);

// The change as a step of the undo history (which runs it in its own transaction); a row
// found changed meanwhile refuses it with ChangeRefused.
std::unique_ptr<Change> historyStep(const AccountChange &change);
std::unique_ptr<Change> historyStep(const CategoryChange &change);

} // namespace ChartOfAccounts
