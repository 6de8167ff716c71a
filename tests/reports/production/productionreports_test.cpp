#include "support/reportprint.h"
#include "reports/production/productionreports.h"
#include "core/saves.h"
#include "core/stock.h"
#include "core/wtrate.h"
#include "platform/report/job.h"
#include "productionstory.h"
#include "support/workstations.h"

#include <QFile>
#include <algorithm>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace prdnreport;
using reportrun::ReportRun;
using reportrun::RunOutcome;

namespace {

// The rows of one run of a work table, one text per row, in the table's order.
QString rows(const db::Connection& work, const QString& sql, qint64 run)
{
    QStringList out;
    for (const db::Row& r : work.all(sql, {run})) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << (r.value(i).isNull() ? QStringLiteral("-") : r.value(i).toString());
        out << v.join(u'|');
    }
    return out.join(u'\n');
}

QString prdn1(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work, "SELECT Id1, DocDate, DocNo, PrdId, PrdName, Qty, Rate FROM Prdn1 WHERE ReportId = ? ORDER BY rowid", run);
}

QString prdn2(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work,
                "SELECT Id1, DocDate, DocNo, PrdId, PrdName, OpStk, RctQty, Qty, Rate, BOMQty FROM Prdn2 "
                "WHERE ReportId = ? ORDER BY rowid",
                run);
}

QString prdVar(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work,
                "SELECT Type, DocDate, BatchNo, OPPrdId, QtyPrd, QtyRej, NetQty, RejPer, IPPrdId, QtyCon, QtyBom, Variance "
                "FROM TmpPrdVar WHERE TmpId = ? ORDER BY rowid",
                run);
}

struct Story : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        prdnstory::make(s);
        books = s.books();
    }
    RunOutcome runPrdn(ReportRun& run, const PrdnChoice& c)
    {
        db::Error e;
        const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillPrdn(w, c); }, {}, &e);
        EXPECT_FALSE(e) << qPrintable(e.description);
        return o;
    }
    RunOutcome runVar(ReportRun& run, const PrdVarChoice& c)
    {
        db::Error e;
        const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillPrdVar(w, c); }, {}, &e);
        EXPECT_FALSE(e) << qPrintable(e.description);
        return o;
    }
    testsupport::Installation s;
    Books books;
};

} // namespace

TEST_F(Story, ProductionReportInHouseForMay)
{
    ReportRun run(PrdnTables());
    ASSERT_EQ(runPrdn(run, {QDate(2024, 5, 1), QDate(2024, 5, 31)}), RunOutcome::Done);
    // The second company's receipt of 9 tables is not there.
    EXPECT_EQ(prdn1(s, run.id()).toStdString(),
              "1|2024-05-03|R1|1|TABLE|4|100\n"
              "2|2024-05-10|R2|5|CHAIR|2|50");
    // Bills dated on or before 1 May: the table's first (4 tables: 4 tops, 16 + 2 legs), the
    // chair's made for one (2 chairs: 8 legs, 2 seats); the revision of 15 May does not count.
    // The legs' need sits on their first issue row, with the last receipt row's Id1; the seats,
    // never issued, get a row of their own. In house 10 legs were lying before May.
    EXPECT_EQ(prdn2(s, run.id()).toStdString(),
              "1|2024-05-02|I1|2|TOP|0|0|4|10|4\n"
              "2|2024-05-02|I1|3|LEG|10|10|18|7|26\n"
              "0|2024-05-02|I1|4|GLUE|0|0|1|3|0\n"
              "0|2024-05-20|I2|3|LEG|10|10|3|7|0\n"
              "2|2024-05-01| |6|SEAT|-|-|0|-|2");
}

TEST_F(Story, ProductionReportForAPartyAndAfterTheRevision)
{
    ReportRun party(PrdnTables());
    ASSERT_EQ(runPrdn(party, {QDate(2024, 5, 1), QDate(2024, 5, 31), prdnstory::kParty}), RunOutcome::Done);
    EXPECT_EQ(prdn1(s, party.id()).toStdString(), "1|2024-05-03|R1|1|TABLE|4|100");
    // With party 21: 50 opening, 5 sent out, 2 back before May (the line of 1 May is not before it).
    EXPECT_EQ(prdn2(s, party.id()).toStdString(),
              "1|2024-05-02|I1|2|TOP|0|0|4|10|4\n"
              "1|2024-05-02|I1|3|LEG|47|47|18|7|18\n"
              "0|2024-05-02|I1|4|GLUE|0|0|1|3|0");

    // From 1 June both bills of the table count: 2 tables need 2 + 2 tops, 8 + 1 + 8 legs and 1
    // glue; the chair received on the same document needs 4 more legs and a seat.
    ReportRun june(PrdnTables());
    ASSERT_EQ(runPrdn(june, {QDate(2024, 6, 1), QDate(2024, 6, 30)}), RunOutcome::Done);
    EXPECT_EQ(prdn1(s, june.id()).toStdString(),
              "1|2024-06-05|R3|1|TABLE|2|100\n"
              "2|2024-06-05|R3|5|CHAIR|1|50");
    EXPECT_EQ(prdn2(s, june.id()).toStdString(),
              "1|2024-06-04|I3|2|TOP|0|0|2.5|10|4\n"
              "2|2024-06-01| |3|LEG|-|-|0|-|21\n"
              "1|2024-06-01| |4|GLUE|-|-|0|-|1\n"
              "2|2024-06-01| |6|SEAT|-|-|0|-|1");

    // A chosen product narrows the receipts to it and the issues to its inputs.
    ReportRun chair(PrdnTables());
    ASSERT_EQ(runPrdn(chair, {QDate(2024, 5, 1), QDate(2024, 5, 31), 0, prdnstory::kChair}), RunOutcome::Done);
    EXPECT_EQ(prdn1(s, chair.id()).toStdString(), "1|2024-05-10|R2|5|CHAIR|2|50");
    EXPECT_EQ(prdn2(s, chair.id()).toStdString(),
              "1|2024-05-02|I1|3|LEG|10|10|18|7|8\n"
              "0|2024-05-20|I2|3|LEG|10|10|3|7|0\n"
              "1|2024-05-01| |6|SEAT|-|-|0|-|2");
}

TEST_F(Story, ThePartyStockOfEveryProductIsThatOfTheRoutineForOne)
{
    for (const QDate& day : {QDate(2024, 4, 1), QDate(2024, 4, 21), QDate(2024, 5, 1), QDate(2024, 5, 2)})
        for (const qint64 party : {qint64(0), qint64(prdnstory::kParty)}) {
            db::Error e;
            const QHash<qint64, double> all = GetPartyStockBalanceAll(books, day, day, QStringLiteral("Op"), party, &e);
            ASSERT_FALSE(e) << qPrintable(e.description);
            for (qint64 prd = prdnstory::kTable; prd <= prdnstory::kSeat; ++prd)
                EXPECT_EQ(all.value(prd), GetPartyStockBalance(books, day, day, prd, QStringLiteral("Op"), party))
                    << qPrintable(day.toString(Qt::ISODate)) << " party " << party << " product " << prd;
        }
}

TEST_F(Story, ProductionReportOfAPeriodWithoutProductionIsAnEmptyRun)
{
    ReportRun run(PrdnTables());
    ASSERT_EQ(runPrdn(run, {QDate(2024, 8, 1), QDate(2024, 8, 31)}), RunOutcome::Done);
    EXPECT_GT(run.id(), 0);
    EXPECT_EQ(prdn1(s, run.id()), QString());
    EXPECT_EQ(prdn2(s, run.id()), QString());
}

TEST_F(Story, VarianceOverWholeMonthsABatchAndAProduct)
{
    ReportRun run(PrdVarTables());
    // 15 May to 10 June takes the whole of May and June. Lines without a bill, a glue line its
    // bill does not list, a chair received against the table's bill and the second company's
    // lines give no row. Batches sort without regard to case.
    ASSERT_EQ(runVar(run, {false, QDate(2024, 5, 15), QDate(2024, 6, 10)}), RunOutcome::Done);
    EXPECT_EQ(prdVar(s, run.id()).toStdString(),
              "2|2024-05-20||0|0|0|0|0|3|3|4|1\n"          // chair bill, made for one: 4 legs
              "1|2024-05-03|B-1|1|5|1|4|20|0|0|0|0\n"      // 5 made, 1 rejected: 20 %
              "2|2024-05-02|b-1 |0|0|0|0|0|2|4|5|1\n"      // 5 tables by a bill for 2: 2 tops each 2
              "2|2024-05-02|b-1 |0|0|0|0|0|3|18|20|2\n"    // the first leg line only: 8 per 2
              "2|2024-06-04|B-2|0|0|0|0|0|2|2.5|1|-1.5\n"  // nothing produced: measured for one
              "1|2024-06-05|B-2|1|2|0|2|0|0|0|0|0");

    // A batch number in any month, trimmed, in any case.
    ASSERT_EQ(runVar(run, {true, {}, {}, QStringLiteral("  B-1 ")}), RunOutcome::Done);
    EXPECT_EQ(prdVar(s, run.id()).toStdString(),
              "1|2024-05-03|B-1|1|5|1|4|20|0|0|0|0\n"
              "2|2024-05-02|b-1 |0|0|0|0|0|2|4|5|1\n"
              "2|2024-05-02|b-1 |0|0|0|0|0|3|18|20|2");

    // A chosen product keeps its receipt rows and the issue rows of the documents its bill makes.
    ASSERT_EQ(runVar(run, {false, QDate(2024, 5, 1), QDate(2024, 5, 31), {}, prdnstory::kChair}), RunOutcome::Done);
    EXPECT_EQ(prdVar(s, run.id()).toStdString(), "2|2024-05-20||0|0|0|0|0|3|3|4|1");
    ASSERT_EQ(runVar(run, {false, QDate(2024, 5, 1), QDate(2024, 5, 31), {}, prdnstory::kTable}), RunOutcome::Done);
    EXPECT_EQ(prdVar(s, run.id()).toStdString(),
              "1|2024-05-03|B-1|1|5|1|4|20|0|0|0|0\n"
              "2|2024-05-02|b-1 |0|0|0|0|0|2|4|5|1\n"
              "2|2024-05-02|b-1 |0|0|0|0|0|3|18|20|2");
    // Each run replaced the one before: one run's rows in the table.
    EXPECT_EQ(s.work.scalar("SELECT COUNT(DISTINCT TmpId) FROM TmpPrdVar").toInt(), 1);
}

TEST_F(Story, AFailedFillLeavesNoRowOfEitherTable)
{
    ReportRun run(PrdnTables());
    ASSERT_EQ(runPrdn(run, {QDate(2024, 5, 1), QDate(2024, 5, 31)}), RunOutcome::Done);
    const qint64 first = run.id();
    // The bills cannot be read: the receipts were written before the step that fails.
    s.masters.exec("ALTER TABLE BOM2 RENAME TO BOM2Gone");
    db::Error e;
    EXPECT_EQ(run.run(books, [&](reportrun::RunWriter& w) { return FillPrdn(w, {QDate(2024, 5, 1), QDate(2024, 6, 30)}); },
                      {}, &e),
              RunOutcome::Failed);
    EXPECT_TRUE(e.isSet());
    EXPECT_EQ(run.id(), first);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM Prdn1 WHERE ReportId <> ?", {first}).toInt(), 0);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM Prdn2 WHERE ReportId <> ?", {first}).toInt(), 0);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM Prdn1 WHERE ReportId = ?", {first}).toInt(), 2);
}

TEST_F(Story, TwoWorkstationsRunningAtOnceKeepTheirOwnRows)
{
    const auto runs = testsupport::raceValues(s, QStringLiteral("palmor_report_run_probe"), {s.folder()},
                                              {s.yearFile(), s.yearFile()});
    ASSERT_EQ(runs.size(), 2);
    QList<qint64> ids;
    for (const testsupport::ProbeRun& r : runs) {
        ASSERT_EQ(r.status, SaveResult::Saved) << r.output.toStdString();
        const auto m = QRegularExpression(QStringLiteral("run (\\d+)")).match(r.output);
        ASSERT_TRUE(m.hasMatch()) << r.output.toStdString();
        ids << m.captured(1).toLongLong();
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<qint64>({1, 2}));
    // Each run holds the whole report, as one run alone writes it.
    ReportRun alone(PrdnTables());
    ASSERT_EQ(runPrdn(alone, {QDate(2024, 5, 1), QDate(2024, 5, 31)}), RunOutcome::Done);
    EXPECT_EQ(alone.id(), 3);
    for (qint64 id : ids) {
        EXPECT_EQ(prdn1(s, id), prdn1(s, alone.id()));
        EXPECT_EQ(prdn2(s, id), prdn2(s, alone.id()));
    }
}

TEST_F(Story, TheReportsPrintTheirRunToPdfAndText)
{
    books.company.name = QStringLiteral("KAVERI FURNITURE WORKS");
    books.company.city = QStringLiteral("PUNE");
    const PrdnChoice may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    ReportRun prdn(PrdnTables()), other(PrdnTables());
    ASSERT_EQ(runPrdn(other, {QDate(2024, 6, 1), QDate(2024, 6, 30)}), RunOutcome::Done);
    ASSERT_EQ(runPrdn(prdn, may), RunOutcome::Done);
    for (const bool detail : {true, false}) {
        const ReportRequest r = PrdnReport(books, prdn, may, detail, {});
        const QString stem = s.path(detail ? QStringLiteral("prdn") : QStringLiteral("prdnsum"));
        PrintRequestToFile(r, stem + QStringLiteral(".pdf"));
        const QString text = PrintRequestToFile(r, stem + QStringLiteral(".txt"));
        EXPECT_TRUE(text.contains(QStringLiteral("KAVERI FURNITURE WORKS")));
        EXPECT_TRUE(text.contains(QStringLiteral("Production report in house from 01-May-2024 to 31-May-2024")));
        // The legs: 21 issued against 26 the bills call for; the seats only needed. June's run
        // (the glue's bill) is not in it.
        EXPECT_TRUE(text.contains(QStringLiteral("26.000"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("-5.000"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("SEAT")));
        EXPECT_FALSE(text.contains(QStringLiteral("17.000"))) << text.toStdString();
    }

    ReportRun var(PrdVarTables());
    ASSERT_EQ(runVar(var, {false, QDate(2024, 5, 1), QDate(2024, 6, 30)}), RunOutcome::Done);
    PrintRequestToFile(PrdVarReport(books, var), s.path(QStringLiteral("prdvar.pdf")));
    const QString text = PrintRequestToFile(PrdVarReport(books, var), s.path(QStringLiteral("prdvar.txt")));
    for (const char* figure : {"TABLE", "LEG", "20.00", "-1.500", "Batch No. B-2"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();

    // A look at the pages: PALMOR_KEEP_REPORTS names a folder that gets the PDF files.
    const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
    if (!keep.isEmpty())
        for (const char* name : {"prdn.pdf", "prdnsum.pdf", "prdvar.pdf"}) {
            QFile::remove(keep + u'/' + QLatin1String(name));
            QFile::copy(s.path(QLatin1String(name)), keep + u'/' + QLatin1String(name));
        }
}

namespace {

QString cons(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work, "SELECT Date, number, PrdId, Qty, Rate FROM Cons WHERE ConsId = ? ORDER BY rowid", run);
}

RunOutcome runCons(const Books& books, ReportRun& run, const ConsChoice& c)
{
    db::Error e;
    const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillCons(w, c); }, {}, &e);
    EXPECT_FALSE(e) << qPrintable(e.description);
    return o;
}

} // namespace

TEST_F(Story, ConsumptionListsIssuesAndDispatchesForProcessingAtTheRateOfTheirDay)
{
    prdnstory::addConsumption(s);
    ReportRun run(ConsTables());
    ASSERT_EQ(runCons(books, run, {QDate(2024, 5, 1), QDate(2024, 5, 31)}), RunOutcome::Done);
    // In date order; the rate of 12 May counts on its own day, the tops have no rate; the issue
    // of 30 April, the other year's and the second company's lines and ledger are not there.
    EXPECT_EQ(cons(s, run.id()).toStdString(),
              "2024-05-01|I4|3|2|6\n"
              "2024-05-12|D1|3|6|7.5\n"
              "2024-05-12|D1|2|1|0\n"
              "2024-05-20|I2|3|3|7.5");
    // Each rate is the one the ledger gives for the product and day.
    for (const db::Row& r : s.work.all("SELECT Date, PrdId, Rate FROM Cons WHERE ConsId = ?", {run.id()}))
        EXPECT_EQ(r.value(2).toDouble(), ReadWTRate(books, r.value(1).toLongLong(), r.value(0).toDate()));

    // One product; then a period without lines is an empty run, not the one before.
    ASSERT_EQ(runCons(books, run, {QDate(2024, 5, 1), QDate(2024, 5, 31), prdnstory::kLeg}), RunOutcome::Done);
    EXPECT_EQ(cons(s, run.id()).toStdString(),
              "2024-05-01|I4|3|2|6\n"
              "2024-05-12|D1|3|6|7.5\n"
              "2024-05-20|I2|3|3|7.5");
    ASSERT_EQ(runCons(books, run, {QDate(2024, 8, 1), QDate(2024, 8, 31)}), RunOutcome::Done);
    EXPECT_EQ(cons(s, run.id()), QString());
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM Cons").toInt(), 0);
}

TEST_F(Story, TheConsumptionReportPrintsItsRun)
{
    prdnstory::addConsumption(s);
    books.company.name = QStringLiteral("KAVERI FURNITURE WORKS");
    const ConsChoice may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    ReportRun run(ConsTables());
    ASSERT_EQ(runCons(books, run, may), RunOutcome::Done);
    for (const bool detail : {true, false}) {
        const QString stem = s.path(detail ? QStringLiteral("cons") : QStringLiteral("conssum"));
        PrintRequestToFile(ConsReport(books, run, may, detail), stem + QStringLiteral(".pdf"));
        const QString text = PrintRequestToFile(ConsReport(books, run, may, detail), stem + QStringLiteral(".txt"));
        EXPECT_TRUE(text.contains(QStringLiteral("KAVERI FURNITURE WORKS")));
        EXPECT_TRUE(text.contains(QStringLiteral("Consumption report from 01-May-2024 To 31-May-2024")));
        // 11 legs worth 12 + 45 + 22.50 = 79.50, and a top worth nothing.
        for (const char* figure : {"LEG", "TOP", "12.000", "79.50"})
            EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();
    }
    const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
    if (!keep.isEmpty())
        for (const char* name : {"cons.pdf", "conssum.pdf"}) {
            QFile::remove(keep + u'/' + QLatin1String(name));
            QFile::copy(s.path(QLatin1String(name)), keep + u'/' + QLatin1String(name));
        }
}

TEST_F(Story, TheBomRegisterSelectsItsKindCompanyYearAndDays)
{
    books.company.name = QStringLiteral("KAVERI FURNITURE WORKS");
    const ReportRequest issues = BomRegisterReport(books, 181, QDate(2024, 5, 1), QDate(2024, 5, 9));
    // Month and day with two digits.
    EXPECT_EQ(issues.selectionFormula.toStdString(),
              "{Sp.DocDate} >= date(2024,05,01)and {Sp.DocDate} <= date(2024,05,09) and {SP.DocId} = 181 "
              "and {SP.NewId} = 1 and {SP.OldId} = 1");
    EXPECT_EQ(issues.formulas.value(5).toStdString(), "RptHead='Issue to Production (Bom) Report 01-May-2024 To 09-May-2024'");
    const QString text = PrintRequestToFile(issues, s.path(QStringLiteral("bomisu.txt")));
    PrintRequestToFile(issues, s.path(QStringLiteral("bomisu.pdf")));
    // The issue I1 of 2 May (4 tops, 18 legs, 1 glue); not the second company's 30 tops of 5 May,
    // nor the issue of June.
    for (const char* figure : {"KAVERI FURNITURE WORKS", "No. I1", "TOP", "18.000", "GLUE", "23.000"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();
    for (const char* figure : {"30.000", "2.500"})
        EXPECT_FALSE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();

    // Receipts, to the typed name with ".Txt" in the program folder.
    const ReportRequest receipts = BomRegisterReport(books, 182, QDate(2024, 5, 1), QDate(2024, 6, 30));
    EXPECT_TRUE(receipts.formulas.value(5).startsWith(QStringLiteral("RptHead='Recive From Production (Bom) Report 01-May-2024")));
    const QString file = BomRegisterFile(books, QStringLiteral("bomrec"));
    EXPECT_EQ(file, books.appPath + QStringLiteral("\\bomrec.Txt"));
    report::ReportJob job;
    ApplyReportRequest(job, receipts);
    job.setDestination(report::Destination::File);
    job.setPrintFileName(file);
    ASSERT_TRUE(job.run()) << qPrintable(job.lastError());
    const QStringList cut = report::CutValues(*job.lastDocument());
    EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join(u'\n'));
    QFile f(s.path(QStringLiteral("bomrec.Txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rec = QString::fromUtf8(f.readAll());
    for (const char* figure : {"No. R1", "No. R3", "TABLE", "CHAIR"})
        EXPECT_TRUE(rec.contains(QLatin1String(figure))) << figure << "\n" << rec.toStdString();
    EXPECT_FALSE(rec.contains(QLatin1String("No. R2"))) << rec.toStdString(); // 180, without a bill

    const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
    if (!keep.isEmpty()) {
        QFile::remove(keep + QStringLiteral("/bomisu.pdf"));
        QFile::copy(s.path(QStringLiteral("bomisu.pdf")), keep + QStringLiteral("/bomisu.pdf"));
    }
}

namespace {

QString mr1(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work,
                "SELECT PrdName, PrdId, GrpId, GrpMnId, QtyOp, Rate, Unit, DocNo FROM MR1 WHERE RptId = ? ORDER BY MR1Id",
                run);
}

QString mr2(const testsupport::Installation& s, qint64 run)
{
    return rows(s.work,
                "SELECT X.PrdId, M.DocType, M.DocId, M.DocDate, M.DocNo, M.PartyName, M.PrdName, M.GrpMnId, M.QtyDsp, M.QtyCns, "
                "M.QtyRej, M.QtyRejCns, M.Rate, M.Unit FROM MR2 M JOIN MR1 X ON X.MR1Id = M.MR1Id WHERE M.RptId = ? "
                "ORDER BY M.MR2Id",
                run);
}

RunOutcome runMr(const Books& books, ReportRun& run, const MrChoice& c)
{
    db::Error e;
    const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillMr(w, c); }, {}, &e);
    EXPECT_FALSE(e) << qPrintable(e.description);
    return o;
}

} // namespace

TEST_F(Story, ReconciliationForAPartySetsEachInputAgainstTheLinesByTheBills)
{
    prdnstory::addReconciliation(s);
    MrChoice may{false, QDate(2024, 5, 1), QDate(2024, 5, 31), prdnstory::kParty};
    EXPECT_TRUE(MrHasLines(books, may));
    ReportRun run(MrTables());
    ASSERT_EQ(runMr(books, run, may), RunOutcome::Done);
    // The inputs of the bills dated up to 1 May (the table's first, the chair's): the glue of the
    // revision is not one. The legs: 47 with the party at the start, bought at 6.5 by 1 May.
    EXPECT_EQ(mr1(s, run.id()).toStdString(),
              "TOP|2|4|2|0|0|NOS| \n"
              "LEG|3|3|2|47|6.5|NOS| \n"
              "SEAT|6|4|2|0|0|NOS| ");
    // The table's bill makes 2 of 2 tops and 8 legs: a dispatched table stands for 1 top and 4
    // legs, a rejected one likewise in the rejection columns. The chair's bill is made for 0: its
    // lines are listed without what they stand for. The chair's bill lists no top.
    EXPECT_EQ(mr2(s, run.id()).toStdString(),
              "2|0|161|2024-05-06|J1|SURCHARGE|TABLE|1|4|4|0|-|100|SET\n"
              "2|0|199|2024-05-08|J2|SURCHARGE|TABLE|1|0|-|1|1|100|SET\n"
              "3|0|161|2024-05-06|J1|SURCHARGE|TABLE|1|4|16|0|-|100|SET\n"
              "3|0|199|2024-05-08|J2|SURCHARGE|TABLE|1|0|-|1|4|100|SET\n"
              "3|0|165|2024-05-09|J3|SURCHARGE|CHAIR|1|2|-|0|-|50|NOS\n"
              "6|0|165|2024-05-09|J3|SURCHARGE|CHAIR|1|2|-|0|-|50|NOS");
    // The stock figures are those of the routines for one product.
    for (const db::Row& r : s.work.all("SELECT PrdId, QtyOp, QtyRct, QtyCls, QtyRet, Rate FROM MR1 WHERE RptId = ?", {run.id()})) {
        const qint64 prd = r.value(0).toLongLong();
        EXPECT_EQ(r.value(1).toDouble(), GetPartyStockBalance(books, may.from, may.from, prd, "OP", prdnstory::kParty));
        EXPECT_EQ(r.value(2).toDouble(), GetPartyStockMovement(books, may.from, may.to, prd, "REC", prdnstory::kParty));
        EXPECT_EQ(r.value(3).toDouble(), GetPartyStockBalance(books, may.from, may.to, prd, "CL", prdnstory::kParty));
        EXPECT_EQ(r.value(4).toDouble(), GetMovementQty(books, may.from, may.to, prd, "ISS"));
    }

    // A party without lines in the period has nothing to reconcile.
    EXPECT_FALSE(MrHasLines(books, {false, QDate(2024, 5, 1), QDate(2024, 5, 31), 99}));
}

TEST_F(Story, ReconciliationInHouseTakesTheReceiptsFromProductionOfTheChosenGroups)
{
    prdnstory::addReconciliation(s);
    // Output: the tables' sub group; input: the raw main group's wood.
    const QList<qint64> tables = MrGroupProducts(books, 1, 1);
    EXPECT_EQ(tables, QList<qint64>({prdnstory::kTable}));
    EXPECT_EQ(MrGroupProducts(books, 2, 0), QList<qint64>({prdnstory::kTop, prdnstory::kLeg, prdnstory::kGlue, prdnstory::kSeat}));
    const MrChoice c{true, QDate(2024, 5, 1), QDate(2024, 5, 31), 0, tables, {prdnstory::kLeg}};
    ReportRun run(MrTables());
    ASSERT_EQ(runMr(books, run, c), RunOutcome::Done);
    // In the store before May: 10 and 2 received, 5 sent for processing.
    EXPECT_EQ(mr1(s, run.id()).toStdString(), "LEG|3|3|2|7|6.5|NOS| ");
    EXPECT_TRUE(s.work.scalar("SELECT QtyRet FROM MR1 WHERE RptId = ?", {run.id()}).isNull());
    // 4 tables taken in and 1 rejected by the bill for 2 of 8 legs.
    EXPECT_EQ(mr2(s, run.id()).toStdString(), "3|RPRD|182|2024-05-03|R1|SURCHARGE|TABLE|1|4|16|1|4|100|");
    const db::Row leg = s.work.all("SELECT QtyOp, QtyRct, QtyCls FROM MR1 WHERE RptId = ?", {run.id()}).value(0);
    EXPECT_EQ(leg.value(0).toDouble(), GetOpenCloseStock(books, c.from, c.from, prdnstory::kLeg, "OP"));
    EXPECT_EQ(leg.value(1).toDouble(), GetMovementQty(books, c.from, c.to, prdnstory::kLeg, "REC"));
    EXPECT_EQ(leg.value(2).toDouble(), GetOpenCloseStock(books, c.from, c.to, prdnstory::kLeg, "CL"));

    // Every output and input: the chair of 10 May too; a second run replaces the first.
    ASSERT_EQ(runMr(books, run, {true, QDate(2024, 5, 1), QDate(2024, 5, 31)}), RunOutcome::Done);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(DISTINCT RptId) FROM MR1").toInt(), 1);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(DISTINCT RptId) FROM MR2").toInt(), 1);
    EXPECT_EQ(rows(s.work, "SELECT PrdId FROM MR1 WHERE RptId = ? ORDER BY MR1Id", run.id()).toStdString(), "2\n3\n6");

    // Printed: party and in house, detail and summary.
    books.company.name = QStringLiteral("KAVERI FURNITURE WORKS");
    for (const bool detail : {true, false}) {
        const QString stem = s.path(detail ? QStringLiteral("mr2") : QStringLiteral("mr2sum"));
        PrintRequestToFile(MrReport(books, run, c, detail, {}), stem + QStringLiteral(".pdf"));
        const QString text = PrintRequestToFile(MrReport(books, run, c, detail, {}), stem + QStringLiteral(".txt"));
        for (const char* figure : {"KAVERI FURNITURE WORKS", "Material reconciliation In house from 01-May-2024 to 31-May-2024",
                                   "LEG", "SEAT"})
            EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();
    }
    const MrChoice party{false, QDate(2024, 5, 1), QDate(2024, 5, 31), prdnstory::kParty};
    ASSERT_EQ(runMr(books, run, party), RunOutcome::Done);
    for (const bool detail : {true, false}) {
        const QString stem = s.path(detail ? QStringLiteral("mr1") : QStringLiteral("mr1sum"));
        PrintRequestToFile(MrReport(books, run, party, detail, QStringLiteral("SHARMA")), stem + QStringLiteral(".pdf"));
        const QString text = PrintRequestToFile(MrReport(books, run, party, detail, QStringLiteral("SHARMA")), stem + QStringLiteral(".txt"));
        for (const char* figure : {"Material reconciliation for SHARMA from 01-May-2024", "47.000", "16.000"})
            EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();
    }
    const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
    if (!keep.isEmpty())
        for (const char* name : {"mr1.pdf", "mr1sum.pdf", "mr2.pdf", "mr2sum.pdf"}) {
            QFile::remove(keep + u'/' + QLatin1String(name));
            QFile::copy(s.path(QLatin1String(name)), keep + u'/' + QLatin1String(name));
        }
}
