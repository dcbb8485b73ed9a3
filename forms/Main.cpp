#include "forms/Main.h"

#include "app/BookLocation.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "forms/AutoBackup.h"
#include "forms/BookSafety.h"
#include "forms/UndoKeys.h"
#include "forms/frmBookPassword.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"
#include "forms/frmWelcome.h"

#include <QFileInfo>
#include <utility>

namespace {
// The name to fill in at the next log-in (the first user of a book just made).
QString nextLogInName;

bool isPortableBook(const QString &path)
{
    return QFileInfo(path).absoluteFilePath() == QFileInfo(BookLocation::portableBook()).absoluteFilePath();
}

// The book opened: with the built-in key (or the key it had until Logout), else with its
// password, asked for; a damaged book is offered to be restored from its newest good backup
// first. False when that was given up (said already, or cancelled quietly).
bool openTheBook()
{
    try {
        Module1::OpenConnection();
        return true;
    } catch (const WrongKeyError &) {
    } catch (const DatabaseError &e) {
        if (!BookSafety::offerRestoreAtOpen(Module1::DatabasePath(), e.message()))
            throw;
        Module1::OpenConnection();
        return true;
    }
    Module1::DbConnection.reset();
    frmBookPassword prompt(Module1::DatabasePath());
    return prompt.exec() == QDialog::Accepted && Module1::DbConnection;
}

// A read-only book is said once per run, when it is first opened.
void sayWhenReadOnly()
{
    using namespace Module1;
    if (!DbConnection->isReadOnly() || ReadOnlyBookAnnounced == DatabasePath())
        return;
    ReadOnlyBookAnnounced = DatabasePath();
    Platform::instance().message(
        Platform::Icon::Information, ApplicationTitle,
        QStringLiteral("The cash book \"%1\" is read-only: you can look at everything in it, but nothing can "
                       "be posted or changed.")
            .arg(DatabasePath()));
}
} // namespace

void Main()
{
    using namespace Module1;
    // Whatever way the program ends, a book changed since its last backup is backed up first.
    BeforeProgramEnds = [] { AutoBackup::instance().atBookClose(); };
    // What was done can be undone only by the user who did it, in the book it was done in.
    History::instance().clear();
    try {
        if (!openTheBook()) {
            EndProgram();
            return;
        }
        sayWhenReadOnly();
        // A portable copy is found beside the program every time; any other book is the one
        // to come back to.
        if (!isPortableBook(DatabasePath()))
            BookLocation::rememberBook(DatabasePath());
        GetTotals();

        // The full check of the book runs beside the log-in and speaks only of a fault.
        BookSafety::BackgroundCheck::instance().start(DatabasePath(), DbConnection->key());
        frmLogIn logIn;
        logIn.setUserName(std::exchange(nextLogInName, QString()));
        logIn.exec();
        if (ProgramEnding)
            return;
        if (!logIn.Authenticated) {
            EndProgram();
            return;
        }
        CurrentUserID = logIn.iUserID;

        const QString currency = Settings::GetSetting(QString::number(CurrentUserID),
                                                      QStringLiteral("Currency"), QStringLiteral("Rs.,PKR"));
        CurrencyPrefix = GetPrefix(currency, QStringLiteral(","));
        CurrencySuffix = GetSuffix(currency, QStringLiteral(","));

        frmMain::instance().showMainWindow();
        AutoBackup::instance().dailyIfDue();
    } catch (const std::exception &e) {
        Platform::instance().message(Platform::Icon::Information, ApplicationTitle,
                                     QString::fromUtf8(e.what()));
        EndProgram();
    }
}

void StartProgram(const QString &databaseOption)
{
    UndoKeys::install();
    QString book = databaseOption;
    if (book.isEmpty())
        book = BookLocation::find();
    if (book.isEmpty()) {
        frmWelcome welcome;
        if (welcome.exec() != QDialog::Accepted) {
            Module1::EndProgram();
            return;
        }
        book = welcome.bookPath();
        nextLogInName = welcome.userName();
    }
    Module1::SetDatabasePath(book);
    Main();
}

void SwitchBook(const QString &path)
{
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(Module1::DatabasePath()).absoluteFilePath())
        AutoBackup::instance().atBookClose();
    frmMain::instance().hide();
    Module1::SetDatabasePath(path);
    Main();
}
