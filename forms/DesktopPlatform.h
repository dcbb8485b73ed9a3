#pragma once

#include "app/Platform.h"

class QMessageBox;
class QWidget;

// The real desktop: Qt message boxes, the default browser, QProcess.
class DesktopPlatform : public Platform
{
public:
    void message(Icon icon, const QString &title, const QString &text) override;
    bool ask(Icon icon, const QString &title, const QString &text) override;
    void openUrl(const QUrl &url) override;
    bool startProgram(const QString &program) override;
    [[noreturn]] void endProgram() override;

    // The program's message box: the icon, the title (the program's when none is given), the
    // text and one OK button. The caller runs it.
    static QMessageBox *makeMessageBox(Icon icon, const QString &title, const QString &text, QWidget *parent);
};
