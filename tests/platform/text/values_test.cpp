#include "platform/text/values.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace text;

TEST(Val, LeadingNumber)
{
    const struct { const char* in; double out; } cases[] = {
        {"7.5kg", 7.5}, {"12/5", 12}, {" 3", 3}, {"", 0}, {"-5", -5}, {"abc", 0}, {"1 2 3", 123},
        {"+4.25", 4.25}, {".5", 0.5}, {"1e3", 1000}, {"2d2", 200}, {"3e", 3}, {"&H1F", 31}, {"&O17", 15},
        {"1.2.3", 1.2}, {"-", 0}, {"0012", 12}, {"\t8\n", 8},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(FormatNumber, MasksAndRounding)
{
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
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatDate(QDate(), QStringLiteral("dd/MM/yyyy")), QString());
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2025"), QStringLiteral("dd/MM/yyyy")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("07/Foo/2025"), QStringLiteral("dd/MMM/yyyy")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("07/03/2025x"), QStringLiteral("dd/MM/yyyy")).isValid());
}

TEST(Dates, Iso)
{
    EXPECT_EQ(toIso(QDate(2024, 2, 29)), QStringLiteral("2024-02-29"));
    EXPECT_EQ(fromIso(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(fromIso(QStringLiteral("2024-02-29 10:11:12")), QDate(2024, 2, 29));
    EXPECT_FALSE(fromIso(QStringLiteral("29/02/2024")).isValid());
    EXPECT_EQ(toIso(QDate()), QString());
}

TEST(Names, TrimmedUpperCaseComparison)
{
    EXPECT_TRUE(sameText(QStringLiteral("  steel rod "), QStringLiteral("STEEL ROD")));
    EXPECT_FALSE(sameText(QStringLiteral("steel  rod"), QStringLiteral("STEEL ROD")));
    EXPECT_EQ(upTrim(QStringLiteral(" ab c ")), QStringLiteral("AB C"));
}
