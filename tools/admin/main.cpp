// tillwise-admin: creates cash books (files, or books on a PostgreSQL server) and adds users,
// categories and accounts to them; backs books up, restores, checks and copies them.
// Every refusal is one line on standard error and a non-zero exit, and leaves the file as it was.
// A book protected with a password is opened with its password from a prompt without echo or
// from the first line of standard input (--password-stdin), never from the command line.

#include "app/Administration.h"
#include "app/Backup.h"
#include "app/BookCopy.h"
#include "app/BookPassword.h"
#include "app/Database.h"
#include "app/Export.h"
#include "app/Import.h"
#include "app/Money.h"
#include "app/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using Administration::AdminError;

// Exit status of a refusal. main returns it for any std::exception that reaches it, and verify
// returns it when the report is not good.
constexpr int ExitRefused = 1;
// Exit status of a command line that cannot be used. It is returned for no arguments at all, for
// --password-stdin with nothing else, and for every UsageError.
constexpr int ExitUsage = 2;

// Printed on standard output for --help or -h, on standard error when there are no arguments, and
// after the message of every UsageError. The adjacent string literals are joined by the compiler
// into one text, so a line may be split across two literals.
const char Usage[] =
    "usage:\n"
    "  tillwise-admin create BOOK [--user NAME] [--demo] [--entries N]\n"
    "                                                      (without --user: user qorel, password qorel)\n"
    "  tillwise-admin add-user BOOK ID NAME                (password from the terminal or standard input)\n"
    "  tillwise-admin add-category BOOK ID TAB NAME        (TAB: 1 Home, 2 Income, 3 Expense, 4 Review)\n"
    "  tillwise-admin add-account BOOK ID income|expense USER CATEGORY NAME [DESCRIPTION [CAPTION]]\n"
    "                                                      (\\n in CAPTION starts its second line)\n"
    "  tillwise-admin list BOOK\n"
    "  tillwise-admin set-password FILE                    (protects the book with a password of its own,\n"
    "                                                      from the terminal or standard input)\n"
    "  tillwise-admin remove-password FILE                 (back to the program's built-in key)\n"
    "  tillwise-admin backup BOOK [DEST]                   (DEST: a folder or a new file; without it the\n"
    "                                                      book's backup folder, old backups pruned)\n"
    "  tillwise-admin restore BACKUP FILE                  (FILE is backed up first)\n"
    "  tillwise-admin verify BOOK                          (integrity, format, counts, totals)\n"
    "  tillwise-admin copy SOURCE DEST                     (a whole book, file to server or server to file:\n"
    "                                                      ids, users and totals kept, compared afterwards)\n"
    "  tillwise-admin export BOOK USER FILE.csv [--account ID]\n"
    "                                                      (USER: an id or a name; the user's whole ledger\n"
    "                                                      as CSV, or the entries of one account)\n"
    "  tillwise-admin import BOOK USER ACCOUNT SOURCE.csv|SOURCE.ofx [--date-column N]\n"
    "        [--particulars-column N] [--amount-column N | --in-column N --out-column N]\n"
    "        [--date-order dmy|mdy|ymd] [--decimal .|,] [--delimiter ,|;|tab] [--no-header]\n"
    "        [--include-duplicates]\n"
    "                                                      (the bank's rows as entries of the user, in one\n"
    "                                                      transaction: ACCOUNT takes the rows none of the\n"
    "                                                      user's import rules places; columns count from "
    "1;\n"
    "                                                      what is not given is read from the file)\n"
    "  tillwise-admin --version\n"
    "\n"
    "BOOK is a book file, or a book on a PostgreSQL server: postgresql://HOST[:PORT]/DATABASE or any\n"
    "libpq connection string (\"service=NAME\"). The server's password comes from ~/.pgpass, the\n"
    "service file or the terminal, never from the command line.\n"
    "A book protected with a password asks for it on the terminal. With --password-stdin the\n"
    "book's password is the first line of standard input (before any other password).\n";

// Thrown for a command line that is wrong in form rather than a book that refuses. It holds only a
// message and does not derive from std::exception, so main's own handler for it is the only one
// that catches it. That handler prints the message, then Usage, and exits with ExitUsage.
struct UsageError
{
    QString message;
};

// Parses an argument as an int or throws UsageError, with what naming the argument in the message.
// For example, an ID of "12x" gives: ID must be a whole number, not "12x".
int toNumber(const QString &text, const char *what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw UsageError{
            QStringLiteral("%1 must be a whole number, not \"%2\".").arg(QLatin1String(what), text)};
    return value;
}

// The book's password is the first line of standard input.
bool bookPasswordFromInput = false;

// One line of standard input without its line end. Input that ends before a line starts
// gives no password and is refused; an empty line is the empty password, a valid one.
std::string readLine(const char *missing = "No password was given on standard input.")
{
    std::string line;
    if (!std::getline(std::cin, line))
        throw AdminError(QString::fromUtf8(missing));
    // A line that ends in CR LF, as in a file written on Windows, would otherwise keep the CR as
    // the last character of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Reads one line from the terminal without echo. The prompt goes to standard error, so standard
// output keeps only the command's results.
std::string readHidden(const char *prompt)
{
    // Echo goes off before the prompt shows, so that nothing typed at once is shown.
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // The guard puts back the saved terminal settings and prints the newline that the unechoed
    // Enter did not show. It runs on a normal return and also when readLine throws at end of
    // input, so the terminal is left as it was in both cases.
    const auto restore = qScopeGuard([&old] {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    });
    return readLine();
}

// Without echo on a terminal (asked twice), else one line of standard input.
QString readPassword(const QString &userName)
{
    // From a pipe only one line is read and there is no second line to compare with.
    if (!isatty(STDIN_FILENO))
        return QString::fromStdString(readLine());
    const std::string first =
        readHidden(QStringLiteral("Password for %1: ").arg(userName).toLocal8Bit().constData());
    const std::string second = readHidden("The same password again: ");
    // The two entries are compared before anything is written, so a mismatch leaves the book
    // unchanged.
    if (first != second)
        throw AdminError(QStringLiteral("The two passwords differ; nothing was changed."));
    return QString::fromStdString(first);
}

// The book, opened with the built-in key, else with its password: from the first line of
// standard input with --password-stdin, else from the terminal (three tries).
std::unique_ptr<Database> openBook(const QString &path)
{
    // With --password-stdin, only the line read here is tried and the built-in key is not. A wrong
    // password is a refusal at once, with no second try.
    if (bookPasswordFromInput) {
        const QByteArray key =
            QByteArray::fromStdString(readLine("No password of the cash book was given on standard input."));
        try {
            return Database::open(path, key);
        } catch (const WrongKeyError &) {
            throw AdminError(QStringLiteral("The password does not open the cash book \"%1\" (or the file is "
                                            "damaged); nothing was changed.")
                                 .arg(path));
        }
    }
    // Without the flag, the built-in key is tried first. A WrongKeyError leads to a prompt only
    // when standard input is a terminal. Errors other than WrongKeyError pass on to main.
    try {
        return Database::open(path);
    } catch (const WrongKeyError &e) {
        if (!isatty(STDIN_FILENO))
            throw AdminError(e.message() +
                             QStringLiteral(" Give its password on standard input with --password-stdin."));
    }
    // Three tries at most. Wrong tries 1 and 2 each print "The password is wrong." and ask again,
    // and a wrong third try throws. A right key on any try returns the opened book.
    for (int attempt = 1;; ++attempt) {
        const QByteArray key = QByteArray::fromStdString(
            readHidden(QStringLiteral("Password of the cash book %1: ").arg(path).toLocal8Bit().constData()));
        try {
            return Database::open(path, key);
        } catch (const WrongKeyError &) {
            if (attempt == 3)
                throw AdminError(
                    QStringLiteral("The password was wrong three times (or the file is damaged); "
                                   "nothing was changed."));
            std::fputs("The password is wrong.\n", stderr);
        }
    }
}

// Options after FILE may come in any order. --entries and --user take the argument that follows
// them. When either stands last with no value, its branch is skipped and the final else refuses
// it: "create b --user" gives: create does not know "--user".
int create(const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("create needs the FILE to make.")};
    Administration::NewBook book;
    book.path = args.at(0);
    bool askPassword = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--demo")) {
            book.exampleAccounts = true;
        } else if (args.at(i) == QLatin1String("--entries") && i + 1 < args.size()) {
            bool ok = false;
            // toLongLong must succeed and be non-negative. 0 is accepted and means no entries are
            // added.
            book.entries = args.at(++i).toLongLong(&ok);
            if (!ok || book.entries < 0)
                throw UsageError{
                    QStringLiteral("--entries needs a whole number of entries, not \"%1\".").arg(args.at(i))};
        } else if (args.at(i) == QLatin1String("--user") && i + 1 < args.size()) {
            book.userName = args.at(++i);
            askPassword = true;
        } else {
            throw UsageError{QStringLiteral("create does not know \"%1\".").arg(args.at(i))};
        }
    }
    // This is checked after every option has been parsed, so an unknown option is reported before
    // the flag is refused.
    if (bookPasswordFromInput)
        throw UsageError{QStringLiteral("create makes a book without a password of its own: protect it "
                                        "afterwards with set-password.")};
    // Only a positive count needs --demo: "--entries 0" without --demo passes this check.
    if (book.entries > 0 && !book.exampleAccounts)
        throw UsageError{QStringLiteral("--entries adds entries to the demo accounts: give --demo too.")};
    // Refused before a password is asked for; the rest is checked where the book is made.
    if (QFileInfo(book.path).isDir())
        throw AdminError(
            QStringLiteral("\"%1\" is a folder. Choose a file name for the cash book.").arg(book.path));
    // Both checks come before readPassword, so a path that is taken never leads to a password
    // prompt.
    if (QFile::exists(book.path))
        throw AdminError(
            QStringLiteral("The file \"%1\" already exists; nothing was changed.").arg(book.path));
    // Without --user no password is read, and the book gets the default user named in Usage.
    if (askPassword)
        book.password = readPassword(book.userName);

    QElapsedTimer clock;
    clock.start();
    // Progress is drawn only when standard error is a terminal. Each call rewrites the same line
    // with \r, so output redirected to a file gets no progress text.
    const bool tty = isatty(STDERR_FILENO);
    // The lambda holds book by reference and reads book.entries as the total each time, so it must
    // not outlive book. It only runs during createCashBook.
    book.progress = [&](qint64 done) {
        if (tty)
            std::fprintf(stderr, "\r  %lld of %lld entries", static_cast<long long>(done),
                         static_cast<long long>(book.entries));
    };
    Administration::createCashBook(book);
    // Ends the line that the progress output kept rewriting. It is printed only when there were
    // entries to count.
    if (tty && book.entries > 0)
        std::fputs("\n", stderr);
    const QString who = askPassword ? QStringLiteral("user %1").arg(book.userName)
                                    : QStringLiteral("user qorel, password qorel");
    // Elapsed milliseconds are shown as seconds with one decimal: 1200 ms prints as 1.2 s. The
    // qPrintable temporary inside the conditional lives until the end of the whole printf call.
    std::printf("Created %s (%s%s%s) in %.1f s\n", qPrintable(book.path), qPrintable(who),
                book.exampleAccounts ? ", demo accounts" : "",
                book.entries > 0 ? qPrintable(QStringLiteral(", %1 entries").arg(book.entries)) : "",
                clock.elapsed() / 1000.0);
    return 0;
}

int addUser(const QStringList &args)
{
    if (args.size() != 3)
        throw UsageError{QStringLiteral("add-user needs FILE ID NAME.")};
    // ID is parsed before the book is opened, so a malformed ID is refused without asking for any
    // password.
    const int id = toNumber(args.at(1), "ID");
    auto db = openBook(args.at(0));
    // The new user's password is read after the book is open. With --password-stdin, the first
    // line opens the book and the second line is the new user's password.
    const QString password = readPassword(args.at(2));
    Administration::addUser(*db, id, args.at(2), password);
    std::printf("Added user %d, %s\n", id, qPrintable(args.at(2)));
    return 0;
}

int addCategory(const QStringList &args)
{
    if (args.size() != 4)
        throw UsageError{QStringLiteral("add-category needs FILE ID TAB NAME.")};
    const int id = toNumber(args.at(1), "ID");
    auto db = openBook(args.at(0));
    // TAB is passed on as text, and what it may be is checked inside Administration::addCategory.
    Administration::addCategory(*db, id, args.at(2), args.at(3));
    // The ID is echoed as it was typed, not as parsed: an ID of 007 prints "Added category 007".
    std::printf("Added category %s, %s\n", qPrintable(args.at(1)), qPrintable(args.at(3)));
    return 0;
}

int addAccount(const QStringList &args)
{
    // Six to eight arguments, since DESCRIPTION and CAPTION are optional. args.value gives an
    // empty string for either one when it is missing.
    if (args.size() < 6 || args.size() > 8)
        throw UsageError{QStringLiteral("add-account needs FILE ID income|expense USER CATEGORY NAME "
                                        "[DESCRIPTION [CAPTION]].")};
    Administration::Account account;
    account.id = toNumber(args.at(1), "ID");
    // Only the exact lowercase words are accepted: "Income" is refused.
    if (args.at(2) != QLatin1String("income") && args.at(2) != QLatin1String("expense"))
        throw UsageError{
            QStringLiteral("The account type must be income or expense, not \"%1\".").arg(args.at(2))};
    account.income = args.at(2) == QLatin1String("income");
    account.userId = toNumber(args.at(3), "USER");
    account.categoryId = toNumber(args.at(4), "CATEGORY");
    account.name = args.at(5);
    account.description = args.value(6);
    // The two characters backslash and n, typed in the caption, become CR LF: "Food\nShop" becomes
    // Food, CR LF, Shop. A missing caption stays empty.
    account.menuCaption = args.value(7).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    // Every argument is checked before the book is opened, so bad input is refused before any
    // password prompt.
    auto db = openBook(args.at(0));
    Administration::addAccount(*db, account);
    std::printf("Added %s account %d, %s\n", account.income ? "income" : "expense", account.id,
                qPrintable(account.name));
    return 0;
}

int list(const QStringList &args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("list needs FILE.")};
    auto db = openBook(args.at(0));
    // The description is written exactly as returned, with no line end added.
    std::fputs(qPrintable(Administration::describe(*db)), stdout);
    return 0;
}

// Reads a new password for the book: twice without echo on a terminal, else one line.
QString readNewBookPassword()
{
    QString password;
    if (!isatty(STDIN_FILENO)) {
        password =
            QString::fromStdString(readLine("No new password of the cash book was given on standard input."));
    } else {
        const std::string first = readHidden("New password of the cash book: ");
        const std::string second = readHidden("The same password again: ");
        if (first != second)
            throw AdminError(QStringLiteral("The two passwords differ; nothing was changed."));
        password = QString::fromStdString(first);
    }
    // BookPassword::refusal gives an empty text when the password is acceptable, and otherwise the
    // reason it is not. The check applies both to a line from standard input and to one typed
    // twice.
    const QString refusal = BookPassword::refusal(password);
    if (!refusal.isEmpty())
        throw AdminError(refusal + QStringLiteral(" Nothing was changed."));
    return password;
}

// The one FILE of a command that encrypts the book anew, opened; refused when read-only.
std::unique_ptr<Database> openBookToReKey(const QStringList &args, const char *command)
{
    // The book is opened with its current key, and read-only is checked before any new password is
    // asked for.
    if (args.size() != 1)
        throw UsageError{QStringLiteral("%1 needs FILE.").arg(QLatin1String(command))};
    auto db = openBook(args.at(0));
    if (db->isReadOnly())
        throw AdminError(
            QStringLiteral("The cash book \"%1\" is read-only: nothing was changed.").arg(args.at(0)));
    return db;
}

int setPassword(const QStringList &args)
{
    auto db = openBookToReKey(args, "set-password");
    // The new password is read after the book is open. With --password-stdin, the first line is
    // the current password and the second is the new one.
    const QString password = readNewBookPassword();
    // The book is rekeyed with the UTF-8 bytes of the password.
    db->rekey(password.toUtf8());
    std::printf("%s is now protected with its new password (%s).\n", qPrintable(args.at(0)),
                qPrintable(BookPassword::strengthText(password).toLower()));
    return 0;
}

int removePassword(const QStringList &args)
{
    auto db = openBookToReKey(args, "remove-password");
    // Read before rekey. It only chooses which message is printed, because rekey runs whether or
    // not the book had a password.
    const bool had = db->hasPassword();
    db->rekey({});
    std::printf(had ? "%s has no password of its own any more.\n" : "%s had no password of its own.\n",
                qPrintable(args.at(0)));
    return 0;
}

// The key of a book to copy or check: the built-in key, or the book's password (the first line
// of standard input with --password-stdin, else asked on the terminal). Only the first page is
// tried with it, so that a damaged book can still be checked and copied.
QByteArray bookKey(const QString &path)
{
    // Opens the book read-only only to test the key, and drops the result at once. Exceptions
    // other than DatabaseError and WrongKeyError are not caught here and reach main.
    const auto opens = [&path](const QByteArray &key) {
        try {
            Database::openPlain(path, key, Database::Plain::ReadOnly);
        } catch (const WrongKeyError &) {
            return false;
        } catch (const DatabaseError &) {
            // Not a question of the key: the command itself says what is wrong with the file.
        }
        return true;
    };
    // Same order as openBook: the line from standard input alone when the flag is given, otherwise
    // the built-in key first, and then the terminal.
    if (bookPasswordFromInput) {
        const QByteArray key =
            QByteArray::fromStdString(readLine("No password of the cash book was given on standard input."));
        if (!opens(key))
            throw AdminError(QStringLiteral("The password does not open the cash book \"%1\" (or the file is "
                                            "damaged); nothing was changed.")
                                 .arg(path));
        return key;
    }
    if (opens(Database::builtInKey()))
        return Database::builtInKey();
    // Without a terminal there is no way to ask, so the refusal names --password-stdin.
    if (!isatty(STDIN_FILENO))
        throw AdminError(QStringLiteral("The cash book \"%1\" does not open with the program's key. If it is "
                                        "protected with a password, give it on standard input with "
                                        "--password-stdin.")
                             .arg(path));
    for (int attempt = 1;; ++attempt) {
        const QByteArray key = QByteArray::fromStdString(
            readHidden(QStringLiteral("Password of the cash book %1: ").arg(path).toLocal8Bit().constData()));
        if (opens(key))
            return key;
        if (attempt == 3)
            throw AdminError(QStringLiteral("The password was wrong three times (or the file is damaged); "
                                            "nothing was changed."));
        std::fputs("The password is wrong.\n", stderr);
    }
}

// The password a server asks for, when it asks (else none): the first line of standard input
// with --password-stdin, else from the terminal (three tries).
QByteArray serverPassword(const QString &location)
{
    // Any DatabaseError other than WrongKeyError counts as accepted, so a connection that fails
    // for another reason is reported by the command itself.
    const auto accepted = [&location](const QByteArray &password) {
        try {
            Database::open(location, password, Database::Access::ReadOnly);
        } catch (const WrongKeyError &) {
            return false;
        } catch (const DatabaseError &) {
            // Not a question of the password: the command itself says what is wrong.
        }
        return true;
    };
    // Without the flag, no password is tried first. When the server accepts that, for example with
    // ~/.pgpass, nothing is asked and an empty password is returned. With the flag, no empty
    // attempt is made and a line of standard input is always read.
    if (!bookPasswordFromInput && accepted({}))
        return {};
    if (bookPasswordFromInput) {
        const QByteArray password =
            QByteArray::fromStdString(readLine("No password of the server was given on standard input."));
        if (!accepted(password))
            throw AdminError(
                QStringLiteral("The password was not accepted by the server of \"%1\"; nothing was changed.")
                    .arg(location));
        return password;
    }
    if (!isatty(STDIN_FILENO))
        throw AdminError(
            QStringLiteral("The server of \"%1\" asks for a password: keep it in ~/.pgpass, or give "
                           "it on standard input with --password-stdin.")
                .arg(location));
    for (int attempt = 1;; ++attempt) {
        const QByteArray password = QByteArray::fromStdString(readHidden(
            QStringLiteral("Password for the server of %1: ").arg(location).toLocal8Bit().constData()));
        if (accepted(password))
            return password;
        if (attempt == 3)
            throw AdminError(QStringLiteral("The password was wrong three times; nothing was changed."));
        std::fputs("The password is wrong.\n", stderr);
    }
}

// What opens the book: a file's key, or the password its server asks for.
QByteArray keyOf(const QString &book)
{
    // Chooses by location alone: a server location gets a password for the server, anything else
    // gets a file key through bookKey.
    return Database::isServerLocation(book) ? serverPassword(book) : bookKey(book);
}

int copy(const QStringList &args)
{
    if (args.size() != 2)
        throw UsageError{QStringLiteral("copy needs SOURCE and DEST.")};
    const QString &source = args.at(0), &destination = args.at(1);
    // A source file must exist and be a regular file. A server source is not checked here.
    if (!Database::isServerLocation(source) && !QFileInfo(source).isFile())
        throw AdminError(QStringLiteral("The book \"%1\" does not exist.").arg(source));
    // A destination file must not exist in any form, not even as a folder.
    if (!Database::isServerLocation(destination) && QFileInfo::exists(destination))
        throw AdminError(
            QStringLiteral("The file \"%1\" already exists; nothing was changed.").arg(destination));
    // Every password is gathered before the copy starts: the source's first, then the
    // destination's. With --password-stdin and two servers, line one is the source's and line two
    // the destination's.
    const QByteArray sourceKey = keyOf(source);
    // A file destination is opened with the program's built-in key, so a copied file has no
    // password of its own even when the source had one.
    const QByteArray destinationKey =
        Database::isServerLocation(destination) ? serverPassword(destination) : Database::builtInKey();
    QElapsedTimer clock;
    clock.start();
    const bool tty = isatty(STDERR_FILENO);
    // The callback receives the entries done and the total, and redraws one terminal line as in
    // create.
    const BookCopy::Counts counts =
        BookCopy::copy(source, sourceKey, destination, destinationKey, [tty](qint64 done, qint64 total) {
            if (tty)
                std::fprintf(stderr, "\r  %lld of %lld entries", static_cast<long long>(done),
                             static_cast<long long>(total));
        });
    if (tty)
        std::fputs("\n", stderr);
    std::printf("Copied %s to %s: %lld user(s), %lld categories, %lld accounts, %lld entries, %lld deleted "
                "entries; every row compared, totals computed anew (%.1f s)\n",
                qPrintable(source), qPrintable(destination), static_cast<long long>(counts.users),
                static_cast<long long>(counts.categories), static_cast<long long>(counts.accounts),
                static_cast<long long>(counts.entries), static_cast<long long>(counts.deletedEntries),
                clock.elapsed() / 1000.0);
    return 0;
}

int backup(const QStringList &args)
{
    // One or two arguments: BOOK, and an optional DEST.
    if (args.isEmpty() || args.size() > 2)
        throw UsageError{QStringLiteral("backup needs FILE and at most one DEST.")};
    const QString book = args.at(0);
    if (!Database::isServerLocation(book) && !QFileInfo(book).isFile())
        throw AdminError(QStringLiteral("The book \"%1\" does not exist.").arg(book));
    // The key is obtained before anything is written, so a wrong password leaves no partial
    // backup.
    const QByteArray key = keyOf(book);
    const bool tty = isatty(STDERR_FILENO);
    // The progress for a backup counts pages, not entries.
    const Backup::Progress progress = [tty](int done, int total) {
        if (tty)
            std::fprintf(stderr, "\r  %d of %d pages", done, total);
    };
    QString made;
    // A DEST that is not an existing folder is taken as the exact name of the new file and must
    // not exist. An existing folder as DEST gets a file made by Backup::make from the current
    // time.
    if (args.size() == 2 && !QFileInfo(args.at(1)).isDir()) {
        made = args.at(1);
        if (QFileInfo::exists(made))
            throw AdminError(
                QStringLiteral("The file \"%1\" already exists; nothing was changed.").arg(made));
        Backup::copyChecked(book, key, made, progress);
    } else {
        const QString folder = args.size() == 2 ? args.at(1) : Backup::folderFor(book);
        made = Backup::make(book, key, folder, QDateTime::currentDateTime(), progress);
        // Pruning happens only in the book's own backup folder, when no DEST was given. A folder
        // named on the command line is never pruned here.
        if (args.size() == 1)
            Backup::prune(folder);
    }
    if (tty)
        std::fputs("\n", stderr);
    std::printf("Backed up %s to %s\n", qPrintable(book), qPrintable(made));
    return 0;
}

int restore(const QStringList &args)
{
    if (args.size() != 2)
        throw UsageError{QStringLiteral("restore needs BACKUP FILE.")};
    // The second argument is the book to replace. Its backup folder keeps the book as it was
    // before the restore.
    const QString book = args.at(1);
    const QString folder = Backup::folderFor(book);
    if (Database::isServerLocation(book))
        Backup::restore(args.at(0), book, {}, folder); // refuses with the way to do it
    // The key is the one of the book being replaced, obtained through bookKey, not the key of the
    // backup.
    Backup::restore(args.at(0), book, bookKey(book), folder);
    std::printf("Restored %s from %s (the book as it was is kept in %s)\n", qPrintable(book),
                qPrintable(args.at(0)), qPrintable(folder));
    return 0;
}

int verify(const QStringList &args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("verify needs FILE.")};
    // keyOf tests only the first page for a file, so a damaged book still gets a report. The
    // report is printed in stages: integrity and format when the book is readable, and counts and
    // totals when its format version is known.
    const Backup::Report report = Backup::verify(args.at(0), keyOf(args.at(0)));
    std::printf(Database::isServerLocation(report.path) ? "Book: %s\n" : "File: %s\n",
                qPrintable(report.path));
    if (report.readable) {
        std::printf("Integrity: %s\n",
                    report.intact ? "ok"
                                  : qPrintable(QStringLiteral("damaged (%1)").arg(report.integrityText)));
        std::printf("Format: %d (this program reads up to %d)\n", report.schemaVersion,
                    Schema::CurrentVersion);
    }
    if (report.versionKnown) {
        std::printf("Users: %lld\nAccounts: %lld\nEntries: %lld\nDeleted entries: %lld\n",
                    static_cast<long long>(report.users), static_cast<long long>(report.accounts),
                    static_cast<long long>(report.entries), static_cast<long long>(report.deletedEntries));
        // The totals are stored in units and turned into Money only for display.
        std::printf("Income: %s\nExpense: %s\n",
                    qPrintable(Money::fromUnits(report.totalIncome).toPlainString()),
                    qPrintable(Money::fromUnits(report.totalExpense).toPlainString()));
        std::printf("Running totals: %s\n",
                    report.totalsMatch ? "match the entries" : "DIFFER from the entries");
    }
    // A good report returns 0. Otherwise each entry of report.faults goes to standard error, their
    // count goes to standard output, and the exit is ExitRefused.
    if (report.good()) {
        std::printf("Result: good\n");
        return 0;
    }
    for (const QString &fault : report.faults)
        std::fprintf(stderr, "tillwise-admin: %s\n", qPrintable(fault));
    std::printf("Result: %lld fault(s)\n", static_cast<long long>(report.faults.size()));
    return ExitRefused;
}

// The user of an id or a name; refused when the book has no such user.
int userOf(Database &db, const QString &user)
{
    // Text that parses as a whole number is taken as an id. A user named "12" is therefore looked
    // up as id 12, and can only be chosen by that user's id.
    bool isId = false;
    const int id = user.toInt(&isId);
    Statement find = db.prepare(isId ? QStringLiteral("SELECT UserID FROM tblUsers WHERE UserID = ?")
                                     : QStringLiteral("SELECT UserID FROM tblUsers WHERE UserName = ?"));
    find.bind({isId ? QVariant(id) : QVariant(user)});
    if (!find.step())
        throw AdminError(QStringLiteral("The book has no user \"%1\"; nothing was written.").arg(user));
    // The id is read as a 64-bit value and narrowed to int.
    const int found = int(find.int64(0));
    // A second row means the name is shared by more than one user, and the command asks for an id
    // instead.
    if (find.step())
        throw AdminError(
            QStringLiteral("The book has more than one user named \"%1\": give the user's id.").arg(user));
    return found;
}

int exportCsv(QStringList args)
{
    std::optional<int> account;
    // Only the first --account and its value are removed. A second --account would stay in args
    // and make the count wrong, so it is refused as "export needs BOOK USER FILE."
    if (const qsizetype at = args.indexOf(QStringLiteral("--account")); at >= 0) {
        if (at + 1 >= args.size())
            throw UsageError{QStringLiteral("--account needs the account's ID.")};
        account = toNumber(args.at(at + 1), "ID");
        args.remove(at, 2);
    }
    if (args.size() != 3)
        throw UsageError{QStringLiteral("export needs BOOK USER FILE.")};
    const QString &file = args.at(2);
    // The output file is checked before the book is opened, so a taken name never leads to a
    // password prompt.
    if (QFileInfo::exists(file))
        throw AdminError(QStringLiteral("The file \"%1\" already exists; nothing was written.").arg(file));
    auto db = openBook(args.at(0));
    const int user = userOf(*db, args.at(1));
    qint64 written = 0;
    if (account) {
        written = Export::accountEntries(*db, user, *account, file);
    } else {
        const bool tty = isatty(STDERR_FILENO);
        // The callback keeps the last done count it was given, and that count is what is printed.
        // If the callback is never called, written stays 0. It returns true on every call.
        Export::ledger(*db, user, file, [tty, &written](qint64 done, qint64 total) {
            written = done;
            if (tty)
                std::fprintf(stderr, "\r  %lld of %lld entries", static_cast<long long>(done),
                             static_cast<long long>(total));
            return true;
        });
        if (tty)
            std::fputs("\n", stderr);
    }
    std::printf("Exported %lld entries to %s\n", static_cast<long long>(written), qPrintable(file));
    return 0;
}

// The value after an option, taken out of the arguments; empty when the option is not there.
QString takeOption(QStringList &args, const QString &option)
{
    // Removes the option and its value from args. A second use of the same option is found after
    // the first is removed: "--decimal , --decimal ." is refused as given twice. An empty value
    // comes back the same as an absent option.
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return {};
    if (at + 1 >= args.size())
        throw UsageError{QStringLiteral("%1 needs a value.").arg(option)};
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    if (args.contains(option))
        throw UsageError{QStringLiteral("%1 is given twice.").arg(option)};
    return value;
}

// A column as counted by people (1 is the first), as an index.
int columnOf(const QString &option, const QString &text)
{
    // Turns a column counted from 1 into an index: "3" gives 2, and "0" is refused.
    const int column = toNumber(text, "A column");
    if (column < 1)
        throw UsageError{QStringLiteral("%1 counts from 1.").arg(option)};
    return column - 1;
}

int importEntries(QStringList args)
{
    // Flags without values are removed wherever they stand, then the options with values. What is
    // left must be exactly the four positional arguments, and none of them may start with --.
    const bool includeDuplicates = args.removeAll(QStringLiteral("--include-duplicates")) > 0;
    const bool noHeader = args.removeAll(QStringLiteral("--no-header")) > 0;
    const QString delimiterText = takeOption(args, QStringLiteral("--delimiter"));
    const QString orderText = takeOption(args, QStringLiteral("--date-order"));
    const QString decimalText = takeOption(args, QStringLiteral("--decimal"));
    QStringList columnOptions;
    for (const char *option :
         {"--date-column", "--particulars-column", "--amount-column", "--in-column", "--out-column"})
        columnOptions << QString::fromLatin1(option);
    // Holds option and value pairs, always in the fixed order of columnOptions, whatever order the
    // command line used.
    QStringList columnArgs;
    for (const QString &option : std::as_const(columnOptions)) {
        const QString value = takeOption(args, option);
        if (!value.isEmpty())
            columnArgs << option << value;
    }
    if (args.size() != 4)
        throw UsageError{QStringLiteral("import needs BOOK USER ACCOUNT SOURCE.")};
    for (const QString &arg : std::as_const(args))
        if (arg.startsWith(QLatin1String("--")))
            throw UsageError{QStringLiteral("There is no option \"%1\" of import.").arg(arg)};
    const int accountId = toNumber(args.at(2), "ACCOUNT");
    const QString source = args.at(3);

    // 0 means no delimiter was given, and readCsv receives 0 in that case. Both the word tab and
    // the two typed characters \t select a tab.
    char delimiter = 0;
    if (delimiterText == QLatin1String("tab") || delimiterText == QLatin1String("\\t"))
        delimiter = '\t';
    else if (delimiterText == QLatin1String(",") || delimiterText == QLatin1String(";"))
        delimiter = delimiterText.at(0).toLatin1();
    else if (!delimiterText.isEmpty())
        throw UsageError{
            QStringLiteral("--delimiter is \",\", \";\" or tab, not \"%1\".").arg(delimiterText)};
    if (!decimalText.isEmpty() && decimalText != QLatin1String(".") && decimalText != QLatin1String(","))
        throw UsageError{QStringLiteral("--decimal is \".\" or \",\", not \"%1\".").arg(decimalText)};
    // Left empty when no order is given, so the order detected from the file stays in use.
    std::optional<ImportFile::DateOrder> order;
    if (orderText == QLatin1String("dmy"))
        order = ImportFile::DateOrder::DayMonthYear;
    else if (orderText == QLatin1String("mdy"))
        order = ImportFile::DateOrder::MonthDayYear;
    else if (orderText == QLatin1String("ymd"))
        order = ImportFile::DateOrder::YearMonthDay;
    else if (!orderText.isEmpty())
        throw UsageError{QStringLiteral("--date-order is dmy, mdy or ymd, not \"%1\".").arg(orderText)};

    std::vector<ImportFile::StatementLine> lines;
    try {
        if (ImportFile::isOfx(source)) {
            // An OFX file accepts none of the CSV options, not even --no-header. Only
            // --include-duplicates still applies to it.
            if (!columnArgs.isEmpty() || delimiter || !decimalText.isEmpty() || order || noHeader)
                throw UsageError{QStringLiteral("An OFX file has no columns to choose.")};
            lines = ImportFile::readOfx(source);
        } else {
            const ImportFile::CsvTable table = ImportFile::readCsv(source, delimiter);
            // The layout is detected from the file first, and the options then override single
            // fields of that layout.
            ImportFile::Mapping mapping = ImportFile::detectMapping(table);
            if (noHeader)
                mapping.header = false;
            // Steps through columnArgs two at a time. The chained conditional picks the field
            // named by the option, and the last branch serves --out-column because it is the only
            // option left. For a file with 3 columns, --amount-column 4 gives index 3 and is
            // refused.
            for (qsizetype i = 0; i < columnArgs.size(); i += 2) {
                const QString &option = columnArgs.at(i);
                int *column = option == QLatin1String("--date-column")          ? &mapping.date
                              : option == QLatin1String("--particulars-column") ? &mapping.particulars
                              : option == QLatin1String("--amount-column")      ? &mapping.amount
                              : option == QLatin1String("--in-column")          ? &mapping.in
                                                                                : &mapping.out;
                *column = columnOf(option, columnArgs.at(i + 1));
                if (*column >= table.columns)
                    throw UsageError{
                        QStringLiteral("%1: the file has %2 columns.").arg(option).arg(table.columns)};
            }
            // One amount column, or money in and out apart: the one given wins.
            if (columnArgs.contains(QStringLiteral("--amount-column"))) {
                if (columnArgs.contains(QStringLiteral("--in-column")) ||
                    columnArgs.contains(QStringLiteral("--out-column")))
                    throw UsageError{
                        QStringLiteral("Give --amount-column, or --in-column and --out-column.")};
                // -1 clears the detected columns of the other kind, so a detected in/out layout
                // does not remain next to a chosen amount column.
                mapping.in = mapping.out = -1;
            } else if (columnArgs.contains(QStringLiteral("--in-column")) ||
                       columnArgs.contains(QStringLiteral("--out-column"))) {
                if (!columnArgs.contains(QStringLiteral("--in-column")) ||
                    !columnArgs.contains(QStringLiteral("--out-column")))
                    throw UsageError{QStringLiteral("--in-column and --out-column go together.")};
                mapping.amount = -1;
            }
            if (order)
                mapping.order = *order;
            if (!decimalText.isEmpty())
                mapping.decimal = decimalText.at(0);
            // The notice goes to standard output before any lines are read from the table.
            if (table.latin1)
                std::printf("The file is not UTF-8: read as Latin-1.\n");
            lines = ImportFile::statementLines(table, mapping);
        }
    } catch (const ImportFile::ImportError &e) {
        throw AdminError(e.message());
    }

    // The source is read and mapped before the book is opened, so a bad file is refused before any
    // password prompt.
    auto db = openBook(args.at(0));
    if (db->isReadOnly())
        throw AdminError(db->readOnlyText());
    const int user = userOf(*db, args.at(1));
    // The plan is built from the user's import rules. Rows that no rule places go to accountId.
    Import::Plan plan = Import::prepare(*db, user, lines, accountId, Import::loadRules(user));
    // Ticking every row also imports the rows that the plan marked as duplicates, so none is
    // counted as skipped.
    if (includeDuplicates)
        for (Import::Row &row : plan.rows)
            row.ticked = true;
    for (const Import::Refused &refused : plan.refused)
        std::printf("Line %lld refused: %s\n", static_cast<long long>(refused.line),
                    qPrintable(refused.reason));
    // The number of duplicates is taken before the change is built from the plan.
    const qint64 skipped = includeDuplicates ? 0 : plan.duplicates();
    // The change is tested before use. When there is none, nothing is written and imported stays
    // 0.
    auto change = Import::change(user, plan);
    qint64 imported = 0;
    if (change) {
        const bool tty = isatty(STDERR_FILENO);
        change->setProgress([tty](qint64 done, qint64 total) {
            if (tty)
                std::fprintf(stderr, "\r  %lld of %lld entries", static_cast<long long>(done),
                             static_cast<long long>(total));
            return true;
        });
        // All entries are written inside one transaction. If apply throws, commit is never
        // reached.
        Database::Transaction transaction(*db);
        change->apply(*db);
        transaction.commit();
        if (tty)
            std::fputs("\n", stderr);
        imported = change->count();
    }
    std::printf("Imported %lld entries, skipped %lld as duplicates, refused %lld rows.\n",
                static_cast<long long>(imported), static_cast<long long>(skipped),
                static_cast<long long>(plan.refused.size()));
    // The summary line is printed first. If nothing was imported, for example when every row was a
    // duplicate, the command still ends as a refusal with exit status 1.
    if (imported == 0)
        throw AdminError(QStringLiteral("Nothing could be imported from \"%1\".").arg(source));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication is needed for arguments(), which returns the command line as QStrings.
    QCoreApplication application(argc, argv);
    // mid(1) drops the program name.
    QStringList args = QCoreApplication::arguments().mid(1);
    // --version and -v count only when they are the sole argument.
    if (args.size() == 1 &&
        (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-v"))) {
        std::printf("tillwise-admin %s\n", PROJECT_VERSION);
        return 0;
    }
    // With no arguments, Usage goes to standard error and the exit is ExitUsage. With --help or -h
    // first, Usage goes to standard output and the exit is 0, whatever follows.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(Usage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? ExitUsage : 0;
    }
    // --password-stdin may stand anywhere and any number of times. Every copy is removed before
    // the command is taken, so "--password-stdin" alone leaves nothing and prints Usage.
    bookPasswordFromInput = args.removeAll(QStringLiteral("--password-stdin")) > 0;
    if (args.isEmpty()) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create"))
            return create(args);
        if (command == QLatin1String("add-user"))
            return addUser(args);
        if (command == QLatin1String("add-category"))
            return addCategory(args);
        if (command == QLatin1String("add-account"))
            return addAccount(args);
        if (command == QLatin1String("list"))
            return list(args);
        if (command == QLatin1String("set-password"))
            return setPassword(args);
        if (command == QLatin1String("remove-password"))
            return removePassword(args);
        if (command == QLatin1String("backup"))
            return backup(args);
        if (command == QLatin1String("restore"))
            return restore(args);
        if (command == QLatin1String("verify"))
            return verify(args);
        if (command == QLatin1String("copy"))
            return copy(args);
        if (command == QLatin1String("export"))
            return exportCsv(args);
        if (command == QLatin1String("import"))
            return importEntries(args);
        throw UsageError{QStringLiteral("There is no command \"%1\".").arg(command)};
    } catch (const UsageError &e) {
        std::fprintf(stderr, "tillwise-admin: %s\n%s", qPrintable(e.message), Usage);
        return ExitUsage;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tillwise-admin: %s\n", e.what());
        return ExitRefused;
    }
}
