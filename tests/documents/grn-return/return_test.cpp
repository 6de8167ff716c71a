// The process-return GRN: a line converted both ways between its accepted and its converted
// quantity; drawn lines taking the unit system of their own source's bill; what they draw held to
// their balance as it is typed and again inside the save, where a second workstation drew first;
// and the rows of a save, shown, edited and deleted.

#include "documents/grn-return/returnkind.h"
#include "documents/store/linkrules.h"
#include "storefixture.h"
#include "support/workstations.h"

using namespace storetest;

namespace {

const QDate kSourceDay(2024, 4, 20);
const QDate kDay(2024, 5, 2);
constexpr qint64 kBill = 9;

class ReturnTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        addSecondUnits(s); // bolts 2.5 kilograms a piece, oil 4 litres a can
        // A bill counting its output in the second unit.
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId, BOM1Ext2) "
                       "VALUES (9, 1, 0, 'BM', 1, '2024-04-01', 502, 1, 1, '2')");
        link = addLink(s, 130, 126);
        addLink(s, 126); // its own offers
    }

    // A document standing in for a processing challan (kind 130) to the party, offering `qty` of
    // one product, made from `bill` (0 none). Its offer's key.
    qint64 source(const QString& number, qint64 prdId, double qty, qint64 bill)
    {
        StockDocument d = receipt(130, QStringLiteral("PC/"), number, kSourceDay);
        d.lines = {line(1, prdId, qty, qty, 0, qty)};
        EXPECT_TRUE(save(d, ctx).saved());
        s.year.exec("UPDATE SP SET File1Id = ? WHERE SPId = ?", {bill, d.spId});
        return s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {d.spId, link}).toLongLong();
    }

    // The lines a clerk draws ticking every pending product of the offers.
    QList<StockLine> drawn(const QList<qint64>& offers)
    {
        LinkSelection sel;
        for (qint64 offer : offers) {
            bool hasLines = false;
            for (const PendingProduct& p : PendingProducts(ctx, offer, &hasLines))
                sel.record(p, true);
        }
        db::Error e;
        const QList<StockLine> lines = ProcessReturnLinkedLines(ctx, LinkedReceiptLines(ctx.masters, sel.ticked()), {}, &e);
        EXPECT_FALSE(e) << e.description.toStdString();
        return lines;
    }

    StockDocument returned(const QList<StockLine>& lines)
    {
        StockDocument d = receipt(126, QStringLiteral("PR/"), QStringLiteral("1"), kDay);
        d.rules = processReturnKind().rules;
        d.lines = lines;
        for (int i = 0; i < d.lines.size(); ++i)
            d.lines[i].srNo = i + 1;
        return d;
    }
    StockDocument linked(const QList<StockLine>& lines)
    {
        StockDocument d = returned(lines);
        d.sttsId = QStringLiteral("2");
        d.agQDefId = link;
        return d;
    }
    SaveResult saveThroughStore(StockDocument& d)
    {
        CheckFault fault;
        if (!d.rules.validate(d, ctx, false, &fault))
            return SaveResult::refused(fault.control);
        return SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return StoreOf(a.rules).save(a, ctx); },
                                 QStringLiteral("(Saving document) "));
    }
    double pending(qint64 offer, qint64 prdId)
    {
        bool hasLines = false;
        for (const PendingProduct& p : PendingProducts(ctx, offer, &hasLines))
            if (p.prdId == prdId)
                return p.pending;
        return 0;
    }

    qint64 link = 0;
};

TEST_F(ReturnTest, DrawnFromTwoSourcesEachLineTakesItsOwnSourcesUnitSystem)
{
    const qint64 plain = source(QStringLiteral("1"), kBolt, 8, 0);  // no bill: pieces
    const qint64 billed = source(QStringLiteral("2"), kOil, 10, kBill); // the bill counts litres
    EXPECT_EQ(OfferUnitSystem(ctx, plain), QStringLiteral("1"));
    EXPECT_EQ(OfferUnitSystem(ctx, billed), QStringLiteral("2"));
    // A bill that names no unit system: the kind's own from its settings, else the first unit.
    s.masters.exec("UPDATE BOM1 SET BOM1Ext2 = '0' WHERE BOM1Id = 9");
    EXPECT_EQ(OfferUnitSystem(ctx, billed, QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(OfferUnitSystem(ctx, billed, QString()), QStringLiteral("1"));
    EXPECT_EQ(OfferUnitSystem(ctx, plain, QStringLiteral("2")), QStringLiteral("1"));
    s.masters.exec("UPDATE BOM1 SET BOM1Ext2 = '2' WHERE BOM1Id = 9");

    const QList<StockLine> lines = drawn({plain, billed});
    ASSERT_EQ(lines.size(), 2);
    // 8 pieces accepted are 20 kilograms; 10 litres offered are 2.5 cans accepted.
    EXPECT_EQ(lines[0].second, (SecondUnitLine{20, 2, QStringLiteral("KGS"), 2.5, QStringLiteral("1")}));
    EXPECT_EQ((QList<double>{lines[0].qty, lines[0].qty1, lines[0].qty2, lines[0].qty3, lines[0].linkBalance}),
              (QList<double>{8, 8, 0, 8, 8}));
    EXPECT_EQ(lines[1].second, (SecondUnitLine{10, 3, QStringLiteral("LTR"), 4, QStringLiteral("2")}));
    EXPECT_EQ((QList<double>{lines[1].qty, lines[1].qty1, lines[1].qty2, lines[1].qty3, lines[1].linkBalance}),
              (QList<double>{2.5, 2.5, 0, 2.5, 10}));

    StockDocument d = linked(lines);
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty1, Qty2, Qty3, Qty5, Unit2Id, UnitId FROM SPDet "
                   "WHERE SPId = (SELECT MAX(SPId) FROM SP) ORDER BY SrNo"),
              (QStringList{"1|501|8|8|0|8|20|2|1", "2|502|2.5|2.5|0|2.5|10|3|1"}));
    // Stock and the document's own offer move by the accepted quantity whatever the unit system.
    EXPECT_EQ(rows("SELECT SF2.PrdId, SF2.Qty FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF1.DocId = 126 ORDER BY SF2.SrNo"),
              (QStringList{"501|8", "502|2.5"}));
    EXPECT_EQ(rows("SELECT LnkNew2.PrdId, LnkNew2.Qty FROM LnkNew2 JOIN LnkNew1 ON LnkNew1.LnkNew1Id = LnkNew2.LnkNew1Id "
                   "WHERE LnkNew1.DocId = 126 ORDER BY LnkNew2.SrNo"),
              (QStringList{"501|8", "502|2.5"}));
    // One consumption head per source; each line draws in its source's unit.
    EXPECT_EQ(rows("SELECT TrnId FROM LnkTrn2 ORDER BY LnkTrn2Id").size(), 2);
    EXPECT_EQ(rows("SELECT LnkTrn3.SrNo, LnkTrn3.PrdId, LnkTrn3.Qty, LnkTrn2.DocNo FROM LnkTrn3 "
                   "JOIN LnkTrn2 ON LnkTrn2.LnkTrn2Id = LnkTrn3.LnkTrn2Id ORDER BY LnkTrn3.SrNo"),
              (QStringList{"1|501|8|1", "2|502|10|2"}));
    EXPECT_EQ(pending(plain, kBolt), 0);
    EXPECT_EQ(pending(billed, kOil), 0);

    // Shown again with its second unit; deleted, it offers both sources again.
    StockDocument shown;
    ASSERT_TRUE(StoreOf(d.rules).load(ctx, d.spId, shown, nullptr));
    ASSERT_EQ(shown.lines.size(), 2);
    EXPECT_EQ(shown.lines[0].second, (SecondUnitLine{20, 2, QStringLiteral("KGS"), 2.5, QString()}));
    EXPECT_EQ(shown.lines[1].second, (SecondUnitLine{10, 3, QStringLiteral("LTR"), 4, QString()}));
    EXPECT_EQ(shown.sttsId, QStringLiteral("2"));
    shown.rules = d.rules;
    ASSERT_TRUE(SaveInTransaction(ctx.year, [&] { return DeleteStockDocument(shown, ctx); }, QString()).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE DocId = 126"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3"), 0);
    EXPECT_EQ(pending(plain, kBolt), 8);
    EXPECT_EQ(pending(billed, kOil), 10);
}

TEST_F(ReturnTest, TypedDocumentKeepsItsConvertedQuantityThroughAnEdit)
{
    StockLine bolts = line(1, kBolt, 10, 10, 2, 8);
    bolts.second = {25, 2, QStringLiteral("KGS"), 2.5, QString()}; // typed, not 8 x 2.5
    StockLine oil = line(2, kOil, 1, 1, 0, 1);                     // no second unit chosen
    oil.decimals = 3;
    StockDocument d = returned({bolts, oil});
    ASSERT_TRUE(saveThroughStore(d).saved());
    EXPECT_EQ(rows("SELECT SrNo, Qty3, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"), (QStringList{"1|8|25|2", "2|1|0|0"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn1"), 0);

    StockDocument e;
    ASSERT_TRUE(StoreOf(d.rules).load(ctx, d.spId, e, nullptr));
    e.rules = d.rules;
    e.isNew = false;
    e.lines.removeLast();
    e.lines[0].second.qty = 20;
    ASSERT_TRUE(saveThroughStore(e).saved());
    EXPECT_EQ(rows("SELECT SrNo, Qty3, Qty5, Unit2Id FROM SPDet"), QStringList{"1|8|20|2"});
}

// The conversion as a clerk types it: factor 2.5, two decimals.
TEST_F(ReturnTest, ConvertedQuantityFollowsTheAcceptedOneAndLeadsItOnYes)
{
    ReturnQuantities r{{10, 10, 0, 10, 2}, 25, 2.5, QString(), 0};
    ASSERT_TRUE(CommitReturnAcceptedQty(r, 4));
    EXPECT_EQ((QList<double>{r.q.rejected, r.q.accepted, r.converted}), (QList<double>{6, 4, 10}));
    ASSERT_TRUE(CommitReturnRejectedQty(r, 3));
    EXPECT_EQ((QList<double>{r.q.accepted, r.converted}), (QList<double>{7, 17.5}));
    ASSERT_TRUE(CommitReturnChallanQty(r, 5)); // lowering the challan lowers what follows it
    EXPECT_EQ((QList<double>{r.q.received, r.q.rejected, r.q.accepted, r.converted}), (QList<double>{5, 0, 5, 12.5}));

    messages.answer(MsgYes);
    ASSERT_TRUE(CommitConvertedQty(r, 25));
    EXPECT_EQ((QList<double>{r.q.challan, r.q.received, r.q.rejected, r.q.accepted, r.converted}),
              (QList<double>{10, 10, 0, 10, 25}));
    EXPECT_EQ(messages.messages().last(),
              (Message{QStringLiteral("Do you want to convert first quantity as per conversion factor 2.5 ?"),
                       MsgYesNo | MsgQuestion, QStringLiteral("Confirmation question")}));
    messages.answer(MsgNo);
    ASSERT_TRUE(CommitConvertedQty(r, 30));
    EXPECT_EQ((QList<double>{r.q.accepted, r.converted}), (QList<double>{10, 30}));
    EXPECT_FALSE(CommitConvertedQty(r, 0));

    // A product without a factor: the converted quantity stays 0 and cannot lead on Yes.
    ReturnQuantities none{{4, 4, 0, 4, 2}, 0, 0, QString(), 0};
    ASSERT_TRUE(CommitReturnAcceptedQty(none, 3));
    EXPECT_EQ(none.converted, 0);
    messages.clear();
    messages.answer(MsgYes);
    EXPECT_FALSE(CommitConvertedQty(none, 12));
    EXPECT_EQ(none.q.accepted, 3);
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Conversion factor of this product is zero. First quantity can not be converted."));
}

// What a drawn line takes passes its balance: refused at entry in either unit, the challan
// quantity excepted, and by the checks before the save.
TEST_F(ReturnTest, OverBalanceQuantityIsRefusedAtEntry)
{
    const QString over = QStringLiteral("Quantity can not be more than balance quantity loaded from linked document.");
    // First unit: balance 8 pieces.
    ReturnQuantities first{{8, 8, 0, 8, 0}, 20, 2.5, QStringLiteral("1"), 8};
    ASSERT_TRUE(CommitReturnChallanQty(first, 10)); // the processor's challan may say more
    ASSERT_TRUE(CommitReturnReceivedQty(first, 10));
    messages.clear();
    EXPECT_FALSE(CommitReturnAcceptedQty(first, 9));
    EXPECT_FALSE(CommitReturnRejectedQty(first, 1)); // accepted 9
    messages.answer(MsgYes);
    EXPECT_FALSE(CommitConvertedQty(first, 25)); // 10 pieces
    EXPECT_EQ(messages.texts().filter(over).size(), 3);
    EXPECT_EQ(first.q.accepted, 8);
    EXPECT_TRUE(CommitReturnRejectedQty(first, 2));

    // Second unit: balance 10 litres, 4 to a can.
    ReturnQuantities second{{2.5, 2.5, 0, 2.5, 3}, 10, 4, QStringLiteral("2"), 10};
    messages.answer(MsgNo);
    EXPECT_FALSE(CommitConvertedQty(second, 10.5));
    ASSERT_TRUE(CommitReturnChallanQty(second, 3));
    ASSERT_TRUE(CommitReturnReceivedQty(second, 3));
    EXPECT_FALSE(CommitReturnAcceptedQty(second, 2.6)); // 10.4 litres
    EXPECT_TRUE(CommitReturnAcceptedQty(second, 2));
    EXPECT_EQ(second.converted, 8);

    // The checks before the save hold the drawn lines too.
    const qint64 billed = source(QStringLiteral("2"), kOil, 10, kBill);
    QList<StockLine> lines = drawn({billed});
    ASSERT_EQ(lines.size(), 1);
    lines[0].second.qty = 11;
    StockDocument d = linked(lines);
    messages.clear();
    EXPECT_FALSE(saveThroughStore(d).saved());
    EXPECT_EQ(messages.texts(), QStringList{over});
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE DocId = 126"), 0);
}

TEST_F(ReturnTest, SecondUnitDrawOfAProductWithoutFactorIsLeftOut)
{
    s.masters.exec("UPDATE PrdMst SET UnitConv = 0 WHERE PrdId = 502");
    const qint64 billed = source(QStringLiteral("2"), kOil, 10, kBill);
    EXPECT_TRUE(drawn({billed}).isEmpty());
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Conversion factor of CUTTING OIL is zero. It can not be loaded from the linked document."));
}

// A second workstation draws 4 of the 10 litres after this one has drawn all 10 on its screen:
// this save is refused inside its transaction and leaves nothing behind.
TEST_F(ReturnTest, DrawOfAnotherWorkstationCommittedFirstRefusesTheSave)
{
    const qint64 billed = source(QStringLiteral("2"), kOil, 10, kBill);
    StockDocument d = linked(drawn({billed}));
    const QStringList before = storeRows(s.year);

    const auto runs = testsupport::raceProbes(
        s, QStringLiteral("palmor_docsave_probe"),
        {{s.folder(), s.yearFile(), QStringLiteral("draw"), QString::number(billed), QStringLiteral("4"),
          QStringLiteral("168"), QStringLiteral("2024-05-01")}});
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs[0].status, 0) << runs[0].output.toStdString();
    EXPECT_EQ(pending(billed, kOil), 6);
    const QStringList afterOther = storeRows(s.year);
    EXPECT_NE(afterOther, before);

    messages.clear();
    EXPECT_FALSE(saveThroughStore(d).saved()); // the entry check passes: the screen saw 10
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Quantity of CUTTING OIL is more than the pending quantity 6 of the linked document.")});
    EXPECT_EQ(storeRows(s.year), afterOther);

    // Drawing what is left goes through.
    d.lines[0].second.qty = 6;
    d.lines[0].linkBalance = 6;
    d.lines[0].qty = d.lines[0].qty1 = d.lines[0].qty3 = 1.5;
    ASSERT_TRUE(saveThroughStore(d).saved()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(pending(billed, kOil), 0);
}

} // namespace
