// "Manage Accounts" with the real pointer on an X server with a window manager: clicks into the
// account and category lists, the wheel over them, and focus by mouse into the boxes.

#include "app/Module1.h"
#include "controls/listbox/RichListBox.h"
#include "forms/FormStyle.h"
#include "forms/frmAccounts.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XTestPointer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace {

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

QString accountName(int id)
{
    auto row =
        Module1::OpenRecordset(QStringLiteral("SELECT AccName FROM tblAccounts WHERE AccID = ?"), {id});
    return row->recordCount() ? row->text(QStringLiteral("AccName")) : QString();
}

// The centre of a line of the list, on the screen; the line must be in view.
QPoint lineOnScreen(RichListBox *list, int line)
{
    const double pitch = double(list->viewport()->height()) / list->RowsPerPage();
    const int inView = line - list->verticalScrollBar()->value();
    return list->viewport()->mapToGlobal(QPoint(list->viewport()->width() / 2, int((inView + 0.5) * pitch)));
}

QPoint awayFromWindows()
{
    return QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5);
}

} // namespace

class AccountsOnXTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickWheelAndClickAgainInTheAccountList();
    void clickIntoTheCategoryList();

private:
    frmAccounts &openWindow();
    void clickAt(QPoint global);

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
    XTestPointer m_pointer;
};

void AccountsOnXTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(m_pointer.isAvailable(), "the X server has no XTEST extension");
    FormStyle::applyApplicationStyle();
}

void AccountsOnXTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->useDatabase(env->createDatabase(true));
    Module1::CurrentUserID = 1;
    m_pointer.moveTo(awayFromWindows());
}

void AccountsOnXTest::cleanup()
{
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
    m_pointer.moveTo(awayFromWindows());
}

frmAccounts &AccountsOnXTest::openWindow()
{
    frmMain::instance().showMainWindow();
    frmAccounts &form = frmAccounts::instance();
    form.show();
    form.activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(&form) && QTest::qWaitForWindowActive(&form)); }();
    return form;
}

// Comes in from one pixel off (Qt drops a move to where it last saw the pointer), then clicks.
void AccountsOnXTest::clickAt(QPoint global)
{
    m_pointer.moveTo(global + QPoint(1, 1));
    m_pointer.moveTo(global);
    m_pointer.click();
}

void AccountsOnXTest::clickWheelAndClickAgainInTheAccountList()
{
    frmAccounts &form = openWindow();
    auto *list = child<RichListBox>(&form, "lstAccounts");
    auto *name = child<QLineEdit>(&form, "txtName");
    QVERIFY(list->RowsPerPage() < list->ListCount()); // the list scrolls

    clickAt(lineOnScreen(list, 1));
    QTRY_COMPARE(list->ListIndex(), 1);
    QCOMPARE(name->text(), QStringLiteral("BONUS"));
    QCOMPARE(QApplication::focusWidget(), list);

    // The wheel brings the last lines into view; a click picks one of them.
    for (int turn = 0; turn < 40 && list->verticalScrollBar()->value() < list->verticalScrollBar()->maximum();
         ++turn)
        m_pointer.wheel(-1);
    QTRY_COMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    const int last = list->ListCount() - 1;
    clickAt(lineOnScreen(list, last));
    QTRY_COMPARE(list->ListIndex(), last);
    QCOMPARE(list->Text(), QStringLiteral("224 - MEDICAL"));
    QCOMPARE(name->text(), QStringLiteral("MEDICAL"));

    // A click into the name selects it whole; what is typed replaces it and is saved.
    clickAt(name->mapToGlobal(name->rect().center()));
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QCOMPARE(name->selectedText(), QStringLiteral("MEDICAL"));
    QTest::keyClicks(name, QStringLiteral("HEALTH"));
    auto *save = child<QPushButton>(&form, "cmdSave");
    clickAt(save->mapToGlobal(save->rect().center()));
    QTRY_COMPARE(accountName(224), QStringLiteral("HEALTH"));
    QVERIFY(platform->messages.isEmpty());
    // The list read again keeps the account selected and in view.
    QCOMPARE(list->Text(), QStringLiteral("224 - HEALTH"));
    QVERIFY(list->verticalScrollBar()->value() + list->RowsPerPage() > last);
}

void AccountsOnXTest::clickIntoTheCategoryList()
{
    frmAccounts &form = openWindow();
    auto *list = child<RichListBox>(&form, "lstCategories");
    auto *name = child<QLineEdit>(&form, "txtCategory");
    auto *rename = child<QPushButton>(&form, "cmdRenameCategory");
    QVERIFY(!rename->isEnabled());
    clickAt(lineOnScreen(list, 2));
    QTRY_COMPARE(list->ListIndex(), 2);
    QCOMPARE(name->text(), QStringLiteral("Other Income"));
    QVERIFY(rename->isEnabled());
    clickAt(name->mapToGlobal(name->rect().center()));
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("Sundries"));
    clickAt(rename->mapToGlobal(rename->rect().center()));
    QTRY_COMPARE(list->Text(), QStringLiteral("Sundries (Income)"));
    auto row = Module1::OpenRecordset(QStringLiteral("SELECT catname FROM tblCategory WHERE CatID = 53"));
    QCOMPARE(row->text(QStringLiteral("catname")), QStringLiteral("Sundries"));
}

QTEST_MAIN(AccountsOnXTest)
#include "tst_accounts_x11.moc"
