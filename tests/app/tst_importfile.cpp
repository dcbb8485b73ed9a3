// Reading bank statements: the forms of dates and amounts banks write, CSV files of every
// dialect and every kind of damage, and OFX files good and bad. Every file is written by the
// test into its own folder.

#include "app/ImportFile.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <sys/resource.h>

using namespace ImportFile;

namespace {

// Runs one read and returns the message of the ImportError it throws. A read that throws nothing
// yields a marker text that contains none of the expected messages, so the caller's contains check
// fails and prints the marker. Exceptions of any other type pass through to the test framework.
QString refusalOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const ImportError &e) {
        return e.message();
    }
    return QStringLiteral("<read without refusal>");
}

// Peak memory of this process in KiB.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the high-water mark of the resident set, so it never falls; hugeLine reads it
    // before and after a read to bound how much that read adds.
    return usage.ru_maxrss;
}

const QByteArray OfxHeader =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
    "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";

QByteArray ofxBody(const QByteArray &transactions)
{
    return "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20130820"
           "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
           "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
           "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
           "<BANKTRANLIST><DTSTART>20130801<DTEND>20130831\r\n" +
           transactions + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
}

} // namespace

// Registers DateOrder with Qt's meta-type system, which QTest::addColumn and QFETCH need to store
// it in data rows and fetch it again.
Q_DECLARE_METATYPE(ImportFile::DateOrder)

class tst_ImportFile : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a new TestEnvironment and loses it in cleanup, so files written
    // under env->path never carry over from one test to the next.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Each row gives the text, the date order to assume and the expected date; an invalid QDate
    // means the text must be refused. Year-first forms and forms with a month name must read the
    // same whatever order is passed, while purely numeric day-month forms follow the order.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<QDate>("date");
        const auto dmy = DateOrder::DayMonthYear, mdy = DateOrder::MonthDayYear,
                   ymd = DateOrder::YearMonthDay;
        const QDate aug20(2013, 8, 20), mar4(2013, 3, 4), apr3(2013, 4, 3);
        QTest::newRow("ISO") << "2013-08-20" << dmy << aug20;
        QTest::newRow("ISO with a time") << "2013-08-20T14:05:00" << mdy << aug20;
        QTest::newRow("ISO with a time and zone") << "2013-08-20 14:05:00+02:00" << dmy << aug20;
        QTest::newRow("compact") << "20130820" << dmy << aug20;
        QTest::newRow("year first with slashes") << "2013/08/20" << mdy << aug20;
        QTest::newRow("dd/mm/yyyy") << "20/08/2013" << dmy << aug20;
        QTest::newRow("mm/dd/yyyy") << "08/20/2013" << mdy << aug20;
        QTest::newRow("dd.mm.yyyy") << "20.08.2013" << dmy << aug20;
        // The same digits read in different ways: 4.3.13 with day first is 4 March, 4/3/13 with
        // month first is 3 April, and 13-03-04 with year first is 4 March again.
        QTest::newRow("d.m.yy") << "4.3.13" << dmy << mar4;
        QTest::newRow("m/d/yy") << "4/3/13" << mdy << apr3;
        QTest::newRow("yy-mm-dd") << "13-03-04" << ymd << mar4;
        QTest::newRow("dd-mm-yyyy") << "04-03-2013" << dmy << mar4;
        QTest::newRow("two-digit year 29 is 2029") << "01/01/29" << dmy << QDate(2029, 1, 1);
        QTest::newRow("two-digit year 30 is 1930") << "01/01/30" << dmy << QDate(1930, 1, 1);
        QTest::newRow("day month-name year") << "20 Aug 2013" << mdy << aug20;
        QTest::newRow("day-month-name-year") << "20-Aug-2013" << mdy << aug20;
        QTest::newRow("full month name") << "20 August 2013" << dmy << aug20;
        QTest::newRow("month first with comma") << "Aug 20, 2013" << dmy << aug20;
        QTest::newRow("month name any case, short year") << "20-AUG-13" << dmy << aug20;
        QTest::newRow("Sept") << "1 Sept 2013" << dmy << QDate(2013, 9, 1);
        QTest::newRow("weekday before") << "Tue, 20 Aug 2013" << dmy << aug20;
        QTest::newRow("leap day") << "29/02/2024" << dmy << QDate(2024, 2, 29);
        // Impossible calendar dates give no date; they are neither rolled into the next month nor
        // reread with day and month swapped. 29/02 exists in 2024 but not in 2023, and 20/08/2013
        // under month-first order is refused rather than read day first.
        QTest::newRow("no leap day") << "29/02/2023" << dmy << QDate();
        QTest::newRow("month 13") << "13/13/2013" << dmy << QDate();
        QTest::newRow("day above 12 in mdy") << "20/08/2013" << mdy << QDate();
        // Only two- and four-digit years are read. The rows after this one hold a date's pieces in
        // the wrong number or shape, including an amount whose comma and point could pass for
        // separators.
        QTest::newRow("three-digit year") << "20/08/213" << dmy << QDate();
        QTest::newRow("not a month") << "20 Foo 2013" << dmy << QDate();
        QTest::newRow("empty") << "" << dmy << QDate();
        QTest::newRow("text") << "yesterday" << dmy << QDate();
        QTest::newRow("two parts") << "20/08" << dmy << QDate();
        QTest::newRow("an amount") << "1,234.56" << dmy << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(DateOrder, order);
        QFETCH(QDate, date);
        // parseDate reports a refusal as an empty optional, and value_or turns that into an
        // invalid QDate, so refused rows and read rows share one comparison.
        const std::optional<QDate> read = parseDate(text, order);
        QCOMPARE(read.value_or(QDate()), date);
    }

    // Amounts are held as whole units of one ten-thousandth: 12.5 gives 125000 and 0.0001 gives 1.
    // Each row also names the decimal separator to assume and, for a refusal, a piece of the
    // expected fault text.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<qint64>("units"); // ignored when fault is set
        QTest::addColumn<QString>("fault");
        QTest::newRow("plain") << "12.5"
                               << "." << qint64(125000) << "";
        QTest::newRow("whole") << "12"
                               << "." << qint64(120000) << "";
        QTest::newRow("four decimals") << "0.0001"
                                       << "." << qint64(1) << "";
        // A fifth decimal is refused rather than rounded, since ten-thousandths cannot hold it.
        QTest::newRow("five decimals") << "0.00001"
                                       << "." << qint64(0) << "more than 4 decimals";
        QTest::newRow("comma decimal") << "12,50"
                                       << "," << qint64(125000) << "";
        // The thousands separator is whichever of comma and point is not the decimal one, or a
        // blank, a no-break space or an apostrophe. For example, 1,234,567.89 is 1234567.89, which
        // is 12345678900 units.
        QTest::newRow("comma thousands") << "1,234,567.89"
                                         << "." << qint64(12345678900) << "";
        QTest::newRow("point thousands") << "1.234.567,89"
                                         << "," << qint64(12345678900) << "";
        QTest::newRow("blank thousands") << "1 234,50"
                                         << "," << qint64(12345000) << "";
        QTest::newRow("no-break blank thousands")
            << QString::fromUtf8("1\u00a0234,50") << "," << qint64(12345000) << "";
        QTest::newRow("apostrophe thousands") << "1'234.50"
                                              << "." << qint64(12345000) << "";
        // Groups of two digits are accepted before the last group of three, so 1,23,456.00 reads
        // as 123456, which is 1234560000 units.
        QTest::newRow("lakh grouping") << "1,23,456.00"
                                       << "." << qint64(1234560000) << "";
        QTest::newRow("leading minus") << "-42.10"
                                       << "." << qint64(-421000) << "";
        // The sign may be a leading or trailing minus, parentheses, a plus, or the DR and CR marks
        // further down. Each of these leaves the magnitude unchanged: 42.10 is 421000 units either
        // way.
        QTest::newRow("trailing minus") << "42.10-"
                                        << "." << qint64(-421000) << "";
        QTest::newRow("parentheses") << "(42.10)"
                                     << "." << qint64(-421000) << "";
        QTest::newRow("plus") << "+42.10"
                              << "." << qint64(421000) << "";
        QTest::newRow("dollar") << "$1,000.00"
                                << "." << qint64(10000000) << "";
        // A currency symbol or code may stand before or after the number, and on either side of a
        // leading minus; it is dropped from the value.
        QTest::newRow("minus before dollar") << "-$5.00"
                                             << "." << qint64(-50000) << "";
        QTest::newRow("dollar before minus") << "$-5.00"
                                             << "." << qint64(-50000) << "";
        QTest::newRow("euro after") << QString::fromUtf8("12,00 €") << "," << qint64(120000) << "";
        QTest::newRow("pound") << QString::fromUtf8("£3") << "." << qint64(30000) << "";
        QTest::newRow("currency code") << "EUR 7.25"
                                       << "." << qint64(72500) << "";
        QTest::newRow("rupees") << "Rs. 1,500"
                                << "." << qint64(15000000) << "";
        QTest::newRow("debit mark") << "15.00 DR"
                                    << "." << qint64(-150000) << "";
        QTest::newRow("credit mark") << "15.00 CR"
                                     << "." << qint64(150000) << "";
        // The 64-bit limit in units: 922337203685477.5807 is exactly 9223372036854775807 units,
        // the largest qint64. One ten-thousandth more is refused as too large rather than
        // wrapping.
        QTest::newRow("largest 64-bit") << "922337203685477.5807"
                                        << "." << qint64(9223372036854775807LL) << "";
        QTest::newRow("beyond 64 bits") << "922337203685477.5808"
                                        << "." << qint64(0) << "too large";
        QTest::newRow("far beyond") << "99999999999999999999"
                                    << "." << qint64(0) << "too large";
        // Only one sign mark is allowed. A minus in front of parentheses makes the text not an
        // amount at all, while a minus inside them or at both ends is reported as more than one
        // sign.
        QTest::newRow("minus before parentheses") << "-(5)"
                                                  << "." << qint64(0) << "not an amount";
        QTest::newRow("two signs") << "(-5)"
                                   << "." << qint64(0) << "more than one sign";
        QTest::newRow("minus both ends") << "-5-"
                                         << "." << qint64(0) << "more than one sign";
        QTest::newRow("empty") << ""
                               << "." << qint64(0) << "empty";
        QTest::newRow("words") << "twelve"
                               << "." << qint64(0) << "not an amount";
        // Each of these is refused: a second decimal point, digits grouped into anything but a
        // final three (as in 12,34), and letters among the digits.
        QTest::newRow("two decimal points") << "1.2.3"
                                            << "." << qint64(0) << "not an amount";
        QTest::newRow("bad grouping") << "12,34.5"
                                      << "." << qint64(0) << "not grouped";
        // With comma as the decimal separator, a point can only group thousands. In 12.5 the group
        // after the point has one digit, so the text is refused; the fault is matched only on the
        // word not.
        QTest::newRow("point where comma is decimal") << "12.5"
                                                      << "," << qint64(0) << "not";
        QTest::newRow("letters inside") << "12abc34"
                                        << "." << qint64(0) << "not an amount";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(qint64, units);
        QFETCH(QString, fault);
        // decimal.at(0) takes the single separator character from the column's string.
        const Amount amount = parseAmount(text, decimal.at(0));
        if (fault.isEmpty()) {
            // amount.value is empty on refusal, so this checks that the text was read and prints
            // the fault when it was not.
            QVERIFY2(amount.value, qPrintable(amount.fault));
            QCOMPARE(amount.value->units(), units);
        } else {
            QVERIFY(!amount.value);
            QVERIFY2(amount.fault.contains(fault), qPrintable(amount.fault));
        }
    }

    // Delimiter, header, columns, date order and decimal separator found from the file; line
    // numbers as an editor shows them, whatever the line ends.
    void detection_data()
    {
        // Column indexes count from 0, and -1 means the mapping has no such column. Every row has
        // either one amount column or separate money-in and money-out columns, never both. lines
        // lists the editor line on which each record starts, the header included.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("dateColumn");
        QTest::addColumn<int>("particularsColumn");
        QTest::addColumn<int>("amountColumn");
        QTest::addColumn<int>("inColumn");
        QTest::addColumn<int>("outColumn");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QList<qint64>>("lines");
        // Day-first order follows from 20/04/2013, whose first number cannot be a month. Quoting
        // "1,500.00" keeps its comma from splitting the field.
        QTest::newRow("comma, LF, header, day first")
            << QByteArray("Date,Description,Amount,Balance\n03/04/2013,Salary,\"1,500.00\",1500\n"
                          "20/04/2013,Grocer,-42.10,1457.90\n")
            << ',' << true << 0 << 1 << 2 << -1 << -1 << DateOrder::DayMonthYear << "."
            << QList<qint64>{1, 2, 3};
        // 04/20/2013 can only be month first. The amounts 1.234,56 and -500,00 show the comma as
        // the decimal separator and the point as the thousands separator.
        QTest::newRow("semicolon, CRLF, comma decimal, month first")
            << QByteArray(
                   "Buchungstag;Text;Betrag\r\n04/20/2013;Miete;-500,00\r\n04/21/2013;Lohn;1.234,56\r\n")
            << ';' << true << 0 << 1 << 2 << -1 << -1 << DateOrder::MonthDayYear << ","
            << QList<qint64>{1, 2, 3};
        QTest::newRow("tab, CR only, no header, in and out by value")
            << QByteArray("2013-08-20\tPay\t\t100.00\r2013-08-21\tFood\t5.00\t\r") << '\t' << false << 0 << 1
            << -1 << 3 << 2 << DateOrder::DayMonthYear << "." << QList<qint64>{1, 2};
        QTest::newRow("in and out by name, BOM, a quoted line end")
            << QByteArray("\xEF\xBB\xBF"
                          "Date,Details,Paid out,Paid in\r\n20 Aug 2013,\"two\r\nlines\",5.00,\r\n"
                          "\r\n21 Aug 2013,Pay,,100.00\r\n")
            << ',' << true << 0 << 1 << -1 << 3 << 2 << DateOrder::DayMonthYear << "."
            << QList<qint64>{1, 2, 5};
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(char, delimiter);
        QFETCH(bool, header);
        QFETCH(int, dateColumn);
        QFETCH(int, particularsColumn);
        QFETCH(int, amountColumn);
        QFETCH(int, inColumn);
        QFETCH(int, outColumn);
        QFETCH(DateOrder, order);
        QFETCH(QString, decimal);
        QFETCH(QList<qint64>, lines);
        // QLocale::setDefault changes the default for the whole process, and cleanup does not
        // restore it, so it stays set for the tests that run afterwards.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // writeTestFile writes the bytes and returns the path it wrote, which readCsv then reads.
        const CsvTable table = readCsv(writeTestFile(env->path("bank.csv"), bytes));
        QCOMPARE(table.delimiter, delimiter);
        // None of these rows holds bytes outside ASCII other than a UTF-8 BOM, so none may be
        // taken as Latin-1.
        QVERIFY(!table.latin1);
        QList<qint64> found;
        for (const CsvRecord &record : table.records)
            found << record.line;
        QCOMPARE(found, lines);
        // detectMapping works from the already split table alone. statementLines then applies that
        // mapping to the records, leaving out the header row when the mapping says there is one.
        const Mapping m = detectMapping(table);
        QCOMPARE(m.header, header);
        QCOMPARE(m.date, dateColumn);
        QCOMPARE(m.particulars, particularsColumn);
        QCOMPARE(m.amount, amountColumn);
        QCOMPARE(m.in, inColumn);
        QCOMPARE(m.out, outColumn);
        QCOMPARE(m.order, order);
        QCOMPARE(m.decimal, decimal.at(0));
        // Every data row reads.
        for (const StatementLine &line : statementLines(table, m))
            QVERIFY2(line.fault.isEmpty(), qPrintable(line.fault));
    }

    void statementLinesOfAMapping()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Each row after the header tests one outcome of statementLines: a money-in amount with
        // blanks to trim, a money-out amount, both columns filled, an impossible date, neither
        // column filled, and too many decimals.
        const CsvTable table =
            readCsv(writeTestFile(env->path("bank.csv"), "Date,Text,In,Out\n"
                                                         "20/08/2013,\" Pay \",100.00,\n"
                                                         "21/08/2013,Food,,5.50\n"
                                                         "22/08/2013,Both,1,2\n"
                                                         "31/02/2013,Bad date,1,\n"
                                                         "23/08/2013,Neither,,\n"
                                                         "24/08/2013,Too fine,0.123456,\n"));
        Mapping m = detectMapping(table);
        QCOMPARE(m.in, 2);
        QCOMPARE(m.out, 3);
        const std::vector<StatementLine> lines = statementLines(table, m);
        // Six data rows give six statement lines. A row at fault still yields a line, with its
        // fault set, rather than being dropped.
        QCOMPARE(lines.size(), size_t(6));
        QCOMPARE(lines[0].line, 2);
        QCOMPARE(lines[0].date, QDate(2013, 8, 20));
        QCOMPARE(lines[0].particulars, QStringLiteral("Pay"));
        // Money in is positive and money out negative: 100.00 in is 1000000 units, and 5.50 out is
        // -55000.
        QCOMPARE(lines[0].amount->units(), 1000000);
        QCOMPARE(lines[1].amount->units(), -55000);
        QVERIFY(lines[2].fault.contains("both money in and money out"));
        // The fault quotes the date text as it stands in the file.
        QVERIFY(lines[3].fault.contains("\"31/02/2013\" is not a date"));
        QCOMPARE(lines[4].amount->units(), 0); // refused later as an amount of 0
        QVERIFY(lines[5].fault.contains("more than 4 decimals"));

        // The same file read with another mapping: month first makes every date but one bad.
        m.order = DateOrder::MonthDayYear;
        // With in and out set to -1 and column 2 named as the single amount column, the same
        // records read differently. On the second data row column 2 is empty, which gives the
        // empty-amount fault.
        m.in = m.out = -1;
        m.amount = 2;
        const std::vector<StatementLine> other = statementLines(table, m);
        QVERIFY(other[0].fault.contains("is not a date"));
        QVERIFY(other[1].fault.contains("the amount is empty"));
    }

    // Refused as a whole, with the line at fault.
    void damagedCsv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each row gives the file's bytes and a piece of the expected refusal; the line number in
        // it is the editor line where the fault lies.
        QTest::newRow("quote inside a field")
            << QByteArray("a,b,c\n1,x\"y,3\n") << "Line 2: a quote is misplaced";
        QTest::newRow("text after a closing quote")
            << QByteArray("a,b\n1,2\n3,\"x\"y\n") << "Line 3: a quote is misplaced";
        QTest::newRow("quote never closed") << QByteArray("a,b\r\n1,2\r\n3,\"open\r\n4,5\r\n")
                                            << "Line 3: a quote is opened and never closed";
        QTest::newRow("ragged row") << QByteArray("a,b,c\n1,2,3\n\n4,5\n6,7,8\n")
                                    << "Line 4 has 2 fields where the first row has 3";
        QTest::newRow("ragged, CR only") << QByteArray("a;b\r1;2\r3;4;5\r") << "Line 3 has 3 fields";
        QTest::newRow("empty file") << QByteArray() << "holds no rows";
        QTest::newRow("only blank lines") << QByteArray("\n\r\n\n") << "holds no rows";
        QTest::newRow("long row") << QByteArray("a,b\n1,2\n3,") + QByteArray(70 * 1024, 'x') + "\n"
                                  << "Line 3 is longer than 64 KiB";
        QTest::newRow("long quoted row over lines") << QByteArray("a,b\n1,\"") + QByteArray(40 * 1024, 'x') +
                                                           "\n" + QByteArray(40 * 1024, 'y') + "\"\n"
                                                    << "Line 2 is longer than 64 KiB";
    }
    void damagedCsv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = writeTestFile(env->path("bank.csv"), bytes);
        // readCsv must throw ImportError here; if it returns, the marker text from refusalOf makes
        // the check fail.
        const QString refusal = refusalOf([&] { readCsv(file); });
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
    }

    // 100 MB on one line is refused at once, without reading it into memory.
    void hugeLine()
    {
        // The file holds a header and one record whose second field is 100 MiB of x on a single
        // line. It is written one 1 MiB block at a time, so the test itself never holds the whole
        // line.
        const QString path = env->path("huge.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Date,Text,Amount\n2013-08-20,");
            const QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < 100; ++i)
                file.write(block);
            file.write(",1.00\n");
        }
        // Memory is measured as growth of the peak in KiB, so the bound below, 20 * 1024 KiB,
        // allows the read 20 MiB against a 100 MiB line.
        const long before = peakKiB();
        QElapsedTimer clock;
        clock.start();
        const QString refusal = refusalOf([&] { readCsv(path); });
        QVERIFY2(refusal.contains("Line 2 is longer than 64 KiB"), qPrintable(refusal));
        // Both limits are far below what reading the 100 MiB line would cost, so passing them
        // shows that the reader stops at the 64 KiB limit rather than at the end of the line.
        QVERIFY2(clock.elapsed() < 5000, "the refusal must not read the whole file");
        QVERIFY2(peakKiB() - before < 20 * 1024, "reading a long line must not hold it in memory");
    }

    // Bytes that are not UTF-8 are Latin-1; UTF-8 stays UTF-8 (a BOM is no part of the first field).
    void encodings()
    {
        // The bytes of this file are not valid UTF-8, so the whole file must read as Latin-1 and
        // the table must say so.
        const CsvTable latin1 =
            readCsv(writeTestFile(env->path("latin1.csv"), "Date;Text;Amount\n"
                                                           "20.08.2013;Caf\xE9 M\xFCller;-3,50\n"));
        QVERIFY(latin1.latin1);
        // records[1] is the first row after the header. Fields are indexed from 0, so fields[1] is
        // the Text column.
        QCOMPARE(latin1.records[1].fields[1], QString::fromUtf8("Café Müller"));
        const CsvTable utf8 = readCsv(writeTestFile(env->path("utf8.csv"), "\xEF\xBB\xBF"
                                                                           "Date;Text;Amount\n"
                                                                           "20.08.2013;Caf\xC3\xA9;-3,50\n"));
        QVERIFY(!utf8.latin1);
        QCOMPARE(utf8.records[0].fields[0], QStringLiteral("Date"));
        QCOMPARE(utf8.records[1].fields[1], QString::fromUtf8("Café"));
    }

    void ofx()
    {
        const QString path = writeTestFile(
            env->path("statement.ofx"),
            OfxHeader + ofxBody("<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20130820<TRNAMT>1500.25<FITID>A1\r\n"
                                "<NAME>Salary August<MEMO>Employer Ltd</STMTTRN>\r\n"
                                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20130821120000<TRNAMT>-42.10<FITID>A2"
                                "<NAME>GROCER<MEMO>grocer</STMTTRN>\r\n"
                                "<stmttrn><TRNTYPE>DEBIT<DTPOSTED>20130822<TRNAMT>-0.0001<FITID>A3"
                                "<MEMO>Memo only</stmttrn>\r\n"
                                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20130823<TRNAMT>-123456789012.3456<FITID>A4"
                                "<NAME>Too many digits</STMTTRN>\r\n"));
        // isOfx accepts a file that starts with OfxHeader; badOfx shows readOfx refusing the same
        // body without the header.
        QVERIFY(isOfx(path));
        const std::vector<StatementLine> lines = readOfx(path);
        QCOMPARE(lines.size(), size_t(4));
        QCOMPARE(lines[0].line, 16);
        QCOMPARE(lines[0].date, QDate(2013, 8, 20));
        // 1500.25 is 15002500 units. The later -0.0001 is -1, the smallest unit, read without
        // loss.
        QCOMPARE(lines[0].amount->units(), 15002500);
        // When both name and memo are present, they are joined with a space, a hyphen and a space.
        // The second transaction's memo differs from its name only in case, and the third has only
        // a memo, which is used alone.
        QCOMPARE(lines[0].particulars, QStringLiteral("Salary August - Employer Ltd"));
        QCOMPARE(lines[0].fitId, QStringLiteral("A1"));
        QCOMPARE(lines[1].line, 18);
        QCOMPARE(lines[1].date, QDate(2013, 8, 21));
        QCOMPARE(lines[1].amount->units(), -421000);
        QCOMPARE(lines[1].particulars, QStringLiteral("GROCER")); // the memo adds nothing
        // This transaction is written with lower-case stmttrn tags and is still read.
        QCOMPARE(lines[2].particulars, QStringLiteral("Memo only"));
        QCOMPARE(lines[2].amount->units(), -1);
        // -123456789012.3456 would be -1234567890123456 units, well inside the qint64 range, yet
        // it is refused for its number of digits. The line is still returned with its fault; the
        // file as a whole is not refused.
        QVERIFY2(lines[3].fault.contains("more digits than can be read exactly"), qPrintable(lines[3].fault));
    }

    void badOfx_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // One well-formed transaction, so each row built from it fails only for the damage that
        // row adds.
        const QByteArray one =
            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20130820<TRNAMT>1<FITID>1<NAME>x</STMTTRN>\r\n";
        QTest::newRow("a CSV file") << QByteArray("Date,Text,Amount\n2013-08-20,x,1\n")
                                    << "is not an OFX file";
        QTest::newRow("header missing") << ofxBody(one) << "is not an OFX file";
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0", 12) << "is not an OFX file";
        // Keeps the header and only the first 300 bytes of the body, so the file ends partway
        // through the statement, before its closing tags.
        QTest::newRow("cut short") << (OfxHeader + ofxBody(one)).left(OfxHeader.size() + 300)
                                   << "is cut short";
        // A complete statement with an empty transaction list is refused, not read as zero lines.
        QTest::newRow("no transactions") << OfxHeader + ofxBody("") << "holds no transactions";
        // The header is valid but what follows is not OFX markup. This gives a different refusal
        // from the one for a file that lacks the header.
        QTest::newRow("garbage after the header")
            << OfxHeader + QByteArray("<<<STMTTRN>>>\0\0\x01<</OFX>", 23) + QByteArray(5000, '<')
            << "could not be read";
    }
    void badOfx()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = writeTestFile(env->path("statement.ofx"), bytes);
        // Every row must make readOfx throw; the message is matched as a substring.
        const QString refusal = refusalOf([&] { readOfx(path); });
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
    }

private:
    // Created in init and destroyed in cleanup, so it is set only while a test function runs.
    std::unique_ptr<TestEnvironment> env;
};

// Runs the tests with a non-GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(tst_ImportFile)
#include "tst_importfile.moc"
