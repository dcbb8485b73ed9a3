#pragma once

#include "app/Database.h"
#include "app/Money.h"
#include "app/Recordset.h"

#include <QString>
#include <QVariantList>
#include <functional>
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
// Opens every book read-only (the --read-only option); a book whose file or folder cannot be
// written opens read-only anyway.
inline bool OpenBooksReadOnly = false;
// The read-only book the program has said is read-only (once per run).
inline QString ReadOnlyBookAnnounced;
// Set once the program has decided to end (the real platform never returns from that).
inline bool ProgramEnding = false;

// The database file: Main.mdb in the program's folder unless the command line names another.
QString DatabasePath();
void SetDatabasePath(const QString &path);
// Replaces DbConnection with a new connection to DatabasePath(), opened with the key given
// (the book's password as UTF-8). Without one, the key the same book was open with until now,
// else the built-in key. Throws WrongKeyError when the book needs another key.
void OpenConnection(const QByteArray &key = {});
// What is said when a read-only book is asked to change.
QString ReadOnlyBookText();
// True when the open book cannot be written; then says so in a message titled with the
// window's title, so that the window changes nothing.
bool RefuseWhenReadOnly(const QString &title);

// Rows written to the book of DatabasePath() during this run, over all its connections.
qint64 ChangesThisRun();
// Notes that a backup holds the book as it was when ChangesThisRun() was changes.
void MarkBackedUp(qint64 changes);
// True when the book was written to since it was opened, or since its last backup.
bool BookChangedSinceBackup();
// Runs first when the program ends (the backup at the end of a run).
inline std::function<void()> BeforeProgramEnds;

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
