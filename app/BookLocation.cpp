#include "app/BookLocation.h"

#include "app/Database.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace BookLocation {
namespace {
const QString BookFileName = QStringLiteral("Main.mdb");
const QString LastBookKey = QStringLiteral("LastBook");

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}
} // namespace

QString portableBook()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(BookFileName);
}

QString defaultBook()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("tillwise/") + BookFileName);
}

QString lastBook()
{
    return Settings::GetGeneralSetting(LastBookKey);
}

void rememberBook(const QString &path)
{
    Settings::SaveGeneralSetting(
        LastBookKey, Database::isServerLocation(path) ? path : QFileInfo(path).absoluteFilePath());
}

QString find()
{
    // A book on a server is opened again whether or not the server can be reached just now:
    // when it cannot, opening it says so.
    for (const QString &candidate : {portableBook(), lastBook(), defaultBook()}) {
        if (isFile(candidate) || Database::isServerLocation(candidate))
            return candidate;
    }
    return QString();
}

} // namespace BookLocation
