// The transactions of a merge: receipts, dispatch notes, shortage, excess and opening stock of the
// source year brought into the open one, with their masters found again by name, what the open
// year holds already left as it is, and the stock, link offers and weighted-average rates the
// destination then shows.

#include "mergefixture.h"
#include "rulesfixture.h"

#include "core/stock.h"
#include "core/wtrate.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/store/linkrules.h"
#include "documents/store/lookups.h"
#include "documents/store/stockstore.h"
#include "merge/documents.h"
#include "merge/figures.h"
#include "merge/run.h"
#include "platform/text/values.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {

struct Line {
    qint64 prdId;
    double qty;   // the line's quantity (a receipt's challan quantity)
    double moved; // what its stock line moves (a receipt's accepted quantity)
    double rate;
    int srNo = 0; // 0: its place
    qint64 unitId = 1;
};

qint64 nextKey(const db::Connection& cn, const QString& table, const QString& key)
{
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(key, table)).toLongLong();
}

void exec(const db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Error e;
    cn.exec(sql, p, &e);
    ASSERT_FALSE(e) << e.description.toStdString() << " in " << sql.toStdString();
}

// A stock document as a save leaves it: SP, SPDet, SF1, SF2 and the engine tie. Its SPId.
qint64 document(const db::Connection& year, int docId, const QString& prefix, int number, const QString& date, qint64 party,
                const QList<Line>& lines, const QString& status = QStringLiteral("1"))
{
    const qint64 spId = nextKey(year, "SP", "SPId");
    const qint64 sf1Id = nextKey(year, "SF1", "SF1Id");
    exec(year, "INSERT INTO SP (SPId, DocPref, DocPrefKey, DocNo, NewID, OldId, DocId, DocDate, Act1Id, Grp1Id, SttsId, "
               "DocRmk, IdMark1) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?, 5, ?, 'as received', 'M1')",
         {spId, prefix, DocPrefixKey(prefix), number, docId, date, party, status});
    exec(year, "INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId) VALUES (?, ?, ?, 1, 1, ?, ?, ?)",
         {sf1Id, prefix, number, docId, date, party});
    int place = 0;
    for (const Line& l : lines) {
        const int srNo = l.srNo ? l.srNo : ++place;
        exec(year, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Qty3, UnitId, Rate, DRemark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'ok')",
             {nextKey(year, "SPDet", "SPDetId"), spId, srNo, l.prdId, l.qty, l.moved, l.unitId, l.rate});
        exec(year, "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {nextKey(year, "SF2", "SF2Id"), sf1Id, srNo, l.prdId, l.moved, l.unitId, l.rate});
    }
    exec(year, "INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrDate, MdlToDate, MdlFrTrnId, MdlToTrnId, EngnId, EngnFrTrnId, "
               "EngnToTrnId) VALUES (?, 19, ?, ?, ?, ?, 2, ?, ?)",
         {nextKey(year, "MdlsDefM", "MdlDefMId"), date, date, spId, spId, sf1Id, sf1Id});
    return spId;
}

// A shortage or excess document: its stock header and lines alone.
void adjustment(const db::Connection& year, int docId, const QString& prefix, int number, const QString& date,
                const QList<Line>& lines)
{
    const qint64 sf1Id = nextKey(year, "SF1", "SF1Id");
    exec(year, "INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, SttsId) VALUES (?, ?, ?, 1, 1, ?, ?, '3')",
         {sf1Id, prefix, number, docId, date});
    for (const Line& l : lines)
        exec(year, "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate, BasQty, BasRate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {nextKey(year, "SF2", "SF2Id"), sf1Id, l.srNo, l.prdId, l.moved, l.unitId, l.rate, l.moved, l.rate});
}

void opening(const db::Connection& year, qint64 prdId, qint64 godown, double qty, double rate, qint64 unitId = 1)
{
    exec(year, "INSERT INTO OpStk (OpStkId, NewId, OldId, GdnId, DocId, SrNo, PrdId, Qty, UnitId, Rate, RefId, Rmk) "
               "VALUES (?, 1, 1, ?, 85, ?, ?, ?, ?, ?, 1, 'counted')",
         {nextKey(year, "OpStk", "OpStkId"), godown, nextKey(year, "OpStk", "SrNo"), prdId, qty, unitId, rate});
}

const QStringList kStockFamilies{"ChDC", "ChGRN", "ChOpStk", "ChExStk", "ChShStk"};

// The destination's products, party and godowns under keys other than the source's.
constexpr qint64 kBolt = 601, kOil = 602, kWasher = 603, kParty = 201, kLink = 20;

class MergeTransactionsTest : public MergeRulesTest {
protected:
    void SetUp() override
    {
        MergeRulesTest::SetUp();
        // The source: party 101, products 501 to 503, godowns 1 and 2, unit 2 "KGS".
        addSource("ActMst", {{"ActId", 101}, {"NewID", 1}, {"ActName", "ARJUN TRADERS"}, {"ActGrpId", 5}});
        addSource("UnitMst", {{"UnitId", 2}, {"UnitName", "KGS"}});
        const std::pair<qint64, const char*> sourceProducts[] = {{501, "BOLT M8"}, {502, "CUTTING OIL"}, {503, "WASHER"}};
        for (const auto& [id, name] : sourceProducts)
            addSource("PrdMst", {{"PrdId", id}, {"NewID", 1}, {"PrdName", name}, {"PrdUnit1Id", 1}});
        addSource("GdnMst", {{"GdnId", 1}, {"NewId", 1}, {"GdnName", "MAIN STORE"}});
        addSource("GdnMst", {{"GdnId", 2}, {"NewId", 1}, {"GdnName", "YARD"}});
        // The destination: the same names under its own keys, and its own link from the receipt
        // kind 125 to the chargeable dispatch 157.
        addDestination("ActMst", {{"ActId", kParty}, {"NewID", 1}, {"ActName", "Arjun Traders "}, {"ActGrpId", 5}});
        addDestination("UnitMst", {{"UnitId", 5}, {"UnitName", "KGS"}});
        const std::pair<qint64, const char*> products[] = {{kBolt, "BOLT M8"}, {kOil, "CUTTING OIL"}, {kWasher, "WASHER"}};
        for (const auto& [id, name] : products)
            addDestination("PrdMst", {{"PrdId", id}, {"NewID", 1}, {"PrdName", name}, {"PrdUnit1Id", 1}});
        addDestination("GdnMst", {{"GdnId", 11}, {"NewId", 1}, {"GdnName", "MAIN STORE"}});
        addDestination("GdnMst", {{"GdnId", 12}, {"NewId", 1}, {"GdnName", "YARD"}});
        addDestination("AgQDef", {{"AgQDefId", kLink}, {"NewID", 1}, {"LinkName", "GRN to GDN"}, {"DocType1", "1"},
                                  {"DocId1", 125}, {"DocType2", "1"}, {"DocId2", 157}});

        const db::Connection& s = src.year;
        // Receipts: 100 bolts of which 90 accepted, and oil; a second receipt that the destination
        // holds already under its prefix typed otherwise; washers on the year's first day; one of
        // the day before the year.
        grn = document(s, 125, "G/", 1, "2024-05-02", 101, {{501, 100, 90, 5}, {502, 20, 20, 50, 0, 2}});
        document(s, 125, "g/ ", 2, "2024-05-20", 101, {{501, 50, 50, 6}});
        document(s, 126, "R/", 1, "2024-04-01", 101, {{503, 200, 200, 1}});
        document(s, 125, "G/", 3, "2024-03-31", 101, {{501, 70, 70, 5}});
        // A dispatch drawn from the receipt by the source's own link (40 of its 90 bolts), and one
        // of the clerk's own.
        addSource("AgQDef", {{"AgQDefId", 30}, {"NewID", 1}, {"LinkName", "GRN to GDN"}, {"DocType1", "1"},
                             {"DocId1", 125}, {"DocType2", "1"}, {"DocId2", 157}});
        exec(s, "INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                "VALUES (1, 1, 1, 30, '1', ?, 125, 'G/', 1, '2024-05-02', 101)",
             {grn});
        exec(s, "INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, 501, 90, 5), (2, 1, 2, 502, 20, 50)",
             {});
        const qint64 drawn = document(s, 157, "D/", 1, "2024-06-10", 101, {{501, 40, 40, 5}}, "2");
        exec(s, "INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                "VALUES (1, 1, 1, 30, '1', ?, 157, 'D/', 1, '2024-06-10', 101)",
             {drawn});
        exec(s, "INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                "DocDate, ActId) VALUES (1, 1, 1, 1, 30, '1', ?, 125, 'G/', 1, '2024-05-02', 101)",
             {grn});
        exec(s, "INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, 1, 501, 40, 5)", {});
        document(s, 128, "D/", 2, "2024-06-15", 101, {{501, 25, 25, 0}, {502, 5, 5, 0, 0, 2}});
        // Shortage (lines numbered 2 and 5) and excess.
        adjustment(s, 82, "S/", 1, "2024-07-01", {{501, 3, 3, 0, 2}, {502, 1, 1, 0, 5, 2}});
        adjustment(s, 83, "E/", 1, "2024-07-05", {{503, 7, 7, 1, 1}});
        // Opening stock: bolts in two godowns, oil, and washers the destination counted already.
        opening(s, 501, 1, 10, 4);
        opening(s, 501, 2, 6, 4);
        opening(s, 502, 1, 8, 45, 2);
        opening(s, 503, 1, 5, 1);
        // A production issue and receipt: no family merges them.
        document(s, 179, "P/", 1, "2024-08-01", 0, {{501, 12, 12, 0}});
        document(s, 180, "P/", 1, "2024-08-01", 0, {{502, 2, 2, 0}});

        const db::Connection& d = dst.year;
        opening(d, kWasher, 11, 4, 1);
        document(d, 125, "G/", 2, "2024-05-20", kParty, {{kBolt, 30, 30, 5.5}});
        // A purchase order of its own gives the receipts their rates.
        exec(d, "INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocPref, DocNo, DocDate, ActId) "
                "VALUES (1, 2, 1, 1, 'PO/', 1, '2024-04-15', ?)",
             {kParty});
        exec(d, "INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, 500, 5.5), (2, 1, 2, ?, 100, 52)",
             {kBolt, kOil});
    }

    merge::RunOutcome run(const QStringList& families = kStockFamilies)
    {
        const merge::Source s = openSource();
        return merge::RunMerge(books, s, {.families = families}, merge::MasterSteps(), {},
                               QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    }
    double closing(qint64 prdId)
    {
        bool failed = false;
        const double qty = GetOpenCloseStock(books, books.yearFrom, books.yearTo, prdId, QStringLiteral("CL"), &failed);
        EXPECT_FALSE(failed);
        return qty;
    }
    double pending(const QString& prefix, qint64 number, const QDate& date, qint64 prdId)
    {
        db::Error e;
        const double qty = GetPendingLinkQty(books, kLink, books.newId, books.oldId, QStringLiteral("1"), 125, prefix, number,
                                             date, kParty, prdId, &e);
        EXPECT_FALSE(e) << e.description.toStdString();
        return qty;
    }
    qint64 grn = 0;
};

TEST_F(MergeTransactionsTest, TheStoryMergedGivesTheHandComputedStockLinksAndRates)
{
    const merge::RunOutcome out = run();
    ASSERT_TRUE(out.completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)),
              QStringList({"Delivery Challan Merged : 1", "GRN Merged : 2", "Opening Stock Merged : 3",
                           "Excess of Stock Merged : 1", "Shortage of Stock Merged : 1"}));
    EXPECT_EQ(logLines(books).mid(logLines(books).size() - 2), QStringList({"", "Accounts"}));

    // Stock: bolts 10 + 6 opening, 90 accepted and the destination's own 30 received, 25
    // dispatched and 3 short (the drawn dispatch and the production issue stay behind); oil 8 + 20
    // - 5 - 1; washers the destination's 4 (the source's 5 passed over) + 200 + 7.
    EXPECT_DOUBLE_EQ(closing(kBolt), 108);
    EXPECT_DOUBLE_EQ(closing(kOil), 22);
    EXPECT_DOUBLE_EQ(closing(kWasher), 211);

    // The receipt offers what it accepted to the destination's own link, nothing drawn yet: the
    // dispatch that drew 40 bolts in the source stays behind, and so do the source's links.
    db::Error e;
    EXPECT_DOUBLE_EQ(GetPendingLinkQty(src.books(), 30, 1, 1, QStringLiteral("1"), 125, QStringLiteral("G/"), 1,
                                       QDate(2024, 5, 2), 101, 501, &e),
                     50); // as the source stands
    EXPECT_DOUBLE_EQ(pending("G/", 1, QDate(2024, 5, 2), kBolt), 90);
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM LnkTrn1) + (SELECT COUNT(*) FROM LnkTrn2) + (SELECT COUNT(*) FROM LnkTrn3)"),
              QStringList{"0"});
    EXPECT_DOUBLE_EQ(pending("G/", 1, QDate(2024, 5, 2), kOil), 20);
    EXPECT_EQ(rows("SELECT AgQDefId, DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt FROM LnkNew1 WHERE AgQDefId = 20"),
              QStringList{"20|125|G/|1|2024-05-02|5|201|1500"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext FROM LnkNew2 JOIN LnkNew1 USING (LnkNew1Id) "
                   "WHERE AgQDefId = 20 ORDER BY SrNo"),
              QStringList({"1|601|90|5|450|ok", "2|602|20|50|1000|ok"}));

    // Rates from the destination's order: bolts (16 x 4 + 90 x 5.5) / 106 on the receipt's day,
    // then (106 x that + 30 x 5.5) / 136; oil (8 x 45 + 20 x 52) / 28; washers stay at their
    // opening rate, no order naming them. The ledger followed the merge, and a recalculation
    // gives the same.
    auto rate = [&](qint64 prdId, const QDate& day) { return ReadWTRate(books, prdId, day); };
    auto expectRates = [&] {
        EXPECT_NEAR(rate(kBolt, QDate(2024, 5, 2)), 559.0 / 106, 1e-9);
        EXPECT_NEAR(rate(kBolt, books.yearTo), 724.0 / 136, 1e-9);
        EXPECT_NEAR(rate(kOil, books.yearTo), 50, 1e-9);
        EXPECT_NEAR(rate(kWasher, books.yearTo), 1, 1e-9);
    };
    expectRates();
    const QStringList ledger = rows("SELECT NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY PrdId, WTDate");
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    expectRates();
    EXPECT_EQ(rows("SELECT NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY PrdId, WTDate"), ledger);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// What a merged document holds: its masters under the destination's keys, its prefix as the
// source stores it, lines numbered from 1, the stock line of what the source moved, its tie.
TEST_F(MergeTransactionsTest, AMergedDocumentIsWrittenWithTheDestinationsKeys)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocPrefKey, DocNo, DocDate, Act1Id, Grp1Id, SttsId, DocRmk, IdMark1, NewID, OldId "
                   "FROM SP WHERE DocId = 125 AND DocNo = 1"),
              QStringList{"125|G/|G/|1|2024-05-02|201|5|1|as received|M1|1|1"});
    const qint64 spId = dst.year.scalar("SELECT SPId FROM SP WHERE DocId = 125 AND DocNo = 1").toLongLong();
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty3, UnitId, Rate FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId}),
              QStringList({"1|601|100|90|1|5", "2|602|20|20|5|50"}));
    EXPECT_EQ(rows("SELECT SF1.DocPrefix, SF1.PartyId, SF2.SrNo, SF2.PrdId, SF2.Qty, SF2.UnitId FROM MdlsDefM "
                   "JOIN SF1 ON SF1.SF1Id = MdlsDefM.EngnFrTrnId JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
                   "WHERE MdlsDefM.MdlId = 19 AND MdlsDefM.EngnId = 2 AND MdlsDefM.MdlFrTrnId = ? ORDER BY SF2.SrNo",
                   {spId}),
              QStringList({"G/|201|1|601|90|1", "G/|201|2|602|20|5"}));
    // The shortage's lines 2 and 5 are 1 and 2.
    EXPECT_EQ(rows("SELECT SF1.DocPrefix, SF1.DocNo, SF2.SrNo, SF2.PrdId, SF2.Qty, SF2.UnitId FROM SF1 JOIN SF2 "
                   "ON SF2.SF1Id = SF1.SF1Id WHERE SF1.DocId = 82 ORDER BY SF2.SrNo"),
              QStringList({"S/|1|1|601|3|1", "S/|1|2|602|1|5"}));
    // Opening stock: both godowns of the bolts, in the destination's godowns.
    EXPECT_EQ(rows("SELECT PrdId, GdnId, Qty, UnitId, Rate, RefId, Rmk FROM OpStk ORDER BY OpStkId"),
              QStringList({"603|11|4|1|1|1|counted", "601|11|10|1|4|1|counted", "601|12|6|1|4|1|counted",
                           "602|11|8|5|45|1|counted"}));
    // The destination's own receipt G/2 stands alone; nothing of the drawn dispatch, the
    // production documents or the receipt dated before the year came over.
    EXPECT_EQ(rows("SELECT DocId || ' ' || DocPref || DocNo FROM SP ORDER BY DocId, DocNo"),
              QStringList({"125 G/1", "125 G/2", "126 R/1", "128 D/2"}));
}

// A second merge of the same source finds every document, adjustment and opening stock present.
TEST_F(MergeTransactionsTest, ASecondMergeAddsNothing)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    const QStringList after = dump(dst.year);
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)),
              QStringList({"Delivery Challan Merged : 0", "GRN Merged : 0", "Opening Stock Merged : 0",
                           "Excess of Stock Merged : 0", "Shortage of Stock Merged : 0"}));
    EXPECT_EQ(dump(dst.year), after);
}

// Two source documents of one number, prefix and kind give one: the second finds the first,
// written earlier in the same step.
TEST_F(MergeTransactionsTest, TheStepSeesItsOwnRows)
{
    document(src.year, 128, " d/", 2, "2024-06-16", 101, {{501, 1, 1, 0}});
    adjustment(src.year, 83, "e/", 1, "2024-07-06", {{503, 1, 1, 1, 1}});
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)).mid(0, 1), QStringList{"Delivery Challan Merged : 1"});
    EXPECT_EQ(countLines(logLines(books)).value(3), QStringLiteral("Excess of Stock Merged : 1"));
    EXPECT_DOUBLE_EQ(closing(kWasher), 211);
}

// A source of more documents than the road walks at once: each document keeps its own lines across
// the batches, one that repeats a number of an earlier batch or of the same batch finds it, and the
// destination's own headers are found whatever their prefix's case, blanks or absence.
TEST_F(MergeTransactionsTest, ASourceLargerThanOneBatchGoesOverDocumentByDocument)
{
    const int last = 2 * merge::kRoadBatch + 1;
    for (int n = 2; n <= last; ++n) // E/1 is the story's own
        adjustment(src.year, 83, "E/", n, QDate(2024, 4, 1).addDays(n % 300).toString(Qt::ISODate), {{503, double(n), double(n), 1, 1}});
    adjustment(src.year, 83, " e/", 3, "2024-08-01", {{503, 1, 1, 1, 1}});   // repeats one of the first batch
    adjustment(src.year, 83, "E/", last, "2024-08-01", {{503, 1, 1, 1, 1}}); // repeats one of its own batch
    adjustment(src.year, 83, "", 7, "2024-08-01", {{503, 1, 1, 1, 1}});      // no prefix
    adjustment(dst.year, 83, "e/ ", 5, "2024-04-10", {{kWasher, 1000, 1000, 1, 1}});
    adjustment(dst.year, 83, "X/", 9, "2024-04-10", {{kWasher, 4000, 4000, 1, 1}});
    adjustment(dst.year, 83, "", 7, "2024-04-10", {{kWasher, 2000, 2000, 1, 1}});
    exec(dst.year, "UPDATE SF1 SET DocPrefix = NULL WHERE DocNo = 7 AND DocId = 83", {});

    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    // E/1 and E/2 to E/last but E/5, which the destination holds.
    EXPECT_EQ(countLines(logLines(books)).value(3), QStringLiteral("Excess of Stock Merged : %1").arg(last - 1));
    qint64 moved = 0;
    for (int n = 2; n <= last; ++n)
        moved += n == 5 ? 0 : n;
    EXPECT_DOUBLE_EQ(closing(kWasher), 211 + 7000 + double(moved)); // 211: the story's washers
}

// The families run by their boxes alone, in their fixed order; a source year that begins before
// the open one brings no opening stock and still logs its count.
TEST_F(MergeTransactionsTest, FamiliesRunByTheirBoxesInTheirOrder)
{
    ASSERT_TRUE(run({"ChShStk", "ChGRN"}).completed);
    EXPECT_EQ(countLines(logLines(books)), QStringList({"GRN Merged : 2", "Shortage of Stock Merged : 1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OpStk"), QStringList{"1"});

    src.system.exec("UPDATE OldMst SET OldFrDt = '2024-03-31'");
    ASSERT_TRUE(run({"ChOpStk"}).completed);
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Opening Stock Merged : 0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OpStk"), QStringList{"1"});
}

// Every link of the destination whose base is the kind gets its offer, each line offered under
// each; a document without lines still goes over, its offer worth its header's charges alone.
TEST_F(MergeTransactionsTest, EachLinkOfTheKindOffersTheDocument)
{
    addDestination("AgQDef", {{"AgQDefId", 21}, {"NewID", 1}, {"LinkName", "GRN to DC"}, {"DocType1", "1"},
                              {"DocId1", 125}, {"DocType2", "1"}, {"DocId2", 128}});
    const qint64 bare = document(src.year, 125, "N/", 1, "2024-05-03", 101, {});
    src.year.exec("UPDATE SP SET PackChrgVal = 12.5, DiscVal = 2.5, AOVal2 = NULL WHERE SPId = ?", {bare});
    ASSERT_TRUE(run({"ChGRN"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT AgQDefId, DocPref || DocNo, DocAmt FROM LnkNew1 WHERE AgQDefId IN (20, 21) ORDER BY DocNo, DocPref, AgQDefId"),
              QStringList({"20|G/1|1500", "21|G/1|1500", "20|N/1|10", "21|N/1|10"}));
    EXPECT_EQ(rows("SELECT LnkNew1.AgQDefId, SrNo, PrdId, Qty FROM LnkNew2 JOIN LnkNew1 USING (LnkNew1Id) "
                   "ORDER BY LnkNew1.AgQDefId, SrNo"),
              QStringList({"20|1|601|90", "20|2|602|20", "21|1|601|90", "21|2|602|20"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SPDet JOIN SP USING (SPId) WHERE SP.DocPref = 'N/'"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MdlsDefM JOIN SP ON SP.SPId = MdlsDefM.MdlFrTrnId WHERE SP.DocPref = 'N/'"),
              QStringList{"1"});
}

// A receipt as the program's own save stores it goes over moving what it moved in the source: its
// accepted quantity, at its rate, offered whole to the destination's link.
TEST_F(MergeTransactionsTest, AReceiptSavedByTheProgramMovesWhatItMovedInTheSource)
{
    const DocumentKindSettings* kind = valuedReceiptKind(125);
    ASSERT_NE(kind, nullptr);
    Books source = src.books();
    StockDocument d;
    d.docId = 125;
    d.rules = kind->rules;
    d.docPref = QStringLiteral("V/");
    d.docNo = QStringLiteral("1");
    d.docDate = QDate(2024, 9, 2);
    d.partyId = 101;
    StockLine l;
    l.srNo = 1;
    l.prdId = 501;
    l.unitId = 1;
    l.qty = l.qty1 = 12;
    l.qty2 = 2;
    l.qty3 = 10;
    l.rate = 7;
    l.amount = 70;
    d.lines = {l};
    ASSERT_TRUE(SaveInTransaction(source.year, [&] { return SaveStockDocument(d, source); }, QStringLiteral("(Saving) ")).saved())
        << messages.texts().join(u'\n').toStdString();
    const QStringList moved = [&] {
        QStringList out;
        for (const db::Row& r : src.year.all("SELECT SF2.Qty, SF2.Rate FROM SF2 JOIN SF1 USING (SF1Id) WHERE SF1.DocPrefix = 'V/'"))
            out << r.value(0).toString() + u'|' + r.value(1).toString();
        return out;
    }();
    ASSERT_EQ(moved, QStringList{"10|7"});

    ASSERT_TRUE(run({"ChGRN"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT SF2.PrdId, SF2.Qty, SF2.Rate FROM SF2 JOIN SF1 USING (SF1Id) WHERE SF1.DocPrefix = 'V/'"),
              QStringList{"601|10|7"});
    EXPECT_EQ(rows("SELECT SPDet.Qty, SPDet.Qty3 FROM SPDet JOIN SP USING (SPId) WHERE SP.DocPref = 'V/'"), QStringList{"12|10"});
    EXPECT_DOUBLE_EQ(pending("V/", 1, QDate(2024, 9, 2), kBolt), 10);
}

// A document is taken when dated inside the open year, both ends included, and of a kind the
// destination's own definitions give the family.
TEST_F(MergeTransactionsTest, TheOpenYearAndTheDestinationsKindsDecideWhatIsTaken)
{
    document(src.year, 128, "Z/", 1, "2025-03-31", 101, {{501, 1, 1, 0}});
    document(src.year, 128, "Z/", 2, "2025-04-01", 101, {{501, 1, 1, 0}});
    dst.docDef.exec("DELETE FROM DocIdDef WHERE DocId = 126");
    ASSERT_TRUE(run({"ChDC", "ChGRN"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Delivery Challan Merged : 2", "GRN Merged : 1"}));
    EXPECT_EQ(rows("SELECT DocId || ' ' || DocPref || DocNo FROM SP ORDER BY DocId, DocNo"),
              QStringList({"125 G/1", "125 G/2", "128 Z/1", "128 D/2"}));
}

// A source year gone from the source's system file since it was picked: nothing of the year is
// merged and the transactions write no line.
TEST_F(MergeTransactionsTest, ASourceYearNoLongerListedMergesNothing)
{
    const merge::Source s = openSource();
    src.system.exec("DELETE FROM OldMst");
    ASSERT_TRUE(merge::RunMerge(books, s, {.families = kStockFamilies}, merge::MasterSteps(), {}, QDateTime::currentDateTime())
                    .completed);
    EXPECT_EQ(logLines(books).size(), 5);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP"), QStringList{"1"});
}

// A source year whose file is gone stops the run before any family, naming the file.
TEST_F(MergeTransactionsTest, AMissingSourceYearFileStopsTheRun)
{
    ASSERT_TRUE(QFile::remove(src.path(src.yearFile())));
    const merge::RunOutcome out = run();
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("MergeTransactions"));
    EXPECT_TRUE(out.message.contains(src.yearFile())) << out.message.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP"), QStringList{"1"});
}

// Another workstation deletes a receipt of the source (header and lines in one transaction) after
// the family has read the source's headers and before it reads their lines: the family reads the
// source as it stood when it began, so the receipt comes over whole.
TEST_F(MergeTransactionsTest, AFamilyReadsTheSourceAsOneSnapshot)
{
    struct Writer {
        db::Connection source;
        qint64 spId = 0;
        bool armed = true;
        bool deleted = false;
        static int authorize(void* p, int action, const char* table, const char*, const char*, const char*)
        {
            auto* w = static_cast<Writer*>(p);
            // The family's first look at the destination's documents comes after the source's headers.
            if (w->armed && action == SQLITE_READ && qstrcmp(table, "SP") == 0) {
                w->armed = false;
                db::Transaction t(w->source);
                for (const char* sql : {"DELETE FROM SPDet WHERE SPId = ?", "DELETE FROM SF2 WHERE SF1Id IN "
                                        "(SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 2)",
                                        "DELETE FROM SP WHERE SPId = ?"})
                    w->source.exec(QString::fromLatin1(sql), {w->spId});
                w->deleted = t.commit();
            }
            return SQLITE_OK;
        }
    } writer{src.year, grn};
    sqlite3_set_authorizer(dst.year.handle(), &Writer::authorize, &writer);
    const merge::Source source = openSource();
    const merge::RunOutcome out =
        merge::RunMerge(books, source, {.families = {"ChGRN"}}, {}, {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    sqlite3_set_authorizer(dst.year.handle(), nullptr, nullptr);
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    ASSERT_TRUE(writer.deleted);
    ASSERT_EQ(src.year.scalar("SELECT COUNT(*) FROM SPDet WHERE SPId = ?", {grn}).toInt(), 0);
    EXPECT_EQ(rows("SELECT SP.DocPref || SP.DocNo, COUNT(SPDet.SPDetId) FROM SP LEFT JOIN SPDet ON SPDet.SPId = SP.SPId "
                   "WHERE SP.DocId = 125 AND SP.DocPref = 'G/' GROUP BY SP.SPId ORDER BY SP.DocNo"),
              QStringList({"G/1|2", "G/2|1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF1.DocId = 125 AND SF1.DocNo = 1"),
              QStringList{"2"});
}

// The source as a writer killed after its commits leaves it: each file with its log beside it and
// no index. The rows in the logs are merged as the ones in the files, and nothing is written to the
// source's folder (no index, no change to a file), nor is the year called damaged.
TEST_F(MergeTransactionsTest, ALogLeftBesideTheSourceIsReadWithoutWritingToItsFolder)
{
    // The source's files copied as they stand while its connections are open: the rows of the
    // fixture are still in the logs.
    QTemporaryDir left;
    for (const QString& name : QDir(src.folder()).entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral("-shm")))
            continue;
        ASSERT_TRUE(testsupport::copyFileBytes(src.path(name), left.filePath(name))) << name.toStdString();
    }
    ASSERT_GT(QFileInfo(left.filePath(src.yearFile() + QStringLiteral("-wal"))).size(), 32);
    const auto before = testsupport::fingerprint(left.path());

    QString message;
    std::optional<merge::Source> source = merge::OpenSource(left.path(), src.newId(), src.oldId(), &message);
    ASSERT_TRUE(source) << message.toStdString();
    const merge::RunOutcome out = merge::RunMerge(books, *source, {.families = kStockFamilies}, merge::MasterSteps(), {},
                                                  QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    source.reset();
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(rows("SELECT DocId || ' ' || DocPref || DocNo FROM SP ORDER BY DocId, DocNo"),
              QStringList({"125 G/1", "125 G/2", "126 R/1", "128 D/2"}));
    EXPECT_EQ(changedFiles(before, testsupport::fingerprint(left.path())), QStringList());
}

// Figures of a hostile source (no number, below or at 0, or worth more than a number holds) do not
// reach the destination's stock: the document or opening stock holding one is left behind and
// logged, and the family goes on with the others.
TEST_F(MergeTransactionsTest, HostileFiguresOfTheSourceAreLeftBehindAndLogged)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {inf, -inf, -7, 0, std::numeric_limits<double>::quiet_NaN(), 1e308};
    QStringList notes;
    int n = 10;
    for (const double v : values) {
        document(src.year, 125, "H/", n, "2024-05-03", 101, {{501, 1, 1, 5}, {502, 2, v, 5}});
        adjustment(src.year, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}, {503, v, v, 2, 2}});
        opening(src.year, 502, 2, v, 45);
        notes << QStringLiteral("Document H/%1 (kind 125) of 03-May-2024 not merged: line 2 has a figure that is not allowed").arg(n);
        ++n;
    }
    const merge::RunOutcome out = run({"ChGRN", "ChOpStk", "ChExStk"});
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    for (int k = 10; k < n; ++k)
        EXPECT_TRUE(log.contains(QStringLiteral("Document X/%1 (kind 83) of 06-Jul-2024 not merged: line 2 has a figure that is not allowed").arg(k)));
    EXPECT_EQ(log.count(QStringLiteral("Opening stock of product 502 not merged: a figure of it is not allowed")), 4);
    EXPECT_EQ(log.count(QStringLiteral("Opening stock of product 502 not merged: its quantity is not above 0")), 2); // -7, 0
    EXPECT_EQ(rows("SELECT DocId || ' ' || DocPref || DocNo FROM SP ORDER BY DocId, DocNo"),
              QStringList({"125 G/1", "125 G/2", "126 R/1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF1 WHERE DocPrefix IN ('H/', 'X/')"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT PrdId, GdnId, Qty FROM OpStk ORDER BY OpStkId"),
              QStringList({"603|11|4", "601|11|10", "601|12|6", "602|11|8"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF2 WHERE NOT (Qty > 0 AND Qty < 1e300)"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM WTRate WHERE NOT (abs(BalQty) < 1e300 AND abs(WTRate) < 1e300)"), QStringList{"0"});
}

// Rates of a hostile source (below 0, so large that a line's worth is no sane number, or none at
// all) are left behind as refused quantities are, whether on a stock line or on the line beside it;
// the run ends with one message counting what it left behind and naming the log.
TEST_F(MergeTransactionsTest, HostileRatesAreLeftBehindAndTheRunSaysHowMuch)
{
    auto setLast = [&](const char* table, const char* key, const QVariant& rate) {
        exec(src.year, QStringLiteral("UPDATE %1 SET Rate = ? WHERE %2 = (SELECT MAX(%2) FROM %1)").arg(table, key), {rate});
    };
    QStringList notes;
    int n = 10;
    for (const QVariant& rate : {QVariant(-5.0), QVariant(1e308), QVariant()}) {
        SCOPED_TRACE(rate.toString().toStdString());
        document(src.year, 125, "H/", n, "2024-05-03", 101, {{501, 1, 1, 5}, {502, 2, 2, 5}});
        setLast("SF2", "SF2Id", rate);
        document(src.year, 125, "L/", n, "2024-05-03", 101, {{501, 1, 1, 5}, {502, 2, 2, 5}});
        setLast("SPDet", "SPDetId", rate);
        adjustment(src.year, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}, {503, 2, 2, 2, 2}});
        setLast("SF2", "SF2Id", rate);
        opening(src.year, 502, 2, 3, 45);
        setLast("OpStk", "OpStkId", rate);
        for (const char* doc : {"H/%1 (kind 125) of 03-May-2024", "L/%1 (kind 125) of 03-May-2024", "X/%1 (kind 83) of 06-Jul-2024"})
            notes << QStringLiteral("Document %1 not merged: line 2 has a figure that is not allowed").arg(QString::fromLatin1(doc).arg(n));
        ++n;
    }
    messages.clear();
    const merge::RunOutcome out = run({"ChGRN", "ChOpStk", "ChExStk"});
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    // Nine documents of two lines, and three opening stock rows.
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 9 documents and 21 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    EXPECT_EQ(messages.texts(), QStringList{out.message});
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Opening stock of product 502 not merged: a figure of it is not allowed")), 3);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP WHERE DocPref IN ('H/', 'L/')"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF1 WHERE DocPrefix IN ('H/', 'L/', 'X/')"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT PrdId, GdnId, Qty FROM OpStk ORDER BY OpStkId"),
              QStringList({"603|11|4", "601|11|10", "601|12|6", "602|11|8"}));
    for (const char* table : {"SF2", "SPDet", "OpStk"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Rate IS NULL OR NOT (Rate >= 0 AND Rate <= 1e12)").arg(table)),
                  QStringList{"0"}) << table;
}

// Hundreds of documents left behind are all logged, in the source's order, before their family's
// count, however many the step has to keep until its commit.
TEST_F(MergeTransactionsTest, EveryDocumentLeftBehindIsLoggedInItsOrder)
{
    QStringList notes;
    for (int n = 10; n < 610; ++n) {
        adjustment(src.year, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}, {503, -double(n), -double(n), 2, 2}});
        notes << QStringLiteral("Document X/%1 (kind 83) of 06-Jul-2024 not merged: line 2 has a figure that is not allowed").arg(n);
    }
    ASSERT_TRUE(run({"ChExStk"}).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList log = logLines(books);
    const qsizetype first = log.indexOf(notes.first());
    ASSERT_GE(first, 0);
    EXPECT_EQ(log.mid(first, notes.size() + 1), notes + QStringList{QStringLiteral("Excess of Stock Merged : 1")});
}

// Another workstation, a process of its own on the source, writes there while the merge runs: at
// the first statement on the destination's documents of the first family ticked (its source
// headers read, their lines not yet), the clerk deletes receipt G/1 and saves a receipt T1. The run
// reads the source as it stood when the run began, so every merged receipt comes whole and as
// before the clerk's work, whichever family was running. Returns the receipts the destination
// holds, each with its lines and the stock lines of its tie.
class MergeWhileTheSourceIsWritten : public MergeTransactionsTest {
protected:
    QStringList mergeWhileTheClerkWrites(const QStringList& families)
    {
        const QString sourceReceipts = QStringLiteral(
            "SELECT SP.DocId, SP.DocPref || SP.DocNo, COUNT(SPDet.SPDetId) FROM SP LEFT JOIN SPDet ON SPDet.SPId = SP.SPId "
            "WHERE SP.DocId IN (125, 126, 166) AND SP.DocDate >= '2024-04-01' GROUP BY SP.SPId ORDER BY SP.DocId, SP.DocNo");
        EXPECT_EQ(rowTexts(src.year, sourceReceipts), QStringList({"125|G/1|2", "125|g/ 2|1", "126|R/1|1"}));

        testsupport::Workstation clerk(src);
        EXPECT_TRUE(clerk.ready()) << clerk.startOutput().toStdString();
        struct Writer {
            testsupport::Workstation& clerk;
            qint64 spId;
            bool armed = true;
            QStringList answers;
            static int authorize(void* p, int action, const char* table, const char*, const char*, const char*)
            {
                auto* w = static_cast<Writer*>(p);
                if (w->armed && action == SQLITE_READ && qstrcmp(table, "SP") == 0) {
                    w->armed = false;
                    w->answers << w->clerk.ask(QStringLiteral("deletedocument %1").arg(w->spId))
                               << w->clerk.ask(QStringLiteral("receipt 101 501 7 2024-05-10"));
                }
                return SQLITE_OK;
            }
        } writer{clerk, grn};
        sqlite3_set_authorizer(dst.year.handle(), &Writer::authorize, &writer);
        const merge::Source source = openSource();
        const merge::RunOutcome out =
            merge::RunMerge(books, source, {.families = families}, {}, {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
        sqlite3_set_authorizer(dst.year.handle(), nullptr, nullptr);
        EXPECT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(writer.answers.value(0), QStringLiteral("deleted"));
        EXPECT_TRUE(writer.answers.value(1).startsWith(QStringLiteral("saved "))) << writer.answers.value(1).toStdString();
        EXPECT_EQ(clerk.exit(), 0);
        // The source stands otherwise now.
        EXPECT_EQ(rowTexts(src.year, sourceReceipts), QStringList({"125|g/ 2|1", "126|R/1|1", "166|T1|1"}));
        EXPECT_EQ(countLines(logLines(books)).filter(QStringLiteral("GRN")), QStringList{"GRN Merged : 2"});

        return rows("SELECT SP.DocId, SP.DocPref || SP.DocNo, COUNT(DISTINCT SPDet.SPDetId), COUNT(DISTINCT SF2.SF2Id) "
                    "FROM SP LEFT JOIN SPDet ON SPDet.SPId = SP.SPId LEFT JOIN MdlsDefM ON MdlsDefM.MdlFrTrnId = SP.SPId "
                    "AND MdlsDefM.MdlId = 19 AND MdlsDefM.EngnId = 2 LEFT JOIN SF2 ON SF2.SF1Id = MdlsDefM.EngnFrTrnId "
                    "WHERE SP.DocId IN (125, 126, 166) GROUP BY SP.SPId ORDER BY SP.DocId, SP.DocNo");
    }
};

TEST_F(MergeWhileTheSourceIsWritten, DuringTheReceiptsFamilyTheSourceComesAsItStoodBefore)
{
    EXPECT_EQ(mergeWhileTheClerkWrites({"ChGRN"}), QStringList({"125|G/1|2|2", "125|G/2|1|1", "126|R/1|1|1"}));
}

TEST_F(MergeWhileTheSourceIsWritten, DuringAFamilyBeforeItTheReceiptsStillComeAsTheRunFoundThem)
{
    EXPECT_EQ(mergeWhileTheClerkWrites({"ChDC", "ChGRN"}), QStringList({"125|G/1|2|2", "125|G/2|1|1", "126|R/1|1|1"}));
}

// The source open nowhere when the merge opens it, so that no log lies beside its files: in the
// middle of the run a clerk starts on it, deletes receipt G/1, saves a receipt T1 and exits, the
// last user of the source but for the merge. The merge holds SQLite's lock on the source's year
// throughout, so the clerk's log is not folded in under it, and the receipts come as the run found
// them.
TEST_F(MergeWhileTheSourceIsWritten, AClerkWhoStartsAndExitsDuringTheRunChangesNothingOfIt)
{
    const QString year = src.path(src.yearFile());
    src.closeAll();
    ASSERT_FALSE(QFileInfo::exists(year + QStringLiteral("-wal")));
    struct Writer {
        const testsupport::Installation& src;
        QString year;
        qint64 spId;
        bool armed = true;
        bool locked = false;
        QStringList answers;
        static int authorize(void* p, int action, const char* table, const char*, const char*, const char*)
        {
            auto* w = static_cast<Writer*>(p);
            if (w->armed && action == SQLITE_READ && qstrcmp(table, "SP") == 0) {
                w->armed = false;
                w->locked = testsupport::filesWithoutLock(QCoreApplication::applicationPid(), {w->year}).isEmpty();
                testsupport::Workstation clerk(w->src);
                w->answers << clerk.startOutput() << clerk.ask(QStringLiteral("deletedocument %1").arg(w->spId))
                           << clerk.ask(QStringLiteral("receipt 101 501 7 2024-05-10")) << QString::number(clerk.exit());
            }
            return SQLITE_OK;
        }
    } writer{src, year, grn, true, false, {}};
    sqlite3_set_authorizer(dst.year.handle(), &Writer::authorize, &writer);
    const merge::Source source = openSource();
    const merge::RunOutcome out =
        merge::RunMerge(books, source, {.families = {"ChDC", "ChGRN"}}, {}, {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    sqlite3_set_authorizer(dst.year.handle(), nullptr, nullptr);
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_TRUE(writer.locked) << "the merge held no lock on the source's year";
    ASSERT_EQ(writer.answers.size(), 4);
    EXPECT_EQ(writer.answers[0], QStringLiteral("ready"));
    EXPECT_EQ(writer.answers[1], QStringLiteral("deleted"));
    EXPECT_TRUE(writer.answers[2].startsWith(QStringLiteral("saved "))) << writer.answers[2].toStdString();
    EXPECT_EQ(writer.answers[3], QStringLiteral("0"));
    EXPECT_EQ(rows("SELECT SP.DocId, SP.DocPref || SP.DocNo, COUNT(SPDet.SPDetId) FROM SP LEFT JOIN SPDet ON SPDet.SPId = SP.SPId "
                   "WHERE SP.DocId IN (125, 126, 166) GROUP BY SP.SPId ORDER BY SP.DocId, SP.DocNo"),
              QStringList({"125|G/1|2", "125|G/2|1", "126|R/1|1"}));
    // The clerk's work stands in the source.
    ASSERT_TRUE(src.reopen()) << src.error().toStdString();
    EXPECT_EQ(rowTexts(src.year, "SELECT SP.DocPref || SP.DocNo FROM SP WHERE SP.DocId IN (125, 166) AND SP.DocDate >= '2024-04-01' "
                                 "ORDER BY SP.DocId, SP.DocNo"),
              QStringList({"g/ 2", "T1"}));
}

// The run lets go of its source before its closing or stop message: while the box is up, a
// workstation on the source writes to its masters and its year, and the checkpoint of each folds
// every page of its log into the file.
TEST_F(MergeTransactionsTest, TheSourceIsLetGoBeforeTheClosingOrStopMessage)
{
    // Left behind for a figure not allowed: the completed run ends with a message.
    document(src.year, 125, "H/", 1, "2024-05-03", 101, {{501, 1, -7, 5}});
    const merge::Step failing{QStringLiteral("Failing"), QStringLiteral("Failing Merged : "), merge::Step::Masters,
                              [](merge::StepContext&, db::Error* e) -> std::optional<qint64> {
                                  *e = {-1, QStringLiteral("injected fault")};
                                  return std::nullopt;
                              }};
    const struct {
        const char* name;
        QList<merge::Step> steps;
        bool completed;
    } cases[] = {{"closing", merge::MasterSteps(), true}, {"stop", {failing}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList folded;
        MessageSink collector = setMessageSink([&](const QString&, int, const QString&) {
            for (const db::Connection* cn : {&src.masters, &src.year}) {
                db::Error e;
                cn->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Probe (x)"), {}, &e);
                cn->exec(QStringLiteral("INSERT INTO Probe VALUES (1)"), {}, &e);
                const std::optional<db::Row> r = cn->one(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), {}, &e);
                EXPECT_FALSE(e) << e.description.toStdString();
                if (r)
                    folded << QStringLiteral("%1 of %2").arg(r->value(2).toInt()).arg(r->value(1).toInt());
            }
            return int(MsgOk);
        });
        const merge::RunOutcome out = merge::RunMerge(books, openSource(), {.masters = true, .families = {"ChGRN"}}, c.steps,
                                                      {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
        setMessageSink(std::move(collector));
        EXPECT_EQ(out.completed, c.completed) << out.message.toStdString();
        ASSERT_EQ(folded.size(), 2);
        for (const QString& f : folded) {
            const QStringList n = f.split(QStringLiteral(" of "));
            EXPECT_EQ(n.value(0), n.value(1)) << "pages folded in, of the log's: " << f.toStdString();
        }
    }
}

// A family that fails is undone whole; the families committed before it stay.
TEST_F(MergeTransactionsTest, AFailingFamilyIsUndoneWhole)
{
    dst.year.exec("CREATE TRIGGER refuse BEFORE INSERT ON SF2 WHEN NEW.PrdId = 603 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const merge::RunOutcome out = run({"ChDC", "ChGRN"});
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("MergeStockDocuments MRNS"));
    EXPECT_EQ(rows("SELECT DocId || ' ' || DocPref || DocNo FROM SP ORDER BY DocId, DocNo"),
              QStringList({"125 G/2", "128 D/2"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF1 WHERE DocId IN (125, 126)"), QStringList{"1"});
    EXPECT_EQ(dst.year.transactionDepth(), 0);
    EXPECT_EQ(logLines(books).last(), QStringLiteral("Merge stopped at MergeStockDocuments MRNS: refused"));
}

// A fault in the ledger's repost at the end of a family stops the run with one message, which says
// what failed.
TEST_F(MergeTransactionsTest, AFaultInTheLedgerRepostIsToldOnce)
{
    dst.year.exec("CREATE TRIGGER refuse BEFORE INSERT ON WTRate BEGIN SELECT RAISE(ABORT, 'ledger refused'); END");
    const merge::RunOutcome out = run({"ChGRN"});
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("MergeStockDocuments MRNS"));
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("ledger refused"))) << messages.texts().first().toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP"), QStringList{"1"});
}

// Bills: each posted as one voucher with one line worth its amount, on the party and the fixed
// account of its type; stock rows only for a bill that moves stock.
TEST_F(MergeTransactionsTest, BillsArePostedOnThePartyAndTheFixedAccounts)
{
    const db::Connection& s = src.year;
    document(s, 165, "S/", 1, "2024-07-10", 101, {{501, 10, 10, 20}});
    const qint64 service = document(s, 165, "S/", 2, "2024-07-11", 101, {{502, 2, 2, 50}});
    exec(s, "UPDATE SP SET UpStk = '0', DocRmk = 'service' WHERE SPId = ?", {service});
    document(s, 170, "P/", 1, "2024-07-12", 101, {{503, 100, 100, 3}});
    document(s, 11, "SR/", 1, "2024-07-13", 101, {{501, 1, 1, 20}});
    document(s, 12, "PR/", 1, "2024-08-01", 101, {{503, 100, 100, 10}});
    const QStringList bills{"ChSale", "ChPur", "ChSalRet", "ChPurRet"};
    ASSERT_TRUE(run(bills).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Sales Invoice Merged : 2", "Purchase Voucher Merged : 1",
                                                        "Sales Return Merged : 1", "Purchase Return Merged : 1"}));
    EXPECT_EQ(rows("SELECT File1.DocId, File1.DocPref || File1.DocNo, File1.ActId, File1.GrpId, File1.ActEffect, File1.DocAmt, "
                   "File2.ActId, File2.GrpId, File2.ActEffect, File2.Amt FROM File1 JOIN File2 USING (File1Id) ORDER BY File1Id"),
              QStringList({"165|S/1|201|5|1|200|2|6|2|200", "165|S/2|201|5|1|100|2|6|2|100", "170|P/1|201|5|2|300|3|7|1|300",
                           "11|SR/1|2|6|1|20|201|5|2|20", "12|PR/1|201|5|1|1000|3|7|2|1000"}));
    // Debits and credits add up, voucher by voucher.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File1 WHERE (CASE ActEffect WHEN '1' THEN DocAmt ELSE -DocAmt END) + (SELECT "
                   "SUM(CASE ActEffect WHEN '1' THEN Amt ELSE -Amt END) FROM File2 WHERE File2.File1Id = File1.File1Id) <> 0"),
              QStringList{"0"});
    EXPECT_EQ(rows("SELECT DocTime, ChqDate, SttsId, SManId, DrawnBank, LnId, LinkId, DocRmk FROM File1 WHERE DocNo = 2"),
              QStringList{QStringLiteral("00:00|%1|1|0|0|0|0|service").arg(text::toIso(books.today))});
    // Each bill names its voucher and is tied to it and to its stock header, 0 for none.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP JOIN File1 ON File1.File1Id = SP.File1Id AND File1.DocId = CAST(SP.DocId AS TEXT) "
                   "AND File1.DocNo = SP.DocNo AND File1.DocPref = SP.DocPref"),
              QStringList{"5"});
    EXPECT_EQ(rows("SELECT SP.DocPref || SP.DocNo, EngnId, EngnFrTrnId = (CASE EngnId WHEN 1 THEN SP.File1Id ELSE "
                   "(SELECT SF1Id FROM SF1 WHERE SF1.DocId = SP.DocId AND SF1.DocNo = SP.DocNo) END), EngnFrTrnId > 0 "
                   "FROM MdlsDefM JOIN SP ON SP.SPId = MdlsDefM.MdlFrTrnId WHERE SP.DocId = 165 ORDER BY SP.DocNo, EngnId"),
              QStringList({"S/1|1|1|1", "S/1|2|1|1", "S/2|1|1|1", "S/2|2||0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF1 WHERE DocId = 165"), QStringList{"1"});
    // Stock: the destination's 30 bolts, 10 sold, 1 returned; the service bill's oil does not move.
    EXPECT_DOUBLE_EQ(closing(kBolt), 21);
    EXPECT_DOUBLE_EQ(closing(kOil), 0);
    EXPECT_DOUBLE_EQ(closing(kWasher), 4);

    // A bill present already gets no second posting.
    ASSERT_TRUE(run(bills).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File1"), QStringList{"5"});
}

// A charge, discount or tax of a receipt or a sales bill, on its header or a line, that is no number
// or is beyond the largest amount (a quantity too, where no line amount betrays it) would reach the
// offers, the stock and the accounts: the document is left behind, logged and counted, and the
// destination, its ledgers and balances included, stays as the rest of the merge leaves it.
TEST_F(MergeTransactionsTest, ChargesDiscountsAndTaxesThatAreNoFigureLeaveTheirDocumentBehind)
{
    const QStringList families{"ChGRN", "ChSale"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* table; // SP: the header; SPDet: its second line
        const char* column;
        QVariant value;
    } cases[] = {
        {"SP", "PackChrgVal", inf},
        {"SP", "DiscVal", inf},
        {"SP", "AddOthVal", -inf},
        {"SP", "LOVal2", 1e13},
        {"SP", "TransIns", "inf"}, // a text the program reads back as a number
        {"SP", "STaxVal", "nan"},
        {"SPDet", "Disc1Val", inf},
        {"SPDet", "STax1Val", -inf},
        {"SPDet", "Disc2Val", "inf"},
        {"SPDet", "EDVal", 1e13},
        {"SPDet", "Qty", 1e13}, // at rate 0
    };
    QStringList notes;
    int n = 10;
    for (const auto& c : cases) {
        for (const auto& [kind, prefix] : {std::pair{125, "H/"}, std::pair{165, "B/"}}) {
            const qint64 spId = document(src.year, kind, prefix, n, "2024-05-03", 101, {{501, 1, 1, 5}, {502, 2, 2, 0}});
            exec(src.year, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {spId});
            const bool header = qstrcmp(c.table, "SP") == 0;
            exec(src.year,
                 header ? QStringLiteral("UPDATE SP SET %1 = ? WHERE SPId = ?").arg(QLatin1String(c.column))
                        : QStringLiteral("UPDATE SPDet SET %1 = ? WHERE SPId = ? AND SrNo = 2").arg(QLatin1String(c.column)),
                 {c.value, spId});
            notes << QStringLiteral("Document %1%2 (kind %3) of 03-May-2024 not merged: %4 has a figure that is not allowed")
                         .arg(QLatin1String(prefix))
                         .arg(n)
                         .arg(kind)
                         .arg(header ? QStringLiteral("its header") : QStringLiteral("line 2"));
        }
        ++n;
    }
    messages.clear();
    const merge::RunOutcome out = run(families);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 22 documents and 44 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    EXPECT_EQ(messages.texts(), QStringList{out.message});
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(countLines(log), QStringList({"GRN Merged : 0", "Sales Invoice Merged : 0"}));
    EXPECT_EQ(dump(dst.year), before);
}

// An order as the suite's other programs store it: SpOrd and its lines. Its SpOrdId.
qint64 order(const db::Connection& year, int docId, const QString& prefix, int number, const QString& date,
             const QString& open, double amount, const QList<Line>& lines, const QString& status = QStringLiteral("1"))
{
    const qint64 id = nextKey(year, "SpOrd", "SpOrdId");
    exec(year, "INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, GrpId, OrdIsOpen, "
               "DocAmt) VALUES (?, ?, 1, 1, ?, ?, ?, ?, 101, 5, ?, ?)",
         {id, docId, status, prefix, number, date, open, amount});
    for (const Line& l : lines)
        exec(year, "INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, UnitId, Rate, DRemark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {nextKey(year, "SpOrdDet", "SPOrdDetId"), id, l.srNo, l.prdId, l.qty, l.unitId, l.rate,
              l.prdId == 501 ? QStringLiteral("urgent") : QString()});
    return id;
}

class MergeOrdersTest : public MergeTransactionsTest {
protected:
    void SetUp() override
    {
        MergeTransactionsTest::SetUp();
        addSource("TermMst", {{"TermId", 1}, {"TermName", "PAYMENT 30 DAYS"}});
        addDestination("TermMst", {{"TermId", 7}, {"TermName", "Payment 30 days"}});
        addSource("SpFldMst", {{"SPFldId", 3}, {"SpFldNewId", 1}, {"SpFldDocType", "2"}, {"SpFldName", "SITE"}});
        addDestination("SpFldMst", {{"SPFldId", 9}, {"SpFldNewId", 1}, {"SpFldDocType", "1"}, {"SpFldName", "SITE"}});
        // The destination's own link from the sales order to the chargeable dispatch.
        addDestination("AgQDef", {{"AgQDefId", kOrderLink}, {"NewID", 1}, {"LinkName", "SO to DC"}, {"DocType1", "2"},
                                  {"DocId1", 1}, {"DocType2", "1"}, {"DocId2", 157}});
        const db::Connection& s = src.year;
        // An open sales order, 40 of its 100 bolts dispatched in the source, with a term, a field
        // and a schedule of one line over June.
        so = order(s, 1, "SO/", 1, "2024-05-10", "2", 1234, {{501, 100, 0, 5, 5}, {502, 30, 0, 50, 9, 2}});
        addSource("AgQDef", {{"AgQDefId", 31}, {"NewID", 1}, {"LinkName", "SO to DC"}, {"DocType1", "2"}, {"DocId1", 1},
                             {"DocType2", "1"}, {"DocId2", 157}});
        exec(s, "INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                "VALUES (5, 1, 1, 31, '2', ?, 1, 'SO/', 1, '2024-05-10', 101)",
             {so});
        exec(s, "INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (5, 5, 1, 501, 100, 5), (6, 5, 2, 502, 30, 50)", {});
        exec(s, "INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                "VALUES (5, 1, 1, 31, '1', 99, 157, 'D/', 9, '2024-05-20', 101)", {});
        exec(s, "INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                "DocDate, ActId) VALUES (5, 5, 1, 1, 31, '2', ?, 1, 'SO/', 1, '2024-05-10', 101)",
             {so});
        exec(s, "INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty, Rate) VALUES (5, 5, 5, 1, 501, 40, 5)", {});
        exec(s, "INSERT INTO SPOrdTerm (SPOrdTermId, SpOrdId, TermId, TermVal) VALUES (1, ?, 1, 30)", {so});
        exec(s, "INSERT INTO SpFldDet (SpFldDetId, SPId, SpFldDocType, SPFldId, SpFldVal) VALUES (1, ?, '2', 3, 'Pune')", {so});
        exec(s, "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) "
                "VALUES (4, ?, 1, '2024-05-12', 'S', 1, '2024-06-01', '2024-06-30')",
             {so});
        exec(s, "INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, PrdQty, PrdRate, PrdDRmk) "
                "VALUES (8, 4, 4, 501, 60, 5, 'june')", {});
        exec(s, "INSERT INTO PrdSch (PrdSchId, SpOrdSchDId, SpOrdSchId, SchPrdId, SchMonth, SchFrDt, SchToDt, SchQty) "
                "VALUES (2, 8, 4, 501, '6', '2024-06-01', '2024-06-30', 60)", {});
        // A closed purchase order; one the destination holds (PO/1, its prefix typed otherwise);
        // one drawn from a link; one dated before the year.
        order(s, 2, "PO/", 2, "2024-06-01", "1", 10, {{503, 10, 0, 1, 1}});
        order(s, 2, "po/ ", 1, "2024-06-02", "2", 10, {{503, 10, 0, 1, 1}});
        order(s, 1, "SO/", 2, "2024-06-03", "2", 10, {{503, 10, 0, 1, 1}}, "2");
        order(s, 1, "SO/", 3, "2024-03-31", "2", 10, {{503, 10, 0, 1, 1}});
    }
    static constexpr qint64 kOrderLink = 40;
    qint64 so = 0;
};

TEST_F(MergeOrdersTest, AnOrderGoesOverWithItsLinesTermsFieldsAndSchedules)
{
    ASSERT_TRUE(run({"ChSO", "ChPO"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Sales Order Merged : 1", "Purchase Order Merged : 1"}));
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocNo, DocDate, ActId, GrpId, SManId, OrdIsOpen, DocAmt, SttsId, NewId, OldId "
                   "FROM SpOrd WHERE SpOrdId > 1 ORDER BY SpOrdId"),
              QStringList({"1|SO/|1|2024-05-10|201|5|0|2|1234|1|1|1", "2|PO/|2|2024-06-01|201|5|0|1|10|1|1|1"}));
    const qint64 id = dst.year.scalar("SELECT SpOrdId FROM SpOrd WHERE DocId = 1").toLongLong();
    // Lines numbered from 1, their masters by name, their amounts as the source holds them.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, DRemark FROM SpOrdDet WHERE SpOrdId = ? ORDER BY SrNo", {id}),
              QStringList({"1|601|100|1|5|urgent", "2|602|30|5|50|"}));
    EXPECT_EQ(rows("SELECT TermId, TermVal FROM SPOrdTerm WHERE SpOrdId = ?", {id}), QStringList{"7|30"});
    EXPECT_EQ(rows("SELECT SpFldDocType, SPFldId, SpFldVal FROM SpFldDet WHERE SPId = ?", {id}), QStringList{"2|9|Pune"});
    EXPECT_EQ(rows("SELECT DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt FROM SPOrdSch WHERE SPOrdId = ?", {id}),
              QStringList{"1|2024-05-12|S|1|2024-06-01|2024-06-30"});
    EXPECT_EQ(rows("SELECT SrNo, DetPrdId, PrdQty, PrdRate, PrdDRmk FROM SpOrdSchD"), QStringList{"1|601|60|5|june"});
    EXPECT_EQ(rows("SELECT PrdSch.SchPrdId, SchMonth, SchQty, PrdSch.SpOrdSchId = SpOrdSchD.SpOrdSchId FROM PrdSch "
                   "JOIN SpOrdSchD USING (SpOrdSchDId)"),
              QStringList{"601|6|60|1"});

    // The open order offers itself under the destination's link, valid today, worth its amount;
    // its schedule offers itself over its own days, worth 0. The closed order offers nothing.
    const QString today = text::toIso(books.today);
    EXPECT_EQ(rows("SELECT DocType, DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1FrDt, LnkNew1ToDt, SF1Id "
                   "FROM LnkNew1 WHERE AgQDefId = ? ORDER BY DocType",
                   {kOrderLink}),
              QStringList({QStringLiteral("2|1|SO/|1|2024-05-10|5|201|1234|%1|%1|0").arg(today),
                           "3|1||1|2024-05-12|5|201|0|2024-06-01|2024-06-30|0"}));
    EXPECT_EQ(rows("SELECT LnkNew1.DocType, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext FROM LnkNew2 JOIN LnkNew1 USING (LnkNew1Id) "
                   "WHERE AgQDefId = ? ORDER BY LnkNew1.DocType, SrNo",
                   {kOrderLink}),
              QStringList({"2|1|601|100|5|500|urgent", "2|2|602|30|50|1500|", "3|1|601|60|5|300|june"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM LnkNew1 JOIN SpOrd ON SpOrd.SpOrdId = LnkNew1.TrnId WHERE LnkNew1.DocType = '2' "
                   "AND SpOrd.DocId = 2"),
              QStringList{"0"});
}

// The second bar follows the schedules of an order added, and is hidden after them.
TEST_F(MergeOrdersTest, TheSecondBarFollowsAnOrdersSchedules)
{
    QStringList shown;
    merge::Progress progress;
    progress.detail = [&](int value, int maximum) { shown << QStringLiteral("%1/%2").arg(value).arg(maximum); };
    ASSERT_TRUE(merge::RunMerge(books, openSource(), {.families = {"ChSO"}}, {}, progress,
                                QDateTime(QDate(2024, 6, 5), QTime(21, 7)))
                    .completed)
        << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown, QStringList({"0/1", "1/1", "-1/0"}));
}

// Load From Link in the destination offers the merged order whole: what the source drew from it
// stayed behind with the documents that drew it.
TEST_F(MergeOrdersTest, LoadFromLinkOffersTheMergedOrderWithItsPendingQuantity)
{
    db::Error e;
    EXPECT_DOUBLE_EQ(GetPendingLinkQty(src.books(), 31, 1, 1, QStringLiteral("2"), 1, QStringLiteral("SO/"), 1,
                                       QDate(2024, 5, 10), 101, 501, &e),
                     60); // as the source stands
    ASSERT_TRUE(run({"ChSO"}).completed) << messages.texts().join(u'\n').toStdString();

    const QList<LinkDefinitionRow> links = LinksTargeting(books.masters, books.newId, 1, 157, &e);
    ASSERT_FALSE(e) << e.description.toStdString();
    ASSERT_TRUE(std::any_of(links.begin(), links.end(), [](const LinkDefinitionRow& l) { return l.agQDefId == kOrderLink; }));
    const QList<LinkOfferRow> offers = PartyOffers(books.year, kOrderLink, books.newId, kParty, books.yearTo, &e);
    ASSERT_FALSE(e) << e.description.toStdString();
    ASSERT_EQ(offers.size(), 2);
    EXPECT_EQ(offers.at(0).docNumber, QStringLiteral("SO/1"));
    bool hasLines = false;
    QStringList pending;
    for (const PendingProduct& p : PendingProducts(books, offers.at(0).lnkNew1Id, &hasLines, &e))
        pending << QStringLiteral("%1|%2|%3").arg(p.prdId).arg(p.pending).arg(p.rate);
    ASSERT_FALSE(e) << e.description.toStdString();
    EXPECT_TRUE(hasLines);
    EXPECT_EQ(pending, QStringList({"601|100|5.00", "602|30|50.00"}));
    // The schedule offers its own quantity.
    pending.clear();
    for (const PendingProduct& p : PendingProducts(books, offers.at(1).lnkNew1Id, &hasLines, &e))
        pending << QStringLiteral("%1|%2").arg(p.prdId).arg(p.pending);
    EXPECT_EQ(pending, QStringList{"601|60"});
}

TEST_F(MergeOrdersTest, ASecondMergeAddsNoOrder)
{
    ASSERT_TRUE(run({"ChSO", "ChPO"}).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList after = dump(dst.year);
    ASSERT_TRUE(run({"ChSO", "ChPO"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Sales Order Merged : 0", "Purchase Order Merged : 0"}));
    EXPECT_EQ(dump(dst.year), after);
}

// The ledger prices a receipt at the newest purchase order's rate: a merged order dated before a
// merged receipt moves the rates the receipts' family posted, and the ledger is what a full
// recalculation gives. The orders run after the receipts.
TEST_F(MergeOrdersTest, AMergedPurchaseOrderRepricesTheLedgerOfItsProducts)
{
    addSource("PrdMst", {{"PrdId", 504}, {"NewID", 1}, {"PrdName", "GEAR OIL-EP 220"}, {"PrdUnit1Id", 1}});
    addDestination("PrdMst", {{"PrdId", 604}, {"NewID", 1}, {"PrdName", "Gear Oil-EP 220"}, {"PrdUnit1Id", 1}});
    opening(dst.year, 604, 11, 5, 800);
    order(src.year, 2, "PO/", 7, "2024-08-01", "1", 80750, {{504, 95, 0, 850, 1}});
    document(src.year, 125, "G/", 4, "2024-09-01", 101, {{504, 95, 95, 850}});
    ASSERT_TRUE(run({"ChGRN", "ChPO"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"GRN Merged : 3", "Purchase Order Merged : 2"}));

    // (5 x 800 + 95 x 850) / 100 from the receipt's day; the order alone moves nothing before it.
    EXPECT_NEAR(ReadWTRate(books, 604, QDate(2024, 9, 1)), 847.5, 1e-9);
    EXPECT_NEAR(ReadWTRate(books, 604, books.yearTo), 847.5, 1e-9);
    const QString ledgerSql = QStringLiteral("SELECT NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY PrdId, WTDate");
    const QStringList ledger = rows(ledgerSql);
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    EXPECT_EQ(rows(ledgerSql), ledger);

    // A second run adds nothing and leaves the ledger as it is.
    const QStringList after = dump(dst.year);
    ASSERT_TRUE(run({"ChGRN", "ChPO"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"GRN Merged : 0", "Purchase Order Merged : 0"}));
    EXPECT_EQ(dump(dst.year), after);
}

// Quotations of any status go over as status "1": the salesman as the source holds it, the
// header's godown found among every company's, a line's within the company, the terms by name.
TEST_F(MergeOrdersTest, QuotationsGoOverWithTheirLinesAndTerms)
{
    addSource("GdnMst", {{"GdnId", 3}, {"NewId", 1}, {"GdnName", "SHOWROOM"}});
    addDestination("GdnMst", {{"GdnId", 30}, {"NewId", 2}, {"GdnName", "SHOWROOM"}});
    const db::Connection& s = src.year;
    exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SManId, GdnId, SttsId, UpStk) "
            "VALUES (50, 'Q/', 1, 1, 1, 77, '2024-05-05', 101, 44, 3, '2', '0'), "
            "(51, 'q/', 2, 1, 1, 77, '2025-04-01', 101, 0, 0, '1', '0'), "
            "(52, 'Q/', 3, 1, 1, 77, '2024-05-06', 101, 0, 0, '1', '0')",
         {});
    exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate, PGdnId) VALUES "
            "(70, 50, 3, 502, 4, 2, 51, 3), (71, 50, 7, 501, 9, 1, 5, 2)",
         {});
    exec(s, "INSERT INTO SpTerm (SPTermId, SpId, TermId, TermVal) VALUES (1, 50, 1, 15)", {});
    exec(dst.year, "INSERT INTO SP (SPId, DocPref, DocPrefKey, DocNo, NewID, OldId, DocId, DocDate) "
                   "VALUES (90, ' q/', 'Q/', 3, 1, 1, 77, '2024-05-06')",
         {});
    ASSERT_TRUE(run({"ChQuot"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Quotation Stock Merged : 1"});
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocPrefKey, DocNo, DocDate, SttsId, SManId, GdnId, Act1Id, Grp1Id, CNTId "
                   "FROM SP WHERE SPId <> 90 AND DocId = 77"),
              QStringList{"77|Q/|Q/|1|2024-05-05|1|44|30|201|5|0"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, PGdnId FROM SPDet JOIN SP USING (SPId) WHERE SP.DocId = 77 "
                   "ORDER BY SrNo"),
              QStringList({"1|602|4|5|51|0", "2|601|9|1|5|12"}));
    EXPECT_EQ(rows("SELECT TermId, TermVal FROM SpTerm"), QStringList{"7|15"});
    // No stock header, offer or tie: the destination's receipt G/2 keeps the only ones.
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM SF1), (SELECT COUNT(*) FROM LnkNew1), (SELECT COUNT(*) FROM MdlsDefM)"),
              QStringList{"1|0|1"});
}

// A source document without lines (its lines deleted, or never written) goes over as its header
// with what goes with it: an excess of stock as its stock header, a sales bill with its stock
// header, its ties and its posting worth the header's charges alone, an open order with its offer
// worth its own amount, a quotation alone. Nothing is left behind.
TEST_F(MergeOrdersTest, ADocumentWithoutLinesGoesOverAsItsHeader)
{
    adjustment(src.year, 83, "X/", 1, "2024-07-06", {});
    const qint64 bill = document(src.year, 165, "B/", 1, "2024-07-10", 101, {});
    exec(src.year, "UPDATE SP SET UpStk = '1', PackChrgVal = 40, LessOthVal = 15, AOVal2 = NULL WHERE SPId = ?", {bill});
    order(src.year, 1, "SO/", 8, "2024-05-11", "2", 75, {});
    exec(src.year, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId, UpStk) "
                   "VALUES (60, 'Q/', 9, 1, 1, 77, '2024-05-07', 101, '1', '0')",
         {});
    const merge::RunOutcome out = run({"ChSale", "ChQuot", "ChExStk", "ChSO"});
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(logLines(books).join(u'\n').contains(QStringLiteral("not merged")));
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Sales Invoice Merged : 1", "Quotation Stock Merged : 1",
                                                        "Excess of Stock Merged : 2", "Sales Order Merged : 2"}));
    // The excess: its stock header alone.
    EXPECT_EQ(rows("SELECT SF1.DocPrefix || SF1.DocNo, COUNT(SF2.SF2Id) FROM SF1 LEFT JOIN SF2 USING (SF1Id) "
                   "WHERE SF1.DocId = 83 AND SF1.DocPrefix = 'X/' GROUP BY SF1.SF1Id"),
              QStringList{"X/1|0"});
    // The bill: header, stock header and both ties, posted at 40 less 15.
    EXPECT_EQ(rows("SELECT SP.DocPref || SP.DocNo, (SELECT COUNT(*) FROM SPDet WHERE SPDet.SPId = SP.SPId), "
                   "(SELECT COUNT(*) FROM SF1 WHERE SF1.DocId = 165), (SELECT COUNT(*) FROM MdlsDefM WHERE MdlFrTrnId = SP.SPId) "
                   "FROM SP WHERE SP.DocId = 165"),
              QStringList{"B/1|0|1|2"});
    EXPECT_EQ(rows("SELECT File1.DocPref || File1.DocNo, File1.ActId, File1.ActEffect, File1.DocAmt, File2.ActId, "
                   "File2.ActEffect, File2.Amt FROM File1 JOIN File2 USING (File1Id)"),
              QStringList{"B/1|201|1|25|2|2|25"});
    // The open order: its header and its offer worth its own amount, without lines.
    EXPECT_EQ(rows("SELECT SpOrd.DocPref || SpOrd.DocNo, SpOrd.DocAmt, LnkNew1.DocAmt, "
                   "(SELECT COUNT(*) FROM SpOrdDet WHERE SpOrdDet.SpOrdId = SpOrd.SpOrdId), "
                   "(SELECT COUNT(*) FROM LnkNew2 WHERE LnkNew2.LnkNew1Id = LnkNew1.LnkNew1Id) FROM SpOrd "
                   "JOIN LnkNew1 ON LnkNew1.TrnId = SpOrd.SpOrdId AND LnkNew1.DocType = '2' AND LnkNew1.AgQDefId = ? "
                   "WHERE SpOrd.DocNo = 8",
                   {kOrderLink}),
              QStringList{"SO/8|75|75|0|0"});
    // The quotation: its header alone.
    EXPECT_EQ(rows("SELECT SP.DocPref || SP.DocNo, (SELECT COUNT(*) FROM SPDet WHERE SPDet.SPId = SP.SPId) FROM SP "
                   "WHERE SP.DocId = 77"),
              QStringList{"Q/9|0"});
}

// What an order or a quotation copies besides its lines' rates (its header's charges and amount,
// which its offer carries, its terms' values, its schedules' monthly quantities) that is no number
// or beyond the largest amount leaves the document behind, logged and counted; the destination
// stays as the rest of the merge leaves it.
TEST_F(MergeOrdersTest, OrderAndQuotationFiguresThatAreNoNumberLeaveTheirDocumentBehind)
{
    const QStringList families{"ChQuot", "ChSO"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const double inf = std::numeric_limits<double>::infinity();
    const db::Connection& s = src.year;
    auto lastOrder = [&] { return s.scalar("SELECT MAX(SpOrdId) FROM SpOrd").toLongLong(); };
    const struct {
        const char* what;
        const char* sql; // %1 the order's key, ? the value
        QVariant value;
        const char* where;
    } orderCases[] = {
        {"offered amount", "UPDATE SpOrd SET DocAmt = ? WHERE SpOrdId = %1", inf, "its header"},
        {"charge", "UPDATE SpOrd SET PackChrgVal = ? WHERE SpOrdId = %1", "inf", "its header"},
        {"discount", "UPDATE SpOrd SET DiscVal = ? WHERE SpOrdId = %1", 1e13, "its header"},
        {"term", "INSERT INTO SPOrdTerm (SPOrdTermId, SpOrdId, TermId, TermVal) VALUES ((SELECT MAX(SPOrdTermId) + 1 FROM "
                 "SPOrdTerm), %1, 1, ?)",
         -inf, "term 1"},
        {"monthly quantity",
         "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) VALUES (%1 + 100, %1, 1, "
         "'2024-05-12', 'S', 7, '2024-06-01', '2024-06-30'); INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, "
         "PrdQty, PrdRate) VALUES (%1 + 100, %1 + 100, 1, 501, 6, 5); INSERT INTO PrdSch (PrdSchId, SpOrdSchDId, SpOrdSchId, "
         "SchPrdId, SchMonth, SchFrDt, SchToDt, SchQty) VALUES (%1 + 100, %1 + 100, %1 + 100, 501, '6', '2024-06-01', "
         "'2024-06-30', ?)",
         inf, "line 1 of schedule S7"},
    };
    QStringList notes;
    int n = 10;
    for (const auto& c : orderCases) {
        SCOPED_TRACE(c.what);
        order(s, 1, "H/", n, "2024-05-11", "2", 10, {{501, 10, 0, 5, 1}});
        const qint64 id = lastOrder();
        for (const QString& sql : QString::fromLatin1(c.sql).arg(id).split(QStringLiteral("; ")))
            exec(s, sql, sql.contains(u'?') ? db::Params{c.value} : db::Params{});
        notes << QStringLiteral("Document H/%1 (kind 1) of 11-May-2024 not merged: %2 has a figure that is not allowed")
                     .arg(n)
                     .arg(QLatin1String(c.where));
        ++n;
    }
    const struct {
        const char* what;
        const char* sql; // %1 the quotation's key, ? the value
        QVariant value;
        const char* where;
    } quotationCases[] = {
        {"discount", "UPDATE SP SET DiscVal = ? WHERE SPId = %1", inf, "its header"},
        {"tax", "UPDATE SP SET STaxVal = ? WHERE SPId = %1", "-inf", "its header"},
        {"term", "INSERT INTO SpTerm (SPTermId, SpId, TermId, TermVal) VALUES (%1, %1, 1, ?)", 1e13, "term 1"},
    };
    for (const auto& c : quotationCases) {
        SCOPED_TRACE(c.what);
        const qint64 sp = nextKey(s, "SP", "SPId");
        exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
                "VALUES (?, 'Q/', ?, 1, 1, 77, '2024-05-05', 101, '1')",
             {sp, n});
        exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, 1, 501, 3, 1, 5)",
             {nextKey(s, "SPDet", "SPDetId"), sp});
        exec(s, QString::fromLatin1(c.sql).arg(sp), {c.value});
        notes << QStringLiteral("Document Q/%1 (kind 77) of 05-May-2024 not merged: %2 has a figure that is not allowed")
                     .arg(n)
                     .arg(QLatin1String(c.where));
        ++n;
    }
    messages.clear();
    const merge::RunOutcome out = run(families);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 8 documents and 8 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(countLines(log), QStringList({"Quotation Stock Merged : 0", "Sales Order Merged : 0"}));
    EXPECT_EQ(dump(dst.year), before);
}

// Rates of a hostile source on order and quotation lines (below 0, beyond the largest amount, no
// number, none at all), on a schedule's line, or an order's net rate made so by its percentages,
// are left behind with their documents as a stock line's are: logged, counted in the closing
// message, and never seen by the destination's ledger.
TEST_F(MergeOrdersTest, HostileOrderAndQuotationRatesAreLeftBehindAndCounted)
{
    const double inf = std::numeric_limits<double>::infinity();
    const db::Connection& s = src.year;
    ASSERT_TRUE(run({"ChGRN"}).completed) << messages.texts().join(u'\n').toStdString();
    // The bolt and the oil, which the hostile purchase orders would price.
    const QString ledgerSql = QStringLiteral("SELECT NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate WHERE PrdId IN (601, 602) "
                                             "ORDER BY PrdId, WTDate");
    const QStringList ledger = rows(ledgerSql);
    ASSERT_FALSE(ledger.isEmpty());

    QStringList notes;
    int n = 10;
    for (const QVariant& rate : {QVariant(-5.0), QVariant(1e13), QVariant(1e308), QVariant(inf), QVariant(-inf), QVariant()}) {
        // A purchase order and a sales order dated before the receipts, a quotation; each of two
        // lines, the second at the hostile rate.
        for (int kind : {2, 1}) {
            order(s, kind, "H/", n, "2024-04-20", "2", 10, {{501, 10, 0, 5, 1}, {502, 4, 0, 0, 2}});
            exec(s, "UPDATE SpOrdDet SET Rate = ? WHERE SPOrdDetId = (SELECT MAX(SPOrdDetId) FROM SpOrdDet)", {rate});
            notes << QStringLiteral("Document H/%1 (kind %2) of 20-Apr-2024 not merged: line 2 has a figure that is not allowed")
                         .arg(n)
                         .arg(kind);
        }
        const qint64 sp = nextKey(s, "SP", "SPId");
        exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
                "VALUES (?, 'Q/', ?, 1, 1, 77, '2024-05-05', 101, '1')",
             {sp, n});
        exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, 1, 501, 3, 1, 5), (?, ?, 2, 502, 3, 1, ?)",
             {nextKey(s, "SPDet", "SPDetId"), sp, nextKey(s, "SPDet", "SPDetId") + 1, sp, rate});
        notes << QStringLiteral("Document Q/%1 (kind 77) of 05-May-2024 not merged: line 2 has a figure that is not allowed").arg(n);
        ++n;
    }
    // A rate of 5 whose order's tax percentage makes its net rate beyond the largest amount.
    order(s, 2, "T/", 1, "2024-04-20", "2", 10, {{501, 10, 0, 5, 1}});
    exec(s, "UPDATE SpOrd SET STaxRate = 1e15 WHERE DocPref = 'T/'", {});
    notes << "Document T/1 (kind 2) of 20-Apr-2024 not merged: line 1 has a figure that is not allowed";
    // A schedule's line at a rate below 0.
    const qint64 scheduled = order(s, 1, "S/", 1, "2024-04-20", "2", 10, {{501, 10, 0, 5, 1}});
    exec(s, "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) "
            "VALUES (9, ?, 1, '2024-04-21', 'S', 2, '2024-06-01', '2024-06-30')",
         {scheduled});
    exec(s, "INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, PrdQty, PrdRate) VALUES (20, 9, 1, 501, 5, -1)", {});
    notes << "Document S/1 (kind 1) of 20-Apr-2024 not merged: line 1 of schedule S2 has a figure that is not allowed";

    messages.clear();
    const merge::RunOutcome out = run({"ChSO", "ChPO", "ChQuot"});
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    // Eighteen documents of two lines, and two orders of one.
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 20 documents and 38 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    EXPECT_EQ(messages.texts(), QStringList{out.message});
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    // The source's own orders go over as before.
    EXPECT_EQ(countLines(log), QStringList({"Quotation Stock Merged : 0", "Sales Order Merged : 1", "Purchase Order Merged : 1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SpOrd WHERE DocPref IN ('H/', 'T/', 'S/')"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP WHERE DocId = 77"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SPOrdSch WHERE SchNo = 2"), QStringList{"0"});
    for (const char* table : {"SpOrdDet", "SPDet"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Rate IS NULL OR NOT (Rate >= 0 AND Rate <= 1e12)").arg(table)),
                  QStringList{"0"}) << table;
    EXPECT_EQ(rows(ledgerSql), ledger);
}

// A figure that Qt cannot read as a number and SQLite can (a blob whose bytes read "1e400", a
// text "1e13x" whose leading number SQLite's arithmetic takes) is read as SQLite reads it: beyond
// the largest amount, or no whole number, it leaves its document behind, logged and counted, in
// every family of documents and in every place one holds a figure; the destination stays as the
// rest of the merge leaves it. A text or blob that SQLite reads whole as a number goes over as that
// number, and the bill's posting is worth what its stored rows say.
TEST_F(MergeOrdersTest, FiguresAreReadAsSQLiteReadsThem)
{
    const db::Connection& s = src.year;
    const qint64 read = document(s, 165, "A/", 1, "2024-05-04", 101, {{501, 2, 2, 10}});
    exec(s, "UPDATE SP SET UpStk = '1', PackChrgVal = CAST('12.5' AS BLOB) WHERE SPId = ?", {read});
    exec(s, "UPDATE SPDet SET Disc1Val = CAST(' 2.5 ' AS BLOB) WHERE SPId = ?", {read});
    ASSERT_EQ(rowTexts(s, "SELECT typeof(SP.PackChrgVal), typeof(Disc1Val) FROM SP JOIN SPDet USING (SPId) WHERE SPId = ?", {read}),
              QStringList{"blob|blob"});
    const QStringList families{"ChGRN", "ChSale", "ChExStk", "ChQuot", "ChSO"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT typeof(SP.PackChrgVal), SP.PackChrgVal, typeof(Disc1Val), Disc1Val FROM SP JOIN SPDet USING (SPId) "
                   "WHERE DocPref = 'A/'"),
              QStringList{"real|12.5|real|2.5"});
    EXPECT_EQ(rows("SELECT typeof(DocAmt), DocAmt FROM File1 WHERE DocPref = 'A/'"), QStringList{"real|30"});
    const QStringList before = dump(dst.year);

    // As the hostile source holds them: each a blob or a text SQLite's arithmetic reads as Inf,
    // -Inf or 1e13, and Qt as no number.
    const char* const values[] = {"CAST('1e400' AS BLOB)", "CAST('-1e400' AS BLOB)", "'1e13x'", "'1e400x'"};
    // Where a document holds a figure: %1 its key, %2 the value.
    const struct {
        const char* kind;
        const char* sql;
        const char* where;
    } places[] = {
        {"receipt", "UPDATE SP SET DiscVal = %2 WHERE SPId = %1", "its header"},
        {"receipt", "UPDATE SPDet SET Disc1Val = %2 WHERE SPId = %1 AND SrNo = 2", "line 2"},
        {"receipt", "UPDATE SF2 SET Rate = %2 WHERE SrNo = 2 AND SF1Id = (SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlId = 19 "
                    "AND MdlFrTrnId = %1)",
         "line 2"},
        {"bill", "UPDATE SP SET PackChrgVal = %2 WHERE SPId = %1", "its header"},
        {"bill", "UPDATE SPDet SET STax1Val = %2 WHERE SPId = %1 AND SrNo = 2", "line 2"},
        {"excess", "UPDATE SF2 SET BasRate = %2 WHERE SF1Id = %1 AND SrNo = 2", "line 2"},
        {"order", "UPDATE SpOrd SET ETVal = %2 WHERE SpOrdId = %1", "its header"},
        {"order", "UPDATE SpOrdDet SET Disc1Val = %2 WHERE SpOrdId = %1", "line 1"},
        {"order", "INSERT INTO SPOrdTerm (SPOrdTermId, SpOrdId, TermId, TermVal) VALUES (%1 + 100, %1, 1, %2)", "term 1"},
        {"order", "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) VALUES (%1 + 100, "
                  "%1, 1, '2024-05-12', 'S', 7, '2024-06-01', '2024-06-30'); INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, "
                  "SrNo, DetPrdId, PrdQty, PrdRate) VALUES (%1 + 100, %1 + 100, 1, 501, 6, %2)",
         "line 1 of schedule S7"},
        {"order", "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) VALUES (%1 + 100, "
                  "%1, 1, '2024-05-12', 'S', 7, '2024-06-01', '2024-06-30'); INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, "
                  "SrNo, DetPrdId, PrdQty, PrdRate) VALUES (%1 + 100, %1 + 100, 1, 501, 6, 5); INSERT INTO PrdSch (PrdSchId, "
                  "SpOrdSchDId, SpOrdSchId, SchPrdId, SchMonth, SchFrDt, SchToDt, SchQty) VALUES (%1 + 100, %1 + 100, %1 + 100, "
                  "501, '6', '2024-06-01', '2024-06-30', %2)",
         "line 1 of schedule S7"},
        {"quotation", "UPDATE SP SET STaxVal = %2 WHERE SPId = %1", "its header"},
        {"quotation", "UPDATE SPDet SET Disc2Val = %2 WHERE SPId = %1", "line 1"},
        {"quotation", "INSERT INTO SpTerm (SPTermId, SpId, TermId, TermVal) VALUES (%1, %1, 1, %2)", "term 1"},
    };
    QStringList notes;
    int n = 10;
    qint64 lines = 0;
    for (const char* value : values) {
        for (const auto& p : places) {
            const QString kind = QString::fromLatin1(p.kind);
            SCOPED_TRACE((kind + u' ' + QLatin1String(p.sql) + u' ' + QLatin1String(value)).toStdString());
            qint64 key = 0;
            QString named; // as its note names it
            if (kind == u"receipt" || kind == u"bill") {
                const int docId = kind == u"receipt" ? 125 : 165;
                const QString prefix = kind == u"receipt" ? QStringLiteral("H/") : QStringLiteral("B/");
                key = document(s, docId, prefix, n, "2024-05-03", 101, {{501, 1, 1, 5}, {502, 2, 2, 5}});
                exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {key});
                named = QStringLiteral("%1%2 (kind %3) of 03-May-2024").arg(prefix).arg(n).arg(docId);
                lines += 2;
            } else if (kind == u"excess") {
                key = nextKey(s, "SF1", "SF1Id");
                adjustment(s, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}, {503, 2, 2, 2, 2}});
                named = QStringLiteral("X/%1 (kind 83) of 06-Jul-2024").arg(n);
                lines += 2;
            } else if (kind == u"order") {
                key = order(s, 1, "O/", n, "2024-05-11", "2", 10, {{501, 10, 0, 5, 1}});
                named = QStringLiteral("O/%1 (kind 1) of 11-May-2024").arg(n);
                lines += 1;
            } else {
                key = nextKey(s, "SP", "SPId");
                exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
                        "VALUES (?, 'Q/', ?, 1, 1, 77, '2024-05-05', 101, '1')",
                     {key, n});
                exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, 1, 501, 3, 1, 5)",
                     {nextKey(s, "SPDet", "SPDetId"), key});
                named = QStringLiteral("Q/%1 (kind 77) of 05-May-2024").arg(n);
                lines += 1;
            }
            for (const QString& sql : QString::fromLatin1(p.sql).arg(key).arg(QLatin1String(value)).split(QStringLiteral("; ")))
                exec(s, sql, {});
            notes << QStringLiteral("Document %1 not merged: %2 has a figure that is not allowed").arg(named, QLatin1String(p.where));
            ++n;
        }
    }
    messages.clear();
    const merge::RunOutcome out = run(families);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                               .arg(notes.size())
                               .arg(lines)
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(dump(dst.year), before);
}

// A document's number is read once, as SQLite reads it and the destination stores it: a whole
// number from 1 to 2147483647, and that number is what the presence test takes and the rows are
// written with. A document whose number is none (a blob, a text with a trailing letter, a fraction,
// 0, one past 32 bits, Null) is left behind, logged and counted on every run, nothing of it written
// and its series' next number unchanged; a document with a number goes over once.
TEST_F(MergeOrdersTest, ADocumentWhoseNumberIsNoneIsLeftBehindOnEveryRun)
{
    const db::Connection& s = src.year;
    const QStringList families{"ChDC", "ChSale", "ChExStk", "ChQuot", "ChSO"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    // Numbered as a save numbers them: each goes over once.
    document(s, 128, "C/", 5, "2024-06-16", 101, {{501, 2, 2, 5}});
    const qint64 bill = document(s, 165, "B/", 7, "2024-06-17", 101, {{501, 3, 3, 5}});
    exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {bill});
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT DocId, DocPref, typeof(DocNo), DocNo FROM SP WHERE DocPref IN ('C/', 'B/') ORDER BY DocId"),
              QStringList({"128|C/|integer|5", "165|B/|integer|7"}));
    EXPECT_EQ(rows("SELECT DocPref, typeof(DocNo), DocNo FROM File1 WHERE DocPref = 'B/'"), QStringList{"B/|integer|7"});
    const QStringList before = dump(dst.year);

    // %1 the document's key, %2 the number as the source holds it.
    const struct {
        const char* kind;
        const char* value;
        const char* shown; // as its note shows it
    } cases[] = {
        {"challan", "CAST('1e400' AS BLOB)", " (a blob)"}, // named so: its bytes would read as a number
        {"bill", "'901x'", "901x"},
        {"bill", "12.5", "12.5"},
        {"bill", "CAST('12' AS BLOB)", " (a blob)"}, // a blob stays one in the destination, and equals no number
        {"excess", "'12abc'", "12abc"},
        {"order", "0", "0"},
        {"order", "NULL", ""},
        {"quotation", "2147483648", "2147483648"},
        {"quotation", "-3", "-3"},
    };
    QStringList notes;
    qint64 lines = 0;
    int n = 10;
    for (const auto& c : cases) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE((kind + u' ' + QLatin1String(c.value)).toStdString());
        QString update, named;
        if (kind == u"challan" || kind == u"bill") {
            const bool challan = kind == u"challan";
            const qint64 key = document(s, challan ? 128 : 165, challan ? "C/" : "B/", n, "2024-06-18", 101,
                                        {{501, 1, 1, 5}, {502, 2, 2, 5}});
            exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {key});
            update = QStringLiteral("UPDATE SP SET DocNo = %2 WHERE SPId = %1").arg(key);
            named = QStringLiteral("%1%3 (kind %2) of 18-Jun-2024").arg(challan ? "C/" : "B/").arg(challan ? 128 : 165);
            lines += 2;
        } else if (kind == u"excess") {
            const qint64 key = nextKey(s, "SF1", "SF1Id");
            adjustment(s, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}});
            update = QStringLiteral("UPDATE SF1 SET DocNo = %2 WHERE SF1Id = %1").arg(key);
            named = QStringLiteral("X/%3 (kind 83) of 06-Jul-2024");
            lines += 1;
        } else if (kind == u"order") {
            const qint64 key = order(s, 1, "O/", n, "2024-05-11", "2", 10, {{501, 10, 0, 5, 1}});
            update = QStringLiteral("UPDATE SpOrd SET DocNo = %2 WHERE SpOrdId = %1").arg(key);
            named = QStringLiteral("O/%3 (kind 1) of 11-May-2024");
            lines += 1;
        } else {
            const qint64 key = nextKey(s, "SP", "SPId");
            exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
                    "VALUES (?, 'Q/', ?, 1, 1, 77, '2024-05-05', 101, '1')",
                 {key, n});
            update = QStringLiteral("UPDATE SP SET DocNo = %2 WHERE SPId = %1").arg(key);
            named = QStringLiteral("Q/%3 (kind 77) of 05-May-2024");
        }
        exec(s, update.replace(QStringLiteral("%2"), QLatin1String(c.value)), {});
        notes << QStringLiteral("Document %1 not merged: its number is no whole number from 1 to 2147483647")
                     .arg(named.replace(QStringLiteral("%3"), QLatin1String(c.shown)));
        ++n;
    }
    const qint64 nextChallan = NextDocNo(dst.year, 1, 1, 128, QStringLiteral("C/"));
    const qint64 nextBill = NextDocNo(dst.year, 1, 1, 165, QStringLiteral("B/"));
    EXPECT_EQ(nextBill, 8);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        const merge::RunOutcome out = run(families);
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                                   .arg(notes.size())
                                   .arg(lines)
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        for (const QString& note : notes)
            EXPECT_EQ(log.count(note), 1) << note.toStdString();
        EXPECT_EQ(dump(dst.year), before);
        EXPECT_EQ(NextDocNo(dst.year, 1, 1, 128, QStringLiteral("C/")), nextChallan);
        EXPECT_EQ(NextDocNo(dst.year, 1, 1, 165, QStringLiteral("B/")), nextBill);
    }
}

// A bill's stock lines are paired with its lines by their line numbers (and the tie names its stock
// header) as SQLite compares them, never as Qt reads them: a stock line numbered 1.5 or a blob '2'
// would be taken for line 2 (line 2 written moving 111 of the oil, where the source moved 112, and
// the bolts left short). A key that is no whole number leaves the bill behind on every run,
// logged and counted, and nothing of it is written.
TEST_F(MergeOrdersTest, StockLinesArePairedWithTheirLinesByKeysAsSQLiteComparesThem)
{
    const db::Connection& s = src.year;
    const QStringList families{"ChSale"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);
    const double bolts = closing(kBolt), oil = closing(kOil);

    // %1 the bill's SPId, %2 its stock header's SF1Id.
    const struct {
        const char* update;
        const char* where; // as its note names it
    } cases[] = {
        {"UPDATE SF2 SET SrNo = 1.5 WHERE SF2Id = (SELECT MIN(SF2Id) FROM SF2 WHERE SF1Id = %2)", "stock line 1"},
        {"UPDATE SF2 SET SrNo = CAST('2' AS BLOB) WHERE SF2Id = (SELECT MIN(SF2Id) FROM SF2 WHERE SF1Id = %2)", "stock line 1"},
        {"UPDATE SF2 SET SrNo = NULL WHERE SF2Id = (SELECT MAX(SF2Id) FROM SF2 WHERE SF1Id = %2)", "stock line 2"},
        {"UPDATE SF2 SET SrNo = -2 WHERE SF2Id = (SELECT MAX(SF2Id) FROM SF2 WHERE SF1Id = %2)", "stock line 2"},
        {"UPDATE SPDet SET SrNo = 1.4 WHERE SPDetId = (SELECT MAX(SPDetId) FROM SPDet WHERE SPId = %1)", "line 2"},
        {"UPDATE SPDet SET SrNo = CAST('2' AS BLOB) WHERE SPDetId = (SELECT MAX(SPDetId) FROM SPDet WHERE SPId = %1)", "line 2"},
        {"UPDATE MdlsDefM SET EngnFrTrnId = EngnFrTrnId - 0.6 WHERE MdlFrTrnId = %1", "its stock tie"},
    };
    QStringList notes;
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        const qint64 bill = document(s, 165, "B/", n, "2024-06-18", 101, {{501, 111, 111, 5}, {502, 112, 112, 5}});
        exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {bill});
        const qint64 sf1 = s.scalar("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ?", {bill}).toLongLong();
        exec(s,
             QString::fromLatin1(c.update)
                 .replace(QStringLiteral("%1"), QString::number(bill))
                 .replace(QStringLiteral("%2"), QString::number(sf1)),
             {});
        notes << QStringLiteral("Document B/%1 (kind 165) of 18-Jun-2024 not merged: %2 has a key that is no whole number "
                                "from 0 to 2147483647")
                     .arg(n)
                     .arg(QLatin1String(c.where));
        ++n;
    }
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        const merge::RunOutcome out = run(families);
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                                   .arg(notes.size())
                                   .arg(2 * notes.size())
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        for (const QString& note : notes)
            EXPECT_EQ(log.count(note), 1) << note.toStdString();
        EXPECT_EQ(countLines(log), QStringList{"Sales Invoice Merged : 0"});
        EXPECT_EQ(dump(dst.year), before);
        EXPECT_DOUBLE_EQ(closing(kBolt), bolts);
        EXPECT_DOUBLE_EQ(closing(kOil), oil);
    }
}

// A key naming a master is read as SQLite compares it with the master's key: a product key 502.4 or
// a blob '503' names no product (Qt would read them as the oil and the washers), and its line goes
// over as a line naming a product the destination lacks does, on 0; a whole 502 names the oil.
TEST_F(MergeTransactionsTest, AKeyNamingAMasterIsReadAsSQLiteComparesIt)
{
    const db::Connection& s = src.year;
    document(s, 128, "K/", 1, "2024-06-18", 101, {{501, 1, 1, 5}, {501, 2, 2, 5}, {501, 3, 3, 5}});
    adjustment(s, 83, "K/", 1, "2024-07-06", {{501, 1, 1, 1, 1}, {501, 2, 2, 1, 2}, {501, 3, 3, 1, 3}});
    const QString product = QStringLiteral("PrdId = CASE Qty WHEN 1 THEN 502.4 WHEN 2 THEN CAST('503' AS BLOB) ELSE 502 END");
    exec(s, QStringLiteral("UPDATE SPDet SET %1 WHERE SPId IN (SELECT SPId FROM SP WHERE DocPref = 'K/')").arg(product), {});
    exec(s, QStringLiteral("UPDATE SF2 SET %1 WHERE SF1Id IN (SELECT SF1Id FROM SF1 WHERE DocPrefix = 'K/')").arg(product), {});
    ASSERT_EQ(rowTexts(s, "SELECT typeof(PrdId) FROM SF2 WHERE SF1Id IN (SELECT SF1Id FROM SF1 WHERE DocPrefix = 'K/') "
                          "ORDER BY SF2Id"),
              QStringList({"real", "blob", "integer", "real", "blob", "integer"}));
    ASSERT_TRUE(run({"ChDC", "ChExStk"}).completed) << messages.texts().join(u'\n').toStdString();
    const QString oil = QString::number(kOil);
    EXPECT_EQ(rows("SELECT PrdId FROM SPDet WHERE SPId IN (SELECT SPId FROM SP WHERE DocPref = 'K/') ORDER BY SrNo"),
              QStringList({"0", "0", oil}));
    EXPECT_EQ(rows("SELECT SF2.PrdId FROM SF2 JOIN SF1 USING (SF1Id) WHERE SF1.DocPrefix = 'K/' ORDER BY SF1.DocId, SF2.SrNo"),
              QStringList({"0", "0", oil, "0", "0", oil}));
}

// A row's own key pairs its lines, its schedule's lines or their monthly rows: in a source whose
// table keeps other keys than whole numbers (its key no rowid), one that is none leaves its
// document behind, logged and counted, where Qt's reading would give it another's rows.
TEST_F(MergeOrdersTest, AHeaderOrScheduleWhoseOwnKeyIsNoWholeNumberIsLeftBehind)
{
    const db::Connection& s = src.year;
    const QStringList families{"ChSale", "ChExStk", "ChSO"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);
    // The tables as another program might keep them: the same columns, the key a plain column (the
    // triggers of other tables naming them left as they are).
    exec(s, "PRAGMA legacy_alter_table = ON", {});
    for (const char* table : {"SP", "SF1", "SpOrd", "SPOrdSch", "SpOrdSchD"}) {
        exec(s, QStringLiteral("ALTER TABLE %1 RENAME TO Held").arg(QLatin1String(table)), {});
        exec(s, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM Held").arg(QLatin1String(table)), {});
        exec(s, "DROP TABLE Held", {});
    }
    const qint64 bill = document(s, 165, "B/", 30, "2024-06-18", 101, {{501, 1, 1, 5}});
    exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {bill});
    exec(s, "UPDATE SP SET SPId = SPId + 0.4 WHERE SPId = ?", {bill}); // Qt would give it its own lines again
    const qint64 excess = nextKey(s, "SF1", "SF1Id");
    adjustment(s, 83, "X/", 30, "2024-07-06", {{503, 1, 1, 1, 1}});
    exec(s, "UPDATE SF1 SET SF1Id = CAST(SF1Id AS TEXT) || 'x' WHERE SF1Id = ?", {excess});
    const qint64 withSchedule = order(s, 1, "O/", 30, "2024-05-11", "1", 10, {{501, 10, 0, 5, 1}});
    exec(s, "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) "
            "VALUES (4.6, ?, 1, '2024-05-12', 'S', 2, '2024-06-01', '2024-06-30')", // Qt: the first order's schedule 4
         {withSchedule});
    const qint64 withLine = order(s, 1, "O/", 31, "2024-05-11", "1", 10, {{501, 10, 0, 5, 1}});
    exec(s, "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) "
            "VALUES (6, ?, 1, '2024-05-12', 'S', 3, '2024-06-01', '2024-06-30')",
         {withLine});
    exec(s, "INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, PrdQty, PrdRate) "
            "VALUES (CAST('8' AS BLOB), 6, 1, 501, 5, 5)", // Qt: the first order's schedule line 8
         {});
    const qint64 keyless = order(s, 1, "O/", 32, "2024-05-11", "1", 10, {{501, 10, 0, 5, 1}});
    exec(s, "UPDATE SpOrd SET SpOrdId = NULL WHERE SpOrdId = ?", {keyless});
    const QString suffix = QStringLiteral(" has a key that is no whole number from 0 to 2147483647");
    const QStringList notes{
        QStringLiteral("Document B/30 (kind 165) of 18-Jun-2024 not merged: its header") + suffix,
        QStringLiteral("Document X/30 (kind 83) of 06-Jul-2024 not merged: its header") + suffix,
        QStringLiteral("Document O/30 (kind 1) of 11-May-2024 not merged: schedule S2") + suffix,
        QStringLiteral("Document O/31 (kind 1) of 11-May-2024 not merged: line 1 of schedule S3") + suffix,
        QStringLiteral("Document O/32 (kind 1) of 11-May-2024 not merged: its header") + suffix,
    };
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        const merge::RunOutcome out = run(families);
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        // The lines of a header whose key is none cannot be told.
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 5 documents and 2 lines in all; see %1.")
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        for (const QString& note : notes)
            EXPECT_EQ(log.count(note), 1) << note.toStdString();
        EXPECT_EQ(dump(dst.year), before);
    }
}

// A number is read as a column of whole numbers keeps it: an integer as it is, a real or a text
// only when SQLite reads the whole of it as a whole number (as that integer), a blob never; and it
// must lie in its kind's range (a document's number from 1, a key or kind from 0, up to 2^31 - 1).
TEST_F(MergeTransactionsTest, WholeNumbersAreReadAsTheColumnKeepsThem)
{
    using merge::Whole;
    const QVariant refused = QStringLiteral("refused");
    const struct {
        QVariant value;
        Whole kind;
        QVariant read; // the integer, Null, or refused
    } cases[] = {
        {qint64(12), Whole::DocumentNumber, qint64(12)},
        {12.0, Whole::DocumentNumber, qint64(12)},
        {QStringLiteral(" 12 "), Whole::DocumentNumber, qint64(12)},
        {QStringLiteral("1.2e1"), Whole::DocumentNumber, qint64(12)},
        {QStringLiteral("2147483647"), Whole::DocumentNumber, qint64(2147483647)},
        {qint64(0), Whole::Key, qint64(0)},
        {QVariant(), Whole::Key, QVariant()},
        {QVariant(), Whole::DocumentNumber, refused},
        {qint64(0), Whole::DocumentNumber, refused},
        {qint64(-1), Whole::Key, refused},
        {qint64(2147483648), Whole::Key, refused},
        {std::numeric_limits<qint64>::max(), Whole::Key, refused},
        {12.5, Whole::DocumentNumber, refused},
        {1e300, Whole::Key, refused},
        {std::numeric_limits<double>::infinity(), Whole::Key, refused},
        {std::numeric_limits<double>::quiet_NaN(), Whole::Key, refused},
        {QStringLiteral("12abc"), Whole::DocumentNumber, refused},
        {QStringLiteral("1e13x"), Whole::Key, refused},
        {QStringLiteral("12.5"), Whole::DocumentNumber, refused},
        {QStringLiteral("1e400"), Whole::DocumentNumber, refused},
        {QStringLiteral("0x10"), Whole::Key, refused},
        {QStringLiteral(""), Whole::Key, refused},
        {QByteArray("12"), Whole::DocumentNumber, refused},
        {QByteArray("1e400"), Whole::Key, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        QVariant out = QStringLiteral("untouched");
        db::Error e;
        const merge::FigureRead r = merge::ReadWhole(dst.year, c.value, true, c.kind, &out, &e);
        ASSERT_FALSE(e) << e.description.toStdString();
        if (c.read == refused) {
            EXPECT_EQ(r, merge::FigureRead::Refused);
            continue;
        }
        ASSERT_EQ(r, merge::FigureRead::Read);
        EXPECT_EQ(out.isNull(), c.read.isNull());
        if (!c.read.isNull()) {
            EXPECT_EQ(out.typeId(), QMetaType::LongLong);
            EXPECT_EQ(out.toLongLong(), c.read.toLongLong());
        }
        EXPECT_TRUE(merge::WholeIsRead(out, true, c.kind));
    }
}

// A whole number a family copies as the source holds it (a header's link, the goods receipt it
// names, a quotation's salesman and voucher, an order's link, an excess header's link) is read as
// the destination's column keeps it, a key from 0 to 2^31 - 1: a blob, a text with a trailing
// letter, a real past it or an integer past it leaves its document behind, logged and counted,
// and the destination stays as the rest of the merge leaves it.
TEST_F(MergeOrdersTest, WholeNumbersCopiedUnchangedAreReadAsTheColumnKeepsThem)
{
    const db::Connection& s = src.year;
    const QStringList families{"ChDC", "ChSale", "ChExStk", "ChQuot", "ChSO"};
    ASSERT_TRUE(run(families).completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const char* const values[] = {"CAST('1e400' AS BLOB)", "'1e13x'", "1e300", "9223372036854775807", "-1"};
    // %1 the document's key, %2 the value.
    const struct {
        const char* kind;
        const char* sql;
    } places[] = {
        {"challan", "UPDATE SP SET LinkId = %2 WHERE SPId = %1"},
        {"bill", "UPDATE SP SET DCGRN = %2 WHERE SPId = %1"},
        {"bill", "UPDATE SP SET LinkId = %2 WHERE SPId = %1"},
        {"quotation", "UPDATE SP SET SManId = %2 WHERE SPId = %1"},
        {"quotation", "UPDATE SP SET File1Id = %2 WHERE SPId = %1"},
        {"order", "UPDATE SpOrd SET LinkId = %2 WHERE SpOrdId = %1"},
        {"excess", "UPDATE SF1 SET LinkId = %2 WHERE SF1Id = %1"},
    };
    QStringList notes;
    qint64 lines = 0;
    int n = 10;
    for (const char* value : values) {
        for (const auto& p : places) {
            const QString kind = QString::fromLatin1(p.kind);
            SCOPED_TRACE((kind + u' ' + QLatin1String(p.sql) + u' ' + QLatin1String(value)).toStdString());
            qint64 key = 0;
            QString named;
            if (kind == u"challan" || kind == u"bill") {
                const bool challan = kind == u"challan";
                key = document(s, challan ? 128 : 165, challan ? "C/" : "B/", n, "2024-06-18", 101, {{501, 1, 1, 5}});
                exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {key});
                named = QStringLiteral("%1%2 (kind %3) of 18-Jun-2024").arg(challan ? "C/" : "B/").arg(n).arg(challan ? 128 : 165);
            } else if (kind == u"excess") {
                key = nextKey(s, "SF1", "SF1Id");
                adjustment(s, 83, "X/", n, "2024-07-06", {{503, 1, 1, 1, 1}});
                named = QStringLiteral("X/%1 (kind 83) of 06-Jul-2024").arg(n);
            } else if (kind == u"order") {
                key = order(s, 1, "O/", n, "2024-05-11", "2", 10, {{501, 10, 0, 5, 1}});
                named = QStringLiteral("O/%1 (kind 1) of 11-May-2024").arg(n);
            } else {
                key = nextKey(s, "SP", "SPId");
                exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
                        "VALUES (?, 'Q/', ?, 1, 1, 77, '2024-05-05', 101, '1')",
                     {key, n});
                exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, 1, 501, 3, 1, 5)",
                     {nextKey(s, "SPDet", "SPDetId"), key});
                named = QStringLiteral("Q/%1 (kind 77) of 05-May-2024").arg(n);
            }
            lines += 1;
            exec(s, QString::fromLatin1(p.sql).arg(key).arg(QLatin1String(value)), {});
            notes << QStringLiteral("Document %1 not merged: its header has a figure that is not allowed").arg(named);
            ++n;
        }
    }
    messages.clear();
    const merge::RunOutcome out = run(families);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                               .arg(notes.size())
                               .arg(lines)
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(dump(dst.year), before);
}

// A product the run leaves behind (a level that is no figure) keeps behind with it what names it: a
// sale with a line of it, a sales order, its opening stock, each logged and counted. Once the source
// is mended, the next run brings the product and them with it: the sale's line on the product, its
// stock moved once. A product the destination merely lacks still goes over as 0.
TEST_F(MergeOrdersTest, WhatNamesAProductLeftBehindStaysBehindUntilTheProductComes)
{
    const db::Connection& s = src.year;
    addSource("PrdMst", {{"PrdId", 504}, {"NewID", 1}, {"PrdName", "SPANNER"}, {"PrdUnit1Id", 1}});
    exec(src.masters, "UPDATE PrdMst SET PrdMinLevel = CAST('1e400' AS BLOB) WHERE PrdId = 504", {});
    const qint64 sale = document(s, 165, "S/", 5, "2024-07-10", 101, {{501, 2, 2, 20}, {504, 7, 7, 30}});
    exec(s, "UPDATE SP SET UpStk = '1' WHERE SPId = ?", {sale});
    order(s, 1, "O/", 9, "2024-05-11", "2", 10, {{504, 4, 0, 30, 1}});
    opening(s, 504, 1, 10, 25);
    // A product the source itself lacks is no product this run left behind: its line goes over as 0.
    document(s, 165, "S/", 6, "2024-07-11", 101, {{599, 1, 1, 30}});
    const QStringList families{"ChSale", "ChOpStk", "ChSO"};
    auto runWithMasters = [&] {
        return merge::RunMerge(books, openSource(), {.masters = true, .families = families}, merge::MasterSteps(), {},
                               QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    };
    messages.clear();
    merge::RunOutcome out = runWithMasters();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    // The product and the opening stock rows of their own, the sale and the order with their lines.
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 2 documents and 5 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    QStringList log = logLines(books);
    for (const char* note : {"Product SPANNER not merged: a figure of it is not allowed",
                             "Document S/5 (kind 165) of 10-Jul-2024 not merged: line 2 names a product that was not merged",
                             "Document O/9 (kind 1) of 11-May-2024 not merged: line 1 names a product that was not merged",
                             "Opening stock of product 504 not merged: the product was not merged"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(note))) << note;
    EXPECT_EQ(rows("SELECT SP.DocNo, SPDet.PrdId FROM SP JOIN SPDet USING (SPId) WHERE DocPref = 'S/'"), QStringList{"6|0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SpOrd WHERE DocPref = 'O/'"), QStringList{"0"});
    for (const char* table : {"OpStk", "SpOrdDet"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PrdId = 0").arg(QLatin1String(table))), QStringList{"0"})
            << table;

    // Mended, the source brings the product, and the sale, the order and the opening stock with it.
    exec(src.masters, "UPDATE PrdMst SET PrdMinLevel = 5 WHERE PrdId = 504", {});
    messages.clear();
    out = runWithMasters();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(messages.texts(), QStringList());
    const qint64 spanner = dst.masters.scalar("SELECT PrdId FROM PrdMst WHERE PrdName = 'SPANNER'").toLongLong();
    ASSERT_GT(spanner, 0);
    EXPECT_EQ(rows("SELECT SPDet.SrNo, SPDet.PrdId, SPDet.Qty FROM SPDet JOIN SP USING (SPId) WHERE SP.DocPref = 'S/' "
                   "AND SP.DocNo = 5 ORDER BY SrNo"),
              QStringList({QStringLiteral("1|%1|2").arg(kBolt), QStringLiteral("2|%1|7").arg(spanner)}));
    EXPECT_EQ(rows("SELECT SpOrdDet.PrdId FROM SpOrdDet JOIN SpOrd USING (SpOrdId) WHERE SpOrd.DocPref = 'O/'"),
              QStringList{QString::number(spanner)});
    EXPECT_EQ(rows("SELECT GdnId, Qty FROM OpStk WHERE PrdId = ?", {spanner}), QStringList{"11|10"});
    EXPECT_DOUBLE_EQ(closing(spanner), 3);

    // Once: a third run finds them all.
    ASSERT_TRUE(runWithMasters().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SF2 WHERE PrdId = ?", {spanner}), QStringList{"1"});
    EXPECT_DOUBLE_EQ(closing(spanner), 3);
}

// A product left behind keeps behind every kind of document that names it: an excess document
// with a line of it, a quotation with a line of it, an order whose schedule has a line of it. Once
// the source is mended, the next run brings them, and a third brings nothing more.
TEST_F(MergeOrdersTest, EveryFamilyKeepsWhatNamesAProductLeftBehind)
{
    const db::Connection& s = src.year;
    addSource("PrdMst", {{"PrdId", 504}, {"NewID", 1}, {"PrdName", "SPANNER"}, {"PrdUnit1Id", 1}});
    exec(src.masters, "UPDATE PrdMst SET PrdMinLevel = CAST('1e400' AS BLOB) WHERE PrdId = 504", {});
    adjustment(s, 83, "X/", 7, "2024-07-06", {{503, 1, 1, 1, 1}, {504, 2, 2, 3, 2}});
    const qint64 quotation = nextKey(s, "SP", "SPId");
    exec(s, "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId) "
            "VALUES (?, 'Q/', 7, 1, 1, 77, '2024-05-05', 101, '1')",
         {quotation});
    exec(s, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, 1, 504, 3, 1, 5)",
         {nextKey(s, "SPDet", "SPDetId"), quotation});
    const qint64 scheduled = order(s, 1, "O/", 7, "2024-05-11", "1", 10, {{501, 10, 0, 5, 1}});
    exec(s, "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) "
            "VALUES (70, ?, 1, '2024-05-12', 'S', 3, '2024-06-01', '2024-06-30')",
         {scheduled});
    exec(s, "INSERT INTO SpOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, PrdQty, PrdRate) VALUES (70, 70, 1, 504, 5, 5)", {});
    const QStringList families{"ChQuot", "ChExStk", "ChSO"};
    auto runWithMasters = [&] {
        return merge::RunMerge(books, openSource(), {.masters = true, .families = families}, merge::MasterSteps(), {},
                               QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    };
    messages.clear();
    merge::RunOutcome out = runWithMasters();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 3 documents and 5 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const char* note : {"Document Q/7 (kind 77) of 05-May-2024 not merged: line 1 names a product that was not merged",
                             "Document X/7 (kind 83) of 06-Jul-2024 not merged: line 2 names a product that was not merged",
                             "Document O/7 (kind 1) of 11-May-2024 not merged: line 1 of schedule S3 names a product that was "
                             "not merged"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(note))) << note;
    const QString merged = QStringLiteral("SELECT (SELECT COUNT(*) FROM SP WHERE DocPref = 'Q/' AND DocNo = 7) || '|' || "
                                          "(SELECT COUNT(*) FROM SF1 WHERE DocPrefix = 'X/' AND DocNo = 7) || '|' || "
                                          "(SELECT COUNT(*) FROM SpOrd WHERE DocPref = 'O/' AND DocNo = 7)");
    EXPECT_EQ(rows(merged), QStringList{"0|0|0"});

    exec(src.masters, "UPDATE PrdMst SET PrdMinLevel = 5 WHERE PrdId = 504", {});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        ASSERT_TRUE(runWithMasters().completed) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(messages.texts(), QStringList());
        const qint64 spanner = dst.masters.scalar("SELECT PrdId FROM PrdMst WHERE PrdName = 'SPANNER'").toLongLong();
        ASSERT_GT(spanner, 0);
        EXPECT_EQ(rows(merged), QStringList{"1|1|1"});
        EXPECT_EQ(rows("SELECT SPDet.PrdId FROM SPDet JOIN SP USING (SPId) WHERE SP.DocPref = 'Q/' AND SP.DocNo = 7"),
                  QStringList{QString::number(spanner)});
        EXPECT_EQ(rows("SELECT SF2.SrNo, SF2.PrdId FROM SF2 JOIN SF1 USING (SF1Id) WHERE SF1.DocPrefix = 'X/' ORDER BY SF2.SrNo"),
                  QStringList({QStringLiteral("1|%1").arg(kWasher), QStringLiteral("2|%1").arg(spanner)}));
        EXPECT_EQ(rows("SELECT DetPrdId FROM SpOrdSchD JOIN SPOrdSch USING (SpOrdSchId) WHERE SchNo = 3"),
                  QStringList{QString::number(spanner)});
    }
}

// An extra field the run leaves behind (its kind no whole number) keeps behind the challan and the
// order that hold a value of it, logged and counted; a field the source itself lacks is no field
// left behind: its value goes over as 0. Once the source is mended, the next run brings the field
// and them with it, each value on that field, and a third run doubles nothing.
TEST_F(MergeOrdersTest, WhatNamesAnExtraFieldLeftBehindStaysBehindUntilTheFieldComes)
{
    const db::Connection& s = src.year;
    addSource("SpFldMst", {{"SPFldId", 5}, {"SpFldNewId", 1}, {"SpFldDocType", "1"}, {"SpFldDocId", QStringLiteral("128x")},
                           {"SpFldName", "VEHICLE NO"}});
    const qint64 challan = document(s, 128, "C/", 1, "2024-06-18", 101, {{501, 1, 1, 5}, {502, 2, 2, 50}});
    const qint64 ordered = order(s, 1, "O/", 8, "2024-05-11", "1", 10, {{501, 4, 0, 5, 1}});
    const qint64 lacking = document(s, 128, "C/", 2, "2024-06-19", 101, {{501, 1, 1, 5}});
    exec(s, "INSERT INTO SpFldDet (SpFldDetId, SPId, SpFldDocType, SPFldId, SpFldVal) VALUES (50, ?, '1', 5, 'MH12 AB 1234'), "
            "(51, ?, '2', 5, 'MH12 AB 1234'), (52, ?, '1', 77, 'none such')",
         {challan, ordered, lacking});
    const QStringList families{"ChDC", "ChSO"};
    auto runWithMasters = [&] {
        return merge::RunMerge(books, openSource(), {.masters = true, .families = families}, merge::MasterSteps(), {},
                               QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    };
    messages.clear();
    merge::RunOutcome out = runWithMasters();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    // The field as a row of its own, the challan and the order with their lines.
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 2 documents and 4 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const char* note : {"SpFldMst VEHICLE NO not merged: a figure of it is not allowed",
                             "Document C/1 (kind 128) of 18-Jun-2024 not merged: its extra field VEHICLE NO was not merged",
                             "Document O/8 (kind 1) of 11-May-2024 not merged: its extra field VEHICLE NO was not merged"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(note))) << note;
    const QString values = QStringLiteral("SELECT SpFldDocType, SPFldId, SpFldVal FROM SpFldDet WHERE SpFldVal <> 'Pune' "
                                          "ORDER BY SpFldVal, SpFldDocType");
    EXPECT_EQ(rows(values), QStringList{"1|0|none such"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SP WHERE DocPref = 'C/' AND DocNo = 1"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SpOrd WHERE DocPref = 'O/'"), QStringList{"0"});

    exec(src.masters, "UPDATE SpFldMst SET SpFldDocId = 128 WHERE SPFldId = 5", {});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        out = runWithMasters();
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList());
        const qint64 field = dst.masters.scalar("SELECT SPFldId FROM SpFldMst WHERE SpFldName = 'VEHICLE NO'").toLongLong();
        ASSERT_GT(field, 0);
        EXPECT_EQ(rows(values), QStringList({QStringLiteral("1|%1|MH12 AB 1234").arg(field),
                                             QStringLiteral("2|%1|MH12 AB 1234").arg(field), "1|0|none such"}));
        EXPECT_EQ(rows("SELECT SP.DocNo FROM SpFldDet JOIN SP USING (SPId) WHERE SpFldDet.SpFldDocType = '1' "
                       "AND SpFldDet.SPFldId = ? AND SP.DocPref = 'C/'",
                       {field}),
                  QStringList{"1"});
        EXPECT_EQ(rows("SELECT SpOrd.DocNo FROM SpFldDet JOIN SpOrd ON SpOrd.SpOrdId = SpFldDet.SPId "
                       "WHERE SpFldDet.SpFldDocType = '2' AND SpFldDet.SPFldId = ? AND SpOrd.DocPref = 'O/'",
                       {field}),
                  QStringList{"8"});
        EXPECT_EQ(dst.masters.scalar("SELECT COUNT(*) FROM SpFldMst WHERE SpFldName = 'VEHICLE NO'").toLongLong(), 1);
    }
}

// A link definition the run leaves behind (a kind of it no whole number) keeps behind the
// documents it would offer: the four challans of its base kind, logged and counted, or, when its
// base kind itself cannot be read, every document of its class. Once the source is mended, the
// next run brings the definition and the challans, each offered once under it; a third run doubles
// nothing.
class MergeLinkLeftBehindTest : public MergeTransactionsTest {
protected:
    void check(const char* column, const QVariant& hostile)
    {
        const db::Connection& s = src.year;
        addSource("AgQDef", {{"AgQDefId", 60}, {"NewID", 1}, {"LinkName", "DC to RGDN"}, {"DocType1", "1"}, {"DocId1", 128},
                             {"DocType2", "1"}, {"DocId2", 156}});
        exec(src.masters, QStringLiteral("UPDATE AgQDef SET %1 = ? WHERE AgQDefId = 60").arg(QLatin1String(column)), {hostile});
        // D/2 is the story's own challan of kind 128.
        for (int n = 1; n <= 3; ++n)
            document(s, 128, "C/", n, "2024-06-18", 101, {{501, double(n), double(n), 5}});
        const QStringList families{"ChDC"};
        auto runWithMasters = [&] {
            return merge::RunMerge(books, openSource(), {.masters = true, .families = families}, merge::MasterSteps(), {},
                                   QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
        };
        messages.clear();
        merge::RunOutcome out = runWithMasters();
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 4 documents and 6 lines in all; see %1.")
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        EXPECT_TRUE(log.contains(QStringLiteral("Link Definition DC to RGDN not merged: a figure of it is not allowed")));
        QStringList challans{QStringLiteral("D/2 (kind 128) of 15-Jun-2024")};
        for (int n = 1; n <= 3; ++n)
            challans << QStringLiteral("C/%1 (kind 128) of 18-Jun-2024").arg(n);
        for (const QString& c : challans)
            EXPECT_TRUE(log.contains(QStringLiteral("Document %1 not merged: a link definition of its kind was not merged").arg(c)))
                << c.toStdString();
        EXPECT_EQ(rows("SELECT COUNT(*) FROM SP WHERE DocId = 128"), QStringList{"0"});

        exec(src.masters, QStringLiteral("UPDATE AgQDef SET %1 = ? WHERE AgQDefId = 60").arg(QLatin1String(column)),
             {QString::fromLatin1(column) == u"DocId1" ? 128 : 156});
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            messages.clear();
            out = runWithMasters();
            ASSERT_TRUE(out.completed) << out.message.toStdString();
            EXPECT_EQ(messages.texts(), QStringList());
            EXPECT_EQ(dst.masters.scalar("SELECT COUNT(*) FROM AgQDef WHERE LinkName = 'DC to RGDN'").toLongLong(), 1);
            const qint64 link = dst.masters.scalar("SELECT AgQDefId FROM AgQDef WHERE LinkName = 'DC to RGDN'").toLongLong();
            EXPECT_EQ(rows("SELECT DocPref || DocNo FROM LnkNew1 WHERE AgQDefId = ? ORDER BY DocPref, DocNo", {link}),
                      QStringList({"C/1", "C/2", "C/3", "D/2"}));
            EXPECT_EQ(rows("SELECT COUNT(*) FROM SP WHERE DocId = 128"), QStringList{"4"});
        }
    }
};

TEST_F(MergeLinkLeftBehindTest, ItsTargetKindNoWholeNumber)
{
    check("DocId2", QStringLiteral("156x"));
}

TEST_F(MergeLinkLeftBehindTest, ItsBaseKindNoWholeNumber)
{
    check("DocId1", QByteArray("128"));
}

// A link definition with a class or kind left Null is found again by it: merged twice, it is one
// definition, and the challan merged after offers itself once under each that the store offers
// under (a Null target offers; a Null base offers nothing).
TEST_F(MergeTransactionsTest, ALinkDefinitionWithANullKindIsAddedOnce)
{
    const struct {
        const char* column;
        int offers;
    } cases[] = {{"DocType1", 0}, {"DocId1", 0}, {"DocType2", 1}, {"DocId2", 1}};
    int id = 70;
    for (const auto& c : cases) {
        addSource("AgQDef", {{"AgQDefId", id}, {"NewID", 1}, {"LinkName", c.column}, {"DocType1", "1"}, {"DocId1", 128},
                             {"DocType2", "1"}, {"DocId2", 156}});
        exec(src.masters, QStringLiteral("UPDATE AgQDef SET %1 = NULL WHERE AgQDefId = ?").arg(QLatin1String(c.column)), {id++});
    }
    for (const QStringList& families : {QStringList(), QStringList{"ChDC"}}) {
        messages.clear();
        ASSERT_TRUE(merge::RunMerge(books, openSource(), {.masters = true, .families = families}, merge::MasterSteps(), {},
                                    QDateTime(QDate(2024, 6, 5), QTime(21, 7)))
                        .completed)
            << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(messages.texts(), QStringList());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(dst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM AgQDef WHERE LinkName = ? AND %1 IS NULL")
                                         .arg(QLatin1String(c.column)),
                                     {QString::fromLatin1(c.column)})
                      .toLongLong(),
                  1);
        int offers = 0;
        for (const QString& link : rowTexts(dst.masters, "SELECT AgQDefId FROM AgQDef WHERE LinkName = ?", {QString::fromLatin1(c.column)}))
            offers += rows("SELECT COUNT(*) FROM LnkNew1 WHERE AgQDefId = ? AND DocPref = 'D/' AND DocNo = 2", {link}).value(0).toInt();
        EXPECT_EQ(offers, c.offers);
    }
}

// An opening stock row with a figure beyond the largest amount, or one that SQLite reads otherwise
// than Qt does, stays behind, logged and counted; the product's other rows go over.
TEST_F(MergeTransactionsTest, AnOpeningStockRowWithAFigureNotAllowedStaysBehind)
{
    addSource("PrdMst", {{"PrdId", 504}, {"NewID", 1}, {"PrdName", "SPANNER"}, {"PrdUnit1Id", 1}});
    addDestination("PrdMst", {{"PrdId", 604}, {"NewID", 1}, {"PrdName", "SPANNER"}, {"PrdUnit1Id", 1}});
    const db::Connection& s = src.year;
    const QString figure = QStringLiteral("Opening stock of product 504 not merged: a figure of it is not allowed");
    const QString quantity = QStringLiteral("Opening stock of product 504 not merged: its quantity is not above 0");
    const struct {
        const char* column;
        const char* value;
        const QString& note;
    } cases[] = {
        {"BasQty", "1e13", figure},
        {"BasRate", "-1e13", figure},
        {"BasQty", "CAST('1e400' AS BLOB)", figure},
        {"BasRate", "'1e13x'", figure},
        {"Rate", "'4x'", figure},
        {"Qty", "CAST('1e13' AS BLOB)", figure},
        {"Qty", "0", quantity},
        {"Qty", "CAST('-2' AS BLOB)", quantity},
    };
    for (const auto& c : cases) {
        opening(s, 504, 1, 3, 4);
        exec(s, QStringLiteral("UPDATE OpStk SET %1 = %2 WHERE OpStkId = (SELECT MAX(OpStkId) FROM OpStk)")
                    .arg(QLatin1String(c.column), QLatin1String(c.value)),
             {});
    }
    // Read whole as numbers, these go over as them.
    opening(s, 504, 2, 7, 4);
    exec(s, "UPDATE OpStk SET BasQty = CAST(' 7 ' AS BLOB), BasRate = CAST('4e0' AS BLOB) WHERE OpStkId = (SELECT MAX(OpStkId) FROM OpStk)",
         {});
    messages.clear();
    const merge::RunOutcome out = run({"ChOpStk"});
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 0 documents and 8 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    EXPECT_EQ(log.count(figure), 6);
    EXPECT_EQ(log.count(quantity), 2);
    EXPECT_EQ(rows("SELECT GdnId, Qty, Rate, typeof(BasQty), BasQty, typeof(BasRate), BasRate FROM OpStk WHERE PrdId = 604"),
              QStringList{"12|7|4|real|7|real|4"});
}

} // namespace
