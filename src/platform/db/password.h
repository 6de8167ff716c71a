#pragma once
// Salted password hashes for everything the program stores as a password (the super user, users,
// the edit/delete password). A stored value describes itself:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>

#include <QByteArray>
#include <QString>

namespace db::password {

// Work factor of new hashes. A stored value is checked with its own count, up to kMaxIterations;
// above that it is refused, so a tampered row cannot freeze the program.
constexpr int kDefaultIterations = 600000;
constexpr int kMaxIterations = 2000000;

// A fresh salt and the default work factor.
QString hash(const QString& plain);

// Whether plain matches stored. False for an empty, malformed or foreign stored value, so an empty
// stored password never admits anyone. The hash comparison takes the same time wherever it differs.
bool verify(const QString& plain, const QString& stored);

// PBKDF2 with HMAC-SHA256 (RFC 8018, OpenSSL's implementation), exposed for its test vectors.
// Empty on failure.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Tests only: a low work factor for new hashes keeps the suite fast. 0 restores the default.
void setIterationsForTests(int iterations);
int iterations();

// A random password for a new installation: letters and digits, without look-alikes (0/O, 1/l/I).
QString generate(int length = 12);

} // namespace db::password
