#pragma once

class QWidget;

// The windows' ways to export what the cash book holds as CSV (app/Export.h): each asks where
// to save with a save dialog that proposes a file name (what is exported and today's date),
// writes the file and says so in a message when it cannot. Cancelling the dialog, or the
// progress of a long export, writes nothing.
namespace ExportWindows {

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
