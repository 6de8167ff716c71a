// Deleting a production document: exactly its rows and, for a receipt, those of the issue its save
// wrote; all or nothing; and the guard on documents another save wrote.

#include "production/productiondelete.h"
#include "documents/store/storefixture.h"

using namespace storetest;

namespace {

const QDate kDay(2024, 6, 3);

class ProductionDeleteTest : public StoreTest {
protected:
    // A stored document of the kind with a work-in-process header of two lines and its tie.
    StockDocument stored(int kind, const QString& number)
    {
        StockDocument d = receipt(kind, QStringLiteral("P"), number, kDay);
        EXPECT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
        const qint64 psf1 = count(s.year, "SELECT COALESCE(MAX(PSF1Id), 0) + 1 FROM PSF1");
        s.year.exec("INSERT INTO PSF1 (PSF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate) VALUES (?, 'P', ?, 1, 1, ?, ?)",
                    {psf1, number, kind, kDay.toString(Qt::ISODate)});
        s.year.exec("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty) VALUES (?, 1, ?, 4), (?, 1, ?, 2)", {psf1, kBolt, psf1, kOil});
        s.year.exec("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, MdlToTrnId, EngnId, EngnFrTrnId, EngnToTrnId) "
                    "VALUES ((SELECT MAX(MdlDefMId) + 1 FROM MdlsDefM), 19, ?, ?, 3, ?, ?)",
                    {d.spId, d.spId, psf1, psf1});
        return d;
    }
    void tie(qint64 source, int sourceKind, qint64 made, int madeKind)
    {
        s.year.exec("INSERT INTO System (ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId, SysExt) "
                    "VALUES ('1', ?, ?, '1', ?, ?, ' ')",
                    {source, sourceKind, made, madeKind});
    }
    QStringList rows() const
    {
        QStringList out = storeRows(s.year);
        for (const char* t : {"PSF1", "PSF2", "System"})
            for (const db::Row& r : s.year.all(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)))) {
                QStringList v;
                for (int i = 0; i < r.count(); ++i)
                    v << r.value(i).toString();
                out << QLatin1String(t) + u':' + v.join(u'|');
            }
        return out;
    }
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
    const StockDocument otherIssue = stored(179, QStringLiteral("1"));
    tie(otherReceipt.spId, 180, otherIssue.spId, 179);
    stored(179, QStringLiteral("2"));
    const QStringList before = rows();

    const StockDocument receipt = stored(180, QStringLiteral("2"));
    const StockDocument issue = stored(179, QStringLiteral("3"));
    tie(receipt.spId, 180, issue.spId, 179);
    ASSERT_NE(rows(), before);

    ASSERT_TRUE(remove(receipt).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(rows(), before);
}

TEST_F(ProductionDeleteTest, AnIssueGoesAloneAndAFailureAnywhereLeavesEverything)
{
    const StockDocument receipt = stored(180, QStringLiteral("1"));
    const StockDocument issue = stored(179, QStringLiteral("1"));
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
    const StockDocument issue2 = stored(179, QStringLiteral("2"));
    tie(receipt2.spId, 180, issue2.spId, 179);
    EXPECT_TRUE(AutomaticEntryAllowsChange(ctx, issue2.spId, 179));
    ASSERT_TRUE(remove(issue2).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE SPId = ?", {receipt2.spId}), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM PSF1"), 1);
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
