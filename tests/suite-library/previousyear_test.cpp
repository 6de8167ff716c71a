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
        // Copies the current year's file byte for byte to the new name and registers it in OldMst
        // of the system database. The registered year runs from the day after end minus one year,
        // up to end.
        testsupport::copyFileBytes(inst.path(inst.yearFile()), inst.path(file));
        suitetest::addRow(inst.system, QStringLiteral("OldMst"),
                          {{"OldId", oldId}, {"NewId", inst.newId()}, {"OldFrDt", text::toIso(end.addYears(-1).addDays(1))},
                           {"OldToDt", text::toIso(end)}, {"dbName", file}});
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(PreviousYear, FoundOnlyWhenItEndsTheDayBefore)
{
    // A fresh installation has no OldMst row, so no previous year is found and the connection
    // comes back closed.
    EXPECT_FALSE(CheckLastYear(books)); // the first year
    EXPECT_FALSE(OpenLastYearConnection(books).isOpen());
    // Ends two days before the year starts; a gap of one day is enough for it not to count.
    addYear(7, books.yearFrom.addDays(-2), QStringLiteral("Gap.mdb"));
    EXPECT_FALSE(CheckLastYear(books));
    // Ends the day before yearFrom, the only end date that is accepted.
    addYear(8, books.yearFrom.addDays(-1), QStringLiteral("Prev.mdb"));
    EXPECT_TRUE(CheckLastYear(books));
    int oldId = 0;
    // The optional pointer receives the OldId of the year that was found.
    db::Connection last = OpenLastYearConnection(books, &oldId);
    ASSERT_TRUE(last.isOpen());
    EXPECT_EQ(oldId, 8);
    EXPECT_TRUE(last.path().endsWith(QStringLiteral("Prev.mdb")));
}

TEST_F(PreviousYear, AFileThatFailsTheCheckIsReported)
{
    const QDate end = books.yearFrom.addDays(-1);
    // Registers a previous year with the right end date, but with a file that was never created.
    suitetest::addRow(inst.system, QStringLiteral("OldMst"),
                      {{"OldId", 8}, {"NewId", inst.newId()}, {"OldFrDt", text::toIso(end.addYears(-1))},
                       {"OldToDt", text::toIso(end)}, {"dbName", "Missing.mdb"}});
    MessageCollector messages;
    // The check succeeds from the OldMst row alone even though the file is absent; only the open
    // then fails.
    EXPECT_TRUE(CheckLastYear(books));
    EXPECT_FALSE(OpenLastYearConnection(books).isOpen());
    // Exactly one message is expected, under the routine's own prefix.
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
    // Only kind 165 rows of this company and year count. Doc 3 is after May 31, doc 5 is kind 128,
    // doc 6 belongs to another company and doc 7 to another year.
    const struct { qint64 party; QDate from, to; double value; } cases[] = {
        {7, may1, may31, 130},  // both ends counted: 2 x 50 + 1 x 30
        {0, may1, may31, 145},  // every party: + 3 x 5
        {8, may1, may1, 0},
        {9, may1, may31, 0},    // no invoices
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party);
        // Compared with EXPECT_EQ, so the sums of these products are expected to come out exact.
        EXPECT_EQ(GetPartySalesValue(books, c.party, c.from, c.to), c.value);
    }
}

TEST_F(PreviousYear, DocumentRenumberedInTheBillWiseLedger)
{
    // The ledger's tables as the accounting programs keep them, with the columns the renumbering touches.
    for (const char* table : {"AgA1", "AgA2"})
        inst.year.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%1Id INTEGER PRIMARY KEY, NewID INTEGER, OldId INTEGER, "
                                      "DocId INTEGER, DocPref TEXT COLLATE NOCASE, DocNo INTEGER)")
                           .arg(QLatin1String(table)));
    const int n = inst.newId(), y = inst.oldId();
    // company, year, kind, prefix, number
    const QVariantList rows[] = {{n, y, 165, "SB", 5}, {n, y, 165, "sb", 5}, {n, y, 165, "SB ", 5}, {n, y, 165, "SB", 6},
                                 {n, y, 128, "SB", 5}, {n + 1, y, 165, "SB", 5}, {n, y + 1, 165, "SB", 5}};
    for (const char* table : {"AgA1", "AgA2"})
        for (const QVariantList& r : rows)
            suitetest::addRow(inst.year, QLatin1String(table), {{"NewID", r[0]}, {"OldId", r[1]}, {"DocId", r[2]}, {"DocPref", r[3]}, {"DocNo", r[4]}});
    // Lists prefix/number pairs ordered by prefix, so that any change to a table shows up.
    auto refs = [&](const char* table) {
        QStringList out;
        for (const db::Row& r : inst.year.all(QStringLiteral("SELECT DocPref, DocNo FROM %1 ORDER BY 1").arg(QLatin1String(table))))
            out << r.text("DocPref") + u'/' + r.text("DocNo");
        return out;
    };
    const QStringList before = refs("AgA1");
    auto renumber = [&](const QString& pref) {
        // Renames prefix pref with number 5 to "NB" 9 for kind 165, inside a transaction that
        // fails as a whole.
        return SaveInTransaction(inst.year, [&] { return UpdateAdjustmentDocRef(books, pref, 5, QStringLiteral("NB"), 9, 165); },
                                 QStringLiteral("(test) "));
    };
    // A reference that matches no row still saves, and changes nothing.
    ASSERT_TRUE(renumber(QStringLiteral("XX")).saved()); // no such reference
    EXPECT_EQ(refs("AgA1"), before);
    ASSERT_TRUE(renumber(QStringLiteral("SB")).saved());
    for (const char* table : {"AgA1", "AgA2"}) {
        SCOPED_TRACE(table);
        const auto moved = inst.year.all(QStringLiteral("SELECT * FROM %1 WHERE DocPref = 'NB' COLLATE BINARY").arg(QLatin1String(table)));
        // COLLATE BINARY counts only rows stored exactly as "NB". Exactly one row per table moves,
        // and it carries the company, year and kind of the call.
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(moved[0].toInt("DocNo"), 9);
        EXPECT_EQ(moved[0].toInt("NewID"), n);
        EXPECT_EQ(moved[0].toInt("OldId"), y);
        EXPECT_EQ(moved[0].toInt("DocId"), 165);
    }
    // The second table refuses: the first keeps its rows too.
    inst.year.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON AgA2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList now = refs("AgA1");
    MessageCollector messages;
    // With prefix 'sb' a row still matches, so the update reaches AgA2 and the trigger's abort
    // fails the whole save.
    EXPECT_EQ(renumber(QStringLiteral("sb")).outcome, SaveResult::Failed);
    EXPECT_EQ(refs("AgA1"), now);
    // Called without the wrapping transaction, it fails as well.
    EXPECT_EQ(UpdateAdjustmentDocRef(books, QStringLiteral("sb"), 5, QStringLiteral("NB"), 9, 165).outcome, SaveResult::Failed);
}

} // namespace
