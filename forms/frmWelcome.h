#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmWelcome;
}

// The first window of a program that found no cash book: make a new book (its first user, a
// currency and, if wanted, example accounts) or open one kept elsewhere. Closes accepted
// with the book to open, or rejected when the user cancels.
class frmWelcome : public QDialog
{
    Q_OBJECT

public:
    explicit frmWelcome(QWidget *parent = nullptr);
    ~frmWelcome() override;

    // The book to open; empty unless the window closed accepted.
    QString bookPath() const { return m_bookPath; }
    // The first user of a book made here (to fill in at the log-in); empty after Open.
    QString userName() const { return m_userName; }

    // Asks for an existing book in a file dialog (or, from its "A Book on a Server…" button, for
    // the address of a book on a server) and checks that it is a cash book of this program; says
    // why not in a message. The path or address, or empty when there is none to open.
    static QString chooseExistingBook(QWidget *parent);

    void cmdCreate_Click();
    void cmdOpen_Click();
    void cmdServer_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();
    void cmdCreateBook_Click();
    void cmdBack_Click();

private:
    std::unique_ptr<Ui::frmWelcome> ui;
    QString m_bookPath;
    QString m_userName;
};
