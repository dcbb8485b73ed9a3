#pragma once

#include <QString>

// Start-up, and the way back in after Logout: opens the database, computes the totals, signs
// a user in and shows the main window. Any failure is shown in one message and ends the
// program; so does closing the log-in dialog, silently.
void Main();

// The program's start: the book named on the command line (databaseOption, when not empty)
// or else the one BookLocation finds; without either, the Welcome window makes or opens
// one, and cancelling it ends the program quietly. Then Main().
void StartProgram(const QString &databaseOption);

// Signs out and opens another book: Logout, with that book from now on (and remembered).
void SwitchBook(const QString &path);
