/*
 * Builds the dialog that asks for a book's own password and tries it by opening the connection
 * with it. The constructor picks the prompt and label wording by whether the path is a server
 * location, then wires Open to cmdOK_Click and Cancel to reject. cmdOK_Click counts wrong-key
 * failures in m_wrong across presses, while any other failure ends the dialog at once. The
 * dialog's result tells the caller whether the book was opened.
 */
#include "forms/frmBookPassword.h"

#include "app/Database.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Book Password");
}

frmBookPassword::frmBookPassword(const QString &bookPath, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBookPassword"));
    setWindowTitle(Title);
    // A book on a server is protected by the server's own sign-in.
    const bool onServer = Database::isServerLocation(bookPath);
    // A server location is shown as given, while a local path is shown with the platform's own
    // separators.
    lblPrompt =
        new QLabel(onServer ? QStringLiteral("The server of the cash book \"%1\" asks for your password "
                                             "there.")
                                  .arg(bookPath)
                            : QStringLiteral("The cash book \"%1\" is protected with a password of its own.")
                                  .arg(QDir::toNativeSeparators(bookPath)),
                   this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    auto *label = new QLabel(onServer ? QStringLiteral("&Password on the server:")
                                      : QStringLiteral("&Password of the book:"),
                             this);
    txtBookPassword = new QLineEdit(this);
    txtBookPassword->setObjectName(QStringLiteral("txtBookPassword"));
    txtBookPassword->setEchoMode(QLineEdit::Password);
    label->setBuddy(txtBookPassword);
    auto *buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the password box presses Open.
    cmdOK->setDefault(true);
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(label, txtBookPassword);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    Accessibility::nameFieldsByTheirLabels(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmBookPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtBookPassword->setFocus();
    FormStyle::centre(this);
}

void frmBookPassword::cmdOK_Click()
{
    Platform &platform = Platform::instance();
    try {
        // The typed text goes in as UTF-8 bytes. A WrongKeyError means the key did not open the
        // book; any other exception means it opened but cannot be used.
        Module1::OpenConnection(txtBookPassword->text().toUtf8());
        // The box is emptied on success and on each way of giving up, so the password does not
        // stay in the widget after the dialog ends.
        txtBookPassword->clear();
        accept();
        return;
    } catch (const WrongKeyError &) {
        // m_wrong is never reset while the dialog lives, so the Tries-th wrong press ends it
        // whatever was typed in between.
        ++m_wrong;
    } catch (const std::exception &e) {
        // The password was right but the book cannot be used (a newer format, say).
        txtBookPassword->clear();
        platform.message(Platform::Icon::Critical, ApplicationTitle, QString::fromUtf8(e.what()));
        reject();
        return;
    }
    // With Tries = 3: the first and second wrong presses leave m_wrong at 1 and 2 and ask again;
    // the third makes it 3 and gives up.
    if (m_wrong >= Tries) {
        txtBookPassword->clear();
        platform.message(Platform::Icon::Critical, Title,
                         QStringLiteral("The cash book could not be opened: the password was wrong %1 times, "
                                        "or the file is damaged.")
                             .arg(Tries));
        reject();
        return;
    }
    platform.message(Platform::Icon::Exclamation, Title,
                     QStringLiteral("The password is wrong. Type it again."));
    // The wrong text stays selected, so typing replaces it.
    txtBookPassword->selectAll();
    txtBookPassword->setFocus();
}
