/*
 * The first window, with two pages on a stack: the choice page (create, open, or a book on a
 * server) and the page that makes a new book. Open and Server hand over to chooseExistingBook and
 * frmServerBook::choose; the create page checks its fields, calls Administration::createCashBook
 * and saves the chosen currency for user 1. Each success sets m_bookPath, and only create also
 * sets m_userName, before accept(); cancelling rejects and leaves both empty. The default button
 * moves with the page shown, so Enter always acts on the visible page.
 */
#include "forms/frmWelcome.h"
#include "ui_frmWelcome.h"

#include "app/Administration.h"
#include "app/BookLocation.h"
#include "app/Database.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "forms/FormStyle.h"
#include "forms/WindowPictures.h"
#include "forms/frmCurrency.h"
#include "forms/frmServerBook.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

namespace {
const QString CreateTitle = QStringLiteral("Create a Cash Book");
const QString OpenTitle = QStringLiteral("Open a Cash Book");
const QString BookFilter = QStringLiteral("Cash books (*.mdb);;All files (*)");

void warn(const QString &title, const QString &text)
{
    Platform::instance().message(Platform::Icon::Exclamation, title, text);
}

// The folder a file dialog starts in: the one of the default book when it exists, else home.
QString startFolder()
{
    const QFileInfo book(BookLocation::defaultBook());
    // For example, a default book /home/a/Books/shop.mdb starts the dialog in /home/a/Books while
    // that folder exists, and in the home folder when it does not.
    return book.absoluteDir().exists() ? book.absolutePath() : QDir::homePath();
}
} // namespace

frmWelcome::frmWelcome(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmWelcome>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Welcome"));
    FormStyle::setFixedClientSize(this, 520, 330);
    FormStyle::setBackgroundPicture(this, WindowPictures::AboutProductBackground);
    ui->MaskedPicture1->setMaskColor(0xFF00FF);
    ui->MaskedPicture1->setPicture(QPixmap(WindowPictures::AboutProductLogo));
    ui->layMain->setAlignment(ui->MaskedPicture1, Qt::AlignTop);
    for (QLabel *title : {ui->lblTitle, ui->lblCreateTitle})
        FormStyle::setFont(title, QStringLiteral("Verdana"), 14, true);
    FormStyle::setFont(ui->lblIntro, QStringLiteral("Verdana"), 9);
    FormStyle::setFont(ui->lblWhere, QStringLiteral("Verdana"), 8);
    FormStyle::setTextColor(ui->lblWhere, QColor(70, 80, 96));
    ui->lblWhere->setContentsMargins(0, 8, 0, 0);
    for (QPushButton *choice : {ui->cmdCreate, ui->cmdOpen, ui->cmdServer})
        FormStyle::setFont(choice, QStringLiteral("Verdana"), 10, true);
    FormStyle::setButtonColor(ui->cmdCreate, FormStyle::AddButton);
    FormStyle::setButtonColor(ui->cmdOpen, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdServer, FormStyle::ShowButton);
    FormStyle::setButtonColor(ui->cmdCreateBook, FormStyle::AddButton);
    FormStyle::setButtonColor(ui->cmdCancel, FormStyle::CloseButton);
    FormStyle::setButtonColor(ui->cmdCancelCreate, FormStyle::CloseButton);

    // Currencies whose fix is empty are left out. The rest show as "name (fix)" and carry the fix
    // as item data, which is what the create page saves.
    for (const auto &[name, fix] : frmCurrency::Currencies()) {
        if (!fix.isEmpty())
            ui->cmbCurrency->addItem(QStringLiteral("%1 (%2)").arg(name, fix), fix);
    }
    ui->txtBookFile->setText(BookLocation::defaultBook());
    ui->stkPages->setCurrentWidget(ui->pageChoose);

    connect(ui->cmdCreate, &QPushButton::clicked, this, &frmWelcome::cmdCreate_Click);
    connect(ui->cmdOpen, &QPushButton::clicked, this, &frmWelcome::cmdOpen_Click);
    connect(ui->cmdServer, &QPushButton::clicked, this, &frmWelcome::cmdServer_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmWelcome::cmdCancel_Click);
    connect(ui->cmdCancelCreate, &QPushButton::clicked, this, &frmWelcome::cmdCancel_Click);
    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmWelcome::cmdBrowse_Click);
    connect(ui->cmdCreateBook, &QPushButton::clicked, this, &frmWelcome::cmdCreateBook_Click);
    connect(ui->cmdBack, &QPushButton::clicked, this, &frmWelcome::cmdBack_Click);
    ui->cmdCreate->setDefault(true);
    FormStyle::centre(this);
}

frmWelcome::~frmWelcome() = default;

void frmWelcome::cmdCreate_Click()
{
    ui->stkPages->setCurrentWidget(ui->pageCreate);
    // The choice page's button is hidden now, so the create page's button takes over as the
    // default to keep Enter working.
    ui->cmdCreate->setDefault(false);
    ui->cmdCreateBook->setDefault(true);
    ui->txtUserName->setFocus();
}

void frmWelcome::cmdBack_Click()
{
    ui->stkPages->setCurrentWidget(ui->pageChoose);
    ui->cmdCreateBook->setDefault(false);
    ui->cmdCreate->setDefault(true);
    ui->cmdCreate->setFocus();
}

void frmWelcome::cmdOpen_Click()
{
    const QString book = chooseExistingBook(this);
    if (book.isEmpty())
        return;
    m_bookPath = book;
    // Cleared so that userName() stays empty after Open, as the header promises.
    m_userName.clear();
    accept();
}

void frmWelcome::cmdServer_Click()
{
    // A server address is kept in m_bookPath just as a file path would be.
    const QString book = frmServerBook::choose(this);
    if (book.isEmpty())
        return;
    m_bookPath = book;
    m_userName.clear();
    accept();
}

void frmWelcome::cmdCancel_Click()
{
    reject();
}

void frmWelcome::cmdBrowse_Click()
{
    // A save dialog lets a new file name be typed; it starts at the current text, and cancelling
    // leaves the text as it was.
    const QString file = QFileDialog::getSaveFileName(this, CreateTitle, ui->txtBookFile->text(), BookFilter);
    if (!file.isEmpty())
        ui->txtBookFile->setText(file);
}

void frmWelcome::cmdCreateBook_Click()
{
    Administration::NewBook book;
    // Only the path is trimmed. The name and password are trimmed just to reject values made only
    // of spaces, so "  bob " is kept as typed.
    book.path = ui->txtBookFile->text().trimmed();
    book.userName = ui->txtUserName->text();
    book.password = ui->txtPassword->text();
    book.exampleAccounts = ui->chkExampleAccounts->isChecked();
    if (book.userName.trimmed().isEmpty()) {
        warn(CreateTitle, QStringLiteral("Please enter a user name: it cannot be empty or only spaces."));
        ui->txtUserName->setFocus();
        return;
    }
    if (book.password.trimmed().isEmpty()) {
        warn(CreateTitle, QStringLiteral("Please enter a password: it cannot be empty or only spaces."));
        ui->txtPassword->setFocus();
        return;
    }
    // An exact comparison: "abc" and "abc " differ.
    if (book.password != ui->txtPasswordAgain->text()) {
        warn(CreateTitle, QStringLiteral("The two passwords differ. Please type the same password twice."));
        // The confirmation is emptied and the first password selected, so both are typed again.
        ui->txtPasswordAgain->clear();
        ui->txtPassword->selectAll();
        ui->txtPassword->setFocus();
        return;
    }
    try {
        Administration::createCashBook(book);
    } catch (const std::exception &e) {
        // The failure's own text is shown, and the window stays on the create page so the path can
        // be changed.
        warn(CreateTitle, QString::fromUtf8(e.what()));
        ui->txtBookFile->setFocus();
        return;
    }
    // The new book's first user is user 1.
    Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Currency"),
                          ui->cmbCurrency->currentData().toString());
    // A relative path such as "shop.mdb" is made absolute now, while the working folder is the
    // same one the book was created in; m_userName fills in the log-in.
    m_bookPath = QFileInfo(book.path).absoluteFilePath();
    m_userName = book.userName;
    accept();
}

QString frmWelcome::chooseExistingBook(QWidget *parent)
{
    QFileDialog dialog(parent, OpenTitle, startFolder(), BookFilter);
    // Only a file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A book on a server has an address instead of a file: asked for in a window of its own.
    bool onServer = false;
    // When the dialog's layout is not a grid, no server button is added and the dialog works as a
    // plain file chooser.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        auto *server = new QPushButton(QStringLiteral("A Book on a &Server…"), &dialog);
        server->setObjectName(QStringLiteral("cmdServerBook"));
        server->setAutoDefault(false);
        // The button goes in a new row under the dialog's own widgets, spanning every column, at
        // the left.
        grid->addWidget(server, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
        // The lambda holds references to the dialog and the flag, both on this function's stack;
        // the button can only fire while exec() runs.
        QObject::connect(server, &QPushButton::clicked, &dialog, [&dialog, &onServer] {
            onServer = true;
            // Rejecting ends exec(); the flag tells this apart from an ordinary Cancel.
            dialog.reject();
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return onServer ? frmServerBook::choose(parent) : QString();
    const QString file = dialog.selectedFiles().constFirst();
    try {
        // The book is opened only to check that it is a cash book. A request for its password
        // still counts as a book.
        Database::open(file);
    } catch (const WrongKeyError &) {
        // A book with a password of its own: the password is asked for when it is opened.
    } catch (const std::exception &e) {
        // Only the file's name is shown, followed by the reason the open failed.
        warn(OpenTitle, QStringLiteral("\"%1\" is not a cash book that Quillory Tillwise can open.\r\n%2")
                            .arg(QFileInfo(file).fileName(), QString::fromUtf8(e.what())));
        return QString();
    }
    return QFileInfo(file).absoluteFilePath();
}
