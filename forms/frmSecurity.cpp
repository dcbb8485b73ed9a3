/*
 * Shows whether the open cash book has a password of its own and lets the user set or remove it.
 * showState reads the open database to word the status line and enable the boxes and buttons,
 * while showStrength follows the new password box as it is typed. Both buttons need an open,
 * writable book and a right current password. The new key, or an empty one for removal, then goes
 * to rekey. rekey runs the database's own rekey on a worker thread behind a progress dialog, and a
 * success empties the boxes and shows the state again.
 */
#include "forms/frmSecurity.h"

#include "app/BookPassword.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/Accessibility.h"
#include "forms/FormStyle.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The window title and the title of every message this window shows.
const QString Title = QStringLiteral("Security");

// A masked line edit owned by `parent`, carrying `name` as its object name.
QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

frmSecurity::frmSecurity(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmSecurity"));
    // Closing deletes the window with the passwords typed into it, so each opening builds it anew.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    txtCurrentPassword = passwordBox(this, "txtCurrentPassword");
    txtNewPassword = passwordBox(this, "txtNewPassword");
    txtConfirmPassword = passwordBox(this, "txtConfirmPassword");
    lblCurrentPassword = new QLabel(QStringLiteral("C&urrent password:"), this);
    lblCurrentPassword->setBuddy(txtCurrentPassword);
    auto *lblNew = new QLabel(QStringLiteral("&New password:"), this);
    lblNew->setBuddy(txtNewPassword);
    auto *lblConfirm = new QLabel(QStringLiteral("The &same again:"), this);
    lblConfirm->setBuddy(txtConfirmPassword);

    barStrength = new QProgressBar(this);
    barStrength->setObjectName(QStringLiteral("barStrength"));
    // The bar shows the estimated bits of the new password, capped at 100 by showStrength.
    barStrength->setRange(0, 100);
    barStrength->setTextVisible(false);
    barStrength->setMaximumHeight(10);
    lblStrength = new QLabel(this);
    lblStrength->setObjectName(QStringLiteral("lblStrength"));
    auto *lblStrengthHeading = new QLabel(QStringLiteral("Strength:"), this);
    Accessibility::readWithHeading(lblStrength, lblStrengthHeading);
    auto *strength = new QHBoxLayout;
    strength->addWidget(barStrength, 1);
    strength->addWidget(lblStrength);

    auto *note =
        new QLabel(QStringLiteral("The password is never stored. Without it the book cannot be opened, "
                                  "nor its backups: keep it somewhere safe."),
                   this);
    note->setWordWrap(true);

    cmdProtect = new QPushButton(QStringLiteral("Protect with a password…"), this);
    cmdProtect->setObjectName(QStringLiteral("cmdProtect"));
    cmdRemove = new QPushButton(QStringLiteral("Remove password"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *form = new QFormLayout;
    form->addRow(lblCurrentPassword, txtCurrentPassword);
    form->addRow(lblNew, txtNewPassword);
    form->addRow(lblConfirm, txtConfirmPassword);
    form->addRow(lblStrengthHeading, strength);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdProtect);
    buttons->addWidget(cmdRemove);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(470);

    // The strength follows every edit, including the clearing done by emptyBoxes, so the bar falls
    // back to empty after a change.
    connect(txtNewPassword, &QLineEdit::textChanged, this, &frmSecurity::showStrength);
    connect(cmdProtect, &QPushButton::clicked, this, &frmSecurity::cmdProtect_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmSecurity::cmdRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    showState();
    showStrength();
    Accessibility::nameFieldsByTheirLabels(this);
    FormStyle::centre(this);
}

void frmSecurity::showState()
{
    // With no open book nothing counts as protected or read-only: the new-password boxes and
    // Protect stay enabled, and their handlers stop at their first check.
    const Database *db = Module1::DbConnection.get();
    const bool protectedBook = db && db->hasPassword();
    // A book on a server is protected by the server's own sign-in; a password of its own is for files.
    const bool onServer = db && Database::isServerLocation(db->path());
    // A server book is handled as read-only here, since its password is not this window's to
    // change.
    const bool readOnly = db && (db->isReadOnly() || onServer);
    QString text =
        protectedBook
            ? QStringLiteral("This cash book is protected with a password of its own: it is asked for "
                             "whenever the book is opened.")
            : QStringLiteral("This cash book has no password of its own: anyone who has this program "
                             "can open its file.");
    // The server text replaces the protected and unprotected wording instead of adding to it.
    if (onServer)
        text =
            QStringLiteral("This cash book is kept on a server, which asks everyone who opens it to sign in "
                           "there; a password of its own is for a book kept in a file.");
    else if (readOnly)
        text += QStringLiteral(" The book is read-only: its password cannot be changed.");
    lblStatus->setText(text);
    // The current password is asked for only when there is one and it can be changed.
    lblCurrentPassword->setEnabled(protectedBook && !readOnly);
    txtCurrentPassword->setEnabled(protectedBook && !readOnly);
    for (QWidget *w : {static_cast<QWidget *>(txtNewPassword), static_cast<QWidget *>(txtConfirmPassword),
                       static_cast<QWidget *>(cmdProtect)})
        w->setEnabled(!readOnly);
    cmdRemove->setEnabled(protectedBook && !readOnly);
}

void frmSecurity::showStrength()
{
    const QString password = txtNewPassword->text();
    // For example, an estimate of 130 bits fills the bar at 100.
    barStrength->setValue(std::min(100, BookPassword::estimatedBits(password)));
    const QString refusal = BookPassword::refusal(password);
    // An empty box shows nothing; any refusal reads "Too short", whatever its own wording.
    lblStrength->setText(password.isEmpty()   ? QString()
                         : !refusal.isEmpty() ? QStringLiteral("Too short")
                                              : BookPassword::strengthText(password));
}

bool frmSecurity::currentPasswordIsRight()
{
    const Database *db = Module1::DbConnection.get();
    // Passes without a check when no book is open or it has no password, so protecting an
    // unprotected book needs nothing in the current box. Otherwise the UTF-8 bytes typed must
    // equal the book's key.
    if (!db || !db->hasPassword() || txtCurrentPassword->text().toUtf8() == db->key())
        return true;
    Platform::instance().message(Platform::Icon::Exclamation, Title,
                                 QStringLiteral("The current password is wrong."));
    txtCurrentPassword->selectAll();
    txtCurrentPassword->setFocus();
    return false;
}

void frmSecurity::cmdProtect_Click()
{
    Platform &platform = Platform::instance();
    // DbConnection is tested first, so the later checks never run without an open book.
    if (!Module1::DbConnection || Module1::RefuseWhenReadOnly(Title) || !currentPasswordIsRight())
        return;
    const QString password = txtNewPassword->text();
    const QString refusal = BookPassword::refusal(password);
    if (!refusal.isEmpty()) {
        platform.message(Platform::Icon::Exclamation, Title, refusal);
        txtNewPassword->setFocus();
        return;
    }
    if (password != txtConfirmPassword->text()) {
        platform.message(Platform::Icon::Exclamation, Title,
                         QStringLiteral("The new password and the same again differ. Type them again."));
        txtConfirmPassword->clear();
        txtNewPassword->selectAll();
        txtNewPassword->setFocus();
        return;
    }
    // The key is the UTF-8 bytes of the password; on failure the boxes keep what was typed.
    if (!rekey(password.toUtf8()))
        return;
    emptyBoxes();
    showState();
    platform.message(Platform::Icon::Information, Title,
                     QStringLiteral("The cash book is now protected with its new password. It is asked for "
                                    "whenever the book is opened."));
}

void frmSecurity::cmdRemove_Click()
{
    if (!Module1::DbConnection || Module1::RefuseWhenReadOnly(Title) || !currentPasswordIsRight())
        return;
    // An empty key takes the password away, and the book then opens with the program's built-in
    // key.
    if (!rekey(QByteArray()))
        return;
    emptyBoxes();
    showState();
    Platform::instance().message(
        Platform::Icon::Information, Title,
        QStringLiteral("The cash book has no password of its own any more: it opens with "
                       "the program's built-in key."));
}

bool frmSecurity::rekey(const QByteArray &key)
{
    Database &db = *Module1::DbConnection;
    QString failure;
    // A range of 0 to 0 gives a busy indicator, and the empty button text gives no Cancel. The
    // dialog appears only after 300 ms, so a quick rekey shows nothing.
    QProgressDialog progress(QStringLiteral("Encrypting the cash book anew…"), QString(), 0, 0, this);
    progress.setWindowTitle(Title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    QEventLoop loop;
    // The captured references stay valid because this function waits for the thread before it
    // returns.
    QThread *worker = QThread::create([&db, &key, &failure] {
        try {
            db.rekey(key);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Keeps windows painted while the thread works but lets no input through, so nothing can touch
    // the book meanwhile; the loop ends when the thread finishes.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure the thread has ended before it is deleted.
    worker->wait();
    delete worker;
    progress.reset();
    if (failure.isEmpty())
        return true;
    Platform::instance().message(Platform::Icon::Critical, Title, failure);
    // The state is read again after a failure, so the window shows what the database now reports.
    showState();
    return false;
}

void frmSecurity::emptyBoxes()
{
    // Clearing the new password also resets the strength display through textChanged.
    txtCurrentPassword->clear();
    txtNewPassword->clear();
    txtConfirmPassword->clear();
}
