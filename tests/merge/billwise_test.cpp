// The bill-wise adjustment on a table of open items: the spread, the save, the re-open, the
// reversal and the re-save of a changed amount.

#include "billwisefixture.h"
#include "rulesfixture.h"

using merge::AdjLoad;
using merge::BillAdjustment;
using merge::BillDoc;

namespace {

class BillWiseTest : public BillWiseFixture {
protected:
    // On failure the test fails with the database's error and goes on with an empty adjustment.
    BillAdjustment pop(const BillDoc& d, const QString& mode)
    {
        db::Error e;
        std::optional<BillAdjustment> a = merge::PopGrid(books, d, mode, &e);
        EXPECT_TRUE(a.has_value()) << e.description.toStdString();
        return a.value_or(BillAdjustment{});
    }

    // Saves inside a transaction of its own, as a caller does.
    bool save(const BillAdjustment& a)
    {
        db::Transaction t(books.year);
        // The commit runs only when the save reports saved.
        return merge::SaveAdjustment(books, a).saved() && t.commit();
    }

    static QList<double> adjusted(const BillAdjustment& a)
    {
        QList<double> out;
        for (const merge::AdjRow& r : a.rows)
            out << r.adjusted;
        return out;
    }
};

TEST_F(BillWiseTest, TheAmountIsSpreadOverTheOpenItemsOldestFirst)
{
    // Items are added out of date order; the spread goes by date, so the order is 300 (day 1), 500
    // (day 5), 400 (day 9).
    item(400, day(9), 15, 3);
    item(300, day(1), 15, 1);
    item(500, day(5), 15, 2);
    // 1000 = 300 + 500 + 200 of the last item; 650.5 = 300 + 350.5; 1500 fills all three for 1200
    // and leaves 300 on account.
    const struct {
        double amount;
        QList<double> adjusted;
        double onAccount;
    } cases[] = {
        {1000, {300, 500, 200}, 0},   // exact spread, the last item partly
        {300, {300, 0, 0}, 0},        // exactly the oldest
        {650.5, {300, 350.5, 0}, 0},  // partial
        {1500, {300, 500, 400}, 300}, // over-payment stays on account
    };
    for (const auto& c : cases) {
        const BillAdjustment a = pop(receipt(c.amount), "1");
        EXPECT_EQ(adjusted(a), c.adjusted) << c.amount;
        EXPECT_DOUBLE_EQ(a.unAdjust, c.onAccount) << c.amount;
        EXPECT_DOUBLE_EQ(a.total, c.amount);
    }
    // Mode "01" loads the open items just as "1" does.
    const BillAdjustment a = pop(receipt(10), "01");
    EXPECT_EQ(a.accountName, QStringLiteral("Ravi Stores"));
    EXPECT_EQ(a.load, AdjLoad::OpenItems);
    ASSERT_EQ(a.rows.size(), 3);
    EXPECT_EQ(a.rows[0].date, day(1));
    EXPECT_EQ(a.rows[0].docNo, QStringLiteral("S/1"));
    EXPECT_EQ(a.rows[0].drCr, QStringLiteral("Dr"));
    EXPECT_EQ(a.rows[0].adjId, 0);
    EXPECT_EQ(pop(receipt(10), "4").rows.size(), 0); // another mode only keeps the document
    // Half a paisa rounds away from zero, as every amount of the program does.
    const BillAdjustment half = pop(receipt(1.005), "1");
    EXPECT_DOUBLE_EQ(half.total, 1.01);
    EXPECT_EQ(adjusted(half), (QList<double>{1.01, 0, 0}));
}

TEST_F(BillWiseTest, OnlyOpenItemsOfTheNamedSideAreOffered)
{
    // Three of these are not offered: the item fully taken by the AgA2 row of 200, the one on side
    // "2" and the one from the document itself; the opening balance is offered with an empty
    // document number and type.
    item(100, day(1), -1, 0);                         // an opening balance
    const qint64 paid = item(200, day(2), 15, 2);
    item(250, day(3), 15, 3, "2");                    // the document's own side
    add(books.year, "AgA2", {{"AgA2Id", 1}, {"AgA1Id", paid}, {"NewID", books.newId}, {"AdjAmt", 200}});
    const BillAdjustment none = pop(receipt(100), "1");
    ASSERT_EQ(none.rows.size(), 1);
    EXPECT_EQ(none.rows[0].docNo, QString());
    EXPECT_EQ(none.rows[0].type, QString());

    books.year.exec("DELETE FROM AgA1");
    const BillAdjustment empty = pop(receipt(100), "1");
    EXPECT_TRUE(empty.rows.isEmpty());
    // With no items at all the whole amount stays on account.
    EXPECT_DOUBLE_EQ(empty.unAdjust, 100);
}

TEST_F(BillWiseTest, AllOnAccountAutoAdjustAndTheEditorsChecks)
{
    item(300, day(1));
    item(500, day(2), 15, 2);
    BillAdjustment a = pop(receipt(600), "1");
    // Setting all on account zeroes every row and puts the full 600 on account; clearing it leaves
    // the zeros, and autoAdjust spreads again: 300, then 300 of the 500.
    a.setAllOnAccount(true);
    EXPECT_EQ(adjusted(a), (QList<double>{0, 0}));
    EXPECT_DOUBLE_EQ(a.unAdjust, 600);
    a.setAllOnAccount(false);
    EXPECT_EQ(adjusted(a), (QList<double>{0, 0}));
    a.autoAdjust();
    EXPECT_EQ(adjusted(a), (QList<double>{300, 300}));

    // 350 exceeds the 300 item; 400 on row 1 exceeds the 300 left from 600; refused edits leave
    // the rows as they were, and 100 on row 0 leaves 600 - 100 - 300 = 200.
    EXPECT_EQ(a.setAdjusted(0, 350), BillAdjustment::OverItem);
    EXPECT_EQ(a.setAdjusted(1, 400), BillAdjustment::OverRest);
    EXPECT_EQ(adjusted(a), (QList<double>{300, 300}));
    EXPECT_EQ(a.setAdjusted(0, 100), BillAdjustment::EditOk);
    EXPECT_DOUBLE_EQ(a.unAdjust, 200);
    BillAdjustment small = pop(receipt(200), "1");
    // 250 is over both the 200 total and the 200 left, and the test expects OverTotal.
    EXPECT_EQ(small.setAdjusted(1, 250), BillAdjustment::OverTotal);
}

TEST_F(BillWiseTest, TheSaveWritesAdjustmentsAndTheRestOnAccount)
{
    const qint64 a1 = item(300, day(1));
    const qint64 a2 = item(500, day(2), 15, 2);
    // 1000 against 300 and 500 gives two AgA2 rows carrying the receipt (id 20, prefix "r/",
    // number 7) and the full 1000, and the 200 left becomes the receipt's own AgA1 item, padded in
    // AgA1Ext with eight spaces.
    ASSERT_TRUE(save(pop(receipt(1000), "1")));
    EXPECT_EQ(rows("SELECT AgA1Id, DocAmt, AdjAmt, DocId, DocPref, DocNo, ActEffect, GrpId, OldId FROM AgA2 ORDER BY AgA1Id"),
              (QStringList{QString("%1|1000|300|20|r/|7|2|7|%2").arg(a1).arg(books.oldId),
                           QString("%1|1000|500|20|r/|7|2|7|%2").arg(a2).arg(books.oldId)}));
    EXPECT_EQ(rows("SELECT DocAmt, ActEffect, DueDate, AgA1Ext FROM AgA1 WHERE DocId = 20"),
              QStringList{"200|2|2025-06-30|        "});
    // The items are taken: a second receipt finds nothing open and stands all on account.
    const BillAdjustment next = pop(receipt(50, 8), "1");
    EXPECT_TRUE(next.rows.isEmpty());

    // Fully adjusted: no own item.
    books.year.exec("DELETE FROM AgA2");
    books.year.exec("DELETE FROM AgA1 WHERE DocId = 20");
    // 800 covers 300 + 500 exactly, so no own item is written.
    ASSERT_TRUE(save(pop(receipt(800), "1")));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA1 WHERE DocId = 20"), QStringList{"0"});
}

TEST_F(BillWiseTest, AllOnAccountSavedTwiceKeepsOneOwnItem)
{
    item(300, day(1));
    for (double amount : {500.0, 450.0}) {
        BillAdjustment a = pop(receipt(amount), "1");
        a.setAllOnAccount(true);
        ASSERT_TRUE(save(a));
    }
    // The second save replaces the own item: 450, not 500 + 450, and still no AgA2 row.
    EXPECT_EQ(rows("SELECT DocAmt, AgA1Ext FROM AgA1 WHERE DocId = 20"), QStringList{"450|        "});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
}

TEST_F(BillWiseTest, ANegativeAmountIsRefusedAndNothingIsWritten)
{
    item(300, day(1));
    // A negative amount is refused with one message and leaves only the one item in AgA1.
    const BillAdjustment a = pop(receipt(-10), "1");
    EXPECT_FALSE(save(a));
    EXPECT_EQ(messages.texts(), QStringList{"Amount is not adjusted properly"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA1"), QStringList{"1"});
    BillAdjustment over = pop(receipt(200), "1");
    over.rows[0].adjusted = 400; // past the editor, as a caller could set it
    over.recalc();
    messages.clear();
    int row = -1;
    // Row 0 holds 400 against a total of 200, so the rest is -200; that is reported first and row
    // stays -1.
    EXPECT_FALSE(merge::CheckAdjustment(over, &row));
    EXPECT_EQ(row, -1); // the rest went below zero first
    over.total = 600;
    over.recalc();
    messages.clear();
    // With a total of 600 the rest is 200, so now row 0's 400 over its 300 item is found, and row
    // is set to 0.
    EXPECT_FALSE(merge::CheckAdjustment(over, &row));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(messages.texts(), QStringList{"Amount is greater than Doc Amount."});
}

TEST_F(BillWiseTest, ReopeningShowsTheSavedAdjustmentsAndSavesTheChange)
{
    const qint64 a1 = item(300, day(1));
    item(500, day(2), 15, 2);
    BillAdjustment first = pop(receipt(1000), "1");
    // Row 1 is set to 0, so the save puts 300 on the first item and 700 on account.
    ASSERT_TRUE(first.setAdjusted(1, 0) == BillAdjustment::EditOk);
    ASSERT_TRUE(save(first)); // 300 against the first item, 700 on account

    // Mode "2" re-opens: preAmt keeps the saved 1000, the rows show the saved 300, and with the
    // new total of 800 the rest is 800 - 300 = 500.
    BillAdjustment re = pop(receipt(800), "2");
    EXPECT_EQ(re.load, AdjLoad::Reopen);
    ASSERT_EQ(re.rows.size(), 2);
    EXPECT_EQ(re.rows[0].itemId, a1);
    EXPECT_DOUBLE_EQ(re.rows[0].available, 300); // raised by its own adjustment
    EXPECT_DOUBLE_EQ(re.rows[0].adjusted, 300);
    EXPECT_GT(re.rows[0].adjId, 0);
    EXPECT_DOUBLE_EQ(re.rows[1].available, 500);
    EXPECT_DOUBLE_EQ(re.preAmt, 1000);
    EXPECT_DOUBLE_EQ(re.unAdjust, 500);
    ASSERT_TRUE(save(re));
    EXPECT_EQ(rows("SELECT DocAmt FROM AgA1 WHERE DocId = 20"), QStringList{"500"});

    // An adjustment set to 0: its row goes and its amount comes back on account.
    BillAdjustment zero = pop(receipt(800), "2");
    ASSERT_EQ(zero.setAdjusted(0, 0), BillAdjustment::EditOk);
    ASSERT_TRUE(save(zero));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
    // With the adjustment gone, all 800 stands as the own item.
    EXPECT_EQ(rows("SELECT DocAmt FROM AgA1 WHERE DocId = 20"), QStringList{"800"});
}

TEST_F(BillWiseTest, TheReversalRestoresTheItemsAndGivesBackOthersAdjustments)
{
    item(300, day(1));
    ASSERT_TRUE(save(pop(receipt(1000), "1"))); // 300 adjusted, 700 on account
    // A later bill of the other side set against the receipt's own item.
    BillDoc bill = receipt(100, 9);
    bill.ownSide = "1";
    bill.itemSide = "2";
    bill.docId = 15;
    bill.docPref = "S/";
    ASSERT_TRUE(save(pop(bill, "1")));
    ASSERT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"2"});

    {
        db::Transaction t(books.year);
        // Mode "3" reverses: the receipt's adjustments and own item go, and the loaded result is
        // not used.
        pop(receipt(1000), "3");
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA1 WHERE DocId = 20"), QStringList{"0"});
    // The bill's 100 is back on its own account item; the first item is open in full again.
    EXPECT_EQ(rows("SELECT DocAmt, ActEffect FROM AgA1 WHERE DocId = 15 AND DocNo = 9"), QStringList{"100|1"});
    // Two rows open again: the first item in full, 300, and one more.
    const BillAdjustment again = pop(receipt(50, 11), "1");
    ASSERT_EQ(again.rows.size(), 2);
    EXPECT_DOUBLE_EQ(again.rows[0].available, 300);
}

TEST_F(BillWiseTest, ANestedSaveGoesWithItsOuterStep)
{
    item(300, day(1));
    {
        db::Transaction outer(books.year);
        // The save writes inside the caller's transaction, and the rollback takes its rows away
        // again.
        EXPECT_TRUE(merge::SaveAdjustment(books, pop(receipt(1000), "1")).saved());
        EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"1"});
        EXPECT_TRUE(outer.rollback());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA1"), QStringList{"1"});
    // Without the caller's transaction nothing is written.
    EXPECT_FALSE(merge::SaveAdjustment(books, pop(receipt(1000), "1")).saved());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
}

TEST_F(BillWiseTest, SaveNegativeGivesAdjustmentsBackToTheirMakers)
{
    item(300, day(1));
    ASSERT_TRUE(save(pop(receipt(1000), "1"))); // own item 700
    BillDoc bill = receipt(100, 9);
    bill.ownSide = "1";
    bill.itemSide = "2";
    bill.docId = 15;
    bill.docPref = "S/";
    ASSERT_TRUE(save(pop(bill, "1"))); // 100 against the receipt's own item

    db::Error e;
    {
        db::Transaction t(books.year);
        // SaveNegative sets the receipt's own item to 0, gives the bill's 100 back to the bill's
        // own item and leaves no AgA2 row.
        ASSERT_TRUE(merge::SaveNegative(books, receipt(0), &e)) << e.description.toStdString();
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(rows("SELECT DocAmt FROM AgA1 WHERE DocId = 20"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT DocAmt, ActEffect FROM AgA1 WHERE DocId = 15 AND DocNo = 9"), QStringList{"100|1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});
}

} // namespace
