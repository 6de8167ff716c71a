#include "platform/db/password.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace db::password;

// Published PBKDF2-HMAC-SHA256 vectors, one of them longer than a block.
TEST(Password, Pbkdf2MatchesKnownVectors)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        int length;
        const char* hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd"
         "509112041d3a19783"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex)) << c.password;
}

TEST(Password, HashIsSaltedAndVerifiesOnlyTheSameText)
{
    const QString a = hash(QStringLiteral("Ganesh@123"));
    const QString b = hash(QStringLiteral("Ganesh@123"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(a.contains(QStringLiteral("Ganesh")));
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(verify(QStringLiteral("Ganesh@123"), a));
    EXPECT_TRUE(verify(QStringLiteral("Ganesh@123"), b));
    EXPECT_FALSE(verify(QStringLiteral("ganesh@123"), a));
    EXPECT_FALSE(verify(QStringLiteral("Ganesh@12"), a));
    EXPECT_FALSE(verify(QString(), a));
}

// A stored value that is empty, clear text or damaged never admits anyone, not even an empty entry.
TEST(Password, EmptyOrMalformedStoredValueRefusesEverything)
{
    const QString good = hash(QStringLiteral("x"));
    const QStringList parts = good.split(QLatin1Char('$'));
    const QString stored[] = {
        QString(),
        QStringLiteral("x"),
        QStringLiteral("pbkdf2-sha256$$$"),
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$%%%$") + parts[3],
        QStringLiteral("md5$1000$") + parts[2] + QLatin1Char('$') + parts[3],
        good + QStringLiteral("$extra"),
    };
    for (const QString& s : stored) {
        EXPECT_FALSE(verify(QStringLiteral("x"), s)) << s.toStdString();
        EXPECT_FALSE(verify(QString(), s)) << s.toStdString();
    }
}

TEST(Password, GeneratedPasswordsAreLongAndDiffer)
{
    const QString a = generate(), b = generate();
    EXPECT_EQ(a.size(), 12);
    EXPECT_NE(a, b);
    for (QChar ch : a)
        EXPECT_TRUE(ch.isLetterOrNumber());
}

// A stored value is checked with its own count up to the cap; a count above it is refused at once
// instead of freezing the login. New hashes carry the count in force (the tests' low one here).
TEST(Password, StoredCountIsHonouredUpToTheCap)
{
    const QByteArray salt = "0123456789abcdef";
    auto stored = [&](int iterations) {
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(iterations)
            .arg(QString::fromLatin1(salt.toBase64()),
                 QString::fromLatin1(pbkdf2Sha256("pw", salt, iterations, 32).toBase64()));
    };
    EXPECT_TRUE(verify(QStringLiteral("pw"), stored(1)));
    EXPECT_TRUE(verify(QStringLiteral("pw"), stored(kDefaultIterations)));
    EXPECT_FALSE(verify(QStringLiteral("pw!"), stored(kDefaultIterations)));

    QString tooMany = stored(1);
    tooMany.replace(QStringLiteral("$1$"), QStringLiteral("$%1$").arg(kMaxIterations + 1));
    EXPECT_FALSE(verify(QStringLiteral("pw"), tooMany)); // refused before hashing

    EXPECT_EQ(iterations(), 1000); // set by the test main
    EXPECT_TRUE(hash(QStringLiteral("pw")).startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    setIterationsForTests(0);
    EXPECT_EQ(iterations(), kDefaultIterations);
    setIterationsForTests(1000);
}
