// The stock value's progress on a bar of a form.

#include "suite-library/forms/stockvaluebar.h"

#include "support/fixture.h"

#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

TEST(StockValueBar, FollowsTheProductsAndHidesAtTheEnd)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    // Adds three products, ids 601 to 603, to group 10, so the bar's range for that group is 3.
    for (int i = 0; i < 3; ++i)
        inst.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdGrpId) VALUES (?, 1, ?, 10)",
                          {601 + i, QStringLiteral("P%1").arg(i)});
    QWidget form;
    auto* bar = new QProgressBar(&form);
    bar->setRange(0, 100);
    bar->setValue(0);
    form.show();
    const Books books = inst.books();

    // With three products in group 10, the bar's maximum becomes 3, it steps to 3, and it ends
    // hidden.
    GetStockValue(books, {2024, 6, 1}, 1, 10, "CL", StockValueBar(bar));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 3);

    // No products: hidden, its range and value untouched.
    bar->setVisible(true);
    // Group 77 has no products, so the bar is hidden without its range or value being touched, and
    // the maximum stays at 3 from the first call.
    GetStockValue(books, {2024, 6, 1}, 1, 77, "CL", StockValueBar(bar));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 3);
}
