// A product's values from the newest, oldest or one day's document line, by column code.

#include "suite-library/lastdocvalues.h"

#include "core/messages.h"
#include "platform/text/values.h"
#include "rows.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

class LastDocValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
        const int n = inst.newId(), y = inst.oldId();
        // Two sales challans (kind 128) of product 1, each column of the newer 100 above the older.
        auto line = [](int spId, double base, const char* ext5) {
            QVariantMap m{{"SPId", spId}, {"PrdId", 1}, {"PrdExt5", ext5}};
            const char* columns[] = {"Qty",      "Rate",     "UnitId",    "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val",
                                     "MRPRate",  "Qty3",     "ExumRate",  "ExRate",    "ExPUnit",  "SalesRate", "SalRate",
                                     "SubRate",  "ExVal",    "EduRate",   "EduVal"};
            const double own[] = {5, 20, 2, 1, 1.5, 2, 2.5, 30, 0.5, 4, 8, 9, 21, 22, 23, 24, 25, 26};
            for (int i = 0; i < 18; ++i)
                m.insert(QLatin1String(columns[i]), own[i] + base);
            return m;
        };
        addRow(inst.year, "SP", {{"SPId", 1}, {"DocId", 128}, {"DocDate", "2024-04-10"}, {"Act1Id", 7}, {"SManId", 3}, {"NewID", n}, {"OldId", y}});
        addRow(inst.year, "SPDet", line(1, 0, "7AB"));
        addRow(inst.year, "SP", {{"SPId", 2}, {"DocId", 128}, {"DocDate", "2024-05-10"}, {"Act1Id", 8}, {"SManId", 4}, {"NewID", n}, {"OldId", y}});
        addRow(inst.year, "SPDet", line(2, 100, "12X"));
        // another kind, newer still; another company's and another year's challans, newest of all
        addRow(inst.year, "SP", {{"SPId", 3}, {"DocId", 209}, {"DocDate", "2024-06-10"}, {"Act1Id", 9}, {"NewID", n}, {"OldId", y}});
        addRow(inst.year, "SPDet", {{"SPId", 3}, {"PrdId", 1}, {"Rate", 40}, {"SalRate", 41}, {"SalesRate", 42}});
        addRow(inst.year, "SP", {{"SPId", 4}, {"DocId", 128}, {"DocDate", "2024-07-10"}, {"Act1Id", 7}, {"NewID", n + 1}, {"OldId", y}});
        addRow(inst.year, "SPDet", line(4, 500, "9"));
        addRow(inst.year, "SP", {{"SPId", 5}, {"DocId", 128}, {"DocDate", "2024-07-10"}, {"Act1Id", 7}, {"NewID", n}, {"OldId", y + 1}});
        addRow(inst.year, "SPDet", line(5, 500, "9"));
        addRow(inst.year, "OpStk", {{"OpStkId", 1}, {"NewId", n}, {"OldId", y}, {"DocId", 99}, {"PrdId", 1}, {"TaxType", "12%"}, {"TaxRate", 12.5}});
        addRow(inst.year, "SpOrd", {{"SpOrdId", 1}, {"DocId", 2}, {"NewId", n}, {"OldId", y}, {"DocDate", "2024-04-05"}});
        addRow(inst.year, "SpOrdDet", {{"SpOrdId", 1}, {"PrdId", 1}, {"Rate", 18}});
        addRow(inst.year, "SpOrd", {{"SpOrdId", 2}, {"DocId", 2}, {"NewId", n}, {"OldId", y}, {"DocDate", "2024-05-05"}});
        addRow(inst.year, "SpOrdDet", {{"SpOrdId", 2}, {"PrdId", 1}, {"Rate", 19}});
    }
    // A previous year (id 8) whose sales invoices (kind 165) sold product 1 at 55.
    void addPreviousYear()
    {
        const QDate end = books.yearFrom.addDays(-1);
        ASSERT_TRUE(testsupport::copyFileBytes(inst.path(inst.yearFile()), inst.path(QStringLiteral("Prev.mdb"))));
        addRow(inst.system, "OldMst", {{"OldId", 8}, {"NewId", inst.newId()}, {"OldFrDt", text::toIso(end.addYears(-1).addDays(1))},
                                       {"OldToDt", text::toIso(end)}, {"dbName", "Prev.mdb"}});
        db::Connection prev = db::Connection::open(inst.path(QStringLiteral("Prev.mdb")));
        addRow(prev, "SP", {{"SPId", 100}, {"DocId", 165}, {"DocDate", "2024-03-01"}, {"NewID", inst.newId()}, {"OldId", 8}});
        addRow(prev, "SPDet", {{"SPId", 100}, {"PrdId", 1}, {"SalRate", 55}, {"SalesRate", 56}});
        prev.close();
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(LastDocValues, DocValueByModeAndCode)
{
    const QDate older(2024, 4, 10);
    // mode, code, newest (mode 1) / oldest (mode 2) / the older day's (mode 3)
    const struct { int mode, code; double value; } cases[] = {
        {1, 1, 105}, {1, 2, 120}, {1, 3, 102}, {1, 4, 101}, {1, 5, 101.5}, {1, 6, 102}, {1, 7, 102.5}, {1, 8, 130},
        {1, 9, 100.5}, {1, 10, 104}, {1, 11, 1}, {1, 18, 108}, {1, 19, 109},
        {2, 1, 5}, {2, 2, 20}, {2, 3, 2}, {2, 8, 30}, {2, 9, 0.5}, {2, 10, 4},
        {3, 2, 20}, {3, 7, 2.5}, {3, 11, 7},
        // not served: no read
        {1, 12, 0}, {1, 17, 0}, {2, 18, 0}, {3, 20, 0}, {4, 2, 0},
    };
    MessageCollector messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.code);
        EXPECT_EQ(GetLastDocValue(books, 1, 128, c.mode, c.code, older), c.value);
    }
    EXPECT_EQ(GetLastDocValue(books, 1, 128, 3, 2, older.addDays(1)), 0); // no line that day
    EXPECT_EQ(GetLastDocValue(books, 2, 128, 1, 2), 0);                   // no line of the product
    EXPECT_EQ(GetLastDocValue(books, 1, 2, 1, 20), 19);                   // the newest order line
    EXPECT_EQ(GetLastDocValue(books, 1, 99, 1, 11), 12);                  // the opening stock's tax type "12%"
    EXPECT_EQ(GetLastDocValue(books, 1, 99, 1, 18), 12.5);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The oldest PrdExt5 "7AB" as a whole number: reported, 0.
    EXPECT_EQ(GetLastDocValue(books, 1, 128, 2, 11), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Fun 01/18) Type mismatch")));
}

TEST_F(LastDocValues, PartyDocValueByCode)
{
    // code, party (a salesman for 13), sales-rate flag, value
    const struct { int code; qint64 party; int flag; double value; } cases[] = {
        {2, 7, 0, 20},  {2, 8, 0, 120}, {2, 0, 0, 120}, {4, 7, 0, 1},  {6, 7, 0, 2},
        {8, 7, 0, 130},                                  // never by party
        {11, 8, 0, 12}, {11, 7, 0, 7},                   // "12X" and "7AB": two characters
        {12, 7, 1, 21}, {12, 7, 0, 22}, {12, 0, 0, 122},
        {13, 3, 0, 23}, {13, 4, 0, 123},                 // by salesman
        {14, 7, 0, 8},  {15, 7, 0, 24}, {16, 7, 0, 25}, {17, 7, 0, 26},
        {3, 7, 0, 0},   {18, 7, 0, 0},                   // not served
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.party);
        EXPECT_EQ(GetLastPartyDocValue(books, 1, 128, 1, c.code, c.party, {}, c.flag), c.value);
    }
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 128, 2, 8, 7), 30); // the oldest MRP
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 128, 2, 2, 7), 0);
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 0, 1, 12, 0, QStringLiteral("128, 209")), 41);
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 0, 1, 12, 0, QStringLiteral("128")), 122);
    MessageCollector messages;
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 0, 1, 12, 0, QString()), 0);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(LastDocValues, SalRateFallsBackToThePreviousYear)
{
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 165, 1, 12, 0), 0); // no previous year yet
    addPreviousYear();
    const struct { qint64 party; int flag; double value; } cases[] = {
        {0, 0, 55}, // the previous year's newest SalRate of the kind
        {0, 1, 0},  // SalesRate: no fallback
        {7, 0, 0},  // a party: no fallback
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party);
        EXPECT_EQ(GetLastPartyDocValue(books, 1, 165, 1, 12, c.party, {}, c.flag), c.value);
    }
    EXPECT_EQ(GetLastPartyDocValue(books, 1, 128, 1, 12, 0), 122); // this year's line first
}

} // namespace
