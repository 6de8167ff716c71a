/*
 * Tests for the text helpers: `val` reads the leading number of a string, `formatNumber` and
 * `roundHalfAway` round money, the date functions format and parse with masks and ISO, and
 * `sameText`/`upTrim` compare names. The money tests check `formatNumber` and `roundHalfAway`
 * against an integer-only rounding (`exactCents`, printed by `centsText`), so a double product
 * that lies just below its decimal half cent must still round up. The date test changes the
 * default QLocale and sets it back to C before its last checks.
 */
#include "platform/text/values.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace text;

TEST(Val, LeadingNumber)
{
    // Spaces inside the digits are skipped ("1 2 3" gives 123), "d" marks an exponent like "e",
    // "&H" and "&O" read hex and octal, and reading stops at the first character that cannot
    // continue the number ("1.2.3" gives 1.2).
    const struct { const char* in; double out; } cases[] = {
        {"7.5kg", 7.5}, {"12/5", 12}, {" 3", 3}, {"", 0}, {"-5", -5}, {"abc", 0}, {"1 2 3", 123},
        {"+4.25", 4.25}, {".5", 0.5}, {"1e3", 1000}, {"2d2", 200}, {"3e", 3}, {"&H1F", 31}, {"&O17", 15},
        {"1.2.3", 1.2}, {"-", 0}, {"0012", 12}, {"\t8\n", 8},
        // Never more than a double holds, and never infinite.
        {"1e999", 0}, {"-1e999", 0}, {"&HFFFFFFFFFFFFFFFFFFFF", 1208925819614629174706175.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.in)), c.out) << c.in;
    // Four hundred hex digits, or a one followed by four hundred zeros, are past a double's range,
    // so the result is 0 rather than infinity.
    EXPECT_EQ(val(QStringLiteral("&H") + QString(400, u'F')), 0.0);
    EXPECT_EQ(val(QStringLiteral("1") + QString(400, u'0')), 0.0);
}

namespace {

// A quantity in thousandths times a rate in hundredths, rounded half away from zero to cents
// with integers only: the figure a clerk computes by hand.
std::int64_t exactCents(std::int64_t thousandths, std::int64_t hundredths)
{
    // Thousandths times hundredths gives hundred-thousandths, and dividing by 1000 gives cents;
    // both inputs are at most 999999, so the product stays below about 1e12 and fits in 64 bits.
    const std::int64_t p = thousandths * hundredths; // hundred-thousandths
    const std::int64_t a = p < 0 ? -p : p;
    // Adding 500 before the integer division rounds the magnitude half up: 1005 × 100 = 100500,
    // and (100500 + 500) / 1000 = 101, that is 1.01.
    const std::int64_t c = (a + 500) / 1000;
    return p < 0 ? -c : c;
}

// Prints cents as units and two padded digits: -123 gives "-1.23" and 5 gives "0.05".
QString centsText(std::int64_t cents)
{
    const std::int64_t a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

} // namespace

TEST(Money, HalfCentProductsRoundAwayFromZero)
{
    // Exact half cents (and two a hair below a cent's half); the binary product of most lies below
    // its decimal value.
    const struct { std::int64_t qty, rate; const char* out; } cases[] = {
        {615884, 10875, "66977.39"},  {682550, 93630, "639071.57"}, {468065, 19700, "92208.81"},
        {712750, 7338, "52301.60"},   {1005, 100, "1.01"},          {2675, 100, "2.68"},
        {10, 50, "0.01"},              {333333, 15, "50.00"},        {999995, 100, "1000.00"},
        {-615884, 10875, "-66977.39"}, {1, 500, "0.01"},    {10101, 4950, "500.00"},
    };
    for (const auto& c : cases) {
        // The amount is built in binary floating point, the way a caller would get it, so it may
        // lie a hair off its decimal value.
        const double amount = (double(c.qty) / 1000) * (double(c.rate) / 100);
        EXPECT_EQ(centsText(exactCents(c.qty, c.rate)), QString::fromUtf8(c.out)) << c.qty << " x " << c.rate;
        EXPECT_EQ(formatNumber(amount, QStringLiteral("#########0.00")), QString::fromUtf8(c.out)) << c.qty << " x " << c.rate;
        EXPECT_EQ(formatNumber(roundHalfAway(amount, 2), QStringLiteral("#########0.00")), QString::fromUtf8(c.out));
        EXPECT_EQ(roundHalfAway(amount, 2), QString::fromUtf8(c.out).toDouble()) << c.qty << " x " << c.rate;
        // Rounding `decimalValue(amount)` must give the same figure as rounding the amount itself.
        EXPECT_EQ(roundHalfAway(decimalValue(amount), 2), roundHalfAway(amount, 2));
    }
}

TEST(Money, RandomProductsMatchTheirExactDecimalRounding)
{
    // A fixed seed gives the same 200,000 pairs on every run, so a failure can be repeated.
    std::mt19937_64 rng(20240401);
    std::uniform_int_distribution<std::int64_t> qty(1, 999999), rate(1, 999999);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t q = qty(rng), r = rate(rng);
        const double amount = (double(q) / 1000) * (double(r) / 100);
        const std::int64_t cents = exactCents(q, r);
        ASSERT_EQ(formatNumber(amount, QStringLiteral("0.00")), centsText(cents)) << q << " x " << r;
        // Dividing the exact cents by 100 must give the same double that `roundHalfAway` returns,
        // not just the same printed text.
        ASSERT_EQ(roundHalfAway(amount, 2), double(cents) / 100) << q << " x " << r;
    }
}

TEST(FormatNumber, MasksAndRounding)
{
    // In these masks a leading "#" drops a zero integer part (".25"), a "#" after the point drops
    // a trailing zero ("3.1"), a trailing "." is kept ("12."), and a result that rounds to zero
    // has no minus sign.
    const struct { double v; const char* mask; const char* out; } cases[] = {
        {2.5, "#########0.00", "2.50"},
        {0.005, "#########0.00", "0.01"},
        {2.675, "#########0.00", "2.68"},   // decimal rounding, not binary
        {-2.675, "#########0.00", "-2.68"}, // half away from zero
        {-0.5, "#########0.", "-1."},
        {0.5, "#########0", "1"},
        {1.5, "#########0", "2"},
        {2.5, "#########0.000", "2.500"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.995, "#########0.00", "1000.00"},
        {0, "#########0.00", "0.00"},
        {-0.001, "#########0.00", "0.00"},
        {12, "#########0.", "12."},
        {0.25, "#.##", ".25"},
        {3.1, "0.0#", "3.1"},
        {1e15, "#########0", "1000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.mask)), QString::fromUtf8(c.out)) << c.v << " " << c.mask;
    EXPECT_DOUBLE_EQ(roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundHalfAway(-1.005, 2), -1.01);
}

TEST(Dates, MasksWithEnglishMonthsWhateverTheLocale)
{
    // Under a German default locale, "MMM" must still give and accept English month names.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate d(2025, 3, 7);
    const struct { const char* mask; const char* out; } cases[] = {
        {"dd/MM/yyyy", "07/03/2025"}, {"dd/MMM/yyyy", "07/Mar/2025"}, {"dd-MMM-yyyy", "07-Mar-2025"},
        {"dd-MM-yyyy", "07-03-2025"}, {"YYYYMMDD", "20250307"}, {"d/M/yy", "7/3/25"},
    };
    for (const auto& c : cases) {
        const QString mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(formatDate(d, mask), QString::fromUtf8(c.out)) << c.mask;
        EXPECT_EQ(parseDate(QString::fromUtf8(c.out), mask), d) << c.mask;
    }
    // Puts back the C locale before the remaining checks, so that later tests do not run under the
    // German default.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatDate(QDate(), QStringLiteral("dd/MM/yyyy")), QString());
    // A date that does not exist, an unknown month name and text left over after the mask all give
    // an invalid date.
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2025"), QStringLiteral("dd/MM/yyyy")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("07/Foo/2025"), QStringLiteral("dd/MMM/yyyy")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("07/03/2025x"), QStringLiteral("dd/MM/yyyy")).isValid());
}

TEST(Dates, Iso)
{
    EXPECT_EQ(toIso(QDate(2024, 2, 29)), QStringLiteral("2024-02-29"));
    EXPECT_EQ(fromIso(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    // A time after the date is ignored.
    EXPECT_EQ(fromIso(QStringLiteral("2024-02-29 10:11:12")), QDate(2024, 2, 29));
    EXPECT_FALSE(fromIso(QStringLiteral("29/02/2024")).isValid());
    EXPECT_EQ(toIso(QDate()), QString());
}

TEST(Names, TrimmedUpperCaseComparison)
{
    EXPECT_TRUE(sameText(QStringLiteral("  steel rod "), QStringLiteral("STEEL ROD")));
    // Only the ends are trimmed: a double space inside the text still makes the names differ.
    EXPECT_FALSE(sameText(QStringLiteral("steel  rod"), QStringLiteral("STEEL ROD")));
    EXPECT_EQ(upTrim(QStringLiteral(" ab c ")), QStringLiteral("AB C"));
}
