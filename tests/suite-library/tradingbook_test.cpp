// The gold and silver trading book on a small book: bill numbers by series, an account's balance,
// and the stock weights by product, category and group.

#include "suite-library/tradingbook.h"

#include "core/messages.h"
#include "rows.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

const QString kNoSeries = QStringLiteral("From where to start bill number is not defined.\n"
                                         "Please define, from where bill number should start.");

class TradingBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
    }
    // A transaction with one line.
    void trn(int id, int code, int status, const char* date, qint64 prdId, double gross, double net, double pcs,
             const char* company = "1")
    {
        addRow(inst.year, "Trn1", {{"Trn1Id", id}, {"NewId", company}, {"OldId", "1"}, {"TrnCode", code}, {"SttsId", status},
                                   {"DocDate", date}});
        addRow(inst.year, "Trn1Det", {{"Trn1Id", id}, {"PrdId", prdId}, {"PrdWt", gross}, {"PrdNWt", net}, {"PrdPcs", pcs}});
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(TradingBook, BillNumbersBySeries)
{
    // Code 5: a series from 1 April and one from 1 October; code 6 none.
    addRow(inst.masters, "TblNo", {{"BillNoId", 1}, {"TrnCode", 5}, {"StDate", "2024-04-01"}});
    addRow(inst.masters, "TblNo", {{"BillNoId", 2}, {"TrnCode", 5}, {"StDate", "2024-10-01"}});
    const struct { int no, code, status, series; } docs[] = {{1, 5, 1, 1}, {2, 5, 1, 1}, {7, 5, 2, 1}, {3, 5, 1, 1}};
    int id = 1;
    for (const auto& d : docs)
        addRow(inst.year, "Trn1", {{"Trn1Id", id++}, {"TrnCode", d.code}, {"SttsId", d.status}, {"DocNo", d.no},
                                   {"BillNoId", d.series}, {"DocDate", "2024-05-01"}});

    MessageCollector messages;
    const struct { int code, status; QDate date; qint64 series, next; } cases[] = {
        {5, 1, {2024, 5, 1}, 1, 4},
        {5, 2, {2024, 9, 30}, 1, 8},
        {5, 3, {2024, 4, 1}, 1, 1},   // first day of the series; nothing of status 3 yet
        {5, 1, {2024, 10, 1}, 2, 1},  // the new series starts again at 1
        {5, 1, {2024, 11, 15}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(GetBillNoId(books, c.code, c.date), c.series);
        EXPECT_EQ(GetNextBillNo(books, c.code, c.status, c.date), c.next);
    }
    EXPECT_TRUE(messages.messages().isEmpty());

    EXPECT_EQ(GetNextBillNo(books, 5, 1, QDate(2024, 3, 31)), 0); // before the first series
    EXPECT_EQ(GetBillNoId(books, 6, QDate(2024, 5, 1)), 0);
    EXPECT_EQ(messages.messages(), (QList<Message>{{kNoSeries, MsgInformation, QStringLiteral("Validation message")},
                                                   {kNoSeries, MsgInformation, QStringLiteral("Validation message")}}));

    // Of two series starting the same day, the one entered last.
    addRow(inst.masters, "TblNo", {{"BillNoId", 9}, {"TrnCode", 5}, {"StDate", "2024-10-01"}});
    EXPECT_EQ(GetBillNoId(books, 5, QDate(2024, 10, 2)), 9);

    EXPECT_TRUE(Trn1DocNoExists(5, 1, 3, books.year));
    EXPECT_FALSE(Trn1DocNoExists(5, 2, 3, books.year)); // another status
    EXPECT_FALSE(Trn1DocNoExists(6, 1, 3, books.year)); // another code
    EXPECT_TRUE(Trn1DocNoExists(5, 2, 7, books.year));
}

// Only a stored number of the series counts, as every series reads it: a real, a text, a blob or
// one past 2^31 - 1 is none.
TEST_F(TradingBook, TheNextBillNumberCountsOnlyNumbersOfTheSeries)
{
    addRow(inst.masters, "TblNo", {{"BillNoId", 1}, {"TrnCode", 5}, {"StDate", "2024-04-01"}});
    const QVariant stored[] = {7, 900.5, QStringLiteral("abc"), QByteArray("900"), qint64(3000000000)};
    int id = 1;
    for (const QVariant& no : stored)
        addRow(inst.year, "Trn1", {{"Trn1Id", id++}, {"TrnCode", 5}, {"SttsId", 1}, {"DocNo", no}, {"BillNoId", 1},
                                   {"DocDate", "2024-05-01"}});
    EXPECT_EQ(GetNextBillNo(books, 5, 1, QDate(2024, 5, 1)), 8);
}

TEST_F(TradingBook, AccountBalanceAtTheStartOfADay)
{
    // Account 40: opening 1000 of company 1 year 1 (status 1), and 5 of status 2 that does not count.
    addRow(inst.year, "ActOpBal", {{"OpBalId", 1}, {"NewId", " 1"}, {"OldId", "1 "}, {"SttsId", 1}});
    addRow(inst.year, "ActOBDet", {{"OpBalId", 1}, {"ActId", 40}, {"OpAmt", 1000}});
    addRow(inst.year, "ActOpBal", {{"OpBalId", 2}, {"NewId", "1"}, {"OldId", "1"}, {"SttsId", 2}});
    addRow(inst.year, "ActOBDet", {{"OpBalId", 2}, {"ActId", 40}, {"OpAmt", 5}});
    const struct { int id; const char* date; qint64 dr, cr; double amt; const char* company; } trns[] = {
        {1, "2024-04-01", 40, 9, 200, "1"},  // on the first day
        {2, "2024-05-10", 9, 40, 50, "1"},
        {3, "2024-05-11", 40, 9, 30, "1"},
        {4, "2024-05-10", 40, 9, 70, "2"},   // another company
    };
    for (const auto& t : trns)
        addRow(inst.year, "Trn1", {{"Trn1Id", t.id}, {"NewId", t.company}, {"OldId", "1"}, {"SttsId", 1}, {"DocDate", t.date},
                                   {"ActDrId", t.dr}, {"ActCrId", t.cr}, {"DocAmt", t.amt}});
    MessageCollector messages;
    const struct { QDate date; int company; double balance; } cases[] = {
        {{2024, 3, 1}, 1, 1000},     // before the year: the opening
        {{2024, 4, 1}, 1, 1000},
        {{2024, 4, 2}, 1, 1000},     // the day before is the first day: the opening alone
        {{2024, 4, 3}, 1, 1200},
        {{2024, 5, 11}, 1, 1150},    // up to the day before
        {{2024, 5, 12}, 1, 1180},
        {{2024, 5, 12}, 2, 1070},    // the other company's transactions, the books' opening
    };
    for (const auto& c : cases) {
        db::Error e;
        EXPECT_DOUBLE_EQ(GetAccountBalance(books, books.year, 40, c.date, c.company, 1, 1, &e), c.balance)
            << c.date.toString().toStdString() << " company " << c.company;
        EXPECT_FALSE(e);
    }
    EXPECT_DOUBLE_EQ(GetAccountBalance(books, books.year, 41, QDate(2024, 6, 1), 1, 1, 1), 0); // nothing at all
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TradingBook, WeightsByScopeStatusAndMeasure)
{
    // Category 3 holds products 10 and 11, group 4 product 11 and 12; category 8 none.
    addRow(inst.masters, "PrdCat", {{"PrdCatId", 3}});
    addRow(inst.masters, "PrdCat", {{"PrdCatId", 8}});
    addRow(inst.masters, "PrdGrp", {{"PrdGrpId", 4}});
    addRow(inst.masters, "PrdMst", {{"PrdId", 10}, {"PrdName", "Ring"}, {"PrdCatId", 3}});
    addRow(inst.masters, "PrdMst", {{"PrdId", 11}, {"PrdName", "Chain"}, {"PrdCatId", 3}, {"PrdGrpId", 4}});
    addRow(inst.masters, "PrdMst", {{"PrdId", 12}, {"PrdName", "Payal"}, {"PrdGrpId", 4}});
    // Opening stock: product 10 gross 10 (status 1), 4 (status 2), 1 (status 3); product 11 gross 6; another company's 100.
    const struct { qint64 prd; double g, n, p; int status; const char* company; } opening[] = {
        {10, 10, 9, 2, 1, " 1 "}, {10, 4, 3.5, 1, 2, "1"}, {10, 1, 0.5, 1, 3, "1"}, {11, 6, 5, 3, 1, "1"}, {10, 100, 90, 9, 1, "2"}};
    for (const auto& o : opening)
        addRow(inst.year, "Trn4", {{"PrdId", o.prd}, {"PrdGWt", o.g}, {"PrdNWt", o.n}, {"PrdPcs", o.p}, {"SttsId", o.status},
                                   {"NewId", o.company}});
    trn(1, 7, 1, "2024-05-01", 10, 5, 4.5, 1);   // in
    trn(2, 1, 1, "2024-05-02", 10, 3, 2.5, 1);   // out
    trn(3, 1, 1, "2024-05-03", 10, 8, 7, 2);     // out, the day after the closing date below
    trn(4, 24, 3, "2024-05-01", 11, 2, 1.5, 1);  // in, status 3
    trn(5, 15, 1, "2024-05-01", 10, 50, 50, 5);  // a code of neither direction
    trn(6, 8, 1, "2024-05-01", 10, 70, 70, 7, "2"); // another company
    trn(7, 9, 2, "2024-05-01", 12, 1, 1, 1);

    MessageCollector messages;
    EXPECT_EQ(GetProductIdList(1, 3, inst.masters), QStringLiteral("10,11"));
    EXPECT_EQ(GetProductIdList(2, 4, inst.masters), QStringLiteral("11,12"));
    EXPECT_EQ(GetProductIdList(1, 8, inst.masters), QString());

    const QString one = QStringLiteral("1");
    const struct { int selector, measure; double value; } openings[] = {
        {1, 1, 10}, {2, 1, 4}, {3, 1, 1}, {4, 1, 11}, {5, 1, 15}, {5, 2, 13}, {5, 3, 4}, {1, 4, 0}};
    for (const auto& o : openings)
        EXPECT_DOUBLE_EQ(GetOpeningWeight(10, inst.year, o.selector, o.measure, one), o.value)
            << o.selector << '/' << o.measure;
    EXPECT_DOUBLE_EQ(GetCategoryOpeningWeight(books, QStringLiteral("10,11"), inst.year, 4, 1), 17);
    EXPECT_DOUBLE_EQ(GetGroupOpeningWeight(books, QStringLiteral("11,12"), inst.year, 5, 3), 3);
    EXPECT_DOUBLE_EQ(GetCategoryOpeningWeight(books, QString(), inst.year, 5, 1), 0); // no products: product 0

    const QDate may1(2024, 5, 1), may2(2024, 5, 2);
    EXPECT_DOUBLE_EQ(GetInwardWeight(3, 10, may1, may1, inst.year, inst.masters, 5, 1, one), 5); // one day, both ends
    EXPECT_DOUBLE_EQ(GetInwardWeight(3, 10, may2, may2, inst.year, inst.masters, 5, 1, one), 0);
    EXPECT_DOUBLE_EQ(GetInwardWeight(1, 3, may1, may2, inst.year, inst.masters, 5, 2, one), 6);   // 4.5 + 1.5
    EXPECT_DOUBLE_EQ(GetInwardWeight(1, 3, may1, may2, inst.year, inst.masters, 1, 2, one), 4.5); // status 1 only
    EXPECT_DOUBLE_EQ(GetInwardWeight(2, 4, may1, may2, inst.year, inst.masters, 4, 3, one), 1);   // 1 and 3: not product 12's
    EXPECT_DOUBLE_EQ(GetInwardWeight(1, 8, may1, may2, inst.year, inst.masters, 5, 1, one), 0);
    EXPECT_DOUBLE_EQ(GetInwardWeight(3, 10, may1, may2, inst.year, inst.masters, 5, 1, QStringLiteral("2")), 70);
    EXPECT_DOUBLE_EQ(GetOutwardWeight(3, 10, may1, QDate(2024, 5, 3), inst.year, inst.masters, 5, 3, one), 3);

    // Opening 10, in 5, out 3 up to 2 May (status 1): 12; the 3 May issue is not counted.
    EXPECT_DOUBLE_EQ(GetClosingWeight(books, 3, 10, may2, inst.year, inst.masters, 1, 1, one), 12);
    EXPECT_DOUBLE_EQ(GetClosingWeight(books, 3, 10, QDate(2024, 5, 3), inst.year, inst.masters, 1, 1, one), 4);
    EXPECT_DOUBLE_EQ(GetClosingWeight(books, 3, 10, may2, inst.year, inst.masters, 1, 2, one), 11); // 9 + 4.5 - 2.5
    EXPECT_DOUBLE_EQ(GetClosingWeight(books, 1, 3, may2, inst.year, inst.masters, 5, 1, one), 21 + 7 - 3);
    EXPECT_TRUE(messages.messages().isEmpty());

    // A scope or selector outside the sets reads nothing.
    db::Error e;
    EXPECT_DOUBLE_EQ(GetOpeningWeight(10, inst.year, 6, 1, one, &e), 0);
    EXPECT_TRUE(e);
    EXPECT_DOUBLE_EQ(GetInwardWeight(4, 10, may1, may2, inst.year, inst.masters, 5, 1, one, &e), 0);
    EXPECT_TRUE(e);
    EXPECT_EQ(GetProductIdList(3, 10, inst.masters, &e), QString());
    EXPECT_TRUE(e);
    EXPECT_DOUBLE_EQ(GetCategoryOpeningWeight(books, QStringLiteral("10) OR (1=1"), inst.year, 5, 1, &e), 0);
    EXPECT_TRUE(e);
}

TEST(TradingBookNames, MetalKindsAndPlaceholders)
{
    const struct { int code; const char* name; } kinds[] = {
        {1, "Pure Gold"}, {3, "22 Carat"}, {7, "Biscuit"}, {9, "Pure Silver"}, {12, "Sil Kolahpuri"}, {14, "Fancy Payal"},
        {0, "Not"}, {15, "Not"}, {-1, "Not"}};
    for (const auto& k : kinds)
        EXPECT_EQ(GetMetalKindName(k.code), QString::fromLatin1(k.name)) << k.code;
    EXPECT_EQ(ReturnZeroA(), 0);
    EXPECT_EQ(ReturnZeroB(), 0);
    EXPECT_EQ(ReturnHundred(), 100);
}

} // namespace
