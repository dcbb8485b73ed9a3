/*
 * Builds benchmark cash books on demand and caches each path by entry count, so a book is built at
 * most once per process. Every file goes into one static temporary folder that lasts until the
 * process ends.
 */
#include "tests/support/DemoLedger.h"

#include "app/Administration.h"
#include "app/Database.h"
#include "app/DateText.h"
#include "app/Schema.h"

#include <QDate>
#include <QTemporaryDir>
#include <map>

QString fixturePath(const QString &fileName)
{
    static QTemporaryDir folder;
    return folder.filePath(fileName);
}

QString demoLedger(qint64 entries)
{
    // Keyed by entry count: a repeat call returns the file already built and does not rebuild it.
    static std::map<qint64, QString> made;
    if (auto it = made.find(entries); it != made.end())
        return it->second;
    const QString path = fixturePath(QStringLiteral("ledger-%1.mdb").arg(entries));
    Administration::createDatabase(path);
    auto db = Database::open(path);
    Administration::addDemoChart(*db);
    Administration::addGeneratedEntries(*db, entries);
    return made[entries] = path;
}

QString accountLedger(qint64 entries)
{
    static std::map<qint64, QString> made;
    if (auto it = made.find(entries); it != made.end())
        return it->second;
    const QString path = fixturePath(QStringLiteral("account-%1.mdb").arg(entries));
    Administration::createDatabase(path);
    auto db = Database::open(path);
    Administration::addDemoChart(*db);
    // The background entries are always 10,000; only the extra grocery entries follow the
    // argument.
    Administration::addGeneratedEntries(*db, 10000);
    Database::Transaction transaction(*db);
    // The totals triggers are dropped for the bulk insert and the totals are rebuilt once after
    // it, all inside one transaction.
    Schema::dropTotalsTriggers(*db);
    Statement insert = db->prepare(QStringLiteral("INSERT INTO tblEntries(Dated, userID, accID, Particulars, "
                                                  "Debit, Credit) VALUES (?, 1, ?, ?, ?, 0)"));
    const QDate first(2019, 1, 1);
    for (qint64 i = 0; i < entries; ++i) {
        // Example: i = 2905 gives 2019-01-06 (2905 % 2900 = 5 days), "WEEKLY GROCERIES 92" (2905 %
        // 97) and a debit of 5,000,000 + 905 × 100 = 5,090,500.
        insert.bind({DateText::toStored(first.addDays(i % 2900)), ListedAccount,
                     QStringLiteral("WEEKLY GROCERIES %1").arg(i % 97), 5000000 + (i % 1000) * 100});
        insert.step();
    }
    Schema::rebuildTotals(*db);
    transaction.commit();
    return made[entries] = path;
}
