/*
 * Converts Money to and from text using only integer arithmetic on its ten-thousandth units.
 * parseTyped reads digits one at a time, checking before each step that the result still fits in
 * int64, and rounds on the fifth decimal. The two formatters work on the unsigned magnitude so
 * that even the most negative value can be negated, and they add the sign last.
 */
#include "app/Money.h"

#include <limits>

namespace {
constexpr std::int64_t MaxUnits = std::numeric_limits<std::int64_t>::max();

// Only space and tab count as blanks, and they are skipped only before the sign. Any other
// character ends the number.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    // lead is the number of digits before the first comma. Example: "1234567" has lead 1, so
    // commas go before positions 1 and 4, giving "1,234,567". "123456" has lead 0 and gets one
    // comma before position 3. The i > 0 test prevents a leading comma.
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}
} // namespace

std::optional<Money> Money::parseTyped(const QString &typed)
{
    QString text = typed;
    text.remove(u',');
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }

    // Whole part, then up to five decimals (the fifth only decides the rounding).
    std::int64_t whole = 0;
    // Only ASCII digits are accepted, because isDigit also accepts digits from other scripts,
    // which the subtraction below would misread.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        const int digit = text.at(i).unicode() - '0';
        // Checks that whole * 10 + digit stays within MaxUnits / UnitsPerWhole without itself
        // overflowing, so the later whole * UnitsPerWhole cannot wrap.
        if (whole > (MaxUnits / UnitsPerWhole - digit) / 10)
            return std::nullopt;
        whole = whole * 10 + digit;
        ++i;
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            const int digit = text.at(i).unicode() - '0';
            if (fractionDigits < 4) {
                fraction = fraction * 10 + digit;
                ++fractionDigits;
            } else if (fractionDigits == 4) {
                roundUp = digit >= 5;
                ++fractionDigits;
            }
            ++i;
        }
    }
    // Pads the fraction to four decimals: ".5" gives fraction 5, which becomes 5000.
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;

    // At the largest possible whole number, only fractions up to the remainder still fit.
    if (whole == MaxUnits / UnitsPerWhole && fraction > MaxUnits % UnitsPerWhole)
        return std::nullopt;
    std::int64_t units = whole * UnitsPerWhole + fraction;
    // Rounding is applied to the magnitude before the sign is attached, so it rounds away from
    // zero. Example: "-1,234.56789" gives whole 1234, fraction 5678 and a round-up on the 9, so
    // the result is -12345679 units.
    if (roundUp) {
        if (units == MaxUnits)
            return std::nullopt;
        ++units;
    }
    return Money(negative ? -units : units);
}

QString Money::toDisplayString() const
{
    // Round to cents, half away from zero, on the magnitude so the sign stays exact.
    const bool negative = m_units < 0;
    // Subtracting from zero in unsigned arithmetic gives the correct magnitude even for the most
    // negative int64.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    // Example: 12345 units (1.2345) give (12345 + 50) / 100 = 123 cents, shown as 1.23.
    const std::uint64_t cents = (magnitude + 50) / 100;
    const QString whole = groupThousands(QString::number(cents / 100));
    const QString decimals = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    const QString text = whole + u'.' + decimals;
    // A value that rounds to 0.00 loses its minus sign, so -49 units shows as 0.00.
    return negative && cents != 0 ? u'-' + text : text;
}

QString Money::toPlainString() const
{
    const bool negative = m_units < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    QString text = QString::number(magnitude / UnitsPerWhole);
    std::uint64_t fraction = magnitude % UnitsPerWhole;
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        // Example: 12500 units give "1" and the fraction "2500", which is trimmed to "1.25".
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return negative ? u'-' + text : text;
}
