#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The open book's protection: encrypts the book anew with a password its user chooses (typed
// twice, its strength shown), or back with the program's built-in key. The password is never
// stored; changing or removing it asks for the current one.
class frmSecurity : public QWidget
{
    Q_OBJECT

public:
    explicit frmSecurity(QWidget *owner = nullptr);

    void cmdProtect_Click();
    void cmdRemove_Click();

private:
    void showState();
    void showStrength();
    bool currentPasswordIsRight();
    // Encrypts the book with the key off the window's thread, with a busy indication; true on
    // success, else the failure has been said.
    bool rekey(const QByteArray &key);
    void emptyBoxes();

    QLabel *lblStatus;
    QLabel *lblCurrentPassword;
    QLineEdit *txtCurrentPassword;
    QLineEdit *txtNewPassword;
    QLineEdit *txtConfirmPassword;
    QProgressBar *barStrength;
    QLabel *lblStrength;
    QPushButton *cmdProtect;
    QPushButton *cmdRemove;
    QPushButton *cmdClose;
};
