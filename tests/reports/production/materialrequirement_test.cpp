#include "support/reportprint.h"
#include "reports/production/materialrequirement.h"
#include "core/messages.h"
#include "core/saves.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/stockstore.h"
#include "platform/report/job.h"
#include "requirementstory.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mtrlrqmt;
using reportrun::ReportRun;
using reportrun::RunOutcome;

namespace {

QString rows(const db::Connection& cn, const QString& sql, const db::Params& params)
{
    QStringList out;
    for (const db::Row& r : cn.all(sql, params)) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << r.value(i).toString();
        out << v.join(u'|');
    }
    return out.join(u'\n');
}

struct Requirement : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        rqmtstory::make(s);
        books = s.books();
    }
    RunOutcome show(ReportRun& run, const OrderChoice& c)
    {
        db::Error e;
        const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillOrders(w, c); }, {}, &e);
        EXPECT_FALSE(e) << qPrintable(e.description);
        return o;
    }
    RunOutcome ok(ReportRun& run, const QList<qint64>& orders, db::Error* e = nullptr)
    {
        cycles.clear();
        return run.rewrite(books, RequirementTables(),
                           [&](reportrun::RunWriter& w) { return FillRequirements(w, orders, asOn, &cycles); }, {}, e);
    }
    QString trnTmp(qint64 run)
    {
        return rows(s.work, "SELECT TrnId, OrdNo, IdMark1, IdMark2, ActId, DocDate, LnkNew1Id FROM TrnTmp WHERE TmpId = ? ORDER BY TrnId",
                    {run});
    }
    QString trnDetTmp(qint64 run)
    {
        return rows(s.work, "SELECT TrnDetTmpId, TrnId, PrdId, Qty, Weight, Rate, Stock FROM TrnDetTmp WHERE TmpId = ? "
                            "ORDER BY TrnDetTmpId",
                    {run});
    }
    QString trnDet2(qint64 run)
    {
        return rows(s.work, "SELECT TrnDet2Id, TrnDetTmpId, PrdId, Qty, Weight, Rate, Stock FROM TrnDet2 WHERE TmpId = ? "
                            "ORDER BY TrnDet2Id",
                    {run});
    }

    const QDate asOn{2024, 5, 15};
    const OrderChoice period{rqmtstory::kLink, QDate(2024, 5, 1), asOn};
    testsupport::Installation s;
    Books books;
    QList<BomCycle> cycles;
};

} // namespace

TEST_F(Requirement, PendingIsWhatWasOrderedLessWhatTheLinkTookUpToTheDay)
{
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    // The order, the schedule (its number with "Sch", marks and party from its order) and the
    // order taken in full; not the order before the period, nor the second company's offer.
    EXPECT_EQ(trnTmp(run.id()).toStdString(),
              "1|SO/5|JW|RED|121|2024-05-02|700\n"
              "2|S/Sch3|X|Y|122|2024-05-10|701\n"
              "3|SO/7|||121|2024-05-11|702");
    // PUMP: 13 ordered, 3 taken on 5 May; the 5 of 20 May and the one through the other link do
    // not count; its first rate, its weight, 5 in stock. DISC taken in full: no row. ARM: 5 less
    // 1.5, weight 2.5 from " 2.5kg", stock 7 + 2 (the arm of 16 May is after the day). BOLT:
    // 0.7 less 0.1, 0.2 and 0.4 is nothing.
    EXPECT_EQ(trnDetTmp(run.id()).toStdString(),
              "1|1|1|10|40|100|5\n"
              "2|2|2|3.5|2.5|50|9\n"
              "3|2|7|2|0|80|0");
    // The list holds the orders with a pending line.
    db::Error e;
    const QList<PendingOrder> list = PendingOrders(books, run.id(), &e);
    ASSERT_FALSE(e);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].trnId, 1);
    EXPECT_EQ(list[0].ordNo, "SO/5");
    EXPECT_EQ(list[0].docDate, QDate(2024, 5, 2));
    EXPECT_EQ(list[0].party, "ORION");
    EXPECT_EQ(list[1].ordNo, "S/Sch3");
    EXPECT_EQ(list[1].party, "VEGA");

    // On 20 May the pump's second draw counts too; from 3 May the order of 2 May is out.
    ReportRun later(MtrlRqmtTables());
    ASSERT_EQ(show(later, {rqmtstory::kLink, QDate(2024, 5, 3), QDate(2024, 5, 20)}), RunOutcome::Done);
    EXPECT_EQ(later.id(), run.id() + 1);
    EXPECT_EQ(trnTmp(later.id()).toStdString(),
              "4|S/Sch3|X|Y|122|2024-05-10|701\n"
              "5|SO/7|||121|2024-05-11|702");
    ReportRun wider(MtrlRqmtTables());
    ASSERT_EQ(show(wider, {rqmtstory::kLink, QDate(2024, 5, 1), QDate(2024, 5, 20)}), RunOutcome::Done);
    EXPECT_EQ(s.work.scalar("SELECT Qty FROM TrnDetTmp WHERE TmpId = ? AND PrdId = 1", {wider.id()}).toDouble(), 5);

    // A new Show drops the dialog's previous rows; closing drops the last.
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnTmp WHERE TmpId = 1").toInt(), 0);
    ASSERT_TRUE(run.discard(books));
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnDetTmp WHERE TmpId IN (1, 4)").toInt(), 0);
    EXPECT_GT(s.work.scalar("SELECT COUNT(*) FROM TrnDetTmp").toInt(), 0); // the other dialogs' rows stay
}

TEST_F(Requirement, EveryPendingLineIsExplodedThroughEveryLevel)
{
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    ASSERT_EQ(ok(run, {1, 2}), RunOutcome::Done);
    // 10 PUMP by the bill of 10 April (2 from 4 ARM, 1 BOLT): 20 ARM, 5 BOLT; 20 ARM need 60
    // CASTING, which need 30 ENAMEL, which need 15 FLUX. 3.5 ARM: 10.5 CASTING, 5.25 ENAMEL,
    // 2.625 FLUX. 2 QUILL: 2 ARM and 4 CASTING; the casting's branch goes two levels down before
    // its sibling, the arm, is exploded too (6 CASTING, 3 ENAMEL, 1.5 FLUX).
    EXPECT_EQ(trnDet2(run.id()).toStdString(),
              "1|1|2|20|2.5|11|9\n"
              "2|1|3|5|0|0.5|0\n"
              "3|1|4|60|0|7|100\n"
              "4|1|6|30|0|13|0\n"
              "5|1|8|15|0|2|0\n"
              "6|2|4|10.5|0|7|100\n"
              "7|2|6|5.25|0|13|0\n"
              "8|2|8|2.625|0|2|0\n"
              "9|3|2|2|2.5|11|9\n"
              "10|3|4|4|0|7|100\n"
              "11|3|6|2|0|13|0\n"
              "12|3|8|1|0|2|0\n"
              "13|3|4|6|0|7|100\n"
              "14|3|6|3|0|13|0\n"
              "15|3|8|1.5|0|2|0");
    EXPECT_TRUE(cycles.isEmpty());

    // A second Ok with other ticks holds only theirs, under the same run.
    const qint64 id = run.id();
    ASSERT_EQ(ok(run, {2}), RunOutcome::Done);
    EXPECT_EQ(run.id(), id);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnDet2 WHERE TmpId = ?", {id}).toInt(), 10);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnDet2 WHERE TmpId = ? AND TrnDetTmpId = 1", {id}).toInt(), 0);
    // An ordered product whose only bill is dated after the day needs nothing.
    s.masters.exec("UPDATE BOM1 SET DocDate = '2024-05-16' WHERE BOM1Id = 8");
    ASSERT_EQ(ok(run, {2}), RunOutcome::Done);
    EXPECT_EQ(rows(s.work, "SELECT TrnDetTmpId, PrdId FROM TrnDet2 WHERE TmpId = ? ORDER BY TrnDet2Id", {id}).toStdString(),
              "2|4\n2|6\n2|8");
    // Nothing ticked: no rows.
    ASSERT_EQ(ok(run, {}), RunOutcome::Done);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnDet2 WHERE TmpId = ?", {id}).toInt(), 0);
}

TEST_F(Requirement, ACircleInTheBillsIsReportedAndNotFollowed)
{
    // FLUX made from ARM: ARM > CASTING > ENAMEL > FLUX > ARM.
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, DocDate, OPPrdId, OpQty) VALUES (9, 1, '2024-04-01', 8, 1)");
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, Rate) VALUES (9, 1, 2, 2, 11)");
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    ASSERT_EQ(ok(run, {1}), RunOutcome::Done);
    // The ARM that closes the circle is needed and written once, and not exploded again.
    EXPECT_EQ(rows(s.work, "SELECT PrdId, Qty FROM TrnDet2 WHERE TmpId = ? ORDER BY TrnDet2Id", {run.id()}).toStdString(),
              "2|20\n3|5\n4|60\n6|30\n8|15\n2|30");
    ASSERT_EQ(cycles.size(), 1);
    EXPECT_EQ(cycles[0].products, (QList<qint64>{1, 2, 4, 6, 8, 2}));
    EXPECT_EQ(CycleMessage(books, cycles).toStdString(),
              "These bills of materials make a product from itself; its need is shown once and not exploded again:\n"
              "PUMP > ARM > CASTING > ENAMEL > FLUX > ARM");

    // A product whose bill is made of itself directly.
    s.masters.exec("UPDATE BOM2 SET IPPrdId = 8 WHERE BOM1Id = 9");
    ASSERT_EQ(ok(run, {2}), RunOutcome::Done);
    ASSERT_FALSE(cycles.isEmpty());
    EXPECT_EQ(cycles[0].products.last(), rqmtstory::kFlux);
}

TEST_F(Requirement, ABillMadeForNothingStopsTheRunAndKeepsTheRowsBefore)
{
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    ASSERT_EQ(ok(run, {1, 2}), RunOutcome::Done);
    s.masters.exec("UPDATE BOM1 SET OpQty = 0 WHERE BOM1Id = 7");
    db::Error e;
    EXPECT_EQ(ok(run, {2}, &e), RunOutcome::Failed);
    EXPECT_EQ(e.description.toStdString(), "The bill of materials B7 is made for a quantity of 0.");
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnDet2 WHERE TmpId = ?", {run.id()}).toInt(), 15);
}

TEST_F(Requirement, TheReportTakesItsTemplateByLayoutAndOnlyItsRun)
{
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    struct Case {
        Layout layout;
        bool byParty;
        const char* file;
    };
    for (const Case& c : {Case{Layout::Detail, false, "RptMRPrdPrty.rpt"}, Case{Layout::Detail, true, "RptMRPrtyPrd.rpt"},
                          Case{Layout::Summary, false, "RptMRPrdPrtySum.rpt"}, Case{Layout::Summary, true, "RptMRPrtyPrdSum.rpt"},
                          Case{Layout::GeneralSummary, true, "RptMRSummary.rpt"}}) {
        const ReportRequest r = MtrlRqmtReport(books, run, {c.layout, c.byParty, asOn, true, 1, "SO/5 Party: ORION"});
        EXPECT_TRUE(r.reportFile.endsWith(QLatin1String("\\") + QLatin1String(c.file))) << c.file;
        EXPECT_EQ(r.selectionFormula, QStringLiteral("{TrnTmp.TmpId} = %1").arg(run.id()));
        EXPECT_EQ(r.formulas.value(7), "AsOnDate = '15-May-2024'");
        EXPECT_EQ(r.subreports.size(), c.layout == Layout::Detail ? 0 : 2) << c.file;
    }
    const ReportRequest one = MtrlRqmtReport(books, run, {Layout::Summary, false, asOn, false, 1, "SO/5 Party: ORION"});
    EXPECT_EQ(one.formulas.value(8), "RptHdng= 'Material requirement report for Doc. No. SO/5 Party: ORION'");
    EXPECT_EQ(one.subreports.value("SubRpt2").formulas.value(0), "Stock = 0");
    EXPECT_EQ(one.subreports.value("SubRpt1").selectionFormula,
              QStringLiteral("{TrnTmp.TmpId} = %1 And {TrnTmp.TrnId} = {TrnDetTmp.TrnId} And "
                             "{TrnDetTmp.TrnDetTmpId} = {TrnDet2.TrnDetTmpId} ")
                  .arg(run.id()));
    const ReportRequest all = MtrlRqmtReport(books, run, {Layout::GeneralSummary, false, asOn, true, 2, "S/Sch3 Party: VEGA"});
    EXPECT_EQ(all.formulas.value(8), "RptHdng= 'Material requirement report for all selected documents' ");
    EXPECT_EQ(all.subreports.value("SubRpt1").formulas.value(0), "Stock = 1");
}

TEST_F(Requirement, EachTemplatePrintsTheRunsRequirement)
{
    books.company.name = QStringLiteral("NAVAL PUMPS");
    books.company.city = QStringLiteral("SURAT");
    // Another dialog's run in the same tables stays out of this one's report.
    ReportRun other(MtrlRqmtTables()), run(MtrlRqmtTables());
    ASSERT_EQ(show(other, period), RunOutcome::Done);
    ASSERT_EQ(ok(other, {1}), RunOutcome::Done);
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    QList<qint64> listed;
    for (const PendingOrder& o : PendingOrders(books, run.id()))
        listed << o.trnId;
    EXPECT_EQ(listed, (QList<qint64>{4, 5}));
    ASSERT_EQ(ok(run, listed), RunOutcome::Done);

    struct Case {
        Layout layout;
        bool byParty;
        const char* stem;
        QStringList shows;
    };
    const QStringList heading{"NAVAL PUMPS", "SURAT", "15-May-2024"};
    const QStringList all = heading + QStringList{"Material requirement report for all selected documents", "S/Sch3", "VEGA"};
    const Case cases[] = {
        // ARM: 20 for ORION's pumps, 2 for VEGA's quills; the castings in all 60 + 10.5 + 4 + 6.
        {Layout::Detail, false, "prdprty", heading + QStringList{"ARM", "Total for ORION", "20.000", "2.000", "Total ARM", "22.000",
                                                                 "80.500", "SO/5", "S/Sch3", "QUILL", "100.000"}},
        {Layout::Detail, true, "prtyprd", heading + QStringList{"ORION", "VEGA", "PUMP pending 10.000", "QUILL pending 2.000",
                                                                "JW RED", "FLUX", "2.625", "50.000"}},
        {Layout::Summary, false, "prdprtysum", all + QStringList{"MATERIAL REQUIRED BY PRODUCT", "Total CASTING", "80.500", "100.000"}},
        {Layout::Summary, true, "prtyprdsum", all + QStringList{"MATERIAL REQUIRED BY PARTY", "Total for VEGA", "FLUX", "5.125"}},
        {Layout::GeneralSummary, false, "summary", all + QStringList{"MATERIAL REQUIRED", "FLUX", "20.125", "FOR THE PENDING ORDER LINES"}},
    };
    for (const Case& c : cases) {
        const QString text = PrintRequestToFile(MtrlRqmtReport(books, run, {c.layout, c.byParty, asOn, true, 2, "S/Sch3 Party: VEGA"}),
                                   s.path(QLatin1String(c.stem) + QStringLiteral(".txt")));
        for (const QString& want : c.shows)
            EXPECT_TRUE(text.contains(want)) << c.stem << ": " << want.toStdString() << "\n" << text.toStdString();
        // The other run (ORION's order alone) would add 20 arms and 60 castings.
        for (const char* leaked : {"42.000", "140.500"})
            EXPECT_FALSE(text.contains(QLatin1String(leaked))) << c.stem << "\n" << text.toStdString();
    }
    // The stock switch of the summaries.
    const QString without = PrintRequestToFile(MtrlRqmtReport(books, run, {Layout::GeneralSummary, false, asOn, false, 1, "SO/5 Party: ORION"}),
                                  s.path(QStringLiteral("nostock.txt")));
    EXPECT_TRUE(without.contains(QStringLiteral("Material requirement report for Doc. No. SO/5 Party: ORION")));
    EXPECT_FALSE(without.contains(QStringLiteral("100.000"))) << without.toStdString();

    PrintRequestToFile(MtrlRqmtReport(books, run, {Layout::GeneralSummary, false, asOn, true, 2, {}}), s.path(QStringLiteral("summary.pdf")));
    PrintRequestToFile(MtrlRqmtReport(books, run, {Layout::Detail, true, asOn, true, 2, {}}), s.path(QStringLiteral("prtyprd.pdf")));
    // A look at the pages: PALMOR_KEEP_REPORTS names a folder that gets the PDF files.
    const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
    if (!keep.isEmpty())
        for (const char* name : {"summary.pdf", "prtyprd.pdf", "summary.txt", "prdprty.txt", "prtyprd.txt", "prdprtysum.txt",
                                 "prtyprdsum.txt"}) {
            QFile::remove(keep + u'/' + QLatin1String(name));
            QFile::copy(s.path(QLatin1String(name)), keep + u'/' + QLatin1String(name));
        }
}

// What the document store writes when a dispatch note is drawn from the order is what the
// pending quantity takes away, up to the as-on date.
TEST_F(Requirement, ANoteDrawnFromTheOrderThroughTheStoreCountsAsTaken)
{
    s.masters.exec("UPDATE PrdMst SET PrdUnit1Id = 1 WHERE PrdId = 1");
    s.year.exec("UPDATE OpStk SET Qty = 100 WHERE PrdId = 1");
    const DocumentKindSettings* k = dispatchKind(QStringLiteral("frmGDNCharge"));
    ASSERT_NE(k, nullptr);
    MessageCollector messages;
    Books ctx = books;
    ctx.today = QDate(2024, 5, 20);
    int number = 0;
    const auto drawPumps = [&](const QDate& day, double qty) {
        StockDocument d;
        d.docId = k->docId;
        d.rules = k->rules;
        d.docPref = QStringLiteral("GD/");
        d.docNo = QString::number(++number);
        d.docDate = day;
        d.partyId = rqmtstory::kOrion;
        d.sttsId = QStringLiteral("2");
        d.agQDefId = rqmtstory::kLink;
        StockLine l;
        l.srNo = 1;
        l.prdId = rqmtstory::kPump;
        l.unitId = 1;
        l.qty = l.linkBalance = qty;
        l.rate = l.dispatch.linkRate = 100;
        l.amount = qty * 100;
        l.sourceOfferId = 700;
        d.lines << l;
        const SaveResult r = SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveStockDocument(a, ctx); },
                                               QStringLiteral("(Saving document) "));
        EXPECT_TRUE(r.saved()) << messages.texts().join(u'|').toStdString();
    };
    drawPumps(QDate(2024, 5, 14), 2.5);
    drawPumps(QDate(2024, 5, 16), 1); // after the as-on date
    ReportRun run(MtrlRqmtTables());
    ASSERT_EQ(show(run, period), RunOutcome::Done);
    EXPECT_EQ(s.work.scalar("SELECT Qty FROM TrnDetTmp WHERE TmpId = ? AND PrdId = 1", {run.id()}).toDouble(), 7.5);
}
