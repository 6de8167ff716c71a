// Resale challans in the store: quantities only, whatever rate and amount the lines carry; drawn
// from two sources; the issued stock refused per product over the challan, an edit's own stored
// quantity added back.

#include "challanfixture.h"
#include "documents/dc/resalekind.h"
#include "documents/store/linkfixture.h"

#include <functional>

using namespace storetest;

namespace {

// As text, so a failure prints it.
std::string column(const db::Connection& y, const QString& sql, const db::Params& p = {})
{
    return y.scalar(sql, p).toString().toStdString();
}

// A resale challan R/number of two lines whose hidden rate and amount columns hold figures.
StockDocument resale(const QString& number)
{
    StockDocument d = challan(128, number);
    d.docId = 131;
    d.docPref = QStringLiteral("R/");
    d.rules = resaleChallanKind().rules;
    d.billNo.clear();
    d.lines[1].unitId = 2;
    return d;
}

class ResaleTest : public ChallanTest {
protected:
    void SetUp() override
    {
        ChallanTest::SetUp();
        s.masters.exec("INSERT OR IGNORE INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (2, 'Litre', 'Ltr')");
    }
};

TEST_F(ResaleTest, EveryRateAndAmountIsWrittenAsZero)
{
    const qint64 link = addLink(s, 131);
    const qint64 sourceA = offeredSource(s, ctx, 161, 131);
    const qint64 sourceB = offeredSource(s, ctx, 161, 131);
    struct Case {
        const char* name;
        bool linked;
    };
    int number = 0;
    for (const Case c : {Case{"own", false}, Case{"drawn from two sources", true}}) {
        SCOPED_TRACE(c.name);
        StockDocument d = resale(QString::number(++number));
        if (c.linked) {
            d.sttsId = QStringLiteral("2");
            d.agQDefId = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {sourceA}).toLongLong();
            d.lines[0].sourceOfferId = sourceA;
            d.lines[1].sourceOfferId = sourceB;
            d.lines[0].linkBalance = 8;
            d.lines[1].linkBalance = 5.5;
        }
        for (StockLine& l : d.lines) {
            l.rate = 99.5;
            l.amount = 777;
            l.dispatch.linkRate = 3;
        }
        ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();

        const auto sp = s.year.one("SELECT * FROM SP WHERE SPId = ?", {d.spId});
        ASSERT_TRUE(sp);
        const QList<std::pair<const char*, QString>> header = {
            {"DocId", "131"}, {"DocPref", "R/"}, {"DCNo", ""}, {"BillNo", ""}, {"BillDate", "2024-09-15"}, {"IssDate", "2024-09-15"}, {"Grp1Id", "5"}, {"Act1Id", "101"},
            {"Grp2Id", "6"}, {"Act2Id", "2"}, {"SttsId", c.linked ? "2" : "1"}, {"UpStk", "1"}};
        for (const auto& [name, value] : header)
            EXPECT_EQ(sp->text(QLatin1String(name)), value) << name;
        EXPECT_EQ(column(s.year, "SELECT GROUP_CONCAT(Qty || '/' || UnitId || '/' || Rate || '/' || PackId || '/' || ArtNo || '/' || IFNULL(PrdExt3, '')) "
                                 "FROM (SELECT * FROM SPDet WHERE SPId = ? ORDER BY SrNo)", {d.spId}),
                  "4.0/1/0.0/3/2.0/top shelf,1.25/2/0.0/0/0.0/");
        // The stock line keeps the line's unit.
        EXPECT_EQ(column(s.year, "SELECT GROUP_CONCAT(Qty || '/' || UnitId || '/' || Rate) FROM (SELECT * FROM SF2 "
                                 "WHERE SF1Id = ? ORDER BY SrNo)", {d.sf1Id}),
                  "4.0/1/0.0,1.25/2/0.0");
        const auto offer = s.year.one("SELECT * FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {d.spId, link});
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->toDouble("DocAmt"), 0);
        EXPECT_EQ(column(s.year, "SELECT GROUP_CONCAT(Qty || '/' || Rate || '/' || Amt || '/' || IFNULL(LnkNew2Ext, '')) FROM (SELECT * FROM "
                                 "LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo)", {offer->toInt("LnkNew1Id")}),
                  "4.0/0.0/0.0/top shelf,1.25/0.0/0.0/");
        if (!c.linked)
            continue;
        EXPECT_EQ(s.year.scalar("SELECT DocAmt FROM LnkTrn1 WHERE TrnId = ? AND DocId = 131", {d.spId}).toDouble(), 0);
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn2 WHERE LnkTrn1Id = ?", {d.lnkTrn1Id}), 2);
        // Each line under its own source's row.
        EXPECT_EQ(column(s.year, "SELECT GROUP_CONCAT(t2.TrnId || ':' || t3.Qty || '/' || t3.Rate || '/' || t3.Amt) FROM "
                                 "(SELECT * FROM LnkTrn3 WHERE LnkTrn1Id = ? ORDER BY SrNo) t3 JOIN LnkTrn2 t2 "
                                 "ON t2.LnkTrn2Id = t3.LnkTrn2Id",
                                 {d.lnkTrn1Id}),
                  QStringLiteral("%1:4.0/0.0/0.0,%2:1.25/0.0/0.0")
                      .arg(s.year.scalar("SELECT TrnId FROM LnkNew1 WHERE LnkNew1Id = ?", {sourceA}).toString(),
                           s.year.scalar("SELECT TrnId FROM LnkNew1 WHERE LnkNew1Id = ?", {sourceB}).toString())
                      .toStdString());
    }
}

// The save's stock test is the product's over the whole challan; an edit may issue again what it
// stored. Ten bolts in stock.
TEST_F(ResaleTest, TheIssuedStockIsRefusedPerProductOverTheChallan)
{
    s.year.exec("DELETE FROM OpStk WHERE PrdId = ?", {kBolt});
    openingStock(s, kBolt, 10);
    // At the save the product and its first line are named.
    const QString refusal = QStringLiteral("The quantity you are issueing is more than balance Quantity 10.00\r"
                                           "Product: BOLT M8 (line 1)");
    struct Case {
        const char* name;
        double first, second; // bolts on two lines
        double stored;        // bolts the stored challan issued before the edit; 0 a new challan
        bool saved;
    };
    const Case cases[] = {
        {"new, within", 6, 4, 0, true},
        {"new, two lines over", 6, 5, 0, false},
        {"edit, its own 8 added back", 6, 4, 8, true},
        {"edit, over with its own", 8, 3, 8, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.year.exec("DELETE FROM SF2");
        s.year.exec("DELETE FROM SF1");
        StockDocument d = resale(QString::number(++number));
        d.lines[1].prdId = kBolt;
        if (c.stored > 0) {
            // Stored first as one line of the bolts, then edited into two.
            const QList<StockLine> two = d.lines;
            d.lines = {two[0]};
            d.lines[0].qty = c.stored;
            ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
            d.isNew = false;
            d.lines = two;
        }
        d.lines[0].qty = c.first;
        d.lines[1].qty = c.second;
        MessageCollector boxes;
        const QStringList before = storeRows(s.year);
        EXPECT_EQ(save(d, ctx).saved(), c.saved) << boxes.texts().join('\n').toStdString();
        if (!c.saved) {
            EXPECT_EQ(boxes.texts(), QStringList{refusal});
            EXPECT_EQ(storeRows(s.year), before);
        }
    }
}

// With DocValid on, the header's order, transport and remark boxes and each line's packing and unit
// are demanded, in this order; an extra field below zero has the challan's words.
TEST_F(ResaleTest, StrictChecksDemandTheHeaderAndThePacking)
{
    addExtraField(s, 131, QStringLiteral("Seal"), QStringLiteral("2"));
    struct Case {
        std::function<void(StockDocument&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](StockDocument& d) { d.poNo = QStringLiteral(" "); }, "Enter Order No."},
        {[](StockDocument& d) { d.lrNo.clear(); }, "Enter LR No."},
        {[](StockDocument& d) { d.vehNo.clear(); }, "Enter Vehicle No."},
        {[](StockDocument& d) { d.tptName.clear(); }, "Enter Transport name."},
        {[](StockDocument& d) { d.docRmk.clear(); }, "Enter document remark."},
        {[](StockDocument& d) { d.lines[1].dispatch.artNo = 0; }, "Enter Packing Nos."},
        {[](StockDocument& d) { d.lines[1].dispatch.packId = 0; }, "Enter Packing Method."},
        {[](StockDocument& d) { d.lines[0].unitId = 0; }, "Select Unit of product."},
        {[](StockDocument& d) { d.lines[0].qty = 0; }, "Quantity can not be zero."},
        {[](StockDocument& d) { d.extras[0].value = QStringLiteral("-1"); }, "Value can not be zero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StockDocument d = resale(QStringLiteral("1"));
        d.lines[1].dispatch.artNo = 1;
        d.lines[1].dispatch.packId = kBox;
        d.extras = {{s.masters.scalar("SELECT MAX(SPFldId) FROM SpFldMst").toLongLong(), QStringLiteral("Seal"),
                     QStringLiteral("0"), QStringLiteral("2")}};
        c.change(d);
        MessageCollector boxes;
        EXPECT_FALSE(ValidateStockDocument(d, ctx, true, nullptr));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(c.message)});
    }
}

} // namespace
