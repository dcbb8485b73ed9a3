#pragma once

#include <QString>

// User passwords are stored as Argon2id hashes, never in clear.
namespace PasswordHash {

// The work a new hash costs: two passes over 19 MiB. A sign-in checks a stored hash at the
// setting it was made with, so these decide the program's peak memory during a sign-in.
constexpr unsigned long long OpsLimit = 2;
constexpr unsigned long MemLimitBytes = 19UL * 1024 * 1024;

// The hash to store for a password (any text, the empty text included).
QString hash(const QString &password);
// True when the password is the one the stored hash was made from. A stored value that is
// no hash of ours never matches.
bool matches(const QString &password, const QString &storedHash);
// True when a hash that matched was made with another setting than the one hash() uses now,
// so that it should be replaced by a new hash of the same password.
bool needsRehash(const QString &storedHash);

} // namespace PasswordHash
