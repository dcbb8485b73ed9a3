/*
 * Wraps libsodium's Argon2id string hashing. hash produces a self-describing string at the cost
 * set in the header, matches verifies a password against such a string, and needsRehash compares a
 * stored string's cost with the current one. Every call first makes sure the library has been
 * started.
 */
#include "app/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace PasswordHash {
namespace {
void ensureSodium()
{
    // The function-local static runs sodium_init once per process. A failure is remembered, so
    // every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library could not be started.");
}
} // namespace

QString hash(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), OpsLimit, MemLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("There is not enough memory to protect the password.");
    // libsodium writes a NUL-terminated ASCII string, which Latin-1 reads unchanged.
    return QString::fromLatin1(out);
}

bool matches(const QString &password, const QString &storedHash)
{
    ensureSodium();
    const QByteArray stored = storedHash.toLatin1();
    // A string that is empty, or too long to fit libsodium's fixed buffer together with its
    // terminator, cannot be a hash made here, so it is rejected before verification.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool needsRehash(const QString &storedHash)
{
    ensureSodium();
    const QByteArray stored = storedHash.toLatin1();
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Non-zero both for another setting and for a string of another algorithm.
    return crypto_pwhash_str_needs_rehash(stored.constData(), OpsLimit, MemLimitBytes) != 0;
}

} // namespace PasswordHash
