#include "forms/DesktopPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>
#include <unistd.h>

void DesktopPlatform::message(Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setWindowTitle(title.isEmpty() ? ApplicationTitle : title);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void DesktopPlatform::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

bool DesktopPlatform::startProgram(const QString &program)
{
    return QProcess::startDetached(program, {});
}

void DesktopPlatform::endProgram()
{
    // Nothing of the program runs after the decision to end: no window's close step, no
    // destructor. Whatever had to be saved was synced before this call.
    std::fflush(nullptr);
    ::_exit(0);
}
