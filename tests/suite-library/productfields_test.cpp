// Products found by their detail fields 1, 6 and 7.

#include "suite-library/productfields.h"

#include "core/messages.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

class ProductFields : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(inst.ok()) << inst.error().toStdString(); }
    void field(qint64 prdId, int fld, const QString& value)
    {
        // Inserts one PrdDetFld value and asserts that at least one row was written.
        ASSERT_GE(inst.masters.exec(QStringLiteral("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (?, ?, ?)"),
                                    {prdId, fld, value}),
                  1);
    }
    testsupport::Installation inst;
};

TEST_F(ProductFields, EmptyTableFindsNothing)
{
    // With no rows, field 1 reads as an empty string and both searches give 0.
    EXPECT_EQ(GetProductField1(inst.masters, 1), QString());
    EXPECT_EQ(GetProductByFieldRange(inst.masters, 5), 0);
    EXPECT_EQ(GetProductIdByFieldRange(inst.masters, 5), 0);
}

TEST_F(ProductFields, FieldOne)
{
    field(4, 1, QStringLiteral("Steel"));
    field(4, 2, QStringLiteral("Other"));
    // Only PrdFldId 1 is read, so field 2 of the same product is ignored, and product 5 gets an
    // empty string.
    EXPECT_EQ(GetProductField1(inst.masters, 4), QStringLiteral("Steel"));
    EXPECT_EQ(GetProductField1(inst.masters, 5), QString());
}

TEST_F(ProductFields, RangesFoundByBothSearches)
{
    field(9, 6, QStringLiteral("10"));  // stored first: 10..20
    field(9, 7, QStringLiteral("20"));
    field(3, 6, QStringLiteral("15kg")); // 15..30
    field(3, 7, QStringLiteral("30kg"));
    field(5, 6, QStringLiteral("abc"));  // 0, without an upper bound
    field(6, 6, QStringLiteral("40"));   // 40..50
    field(6, 7, QStringLiteral("50"));
    // Fields 6 and 7 are inclusive lower and upper bounds, read from their leading digits, so
    // "15kg" is 15. Where ranges overlap, GetProductByFieldRange takes the row stored first (20
    // and 15 give 9), and GetProductIdByFieldRange takes the lowest product id (20 and 15 give 3).
    // Product 5 has no upper bound and matches nothing, not even 0.
    const struct { qint64 value, byOrder, byId; } cases[] = {
        {10, 9, 9}, {20, 9, 3}, {15, 9, 3}, {25, 3, 3}, {30, 3, 3}, {35, 0, 0}, {40, 6, 6}, {50, 6, 6}, {51, 0, 0}, {0, 0, 0}};
    MessageCollector messages;
    for (const auto& c : cases) {
        EXPECT_EQ(GetProductByFieldRange(inst.masters, c.value), c.byOrder) << c.value;
        EXPECT_EQ(GetProductIdByFieldRange(inst.masters, c.value), c.byId) << c.value;
    }
    // Successful searches raise no messages.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ProductFields, FailuresAreReportedOrHandedBack)
{
    inst.masters.exec(QStringLiteral("DROP TABLE PrdDetFld"));
    MessageCollector messages;
    EXPECT_EQ(GetProductByFieldRange(inst.masters, 5), 0);
    // A failed read is shown once, as a message with the "(01/19) " prefix.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(01/19) ")));
    db::Error e;
    // Given an error pointer, the routine hands the error back instead and adds no message.
    EXPECT_EQ(GetProductIdByFieldRange(inst.masters, 5, &e), 0);
    EXPECT_TRUE(e.isSet());
    EXPECT_EQ(messages.messages().size(), 1);
}

} // namespace
