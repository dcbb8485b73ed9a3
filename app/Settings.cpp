/*
 * Reads and writes string settings in one per-user INI file, opening a fresh store for each call.
 * Sectioned keys are joined as "section/key"; the general ones sit at the top level. Each save
 * writes to disk at once.
 */
#include "app/Settings.h"

#include <QSettings>

namespace Settings {
namespace {
// No store object is kept between calls, so every function sees the file as last synced.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("qlTWL"),
                     QStringLiteral("qlTWL"));
}
QString keyPath(const QString &section, const QString &key)
{
    // Section "7", key "Currency" gives "7/Currency", the [7] group.
    return section + u'/' + key;
}
} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = store().value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    // A value edited by hand without quotes around its comma reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    QSettings settings = store();
    settings.setValue(keyPath(section, key), value);
    settings.sync();
}

QString GetGeneralSetting(const QString &key)
{
    // A missing key gives an empty string, since there is no default here.
    const QVariant value = store().value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SaveGeneralSetting(const QString &key, const QString &value)
{
    QSettings settings = store();
    settings.setValue(key, value);
    settings.sync();
}

void sync()
{
    store().sync();
}

QString fileName()
{
    return store().fileName();
}

} // namespace Settings
