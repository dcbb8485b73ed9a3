#include "forms/Main.h"
#include "app/Module1.h"
#include "forms/DesktopPlatform.h"
#include "forms/FormStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

namespace {

// The command line: --help, --version, --database PATH and --read-only.
struct Options
{
    QCommandLineParser parser;
    QCommandLineOption database{QStringLiteral("database"),
                                QStringLiteral("Open this cash book file; it must exist."),
                                QStringLiteral("PATH")};
    QCommandLineOption readOnly{
        QStringLiteral("read-only"),
        QStringLiteral("Open the cash book read-only: nothing can be posted or changed.")};
    Options()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Quillory Tillwise, a desktop cash book.\n\n"
            "Without --database the cash book is, in this order: Main.mdb beside the program\n"
            "when that file exists (a portable copy); the book you opened last; the default\n"
            "book $XDG_DATA_HOME/tillwise/Main.mdb (normally ~/.local/share/tillwise/Main.mdb).\n"
            "When there is none, a Welcome window makes a new book or opens another one."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(database);
        parser.addOption(readOnly);
    }
};

// --help and --version only print, so they must work where there is no display.
bool onlyPrints(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillory Tillwise"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
}

} // namespace

int main(int argc, char *argv[])
{
    if (onlyPrints(argc, argv)) {
        QCoreApplication application(argc, argv);
        nameTheApplication();
        Options options;
        options.parser.process(application); // prints and ends the process
        return 0;
    }

    QApplication application(argc, argv);
    nameTheApplication();
    // The program ends itself (Exit, closing the main window or the log-in); a hidden main
    // window during Logout must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quillory.Tillwise"));

    Options options;
    options.parser.process(application);

    DesktopPlatform platform;
    Platform::install(&platform);
    FormStyle::applyApplicationStyle();

    Module1::OpenBooksReadOnly = options.parser.isSet(options.readOnly);
    StartProgram(options.parser.value(options.database));
    return QApplication::exec();
}
