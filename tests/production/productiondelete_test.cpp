// Deleting a production document: exactly its rows and, for a receipt, those of the issue its save
// wrote; all or nothing; and the guard on documents another save wrote.

#include "production/productiondelete.h"
#include "production/productionfixture.h"
#include "production/wip.h"

using namespace storetest;

namespace {

class ProductionDeleteTest : public StoreTest {
protected:
    StockDocument stored(int kind, const QString& number) { return pdntest::storedProduction(s, ctx, kind, number); }
    // A document in the series of those another save wrote.
    StockDocument automatic(int kind, const QString& number)
    {
        return pdntest::storedProduction(s, ctx, kind, number, QStringLiteral("Auto"));
    }
    void tie(qint64 source, int sourceKind, qint64 made, int madeKind) { pdntest::tie(s, source, sourceKind, made, madeKind); }
    QStringList rows() const { return pdntest::productionRows(s.year); }
    SaveResult remove(const StockDocument& d)
    {
        return SaveInTransaction(ctx.year, [&] { return DeleteProductionDocument(d, ctx); },
                                 QStringLiteral("(Deleting document) "));
    }
};

TEST_F(ProductionDeleteTest, AReceiptGoesWithTheIssueItsSaveWroteAndNothingElse)
{
    // Another receipt with its own automatic issue, and an issue typed by hand, stay.
    const StockDocument otherReceipt = stored(180, QStringLiteral("1"));
    const StockDocument otherIssue = automatic(179, QStringLiteral("1"));
    tie(otherReceipt.spId, 180, otherIssue.spId, 179);
    stored(179, QStringLiteral("2"));
    const QStringList before = rows();

    const StockDocument receipt = stored(180, QStringLiteral("2"));
    const StockDocument issue = automatic(179, QStringLiteral("3"));
    tie(receipt.spId, 180, issue.spId, 179);
    ASSERT_NE(rows(), before);

    ASSERT_TRUE(remove(receipt).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(rows(), before);
}

TEST_F(ProductionDeleteTest, AnIssueGoesAloneAndAFailureAnywhereLeavesEverything)
{
    const StockDocument receipt = stored(180, QStringLiteral("1"));
    const StockDocument issue = automatic(179, QStringLiteral("1"));
    tie(receipt.spId, 180, issue.spId, 179);
    const QStringList before = rows();

    // Refusing each statement of the delete in turn: one message, and every row still there.
    StatementRefusal refusal({s.year});
    bool deleted = false;
    for (int n = 1; n < 80 && !deleted; ++n) {
        messages.clear();
        refusal.arm(n);
        deleted = remove(receipt).saved();
        refusal.arm(-1);
        if (!deleted) {
            EXPECT_EQ(messages.texts().size(), 1) << "statement " << n;
            EXPECT_EQ(rows(), before) << "statement " << n;
        }
    }
    ASSERT_TRUE(deleted);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM PSF2"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM System"), 0);

    // An issue made by a receipt is the clerk's to change; deleting it leaves the receipt.
    const StockDocument receipt2 = stored(180, QStringLiteral("2"));
    const StockDocument issue2 = automatic(179, QStringLiteral("2"));
    tie(receipt2.spId, 180, issue2.spId, 179);
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, issue2.spId, 179));
    ASSERT_TRUE(remove(issue2).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE SPId = ?", {receipt2.spId}), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM PSF1"), 1);
}

TEST_F(ProductionDeleteTest, AReceiptWithItsIssueIsDeletedWholeOrNotAtAllLedgerIncluded)
{
    // Each receipt kind with the issue its save wrote; the ledger built over both. Every statement
    // of the delete is refused in turn: a refused one (the reads of the stored postings among them)
    // refuses the delete with one message and leaves every row and the ledger; once no statement is
    // refused the delete goes and the ledger is as a full recalculation makes it.
    stored(180, QStringLiteral("1")); // a receipt that stays: the ledger keeps lines to replay
    for (const int kind : {180, 182}) {
        SCOPED_TRACE(kind);
        s.year.exec("DELETE FROM WTRate");
        const StockDocument receipt = stored(kind, QString::number(kind));
        const StockDocument issue = automatic(AutomaticIssueKind(kind), QString::number(kind));
        tie(receipt.spId, kind, issue.spId, AutomaticIssueKind(kind));
        ASSERT_EQ(RecalcWTRates(ctx), RecalcResult::Done);
        const QStringList before = rows();
        const QStringList ledgerBefore = ledger();

        StatementRefusal refusal({s.year});
        bool deleted = false;
        for (int n = 1; n < 400 && !deleted; ++n) {
            messages.clear();
            refusal.arm(n);
            deleted = remove(receipt).saved();
            const bool fired = refusal.fired();
            refusal.arm(-1);
            if (fired) {
                EXPECT_FALSE(deleted) << "statement " << n;
                EXPECT_EQ(messages.texts().size(), 1) << "statement " << n;
                EXPECT_EQ(rows(), before) << "statement " << n;
                EXPECT_EQ(ledger(), ledgerBefore) << "statement " << n;
            }
        }
        ASSERT_TRUE(deleted);
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE SPId IN (?, ?)", {receipt.spId, issue.spId}), 0);
        EXPECT_EQ(ledger(), recalculated());
    }
}

TEST_F(ProductionDeleteTest, AReceiptASalesInvoiceWroteIsNotChangedByHand)
{
    const StockDocument receipt = stored(180, QStringLiteral("1"));
    const StockDocument own = stored(180, QStringLiteral("2"));
    tie(9001, 165, receipt.spId, 180);
    messages.clear();
    EXPECT_FALSE(AutomaticEntryAllowsChange(ctx, receipt.spId, 180));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("This is automatic generated entry, hence can not be edited or deleted manually."));
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, own.spId, 180));
}

} // namespace
