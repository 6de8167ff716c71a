// The GRN for process's save and read: the bill-of-materials block kept in SP, the lines with
// their rates, the offer of a document made from a bill (its output, one line) against the offer
// of one typed line by line, the header rate's text, and no weighted-average posting.

#include "documents/bom/bomblock.h"
#include "documents/grn-process/processkind.h"
#include "storefixture.h"

using namespace storetest;

namespace {

const QDate kDay(2024, 6, 10);
constexpr qint64 kFrame = 503;
constexpr qint64 kBom = 7;

class ProcessTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) "
                       "VALUES (503, 1, 'FRAME', 'F1', 1, '010')");
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                       "VALUES (7, 1, 0, 'BM', 3, '2024-04-01', 503, 2, 1)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 1, 501, 4, 1, 0)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 2, 502, 0.5, 1, 0)");
    }
    static StockLine priced(int srNo, qint64 prdId, double accepted, double rate)
    {
        StockLine l = line(srNo, prdId, accepted, accepted, 0, accepted);
        l.rate = rate;
        l.amount = accepted * rate;
        return l;
    }
    // A document of kind 172: with `bom` its lines are the bill's for 10 frames at the rate 5.
    StockDocument process(bool bom, const QString& number = QStringLiteral("1"))
    {
        StockDocument d = receipt(172, QStringLiteral("GP"), number, kDay);
        d.rules = processGrnKind().rules;
        d.lines = {priced(1, kBolt, 20, 3), priced(2, kOil, 2.5, 8)};
        BomBlock b;
        b.qty = 10;
        b.rate = 5;
        if (bom) {
            b.bom1Id = kBom;
            b.outputId = kFrame;
            b.lineBomQtys = {4, 0.5};
        }
        d.sections.set(b);
        return d;
    }
    SaveResult saveThroughStore(StockDocument& d)
    {
        return SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return StoreOf(a.rules).save(a, ctx); },
                                 QStringLiteral("(Saving document) "));
    }
};

TEST_F(ProcessTest, DocumentFromBillKeepsBlockAndOffersItsOutputOnce)
{
    addLink(s, 172);
    StockDocument d = process(true);
    ASSERT_TRUE(saveThroughStore(d).saved());

    EXPECT_EQ(rows("SELECT DocId, File1Id, Act2Id, AmtRct, Ext1, SttsId FROM SP"),
              QStringList{"172|7|503|10|      5.00|1"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty1, Qty2, Qty3, Rate FROM SPDet ORDER BY SrNo"),
              (QStringList{"1|501|20|20|0|20|3", "2|502|2.5|2.5|0|2.5|8"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate FROM SF2 ORDER BY SrNo"),
              (QStringList{"1|501|20|3", "2|502|2.5|8"}));
    // The document amount is the lines' (60 + 20); the offered line is the output at the header's
    // quantity and rate.
    EXPECT_EQ(rows("SELECT DocId, DocAmt FROM LnkNew1"), QStringList{"172|80"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2"), QStringList{"0|503|10|5|50"});
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM WTRate"), 0);

    StockDocument e;
    ASSERT_TRUE(StoreOf(d.rules).load(ctx, d.spId, e, nullptr));
    const BomBlock* b = e.sections.get<BomBlock>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bom1Id, kBom);
    EXPECT_EQ(b->outputId, kFrame);
    EXPECT_EQ(b->qty, 10);
    EXPECT_EQ(b->rate, 5);
    EXPECT_EQ(b->lineBomQtys, (QList<double>{4, 0.5}));

    // An edit keeps the block and rewrites the one offer line; what Ext1 held after the rate stays.
    s.year.exec("UPDATE SP SET Ext1 = Ext1 || 'KEEP'");
    ASSERT_TRUE(StoreOf(d.rules).load(ctx, d.spId, e, nullptr));
    e.rules = d.rules;
    e.isNew = false;
    BomBlock changed = *e.sections.get<BomBlock>();
    changed.qty = 4;
    changed.rate = 0.5;
    e.sections.set(changed);
    ASSERT_TRUE(saveThroughStore(e).saved());
    EXPECT_EQ(rows("SELECT AmtRct, Ext1 FROM SP"), QStringList{"4|      0.50KEEP"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2"), QStringList{"0|503|4|0.5|2"});
}

TEST_F(ProcessTest, DocumentWithoutBillOffersEachLineUnderEachLink)
{
    addLink(s, 172);
    addLink(s, 172, 130);
    StockDocument d = process(false);
    ASSERT_TRUE(saveThroughStore(d).saved());

    EXPECT_EQ(rows("SELECT File1Id, Act2Id, AmtRct, Ext1 FROM SP"), QStringList{"0|0|10|      5.00"});
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1"), 2);
    EXPECT_EQ(rows("SELECT LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 ORDER BY LnkNew1Id, SrNo"),
              (QStringList{"1|1|501|20|3|60", "1|2|502|2.5|8|20", "2|1|501|20|3|60", "2|2|502|2.5|8|20"}));

    StockDocument e;
    ASSERT_TRUE(StoreOf(d.rules).load(ctx, d.spId, e, nullptr));
    EXPECT_EQ(e.sections.get<BomBlock>()->bom1Id, 0);
    EXPECT_EQ(e.sections.get<BomBlock>()->lineBomQtys, (QList<double>{0, 0}));
}

TEST_F(ProcessTest, NoLinkNoOffer)
{
    StockDocument d = process(true);
    ASSERT_TRUE(saveThroughStore(d).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2"), 0);
}

TEST_F(ProcessTest, RateTooWideForItsTenCharactersIsRefused)
{
    struct Case { double rate; const char* text; };
    for (const Case c : {Case{0, "      0.00"}, Case{0.5, "      0.50"}, Case{1234.56789, "   1234.57"},
                         Case{-99999.5, " -99999.50"}, Case{9999999.99, "9999999.99"}}) {
        QString t;
        EXPECT_TRUE(ProcessRateText(c.rate, &t)) << c.rate;
        EXPECT_EQ(t, QLatin1String(c.text));
        EXPECT_DOUBLE_EQ(ProcessRateOf(t + QStringLiteral("tail")), QString::fromLatin1(c.text).toDouble());
    }
    QString t;
    EXPECT_FALSE(ProcessRateText(12345678.9, &t));
    EXPECT_EQ(ProcessRateOf(QString()), 0);

    StockDocument d = process(true);
    BomBlock b = *d.sections.get<BomBlock>();
    b.rate = 12345678.9;
    d.sections.set(b);
    const QStringList before = storeRows(s.year);
    EXPECT_FALSE(saveThroughStore(d).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Rate is too large."});
    EXPECT_EQ(storeRows(s.year), before);
}

TEST_F(ProcessTest, PickedBillGivesItsInputsAndQuantityRescalesThem)
{
    // Five frames of a bill for two: 4 bolts (0 decimals: two shown) and 0.5 l of oil (3 decimals).
    const PickedBom p = ReadPickedBom(ctx, kBom);
    QList<StockLine> lines = ProcessLinesFromBom(p);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].srNo, 1);
    EXPECT_EQ(lines[0].prdId, kBolt);
    EXPECT_EQ(lines[1].prdId, kOil);
    for (const StockLine& l : lines) {
        EXPECT_EQ(l.qty1, l.qty);
        EXPECT_EQ(l.qty3, l.qty);
        EXPECT_EQ(l.qty2, 0);
        EXPECT_EQ(l.rate, 0);
    }
    const QList<double> bomQtys{4, 0.5};
    lines[0].rate = 3;
    lines[0].amount = 12;

    // Doubled: challan doubles, received and accepted keep theirs. Then received lowered by hand
    // and the quantity halved: all follow down. Then 3 units: 1/3 of the oil to three decimals.
    ASSERT_TRUE(RescaleProcessLines(lines, bomQtys, 4, 2));
    EXPECT_EQ(lines[0].qty, 8);
    EXPECT_EQ(lines[0].qty1, 4);
    EXPECT_EQ(lines[0].qty3, 4);
    EXPECT_EQ(lines[0].qty2, 0);
    EXPECT_EQ(lines[1].qty, 1);
    EXPECT_EQ(lines[0].amount, 12); // amounts stay until a rate or amount is typed

    lines[0].qty3 = 3;
    lines[0].qty2 = 1;
    ASSERT_TRUE(RescaleProcessLines(lines, bomQtys, 1, 2));
    EXPECT_EQ(lines[0].qty, 2);
    EXPECT_EQ(lines[0].qty1, 2);
    EXPECT_EQ(lines[0].qty3, 2);
    EXPECT_EQ(lines[0].qty2, 0);

    ASSERT_TRUE(RescaleProcessLines(lines, bomQtys, 1, 3));
    EXPECT_DOUBLE_EQ(lines[0].qty, 1.33);
    EXPECT_DOUBLE_EQ(lines[1].qty, 0.167);

    // A bill that makes nothing divides by 0: refused, the lines as they were.
    const QList<StockLine> before = lines;
    EXPECT_FALSE(RescaleProcessLines(lines, bomQtys, 5, 0));
    EXPECT_EQ(lines, before);
}

} // namespace

namespace {

// A line's rate and amount typed: a rate of 0 taken, negatives refused with their message, no rate
// from an amount on a line with nothing accepted.
TEST_F(ProcessTest, RateAndAmountTypedOnALine)
{
    struct Case {
        const char* what;
        bool rate; // the rate typed, else the amount
        double accepted, typed;
        bool taken;
        double rate2, amount;
        QStringList said;
    } cases[] = {
        {"rate", true, 8, 12.5, true, 12.5, 100, {}},
        {"rate 0", true, 8, 0, true, 0, 0, {}},
        {"rate rounded", true, 3, 1.005, true, 1.01, 3.03, {}},
        {"negative rate", true, 8, -1, false, 0, 0, {"Rate is negative...!"}},
        {"amount", false, 3, 100, true, 33.33, 100, {}},
        {"negative amount", false, 3, -5, false, 0, 0, {"Amount is negative...!"}},
        {"amount, nothing accepted", false, 0, 50, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCollector said;
        ProcessLineValue v{c.accepted, 0, 0};
        EXPECT_EQ(c.rate ? CommitProcessRate(v, c.typed) : CommitProcessAmount(v, c.typed), c.taken);
        EXPECT_EQ(said.texts(), c.said);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(v.rate, c.rate2);
            EXPECT_DOUBLE_EQ(v.amount, c.amount);
        }
    }
}

} // namespace

namespace {

TEST_F(ProcessTest, ASaveFailureIsToldInTheKindsWords)
{
    MessageCollector said;
    const auto report = processGrnKind().rules.reportSaveError;
    ASSERT_TRUE(report);
    report(db::Error{19, QStringLiteral("constraint failed")}, StockDocument{});
    EXPECT_EQ(said.texts(), QStringList{"(Saving) constraint failed 19 SQLite"});
}

} // namespace
