// The saves of issues to and receipts from production: the rows of new and edited documents, the
// automatic issue of a receipt (made, rewritten in place, removed with its receipt), the
// weighted-average ledger following the documents, and a fault anywhere leaving the year file.

#include "core/wtrate.h"
#include "production/pdnkinds.h"
#include "production/pdnsave.h"
#include "production/productiondelete.h"
#include "production/productionfixture.h"
#include "production/wip.h"

#include <functional>
#include <limits>

using namespace storetest;

namespace {

constexpr qint64 kFan = 601;   // bills dated 1 April (5 from 2 bolts and 3 oil) and 1 June (5 from 4 bolts)
constexpr qint64 kPump = 602;  // one bill: 2 from 1 steel and 1 oil
constexpr qint64 kValve = 603; // no bill
constexpr qint64 kSteel = 604;
const QDate kMay15(2024, 5, 15);

class ProductionSaveTest : public pdntest::ProductionTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (const auto& [id, name, code] : {std::tuple{kFan, "FAN", "F1"}, std::tuple{kPump, "PUMP", "P1"},
                                             std::tuple{kValve, "VALVE", "V1"}, std::tuple{kSteel, "STEEL", "S1"}})
            s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (?, 1, ?, ?, 1, '010')",
                           {id, QString::fromLatin1(name), QString::fromLatin1(code)});
        bom(1, kFan, "2024-04-01", 5, {{kBolt, 2}, {kOil, 3}});
        bom(2, kFan, "2024-06-01", 5, {{kBolt, 4}});
        bom(3, kPump, "2024-04-01", 2, {{kSteel, 1}, {kOil, 1}});
        s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty, Rate) VALUES (1, 1, ?, 100, 9), (1, 1, ?, 50, 30), "
                    "(1, 1, ?, 40, 12), (1, 1, ?, 5, 200)",
                    {kBolt, kOil, kSteel, kFan});
        autoIssue(false);
    }
    void bom(qint64 id, qint64 output, const char* date, double opQty, const QList<std::pair<qint64, double>>& inputs)
    {
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                       "VALUES (?, 1, 0, 'BM', ?, ?, ?, ?, 1)",
                       {id, id, QString::fromLatin1(date), output, opQty});
        int sr = 0;
        for (const auto& [input, qty] : inputs)
            s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, ?, 2, 7.5)",
                           {id, ++sr, input, qty});
    }
    void autoIssue(bool on)
    {
        s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (1, ?)", {on ? "20" : "00"});
    }
    static StockLine pline(int srNo, qint64 prdId, double qty, double rejected, double rate, const char* remark = "")
    {
        StockLine l = line(srNo, prdId, qty, 0, rejected, qty - rejected);
        l.rate = rate;
        l.amount = qty * rate;
        l.dispatch.remark = QString::fromLatin1(remark);
        return l;
    }
    StockDocument production(int kind, const QString& number, const QDate& date, const QList<StockLine>& lines)
    {
        StockDocument d;
        d.docId = kind;
        d.rules = productionKind(kind)->rules;
        d.docPref = QStringLiteral("PR");
        d.docNo = number;
        d.docDate = date;
        d.partyId = kParty;
        d.docRmk = QStringLiteral("shift A");
        d.sttsId = QStringLiteral("1");
        d.lines = lines;
        return d;
    }
    SaveResult save(StockDocument& d)
    {
        return SaveInTransaction(ctx.year, d, [&](StockDocument& attempt) {
            return attempt.docId == 180 ? SaveReceiptFromProduction(attempt, ctx) : SaveIssueToProduction(attempt, ctx);
        }, QStringLiteral("(Saving document) "));
    }
    // The automatic issue of the receipt: its SPId, 0 for none.
    qint64 autoIssueOf(const StockDocument& receipt) { return AutomaticIssueOf(s.year, receipt.spId, 180); }
    QStringList allRows() const { return pdntest::productionRows(s.year); }
};

TEST_F(ProductionSaveTest, ANewIssueWritesItsDocumentStockAndWorkInProcessRows)
{
    const qint64 field = addExtraField(s, 179, QStringLiteral("Shift"), QStringLiteral("0"));
    StockDocument d = production(179, QStringLiteral("1"), kMay15,
                                 {pline(1, kBolt, 10, 0, 9.5, "for line 2"), pline(2, kOil, 2.5, 0, 30),
                                  pline(3, kSteel, 4, 0, 12)});
    d.extras = {{field, QStringLiteral("Shift"), QStringLiteral("night"), QStringLiteral("0")}};
    ASSERT_TRUE(save(d).saved()) << messages.texts().join('\n').toStdString();

    EXPECT_EQ(rows("SELECT DocId, DocPref, DocNo, DocDate, Act1Id, DocRmk, SttsId, Ext1, Ext3 FROM SP"),
              QStringList({"179|PR|1|2024-05-15|101|shift A|| | "}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty2, Qty3, Rate, PrdExt3 FROM SPDet ORDER BY SrNo"),
              QStringList({"1|501|10|0|10|9.5|for line 2", "2|502|2.5|0|2.5|30|", "3|604|4|0|4|12|"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate FROM SF2 ORDER BY SrNo"),
              QStringList({"1|501|10|9.5", "2|502|2.5|30", "3|604|4|12"}));
    EXPECT_EQ(rows("SELECT DocPrefix, DocNo, DocId, DocDate, PartyId, SttsId FROM PSF1"),
              QStringList({"PR|1|179|2024-05-15|101|1"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, PSF2Ext FROM PSF2 ORDER BY SrNo"),
              QStringList({"1|501|10|1|9.5|", "2|502|2.5|1|30|", "3|604|4|1|12|"}));
    // The engine ties: the store header first, then the work-in-process header.
    EXPECT_EQ(rows("SELECT MdlFrTrnId, EngnId, EngnFrTrnId FROM MdlsDefM ORDER BY MdlDefMId"),
              QStringList({QStringLiteral("%1|2|%2").arg(d.spId).arg(d.sf1Id),
                           QStringLiteral("%1|3|%2").arg(d.spId).arg(count(s.year, "SELECT PSF1Id FROM PSF1"))}));
    EXPECT_EQ(rows("SELECT SpFldVal FROM SpFldDet"), QStringList({"night"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1"), 0);
}

TEST_F(ProductionSaveTest, AReceiptsWorkInProcessLinesComeFromTheNewestBillOfEachProduct)
{
    // 10 fans produced (2 rejected) on 15 May: the June bill, the newest, 5 from 4 bolts.
    StockDocument d = production(180, QStringLiteral("1"), kMay15,
                                 {pline(1, kFan, 10, 2, 200), pline(2, kValve, 3, 0, 50), pline(3, kPump, 4, 0, 80)});
    ASSERT_TRUE(save(d).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT SrNo, Qty, Qty2, Qty3 FROM SPDet ORDER BY SrNo"),
              QStringList({"1|10|2|8", "2|3|0|3", "3|4|0|4"}));
    EXPECT_EQ(rows("SELECT SrNo, Qty FROM SF2 ORDER BY SrNo"), QStringList({"1|8", "2|3", "3|4"}));
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate FROM PSF2 ORDER BY PSF2Id"),
              QStringList({"1|501|8|2|7.5", "3|604|2|2|7.5", "3|502|2|2|7.5"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM MdlsDefM WHERE EngnId = 3"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0); // the setting is off

    // Without any line that has a bill, a receipt keeps no work-in-process header or tie; once a
    // bill is there, its next save makes both.
    StockDocument plain = production(180, QStringLiteral("2"), kMay15, {pline(1, kValve, 3, 0, 50)});
    ASSERT_TRUE(save(plain).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM MdlsDefM WHERE EngnId = 3 AND MdlFrTrnId = ?", {plain.spId}), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM PSF1"), 1);
    bom(4, kValve, "2024-05-01", 1, {{kSteel, 2}});
    plain = reread(plain);
    ASSERT_TRUE(save(plain).saved());
    const ProductionTies ties = TiesOfDocument(s.year, plain.spId);
    EXPECT_GT(ties.wipTieId, 0);
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM PSF2 WHERE PSF1Id = ?", {ties.wipHeaderId}), QStringList({"604|6"}));
}

TEST_F(ProductionSaveTest, AnEditKeepsTheKeysAndRewritesTheLines)
{
    StockDocument d = production(179, QStringLiteral("1"), kMay15, {pline(1, kBolt, 10, 0, 9), pline(2, kOil, 2, 0, 30)});
    ASSERT_TRUE(save(d).saved());
    const QStringList keys = rows("SELECT 'SP', SPId, DocNo FROM SP UNION ALL SELECT 'SF1', SF1Id, DocNo FROM SF1 "
                                  "UNION ALL SELECT 'PSF1', PSF1Id, DocNo FROM PSF1 UNION ALL "
                                  "SELECT 'tie', MdlDefMId, EngnFrTrnId FROM MdlsDefM");
    StockDocument e = reread(d);
    e.docDate = QDate(2024, 5, 20);
    e.lines[0].qty = e.lines[0].qty3 = 12;
    e.lines.removeLast();
    ASSERT_TRUE(save(e).saved());
    EXPECT_EQ(rows("SELECT 'SP', SPId, DocNo FROM SP UNION ALL SELECT 'SF1', SF1Id, DocNo FROM SF1 "
                   "UNION ALL SELECT 'PSF1', PSF1Id, DocNo FROM PSF1 UNION ALL "
                   "SELECT 'tie', MdlDefMId, EngnFrTrnId FROM MdlsDefM"),
              keys);
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM SPDet"), QStringList({"501|12"}));
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM SF2"), QStringList({"501|12"}));
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM PSF2"), QStringList({"501|12"}));
    EXPECT_EQ(rows("SELECT DISTINCT DocDate FROM PSF1 UNION SELECT DISTINCT MdlFrDate FROM MdlsDefM"),
              QStringList({"2024-05-20"}));
}

TEST_F(ProductionSaveTest, TheAutomaticIssueIsMadeRewrittenInPlaceAndRemovedWithItsReceipt)
{
    autoIssue(true);
    // Earlier automatic documents: the prefix counts whatever its case, the kind its own.
    for (const auto& [kind, pref, no] : {std::tuple{179, "AUTO", 4}, std::tuple{179, "auto", 2}, std::tuple{180, "Auto", 9}})
        s.year.exec("INSERT INTO SP (SPId, DocId, DocPref, DocPrefKey, DocNo, NewID, OldId, DocDate) "
                    "VALUES ((SELECT COALESCE(MAX(SPId), 0) + 1 FROM SP), ?, ?, 'AUTO', ?, 1, 1, '2024-04-02')",
                    {kind, QString::fromLatin1(pref), no});
    const QStringList before = allRows();

    // 10 fans on 15 May take the April bill (not the newest); 4 pumps their one bill.
    StockDocument r = production(180, QStringLiteral("1"), kMay15,
                                 {pline(1, kFan, 10, 2, 200, "batch 7"), pline(2, kValve, 1, 0, 50), pline(3, kPump, 4, 0, 80)});
    ASSERT_TRUE(save(r).saved()) << messages.texts().join('\n').toStdString();
    const qint64 issue = autoIssueOf(r);
    ASSERT_EQ(issue, r.spId + 1);
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocNo, DocDate, Act1Id, Grp2Id, Act2Id, DocRmk, SttsId FROM SP WHERE SPId = ?", {issue}),
              QStringList({"179|Auto|5|2024-05-15|0|6|2|shift A|"}));
    const auto issueRows = [&] {
        const ProductionTies t = TiesOfDocument(s.year, issue);
        return QStringList{rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, PrdExt3 FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {issue})
                               .join(u';'),
                           rows("SELECT SrNo, PrdId, Qty FROM SF2 WHERE SF1Id = ? ORDER BY SF2Id", {t.storeHeaderId}).join(u';'),
                           rows("SELECT SrNo, PrdId, Qty FROM PSF2 WHERE PSF1Id = ? ORDER BY PSF2Id", {t.wipHeaderId}).join(u';'),
                           rows("SELECT DocPrefix, DocNo, PartyId FROM SF1 WHERE SF1Id = ?", {t.storeHeaderId}).join(u';'),
                           rows("SELECT DocPrefix, DocNo, PartyId FROM PSF1 WHERE PSF1Id = ?", {t.wipHeaderId}).join(u';')};
    };
    EXPECT_EQ(issueRows(),
              QStringList({"1|501|4|2|7.5|batch 7;1|502|6|2|7.5|batch 7;3|604|2|2|7.5|;3|502|2|2|7.5|",
                           "1|501|4;1|502|6;3|604|2;3|502|2", "1|501|4;1|502|6;3|604|2;3|502|2", "Auto|5|0", "Auto|5|0"}));
    const QStringList system = rows("SELECT SystemId, ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId, SysExt FROM System");
    EXPECT_EQ(system, QStringList({QStringLiteral("1|1|%1|180|1|%2|179| ").arg(r.spId).arg(issue)}));

    // Saved again with fewer fans: the same document, number and System row; its lines follow.
    StockDocument e = reread(r);
    e.lines[0].qty = 5;
    e.lines[0].qty3 = 5;
    e.lines[0].qty2 = 0;
    ASSERT_TRUE(save(e).saved());
    EXPECT_EQ(autoIssueOf(r), issue);
    EXPECT_EQ(issueRows(),
              QStringList({"1|501|2|2|7.5|batch 7;1|502|3|2|7.5|batch 7;3|604|2|2|7.5|;3|502|2|2|7.5|",
                           "1|501|2;1|502|3;3|604|2;3|502|2", "1|501|2;1|502|3;3|604|2;3|502|2", "Auto|5|0", "Auto|5|0"}));
    EXPECT_EQ(rows("SELECT SystemId, ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId, SysExt FROM System"), system);

    // A second receipt gets its own issue, number 6; the first stays as it was.
    const QStringList first = issueRows();
    StockDocument r2 = production(180, QStringLiteral("2"), kMay15, {pline(1, kPump, 2, 0, 80)});
    ASSERT_TRUE(save(r2).saved());
    EXPECT_EQ(issueRows(), first);
    EXPECT_EQ(rows("SELECT DocNo FROM SP WHERE SPId = ?", {autoIssueOf(r2)}), QStringList({"6"}));

    // While the setting is off an edit leaves the issue as it was.
    autoIssue(false);
    e = reread(r);
    e.lines[0].qty = e.lines[0].qty3 = 1;
    ASSERT_TRUE(save(e).saved());
    EXPECT_EQ(issueRows(), first);
    autoIssue(true);

    // The issue deleted by hand, its System row with it: the next save of its receipt makes a new
    // one, number 7, and a System row naming it.
    StockDocument byHand = reread(StockDocument{.spId = issue});
    byHand.rules = productionKind(179)->rules;
    ASSERT_TRUE(remove(byHand).saved());
    e = reread(r);
    ASSERT_TRUE(save(e).saved());
    const qint64 remade = autoIssueOf(r);
    EXPECT_GT(remade, issue);
    EXPECT_EQ(rows("SELECT DocPref, DocNo FROM SP WHERE SPId = ?", {remade}), QStringList({"Auto|7"}));
    EXPECT_EQ(rows("SELECT DstId FROM System WHERE ScrId = ?", {r.spId}), QStringList({QString::number(remade)}));

    // A receipt none of whose products has a bill still gets its issue: headers and ties, no lines.
    StockDocument bare = production(180, QStringLiteral("3"), kMay15, {pline(1, kValve, 2, 0, 50)});
    ASSERT_TRUE(save(bare).saved());
    const qint64 empty = autoIssueOf(bare);
    const ProductionTies emptyTies = TiesOfDocument(s.year, empty);
    EXPECT_GT(emptyTies.storeHeaderId, 0);
    EXPECT_GT(emptyTies.wipHeaderId, 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet WHERE SPId = ?", {empty}), 0);

    // Deleting the receipts leaves the year as it was before them.
    ASSERT_TRUE(remove(reread(bare)).saved());
    ASSERT_TRUE(remove(reread(r2)).saved());
    ASSERT_TRUE(remove(reread(r)).saved());
    EXPECT_EQ(allRows(), before);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The automatic issue deleted by hand frees its key; a hand issue that takes it is no longer the
// receipt's: the receipt's next save makes a new issue and its delete leaves the hand issue alone.
TEST_F(ProductionSaveTest, AHandIssueOnTheKeyOfADeletedAutomaticIssueIsNotTheReceipts)
{
    autoIssue(true);
    StockDocument r = production(180, QStringLiteral("1"), kMay15, {pline(1, kFan, 10, 0, 200)});
    ASSERT_TRUE(save(r).saved());
    const qint64 freed = autoIssueOf(r);
    ASSERT_GT(freed, 0);
    StockDocument automatic = pdntest::storedDocument(ctx, freed);
    automatic.rules = productionKind(179)->rules;
    ASSERT_TRUE(remove(automatic).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0);

    StockDocument hand = production(179, QStringLiteral("1"), kMay15, {pline(1, kBolt, 7, 0, 9, "hex bolts")});
    hand.docPref = QStringLiteral("HX");
    ASSERT_TRUE(save(hand).saved());
    ASSERT_EQ(hand.spId, freed);
    const QStringList handRows = pdntest::documentRows(s.year, hand.spId);

    // A System row a damaged file kept naming the freed key does not make the hand issue the receipt's.
    pdntest::tie(s, r.spId, 180, hand.spId, 179);
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, hand.spId, 179));
    EXPECT_EQ(autoIssueOf(r), 0);

    StockDocument e = reread(r);
    e.docDate = QDate(2024, 5, 16);
    ASSERT_TRUE(save(e).saved()) << messages.texts().join('\n').toStdString();
    const qint64 remade = autoIssueOf(r);
    EXPECT_GT(remade, hand.spId);
    EXPECT_EQ(rows("SELECT DocPref, DocDate FROM SP WHERE SPId = ?", {remade}), QStringList({"Auto|2024-05-16"}));
    EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows); // its System row now names the new issue
    EXPECT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString());

    ASSERT_TRUE(remove(reread(r)).saved());
    EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0);
    EXPECT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The automatic issue's lines carry the bill line's rate as the bill has it, in all three tables.
TEST_F(ProductionSaveTest, TheAutomaticIssueKeepsTheBillsRateWhole)
{
    autoIssue(true);
    s.masters.exec("UPDATE BOM2 SET Rate = 0.125 WHERE BOM1Id = 3");
    StockDocument r = production(180, QStringLiteral("1"), kMay15, {pline(1, kPump, 4, 0, 80.5)});
    ASSERT_TRUE(save(r).saved());
    const qint64 issue = autoIssueOf(r);
    const ProductionTies t = TiesOfDocument(s.year, issue);
    EXPECT_EQ(rows("SELECT Rate FROM SPDet WHERE SPId = ? UNION ALL SELECT Rate FROM SF2 WHERE SF1Id = ? "
                   "UNION ALL SELECT Rate FROM PSF2 WHERE PSF1Id = ?",
                   {issue, t.storeHeaderId, t.wipHeaderId}),
              QStringList(6, QStringLiteral("0.125")));
    EXPECT_EQ(rows("SELECT Rate FROM SPDet WHERE SPId = ?", {r.spId}), QStringList{"80.5"});
}

TEST_F(ProductionSaveTest, ABillThatMakesNothingRefusesTheSave)
{
    bom(5, kValve, "2024-05-01", 0, {{kSteel, 2}});
    const QStringList before = allRows();
    for (bool automatic : {false, true}) {
        autoIssue(automatic);
        messages.clear();
        StockDocument r = production(180, QStringLiteral("1"), kMay15, {pline(1, kValve, 3, 0, 50)});
        EXPECT_EQ(save(r).outcome, SaveResult::Refused);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(messages.texts().first(),
                  QStringLiteral("Bill of materials BM5 makes 0 units: the quantities of its inputs can not be worked out."));
        EXPECT_EQ(allRows(), before);
    }
}

// A bill whose output or input quantity is no number above 0, or whose inputs for the receipt are too
// large for a number, refuses the receipt naming the bill, with or without its automatic issue.
TEST_F(ProductionSaveTest, ABillWithAnImpossibleQuantityRefusesTheSave)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double output, input;
    } cases[] = {{-1, 2}, {inf, 2}, {-inf, 2}, {nan, 2}, {5, -3}, {5, 0}, {5, inf}, {5, nan}, {1, 1e308}};
    for (const Case& c : cases)
        for (bool automatic : {false, true}) {
            SCOPED_TRACE(std::to_string(c.output) + " " + std::to_string(c.input) + (automatic ? " automatic" : ""));
            s.masters.exec("DELETE FROM BOM2 WHERE BOM1Id = 6");
            s.masters.exec("DELETE FROM BOM1 WHERE BOM1Id = 6");
            bom(6, kValve, "2024-05-01", c.output, {{kSteel, c.input}});
            autoIssue(automatic);
            const QStringList before = allRows();
            messages.clear();
            StockDocument r = production(180, QStringLiteral("1"), kMay15, {pline(1, kValve, 3, 0, 50)});
            EXPECT_EQ(save(r).outcome, SaveResult::Refused);
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Bill of materials BM6 "))) << messages.texts().first().toStdString();
            EXPECT_EQ(allRows(), before);
        }
}

// Where the company refuses a short issue the save tests the stock again inside its transaction:
// the issue's own stored quantity counts as issuable on an edit; a receipt is never tested, nor an
// issue where the company asks or does nothing (the window asked when the line was typed).
TEST_F(ProductionSaveTest, AnIssueAboveTheStockIsRefusedInsideItsSaveWhereTheCompanyRefuses)
{
    auto setting = [&](const char* c) {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = 1", {QStringLiteral("0000000") + QLatin1String(c)});
    };
    setting("1");
    StockDocument over = production(179, QStringLiteral("1"), kMay15, {pline(1, kBolt, 101, 0, 9)});
    const QStringList before = allRows();
    EXPECT_EQ(save(over).outcome, SaveResult::Refused);
    EXPECT_EQ(messages.texts(), QStringList{"The quantity you are issueing is more than balance Quantity 100.00\rProduct: BOLT M8 (line 1)"});
    EXPECT_EQ(allRows(), before);

    StockDocument all = production(179, QStringLiteral("1"), kMay15, {pline(1, kBolt, 60, 0, 9), pline(2, kBolt, 40, 0, 9)});
    ASSERT_TRUE(save(all).saved()) << messages.texts().join('\n').toStdString();
    StockDocument edit = reread(all);
    edit.lines[0].qty = edit.lines[0].qty3 = 50;
    EXPECT_TRUE(save(edit).saved()) << messages.texts().join('\n').toStdString();
    StockDocument more = production(179, QStringLiteral("2"), kMay15, {pline(1, kBolt, 11, 0, 9)});
    EXPECT_EQ(save(more).outcome, SaveResult::Refused);

    StockDocument receipt = production(180, QStringLiteral("1"), kMay15, {pline(1, kBolt, 500, 0, 9)});
    EXPECT_TRUE(save(receipt).saved());
    for (const char* c : {"2", "0"}) {
        setting(c);
        StockDocument asked = production(179, QStringLiteral("3"), kMay15, {pline(1, kBolt, 5000, 0, 9)});
        EXPECT_TRUE(save(asked).saved()) << c;
        ASSERT_TRUE(remove(reread(asked)).saved());
    }
}

// Each step of a story of issues and receipts leaves the ledger a full recalculation gives.
TEST_F(ProductionSaveTest, TheLedgerFollowsNewEditedAndDeletedDocuments)
{
    StockDocument issue = production(179, QStringLiteral("1"), QDate(2024, 5, 10),
                                     {pline(1, kBolt, 10, 0, 9), pline(2, kOil, 4, 0, 30)});
    StockDocument receipt = production(180, QStringLiteral("1"), QDate(2024, 5, 20),
                                       {pline(1, kFan, 10, 2, 210), pline(2, kBolt, 6, 1, 11)});
    StockDocument later = production(180, QStringLiteral("2"), QDate(2024, 6, 2), {pline(1, kFan, 4, 0, 190)});
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(save(issue).saved()); },
        [&] { ASSERT_TRUE(save(receipt).saved()); },
        [&] { ASSERT_TRUE(save(later).saved()); },
        [&] { // the accepted quantity lowered
            receipt = reread(receipt);
            receipt.lines[0].qty3 = 5;
            receipt.lines[0].qty2 = 5;
            ASSERT_TRUE(save(receipt).saved());
        },
        [&] { // the date moved past the later receipt
            receipt = reread(receipt);
            receipt.docDate = QDate(2024, 6, 9);
            ASSERT_TRUE(save(receipt).saved());
        },
        [&] { // a product changed
            issue = reread(issue);
            issue.lines[1].prdId = kSteel;
            ASSERT_TRUE(save(issue).saved());
        },
        [&] { // a line removed
            receipt = reread(receipt);
            receipt.lines.removeLast();
            ASSERT_TRUE(save(receipt).saved());
        },
        [&] { ASSERT_TRUE(remove(reread(issue)).saved()); },
        [&] { ASSERT_TRUE(remove(reread(later)).saved()); },
    };
    for (int n = 0; n < int(std::size(steps)); ++n) {
        steps[n]();
        ASSERT_FALSE(ledger().isEmpty()) << n;
        ASSERT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString()) << "after step " << n;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The automatic issue posts nothing of its own, but its stock lines count in the ledger's replay:
// each step of a story of receipts with automatic issues leaves the ledger a full recalculation
// gives, whatever the order of the saves.
TEST_F(ProductionSaveTest, TheLedgerFollowsTheAutomaticIssues)
{
    autoIssue(true);
    StockDocument early = production(180, QStringLiteral("1"), kMay15, {pline(1, kFan, 10, 0, 210)});
    StockDocument pumps = production(180, QStringLiteral("2"), QDate(2024, 5, 25), {pline(1, kPump, 4, 0, 80)});
    StockDocument bolts = production(179, QStringLiteral("1"), QDate(2024, 5, 2), {pline(1, kBolt, 6, 0, 9)});
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(save(early).saved()); },
        [&] { ASSERT_TRUE(save(pumps).saved()); },
        [&] { ASSERT_TRUE(save(bolts).saved()); }, // an issue dated before both
        [&] { // fewer fans, a day later
            early = reread(early);
            early.docDate = QDate(2024, 5, 18);
            early.lines[0].qty = early.lines[0].qty3 = 6;
            ASSERT_TRUE(save(early).saved());
        },
        [&] { // moved before the hand issue
            pumps = reread(pumps);
            pumps.docDate = QDate(2024, 5, 1);
            ASSERT_TRUE(save(pumps).saved());
        },
        [&] { // the automatic issue deleted by hand, then made again by its receipt
            StockDocument issue = pdntest::storedDocument(ctx, autoIssueOf(early));
            issue.rules = productionKind(179)->rules;
            ASSERT_TRUE(remove(issue).saved());
        },
        [&] { ASSERT_TRUE(save(early = reread(early)).saved()); },
        [&] { ASSERT_TRUE(remove(reread(pumps)).saved()); },
        [&] { ASSERT_TRUE(remove(reread(early)).saved()); },
    };
    for (int n = 0; n < int(std::size(steps)); ++n) {
        steps[n]();
        ASSERT_FALSE(ledger().isEmpty()) << n;
        ASSERT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString()) << "after step " << n;
    }
    EXPECT_EQ(ledger(), recalculated({kBolt})); // only the hand issue is left
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

// A fault at any statement of a save or a delete, a read or a write, leaves the year file and the
// ledger as they were, with one message.
TEST_F(ProductionSaveTest, AFaultAtAnyStatementLeavesTheYearFileAsItWas)
{
    autoIssue(true);
    StockDocument stored = production(180, QStringLiteral("1"), kMay15, {pline(1, kFan, 10, 2, 200), pline(2, kPump, 4, 0, 80)});
    ASSERT_TRUE(save(stored).saved());
    StockDocument issue = production(179, QStringLiteral("1"), kMay15, {pline(1, kBolt, 3, 0, 9)});
    ASSERT_TRUE(save(issue).saved());

    InjectedFaults faults(s.year, {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "PSF1", "PSF2", "System", "WTRate"},
                          {s.year, s.masters, s.settings});
    ASSERT_TRUE(faults.ok());
    const auto arms = faults.arms();
    StockDocument edit = reread(stored);
    edit.docDate = QDate(2024, 5, 17);
    edit.lines[1].prdId = kFan;
    edit.lines[0].qty = 12;
    StockDocument fresh = production(180, QStringLiteral("2"), QDate(2024, 5, 2), {pline(1, kPump, 6, 0, 80)});
    StockDocument issueEdit = reread(issue);
    issueEdit.lines[0].qty = issueEdit.lines[0].qty3 = 5;
    const StockDocument shown = reread(stored);
    struct Case {
        const char* name;
        std::function<SaveResult(StockDocument&)> run;
        const StockDocument* doc;
    } cases[] = {
        {"receipt edit", [&](StockDocument& d) { return save(d); }, &edit},
        {"new receipt", [&](StockDocument& d) { return save(d); }, &fresh},
        {"issue edit", [&](StockDocument& d) { return save(d); }, &issueEdit},
        {"receipt delete", [&](StockDocument& d) { return remove(d); }, &shown},
    };
    for (const auto& arm : arms)
        for (const Case& c : cases) {
            // Each case starts from the same year: what its successful run wrote is undone after it.
            db::Transaction outer(s.year);
            ASSERT_TRUE(outer.active());
            const QStringList before = allRows() + ledger();
            int faults = 0;
            for (int n = 1;; ++n) {
                arm(n);
                StockDocument attempt = *c.doc;
                messages.clear();
                const bool saved = c.run(attempt).saved();
                arm(-1);
                if (saved)
                    break;
                ++faults;
                ASSERT_EQ(messages.messages().size(), 1) << c.name << " " << n;
                ASSERT_EQ(allRows() + ledger(), before) << c.name << ": fault at " << n;
                ASSERT_LT(n, 600);
            }
            // A delete runs fewer statements than a save.
            EXPECT_GT(faults, std::string_view(c.name).ends_with("delete") ? 5 : 10) << c.name;
            EXPECT_NE(allRows() + ledger(), before) << c.name;
            EXPECT_TRUE(outer.rollback());
        }
}

} // namespace
