// Money and date text, and the prefix/suffix splitters.

#include "app/DateText.h"
#include "app/Module1.h"
#include "app/Money.h"

#include <QLocale>
#include <QTest>

class TextRoutinesTest : public QObject
{
    Q_OBJECT

private slots:
    void typedAmounts_data();
    void typedAmounts();
    void amountsTooLargeAreRefused();
    void displayForm_data();
    void displayForm();
    void plainForm_data();
    void plainForm();
    void sumsStayExact();
    void entryDateText();
    void typedDates_data();
    void typedDates();
    void storedDatesShowInTheLocaleShortForm();
    void numericDatesFollowTheLocale_data();
    void numericDatesFollowTheLocale();
    void listedDatesReadBackAsTheSameDate();
    void prefixAndSuffix_data();
    void prefixAndSuffix();
};

void TextRoutinesTest::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("units");
    QTest::newRow("whole") << "1500" << qint64(15000000);
    QTest::newRow("grouped") << "1,500.00" << qint64(15000000);
    QTest::newRow("odd grouping") << "1,23,4.5" << qint64(12345000);
    QTest::newRow("leading blanks") << "   42" << qint64(420000);
    QTest::newRow("stops at letter") << "12a.5" << qint64(120000);
    QTest::newRow("no number") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("point first") << ".5" << qint64(5000);
    QTest::newRow("negative") << "-12.25" << qint64(-122500);
    QTest::newRow("plus sign") << "+7" << qint64(70000);
    QTest::newRow("fifth decimal rounds up") << "0.00005" << qint64(1);
    QTest::newRow("fifth decimal rounds down") << "0.00004" << qint64(0);
    QTest::newRow("second point ends") << "1.2.3" << qint64(12000);
    QTest::newRow("largest") << "922337203685477.5807" << qint64(9223372036854775807LL);
}

void TextRoutinesTest::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(qint64, units);
    const auto amount = Money::parseTyped(typed);
    QVERIFY(amount.has_value());
    QCOMPARE(amount->units(), units);
}

void TextRoutinesTest::amountsTooLargeAreRefused()
{
    QVERIFY(!Money::parseTyped(QStringLiteral("922337203685477.5808")).has_value());
    QVERIFY(!Money::parseTyped(QStringLiteral("99999999999999999999")).has_value());
}

void TextRoutinesTest::displayForm_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0.00";
    QTest::newRow("thousands") << qint64(15000000) << "1,500.00";
    QTest::newRow("millions") << qint64(12345675000) << "1,234,567.50";
    QTest::newRow("cent") << qint64(100) << "0.01";
    QTest::newRow("half cent rounds away from zero") << qint64(50) << "0.01";
    QTest::newRow("below half a cent") << qint64(49) << "0.00";
    QTest::newRow("negative") << qint64(-12345675000) << "-1,234,567.50";
    QTest::newRow("tiny negative shows no sign") << qint64(-49) << "0.00";
    QTest::newRow("hundred thousand") << qint64(1000000000) << "100,000.00";
}

void TextRoutinesTest::displayForm()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Money::fromUnits(units).toDisplayString(), text);
}

void TextRoutinesTest::plainForm_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << qint64(15000000) << "1500";
    QTest::newRow("one decimal") << qint64(12345000) << "1234.5";
    QTest::newRow("four decimals") << qint64(12345) << "1.2345";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-2500) << "-0.25";
}

void TextRoutinesTest::plainForm()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Money::fromUnits(units).toPlainString(), text);
}

void TextRoutinesTest::sumsStayExact()
{
    // A float loses cents long before this; the cash book must not.
    Money sum;
    for (int i = 0; i < 3; ++i)
        sum += *Money::parseTyped(QStringLiteral("0.10"));
    QCOMPARE(sum.toDisplayString(), QStringLiteral("0.30"));
    Money big = *Money::parseTyped(QStringLiteral("123456789.01"));
    for (int i = 0; i < 1000; ++i)
        big += *Money::parseTyped(QStringLiteral("0.01"));
    QCOMPARE(big.toDisplayString(), QStringLiteral("123,456,799.01"));
}

void TextRoutinesTest::entryDateText()
{
    QCOMPARE(DateText::toEntryText(QDate(2013, 8, 20)), QStringLiteral("20-Aug-2013"));
    QCOMPARE(DateText::toEntryText(QDate(2026, 1, 5)), QStringLiteral("05-Jan-2026"));
    // English month names whatever the user's language.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(DateText::toEntryText(QDate(2013, 3, 1)), QStringLiteral("01-Mar-2013"));
    QLocale::setDefault(QLocale::c());
}

void TextRoutinesTest::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("design text") << "20 aug 2013" << QDate(2013, 8, 20);
    QTest::newRow("entry form") << "20-Aug-2013" << QDate(2013, 8, 20);
    QTest::newRow("full month") << "5 September 2021" << QDate(2021, 9, 5);
    QTest::newRow("sept") << "5-sept-2021" << QDate(2021, 9, 5);
    QTest::newRow("month first") << "Aug 20, 2013" << QDate(2013, 8, 20);
    QTest::newRow("iso") << "2013-08-20" << QDate(2013, 8, 20);
    QTest::newRow("day first slashes") << "20/08/2013" << QDate(2013, 8, 20);
    QTest::newRow("day first dots") << "20.8.2013" << QDate(2013, 8, 20);
    // Two-digit years: the hundred years from 80 back to 19 ahead of this year.
    const int thisYear = QDate::currentDate().year();
    for (const int offset : {0, 19, 20, -80, -81}) {
        const int expected = thisYear + offset + (offset >= 20 ? -100 : offset < -80 ? 100 : 0);
        QTest::addRow("two-digit year, this year %+d", offset)
            << QStringLiteral("1-jan-%1").arg((thisYear + offset) % 100, 2, 10, QLatin1Char('0'))
            << QDate(expected, 1, 1);
    }
    QTest::newRow("surrounding blanks") << "  20 aug 2013 " << QDate(2013, 8, 20);
    QTest::newRow("leap day") << "29-Feb-2024" << QDate(2024, 2, 29);
    QTest::newRow("not a date") << "abc" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("no such day") << "31-Feb-2013" << QDate();
    QTest::newRow("not leap") << "29-Feb-2023" << QDate();
    QTest::newRow("unknown month") << "20 foo 2013" << QDate();
    QTest::newRow("month 13") << "20/13/2013" << QDate();
    QTest::newRow("two letters") << "20 au 2013" << QDate();
    QTest::newRow("trailing text") << "20 aug 2013 x" << QDate();
}

void TextRoutinesTest::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // day first
    const auto parsed = DateText::parseTyped(typed);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed)
        QCOMPARE(*parsed, date);
}

void TextRoutinesTest::storedDatesShowInTheLocaleShortForm()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(DateText::storedToShortText(QStringLiteral("2013-08-20")), QStringLiteral("20/08/2013"));
    QCOMPARE(DateText::storedToShortText(QStringLiteral("odd")), QStringLiteral("odd"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(DateText::toStored(QDate(2013, 8, 20)), QStringLiteral("2013-08-20"));
}

void TextRoutinesTest::numericDatesFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const QDate aug20(2013, 8, 20), jan5(2014, 1, 5);
    QTest::newRow("US, as listed") << "en_US"
                                   << "8/20/13" << aug20;
    QTest::newRow("US, month first") << "en_US"
                                     << "1/5/2014" << jan5;
    QTest::newRow("US, padded") << "en_US"
                                << "08-20-2013" << aug20;
    QTest::newRow("US, day first is no date") << "en_US"
                                              << "20/08/2013" << QDate();
    QTest::newRow("US, entry form") << "en_US"
                                    << "20-Aug-2013" << aug20;
    QTest::newRow("US, ISO") << "en_US"
                             << "2013-08-20" << aug20;
    QTest::newRow("US, three-digit year") << "en_US"
                                          << "8/20/213" << QDate();
    QTest::newRow("GB, as listed") << "en_GB"
                                   << "20/08/2013" << aug20;
    QTest::newRow("GB, day first") << "en_GB"
                                   << "5/1/2014" << jan5;
    QTest::newRow("GB, two-digit year") << "en_GB"
                                        << "20.8.13" << aug20;
    QTest::newRow("GB, month first is no date") << "en_GB"
                                                << "8/20/13" << QDate();
    QTest::newRow("DE, as listed") << "de_DE"
                                   << "20.08.13" << aug20;
    QTest::newRow("DE, day first") << "de_DE"
                                   << "5.1.2014" << jan5;
    QTest::newRow("DE, entry form") << "de_DE"
                                    << "20-Aug-2013" << aug20;
    QTest::newRow("DE, three-digit day") << "de_DE"
                                         << "020.08.13" << QDate();
    QTest::newRow("JP, year first") << "ja_JP"
                                    << "2013/08/20" << aug20;
    QTest::newRow("HU, dots and blanks") << "hu_HU"
                                         << "2013. 08. 20." << aug20;
    QTest::newRow("BG, with its suffix") << "bg_BG"
                                         << "20.08.13 г." << aug20;
    QTest::newRow("EG, its own digits") << "ar_EG" << QStringLiteral("٢٠\u200F/٨\u200F/٢٠١٣") << aug20;
}

void TextRoutinesTest::numericDatesFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QLocale::setDefault(QLocale(locale));
    const auto parsed = DateText::parseTyped(typed);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(parsed.value_or(QDate()), date);
}

void TextRoutinesTest::listedDatesReadBackAsTheSameDate()
{
    // A date typed back exactly as a list shows it is the same date, in any locale.
    for (const char *name : {"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "ja_JP", "ko_KR", "hu_HU", "bg_BG",
                             "ar_EG", "fa_IR", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const QDate &date :
             {QDate(2013, 8, 20), QDate(2014, 1, 5), QDate(1995, 12, 31), QDate(2024, 2, 29),
              QDate::currentDate().addYears(10)}) {
            const QString shown = DateText::storedToShortText(DateText::toStored(date));
            const auto parsed = DateText::parseTyped(shown);
            QVERIFY2(parsed && *parsed == date, qPrintable(QStringLiteral("%1: %2 read as %3")
                                                               .arg(QString::fromLatin1(name), shown,
                                                                    parsed ? parsed->toString(Qt::ISODate)
                                                                           : QStringLiteral("no date"))));
        }
    }
    QLocale::setDefault(QLocale::c());
}

void TextRoutinesTest::prefixAndSuffix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("no spaces") << "Rs.,PKR"
                               << ","
                               << "Rs."
                               << "PKR";
    QTest::newRow("space after comma") << "$, USD"
                                       << ","
                                       << "$"
                                       << "USD";
    QTest::newRow("longer prefix") << "SFr., CHF"
                                   << ","
                                   << "SFr."
                                   << "CHF";
    QTest::newRow("no comma: whole, untrimmed") << " USD "
                                                << ","
                                                << " USD "
                                                << "";
    QTest::newRow("comma first: whole") << ",USD"
                                        << ","
                                        << ",USD"
                                        << "";
    QTest::newRow("comma last") << "Rs. ,"
                                << ","
                                << "Rs."
                                << "";
    QTest::newRow("spaces around comma") << " Rs.  ,  PKR "
                                         << ","
                                         << "Rs."
                                         << "PKR";
    QTest::newRow("report line") << "105 - SALARY"
                                 << "-"
                                 << "105"
                                 << "SALARY";
    QTest::newRow("report line, dash in name") << "105 - PART-TIME"
                                               << "-"
                                               << "105"
                                               << "PART-TIME";
}

void TextRoutinesTest::prefixAndSuffix()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QCOMPARE(Module1::GetPrefix(text, separator), prefix);
    QCOMPARE(Module1::GetSuffix(text, separator), suffix);
}

QTEST_GUILESS_MAIN(TextRoutinesTest)
#include "tst_textroutines.moc"
