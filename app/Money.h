#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money: a whole number of ten-thousandths of the currency unit, as the
// database stores it. Sums of amounts never lose a cent, however large the ledger grows.
class Money
{
public:
    static constexpr std::int64_t UnitsPerWhole = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money fromWhole(std::int64_t whole) { return Money(whole * UnitsPerWhole); }

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Reads the amount a user typed: every "," is removed, blanks are skipped, then an optional
    // sign and digits with an optional "." decimal point are read up to the first other
    // character. Text without a leading number reads as 0. Digits beyond the fourth decimal are
    // rounded half away from zero. nullopt when the number is too large to be held.
    static std::optional<Money> parseTyped(const QString &text);

    // "#,##,##0.00": at least one integer digit, two decimals (rounded half away from zero),
    // thousands separated by commas: 1,234,567.50, -0.25.
    QString toDisplayString() const;
    // The shortest plain decimal form, "." as the point, no grouping: 1500, 1234.5, -0.25.
    QString toPlainString() const;

    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_units + b.m_units); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_units - b.m_units); }
    Money &operator+=(Money other)
    {
        m_units += other.m_units;
        return *this;
    }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// The largest amount one entry may hold. Far beyond any household's cash, it keeps the
// ledger's running totals millions of entries away from the limit of their 64-bit sums.
inline constexpr Money MaxEntryAmount = Money::fromWhole(1'000'000'000'000);

Q_DECLARE_METATYPE(Money)
