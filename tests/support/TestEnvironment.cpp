/*
 * Gives each test a private folder, a settings store and fresh program state, and makes cash books
 * either as local files or as databases on the PostgreSQL test server. The constructor points
 * settings, the database path and backups into the folder. The destructor waits for background
 * work first, so that nothing still touches the folder when it is deleted. The free helpers drive
 * Qt widgets as a user would: they wait for modal windows, fill in file dialogs, pick menu items
 * and type keys.
 */
#include "tests/support/TestEnvironment.h"

#include "app/Administration.h"
#include "app/Backup.h"
#include "app/Database.h"
#include "app/Module1.h"
#include "forms/AutoBackup.h"
#include "forms/BookSafety.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

TestEnvironment::TestEnvironment()
{
    // Checked in debug builds only; in a release build an invalid folder goes unnoticed here.
    Q_ASSERT(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("settings"));
    // From here on, QSettings objects that use IniFormat with UserScope read and write under the
    // test's folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder());
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(path(QStringLiteral("Main.mdb")));
    // Backups made during the test stay in its folder.
    Backup::setRootFolder(path(QStringLiteral("backups")));
}

// Members are destroyed after this body, so m_dir and m_server go only after the background waits
// below have returned.
TestEnvironment::~TestEnvironment()
{
    // Work left running in the background ends before the folder goes.
    AutoBackup::instance().waitQuietly();
    BookSafety::BackgroundCheck::instance().waitAndForget();
    // Clears the hook before the reset, so that the reset does not run a callback a test left
    // behind.
    Module1::BeforeProgramEnds = nullptr;
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(QString());
}

bool TestEnvironment::onServer()
{
    // Any other value, or no value, means the local file engine.
    return qEnvironmentVariable("TILLWISE_TEST_ENGINE") == QLatin1String("server");
}

QString TestEnvironment::path(const QString &fileName) const
{
    return m_dir.filePath(fileName);
}

QString TestEnvironment::settingsFolder() const
{
    return m_dir.filePath(QStringLiteral("settings"));
}

QString TestEnvironment::createDatabase(bool demo, const QString &fileName)
{
    // Compared before newBookLocation runs, because on the server the location returned is a
    // connection string and no longer this path.
    const bool programsBook = path(fileName) == Module1::DatabasePath();
    const QString file = newBookLocation(fileName);
    // The book the program opens by itself is this one, as the file would have been.
    if (programsBook)
        Module1::SetDatabasePath(file);
    Administration::createDatabase(file);
    // With demo false the book is only created; no connection to it is opened here.
    if (demo) {
        auto db = Database::open(file);
        Administration::addDemoChart(*db);
    }
    return file;
}

QString TestEnvironment::newBookLocation(const QString &fileName)
{
    if (!onServer())
        return path(fileName);
    // The server object is made on the first server book and kept, so its destructor drops every
    // database this test made.
    if (!m_server)
        m_server = std::make_unique<TestServer>();
    // Example: "Main.mdb" becomes the prefix "main", which gives a database named like
    // main_<pid>_<n>.
    return m_server->createDatabase(QFileInfo(fileName).completeBaseName().toLower());
}

void TestEnvironment::refuseWrites(Database &db, const QString &operation, const QString &message)
{
    // PostgreSQL triggers need a separate plpgsql function that raises the error; SQLite raises it
    // inline with RAISE(ABORT). In both strings %1 is the operation and %2 the message.
    if (db.engine() == Database::Engine::Server)
        db.executeScript(QStringLiteral("CREATE FUNCTION twRefuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                        "BEGIN RAISE EXCEPTION '%2'; END $$; "
                                        "CREATE TRIGGER twRefuse BEFORE %1 ON tblEntries FOR EACH ROW "
                                        "EXECUTE FUNCTION twRefuse()")
                             .arg(operation, message));
    else
        db.executeScript(QStringLiteral("CREATE TRIGGER twRefuse BEFORE %1 ON tblEntries "
                                        "BEGIN SELECT RAISE(ABORT, '%2'); END")
                             .arg(operation, message));
}

void TestEnvironment::allowWrites(Database &db)
{
    // Both the trigger and its function are dropped on the server; refuseWrites must have run
    // first, or the drop fails.
    if (db.engine() == Database::Engine::Server)
        db.executeScript(QStringLiteral("DROP TRIGGER twRefuse ON tblEntries; DROP FUNCTION twRefuse"));
    else
        db.executeScript(QStringLiteral("DROP TRIGGER twRefuse"));
}

void TestEnvironment::useDatabase(const QString &file)
{
    Module1::SetDatabasePath(file);
    Module1::OpenConnection();
}

void TestEnvironment::openSmallCashBook()
{
    const QString file = createDatabase();
    {
        auto db = Database::open(file);
        Administration::addUser(*db, 2, QStringLiteral("second"), QStringLiteral("2"));
        Administration::addCategory(*db, 51, QStringLiteral("2"), QStringLiteral("Earnings"));
    }
    useDatabase(file);
    // Set after the connection opens, so these values hold for the test that follows.
    Module1::CurrentUserID = 1;
    Module1::CurrencyPrefix = QStringLiteral("Rs.");
    Module1::CurrencySuffix = QStringLiteral("PKR");
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    QString folder = qEnvironmentVariable("TILLWISE_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(file);
    return file;
}

void whenModalShown(const std::function<void(QWidget *)> &action, int timeoutMs)
{
    // The timer has no parent; it deletes itself on success or on timeout, and the clock is shared
    // with the lambda so it lives as long as the lambda does.
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Polls every 10 ms from the event loop. The action runs inside the nested loop of the
    // dialog's exec(), which is why a blocked test still gets to act.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        // A progress window closes by itself: the window meant comes after it.
        if (modal && modal->isVisible() && !qobject_cast<QProgressDialog *>(modal)) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModalShown: no modal window came up");
        }
    });
    // Nothing runs until the caller enters an event loop, usually by calling the exec() that shows
    // the window.
    timer->start(10);
}

void answerFileDialog(const QString &file, QString *proposed)
{
    whenModalShown([file, proposed](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            qWarning("not a file dialog: %s", modal->metaObject()->className());
            return;
        }
        // Uses the line edit of Qt's own file dialog, found by its object name; the proposed name
        // is read before anything is typed.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (proposed)
            *proposed = name->text();
        dialog->setDirectory(QFileInfo(file).absolutePath());
        // The folder is read in the background; a name typed before it is there can be lost.
        QTest::qWait(300);
        name->setFocus();
        // Selecting everything and pressing Backspace clears the old name, so the typed name
        // replaces it instead of being added to it.
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, QFileInfo(file).fileName());
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog still open after Enter would block the test's exec(); rejecting it lets the
        // test go on and see the failure.
        if (dialog->isVisible()) {
            qWarning("the file dialog is still open: \"%s\"", qPrintable(name->text()));
            dialog->reject();
        }
    });
}

QString writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too; qFatal aborts the whole run rather than failing one
    // test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void chooseFromMenu(QWidget *widget, const QPoint &at, Qt::Key key, QStringList *texts)
{
    // Emitting the signal directly runs the widget's menu handler as a right click would, without
    // any mouse event.
    emit widget->customContextMenuRequested(at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        // QFAIL records the failure and returns from this function, so the menu code below never
        // runs on a null menu.
        QFAIL("no context menu came up");
        return;
    }
    if (texts) {
        for (QAction *action : menu->actions())
            texts->append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // The key goes to the open menu, which chooses the item whose accelerator matches it.
    QTest::keyClick(menu, key);
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // ASCII characters go through the char overload, which maps them to Qt keys; any other
        // character is sent as a key event with Key_unknown and only its text.
        if (ch.unicode() < 128)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
