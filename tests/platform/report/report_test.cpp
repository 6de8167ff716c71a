// Sample templates rendered over the two-file installation, to text, PDF and the word processor file.
#include "fixture.h"

#include "platform/db/connection.h"
#include "platform/report/job.h"
#include "platform/report/painter.h"
#include "platform/text/values.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using namespace report;
using namespace reporttest;

namespace {

// Fixture for every test here: it builds a fresh installation before each test and holds one
// ReportJob that each test configures before calling render().
struct ReportRender : ::testing::Test {
    Installation inst;
    ReportJob cr;

    void SetUp() override
    {
        // makeInstallation fills inst and reports the outcome through inst.ok; asserting on it
        // stops the test before any report runs against a half-built installation.
        makeInstallation(inst);
        ASSERT_TRUE(inst.ok);
    }

    // Runs the configured job into a file in the installation folder and returns that file's
    // contents. On a failed run it records a test failure with the job's last error and returns an
    // empty string, so later checks fail instead of crashing.
    QString render(PrintFileType type = PrintFileType::Text, const QString& name = QStringLiteral("out.txt"))
    {
        // Destination, type and name are set again on every call, so a test can render the same
        // job several times with different file types.
        cr.setDestination(Destination::File);
        cr.setPrintFileType(type);
        cr.setPrintFileName(inst.path(name));
        if (!cr.run()) {
            ADD_FAILURE() << cr.lastError().toStdString();
            return {};
        }
        QFile f(cr.writtenFile()); // a name without an extension gets its type's
        // The file is read as UTF-8. An unreadable file also yields an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Sets up the stock-run sample template for one run id. Data files 0 and 1 come from the
    // masters file and data file 2 from the year file; formulas 0 and 1 supply the heading texts
    // that the tests look for.
    void stockRun(int runId)
    {
        cr.setReportFileName(sample(QStringLiteral("rptStkRun.rpt")));
        cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = %1").arg(runId));
        cr.setDataFile(0, inst.masters);
        cr.setDataFile(1, inst.masters);
        cr.setDataFile(2, inst.year);
        cr.setFormula(0, QStringLiteral("DateValues = 'From date : 01/04/2024    To Date : 31/03/2025'"));
        // The value keeps an apostrophe inside its quotes; the first test expects "D'Souza & Sons"
        // to print exactly like this.
        cr.setFormula(1, QStringLiteral("CompName= 'D'Souza & Sons'"));
    }

    // A template of the test's own, written into the installation's folder.
    QString writeTemplate(const QString& name, const QString& text)
    {
        // The open is only expected, not asserted, so a failed write shows up as a test failure
        // while the path is still returned.
        QFile f(inst.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return inst.path(name);
    }

    // Sets up the GDN register sample with the given selection. Data files 0 and 1 are the year
    // file, and data files 2 to 5 are the masters file.
    void register_(const QString& selection)
    {
        cr.setReportFileName(sample(QStringLiteral("rptGDNReport.rpt")));
        cr.setSelectionFormula(selection);
        cr.setDataFile(0, inst.year);
        cr.setDataFile(1, inst.year);
        for (int i = 2; i <= 5; ++i)
            cr.setDataFile(i, inst.masters);
        // Formula-like text inside the quoted company name. RegisterByDateRangeJoinsTheTwoFiles
        // and PdfHoldsTheSameReport expect it printed word for word.
        cr.setFormula(1, QStringLiteral("CompName= 'Shah's Traders' or {SP.NewId} = 2 or 'x'"));
        cr.setFormula(2, QStringLiteral("CompAdd1= 'Plot 4, Udyog Nagar'"));
        cr.setFormula(7, QStringLiteral("RptTitle = 'Date Wise GDN - Sales Report - from 01/04/2024 to 31/03/2025'"));
    }
};

// A trailing newline leaves an empty last element, so callers never rely on the list's last entry.
QStringList lines(const QString& text)
{
    return text.split(u'\n');
}

// Returns the index of the first line at or after from that contains needle, or -1 if there is
// none. Tests chain these indexes with '<', so a -1 anywhere after the first breaks the chain.
int indexOf(const QStringList& ls, const QString& needle, int from = 0)
{
    for (int i = from; i < ls.size(); ++i)
        if (ls[i].contains(needle))
            return i;
    return -1;
}

// Selection shared by the register tests: the financial year's date range, company 1 in both id
// fields, document kind 128, and the header-to-line link.
const QString kCompanyFirst = QStringLiteral(
    "{Sp.docdate} >= date( 2024,04,01) and {Sp.docdate} <= date( 2025,03, 31)  and {SP.NewId} = 1 and {SP.OldId} = 1 and "
    "{SP.DocId} = 128 and {SP.SPId} = {SPDet.SPId}");

// Checks that run 7's stock table comes out grouped, sorted and totalled, with numbers
// right-aligned.
TEST_F(ReportRender, RunTableByRunIdWithGroupSubtotalsAndGrandTotal)
{
    stockRun(7);
    const QString text = render();
    const QStringList ls = lines(text);

    EXPECT_TRUE(text.contains(QStringLiteral("D'Souza & Sons"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("From date : 01/04/2024    To Date : 31/03/2025")));
    // Groups in name order, products by name inside them; only run 7's rows.
    const int castings = indexOf(ls, QStringLiteral("Group : Castings"));
    const int flange = indexOf(ls, QStringLiteral("Flange 4 in"));
    const int valve = indexOf(ls, QStringLiteral("Valve body"));
    const int castTotal = indexOf(ls, QStringLiteral("Total Castings"));
    const int fasteners = indexOf(ls, QStringLiteral("Group : Fasteners"));
    const int bolt = indexOf(ls, QStringLiteral("Bolt M8"));
    const int nut = indexOf(ls, QStringLiteral("Nut M8"));
    const int washer = indexOf(ls, QStringLiteral("Washer M8"));
    const int fastTotal = indexOf(ls, QStringLiteral("Total Fasteners"));
    const int grand = indexOf(ls, QStringLiteral("Grand Total"));
    EXPECT_TRUE(castings >= 0 && castings < flange && flange < valve && valve < castTotal && castTotal < fasteners
                && fasteners < bolt && bolt < nut && nut < washer && washer < fastTotal && fastTotal < grand)
        << text.toStdString();
    // The bolt has two suppliers, yet its row must appear exactly once.
    EXPECT_EQ(text.count(QStringLiteral("Bolt M8")), 1);

    // Numbers stand right-aligned at the end of their columns (the closing column ends at 88).
    EXPECT_EQ(ls[bolt].toStdString(), "B-08      Bolt M8                            500.000       0.000     150.000     350.000");
    EXPECT_TRUE(ls[castTotal].endsWith(QStringLiteral("13.000       6.000       8.000      11.000"))) << ls[castTotal].toStdString();
    EXPECT_TRUE(ls[fastTotal].endsWith(QStringLiteral("1,520.000       0.000     360.000   1,160.000"))) << ls[fastTotal].toStdString();
    EXPECT_TRUE(ls[grand].endsWith(QStringLiteral("1,533.000       6.000     368.000   1,171.000"))) << ls[grand].toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(ReportRender, RunWithoutRowsGivesOnePageWithHeadingsAndZeroTotals)
{
    // Run 99 has no rows. The report must still be a single page (no form feed), with column
    // headings, no group lines and a grand total of zeros.
    stockRun(99);
    const QString text = render();
    EXPECT_FALSE(text.contains(u'\f'));
    EXPECT_TRUE(text.contains(QStringLiteral("Code      Product")));
    EXPECT_FALSE(text.contains(QStringLiteral("Group :")));
    const QStringList ls = lines(text);
    EXPECT_TRUE(ls[indexOf(ls, QStringLiteral("Grand Total"))].endsWith(QStringLiteral("0.000       0.000       0.000       0.000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(ReportRender, SortFieldDescendingOrdersInsideTheGroups)
{
    stockRun(7);
    // A leading '-' on the sort field makes it descending on closing quantity. Inside Fasteners
    // the expected order is nut, bolt, washer, while the groups themselves keep their name order.
    cr.setSortField(0, QStringLiteral("-{StkMnt.ClQty}"));
    const QStringList ls = lines(render());
    const int nut = indexOf(ls, QStringLiteral("Nut M8")), bolt = indexOf(ls, QStringLiteral("Bolt M8")),
              washer = indexOf(ls, QStringLiteral("Washer M8"));
    EXPECT_TRUE(nut >= 0 && nut < bolt && bolt < washer) << ls.join(u'\n').toStdString();
    EXPECT_LT(indexOf(ls, QStringLiteral("Group : Castings")), indexOf(ls, QStringLiteral("Group : Fasteners")));
}

// A left join on suppliers must not repeat product rows, yet the selection may filter on the
// joined table.
TEST_F(ReportRender, UnusedLeftJoinRepeatsNoRowAndTheSelectionCanUseIt)
{
    // The template left-joins the product's suppliers (the bolt has two) for choosing one.
    const struct {
        const char* selection;
        // Products expected exactly once each for the selection; every other product in 'all' must
        // be absent. The bolt is in both supplier lists because it has both suppliers.
        QStringList products;
    } cases[] = {
        {"{StkMnt.StkId} = 7", {"Flange 4 in", "Valve body", "Bolt M8", "Nut M8", "Washer M8"}},
        {"{StkMnt.StkId} = 7 And {PrdSource.ActId} = 2", {"Bolt M8", "Nut M8"}},
        {"{StkMnt.StkId} = 7 And {PrdSource.ActId} = 1", {"Flange 4 in", "Bolt M8"}},
    };
    const QStringList all{"Flange 4 in", "Valve body", "Bolt M8", "Nut M8", "Washer M8"};
    for (const auto& c : cases) {
        // The whole setup is repeated on every pass so that nothing from the previous case leaks
        // in except what stockRun itself overwrites.
        stockRun(7);
        cr.setSelectionFormula(QString::fromUtf8(c.selection));
        const QString text = render();
        for (const QString& p : all)
            EXPECT_EQ(text.count(p), c.products.contains(p) ? 1 : 0) << c.selection << ": " << p.toStdString();
    }
}

TEST_F(ReportRender, OneTemplateServesDialogsThatSetDifferentDataFiles)
{
    // Two masters tables share data file 3; the group is reached through a product that no cell prints.
    cr.setReportFileName(writeTemplate(QStringLiteral("rptPendDoc.rpt"), QStringLiteral(R"(
table SP                        # data file 0: year
table SPDet                     # data file 1: year
table Party = ActMst file 2     # masters
table PrdMst file 3             # masters
table PrdGrpMst file 3
join SPDet on {SPDet.SPId} = {SP.SPId}
left join Party on {Party.ActId} = {SP.Act1Id}
left join PrdMst on {PrdMst.PrdId} = {SPDet.PrdId}
left join PrdGrpMst on {PrdGrpMst.PrdGrpId} = {PrdMst.PrdGrpId}
column Doc 10
column Party 20
column Grp 12
sort {SPDet.SPDetId}
detail
  row Doc: {SP.DocPref} & {SP.DocNo} | Party: {Party.ActName} | Grp: {PrdGrpMst.PrdGrpName}
)")));
    cr.setSelectionFormula(QStringLiteral("{SP.SPId} = 4"));
    cr.setDataFile(0, inst.year);
    cr.setDataFile(1, inst.year);
    cr.setDataFile(2, inst.masters);
    cr.setDataFile(3, inst.masters);
    const QString expected = QStringLiteral("GDN/3 Mehta & Sons Fasteners\nGDN/3 Mehta & Sons Castings");
    // simplified() collapses all whitespace to single blanks, and the replace splits the rows back
    // apart at each document number, so the comparison ignores column padding.
    EXPECT_EQ(render().simplified().replace(QStringLiteral(" GDN"), QStringLiteral("\nGDN")).toStdString(), expected.toStdString());
    // The other dialog sets data file 4 too.
    cr.setDataFile(4, inst.masters);
    EXPECT_EQ(render().simplified().replace(QStringLiteral(" GDN"), QStringLiteral("\nGDN")).toStdString(), expected.toStdString());

    // Clearing a data file that a table needs must make run() fail, with an error naming both the
    // file number and the table.
    cr.setDataFile(3, QString());
    EXPECT_FALSE(cr.run());
    EXPECT_EQ(cr.lastError(), QStringLiteral("Data file 3 of the report (table PrdMst) is not set."));
}

// Decides the output kind from the template's filetype line, the program's type and the file
// extension. An explicit program type wins over the template's line, and the template's line wins
// over the extension. With neither, .txt gives text, .doc and .rtf give RTF (in any case), and any
// other extension or none gives PDF.
TEST_F(ReportRender, DefaultFileTypeIsTheTemplatesElseTheExtensions)
{
    QFile sampleFile(sample(QStringLiteral("rptStkRun.rpt")));
    ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
    const QString stock = QString::fromUtf8(sampleFile.readAll());
    enum Kind { Text, Rtf, Pdf };
    const struct {
        const char* fileType; // the template's line
        PrintFileType type;   // the program's setting
        const char* name;
        Kind kind;
    } cases[] = {
        {"", PrintFileType::Default, "Stock.Txt", Text},
        {"", PrintFileType::Default, "StkLdgr.DOC", Rtf},
        {"", PrintFileType::Default, "stock.rtf", Rtf},
        {"", PrintFileType::Default, "stock.out", Pdf},
        {"", PrintFileType::Default, "stock", Pdf},
        {"filetype text", PrintFileType::Default, "stock.pdf", Text},
        {"filetype pdf", PrintFileType::Default, "stock.txt", Pdf},
        {"filetype text", PrintFileType::WordProcessor, "stock.txt", Rtf},
        {"filetype word", PrintFileType::Text, "stock.doc", Text},
    };
    for (const auto& c : cases) {
        stockRun(7);
        // The filetype line is put before the sample's own text. An empty fileType adds only a
        // blank first line.
        cr.setReportFileName(writeTemplate(QStringLiteral("rptStock.rpt"), QString::fromUtf8(c.fileType) + u'\n' + stock));
        // The target is deleted first so the contents read back come from this case's run, not
        // from an earlier case.
        QFile::remove(inst.path(QString::fromUtf8(c.name)));
        const QString out = render(c.type, QString::fromUtf8(c.name));
        // The kind is recognised by the PDF and RTF file signatures; anything else counts as text.
        const Kind got = out.startsWith(QStringLiteral("%PDF-"))     ? Pdf
                         : out.startsWith(QStringLiteral("{\\rtf1")) ? Rtf
                                                                      : Text;
        EXPECT_EQ(got, c.kind) << c.fileType << " / " << c.name;
        if (got == Text) {
            // Only text output is checked for content, since its words are readable directly.
            EXPECT_TRUE(out.contains(QStringLiteral("Grand Total"))) << c.name;
        }
    }
}

TEST_F(ReportRender, ProgramSortLeavesTiesToTheTemplatesSort)
{
    // One sort field of the program: the lines of a document share its date, and the template's
    // line order still holds among them.
    register_(kCompanyFirst);
    // Documents are sorted by date, newest first. GDN/3's two lines share one date, so Flange must
    // still come before Bolt as the template orders them.
    cr.setSortField(0, QStringLiteral("-{SP.DocDate}"));
    const QStringList ls = lines(render());
    const int d3 = indexOf(ls, QStringLiteral("GDN/3"));
    const int flange = indexOf(ls, QStringLiteral("Flange 4 in"), d3), bolt = indexOf(ls, QStringLiteral("Bolt M8"), d3);
    EXPECT_TRUE(d3 >= 0 && flange > d3 && flange < bolt) << ls.join(u'\n').toStdString();
}

// Checks the register across the year and masters files: the selection, the joined names, line
// order and the quantity and value totals.
TEST_F(ReportRender, RegisterByDateRangeJoinsTheTwoFiles)
{
    register_(kCompanyFirst);
    const QString text = render();
    const QStringList ls = lines(text);
    // Documents of kind 128 of company 1 in the year, with their parties and products from the masters.
    const int d1 = indexOf(ls, QStringLiteral("GDN/1")), d2 = indexOf(ls, QStringLiteral("GDN/2")), d3 = indexOf(ls, QStringLiteral("GDN/3"));
    ASSERT_TRUE(d1 >= 0 && d1 < d2 && d2 < d3) << text.toStdString();
    EXPECT_TRUE(ls[d1].startsWith(QStringLiteral("05/04/2024  GDN/1       Shah Traders")));
    EXPECT_TRUE(ls[d2].contains(QStringLiteral("D'Souza Ltd")));
    // A date-time on a day of the range counts as that day.
    EXPECT_TRUE(ls[d3].startsWith(QStringLiteral("15/06/2024  GDN/3       Mehta & Sons")));
    EXPECT_FALSE(text.contains(QStringLiteral("GDN/4"))) << "a document after the range";
    EXPECT_FALSE(text.contains(QStringLiteral("Other Co Party"))) << "another company's document";
    EXPECT_FALSE(text.contains(QStringLiteral("GRN/"))) << "another kind";
    // Lines of a document in their own order (SrNo), then its total.
    const int flange = indexOf(ls, QStringLiteral("Flange 4 in"), d3), bolt = indexOf(ls, QStringLiteral("Bolt M8"), d3);
    EXPECT_TRUE(flange > d3 && flange < bolt);
    EXPECT_TRUE(ls[flange].endsWith(QStringLiteral("3.000      450.00        1,350.00"))) << ls[flange].toStdString();
    // GDN/3's total: quantity 3 + 50 = 53, value 1,350.00 plus the bolt's 125.00 = 1,475.00.
    EXPECT_TRUE(ls[indexOf(ls, QStringLiteral("Document total"), d3)].endsWith(QStringLiteral("53.000                    1,475.00")));
    const int grand = indexOf(ls, QStringLiteral("Grand Total"));
    EXPECT_TRUE(ls[grand].contains(QStringLiteral("Grand Total (5 lines)")));
    EXPECT_TRUE(ls[grand].endsWith(QStringLiteral("358.000                    4,175.00"))) << ls[grand].toStdString();

    // The company name prints exactly as passed, apostrophes and formula-like text included,
    // and selects nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("Shah's Traders' or {SP.NewId} = 2 or 'x")));
    EXPECT_TRUE(text.contains(QStringLiteral("Date Wise GDN - Sales Report - from 01/04/2024 to 31/03/2025")));
}

TEST_F(ReportRender, DateRangeEndingOnADayTakesItsDateTimes)
{
    // Both ends of the range are the same day; GDN/3's date-time on that day must still be
    // selected, giving one document and so one total.
    register_(QStringLiteral("{SP.DocDate} >= date(2024,6,15) and {SP.DocDate} <= date(2024,06,15) and {SP.NewId} = 1"));
    const QString text = render();
    EXPECT_TRUE(text.contains(QStringLiteral("GDN/3"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Document total")), 1);
}

TEST_F(ReportRender, InListSelectsTheListedKinds)
{
    // Kinds 125 and 179 select the GRN and ISS documents, one line each, and no GDN.
    register_(QStringLiteral("{SP.DocId} in [125, 179] and {SP.NewId} = 1"));
    const QString text = render();
    EXPECT_TRUE(text.contains(QStringLiteral("GRN/1")));
    EXPECT_TRUE(text.contains(QStringLiteral("ISS/1")));
    EXPECT_FALSE(text.contains(QStringLiteral("GDN/")));
    EXPECT_TRUE(text.contains(QStringLiteral("Grand Total (2 lines)")));

    // A list longer than SQLite takes bound values for selects the same rows.
    QStringList many{QStringLiteral("'x'")};
    // 40,000 values after a leading 'x' text. Only k = 7 (125) and k = 30000 (179) are real kinds;
    // every other value is 100000 + k, which matches no document. So the output must equal the
    // two-kind result exactly.
    for (int k = 0; k < 40000; ++k)
        many << QString::number(k == 7 ? 125 : k == 30000 ? 179 : 100000 + k);
    register_(QStringLiteral("{SP.DocId} in [%1] and {SP.NewId} = 1").arg(many.join(u',')));
    EXPECT_EQ(render(), text);
}

// Checks a main report with two subreports, each given its own data files, selection and formulas.
TEST_F(ReportRender, LinkedSubreportShowsEachDocumentsLines)
{
    cr.setReportFileName(sample(QStringLiteral("rptDocLines.rpt")));
    cr.setSelectionFormula(QStringLiteral("{SP.DocId} = 128 and {SP.NewId} = 1 and {SP.DocDate} < date(2025,1,1)"));
    cr.setDataFile(0, inst.year);
    cr.setDataFile(1, inst.masters);
    cr.setFormula(0, QStringLiteral("CompName= 'Shah Traders'"));
    // The setters that follow apply to the named subreport until the next setSubreportToChange.
    // The empty name at the end goes back to the main report.
    cr.setSubreportToChange(QStringLiteral("Lines"));
    cr.setDataFile(0, inst.year);
    cr.setDataFile(1, inst.masters);
    cr.setSubreportToChange(QStringLiteral("Summary"));
    // Summary lists run 8's closing stock, independent of the main selection of document kind 128.
    cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 8"));
    cr.setDataFile(0, inst.year);
    cr.setDataFile(1, inst.masters);
    cr.setFormula(0, QStringLiteral("Heading= 'Run 8 closing'"));
    cr.setSubreportToChange(QString());

    const QString text = render();
    QStringList ls = lines(text);
    // Whitespace is collapsed and blank lines are dropped, so only the order and content of the
    // printed lines is compared.
    for (QString& l : ls)
        l = l.simplified();
    ls.removeAll(QString());
    const QStringList expected{
        QStringLiteral("Shah Traders"),
        QStringLiteral("----------------------------------------------------------------"),
        QStringLiteral("GDN/1 Shah Traders"),
        QStringLiteral("Bolt M8 100.000"),
        QStringLiteral("Nut M8 200.000"),
        QStringLiteral("Lines: 2 300.000"),
        QStringLiteral("GDN/2 D'Souza Ltd"),
        QStringLiteral("Flange 4 in 5.000"),
        QStringLiteral("Lines: 1 5.000"),
        QStringLiteral("GDN/3 Mehta & Sons"),
        QStringLiteral("Flange 4 in 3.000"),
        QStringLiteral("Bolt M8 50.000"),
        QStringLiteral("Lines: 2 53.000"),
        QStringLiteral("----------------------------------------------------------------"),
        QStringLiteral("Run 8 closing"),
        QStringLiteral("Flange 4 in 2.000"),
        QStringLiteral("Bolt M8 1.000"),
    };
    EXPECT_EQ(ls.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(ReportRender, PdfHoldsTheSameReport)
{
    // The PDF contents are checked through the pdftotext tool, so the test is skipped where it is
    // absent.
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    register_(kCompanyFirst);
    // Default type with a .pdf name takes the extension's kind, PDF.
    render(PrintFileType::Default, QStringLiteral("register.pdf"));
    QFile f(inst.path(QStringLiteral("register.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first five bytes must be the PDF signature.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const QString text = pdfText(inst.path(QStringLiteral("register.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shah's Traders' or {SP.NewId} = 2 or 'x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("D'Souza Ltd")));
    EXPECT_TRUE(text.contains(QStringLiteral("4,175.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Other Co Party")));
    // The grand total stands on one line with its quantity.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Grand Total \\(5 lines\\)\\s+358\\.000\\s+4,175\\.00"))));
}

TEST_F(ReportRender, WordProcessorFileIsRtfWithTheReport)
{
    stockRun(7);
    // Explicit word-processor type: RTF, even though the name ends in .doc.
    const QString rtf = render(PrintFileType::WordProcessor, QStringLiteral("StkLdgr.doc"));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("D'Souza & Sons")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tqr\\tx")));   // numbers on right tab stops
    // The closing grand total at font size 18 half-points, with or without bold.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\fs18 1,171.000}")) || rtf.contains(QStringLiteral("{\\fs18\\b 1,171.000}")));
    EXPECT_TRUE(rtf.trimmed().endsWith(u'}'));
}

// Checks multi-page output, progress calls and cancelling, using 400 rows for run 9.
TEST_F(ReportRender, ManyPagesRepeatHeadersNumberPagesAndShowProgress)
{
    {
        db::Connection y = db::Connection::open(inst.year);
        db::Transaction t(y);
        // Products cycle 1 to 5; opening and closing quantity are both i, receipts and issues are
        // 0.
        for (int i = 0; i < 400; ++i)
            y.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, OpQty, RctQty, IsuQty, ClQty) VALUES (9, ?, ?, 0, 0, ?)"),
                   db::Params{1 + i % 5, i, i});
        ASSERT_TRUE(t.commit());
    }
    stockRun(9);
    int calls = 0;
    // The handler counts calls and returns true, so the run continues.
    cr.setProgressHandler([&](const QString&, int, int) {
        ++calls;
        return true;
    });
    const QString text = render();
    // Pages are split at form feeds, matching the single-page test that expects none.
    const QStringList pages = text.split(u'\f');
    ASSERT_GT(pages.size(), 3);
    EXPECT_GT(calls, 0);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Code      Product"))) << "page " << p + 1;
        // Every page needs "Page n of total", where total is the number of pages actually
        // produced.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
        // A group header never ends a page.
        QStringList ls = lines(pages[p]);
        const int footer = indexOf(ls, QStringLiteral("Printed on"));
        ASSERT_GT(footer, 2);
        QString lastBody;
        // Walks back from the footer past blank lines and rules (lines starting with '-') to the
        // last body line.
        for (int i = footer - 1; i >= 0 && lastBody.isEmpty(); --i)
            if (!ls[i].trimmed().isEmpty() && !ls[i].startsWith(u'-'))
                lastBody = ls[i];
        EXPECT_FALSE(lastBody.contains(QStringLiteral("Group :"))) << "page " << p + 1;
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Grand Total")));

    // The PDF has the same pages.
    if (havePdfToText()) {
        render(PrintFileType::Default, QStringLiteral("stock.pdf"));
        // SkipEmptyParts drops empty pieces, such as one after a trailing form feed, so the page
        // counts compare fairly.
        const QStringList pdfPages = pdfText(inst.path(QStringLiteral("stock.pdf"))).split(u'\f', Qt::SkipEmptyParts);
        EXPECT_EQ(pdfPages.size(), pages.size());
        // value(1) yields an empty string rather than going out of range when the PDF has fewer
        // than two pages.
        EXPECT_TRUE(pdfPages.value(1).contains(QStringLiteral("Page 2 of %1").arg(pages.size())));
        EXPECT_TRUE(pdfPages.value(1).contains(QStringLiteral("D'Souza & Sons")));
    }

    // Cancelling from the progress leaves no file behind.
    QFile::remove(inst.path(QStringLiteral("cancel.txt")));
    // Returning false from the handler asks the run to stop. The run must then fail, report
    // cancellation and leave no output file.
    cr.setProgressHandler([](const QString&, int, int) { return false; });
    cr.setDestination(Destination::File);
    cr.setPrintFileName(inst.path(QStringLiteral("cancel.txt")));
    EXPECT_FALSE(cr.run());
    EXPECT_TRUE(cr.lastRunCancelled());
    EXPECT_FALSE(QFileInfo::exists(inst.path(QStringLiteral("cancel.txt"))));
}

// A subreport in the report footer whose nested groups run over several pages: every line comes
// once, in the order of the same report on one tall page, and each group adds up its own rows.
TEST_F(ReportRender, SubreportGroupsOverManyPagesLoseAndRepeatNoLine)
{
    // Expected figures per product, per (product, lot) pair, and overall, collected while the rows
    // are inserted.
    std::map<int, double> product;
    std::map<std::pair<int, int>, int> lotLines;
    std::map<std::pair<int, int>, double> lotSum;
    double all = 0;
    {
        db::Connection y = db::Connection::open(inst.year);
        db::Transaction t(y);
        for (int i = 0; i < 300; ++i) {
            // Example: i = 0 gives product 1, lot 0; i = 1 gives product 3; i = 5 gives product 1,
            // lot 1. The lot is stored in OpQty and the row number in ClQty, matching the
            // subreport's groups.
            const int prd = 1 + (i * 7) % 5, lot = (i / 4) % 6;
            product[prd] += i;
            ++lotLines[{prd, lot}];
            lotSum[{prd, lot}] += i;
            all += i;
            y.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, OpQty, RctQty, IsuQty, ClQty) VALUES (9, ?, ?, 0, 0, ?)"),
                   db::Params{prd, lot, i});
        }
        ASSERT_TRUE(t.commit());
    }
    const QString body = QStringLiteral(R"(
table SP
column Doc 12
column Lot 12
column Qty 14 right
sort {SP.SPId}
pageheader
  row all: "Closing by product" center
  rule double
detail
  row Doc: {SP.DocPref} & {SP.DocNo}
reportfooter
  rule
  insert Closing
pagefooter
  row all: "Page " & pagenumber() & " of " & pagecount() center
subreport Closing
  table StkMnt
  column Doc 12
  column Lot 12
  column Qty 14 right
  group Prd {StkMnt.PrdId}
  group Lot {StkMnt.OpQty}
  sort {StkMnt.StkMntId}
  reportheader
    row all: "CLOSING" bold
  groupheader Prd
    row Doc: "Product " & {StkMnt.PrdId} | Lot: count() & " lines"
  groupheader Lot
    row Lot: "Lot " & {StkMnt.OpQty} & ": " & count()
  detail
    row Qty: {StkMnt.ClQty} format "0.000"
  groupfooter Lot
    row Lot: "Lot total" | Qty: sum({StkMnt.ClQty}) format "0.000"
  groupfooter Prd
    row Doc: "Total " & {StkMnt.PrdId} | Qty: sum({StkMnt.ClQty}) format "0.000"
  reportfooter
    row Doc: "All" | Qty: sum({StkMnt.ClQty}) format "0.000"
end
)");
    // The body of every page: its heading (two lines) and its footer left out.
    auto run = [&](const QString& paper, int* pageCount) {
        // Clears the previous run's settings before the next paper size is tried.
        cr.reset();
        // The page line is put in front of the shared body, so the two runs differ only in paper.
        cr.setReportFileName(writeTemplate(QStringLiteral("rptClosing.rpt"), QStringLiteral("page ") + paper + body));
        cr.setSelectionFormula(QStringLiteral("{SP.NewId} = 1"));
        cr.setDataFile(0, inst.year);
        cr.setSubreportToChange(QStringLiteral("Closing"));
        cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 9"));
        cr.setDataFile(0, inst.year);
        cr.setSubreportToChange(QString());
        const QStringList pages = render().split(u'\f');
        *pageCount = int(pages.size());
        QStringList out;
        for (const QString& page : pages) {
            QStringList ls = lines(page);
            // Empty lines are removed again after simplified(), since whitespace-only lines become
            // empty then.
            ls.removeAll(QString());
            for (QString& l : ls)
                l = l.simplified();
            ls.removeAll(QString());
            EXPECT_GE(ls.size(), 3);
            // Drops each page's first two lines (the heading and its double rule) and its last
            // (the page footer), keeping only the body.
            out += ls.mid(2, ls.size() - 3);
        }
        return out;
    };
    int a4Pages = 0, tallPages = 0;
    const QStringList paged = run(QStringLiteral("A4"), &a4Pages);
    // A 2000 mm tall custom page fits far more lines per page. The A4 body lines, joined, must
    // equal this one.
    const QStringList whole = run(QStringLiteral("custom 210 2000"), &tallPages);
    EXPECT_GE(a4Pages, 5);
    EXPECT_LT(tallPages, a4Pages);
    EXPECT_EQ(paged.join(u'\n').toStdString(), whole.join(u'\n').toStdString());

    // Each group heading counts, and each footer adds up, the rows of its own group.
    QStringList expected;
    // std::map iterates in ascending key order, and pair keys order by product then lot, which
    // matches the subreport's group order.
    for (const auto& [prd, sum] : product) {
        int count = 0;
        for (const auto& [key, n] : lotLines)
            count += key.first == prd ? n : 0;
        expected << QStringLiteral("Product %1 %2 lines").arg(prd).arg(count);
        for (const auto& [key, n] : lotLines) {
            if (key.first != prd)
                continue;
            // Three decimals, matching the template's "0.000" format.
            expected << QStringLiteral("Lot %1: %2").arg(key.second).arg(n)
                     << QStringLiteral("Lot total %1").arg(lotSum[key], 0, 'f', 3);
        }
        expected << QStringLiteral("Total %1 %2").arg(prd).arg(sum, 0, 'f', 3);
    }
    expected << QStringLiteral("All %1").arg(all, 0, 'f', 3);
    QStringList groupLines;
    // Only group headings and footers are kept; detail rows are left out of this comparison.
    for (const QString& l : paged)
        if (l.startsWith(QStringLiteral("Product ")) || l.startsWith(QStringLiteral("Lot ")) || l.startsWith(QStringLiteral("Total "))
            || l.startsWith(QStringLiteral("All ")))
            groupLines << l;
    EXPECT_EQ(groupLines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// Group keys of every kind, as the data may hold them side by side in one column: a key the same
// as the row before's only without regard to case, or as a number against its text, or 1 against
// 1.0, stays in the group; any other key opens a group. The rows fill several batches of the run's
// table and part of one.
TEST_F(ReportRender, GroupKeysBreakWhereTheirValuesDiffer)
{
    const QString file = inst.path(QStringLiteral("keys.sdb"));
    {
        db::Connection c = db::Connection::open(file);
        ASSERT_TRUE(c.isOpen());
        ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, K, Q REAL)")));
        db::Transaction t(c);
        // In the order the query sorts them.
        const struct { QVariant key; int rows; } keys[] = {
            {QVariant(), 30},
            {QVariant(qint64(1)), 15}, {QVariant(1.0), 15},
            {QVariant(qint64(3)), 10}, {QVariant(qint64(5)), 10},
            {QVariant(6.5), 10},       {QVariant(7.5), 10},
            {QVariant(qint64(9)), 15}, {QVariant(QStringLiteral("9")), 15},
            {QVariant(QStringLiteral("ABC")), 20}, {QVariant(QStringLiteral("abc")), 20},
            {QVariant(QStringLiteral("abd")), 21},
        };
        int id = 0;
        for (const auto& k : keys)
            for (int r = 0; r < k.rows; ++r)
                c.exec(QStringLiteral("INSERT INTO T (Id, K, Q) VALUES (?, ?, 1)"), db::Params{++id, k.key});
        ASSERT_TRUE(t.commit());
        // The column has no type of its own: 1 and 1.0 stay an integer and a real.
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT typeof(K) FROM T WHERE Id = 31")).toString(), QStringLiteral("integer"));
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT typeof(K) FROM T WHERE Id = 46")).toString(), QStringLiteral("real"));
    }
    cr.setReportFileName(writeTemplate(QStringLiteral("rptKeys.rpt"), QStringLiteral(R"(title "Keys"
page A4 portrait
font 9
table T
column Key 20
column N 10 right
group G {T.K}
sort {T.Id}
detail
  row Key: {T.Id}
groupfooter G
  row Key: "Group total" | N: sum({T.Q}) format "0"
reportfooter
  row Key: "Rows" | N: count() format "0"
)")));
    // The template uses one table, so data file 0 is the only one set.
    cr.setDataFile(0, file);
    const QString text = render();
    QStringList totals;
    for (const QString& l : lines(text))
        if (l.startsWith(QStringLiteral("Group total")) || l.startsWith(QStringLiteral("Rows")))
            totals << l.simplified();
    EXPECT_EQ(totals.join(u'|').toStdString(), "Group total 30|Group total 30|Group total 10|Group total 10|Group total 10|"
                                               "Group total 10|Group total 30|Group total 40|Group total 21|Rows 191")
        << text.toStdString();
}

} // namespace

namespace {

// A run of many products over both groups, the group heading marked to repeat on continued pages.
struct LongRun : ReportRender {
    double closing[2] = {0, 0}; // per group: Castings (products 3, 4), Fasteners (1, 2, 5)

    void SetUp() override
    {
        // The base SetUp builds the installation first. The rows below go into its year file.
        ReportRender::SetUp();
        db::Connection y = db::Connection::open(inst.year);
        db::Transaction t(y);
        for (int i = 0; i < 600; ++i) {
            const int product = 1 + i % 5;
            // One line of a year's size: wider than its column.
            const double cl = i == 17 ? 25041635626.75 : i * 1.5;
            closing[product == 3 || product == 4 ? 0 : 1] += cl;
            y.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, OpQty, RctQty, IsuQty, ClQty) VALUES (9, ?, 0, 0, 0, ?)"),
                   db::Params{product, cl});
        }
        ASSERT_TRUE(t.commit());
        QFile f(sample(QStringLiteral("rptStkRun.rpt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        // The sample template is edited so the group heading repeats on continued pages.
        text.replace(QStringLiteral("groupheader Grp"), QStringLiteral("groupheader Grp repeat"));
        stockRun(9);
        cr.setReportFileName(writeTemplate(QStringLiteral("rptLong.rpt"), text));
    }
};

TEST_F(LongRun, ContinuedPagesNameTheirGroupTotalsAndPagesAreRight)
{
    const QString text = render();
    const QStringList pages = text.split(u'\f');
    ASSERT_GT(pages.size(), 5);
    int groupTotals = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList ls = lines(pages[p]);
        EXPECT_EQ(indexOf(ls, QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())) >= 0, true) << p + 1;
        // The body starts below the heading's second rule: a group's heading first, and a group's
        // total never first.
        int body = indexOf(ls, QStringLiteral("Code      Product")) + 2;
        while (body < ls.size() && ls[body].trimmed().isEmpty())
            ++body;
        ASSERT_LT(body, ls.size());
        // A body starting with '=' (a rule line) is allowed; otherwise its first line must be a
        // group heading.
        if (!ls[body].startsWith(u'=')) {
            EXPECT_TRUE(ls[body].contains(QStringLiteral("Group : "))) << "page " << p + 1 << ": " << ls[body].toStdString();
        }
        EXPECT_FALSE(ls.value(body + 1).contains(QStringLiteral("Total "))) << "page " << p + 1;
        groupTotals += int(pages[p].count(QStringLiteral("Total Castings")) + pages[p].count(QStringLiteral("Total Fasteners")));
    }
    // Across all pages each group's total prints exactly once.
    EXPECT_EQ(groupTotals, 2);
    // Totals in full: the wide number takes the blanks beside its column.
    const QStringList ls = lines(text);
    const QString castings = ls[indexOf(ls, QStringLiteral("Total Castings"))];
    const QString fasteners = ls[indexOf(ls, QStringLiteral("Total Fasteners"))];
    const QString grand = ls[indexOf(ls, QStringLiteral("Grand Total"))];
    EXPECT_TRUE(castings.endsWith(text::formatNumber(closing[0], QStringLiteral("#,##0.000")))) << castings.toStdString();
    EXPECT_TRUE(fasteners.endsWith(text::formatNumber(closing[1], QStringLiteral("#,##0.000")))) << fasteners.toStdString();
    const QString total = text::formatNumber(closing[0] + closing[1], QStringLiteral("#,##0.000"));
    // The grand total is wider than 12 characters, so it must still end the line whole, preceded
    // by a blank.
    EXPECT_GT(total.size(), 12);
    EXPECT_TRUE(grand.endsWith(u' ' + total)) << grand.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 25,041,635,626.750")));

    // The word-processor file has the numbers whole too.
    const QString rtf = render(PrintFileType::WordProcessor, QStringLiteral("long.rtf"));
    EXPECT_TRUE(rtf.contains(total));
}

TEST_F(LongRun, CancelInEveryStageLeavesNoFile)
{
    // Stage names reported to the progress handler. Each pass cancels only when its stage comes
    // up, and seen proves that the stage was reported for every file type.
    const char* stages[] = {"Reading the data", "Arranging the report", "Writing the file"};
    for (PrintFileType type : {PrintFileType::Text, PrintFileType::WordProcessor, PrintFileType::Default}) {
        for (const char* stage : stages) {
            const QString name = inst.path(QStringLiteral("cancel.out"));
            QFile::remove(name);
            bool seen = false;
            cr.setProgressHandler([&](const QString& s, int, int) {
                if (s != QLatin1String(stage))
                    return true;
                seen = true;
                return false;
            });
            cr.setDestination(Destination::File);
            cr.setPrintFileType(type);
            cr.setPrintFileName(name);
            EXPECT_FALSE(cr.run()) << stage;
            EXPECT_TRUE(seen) << stage << " type " << int(type);
            EXPECT_TRUE(cr.lastRunCancelled()) << stage;
            EXPECT_FALSE(QFileInfo::exists(name)) << stage;
        }
    }
}

// Builds a Document by hand and renders it straight to plain text, without a template.
TEST(TextOutput, NumbersWiderThanTheirColumnAreNeverCut)
{
    Document doc;
    doc.gridWidth = 24;
    doc.pages.resize(1);
    auto cell = [](int start, int width, const char* text, bool number) {
        OutCell c;
        c.start = start;
        c.width = width;
        c.text = QString::fromUtf8(text);
        c.align = number ? Align::Right : Align::Left;
        c.number = number;
        return c;
    };
    auto line = [](std::vector<OutCell> cells) {
        OutLine l;
        l.cells = std::move(cells);
        return l;
    };
    // A number wider than its column widens that column on every line of the document; the columns
    // after it move along. Texts are cut to their columns.
    doc.pages[0].top.push_back(line({cell(0, 8, "Total", false), cell(8, 8, "1,234,567.50", true), cell(16, 8, "5.00", true)}));
    doc.pages[0].top.push_back(line({cell(0, 8, "Grand Totals", false), cell(8, 8, "2.00", true), cell(16, 8, "12,345,678.00", true)}));
    OutLine rule;
    rule.kind = OutLine::Rule;
    doc.pages[0].top.push_back(rule);
    const QStringList ls = toPlainText(doc).split(u'\n');
    EXPECT_EQ(ls[0].toStdString(), "Total    1,234,567.50          5.00");
    EXPECT_EQ(ls[1].toStdString(), "Grand To         2.00 12,345,678.00");
    // The grid of 24 grows by 5 for "1,234,567.50" (12 characters plus a blank, in a width of 8)
    // and by 6 for "12,345,678.00" (13 plus a blank), giving 35.
    EXPECT_EQ(ls[2].size(), 24 + 5 + 6);
}

// The check that every value stands whole: a text longer than its column, one too wide for its
// box on paper, and one that touches its neighbour in the text file are named; values with room
// pass.
TEST(CutValues, TextsCutTooWideOrTouchingAreNamed)
{
    Document doc;
    doc.gridWidth = 60;
    doc.pages.resize(1);
    auto cell = [](int start, int width, const char* text, Align align = Align::Left, bool number = false) {
        OutCell c;
        c.start = start;
        c.width = width;
        c.text = QString::fromUtf8(text);
        c.align = align;
        c.number = number;
        return c;
    };
    auto line = [](std::vector<OutCell> cells) {
        OutLine l;
        l.kind = OutLine::Cells;
        l.height = rowHeight(9);
        l.cells = std::move(cells);
        return l;
    };
    doc.pages[0].top.push_back(line({cell(0, 12, "15/05/2026"), cell(12, 10, "PV/ 1"), cell(22, 10, "12.50", Align::Right, true)}));
    // Every value fits its column with room to spare, so no value is named.
    EXPECT_EQ(CutValues(doc), QStringList());

    // "15/05/2026" fills its whole column of 10, and the next column starts at 10, leaving no
    // blank between them.
    doc.pages[0].top.push_back(line({cell(0, 10, "15/05/2026"), cell(10, 10, "PV/ 1")}));
    // The first text is 15 characters in a column of 8. "Sr" is right-aligned to end at 34, where
    // "Product" starts.
    doc.pages[0].top.push_back(line({cell(0, 8, "GEAR OIL-EP 220"), cell(30, 4, "Sr", Align::Right), cell(34, 10, "Product")}));
    // Six wide letters fit the text file's width of 6, but the test expects them reported as
    // shortened on paper.
    doc.pages[0].bottom.push_back(line({cell(40, 6, "WWWWWW")}));
    const QStringList cut = CutValues(doc);
    EXPECT_TRUE(cut.contains(QStringLiteral("page 1: \"15/05/2026\" runs into \"PV/ 1\" in the text file"))) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut.contains(QStringLiteral("page 1: \"GEAR OIL-EP 220\" is cut to its column of 8 in the text file")));
    EXPECT_TRUE(cut.contains(QStringLiteral("page 1: \"Sr\" runs into \"Product\" in the text file")));
    EXPECT_TRUE(cut.contains(QStringLiteral("page 1: \"WWWWWW\" is shortened on paper (column of 6)"))) << cut.join(u'\n').toStdString();
}

} // namespace
