// The load test's check of the book: a book that holds exactly what the writers posted passes,
// and each way a shared book could go wrong under load is found and named.

#include "app/Administration.h"
#include "app/Database.h"
#include "app/History.h"
#include "app/Module1.h"
#include "bench/server/ServerLoad.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

#include <QTest>

namespace {
// Three writers of four entries each: init posts them one writer after another, so writer 0 holds
// ids 1 to 4, writer 1 ids 5 to 8 and writer 2 ids 9 to 12 of the fresh book.
constexpr int Writers = 3;
constexpr int Each = 4;
} // namespace

class tst_ServerLoadCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own database on a new test server with the demo chart and the twelve
    // postings; useDatabase and user 1 must be in place before ServerLoad::post runs, and the
    // global state is reset once the posting is done.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<TestServer>();
        m_book = m_server->createDatabase(QStringLiteral("loadcheck"));
        Administration::createDatabase(m_book);
        Administration::addDemoChart(*Database::open(m_book));
        m_env->useDatabase(m_book);
        Module1::CurrentUserID = 1;
        for (int w = 0; w < Writers; ++w)
            ServerLoad::post(w, Each);
        Module1::ResetGlobalState();
    }
    // The environment, which uses the book, is released before the server whose database the book
    // is.
    void cleanup()
    {
        History::instance().clear();
        m_env.reset();
        m_server.reset();
    }

    // The writers' entries land on shared accounts of both kinds, each writer's on several.
    void postingsShareAccountsOfBothKinds()
    {
        QSet<int> accounts, incomes;
        for (int w = 0; w < Writers; ++w) {
            QSet<int> own;
            for (int i = 0; i < Each; ++i) {
                const ServerLoad::Posting p = ServerLoad::posting(w, i);
                own << p.fields.accountId;
                if (p.income)
                    incomes << p.fields.accountId;
                // An entry counts as income exactly when its account id lies below
                // Administration::FirstExpenseId.
                QVERIFY(p.income == (p.fields.accountId < Administration::FirstExpenseId));
            }
            // Each writer spreads its four postings over more than one account.
            QVERIFY(own.size() > 1);
            accounts.unite(own);
        }
        QVERIFY(!incomes.isEmpty());
        // Both kinds are present: some accounts are incomes, but not all of them.
        QVERIFY(incomes.size() < accounts.size());
        // Fewer distinct accounts than the twelve postings means at least two postings land on the
        // same account.
        QVERIFY(accounts.size() < Writers * Each);
    }

    void aBookAsPostedPasses()
    {
        QCOMPARE(ServerLoad::faults(*Database::open(m_book), Writers, Each), QStringList());
    }

    // Each row spoils the book one way with SQL run straight on the server and gives a piece of
    // the one fault ServerLoad::faults must then report; an entry is found by its particulars
    // "LOAD w i", posting i of writer w.
    void everyFaultIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("found");
        // The entries' triggers keep the totals right for these: the entries themselves are wrong.
        QTest::newRow("an entry lost") << "DELETE FROM tblEntries WHERE Particulars = 'LOAD 1 2'"
                                       << "\"LOAD 1 2\" is missing.";
        QTest::newRow("an entry kept twice")
            << "INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
               "SELECT Dated, userID, accID, Particulars, Debit, Credit FROM tblEntries WHERE Particulars = "
               "'LOAD 2 3'"
            << "\"LOAD 2 3\" is kept twice";
        QTest::newRow("an amount changed") << "UPDATE tblEntries SET Debit = Debit + 1, Credit = Credit + 1 "
                                              "WHERE Particulars = 'LOAD 0 1'"
                                           << "(\"LOAD 0 1\") differs from what was posted.";
        QTest::newRow("an account changed")
            << "UPDATE tblEntries SET accID = 224 WHERE Particulars = 'LOAD 0 0'"
            << "(\"LOAD 0 0\") differs from what was posted.";
        QTest::newRow("a date changed")
            << "UPDATE tblEntries SET Dated = '2020-01-01' WHERE Particulars = 'LOAD 2 0'"
            << "(\"LOAD 2 0\") differs from what was posted.";
        QTest::newRow("an entry nobody posted")
            << "INSERT INTO tblEntries(Dated, userID, accID, Particulars, Debit, Credit) "
               "VALUES ('2026-01-01', 1, 201, 'STRAY', 100, 0)"
            << "(\"STRAY\") was not posted by the writers.";
        // The totals themselves wrong, the ledger right.
        QTest::newRow("the book's debit off") << "UPDATE tblTotals SET TotalDebit = TotalDebit + 1"
                                              << "The book's totals are";
        QTest::newRow("the book's credit off") << "UPDATE tblTotals SET TotalCredit = TotalCredit - 1"
                                               << "The book's totals are";
        QTest::newRow("an account's credit off")
            << "UPDATE tblAccountTotals SET Credit = Credit + 1 WHERE accID = 101"
            << "Account 101 of user 1 totals";
        // A missing totals row reads as zero, so account 202 is reported as totalling 0 against
        // the sums of its entries.
        QTest::newRow("an account's totals row gone") << "DELETE FROM tblAccountTotals WHERE accID = 202"
                                                      << "Account 202 of user 1 totals 0 debit";
        // The inserted values are user 1, account 299, debit 5 and credit 0, for an account that
        // has no entries.
        QTest::newRow("totals of an account without entries")
            << "INSERT INTO tblAccountTotals VALUES (1, 299, 5, 0)"
            << "Account 299 of user 1 totals 5 debit";
    }
    void everyFaultIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(QString, found);
        m_server->execute(m_book, sql);
        const QStringList faults = ServerLoad::faults(*Database::open(m_book), Writers, Each);
        // Exactly one fault: a single damage must not also raise faults of another kind.
        QVERIFY2(faults.size() == 1, qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(faults.first().contains(found), qPrintable(faults.first()));
    }

    // Writers that posted one after the other are told from writers that posted side by side.
    void writersTakingTurnsAreFound()
    {
        // Posted in turn by init, writer 0 ends at id 4 before writer 2 starts at id 9, which
        // sideBySide reports.
        auto db = Database::open(m_book);
        QCOMPARE(ServerLoad::sideBySide(*db, Writers),
                 QStringLiteral("The writers did not post at the same time: writer 0 was done (id 4) before "
                                "writer 2 began (id 9)."));
        // Asked for four writers where only three have entries, the count of writers is reported
        // instead.
        QCOMPARE(ServerLoad::sideBySide(*db, Writers + 1),
                 QStringLiteral("Entries of 3 writers are in the book, not of 4."));
        // Writer 0's last entry and writer 2's swapped: the three spans share ids 5 to 8.
        db->execute(QStringLiteral("UPDATE tblEntries SET Particulars = 'LOAD 2 3' WHERE EntryID = 4"));
        db->execute(QStringLiteral("UPDATE tblEntries SET Particulars = 'LOAD 0 3' WHERE EntryID = 12"));
        // Writer 0 now spans ids 1 to 12 and writer 2 ids 4 to 11, so the spans overlap and
        // nothing is reported.
        QCOMPARE(ServerLoad::sideBySide(*db, Writers), QString());
    }

    // A writer that cannot post says which entry and why.
    void aFailedPostingNamesItsEntry()
    {
        // The program's connection and user are set again because init reset the global state.
        m_env->useDatabase(m_book);
        Module1::CurrentUserID = 1;
        // The check constraint rejects only writer 5's entry 2, the third of its three postings.
        m_server->execute(m_book,
                          QStringLiteral("ALTER TABLE tblEntries ADD CHECK (Particulars <> 'LOAD 5 2')"));
        try {
            ServerLoad::post(5, 3);
            QFAIL("the posting went through");
        } catch (const std::exception &e) {
            QVERIFY2(
                QString::fromUtf8(e.what()).startsWith(QLatin1String("entry 2 of writer 5 was not posted: ")),
                e.what());
        }
    }

    // Many faults of one kind are named a few at a time and counted.
    void manyFaultsAreCounted()
    {
        // With all twelve entries gone, the report names some of them and closes with a count: six
        // lines in all rather than twelve.
        m_server->execute(m_book, QStringLiteral("DELETE FROM tblEntries"));
        const QStringList faults = ServerLoad::faults(*Database::open(m_book), Writers, Each);
        QCOMPARE(faults.size(), 6);
        QCOMPARE(faults.last(), QStringLiteral("... 12 lost entries in all."));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestServer> m_server;
    QString m_book;
};

QTEST_MAIN(tst_ServerLoadCheck)
#include "tst_server_load_check.moc"
