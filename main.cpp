#include "forms/Main.h"
#include "app/Module1.h"
#include "forms/DesktopPlatform.h"
#include "forms/FormStyle.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory Tillwise"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    // The program ends itself (Exit, closing the main window or the log-in); a hidden main
    // window during Logout must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Quillory Tillwise, a desktop cash book."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The cash book file to open (default: Main.mdb beside the program)."),
        QStringLiteral("PATH"));
    options.addOption(database);
    options.process(application);
    if (options.isSet(database))
        Module1::SetDatabasePath(options.value(database));

    DesktopPlatform platform;
    Platform::install(&platform);
    FormStyle::applyApplicationStyle();

    Main();
    return QApplication::exec();
}
