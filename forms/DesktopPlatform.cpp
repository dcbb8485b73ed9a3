#include "forms/DesktopPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>

#include <QPointer>

#include <cstdio>
#include <unistd.h>

QMessageBox *DesktopPlatform::makeMessageBox(Icon icon, const QString &title, const QString &text,
                                             QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    switch (icon) {
    case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    box->setWindowTitle(title.isEmpty() ? ApplicationTitle : title);
    box->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

void DesktopPlatform::message(Icon icon, const QString &title, const QString &text)
{
    // Guarded: the window the box stands over may go while the box is up.
    QPointer<QMessageBox> box = makeMessageBox(icon, title, text, QApplication::activeWindow());
    box->exec();
    delete box.data();
}

bool DesktopPlatform::ask(Icon icon, const QString &title, const QString &text)
{
    QPointer<QMessageBox> box = makeMessageBox(icon, title, text, QApplication::activeWindow());
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box.data();
    return yes;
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
