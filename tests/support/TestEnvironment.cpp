#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QWidget>

TestEnvironment::TestEnvironment()
{
    Q_ASSERT(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder());
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::path(const QString &fileName) const
{
    return m_dir.filePath(fileName);
}

QString TestEnvironment::settingsFolder() const
{
    return m_dir.filePath(QStringLiteral("settings"));
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    QString folder = qEnvironmentVariable("TILLWISE_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(file);
    return file;
}
