// A sales order of 2024-25 offered through link 901 "SO TO DC" and drawn in both years:
//
// Year 1 file (2024-25): order SO/5 (id 77) of 1 June 2024 for ORION, marks O'NEIL / RED; its offer
//   700 holds 10 PUMP at 100 (line 1), 4 ARM at 50 (line 2) and 2 PUMP at 120 (line 3).
//   Drawn: 5 PUMP and 4 ARM on 1 July 2024, 1 PUMP on 1 March 2025.
//   Pending at the year's end: 12 - 6 = 6 PUMP; ARM none. Executed: 6 PUMP, 4 ARM.
// Year 2 file (2025-26): offer 700 carried forward with what was pending (6 PUMP at 100), its order
//   left in the year 1 file (year 2 has an order 77 of its own marks, which must not be read);
//   order SO/1 (id 88) of 10 April 2025 for VEGA, marks OTHER / BLUE, offer 800 of 3 ARM at 50;
//   stock document GR/9 (SP 55, no customer, account VEGA) of 15 April 2025, offer 801 of 1 PUMP.
//   Drawn: 2 PUMP of offer 700 on 1 May 2025, 1 ARM of offer 800 on 2 May 2025, 1 PUMP of offer 700
//   on 1 February 2026 (after the period's end, 31 December 2025).
//   Pending in the period: offer 700 PUMP 6 - 2 = 4, offer 800 ARM 3 - 1 = 2, offer 801 PUMP 1.
//   Over the whole year: offer 700 PUMP 6 - 3 = 3.

#include "support/reportprint.h"
#include "reports/links/linkreports.h"
#include "core/stock.h"
#include "platform/report/job.h"
#include "setup/installation.h"
#include "support/fixture.h"
#include "support/workstations.h"
#include "platform/db/filebytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace links;
using reportrun::ReportRun;
using reportrun::RunOutcome;

namespace {

enum : qint64 { kPump = 1, kArm = 2, kOrion = 121, kVega = 122, kLink = 901 };

std::string rows(const db::Connection& cn, const QString& sql, const db::Params& params)
{
    QStringList out;
    for (const db::Row& r : cn.all(sql, params)) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << r.value(i).toString();
        out << v.join(u'|');
    }
    return out.join(u'\n').toStdString();
}

void draw(const db::Connection& y, qint64 offer, const char* day, qint64 prd, double qty)
{
    const qint64 head = y.scalar("SELECT COALESCE(MAX(LnkTrn1Id), 0) + 1 FROM LnkTrn1").toLongLong();
    ASSERT_EQ(y.exec("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, DocDate) VALUES (?, 1, 1, ?)", {head, QString::fromLatin1(day)}), 1);
    ASSERT_EQ(y.exec("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, AgQDefId, DocType, TrnId) "
                     "SELECT ?, ?, 1, AgQDefId, DocType, TrnId FROM LnkNew1 WHERE LnkNew1Id = ?",
                     {head, head, offer}),
              1);
    ASSERT_EQ(y.exec("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, ?, ?, ?)", {head, head, prd, qty}), 1);
}

struct LinkReports : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        QString error;
        const int next = setup::addYear(s.folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error);
        ASSERT_EQ(next, 2) << qPrintable(error);
        const QString name = s.system.scalar("SELECT dbName FROM OldMst WHERE OldId = 2").toString();
        year2 = db::Connection::openExisting(s.path(name));
        ASSERT_TRUE(year2.isOpen());
        books1 = s.books();
        books2 = books1;
        books2.year = year2;
        books2.oldId = 2;
        books2.yearFrom = QDate(2025, 4, 1);
        books2.yearTo = QDate(2026, 3, 31);
        books2.yearFile = s.path(name);

        db::Connection& m = s.masters;
        m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (1, 1, 'PUMP', 'P1'), (2, 1, 'ARM', 'A2')");
        m.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (121, 1, 'ORION', 5), (122, 1, 'VEGA', 5)");
        ASSERT_EQ(m.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2) VALUES "
                         "(901, 1, 'SO TO DC', '2', 1, '1', 128)"),
                  1);

        db::Connection& y = s.year;
        y.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, IdMark1, IdMark2, DocPref, DocNo, DocDate, ActId, CNTId) VALUES "
               "(77, 1, 1, 1, 'O''NEIL', 'RED', 'SO/', 5, '2024-06-01', 9, 121)");
        y.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) VALUES "
               "(700, 1, 1, 901, '2', 77, 1, 'SO/', 5, '2024-06-01', 121)");
        y.exec("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (700, 1, 1, 10, 100), (700, 2, 2, 4, 50), "
               "(700, 3, 1, 2, 120)");
        draw(y, 700, "2024-07-01", kPump, 5);
        draw(y, 700, "2024-07-01", kArm, 4);
        draw(y, 700, "2025-03-01", kPump, 1);

        year2.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, IdMark1, IdMark2, DocPref, DocNo, DocDate, ActId, CNTId) VALUES "
                   "(77, 1, 1, 2, 'OTHER', 'BLUE', 'SO/', 7, '2025-04-01', 9, 122), "
                   "(88, 1, 1, 2, 'OTHER', 'BLUE', 'SO/', 1, '2025-04-10', 9, 122)");
        year2.exec("INSERT INTO SP (SPId, DocId, NewID, OldId, IdMark1, IdMark2, DocPref, DocNo, DocDate, Act1Id, CustId) VALUES "
                   "(55, 125, 1, 2, 'ZZ', 'ZZ', 'GR/', 9, '2025-04-15', 122, 0)");
        year2.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                   "VALUES (700, 1, 1, 901, '2', 77, 1, 'SO/', 5, '2024-06-01', 121), "
                   "(800, 1, 2, 901, '2', 88, 1, 'SO/', 1, '2025-04-10', 122), "
                   "(801, 1, 2, 901, '1', 55, 125, 'GR/', 9, '2025-04-15', 121)");
        year2.exec("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (700, 1, 1, 6, 100), (800, 1, 2, 3, 50), "
                   "(801, 1, 1, 1, 10)");
        draw(year2, 700, "2025-05-01", kPump, 2);
        draw(year2, 800, "2025-05-02", kArm, 1);
        draw(year2, 700, "2026-02-01", kPump, 1);
    }

    RunOutcome fill(ReportRun& run, const Books& books, const LinkChoice& c, db::Error* e = nullptr)
    {
        return run.run(books, [&](reportrun::RunWriter& w) { return FillLinkReport(w, c); }, {}, e);
    }
    // Offer, product, quantity, rate of the run's listed lines.
    std::string lines(const ReportRun& run)
    {
        return rows(s.work, "SELECT X.LnkNew1Id, D.PrdId, D.Qty, D.Rate FROM TrnTmp X JOIN TrnDetTmp D ON D.TrnId = X.TrnId "
                            "WHERE X.TmpId = ? AND D.TmpId = ? ORDER BY X.LnkNew1Id, D.TrnDetTmpId",
                    {run.id(), run.id()});
    }
    std::string documents(const ReportRun& run)
    {
        return rows(s.work, "SELECT LnkNew1Id, OrdNo, IdMark1, IdMark2, ActId, DocDate FROM TrnTmp WHERE TmpId = ? ORDER BY LnkNew1Id",
                    {run.id()});
    }
    LinkChoice period(Figure f, const QDate& from, const QDate& to)
    {
        LinkChoice c;
        c.figure = f;
        c.agQDefId = kLink;
        c.from = from;
        c.to = to;
        return c;
    }

    testsupport::Installation s;
    db::Connection year2;
    Books books1, books2;
};

} // namespace

TEST_F(LinkReports, PendingAndExecutedOverTwoYearFiles)
{
    ReportRun run(LinkTables());
    // Year 1: what each product's offer holds less what was drawn in the year.
    ASSERT_EQ(fill(run, books1, period(Figure::Pending, books1.yearFrom, books1.yearTo)), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|6|100");
    // A fully drawn product gets no line; the document is listed with the order's marks and customer.
    EXPECT_EQ(documents(run), "700|SO/5|O'NEIL|RED|121|2024-06-01");
    ASSERT_EQ(fill(run, books1, period(Figure::Executed, books1.yearFrom, books1.yearTo)), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|6|100\n700|2|4|50");
    // Up to 30 June nothing was drawn yet: the whole offer is pending, nothing executed.
    ASSERT_EQ(fill(run, books1, period(Figure::Pending, books1.yearFrom, QDate(2024, 6, 30))), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|12|100\n700|2|4|50");
    ASSERT_EQ(fill(run, books1, period(Figure::Executed, books1.yearFrom, QDate(2024, 6, 30))), RunOutcome::Done);
    EXPECT_EQ(lines(run), "");

    // Year 2: the carried offer of year 1 has its order read from the year 1 file (not year 2's
    // order 77); drawing documents after the period's end do not count.
    ASSERT_EQ(fill(run, books2, period(Figure::Pending, QDate(2024, 4, 1), QDate(2025, 12, 31))), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|4|100\n800|2|2|50\n801|1|1|10");
    EXPECT_EQ(documents(run), "700|SO/5|O'NEIL|RED|121|2024-06-01\n800|SO/1|OTHER|BLUE|122|2025-04-10\n"
                              "801|GR/9|ZZ|ZZ|122|2025-04-15");
    // The executed report lists the year's own offers only.
    ASSERT_EQ(fill(run, books2, period(Figure::Executed, books2.yearFrom, QDate(2025, 12, 31))), RunOutcome::Done);
    EXPECT_EQ(lines(run), "800|2|1|50");

    // Against the pending quantity the documents use, which draws on every year file: the same
    // figures once the whole year 2 is counted.
    ASSERT_EQ(fill(run, books2, period(Figure::Pending, QDate(2024, 4, 1), books2.yearTo)), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|3|100\n800|2|2|50\n801|1|1|10");
    db::Error e;
    EXPECT_EQ(GetPendingLinkQty(books2, kLink, 1, 1, "2", 1, "SO/", 5, QDate(2026, 3, 31), kOrion, kPump, &e), 3);
    EXPECT_EQ(GetPendingLinkQty(books2, kLink, 1, 2, "2", 1, "SO/", 1, QDate(2026, 3, 31), kVega, kArm, &e), 2);
    EXPECT_FALSE(e);
}

TEST_F(LinkReports, FiltersByPartyProductMarksAndOneDocument)
{
    ReportRun run(LinkTables());
    struct Case {
        const char* what;
        qint64 party, product;
        const char *jobWork, *color;
        const char* lines;
    };
    const Case cases[] = {
        {"the offer's party", kVega, 0, "", "", "800|2|2|50"},
        {"one product", 0, kArm, "", "", "800|2|2|50"},
        // an apostrophe in the mark is a mark like any other; stock documents pass any mark
        {"job work, any case", 0, 0, " o'neil ", "", "700|1|3|100\n801|1|1|10"},
        {"both marks", 0, 0, "O'NEIL", "red", "700|1|3|100\n801|1|1|10"},
        {"colour with an apostrophe", 0, 0, "", "RE'D", "801|1|1|10"},
        {"year 2's own order", 0, 0, "OTHER", "BLUE", "800|2|2|50\n801|1|1|10"},
    };
    for (const Case& c : cases) {
        LinkChoice choice = period(Figure::Pending, books2.yearFrom, books2.yearTo);
        choice.from = QDate(2024, 4, 1);
        choice.partyId = c.party;
        choice.productId = c.product;
        choice.jobWork = QString::fromUtf8(c.jobWork);
        choice.color = QString::fromUtf8(c.color);
        db::Error e;
        ASSERT_EQ(fill(run, books2, choice, &e), RunOutcome::Done) << c.what << qPrintable(e.description);
        EXPECT_EQ(lines(run), c.lines) << c.what;
    }

    // One document by its prefix and number, whatever the dates and party: over the books' year.
    LinkChoice one = period(Figure::Pending, QDate(2025, 6, 1), QDate(2025, 6, 2));
    one.single = true;
    one.docNo = " so/5 ";
    one.partyId = kVega;
    ASSERT_EQ(fill(run, books2, one), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|3|100");
}

TEST_F(LinkReports, AnEarlierYearFileOutsideTheFolderStopsTheRunBeforeItWrites)
{
    ReportRun run(LinkTables());
    const QString name = s.yearFile();
    for (const QString& bad : {QStringLiteral("../") + name, s.path(name), QStringLiteral("missing.sdb")}) {
        s.system.exec("UPDATE OldMst SET dbName = ? WHERE OldId = 1", {bad});
        db::Error e;
        EXPECT_EQ(fill(run, books2, period(Figure::Pending, QDate(2024, 4, 1), books2.yearTo), &e), RunOutcome::Failed)
            << qPrintable(bad);
        EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM TrnTmp").toInt(), 0);
    }
    // The executed report reads no other year and runs.
    EXPECT_EQ(fill(run, books2, period(Figure::Executed, books2.yearFrom, books2.yearTo)), RunOutcome::Done);
}

TEST_F(LinkReports, OneDocumentCountsEveryDrawingDocumentOfTheYear)
{
    const ChosenLink link = LinkByName(books1, " so to dc ");
    ASSERT_EQ(link.agQDefId, kLink);
    EXPECT_EQ(link.docType1, "2");
    const LinkDocument doc = DocumentByNumber(books1, link, " so/5 ");
    EXPECT_EQ(doc.id, 77);
    EXPECT_EQ(doc.partyId, kOrion);
    EXPECT_EQ(doc.idMark1, "O'NEIL");
    // Another year's document is not found in this one.
    EXPECT_EQ(DocumentByNumber(books2, LinkByName(books2, "SO TO DC"), "SO/5").id, 0);
    EXPECT_EQ(DocumentByNumber(books2, LinkByName(books2, "SO TO DC"), "SO/1").id, 88);

    ReportRun run(LinkTables());
    auto fillDoc = [&](Figure f) {
        return run.run(books1, [&](reportrun::RunWriter& w) { return FillLinkDocReport(w, f, link, doc); });
    };
    ASSERT_EQ(fillDoc(Figure::Pending), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|6|100");
    EXPECT_EQ(rows(s.work, "SELECT ActId, CustId, IdMark1, IdMark2, OrdNo FROM TrnTmp WHERE TmpId = ?", {run.id()}),
              "121|121|O'NEIL||SO/5");
    ASSERT_EQ(fillDoc(Figure::Executed), RunOutcome::Done);
    EXPECT_EQ(lines(run), "700|1|6|100\n700|2|4|50");
}

TEST_F(LinkReports, TemplatesPrintTheRun)
{
    ReportRun run(LinkTables());
    auto print = [&](const ReportRequest& request) { return PrintRequestToFile(request, s.path("links.txt")); };
    ASSERT_EQ(fill(run, books2, period(Figure::Pending, QDate(2024, 4, 1), QDate(2025, 12, 31))), RunOutcome::Done);
    QString text = print(LinkReport(books2, run, Figure::Pending, "Sales Order", QDate(2024, 4, 1), QDate(2025, 12, 31)));
    EXPECT_TRUE(text.contains("Pending Sales Order Report         From Date 01-04-2024 To Date 31-12-2025")) << qPrintable(text);
    EXPECT_TRUE(text.contains("SO/5")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ORION")) << qPrintable(text);
    EXPECT_TRUE(text.contains("PUMP")) << qPrintable(text);
    EXPECT_TRUE(text.contains("4.000")) << qPrintable(text);

    const ChosenLink link = LinkByName(books1, "SO TO DC");
    const LinkDocument doc = DocumentByNumber(books1, link, "SO/5");
    for (const Figure f : {Figure::Pending, Figure::Executed}) {
        ASSERT_EQ(run.run(books1, [&](reportrun::RunWriter& w) { return FillLinkDocReport(w, f, link, doc); }), RunOutcome::Done);
        text = print(LinkDocReport(books1, run, f, "Sales Order"));
        EXPECT_TRUE(text.contains(f == Figure::Pending ? "Pending Sales Order Report of Document" : "Executed Sales Order Report of Document"))
            << qPrintable(text);
        EXPECT_TRUE(text.contains("6.000")) << qPrintable(text);
        EXPECT_EQ(text.contains("ARM"), f == Figure::Executed) << qPrintable(text);
    }
}

// The year 1 file open nowhere when the pending report of year 2 opens it, so that no log lies beside
// it: while the report runs, a workstation starts on it, gives order 77 other marks, writes 20,000
// orders more and exits, the last user of the file but for the report. The report holds SQLite's
// lock on the file from its opening to its end, so the workstation's log is not folded in under it,
// and it reads the order as it found it; the next run reads the new marks.
TEST_F(LinkReports, AnEarlierYearWrittenDuringTheRunIsReadAsTheRunFoundIt)
{
    const QString year1 = s.path(s.yearFile());
    s.year.close();
    ASSERT_FALSE(QFileInfo::exists(year1 + QStringLiteral("-wal")));
    const qint64 pid = QCoreApplication::applicationPid();
    bool armed = true, locked = false;
    QStringList answers;
    auto writeMeanwhile = [&](qint64, qint64, const QString&) {
        // Once the run has opened the earlier year (before it reads the order there).
        if (armed && db::heldByThisProcess(year1)) {
            armed = false;
            locked = testsupport::filesWithoutLock(pid, {year1}).isEmpty();
            testsupport::Workstation clerk(s);
            answers << clerk.startOutput()
                    << clerk.ask(QStringLiteral("exec year UPDATE SpOrd SET IdMark1 = 'CHANGED' WHERE SpOrdId = 77"))
                    << clerk.ask(QStringLiteral("exec year WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 20999) INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, IdMark1, "
                                                "DocPref, DocNo, DocDate, ActId, CNTId) SELECT i, 1, 1, 1, printf('%0100d', i), "
                                                "'SO/', i, '2024-06-02', 9, 121 FROM n"))
                    << QString::number(clerk.exit());
        }
        return true;
    };
    ReportRun run(LinkTables());
    db::Error e;
    ASSERT_EQ(run.run(books2, [&](reportrun::RunWriter& w) { return FillLinkReport(w, period(Figure::Pending, QDate(2024, 4, 1), QDate(2025, 12, 31))); },
                      writeMeanwhile, &e),
              RunOutcome::Done)
        << e.description.toStdString();
    EXPECT_TRUE(locked) << "the report held no lock on the earlier year";
    EXPECT_EQ(answers, QStringList({"ready", "done 1", "done 20000", "0"}));
    EXPECT_EQ(documents(run), "700|SO/5|O'NEIL|RED|121|2024-06-01\n800|SO/1|OTHER|BLUE|122|2025-04-10\n"
                              "801|GR/9|ZZ|ZZ|122|2025-04-15");
    ASSERT_EQ(fill(run, books2, period(Figure::Pending, QDate(2024, 4, 1), QDate(2025, 12, 31))), RunOutcome::Done);
    EXPECT_EQ(documents(run), "700|SO/5|CHANGED|RED|121|2024-06-01\n800|SO/1|OTHER|BLUE|122|2025-04-10\n"
                              "801|GR/9|ZZ|ZZ|122|2025-04-15");
}
