// Posting, editing, deleting, restoring and purging entries through the undo history, against
// real database files: the rows, the deleted entries, the running totals and the refusals.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <random>

using namespace EntryChanges;

namespace {

// Dereferences the connection held by Module1 without a check, so it is only usable while a
// database is open, as it is between init and cleanup.
Database &db()
{
    return *Module1::DbConnection;
}

// Converts whole amounts into the raw units that Money stores and that the expected row strings
// show; for example, 250 whole is written as 2500000 in those rows.
qint64 whole(qint64 amount)
{
    return amount * Money::UnitsPerWhole;
}

// The default particulars and date are why every posted row in the expected strings reads TEA and
// 2013-08-20 unless a test passes its own.
EntryFields fields(int account, qint64 amount, const QString &particulars = QStringLiteral("TEA"),
                   QDate dated = QDate(2013, 8, 20))
{
    return {dated, account, particulars, Money::fromWhole(amount)};
}

// Goes through History so that the posting can be undone. The account number decides the kind:
// accounts below 200 are posted as income and land in Credit, and the others land in Debit. The id
// is read back as the largest EntryID in the ledger, which relies on a new entry always getting a
// higher id than any row still there.
qint64 post(int account, qint64 amount, int user = 1)
{
    History::instance().perform(EntryChanges::post(user, account < 200, fields(account, amount)));
    Statement last = db().prepare(QStringLiteral("SELECT max(EntryID) FROM tblEntries"));
    last.step();
    return last.int64(0);
}

// "place|date|user|account|particulars|debit|credit|deleted by" of one entry.
QString entry(qint64 id)
{
    // Nowhere means the id is in neither the ledger nor the deleted entries, as after a purge or
    // after an undone posting.
    const EntryState state = read(db(), id);
    const QString place = state.place == Place::Ledger    ? QStringLiteral("ledger")
                          : state.place == Place::Deleted ? QStringLiteral("deleted")
                                                          : QStringLiteral("nowhere");
    // An entry found nowhere has no row worth printing, so its text is just the place.
    if (state.place == Place::Nowhere)
        return place;
    const EntryRow &r = state.row;
    QString text = QStringList{place,
                               r.dated.toString(),
                               r.userId.toString(),
                               r.accountId.toString(),
                               r.particulars.toString(),
                               r.debit.toString(),
                               r.credit.toString()}
                       .join(u'|');
    // Only deleted entries carry the deleting user, so ledger texts have seven fields and deleted
    // ones have eight.
    if (state.place == Place::Deleted)
        text += u'|' + state.deletedBy.toString();
    return text;
}

// Every running total against the sums of the ledger itself: empty when they agree.
QString totalsDisagreement()
{
    // Each branch of the query yields a label for one kind of mismatch: the book-wide totals
    // against all ledger rows, each per-user account total against that account's rows, and any
    // user-and-account pair that has rows but no totals row. coalesce makes an empty ledger
    // compare against zero, so a totals row left for an emptied account must also be back at zero.
    Statement check = db().prepare(QStringLiteral(R"sql(
SELECT 'ledger' FROM tblTotals
 WHERE TotalDebit != (SELECT coalesce(sum(Debit), 0) FROM tblEntries)
    OR TotalCredit != (SELECT coalesce(sum(Credit), 0) FROM tblEntries)
UNION ALL
SELECT 'account ' || t.accID FROM tblAccountTotals t
 WHERE t.Debit != (SELECT coalesce(sum(Debit), 0) FROM tblEntries e WHERE e.userID = t.userID AND e.accID = t.accID)
    OR t.Credit != (SELECT coalesce(sum(Credit), 0) FROM tblEntries e WHERE e.userID = t.userID AND e.accID = t.accID)
UNION ALL
SELECT 'missing ' || accID FROM (SELECT DISTINCT userID, accID FROM tblEntries) e
 WHERE NOT EXISTS (SELECT 1 FROM tblAccountTotals t WHERE t.userID = e.userID AND t.accID = e.accID)
)sql"));
    QStringList wrong;
    // Joins every label, so a failure message names each disagreeing total at once, for example
    // "ledger,account 201".
    while (check.step())
        wrong.append(check.text(0));
    return wrong.join(u',');
}

} // namespace

class CorrectionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh database. User 1 is the current user, and a second user is added with
    // account 301, which the refusal cases expect user 1's edits to reject. The platform's
    // recorded messages are cleared last, so setup leaves none behind to be counted.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->useDatabase(m_env->createDatabase(true));
        Module1::CurrentUserID = 1;
        Administration::addUser(db(), 2, QStringLiteral("second"), QStringLiteral("2"));
        Administration::addAccount(db(), {301, false, 2, 61, QStringLiteral("Theirs"), {}, {}});
        m_platform.clear();
    }
    // Dropping the environment after each test means no database is carried into the next init.
    void cleanup() { m_env.reset(); }

    void everyChangeUndoesAndRedoes()
    {
        History &history = History::instance();
        const qint64 id = post(201, 250);
        const QString posted = QStringLiteral("ledger|2013-08-20|1|201|TEA|2500000|0");
        QCOMPARE(entry(id), posted);
        QCOMPARE(history.undoText(), QStringLiteral("Undo Post entry"));

        // Moving the entry from account 201 to 202 is what drives account 201's balance to zero
        // and account 202's balance to 300.
        history.perform(edit(id, 1, fields(202, 300, QStringLiteral("COFFEE"), QDate(2014, 1, 2))));
        const QString edited = QStringLiteral("ledger|2014-01-02|1|202|COFFEE|3000000|0");
        QCOMPARE(entry(id), edited);
        QCOMPARE(Module1::GetBalance(201, false), Money());
        QCOMPARE(Module1::GetBalance(202, false), Money::fromWhole(300));

        // remove takes a list of ids and the acting user; the trailing 1 in the deleted row is
        // that user.
        history.perform(remove({id}, 1));
        QCOMPARE(entry(id), QStringLiteral("deleted|2014-01-02|1|202|COFFEE|3000000|0|1"));
        // The only entry has left the ledger, so the running debit total is back to zero.
        QCOMPARE(Module1::TotalDebit, Money());
        QCOMPARE(history.undoName(), QStringLiteral("Delete entry"));

        history.perform(restore({id}, 1));
        QCOMPARE(entry(id), edited);
        history.perform(remove({id}, 1));
        history.perform(purge({id}, 1));
        QCOMPARE(entry(id), QStringLiteral("nowhere"));

        // Back through every step, then forward again.
        const QStringList states{posted,
                                 edited,
                                 QStringLiteral("deleted|2014-01-02|1|202|COFFEE|3000000|0|1"),
                                 edited,
                                 QStringLiteral("deleted|2014-01-02|1|202|COFFEE|3000000|0|1"),
                                 QStringLiteral("nowhere")};
        for (int n = int(states.size()) - 2; n >= 0; --n) {
            QVERIFY(history.undo());
            QCOMPARE(entry(id), states.at(n));
            // The running totals must match the ledger after each single undo, not just at the
            // end.
            QCOMPARE(totalsDisagreement(), QString());
        }
        QVERIFY(history.undo());
        QCOMPARE(entry(id), QStringLiteral("nowhere"));
        QVERIFY(!history.canUndo());
        QVERIFY(!history.undo());
        for (int n = 0; n < states.size(); ++n) {
            QVERIFY(history.redo());
            QCOMPARE(entry(id), states.at(n));
        }
        QVERIFY(!history.redo());
        // No message was shown, so none of the undos or redos was refused or failed.
        QCOMPARE(m_platform.messages.size(), 0);
    }

    // After one posting is undone, a new posting must drop it from the redo side. Once nothing is
    // left to redo, redoText falls back to the bare "Redo".
    void aNewChangeDropsWhatWasUndone()
    {
        History &history = History::instance();
        post(101, 10);
        post(101, 20);
        QVERIFY(history.undo());
        QCOMPARE(history.redoText(), QStringLiteral("Redo Post entry"));
        post(102, 5);
        QVERIFY(!history.canRedo());
        QCOMPARE(history.redoText(), QStringLiteral("Redo"));
    }

    void deletingSeveralIsOneChangeWithTheirTime()
    {
        // Accounts 101 and 102 are income, giving credits of 10 and 30, and 201 is expense, giving
        // a debit of 20. That is why the undo below brings credit back to 40 and debit to 20.
        const qint64 a = post(101, 10), b = post(201, 20), c = post(102, 30);
        // One millisecond of slack below the start, so a stamp stored to millisecond precision
        // cannot fall just outside the window.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        // The list repeats a and is out of order. The change still counts three entries and writes
        // three deleted rows, so the duplicate is removed.
        History::instance().perform(remove({c, a, b, a}, 1));
        QCOMPARE(History::instance().undoName(), QStringLiteral("Delete 3 entries"));
        Statement deleted = db().prepare(QStringLiteral("SELECT DeletedAt FROM tblDeletedEntries"));
        int count = 0;
        while (deleted.step()) {
            const QDateTime at = QDateTime::fromString(deleted.text(0), Qt::ISODateWithMs);
            QVERIFY2(at >= before && at <= QDateTime::currentDateTimeUtc(), qPrintable(deleted.text(0)));
            ++count;
        }
        QCOMPARE(count, 3);
        QCOMPARE(Module1::TotalCredit, Money());
        QVERIFY(History::instance().undo());
        QCOMPARE(Module1::TotalCredit, Money::fromWhole(40));
        QCOMPARE(Module1::TotalDebit, Money::fromWhole(20));
    }

    // After the newest entry is deleted, the ledger's highest id is lower than its id. The next
    // posting must still get a higher id, and the restore must bring the deleted entry back under
    // its own id, with 20 whole as credit because 101 is income.
    void aNewEntryNeverTakesTheIdOfADeletedOne()
    {
        const qint64 first = post(101, 10);
        const qint64 last = post(101, 20);
        History::instance().perform(remove({last}, 1));
        const qint64 next = post(101, 30);
        QVERIFY(next > last);
        History::instance().perform(restore({last}, 1));
        QCOMPARE(entry(last), QStringLiteral("ledger|2013-08-20|1|101|TEA|0|200000"));
        QVERIFY(first < last);
    }

    // Each row gives the acting user, whether the entry is deleted before the edit, the target
    // account and the expected refusal. A %1 in the message stands for the entry's id.
    void refusedEditsWriteNothing_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("deletedFirst");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("reason");
        QTest::newRow("expense to income")
            << 1 << false << 101 << "Account 101 is not one of your expense accounts.";
        QTest::newRow("another user's account")
            << 1 << false << 301 << "Account 301 is not one of your expense accounts.";
        QTest::newRow("no such account")
            << 1 << false << 999 << "Account 999 is not one of your expense accounts.";
        QTest::newRow("another user's entry") << 2 << false << 202 << "Entry %1 is not one of your entries.";
        QTest::newRow("a deleted entry") << 1 << true << 202 << "Entry %1 is not in the book any more.";
    }

    // The entry starts in user 1's expense account 201. Each case must throw ChangeRefused, leave
    // the row unchanged and add no step to the history, which the unchanged undo text shows.
    void refusedEditsWriteNothing()
    {
        QFETCH(int, user);
        QFETCH(bool, deletedFirst);
        QFETCH(int, account);
        QFETCH(QString, reason);
        const qint64 id = post(201, 250);
        if (deletedFirst)
            History::instance().perform(remove({id}, 1));
        const QString before = entry(id);
        const QString undo = History::instance().undoText();
        try {
            History::instance().perform(edit(id, user, fields(account, 5)));
            QFAIL("the edit was made");
        } catch (const ChangeRefused &e) {
            // Only messages that carry a placeholder get the id filled in.
            QCOMPARE(e.message(), reason.contains(u'%') ? reason.arg(id) : reason);
        }
        QCOMPARE(entry(id), before);
        QCOMPARE(History::instance().undoText(), undo);
    }

    void badFieldsAreRefused_data()
    {
        QTest::addColumn<QDate>("dated");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("particulars");
        QTest::newRow("no date") << QDate() << qint64(whole(5)) << "TEA";
        QTest::newRow("zero") << QDate(2013, 1, 1) << qint64(0) << "TEA";
        QTest::newRow("negative") << QDate(2013, 1, 1) << qint64(-whole(5)) << "TEA";
        // MaxEntryAmount.units() + 1 is one raw unit above the largest amount allowed.
        QTest::newRow("too large") << QDate(2013, 1, 1) << qint64(MaxEntryAmount.units() + 1) << "TEA";
        QTest::newRow("blank particulars") << QDate(2013, 1, 1) << qint64(whole(5)) << "   ";
    }

    void badFieldsAreRefused()
    {
        QFETCH(QDate, dated);
        QFETCH(qint64, units);
        QFETCH(QString, particulars);
        const qint64 id = post(201, 250);
        // Built with fromUnits rather than fields() so that zero, negative and oversized amounts
        // can be given exactly.
        const EntryFields bad{dated, 201, particulars, Money::fromUnits(units)};
        // Both builders throw before anything reaches History or the database, so the existing row
        // must still read as it was posted.
        QVERIFY_THROWS_EXCEPTION(ChangeRefused, EntryChanges::post(1, false, bad));
        QVERIFY_THROWS_EXCEPTION(ChangeRefused, edit(id, 1, bad));
        QCOMPARE(entry(id), QStringLiteral("ledger|2013-08-20|1|201|TEA|2500000|0"));
    }

    // Each check returns an empty result for acceptable text and otherwise the title and text of
    // the entry form's message. A 31st of February is rejected as a date, and an amount with a
    // thousands separator and decimals is accepted.
    void typedFieldsAreCheckedWithTheEntryFormsMessages()
    {
        QCOMPARE(checkDate(QStringLiteral("31-Feb-2013"))->text,
                 QStringLiteral("Please Enter a valid date."));
        QVERIFY(!checkDate(QStringLiteral("20-Aug-2013")));
        QCOMPARE(checkAmount(QStringLiteral("0"))->text,
                 QStringLiteral("The value must be greater than zero."));
        QCOMPARE(checkAmount(QStringLiteral("-3"))->title, QStringLiteral("Invlid Input"));
        QVERIFY(checkAmount(QStringLiteral("2000000000000"))
                    ->text.startsWith(QStringLiteral("The value is too large")));
        QVERIFY(!checkAmount(QStringLiteral("1,500.25")));
        QCOMPARE(checkParticulars(QStringLiteral("  "))->title, QStringLiteral("Invlid Input Data"));
    }

    // Another copy of the program on the same file changed the entry after this one did.
    void anUndoThatNoLongerAppliesIsRefusedWhole()
    {
        // Two entries are deleted as one change, then a second connection to the same file edits
        // the deleted row of b behind History's back.
        History &history = History::instance();
        const qint64 a = post(201, 10), b = post(201, 20);
        history.perform(remove({a, b}, 1));
        auto other = Database::open(Module1::DatabasePath());
        other->execute(
            QStringLiteral("UPDATE tblDeletedEntries SET Particulars = 'CHANGED' WHERE EntryID = ?"), {b});
        // The disagreement report is captured here and must be identical at the end, showing that
        // neither refused step moved a running total.
        const QString totals = totalsDisagreement();
        // The undo is checked against every entry before anything is written. The change to b
        // therefore leaves a deleted too, the step stays undoable, and nothing moves to the redo
        // side.
        QVERIFY(!history.undo());
        QCOMPARE(m_platform.messages.size(), 1);
        QCOMPARE(m_platform.messages.at(0).title, QStringLiteral("Undo"));
        QCOMPARE(m_platform.messages.at(0).text,
                 QStringLiteral("\"Delete 2 entries\" cannot be undone: entry number %1 has been changed or "
                                "removed meanwhile, perhaps by another copy of the program working on the "
                                "same book.\r\nNothing was changed.")
                     .arg(b));
        QCOMPARE(read(db(), a).place, Place::Deleted); // the first one was not restored either
        QCOMPARE(history.undoName(), QStringLiteral("Delete 2 entries"));
        QVERIFY(!history.canRedo());

        // A redo of a posting whose id another copy has taken meanwhile.
        other->execute(QStringLiteral("DELETE FROM tblDeletedEntries"));
        m_platform.clear();
        // After the posting is undone, its id is free, and the second connection then inserts a
        // different entry under that same id.
        const qint64 c = post(101, 5);
        QVERIFY(history.undo());
        other->execute(
            QStringLiteral("INSERT INTO tblEntries(EntryID, Dated, userID, accID, Particulars, Debit, "
                           "Credit) VALUES (?, '2013-01-01', 1, 101, 'OTHER', 0, 10000)"),
            {c});
        // The redo is refused with a message. The other connection's row stays as it was, and the
        // posting remains on the redo side.
        QVERIFY(!history.redo());
        QVERIFY(m_platform.messages.at(0).text.contains(QStringLiteral("has been taken meanwhile")));
        QCOMPARE(entry(c), QStringLiteral("ledger|2013-01-01|1|101|OTHER|0|10000"));
        QCOMPARE(history.redoName(), QStringLiteral("Post entry"));
        QCOMPARE(totalsDisagreement(), totals);
    }

    void aFailingWriteLeavesEverythingAsItWas()
    {
        History &history = History::instance();
        const qint64 id = post(201, 10);
        history.perform(edit(id, 1, fields(202, 20)));
        // Every later UPDATE now fails. Undoing the edit needs one, so it fails too: a Critical
        // message quotes the database error, and the entry, the balance and the undo step all stay
        // as they were.
        TestEnvironment::refuseWrites(db(), QStringLiteral("UPDATE"), QStringLiteral("the disk is full"));
        QVERIFY(!history.undo());
        QCOMPARE(m_platform.messages.at(0).icon, Platform::Icon::Critical);
        QVERIFY(m_platform.messages.at(0).text.startsWith(QStringLiteral(
            "\"Edit entry\" could not be undone due to the following error. Nothing was changed.\r\n")));
        QVERIFY(m_platform.messages.at(0).text.contains(QStringLiteral("the disk is full")));
        QCOMPARE(entry(id), QStringLiteral("ledger|2013-08-20|1|202|TEA|200000|0"));
        QCOMPARE(history.undoName(), QStringLiteral("Edit entry"));
        QCOMPARE(Module1::GetBalance(202, false), Money::fromWhole(20));

        // A change that fails on its first write is not kept at all.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, history.perform(edit(id, 1, fields(201, 30))));
        QCOMPARE(entry(id), QStringLiteral("ledger|2013-08-20|1|202|TEA|200000|0"));
        QCOMPARE(history.undoName(), QStringLiteral("Edit entry"));
        // Once writes are allowed again, the kept step undoes normally, taking the entry back to
        // account 201 and 10 whole.
        TestEnvironment::allowWrites(db());
        QVERIFY(history.undo());
        QCOMPARE(entry(id), QStringLiteral("ledger|2013-08-20|1|201|TEA|100000|0"));
    }

    void aReadOnlyBookRefusesEveryChangeAndItsUndo()
    {
        History &history = History::instance();
        const qint64 id = post(201, 10);
        history.perform(edit(id, 1, fields(202, 20)));
        // The same book opened again read-only (as a book in a folder that cannot be written is).
        Module1::OpenBooksReadOnly = true;
        // The guard resets the flag on any exit, including the early return of QFAIL, so later
        // tests open their books writable.
        const auto writable = qScopeGuard([] { Module1::OpenBooksReadOnly = false; });
        // Reopens the book read-only; db() then returns the new connection, which the next check
        // confirms.
        Module1::OpenConnection();
        QVERIFY(db().isReadOnly());
        try {
            // A change given to perform is refused by throwing, whereas the undo below is refused
            // with an Exclamation message. In both cases the read-only text is shown, and the
            // entry and the undo step are unchanged.
            history.perform(edit(id, 1, fields(201, 30)));
            QFAIL("a read-only book took a change");
        } catch (const ChangeRefused &e) {
            QCOMPARE(e.message(), Module1::ReadOnlyBookText());
            QVERIFY(e.message().contains(QStringLiteral("is read-only")));
        }
        QVERIFY(!history.undo());
        QCOMPARE(m_platform.messages.size(), 1);
        QCOMPARE(m_platform.messages.at(0).icon, Platform::Icon::Exclamation);
        QVERIFY(m_platform.messages.at(0).text.contains(Module1::ReadOnlyBookText()));
        QCOMPARE(history.undoName(), QStringLiteral("Edit entry"));
        QCOMPARE(entry(id), QStringLiteral("ledger|2013-08-20|1|202|TEA|200000|0"));
    }

    void windowsAreToldWhatChanged()
    {
        QSignalSpy changed(&History::instance(), &History::bookChanged);
        const qint64 id = post(201, 10);
        History::instance().perform(edit(id, 1, fields(202, 20)));
        // One signal for the posting and one for the edit. Moving the entry between accounts lists
        // both accounts as changed and as regrouped, while an amount-only edit touches just
        // account 202 and regroups none.
        QCOMPARE(changed.size(), 2);
        const auto edited = changed.at(1).at(0).value<BookChanges>();
        QCOMPARE(edited.accounts, (QSet<int>{201, 202}));
        QCOMPARE(edited.entries, QSet<qint64>{id});
        QCOMPARE(edited.regrouped, (QSet<int>{201, 202})); // the entry moved between them
        History::instance().perform(edit(id, 1, fields(202, 25)));
        QCOMPARE(changed.last().at(0).value<BookChanges>().regrouped, QSet<int>()); // only its amount
        QCOMPARE(changed.last().at(0).value<BookChanges>().accounts, QSet<int>{202});
        QVERIFY(History::instance().undo());
        // The first undo emitted a fourth signal. Removing it and the amount-only edit's signal
        // leaves two, so the second undo's signal lands at index 2 and must name both accounts
        // again.
        changed.removeLast();
        changed.removeLast();
        QVERIFY(History::instance().undo());
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(2).at(0).value<BookChanges>().accounts, (QSet<int>{201, 202}));
    }

    void signingOutForgetsTheHistory()
    {
        post(101, 10);
        QSignalSpy historyChanged(&History::instance(), &History::historyChanged);
        // Signing out must empty the history and announce it with exactly one historyChanged.
        Module1::ResetGlobalState();
        QVERIFY(!History::instance().canUndo());
        QCOMPARE(historyChanged.size(), 1);
    }

    // Thousands of mixed changes, undos and redos: the running totals stay the sums of the
    // ledger after every batch.
    void runningTotalsStayExactThroughMixedChanges()
    {
        History &history = History::instance();
        // The fixed seed makes every run take the same path, so a failing batch can be reproduced.
        std::mt19937 random(1308);
        const int incomes[] = {101, 102, 103}, expenses[] = {201, 202, 203};
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        auto ids = [&](const QString &table) {
            QList<qint64> found;
            Statement s = db().prepare(QStringLiteral("SELECT EntryID FROM %1 WHERE userID = 1").arg(table));
            while (s.step())
                found.append(s.int64(0));
            return found;
        };
        // Picks one to three ids, possibly repeating one, so removals, restores and purges also
        // meet duplicate ids.
        auto some = [&](const QList<qint64> &from) {
            QList<qint64> chosen;
            for (int n = 1 + pick(3); n > 0 && !from.isEmpty(); --n)
                chosen.append(from.at(pick(int(from.size()))));
            return chosen;
        };
        for (int batch = 0; batch < 30; ++batch) {
            for (int op = 0; op < 100; ++op) {
                const bool income = pick(2) == 0;
                const int account = income ? incomes[pick(3)] : expenses[pick(3)];
                // Amounts are 1 to 100000000 raw units, and dates fall within 900 days from the
                // start of 2013.
                const qint64 amount = 1 + qint64(random() % 100'000'000);
                const EntryFields f{QDate(2013, 1, 1).addDays(pick(900)), account, QStringLiteral("X"),
                                    Money::fromUnits(amount)};
                // Seven outcomes: 0 and 1 post, giving postings double weight, 2 edits a random
                // kept entry, 3 deletes, 4 purges one time in four and otherwise restores, 5
                // undoes and 6 redoes. An undo or redo with nothing to do just returns false.
                switch (pick(7)) {
                case 0:
                case 1: history.perform(EntryChanges::post(1, income, f)); break;
                case 2: {
                    const QList<qint64> kept = ids(QStringLiteral("tblEntries"));
                    if (kept.isEmpty())
                        break;
                    const qint64 id = kept.at(pick(int(kept.size())));
                    try {
                        // An edit that moves an entry to an account of the other kind is refused,
                        // and that refusal is expected here.
                        history.perform(edit(id, 1, f));
                    } catch (const ChangeRefused &) {
                        // another kind of account: refused, as it should be
                    }
                    break;
                }
                case 3: {
                    const QList<qint64> chosen = some(ids(QStringLiteral("tblEntries")));
                    if (!chosen.isEmpty())
                        history.perform(remove(chosen, 1));
                    break;
                }
                case 4: {
                    const QList<qint64> chosen = some(ids(QStringLiteral("tblDeletedEntries")));
                    if (!chosen.isEmpty())
                        history.perform(pick(4) == 0 ? purge(chosen, 1) : restore(chosen, 1));
                    break;
                }
                case 5: history.undo(); break;
                case 6: history.redo(); break;
                }
            }
            QCOMPARE(totalsDisagreement(), QString());
        }
        QCOMPARE(m_platform.messages.size(), 0);
        // Unwinds every recorded step. Afterwards both tables must be empty for user 1 and the
        // totals must agree again.
        while (history.undo()) {
        }
        QCOMPARE(totalsDisagreement(), QString());
        QCOMPARE(ids(QStringLiteral("tblEntries")), QList<qint64>());
        QCOMPARE(ids(QStringLiteral("tblDeletedEntries")), QList<qint64>());
    }

private:
    // Owned per test: created in init and released in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    // Holds the messages shown by the code under test, which the tests count and inspect after
    // init clears them.
    RecordingPlatform m_platform;
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(CorrectionsTest)
#include "tst_corrections.moc"
