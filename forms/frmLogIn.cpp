/*
 * Signs a user in by checking the typed name and password against the rows of tblUsers, then
 * accepts the dialog and records the matched UserID. The constructor styles the dialog, sends key
 * releases from both boxes to the two KeyUp handlers and shows the hint only when Administration
 * reports default credentials. An empty user table or a thrown error goes through logInFailed,
 * which shows the message, calls Module1::EndProgram and rejects. A wrong name or password sets
 * m_rejectedFlag to "1", and txtPassword_Change puts it back to "0" on the next edit.
 */
#include "forms/frmLogIn.h"
#include "ui_frmLogIn.h"

#include "app/Administration.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "app/Platform.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"
#include "forms/WindowPictures.h"

#include <QKeyEvent>

namespace {
const QString Title = QStringLiteral("Log In");

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A hash made with an older, costlier setting is replaced while the password is at hand. A
// failure changes nothing: the old hash still signs in, and the next sign-in tries again.
void rehashIfOutdated(int userId, const QString &password, const QString &stored)
{
    using namespace Module1;
    // No rehash is tried without a connection or on a read-only one, so signing in still works
    // there with the old hash.
    if (!PasswordHash::needsRehash(stored) || !DbConnection || DbConnection->isReadOnly())
        return;
    try {
        // The extra Password = ? condition means only a row that still holds the hash just checked
        // is changed.
        Execute(QStringLiteral("UPDATE tblUsers SET Password = ? WHERE UserID = ? AND Password = ?"),
                {PasswordHash::hash(password), userId, stored});
    } catch (const std::exception &) {
    }
}
} // namespace

frmLogIn::frmLogIn(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmLogIn>())
{
    ui->setupUi(this);
    FormStyle::setFixedClientSize(this, 344, 130);
    FormStyle::setBackgroundPicture(this, WindowPictures::LogInBackground);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::LogInLogo));
    for (QWidget *w : {static_cast<QWidget *>(ui->Label1), static_cast<QWidget *>(ui->Label2),
                       static_cast<QWidget *>(ui->cmdLogIN), static_cast<QWidget *>(ui->cmdClose)})
        FormStyle::setFont(w, QStringLiteral("MS Sans Serif"), 8.25, true);
    auto *focus = new TextBoxFocus(this);
    focus->watch(ui->txtUserName);
    focus->watch(ui->txtPassword);
    focus->onKeyRelease([this](QLineEdit *box, QKeyEvent *key) {
        if (box == ui->txtUserName)
            txtUserName_KeyUp(key->key());
        else
            txtPassword_KeyUp(key->key());
    });

    // The hint names the default user only while the book still has it, password unchanged.
    bool defaultUser = false;
    try {
        // Any exception leaves defaultUser false, so the hint stays hidden.
        defaultUser = Module1::DbConnection && Administration::hasDefaultCredentials(*Module1::DbConnection);
    } catch (const std::exception &) {
    }
    ui->lblHint->setVisible(defaultUser);

    connect(ui->cmdLogIN, &QPushButton::clicked, this, &frmLogIn::cmdLogIN_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmLogIn::cmdClose_Click);
    connect(ui->txtPassword, &QLineEdit::textChanged, this, &frmLogIn::txtPassword_Change);
    FormStyle::centre(this);
}

frmLogIn::~frmLogIn() = default;

void frmLogIn::setUserName(const QString &name)
{
    // An empty name keeps whatever the box already holds and leaves the focus where it was.
    if (name.isEmpty())
        return;
    ui->txtUserName->setText(name);
    ui->txtPassword->setFocus();
}

void frmLogIn::cmdLogIN_Click()
{
    // An empty name is refused before the database is read; a name of spaces is not, and simply
    // matches no row.
    if (ui->txtUserName->text().isEmpty()) {
        Platform::instance().message(Platform::Icon::Information, Title,
                                     QStringLiteral("Please enter the username"));
        ui->txtUserName->setFocus();
        return;
    }
    try {
        // Every row is read and scanned here instead of filtering by name in SQL, because names
        // are compared without regard to case.
        auto users = Module1::OpenRecordset(QStringLiteral("SELECT * FROM tblUsers"));
        if (users->recordCount() == 0) {
            logInFailed(QStringLiteral("The database has no user, so nobody can sign in.\r\n"
                                       "Add one with: tillwise-admin add-user FILE ID NAME"));
            return;
        }
        users->moveFirst();
        // Both sides are upper-cased before comparing, so "admin" typed matches "Admin" stored;
        // the password is taken exactly as typed.
        const QString typedName = ui->txtUserName->text().toUpper();
        const QString typedPassword = ui->txtPassword->text();
        // The index counts the rows while moveNext advances the cursor in step, so the loop stops
        // after recordCount rows.
        for (int i = 0; i < users->recordCount(); ++i, users->moveNext()) {
            const QVariant name = users->field(QStringLiteral("UserName"));
            const QVariant password = users->field(QStringLiteral("Password"));
            // A row without a name or a password never signs in; the name is compared first,
            // so that only a row of that name pays for checking the password.
            if (name.isNull() || password.isNull() || name.toString().toUpper() != typedName)
                continue;
            if (!PasswordHash::matches(typedPassword, password.toString()))
                continue;
            // iUserID is set before the rehash and accept, so it already holds the match when the
            // dialog closes.
            iUserID = int(users->number(QStringLiteral("UserID")));
            rehashIfOutdated(iUserID, typedPassword, password.toString());
            accept();
            Authenticated = true;
            return;
        }
    } catch (const std::exception &e) {
        logInFailed(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when no row matched, since every success and every error returns earlier.
    Platform::instance().message(Platform::Icon::Exclamation, Title,
                                 QStringLiteral("Invalid username or password"));
    m_rejectedFlag = QStringLiteral("1");
    ui->txtPassword->selectAll();
    ui->txtPassword->setFocus();
}

void frmLogIn::logInFailed(const QString &description)
{
    Platform::instance().message(Platform::Icon::Critical, Title, description);
    Module1::EndProgram();
    reject();
}

void frmLogIn::cmdClose_Click()
{
    Module1::EndProgram();
    reject();
}

void frmLogIn::txtUserName_KeyUp(int keyCode)
{
    if (isEnter(keyCode) && !ui->txtUserName->text().trimmed().isEmpty())
        focusNextChild();
}

void frmLogIn::txtPassword_KeyUp(int keyCode)
{
    // An empty flag and "0" both give toInt() 0, so Enter moves on at first and after any edit;
    // only "1" blocks it.
    if (isEnter(keyCode) && !ui->txtPassword->text().trimmed().isEmpty() && m_rejectedFlag.toInt() != 1)
        focusNextChild();
}

void frmLogIn::txtPassword_Change()
{
    m_rejectedFlag = QStringLiteral("0");
}
