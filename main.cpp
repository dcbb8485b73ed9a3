#include "forms/DesktopPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory Tillwise"));
    QApplication::setQuitOnLastWindowClosed(false);

    DesktopPlatform platform;
    Platform::install(&platform);
    return 0;
}
