#include "tests/support/DemoLedger.h"

#include "app/Administration.h"
#include "app/Database.h"

#include <QTemporaryDir>
#include <map>

QString fixturePath(const QString &fileName)
{
    static QTemporaryDir folder;
    return folder.filePath(fileName);
}

QString demoLedger(qint64 entries)
{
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
