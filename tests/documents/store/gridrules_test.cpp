/*
 * Tests the quantity rules of a receipt line, the check made before a grid row may be left, the
 * checks on extra-field codes, and the product and unit lookups in the masters database. The
 * parameterized cases send each typed value through commit, which picks one of the four Commit
 * functions. They then compare the four quantities and the one message a MessageCollector caught.
 * A nested-loop test applies every pair of typed values and checks the quantities still agree. The
 * lookup tests share a fixture that seeds one unit and four products before each test.
 */
#include "core/messages.h"
#include "documents/store/gridrules.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Names the quantity column a typed value goes into; commit maps each one to its Commit function.
enum class Rule { Challan, Received, Rejected, Accepted };

// One row of the parameterized table: the line before, the column and value typed, whether the
// value is taken, and the line and single message expected afterwards.
struct QtyCase {
    const char* name;
    ReceiptQuantities before;
    Rule rule;
    double typed;
    bool accepted;
    ReceiptQuantities after; // the line unchanged when refused
    const char* message = ""; // "" for none
    // Only the Challan rule reads these two. With fromLink false the balance is never checked, so
    // a challan of 50 passes against a balance of 0.
    bool fromLink = false;
    double linkBalance = 0;
};

// Sends the typed value to the rule's Commit function. q is changed in place, and the return says
// whether the value was taken.
bool commit(Rule rule, ReceiptQuantities& q, double typed, bool fromLink, double balance)
{
    switch (rule) {
    case Rule::Challan:
        return CommitChallanQty(q, typed, fromLink, balance);
    case Rule::Received:
        return CommitReceivedQty(q, typed);
    case Rule::Rejected:
        return CommitRejectedQty(q, typed);
    case Rule::Accepted:
        return CommitAcceptedQty(q, typed);
    }
    // Reached only for a Rule value outside the four enumerators.
    return false;
}

class QuantityRules : public ::testing::TestWithParam<QtyCase> {};

TEST_P(QuantityRules, TypedValueGivesTheLine)
{
    const QtyCase& c = GetParam();
    // Built before commit so it holds what commit shows. A refused value is either silent or gives
    // exactly one information box.
    MessageCollector messages;
    ReceiptQuantities q = c.before;
    // All four quantities are compared even on refusal, so a refused commit must leave the line
    // exactly as it was.
    EXPECT_EQ(commit(c.rule, q, c.typed, c.fromLink, c.linkBalance), c.accepted);
    EXPECT_DOUBLE_EQ(q.challan, c.after.challan);
    EXPECT_DOUBLE_EQ(q.received, c.after.received);
    EXPECT_DOUBLE_EQ(q.rejected, c.after.rejected);
    EXPECT_DOUBLE_EQ(q.accepted, c.after.accepted);
    if (*c.message) {
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.messages()[0].title, "Validation Message");
        EXPECT_EQ(messages.messages()[0].icon(), MsgInformation);
    } else {
        // On failure the stray messages are printed, joined by '|'.
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    }
}

// challan, received, rejected, accepted, decimals
constexpr ReceiptQuantities Line10{10, 10, 2, 8, 2};

// Challan 7 on Line10 falls below received 10, so received and accepted drop to 7 and rejected is
// 7 - 7 = 0. Challan 8 on {10,10,4,6} drops received to 8, but accepted 6 stays, so rejected is 8
// - 6 = 2. A link balance of 0.69999999999 still admits 0.7 at two decimals. At three decimals,
// accepted 0.3335 is stored as 0.334, so rejected is 1 - 0.334 = 0.666. Each generated test is
// named from its case's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuantityRules,
    ::testing::Values(
        QtyCase{"ChallanBelowReceivedPullsReceivedAndAcceptedDown", Line10, Rule::Challan, 7, true, {7, 7, 0, 7, 2}},
        QtyCase{"ChallanBetweenAcceptedAndReceived", {10, 10, 4, 6, 2}, Rule::Challan, 8, true, {8, 8, 2, 6, 2}},
        QtyCase{"ChallanRaisedLeavesTheRest", Line10, Rule::Challan, 15, true, {15, 10, 2, 8, 2}},
        QtyCase{"ChallanZeroRefusedSilently", Line10, Rule::Challan, 0, false, Line10},
        QtyCase{"ChallanNegativeRefusedSilently", Line10, Rule::Challan, -5, false, Line10},
        QtyCase{"ChallanBelowTheShownDecimalsIsZero", {0, 0, 0, 0, 2}, Rule::Challan, 0.001, false, {0, 0, 0, 0, 2}},
        QtyCase{"ChallanEqualToTheLinkBalance", {5, 5, 0, 5, 2}, Rule::Challan, 5, true, {5, 5, 0, 5, 2}, "", true, 5},
        QtyCase{"ChallanJustAboveTheLinkBalance", {5, 5, 0, 5, 2}, Rule::Challan, 5.01, false, {5, 5, 0, 5, 2},
                "Quantity can not be more than balance quantity.", true, 5},
        QtyCase{"ChallanAgainstABalanceReadAsBinary", {0.7, 0.7, 0, 0.7, 2}, Rule::Challan, 0.7, true,
                {0.7, 0.7, 0, 0.7, 2}, "", true, 0.69999999999},
        QtyCase{"ChallanOfAnOwnDocumentHasNoBalance", {5, 5, 0, 5, 2}, Rule::Challan, 50, true, {50, 5, 0, 5, 2}},
        QtyCase{"ReceivedEqualToChallan", {10, 6, 0, 6, 2}, Rule::Received, 10, true, {10, 10, 4, 6, 2}},
        QtyCase{"ReceivedAboveChallan", Line10, Rule::Received, 10.01, false, Line10,
                "Received Quantity can not be greater than challan quantity."},
        QtyCase{"ReceivedBelowAcceptedPullsAcceptedDown", Line10, Rule::Received, 5, true, {10, 5, 0, 5, 2}},
        QtyCase{"ReceivedZeroRefusedSilently", Line10, Rule::Received, 0, false, Line10},
        QtyCase{"RejectedAllOfItLeavesAcceptedZero", Line10, Rule::Rejected, 10, true, {10, 10, 10, 0, 2}},
        QtyCase{"RejectedZeroAcceptsAll", Line10, Rule::Rejected, 0, true, {10, 10, 0, 10, 2}},
        QtyCase{"RejectedNegativeRefusedSilently", Line10, Rule::Rejected, -1, false, Line10},
        QtyCase{"RejectedAboveReceived", Line10, Rule::Rejected, 11, false, Line10,
                "Rejected Quantity can not be greater than received quantity."},
        QtyCase{"RejectedOfAFraction", {0.9, 0.9, 0, 0.9, 2}, Rule::Rejected, 0.2, true, {0.9, 0.9, 0.2, 0.7, 2}},
        QtyCase{"AcceptedAboveReceived", Line10, Rule::Accepted, 11, false, Line10,
                "Accpeted Quantity can not be greater than received quantity."},
        QtyCase{"AcceptedZeroRefusedSilently", Line10, Rule::Accepted, 0, false, Line10},
        QtyCase{"AcceptedSetsRejected", Line10, Rule::Accepted, 7, true, {10, 10, 3, 7, 2}},
        QtyCase{"ChallanInfiniteRefusedSilently", Line10, Rule::Challan, HUGE_VAL, false, Line10},
        QtyCase{"ReceivedNotANumberRefusedSilently", Line10, Rule::Received, NAN, false, Line10},
        QtyCase{"RejectedNotANumberRefusedSilently", Line10, Rule::Rejected, NAN, false, Line10},
        QtyCase{"AcceptedInfiniteRefusedSilently", Line10, Rule::Accepted, HUGE_VAL, false, Line10},
        QtyCase{"AcceptedInThreeDecimals", {1, 1, 0, 1, 3}, Rule::Accepted, 0.3335, true, {1, 1, 0.666, 0.334, 3}}),
    [](const ::testing::TestParamInfo<QtyCase>& i) { return std::string(i.param.name); });

// Runs 3 × 4 × 11 × 4 × 11 = 5808 two-step sequences, each from a fully accepted line of 10. It
// checks the line's agreement after every sequence, whether either step was taken or refused.
TEST(QuantityRules, EverySequenceOfTypedValuesKeepsTheLineInAgreement)
{
    MessageCollector messages;
    // Each step types one value into one column; refused steps leave the line as it was.
    const Rule rules[] = {Rule::Challan, Rule::Received, Rule::Rejected, Rule::Accepted};
    // The values span negatives, zero, amounts near the rounding edge at the tried decimals,
    // fractions, and one above the challan of 10.
    const double values[] = {-1, 0, 0.004, 0.005, 0.3, 1, 2.5, 3, 7.125, 10, 12};
    for (int decimals : {0, 1, 3}) {
        for (Rule first : rules) {
            for (double a : values) {
                for (Rule second : rules) {
                    for (double b : values) {
                        // Challan, received and accepted start equal, so rejected starts at 0.
                        ReceiptQuantities q{10, 10, 0, 10, decimals};
                        // Return values are ignored and the link balance is off; only the
                        // resulting line is judged.
                        commit(first, q, a, false, 0);
                        commit(second, q, b, false, 0);
                        const double eps = 1e-9;
                        EXPECT_GE(q.accepted, -eps);
                        EXPECT_LE(q.accepted, q.received + eps);
                        EXPECT_LE(q.received, q.challan + eps);
                        // Rejected must equal received minus accepted, rounded by QtyValue at the
                        // line's decimals. The 1e-9 tolerance absorbs binary error in the
                        // subtraction.
                        EXPECT_NEAR(q.rejected, QtyValue(q.received - q.accepted, decimals), eps);
                        // Rejected must already be at the line's decimals: applying QtyValue again
                        // leaves it unchanged.
                        EXPECT_DOUBLE_EQ(q.rejected, QtyValue(q.rejected, decimals));
                    }
                }
            }
        }
    }
}

// ValidateGridRow returns whether the row may be left. A row without a product passes whatever its
// quantities. A product row needs a nonzero accepted, and rejected plus accepted equal to
// received, as decimals. An accepted of NaN gets the zero message, not the total one.
TEST(ValidateGridRow, ALineMayBeLeftWhenItsQuantitiesAddUp)
{
    struct Case {
        bool hasProduct;
        ReceiptQuantities q;
        bool leaves;
        QString message;
    };
    const QList<Case> cases{
        {true, {10, 10, 3, 7, 2}, true, {}},
        {true, {0.9, 0.9, 0.2, 0.7, 2}, true, {}}, // 0.7 + 0.2 is 0.9 as decimals
        {true, {10, 10, 10, 0, 2}, false, "Accepted Quantity should not be zero."},
        {true, {10, 10, 0, 0, 2}, false, "Accepted Quantity should not be zero."},
        {true, {10, 10, 2, 7, 2}, false, "Total Quantity is not matching."},
        {true, {10, 10, 0, NAN, 2}, false, "Accepted Quantity should not be zero."},
        {false, {0, 0, 0, 0, 2}, true, {}},
        {false, {10, 10, 2, 7, 2}, true, {}},
    };
    for (const Case& c : cases) {
        MessageCollector messages;
        // The expected message is streamed so that a failing case can be told apart.
        EXPECT_EQ(ValidateGridRow(c.hasProduct, c.q), c.leaves) << c.message.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (!c.message.isEmpty()) {
            // These messages are titled "Validation message" with a lower-case m, unlike the
            // commit messages.
            EXPECT_EQ(messages.messages()[0].title, "Validation message");
        }
    }
}

// SaveExtraCell trims the code, so " 1 " acts as 1, but it does not trim the value: for code 1 a
// single space is not blank.
TEST(ExtraFields, EachCodeTakesItsKeysAndChecksItsValue)
{
    struct Case {
        QString code;
        QString value;
        bool passes;
        QString message;
    };
    const QString blank = "Blank Value is not allowded.";
    const QString negative = "Value less than zero is not allowded.";
    const QString notAbove = "Value less than or equal to zero or blank is not allowded.";
    // Code 0 and unknown or empty codes take anything. Code 1 refuses only an empty value. Code 2
    // refuses negatives but allows 0 and blank. Code 3 needs a value above zero. Code 4 allows
    // negatives.
    const QList<Case> cases{
        {"0", "", true, {}},        {"0", "any text", true, {}}, {"1", "", false, blank},
        {"1", " ", true, {}},       {" 1 ", "x", true, {}},      {"2", "-5", false, negative},
        {"2", "0", true, {}},       {"2", "", true, {}},         {"2", "12.5", true, {}},
        {"3", "0", false, notAbove}, {"3", "", false, notAbove}, {"3", "0.5", true, {}},
        {"3", "-1", false, notAbove}, {"4", "-12", true, {}},    {"9", "", true, {}},
        {"", "", true, {}},
    };
    for (const Case& c : cases) {
        MessageCollector messages;
        EXPECT_EQ(SaveExtraCell(c.code, c.value), c.passes) << c.code.toStdString() << " " << c.value.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.messages()[0].title, "Validaiton Message");
        }
    }
    // The input kind also trims the code: 0 and 1 are text, 2 and 3 are unsigned numbers, 4 is a
    // signed number, and any other code has none.
    EXPECT_EQ(ExtraFieldInputOf("0"), ExtraFieldInput::Text);
    EXPECT_EQ(ExtraFieldInputOf(" 1"), ExtraFieldInput::Text);
    EXPECT_EQ(ExtraFieldInputOf("2"), ExtraFieldInput::Number);
    EXPECT_EQ(ExtraFieldInputOf("3 "), ExtraFieldInput::Number);
    EXPECT_EQ(ExtraFieldInputOf("4"), ExtraFieldInput::SignedNumber);
    EXPECT_EQ(ExtraFieldInputOf("5"), ExtraFieldInput::None);
    EXPECT_EQ(ExtraFieldInputOf(""), ExtraFieldInput::None);
}

// Each test gets a fresh session whose masters database holds unit 7, short name KGS, and four
// products chosen for the lookup edge cases.
class ProductLookups : public ::testing::Test {
protected:
    testsupport::Session s;
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        ASSERT_GE(s.masters.exec("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (7, 'Kilograms', 'KGS')"), 0);
        // An ASSERT failure inside this lambda returns only from the lambda, but it still fails
        // the test.
        auto add = [this](int id, int company, const QString& code, const QString& name, int unit, const QString& ext) {
            ASSERT_GE(s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdUnit1Id, PrdExt1) "
                                     "VALUES (?, ?, ?, ?, ?, ?)",
                                     {id, company, code, name, unit, ext}),
                      0);
        };
        // Product 11 belongs to the company and has unit 7; the third PrdExt1 character, 3, gives
        // three decimals.
        add(11, s.newId(), "BB-01", "BRASS BOLT", 7, "AB3");
        // Product 12 has no code and no unit, and its PrdExt1 is too short to have a third
        // character.
        add(12, s.newId(), "", "O'RING SEAL", 0, "A");
        // Product 13 belongs to another company id, so lookups for this company must not find it.
        add(13, s.newId() + 1, "CC-09", "COPPER CLIP", 7, "AB2");
        // Product 14 points at unit 99, which does not exist, and the third character of its
        // PrdExt1 is not a digit.
        add(14, s.newId(), "NU-02", "NUT", 99, "ABx");
    }
};

TEST_F(ProductLookups, ByCodeOrNameTrimmedAndCaseAsideWithinTheCompany)
{
    MessageCollector messages;
    // Surrounding spaces and case are ignored; the match is on the stored code BB-01.
    std::optional<ProductForLine> p = LineProductByCode(s.masters, s.newId(), "  bb-01 ");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->productId, 11);
    EXPECT_EQ(p->code, "BB-01");
    EXPECT_EQ(p->name, "BRASS BOLT");
    EXPECT_EQ(p->unitId, 7);
    // unitName is the unit's short name, not its full name.
    EXPECT_EQ(p->unitName, "KGS");
    EXPECT_EQ(p->decimals, 3);

    p = LineProductByName(s.masters, s.newId(), " o'ring seal");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->productId, 12);
    EXPECT_EQ(p->code, "");
    EXPECT_EQ(p->unitId, 0); // no first unit: no unit, decimals from a short PrdExt1 are 0
    EXPECT_EQ(p->unitName, "");
    EXPECT_EQ(p->decimals, 0);

    p = LineProductByCode(s.masters, s.newId(), "NU-02");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->unitName, ""); // a unit id no unit has
    EXPECT_EQ(p->decimals, 0);  // a third character that is no digit
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ProductLookups, NotFoundSaysSo)
{
    MessageCollector messages;
    // CC-09 exists only under another company, so it is not found and a message is shown.
    EXPECT_FALSE(LineProductByCode(s.masters, s.newId(), "CC-09")); // another company's
    // A blank code does not match product 12, whose stored code is empty.
    EXPECT_FALSE(LineProductByCode(s.masters, s.newId(), "  "));    // not the products without a code
    EXPECT_FALSE(LineProductByName(s.masters, s.newId(), "Zinc Plate"));
    // Returns 0 with a message when no unit has that short name. The padded lower-case "kgs" finds
    // unit 7 with no message.
    EXPECT_EQ(UnitByShortName(s.masters, "BOX"), 0);
    EXPECT_EQ(UnitByShortName(s.masters, " kgs "), 7);
    // Three product misses and one unit miss give four messages, in call order.
    ASSERT_EQ(messages.messages().size(), 4);
    // A code miss is titled "Validation message". Name and unit misses are titled "Informative
    // message" and append the searched text after a newline.
    EXPECT_EQ(messages.messages()[0], (Message{"There is no product with this code!", MsgInformation, "Validation message"}));
    EXPECT_EQ(messages.messages()[1].text, "There is no product with this code!");
    EXPECT_EQ(messages.messages()[2],
              (Message{"The following product not found in master.\nZinc Plate", MsgInformation, "Informative message"}));
    EXPECT_EQ(messages.messages()[3],
              (Message{"The following Unit not found in master.\nBOX", MsgInformation, "Informative message"}));
}

TEST_F(ProductLookups, ADamagedMastersFileFindsNothingAfterItsErrorBox)
{
    MessageCollector messages;
    // With PrdMst renamed, the product query fails. The lookup then shows a critical box, followed
    // by the ordinary not-found message, and returns nothing.
    ASSERT_GE(s.masters.exec("ALTER TABLE PrdMst RENAME TO PrdMstGone"), 0);
    EXPECT_FALSE(LineProductByCode(s.masters, s.newId(), "BB-01"));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
    EXPECT_EQ(messages.messages()[1].text, "There is no product with this code!");
}

} // namespace
