// Two installations open in one process, as a merge holds them: the stock, rate and
// weighted-average rules read the books they are given, each giving that installation's figures,
// with no company or year open in the globals at all.

#include "core/globals.h"
#include "core/messages.h"
#include "core/rates.h"
#include "core/stock.h"
#include "core/wtrate.h"
#include "platform/text/values.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

// One product's year: its opening stock, a purchase order, a receipt valued at the order's rate
// and an issue.
struct Story {
    double opening, openingRate, orderRate, received, issued;
    double closing, weightedRate;
};

void exec(const db::Connection& cn, const QString& sql, const db::Params& params)
{
    db::Error e;
    ASSERT_GE(cn.exec(sql, params, &e), 0) << sql.toStdString() << ": " << e.description.toStdString();
}

void write(const Books& b, const Story& s)
{
    const QString orderDay = text::toIso(b.yearFrom.addDays(9)), receiptDay = text::toIso(b.yearFrom.addDays(14)),
                  issueDay = text::toIso(b.yearFrom.addDays(19));
    exec(b.year, QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, ?, ?, 85, 1, ?, ?)"),
         {b.newId, b.oldId, s.opening, s.openingRate});
    exec(b.year, QStringLiteral("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate) VALUES (1, 2, ?, ?, ?)"),
         {b.newId, b.oldId, orderDay});
    exec(b.year, QStringLiteral("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, PrdId, Qty, Rate) VALUES (1, 1, 1, 1, ?)"),
         {s.orderRate});
    // The stock lines, and the receipt's priced document that the replay reads.
    exec(b.year, QStringLiteral("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId) VALUES (1, ?, ?, 125, ?, 0), "
                                "(2, ?, ?, 128, ?, 0)"),
         {b.newId, b.oldId, receiptDay, b.newId, b.oldId, issueDay});
    exec(b.year, QStringLiteral("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES (1, 1, 1, 1, ?), (2, 2, 1, 1, ?)"),
         {s.received, s.issued});
    exec(b.year, QStringLiteral("INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate) VALUES (1, ?, ?, 125, ?)"),
         {b.newId, b.oldId, receiptDay});
    exec(b.year, QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, ?)"),
         {s.received, s.orderRate});
}

TEST(TwoBooks, EachRuleGivesTheFiguresOfTheBooksItIsGiven)
{
    ResetGlobals(); // nothing open: a rule that reads a global finds no company, year or file
    testsupport::Installation first;
    testsupport::Installation second({.yearFrom = QDate(2025, 4, 1), .yearTo = QDate(2026, 3, 31)});
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    const Books a = first.books(), b = second.books();
    // (10 x 5 + 30 x 8) / 40 and (20 x 2 + 20 x 4) / 40
    const Story storyA{10, 5, 8, 30, 4, 36, 7.25}, storyB{20, 2, 4, 20, 10, 30, 3};
    write(a, storyA);
    write(b, storyB);
    MessageCollector messages;

    for (const auto& [books, s] : {std::pair{a, storyA}, std::pair{b, storyB}}) {
        SCOPED_TRACE(books.yearFile.toStdString());
        const QDate receiptDay = books.yearFrom.addDays(14);
        bool failed = false;
        EXPECT_EQ(GetOpenCloseStock(books, books.yearFrom, books.yearTo, 1, QStringLiteral("CL"), &failed), s.closing);
        EXPECT_FALSE(failed);
        EXPECT_EQ(GetOpenCloseStock(books, books.yearFrom, books.yearFrom, 1, QStringLiteral("OP")), s.opening);
        EXPECT_EQ(GetOpenCloseStock(books, receiptDay, receiptDay, 1, QStringLiteral("OP")), s.opening);
        EXPECT_EQ(GetOpenCloseStockAll(books, books.yearTo, books.yearTo, QStringLiteral("CL")).value(1), s.closing);
        EXPECT_EQ(GetMovementQty(books, books.yearFrom, books.yearTo, 1, QStringLiteral("REC")), s.received);

        EXPECT_EQ(GetOpeningRate(books, 1), s.openingRate);
        EXPECT_EQ(GetLastOrderNetRateAsOf(books, 1, books.yearTo), s.orderRate);

        ASSERT_TRUE(UpdateWTRate(books, receiptDay, 1, WTReceipt, s.received));
        EXPECT_DOUBLE_EQ(ReadWTRate(books, 1, books.yearTo), s.weightedRate);
        ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
        EXPECT_DOUBLE_EQ(ReadWTRate(books, 1, books.yearTo), s.weightedRate);
        db::Error e;
        EXPECT_DOUBLE_EQ(CalcWeightedRate(books, 1, books.yearTo, 0, 0, &e), s.weightedRate);
        EXPECT_FALSE(e) << e.description.toStdString();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // Each ledger has its own company's rows only; neither was written through the other.
    for (const testsupport::Installation* inst : {&first, &second})
        EXPECT_EQ(inst->year.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toInt(), 2);
}

} // namespace
