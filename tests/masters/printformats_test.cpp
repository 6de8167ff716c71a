// The print-format choices (save rules and the hand-over to the print dialog), the settings the
// print dialogs pass, and the fixed-width text fields.

#include "adjustments/adjustmentkinds.h"
#include "adjustments/openingstock.h"
#include "production/pdnkinds.h"
#include "core/globals.h"
#include "core/messages.h"
#include "masters/printformats.h"
#include "reports/common/printrequests.h"
#include "masters/textprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh testsupport::Session. SetUp adds three FrmtList rows for kind 166
// in the document-definition connection, then looks up the id of the RptGRN.rpt graphics row that
// the session already holds, so expectations can call it "std" whatever id it was given.
class PrintFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed session stops SetUp here, and Google Test then skips the test body, so no test
        // runs against a half-made session.
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // Kind 166 gets a second graphics format and two text formats to choose from.
        exec(s.docDef, "INSERT INTO FrmtList (FrmtListId, DocId, WinText, FrmtName, FrmtUsrName, FrmtDesc) VALUES "
                       "(901, 166, 'W', 'RptGRNWide.rpt', 'Wide', 'Landscape layout'), "
                       "(902, 166, 'T', 'GRN.txt', 'Plain', 'Dot matrix'), "
                       "(903, 166, 'T', 'GRN80.txt', 'Plain 80', '80 columns')");
        standard = s.docDef.scalar("SELECT FrmtListId FROM FrmtList WHERE DocId = 166 AND WinText = 'W' "
                                   "AND FrmtName = 'RptGRN.rpt'").toLongLong();
        // The session must already have this row; without it rows() could not tell the standard
        // format from the added ones.
        ASSERT_GT(standard, 0);
    }
    // Asserts that the statement returned a count of zero or more, and otherwise prints the SQL
    // with the error text. Being an ASSERT inside a helper, a failure ends only this helper and
    // the calling test goes on.
    static void exec(const db::Connection& cn, const char* sql, const db::Params& p = {})
    {
        db::Error e;
        ASSERT_GE(cn.exec(QString::fromLatin1(sql), p, &e), 0) << sql << ": " << e.description.toStdString();
    }
    // SavePrintFormat refuses to run outside its caller's transaction, as the last line of the
    // refusal test shows, so every save here goes through SaveInTransaction on the settings
    // connection with its message prefix.
    SaveResult save(const PrintFormatChoice& c)
    {
        return SaveInTransaction(s.settings, [&] { return SavePrintFormat(s.settings, s.docDef, c); },
                                 QStringLiteral("(Saving print format) "));
    }
    // The document name is given padded and in lower case, while the stored heading reads "GRN -
    // Vendor Return". The saves that use it still succeed, whereas "No such document" is refused.
    PrintFormatChoice choice(qint64 graphics, const QString& heading, qint64 text)
    {
        return {s.newId(), QStringLiteral("  grn - vendor return "), graphics, heading, text};
    }
    // The company's rows of kind 166: "kind:FrmtListId:FrmtName:FormListId:RptHdng".
    QStringList rows()
    {
        // OldId orders the lines: in the expectations 1 is the graphics row and 2 the text row.
        // PrnFrmtId breaks ties, so a second row with the same OldId would show up as an extra
        // line in a fixed place.
        QStringList out;
        for (const db::Row& r : s.settings.all("SELECT * FROM PrnFrmt WHERE NewID = ? AND DocId = 166 ORDER BY OldId, PrnFrmtId",
                                               {s.newId()}))
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(r.toInt("OldId"))
                       .arg(r.toInt("FrmtListId") == standard ? QStringLiteral("std") : r.text("FrmtListId"))
                       .arg(r.text("FrmtName"))
                       .arg(r.toInt("FormListId") > 0 ? "doc" : "none")
                       .arg(r.text("RptHdng"));
        return out;
    }

    testsupport::Session s;
    // Read by the tests to check which messages the calls raised; tests that count messages per
    // call clear it first.
    MessageCollector messages;
    // Zero until SetUp finds the standard row; rows() compares every FrmtListId against it.
    qint64 standard = 0;
};

// Before any save the company has only the standard graphics row. The 41-character heading is
// stored as its first 30 characters, "VENDOR RETURN NOTE FOR STORES " with the blank after STORES
// kept, so the cut is not trimmed. The text choice adds a second row with OldId 2 and an empty
// heading.
TEST_F(PrintFormatTest, SavingKeepsOneRowPerKindOfFormatAndCutsTheHeading)
{
    EXPECT_EQ(rows(), QStringList{"1:std:RptGRN.rpt:doc:GRN - Vendor Return"});

    const QString forty = QStringLiteral("VENDOR RETURN NOTE FOR STORES AND QUALITY"); // 41 characters
    ASSERT_TRUE(save(choice(901, forty, 902)).saved());
    EXPECT_EQ(rows(), (QStringList{"1:901:RptGRNWide.rpt:doc:" + forty.left(30), "2:902:GRN.txt:doc:"}));

    // Saved again with other choices: the same two rows change, none is added.
    ASSERT_TRUE(save(choice(standard, QStringLiteral("Returned goods"), 903)).saved());
    EXPECT_EQ(rows(), (QStringList{"1:std:RptGRN.rpt:doc:Returned goods", "2:903:GRN80.txt:doc:"}));
    // GetDocPrintFormat takes the kind and the OldId and returns the format name and the heading.
    // For the text row the heading is empty, although the choice carried one.
    EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 166, 2), (QStringList{"GRN80.txt", ""}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// Graphics format 0 leaves row 1 as it was, so the heading "ignored" is never stored, while text
// format 0 removes row 2. Asking for the missing text row then gives two empty strings and, unlike
// a missing graphics row further down, no message.
TEST_F(PrintFormatTest, NoTextFormatDeletesTheTextRowAndNoGraphicsFormatLeavesItsRow)
{
    ASSERT_TRUE(save(choice(standard, QStringLiteral("Returned goods"), 902)).saved());
    ASSERT_TRUE(save(choice(0, QStringLiteral("ignored"), 0)).saved());
    EXPECT_EQ(rows(), QStringList{"1:std:RptGRN.rpt:doc:Returned goods"});
    EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 166, 2), (QStringList{"", ""}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// An empty name and an unknown name are both refused, each with its own message in that order, and
// the stored rows stay as they were.
TEST_F(PrintFormatTest, SavingWithoutADocumentOrAnUnknownOneWritesNothing)
{
    const QStringList before = rows();
    PrintFormatChoice none = choice(901, QStringLiteral("x"), 902);
    none.documentName.clear();
    EXPECT_EQ(save(none).outcome, SaveResult::Refused);
    PrintFormatChoice unknown = none;
    unknown.documentName = QStringLiteral("No such document");
    EXPECT_EQ(save(unknown).outcome, SaveResult::Refused);
    EXPECT_EQ(messages.texts(), (QStringList{"Select one item form list ", "NO records"}));
    EXPECT_EQ(rows(), before);
    // Without its caller's transaction the save refuses.
    MessageCollector more;
    EXPECT_FALSE(SavePrintFormat(s.settings, s.docDef, choice(901, {}, 0)).saved());
}

// For graphics rows GetDocPrintFormat returns the name exactly as stored, not as the file is named
// on disk, as long as a file of that name in any case lies directly in the program folder.
TEST_F(PrintFormatTest, TheChosenTemplateMustBeAFileOfTheProgramFolder)
{
    // The installed template, found whatever the case of the stored name.
    exec(s.settings, "UPDATE PrnFrmt SET FrmtName = 'rptgrn.RPT', RptHdng = 'On loan' WHERE DocId = 167 AND OldId = 1");
    EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 167, 1), (QStringList{"rptgrn.RPT", "On loan"}));
    EXPECT_TRUE(messages.texts().isEmpty());

    // Three stored names that name no file of the program folder itself: one that is absent, one
    // through the parent folder and one in a subfolder written with a backslash.
    struct Case {
        const char* stored;
    } cases[] = {{"RptMissing.rpt"}, {"../RptGRN.rpt"}, {"sub\\RptGRN.rpt"}};
    for (const Case& c : cases) {
        // Cleared for each case so that the count below covers only this lookup.
        messages.clear();
        exec(s.settings, "UPDATE PrnFrmt SET FrmtName = ? WHERE DocId = 166 AND OldId = 1", {QString::fromLatin1(c.stored)});
        // The name comes back empty, but the stored heading is still returned.
        EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 166, 1), (QStringList{"", "GRN - Vendor Return"})) << c.stored;
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0],
                  (Message{QStringLiteral("The file %1 does not exists").arg(c.stored), MsgInformation,
                           QStringLiteral("Informative message")}));
    }

    // A kind without a row: the message with an empty name, and two empty texts.
    messages.clear();
    EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 85, 1), (QStringList{"", ""}));
    EXPECT_EQ(messages.texts(), QStringList{"The file  does not exists"});
    // The text format keeps a name whose file is not there.
    messages.clear();
    // A text row with OldId 2 for a file that does not exist; text rows are not checked against
    // the folder.
    exec(s.settings, "INSERT INTO PrnFrmt (PrnFrmtId, NewID, OldId, DocId, FrmtName) VALUES (900, ?, 2, 166, 'GRN.txt')",
         {s.newId()});
    EXPECT_EQ(GetDocPrintFormat(OpenBooks(), 166, 2), (QStringList{"GRN.txt", ""}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// StockDocumentReport puts the report file under gAppPath with a backslash, selects by the
// document id (here 42) and passes the company globals as formulas numbered 1 to 11. With the
// second phone cleared, formula 7 still carries the separator: "020-2712 4455", then " / ", then
// nothing. The company name goes into formula 1 exactly as set.
TEST_F(PrintFormatTest, DocumentPrintSettingsCarryTheCompanyAsData)
{
    gCompName = QStringLiteral("D'Souza & Sons");
    gCompPhone = QStringLiteral("020-2712 4455");
    gCompPhone2.clear();
    gSstNo = QStringLiteral("27650418823V");
    gCstNo = QStringLiteral("27650418823C");
    const ReportRequest r = StockDocumentReport(OpenBooks(), 42, QStringLiteral("RptGRN.rpt"), QStringLiteral("Returned goods"));
    EXPECT_EQ(r.reportFile, gAppPath + "\\RptGRN.rpt");
    EXPECT_EQ(r.selectionFormula, "{Sp.SPId} = 42 and {SP.SPId} = {SPDet.SPId}");
    EXPECT_EQ(r.formulas.value(1), "CompName= 'D'Souza & Sons'");
    EXPECT_EQ(r.formulas.value(6), "CompState= '" + gCompState + "'");
    EXPECT_EQ(r.formulas.value(7), "CompPhone='020-2712 4455 / '");
    EXPECT_EQ(r.formulas.value(8), "LST='27650418823V'");
    EXPECT_EQ(r.formulas.value(9), "CST='27650418823C'");
    EXPECT_EQ(r.formulas.value(10), "RIW = ' only'");
    EXPECT_EQ(r.formulas.value(11), "RptHdng = 'Returned goods'");
    EXPECT_EQ(r.formulas.size(), 11);
    // Seven data files for this document: two from the year database and five from the masters.
    // The production kind's hand-over, passed as the last argument below, gives four instead.
    EXPECT_EQ(r.dataFiles.values(), (QStringList{strYearDb, strYearDb, strMasterDb, strMasterDb, strMasterDb,
                                                 strMasterDb, strMasterDb}));
    EXPECT_EQ(StockDocumentReport(OpenBooks(), 1, QStringLiteral("RptPdn.rpt"), {}, productionKind(179)->print.report).dataFiles.values(),
              (QStringList{strYearDb, strYearDb, strMasterDb, strMasterDb}));
}

// StockReport tells through its return value whether the hand-over named a report, and fills r
// when it did.
TEST_F(PrintFormatTest, StockAndMasterListSettings)
{
    ReportRequest r;
    ASSERT_TRUE(StockReport(OpenBooks(), OpeningStockPrint(), 7, r));
    EXPECT_EQ(r.reportFile, gAppPath + "\\RptOpStk.rpt");
    // The opening-stock report selects by kind 85 and does not use the id 7 passed to it. Shortage
    // and excess select by that id.
    EXPECT_EQ(r.selectionFormula, "{OpStk.DocId} = 85");
    EXPECT_EQ(r.formulas.keys(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.dataFiles.values(), (QStringList{strMasterDb, strYearDb, strMasterDb}));
    // Kinds 82 and 83 share one report file and one selection and differ only in the heading of
    // formula 6, which matches the caption checked below.
    for (int kind : {82, 83}) {
        ASSERT_TRUE(StockReport(OpenBooks(), (kind == 82 ? shortageKind() : excessKind()).print.report, 7, r));
        EXPECT_EQ(r.reportFile, gAppPath + "\\RptShortStk.rpt");
        EXPECT_EQ(r.selectionFormula, "{SF1.SF1Id} = 7");
        EXPECT_EQ(r.formulas.value(6), kind == 82 ? "RptHdng='Shortage Of Stock'" : "RptHdng='Excess Of Stock'");
        EXPECT_EQ(r.dataFiles.values(), (QStringList{strYearDb, strYearDb, strMasterDb, strMasterDb}));
    }
    EXPECT_FALSE(StockReport(OpenBooks(), PrintHandover{}, 7, r));
    EXPECT_EQ(excessKind().print.report.caption, "Excess Of Stock");
    EXPECT_EQ(PrintHandover{}.caption, "");

    gCompAdd1 = QStringLiteral("Plot 4");
    gCompAdd2 = QStringLiteral("Bhosari");
    gCompCity = QStringLiteral("Pune");
    gCompPin = QStringLiteral("411026");
    // A copy of the books set to company 3 shows that the product list filters all three of its
    // tables by that company id.
    Books company3 = OpenBooks();
    company3.newId = 3;
    r = ProductListReport(company3);
    EXPECT_EQ(r.selectionFormula, "{PrdGrpMn.NewId} = 3 And {PrdGrpMst.NewId} = 3 And {PrdMst.NewId} = 3");
    EXPECT_EQ(r.formulas.keys(), (QList<int>{1, 2, 4}));
    // Address joins the two address lines with ", " and City joins the city and PIN with " - ";
    // formula 3 is not set.
    EXPECT_EQ(r.formulas.value(2), "Address= 'Plot 4, Bhosari'");
    EXPECT_EQ(r.formulas.value(4), "City= 'Pune - 411026'");
    EXPECT_EQ(r.dataFiles.values(), (QStringList{strMasterDb, strMasterDb, strMasterDb}));
    // The unit list has no selection formula and one masters data file.
    r = UnitListReport(OpenBooks());
    EXPECT_EQ(r.selectionFormula, "");
    EXPECT_EQ(r.formulas.value(5), "CompPin= '411026'");
    EXPECT_EQ(r.dataFiles.values(), QStringList{strMasterDb});
}

// PadRight appends the fill once for each missing character, so a fill longer than one character
// overshoots. Width 6 with "ab" leaves 4 missing, and four copies of "-=" add 8 characters, 10 in
// all. A text longer than the width is cut to it.
TEST(TextPrintTest, PadRight)
{
    struct Case {
        int width;
        const char* text;
        const char* fill;
        const char* result;
    } cases[] = {
        {10, "12.5", " ", "12.5      "},
        {2, "12.5", " ", "12"},
        {6, "ab", "-=", "ab-=-=-=-="}, // the fill repeated four times: 10 characters
        {4, "abcd", " ", "abcd"},
        {3, "", ".", "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadRight(c.width, QString::fromLatin1(c.text), QString::fromLatin1(c.fill)), QString::fromLatin1(c.result))
            << c.width << " " << c.text;
}

// AlignText takes the text by reference and cuts it to the width before aligning. 0, 1 and 2 align
// left, right and centre. For centre each side gets (width - length) / 2 blanks by integer
// division: width 10 with "abc" gives 3 and 3, so 9 characters, while "abcd" gives 3 and 3 for the
// full 10.
TEST(TextPrintTest, AlignText)
{
    struct Case {
        int width;
        const char* text;
        long align;
        const char* result;
        const char* textAfter;
    } cases[] = {
        {10, "abc", 2, "   abc   ", "abc"},   // 9 characters: the odd blank is lost
        {10, "abcd", 2, "   abcd   ", "abcd"},
        {3, "abcdef", 0, "abc", "abc"},       // the caller's text is cut too
        {5, "", 1, "     ", ""},
        {6, "ab", 0, "ab    ", "ab"},
        {6, "ab", 1, "    ab", "ab"},
    };
    // Made before the loop so it sees every message the valid cases raise, which must be none.
    MessageCollector messages;
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(AlignText(c.width, text, c.align), QString::fromLatin1(c.result)) << c.width << " " << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.textAfter));
    }
    EXPECT_TRUE(messages.texts().isEmpty());

    // An unknown alignment, 3, returns an empty string with one critical message, yet the caller's
    // text has already been cut to 4 characters.
    QString text = QStringLiteral("abcdef");
    EXPECT_EQ(AlignText(4, text, 3), QString());
    EXPECT_EQ(text, "abcd");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0], (Message{QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"),
                                               MsgCritical, QStringLiteral("Error")}));
}

} // namespace
