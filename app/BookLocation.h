#pragma once

#include <QString>

// Where the program finds its cash book when the command line names none, in this order:
//   1. Main.mdb beside the program, when that file exists (a portable copy);
//   2. the book this machine user opened last, when it still exists;
//   3. the default book in the user's data folder ($XDG_DATA_HOME/tillwise/Main.mdb,
//      normally ~/.local/share/tillwise/Main.mdb), when it exists.
// With none of them the program offers to make a new book or to open another one.
namespace BookLocation {

// Main.mdb in the program's folder.
QString portableBook();
// Main.mdb in the user's data folder; the place a new book is offered first.
QString defaultBook();

// The book last opened, as the settings store holds it; empty when there is none.
QString lastBook();
// Remembers the book as the one last opened (an absolute path), and writes the store at once.
void rememberBook(const QString &path);

// The book to open without a --database option, by the order above; empty when none exists.
QString find();

} // namespace BookLocation
