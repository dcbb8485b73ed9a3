#pragma once

#include <QString>
#include <QTemporaryDir>

class QWidget;

// A private temporary folder for one test: the settings store is pointed into it, and test
// databases are made there. Everything is removed when the object goes.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString path(const QString &fileName) const;
    QString settingsFolder() const;

private:
    QTemporaryDir m_dir;
};

// Saves what the widget shows as <name>.png in the screenshot folder (TILLWISE_SCREENSHOTS,
// else "screenshots" under the working folder) and returns the file's path.
QString saveScreenshot(QWidget *widget, const QString &name);
