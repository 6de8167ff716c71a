/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 through OpenSSL, and makes random passwords.
 * hash() draws a 16-byte salt from the system generator and derives 32 bytes at the current work
 * factor. It then joins scheme, count, salt and hash with '$'. verify() splits such a value and
 * takes the count, salt and hash length from it, not from the current settings. It derives again
 * and compares in constant time. The work factor for new hashes is one file-wide value that
 * setIterationsForTests() may change.
 */
#include "platform/db/password.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace db::password {

namespace {

// The first field of every stored value; verify() refuses any value that starts otherwise.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Read by hash() and iterations() only; verify() uses the count stored in the value, so lowering
// this for tests leaves earlier hashes checkable.
int g_iterations = kDefaultIterations;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    auto* rng = QRandomGenerator::system();
    // bounded(256) yields 0..255, so each position gets a full random byte.
    for (int i = 0; i < count; ++i)
        bytes[i] = char(rng->bounded(256));
    return bytes;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    // CRYPTO_memcmp takes the same time wherever the bytes differ; a size mismatch returns at
    // once, which tells only the length.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    // No work or no output is treated like an OpenSSL failure: the empty result is the failure
    // mark callers test for.
    if (iterations < 1 || length < 1)
        return {};
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

void setIterationsForTests(int iterations)
{
    // Zero or a negative count restores kDefaultIterations, so setIterationsForTests(0) undoes a
    // lowered factor.
    g_iterations = iterations > 0 ? iterations : kDefaultIterations;
}

int iterations()
{
    return g_iterations;
}

QString hash(const QString& plain)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray derived = pbkdf2Sha256(plain.toUtf8(), salt, g_iterations, kHashBytes);
    // On a failed derivation the result is empty rather than a value without a hash, and verify()
    // refuses an empty stored value.
    if (derived.isEmpty())
        return {};
    return QStringList{kScheme, QString::number(g_iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derived.toBase64())}
        .join(QLatin1Char('$'));
}

bool verify(const QString& plain, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains '$', so a well-formed value splits into exactly four fields, e.g.
    // "pbkdf2-sha256$600000$<salt>$<hash>".
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count is checked before any work, so a stored count above kMaxIterations cannot make one
    // check run for a very long time.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto expected = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The derived length follows the stored hash, so a 32-byte hash from hash() is compared at 32
    // bytes; a hash under 16 bytes or an empty salt is refused.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() < 16)
        return false;
    const QByteArray derived = pbkdf2Sha256(plain.toUtf8(), salt.decoded, iterations, int(expected.decoded.size()));
    return !derived.isEmpty() && equalInConstantTime(derived, expected.decoded);
}

QString generate(int length)
{
    // The alphabet leaves out 0, O, o, 1, l and I.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    auto* rng = QRandomGenerator::system();
    QString out;
    // bounded(size) picks each character uniformly; a length of 0 or below gives an empty string.
    for (int i = 0; i < length; ++i)
        out += alphabet.at(rng->bounded(int(alphabet.size())));
    return out;
}

} // namespace db::password
