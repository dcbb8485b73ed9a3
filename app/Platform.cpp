/*
 * Keeps the one installed Platform in a file-local pointer, so every call to instance reaches
 * whatever install set last, and starts a desktop calculator through it. install has to run before
 * the first instance call, and the installed object is not owned here, so it must outlive its use.
 */
#include "app/Platform.h"

#include <QStandardPaths>
#include <QStringList>

namespace {
Platform *installedPlatform = nullptr;
}

Platform::~Platform() = default;

Platform &Platform::instance()
{
    Q_ASSERT_X(installedPlatform, "Platform::instance", "no platform installed");
    return *installedPlatform;
}

void Platform::install(Platform *platform)
{
    installedPlatform = platform;
}

void startCalculator()
{
    static const QStringList calculators{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                         QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
                                         QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
    for (const QString &name : calculators) {
        const QString path = QStandardPaths::findExecutable(name);
        // The first name that is found on the search path and also starts wins; a program that is
        // found but fails to start lets the loop try the next name.
        if (!path.isEmpty() && Platform::instance().startProgram(path))
            return;
    }
    Platform::instance().message(
        Platform::Icon::Information, ApplicationTitle,
        QStringLiteral("No calculator program was found on this computer.\r\n"
                       "Install one (for example gnome-calculator) to use this button."));
}
