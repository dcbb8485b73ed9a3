#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmChangePassword;
}
class QLineEdit;

// Replaces the signed-in user's password once the new one was typed twice alike and the old
// one is right. A new dialog is made for every use and discarded when it closes.
class frmChangePassword : public QWidget
{
    Q_OBJECT

public:
    explicit frmChangePassword(QWidget *owner = nullptr);
    ~frmChangePassword() override;

    void cmdUpdate_Click();
    void cmdCancel_Click();

private:
    void txtOldPassword_KeyPress(int keyCode);
    void txtNewPassword_KeyPress(int keyCode);
    void txtConfirmPassword_KeyPress(int keyCode);
    void emptyBoxesAndClose();

    std::unique_ptr<Ui::frmChangePassword> ui;
};
