// Party figures by class of kinds, the last sale text, and targets.

#include "suite-library/partyfigures.h"
#include "suite-library/excisebalances.h"

#include "core/messages.h"
#include "rows.h"
#include "support/fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

// Writes one document as an SP header plus a single SPDet line, so its value is qty times rate for
// that line. The party goes into both Act1Id and CNTId, DocNo repeats spId, and NewID is always 1.
// The defaults put the row in OldId 1, with an empty prefix, for product 7.
void line(const db::Connection& cn, qint64 spId, int docId, const char* date, qint64 party, double qty, double rate,
          int oldId = 1, const char* pref = "", qint64 prdId = 7)
{
    addRow(cn, "SP", {{"SPId", spId}, {"NewID", 1}, {"OldId", oldId}, {"DocId", docId}, {"DocDate", date}, {"Act1Id", party},
                      {"CNTId", party}, {"DocPref", pref}, {"DocNo", spId}});
    addRow(cn, "SPDet", {{"SPId", spId}, {"PrdId", prdId}, {"Qty", qty}, {"Rate", rate}});
}

TEST(PartyFigures, ValueAndQuantityByClass)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const db::Connection& cn = inst.year;
    // Party 3, product 7, OldId 1 and dates in May are what the figures below should count; rows 6
    // to 9 each differ from that in exactly one respect, so each of them checks one filter.
    line(cn, 1, 165, "2024-05-01", 3, 2, 10);   // sale
    line(cn, 2, 142, "2024-05-02", 3, 1, 5);    // in sales and sales returns
    line(cn, 3, 1, "2024-05-03", 3, 4, 2);      // purchase
    line(cn, 4, 12, "2024-05-04", 3, 1, 3);     // purchase return
    line(cn, 5, 5, "2024-05-05", 3, 3, 1);      // sale, and the class of its own
    line(cn, 6, 165, "2024-06-01", 3, 100, 1);  // after the period
    line(cn, 7, 165, "2024-05-01", 4, 100, 1);  // another party
    line(cn, 8, 165, "2024-05-01", 3, 100, 1, 2); // another year
    line(cn, 9, 165, "2024-05-01", 3, 100, 1, 1, "", 8); // another product
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    // Each value is qty times rate summed per class. Class 1 gathers kinds 165 (2 x 10 = 20), 142
    // (1 x 5 = 5) and 5 (3 x 1 = 3), giving 28 and quantity 6. Class 2 is kind 1 (4 x 2 = 8),
    // class 3 is kind 142 alone, class 4 is kind 12 and class 5 is kind 5. Classes 0 and 6 match
    // no kind and give 0.
    const struct { int cls; double value, qty; } cases[] = {
        {1, 20 + 5 + 3, 2 + 1 + 3}, {2, 8, 4}, {3, 5, 1}, {4, 3, 1}, {5, 3, 3}, {0, 0, 0}, {6, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GetPartyProductValue(cn, 3, 7, 1, 1, from, to, c.cls), c.value) << c.cls;
        EXPECT_DOUBLE_EQ(GetPartyProductQty(cn, 3, 7, 1, 1, from, to, c.cls), c.qty) << c.cls;
    }
    // With from after to, no date can lie in the period, so the sum comes back as 0.
    EXPECT_DOUBLE_EQ(GetPartyProductValue(cn, 3, 7, 1, 1, to, from, 1), 0); // a reversed period
}

TEST(PartyFigures, LastSaleText)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    // The product name in the text comes from PrdMst in the masters database, while the sales rows
    // live in the year database.
    addRow(inst.masters, "PrdMst", {{"PrdId", 7}, {"NewID", 1}, {"PrdName", "Brass Rod"}});
    // Before any sale exists, the routine returns its fixed not-found sentence rather than an
    // empty string.
    EXPECT_EQ(GetLastSaleText(books, 7, 3, {2024, 5, 31}), QStringLiteral("Not found last sales of this product to this party."));
    // The prefix " A " is stored with spaces and is expected trimmed and joined directly to DocNo,
    // as "A1".
    line(inst.year, 1, 93, "2024-05-01", 3, 2, 10.5, 1, " A ");
    line(inst.year, 2, 93, "2024-05-03", 3, 4, 12);
    // Both rows fall on May 4, after the May 3 sale, yet neither may be taken as the last sale:
    // one is the wrong kind and the other the wrong year.
    line(inst.year, 3, 165, "2024-05-04", 3, 9, 9);   // not a sale of kind 93
    line(inst.year, 4, 93, "2024-05-04", 3, 9, 9, 2); // another year
    // Up to May 2 only the May 1 sale qualifies. Rate 10.5 prints as "10.5" and the date prints as
    // dd-MMM-yyyy.
    EXPECT_EQ(GetLastSaleText(books, 7, 3, {2024, 5, 2}),
              QStringLiteral("Last sales of Brass Rod Qty: 2, Rate: 10.5, Doc.No.A1, Date: 01-May-2024"));
    // Up to May 31 the latest qualifying sale is the one of May 3. Its empty prefix leaves just
    // the number, and rate 12 prints without decimals.
    EXPECT_EQ(GetLastSaleText(books, 7, 3, {2024, 5, 31}),
              QStringLiteral("Last sales of Brass Rod Qty: 4, Rate: 12, Doc.No.2, Date: 03-May-2024"));
    // Party 4 has no kind 93 sale, so the not-found text comes back even though party 3 has some.
    EXPECT_EQ(GetLastSaleText(books, 7, 4, {2024, 5, 31}), QStringLiteral("Not found last sales of this product to this party."));
}

TEST(PartyFigures, TargetsWithinThePeriod)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const db::Connection& cn = inst.masters;
    // Adds one Target row to the masters database. A row with zeros in the product columns is
    // counted by the party-wide lookups below, but not when a product match is asked for.
    auto target = [&](const char* from, const char* to, qint64 act, qint64 grp, qint64 prd, qint64 prdGrp, qint64 mn, double v) {
        addRow(cn, "Target", {{"FrDt", from}, {"ToDt", to}, {"ActId", act}, {"ActGrpId", grp}, {"PrdId", prd},
                              {"PrdGrpId", prdGrp}, {"PrdGrpMnId", mn}, {"TrgtVal", v}});
    };
    target("2024-04-01", "2024-04-30", 3, 9, 0, 0, 0, 100);
    target("2024-05-01", "2024-05-31", 3, 9, 7, 2, 1, 20);
    target("2024-05-01", "2024-05-31", 3, 9, 8, 2, 1, 4);
    target("2024-03-15", "2024-04-15", 3, 9, 0, 0, 0, 1000); // begins before the period
    target("2024-05-01", "2024-06-15", 3, 9, 0, 0, 0, 2000); // ends after it
    target("2024-04-01", "2024-04-30", 5, 9, 0, 0, 0, 300);
    const QDate from(2024, 4, 1), to(2024, 5, 31);
    // Only targets lying wholly inside April 1 to May 31 count, so the 1000 and 2000 rows never
    // add. Party mode 1 matches ActId (3: 100 + 20 + 4 = 124) and mode 2 matches ActGrpId (9: plus
    // party 5's 300 gives 424). Product mode 1 matches PrdId, mode 2 PrdGrpId (20 + 4) and mode 3
    // PrdGrpMnId. Party mode 3 and product mode 4 both give 0.
    const struct { qint64 id; int party, product; qint64 prd; double value; } cases[] = {
        {3, 1, 0, 0, 124}, {9, 2, 0, 0, 424}, {3, 1, 1, 7, 20}, {3, 1, 2, 2, 24}, {9, 2, 3, 1, 24}, {3, 1, 1, 9, 0},
        {3, 3, 0, 0, 0},   {3, 1, 4, 7, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetTarget(cn, from, to, c.id, c.party, c.product, c.prd), c.value)
            << c.id << ' ' << c.party << ' ' << c.product;
    // Swapping the ends leaves no target inside the period, so the result is 0.
    EXPECT_DOUBLE_EQ(GetTarget(cn, to, from, 3, 1, 0, 0), 0);
}

TEST(ExciseBalances, RegisterAndCurrentAccountBeforeTheDate)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    const db::Connection& cn = inst.year;
    // Writes one EX1 row of the given kind, carrying its ExAmt, ETAmt and HEAmt, always for OldId
    // 1.
    auto ex1 = [&](int kind, const char* date, double ex, double et, double he, int newId = 1) {
        addRow(cn, "EX1", {{"NewID", newId}, {"OldId", 1}, {"ExDocId", kind}, {"ExDocDate", date}, {"ExAmt", ex}, {"ETAmt", et}, {"HEAmt", he}});
    };
    const QDate at(2024, 5, 10);
    // With no EX1 rows, every duty number reads 0, including 0 and 4, which match no amount
    // column.
    for (int duty : {0, 1, 2, 3, 4})
        EXPECT_DOUBLE_EQ(GetExciseOpeningBal(books, duty, at), 0) << duty;
    ex1(226, "2024-05-01", 10, 2, 1);
    // Kind 226 subtracts: its ExAmt of 10 on May 1 leaves duty 1 at -10.
    EXPECT_DOUBLE_EQ(GetExciseOpeningBal(books, 1, at), -10); // returns alone: negative
    ex1(225, "2024-05-09", 100, 20, 10);
    ex1(225, "2024-05-10", 1000, 200, 100); // on the date
    ex1(165, "2024-05-02", 7, 7, 7);
    ex1(170, "2024-05-02", 7, 7, 7);
    ex1(225, "2024-05-02", 5000, 5000, 5000, 2); // another company
    // Kind 225 adds and kind 226 subtracts, counting only rows dated before May 10: duty 1 is 100
    // - 10 = 90, duty 2 is 20 - 2 = 18 and duty 3 is 10 - 1 = 9. The May 10 row, kinds 165 and
    // 170, and the NewID 2 row are all left out.
    const double ex1Cases[] = {0, 90, 18, 9, 0};
    for (int duty = 0; duty <= 4; ++duty)
        EXPECT_DOUBLE_EQ(GetExciseOpeningBal(books, duty, at), ex1Cases[duty]) << duty;

    // The PLA balance is debit minus credit for each duty: 50 - 20 = 30, 5 - 1 = 4 and 2 - 3 = -1.
    addRow(cn, "PLA", {{"NewID", 1}, {"OldId", 1}, {"PLADate", "2024-05-01"}, {"DrAmtEX", 50.0}, {"CrAmtEX", 20.0},
                       {"DrAmtET", 5.0}, {"CrAmtET", 1.0}, {"DrAmtHE", 2.0}, {"CrAmtHE", 3.0}});
    // Dated on the day itself, so it is not counted, just like the EX1 row of May 10.
    addRow(cn, "PLA", {{"NewID", 1}, {"OldId", 1}, {"PLADate", "2024-05-10"}, {"DrAmtEX", 500.0}});
    // Carries OldId 2, so it stays out of the balance.
    addRow(cn, "PLA", {{"NewID", 1}, {"OldId", 2}, {"PLADate", "2024-05-01"}, {"DrAmtEX", 500.0}});
    const double plaCases[] = {0, 30, 4, -1, 0};
    for (int duty = 0; duty <= 4; ++duty)
        EXPECT_DOUBLE_EQ(GetPLAOpeningBal(books, duty, at), plaCases[duty]) << duty;
}

// A figure that cannot be read shows the routine's own box with its words or tag, and counts 0.
TEST(PartyFiguresAndExcise, AFailedReadShowsTheRoutinesOwnBox)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    // Renaming the tables makes every read fail with SQLite's "no such table" error, while the
    // rest of the installation stays usable.
    for (const char* table : {"SPDet", "EX1", "PLA"})
        inst.year.exec(QStringLiteral("ALTER TABLE %1 RENAME TO Gone%1").arg(QLatin1String(table)));
    inst.masters.exec(QStringLiteral("ALTER TABLE Target RENAME TO GoneTarget"));
    const QDate from(2024, 4, 1), to(2025, 3, 31);
    MessageCollector messages;
    // Each case pairs a figure with the prefix its message must begin with and the title its box
    // must carry. The titles differ in case between the party routines and the excise routines,
    // and they are compared exactly.
    const struct {
        std::function<double()> figure;
        const char* start;
        const char* title;
    } cases[] = {
        {[&] { return GetPartyProductValue(inst.year, 1, 1, 1, 1, from, to, 1); }, "Get Product Value ", "Information Message"},
        {[&] { return GetPartyProductQty(inst.year, 1, 1, 1, 1, from, to, 1); }, "Get Qty ", "Information Message"},
        {[&] { return GetTarget(inst.masters, from, to, 1, 1, 0, 0); }, "Get Target ", "Information Message"},
        {[&] { return GetExOpBalExcise(books, to); }, "(Op Bal Excise) ", "Information message"},
        {[&] { return GetExciseOpeningBal(books, 2, to); }, "(Op Bal ECess) ", "Information message"},
        {[&] { return GetExOpBalHECess(books, to); }, "(Op Bal HECess) ", "Information message"},
        {[&] { return GetPLAOpBalExcise(books, to); }, "(Op Bal PLA Ex) ", "Information message"},
        {[&] { return GetPLAOpeningBal(books, 2, to); }, "(Op Bal PLA ECess) ", "Information message"},
        {[&] { return GetPLAOpBalHECess(books, to); }, "(Op Bal PLA HECess) ", "Information message"},
    };
    for (const auto& c : cases) {
        // Clearing before each call makes the first collected message the one raised by this call.
        messages.clear();
        // A failed read yields 0 instead of passing the error on.
        EXPECT_DOUBLE_EQ(c.figure(), 0) << c.start;
        ASSERT_FALSE(messages.messages().isEmpty()) << c.start;
        const Message& m = messages.messages().first();
        EXPECT_TRUE(m.text.startsWith(QString::fromLatin1(c.start))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("no such table"))) << m.text.toStdString();
        EXPECT_EQ(m.title, QString::fromLatin1(c.title));
        EXPECT_EQ(m.icon(), MsgInformation);
    }
}

} // namespace
