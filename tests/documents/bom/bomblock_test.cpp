// The bill block's lines for a batch of bills or a quantity of output.

#include "documents/bom/bomblock.h"

#include <gtest/gtest.h>

namespace {

// The lines follow the batch size as the numbers stand, and the quantity typed to two decimals.
TEST(BomLineScaling, TheLinesFollowTheBatchSizeAndTheQuantity)
{
    QList<StockLine> lines(2);
    lines[0].rate = 1.5;
    lines[1].rate = 2;
    const QList<double> base = {4, 6}; // for a bill of 10 units
    ScaleLinesToBatch(lines, base, 3);
    EXPECT_EQ(lines[0].qty, 12);
    EXPECT_EQ(lines[1].qty, 18);
    EXPECT_EQ(lines[0].amount, 18);
    ScaleLinesToQuantity(lines, base, 5, 10);
    EXPECT_EQ(lines[0].qty, 2);
    EXPECT_EQ(lines[1].qty, 3);
    EXPECT_EQ(lines[1].amount, 6);
    ScaleLinesToQuantity(lines, base, 7, 0); // a bill making nothing leaves them
    EXPECT_EQ(lines[1].qty, 3);
    ScaleLinesToBatch(lines, base, 0);
    EXPECT_EQ(lines[0].qty, 0);
}

} // namespace
