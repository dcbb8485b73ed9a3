#include "forms/Main.h"

#include "app/BookLocation.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "forms/UndoKeys.h"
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
} // namespace

void Main()
{
    using namespace Module1;
    // What was done can be undone only by the user who did it, in the book it was done in.
    History::instance().clear();
    try {
        OpenConnection();
        // A portable copy is found beside the program every time; any other book is the one
        // to come back to.
        if (!isPortableBook(DatabasePath()))
            BookLocation::rememberBook(DatabasePath());
        GetTotals();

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
    frmMain::instance().hide();
    Module1::SetDatabasePath(path);
    Main();
}
