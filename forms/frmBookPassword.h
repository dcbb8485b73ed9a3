#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asked before the log-in when the book's file is protected with a password of its own: the
// password opens the book (Module1::OpenConnection with it). A wrong password says so and is
// asked again; the third wrong one gives up with a message. Cancel gives up quietly.
class frmBookPassword : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Tries = 3;

    explicit frmBookPassword(const QString &bookPath, QWidget *parent = nullptr);

    // Accepted once the book is open; rejected by Cancel or after a failure already said.
    void cmdOK_Click();

private:
    QLabel *lblPrompt;
    QLineEdit *txtBookPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    int m_wrong = 0;
};
