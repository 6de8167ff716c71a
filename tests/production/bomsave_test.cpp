// The saves of production with a bill of materials: the rows of an issue and of a receipt, the
// receipt's automatic issue exploded over every level of its bill (made, rewritten in place,
// removed with its receipt), a bill that reaches itself refused, and a fault anywhere leaving the
// year file as it was.

#include "production/bomentry.h"
#include "production/bomsave.h"
#include "production/pdnkinds.h"
#include "production/productionfixture.h"
#include "production/productiondelete.h"
#include "production/wip.h"

#include <functional>
#include <limits>

using namespace storetest;

namespace {

// kP is the top output, and kS to kU serve as inputs and as the outputs of sub-bills.
constexpr qint64 kP = 701; // the finished product
constexpr qint64 kS = 702;
constexpr qint64 kR = 703;
constexpr qint64 kT = 704;
constexpr qint64 kU = 705;
// Every test document is dated this day, which shows as 15/05/2024 in the batch question.
const QDate kMay15(2024, 5, 15);

// One bill: a BOM1 header that makes opQty of output, plus one BOM2 row per (input product,
// quantity per bill).
struct BillSpec {
    qint64 id;
    qint64 output;
    double opQty;
    QList<std::pair<qint64, double>> inputs;
};

class BomSaveTest : public pdntest::ProductionTest {
protected:
    void SetUp() override
    {
        // Puts the five products into PrdMst with a two-letter code, then turns the automatic
        // issue on by default.
        StoreTest::SetUp();
        for (const auto& [id, name] : {std::pair{kP, "PUMP SET"}, std::pair{kS, "SHAFT"}, std::pair{kR, "RING"},
                                       std::pair{kT, "TUBE"}, std::pair{kU, "UREA"}})
            s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (?, 1, ?, ?, 1, '010')",
                           {id, QString::fromLatin1(name), QString::fromLatin1(name).left(2)});
        autoIssue(true);
    }
    void bills(const QList<BillSpec>& specs)
    {
        // Lines are deleted before headers, and the given bills fully replace the old ones.
        s.masters.exec("DELETE FROM BOM2");
        s.masters.exec("DELETE FROM BOM1");
        for (const BillSpec& b : specs) {
            // The bill's DocNo equals its id, so bill 1 is named "BM1" and bill 2 "BM2" in remarks
            // and messages.
            s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                           "VALUES (?, 1, 0, 'BM', ?, '2024-04-01', ?, ?, 1)",
                           {b.id, b.id, b.output, b.opQty});
            int sr = 0;
            // SrNo counts from 1 in each bill. Every input is unit 2 at rate 7.5.
            for (const auto& [input, qty] : b.inputs)
                s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, ?, 2, 7.5)",
                               {b.id, ++sr, input, qty});
        }
    }
    // Writes Set1 as "20" for on and "00" for off into the single SysSet row with NewId 1.
    void autoIssue(bool on) { s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (1, ?)", {on ? "20" : "00"}); }
    StockDocument doc(int kind, const QString& number, const QList<StockLine>& lines = {})
    {
        StockDocument d;
        d.docId = kind;
        d.rules = productionKind(kind)->rules;
        // Prefix "PB" with number "1" gives the "No. PB1" quoted in the automatic issue's remark.
        d.docPref = QStringLiteral("PB");
        d.docNo = number;
        d.docDate = kMay15;
        d.partyId = kParty;
        d.docRmk = QStringLiteral("batch run");
        d.lines = lines;
        return d;
    }
    BomBlock block(qint64 bom1Id, double opQty, double batchSize, const QString& batchNo = QStringLiteral("B-7"))
    {
        BomBlock b;
        b.bom1Id = bom1Id;
        b.outputId = kP;
        // Produced quantity is the bill's output per batch times the batch count. For example,
        // block(1, 10, 2.5) gives 25 of kP at rate 40.
        b.qty = opQty * batchSize;
        b.outputUnitId = 1;
        b.rate = 40;
        b.batchSize = batchSize;
        b.batchNo = batchNo;
        b.produced = b.qty;
        // One unit rejected shows as Qty2 = 1 on the written lines.
        b.rejected = 1;
        return b;
    }
    SaveResult save(StockDocument& d, const BomBlock& b)
    {
        return SaveInTransaction(ctx.year, d, [&](StockDocument& attempt) {
            // Kind 182 is a receipt and is saved with its automatic issue. Any other kind goes
            // through the issue save. Both run inside SaveInTransaction.
            return attempt.docId == 182 ? SaveReceiptWithBOM(attempt, b, ctx) : SaveIssueWithBOM(attempt, b, ctx);
        }, QStringLiteral("(Saving document) "));
    }
    QStringList exploded(qint64 bom1Id, double batchSize)
    {
        db::Error e;
        // A database error fails the test. A bill refused by the explosion shows as a trailing
        // "refused" entry, not as an error.
        const Explosion x = ExplodeBom(ctx, BomById(s.masters, bom1Id), batchSize, &e);
        EXPECT_FALSE(e);
        QStringList out;
        for (const ExplodedLine& l : x.lines)
            out << QStringLiteral("%1 %2 %3").arg(l.prdId).arg(l.qty).arg(l.bom1Id);
        if (x.refused)
            out << QStringLiteral("refused");
        return out;
    }
    QStringList allRows() const { return pdntest::productionRows(s.year); }
    static StockLine input(int srNo, qint64 prdId, double qty)
    {
        StockLine l = line(srNo, prdId, qty, 0, 0, 0);
        l.rate = 7.5;
        // The amount uses the same 7.5 as the bills' input rate, so the issue's amount is never
        // zero.
        l.amount = qty * 7.5;
        return l;
    }
};

// Level by level, first the receipt bill's inputs for the batches, below that the parent's
// quantity over the sub-bill's output quantity, fractions kept to the input's decimals.
TEST_F(BomSaveTest, TheExplosionIssuesEveryLevelAgainstHandComputedQuantities)
{
    struct Case {
        const char* name;
        QList<BillSpec> bills;
        double batchSize;
        QStringList expected; // product, quantity, bill
    } cases[] = {
        {"two levels", {{1, kP, 1, {{kS, 2}, {kR, 1}}}, {2, kS, 1, {{kT, 3}}}}, 1, {"702 2 1", "703 1 1", "704 6 2"}},
        {"batch 1.5", {{1, kP, 1, {{kS, 2}, {kR, 1}}}, {2, kS, 1, {{kT, 3}}}}, 1.5, {"702 3 1", "703 1.5 1", "704 9 2"}},
        {"fraction carried down", {{1, kP, 1, {{kS, 2}, {kR, 1}}}, {2, kS, 1, {{kT, 3}}}}, 1.25,
         {"702 2.5 1", "703 1.25 1", "704 7.5 2"}},
        {"sub-bill makes two", {{1, kP, 1, {{kS, 2}, {kR, 1}}}, {2, kS, 2, {{kT, 3}}}}, 1, {"702 2 1", "703 1 1", "704 3 2"}},
        {"three levels, outputs above one, fractional inputs",
         {{1, kP, 4, {{kS, 0.5}, {kR, 2}}}, {2, kS, 3, {{kT, 1.5}, {kU, 0.2}}}, {3, kT, 8, {{kU, 2.4}}}},
         2,
         {"702 1 1", "703 4 1", "704 0.5 2", "705 0.07 2", "705 0.15 3"}},
        {"bill without lines ends its branch", {{1, kP, 1, {{kS, 2}}}, {2, kS, 1, {}}}, 1, {"702 2 1"}},
        {"receipt bill without lines", {{1, kP, 1, {}}}, 1, {}},
    };
    // bills() replaces every bill before each case, so cases never see each other's sub-bills.
    for (const Case& c : cases) {
        bills(c.bills);
        EXPECT_EQ(exploded(1, c.batchSize), c.expected) << c.name;
    }
}

TEST_F(BomSaveTest, AnIssueWritesTheBlockInItsHeaderAndOnEveryLine)
{
    bills({{1, kP, 5, {{kS, 2}, {kR, 1}, {kT, 0.5}}}});
    // The apostrophe checks that the value is quoted properly on write. An issue keeps all 23
    // characters on its lines, while a receipt cuts to 20.
    const QString batch = QStringLiteral("LOT'2024-05/AB-99887766"); // 23 characters, an apostrophe
    BomBlock b = block(1, 5, 2, batch);
    // One bill quantity per issue line, in line order. It comes back as Qty4.
    b.lineBomQtys = {2, 1, 0.5};
    StockDocument d = doc(181, QStringLiteral("1"), {input(1, kS, 4), input(2, kR, 2), input(3, kT, 1)});
    ASSERT_TRUE(save(d, b).saved()) << messages.texts().join('\n').toStdString();

    // The header carries the output product 701, rate 40, batch size 2 and produced quantity 10 (5
    // per batch × 2).
    EXPECT_EQ(rows("SELECT DocId, Act1Id, Grp1Id, Act2Id, TOTRate, TOTVal, AmtRct, File1Id FROM SP"),
              QStringList({"181|101|5|701|40|2|10|1"}));
    // Every line repeats the produced quantity 10 and the rejected 1, carries its own bill
    // quantity, and ends with the full batch number.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty3, Qty4, SPDetExt FROM SPDet ORDER BY SrNo"),
              QStringList({"1|702|4|7.5|10|1|0|2|" + batch, "2|703|2|7.5|10|1|0|1|" + batch,
                           "3|704|1|7.5|10|1|0|0.5|" + batch}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, SF2Ext FROM SF2 ORDER BY SrNo"),
              QStringList({"1|702|4|", "2|703|2|", "3|704|1|"}));
    // Both the store and the WIP headers get party 0, not the document's party.
    EXPECT_EQ(rows("SELECT PartyId FROM SF1 UNION ALL SELECT PartyId FROM PSF1"), QStringList({"0", "0"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, PSF2Ext FROM PSF2 ORDER BY SrNo"),
              QStringList({"1|702|4|", "2|703|2|", "3|704|1|"}));
    // A ledger replayed from stored rows must match the ledger the save kept.
    EXPECT_EQ(ledger(), recalculated()); // its stock lines count in the ledger's replay
}

TEST_F(BomSaveTest, AReceiptWritesItsOutputAndItsAutomaticIssueEditedInPlaceAndDeletedWithIt)
{
    // 10 units of P from 4 of S; S from R.
    bills({{1, kP, 10, {{kS, 4}}}, {2, kS, 2, {{kR, 3}}}});
    const QString batch = QStringLiteral("BATCH-0123456789-XYZ-22"); // 23 characters
    StockDocument d = doc(182, QStringLiteral("1"));
    ASSERT_TRUE(save(d, block(1, 10, 2.5, batch)).saved()) << messages.texts().join('\n').toStdString();

    // The receipt's own lines keep only the first 20 characters of the batch.
    const QString cut = batch.left(20);
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, Qty1, Qty2, PrdExt3, SPDetExt FROM SPDet WHERE SPId = ?", {d.spId}),
              QStringList({"1|701|25|1|40|25|1|1|" + cut}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, SF2Ext, BatchSize FROM SF2 WHERE SF1Id = ?", {d.sf1Id}),
              QStringList({"1|701|25|" + cut + "|2.5"}));
    const ProductionTies ties = TiesOfDocument(s.year, d.spId);
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, PSF2Ext FROM PSF2 WHERE PSF1Id = ?", {ties.wipHeaderId}),
              QStringList({"1|702|10|" + cut}));

    // The automatic issue is found from the receipt's SPId and kind.
    const qint64 issue = AutomaticIssueOf(s.year, d.spId, 182);
    ASSERT_GT(issue, 0);
    // It numbers like the receipt but with prefix "Auto", and carries batch size 2.5 and quantity
    // 25.
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocNo, Grp1Id, Act1Id, Act2Id, TOTRate, TOTVal, AmtRct, File1Id, DocRmk FROM SP "
                   "WHERE SPId = ?",
                   {issue}),
              QStringList({"181|Auto|1|5|101|701|40|2.5|25|1|This is automatic generated entry by 'Receipt from "
                           "production-BOM' No. PB1"}));
    // S: 2.5 batches x 4; R below it: 10 / 2 x 3.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, DRemark, SPDetExt FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {issue}),
              QStringList({"1|702|10|BOM: BM1,PUMP SET(10)|" + (batch + ' ').left(20),
                           "1|703|15|BOM: BM2,SHAFT(2)|" + (batch + ' ').left(20)}));
    const ProductionTies issueTies = TiesOfDocument(s.year, issue);
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, SF2Ext FROM SF2 WHERE SF1Id = ?", {issueTies.storeHeaderId}),
              QStringList({"1|702|10|" + cut, "1|703|15|" + cut}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, PSF2Ext FROM PSF2 WHERE PSF1Id = ?", {issueTies.wipHeaderId}),
              QStringList({"1|702|10|" + cut, "1|703|15|" + cut}));
    EXPECT_EQ(ledger(), recalculated());

    // The edit rewrites the automatic issue in place, its lines anew.
    StockDocument edit = reread(d);
    // A resave at batch 1 gives S 1×4 = 4 and R 4/2×3 = 6, and the short batch "B2" gains its
    // trailing space.
    ASSERT_TRUE(save(edit, block(1, 10, 1, QStringLiteral("B2"))).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(AutomaticIssueOf(s.year, d.spId, 182), issue);
    EXPECT_EQ(rows("SELECT PrdId, Qty, SPDetExt FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {issue}),
              QStringList({"702|4|B2 ", "703|6|B2 "}));
    // Only the receipt and its issue exist, so the edit made no second issue.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 2);

    // Deleting the receipt removes every production row, including its issue's.
    ASSERT_TRUE(remove(reread(d)).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(allRows().isEmpty()) << allRows().join('\n').toStdString();
}

// The automatic issue gone by the rule's delete (the window refuses it) frees its key; a hand issue
// with a bill that takes it is not the receipt's, through the receipt's next save and its delete.
TEST_F(BomSaveTest, AHandIssueOnTheKeyOfADeletedAutomaticIssueIsNotTheReceipts)
{
    bills({{1, kP, 10, {{kS, 4}}}, {2, kS, 2, {{kR, 3}}}});
    StockDocument d = doc(182, QStringLiteral("1"));
    ASSERT_TRUE(save(d, block(1, 10, 1)).saved());
    const qint64 freed = AutomaticIssueOf(s.year, d.spId, 182);
    ASSERT_GT(freed, 0);
    StockDocument automatic = pdntest::storedDocument(ctx, freed);
    // The issue is deleted under the issue kind's rules, the way a deletion the window refuses
    // would run.
    automatic.rules = productionKind(181)->rules;
    ASSERT_TRUE(remove(automatic).saved());
    // The tie from receipt to issue is gone with the issue, so no System rows remain.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0);

    BomBlock ib = block(1, 10, 1);
    ib.lineBomQtys = {4};
    StockDocument hand = doc(181, QStringLiteral("1"), {input(1, kS, 4)});
    hand.docPref = QStringLiteral("HB");
    ASSERT_TRUE(save(hand, ib).saved());
    // The hand issue takes the SPId the deleted automatic issue freed.
    ASSERT_EQ(hand.spId, freed);
    const QStringList handRows = pdntest::documentRows(s.year, hand.spId);
    // The hand issue is not treated as automatic, so changes to it are allowed.
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, hand.spId, 181));

    StockDocument e = reread(d);
    ASSERT_TRUE(save(e, block(1, 10, 2)).saved()) << messages.texts().join('\n').toStdString();
    const qint64 remade = AutomaticIssueOf(s.year, d.spId, 182);
    // The receipt's resave makes a new automatic issue with a higher id instead of taking over the
    // hand issue. Its AmtRct is 10 × 2 batches = 20.
    EXPECT_GT(remade, hand.spId);
    EXPECT_EQ(rows("SELECT DocPref, DocNo, AmtRct FROM SP WHERE SPId = ?", {remade}), QStringList({"Auto|1|20"}));
    EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows);

    ASSERT_TRUE(remove(reread(d)).saved());
    EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows);
    // Deleting the receipt leaves only the hand issue in SP.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 1);
    EXPECT_EQ(ledger(), recalculated());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(BomSaveTest, WithoutTheSettingOrABillTheReceiptWritesNoIssueLines)
{
    bills({{1, kP, 10, {{kS, 4}}}});
    autoIssue(false);
    StockDocument d = doc(182, QStringLiteral("1"));
    ASSERT_TRUE(save(d, block(1, 10, 1)).saved());
    // With the setting off, the receipt has no automatic issue at all.
    EXPECT_EQ(AutomaticIssueOf(s.year, d.spId, 182), 0);

    autoIssue(true);
    StockDocument e = doc(182, QStringLiteral("2"));
    // Bill id 0 means no bill was picked: an issue header is still written, but with no lines.
    ASSERT_TRUE(save(e, block(0, 10, 1)).saved());
    const qint64 issue = AutomaticIssueOf(s.year, e.spId, 182);
    ASSERT_GT(issue, 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet WHERE SPId = ?", {issue}), 0);
}

// A receipt of output whose automatic issue would take nothing for it (no batch size, or one not
// above 0) is refused naming the batch size, with the year file as it was; where the receipt issues
// nothing from a bill (the setting off, no bill picked) no batch size is asked for.
TEST_F(BomSaveTest, AReceiptWhoseIssueWouldTakeNothingIsRefusedForItsBatchSize)
{
    bills({{1, kP, 10, {{kS, 4}}}, {2, kS, 2, {{kR, 3}}}});
    struct Case {
        const char* name;
        bool setting;
        qint64 bom1Id;
        double batchSize;
        bool saved;
    } cases[] = {
        {"no batch size", true, 1, 0, false},
        {"batch size below 0", true, 1, -1, false},
        {"batch size not a number", true, 1, std::numeric_limits<double>::quiet_NaN(), false},
        {"batch size beyond every number", true, 1, std::numeric_limits<double>::infinity(), false},
        {"setting off", false, 1, 0, true},
        {"no bill", true, 0, 0, true},
        {"batch size", true, 1, 0.5, true},
    };
    int number = 0;
    qint64 last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        autoIssue(c.setting);
        BomBlock b = block(c.bom1Id, 10, c.batchSize);
        // The produced quantity stays 7 in every case, so only the batch size decides refusal.
        b.qty = b.produced = 7; // the produced quantity typed, whatever the batch size
        b.rejected = 0;
        // Each case saves a new receipt under its own number.
        StockDocument d = doc(182, QString::number(++number));
        const QStringList before = allRows();
        messages.clear();
        const SaveResult r = save(d, b);
        EXPECT_EQ(r.saved(), c.saved);
        if (c.saved) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
            last = d.spId;
            continue;
        }
        // The refusal names the batch size box, so the window can focus it.
        EXPECT_EQ(r.field, "txtBatchSize");
        EXPECT_EQ(messages.texts(), QStringList{"Please enter the Batch Size: the automatic issue takes the materials of "
                                                "the bill for that many batches."});
        // A refused save leaves every production row as it was.
        EXPECT_EQ(allRows(), before);
    }
    // The last receipt: half a batch of S, and R for that below it.
    const qint64 issue = AutomaticIssueOf(s.year, last, 182);
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {issue}),
              QStringList({"702|2", "703|3"}));
}

TEST_F(BomSaveTest, ABillThatReachesItselfIsRefusedWithTheYearFileUnchanged)
{
    // The first set loops P → S → P. The second loops S → T → S, below a top bill that does not
    // loop.
    const QList<BillSpec> cycles[] = {
        {{1, kP, 1, {{kS, 1}}}, {2, kS, 1, {{kR, 1}, {kP, 1}}}},
        {{1, kP, 1, {{kS, 1}, {kR, 1}}}, {2, kS, 1, {{kT, 2}}}, {3, kT, 1, {{kS, 1}}}},
    };
    // The product where each loop closes is the one the message must name.
    const char* names[] = {"PUMP SET", "SHAFT"};
    for (int i = 0; i < 2; ++i) {
        bills(cycles[i]);
        const QStringList before = allRows();
        StockDocument d = doc(182, QString::number(i + 1));
        messages.clear();
        EXPECT_FALSE(save(d, block(1, 1, 1)).saved());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.texts().first().contains(QLatin1String(names[i]))) << messages.texts().first().toStdString();
        EXPECT_EQ(allRows(), before);
    }
}

// Bills come from outside the program: one whose output or input quantity is no number above 0, or
// whose inputs scaled to the batch are too large for a number, is refused at whatever level it
// stands, naming the bill, before anything is written.
TEST_F(BomSaveTest, ABillWithAnImpossibleQuantityIsRefusedAtEveryLevel)
{
    // Each bad value is tried as an output and as an input quantity, in the receipt's bill and in
    // a sub-bill.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Place {
        const char* name;
        bool output;
        std::function<QList<BillSpec>(double)> bills;
        const char* named;
    } places[] = {
        {"receipt bill's output", true, [](double v) { return QList<BillSpec>{{1, kP, v, {{kS, 2}}}, {2, kS, 1, {{kT, 3}}}}; }, "BM1"},
        {"receipt bill's input", false, [](double v) { return QList<BillSpec>{{1, kP, 1, {{kS, v}}}, {2, kS, 1, {{kT, 3}}}}; }, "BM1"},
        {"sub-bill's output", true, [](double v) { return QList<BillSpec>{{1, kP, 1, {{kS, 2}}}, {2, kS, v, {{kT, 3}}}}; }, "BM2"},
        {"sub-bill's input", false, [](double v) { return QList<BillSpec>{{1, kP, 1, {{kS, 2}}}, {2, kS, 1, {{kT, v}}}}; }, "BM2"},
    };
    int number = 0;
    for (const Place& p : places)
        for (const double v : {-3.0, 0.0, inf, -inf, nan, 1e308}) {
            // A huge output quantity divides the inputs down, so it is no fault.
            if (p.output && v == 1e308)
                continue; // a large output only makes the inputs small
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(v));
            bills(p.bills(v));
            // The explosion alone refuses the bill before any save is tried.
            EXPECT_EQ(exploded(1, 2), QStringList{"refused"});
            const QStringList before = allRows();
            StockDocument d = doc(182, QString::number(++number));
            messages.clear();
            EXPECT_EQ(save(d, block(1, 1, 2)).outcome, SaveResult::Refused);
            ASSERT_EQ(messages.texts().size(), 1);
            // The message begins with the bill's name, such as "Bill of materials BM2 ", so a
            // fault in a sub-bill names that sub-bill.
            EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Bill of materials ") + QLatin1String(p.named) + u' '))
                << messages.texts().first().toStdString();
            EXPECT_EQ(allRows(), before);
        }
}

// A fault at any statement of a save or a delete, a read or a write, leaves the year file as it
// was, with one message.
TEST_F(BomSaveTest, AFaultAtAnyStatementLeavesTheYearFileAsItWas)
{
    bills({{1, kP, 10, {{kS, 4}, {kR, 1}}}, {2, kS, 2, {{kT, 3}}}});
    StockDocument stored = doc(182, QStringLiteral("1"));
    ASSERT_TRUE(save(stored, block(1, 10, 2)).saved());
    // The issue is stored at batch 1 with its bill quantity per line, and the receipt at batch 2.
    BomBlock ib = block(1, 10, 1);
    ib.lineBomQtys = {4, 1};
    StockDocument issue = doc(181, QStringLiteral("1"), {input(1, kS, 4), input(2, kR, 1)});
    ASSERT_TRUE(save(issue, ib).saved());

    // fault.n counts down once before each insert, update or delete on the tables below, and the
    // write aborts when it reaches 0. Starting at -1, it never reaches 0.
    s.year.exec("CREATE TEMP TABLE fault (n INTEGER)");
    s.year.exec("INSERT INTO fault VALUES (-1)");
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "PSF1", "PSF2", "System"})
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_GE(s.year.exec(QStringLiteral("CREATE TEMP TRIGGER fault_%1_%2 BEFORE %2 ON main.%1 BEGIN "
                                                 "UPDATE fault SET n = n - 1; "
                                                 "SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT n FROM fault) = 0; END")
                                      .arg(QLatin1String(t), QLatin1String(op))),
                      0);
    StatementRefusal refusal({s.year, s.masters, s.settings});
    // Two ways to fail the nth statement: the trigger countdown catches writes to the year file,
    // and StatementRefusal takes the three connections. Both are set back with -1.
    const std::function<void(int)> arms[] = {
        [&](int n) { s.year.exec("UPDATE fault SET n = ?", {n}); },
        [&](int n) { refusal.arm(n); },
    };
    const StockDocument edit = reread(stored);
    const StockDocument fresh = doc(182, QStringLiteral("2"));
    StockDocument issueEdit = reread(issue);
    issueEdit.lines[0].qty = 8;
    // The issue edit also changes the batch size to 2, on top of the quantity of 8.
    ib.batchSize = 2;
    const BomBlock rb = block(1, 10, 3, QStringLiteral("B9"));
    struct Case {
        const char* name;
        std::function<SaveResult(StockDocument&)> run;
        const StockDocument* doc;
    } cases[] = {
        {"receipt edit", [&](StockDocument& d) { return save(d, rb); }, &edit},
        {"new receipt", [&](StockDocument& d) { return save(d, rb); }, &fresh},
        {"issue edit", [&](StockDocument& d) { return save(d, ib); }, &issueEdit},
        {"receipt delete", [&](StockDocument& d) { return remove(d); }, &edit},
    };
    for (const auto& arm : arms)
        for (const Case& c : cases) {
            // The outer transaction is rolled back after each case, so every case and every arm
            // starts from the same rows.
            db::Transaction outer(s.year);
            ASSERT_TRUE(outer.active());
            const QStringList before = allRows();
            int faults = 0;
            // n rises until the run gets past every armed statement and saves. Each failed run
            // must leave exactly one message and the same rows. The cap of 600 stops a save that
            // never succeeds.
            for (int n = 1;; ++n) {
                arm(n);
                // Each run starts from a fresh copy, so an attempt that failed partway never feeds
                // the next.
                StockDocument attempt = *c.doc;
                messages.clear();
                const bool saved = c.run(attempt).saved();
                arm(-1);
                if (saved)
                    break;
                ++faults;
                ASSERT_EQ(messages.messages().size(), 1) << c.name << " " << n;
                ASSERT_EQ(allRows(), before) << c.name << ": fault at " << n;
                ASSERT_LT(n, 600);
            }
            // A delete runs fewer statements than a save.
            EXPECT_GT(faults, std::string_view(c.name).ends_with("delete") ? 5 : 10) << c.name;
            // The run that got through must have changed the rows, or the faults proved nothing.
            EXPECT_NE(allRows(), before) << c.name;
            EXPECT_TRUE(outer.rollback());
        }
}

// Through the kinds' store: the block goes with the document and comes back with it.
TEST_F(BomSaveTest, TheKindsStoreSavesAndReadsBackTheBlock)
{
    bills({{1, kP, 5, {{kS, 2}, {kR, 1}}}});
    for (int kind : {181, 182}) {
        BomBlock b = block(1, 5, 2, QStringLiteral("LOT'9"));
        // Only the issue kind carries per-line bill quantities. The receipt has no lines.
        if (kind == 181)
            b.lineBomQtys = {2, 1};
        StockDocument d = doc(kind, QStringLiteral("3"), kind == 181 ? QList<StockLine>{input(1, kS, 4), input(2, kR, 2)}
                                                                     : QList<StockLine>{});
        d.sections.set(b);
        // The store comes from the kind's rules, not from the direct BOM save calls.
        const DocumentStore& store = StoreOf(d.rules);
        ASSERT_TRUE(SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return store.save(a, ctx); },
                                      QStringLiteral("(Saving document) "))
                        .saved())
            << messages.texts().join('\n').toStdString();
        StockDocument read;
        read.docId = kind;
        ASSERT_TRUE(store.load(ctx, d.spId, read, nullptr)) << kind;
        const BomBlock* back = read.sections.get<BomBlock>();
        ASSERT_TRUE(back) << kind;
        // The block read back must equal the one saved, field by field.
        EXPECT_EQ(*back, b) << kind;
    }
}

// The checks before the save, in their order; a batch number used before by a document of the kind
// is asked about on a new document only, naming the earlier date.
TEST_F(BomSaveTest, TheChecksAskAboutABatchNumberUsedBefore)
{
    bills({{1, kP, 5, {{kS, 2}}}});
    // Stored in lower case, so the reuse cases below show that the match ignores case and
    // surrounding spaces.
    BomBlock b = block(1, 5, 1, QStringLiteral("b-7"));
    b.lineBomQtys = {2};
    StockDocument stored = doc(181, QStringLiteral("1"), {input(1, kS, 2)});
    ASSERT_TRUE(save(stored, b).saved());

    struct Case {
        const char* name;
        int kind;
        QString batch;
        QList<StockLine> lines;
        bool isNew;
        int answer; // to the question, where one comes
        bool valid;
        QStringList said;
        QString fault;
    } cases[] = {
        {"no lines", 181, "X", {}, true, 0, false, {"Please select at least one product."}, "Fg"},
        {"no amount", 181, "X", {line(1, kS, 2, 0, 0, 0)}, true, 0, false, {"Amount can not be zero."}, "Fg"},
        {"no batch", 181, "  ", {input(1, kS, 2)}, true, 0, false, {"Please Enter Batch No!"}, "txtBatchNo"},
        {"reused, No", 181, " B-7 ", {input(1, kS, 2)}, true, MsgNo, false,
         {"To this Batch No ' B-7 ' material is already dispatched on date 15/05/2024. Do you want to continue?"}, "txtBatchNo"},
        {"reused, Yes", 181, "B-7", {input(1, kS, 2)}, true, MsgYes, true,
         {"To this Batch No 'B-7' material is already dispatched on date 15/05/2024. Do you want to continue?"}, ""},
        {"reused by an edit", 181, "B-7", {input(1, kS, 2)}, false, 0, true, {}, ""},
        {"another kind's batch", 182, "B-7", {}, true, 0, true, {}, ""},
    };
    for (const Case& c : cases) {
        StockDocument d = doc(c.kind, QStringLiteral("9"), c.lines);
        d.isNew = c.isNew;
        BomBlock cb = b;
        cb.batchNo = c.batch;
        d.sections.set(cb);
        messages.clear();
        if (c.answer)
            messages.answer(c.answer);
        CheckFault fault;
        EXPECT_EQ(ValidateBomDocument(d, ctx, false, &fault), c.valid) << c.name;
        EXPECT_EQ(messages.texts(), c.said) << c.name;
        EXPECT_EQ(fault.control, c.fault) << c.name;
    }
}

// An issue its receipt exploded is the receipt's: neither edited nor deleted by hand; the receipt is.
TEST_F(BomSaveTest, AnIssueItsReceiptWroteIsNotChangedByHand)
{
    bills({{1, kP, 10, {{kS, 4}}}});
    StockDocument d = doc(182, QStringLiteral("1"));
    ASSERT_TRUE(save(d, block(1, 10, 1)).saved());
    const qint64 issue = AutomaticIssueOf(s.year, d.spId, 182);
    ASSERT_GT(issue, 0);
    messages.clear();
    // The receipt's automatic issue refuses change with the message below.
    EXPECT_FALSE(AutomaticEntryAllowsChange(ctx, issue, 181));
    EXPECT_EQ(messages.texts(), QStringList{"This is automatic generated entry, hence can not be edited or deleted manually."});
    messages.clear();
    // The receipt itself may be changed, without any message.
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, d.spId, 182));
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
