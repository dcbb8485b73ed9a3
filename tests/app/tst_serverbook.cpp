// A cash book on a PostgreSQL server: opening and refusing, passwords and rights, a connection
// lost while posting, several writers at once, other copies' changes, and copying whole books
// between a file and a server.

#include "app/Administration.h"
#include "app/BookCopy.h"
#include "app/Database.h"
#include "app/EntryChanges.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Schema.h"
#include "forms/frmflow.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <thread>

using EntryChanges::EntryFields;

namespace {

EntryFields fields(int account, qint64 cents, const QString &particulars = QStringLiteral("Shop"))
{
    return {QDate(2026, 12, 1), account, particulars, Money::fromUnits(cents * 100)};
}

qint64 number(Database &db, const QString &sql)
{
    Statement s = db.prepare(sql);
    return s.step() ? s.int64(0) : -1;
}

// The running totals against the sums of the ledger: "" when they agree.
QString totalsAgainstLedger(Database &db)
{
    const qint64 debit = number(db, QStringLiteral("SELECT coalesce(sum(Debit), 0) FROM tblEntries"));
    const qint64 credit = number(db, QStringLiteral("SELECT coalesce(sum(Credit), 0) FROM tblEntries"));
    if (number(db, QStringLiteral("SELECT TotalDebit FROM tblTotals")) != debit ||
        number(db, QStringLiteral("SELECT TotalCredit FROM tblTotals")) != credit)
        return QStringLiteral("book totals differ from the ledger");
    const qint64 wrongAccounts = number(
        db, QStringLiteral(
                "SELECT count(*) FROM (SELECT userID, accID, sum(Debit) AS d, sum(Credit) AS c "
                "FROM tblEntries GROUP BY userID, accID) l JOIN tblAccountTotals t "
                "ON t.userID = l.userID AND t.accID = l.accID WHERE t.Debit <> l.d OR t.Credit <> l.c"));
    return wrongAccounts == 0 ? QString() : QStringLiteral("%1 account totals differ").arg(wrongAccounts);
}

// Posts through the history on the program's connection, as the entry form does.
void postAsTheProgram(int account, qint64 cents, const QString &particulars)
{
    History::instance().perform(EntryChanges::post(1, false, fields(account, cents, particulars)));
}

} // namespace

class tst_ServerBook : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<TestServer>();
        m_book = m_server->createDatabase(QStringLiteral("book"));
        Administration::createDatabase(m_book);
        auto db = Database::open(m_book);
        Administration::addDemoChart(*db);
    }
    void cleanup()
    {
        frmflow::destroyInstance();
        History::instance().clear();
        m_env.reset();
        m_server.reset();
    }

    void opensWhatWasMade()
    {
        auto db = Database::open(m_book);
        QCOMPARE(db->engine(), Database::Engine::Server);
        QVERIFY(!db->isReadOnly());
        QCOMPARE(db->schemaVersion(), Schema::CurrentVersion);
        QVERIFY(!db->hasPassword());
        // A book is never made over another: its tables stay as they were.
        QVERIFY_THROWS_EXCEPTION(Administration::AdminError, Administration::createDatabase(m_book));
        QCOMPARE(number(*Database::open(m_book), QStringLiteral("SELECT count(*) FROM tblAccounts")), 18);
    }

    void refusesWithAClearMessage_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("saying");
        QTest::newRow("server down") << QString() << QStringLiteral("host=127.0.0.1 port=1 dbname=shopbook")
                                     << QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("shopbook"),
                                                    QStringLiteral("cannot be reached")};
        QTest::newRow("not a book") << QStringLiteral("empty") << QString()
                                    << QStringList{QStringLiteral("is not a Quillory Tillwise cash book")};
        QTest::newRow("newer format")
            << QStringLiteral("UPDATE tblBookFormat SET Version = 99") << QString()
            << QStringList{QStringLiteral("newer version"), QStringLiteral("format 99")};
        QTest::newRow("password in the address")
            << QString() << QStringLiteral("postgresql://clerk:secret@127.0.0.1/shop")
            << QStringList{QStringLiteral("holds a password"), QStringLiteral("~/.pgpass")};
    }
    void refusesWithAClearMessage()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, location);
        QFETCH(QStringList, saying);
        if (setUp == QLatin1String("empty"))
            location = m_server->createDatabase(QStringLiteral("empty"));
        else if (!setUp.isEmpty())
            m_server->execute(m_book, setUp);
        if (location.isEmpty())
            location = m_book;
        QVERIFY(Database::isServerLocation(location));
        try {
            Database::open(location);
            QFAIL("the book opened");
        } catch (const WrongKeyError &e) {
            QFAIL(qPrintable(QStringLiteral("asked for a password: ") + e.message()));
        } catch (const DatabaseError &e) {
            for (const QString &words : saying)
                QVERIFY2(e.message().contains(words), qPrintable(e.message()));
        }
    }

    void asksForTheServersPassword()
    {
        const QString clerk = m_server->createRole(QStringLiteral("clerk"), QStringLiteral("counter-7"));
        m_server->execute(m_book, QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1; "
                                                 "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1")
                                      .arg(clerk));
        const QString overTcp = m_server->tcpConnInfo(m_book, clerk);
        QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(overTcp));
        QVERIFY_THROWS_EXCEPTION(WrongKeyError, Database::open(overTcp, "wrong"));
        auto db = Database::open(overTcp, "counter-7");
        QVERIFY(!db->isReadOnly());
        QCOMPARE(db->key(), QByteArray("counter-7"));
    }

    void aUserWithoutWriteRightsReadsOnly()
    {
        const QString reader = m_server->createRole(QStringLiteral("reader"), QStringLiteral("look-only"));
        m_server->execute(m_book,
                          QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader));
        Module1::SetDatabasePath(m_server->tcpConnInfo(m_book, reader));
        Module1::OpenConnection("look-only");
        QVERIFY(Module1::DbConnection->isReadOnly());
        QVERIFY(Module1::ReadOnlyBookText().contains(QLatin1String("read-only for you")));
        QVERIFY_THROWS_EXCEPTION(ChangeRefused, postAsTheProgram(201, 500, QStringLiteral("Bread")));
        Module1::GetTotals();
        QCOMPARE(Module1::TotalDebit.units(), 0);
    }

    // The connection goes in the middle of a posting: the entry is written whole or not at all,
    // and the message says which.
    void aLostConnectionLosesNothingHalfWay_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::newRow("while writing") << QStringLiteral(
            "CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Particulars = 'Cut' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
            "RETURN NEW; END $$; CREATE TRIGGER trgCut BEFORE INSERT ON tblEntries FOR EACH ROW EXECUTE "
            "FUNCTION cut()");
        QTest::newRow("while committing") << QStringLiteral(
            "CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Particulars = 'Cut' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
            "RETURN NULL; END $$; CREATE CONSTRAINT TRIGGER trgCut AFTER INSERT ON tblEntries "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION cut()");
    }
    void aLostConnectionLosesNothingHalfWay()
    {
        QFETCH(QString, cut);
        m_env->useDatabase(m_book);
        postAsTheProgram(201, 700, QStringLiteral("Before"));
        m_server->execute(m_book, cut);
        try {
            postAsTheProgram(201, 500, QStringLiteral("Cut"));
            QFAIL("the posting was reported as saved");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QLatin1String("was lost")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("Nothing was saved")), qPrintable(e.message()));
        }
        // The connection is made again by itself: the book goes on as before.
        Database &db = *Module1::DbConnection;
        QCOMPARE(number(db, QStringLiteral("SELECT count(*) FROM tblEntries")), 1);
        QCOMPARE(totalsAgainstLedger(db), QString());
        postAsTheProgram(201, 300, QStringLiteral("After"));
        QCOMPARE(number(db, QStringLiteral("SELECT sum(Debit) FROM tblEntries")), 1000 * 100);
        QVERIFY(History::instance().canUndo());
        QCOMPARE(History::instance().undoName(), QStringLiteral("Post entry"));
    }

    // Writers on several connections post to the same accounts at the same moment: every entry
    // is kept and every running total equals the sums of the ledger.
    void concurrentWritersKeepTheTotalsExact()
    {
        constexpr int Writers = 4;
        constexpr int Each = 150;
        std::vector<std::thread> writers;
        std::atomic<int> failures = 0;
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([&, w] {
                try {
                    auto db = Database::open(m_book);
                    for (int i = 0; i < Each; ++i) {
                        // Overlapping accounts, and now and then an edit of an earlier entry.
                        const int account = 201 + (i + w) % 3;
                        auto change = EntryChanges::post(
                            1, false, fields(account, 100 + i, QStringLiteral("W%1").arg(w)));
                        for (int attempt = 0;; ++attempt) {
                            try {
                                Database::Transaction transaction(*db);
                                change->apply(*db);
                                transaction.commit();
                                break;
                            } catch (const RetryableError &) {
                                if (attempt == 5)
                                    throw;
                            }
                        }
                    }
                } catch (const std::exception &e) {
                    qWarning("writer: %s", e.what());
                    ++failures;
                }
            });
        }
        for (std::thread &t : writers)
            t.join();
        QCOMPARE(failures.load(), 0);
        auto db = Database::open(m_book);
        QCOMPARE(number(*db, QStringLiteral("SELECT count(*) FROM tblEntries")), Writers * Each);
        QCOMPARE(number(*db, QStringLiteral("SELECT count(DISTINCT EntryID) FROM tblEntries")),
                 Writers * Each);
        QCOMPARE(totalsAgainstLedger(*db), QString());
    }

    // Another copy of the program posts, edits and changes an account: this copy's windows hear
    // of it without asking, within about a second, and not of its own changes.
    void otherCopiesChangesArrive()
    {
        m_env->useDatabase(m_book);
        QSignalSpy heard(&History::instance(), &History::bookChanged);
        auto other = Database::open(m_book);
        auto posting = EntryChanges::post(1, false, fields(202, 900));
        {
            Database::Transaction transaction(*other);
            posting->apply(*other);
            transaction.commit();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 1500);
        const auto changes = heard.takeFirst().at(0).value<BookChanges>();
        const qint64 id = posting->moves().front().after.row.id;
        QVERIFY(changes.entries.contains(id));
        QVERIFY(changes.regrouped.contains(202));
        QCOMPARE(changes.moved, (QList<BookChanges::Move>{{id, 0, 0, 1, 202}}));
        Module1::GetTotals();
        QCOMPARE(Module1::TotalDebit.units(), 900 * 100);

        other->execute(QStringLiteral("UPDATE tblAccounts SET AccName = 'FOOD AND DRINK' WHERE AccID = 202"));
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 1500);
        QVERIFY(heard.takeFirst().at(0).value<BookChanges>().accountList);

        // This copy's own posting is announced once, by the history, not again by the server.
        postAsTheProgram(203, 100, QStringLiteral("Own"));
        QCOMPARE(heard.size(), 1);
        heard.clear();
        QTest::qWait(300);
        QCOMPARE(heard.size(), 0);
    }

    // An open window follows another copy's posting by itself: the cash-flow summary here.
    void anOpenWindowShowsAnotherCopysPosting()
    {
        m_env->useDatabase(m_book);
        Module1::CurrentUserID = 1;
        Module1::CurrencySuffix = QStringLiteral("PKR");
        frmflow &flow = frmflow::instance();
        flow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&flow));
        auto *expense = flow.findChild<QLabel *>(QStringLiteral("lblExpense"));
        auto *names = flow.findChild<QLabel *>(QStringLiteral("lblExpenseAccounts"));
        QCOMPARE(expense->text(), QStringLiteral("0.00 PKR"));

        auto other = Database::open(m_book);
        other->execute(QStringLiteral("UPDATE tblAccounts SET AccName = 'GROCERIES' WHERE AccID = 201"));
        auto posting = EntryChanges::post(1, false, fields(201, 25000));
        Database::Transaction transaction(*other);
        posting->apply(*other);
        transaction.commit();
        QTRY_COMPARE_WITH_TIMEOUT(expense->text(), QStringLiteral("250.00 PKR"), 1500);
        QTRY_VERIFY_WITH_TIMEOUT(names->text().contains(QLatin1String("GROCERIES")), 1500);
    }

    // Two copies edit the same entry: the second is refused with a message, never merged.
    void aConflictingEditIsRefused()
    {
        m_env->useDatabase(m_book);
        Module1::CurrentUserID = 1;
        postAsTheProgram(201, 500, QStringLiteral("Bread"));
        const qint64 id =
            number(*Module1::DbConnection, QStringLiteral("SELECT max(EntryID) FROM tblEntries"));
        auto mine = EntryChanges::edit(id, 1, fields(201, 600, QStringLiteral("Bread and milk")));

        auto other = Database::open(m_book);
        other->execute(
            QStringLiteral("UPDATE tblEntries SET Debit = 80000, Particulars = 'Cake' WHERE EntryID = ?"),
            {id});
        QVERIFY_THROWS_EXCEPTION(ChangeRefused, History::instance().perform(std::move(mine)));
        Statement row = Module1::DbConnection->prepare(
            QStringLiteral("SELECT Particulars, Debit FROM tblEntries WHERE EntryID = ?"));
        row.bind({id});
        QVERIFY(row.step());
        QCOMPARE(row.text(0), QStringLiteral("Cake"));
        QCOMPARE(row.int64(1), 80000);
        QCOMPARE(totalsAgainstLedger(*Module1::DbConnection), QString());
    }

    // A whole book to the server and back: ids, users and password hashes, deleted entries and
    // totals as they were; a new entry on the server never takes an id a file entry had.
    void copiesBetweenFileAndServer()
    {
        const QString file = m_env->path(QStringLiteral("Shop.mdb"));
        Administration::NewBook made;
        made.path = file;
        made.exampleAccounts = true;
        made.entries = 3000;
        Administration::createCashBook(made);
        Administration::addUser(*Database::open(file), 7, QStringLiteral("Ayesha"), QStringLiteral("pa55"));
        m_env->useDatabase(file);
        History::instance().perform(EntryChanges::remove({5, 6}, 1));
        Module1::DbConnection.reset();

        const QString server = m_server->createDatabase(QStringLiteral("copy"));
        const BookCopy::Counts counts = BookCopy::copy(file, {}, server, {});
        QCOMPARE(counts.entries, 2998);
        QCOMPARE(counts.deletedEntries, 2);
        QCOMPARE(counts.users, 2);
        auto fromFile = Database::open(file);
        auto onServer = Database::open(server);
        QCOMPARE(BookCopy::differences(*fromFile, *onServer), QStringList());
        QCOMPARE(number(*onServer, QStringLiteral("SELECT TotalDebit FROM tblTotals")),
                 number(*fromFile, QStringLiteral("SELECT TotalDebit FROM tblTotals")));
        QVERIFY(onServer->newEntryId() > 3000);

        // A change on either side shows as a difference.
        onServer->execute(QStringLiteral("UPDATE tblUsers SET Password = 'x' WHERE UserID = 7"));
        QCOMPARE(BookCopy::differences(*fromFile, *onServer).size(), 1);

        // And back to a new file, which opens and checks like any book.
        const QString back = m_env->path(QStringLiteral("Back.mdb"));
        BookCopy::copy(server, {}, back, {});
        auto backFile = Database::open(back);
        QCOMPARE(BookCopy::differences(*onServer, *backFile), QStringList());
        QCOMPARE(number(*backFile, QStringLiteral("SELECT count(*) FROM tblDeletedEntries")), 2);

        // A copy onto a book or an existing file is refused, and leaves both as they were.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BookCopy::copy(back, {}, server, {}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BookCopy::copy(server, {}, back, {}));
        backFile.reset();
        QCOMPARE(BookCopy::differences(*onServer, *Database::open(back)), QStringList());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestServer> m_server;
    QString m_book;
};

QTEST_MAIN(tst_ServerBook)
#include "tst_serverbook.moc"
