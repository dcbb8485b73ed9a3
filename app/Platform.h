#pragma once

#include <QString>
#include <QUrl>

// The program's window on the desktop: message boxes, the browser, other programs and the
// end of the process. Everything that leaves the program goes through here, so that tests
// can install a recording fake instead of the real desktop.
class Platform
{
public:
    enum class Icon { None, Information, Exclamation, Critical };

    virtual ~Platform();

    // A modal message box with one OK button.
    virtual void message(Icon icon, const QString &title, const QString &text) = 0;
    // A modal question with Yes and No buttons, No the default; true for Yes.
    virtual bool ask(Icon icon, const QString &title, const QString &text) = 0;
    // Opens a web address in the default browser; reports nothing either way.
    virtual void openUrl(const QUrl &url) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool startProgram(const QString &program) = 0;
    // Ends the process at once. The fake records the call and returns.
    virtual void endProgram() = 0;

    static Platform &instance();
    // Installs the platform the program uses from now on; the caller keeps ownership.
    static void install(Platform *platform);
};

// The program's title: the main window's caption and the title of an untitled message.
inline const QString ApplicationTitle = QStringLiteral("Quillory Tillwise");

// The maker's web site.
namespace WebSite {
inline const QUrl Home{QStringLiteral("https://quillory.example/")};
inline const QUrl OrderPage{QStringLiteral("https://quillory.example/services/order-a-software/")};
inline const QUrl Forums{QStringLiteral("https://quillory.example/forums")};
} // namespace WebSite

// Starts the first desktop calculator that is installed; says so when there is none.
void startCalculator();
