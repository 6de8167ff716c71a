// Amounts and numbers in words, the fixed-width fields and the placing of a text on a page, byte for
// byte against the worked results.

#include "suite-library/amountwords.h"

#include "core/messages.h"

#include <gtest/gtest.h>

namespace {

// Mode 0 reads Rupees and Paise with Lakh, Crore and Arab groups; mode 1 reads Million groups with
// no currency words. Zero gives the same text in every mode, so mode 2 rejects only non-zero
// amounts. Paise come from the fraction rounded to two places. The two largest magnitudes here
// give an empty string.
TEST(AmountInWords, WorkedResults)
{
    const struct { double amount; int mode; const char* words; } cases[] = {
        {1234.50, 0, "Rupees One Thousand  Two Hundred  Thirty- Four And Paise Fifty-"},
        {1000.07, 0, "Rupees One Thousand And Paise Seven"},
        {0.05, 0, "Paise Five"},
        {-7, 0, "Negative Rupees Seven"},
        {1234567, 0, "Rupees Twelve Lakh  Thirty- Four Thousand  Five Hundred  Sixty- Seven"},
        {1234567, 1, " One Million  Two Hundred  Thirty- Four Thousand  Five Hundred  Sixty- Seven"},
        {0, 0, "Zero Ruppes"},
        {0, 1, "Zero Ruppes"},
        {0, 2, "Zero Ruppes"},
        {5, 2, "Conversion Value is incorrect"},
        {-5, 2, "Conversion Value is incorrect"},
        {20, 0, "Rupees Twenty-"},
        {25, 0, "Rupees Twenty- Five"},
        {40, 0, "Rupees Fourty-"},
        {20000, 0, "Rupees Twenty- Thousand"},
        {110000, 0, "Rupees One Lakh  Ten Thousand"},
        {10000000, 0, "Rupees One Crore"},
        {115, 0, "Rupees One Hundred  Fifteen"},
        {100000, 0, "Rupees One Lakh"},
        {2030405060.0, 0, "Rupees Two Arab  Three Crore  Four Lakh  Five Thousand  Sixty-"},
        {110000, 1, " One Hundred  Ten Thousand "},
        {10000000, 1, " Ten Million "},
        {1001, 1, " One Thousand  One"},
        {12.5, 1, " Twelve and  Fifty-"},
        {0.05, 1, " Five"},
        {5.004, 0, "Rupees Five"},
        {0.001, 0, "Rupees "},
        {0.125, 0, "Paise Twelve"},      // half to even
        {0.135, 0, "Paise Fourteen"},
        {5.999, 0, "Rupees Five"},       // rounds to a whole rupee: no paise, no carry
        {-0.5, 0, "Negative Paise Fifty-"},
        {999999999999999.0, 0, ""},      // beyond currency
        {-1e300, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(c.amount, c.mode), QString::fromLatin1(c.words)) << c.amount << " mode " << c.mode;
}

// Unlike the amount, the two fraction digits after "Point" are read as one number: .05 gives Five
// and .5 gives Fifty-. A zero whole part is left out, as in 0.25.
TEST(NumberToWords, PointAndZero)
{
    const struct { double value; int mode; const char* words; } cases[] = {
        {1234.50, 0, "One Thousand  Two Hundred  Thirty- Four Point Fifty-"},
        {3.05, 0, "Three Point Five"},
        {3.5, 0, "Three Point Fifty-"},
        {0.25, 0, "Point Twenty- Five"},
        {-12, 0, "Negative Twelve"},
        {0, 0, "Zero"},
        {0, 1, "Zero"},
        {1234567, 1, " One Million  Two Hundred  Thirty- Four Thousand  Five Hundred  Sixty- Seven"},
        {7, 3, "Conversion Value is incorrect"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToWords(c.value, c.mode), QString::fromLatin1(c.words)) << c.value << " mode " << c.mode;
}

// The position decides how a value is read: here 2, 5 and 13 take the tens word, and 1, 3, 7, 9
// and 14 the units or teens word. A 0, a 1 in a tens place, and a value beyond what its place
// reads (10 at 1, 20 at 2) give an empty string.
TEST(AmountInWords, DigitsAndGroups)
{
    const struct { int value, position; const char* word; } words[] = {
        {1, 1, "One"}, {9, 3, "Nine"}, {2, 2, "Twenty-"}, {4, 5, "Fourty-"}, {9, 13, "Ninety-"}, {10, 7, "Ten"},
        {19, 9, "Nineteen"}, {1, 2, ""}, {0, 1, ""}, {10, 1, ""}, {20, 2, ""}, {5, 14, "Five"}};
    for (const auto& c : words)
        EXPECT_EQ(DigitWord(c.value, c.position), QString::fromLatin1(c.word)) << c.value << '@' << c.position;
    // The group readers take their digits as a string. All zeros give an empty result and leading
    // zeros are skipped. A zero group, such as the thousands of 1000001, is left out, and a group
    // word keeps its trailing space when nothing follows.
    EXPECT_EQ(IndianGroupWords(QStringLiteral("000")), QString());
    EXPECT_EQ(IndianGroupWords(QStringLiteral("05")), QStringLiteral(" Five"));
    EXPECT_EQ(IndianGroupWords(QStringLiteral("1000")), QStringLiteral(" One Thousand "));
    EXPECT_EQ(InternationalGroupWords(QStringLiteral("1000001")), QStringLiteral(" One Million  One"));
    EXPECT_EQ(InternationalGroupWords(QStringLiteral("000")), QString());
}

TEST(TextFields, PadAlignAndLineBreaks)
{
    // A text longer than the width is cut to it. Otherwise the fill is appended after the text
    // once per missing character, so a two-character fill gives 2 + 3 x 2 = 8 characters, and an
    // empty fill adds nothing.
    EXPECT_EQ(PadLeft(5, QStringLiteral("Abcdefg"), QStringLiteral("*")), QStringLiteral("Abcde"));
    EXPECT_EQ(PadLeft(5, QStringLiteral("Ab"), QStringLiteral("*")), QStringLiteral("Ab***"));
    EXPECT_EQ(PadLeft(5, QStringLiteral("Ab"), QStringLiteral("-=")), QStringLiteral("Ab-=-=-="));
    EXPECT_EQ(PadLeft(5, QStringLiteral("Ab"), QString()), QStringLiteral("Ab"));

    MessageCollector messages;
    // The field is twice the width: 10 characters for width 5, so Abc leaves 7 spaces, 4 before
    // and 3 after when centred. A text at least as long as the field is not cut. It comes back as
    // it is or padded to an even length, as Abcde padded to six characters.
    const struct { int width; const char* text; int align; const char* out; } pairs[] = {
        {5, "Abc", 2, "    Abc   "}, {5, "Abc", 0, "Abc       "}, {5, "Abc", 1, "       Abc"},
        {2, "Abcd", 1, "Abcd"}, {1, "Abcdef", 0, "Abcdef"}, {2, "Abcde", 0, "Abcde "}};
    for (const auto& c : pairs)
        EXPECT_EQ(AlignTextInPairs(c.width, QString::fromLatin1(c.text), c.align), QString::fromLatin1(c.out))
            << c.text << ' ' << c.align;
    EXPECT_TRUE(messages.messages().isEmpty());
    // An unknown alignment returns an empty string and raises exactly one critical message.
    EXPECT_EQ(AlignTextInPairs(5, QStringLiteral("Abc"), 7), QString());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0], (Message{QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"),
                                               MsgCritical, QStringLiteral("Error")}));

    // Each carriage return becomes a space and swallows the character after it, whatever that is.
    // So CR LF gives one space, while a lone LF is kept. The argument itself is rewritten.
    const struct { const char* in; const char* out; } breaks[] = {
        {"A\r\nB", "A B"}, {"A\rXB", "A B"}, {"A\r", "A "}, {"\r\n\r\n", "  "}, {"A\nB", "A\nB"}};
    for (const auto& c : breaks) {
        QString t = QString::fromLatin1(c.in);
        EXPECT_EQ(LineBreaksToSpaces(t), QString::fromLatin1(c.out));
        EXPECT_EQ(t, QString::fromLatin1(c.out)); // changed in place
    }
}

// A page whose characters are each `perChar` wide; measures fail while `broken`.
class FakePage : public PrintedPage {
public:
    // Every call is counted so the test can expect one reported message per failed measure. When
    // broken, it fills the error number and text and returns false without setting a width.
    bool textWidth(const QString& text, double& width, int& errNumber, QString& errDescription) override
    {
        ++measures;
        if (broken) {
            errNumber = 482;
            errDescription = QStringLiteral("Printer error");
            return false;
        }
        width = perChar * double(text.size());
        return true;
    }
    double perChar = 1.5;
    bool broken = false;
    int measures = 0;
};

TEST(PlaceText, AlignsWhatFitsAndCutsWhatDoesNot)
{
    MessageCollector messages;
    FakePage page;
    // "Abcd" is 6 wide in a field of 10 at x 100.
    const struct { int align; double x; } fits[] = {{0, 100}, {1, 104}, {2, 102}};
    for (const auto& c : fits) {
        // The position is reset each time so no offset carries over from the previous case. Right
        // gives 100 + 10 - 6 = 104; centre gives 100 + (10 - 6) / 2 = 102.
        page.currentX = page.currentY = 0;
        EXPECT_EQ(PlaceText(page, 100, 10, QStringLiteral("Abcd"), c.align, 7), QStringLiteral("Abcd"));
        EXPECT_EQ(page.currentX, c.x) << c.align;
        EXPECT_EQ(page.currentY, 7);
    }
    page.currentX = page.currentY = -1;
    // Alignment 5 is refused before anything is placed: an empty result, one message, and the page
    // position untouched.
    EXPECT_EQ(PlaceText(page, 100, 10, QStringLiteral("Abcd"), 5, 7), QString());
    EXPECT_EQ(page.currentX, -1); // the position stays
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center")});
    messages.clear();

    // Too wide: prefixes measure 1.5, 3, 4.5 (4), 6, 7.5 (8), 9, 10.5 (10): the seventh reaches 10 exactly.
    EXPECT_EQ(PlaceText(page, 100, 10, QStringLiteral("Abcdefghij"), 1, 7), QStringLiteral("Abcdefg"));
    EXPECT_EQ(page.currentX, 100); // left, whatever the align
    // In a field of 9 the sixth reaches 9 exactly; in 8 the fifth (7.5 rounds to 8).
    EXPECT_EQ(PlaceText(page, 0, 9, QStringLiteral("Abcdefghij"), 2, 0), QStringLiteral("Abcdef"));
    EXPECT_EQ(PlaceText(page, 0, 8, QStringLiteral("Abcdefghij"), 0, 0), QStringLiteral("Abcde"));
    page.perChar = 2.6; // 2.6 (3), 5.2 (5), 7.8 (8): passes 7, the prefix without its last character
    EXPECT_EQ(PlaceText(page, 0, 7, QStringLiteral("Abcdef"), 0, 0), QStringLiteral("Ab"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // No printer: every measure is reported and the text comes back whole at the left.
    page.broken = true;
    page.measures = 0;
    // Right alignment is asked for, yet with no measure the text lands unmoved at x 3 and y 4. The
    // message joins the error number and description after a fixed prefix.
    EXPECT_EQ(PlaceText(page, 3, 10, QStringLiteral("Abc"), 1, 4), QStringLiteral("Abc"));
    EXPECT_EQ(page.currentX, 3);
    EXPECT_EQ(page.currentY, 4);
    ASSERT_EQ(messages.messages().size(), page.measures);
    EXPECT_EQ(messages.messages()[0],
              (Message{QStringLiteral("(Populating) 482 Printer error"), MsgInformation, QStringLiteral("Information Message")}));
}

} // namespace
