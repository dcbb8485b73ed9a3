// Keeping the chart of accounts: every change against a real book, its refusals, and that
// each change and its undo leave the tables exactly as they were.

#include "app/Administration.h"
#include "app/ChartOfAccounts.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Module1.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

using namespace ChartOfAccounts;

namespace {

// Every row of the two tables, as text, to compare a book before and after.
QString snapshot(Database &db)
{
    // Rows are read in id order, so two snapshots are equal exactly when the tables hold the same
    // rows. A NULL picture becomes 'none' so it differs from any stored value, and every column
    // ends with '|' so an empty value still shows.
    QString text;
    for (Statement s = db.prepare(
             QStringLiteral("SELECT AccID, AccType, UserID, CatID, AccName, AccDescription, AccMenuCaption, "
                            "CASE WHEN AccPicture IS NULL THEN 'none' ELSE CAST(AccPicture AS TEXT) END, AccRetired FROM tblAccounts ORDER BY AccID"));
         s.step();) {
        // The 9 must match the nine columns selected above.
        for (int c = 0; c < 9; ++c)
            text += s.text(c) + u'|';
        text += u'\n';
    }
    for (Statement s =
             db.prepare(QStringLiteral("SELECT CatID, cattab, catname FROM tblCategory ORDER BY CatID"));
         s.step();)
        text += s.text(0) + u'|' + s.text(1) + u'|' + s.text(2) + u'\n';
    return text;
}

// Inserts one credit of 10000 for user 1 on the given account. For any table other than
// tblEntries, the insert also fills DeletedAt and DeletedBy; qstrcmp is non-zero only when the
// names differ. Example: addEntry(db, 102, "tblDeletedEntries") adds a deleted entry of account
// 102.
void addEntry(Database &db, int account, const char *table = "tblEntries")
{
    db.execute(QStringLiteral("INSERT INTO %1(Dated, userID, accID, Particulars, Debit, Credit%2) "
                              "VALUES ('2013-08-20', 1, ?, 'X', 0, 10000%3)")
                   .arg(QLatin1String(table),
                        QLatin1String(qstrcmp(table, "tblEntries") ? ", DeletedAt, DeletedBy" : ""),
                        QLatin1String(qstrcmp(table, "tblEntries") ? ", '2026-01-01 10:00:00', 1" : "")),
               {account});
}

// Passes only when build throws a ChartError whose message contains messagePart. A normal return
// fails through QFAIL, and any other exception escapes. Change only fixes the return type, so the
// same helper serves account changes, category changes, and calls to apply or revert wrapped to
// return nullptr.
template <typename Change>
void expectRefusal(const std::function<Change()> &build, const QString &messagePart)
{
    try {
        build();
        QFAIL(qPrintable(QStringLiteral("no refusal; expected \"%1\"").arg(messagePart)));
    } catch (const ChartError &e) {
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
    }
}

// Turns a missing account into an exception, so a lookup can be passed straight to retireAccount,
// deleteAccount and the rest without checking an optional each time.
Account mustFind(Database &db, int id)
{
    const std::optional<Account> a = account(db, id);
    if (!a)
        throw std::runtime_error("missing account");
    return *a;
}

} // namespace

class ChartOfAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addsAccountsWithTheNextFreeId();
    void aFullIncomeRangeIsRefused();
    void editsEachDetailAndNamesTheChange_data();
    void editsEachDetailAndNamesTheChange();
    void badInputIsRefusedAndNothingWritten_data();
    void badInputIsRefusedAndNothingWritten();
    void retiringHidesFromTheSharedListsOnly();
    void deletingNeedsAnAccountWithoutEntries();
    void categoriesAreAddedRenamedAndDeletedWhenEmpty();
    void everyChangeUndoesExactly();
    void anUndoOfARowChangedMeanwhileIsRefused();
    void ribbonPictures();
    void undoAndRedoThroughTheHistory();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Points at Module1::DbConnection and does not own it; it is cleared in cleanup before the
    // environment goes.
    Database *db = nullptr;
};

void ChartOfAccountsTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Every test starts on a new book from createDatabase(true). The tests rely on its rows by id:
    // accounts 101 to 103 and 211 to 213, and categories 61 and 62, among others.
    m_env->useDatabase(m_env->createDatabase(true));
    db = Module1::DbConnection.get();
    // Makes user 1 the program's current user, the same user the changes below are made for.
    Module1::CurrentUserID = 1;
}

void ChartOfAccountsTest::cleanup()
{
    db = nullptr;
    m_env.reset();
}

// addAccount only builds the change, with the row it would write in after; apply writes it. The id
// is the lowest free number in the range: with 101 to 103 taken, TIPS gets 104, and after 201 to
// 203, PETS gets 204.
void ChartOfAccountsTest::addsAccountsWithTheNextFreeId()
{
    // The demo chart takes 101-103, 111-113, 121-122 and 201-203, 211-213, 221-224.
    const AccountChange income =
        addAccount(*db, 1, true, 51, QStringLiteral("  TIPS "), QStringLiteral("Tips at work"), QString());
    QCOMPARE(income.after->id, 104);
    // Spaces around the name are dropped.
    QCOMPARE(income.after->name, QStringLiteral("TIPS"));
    // A caption is two lines joined by CRLF. When none is given, the first line is empty and the
    // second is the name.
    QCOMPARE(income.after->caption, QStringLiteral("\r\nTIPS")); // no caption: the name
    QCOMPARE(income.text, QStringLiteral("Add Account \"TIPS\""));
    apply(*db, income);
    QCOMPARE(mustFind(*db, 104), *income.after);

    const AccountChange expense = addAccount(*db, 1, false, 61, QStringLiteral("PETS"), QString(),
                                             captionOf(QStringLiteral("Pet"), QStringLiteral("Food")), 22);
    QCOMPARE(expense.after->id, 204);
    apply(*db, expense);
    const Account pets = mustFind(*db, 204);
    QCOMPARE(pets.caption, QStringLiteral("Pet\r\nFood"));
    QCOMPARE(pets.picture, std::optional<int>(22));
    QVERIFY(!pets.income);
    QVERIFY(!pets.retired);

    // A gap is filled first; a book without accounts starts at the range's first id.
    db->execute(QStringLiteral("DELETE FROM tblAccounts WHERE AccID = 102"));
    // The search takes the lowest gap, not one past the highest id: with 102 removed it returns
    // 102, even though 103 and above are taken.
    QCOMPARE(nextAccountId(*db, true), 102);
    db->execute(QStringLiteral("DELETE FROM tblAccounts"));
    QCOMPARE(nextAccountId(*db, true), 101);
    QCOMPARE(nextAccountId(*db, false), 201);
}

void ChartOfAccountsTest::aFullIncomeRangeIsRefused()
{
    // Fills every free id from 101 to 199 with accounts of user 2; NOT EXISTS leaves the demo's
    // own rows alone. The refusal below is for user 1, so the income range is shared by all users.
    for (int id = 101; id <= 199; ++id)
        db->execute(QStringLiteral(
                        "INSERT INTO tblAccounts(AccID, AccType, UserID, CatID, AccName) "
                        "SELECT ?, 1, 2, 51, ? WHERE NOT EXISTS (SELECT 1 FROM tblAccounts WHERE AccID = ?)"),
                    {id, QStringLiteral("A%1").arg(id), id});
    const QString before = snapshot(*db);
    expectRefusal<AccountChange>(
        [this] { return addAccount(*db, 1, true, 51, QStringLiteral("ONE MORE"), QString(), QString()); },
        QStringLiteral("Every income account number from 101 to 199 is taken"));
    // The refusal wrote nothing.
    QCOMPARE(snapshot(*db), before);
    // Expense accounts have room still.
    QCOMPARE(addAccount(*db, 1, false, 61, QStringLiteral("ONE MORE"), QString(), QString()).after->id, 204);
}

void ChartOfAccountsTest::editsEachDetailAndNamesTheChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("picture"); // 0: none
    QTest::addColumn<QString>("text");
    // FUEL (211): "Petrol for the car", "\r\nFuel", category 62, picture 21.
    QTest::newRow("name") << "PETROL"
                          << "Petrol for the car"
                          << "\r\nFuel" << 62 << 21 << "Rename Account \"FUEL\" to \"PETROL\"";
    QTest::newRow("description") << "FUEL"
                                 << "Diesel"
                                 << "\r\nFuel" << 62 << 21 << "Change Description of \"FUEL\"";
    QTest::newRow("caption") << "FUEL"
                             << "Petrol for the car"
                             << "Car\r\nFuel" << 62 << 21 << "Change Caption of \"FUEL\"";
    QTest::newRow("category") << "FUEL"
                              << "Petrol for the car"
                              << "\r\nFuel" << 61 << 21 << "Move \"FUEL\" to Another Category";
    QTest::newRow("picture") << "FUEL"
                             << "Petrol for the car"
                             << "\r\nFuel" << 62 << 0 << "Change Picture of \"FUEL\"";
    QTest::newRow("several") << "PETROL"
                             << "Diesel"
                             << "\r\nFuel" << 62 << 28 << "Change Account \"FUEL\"";
    // A change of letter case alone still counts as a rename.
    QTest::newRow("letter case of the name")
        << "Fuel"
        << "Petrol for the car"
        << "\r\nFuel" << 62 << 21 << "Rename Account \"FUEL\" to \"Fuel\"";
}

void ChartOfAccountsTest::editsEachDetailAndNamesTheChange()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, caption);
    QFETCH(int, category);
    QFETCH(int, picture);
    QFETCH(QString, text);
    const Account fuel = mustFind(*db, 211);
    // wanted starts as a copy, so only the row's fields differ from FUEL. After apply, the stored
    // row must equal it in every field, including its id, type and retired flag.
    Account wanted = fuel;
    wanted.name = name;
    wanted.description = description;
    wanted.caption = caption;
    wanted.categoryId = category;
    wanted.picture = picture ? std::optional<int>(picture) : std::nullopt;
    const AccountChange change = editAccount(*db, fuel, wanted);
    QCOMPARE(change.text, text);
    apply(*db, change);
    QCOMPARE(mustFind(*db, 211), wanted);
}

void ChartOfAccountsTest::badInputIsRefusedAndNothingWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("message");
    // ok is a valid name, so the rows using it fail only on the detail they change.
    const QString ok = QStringLiteral("TIPS");
    QTest::newRow("no name") << ""
                             << ""
                             << "" << 51 << 0 << "Type a name for the account.";
    QTest::newRow("only spaces") << "   "
                                 << ""
                                 << "" << 51 << 0 << "Type a name for the account.";
    QTest::newRow("long name") << QString(41, u'N') << ""
                               << "" << 51 << 0 << "at most 40 characters";
    // The check for a taken name ignores letter case: "salary" collides with the stored "SALARY".
    QTest::newRow("taken name") << "salary"
                                << ""
                                << "" << 51 << 0 << "You already have an account named \"SALARY\"";
    QTest::newRow("long description")
        << ok << QString(121, u'd') << "" << 51 << 0 << "at most 120 characters";
    QTest::newRow("long caption line")
        << ok << "" << ("A\r\n" + QString(21, u'c')) << 51 << 0 << "at most 20 characters";
    QTest::newRow("no such category") << ok << ""
                                      << "" << 99 << 0 << "Choose a category";
    QTest::newRow("picture 33") << ok << ""
                                << "" << 51 << 33 << "one of the 32 button pictures";
    QTest::newRow("picture -1") << ok << ""
                                << "" << 51 << -1 << "one of the 32 button pictures";
}

void ChartOfAccountsTest::badInputIsRefusedAndNothingWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, caption);
    QFETCH(int, category);
    QFETCH(int, picture);
    QFETCH(QString, message);
    const QString before = snapshot(*db);
    // Picture 0 means none; -1 and 33 are passed as given and must be refused.
    const std::optional<int> own = picture ? std::optional<int>(picture) : std::nullopt;
    expectRefusal<AccountChange>(
        [&] { return addAccount(*db, 1, true, category, name, description, caption, own); }, message);
    // The same input as an edit of an existing account.
    Account wanted = mustFind(*db, 102);
    wanted.name = name;
    wanted.description = description;
    wanted.caption = caption;
    wanted.categoryId = category;
    wanted.picture = own;
    if (QTest::currentDataTag() != QByteArrayLiteral("taken name"))
        expectRefusal<AccountChange>([&] { return editAccount(*db, mustFind(*db, 102), wanted); }, message);
    // Neither refusal changed the tables.
    QCOMPARE(snapshot(*db), before);
}

void ChartOfAccountsTest::retiringHidesFromTheSharedListsOnly()
{
    // FUEL gets an entry of 25000000 units before it is retired, to show that retired accounts
    // still count.
    db->execute(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
                               "VALUES ('2013-08-20', 1, 211, 'PETROL', 25000000, 0)"));
    // Category 62 keeps FUEL's neighbours; a category of retired accounts only leaves the ribbon.
    for (int id : {211, 212, 213})
        apply(*db, retireAccount(*db, mustFind(*db, id)));
    QVERIFY(mustFind(*db, 211).retired);
    // LoadAccounts and LoadCategories rebuild the shared lists from the book, so they see the
    // retirements.
    QVERIFY(Module1::LoadAccounts());
    QVERIFY(Module1::LoadCategories());
    for (Recordset &list : {std::ref(*Module1::ExpenseAccounts)}) {
        for (list.moveFirst(); !list.atEnd(); list.moveNext())
            QVERIFY(!QList<qint64>({211, 212, 213}).contains(list.number(QStringLiteral("AccID"))));
    }
    // Ten demo expense accounts minus the three retired ones leave 7.
    QCOMPARE(Module1::ExpenseAccounts->recordCount(), 7);
    // Category 62 drops out because all of its accounts are retired.
    for (Module1::Categories->moveFirst(); !Module1::Categories->atEnd(); Module1::Categories->moveNext())
        QVERIFY(Module1::Categories->number(QStringLiteral("CatID")) != 62);
    // Its entries still count, in the grand totals and the account's own.
    Module1::GetTotals();
    // GetTotals still adds FUEL's debit, and so does its own balance.
    QCOMPARE(Module1::TotalDebit.units(), qint64(25000000));
    QCOMPARE(Module1::GetBalance(211, false).units(), qint64(25000000));

    expectRefusal<AccountChange>([&] { return retireAccount(*db, mustFind(*db, 211)); },
                                 QStringLiteral("is retired already"));
    // bringBackAccount builds its change from the account alone and is not given the book.
    const AccountChange back = bringBackAccount(mustFind(*db, 211));
    QCOMPARE(back.text, QStringLiteral("Bring Back Account \"FUEL\""));
    apply(*db, back);
    QVERIFY(Module1::LoadAccounts());
    // 7 plus FUEL brought back gives 8.
    QCOMPARE(Module1::ExpenseAccounts->recordCount(), 8);

    // The last income account in use stays: without one the ribbon shows no account at all.
    for (int id : {101, 102, 103, 111, 112, 113, 121})
        apply(*db, retireAccount(*db, mustFind(*db, id)));
    // Once the seven others are retired, SALES (122) is the only income account in use, so
    // retiring it and deleting it are refused alike.
    expectRefusal<AccountChange>([&] { return retireAccount(*db, mustFind(*db, 122)); },
                                 QStringLiteral("\"SALES\" is your last income account in use"));
    expectRefusal<AccountChange>([&] { return deleteAccount(*db, mustFind(*db, 122)); },
                                 QStringLiteral("\"SALES\" is your last income account in use"));
}

void ChartOfAccountsTest::deletingNeedsAnAccountWithoutEntries()
{
    // Account 101 gets a live entry, 102 only a deleted one that can still be restored, and 103
    // none. Only 103 may be deleted.
    addEntry(*db, 101);
    addEntry(*db, 102, "tblDeletedEntries");
    const QString before = snapshot(*db);
    expectRefusal<AccountChange>([&] { return deleteAccount(*db, mustFind(*db, 101)); },
                                 QStringLiteral("has entries and cannot be deleted. Retire it instead"));
    expectRefusal<AccountChange>([&] { return deleteAccount(*db, mustFind(*db, 102)); },
                                 QStringLiteral("has deleted entries that can still be restored"));
    QCOMPARE(snapshot(*db), before);

    // deleteAccount checks for entries when it builds the change, and apply checks again when it
    // writes.
    const AccountChange gone = deleteAccount(*db, mustFind(*db, 103));
    QCOMPARE(gone.text, QStringLiteral("Delete Account \"FREELANCE\""));
    // An entry posted (by another copy of the program) after the check still stops the delete.
    addEntry(*db, 103);
    const QString withEntry = snapshot(*db);
    expectRefusal<std::nullptr_t>(
        [&] {
            apply(*db, gone);
            return nullptr;
        },
        QStringLiteral("has entries now and cannot be deleted"));
    // The refused apply wrote nothing.
    QCOMPARE(snapshot(*db), withEntry);
    db->execute(QStringLiteral("DELETE FROM tblEntries WHERE accID = 103"));
    // Once the entry is gone, the same change applies, so a refused change stays usable.
    apply(*db, gone);
    QVERIFY(!account(*db, 103));
}

void ChartOfAccountsTest::categoriesAreAddedRenamedAndDeletedWhenEmpty()
{
    const CategoryChange added = addCategory(*db, ExpenseTab, QStringLiteral(" Pets "));
    QCOMPARE(added.after->id, 54); // 51 to 53 are the demo's
    QCOMPARE(added.after->name, QStringLiteral("Pets"));
    apply(*db, added);
    QCOMPARE(category(*db, 54), added.after);

    // A name matches an existing one on the same tab whatever its letter case.
    expectRefusal<CategoryChange>([&] { return addCategory(*db, ExpenseTab, QStringLiteral("household")); },
                                  QStringLiteral("already is a category named \"Household\""));
    // The same name on the other tab is another category.
    QCOMPARE(addCategory(*db, IncomeTab, QStringLiteral("Household")).after->id, 55);
    // The tab must be IncomeTab or ExpenseTab; any other value, such as "1", is refused.
    expectRefusal<CategoryChange>(
        [&] { return addCategory(*db, QStringLiteral("1"), QStringLiteral("Home")); },
        QStringLiteral("Choose the Income or the Expense tab"));
    expectRefusal<CategoryChange>([&] { return addCategory(*db, IncomeTab, QStringLiteral("  ")); },
                                  QStringLiteral("Type a name for the category."));
    expectRefusal<CategoryChange>([&] { return addCategory(*db, IncomeTab, QString(31, u'x')); },
                                  QStringLiteral("at most 30 characters"));

    const CategoryChange renamed = renameCategory(*db, *category(*db, 54), QStringLiteral("Pets and Vet"));
    QCOMPARE(renamed.text, QStringLiteral("Rename Category \"Pets\" to \"Pets and Vet\""));
    apply(*db, renamed);
    QCOMPARE(category(*db, 54)->name, QStringLiteral("Pets and Vet"));

    // Category 62 still holds the three transport accounts, so it cannot be deleted; 54 is empty
    // and can be.
    expectRefusal<CategoryChange>([&] { return deleteCategory(*db, *category(*db, 62)); },
                                  QStringLiteral("\"Transport\" holds 3 accounts and cannot be deleted"));
    apply(*db, deleteCategory(*db, *category(*db, 54)));
    QVERIFY(!category(*db, 54));
}

// Ten changes are recorded in turn, so states holds eleven snapshots: states[i] before step i and
// states[i+1] after it. The order keeps every step allowed. FUEL has an entry and is never
// deleted, and it is moved back out of category 54, and VET (204) deleted, before that category
// goes.
void ChartOfAccountsTest::everyChangeUndoesExactly()
{
    addEntry(*db, 211);
    // Each step builds its change on the book as the steps before it left it.
    QList<std::function<void(bool)>> undoRedo; // false: undo, true: redo
    QStringList states{snapshot(*db)};
    // The generic lambda takes both AccountChange and CategoryChange. Each closure keeps its own
    // copy of the change after the builder's temporary is gone.
    const auto record = [&](auto change) {
        apply(*db, change);
        // The bool picks the direction: true applies the change again, false reverts it.
        undoRedo.append([this, change](bool redo) { redo ? apply(*db, change) : revert(*db, change); });
        states.append(snapshot(*db));
    };
    record(addCategory(*db, ExpenseTab, QStringLiteral("Pets")));
    record(renameCategory(*db, *category(*db, 54), QStringLiteral("Animals")));
    record(addAccount(*db, 1, false, 54, QStringLiteral("VET"), QStringLiteral("Vet bills"), QString(), 23));
    Account wanted = mustFind(*db, 211);
    wanted.name = QStringLiteral("PETROL");
    wanted.picture = std::nullopt;
    wanted.categoryId = 54;
    record(editAccount(*db, mustFind(*db, 211), wanted));
    record(retireAccount(*db, mustFind(*db, 211)));
    record(deleteAccount(*db, mustFind(*db, 224)));
    record(bringBackAccount(mustFind(*db, 211)));
    Account back = mustFind(*db, 211);
    back.categoryId = 62;
    record(editAccount(*db, mustFind(*db, 211), back));
    record(deleteAccount(*db, mustFind(*db, 204)));
    record(deleteCategory(*db, *category(*db, 54)));

    // Undone one by one, the book goes back through every state it passed; redone, forward.
    for (qsizetype i = undoRedo.size() - 1; i >= 0; --i) {
        undoRedo.at(i)(false);
        // Undoing from the last step must reach each earlier snapshot in turn, down to states[0].
        QCOMPARE(snapshot(*db), states.at(i));
    }
    for (qsizetype i = 0; i < undoRedo.size(); ++i) {
        undoRedo.at(i)(true);
        QCOMPARE(snapshot(*db), states.at(i + 1));
    }
}

// A change carries the row before and after it. Here revert is refused because the row no longer
// matches what the rename left, and nothing is written.
void ChartOfAccountsTest::anUndoOfARowChangedMeanwhileIsRefused()
{
    const Account fuel = mustFind(*db, 211);
    Account wanted = fuel;
    wanted.name = QStringLiteral("PETROL");
    const AccountChange rename = editAccount(*db, fuel, wanted);
    apply(*db, rename);
    // Another copy of the program changes the account meanwhile.
    db->execute(QStringLiteral("UPDATE tblAccounts SET AccDescription = 'Diesel' WHERE AccID = 211"));
    const QString before = snapshot(*db);
    expectRefusal<std::nullptr_t>(
        [&] {
            revert(*db, rename);
            return nullptr;
        },
        QStringLiteral("The account \"FUEL\" is no longer as it was"));
    QCOMPARE(snapshot(*db), before);
    // Applying twice is refused the same way.
    expectRefusal<std::nullptr_t>(
        [&] {
            // After the failed revert the row still carries the rename, so applying the rename a
            // second time is refused too.
            apply(*db, rename);
            return nullptr;
        },
        QStringLiteral("is no longer as it was"));

    // A category deleted meanwhile cannot take the account back.
    const CategoryChange pets = addCategory(*db, ExpenseTab, QStringLiteral("Pets"));
    apply(*db, pets);
    // Account 212 is moved into the new category 54, then both changes are undone in reverse
    // order. That leaves 212 in 62 and category 54 gone.
    Account moved = mustFind(*db, 212);
    moved.categoryId = 54;
    const AccountChange move = editAccount(*db, mustFind(*db, 212), moved);
    apply(*db, move);
    revert(*db, move);
    revert(*db, pets);
    expectRefusal<std::nullptr_t>(
        [&] {
            // Applying the move again now has no category to move into.
            apply(*db, move);
            return nullptr;
        },
        QStringLiteral("The category of the account \"CAR MAINTENANCE\" no longer exists"));
    QCOMPARE(mustFind(*db, 212).categoryId, 62);
}

void ChartOfAccountsTest::ribbonPictures()
{
    // With no picture of its own, an income account gets 10 for third argument 1 and 9 for 10; an
    // expense account gets 20 and 19.
    QCOMPARE(ribbonPicture(std::nullopt, true, 1), 10);
    QCOMPARE(ribbonPicture(std::nullopt, true, 10), 9);
    QCOMPARE(ribbonPicture(std::nullopt, false, 1), 20);
    QCOMPARE(ribbonPicture(std::nullopt, false, 10), 19);
    // A picture from 1 to 32 is used as it is, whatever the other arguments.
    QCOMPARE(ribbonPicture(5, false, 1), 5);
    QCOMPARE(ribbonPicture(0, true, 2), 11); // out of range: as if none
    // 33 is past the 32 pictures and falls back the same way as 0.
    QCOMPARE(ribbonPicture(33, true, 2), 11);
    // The demo chart's FUEL is a car, MEDICAL the cross.
    QCOMPARE(mustFind(*db, 211).picture, std::optional<int>(21));
    QCOMPARE(mustFind(*db, 224).picture, std::optional<int>(23));
}

void ChartOfAccountsTest::undoAndRedoThroughTheHistory()
{
    // RecordingPlatform collects the messages a refused undo or redo shows, so the test can read
    // them.
    RecordingPlatform platform;
    History &history = History::instance();
    // History is one shared instance, so it is cleared on entry and on exit to keep other tests'
    // steps out.
    history.clear();
    QList<BookChanges> announced;
    const QMetaObject::Connection listening =
        connect(&history, &History::bookChanged, this, [&](const BookChanges &c) { announced.append(c); });
    const QString original = snapshot(*db);

    // historyStep wraps the change for the history; perform applies it and records it as the next
    // step to undo.
    history.perform(historyStep(addAccount(*db, 1, false, 61, QStringLiteral("PETS"), QString(), QString())));
    const QString added = snapshot(*db);
    // Category 61 held three demo accounts, and PETS makes four.
    QCOMPARE(accountsInCategory(*db, 61), 4);
    QCOMPARE(history.undoText(), QStringLiteral("Undo Add Account \"PETS\""));
    QCOMPARE(announced.size(), 1);
    QVERIFY(announced.last().accountList);

    Account wanted = *account(*db, 204);
    wanted.name = QStringLiteral("ANIMALS");
    history.perform(historyStep(editAccount(*db, *account(*db, 204), wanted)));
    QVERIFY(history.undo());
    QCOMPARE(snapshot(*db), added);
    QVERIFY(history.undo());
    QCOMPARE(snapshot(*db), original);
    QCOMPARE(history.redoText(), QStringLiteral("Redo Add Account \"PETS\""));
    QVERIFY(history.redo());
    QCOMPARE(snapshot(*db), added);
    // Two performs, two undos and one redo give five announcements.
    QCOMPARE(announced.size(), 5);

    // An entry posted meanwhile (by another copy of the program) keeps the account: the undo of
    // its adding is refused whole, and the history stays as it was.
    addEntry(*db, 204);
    const QString withEntry = snapshot(*db);
    // undo returns false and writes nothing. The refusal is shown as one message titled Undo, with
    // the step's own text quoted before the reason.
    QVERIFY(!history.undo());
    QCOMPARE(snapshot(*db), withEntry);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].title, QStringLiteral("Undo"));
    QVERIFY2(platform.messages[0].text.startsWith(QStringLiteral(
                 "\"Add Account \"PETS\"\" cannot be undone: The account \"PETS\" has entries now")),
             qPrintable(platform.messages[0].text));
    QCOMPARE(history.undoText(), QStringLiteral("Undo Add Account \"PETS\""));
    // The step stays on the undo side, and the ANIMALS edit is still there to redo.
    QVERIFY(history.canRedo());

    // A row changed meanwhile refuses the redo the same way.
    history.clear();
    const CategoryChange pets = addCategory(*db, ExpenseTab, QStringLiteral("Pets"));
    history.perform(historyStep(pets));
    QVERIFY(history.undo());
    // A row with id 54, made outside the history, takes the place the redo would write. The redo
    // is refused and that row is kept.
    db->execute(QStringLiteral("INSERT INTO tblCategory(CatID, cattab, catname) VALUES (54, '3', 'Other')"));
    QVERIFY(!history.redo());
    QCOMPARE(category(*db, 54)->name, QStringLiteral("Other"));
    QVERIFY(platform.messages.last().text.contains(QStringLiteral("is no longer as it was")));
    // The lambda holds a reference to the local list, so the connection is cut before the list
    // goes out of scope.
    disconnect(listening);
    history.clear();
}

QTEST_GUILESS_MAIN(ChartOfAccountsTest)
#include "tst_chartofaccounts.moc"
