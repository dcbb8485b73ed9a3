/*
 * Checks a password someone chose for a book and grades it. refusal enforces the hard rules, and
 * estimatedBits gives a rough guess of how hard it is to guess. strengthText turns that guess into
 * one of four words.
 */
#include "app/BookPassword.h"

#include <cmath>

namespace BookPassword {

QString refusal(const QString &password)
{
    if (password.trimmed().isEmpty())
        return QStringLiteral("The book's password cannot be empty or only spaces.");
    if (password.size() < MinimumLength)
        return QStringLiteral("The book's password needs at least %1 characters.").arg(MinimumLength);
    return QString();
}

// The kind flags only ever turn on, so each kind of character counts toward the pool once, however
// often it appears.
int estimatedBits(const QString &password)
{
    bool lower = false, upper = false, digit = false, other = false, beyondAscii = false;
    int counted = 0;
    for (qsizetype i = 0; i < password.size(); ++i) {
        const QChar c = password.at(i);
        // Any character at 128 or above is counted as its own kind before the case and digit tests
        // run, so those tests only see ASCII.
        if (c.unicode() >= 128)
            beyondAscii = true;
        else if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            other = true;
        // "aaaa", "abcd" and "4321" add hardly anything after their first character.
        const int step = i > 0 ? c.unicode() - password.at(i - 1).unicode() : 2;
        // The first character always counts, because its step is set to 2. Take "abcd1234": 'a'
        // and '1' count ('1' minus 'd' is -51), and each other character is one step from the one
        // before. That gives 2 counted characters, a pool of 26 + 10 = 36, and 2 × log2(36) ≈
        // 10.3, which becomes 10 bits.
        if (step < -1 || step > 1)
            ++counted;
    }
    const int pool =
        (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0) + (beyondAscii ? 100 : 0);
    if (pool == 0)
        return 0;
    return int(counted * std::log2(double(pool)));
}

QString strengthText(const QString &password)
{
    if (password.isEmpty())
        return QString();
    const int bits = estimatedBits(password);
    // With these bands, the 10 bits of "abcd1234" are Weak, 40 to 59 bits are Fair and 60 to 79
    // bits are Good.
    if (bits < 40)
        return QStringLiteral("Weak");
    if (bits < 60)
        return QStringLiteral("Fair");
    if (bits < 80)
        return QStringLiteral("Good");
    return QStringLiteral("Strong");
}

} // namespace BookPassword
