// The rules behind the dispatch grid's cells: the stock-control setting, the stock a quantity is
// held against (rounded, an edited note's own issue counted back, a failed read refusing), and the
// rate and amount arithmetic.

#include "documents/gdn/gdnkinds.h"
#include "documents/store/dispatchrules.h"
#include "storefixture.h"

#include <cmath>

using namespace storetest;

namespace {

// Fixture for the dispatch rules, adding opening stock, saved issue notes and a ready stock check
// for the bolt.
class DispatchRules : public StoreTest {
protected:
    void stock(qint64 prdId, double qty)
    {
        // Opening stock goes in under the fixture's NewId and OldId; the 10.004 the stock tests
        // read comes from this row.
        s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (?, ?, ?, ?)", {s.newId(), s.oldId(), prdId, qty});
    }
    // A saved rejection note issuing `qty` of the bolt on `date`; its SPId.
    qint64 issue(double qty, const QDate& date)
    {
        const DocumentKindSettings* k = dispatchKind(QStringLiteral("frmGDNRej"));
        // Incrementing m_number gives each saved note its own document number within one test.
        StockDocument d = receipt(k->docId, QStringLiteral("R"), QString::number(++m_number), date);
        d.rules = k->rules;
        StockLine l = line(1, kBolt, 0, 0, 0, 0);
        l.qty = qty;
        d.lines = {l};
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(save(d, ctx).saved());
        return d.spId;
    }
    // storedId 0 stands for a new note; a stored note's SPId lets the stock read count that note's
    // own issue back.
    IssueCheck check(const QDate& date, qint64 storedId = 0) const
    {
        IssueCheck c;
        c.books = s.books();
        c.date = date;
        c.prdId = kBolt;
        c.storedId = storedId;
        return c;
    }
    int m_number = 0;
};

TEST_F(DispatchRules, TheStockControlSettingIsTheEighthCharacterOfTheOptions)
{
    // Only the eighth character counts. "000000029" gives 2, a string too short gives 0, and an
    // eighth character that is no digit, or is followed by a space then a digit, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"0000000", 0}, {"00000001", 1}, {"000000029", 2}, {"00000003", 3}, {"0000000x", 0}, {"0000000 2", 0},
    };
    for (const auto& [options, mode] : cases) {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QString::fromLatin1(options), s.newId()});
        EXPECT_EQ(LoadStockSettings(s.system, s.newId()), mode) << options;
    }
    EXPECT_EQ(StockControlOf(1), StockControl::Refuse);
    EXPECT_EQ(StockControlOf(2), StockControl::Ask);
    EXPECT_EQ(StockControlOf(3), StockControl::None);
    // A setting that cannot be read lets nothing pass unseen.
    EXPECT_EQ(LoadStockSettings(db::Connection(), s.newId()), 1);
    // The failed read reports something as well as returning the strictest setting.
    EXPECT_FALSE(messages.messages().isEmpty());
}

TEST_F(DispatchRules, TheStockIsRoundedAndAnEditedNotesOwnIssueCountsBack)
{
    stock(kBolt, 10.004);
    DispatchAmounts line;
    line.rate = 2.5;
    // 10.004 is held as 10.00, so exactly 10 passes, and the amount follows as 10 × 2.5 = 25.
    EXPECT_TRUE(CommitIssueQty(line, 10, check(QDate(2024, 6, 12))));
    EXPECT_EQ(line.qty, 10);
    EXPECT_EQ(line.amount, 25);
    EXPECT_FALSE(CommitIssueQty(line, 10.01, check(QDate(2024, 6, 12))));
    EXPECT_EQ(messages.texts(), QStringList{"The quantity you are issueing is more than balance Quantity 10.00"});
    EXPECT_EQ(messages.messages()[0].title, "Stock control message");
    EXPECT_EQ(line.qty, 10) << "refused: the line as it was";

    const qint64 early = issue(6, QDate(2024, 6, 1));
    const qint64 late = issue(3, QDate(2024, 6, 20));
    // Starting at true proves each IssuableStock call clears the flag, not just leaves it.
    bool failed = true;
    struct Case {
        const char* name;
        QDate date;
        qint64 storedId;
        double stock;
    };
    // Against 10 opening: on the 12th a new note sees 10 − 6 = 4, and the early note gets its 6
    // back. The late note, dated after the 12th, had issued nothing by then. On the 20th, 10 − 6 −
    // 3 = 1 plus its own 3 back is again 4.
    const Case cases[] = {
        {"a new note", QDate(2024, 6, 12), 0, 4},
        {"the note that issued 6", QDate(2024, 6, 12), early, 10},
        {"a note dated after the day counts nothing back", QDate(2024, 6, 12), late, 4},
        {"the later note on its own day", QDate(2024, 6, 20), late, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IssuableStock(check(c.date, c.storedId), &failed), c.stock) << c.name;
        EXPECT_FALSE(failed) << c.name;
    }
}

TEST_F(DispatchRules, ALinkBalanceIsComparedAsADecimal)
{
    IssueCheck c;
    c.control = StockControl::None;
    // With control None only the link balance limits the quantity.
    c.fromLink = true;
    c.linkBalance = 0.1 + 0.2 + 0.4; // what is left, summed in binary: 0.7000000000000001
    DispatchAmounts line;
    // The comparison is made at two decimals, so 0.7 fits a balance of 0.7000000000000001 and 0.1
    // fits 0.09999999999999992, while 0.11 exceeds 0.10.
    EXPECT_TRUE(CommitIssueQty(line, 0.7, c));
    c.linkBalance = 0.7 - 0.4 - 0.2; // 0.09999999999999992
    EXPECT_TRUE(CommitIssueQty(line, 0.1, c));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(CommitIssueQty(line, 0.11, c));
    EXPECT_EQ(messages.texts(), QStringList{"Quantity can not be more than balance quantity."});
}

TEST_F(DispatchRules, AStockThatCannotBeReadRefusesTheQuantity)
{
    IssueCheck c = check(QDate(2024, 6, 12));
    // A default Connection is not open, so the stock read fails and the quantity is refused,
    // leaving qty at 0.
    c.books.year = db::Connection();
    DispatchAmounts line;
    EXPECT_FALSE(CommitIssueQty(line, 1, c));
    EXPECT_FALSE(messages.messages().isEmpty()) << "the stock routine has said why";
    EXPECT_EQ(line.qty, 0);
    // No stock test, no read.
    c.control = StockControl::None;
    EXPECT_TRUE(CommitIssueQty(line, 1, c));
}

TEST_F(DispatchRules, RateAndAmountFollowEachOtherInTwoDecimals)
{
    DispatchAmounts line;
    line.qty = 3;
    // Worked chain: 3 × 2.5 = 7.5. Amount 10 gives 10/3 shown as 3.33. Qty 6 then gives 6 × 3.33 =
    // 19.98 from the shown rate. Rate 2.555 gives 6 × 2.555 = 15.33.
    EXPECT_TRUE(CommitRate(line, 2.5));
    EXPECT_EQ(line.amount, 7.5);
    EXPECT_TRUE(CommitAmount(line, 10));
    EXPECT_EQ(line.rate, 3.33);
    EXPECT_EQ(line.amount, 10);
    IssueCheck none;
    none.control = StockControl::None;
    EXPECT_TRUE(CommitIssueQty(line, 6, none));
    EXPECT_EQ(line.amount, 19.98);
    EXPECT_TRUE(CommitRate(line, 2.555)); // the amount from the rate typed, the rate shown rounded
    EXPECT_EQ(line.amount, 15.33);
    EXPECT_EQ(line.rate, 2.56);
    const DispatchAmounts before = line;
    // Zero, negative, NaN and infinite values are each refused by all three commits, and the line
    // stays as it was.
    for (double refused : {0.0, -5.0, double(NAN), double(HUGE_VAL)}) {
        EXPECT_FALSE(CommitRate(line, refused));
        EXPECT_FALSE(CommitAmount(line, refused));
        EXPECT_FALSE(CommitIssueQty(line, refused, none));
    }
    EXPECT_EQ(line.rate, before.rate);
    EXPECT_EQ(line.amount, before.amount);
    EXPECT_TRUE(messages.messages().isEmpty()) << "refused without a word";
    // Blank and unparsable cells add nothing: 7.50 + 19.98 = 27.48.
    EXPECT_EQ(NetTotal({"7.50", "19.98", "", "x"}), 27.48);
}

TEST_F(DispatchRules, ALineWithoutAFiniteQuantityOrAmountIsNotLeft)
{
    // A NaN or infinite quantity fails as a zero one would. The amount is only checked when the
    // amount rule is on.
    const struct { double qty, amount; bool amountRule, leaves; const char* message; } cases[] = {
        {2, 0, false, true, ""},
        {NAN, 0, false, false, "Quantity should not be zero."},
        {HUGE_VAL, 0, false, false, "Quantity should not be zero."},
        {2, 5, true, true, ""},
        {2, NAN, true, false, "Amount should not be zero."},
        {2, -HUGE_VAL, true, false, "Amount should not be zero."},
    };
    for (const auto& c : cases) {
        messages.clear();
        DispatchRow row;
        row.hasProduct = true;
        row.qty = c.qty;
        row.amount = c.amount;
        EXPECT_EQ(ValidateDispatchRow(row, c.amountRule, false), c.leaves) << c.qty << " " << c.amount;
        EXPECT_EQ(messages.texts().join(u'|'), QString::fromUtf8(c.message)) << c.qty << " " << c.amount;
    }
}

} // namespace
