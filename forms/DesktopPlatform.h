#pragma once

#include "app/Platform.h"

// The real desktop: Qt message boxes, the default browser, QProcess.
class DesktopPlatform : public Platform
{
public:
    void message(Icon icon, const QString &title, const QString &text) override;
    void openUrl(const QUrl &url) override;
    bool startProgram(const QString &program) override;
    [[noreturn]] void endProgram() override;
};
