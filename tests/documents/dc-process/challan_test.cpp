// The processing challan's save and read: the bill-of-materials block in SP, each line's base and
// second unit in SPDet, the offer of a challan made from a bill (its output, one line, in the
// bill's unit system) against the offers of one typed line by line; the weighted-average ledger
// following new, edited and deleted challans; a bill's lines rescaled by the output quantity; and a
// process-return GRN drawn from a real challan.

#include "core/wtrate.h"
#include "documents/bom/bomblock.h"
#include "documents/dc-process/processchallan.h"
#include "documents/grn-return/returnkind.h"
#include "documents/store/linkrules.h"
#include "storefixture.h"

using namespace storetest;

namespace {

const QDate kDay(2024, 6, 10);
constexpr qint64 kFrame = 503;
constexpr qint64 kBom = 7;

class ProcessChallanTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Bolts weigh 2.5 kilograms a piece, oil 4 litres a can; a frame is 0.5 of a crate.
        addSecondUnits(s);
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1, Unit2Id, UnitConv) "
                       "VALUES (503, 1, 'FRAME', 'F1', 1, '010', 4, 0.5)");
        // Two frames take 4 bolts and half a litre of oil; the bill counts frames in crates.
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId, BOM1Ext2) "
                       "VALUES (7, 1, 0, 'BM', 3, '2024-04-01', 503, 2, 1, '2')");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 1, 501, 4, 1, 3)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 2, 502, 0.5, 1, 0)");
        openingStock(s, kBolt, 100);
        openingStock(s, kOil, 100);
    }

    static StockLine priced(int srNo, qint64 prdId, double qty, double rate, double second, qint64 unit2)
    {
        StockLine l = line(srNo, prdId, qty, 0, 0, 0);
        l.rate = rate;
        l.amount = qty * rate;
        l.second.qty = second;
        l.second.unitId = unit2;
        return l;
    }
    // A challan of kind 130 to the party: with a bill, the bill's lines for 10 frames offered at 6.
    StockDocument challan(bool bom, const QString& number = QStringLiteral("1"), const QDate& day = kDay)
    {
        StockDocument d = receipt(130, QStringLiteral("PC/"), number, day);
        d.rules = processChallanKind().rules;
        d.dcNo.clear();
        d.lines = {priced(1, kBolt, 20, 3, 50, 2), priced(2, kOil, 2.5, 8, 10, 3)};
        BomBlock b;
        b.qty = 10;
        if (bom) {
            b.bom1Id = kBom;
            b.outputId = kFrame;
            b.rate = 6;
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
    StockDocument loaded(qint64 spId)
    {
        StockDocument e;
        EXPECT_TRUE(StoreOf(processChallanKind().rules).load(ctx, spId, e, nullptr));
        e.rules = processChallanKind().rules;
        e.isNew = false;
        return e;
    }
    SaveResult remove(const StockDocument& d)
    {
        return SaveInTransaction(ctx.year, [&] { return d.rules.deleteDocument(d, ctx); }, QStringLiteral("(Deleting) "));
    }
};

// The installation links the challan to the process-return GRN; a second link to the resale
// challan makes two offers.
TEST_F(ProcessChallanTest, ChallanWithoutBillOffersEachLineAndKeepsItsSecondUnit)
{
    addLink(s, 130, 131);
    StockDocument d = challan(false);
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();

    EXPECT_EQ(rows("SELECT DocId, File1Id, Act2Id, AmtRct, BillNo, SttsId FROM SP"), QStringList{"130|0|0|10||1"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Qty4, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"),
              (QStringList{"1|501|20|3|0|50|2", "2|502|2.5|8|0|10|3"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate FROM SF2 ORDER BY SrNo"),
              (QStringList{"1|501|20|0|3", "2|502|2.5|0|8"}));
    EXPECT_EQ(rows("SELECT DocAmt FROM LnkNew1"), (QStringList{"80", "80"}));
    EXPECT_EQ(rows("SELECT LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 ORDER BY LnkNew1Id, SrNo"),
              (QStringList{"1|1|501|20|3|60", "1|2|502|2.5|8|20", "2|1|501|20|3|60", "2|2|502|2.5|8|20"}));

    const StockDocument e = loaded(d.spId);
    ASSERT_EQ(e.lines.size(), 2);
    EXPECT_EQ(e.lines[0].second, (SecondUnitLine{50, 2, QStringLiteral("KGS"), 2.5, QString()}));
    EXPECT_EQ(e.lines[1].second, (SecondUnitLine{10, 3, QStringLiteral("LTR"), 4, QString()}));
    const BomBlock* b = e.sections.get<BomBlock>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bom1Id, 0);
    EXPECT_EQ(b->qty, 10);
    EXPECT_EQ(b->lineBomQtys, (QList<double>{0, 0}));
}

TEST_F(ProcessChallanTest, ChallanFromBillOffersItsOutputOnceInTheBillsUnitSystem)
{
    addLink(s, 130, 131);
    StockDocument d = challan(true);
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();

    EXPECT_EQ(rows("SELECT File1Id, Act2Id, AmtRct FROM SP"), QStringList{"7|503|10"});
    EXPECT_EQ(rows("SELECT SrNo, Qty, Qty4, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"),
              (QStringList{"1|20|4|50|2", "2|2.5|0.5|10|3"}));
    // 10 frames are 5 crates, at the block's rate: one line under each link, none for the inputs.
    EXPECT_EQ(rows("SELECT LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 ORDER BY LnkNew1Id"),
              (QStringList{"1|0|503|5|6|30", "2|0|503|5|6|30"}));

    // Read back, the block's rate is the one it offered; the bases are the bill's inputs.
    StockDocument e = loaded(d.spId);
    BomBlock b = *e.sections.get<BomBlock>();
    EXPECT_EQ(b.bom1Id, kBom);
    EXPECT_EQ(b.outputId, kFrame);
    EXPECT_EQ(b.qty, 10);
    EXPECT_EQ(b.rate, 6);
    EXPECT_EQ(b.lineBomQtys, (QList<double>{4, 0.5}));

    // Saved again unchanged, the offer keeps its rate; a bill naming no unit system offers frames.
    ASSERT_TRUE(saveThroughStore(e).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate FROM LnkNew2 ORDER BY LnkNew1Id"), (QStringList{"0|503|5|6", "0|503|5|6"}));
    s.masters.exec("UPDATE BOM1 SET BOM1Ext2 = NULL WHERE BOM1Id = 7");
    e = loaded(d.spId);
    ASSERT_TRUE(saveThroughStore(e).saved());
    EXPECT_EQ(rows("SELECT Qty, Rate, Amt FROM LnkNew2 ORDER BY LnkNew1Id"), (QStringList{"10|6|60", "10|6|60"}));
}

TEST_F(ProcessChallanTest, BillOnLinkedChallanOrWithoutQuantityIsRefused)
{
    const QStringList before = storeRows(s.year);
    StockDocument d = challan(true);
    BomBlock b = *d.sections.get<BomBlock>();
    b.qty = 0;
    d.sections.set(b);
    EXPECT_FALSE(saveThroughStore(d).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Quantity can not be zero."});

    messages.clear();
    d = challan(true);
    d.sttsId = QStringLiteral("2");
    EXPECT_FALSE(saveThroughStore(d).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Can't Save. Some problem occured while saving."});
    EXPECT_EQ(storeRows(s.year), before);

    // The pick itself: refused on a linked challan without a word, and for a bill making nothing.
    messages.clear();
    PickedBom picked = ReadPickedBom(ctx, kBom);
    EXPECT_FALSE(ChallanBomPickAllowed(d, picked));
    EXPECT_TRUE(messages.texts().isEmpty());
    d.sttsId = QStringLiteral("1");
    EXPECT_TRUE(ChallanBomPickAllowed(d, picked));
    picked.bom.opQty = 0;
    EXPECT_FALSE(ChallanBomPickAllowed(d, picked));
    EXPECT_EQ(messages.texts(), QStringList{"Bill of materials BM3 makes 0 units: the quantities of its inputs can not be worked out."});
}

TEST_F(ProcessChallanTest, PickedBillFillsTheLinesAndTheQuantityRescalesThem)
{
    QList<double> bases;
    QList<StockLine> lines = ChallanLinesFromBom(ctx, ReadPickedBom(ctx, kBom), &bases);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(bases, (QList<double>{4, 0.5}));
    // The bill's own quantities, its rate (1 for none) and each input's second unit.
    EXPECT_EQ((QList<double>{lines[0].qty, lines[0].rate, lines[0].amount, lines[0].second.qty}), (QList<double>{4, 3, 12, 10}));
    EXPECT_EQ((QList<double>{lines[1].qty, lines[1].rate, lines[1].amount, lines[1].second.qty}), (QList<double>{0.5, 1, 0.5, 2}));
    EXPECT_EQ(lines[1].second.unitId, 3);

    // Seven frames: 14 bolts (35 kg), 1.75 l of oil (7 cans); rates stay. A bill making 0 units
    // leaves the lines.
    lines[1].rate = 8;
    ASSERT_TRUE(RescaleChallanLines(lines, bases, 7, 2));
    EXPECT_EQ((QList<double>{lines[0].qty, lines[0].amount, lines[0].second.qty}), (QList<double>{14, 42, 35}));
    EXPECT_EQ((QList<double>{lines[1].qty, lines[1].amount, lines[1].second.qty}), (QList<double>{1.75, 14, 7}));
    // A third of a frame: the oil to its three decimals, the bolts to two.
    ASSERT_TRUE(RescaleChallanLines(lines, bases, 1, 3));
    EXPECT_EQ(lines[0].qty, 1.33);
    EXPECT_EQ(lines[1].qty, 0.167);
    const QList<StockLine> kept = lines;
    EXPECT_FALSE(RescaleChallanLines(lines, bases, 5, 0));
    EXPECT_EQ(lines, kept);
}

TEST_F(ProcessChallanTest, ConvertedQuantityTypedFollowsTheFactorOnlyWhenAsked)
{
    StockLine l = priced(1, kBolt, 4, 3, 10, 2);
    l.decimals = 3;
    l.second.factor = 2.5;
    const QString question = QStringLiteral("Do you want to convert first quantity as per conversion factor 2.5 ?");
    struct Case {
        double typed;
        int answer;
        bool accepted;
        double qty, second, amount;
    };
    for (const Case c : {Case{10, MsgYes, true, 4, 10, 12}, Case{11, MsgYes, true, 4.4, 11, 13.2},
                         Case{11, MsgNo, true, 4, 11, 12}, Case{0, MsgYes, false, 4, 10, 12}, Case{-2, MsgNo, false, 4, 10, 12}}) {
        messages.clear();
        if (c.typed > 0) // nothing is asked of a quantity refused
            messages.answer(c.answer);
        StockLine x = l;
        EXPECT_EQ(CommitChallanConvertedQty(x, c.typed), c.accepted) << c.typed;
        EXPECT_EQ((QList<double>{x.qty, x.second.qty, x.amount}), (QList<double>{c.qty, c.second, c.amount})) << c.typed;
        EXPECT_EQ(messages.texts(), c.typed > 0 ? QStringList{question} : QStringList{}) << c.typed;
    }
    // Without a factor there is nothing to convert by: nothing is asked, the typed quantity kept.
    l.second.factor = 0;
    messages.clear();
    EXPECT_TRUE(CommitChallanConvertedQty(l, 12));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(l.second.qty, 12);
    EXPECT_EQ(l.qty, 4);
    EXPECT_EQ(l.amount, 12);

    // The block: 10 frames are 5 crates; 5 typed asks nothing, 8 asked and Yes makes 16 frames.
    db::Error e;
    ChallanBomOutput out = ReadChallanBomOutput(ctx, kBom, kFrame, &e);
    ASSERT_FALSE(e);
    EXPECT_EQ(out.unit2Name, QStringLiteral("CRT"));
    EXPECT_EQ(out.unitSystem, QStringLiteral("2"));
    double qty = 10;
    messages.clear();
    EXPECT_TRUE(CommitBlockSecondQty(out, &qty, 5));
    EXPECT_TRUE(messages.texts().isEmpty());
    messages.answer(MsgYes);
    EXPECT_TRUE(CommitBlockSecondQty(out, &qty, 8));
    EXPECT_EQ(qty, 16);
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to convert first quantity as per conversion factor 0.5 ?"});
    out.factor = 0;
    messages.clear();
    EXPECT_TRUE(CommitBlockSecondQty(out, &qty, 3));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(qty, 16);
}

// Before the save each line meets the company's stock control (100 bolts in stock, 120 on the
// line) and a drawn line its balance, whatever the control.
TEST_F(ProcessChallanTest, LinesMeetTheStockControlAndTheirBalanceBeforeTheSave)
{
    auto setting = [&](const char* c) {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QStringLiteral("0000000") + QLatin1String(c), s.newId()});
    };
    auto shortChallan = [&] {
        StockDocument d = challan(false);
        d.lines[0].prdName = QStringLiteral("BOLT M8");
        d.lines[0].qty = 120;
        d.lines[0].amount = 360;
        return d;
    };
    struct Case {
        const char* mode;
        int answer;
        bool passes;
        const char* message;
    };
    for (const Case c : {Case{"1", MsgYes, false,
                              "Sorry, In 1 row for product BOLT M8  quantity in stock is 100.00 and quantity entered is 120.00, "
                              "hence can not be issued!"},
                         Case{"2", MsgNo, false, "In 1 row for product BOLT M8 quantity in stock is 100.00 and quantity is 120.\r"
                                                 "Do you want to issue more than stock?"},
                         Case{"2", MsgYes, true, "In 1 row for product BOLT M8 quantity in stock is 100.00 and quantity is 120.\r"
                                                 "Do you want to issue more than stock?"},
                         Case{"0", MsgYes, true, nullptr}}) {
        setting(c.mode);
        messages.clear();
        messages.answer(c.answer);
        StockDocument d = shortChallan();
        CheckFault fault;
        EXPECT_EQ(ValidateProcessChallan(d, ctx, false, &fault), c.passes) << c.mode;
        EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.mode;
        if (!c.passes) {
            EXPECT_EQ(fault.control, QStringLiteral("Fg"));
            EXPECT_EQ(fault.row, 1);
            EXPECT_EQ(fault.col, 5);
        }
    }

    setting("0");
    messages.clear();
    StockDocument d = challan(false);
    d.lines[1].prdName = QStringLiteral("CUTTING OIL");
    d.sttsId = QStringLiteral("2");
    d.lines[0].linkBalance = 20;
    d.lines[1].linkBalance = 2;
    EXPECT_FALSE(ValidateProcessChallan(d, ctx, false));
    EXPECT_EQ(messages.texts(), QStringList{"Sorry, In 2 row for product CUTTING OIL Quantity is becoming more than balance."});
}

// The issues follow the challan in the ledger: a new challan, a changed quantity, a removed line,
// a moved date and a delete each leave the ledger a full recalculation of the year gives.
TEST_F(ProcessChallanTest, TheLedgerFollowsNewEditedAndDeletedChallans)
{
    StockDocument d = challan(false);
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledger(), recalculated());
    EXPECT_EQ(rows("SELECT ROUND(BalQty, 6) FROM WTRate WHERE PrdId = 501 AND WTDate = '2024-06-10'"), QStringList{"-20"});

    // 20 bolts become 22.
    StockDocument e = loaded(d.spId);
    e.lines[0].qty = 22;
    e.lines[0].amount = 66;
    ASSERT_TRUE(saveThroughStore(e).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledger(), recalculated());
    EXPECT_EQ(rows("SELECT ROUND(BalQty, 6) FROM WTRate WHERE PrdId = 501 AND WTDate = '2024-06-10'"), QStringList{"-22"});

    // The oil line removed: its issue is taken back.
    e = loaded(d.spId);
    e.lines.removeAt(1);
    ASSERT_TRUE(saveThroughStore(e).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledger(), recalculated());
    EXPECT_TRUE(rows("SELECT BalQty FROM WTRate WHERE PrdId = 502").isEmpty());

    // Moved from the 10th to the 12th: nothing stays posted on the 10th.
    e = loaded(d.spId);
    e.docDate = QDate(2024, 6, 12);
    ASSERT_TRUE(saveThroughStore(e).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledger(), recalculated());
    EXPECT_EQ(rows("SELECT WTDate, ROUND(BalQty, 6) FROM WTRate WHERE PrdId = 501"), QStringList{"2024-06-12|-22"});

    e = loaded(d.spId);
    ASSERT_TRUE(remove(e).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
    EXPECT_TRUE(ledger().isEmpty());
}

// A challan drawn from another: each line takes its product's second unit; the save keeps the
// balance as the line's base, consumes the source and posts the issue.
TEST_F(ProcessChallanTest, ChallanDrawnFromAnotherKeepsItsBalanceAsBase)
{
    const qint64 link = addLink(s, 130, 130);
    StockDocument src = challan(false);
    ASSERT_TRUE(saveThroughStore(src).saved()) << messages.texts().join(u'\n').toStdString();
    const qint64 offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {src.spId, link}).toLongLong();

    LinkSelection sel;
    bool hasLines = false;
    for (const PendingProduct& p : PendingProducts(ctx, offer, &hasLines))
        sel.record(p, true);
    db::Error e;
    const QList<StockLine> lines = ChallanLinkedLines(ctx, LinkedDispatchLines(ctx.masters, sel.ticked()), &e);
    ASSERT_FALSE(e);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].second, (SecondUnitLine{50, 2, QStringLiteral("KGS"), 2.5, QString()}));
    EXPECT_EQ((QList<double>{lines[1].qty, lines[1].linkBalance, lines[1].second.qty}), (QList<double>{2.5, 2.5, 10}));

    StockDocument d = challan(false, QStringLiteral("2"));
    d.lines = lines;
    d.lines[0].qty = 15;
    d.lines[0].amount = 45;
    d.lines[0].second.qty = 37.5;
    d.sttsId = QStringLiteral("2");
    d.agQDefId = link;
    CheckFault fault;
    ASSERT_TRUE(ValidateProcessChallan(d, ctx, false, &fault)) << messages.texts().join(u'\n').toStdString();
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT SrNo, Qty, Qty4, Qty5, Unit2Id FROM SPDet WHERE SPId = %1 ORDER BY SrNo").arg(d.spId)),
              (QStringList{"1|15|20|37.5|2", "2|2.5|2.5|10|3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT SrNo, PrdId, Qty FROM LnkTrn3 ORDER BY SrNo")), (QStringList{"1|501|15", "2|502|2.5"}));
    EXPECT_EQ(ledger(), recalculated());
}

// A process-return GRN drawn from a real challan made from a bill: the crates it offered.
TEST_F(ProcessChallanTest, ProcessReturnDrawsTheOfferedOutputInTheBillsUnit)
{
    StockDocument d = challan(true);
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();
    const qint64 offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {d.spId}).toLongLong();
    EXPECT_EQ(OfferUnitSystem(ctx, offer), QStringLiteral("2"));

    LinkSelection sel;
    bool hasLines = false;
    for (const PendingProduct& p : PendingProducts(ctx, offer, &hasLines))
        sel.record(p, true);
    db::Error e;
    const QList<StockLine> lines = ProcessReturnLinkedLines(ctx, LinkedReceiptLines(ctx.masters, sel.ticked()), {}, &e);
    ASSERT_FALSE(e);
    ASSERT_EQ(lines.size(), 1);
    // 5 crates are 10 frames.
    EXPECT_EQ(lines[0].prdId, kFrame);
    EXPECT_EQ(lines[0].second.qty, 5);
    EXPECT_EQ(lines[0].linkBalance, 5);
    EXPECT_EQ(lines[0].qty3, 10);
}

} // namespace
