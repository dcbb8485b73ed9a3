#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Database;
class QWidget;
class TestServer;

// A private temporary folder for one test: the settings store is pointed into it, and test
// databases are made there. The program's global state starts fresh and is reset again when
// the object goes.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // True when the test runs against books on the test server (TILLWISE_TEST_ENGINE=server,
    // a test registered with tillwise_also_on_server): createDatabase then makes a server book.
    static bool onServer();

    QString path(const QString &fileName) const;
    QString settingsFolder() const;

    // A new cash book (user 1 qorel/qorel), made the way tillwise-admin makes it; with demo
    // true it also holds the demo chart of accounts. Returns its path, or its address on the
    // test server when the test runs there (a new database named after the file).
    QString createDatabase(bool demo = false, const QString &fileName = QStringLiteral("Main.mdb"));
    // Where a new book of that file name goes: the path in the test's folder, or a new empty
    // database on the test server when the test runs there.
    QString newBookLocation(const QString &fileName);
    // Every write of the kind ("INSERT", "UPDATE") to the book's entries fails with the
    // message, as a full disk would, until allowWrites: on either engine.
    static void refuseWrites(Database &db, const QString &operation, const QString &message);
    static void allowWrites(Database &db);
    // Makes the file the program's database and opens the connection to it.
    void useDatabase(const QString &path);
    // A new cash book with a second user and the income category 51 "Earnings", opened as
    // the program's database, with user 1 signed in and the currency Rs. and PKR.
    void openSmallCashBook();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
};

// Saves what the widget shows as <name>.png in the screenshot folder (TILLWISE_SCREENSHOTS,
// else "screenshots" under the working folder) and returns the file's path.
QString saveScreenshot(QWidget *widget, const QString &name);

// Runs the action on the next modal window that comes up (a dialog's exec() blocks the test
// until it is closed), passing over progress windows. Gives up after the timeout.
void whenModalShown(const std::function<void(QWidget *)> &action, int timeoutMs = 10000);

// Answers the next file dialog (open or save) as a user: notes the name it proposes (when
// asked), goes to the file's folder, types the file's name over the name and presses Enter.
// The dialog is rejected when Enter leaves it open.
void answerFileDialog(const QString &file, QString *proposed = nullptr);
// Writes the bytes as the whole file (a fixture a test makes); fails the run when it cannot.
QString writeTestFile(const QString &path, const QByteArray &bytes);

// Opens the widget's context menu at the point and chooses the item by its accelerator key;
// texts (when given) gets the menu's items, "-" for a separator.
void chooseFromMenu(QWidget *widget, const QPoint &at, Qt::Key key, QStringList *texts = nullptr);

// Types the text into the widget key by key, as a keyboard would, also for characters beyond
// ASCII (which QTest::keyClicks cannot send).
void typeText(QWidget *widget, const QString &text);

// The program's visible top-level windows of the class, in the order Qt lists them.
template <typename Window>
QList<Window *> visibleWindows()
{
    QList<Window *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            windows.append(window);
    }
    return windows;
}
