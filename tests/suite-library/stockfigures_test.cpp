// A story year of production, challans, receipts and opening stock, and the quantities moved
// through work in process and by party, the group figures and the stock value on it: figures
// worked out by hand, and equal to the core's per-product routines where the definitions agree.

#include "suite-library/groupstock.h"
#include "suite-library/wipstock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/stock.h"
#include "production/wip.h"
#include "rows.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

// Products: 501 Bolt and 502 Nut in group 10, 503 Washer in group 11 (both under main group 1),
// 504 Gear and 506 Zinc in group 20 (main group 2).
constexpr qint64 kBolt = 501, kNut = 502, kWasher = 503, kGear = 504, kZinc = 506;
constexpr qint64 kSupplier = 900, kCustomer = 901;
const QDate kFirst(2024, 4, 1), kEnd(2024, 4, 30);

class StockFigures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s = new testsupport::Installation;
        ASSERT_TRUE(s->ok()) << s->error().toStdString();
        const db::Connection& m = s->masters;
        for (auto [grp, main] : {std::pair{10, 1}, {11, 1}, {20, 2}})
            addRow(m, "PrdGrpMst", {{"PrdGrpId", grp}, {"NewID", 1}, {"PrdGrpMnId", main}});
        const struct { qint64 id; const char* name; int grp; } products[] = {
            {kBolt, "Bolt", 10}, {kNut, "Nut", 10}, {kWasher, "Washer", 11}, {kGear, "Gear", 20}, {kZinc, "Zinc", 20}};
        for (const auto& p : products)
            addRow(m, "PrdMst", {{"PrdId", p.id}, {"NewID", 1}, {"PrdName", p.name}, {"PrdGrpId", p.grp}});
        addRow(m, "PrdMst", {{"PrdId", 507}, {"NewID", 2}, {"PrdName", "Other firm's"}, {"PrdGrpId", 10}});
        // Master rates: Bolt's general row in force, a later one; Nut has only a party row; Washer
        // buys at 0.
        const struct { qint64 prd; const char* type; const char* date; double pur, sal; } rates[] = {
            {kBolt, "1", "2024-04-01", 6, 8}, {kBolt, "1", "2024-05-01", 60, 80}, {kNut, "2", "2024-04-01", 50, 50},
            {kWasher, "1", "2024-04-01", 0, 9}};
        for (const auto& r : rates)
            addRow(m, "PrtyWRate", {{"NewID", 1}, {"PrdId", r.prd}, {"RateType", r.type}, {"RateDate", r.date},
                                    {"PurRate", r.pur}, {"SalRate", r.sal}});

        const db::Connection& y = s->year;
        // Opening stock: Bolt 100 at 5, Nut 40 at 2, Washer 10 at 8 (kind 84); Bolt 1000 in year 2.
        const struct { int oldId; int kind; qint64 prd; double qty, rate; } opening[] = {
            {1, 85, kBolt, 100, 5}, {1, 85, kNut, 40, 2}, {1, 84, kWasher, 10, 8}, {2, 85, kBolt, 1000, 1}};
        for (const auto& o : opening)
            addRow(y, "OpStk", {{"NewId", 1}, {"OldId", o.oldId}, {"DocId", o.kind}, {"PrdId", o.prd}, {"Qty", o.qty},
                                {"Rate", o.rate}});
        // Store documents.
        struct Line { qint64 prd; double qty; };
        struct Doc { int newId, oldId, kind; const char* date; qint64 party; QList<Line> lines; };
        const Doc docs[] = {
            {1, 1, 3, "2024-04-01", kSupplier, {{kBolt, 20}, {kNut, 10}}}, // goods receipt
            {1, 1, 4, "2024-04-02", kSupplier, {{kBolt, 15}, {kWasher, 4}}}, // challan to the supplier
            {1, 1, 179, "2024-04-02", 0, {{kBolt, 30}}},                    // issue to production
            {1, 1, 180, "2024-04-10", 0, {{kGear, 12}}},                    // receipt from production
            {1, 1, 223, "2024-04-10", 0, {{kNut, 5}}},                      // a receipt, but no "REC" movement
            {1, 1, 182, "2024-04-15", kSupplier, {{kWasher, 6}}},           // receipt from production with BOM
            {1, 1, 93, "2024-04-20", kCustomer, {{kGear, 2}, {kZinc, 3}}}, // sale
            {1, 1, 1, "2024-04-20", kSupplier, {{kNut, 8}}},                // purchase
            {1, 1, 3, "2024-05-02", kSupplier, {{kBolt, 50}}},              // after the period
            {2, 1, 3, "2024-04-05", kSupplier, {{kBolt, 500}}},             // another company
            {1, 2, 3, "2024-04-05", kSupplier, {{kBolt, 700}}},             // another year
        };
        qint64 id = 0;
        for (const Doc& d : docs) {
            addRow(y, "SF1", {{"SF1Id", ++id}, {"NewID", d.newId}, {"OldId", d.oldId}, {"DocId", d.kind},
                              {"DocDate", d.date}, {"PartyId", d.party}});
            for (const Line& l : d.lines)
                addRow(y, "SF2", {{"SF1Id", id}, {"PrdId", l.prd}, {"Qty", l.qty}});
        }
        // Work in process: Bolt in by 179 and 181, out by 180; opening 3.
        addRow(y, "OpStkPdn", {{"NewId", 1}, {"OldId", 1}, {"PrdId", kBolt}, {"Qty", 3}});
        const struct { int kind; const char* date; double qty; } wip[] = {
            {179, "2024-04-02", 30}, {180, "2024-04-10", 25}, {181, "2024-04-12", 5}, {182, "2024-04-12", 99}};
        for (const auto& w : wip) {
            addRow(y, "PSF1", {{"PSF1Id", ++id}, {"NewID", 1}, {"OldId", 1}, {"DocId", w.kind}, {"DocDate", w.date}});
            addRow(y, "PSF2", {{"PSF1Id", id}, {"PrdId", kBolt}, {"Qty", w.qty}});
        }
        // Rated lines: purchases of Nut (the newer one with a discount and a turnover tax), kind
        // 147 of Gear and Bolt, sales of Gear, Bolt and Zinc, a purchase of Bolt after the date,
        // a purchase of Zinc (whose stock is below 0).
        struct Rated { qint64 prd; double rate, disc1Rate = 0; };
        struct RatedDoc { int kind; const char* date; double totRate; QList<Rated> lines; };
        const RatedDoc rated[] = {
            {1, "2024-04-05", 0, {{kNut, 3}}},
            {6, "2024-04-20", 2, {{kNut, 4, 10}, {kZinc, 6}}},
            {147, "2024-04-08", 0, {{kGear, 20}, {kBolt, 9}}},
            {93, "2024-04-20", 0, {{kGear, 30}, {kBolt, 11}, {kZinc, 7}}},
            {1, "2024-05-10", 0, {{kBolt, 99}}},
        };
        for (const RatedDoc& d : rated) {
            addRow(y, "SP", {{"SPId", ++id}, {"NewID", 1}, {"OldId", 1}, {"DocId", d.kind}, {"DocDate", d.date},
                             {"TOTRate", d.totRate}});
            for (const Rated& l : d.lines)
                addRow(y, "SPDet", {{"SPId", id}, {"PrdId", l.prd}, {"Qty", 1}, {"Rate", l.rate}, {"Disc1Rate", l.disc1Rate}});
        }
    }
    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }
    static testsupport::Installation* s;
};
testsupport::Installation* StockFigures::s = nullptr;

TEST_F(StockFigures, WipAndProductionMovementsByKind)
{
    const struct { QDate from, to; const char* kind; double wip, store; } cases[] = {
        {kFirst, kEnd, "REC", 30 + 5, 0},     // 182 moves nothing; the store receives Gear, not Bolt
        {kFirst, kEnd, " iss ", 25, 30},      // trimmed, any case
        {{2024, 4, 2}, {2024, 4, 2}, "Rec", 30, 0}, // both bounds count
        {{2024, 4, 3}, {2024, 4, 9}, "REC", 0, 0},
    };
    const db::Connection& y = s->year;
    for (const auto& c : cases) {
        db::Error e;
        EXPECT_EQ(GetWIPMovement(y, c.from, c.to, kBolt, c.kind, 1, 1, &e), c.wip) << c.kind;
        EXPECT_EQ(GetStoreProductionMovement(y, c.from, c.to, kBolt, c.kind, 1, 1, &e), c.store) << c.kind;
        EXPECT_FALSE(e);
    }
    EXPECT_EQ(GetStoreProductionMovement(y, kFirst, kEnd, kGear, "REC", 1, 1), 12);
    EXPECT_EQ(GetWIPMovement(y, kFirst, kEnd, kBolt, "REC", 1, 2), 0); // another year's

    db::Error e;
    EXPECT_EQ(GetWIPMovement(y, kFirst, kEnd, kBolt, "OP", 1, 1, &e), 0);
    EXPECT_TRUE(e);

    // The balance is the production family's: opening 3, in 30 + 5, out 25.
    EXPECT_EQ(GetWIPBalance(s->books(), kEnd, kEnd, kBolt, WipBalanceAt::Closing, 1, 1), 13);
    EXPECT_EQ(GetWIPBalance(s->books(), {2024, 4, 10}, {2024, 4, 10}, kBolt, WipBalanceAt::Opening, 1, 1), 33);
}

TEST_F(StockFigures, PartyMovementKeepsItsOwnKinds)
{
    const Books books = s->books();
    const struct { qint64 prd, party; const char* kind; double v1; bool sameAsLive; } cases[] = {
        {kBolt, kSupplier, "REC", 20, true},
        {kBolt, kSupplier, " iss", 15, true},
        {kWasher, kSupplier, "REC", 0, false}, // 182 is not among this routine's receipts
        {kWasher, kSupplier, "ISS", 4, true},
        {kGear, kCustomer, "ISS", 2, true},
        {kBolt, kCustomer, "REC", 0, true},
    };
    for (const auto& c : cases) {
        db::Error e;
        const double v1 = GetPartyStockMovementV1(s->year, kFirst, kEnd, c.prd, c.kind, 1, 1, c.party, &e);
        EXPECT_EQ(v1, c.v1) << c.prd << c.kind;
        EXPECT_FALSE(e);
        const double live = GetPartyStockMovement(books, kFirst, kEnd, c.prd, QString::fromLatin1(c.kind).trimmed(), c.party);
        EXPECT_EQ(v1 == live, c.sameAsLive) << c.prd << c.kind;
    }
    EXPECT_EQ(GetPartyStockMovement(books, kFirst, kEnd, kWasher, "REC", kSupplier), 6);
}

TEST_F(StockFigures, GroupFiguresAreTheSumsOfTheirProducts)
{
    const Books books = s->books();
    enum Level { Group, Main };
    const struct { Level level; qint64 grp; QList<qint64> products; const char* kind; QDate from, to; double figure; } movements[] = {
        {Group, 10, {kBolt, kNut}, "REC", kFirst, kEnd, 20 + 10 + 8}, // 223 is no "REC" movement
        {Group, 10, {kBolt, kNut}, "iss", kFirst, kEnd, 15 + 30},
        {Group, 10, {kBolt, kNut}, "GRN", kFirst, kEnd, 30},
        {Group, 10, {kBolt, kNut}, "PUR", kFirst, kEnd, 8},
        {Group, 10, {kBolt, kNut}, "DC", {2024, 4, 2}, {2024, 4, 2}, 15},
        {Main, 1, {kBolt, kNut, kWasher}, "REC", kFirst, kEnd, 38 + 6},
        {Main, 2, {kGear, kZinc}, "REC", kFirst, kEnd, 12},
        {Main, 2, {kGear, kZinc}, "SAL", kFirst, kEnd, 2 + 3},
        {Group, 77, {}, "REC", kFirst, kEnd, 0}, // a group without products
    };
    for (const auto& c : movements) {
        bool failed = true;
        const double v = c.level == Group ? GetGroupMovementQty(books, c.from, c.to, c.grp, c.kind, 1, 1, &failed)
                                          : GetMainGroupMovementQty(books, c.from, c.to, c.grp, c.kind, 1, 1, &failed);
        EXPECT_EQ(v, c.figure) << c.grp << c.kind;
        EXPECT_FALSE(failed);
        double routine = 0;
        for (qint64 p : c.products)
            routine += GetMovementQty(books, c.from, c.to, p, c.kind);
        EXPECT_EQ(v, routine) << c.grp << c.kind;
    }

    const struct { Level level; qint64 grp; QList<qint64> products; const char* kind; QDate day; int oldId; double figure; } balances[] = {
        {Group, 10, {kBolt, kNut}, "OP", kFirst, 1, 140},              // the opening stock alone
        {Group, 10, {kBolt, kNut}, "op", {2024, 4, 2}, 1, 140 + 30},   // and the first day's receipt
        {Group, 10, {kBolt, kNut}, "CL", {2024, 4, 2}, 1, 170 - 45},   // the day's issues at its close
        {Group, 10, {kBolt, kNut}, "Cl", kEnd, 1, 125 + 5 + 8},        // 223 is a receipt here
        {Main, 1, {kBolt, kNut, kWasher}, "CL", kEnd, 1, 138 + 10 - 4 + 6},
        {Main, 2, {kGear, kZinc}, "CL", kEnd, 1, 12 - 2 - 3},
        {Group, 10, {}, "CL", kEnd, 2, 1000 + 700}, // another year's opening and documents
        {Group, 77, {}, "CL", kEnd, 1, 0},
    };
    for (const auto& c : balances) {
        bool failed = true;
        const double v = c.level == Group ? GetGroupOpenCloseStock(books, c.day, c.day, c.grp, c.kind, 1, c.oldId, &failed)
                                          : GetMainGroupOpenCloseStock(books, c.day, c.day, c.grp, c.kind, 1, c.oldId, &failed);
        EXPECT_EQ(v, c.figure) << c.grp << c.kind << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(failed);
        double routine = 0;
        for (qint64 p : c.products)
            routine += GetOpenCloseStock(books, c.day, c.day, p, c.kind);
        if (c.oldId == 1) {
            EXPECT_EQ(v, routine) << c.grp << c.kind;
        }
    }
}

TEST_F(StockFigures, AnUnknownKindIsReportedUnderTheRoutinesLabel)
{
    const Books books = s->books();
    MessageCollector messages;
    bool failed = false;
    EXPECT_EQ(GetGroupMovementQty(books, kFirst, kEnd, 10, " REC", 1, 1, &failed), 0); // not trimmed
    EXPECT_TRUE(failed);
    // The balance without its class is the opening stock alone.
    EXPECT_EQ(GetMainGroupOpenCloseStock(books, kEnd, kEnd, 1, "XX", 1, 1, &failed), 150);
    EXPECT_TRUE(failed);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[0].text.startsWith("(Product main group Qty) "));
    EXPECT_TRUE(messages.messages()[1].text.startsWith("(Get prod main Grp Op Stk) "));
    EXPECT_EQ(messages.messages()[1].title, "Information message");
}

// The stock value as the routine defines it, product by product through the core's routines.
double valueByRoutines(const Books& books, const QDate& date, int basis, qint64 grpId, const QString& kind)
{
    const QString purchases = "1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170";
    const QString sales = "2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165";
    db::Params p{books.newId};
    QString sql = "SELECT PrdId FROM PrdMst WHERE NewID = ?";
    if (grpId) {
        sql += " AND PrdGrpId = ?";
        p << grpId;
    }
    double total = 0;
    for (const db::Row& r : books.masters.all(sql + " ORDER BY PrdName", p)) {
        const qint64 prd = r.value(0).toLongLong();
        const double qty = GetOpenCloseStock(books, date, date, prd, kind);
        if (qty <= 0)
            continue;
        double rate = 0;
        switch (basis) {
        case 1: rate = GetValuationRate(books, date, prd, purchases, "Tns", "Pur"); break;
        case 2: rate = GetValuationRate(books, date, prd, sales, "Tns", "Sal"); break;
        case 3: rate = GetValuationRate(books, date, prd, "", "Mst", "Pur"); break;
        case 4: rate = GetValuationRate(books, date, prd, "", "Mst", "Sal"); break;
        case 5: rate = GetRevisedRateByRates(books, date, prd, purchases, 0); break;
        }
        if (basis == 1 || basis == 3 || basis == 5) {
            if (rate == 0)
                rate = NumValue(GetValue(books.year, "SELECT Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = ? "
                                                     "AND OldId = ? AND PrdId = ?",
                                         {books.newId, books.oldId, prd}));
            if (rate == 0)
                rate = GetValuationRate(books, date, prd, "147", "Tns", "Pur");
        }
        total += qty * rate;
    }
    return total;
}

TEST_F(StockFigures, StockValueByEachBasis)
{
    const Books books = s->books();
    // Closing stock on 30 April: Bolt 75, Nut 63, Washer 12, Gear 10, Zinc -3 (never valued).
    const struct { int basis; qint64 grp; const char* kind; QDate date; double value; } cases[] = {
        // Bolt's purchase is after the date: its opening rate; Washer's opening rate; Gear's 147 rate.
        {1, 0, "CL", kEnd, 75 * 5 + 63 * 4 + 12 * 8 + 10 * 20},
        {2, 0, " cl ", kEnd, 75 * 11 + 10 * 30},                      // no fallback
        {3, 0, "CL", kEnd, 75 * 6 + 63 * 2 + 12 * 8 + 10 * 20},       // Nut's party row is no master rate
        {4, 0, "CL", kEnd, 75 * 8 + 12 * 9},
        {5, 0, "CL", kEnd, 75 * 5 + 63 * (4 * 0.9 * 1.02) + 12 * 8 + 10 * 20},
        {9, 0, "CL", kEnd, 0},
        {1, 10, "CL", kEnd, 75 * 5 + 63 * 4},
        {1, 77, "CL", kEnd, 0},
        {1, 0, "OP", kFirst, 100 * 5 + 40 * 2 + 10 * 8},              // the opening stock's value
        {1, 10, "OP", kFirst, 100 * 5 + 40 * 2},                      // product by product
        {1, 0, "OP", {2024, 4, 2}, 120 * 5 + 50 * 2 + 10 * 8},
    };
    for (const auto& c : cases) {
        db::Error e;
        const double v = GetStockValue(books, c.date, c.basis, c.grp, c.kind, {}, &e);
        EXPECT_NEAR(v, c.value, 1e-9) << c.basis << " " << c.grp << " " << c.kind;
        EXPECT_FALSE(e);
        if (!(QString(c.kind) == "OP" && c.date == kFirst && c.grp == 0)) {
            EXPECT_EQ(v, valueByRoutines(books, c.date, c.basis, c.grp, QString(c.kind).trimmed())) << c.basis << " " << c.grp;
        }
    }
}

TEST_F(StockFigures, StockValueShowsItsProgressOverTheProducts)
{
    const Books books = s->books();
    QStringList shown;
    StockValueProgress progress{[&](int max) { shown << QString("show %1").arg(max); },
                                [&](int value) { shown << QString::number(value); }, [&] { shown << "hide"; }};
    GetStockValue(books, kEnd, 1, 0, "CL", progress);
    EXPECT_EQ(shown, QStringList({"show 5", "1", "2", "3", "4", "5", "hide"}));
    shown.clear();
    EXPECT_EQ(GetStockValue(books, kEnd, 1, 77, "CL", progress), 0);
    EXPECT_EQ(shown, QStringList({"hide"}));
}

} // namespace
