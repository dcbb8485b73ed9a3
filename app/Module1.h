#pragma once

#include "app/Database.h"
#include "app/Money.h"
#include "app/Recordset.h"

#include <QString>
#include <QVariantList>
#include <memory>

// The program's global state and the routines that several windows share.
namespace Module1 {

// --- Global state: lives for the whole run, shared by every window. ---
// The signed-in user (the UserID of the row that matched at sign-in); 0 before the first one.
inline int CurrentUserID = 0;
// The one open connection to the database.
inline std::unique_ptr<Database> DbConnection;
// Currency texts shown before and after amounts, e.g. "Rs." and "PKR".
inline QString CurrencyPrefix;
inline QString CurrencySuffix;
// Sums of the Credit and Debit columns over every entry of every user.
inline Money TotalCredit;
inline Money TotalDebit;
// The signed-in user's income and expense accounts, and the ribbon categories that have
// accounts; each keeps its previous value when a reload finds no rows.
inline std::shared_ptr<Recordset> IncomeAccounts;
inline std::shared_ptr<Recordset> ExpenseAccounts;
inline std::shared_ptr<Recordset> Categories;
// Set once the program has decided to end (the real platform never returns from that).
inline bool ProgramEnding = false;

// The database file: Main.mdb in the program's folder unless the command line names another.
QString DatabasePath();
void SetDatabasePath(const QString &path);
// Replaces DbConnection with a new connection to DatabasePath().
void OpenConnection();

// --- Shared routines ---
// Runs a SELECT with bound values on DbConnection; failures go to the caller.
std::shared_ptr<Recordset> OpenRecordset(const QString &sql, const QVariantList &values = {});
// Runs an INSERT or UPDATE with bound values on DbConnection; failures go to the caller.
void Execute(const QString &sql, const QVariantList &values = {});

// Loads IncomeAccounts and ExpenseAccounts (the accounts in use, not the retired ones); true
// only when both have at least one account.
// Never fails: a failure reads as false.
bool LoadAccounts();
// Loads Categories: one row per category that an account in use of the signed-in user refers to (an
// all-empty row when such an account names a category that does not exist). False when there
// is none or on failure.
bool LoadCategories();
// The signed-in user's balance of one account: the sum of its Credit (income) or Debit.
Money GetBalance(int accountId, bool income);
// Recomputes TotalCredit and TotalDebit.
void GetTotals();

// The trimmed text before the first separator; the whole text, untrimmed, when the separator
// is absent or the first character.
QString GetPrefix(const QString &text, const QString &separator);
// The trimmed text after the first separator; empty when it is absent or the first character.
QString GetSuffix(const QString &text, const QString &separator);

// Ends the program: saves the settings store, closes the database, then ends the process
// through the platform without running any window's closing step.
void EndProgram();

// Back to the state at program start (used between tests).
void ResetGlobalState();

} // namespace Module1
