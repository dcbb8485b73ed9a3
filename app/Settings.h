#pragma once

#include <QString>

// The per-user settings store of the program: application "qlTWL", one section per user id
// (its decimal text), keys "Currency" and "Theme".
namespace Settings {

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
// Saves the value and writes the store to disk at once: the program may end right after.
void SaveSetting(const QString &section, const QString &key, const QString &value);
void sync();
// Settings of this machine user that belong to no signed-in user (the [General] group of the
// store), such as the book opened last.
QString GetGeneralSetting(const QString &key);
void SaveGeneralSetting(const QString &key, const QString &value);
// The file behind the store.
QString fileName();

} // namespace Settings
