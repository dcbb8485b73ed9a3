#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmLogIn;
}
class QLineEdit;

// The dialog in which a user signs in: the typed name and password are checked against every
// user row. Main shows a new one modally on each run and then reads Authenticated.
class frmLogIn : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogIn(QWidget *parent = nullptr);
    ~frmLogIn() override;

    // True once a name and password matched a row.
    bool Authenticated = false;
    // The UserID of the matched row.
    int iUserID = 0;

    // The password box's flag: "1" right after a rejected attempt, "0" after any change of the
    // password, empty at first. It keeps the Enter that closes the rejection message from
    // moving the focus on.
    QString rejectedFlag() const { return m_rejectedFlag; }

    // Fills in the user name (and puts the focus in the password box); empty changes nothing.
    void setUserName(const QString &name);

    void cmdLogIN_Click();
    void cmdClose_Click();

private:
    void txtUserName_KeyUp(int keyCode);
    void txtPassword_KeyUp(int keyCode);
    void txtPassword_Change();
    void logInFailed(const QString &description);

    std::unique_ptr<Ui::frmLogIn> ui;
    QString m_rejectedFlag;
};
