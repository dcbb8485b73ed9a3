// Every window as a screen reader finds it, read through Qt's accessibility interfaces, and the
// windows used from the keyboard alone.

#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "forms/DesktopPlatform.h"
#include "forms/FormStyle.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmAccounts.h"
#include "forms/frmBackups.h"
#include "forms/frmBookPassword.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "forms/frmImport.h"
#include "forms/frmLogIn.h"
#include "forms/frmMain.h"
#include "forms/frmPeriod.h"
#include "forms/frmReport.h"
#include "forms/frmSecurity.h"
#include "forms/frmServerBook.h"
#include "forms/frmTheme.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

using namespace Module1;

namespace {

// Opens a window as the program opens it and returns it, shown.
using OpenWindow = std::function<QWidget *()>;

// What a user fills in, chooses from or presses: each must have a name to be read by.
bool needsAName(QAccessible::Role role)
{
    // Only the roles listed here are checked. Every other role falls to default and may stay
    // unnamed, so labels, static text and containers that only group fields never count as faults.
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button: return true;
    default: return false;
    }
}

// The name a screen reader announces. Qt names a combo box by its current entry on Linux; what
// tells the user what the box is for is the label that labels it.
QString announcedName(QAccessibleInterface *element)
{
    // A combo box is named by the labels that point at it through Label relations, so its current
    // entry never counts: in the fixture, "unlabelledCombo" holds an entry and is still reported.
    if (element->role() == QAccessible::ComboBox) {
        QStringList labels;
        for (const auto &[label, relation] : element->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        // With no labelling relation the join is empty, and the caller reports the box as unnamed.
        return labels.join(u' ').trimmed();
    }
    // Trimmed so that a name made only of spaces counts as no name.
    return element->text(QAccessible::Name).trimmed();
}

// Builds the text of a fault as the role's enum key, then the object's name, e.g. "EditableText
// unlabelledBox"; with no object name it falls back to the class name, as in "Button QPushButton".
// The expected faults in walkerFindsEachFault match this form exactly.
QString describe(QAccessibleInterface *element)
{
    const QObject *object = element->object();
    // An interface with no object behind it gives an empty name, and the string then ends in a
    // space.
    QString name = object ? object->objectName() : QString();
    if (name.isEmpty() && object)
        name = QString::fromLatin1(object->metaObject()->className());
    return QStringLiteral("%1 %2").arg(
        QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(element->role())), name);
}

void collectUnnamed(QAccessibleInterface *element, QStringList &faults)
{
    // The container itself is checked before deciding whether to go into its children.
    if (needsAName(element->role()) && announcedName(element).isEmpty())
        faults.append(QStringLiteral("unnamed ") + describe(element));
    // The lines and cells of a list or table are its content, not fields of the window.
    switch (element->role()) {
    // A list, table or tree has its own name checked above, but its rows and cells are not walked.
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree: return;
    default: break;
    }
    // A child the interface cannot give is skipped. The walk goes as deep as the accessible tree.
    for (int i = 0; i < element->childCount(); ++i) {
        if (QAccessibleInterface *child = element->child(i))
            collectUnnamed(child, faults);
    }
}

// The underlined letters of the window's labels and buttons, each used once only.
void collectDuplicateMnemonics(QWidget *window, QStringList &faults)
{
    // Maps each mnemonic to the names of the widgets that carry it. QMap iterates its keys in
    // sorted order, so the faults come out in a fixed order.
    QMap<QString, QStringList> owners;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        // Labels set to plain text are skipped. Widgets that are neither labels nor buttons leave
        // the text empty, which gives no mnemonic.
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() != Qt::PlainText)
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        // "&Cancel" and "&Clear" both give Alt+C, so the key "Alt+C" gets two owners and the fault
        // reads "mnemonic Alt+C on cmdCancel, cmdClear".
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (!mnemonic.isEmpty())
            owners[mnemonic.toString()].append(widget->objectName());
    }
    // A letter used by one widget only is fine; only keys with two or more owners are faults.
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1)
            faults.append(
                QStringLiteral("mnemonic %1 on %2").arg(it.key(), it.value().join(QStringLiteral(", "))));
    }
}

// Everything a screen-reader user would trip over in the window; empty when there is nothing.
QStringList accessibilityFaults(QWidget *window)
{
    QStringList faults;
    // With no interface for the window there is nothing to walk, so that single fault is returned
    // at once.
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(window);
    if (!top)
        return {QStringLiteral("no accessible interface")};
    // A window made with Qt::Tool is announced as Client, which is the first fault the fixture
    // expects.
    if (top->role() != QAccessible::Window && top->role() != QAccessible::Dialog)
        faults.append(QStringLiteral("window announced as ") + describe(top));
    // The title must be set and must be what the reader announces; an empty title is a fault even
    // when the accessible name is empty too.
    if (window->windowTitle().isEmpty() || top->text(QAccessible::Name) != window->windowTitle())
        faults.append(QStringLiteral("window named \"%1\", captioned \"%2\"")
                          .arg(top->text(QAccessible::Name), window->windowTitle()));
    // Unnamed fields are listed first, then shared mnemonics. The tests look faults up with
    // contains, so this order is not relied on.
    collectUnnamed(top, faults);
    collectDuplicateMnemonics(window, faults);
    return faults;
}

// Finds the first descendant with that object name. It returns null when there is none, which the
// callers check with QVERIFY before reading it.
QAccessibleInterface *accessible(QWidget *window, const char *objectName)
{
    auto *widget = window->findChild<QWidget *>(QString::fromLatin1(objectName));
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// AccType is 1 for income and 0 otherwise. The name serves both as the account name and as its
// menu caption; UserID and CatID are the same for every account added here.
void addAccount(int id, bool income, const QString &name)
{
    Execute(QStringLiteral("INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName, AccDescription, "
                           "AccMenuCaption) VALUES (?, ?, 1, 51, ?, NULL, ?)"),
            {id, income ? 1 : 0, name, name});
}

// Amounts in ten-thousandths.
void addEntry(int account, qint64 debit, qint64 credit)
{
    // Every entry shares one date and one particulars text. 5000000 ten-thousandths is 500.00.
    Execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                           "VALUES ('2013-08-20', 1, ?, 'X', ?, ?)"),
            {account, debit, credit});
}

// Reads the account row by its id and opens the entry form for it. Callers use the returned form
// without calling shown() on it.
frmEntry *openEntryForm(int accountId)
{
    auto account = OpenRecordset(QStringLiteral("SELECT * FROM tblAccounts WHERE AccID = ?"), {accountId});
    return frmEntry::openForAccount(*account);
}

// Returns the same pointer, so a window can be opened, shown and returned in one expression inside
// the lambdas.
QWidget *shown(QWidget *window)
{
    window->show();
    window->activateWindow();
    return window;
}

// The windows of the program, each as the program opens it. Adding a window to every check
// below is one line here.
const QList<std::pair<const char *, OpenWindow>> &programWindows()
{
    // The list is built once, on the first call, but each lambda runs only when a test calls it.
    // Every window therefore opens against the database that init() has just built for that test.
    static const QList<std::pair<const char *, OpenWindow>> windows{
        {"log-in", [] { return shown(new frmLogIn); }},
        {"main window",
         [] {
             // The main window comes from its instance, so its address is returned rather than a
             // new window.
             frmMain::instance().showMainWindow();
             return &frmMain::instance();
         }},
        {"change password", [] { return shown(new frmChangePassword); }},
        {"currency", [] { return shown(&frmCurrency::instance()); }},
        {"theme chooser", [] { return shown(&frmTheme::instance()); }},
        {"about product", [] { return shown(&frmAboutProduct::instance()); }},
        {"about programmer", [] { return shown(&frmAboutProgrammer::instance()); }},
        {"entry form", [] { return openEntryForm(101); }},
        {"entry form with its entries",
         [] {
             // Pressing Show fills the form's list of entries, so the list is part of what is
             // walked.
             frmEntry *form = openEntryForm(101);
             form->cmdShow_Click();
             return form;
         }},
        {"income report", [] { return shown(&frmIncome::instance()); }},
        {"expense report", [] { return shown(&frmExpense::instance()); }},
        {"cash-flow summary", [] { return shown(&frmflow::instance()); }},
        {"choose period", [] { return shown(new frmPeriod(Period::allDates(), &frmMain::instance())); }},
        {"income report with its chart",
         [] {
             // The chart is opened before the report is shown, so the walk takes in the chart as
             // well.
             frmIncome::instance().cmdChart_Click();
             return shown(&frmIncome::instance());
         }},
        {"cash-flow summary with its charts",
         [] {
             frmflow::instance().cmdCharts_Click();
             return shown(&frmflow::instance());
         }},
        {"security", [] { return shown(new frmSecurity(&frmMain::instance())); }},
        {"book password", [] { return shown(new frmBookPassword(DatabasePath(), &frmMain::instance())); }},
        {"book on a server", [] { return shown(new frmServerBook(&frmMain::instance())); }},
        {"backups", [] { return shown(&frmBackups::instance()); }},
        {"manage accounts", [] { return shown(&frmAccounts::instance()); }},
        {"edit entry",
         [] {
             // The lowest EntryID among the entries added in init() picks an entry that is sure to
             // exist.
             const auto id = OpenRecordset(QStringLiteral("SELECT min(EntryID) AS Id FROM tblEntries"));
             return static_cast<QWidget *>(
                 frmEditEntry::openForEntry(id->number(QStringLiteral("Id")), nullptr));
         }},
        {"deleted entries",
         [] {
             // An entry is removed through History first, so the deleted-entries window has a line
             // to show.
             History::instance().perform(EntryChanges::remove({1}, 1));
             return static_cast<QWidget *>(frmDeletedEntries::open(nullptr));
         }},
        {"import entries",
         [] {
             // With a statement loaded: its preview, mapping, rows and refused rows all show.
             static QTemporaryDir folder;
             // The folder is static, so the file outlives the lambda while the window reads it.
             // Each call writes the same header line and two rows again.
             QFile file(folder.filePath(QStringLiteral("statement.csv")));
             if (file.open(QIODevice::WriteOnly))
                 file.write("Date,Text,Amount\n20/08/2013,Bread,-1.50\n21/08/2013,Pay,100.00\n");
             file.close();
             // 201 is the RENT account that init() adds, so the statement is imported into an
             // expense account.
             frmImport *window = frmImport::open(nullptr, 201);
             window->loadFile(file.fileName());
             return static_cast<QWidget *>(window);
         }},
    };
    // Returns a reference to the static list, so every data row reads the same entries.
    return windows;
}

} // namespace

// Registering these types lets them be data columns that QFETCH can read.
Q_DECLARE_METATYPE(OpenWindow)
Q_DECLARE_METATYPE(Platform::Icon)

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once. init and cleanup run around every test function, and around each
    // data row of one.
    void initTestCase();
    void init();
    void cleanup();

    void walkerFindsEachFault();
    void everyWindowIsReadable_data();
    void everyWindowIsReadable();
    void fieldsAreReadByTheirLabels();
    void figuresAreReadWithTheirHeadings_data();
    void figuresAreReadWithTheirHeadings();
    void messageBoxesReadTitleAndText_data();
    void messageBoxesReadTitleAndText();

    // From here on the windows are used from the keyboard alone: Tab order, mnemonics, and keys
    // that choose or close.
    void tabWalksEachWindowRoundAndBack_data();
    void tabWalksEachWindowRoundAndBack();
    void passwordDialogMnemonics();
    void themeIsChosenFromTheKeyboard();
    void authorCardClosesFromTheKeyboard();

private:
    // Both are made anew in init() and dropped in cleanup(), so no test sees another test's book
    // or its recorded messages.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

void AccessibilityTest::initTestCase()
{
    // The application style is applied once, before the first window opens, so every window is
    // checked with the same style.
    FormStyle::applyApplicationStyle();
}

void AccessibilityTest::init()
{
    // The environment comes first, then the recording platform. The book is then opened before any
    // rows are added to it.
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    env->openSmallCashBook();
    addAccount(101, true, QStringLiteral("SALARY"));
    addAccount(102, true, QStringLiteral("BONUS"));
    addAccount(201, false, QStringLiteral("RENT"));
    // SALARY gets 500.00 + 1000.00 = 1500.00 and RENT 250.00, while BONUS has no entries. These
    // are the figures that figuresAreReadWithTheirHeadings expects.
    addEntry(101, 0, 5000000);
    addEntry(101, 0, 10000000);
    addEntry(201, 2500000, 0);
    // Called after the inserts so that they read the rows just added.
    LoadAccounts();
    GetTotals();
}

void AccessibilityTest::cleanup()
{
    // The program's windows that nothing owns; they take the ones they own with them.
    QList<QPointer<QWidget>> windows;
    // The windows are collected first and deleted after, and only top-level windows with no parent
    // whose class name starts with "frm" are taken. Deleting one window can delete others it owns;
    // their QPointer then turns null.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget() && QByteArray(window->metaObject()->className()).startsWith("frm"))
            windows.append(window);
    }
    // Deleting a null pointer does nothing, so windows that were already taken along with another
    // one are skipped.
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    // The platform is dropped before the environment, the reverse of the order in which init()
    // made them.
    platform.reset();
    env.reset();
}

// A window with one fault of each kind: the walker must name every one.
void AccessibilityTest::walkerFindsEachFault()
{
    // A window with no parent, announced as Client, which gives the expected fault "window
    // announced as Client fixture".
    QWidget window(nullptr, Qt::Tool); // a kind of window announced as a plain client area
    window.setObjectName(QStringLiteral("fixture"));
    window.setWindowTitle(QStringLiteral("Fixture"));
    auto *box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("unlabelledBox"));
    auto *labelled = new QLineEdit(&window);
    labelled->setObjectName(QStringLiteral("labelledBox"));
    (new QLabel(QStringLiteral("Name:"), &window))->setBuddy(labelled);
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("unlabelledCombo"));
    combo->addItem(QStringLiteral("an entry is no name"));
    auto *tree = new QTreeView(&window);
    tree->setObjectName(QStringLiteral("unnamedTree"));
    (new QLabel(QStringLiteral("Entries:"), &window))->setBuddy(tree); // a tree does not read it
    // "&Cancel" and "&Clear" share Alt+C, which gives the one mnemonic fault.
    for (const char *name : {"Cancel", "Clear"}) {
        auto *button = new QPushButton(QStringLiteral("&") + QString::fromLatin1(name), &window);
        button->setObjectName(QStringLiteral("cmd") + QString::fromLatin1(name));
    }
    new QPushButton(&window); // no text, no name
    window.show();

    // Seven faults are expected: one for the window, five unnamed fields, and one shared mnemonic.
    const QStringList faults = accessibilityFaults(&window);
    const QStringList expected{
        QStringLiteral("window announced as Client fixture"),
        QStringLiteral("unnamed EditableText unlabelledBox"),
        QStringLiteral("unnamed ComboBox unlabelledCombo"),
        QStringLiteral("unnamed List QComboBoxListView"), // its drop-down list
        QStringLiteral("unnamed Tree unnamedTree"),
        QStringLiteral("unnamed Button QPushButton"),
        QStringLiteral("mnemonic Alt+C on cmdCancel, cmdClear"),
    };
    for (const QString &fault : expected)
        QVERIFY2(faults.contains(fault),
                 qPrintable(fault + QStringLiteral(" not among:\n") + faults.join(u'\n')));
    // The list is checked for each expected fault first, then by its count, so any extra fault
    // also fails the test.
    QCOMPARE(faults.size(), expected.size());
}

void AccessibilityTest::everyWindowIsReadable_data()
{
    // One row for each entry of programWindows(), named by the window's name.
    QTest::addColumn<OpenWindow>("open");
    for (const auto &[name, open] : programWindows())
        QTest::newRow(name) << open;
}

void AccessibilityTest::everyWindowIsReadable()
{
    QFETCH(OpenWindow, open);
    // The window is opened here and not in the data function, so it opens after init() has built
    // the book.
    QWidget *window = open();
    // The test waits until the window is exposed before it walks the accessible tree.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList faults = accessibilityFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The names come from the labels the user sees beside the fields.
void AccessibilityTest::fieldsAreReadByTheirLabels()
{
    struct Field
    {
        QWidget *window;
        const char *name;
        QString announced;
    };
    // Several windows stay open together during this test; cleanup() deletes them afterwards.
    QWidget *logIn = shown(new frmLogIn);
    QWidget *password = shown(new frmChangePassword);
    QWidget *currency = shown(&frmCurrency::instance());
    frmEntry *entry = openEntryForm(101);
    entry->cmdShow_Click();
    QWidget *report = shown(&frmExpense::instance());
    const QList<Field> fields{
        {logIn, "txtUserName", QStringLiteral("User Name:")},
        {logIn, "txtPassword", QStringLiteral("Password:")},
        {password, "txtOldPassword", QStringLiteral("Old Password:")},
        {password, "txtConfirmPassword", QStringLiteral("Confirm Password:")},
        {currency, "cmbCurrency", QStringLiteral("Select Currency:")},
        {currency, "cmbfix", QStringLiteral("Prefix, Suffix")},
        {entry, "txtdate", QStringLiteral("Dated:")},
        {entry, "txtAmount", QStringLiteral("Amount:")},
        {entry, "txtDescription", QStringLiteral("Description/Particulars:")},
        {entry, "lstEntries", QStringLiteral("Entries Related to this account:")},
        {report, "lstExpenseAccounts", QStringLiteral("Expense Account:")},
        {report, "lstEntries", QStringLiteral("Account Entries:")},
    };
    // A field that cannot be found fails the test with its object name as the message.
    for (const Field &field : fields) {
        QAccessibleInterface *element = accessible(field.window, field.name);
        QVERIFY2(element, field.name);
        QCOMPARE(announcedName(element), field.announced);
    }
    // The box typed into inside an editable combo box is named as the box.
    auto *fix = currency->findChild<QComboBox *>(QStringLiteral("cmbfix"));
    QCOMPARE(QAccessible::queryAccessibleInterface(fix->lineEdit())->text(QAccessible::Name),
             QStringLiteral("Prefix, Suffix"));
    // Where the label alone does not say enough, a description does: the currency of the amount
    // as the suffix beside it shows it, the form of a date, the note about custom currencies.
    QCOMPARE(accessible(entry, "txtAmount")->text(QAccessible::Description), QStringLiteral("Amount in PKR"));
    QCOMPARE(accessible(entry, "txtdate")->text(QAccessible::Description),
             QStringLiteral("A date such as 20-Aug-2013"));
    QCOMPARE(QAccessible::queryAccessibleInterface(fix->lineEdit())->text(QAccessible::Description),
             QStringLiteral("for custom currency seperate prefix and suffix with comma."));
}

void AccessibilityTest::figuresAreReadWithTheirHeadings_data()
{
    QTest::addColumn<OpenWindow>("open");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("announced");
    const OpenWindow entry = [] { return openEntryForm(101); };
    const OpenWindow income = [] { return shown(&frmIncome::instance()); };
    const OpenWindow flow = [] { return shown(&frmflow::instance()); };
    // The balance of account 101 is 500.00 + 1000.00 = 1,500.00.
    QTest::newRow("balance") << entry << "lblBalance"
                             << "Current Balance: Rs. 1,500.00";
    QTest::newRow("grand total") << income << "lblIncome"
                                 << "Total Income: 1,500.00 PKR";
    QTest::newRow("account total") << income << "lblIncomeAccount"
                                   << "Income from [SALARY]: 1,500.00 PKR";
    QTest::newRow("total received") << flow << "lblIncome"
                                    << "Total Income: 1,500.00 PKR";
    // RENT's single debit of 2500000 ten-thousandths is 250.00.
    QTest::newRow("total spent") << flow << "lblExpense"
                                 << "Total Expense: 250.00 PKR";
    // Cash in hand is the income less the expense: 1,500.00 − 250.00 = 1,250.00.
    QTest::newRow("cash in hand") << flow << "lblAmount"
                                  << "Cash in Hand/Wallet: 1,250.00 PKR";
    // BONUS is still listed, with 0.00, although it has no entries. Both income panels are
    // expected to read the same text.
    QTest::newRow("income panel names") << flow << "lblIncomeAccounts"
                                        << "BONUS: Rs. 0.00\nSALARY: Rs. 1,500.00\n";
    QTest::newRow("income panel amounts") << flow << "lblIncomeCash"
                                          << "BONUS: Rs. 0.00\nSALARY: Rs. 1,500.00\n";
    QTest::newRow("expense panel") << flow << "lblExpenseAccounts"
                                   << "RENT: Rs. 250.00\n";
}

void AccessibilityTest::figuresAreReadWithTheirHeadings()
{
    QFETCH(OpenWindow, open);
    QFETCH(QString, figure);
    QFETCH(QString, announced);
    QWidget *window = open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // qPrintable's buffer lives only until the end of this statement, which is long enough for the
    // lookup.
    QAccessibleInterface *element = accessible(window, qPrintable(figure));
    QVERIFY(element);
    // The accessible name carries the heading together with the figure, so a reader hears both in
    // one go.
    QCOMPARE(element->text(QAccessible::Name), announced);
}

void AccessibilityTest::messageBoxesReadTitleAndText_data()
{
    QTest::addColumn<Platform::Icon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("announcedTitle");
    QTest::addColumn<QString>("announcedText");
    QTest::newRow("exclamation") << Platform::Icon::Exclamation << "Log In"
                                 << "Invalid username or password"
                                 << "Log In"
                                 << "Invalid username or password";
    // An empty title is announced as the application title, and the "\r\n" in the text is read as
    // a single "\n".
    QTest::newRow("no title, two lines")
        << Platform::Icon::None << ""
        << "Could not save entry due to the following error.\r\ndisk full" << ApplicationTitle
        << "Could not save entry due to the following error.\ndisk full";
}

void AccessibilityTest::messageBoxesReadTitleAndText()
{
    QFETCH(Platform::Icon, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, announcedTitle);
    QFETCH(QString, announcedText);
    // The box has no parent, and the unique_ptr deletes it when the test ends.
    std::unique_ptr<QMessageBox> box(DesktopPlatform::makeMessageBox(icon, title, text, nullptr));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(box.get());
    // The box may be announced either as an alert or as a dialog; both roles pass.
    QVERIFY(element->role() == QAccessible::AlertMessage || element->role() == QAccessible::Dialog);
    QCOMPARE(element->text(QAccessible::Name), announcedTitle);
    // The message text is read as the box's Value, not as its Name.
    QCOMPARE(element->text(QAccessible::Value), announcedText);
}

void AccessibilityTest::tabWalksEachWindowRoundAndBack_data()
{
    QTest::addColumn<OpenWindow>("open");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("log-in") << OpenWindow([] { return shown(new frmLogIn); })
                            << QStringList{"txtUserName", "txtPassword", "cmdLogIN", "cmdClose"};
    QTest::newRow("change password") << OpenWindow([] {
        return shown(new frmChangePassword);
    }) << QStringList{"txtOldPassword", "txtNewPassword", "txtConfirmPassword", "cmdUpdate", "cmdCancel"};
    QTest::newRow("currency") << OpenWindow([] { return shown(&frmCurrency::instance()); })
                              << QStringList{"cmbCurrency", "cmbfix", "cmdSet", "cmdClose"};
    QTest::newRow("entry form") << OpenWindow([] {
        return openEntryForm(101);
    }) << QStringList{"txtdate", "txtAmount", "txtDescription", "cmdAdd", "cmdShow", "cmdClose"};
    QTest::newRow("entry form with its entries") << OpenWindow([] {
        frmEntry *form = openEntryForm(101);
        form->cmdShow_Click();
        return form;
    }) << QStringList{"txtdate", "txtAmount", "txtDescription", "cmdAdd",
                      "cmdShow", "cmdClose",  "lstEntries"};
    QTest::newRow("income report") << OpenWindow([] { return shown(&frmIncome::instance()); })
                                   << QStringList{"lstIncomeAccounts", "lstEntries", "cmbPeriod", "cmdChart",
                                                  "cmdNewEntry",       "cmdRefresh", "cmdClose"};
    QTest::newRow("cash-flow summary") << OpenWindow([] { return shown(&frmflow::instance()); })
                                       << QStringList{"cmbPeriod", "cmdCharts", "cmdRefresh", "cmdClose"};
    QTest::newRow("choose period") << OpenWindow([] {
        return shown(new frmPeriod(Period::allDates(), &frmMain::instance()));
    }) << QStringList{"txtFrom", "txtTo", "cmdOK", "cmdCancel"};
    QTest::newRow("theme chooser") << OpenWindow([] { return shown(&frmTheme::instance()); })
                                   << QStringList{"themes_1", "themes_2", "themes_3", "cmdApply", "cmdClose"};
}

// Tab visits every control once in order and comes back to the first; Shift+Tab walks back.
void AccessibilityTest::tabWalksEachWindowRoundAndBack()
{
    QFETCH(OpenWindow, open);
    QFETCH(QStringList, order);
    QWidget *window = open();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The walk starts with the focus placed on the first control of the expected order.
    window->findChild<QWidget *>(order.first())->setFocus(Qt::TabFocusReason);
    // Gives an empty string when nothing has the focus, so losing the focus shows up in the
    // compared list.
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    // After n presses of Tab the focus must be back on the first control. For log-in, that is
    // txtUserName, txtPassword, cmdLogIN, cmdClose and txtUserName again.
    QStringList forward{focused()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(focused());
    }
    QCOMPARE(forward, order + QStringList{order.first()});
    QStringList backward{focused()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Shift+Tab arrives as Key_Backtab together with the Shift modifier.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.append(focused());
    }
    // For log-in this gives txtUserName, cmdClose, cmdLogIN, txtPassword, txtUserName.
    QStringList reversed{order.first()};
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        reversed.append(order.at(i));
    QCOMPARE(backward, reversed);
    // Walking the window must not raise any message through the platform.
    QVERIFY(platform->messages.isEmpty());
}

// Each underlined letter of the password dialog does what it shows: the labels' letters go to
// their boxes, the buttons' letters press them.
void AccessibilityTest::passwordDialogMnemonics()
{
    // Held in a QPointer because pressing Cancel may delete the dialog, and the pointer then turns
    // null.
    QPointer<QWidget> dialog = shown(new frmChangePassword);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The keys are pressed in an order different from the boxes' own order, so each Alt key has to
    // move the focus to its box.
    for (const auto &[key, box] :
         {std::pair{Qt::Key_F, "txtConfirmPassword"}, std::pair{Qt::Key_N, "txtNewPassword"},
          std::pair{Qt::Key_O, "txtOldPassword"}}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(box));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!dialog || !dialog->isVisible()); // "&Cancel" pressed (a shortcut clicks after a moment)
    QVERIFY(platform->messages.isEmpty());
}

void AccessibilityTest::themeIsChosenFromTheKeyboard()
{
    // The main window is shown first, because the theme's effect is read back through
    // frmMain::Theme().
    frmMain::instance().showMainWindow();
    frmTheme &chooser = frmTheme::instance();
    shown(&chooser);
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    // It opens with the focus on "&Apply", as before; the previews come before it.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdApply"));
    // Shift+Tab from Apply lands on the third preview, themes[2].
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), chooser.themes[2]);
    saveScreenshot(&chooser, QStringLiteral("themes-keyboard-focus"));
    // Space on the third preview chooses theme 3, and the choice is stored in the settings.
    QTest::keyClick(chooser.themes[2], Qt::Key_Space);
    QCOMPARE(frmMain::instance().Theme(), 3);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QStringLiteral("3"));

    // A screen reader presses a preview as a button.
    QAccessibleInterface *silver = QAccessible::queryAccessibleInterface(chooser.themes[1]);
    QCOMPARE(silver->role(), QAccessible::Button);
    QCOMPARE(silver->text(QAccessible::Name), QStringLiteral("Silver theme"));
    QVERIFY(silver->actionInterface());
    // The button is pressed through its accessible action, the way a screen reader presses it,
    // with no key or mouse event.
    silver->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(frmMain::instance().Theme(), 2);
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Theme")), QStringLiteral("2"));
}

void AccessibilityTest::authorCardClosesFromTheKeyboard()
{
    frmAboutProgrammer &card = frmAboutProgrammer::instance();
    // The card is shown again at each pass, since the previous key has closed it.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
        shown(&card);
        QVERIFY(QTest::qWaitForWindowActive(&card));
        QTest::keyClick(&card, key);
        // On failure the message names the key that left the card open.
        QVERIFY2(!card.isVisible(), qPrintable(QKeySequence(key).toString()));
    }
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
