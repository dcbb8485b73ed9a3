#pragma once

class QString;
class QWidget;

// The windows' ways to export what the cash book holds as CSV (app/Export.h): each asks where
// to save with a save dialog that proposes a file name (what is exported and today's date),
// writes the file and says so in a message when it cannot. Cancelling the dialog, or the
// progress of a long export, writes nothing.
namespace ExportWindows {

// Asks where to save with a save dialog that proposes the name of what is saved, today's date
// and the suffix ("Income Report 2026-12-13.pdf"), in the folder of the last save of this run.
// Empty when the user cancelled.
QString askSaveFile(QWidget *parent, const QString &title, const QString &what, const QString &filter,
                    const QString &suffix);

// "Export…" of an entry form's list: the signed-in user's entries of the account.
void exportAccountEntries(QWidget *parent, int accountId);
// "Export…" of a report: its account list with totals, then the selected account's entries
// (0: none selected).
void exportReport(QWidget *parent, bool income, int selectedAccountId);
// "Export the Whole Ledger…": every entry of the signed-in user, with progress and cancel.
void exportLedger(QWidget *parent);

// "Import…" of the lists: a bank's statement as entries, the account as the default (0: none).
void importEntries(QWidget *parent, int defaultAccount);
} // namespace ExportWindows
