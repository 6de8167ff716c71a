/*
 * Checks the report template reader: readTemplate parses template text into a Template and, on
 * failure, fills a TemplateError with a line and a message. Sample templates read from disk must
 * give the expected title, page, tables, joins, groups, subreports and band lines. Inline texts
 * pin down how tables get their data-file numbers and how the file type is read. A table of bad
 * texts fixes each error's line and message, and a last case checks that comments are cut only
 * outside quotes and fields. The first test reuses one Template for three reads, and its later
 * count checks rely on each read leaving only the new template's content.
 */
#include "fixture.h"

#include "platform/report/template.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened, so a
// missing sample reaches readTemplate as empty text and fails there with its own "lists no table"
// error.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(TemplateReader, ReadsTheSampleTemplates)
{
    Template t;
    TemplateError e;
    // The reader's own error text is streamed into the assertion message, so a sample that fails
    // to read shows where and why.
    ASSERT_TRUE(readTemplate(readFile(reporttest::sample(QStringLiteral("rptGDNReport.rpt"))), t, &e)) << e.toString().toStdString();
    EXPECT_EQ(t.title, QStringLiteral("Date Wise Register"));
    EXPECT_TRUE(t.page.landscape);
    ASSERT_EQ(t.main.tables.size(), 4u);
    EXPECT_EQ(t.main.tables[2].name, QStringLiteral("ActMst"));
    ASSERT_EQ(t.main.joins.size(), 3u);
    // The first join is an inner join and the second a left join.
    EXPECT_FALSE(t.main.joins[0].left);
    EXPECT_TRUE(t.main.joins[1].left);
    ASSERT_EQ(t.main.groups.size(), 1u);
    EXPECT_EQ(t.main.groups[0].footer.lines.size(), 2u); // the total row and a space
    EXPECT_EQ(t.gridWidth(), 124);
    // formula() gives a pointer that is null when no formula of that name exists, so this checks
    // that amount is defined in the sample.
    ASSERT_NE(t.main.formula(QStringLiteral("amount")), nullptr);

    ASSERT_TRUE(readTemplate(readFile(reporttest::sample(QStringLiteral("rptDocLines.rpt"))), t, &e)) << e.toString().toStdString();
    ASSERT_EQ(t.subreports.size(), 2u);
    EXPECT_EQ(t.subreports[0].name, QStringLiteral("Lines"));
    ASSERT_TRUE(t.subreports[0].linkField);
    EXPECT_EQ(t.subreports[0].linkMaster->table, QStringLiteral("SP"));
    // The second detail line is an insert line, and its subreportIndex of 0 refers to the first
    // entry of subreports, Lines.
    EXPECT_EQ(t.main.detail.lines[1].kind, BandLine::Insert);
    EXPECT_EQ(t.main.detail.lines[1].subreportIndex, 0);

    ASSERT_TRUE(readTemplate(readFile(reporttest::sample(QStringLiteral("rptStkRun.rpt"))), t, &e)) << e.toString().toStdString();
    EXPECT_EQ(t.main.from, 2);
    // A table reads the data file of its place in the list unless it names one.
    ASSERT_EQ(t.main.tables.size(), 4u);
    EXPECT_EQ(t.main.tables[2].file, 2);
    // The fourth table's 0 differs from its place in the list, 3, so it must come from a file
    // number the template names.
    EXPECT_EQ(t.main.tables[3].file, 0);
    // Without a FileType line, fileType stays empty rather than taking a default.
    EXPECT_FALSE(t.fileType.has_value());
}

TEST(TemplateReader, TablesNameTheirDataFileAndTheTemplateItsFileType)
{
    Template t;
    TemplateError e;
    // Keywords are matched regardless of case: FileType, FILE and file are all accepted, and the
    // word Word maps to FileType::WordProcessor.
    ASSERT_TRUE(readTemplate(QStringLiteral("FileType Word\n"
                                            "table TrnTmp\n"
                                            "table Cust = ActMst FILE 2\n"
                                            "table Supp = ActMst file 2\n"
                                            "table PrdMst\n"
                                            "join Cust on {Cust.ActId} = {TrnTmp.CustId}\n"
                                            "join Supp on {Supp.ActId} = {TrnTmp.ActId}\n"
                                            "join PrdMst on {PrdMst.PrdId} = {TrnTmp.PrdId}"),
                             t, &e))
        << e.toString().toStdString();
    ASSERT_EQ(t.main.tables.size(), 4u);
    // In "table Cust = ActMst", Cust is the name that fields and joins use, and realName keeps
    // ActMst.
    EXPECT_EQ(t.main.tables[1].realName, QStringLiteral("ActMst"));
    EXPECT_EQ(t.main.tables[0].file, 0);
    EXPECT_EQ(t.main.tables[1].file, 2);
    EXPECT_EQ(t.main.tables[2].file, 2);
    // PrdMst names no file, so it takes its own place in the list, 3, even though the two tables
    // before it named file 2.
    EXPECT_EQ(t.main.tables[3].file, 3);
    EXPECT_EQ(t.fileType, FileType::WordProcessor);
}

TEST(TemplateReader, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"bogus", 1, "unknown keyword 'bogus'"},
        {"table SP\nrow all: 1", 2, "must follow a band"},
        {"table SP\ntable SPDet\n", 0, "the table SPDet is not joined"},
        {"table SP\ncolumn A 10\ndetail\n  row B: 1", 4, "unknown column 'B'"},
        {"table SP\ndetail\n  row all: {XX.Y}", 3, "the table XX is not listed"},
        {"table SP\njoin SPDet on {SPDet.SPId} = {SP.SPId}", 2, "the table SPDet is not listed"},
        {"table SP\ntable D\ntable E\njoin D on {D.X} = {E.Y}\njoin E on {E.Y} = {SP.Z}", 0, "joined later"},
        {"table SP\ndetail\n  row all: sum(sum({SP.X}))", 3, "a total cannot contain another total"},
        {"table SP\ndetail\n  insert Nope", 3, "the subreport Nope is not defined"},
        {"table SP\nsubreport S\n table T\n", 0, "'end' is missing"},
        {"page B5", 1, "unknown paper size"},
        {"table SP\ndetail\n row all: 1 blink", 3, "unknown word 'blink'"},
        {"table SP\ngroupheader G", 2, "the group G is not defined"},
        {"table SP\ndetail\n row all: 'x", 3, "not closed"},
        {"table SP\nsort {SP.A} {SP.B} +", 2, "a field {Table.Field} is expected"},
        {"table SP\nsubreport S\ntable T\npageheader\nend", 4, "no page header"},
        {"table SP\nsubreport S\ntable T\nsubreport U", 4, "cannot hold another subreport"},
        {"table SP\nlink {SP.A} = {SP.B}", 2, "belongs to a subreport"},
        {"table SP\ncolumn A 10\ncolumn B 5\ndetail\n row B..A: 1", 5, "stands before"},
        {"table SP\ngroup G {SP.A}\ngroupheader G\ngroup H {SP.B}\nrow all: 1", 5, "must follow a band"},
        {"table SP\npageheader\ninsert X\nsubreport X\ntable T\nend", 3, "cannot stand in a page header"},
        {"table SP\nmargins 1 2", 2, "one margin or four"},
        {"table SP file", 1, "a data file number from 0 to 63 is expected"},
        {"table SP = Sp2 file 64", 1, "a data file number from 0 to 63 is expected"},
        {"table SP file 1.5", 1, "a whole number"},
        {"table SP file 1 2", 1, "nothing more is expected"},
        {"filetype xls", 1, "a file type (text, word or pdf) is expected"},
        {"table SP\nsubreport S\ntable T\nfiletype text", 4, "belongs to the main report"},
        {"", 0, "lists no table"},
    };
    // Each case gets a fresh Template and TemplateError, so nothing from one text carries into the
    // next.
    for (const Case& c : cases) {
        Template t;
        TemplateError e;
        EXPECT_FALSE(readTemplate(QString::fromUtf8(c.text), t, &e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text << " -> " << e.toString().toStdString();
        // Messages are matched by substring, so each case pins only the distinctive part of the
        // reader's wording.
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.message))) << c.text << " -> " << e.toString().toStdString();
    }
}

TEST(TemplateReader, CommentsStopOutsideQuotesAndFields)
{
    Template t;
    TemplateError e;
    // The # inside the double-quoted text stays part of it, while the ones after SP and after the
    // field start comments. The apostrophe inside the double quotes does not open a single-quoted
    // string.
    ASSERT_TRUE(readTemplate(QStringLiteral("table SP # the documents\ndetail\n row all: \"No. #1 of D'Souza\" & {SP.A} # note"), t, &e))
        << e.toString().toStdString();
    ASSERT_EQ(t.main.detail.lines.size(), 1u);
    const Cell& c = t.main.detail.lines[0].cells[0];
    // "row all:" gives the line a single cell marked wholeWidth.
    EXPECT_TRUE(c.wholeWidth);
    ASSERT_EQ(c.expr->args.size(), 2u);
    // The & expression has two arguments, and the first is the literal exactly as quoted, # and
    // apostrophe included.
    EXPECT_EQ(c.expr->args[0]->literal.text, QStringLiteral("No. #1 of D'Souza"));
}

} // namespace
