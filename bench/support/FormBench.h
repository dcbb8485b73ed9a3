#pragma once

#include <QString>
#include <memory>

class frmEntry;

// What the benchmarks of the windows share: the book opened as the program opens it after the
// log-in, the entry form of an account, and a main that runs the benchmarks with the widgets
// ready (offscreen unless QT_QPA_PLATFORM says otherwise).

// Opens the book (a file or a server address) as the program's connection, with user 1 signed
// in, the currency Rs. and PKR, the accounts and the grand totals loaded.
void openAsTheProgram(const QString &book);
// The entry form of the account, loaded, kept when it closes.
std::unique_ptr<frmEntry> entryForm(int account, bool income);
// Runs the benchmarks the command line names inside a QApplication with the program's style.
int runWindowBenchmarks(int argc, char **argv);
