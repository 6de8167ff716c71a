// The dated rate history: when a rate adds a row, overwrites the newest or changes nothing, what
// each writer stores, the product's tax by level, and nothing kept when a write fails.

#include "suite-library/ratehistory.h"

#include "core/messages.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

const QDate d1(2024, 4, 1), d2(2024, 5, 1), d3(2024, 6, 1);

class RateHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
        const int n = inst.newId();
        // product 1 in group 10 of main group 100; product 2 in group 20 of main group 200
        inst.masters.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) VALUES (10, ?, 100, 'G10'), (20, ?, 200, 'G20')"), {n, n});
        inst.masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdGrpId) VALUES (1, ?, 'P1', 10), (2, ?, 'P2', 20), (3, ?, 'P3', 0)"), {n, n, n});
    }
    // Every row: type/party/date sale purchase mrp taxtype taxrate disc mark.
    QStringList rows() const
    {
        QStringList out;
        for (const db::Row& r : inst.masters.all(QStringLiteral("SELECT * FROM PrtyWRate ORDER BY PrtyWRateId")))
            out << QStringLiteral("%1/%2/%3 s%4 p%5 m%6 t%7:%8 d%9 k%10")
                       .arg(r.text("RateType"), r.text("ActId"), r.text("RateDate").mid(5))
                       .arg(r.toDouble("SalRate")).arg(r.toDouble("PurRate")).arg(r.toDouble("MRP"))
                       .arg(r.toDouble("TaxType")).arg(r.toDouble("TaxRate")).arg(r.toDouble("DiscRate"))
                       .arg(r.toDouble("MarkRate"));
        return out;
    }
    SaveResult inTransaction(const std::function<SaveResult()>& save)
    {
        return SaveInTransaction(inst.masters, save, QStringLiteral("(test) "));
    }
    testsupport::Installation inst;
    Books books;
};

PartyRate rate(qint64 actId, const QDate& day, double sal, double disc = 0)
{
    PartyRate r;
    r.prdId = 1;
    r.actId = actId;
    r.rateDate = day;
    r.salRate = sal;
    r.rateValue = disc;
    return r;
}

TEST_F(RateHistory, UpPrtyWRateAddsOverwritesOrKeeps)
{
    // Each call after the ones above it, with the rows it leaves.
    const struct { const char* what; PartyRate r; bool tax; QStringList after; } steps[] = {
        {"first rate adds", rate(0, d1, 100), false, {"1/0/04-01 s100 p0 m0 t0:0 d0 k0"}},
        {"same day overwrites", rate(0, d1, 110, 5), false, {"1/0/04-01 s110 p0 m0 t0:0 d5 k0"}},
        {"later day, same rate: nothing", rate(0, d2, 110, 5), false, {"1/0/04-01 s110 p0 m0 t0:0 d5 k0"}},
        {"later day, new discount adds", rate(0, d2, 110, 6), false,
         {"1/0/04-01 s110 p0 m0 t0:0 d5 k0", "1/0/05-01 s110 p0 m0 t0:0 d6 k0"}},
        {"a party's first rate adds", rate(7, d2, 90), false,
         {"1/0/04-01 s110 p0 m0 t0:0 d5 k0", "1/0/05-01 s110 p0 m0 t0:0 d6 k0", "1/7/05-01 s90 p0 m0 t0:0 d0 k0"}},
        // the general selection takes the party's row of the same type (the newest on that day):
        // the same day, so it is written over as a general row
        {"general compares with the party's row", rate(0, d2, 95), false,
         {"1/0/04-01 s110 p0 m0 t0:0 d5 k0", "1/0/05-01 s110 p0 m0 t0:0 d6 k0", "1/0/05-01 s95 p0 m0 t0:0 d0 k0"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(inTransaction([&] { return UpPrtyWRate(books, s.r); }).saved());
        EXPECT_EQ(rows(), s.after);
    }
}

TEST_F(RateHistory, TaxCountsForAPartyOnlyInTheTaxForm)
{
    PartyRate first = rate(7, d1, 50);
    first.taxType = 1;
    first.taxRate = 4;
    ASSERT_TRUE(inTransaction([&] { return UpPrtyWRateTax(books, first); }).saved());
    PartyRate taxed = first;
    taxed.rateDate = d2;
    taxed.taxRate = 12.5;
    ASSERT_TRUE(inTransaction([&] { return UpPrtyWRate(books, taxed); }).saved());
    EXPECT_EQ(rows().size(), 1); // the sale rate alone decides
    ASSERT_TRUE(inTransaction([&] { return UpPrtyWRateTax(books, taxed); }).saved());
    EXPECT_EQ(rows(), (QStringList{"1/7/04-01 s50 p0 m0 t1:4 d0 k0", "1/7/05-01 s50 p0 m0 t1:12.5 d0 k0"}));
}

TEST_F(RateHistory, WritePartyRateStoresEveryValue)
{
    PartyRate r = rate(7, d1, 100);
    r.rateKind = 1;
    r.rateValue = 15;
    r.wsMethod = 3;
    r.wsRate = 2.5;
    r.purRate = 80;
    r.taxType = 2;
    r.taxRate = 5;
    r.mrp = 120;
    r.wsQty = 10;
    ASSERT_TRUE(inTransaction([&] { return WritePartyRate(books, 0, r); }).saved());
    const auto row = inst.masters.one(QStringLiteral("SELECT * FROM PrtyWRate"));
    ASSERT_TRUE(row);
    EXPECT_EQ(rows(), (QStringList{"1/7/04-01 s100 p80 m120 t2:5 d0 k15"}));
    EXPECT_EQ(row->text("WSMethod"), QStringLiteral("3 "));
    EXPECT_EQ(row->toDouble("WSRate"), 2.5);
    EXPECT_EQ(row->toDouble("WSQty"), 10);
    EXPECT_EQ(row->toInt("NewID"), inst.newId());
}

TEST_F(RateHistory, WriteRateFromGridByKind)
{
    RateGridRow grid;
    grid.mrp = 150;
    grid.salesTaxType = 1;
    grid.salesTaxRate = 4;
    grid.salRate = 130;
    grid.purTaxType = 2;
    grid.purTaxRate = 8;
    const struct { int kind; qint64 actId; QString row; } cases[] = {
        {1, 0, "1/0/04-01 s99 p0 m150 t1:4 d0 k0"},
        {2, 7, "2/7/04-01 s130 p99 m0 t2:8 d0 k0"},
        {3, 0, "1/0/04-01 s0 p0 m99 t0:0 d0 k0"},
        {4, 0, "1/0/04-01 s0 p0 m0 t99:0 d0 k0"},
        {5, 0, "1/0/04-01 s0 p0 m0 t0:99 d0 k0"},
        {6, 7, "2/7/04-01 s0 p0 m0 t0:0 d99 k0"},
        {9, 0, "1/0/04-01 s0 p0 m0 t0:0 d0 k0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        inst.masters.exec(QStringLiteral("DELETE FROM PrtyWRate"));
        ASSERT_TRUE(inTransaction([&] { return WriteRateFromGrid(books, 0, 1, c.actId, 99, c.kind, d1, grid); }).saved());
        EXPECT_EQ(rows(), QStringList{c.row});
    }
    // Standing on that row: another day and another value add, otherwise the row is written over.
    ASSERT_TRUE(inTransaction([&] { return WriteRateFromGrid(books, 1, 1, 0, 99, 9, d2, grid); }).saved());
    EXPECT_EQ(rows(), (QStringList{"1/0/05-01 s0 p0 m0 t0:0 d0 k0"}));
    ASSERT_TRUE(inTransaction([&] { return WriteRateFromGrid(books, 1, 1, 0, 40, 1, d3, grid); }).saved());
    EXPECT_EQ(rows(), (QStringList{"1/0/05-01 s0 p0 m0 t0:0 d0 k0", "1/0/06-01 s40 p0 m150 t1:4 d0 k0"}));
    ASSERT_TRUE(inTransaction([&] { return WriteRateFromGrid(books, 2, 1, 0, 40, 1, d1, grid); }).saved());
    EXPECT_EQ(rows(), (QStringList{"1/0/05-01 s0 p0 m0 t0:0 d0 k0", "1/0/04-01 s40 p0 m150 t1:4 d0 k0"}));
}

TEST_F(RateHistory, UpRatePrdKeepsPartyAndGeneralHistories)
{
    RateGridRow grid;
    auto up = [&](qint64 actId, const QDate& day, int kind, double value, bool general, bool party) {
        return inTransaction([&] { return UpRatePrd(books, grid, 1, day, actId, kind, value, general, party); }).saved();
    };
    ASSERT_TRUE(up(7, d2, 1, 100, true, true));
    EXPECT_EQ(rows(), (QStringList{"2/7/05-01 s100 p0 m0 t0:0 d0 k0", "1/0/05-01 s100 p0 m0 t0:0 d0 k0"}));
    ASSERT_TRUE(up(7, d3, 1, 100, true, true)); // same value later: nothing
    ASSERT_TRUE(up(7, d2, 3, 500, true, true)); // kind 3: nothing
    ASSERT_TRUE(up(0, d3, 1, 100, true, true)); // no party: the general history only, unchanged
    EXPECT_EQ(rows().size(), 2);
    ASSERT_TRUE(up(7, d3, 1, 120, false, true)); // the party's history alone
    ASSERT_TRUE(up(7, d2, 2, 70, true, false));  // same day: the general row written over
    // Dated before every row: nothing in force then, so a row is added; the later rows stay.
    ASSERT_TRUE(up(7, d1, 1, 100, true, false));
    EXPECT_EQ(rows(), (QStringList{"2/7/05-01 s100 p0 m0 t0:0 d0 k0", "1/0/05-01 s0 p70 m0 t0:0 d0 k0",
                                   "2/7/06-01 s120 p0 m0 t0:0 d0 k0", "1/0/04-01 s100 p0 m0 t0:0 d0 k0"}));
}

TEST_F(RateHistory, WritersKeepNothingOfAFailedCall)
{
    // The general row fails after the party row was written: neither stays.
    inst.masters.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PrtyWRate WHEN NEW.RateType = '1' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    MessageCollector messages;
    const SaveResult r = inTransaction([&] { return UpRatePrd(books, {}, 1, d1, 7, 1, 100, true, true); });
    EXPECT_EQ(r.outcome, SaveResult::Failed);
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Util-01/08) ")));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("refused")));
    // No writer opens a transaction of its own.
    EXPECT_EQ(WritePartyRate(books, 0, rate(7, d1, 1)).outcome, SaveResult::Failed);
    EXPECT_EQ(UpPrtyWRate(books, rate(7, d1, 1)).outcome, SaveResult::Failed);
    EXPECT_EQ(WriteRateFromGrid(books, 0, 1, 7, 1, 1, d1, {}).outcome, SaveResult::Failed);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RateHistory, ProductTaxByLevel)
{
    const int n = inst.newId();
    // id, product or group id, level, date, tax type, tax rate
    const QVariantList seed[] = {
        {1, 1, "1", "2024-05-01", 1, 4.0},  {2, 1, "1 ", "2024-06-01", 2, 5.0}, {3, 1, "1", "2024-04-01", 0, 9.0},
        {4, 20, "2", "2024-04-01", 3, 12.5}, {5, 100, "3", "2024-04-01", 4, 18.0}, {6, 200, "3", "2024-04-01", 5, 28.0},
    };
    for (const QVariantList& s : seed)
        inst.masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, DefType, RateDate, TaxType, TaxRate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {s[0], n, s[1], s[2], s[3], s[4], s[5]});
    const struct { qint64 prd; QDate day; double type, rate; } cases[] = {
        {1, d3, 2, 5},         // the product's newest, DefType trimmed
        {1, d2, 1, 4},         // the one in force on the day
        {1, d1, 4, 18},        // before its own rows (the type-0 row counts not): the main group's
        {2, d1, 3, 12.5},      // the group's before the main group's
        {3, d3, 0, 0},         // no group: nothing
        {99, d3, 0, 0},        // no product
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prd);
        EXPECT_EQ(GetProductTax(books, c.prd, c.day, 1), c.type);
        EXPECT_EQ(GetProductTax(books, c.prd, c.day, 2), c.rate);
    }
    EXPECT_EQ(GetProductTax(books, 1, d3, 3), 0);
}

TEST_F(RateHistory, TaxFromGeneralRates)
{
    const int n = inst.newId();
    inst.masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, ActId, RateDate, TaxType, TaxRate) VALUES "
                                     "(1, ?, 1, '1', 0, '2024-05-01', 1, 4), (2, ?, 1, '2', 7, '2024-04-01', 2, 8), "
                                     "(3, ?, 1, '1', 0, '2024-06-01', 3, 0)"),
                      {n, n, n});
    EXPECT_FALSE(FillTaxFromRates(books, 1, d1)); // only a party row then
    const auto tax = FillTaxFromRates(books, 1, d3);
    ASSERT_TRUE(tax);
    EXPECT_EQ(tax->taxType, 1);
    EXPECT_EQ(tax->taxRate, 4);
}

// An updater that cannot read the rate history says so in its own box: its tag, the number and
// source, the description on a line of its own.
TEST_F(RateHistory, AnUpdaterThatCannotReadSaysSoInItsBox)
{
    inst.masters.exec(QStringLiteral("ALTER TABLE PrtyWRate RENAME TO Gone"));
    MessageCollector messages;
    EXPECT_EQ(inTransaction([&] { return UpPrtyWRate(books, rate(7, d1, 1)); }).outcome, SaveResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1);
    const Message& m = messages.messages()[0];
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("(QAUtil01.UpPrtyWRate) 1 SQLite\r\nno such table"))) << m.text.toStdString();
    EXPECT_EQ(m.title, QStringLiteral("Informative message"));
    EXPECT_EQ(m.icon(), MsgInformation);
}

} // namespace
