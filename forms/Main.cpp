#include "forms/Main.h"

#include "app/Module1.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"

void Main()
{
    using namespace Module1;
    try {
        OpenConnection();
        GetTotals();

        frmLogIn logIn;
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
