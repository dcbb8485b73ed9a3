#pragma once

#include <QString>

// User passwords are stored as Argon2id hashes, never in clear.
namespace PasswordHash {

// The hash to store for a password (any text, the empty text included).
QString hash(const QString &password);
// True when the password is the one the stored hash was made from. A stored value that is
// no hash of ours never matches.
bool matches(const QString &password, const QString &storedHash);

} // namespace PasswordHash
