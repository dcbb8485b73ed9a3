#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the address of a cash book on a PostgreSQL server (postgresql://server/book, or a
// connection string such as "service=shop") and checks that a book is there before it is
// opened. The server's password is not typed here: it comes from ~/.pgpass or a service file,
// or is asked for when the book opens.
class frmServerBook : public QDialog
{
    Q_OBJECT

public:
    explicit frmServerBook(QWidget *parent = nullptr);

    // The address of the book chosen; empty when the window was cancelled.
    static QString choose(QWidget *parent);
    QString address() const { return m_address; }

    void cmdOK_Click();

private:
    QLineEdit *txtAddress;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QString m_address;
};
