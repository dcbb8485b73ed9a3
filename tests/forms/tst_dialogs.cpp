// The change-password, currency and about dialogs, driven with real keys and clicks.

#include "app/Database.h"
#include "app/Module1.h"
#include "app/PasswordHash.h"
#include "app/Settings.h"
#include "forms/FormStyle.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmMain.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Icon = Platform::Icon;
using namespace Module1;

namespace {

// Used before and after each password test to show whether anything was written for the user.
QString storedPassword(int userId)
{
    auto row = OpenRecordset(QStringLiteral("SELECT Password FROM tblUsers WHERE UserID = ?"), {userId});
    return row->text(QStringLiteral("Password"));
}

// Member initialisers run in declaration order, so the dialog exists before the findChild lookups.
// QPointer turns null if the dialog deletes itself on closing, which closed() and the destructor
// rely on.
struct PasswordDialog
{
    QPointer<frmChangePassword> dialog = new frmChangePassword;
    QLineEdit *oldBox = dialog->findChild<QLineEdit *>(QStringLiteral("txtOldPassword"));
    QLineEdit *newBox = dialog->findChild<QLineEdit *>(QStringLiteral("txtNewPassword"));
    QLineEdit *confirmBox = dialog->findChild<QLineEdit *>(QStringLiteral("txtConfirmPassword"));
    QPushButton *update = dialog->findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
    QPushButton *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"));

    PasswordDialog()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Activated so that setFocus and the typed keys go to its boxes.
        dialog->activateWindow();
    }
    // Deleting a null pointer does nothing, so this also holds when the dialog already deleted
    // itself.
    ~PasswordDialog() { delete dialog.data(); }
    void fill(const QString &oldText, const QString &newText, const QString &confirmText)
    {
        // Boxes are filled in order old, new, confirm, each focused first, as a user would tab
        // through them.
        for (auto [box, text] :
             {std::pair{oldBox, oldText}, std::pair{newBox, newText}, std::pair{confirmBox, confirmText}}) {
            box->setFocus();
            typeText(box, text);
        }
    }
    // True when the dialog was deleted or only hidden; either counts as closed.
    bool closed() const { return !dialog || !dialog->isVisible(); }
};

// Picks the entry of the combo box as a user does: opens its list and clicks the entry.
void pick(QComboBox *combo, int index)
{
    // Waits until the popup list is exposed, since clicks sent before that are lost. The pointer
    // is moved onto the entry before the press, and the hidden list shows that the pick took
    // effect.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QPoint entry = list->visualRect(combo->model()->index(index, 0)).center();
    QTest::mouseMove(list->viewport(), entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
    QTRY_VERIFY(!list->isVisible());
}

// Wraps the single frmCurrency instance and never deletes it. A second CurrencyDialog in the same
// test therefore sees the dialog as it was left, and cleanup destroys the instance between tests.
struct CurrencyDialog
{
    frmCurrency &dialog = frmCurrency::instance();
    QComboBox *currency = dialog.findChild<QComboBox *>(QStringLiteral("cmbCurrency"));
    QComboBox *fix = dialog.findChild<QComboBox *>(QStringLiteral("cmbfix"));
    QPushButton *set = dialog.findChild<QPushButton *>(QStringLiteral("cmdSet"));
    QPushButton *close = dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"));

    CurrencyDialog()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

} // namespace

// Each test gets a fresh database with user 1 as the current user; the dialogs report through the
// recording platform, whose messages the tests compare.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void passwordMismatchComesFirst();
    void wrongOldPasswordIsRefused();
    void passwordChangeIsStoredAsAHash_data();
    void passwordChangeIsStoredAsAHash();
    void rowWithoutPasswordAcceptsAnyOldOne();
    void missingUserRowIsACriticalFailure();
    void cancelWritesNothing();
    void enterWalksThePasswordBoxes();

    void currencyPreselection_data();
    void currencyPreselection();
    void currencyNeedsAComma_data();
    void currencyNeedsAComma();
    void currencyIsSavedAsTypedAndAppliedAtOnce();
    void pickingTheSelectedCurrencyAgainResetsItsTexts_data();
    void pickingTheSelectedCurrencyAgainResetsItsTexts();
    void closingKeepsWhatWasTyped();

    void aboutProduct();
    void aboutProgrammerClosesOnAnyClick();

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RecordingPlatform> platform;
};

// The style is applied once for the whole run, before any dialog is made.
void DialogsTest::initTestCase()
{
    FormStyle::applyApplicationStyle();
}

void DialogsTest::init()
{
    env = std::make_unique<TestEnvironment>();
    platform = std::make_unique<RecordingPlatform>();
    // A new database for each test, so a password or currency setting never carries over.
    env->useDatabase(env->createDatabase());
    // The password dialog works on the row of CurrentUserID, here user 1.
    CurrentUserID = 1;
}

void DialogsTest::cleanup()
{
    // The singletons are destroyed so the next test builds fresh forms with no typed text left in
    // them.
    frmCurrency::destroyInstance();
    frmAboutProduct::destroyInstance();
    frmAboutProgrammer::destroyInstance();
    frmMain::destroyInstance();
    platform.reset();
    env.reset();
}

// Both the old password and the confirmation are wrong, yet only the mismatch is reported. The
// texts stay as typed, focus returns to the new box and nothing is stored.
void DialogsTest::passwordMismatchComesFirst()
{
    const QString before = storedPassword(1);
    PasswordDialog d;
    QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Change Password"));
    // Wrong old password too: only the mismatch is reported.
    d.fill(QStringLiteral("wrong"), QStringLiteral("Secret"), QStringLiteral("secret"));
    QTest::mouseClick(d.update, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Change Password"));
    QCOMPARE(platform->messages[0].text, QStringLiteral("New password and confirm password does not match"));
    QCOMPARE(QApplication::focusWidget(), d.newBox);
    QCOMPARE(d.oldBox->text(), QStringLiteral("wrong"));
    QCOMPARE(d.newBox->text(), QStringLiteral("Secret"));
    QCOMPARE(d.confirmBox->text(), QStringLiteral("secret"));
    QVERIFY(!d.closed());
    QCOMPARE(storedPassword(1), before);
}

// The old password is accepted in lower case elsewhere, so this upper-case one shows that the
// comparison is case-sensitive.
void DialogsTest::wrongOldPasswordIsRefused()
{
    const QString before = storedPassword(1);
    PasswordDialog d;
    d.fill(QStringLiteral("QOREL"), QStringLiteral("new"), QStringLiteral("new"));
    QTest::mouseClick(d.update, Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{QStringLiteral("Old password is wrong")});
    QCOMPARE(platform->messages[0].icon, Icon::Exclamation);
    QCOMPARE(QApplication::focusWidget(), d.oldBox);
    QVERIFY(!d.closed());
    QCOMPARE(storedPassword(1), before);
}

// The apostrophe checks quoting on the way into the database, and the empty row shows that an
// empty new password is accepted when it is confirmed.
void DialogsTest::passwordChangeIsStoredAsAHash_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("plain") << "n3w-pass";
    QTest::newRow("apostrophe") << "it's mine";
    QTest::newRow("unicode") << "пароль€";
    QTest::newRow("empty") << "";
}

void DialogsTest::passwordChangeIsStoredAsAHash()
{
    QFETCH(QString, newPassword);
    PasswordDialog d;
    d.fill(QStringLiteral("qorel"), newPassword, newPassword);
    QTest::mouseClick(d.update, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].text, QStringLiteral("Password changed successfully"));
    QVERIFY(d.closed());
    const QString stored = storedPassword(1);
    // The stored value is an argon2id hash string, not the typed text.
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(PasswordHash::matches(newPassword, stored));
    // The previous password no longer matches the stored hash.
    QVERIFY(!PasswordHash::matches(QStringLiteral("qorel"), stored));
}

// With a NULL password in the user's row, any old password is accepted and the new one is hashed
// as usual.
void DialogsTest::rowWithoutPasswordAcceptsAnyOldOne()
{
    Execute(QStringLiteral("UPDATE tblUsers SET Password = NULL WHERE UserID = 1"));
    PasswordDialog d;
    d.fill(QStringLiteral("anything"), QStringLiteral("fresh"), QStringLiteral("fresh"));
    QTest::mouseClick(d.update, Qt::LeftButton);
    QCOMPARE(platform->messageTexts(), QStringList{QStringLiteral("Password changed successfully")});
    QVERIFY(PasswordHash::matches(QStringLiteral("fresh"), storedPassword(1)));
}

void DialogsTest::missingUserRowIsACriticalFailure()
{
    // No row for user 9 exists, so the update finds nothing; the dialog reports a critical failure
    // and closes.
    CurrentUserID = 9;
    PasswordDialog d;
    d.fill(QStringLiteral("qorel"), QStringLiteral("x"), QStringLiteral("x"));
    QTest::mouseClick(d.update, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Critical);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Change Password"));
    QVERIFY(d.closed());
}

// Cancel closes the dialog without a message and leaves the stored password as it was.
void DialogsTest::cancelWritesNothing()
{
    const QString before = storedPassword(1);
    PasswordDialog d;
    d.fill(QStringLiteral("qorel"), QStringLiteral("x"), QStringLiteral("x"));
    QTest::mouseClick(d.cancel, Qt::LeftButton);
    QVERIFY(d.closed());
    QVERIFY(platform->messages.isEmpty());
    QCOMPARE(storedPassword(1), before);
}

// Return or Enter in a password box moves on only when the box holds text, except the confirm box,
// which moves on to Update even when empty. Return on Update presses it, and the empty
// confirmation against "abc" gives the mismatch.
void DialogsTest::enterWalksThePasswordBoxes()
{
    PasswordDialog d;
    d.oldBox->setFocus();
    QTest::keyClick(d.oldBox, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.oldBox); // empty: stays
    QTest::keyClicks(d.oldBox, QStringLiteral("qorel"));
    // A focused box shows the focus background colour from FormStyle.
    QCOMPARE(d.oldBox->palette().color(QPalette::Base), FormStyle::FocusBackground);
    QTest::keyClick(d.oldBox, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.newBox);
    QTest::keyClick(d.newBox, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.newBox);
    QTest::keyClicks(d.newBox, QStringLiteral("abc"));
    QTest::keyClick(d.newBox, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), d.confirmBox);
    QTest::keyClick(d.confirmBox, Qt::Key_Return); // empty or not: on to Update
    QCOMPARE(QApplication::focusWidget(), d.update);
    QVERIFY(platform->messages.isEmpty()); // no Enter pressed a button so far
    QTest::keyClick(d.update, Qt::Key_Return);
    QCOMPARE(platform->messageTexts(),
             QStringList{QStringLiteral("New password and confirm password does not match")});
    saveScreenshot(d.dialog, QStringLiteral("change-password"));
}

// Each row maps a saved setting to the currency and texts that should be preselected. Matching
// ignores letter case and accepts a prefix of an entry, but "Rs.,PKR" without the space matches no
// entry and falls to Custom with empty text.
void DialogsTest::currencyPreselection_data()
{
    QTest::addColumn<QString>("saved"); // "-" = no setting
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fix");
    QTest::newRow("first showing") << "-"
                                   << "Pakistani Rupee"
                                   << "Rs., PKR";
    QTest::newRow("dollar") << "$, USD"
                            << "US Dollar"
                            << "$, USD";
    QTest::newRow("euro sign") << "€, EUR"
                               << "Euro"
                               << "€, EUR";
    QTest::newRow("prefix of an entry") << "AU$"
                                        << "Australian Dollar"
                                        << "AU$, AUD";
    QTest::newRow("other letter case") << "sfr., chf"
                                       << "Swiss Francs"
                                       << "SFr., CHF";
    QTest::newRow("custom text") << "₹, INR"
                                 << "Custom"
                                 << "";
    QTest::newRow("start-up default form") << "Rs.,PKR"
                                           << "Custom"
                                           << "";
}

void DialogsTest::currencyPreselection()
{
    QFETCH(QString, saved);
    QFETCH(QString, name);
    QFETCH(QString, fix);
    // Only rows with a setting save one, under user "1", before the dialog is shown.
    if (saved != QLatin1String("-"))
        Settings::SaveSetting(QStringLiteral("1"), QStringLiteral("Currency"), saved);
    CurrencyDialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Set Currency"));
    // Ten entries: index 0 is the rupee, index 1 the US dollar and index 9 Custom, as the other
    // tests pick them.
    QCOMPARE(d.currency->count(), 10);
    QCOMPARE(d.currency->currentText(), name);
    QCOMPARE(d.fix->currentText(), fix);
    QCOMPARE(d.fix->itemText(5), QStringLiteral("¥, JPY"));
    QCOMPARE(d.fix->itemText(3), QStringLiteral("£, GBP"));
    if (saved == QStringLiteral("€, EUR"))
        saveScreenshot(&d.dialog, QStringLiteral("currency"));
}

void DialogsTest::currencyNeedsAComma_data()
{
    // Each typed text lacks a comma, so none of them can be split into a prefix and a suffix.
    QTest::addColumn<QString>("typed"); // empty = choose "Custom" and type nothing
    QTest::newRow("custom, nothing typed") << "";
    QTest::newRow("no comma") << "Rs PKR";
    QTest::newRow("only spaces") << "   ";
}

// Picking Custom empties the fix box and focuses it. Set is then refused with an information
// message, focus goes back to the currency list and no setting is written, so the "none" default
// comes back.
void DialogsTest::currencyNeedsAComma()
{
    QFETCH(QString, typed);
    CurrencyDialog d;
    pick(d.currency, 9);
    QCOMPARE(d.fix->currentText(), QString());
    QCOMPARE(QApplication::focusWidget(), d.fix);
    typeText(d.fix, typed);
    QTest::mouseClick(d.set, Qt::LeftButton);
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].icon, Icon::Information);
    QCOMPARE(platform->messages[0].title, QStringLiteral("Invalid Input"));
    QCOMPARE(platform->messages[0].text,
             QStringLiteral(
                 "Please enter a valid currency.\r\nfor custom currency put comma inbetween Currency Prefix "
                 "and Currency Suffix i.e. $[comma]USD"));
    QCOMPARE(QApplication::focusWidget(), d.currency);
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency"), QStringLiteral("none")),
             QStringLiteral("none"));
}

// The braces end the first CurrencyDialog before the second is made, which shows that the
// singleton keeps US Dollar selected.
void DialogsTest::currencyIsSavedAsTypedAndAppliedAtOnce()
{
    {
        CurrencyDialog d;
        pick(d.currency, 1);
        QCOMPARE(d.fix->currentText(), QStringLiteral("$, USD"));
        QTest::mouseClick(d.set, Qt::LeftButton);
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(CurrencyPrefix, QStringLiteral("$"));
        QCOMPARE(CurrencySuffix, QStringLiteral("USD"));
        QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency")),
                 QStringLiteral("$, USD"));
    }
    CurrencyDialog again; // the same dialog, as it was left
    QCOMPARE(again.currency->currentText(), QStringLiteral("US Dollar"));
    pick(again.currency, 9);
    // The spaces around the comma are kept in the saved setting, but the prefix and suffix are
    // trimmed: " ₹ ,  INR " gives "₹" and "INR".
    typeText(again.fix, QStringLiteral(" ₹ ,  INR "));
    QTest::mouseClick(again.set, Qt::LeftButton);
    QVERIFY(platform->messages.isEmpty());
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency")),
             QStringLiteral(" ₹ ,  INR "));
    QCOMPARE(CurrencyPrefix, QStringLiteral("₹"));
    QCOMPARE(CurrencySuffix, QStringLiteral("INR"));
}

// Picking the selected currency again restores its text: "Rs., PKR" for index 0, and an empty box
// for Custom.
void DialogsTest::pickingTheSelectedCurrencyAgainResetsItsTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fix");
    QTest::newRow("a currency") << 0 << "Rs., PKR";
    QTest::newRow("custom") << 9 << "";
}

void DialogsTest::pickingTheSelectedCurrencyAgainResetsItsTexts()
{
    QFETCH(int, index);
    QFETCH(QString, fix);
    CurrencyDialog d;
    pick(d.currency, index);
    // The user edits the texts, thinks better of it and picks the same currency again.
    d.fix->setFocus();
    // Selecting all first makes the typed text replace the box's content rather than extend it.
    d.fix->lineEdit()->selectAll();
    typeText(d.fix, QStringLiteral("kr, SEK"));
    // Typing into the fix box leaves the chosen currency as it was.
    QCOMPARE(d.currency->currentIndex(), index);
    pick(d.currency, index);
    QCOMPARE(d.fix->currentText(), fix);
    QCOMPARE(QApplication::focusWidget(), d.fix);
    QTest::mouseClick(d.set, Qt::LeftButton);
    // Set with Custom and an empty box is refused, so the setting stays unwritten; with the rupee
    // the restored text is what gets saved.
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency"), QStringLiteral("none")),
             index == 9 ? QStringLiteral("none") : fix);
}

// Close hides the dialog without saving; reopening shows the typed text, since the instance is
// kept.
void DialogsTest::closingKeepsWhatWasTyped()
{
    {
        CurrencyDialog d;
        pick(d.currency, 9);
        typeText(d.fix, QStringLiteral("kr, SEK"));
        QTest::mouseClick(d.close, Qt::LeftButton);
        QVERIFY(!d.dialog.isVisible());
    }
    CurrencyDialog again;
    QCOMPARE(again.fix->currentText(), QStringLiteral("kr, SEK"));
    QCOMPARE(Settings::GetSetting(QStringLiteral("1"), QStringLiteral("Currency"), QStringLiteral("none")),
             QStringLiteral("none"));
}

// Each click on the order button opens the order page once through the platform, and the dialog
// stays open. Close only hides it, and instance() still returns the same object.
void DialogsTest::aboutProduct()
{
    frmAboutProduct &about = frmAboutProduct::instance();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quillory Tillwise"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("About Quillory Tillwise"));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("Label2"))
                ->text()
                .endsWith(QStringLiteral("https://quillory.example/.")));
    auto *order = about.findChild<QPushButton *>(QStringLiteral("cmdShow"));
    QCOMPARE(order->text(), QStringLiteral("&Order Software for ME"));
    QTest::mouseClick(order, Qt::LeftButton);
    QTest::mouseClick(order, Qt::LeftButton);
    QCOMPARE(platform->urls, (QList<QUrl>{WebSite::OrderPage, WebSite::OrderPage}));
    QVERIFY(about.isVisible());
    saveScreenshot(&about, QStringLiteral("about-product"));
    QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(&frmAboutProduct::instance(), &about);
}

void DialogsTest::aboutProgrammerClosesOnAnyClick()
{
    frmAboutProgrammer &card = frmAboutProgrammer::instance();
    // The three named children and a point near the card's own bottom-right corner, given by the
    // empty name, each close it; the card is shown again before each click.
    for (const QString &name :
         {QStringLiteral("lblName"), QStringLiteral("imgPhoto"), QStringLiteral("lblContact"), QString()}) {
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        if (name.isEmpty())
            QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(card.width() - 5, card.height() - 5));
        else
            QTest::mouseClick(card.findChild<QWidget *>(name), Qt::LeftButton);
        // A failure names the child whose click did not close the card.
        QVERIFY2(!card.isVisible(), qPrintable(name));
    }
    QCOMPARE(card.windowTitle(), QStringLiteral("About Programmer"));
    // The card invents no person and no telephone number.
    QVERIFY(card.findChild<QLabel *>(QStringLiteral("lblContact"))
                ->text()
                .contains(QStringLiteral("quillory.example")));
    // Shown again for the screenshot, since the last click of the loop hid it.
    card.show();
    saveScreenshot(&card, QStringLiteral("about-programmer"));
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
