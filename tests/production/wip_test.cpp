// The work-in-process balance and the look-ups by which a production document finds its rows.

#include "production/wip.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kPart = 701;

class WipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s = new testsupport::Installation;
        ASSERT_TRUE(s->ok()) << s->error().toStdString();
        const db::Connection& y = s->year;
        // Opening WIP: 7 in the books' year (in two rows), 20 in another year of the company.
        y.exec("INSERT INTO OpStkPdn (NewId, OldId, PrdId, Qty) VALUES (1, 1, 701, 5), (1, 1, 701, 2), (1, 2, 701, 20)");
        struct Doc { int id; int newId; int oldId; int kind; const char* date; double qty; };
        const Doc docs[] = {
            {1, 1, 1, 179, "2024-06-01", 10}, {2, 1, 1, 181, "2024-06-05", 4}, {3, 1, 1, 180, "2024-06-10", 3},
            {4, 1, 1, 182, "2024-06-10", 100}, // counts in neither direction
            {5, 2, 1, 179, "2024-06-01", 50},  // another company
            {6, 1, 2, 179, "2024-06-01", 60},  // another year
        };
        for (const Doc& d : docs) {
            y.exec("INSERT INTO PSF1 (PSF1Id, NewID, OldId, DocId, DocDate) VALUES (?, ?, ?, ?, ?)",
                   {d.id, d.newId, d.oldId, d.kind, QString::fromLatin1(d.date)});
            y.exec("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty) VALUES (?, 1, ?, ?)", {d.id, kPart, d.qty});
        }
        // Document 10 has both ties, 11 only its store tie.
        y.exec("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES "
               "(31, 19, 10, 2, 70), (32, 19, 10, 3, 80), (33, 19, 11, 2, 71), (34, 5, 12, 3, 99)");
        // Receipt 20 wrote issue 21; receipt 22 was written by a sales invoice; 182 receipt 23 wrote 181 issue 24.
        y.exec("INSERT INTO System (SystemId, ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId) VALUES "
               "(41, '1', 20, 180, '1', 21, 179), (42, '1', 90, 165, '1', 22, 180), (43, '1', 23, 182, '1', 24, 181), "
               "(44, '1', 26, 180, '1', 25, 179)");
        // The documents: the automatic ones in the Auto series; 25 an issue typed by hand on a key a
        // deleted automatic issue of receipt 26 had.
        y.exec("INSERT INTO SP (SPId, NewID, OldId, DocId, DocPref, DocNo, DocDate) VALUES "
               "(20, 1, 1, 180, 'P', 1, '2024-06-01'), (21, 1, 1, 179, 'Auto', 1, '2024-06-01'), "
               "(22, 1, 1, 180, 'S', 2, '2024-06-01'), (23, 1, 1, 182, 'P', 1, '2024-06-01'), "
               "(24, 1, 1, 181, 'AUTO ', 1, '2024-06-01'), (25, 1, 1, 179, 'HX', 1, '2024-06-01'), "
               "(26, 1, 1, 180, 'P', 3, '2024-06-01')");
    }
    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }
    static testsupport::Installation* s;
};
testsupport::Installation* WipTest::s = nullptr;

TEST_F(WipTest, TheBalanceIsTheOpeningPlusIssuesMinusReceiptsOfTheGivenYear)
{
    struct Case {
        WipBalanceAt at;
        QDate day;
        int oldId; // the year whose opening counts
        double balance;
    };
    const Case cases[] = {
        {WipBalanceAt::Opening, {2024, 6, 1}, 1, 7},  // the day's own issue is left out
        {WipBalanceAt::Closing, {2024, 6, 1}, 1, 17}, // and counted at its close
        {WipBalanceAt::Opening, {2024, 6, 10}, 1, 21},
        {WipBalanceAt::Closing, {2024, 6, 10}, 1, 18}, // 182's lines move nothing
        {WipBalanceAt::Closing, {2024, 6, 10}, 2, 80}, // another year's opening and movements
    };
    const Books books = s->books();
    for (const Case& c : cases) {
        db::Error e;
        EXPECT_DOUBLE_EQ(GetWIPBalance(books, c.day, c.day, kPart, c.at, 1, c.oldId, &e), c.balance)
            << c.day.toString(Qt::ISODate).toStdString() << " year " << c.oldId;
        EXPECT_FALSE(e) << e.description.toStdString();
    }
    EXPECT_EQ(GetWIPBalance(books, {2024, 6, 1}, {2025, 3, 31}, 702, WipBalanceAt::Closing, 1, 1), 0);
}

TEST_F(WipTest, ADocumentFindsItsTiesAndItsAutomaticRows)
{
    const ProductionTies both = TiesOfDocument(s->year, 10);
    EXPECT_EQ(both.storeTieId, 31);
    EXPECT_EQ(both.storeHeaderId, 70);
    EXPECT_EQ(both.wipTieId, 32);
    EXPECT_EQ(both.wipHeaderId, 80);
    const ProductionTies storeOnly = TiesOfDocument(s->year, 11);
    EXPECT_EQ(storeOnly.storeHeaderId, 71);
    EXPECT_EQ(storeOnly.wipTieId, 0);
    EXPECT_EQ(storeOnly.wipHeaderId, 0);
    EXPECT_EQ(TiesOfDocument(s->year, 12).wipHeaderId, 0); // another program's tie

    struct Case {
        qint64 spId;
        int kind;
        qint64 issue, generatedBy, receiptRow;
    };
    const Case cases[] = {
        {20, 180, 21, 0, 41}, // a receipt that wrote its issue
        {21, 179, 0, 41, 0},  // the issue it wrote
        {22, 180, 0, 42, 0},  // a receipt a sales invoice wrote
        {23, 182, 24, 0, 43}, {24, 181, 0, 43, 0},
        {21, 181, 0, 0, 0},   // the right document as the wrong kind
        {20, 182, 0, 0, 0},
        {26, 180, 0, 0, 44},  // its row names a document that is no longer the one it made
        {25, 179, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spId << " as " << c.kind);
        EXPECT_EQ(AutomaticIssueOf(s->year, c.spId, c.kind), c.issue);
        EXPECT_EQ(GeneratedByRow(s->year, c.spId, c.kind), c.generatedBy);
        EXPECT_EQ(SystemRowOfReceipt(s->year, c.spId, c.kind), c.receiptRow);
    }
}

} // namespace
