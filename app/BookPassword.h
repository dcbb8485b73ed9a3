#pragma once

#include <QString>

// The password a user may choose for a whole cash book (the key its file is encrypted with).
// It is never stored: whoever opens the book types it.
namespace BookPassword {

constexpr int MinimumLength = 8;

// Why the password cannot protect a book (empty when it can): too short, or only spaces.
QString refusal(const QString &password);

// An honest rough estimate of how hard the password is to guess, in bits: the number of
// characters that are not a repeat or a step of the one before, times the bits of the kinds
// of characters used (lower case, upper case, digits, other). It knows no dictionary.
int estimatedBits(const QString &password);
// "Weak", "Fair", "Good" or "Strong" for the estimate; empty for an empty password.
QString strengthText(const QString &password);

} // namespace BookPassword
