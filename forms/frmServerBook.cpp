/*
 * A dialog that asks for the address of a cash book on a server and tries that address before it
 * closes. choose() builds the window on the stack, runs it modally and returns address() only when
 * it closed accepted. cmdOK_Click is the only path to accept(), and it sets m_address just before,
 * so an accepted window always holds an address that passed the check. An address must pass
 * Database::isServerLocation and then open read-only; a password request counts as a book found,
 * and any other failure is shown while the window stays open.
 */
#include "forms/frmServerBook.h"

#include "app/Database.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Open a Book on a Server");
}

frmServerBook::frmServerBook(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerBook"));
    setWindowTitle(Title);
    auto *intro =
        new QLabel(QStringLiteral("A cash book on a PostgreSQL server is shared by everyone who opens it "
                                  "there; each sees the others' entries as they are made."),
                   this);
    intro->setWordWrap(true);
    auto *label = new QLabel(QStringLiteral("Server &address:"), this);
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setPlaceholderText(QStringLiteral("postgresql://server/shopbook"));
    label->setBuddy(txtAddress);
    auto *hint =
        new QLabel(QStringLiteral("Or a connection string such as service=shop. The server's password "
                                  "comes from ~/.pgpass or the service file, or is asked for when the "
                                  "book opens."),
                   this);
    hint->setWordWrap(true);
    FormStyle::setTextColor(hint, QColor(70, 80, 96));
    auto *buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(label, txtAddress);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    Accessibility::nameFieldsByTheirLabels(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmServerBook::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtAddress->setFocus();
    FormStyle::centre(this);
}

QString frmServerBook::choose(QWidget *parent)
{
    frmServerBook window(parent);
    // The address is copied out before the window on the stack goes away; Cancel or closing the
    // window gives an empty string, which callers test with isEmpty().
    return window.exec() == QDialog::Accepted ? window.address() : QString();
}

void frmServerBook::cmdOK_Click()
{
    // Spaces around a pasted address would fail the check, so they are trimmed, and the trimmed
    // text is what gets stored.
    const QString address = txtAddress->text().trimmed();
    Platform &platform = Platform::instance();
    // Addresses that are not for a server are turned away here with a message, before any
    // connection is tried.
    if (!Database::isServerLocation(address)) {
        platform.message(Platform::Icon::Exclamation, Title,
                         QStringLiteral("That is not the address of a book on a server. It starts with "
                                        "postgresql://, or it is a connection string such as service=shop."));
        txtAddress->setFocus();
        return;
    }
    try {
        // The book is opened read-only with an empty key only to prove it is there; the returned
        // value is not kept.
        Database::open(address, {}, Database::Access::ReadOnly);
    } catch (const WrongKeyError &) {
        // The server asks for a password: it is asked for when the book is opened.
    } catch (const std::exception &e) {
        platform.message(Platform::Icon::Exclamation, Title, QString::fromUtf8(e.what()));
        // Selecting the text lets the next typing replace the failed address at once.
        txtAddress->selectAll();
        txtAddress->setFocus();
        return;
    }
    // Set before accept() so that choose() can read it once exec() returns.
    m_address = address;
    accept();
}
