#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace DateText {

// "dd-mmm-yyyy" with English month abbreviations: 20-Aug-2013.
QString toEntryText(const QDate &date);

// Reads a date as users type it. Accepted: a day, a month name (full or abbreviated, any
// letter case) and a year in that order or with the month first ("20 aug 2013",
// "20-Aug-2013", "Aug 20, 2013"); ISO dates (2013-08-20); numeric dates in the order of the
// locale's short date form, so that a date typed as a list shows it reads back as the same
// date (8/20/13 in the United States, 20/08/2013 in Britain, 20.08.13 in Germany), with any
// of "/", "-", "." and blanks between the numbers. A two-digit year means 1930 to 2029.
// nullopt when the text is no valid date.
std::optional<QDate> parseTyped(const QString &text);

// The stored form of a date in the database: ISO, 2013-08-20.
QString toStored(const QDate &date);
// Reads a stored date; nullopt when the text is no ISO date.
std::optional<QDate> parseStored(const QString &text);
// How list views show a stored date: the system locale's short date form. A stored text that
// is no ISO date is shown as it stands.
QString storedToShortText(const QString &stored);

} // namespace DateText
