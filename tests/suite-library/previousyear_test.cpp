// The previous financial year and a party's sales value over days of the year.

#include "suite-library/previousyear.h"

#include "core/messages.h"
#include "platform/text/values.h"
#include "rows.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class PreviousYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
    }
    // A previous year of the company ending on `end`, its file a copy of this year's.
    void addYear(int oldId, const QDate& end, const QString& file)
    {
        QFile::copy(inst.path(inst.yearFile()), inst.path(file));
        suitetest::addRow(inst.system, QStringLiteral("OldMst"),
                          {{"OldId", oldId}, {"NewId", inst.newId()}, {"OldFrDt", text::toIso(end.addYears(-1).addDays(1))},
                           {"OldToDt", text::toIso(end)}, {"dbName", file}});
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(PreviousYear, FoundOnlyWhenItEndsTheDayBefore)
{
    EXPECT_FALSE(CheckLastYear(books)); // the first year
    EXPECT_FALSE(OpenLastYearConnection(books).isOpen());
    addYear(7, books.yearFrom.addDays(-2), QStringLiteral("Gap.mdb"));
    EXPECT_FALSE(CheckLastYear(books));
    addYear(8, books.yearFrom.addDays(-1), QStringLiteral("Prev.mdb"));
    EXPECT_TRUE(CheckLastYear(books));
    int oldId = 0;
    db::Connection last = OpenLastYearConnection(books, &oldId);
    ASSERT_TRUE(last.isOpen());
    EXPECT_EQ(oldId, 8);
    EXPECT_TRUE(last.path().endsWith(QStringLiteral("Prev.mdb")));
}

TEST_F(PreviousYear, AFileThatFailsTheCheckIsReported)
{
    const QDate end = books.yearFrom.addDays(-1);
    suitetest::addRow(inst.system, QStringLiteral("OldMst"),
                      {{"OldId", 8}, {"NewId", inst.newId()}, {"OldFrDt", text::toIso(end.addYears(-1))},
                       {"OldToDt", text::toIso(end)}, {"dbName", "Missing.mdb"}});
    MessageCollector messages;
    EXPECT_TRUE(CheckLastYear(books));
    EXPECT_FALSE(OpenLastYearConnection(books).isOpen());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Util-01/19 Last connection) ")));
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("Missing.mdb")))); // not made by the open
}

TEST_F(PreviousYear, PartySalesValue)
{
    const int n = inst.newId(), y = inst.oldId();
    // spId, kind, date, party, company, year; one line each of qty x rate
    const QVariantList docs[] = {
        {1, 165, "2024-05-01", 7, n, y, 2.0, 50.0},  {2, 165, "2024-05-31", 7, n, y, 1.0, 30.0},
        {3, 165, "2024-06-01", 7, n, y, 4.0, 10.0},  {4, 165, "2024-05-10", 8, n, y, 3.0, 5.0},
        {5, 128, "2024-05-10", 7, n, y, 9.0, 9.0},   {6, 165, "2024-05-10", 7, n + 1, y, 9.0, 9.0},
        {7, 165, "2024-05-10", 7, n, y + 1, 9.0, 9.0},
    };
    for (const QVariantList& d : docs) {
        suitetest::addRow(inst.year, QStringLiteral("SP"),
                          {{"SPId", d[0]}, {"DocId", d[1]}, {"DocDate", d[2]}, {"Act1Id", d[3]}, {"NewID", d[4]}, {"OldId", d[5]}});
        suitetest::addRow(inst.year, QStringLiteral("SPDet"), {{"SPId", d[0]}, {"PrdId", 1}, {"Qty", d[6]}, {"Rate", d[7]}});
    }
    const QDate may1(2024, 5, 1), may31(2024, 5, 31);
    const struct { qint64 party; QDate from, to; double value; } cases[] = {
        {7, may1, may31, 130},  // both ends counted: 2 x 50 + 1 x 30
        {0, may1, may31, 145},  // every party: + 3 x 5
        {8, may1, may1, 0},
        {9, may1, may31, 0},    // no invoices
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party);
        EXPECT_EQ(GetPartySalesValue(books, c.party, c.from, c.to), c.value);
    }
}

} // namespace
