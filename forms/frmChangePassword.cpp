/*
 * Runs the change-password window: three password boxes with Update and Cancel, drawn with the
 * program's pictures and button colours. A TextBoxFocus watches the boxes and routes each key
 * press to the handler of the box it came from, where Return or Enter moves the focus on.
 * cmdUpdate_Click checks the read-only state, then that the two new passwords match, then the old
 * one against the stored hash, before writing a new hash for CurrentUserID. Cancel, and Update
 * once it saved or met an error, empty the boxes and close the window, which then deletes itself.
 */
#include "forms/frmChangePassword.h"
#include "ui_frmChangePassword.h"

#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "app/Platform.h"
#include "forms/FormStyle.h"
#include "forms/TextBoxFocus.h"
#include "forms/WindowPictures.h"

#include <QKeyEvent>

namespace {
const QString Title = QStringLiteral("Change Password");
}

frmChangePassword::frmChangePassword(QWidget *owner)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::frmChangePassword>())
{
    ui->setupUi(this);
    // Closing destroys the window, so each use needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    FormStyle::setFixedClientSize(this, 358, 165);
    FormStyle::setBackgroundPicture(this, WindowPictures::ChangePasswordBackground);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::ChangePasswordLogo));
    for (QWidget *label : {ui->Label1, ui->Label2, ui->Label3})
        FormStyle::setFont(label, QStringLiteral("MS Sans Serif"), 8.25, true);
    for (QWidget *button : {ui->cmdUpdate, ui->cmdCancel})
        FormStyle::setFont(button, QStringLiteral("Tahoma"), 8.25, true);
    FormStyle::setButtonColor(ui->cmdUpdate, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdCancel, FormStyle::CloseButton);

    auto *focus = new TextBoxFocus(this);
    for (QLineEdit *box : {ui->txtOldPassword, ui->txtNewPassword, ui->txtConfirmPassword})
        focus->watch(box);
    // Any box not matched as old or new is taken as the confirm box, which holds only while the
    // watched boxes are these three.
    focus->onKeyPress([this](QLineEdit *box, QKeyEvent *key) {
        if (box == ui->txtOldPassword)
            txtOldPassword_KeyPress(key->key());
        else if (box == ui->txtNewPassword)
            txtNewPassword_KeyPress(key->key());
        else
            txtConfirmPassword_KeyPress(key->key());
    });
    connect(ui->cmdUpdate, &QPushButton::clicked, this, &frmChangePassword::cmdUpdate_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmChangePassword::cmdCancel_Click);
    move(372, 252);
}

frmChangePassword::~frmChangePassword() = default;

void frmChangePassword::cmdUpdate_Click()
{
    using namespace Module1;
    Platform &platform = Platform::instance();
    // When RefuseWhenReadOnly reports true the window stays open with the boxes as typed.
    if (RefuseWhenReadOnly(Title))
        return;
    try {
        // The user row is read before the boxes are compared. A mismatch returns with the focus on
        // the new password and the boxes kept for correction, without closing.
        auto user = OpenRecordset(QStringLiteral("SELECT * FROM tblUsers WHERE UserID = ?"), {CurrentUserID});
        if (ui->txtNewPassword->text() != ui->txtConfirmPassword->text()) {
            platform.message(Platform::Icon::Exclamation, Title,
                             QStringLiteral("New password and confirm password does not match"));
            ui->txtNewPassword->setFocus();
            return;
        }
        // A missing user is an error rather than a wrong password, so it goes to the catch below
        // and ends with the window closed.
        if (user->atEnd())
            throw RecordsetError(QStringLiteral("The signed-in user (id %1) is no longer in the database.")
                                     .arg(CurrentUserID));
        // A row without a password accepts any old password.
        const QVariant stored = user->field(QStringLiteral("Password"));
        // The old password is tested against the stored hash with PasswordHash::matches, not
        // compared as text. A NULL stored value skips the test.
        if (!stored.isNull() && !PasswordHash::matches(ui->txtOldPassword->text(), stored.toString())) {
            platform.message(Platform::Icon::Exclamation, Title, QStringLiteral("Old password is wrong"));
            ui->txtOldPassword->setFocus();
            return;
        }
        // Only the hash of the new password is stored. An empty new password typed twice passes
        // the match check and is hashed as it is.
        Execute(QStringLiteral("UPDATE tblUsers SET Password = ? WHERE UserID = ?"),
                {PasswordHash::hash(ui->txtNewPassword->text()), CurrentUserID});
        platform.message(Platform::Icon::Information, Title, QStringLiteral("Password changed successfully"));
    } catch (const std::exception &e) {
        // An error from reading or writing is shown, and the window then closes as after a
        // success.
        platform.message(Platform::Icon::Critical, Title, QString::fromUtf8(e.what()));
    }
    emptyBoxesAndClose();
}

void frmChangePassword::cmdCancel_Click()
{
    ui->txtConfirmPassword->clear();
    ui->txtNewPassword->clear();
    ui->txtOldPassword->clear();
    close();
}

void frmChangePassword::emptyBoxesAndClose()
{
    ui->txtOldPassword->clear();
    ui->txtNewPassword->clear();
    ui->txtConfirmPassword->clear();
    close();
}

void frmChangePassword::txtOldPassword_KeyPress(int keyCode)
{
    // Enter in the old-password box moves on only when something was typed; the new-password box
    // below works the same way.
    if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) && !ui->txtOldPassword->text().isEmpty())
        ui->txtNewPassword->setFocus(Qt::TabFocusReason);
}

void frmChangePassword::txtNewPassword_KeyPress(int keyCode)
{
    if ((keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) && !ui->txtNewPassword->text().isEmpty())
        ui->txtConfirmPassword->setFocus(Qt::TabFocusReason);
}

void frmChangePassword::txtConfirmPassword_KeyPress(int keyCode)
{
    // The confirm box moves on to Update even when empty, leaving the checks to Update.
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        ui->cmdUpdate->setFocus(Qt::TabFocusReason);
}
