// The registers of a small year: dispatches (128) to two parties, one of them with an apostrophe
// in its name, an issue to production (179), a receipt (125), a dispatch of June outside the
// period, and a dispatch of a second company that must never show. Receipts with rejected
// quantities (one line rejected of three, a zero and a negative one beside it, a returnable
// receipt's rejection that no rejection register lists) and the issues of the consumption register
// (for processing 130, with a bill of materials 181, and one of another year).

#include "support/reportprint.h"
#include "reports/registers/registers.h"
#include "platform/report/job.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace registers;
using reportrun::ReportRun;
using reportrun::RunOutcome;

namespace {

// Reads back one run's register lines as text: eight columns joined by '|', rows by newlines.
// Sorting by DocDate, SPId and then SrNo makes the expected strings exact; for example D1's two
// lines on 2024-05-03 come before D2. A run with no lines gives an empty string, which is what the
// "period without documents" case expects.
QString rows(const db::Connection& cn, qint64 run)
{
    QStringList out;
    for (const db::Row& r : cn.all("SELECT DocDate, DocNo, ActName, SrNo, PrdName, Qty, Rate, Amount FROM RegLine "
                                   "WHERE RunId = ? ORDER BY DocDate, SPId, SrNo",
                                   {run})) {
        QStringList cells;
        // The eight columns of the SELECT above, in its order.
        for (int i = 0; i < 8; ++i)
            cells << r.value(i).toString();
        out << cells.join(u'|');
    }
    return out.join(u'\n');
}

// Fixture shared by every test here: SetUp seeds products 1 BOLT and 2 NUT and parties 71 and 72
// into the masters, then document headers (SP) and their lines (SPDet) into the year file; each
// test gets its own Installation, so rows written by one test never reach another.
struct Registers : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure here stops SetUp and the test body is skipped, so no test runs against a
        // half-made installation.
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        db::Connection& m = s.masters;
        m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (1, 1, 'BOLT', 'B1'), (2, 1, 'NUT', 'N2')");
        m.exec("INSERT INTO ActMst (ActId, NewID, ActName) VALUES (71, 1, 'SHAH TRADERS'), (72, 1, 'O''BRIEN & CO')");
        db::Connection& y = s.year;
        // NewID 2 marks SPId 6, the second company's dispatch that no register may show; SPId 12
        // is the only header with OldId 2, the issue the consumption cases must leave out; SPId 5
        // is the June dispatch; SPId 9 is the returnable receipt (kind 126) whose rejection the
        // rejection registers skip.
        y.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES "
               "(1, 'D', 1, 1, 1, 128, '2024-05-03', 71), (2, 'D', 2, 1, 1, 128, '2024-05-09', 72), "
               "(3, 'I', 1, 1, 1, 179, '2024-05-04', 72), (4, 'G', 1, 1, 1, 125, '2024-05-05', 71), "
               "(5, 'D', 3, 1, 1, 128, '2024-06-02', 71), (6, 'D', 1, 2, 1, 128, '2024-05-03', 71), "
               "(7, 'G', 2, 1, 1, 125, '2024-05-07', 72), (8, 'G', 3, 1, 1, 125, '2024-05-08', 71), "
               "(9, 'R', 1, 1, 1, 126, '2024-05-08', 71), (10, 'P', 1, 1, 1, 130, '2024-05-10', 71), "
               "(11, 'B', 1, 1, 1, 181, '2024-05-11', 72), (12, 'I', 9, 1, 2, 179, '2024-05-12', 71)");
        y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES "
               "(1, 1, 1, 1, 10, 2.5), (2, 1, 2, 2, 4, 1), (3, 2, 1, 2, 6, 1.5), (4, 3, 1, 1, 3, 2), "
               "(5, 4, 1, 1, 100, 2), (6, 5, 1, 1, 1, 1), (7, 6, 1, 1, 99, 9), "
               "(12, 10, 1, 2, 8, 1), (13, 11, 1, 1, 2, 2), (14, 12, 1, 1, 77, 1)");
        // Received (Qty1), rejected (Qty2) and accepted (Qty3).
        y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Qty1, Qty2, Qty3, Rate) VALUES "
               "(8, 7, 1, 1, 20, 20, 0, 20, 2), (9, 7, 2, 2, 10, 10, 3, 7, 1.5), (10, 7, 3, 1, 5, 5, -1, 6, 2), "
               "(11, 8, 1, 1, 50, 50, 4, 46, 2), (15, 9, 1, 1, 30, 30, 7, 23, 2)");
        // Read after the inserts; every fill, RegisterReport and template lookup in these tests
        // takes this Books.
        books = s.books();
    }
    // Runs FillRegister for one choice with no progress callback. A database error is reported
    // here as a non-fatal failure, but the outcome is still returned so the caller can assert Done
    // with its own case label.
    RunOutcome fill(ReportRun& run, const RegisterChoice& c)
    {
        db::Error e;
        const RunOutcome o = run.run(books, [&](reportrun::RunWriter& w) { return FillRegister(w, c); }, {}, &e);
        EXPECT_FALSE(e) << qPrintable(e.description);
        return o;
    }
    testsupport::Installation s;
    Books books;
};

// May 2024, the period most cases use; the June dispatch lies outside it.
const QDate kMay1(2024, 5, 1), kMay31(2024, 5, 31);

} // namespace

// Table-driven: each case fills a fresh run and compares its RegLine rows with the expected text.
TEST_F(Registers, EachLayoutWritesTheKindsLinesOfThePeriodAndChoice)
{
    struct Case {
        const char* what;
        // The positional order used here is layout, document kind, from, to, party id, product id,
        // then the rejection flag; a 0 party or product takes every one.
        RegisterChoice choice;
        const char* expected;
    };
    const Case cases[] = {
        {"date-wise dispatches of May",
         {Layout::DateWise, 128, kMay1, kMay31},
         "2024-05-03|D1|SHAH TRADERS|1|BOLT|10|2.5|25\n"
         "2024-05-03|D1|SHAH TRADERS|2|NUT|4|1|4\n"
         "2024-05-09|D2|O'BRIEN & CO|1|NUT|6|1.5|9"},
        {"summary: one row per document",
         {Layout::Summary, 128, kMay1, kMay31},
         "2024-05-03|D1|SHAH TRADERS|0||14|0|29\n"
         "2024-05-09|D2|O'BRIEN & CO|0||6|0|9"},
        {"party-wise, one party", {Layout::PartyWise, 128, kMay1, kMay31, 72}, "2024-05-09|D2|O'BRIEN & CO|1|NUT|6|1.5|9"},
        {"product-wise, one product",
         {Layout::ProductWise, 128, kMay1, QDate(2024, 6, 30), 0, 1},
         "2024-05-03|D1|SHAH TRADERS|1|BOLT|10|2.5|25\n"
         "2024-06-02|D3|SHAH TRADERS|1|BOLT|1|1|1"},
        {"date-wise issues to production for a party",
         {Layout::DateWise, 179, kMay1, kMay31, 72},
         "2024-05-04|I1|O'BRIEN & CO|1|BOLT|3|2|6"},
        {"a period without documents", {Layout::DateWise, 125, QDate(2024, 6, 1), QDate(2024, 6, 30)}, ""},
        {"party and product", {Layout::PartyProduct, 128, kMay1, kMay31, 71, 2}, "2024-05-03|D1|SHAH TRADERS|2|NUT|4|1|4"},
        {"product and party, the party all",
         {Layout::ProductParty, 128, kMay1, kMay31, 0, 2},
         "2024-05-03|D1|SHAH TRADERS|2|NUT|4|1|4\n"
         "2024-05-09|D2|O'BRIEN & CO|1|NUT|6|1.5|9"},
        {"consumption: its three kinds of the year, whatever the kind",
         {Layout::Consumption, 128, kMay1, kMay31},
         "2024-05-04|I1|O'BRIEN & CO|1|BOLT|3|2|6\n"
         "2024-05-10|P1|SHAH TRADERS|1|NUT|8|1|8\n"
         "2024-05-11|B1|O'BRIEN & CO|1|BOLT|2|2|4"},
        {"consumption of one product", {Layout::Consumption, 179, kMay1, kMay31, 0, 2}, "2024-05-10|P1|SHAH TRADERS|1|NUT|8|1|8"},
        {"rejections by date: the rejected quantities only",
         {Layout::DateWise, 125, kMay1, kMay31, 0, 0, true},
         "2024-05-07|G2|O'BRIEN & CO|2|NUT|3|1.5|4.5\n"
         "2024-05-08|G3|SHAH TRADERS|1|BOLT|4|2|8"},
        {"rejections in summary",
         {Layout::Summary, 125, kMay1, kMay31, 0, 0, true},
         "2024-05-07|G2|O'BRIEN & CO|0||3|0|4.5\n"
         "2024-05-08|G3|SHAH TRADERS|0||4|0|8"},
        {"rejections of a party", {Layout::PartyWise, 125, kMay1, kMay31, 71, 0, true}, "2024-05-08|G3|SHAH TRADERS|1|BOLT|4|2|8"},
        {"rejections of a product", {Layout::ProductWise, 125, kMay1, kMay31, 0, 2, true}, "2024-05-07|G2|O'BRIEN & CO|2|NUT|3|1.5|4.5"},
        {"rejections of a party's product", {Layout::PartyProduct, 125, kMay1, kMay31, 72, 1, true}, ""},
        {"rejections of a product's party",
         {Layout::ProductParty, 125, kMay1, kMay31, 71, 1, true},
         "2024-05-08|G3|SHAH TRADERS|1|BOLT|4|2|8"},
    };
    // A new ReportRun per case gives the case its own run id, so rows() sees only that case's
    // lines.
    for (const Case& c : cases) {
        ReportRun run(RegisterTables());
        ASSERT_EQ(fill(run, c.choice), RunOutcome::Done) << c.what;
        EXPECT_EQ(rows(s.work, run.id()).toStdString(), c.expected) << c.what;
    }
}

// The same kind can map to different names and templates by layout (173 here); an empty name or
// template means the layout does not offer that kind.
TEST_F(Registers, KindNamesTemplatesAndTitlesByLayout)
{
    EXPECT_EQ(KindName(Layout::DateWise, 173), "GDN - Process Return");
    EXPECT_EQ(KindName(Layout::PartyWise, 173), "DDN - Process Return");
    EXPECT_EQ(KindName(Layout::PartyWise, 179), "");
    EXPECT_EQ(KindName(Layout::Consumption, 179), "Consumption");
    EXPECT_EQ(KindName(Layout::DateWise, 209), "");

    EXPECT_EQ(TemplateName(Layout::DateWise, 158), "rptDCReport164.rpt");
    EXPECT_EQ(TemplateName(Layout::Summary, 126), "rptGRNSummary.rpt");
    EXPECT_EQ(TemplateName(Layout::PartyWise, 179), "");
    EXPECT_EQ(TemplateName(Layout::ProductWise, 180), "RptIRPPrdWse.rpt");
    EXPECT_EQ(TemplateName(Layout::Summary, 228), "");
    EXPECT_EQ(TemplateName(Layout::PartyProduct, 172), "");
    EXPECT_EQ(TemplateName(Layout::ProductParty, 165), "rptPrdWseSal165.rpt");
    EXPECT_EQ(TemplateName(Layout::DateWise, 209), "rptIssuDept.rpt");

    // With no kind name for 209, the title keeps both blanks around the missing name; the Summary
    // title likewise begins with a blank.
    EXPECT_EQ(RegisterTitle({Layout::DateWise, 209, QDate(2004, 4, 5), QDate(2004, 12, 31)}),
              "Date Wise  Report - from 05/04/2004 to 31/12/2004");
    EXPECT_EQ(RegisterTitle({Layout::Summary, 128, kMay1, kMay31}), " GDN - Sales Summary Report - from 01/05/2024 to 31/05/2024");
    // The party name is passed separately and appended as "for the party …".
    EXPECT_EQ(RegisterTitle({Layout::DateWise, 179, kMay1, kMay31, 72}, QStringLiteral("O'BRIEN & CO")),
              "Date Wise Issue To Production Report - from 01/05/2024 to 31/05/2024 for the party O'BRIEN & CO");
    const QDate apr1(2004, 4, 1), mar31(2005, 3, 31);
    const struct {
        RegisterChoice choice;
        const char* title;
    } titles[] = {
        {{Layout::PartyProduct, 128, apr1, mar31}, "Party wise product wise GDN - Sales Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::ProductParty, 128, apr1, mar31}, "Product wise party wise GDN - Sales Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::ProductParty, 172, apr1, mar31}, "Product wise party wise  Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::Consumption, 179, apr1, mar31}, "Consumption Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::DateWise, 125, apr1, mar31, 0, 0, true}, "Date Wise Rejection Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::Summary, 125, apr1, mar31, 0, 0, true}, " Rejection Summary Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::PartyWise, 125, apr1, mar31, 0, 0, true}, "Party Wise Rejection Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::ProductWise, 125, apr1, mar31, 0, 0, true}, "Product Wise Rejection Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::PartyProduct, 125, apr1, mar31, 0, 0, true}, "Party Wise Rejecton Report - from 01/04/2004 to 31/03/2005"},
        {{Layout::ProductParty, 125, apr1, mar31, 0, 0, true}, "Product Wise Rejection Report - from 01/04/2004 to 31/03/2005"},
    };
    for (const auto& t : titles)
        EXPECT_EQ(RegisterTitle(t.choice), t.title);
    EXPECT_EQ(TemplateName(Layout::Consumption, 179), "RptPrdGrpWse.rpt");
    EXPECT_EQ(TemplateName(Layout::PartyProduct, 128), "rptPrtyWseDC164.rpt");
    EXPECT_EQ(TemplateName(Layout::ProductParty, 125), "rptPrdPrtyWseGRN.rpt");

    // A kind without a template is refused before anything is printed.
    ReportRun run(RegisterTables());
    ReportRequest r;
    QString message;
    // TemplateName is empty for this pairing, so RegisterReport returns false with a message and
    // leaves nothing to print.
    EXPECT_FALSE(RegisterReport(books, run, {Layout::PartyWise, 179, kMay1, kMay31}, {}, r, &message));
    EXPECT_FALSE(message.isEmpty());
}

// Every template the register table names is shipped into the program folder, and a sales and a
// purchase bill print through theirs; a template gone from the folder is the dialog's refusal.
TEST_F(Registers, EveryTemplateTheTableNamesIsShipped)
{
    // The kinds whose templates are checked; every Layout value from 0 through Consumption is
    // paired with each of them.
    const int kinds[] = {125, 126, 127, 166, 167, 168, 169, 172, 128, 130, 131, 152, 156, 157,
                         158, 159, 164, 173, 161, 165, 228, 170, 179, 180, 209};
    int named = 0;
    for (int layout = 0; layout <= int(Layout::Consumption); ++layout)
        for (const int kind : kinds)
            if (!TemplateName(Layout(layout), kind).isEmpty()) {
                ++named;
                EXPECT_TRUE(HasTemplate(books, Layout(layout), kind))
                    << "layout " << layout << " kind " << kind << ": " << TemplateName(Layout(layout), kind).toStdString();
            }
    // Guards against the table naming only a few templates, which would let the loop above pass
    // while checking little.
    EXPECT_GT(named, 100);

    // Two bills: a sale (165) of 7 nuts at 3 = 21.00 and a purchase (170) of 9 bolts at 4 = 36.00,
    // the totals looked for below.
    s.year.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES "
                "(20, 'S', 1, 1, 1, 165, '2024-05-06', 72), (21, 'P', 1, 1, 1, 170, '2024-05-07', 71)");
    s.year.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES (20, 20, 1, 2, 7, 3), (21, 21, 1, 1, 9, 4)");
    const struct {
        RegisterChoice choice;
        std::initializer_list<const char*> shown;
    } bills[] = {
        {{Layout::DateWise, 165, kMay1, kMay31}, {"O'BRIEN & CO", "21.00"}},
        {{Layout::Summary, 165, kMay1, kMay31}, {"21.00"}},
        {{Layout::PartyWise, 170, kMay1, kMay31}, {"Supplier: SHAH TRADERS", "36.00"}},
        {{Layout::ProductWise, 170, kMay1, kMay31}, {"Product: BOLT", "36.00"}},
    };
    for (const auto& b : bills) {
        ReportRun run(RegisterTables());
        ASSERT_EQ(fill(run, b.choice), RunOutcome::Done);
        ReportRequest r;
        ASSERT_TRUE(RegisterReport(books, run, b.choice, {}, r)) << b.choice.kind;
        const QString text = PrintRequestToFile(r, s.path(QStringLiteral("bill%1.txt").arg(b.choice.kind)));
        for (const char* shown : b.shown)
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }

    // books.file gives the template's path in the program folder; once it is deleted, HasTemplate
    // and RegisterReport both refuse kind 170 with the exact message checked below.
    ASSERT_TRUE(QFile::remove(books.file(TemplateName(Layout::DateWise, 170))));
    EXPECT_FALSE(HasTemplate(books, Layout::DateWise, 170));
    ReportRun run(RegisterTables());
    ReportRequest r;
    QString message;
    EXPECT_FALSE(RegisterReport(books, run, {Layout::DateWise, 170, kMay1, kMay31}, {}, r, &message));
    EXPECT_EQ(message, QStringLiteral("There is no report format of this register for document kind 170."));
}

// Lookups trim blanks, ignore capitals and keep the apostrophe as typed; a name with no match
// gives 0.
TEST_F(Registers, NamesWithAnApostropheAreFound)
{
    EXPECT_EQ(FindPartyByName(books, QStringLiteral("  o'brien & co ")), 72);
    EXPECT_EQ(FindProductByName(books, QStringLiteral("nut")), 2);
    EXPECT_EQ(FindPartyByName(books, QStringLiteral("NOBODY")), 0);
}

// The company name set here heads each printed register.
TEST_F(Registers, EachRegisterPrintsItsRunToPdfAndText)
{
    books.company.name = QStringLiteral("RAVI HARDWARE");
    struct Case {
        const char* stem;
        RegisterChoice choice;
        std::initializer_list<const char*> shown;
    };
    // Worked totals: May dispatches 25+4+9 = 38.00 over 10+4+6 = 20.000 units; the G1 receipt 100
    // × 2 = 200.00; consumption 6+8+4 = 18.00.
    const Case cases[] = {
        {"datewise", {Layout::DateWise, 128, kMay1, kMay31},
         {"RAVI HARDWARE", "Date Wise GDN - Sales Report - from 01/05/2024 to 31/05/2024", "O'BRIEN & CO", "38.00", "20.000"}},
        {"summary", {Layout::Summary, 128, kMay1, kMay31}, {"GDN - Sales Summary Report", "29.00", "38.00"}},
        {"partywise", {Layout::PartyWise, 125, kMay1, kMay31}, {"Party Wise GRN - Non-Returnable", "Supplier: SHAH TRADERS", "200.00"}},
        {"productwise", {Layout::ProductWise, 179, kMay1, kMay31}, {"Product Wise Issue To Production", "Product: BOLT", "6.00"}},
        {"partyproduct", {Layout::PartyProduct, 128, kMay1, kMay31},
         {"Party wise product wise GDN - Sales Report", "Customer: SHAH TRADERS", "38.00"}},
        {"productparty", {Layout::ProductParty, 128, kMay1, kMay31},
         {"Product wise party wise GDN - Sales Report", "Product: BOLT", "O'BRIEN & CO", "38.00"}},
        {"consumption", {Layout::Consumption, 179, kMay1, kMay31},
         {"Consumption Report - from 01/05/2024 to 31/05/2024", "Product: NUT", "P1", "B1", "18.00"}},
    };
    for (const Case& c : cases) {
        ReportRun run(RegisterTables());
        ASSERT_EQ(fill(run, c.choice), RunOutcome::Done) << c.stem;
        ReportRequest r;
        ASSERT_TRUE(RegisterReport(books, run, c.choice, {}, r)) << c.stem;
        // The PDF is printed only so it can be kept below; the checks read the text print.
        PrintRequestToFile(r, s.path(QLatin1String(c.stem) + QStringLiteral(".pdf")));
        const QString text = PrintRequestToFile(r, s.path(QLatin1String(c.stem) + QStringLiteral(".txt")));
        for (const char* shown : c.shown)
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << c.stem << ": " << shown << "\n" << text.toStdString();
        // The second company's 99 bolts never show.
        EXPECT_FALSE(text.contains(QStringLiteral("891.00"))) << c.stem;
        // When this variable names a folder, each PDF is copied there; the old copy is removed
        // first because QFile::copy does not overwrite an existing file.
        const QString keep = qEnvironmentVariable("PALMOR_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            const QString name = QLatin1String(c.stem) + QStringLiteral(".pdf");
            QFile::remove(keep + u'/' + name);
            QFile::copy(s.path(name), keep + u'/' + name);
        }
    }
}

// Every layout of the receipt kind 125 in its rejection form must print the same two rejected
// lines.
TEST_F(Registers, TheRejectionRegistersPrintOnlyWhatWasRejected)
{
    const struct {
        const char* stem;
        Layout layout;
        const char* title;
    } cases[] = {
        {"rejdatewise", Layout::DateWise, "Date Wise Rejection Report - from 01/05/2024 to 31/05/2024"},
        {"rejsummary", Layout::Summary, " Rejection Summary Report - from 01/05/2024 to 31/05/2024"},
        {"rejpartywise", Layout::PartyWise, "Party Wise Rejection Report"},
        {"rejproductwise", Layout::ProductWise, "Product Wise Rejection Report"},
        {"rejpartyproduct", Layout::PartyProduct, "Party Wise Rejecton Report"},
        {"rejproductparty", Layout::ProductParty, "Product Wise Rejection Report"},
    };
    for (const auto& c : cases) {
        // Party and product 0 take all, so only the layout differs between cases.
        const RegisterChoice choice{c.layout, 125, kMay1, kMay31, 0, 0, true};
        ReportRun run(RegisterTables());
        ASSERT_EQ(fill(run, choice), RunOutcome::Done) << c.stem;
        ReportRequest r;
        ASSERT_TRUE(RegisterReport(books, run, choice, {}, r)) << c.stem;
        const QString text = PrintRequestToFile(r, s.path(QLatin1String(c.stem) + QStringLiteral(".txt")));
        // The two rejected lines, 3 nuts at 1.50 and 4 bolts at 2, and their total.
        for (const char* shown : {c.title, "3.000", "4.000", "12.50"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << c.stem << ": " << shown << "\n" << text.toStdString();
        // Neither a received quantity nor the returnable receipt's rejection.
        for (const char* hidden : {"100.000", "50.000", "14.00"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << c.stem << ": " << hidden << "\n" << text.toStdString();
    }
}
