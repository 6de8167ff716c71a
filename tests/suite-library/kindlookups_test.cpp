// Kind facts, form and print settings, link sources and the excise opening.

#include "suite-library/kindlookups.h"

#include "rows.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

TEST(KindLookups, KindFacts)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    // Clears the table so the four rows below are the only ones, in a known order.
    inst.docDef.exec(QStringLiteral("DELETE FROM DocIdDef"));
    addRow(inst.docDef, "DocIdDef", {{"DocId", 5}, {"ERPDocType", "1"}, {"DocType", "SI"}, {"DocName", " Sales Bill "}, {"ERPMdlName", "SAL"}, {"MdlId", 2}});
    addRow(inst.docDef, "DocIdDef", {{"DocId", 5}, {"ERPDocType", "2"}, {"DocType", "SO"}, {"DocName", "Sales Order"}, {"ERPMdlName", "ORD"}, {"MdlId", 2}});
    addRow(inst.docDef, "DocIdDef", {{"DocId", 7}, {"ERPDocType", "1"}, {"DocType", "si "}, {"DocName", "Cash Sale"}, {"MdlId", 3}});
    addRow(inst.docDef, "DocIdDef", {{"DocId", 1}, {"ERPDocType", "1"}, {"DocType", "PI"}, {"DocName", "Purchase"}, {"MdlId", 2}});

    EXPECT_EQ(GetERPDocType(), QStringLiteral("1"));
    // The type " 2 " is trimmed and picks the second row of kind 5, whose module name is ORD.
    EXPECT_EQ(GetERPMdlName(books, 5, QStringLiteral(" 2 ")), QStringLiteral("ORD"));
    // Kind 7 exists but has no module name, and kind 9 has no row; both give an empty string.
    EXPECT_EQ(GetERPMdlName(books, 7, QStringLiteral("1")), QString());
    EXPECT_EQ(GetERPMdlName(books, 9, QStringLiteral("1")), QString());
    // " Sales Bill " matches "sales bill" regardless of case and the surrounding spaces, and the
    // module id must match too.
    EXPECT_EQ(GetDocIdByName(books, QStringLiteral("sales bill"), 2), 5);
    // Cash Sale exists, but under module 3, so asking for module 2 gives 0.
    EXPECT_EQ(GetDocIdByName(books, QStringLiteral("Cash Sale"), 2), 0); // another module
    // "si " counts as SI, so the ids come back in row order as 5, 7, 1; kind 5's SO row is left
    // out, and a list that matches nothing gives an empty string.
    EXPECT_EQ(GetDocIdList(books, QStringLiteral("'SI','PI'")), QStringLiteral("5,7,1"));
    EXPECT_EQ(GetDocIdList(books, QStringLiteral("'PI'")), QStringLiteral("1"));
    EXPECT_EQ(GetDocIdList(books, QStringLiteral("'XX'")), QString());
}

TEST(KindLookups, FormAndPrintSettings)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    // The stored type "1 " still matches the given types "1" and " 1".
    addRow(inst.settings, "FormSet", {{"NewId", 1}, {"ERPDocType", "1 "}, {"DocId", 5}, {"AutoDocNo", "Y"}, {"DiscType", "2"}});
    // Kind 1 gives AutoDocNo, kinds 2 and 3 both give DiscType, and kind 4 gives nothing; a
    // different NewId, type or DocId matches no row, which gives an empty string.
    const struct { int newId; const char* type; int docId; const char* kind; const char* value; } cases[] = {
        {1, "1", 5, "1", "Y"}, {1, " 1", 5, " 2 ", "2"}, {1, "1", 5, "3", "2"}, {1, "1", 5, "4", ""},
        {2, "1", 5, "1", ""},  {1, "2", 5, "1", ""},    {1, "1", 6, "1", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFormSetValue(books, c.newId, QString::fromLatin1(c.type), c.docId, QString::fromLatin1(c.kind)),
                  QString::fromLatin1(c.value))
            << c.newId << c.type << c.docId << c.kind;

    inst.settings.exec(QStringLiteral("DELETE FROM PrintSet"));
    addRow(inst.settings, "PrintSet", {{"NewId", 1}, {"Pprsize", 9}});
    EXPECT_EQ(GetPaperSize(books, 1), 9);
    // No PrintSet row for NewId 2, so the paper size is 0.
    EXPECT_EQ(GetPaperSize(books, 2), 0);

    inst.settings.exec(QStringLiteral("DELETE FROM PrnFrmt"));
    addRow(inst.settings, "PrnFrmt", {{"NewID", 1}, {"OldId", 1}, {"DocId", 5}, {"ERPDocType", "1"}, {"FrmtName", "bill.rpt"}, {"RptHdng", "TAX INVOICE"}});
    addRow(inst.settings, "PrnFrmt", {{"NewID", 1}, {"OldId", 2}, {"DocId", 5}, {"ERPDocType", "1"}, {"FrmtName", "bill.txt"}, {"RptHdng", "BILL"}});
    addRow(inst.settings, "PrnFrmt", {{"NewID", 1}, {"OldId", 1}, {"DocId", 5}, {"ERPDocType", "2"}, {"FrmtName", "order.rpt"}, {"RptHdng", "ORDER"}});
    using Format = std::array<QString, 3>;
    // The row exists but bill.rpt is not yet on disk, so the file name comes back empty and only
    // the heading is returned.
    EXPECT_EQ(GetDocPrintFormatV1(books, 5, 1, 1), (Format{QString(), QStringLiteral("TAX INVOICE"), QString()})); // no file
    // The second argument picks OldId 2's row: bill.txt is returned although no such file was
    // written.
    EXPECT_EQ(GetDocPrintFormatV1(books, 5, 2, 1), (Format{QStringLiteral("bill.txt"), QStringLiteral("BILL"), QString()}));
    QFile file(inst.path(QStringLiteral("bill.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Once an empty bill.rpt exists at the installation path, the same lookup returns its name.
    EXPECT_EQ(GetDocPrintFormatV1(books, 5, 1, 1), (Format{QStringLiteral("bill.rpt"), QStringLiteral("TAX INVOICE"), QString()}));
    // Type 3 has no row, so all three strings are empty.
    EXPECT_EQ(GetDocPrintFormatV1(books, 5, 1, 3), Format{});
}

// Order 100 (type 2) published offer 1; challan 200 drew from it and published offer 2; bill 300
// drew from the challan; bill 400 drew from order 500, which published offer 3 and was drawn from nothing.
TEST(KindLookups, LinkSourcesWalkBack)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    const db::Connection& cn = inst.year;
    addRow(cn, "LnkNew1", {{"LnkNew1Id", 1}, {"AgQDefId", 7}, {"DocType", "2"}, {"TrnId", 100}});
    addRow(cn, "LnkNew2", {{"LnkNew1Id", 1}, {"PrdId", 11}, {"SrNo", 1}});
    addRow(cn, "LnkNew2", {{"LnkNew1Id", 1}, {"PrdId", 12}, {"SrNo", 2}});
    addRow(cn, "LnkTrn1", {{"LnkTrn1Id", 1}, {"TrnId", 200}, {"DocType", "1"}});
    addRow(cn, "LnkTrn2", {{"LnkTrn2Id", 1}, {"LnkTrn1Id", 1}, {"AgQDefId", 7}, {"DocType", "2"}, {"TrnId", 100}});
    addRow(cn, "LnkTrn3", {{"LnkTrn2Id", 1}, {"LnkTrn1Id", 1}, {"PrdId", 12}});
    addRow(cn, "LnkNew1", {{"LnkNew1Id", 2}, {"AgQDefId", 8}, {"DocType", "1"}, {"TrnId", 200}});
    addRow(cn, "LnkNew2", {{"LnkNew1Id", 2}, {"PrdId", 12}, {"SrNo", 4}});
    addRow(cn, "LnkTrn1", {{"LnkTrn1Id", 2}, {"TrnId", 300}, {"DocType", "1"}});
    addRow(cn, "LnkTrn2", {{"LnkTrn2Id", 2}, {"LnkTrn1Id", 2}, {"AgQDefId", 8}, {"DocType", "1"}, {"TrnId", 200}});
    addRow(cn, "LnkTrn3", {{"LnkTrn2Id", 2}, {"LnkTrn1Id", 2}, {"PrdId", 12}});
    addRow(cn, "LnkNew1", {{"LnkNew1Id", 3}, {"AgQDefId", 7}, {"DocType", "2"}, {"TrnId", 500}});
    addRow(cn, "LnkTrn1", {{"LnkTrn1Id", 3}, {"TrnId", 400}, {"DocType", "1"}});
    addRow(cn, "LnkTrn2", {{"LnkTrn2Id", 3}, {"LnkTrn1Id", 3}, {"AgQDefId", 7}, {"DocType", "2"}, {"TrnId", 500}});

    const QString one = QStringLiteral("1");
    // Traced from the rows: bill 300 gives nothing at levels 0 and 1, offer 2 at level 2 and offer
    // 1 at levels 3 and 4; challan 200 gives offer 1 at level 2; order 100 gives 0, since it was
    // drawn from nothing; bill 400 gives offer 3 at level 3; the unknown 999 gives 0.
    const struct { int level; qint64 trnId; qint64 offer; } cases[] = {
        {0, 300, 0}, {1, 300, 0}, {2, 300, 2}, {3, 300, 1}, {4, 300, 1}, {2, 200, 1}, {2, 100, 0}, {3, 400, 3}, {2, 999, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetLinkSourceId(books, c.level, c.trnId, one), c.offer) << c.level << ' ' << c.trnId;
    EXPECT_EQ(GetLinkSourceId(books, 2, 300, QStringLiteral("2")), 0); // another type
    EXPECT_EQ(GetLinkSourceSrNo(books, 2, 12, 300, one), 4);
    EXPECT_EQ(GetLinkSourceSrNo(books, 3, 12, 300, one), 2);
    EXPECT_EQ(GetLinkSourceSrNo(books, 3, 11, 300, one), 0); // not a line of the bill
    // Bill 400 has no product lines recorded, so no serial number is found.
    EXPECT_EQ(GetLinkSourceSrNo(books, 2, 12, 400, one), 0); // the order's line was not drawn
}

TEST(KindLookups, ExciseOpeningFromTheOpeningDay)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    const db::Connection& cn = inst.year;
    const QString from = books.yearFrom.toString(Qt::ISODate);
    auto ex1 = [&](int kind, const QString& date, double ex, double et, const char* isPay, int newId = 1) {
        addRow(cn, "EX1", {{"NewID", newId}, {"OldId", 1}, {"ExDocId", kind}, {"ExDocDate", date}, {"ExAmt", ex}, {"ETAmt", et}, {"IsPay", isPay}});
    };
    // Every row is dated relative to the year's first day, so the expected sums do not depend on
    // the installation's year.
    const QDate d = books.yearFrom;
    ex1(165, from, 10, 1, "1");                               // on the first day
    ex1(165, d.addDays(5).toString(Qt::ISODate), 20, 2, "1");
    ex1(165, d.addDays(6).toString(Qt::ISODate), 400, 40, "0"); // not paid
    ex1(170, d.addDays(7).toString(Qt::ISODate), 3, 0.5, "0");
    ex1(225, d.addDays(7).toString(Qt::ISODate), 500, 50, "1"); // another kind
    ex1(165, d.addDays(8).toString(Qt::ISODate), 7, 0.7, "1");  // on the date itself
    ex1(170, d.addDays(2).toString(Qt::ISODate), 900, 90, "1", 2); // another company

    const QDate at = d.addDays(8);
    // Only the rows before the date count: the paid kind 165 rows on days 0 and 5 subtract 10 and
    // 20, and the kind 170 row adds 3. The unpaid, kind 225, same-day and other-company rows are
    // left out.
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral("EX")), -10 - 20 + 3);
    // The kind " et " is trimmed and matched regardless of case, and sums ETAmt instead: -1 - 2 +
    // 0.5.
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral(" et ")), -1 - 2 + 0.5);
    // An unknown kind sums nothing, so the result is 0.
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral("HE")), 0);

    addRow(cn, "ExOpBal", {{"NewID", 1}, {"OldId", 1}, {"ExAmt", 1000.0}, {"ETAmt", 100.0}, {"OpDate", d.addDays(5).toString(Qt::ISODate)}});
    addRow(cn, "ExOpBal", {{"NewID", 1}, {"OldId", 2}, {"ExAmt", 5.0}, {"ETAmt", 5.0}, {"OpDate", from}});
    // The opening row dated day 5 is used, not the first-day row of 5, and the day 0 movement
    // drops out, so the result is 1000 - 20 + 3.
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral("EX")), 1000 - 20 + 3);
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral("ET")), 100 - 2 + 0.5);
    EXPECT_DOUBLE_EQ(GetExciseOpeningBalance(books, at, QStringLiteral("X")), 0);
}

} // namespace
