// The text, date, key and kind helpers, case by case.

#include "suite-library/rounding.h"
#include "suite-library/texthelpers.h"

#include "core/messages.h"
#include "support/session.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// Only full English month names in exact case count; anything else gives 0 days.
TEST(DaysInMonth, NamesAndLeapYears)
{
    const struct { const char* month; int year; int days; } cases[] = {
        {"January", 2023, 31}, {"December", 2023, 31}, {"April", 2024, 30}, {"November", 2024, 30},
        {"February", 2024, 29}, {"February", 2023, 28}, {"February", 2000, 29},
        {"February", 1900, 28}, {"February", 2100, 28}, // century years are not leap years unless /400
        {"february", 2024, 0}, {"Feb", 2024, 0}, {"2", 2024, 0}, {"", 2024, 0}};
    // The stream output names the failing month and year.
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(QString::fromLatin1(c.month), c.year), c.days) << c.month << ' ' << c.year;
}

TEST(DateFromText, DayFromTheFirstTwoCharacters)
{
    MessageCollector messages;
    // Day, then month, then year.
    EXPECT_EQ(DateFromText(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    // A month given by its abbreviation is read as well.
    EXPECT_EQ(DateFromText(QStringLiteral("28-Feb-2023")), QDate(2023, 2, 28));
    EXPECT_EQ(DateFromText(QStringLiteral("2024-03-15")), QDate(2024, 3, 20)); // "20" leads the text
    EXPECT_TRUE(messages.messages().isEmpty());
    // Empty text gives a null date and no message.
    EXPECT_TRUE(DateFromText(QString()).isNull());
    EXPECT_TRUE(messages.messages().isEmpty());
    // Text that cannot be read gives a null date and one informative message with a fixed prefix.
    EXPECT_TRUE(DateFromText(QStringLiteral("no date")).isNull());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Util-01/02) ")));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informative message"));
}

TEST(TextHelpers, ApostrophesAndReplacement)
{
    // Every apostrophe is removed, and the outer spaces are trimmed.
    EXPECT_EQ(RemoveApostrophes(QStringLiteral("  O'Neil's  ")), QStringLiteral("ONeils"));
    EXPECT_EQ(RemoveApostrophes(QStringLiteral(" ' ' ")), QString());
    // Removal comes before trimming: "' A '" loses its apostrophes to " A ", which then trims to
    // "A".
    EXPECT_EQ(RemoveApostrophes(QStringLiteral("' A '")), QStringLiteral("A"));
    // Every occurrence is replaced in one pass, so a replacement that holds the searched text is
    // not searched again, as "aaa" to six a's shows.
    const struct { const char* text; const char* find; const char* with; const char* out; } cases[] = {
        {"abc", "x", "y", "abc"}, {"a-b-c", "-", "", "abc"}, {"it's", "'", "''", "it''s"}, {"aaa", "a", "aa", "aaaaaa"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceChar(QString::fromLatin1(c.text), QString::fromLatin1(c.find), QString::fromLatin1(c.with)),
                  QString::fromLatin1(c.out))
            << c.text;
}

TEST(GetPurCode, InitialsThenCodedDigits)
{
    // A digit d is coded as the letter at index d, so 0 is A and 9 is J.
    const QString letters = QStringLiteral("ABCDEFGHIJ");
    // The initials are cut or padded with '0' to the given length, and the rounded value's digits
    // follow as letters, as "000BC" for an empty name shows.
    const struct { const char* name; double value; int len; const char* out; } cases[] = {
        {"Ram Kumar", 1249.6, 3, "RK0BCFA"},   // 1250: the 2nd, 3rd, 6th and 1st letters
        {"Ram  Kumar Shah", 2.5, 2, "RKC"},    // half to even: 2; the empty piece adds nothing
        {"Ram Kumar", 3.5, 2, "RKE"},
        {"", 12, 3, "000BC"},
        {"Ram Kumar", 12, 0, "BC"},
        {"Ram Kumar", 0.4, 2, "RKA"},
        {"Ram Kumar", -7, 2, "RKAH"},           // the minus sign counts as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPurCode(QString::fromLatin1(c.name), c.value, c.len, letters), QString::fromLatin1(c.out)) << c.name << ' ' << c.value;
    // Digits with no letter at their index add nothing, leaving only the initial.
    EXPECT_EQ(GetPurCode(QStringLiteral("A"), 95, 1, QStringLiteral("ABC")), QStringLiteral("A")); // 9 and 5 lie beyond "ABC"
}

TEST(PadText, SidesAndWidths)
{
    // The side is case-blind ("l" pads on the right, "R" on the left); longer text is cut to its
    // first characters; "C" gives empty text.
    const struct { const char* text; int width; const char* side; const char* out; } cases[] = {
        {"ABC", 5, "l", "ABC  "}, {"ABC", 5, "R", "  ABC"}, {"ABCDEF", 3, "R", "ABC"},
        {"AB", 4, "C", ""},       {"ABC", 3, "X", "ABC"},    {"", 2, "L", "  "}};
    for (const auto& c : cases)
        EXPECT_EQ(PadText(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.side)), QString::fromLatin1(c.out)) << c.text;
}

TEST(FilterNumericKey, DigitsControlKeysAndOnePoint)
{
    // The key comes back when allowed and 0 when refused: 46 ('.') only while the text has no
    // point, 8 and 13 and the digits pass, and 45, 27 and letters are refused.
    const struct { const char* text; int key; int out; } cases[] = {
        {"12.5", 46, 0}, {"12", 46, 46}, {" ", 46, 46}, {"12", 45, 0}, {"12", 8, 8}, {"12", 13, 13},
        {"12", 27, 0},   {"12", '0', '0'}, {"12", '9', '9'}, {"12", 'a', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterNumericKey(QString::fromLatin1(c.text), c.key), c.out) << c.text << ' ' << c.key;
}

TEST(AmountTexts, WordsAndDrCr)
{
    // Each digit is spelled separately, not read as a number; the sign is dropped and the words
    // sit between "**" marks.
    EXPECT_EQ(DigitsInWords(12.5), QStringLiteral("** One Two Point Five **"));
    EXPECT_EQ(DigitsInWords(0), QStringLiteral("** Zero **"));
    EXPECT_EQ(DigitsInWords(-7.25), QStringLiteral("** Seven Point Two Five **"));
    EXPECT_EQ(DigitsInWords(1000), QStringLiteral("** One Zero Zero Zero **"));
    EXPECT_EQ(AmountTextParts(12.5), QString());
    // Zero counts as Dr; a negative amount prints its absolute value with Cr, always with two
    // decimals.
    EXPECT_EQ(FormatDrCr(0), QStringLiteral("0.00 Dr"));
    EXPECT_EQ(FormatDrCr(-12.5), QStringLiteral("12.50 Cr"));
    EXPECT_EQ(FormatDrCr(-1500), QStringLiteral("1500.00 Cr"));
    // 42.005 comes out as 42.01.
    EXPECT_EQ(FormatDrCr(42.005), QStringLiteral("42.01 Dr"));
}

TEST(DocDates, DefaultDateAndClamp)
{
    Books b;
    b.yearFrom = QDate(2024, 4, 1);
    b.yearTo = QDate(2025, 3, 31);
    // The last document's date is used when it falls in the year, else today, and the result is
    // then held inside the year.
    const struct { QDate today, last, out; } cases[] = {
        {{2024, 8, 1}, {2024, 6, 5}, {2024, 6, 5}},  // the last document's date
        {{2024, 8, 1}, {}, {2024, 8, 1}},            // none saved yet: today
        {{2024, 8, 1}, {2023, 6, 5}, {2024, 8, 1}},
        {{2024, 1, 10}, {}, {2024, 4, 1}},           // before the year
        {{2025, 6, 10}, {2026, 1, 1}, {2025, 3, 31}}, // after it
        {{2024, 4, 1}, {2025, 3, 31}, {2025, 3, 31}}};
    for (const auto& c : cases) {
        b.today = c.today;
        EXPECT_EQ(GetDefaultDocDate(b, c.last), c.out) << c.today.toString().toStdString();
    }

    MessageCollector messages;
    // An early date gives the year's first day, a late one its last; each moves with one message,
    // and a date inside neither moves nor reports.
    EXPECT_EQ(ClampDateToYear(b.yearFrom, b.yearTo, QDate(2024, 3, 2)), b.yearFrom);
    EXPECT_EQ(ClampDateToYear(b.yearFrom, b.yearTo, QDate(2025, 4, 2)), b.yearTo);
    EXPECT_EQ(ClampDateToYear(b.yearFrom, b.yearTo, QDate(2024, 9, 9)), QDate(2024, 9, 9));
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Date is ealier than the selected financial year. 01-04-2024 will be assigned."),
                           QStringLiteral("Date is after the selected financial year. 31-03-2025 will be assigned.")}));
}

TEST(GetCompanyOptionChar, PositionsEightAndNineOnly)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    // Position 8 holds 'A' and position 9 holds '9', counted from 1.
    inst.system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = '0016261A9B' WHERE NewId = ?"), {inst.newId()});
    MessageCollector messages;
    EXPECT_EQ(GetCompanyOptionChar(inst.system, inst.newId(), 8), QStringLiteral("A"));
    EXPECT_EQ(GetCompanyOptionChar(inst.system, inst.newId(), 9), QStringLiteral("9"));
    // Positions other than 8 and 9 give empty text without a message.
    EXPECT_EQ(GetCompanyOptionChar(inst.system, inst.newId(), 7), QString());
    EXPECT_TRUE(messages.messages().isEmpty());
    // An unknown company gives "E" and one critical message.
    EXPECT_EQ(GetCompanyOptionChar(inst.system, 999, 8), QStringLiteral("E"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0],
              (Message{QStringLiteral("The requested company information can not be retrieved. (LibFun01/20)"), MsgCritical,
                       QStringLiteral("Internal working error")}));
    inst.system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = NULL WHERE NewId = ?"), {inst.newId()});
    // A NULL option string gives empty text and reports a message with its own prefix.
    EXPECT_EQ(GetCompanyOptionChar(inst.system, inst.newId(), 8), QString());
    EXPECT_TRUE(messages.messages().last().text.startsWith(QStringLiteral("(01/20) ")));
}

TEST(DocKinds, FixedListsStayApart)
{
    int stock = 0, receipt = 0, issue = 0, credit = 0, debit = 0;
    // The counts over kinds 0 to 399 fix the size of each list, so an added or dropped kind fails
    // the test.
    for (int k = 0; k < 400; ++k) {
        stock += IsStockDocKind(k);
        receipt += IsReceiptDocKind(k);
        issue += IsIssueDocKind(k);
        credit += GetDocPartyEffect(k) == 2;
        debit += GetDocPartyEffect(k) == 1;
    }
    EXPECT_EQ((std::array{stock, receipt, issue, credit, debit}), (std::array{37, 49, 64, 30, 37}));
    // Kind 225 is in both the receipt and the issue lists.
    EXPECT_TRUE(IsReceiptDocKind(225) && IsIssueDocKind(225));
    for (int k : {142, 182, 202, 229})
        EXPECT_FALSE(IsReceiptDocKind(k)) << k;
    for (int k : {14, 129, 222})
        EXPECT_FALSE(IsIssueDocKind(k)) << k;
    EXPECT_TRUE(IsStockDocKind(125) && IsStockDocKind(133) && !IsStockDocKind(134) && IsStockDocKind(178));
    // GetDocPartyEffect gives 1 or 2 for a listed kind and 0 for any other, as 128 shows.
    EXPECT_EQ(GetDocPartyEffect(13), 2);
    EXPECT_EQ(GetDocPartyEffect(14), 1);
    EXPECT_EQ(GetDocPartyEffect(128), 0);
    EXPECT_EQ(GetDocPartyEffect(175), 2);
    EXPECT_EQ(GetDocPartyEffect(76), 1);
}


// The helpers that do nothing and always hold.
TEST(TextHelpers, NoOperationAndAlwaysTrue)
{
    NoOperation();
    // AlwaysTrue takes a number, a string or a bool, and is true even for false or empty input.
    EXPECT_TRUE(AlwaysTrue(0));
    EXPECT_TRUE(AlwaysTrue(QString()));
    EXPECT_TRUE(AlwaysTrue(false));
}

} // namespace
