// A sales challan's automatic issue to and receipt from production: made, rewritten and removed
// with the challan, the store and work-in-process stock after each step; inputs held against the
// stock inside the save; a fault anywhere leaving the year file as it was.

#include "challanfixture.h"
#include "core/stock.h"
#include "documents/dc/saleproduction.h"
#include "production/pdnkinds.h"
#include "production/productionfixture.h"
#include "production/wip.h"

#include <functional>

using namespace storetest;

namespace {

constexpr qint64 kFan = 601;   // made 2 at a time from 3 steel and 1 oil
constexpr qint64 kValve = 603; // no bill
constexpr qint64 kSteel = 604;

class ChallanProductionTest : public ChallanTest {
protected:
    void SetUp() override
    {
        ChallanTest::SetUp();
        for (const auto& [id, name, code] :
             {std::tuple{kFan, "FAN", "F1"}, std::tuple{kValve, "VALVE", "V1"}, std::tuple{kSteel, "STEEL", "S1"}})
            s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (?, 1, ?, ?, 1, '010')",
                           {id, QString::fromLatin1(name), QString::fromLatin1(code)});
        bom(1, kFan, "2024-04-01", 2, {{kSteel, 3}, {kOil, 1}});
        bom(2, kFan, "2024-07-01", 1, {{kSteel, 50}}); // dated after the challans: not theirs
        openingStock(s, kSteel, 40);
        openingStock(s, kFan, 100);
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
    // "22": the sale issues to production; "32": it also receives from it; "00": neither.
    void mode(const char* set1) { autoProduction(QString::fromLatin1(set1)); }
    static StockLine sold(int srNo, qint64 prdId, double qty, double rate, const char* remark = "")
    {
        StockLine l = line(srNo, prdId, qty, 0, 0, 0);
        l.rate = rate;
        l.amount = qty * rate;
        l.dispatch.remark = QString::fromLatin1(remark);
        l.dispatch.packId = kBox;
        l.dispatch.artNo = 1;
        l.dispatch.removalReason = QStringLiteral("sold");
        return l;
    }
    StockDocument sale(const QString& number, const QList<StockLine>& lines, int docId = 128)
    {
        StockDocument d = challan(docId, number);
        d.docRmk = QStringLiteral("weekly lot");
        d.lines = lines;
        return d;
    }
    StockDocument reread(const StockDocument& d)
    {
        StockDocument e;
        EXPECT_TRUE(LoadStockDocument(d.spId, e, ctx));
        e.rules = d.rules;
        return e;
    }
    SaveResult remove(const StockDocument& d)
    {
        return SaveInTransaction(ctx.year, [&] { return DeleteSalesChallan(d, ctx); }, QStringLiteral("(Deleting) "));
    }
    QStringList rows(const char* sql, const db::Params& p = {})
    {
        QStringList out;
        for (const db::Row& r : s.year.all(QString::fromLatin1(sql), p)) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    }
    // Store and work-in-process stock at the close of the challans' day, "product store/wip".
    QStringList stock(const QList<qint64>& products)
    {
        QStringList out;
        for (qint64 p : products) {
            db::Error e;
            const double wip = GetWIPBalance(ctx, kChallanDay, kChallanDay, p, WipBalanceAt::Closing, 1, s.oldId(), &e);
            EXPECT_FALSE(e.isSet());
            out << QStringLiteral("%1 %2/%3").arg(p).arg(GetOpenCloseStock(ctx, kChallanDay, kChallanDay, p, "Cl")).arg(wip);
        }
        return out;
    }
    // The automatic document of `kind` the challan's System row names: its SP, SPDet, SF2, PSF2.
    struct Made {
        qint64 spId = 0;
        QString header;
        QStringList lines, stockLines, wipLines;
    };
    Made made(const StockDocument& d, int kind)
    {
        Made m;
        const AutomaticTie t = AutomaticDocumentOf(s.year, d.spId, d.docId, kind);
        m.spId = t.spId;
        if (!m.spId)
            return m;
        m.header = rows("SELECT DocPref, DocNo, DocDate, Grp1Id, Act1Id, Grp2Id, Act2Id, DocRmk, SttsId FROM SP WHERE SPId = ?",
                        {m.spId})
                       .value(0);
        m.lines = rows("SELECT SrNo, PrdId, Qty, UnitId, Rate, PrdExt3, PackId, ArtNo, RgEntNo FROM SPDet WHERE SPId = ? "
                       "ORDER BY SPDetId", {m.spId});
        const ProductionTies ties = TiesOfDocument(s.year, m.spId);
        m.stockLines = rows("SELECT h.PartyId, l.SrNo, l.PrdId, l.Qty FROM SF2 l JOIN SF1 h ON h.SF1Id = l.SF1Id "
                            "WHERE h.SF1Id = ? AND h.DocId = ? ORDER BY SF2Id", {ties.storeHeaderId, kind});
        m.wipLines = rows("SELECT h.PartyId, l.SrNo, l.PrdId, l.Qty FROM PSF2 l JOIN PSF1 h ON h.PSF1Id = l.PSF1Id "
                          "WHERE h.PSF1Id = ? AND h.DocId = ? ORDER BY PSF2Id", {ties.wipHeaderId, kind});
        return m;
    }
};

// Mode "3": a new challan of 10 fans and 4 bolts issues 15 steel and 5 oil to production and
// receives both lines from it; an edit to 4 fans rewrites both in place; an edit to valves only
// deletes the issue; the delete takes the rest. Stock and work in process after each step.
TEST_F(ChallanProductionTest, TheIssueAndReceiptFollowTheChallanThroughEditAndDelete)
{
    mode("32");
    StockDocument d = sale("1", {sold(1, kFan, 10, 120, "blue"), sold(2, kBolt, 4, 12.5)});
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());

    const Made issue = made(d, 179), receipt = made(d, 180);
    EXPECT_EQ(issue.header, "Auto|1|2024-06-12|5|101|6|2|weekly lot|");
    EXPECT_EQ(issue.lines, (QStringList{"1|604|15|2|7.5|blue|0|0|", "1|502|5|2|7.5|blue|0|0|"}));
    EXPECT_EQ(issue.stockLines, (QStringList{"101|1|604|15", "101|1|502|5"}));
    EXPECT_EQ(issue.wipLines, issue.stockLines);
    EXPECT_EQ(receipt.header, "Auto|1|2024-06-12|5|101|0|0|weekly lot|");
    EXPECT_EQ(receipt.lines, (QStringList{"1|601|10|1|120|blue|0|0|", "2|501|4|1|12.5||0|0|"}));
    EXPECT_EQ(receipt.stockLines, (QStringList{"101|1|601|10", "101|2|501|4"}));
    EXPECT_EQ(receipt.wipLines, receipt.stockLines);
    // Store: steel 40 - 15, oil 100 - 5, fans and bolts out by the sale and in by the receipt.
    const QList<qint64> products{kSteel, kOil, kFan, kBolt, kValve};
    EXPECT_EQ(stock(products), (QStringList{"604 25/15", "502 95/5", "601 100/-10", "501 100/-4", "603 0/0"}));
    // The automatic documents post nothing, but their stock lines count in the ledger's replay.
    EXPECT_EQ(ledger(), recalculated());

    StockDocument e = reread(d);
    e.lines = {sold(1, kFan, 4, 120)};
    ASSERT_TRUE(save(e, ctx).saved()) << messages.texts().join('\n').toStdString();
    const Made issue2 = made(d, 179), receipt2 = made(d, 180);
    EXPECT_EQ(issue2.spId, issue.spId);
    EXPECT_EQ(receipt2.spId, receipt.spId);
    EXPECT_EQ(issue2.header, issue.header);
    EXPECT_EQ(issue2.lines, (QStringList{"1|604|6|2|7.5||0|0|", "1|502|2|2|7.5||0|0|"}));
    EXPECT_EQ(receipt2.stockLines, QStringList{"101|1|601|4"});
    EXPECT_EQ(stock(products), (QStringList{"604 34/6", "502 98/2", "601 100/-4", "501 100/0", "603 0/0"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 2);

    e = reread(d);
    e.lines = {sold(1, kValve, 3, 50)};
    ASSERT_TRUE(save(e, ctx).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(made(d, 179).spId, 0);
    EXPECT_EQ(made(d, 180).lines, QStringList{"1|603|3|1|50||0|0|"});
    EXPECT_EQ(stock(products), (QStringList{"604 40/0", "502 100/0", "601 100/0", "501 100/0", "603 0/-3"}));
    EXPECT_EQ(rows("SELECT DocId FROM SP ORDER BY SPId"), (QStringList{"128", "180"}));
    for (const char* t : {"SF1", "PSF1", "System"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                    .arg(QLatin1String(t), QLatin1String(t) == QLatin1String("System") ? "DstDocId" : "DocId"),
                        {179}),
                  0) << t;

    ASSERT_TRUE(remove(reread(d)).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(stock(products), (QStringList{"604 40/0", "502 100/0", "601 100/0", "501 100/0", "603 0/0"}));
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "PSF1", "PSF2", "MdlsDefM", "System"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// An automatic document deleted by hand frees its key; a hand document of its kind that takes it is
// not the challan's: the challan's next save is refused (its document has gone) and its delete
// leaves the hand document alone.
TEST_F(ChallanProductionTest, AHandDocumentOnTheKeyOfADeletedAutomaticOneIsNotTheChallans)
{
    for (const auto& [set1, kind] : {std::pair{"22", 179}, std::pair{"32", 180}}) {
        SCOPED_TRACE(kind);
        for (const char* t : {"SP", "SPDet", "SF1", "SF2", "PSF1", "PSF2", "MdlsDefM", "System", "WTRate"})
            s.year.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        mode(set1);
        StockDocument d = sale("1", {sold(1, kFan, 2, 120)});
        ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
        const qint64 freed = made(d, kind).spId;
        ASSERT_EQ(freed, count(s.year, "SELECT MAX(SPId) FROM SP"));
        StockDocument automatic = pdntest::storedDocument(ctx, freed);
        automatic.rules = productionKind(kind)->rules;
        ASSERT_TRUE(SaveInTransaction(ctx.year, [&] { return automatic.rules.deleteDocument(automatic, ctx); },
                                      QStringLiteral("(Deleting) "))
                        .saved());
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System WHERE DstDocId = ?", {kind}), 0);

        StockDocument hand = receipt(kind, QStringLiteral("HX"), QStringLiteral("1"), kChallanDay);
        hand.rules = productionKind(kind)->rules;
        hand.lines = {line(1, kBolt, 7, 0, 0, 7)};
        ASSERT_TRUE(save(hand, ctx).saved()) << messages.texts().join('\n').toStdString();
        ASSERT_EQ(hand.spId, freed);
        const QStringList handRows = pdntest::documentRows(s.year, hand.spId);

        messages.clear();
        StockDocument e = reread(d);
        e.lines[0].qty = 4;
        EXPECT_FALSE(save(e, ctx).saved());
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows);

        messages.clear();
        ASSERT_TRUE(remove(reread(d)).saved()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(pdntest::documentRows(s.year, hand.spId), handRows);
        EXPECT_EQ(rows("SELECT DocPref FROM SP"), QStringList{"HX"});
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0);
        // The challan's own lines post nothing; the automatic documents' products and the hand
        // document's follow.
        EXPECT_EQ(ledger({kBolt, kSteel, kOil}), recalculated({kBolt, kSteel, kOil}));
    }
}

// The challan's automatic issue carries the bill line's rate as the bill has it.
TEST_F(ChallanProductionTest, TheAutomaticIssueKeepsTheBillsRateWhole)
{
    mode("22");
    s.masters.exec("UPDATE BOM2 SET Rate = 0.125 WHERE BOM1Id = 1");
    StockDocument d = sale("1", {sold(1, kFan, 2, 120)});
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    const qint64 issue = made(d, 179).spId;
    const ProductionTies t = TiesOfDocument(s.year, issue);
    EXPECT_EQ(rows("SELECT Rate FROM SPDet WHERE SPId = ? UNION ALL SELECT Rate FROM SF2 WHERE SF1Id = ? "
                   "UNION ALL SELECT Rate FROM PSF2 WHERE PSF1Id = ?",
                   {issue, t.storeHeaderId, t.wipHeaderId}),
              QStringList(6, QStringLiteral("0.125")));
}

// Mode "2": the issue alone, numbered on in the Auto series of issues, the department's issue
// carrying no party. An edit saved while the mode is off leaves the issue as it was; one of a
// challan whose automatic document has gone, or that never had one, is refused.
TEST_F(ChallanProductionTest, TheModeDecidesWhatIsWrittenAndAnEditNeedsItsIssue)
{
    mode("22");
    StockDocument a = sale("1", {sold(1, kFan, 2, 120)});
    StockDocument b = sale("1", {sold(1, kBolt, 1, 12.5), sold(2, kFan, 4, 120)}, 209);
    ASSERT_TRUE(save(a, ctx).saved()) << messages.texts().join('\n').toStdString();
    ASSERT_TRUE(save(b, ctx).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(made(a, 179).header, "Auto|1|2024-06-12|5|101|6|2|weekly lot|");
    EXPECT_EQ(made(b, 179).header, "Auto|2|2024-06-12|0|0|6|2|weekly lot|");
    EXPECT_EQ(made(b, 179).wipLines, (QStringList{"0|2|604|6", "0|2|502|2"}));
    EXPECT_EQ(made(a, 180).spId, 0);
    EXPECT_EQ(rows("SELECT ScrDocId FROM System ORDER BY SystemId"), (QStringList{"128", "209"}));

    const QStringList before = yearRows(s.year);
    mode("00");
    StockDocument off = reread(a);
    off.lines[0].qty = 8;
    off.lines[0].amount = 960;
    ASSERT_TRUE(save(off, ctx).saved());
    EXPECT_EQ(made(a, 179).lines, (QStringList{"1|604|3|2|7.5||0|0|", "1|502|1|2|7.5||0|0|"}));

    mode("22");
    StockDocument none = sale("2", {sold(1, kBolt, 1, 12.5)});
    ASSERT_TRUE(save(none, ctx).saved());
    EXPECT_EQ(made(none, 179).spId, 0);
    const QString missing = "Can't save. Automatic entry of 'Issue to production' not found. If you have saved this entry "
                            "before setting automatic entry, delete this entry and make new entry.";
    const QString noReceipt = "Can't save. Auto entry of 'Receipt from production' not found. If this entry is saved "
                              "before your setting of automatic entry then plesae delete this and make new entry..";
    struct Refused {
        std::function<StockDocument()> edit;
        QString message;
    };
    const Refused refused[] = {
        {[&] { // a fan added to a challan saved without one
             StockDocument e = reread(none);
             e.lines << sold(2, kFan, 2, 120);
             return e;
         },
         missing},
        {[&] { // its issue deleted elsewhere
             s.year.exec("DELETE FROM SP WHERE SPId = ?", {made(b, 179).spId});
             return reread(b);
         },
         missing},
        {[&] { // receipts asked for now, the challan saved without one
             mode("32");
             return reread(a);
         },
         noReceipt},
    };
    for (const Refused& c : refused) {
        StockDocument e = c.edit();
        const QStringList kept = yearRows(s.year);
        messages.clear();
        EXPECT_FALSE(save(e, ctx).saved());
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(yearRows(s.year), kept);
    }
    EXPECT_NE(yearRows(s.year), before);
}

// Inputs held against the stock inside the save: the figure counts the challan's own lines and
// the earlier inputs. Short in mode 1, whatever the automatic-production mode, nothing of the
// challan is stored; in mode 2 the question is asked before the save and only a shortfall grown
// since refuses. A bill that makes nothing refuses.
TEST_F(ChallanProductionTest, AShortInputOrABillMakingNothingRollsTheChallanBack)
{
    s.year.exec("UPDATE OpStk SET Qty = 6 WHERE PrdId = ?", {kOil});
    const QString refusedOil = "The stock of raw material CUTTING OIL is 4.75 and you are trying to issue quantity is 5.\r"
                               "Can not issue more than stock?";
    const QString askedOil = "The stock of raw material CUTTING OIL is 4.75 and you are trying to issue quantity is 5.\r"
                             "Do you want to issue more than stock?";
    struct Case {
        const char* name;
        const char* control;
        const char* set1;
        QList<StockLine> lines;
        QList<int> answers;     // to the questions before the save
        double meanwhile;       // oil issued elsewhere after them
        QStringList asked;      // before the save
        QStringList refusal;    // inside it; empty: saved
    };
    const Case cases[] = {
        {"mode 1, own oil line counted", "1", "22", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {}, 0, {}, {refusedOil}},
        {"mode 1 with receipts", "1", "32", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {}, 0, {}, {refusedOil}},
        {"two lines of one input", "1", "22", {sold(1, kFan, 6, 120), sold(2, kFan, 8, 120)}, {}, 0, {},
         {"The stock of raw material CUTTING OIL is 3.00 and you are trying to issue quantity is 4.\rCan not issue more than stock?"}},
        {"mode 2, no", "2", "22", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {MsgNo}, 0, {askedOil}, {}},
        {"mode 2, yes", "2", "22", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {MsgYes}, 0, {askedOil}, {}},
        {"mode 2, yes, then less", "2", "22", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {MsgYes}, 1, {askedOil},
         {"The stock of raw material CUTTING OIL is 3.75 and you are trying to issue quantity is 5.\r"
          "Can not issue more than stock?"}},
        {"no control", "0", "22", {sold(1, kFan, 10, 120), sold(2, kOil, 1.25, 2)}, {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stockSetting(QString::fromLatin1(c.control));
        mode(c.set1);
        StockDocument d = sale("1", c.lines);
        messages.clear();
        for (int a : c.answers)
            messages.answer(a);
        CheckFault fault;
        const bool valid = ValidateSalesChallan(d, ctx, false, &fault);
        EXPECT_EQ(messages.texts(), c.asked);
        if (!valid) {
            EXPECT_EQ(c.answers, QList<int>{MsgNo});
            EXPECT_EQ(fault.row, 1);
            continue;
        }
        if (c.meanwhile > 0) {
            mode("00");
            StockDocument other = sale("900", {sold(1, kOil, c.meanwhile, 2)});
            ASSERT_TRUE(save(other, ctx).saved());
            mode(c.set1);
        }
        const QStringList before = yearRows(s.year);
        messages.clear();
        const SaveResult r = save(d, ctx);
        EXPECT_EQ(r.saved(), c.refusal.isEmpty());
        EXPECT_EQ(messages.texts(), c.refusal);
        if (!r.saved()) {
            EXPECT_EQ(yearRows(s.year), before);
        }
        s.year.exec("DELETE FROM SP");
        s.year.exec("DELETE FROM SPDet");
        s.year.exec("DELETE FROM SF1");
        s.year.exec("DELETE FROM SF2");
        s.year.exec("DELETE FROM PSF1");
        s.year.exec("DELETE FROM PSF2");
        s.year.exec("DELETE FROM MdlsDefM");
        s.year.exec("DELETE FROM System");
    }

    stockSetting(QStringLiteral("0"));
    mode("32");
    bom(3, kValve, "2024-05-01", 0, {{kSteel, 2}});
    StockDocument d = sale("1", {sold(1, kValve, 1, 50)});
    messages.clear();
    EXPECT_FALSE(save(d, ctx).saved());
    EXPECT_EQ(messages.texts(),
              QStringList{"Bill of materials BM3 makes 0 units: the quantities of its inputs can not be worked out."});
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
}

// An edit weighs its inputs against the stock with its own earlier issue given back, before the
// save (the question of mode 2) and inside it (mode 1).
TEST_F(ChallanProductionTest, AnEditGivesItsOwnIssueBack)
{
    mode("22");
    stockSetting(QStringLiteral("1"));
    StockDocument d = sale("1", {sold(1, kFan, 20, 120)});
    ASSERT_TRUE(ValidateSalesChallan(d, ctx, false));
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    struct Step {
        const char* control;
        double fans;
        QList<int> answers;
        QStringList asked;
        double steelLeft;
    };
    const Step steps[] = {
        {"1", 24, {}, {}, 4},
        {"2", 26, {}, {}, 1},
        {"2", 28, {MsgYes},
         {"The stock of raw material STEEL is 40.00 and you are trying to issue quantity is 42.\r"
          "Do you want to issue more than stock?"},
         -2},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.fans);
        stockSetting(QString::fromLatin1(st.control));
        StockDocument e = reread(d);
        e.lines[0].qty = st.fans;
        e.lines[0].amount = st.fans * 120;
        messages.clear();
        for (int a : st.answers)
            messages.answer(a);
        ASSERT_TRUE(ValidateSalesChallan(e, ctx, false));
        EXPECT_EQ(messages.texts(), st.asked);
        messages.clear();
        ASSERT_TRUE(save(e, ctx).saved()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(GetOpenCloseStock(ctx, kChallanDay, kChallanDay, kSteel, "Cl"), st.steelLeft);
    }
}

// A fault at any statement of a challan's save that makes, rewrites or deletes its automatic
// documents, or of its delete, rolls everything back: the year file is as it was, one message.
TEST_F(ChallanProductionTest, AFaultAtAnyStatementLeavesTheYearFileAsItWas)
{
    mode("32");
    StockDocument stored = sale("1", {sold(1, kFan, 10, 120), sold(2, kBolt, 4, 12.5)});
    ASSERT_TRUE(save(stored, ctx).saved());
    StockDocument fresh = sale("2", {sold(1, kFan, 4, 120)});
    StockDocument rewrite = reread(stored);
    rewrite.lines[0].qty = 6;
    StockDocument unmade = reread(stored);
    unmade.lines = {sold(1, kValve, 3, 50)};
    const StockDocument shown = reread(stored);

    const QStringList tables = {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "LnkTrn1",
                                "LnkTrn2", "LnkTrn3", "PSF1", "PSF2", "System"};
    // Each attempt starts from the stored challan: what one stored is put back before the next.
    for (const QString& t : tables)
        ASSERT_GE(s.year.exec(QStringLiteral("CREATE TEMP TABLE kept_%1 AS SELECT * FROM main.%1").arg(t)), 0);
    auto restore = [&] {
        for (const QString& t : tables) {
            s.year.exec(QStringLiteral("DELETE FROM main.%1").arg(t));
            s.year.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM kept_%1").arg(t));
        }
    };
    // Every statement may fail, the reads of the settings and masters too: a mode read as a default
    // would save the challan without its automatic documents, or keep the old ones.
    InjectedFaults faults(s.year, tables, {s.year, s.masters, s.settings, s.system});
    ASSERT_TRUE(faults.ok());
    const auto arms = faults.arms();
    struct Attempt {
        const char* name;
        const StockDocument* doc;
        bool remove;
    };
    const Attempt attempts[] = {{"new", &fresh, false}, {"rewrite", &rewrite, false}, {"issue deleted", &unmade, false},
                                {"delete", &shown, true}};
    auto run = [&](const Attempt& a, StockDocument& attempt) {
        return a.remove ? remove(attempt).saved() : save(attempt, ctx).saved();
    };
    const QStringList start = yearRows(s.year);
    QList<QStringList> clean; // what each attempt stores without a fault
    for (const Attempt& a : attempts) {
        StockDocument attempt = *a.doc;
        ASSERT_TRUE(run(a, attempt)) << a.name << messages.texts().join('\n').toStdString();
        clean << yearRows(s.year);
        restore();
    }
    for (const auto& arm : arms)
        for (int i = 0; i < std::size(attempts); ++i) {
            const Attempt& a = attempts[i];
            SCOPED_TRACE(a.name);
            int faults = 0;
            for (int n = 1;; ++n) {
                arm(n);
                StockDocument attempt = *a.doc;
                messages.clear();
                const bool done = run(a, attempt);
                arm(-1);
                if (done) {
                    // A save that went through after a fault stored what a clean one stores, silently.
                    EXPECT_EQ(messages.texts(), QStringList()) << "fault at " << n;
                    EXPECT_EQ(yearRows(s.year), clean.at(i)) << "fault at " << n;
                    break;
                }
                ++faults;
                expectFailureTold(messages, n);
                ASSERT_EQ(yearRows(s.year), start) << "fault at " << n;
                ASSERT_LT(n, 600);
            }
            EXPECT_GT(faults, 10);
            ASSERT_NE(yearRows(s.year), start);
            restore();
            ASSERT_EQ(yearRows(s.year), start);
        }
}

} // namespace
