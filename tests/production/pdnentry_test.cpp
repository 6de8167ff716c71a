// The quantities of a production line as they are typed: an issue against the closing stock, both
// kinds against the product's monthly minimum level, a receipt's rejected and OK quantities in
// step; and the settings a production window reads when it opens.

#include "production/pdnentry.h"
#include "production/pdnkinds.h"
#include "production/productionfixture.h"
#include "platform/text/values.h"

using namespace storetest;

namespace {

// Default date of a check, in the same month as the issue saved in SetUp, so that issue counts
// toward the month's minimum level.
const QDate kJune(2024, 6, 20);

class ProductionEntryTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Stock of 10 and a minimum level of 12. After the issue below, 2 remain in stock and 4
        // remain of the month's level.
        openingStock(s, kBolt, 10);
        s.masters.exec("UPDATE PrdMst SET PrdMinLevel = 12 WHERE PrdId = ?", {kBolt});
        // An issue of 8 bolts on 3 June: 2 left in stock, 8 of the month's minimum level used.
        StockDocument issue = receipt(179, QStringLiteral("P"), QStringLiteral("1"), pdntest::kDay);
        // The issue takes the rules of the first production kind.
        issue.rules = productionKinds().first().rules;
        issue.lines = {line(1, kBolt, 8, 0, 0, 8)};
        ASSERT_TRUE(save(issue, ctx).saved()) << messages.texts().join('\n').toStdString();
        // The issue's SPId is kept so that edit cases can pass it as the stored id.
        storedIssue = issue.spId;
        // Clearing drops any messages from the save, so the cases start with an empty sink.
        messages.clear();
    }
    // Builds a check for the bolt. It defaults to a new line (stored id 0) dated in June.
    ProductionQtyCheck check(int docId, int stkCtrl, int minLvlCtrl, qint64 storedId = 0, QDate date = kJune) const
    {
        return {ctx, docId, date, kBolt, storedId, stkCtrl, minLvlCtrl};
    }
    qint64 storedIssue = 0;
};

TEST_F(ProductionEntryTest, AQuantityMeetsTheStockOfAnIssueAndTheMonthsMinimumLevelOfBothKinds)
{
    const QString stock = QStringLiteral("The quantity you are issueing is more than balance Quantity ");
    const QString minimum = QStringLiteral("The quantity you are issueing is more than the minimum qty.");
    struct Case {
        const char* what;
        ProductionQtyCheck check;
        double typed;
        int answer;       // to a question
        QString message;  // "" none
        QString title;
        bool taken;
    };
    const QString refusedTitle = QStringLiteral("Validation message");
    const QString askedTitle = QStringLiteral("Confirmation question");
    const QString levelTitle = QStringLiteral("Quantity control message");
    // Worked numbers: stock is 2, so 2 is taken, while 2.01 is refused and the balance is shown as
    // "2.00". An edit adds back its own 8 issued, giving 10. The level leaves 4, so 5 is over it.
    // An edit or a July date allows the full 12. Stock control 1 refuses and 2 asks; level control
    // 3 refuses and 1 asks. With both rules, only the stock message appears.
    const Case cases[] = {
        {"the stock exactly", check(179, 1, 0), 2, MsgOk, {}, {}, true},
        {"above the stock, refused", check(179, 1, 0), 2.01, MsgOk, stock + "2.00", refusedTitle, false},
        {"above the stock, asked, No", check(179, 2, 0), 3, MsgNo, stock + "2.00\rDo you want to issue?", askedTitle, false},
        {"above the stock, asked, Yes", check(179, 2, 0), 3, MsgYes, stock + "2.00\rDo you want to issue?", askedTitle, true},
        {"no stock control", check(179, 0, 0), 50, MsgOk, {}, {}, true},
        {"a receipt has no stock rule", check(180, 1, 0), 50, MsgOk, {}, {}, true},
        {"an edit adds back its own issue", check(179, 1, 0, storedIssue), 10, MsgOk, {}, {}, true},
        {"an edit above that", check(179, 1, 0, storedIssue), 10.01, MsgOk, stock + "10.00", refusedTitle, false},
        {"nothing", check(179, 0, 0), 0, MsgOk, {}, {}, false},
        {"below nothing", check(179, 0, 3), -1, MsgOk, {}, {}, false},
        {"up to the minimum level with the month", check(179, 0, 3), 4, MsgOk, {}, {}, true},
        {"above it, refused", check(179, 0, 3), 5, MsgOk, minimum, levelTitle, false},
        {"above it, asked, No", check(179, 0, 1), 5, MsgNo, minimum + " Do you want to proceed?", askedTitle, false},
        {"above it, asked, Yes", check(179, 0, 1), 5, MsgYes, minimum + " Do you want to proceed?", askedTitle, true},
        {"a receipt meets it too", check(180, 0, 3), 5, MsgOk, minimum, levelTitle, false},
        {"an edit leaves its own lines out of the month", check(179, 0, 3, storedIssue), 12, MsgOk, {}, {}, true},
        {"another month has its own sum", check(179, 0, 3, 0, QDate(2024, 7, 1)), 12, MsgOk, {}, {}, true},
        {"both rules, the stock first", check(179, 1, 3), 5, MsgOk, stock + "2.00", refusedTitle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // An answer is queued only for the question cases.
        if (c.answer != MsgOk) // a question's answer; the sink keeps an answer not asked for
            messages.answer(c.answer);
        // Each case starts from qty 1 at rate 2.5. A taken quantity recomputes the amount rounded
        // half away to 2 places, so 4 gives 10.00; a refused one leaves both fields unchanged.
        ProductionAmounts line{.qty = 1, .rejected = 0, .ok = 1, .rate = 2.5, .amount = 2.5};
        EXPECT_EQ(CommitProductionQty(line, c.typed, c.check), c.taken);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].text, c.message);
            EXPECT_EQ(messages.messages()[0].title, c.title);
        }
        EXPECT_EQ(line.qty, c.taken ? c.typed : 1);
        EXPECT_EQ(line.amount, c.taken ? text::roundHalfAway(c.typed * 2.5, 2) : 2.5);
    }
    // A product without a minimum level meets the rule on every quantity.
    ProductionQtyCheck oil = check(179, 0, 3);
    oil.prdId = kOil;
    ProductionAmounts line;
    messages.clear();
    // Even 0.001 is refused for the oil with the level message alone.
    EXPECT_FALSE(CommitProductionQty(line, 0.001, oil));
    EXPECT_EQ(messages.texts(), QStringList{minimum});
}

TEST_F(ProductionEntryTest, ProducedRejectedAndOkStayInStep)
{
    ProductionAmounts a;
    const ProductionQtyCheck none = check(180, 0, 0);
    // With nothing rejected, the OK quantity follows the produced quantity: 10.
    ASSERT_TRUE(CommitProductionQty(a, 10, none));
    EXPECT_EQ(a.ok, 10);
    // Rejecting 3 leaves 10 - 3 = 7 OK. Setting 8 OK then makes the rejected quantity 10 - 8 = 2.
    ASSERT_TRUE(CommitRejectedQty(a, 3));
    EXPECT_EQ(std::pair(a.rejected, a.ok), std::pair(3.0, 7.0));
    ASSERT_TRUE(CommitAcceptedQty(a, 8));
    EXPECT_EQ(std::pair(a.rejected, a.ok), std::pair(2.0, 8.0));
    // A new quantity keeps the rejected one.
    ASSERT_TRUE(CommitProductionQty(a, 12, none));
    // The produced quantity is now 12, and the OK quantity is 12 - 2 = 10.
    EXPECT_EQ(std::pair(a.rejected, a.ok), std::pair(2.0, 10.0));

    // A negative rejected quantity is refused without any message.
    EXPECT_FALSE(CommitRejectedQty(a, -1));
    EXPECT_TRUE(messages.messages().isEmpty());
    // 12.5 rejected and 13 OK both exceed the 12 produced. Each is refused with its own message,
    // and the amounts stay as they were.
    EXPECT_FALSE(CommitRejectedQty(a, 12.5));
    EXPECT_FALSE(CommitAcceptedQty(a, 13));
    EXPECT_EQ(messages.texts(), QStringList({"The quantity rejected is more than quantity produced!",
                                             "The OK quantity is more than quantity produced!"}));
    EXPECT_EQ(std::pair(a.rejected, a.ok), std::pair(2.0, 10.0));
}

TEST_F(ProductionEntryTest, TheSettingsAreTheCompanysOptionsAndTheKindsValues)
{
    // The company's option string is set here. The expectations below read stkCtrl, minLvlCtrl and
    // the rate mode from it together with the kind's DocSet row.
    s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QStringLiteral("000000020000000000310"), s.newId()});
    // Existing rows for both kinds are removed, so 179 has only the row inserted below and 180 has
    // none.
    s.settings.exec("DELETE FROM DocSet WHERE DocId IN (179, 180)");
    s.settings.exec("INSERT INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) VALUES (?, 0, 19, 179, '1', '2')",
                    {s.newId()});
    const ProductionEntrySettings issue = LoadProductionSettings(ctx, 179);
    EXPECT_EQ(issue.stkCtrl, 2);
    EXPECT_EQ(issue.minLvlCtrl, 3);
    EXPECT_EQ(issue.rateMode, 2);
    EXPECT_TRUE(issue.rateAndAmountHidden());
    // A defined rate mode such as 2 raises no warning.
    WarnUndefinedRateMode(issue);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The receipt's values are neither shown nor hidden: a warning, and both stay.
    const ProductionEntrySettings receipt = LoadProductionSettings(ctx, 180);
    EXPECT_EQ(receipt.rateMode, 0);
    EXPECT_FALSE(receipt.rateAndAmountHidden());
    // The warning is the only message expected, and its text ends at "select " as shown.
    WarnUndefinedRateMode(receipt);
    EXPECT_EQ(messages.texts(), QStringList{"You had not defined Rate And Amount Show or Hide.Please go the menu "
                                            "'Utilities\\Entry Form Settings' and select "});
}

} // namespace
