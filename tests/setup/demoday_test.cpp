// The demo's three companies through a clerk's day: goods received from a supplier and against his
// purchase order, a batch of gear boxes received from production by their bill, and the batch sold
// against the customer's sales order. Nothing is asked or refused, each company writes the automatic documents its settings name
// and no others, and the stock of a company that refuses an issue above the stock is never below
// nothing on any day of the year. Every company holds orders that Load From Link offers; the plain
// receipt from production asks its minimum-level question above the product's minimum level.

#include "core/messages.h"
#include "core/saves.h"
#include "core/stock.h"
#include "documents/dc/dckinds.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/linkrules.h"
#include "documents/store/lookups.h"
#include "documents/store/stockstore.h"
#include "production/bomentry.h"
#include "production/pdnentry.h"
#include "production/pdnkinds.h"
#include "setup/demo.h"
#include "setup/installation.h"
#include "support/companybooks.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2024, 9, 2);

qint64 productNamed(const Books& b, const char* name)
{
    return b.masters.scalar(QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND PrdName = ?"),
                            {b.newId, QString::fromLatin1(name)})
        .toLongLong();
}

StockDocument document(const Books& b, const DocumentKindSettings& kind, const QString& prefix, qint64 party)
{
    StockDocument d;
    d.docId = kind.docId;
    d.rules = kind.rules;
    d.docPref = prefix;
    d.docNo = QString::number(NextDocNo(b.year, b.newId, b.oldId, kind.docId, prefix));
    d.docDate = kDay;
    d.partyId = party;
    return d;
}

StockLine line(const Books& b, int srNo, const char* product, double qty, double rate)
{
    StockLine l;
    l.srNo = srNo;
    l.prdId = productNamed(b, product);
    l.unitId = b.masters.scalar(QStringLiteral("SELECT PrdUnit1Id FROM PrdMst WHERE PrdId = ?"), {l.prdId}).toLongLong();
    l.qty = l.qty1 = l.qty3 = qty;
    l.rate = rate;
    l.amount = qty * rate;
    return l;
}

// The window's save: the kind's checks (which may ask), then the store's save in one transaction.
bool clerkSaves(const Books& b, StockDocument& d, const std::function<SaveResult(StockDocument&, const Books&)>& save,
                const DocumentKindSettings& kind)
{
    CheckFault fault;
    const bool valid = kind.rules.validate ? kind.rules.validate(d, b, false, &fault) : ValidateStockDocument(d, b, false, &fault);
    return valid && SaveInTransaction(b.year, d, [&](StockDocument& doc) { return save(doc, b); },
                                      QStringLiteral("(Saving document) "))
                        .saved();
}

// The company's link of that name among those Load From Link lists for the kind; 0 when none.
qint64 linkNamed(const Books& b, int kind, const char* name)
{
    for (const LinkDefinitionRow& r : LinksTargeting(b.masters, b.newId, 1, kind))
        if (r.linkName == QLatin1String(name))
            return r.agQDefId;
    return 0;
}

// The order's pending lines ticked as the clerk ticks them in Load From Link.
QList<LinkSelection::Row> tickedLines(const Books& b, qint64 lnkNew1Id, const std::function<bool(const PendingProduct&)>& tick)
{
    LinkSelection selection;
    for (const PendingProduct& p : PendingProducts(b, lnkNew1Id, nullptr))
        selection.record(p, tick(p));
    return selection.ticked();
}

// Which automatic documents the year holds: "kind:count" of the Auto documents by kind.
QStringList automaticDocuments(const Books& b)
{
    QStringList out;
    for (const db::Row& r : b.year.all(QStringLiteral("SELECT DocId, COUNT(*) AS n FROM SP WHERE NewID = ? AND DocPref = 'Auto' "
                                                      "GROUP BY DocId ORDER BY DocId"),
                                       {b.newId}))
        out << QStringLiteral("%1:%2").arg(r.toInt(QStringLiteral("DocId"))).arg(r.toInt(QStringLiteral("n")));
    return out;
}

TEST(DemoDay, EachCompanyReceivesProducesAndSellsWithoutARefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QString error;
    setup::Result made;
    ASSERT_TRUE(testsupport::makeDemoShowcase(folder, &error, &made)) << qPrintable(error);
    ASSERT_EQ(made.companies.size(), 3);

    // What each company's day wrote by itself: none; the receipt's issue of every level of the
    // bill; the sale's issue of the bill's inputs and its receipt of what it sold.
    const QStringList automatic[] = {{}, {QStringLiteral("181:1")}, {QStringLiteral("179:1"), QStringLiteral("180:1")}};
    for (int c = 0; c < 3; ++c) {
        const setup::CompanyMade& company = made.companies[c];
        SCOPED_TRACE(company.name.toStdString());
        Books b = testsupport::companyBooks(folder, company.newId, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        b.today = kDay;
        const bool refuses = b.system.scalar(QStringLiteral("SELECT substr(NewRes1, 8, 1) FROM NewMst WHERE NewId = ?"),
                                             {b.newId})
                                 .toString()
                             == u"1";
        MessageCollector messages; // a question or a refusal would show here

        // Received: bolts from the fastener maker and housings with them.
        const DocumentKindSettings& grn = *valuedReceiptKind(125);
        StockDocument receipt = document(b, grn, QStringLiteral("GRN/"), 33);
        receipt.dcNo = QStringLiteral("DC/881");
        receipt.dcDate = kDay;
        receipt.lines = {line(b, 1, "HEX BOLT-M10 X 40-8.8", 200, 6.8), line(b, 2, "GEAR BOX HOUSING-SIZE 50-CI FG 260", 10, 1850)};
        EXPECT_TRUE(clerkSaves(b, receipt, SaveStockDocument, grn)) << qPrintable(messages.texts().join(u'\n'));

        // Received against the order: the fastener maker's purchase order drawn whole into a resale GRN.
        const DocumentKindSettings& resale = *plainGrnKind(QStringLiteral("frmGRNReSale"));
        StockDocument delivered = document(b, resale, QStringLiteral("RS/"), 33);
        delivered.dcNo = QStringLiteral("DC/882");
        delivered.dcDate = kDay;
        delivered.sttsId = QStringLiteral("2");
        delivered.agQDefId = linkNamed(b, 127, "Purchase Order to Resale GRN");
        const QList<LinkOfferRow> purchase = PartyOffers(b.year, delivered.agQDefId, b.newId, 33, kDay);
        ASSERT_EQ(purchase.size(), 1);
        delivered.lines = LinkedReceiptLines(b.masters, tickedLines(b, purchase[0].lnkNew1Id, [](const PendingProduct&) { return true; }));
        ASSERT_EQ(delivered.lines.size(), 3);
        EXPECT_TRUE(clerkSaves(b, delivered, SaveStockDocument, resale)) << qPrintable(messages.texts().join(u'\n'));
        EXPECT_TRUE(PendingProducts(b, purchase[0].lnkNew1Id, nullptr).isEmpty()) << "the order is received whole";

        // Produced: seven gear boxes by their bill (a batch of seven bills of one).
        const DocumentKindSettings& pdn = *productionKind(182);
        StockDocument produced = document(b, pdn, QStringLiteral("RB/"), 0);
        const qint64 gearBox = productNamed(b, "WORM GEAR BOX-SIZE 50-RATIO 20:1");
        const qint64 bill = b.masters.scalar(QStringLiteral("SELECT BOM1Id FROM BOM1 WHERE NewId = ? AND OPPrdId = ?"),
                                             {b.newId, gearBox})
                                .toLongLong();
        ASSERT_GT(bill, 0);
        BomBlock block{.bom1Id = bill, .outputId = gearBox, .qty = 7, .outputUnitId = 1, .rate = 6200,
                       .batchSize = 7, .batchNo = QStringLiteral("GB-0902"), .produced = 7, .lineBomQtys = {}};
        produced.sections.set(block);
        produced.lines = {line(b, 1, "WORM GEAR BOX-SIZE 50-RATIO 20:1", 7, 6200)};
        EXPECT_TRUE(clerkSaves(b, produced, BomDocumentStore().save, pdn)) << qPrintable(messages.texts().join(u'\n'));

        // Sold: the seven gear boxes, drawn from the customer's sales order.
        const DocumentKindSettings& sale = *salesChallanKind(128);
        StockDocument sold = document(b, sale, QStringLiteral("DC/"), 36);
        sold.billNo = QStringLiteral("INV 412");
        sold.billDate = kDay;
        sold.sttsId = QStringLiteral("2");
        sold.agQDefId = linkNamed(b, 128, "Sales Order to Sales Dispatch");
        const QList<LinkOfferRow> orders = PartyOffers(b.year, sold.agQDefId, b.newId, 36, kDay);
        ASSERT_EQ(orders.size(), 1);
        sold.lines = LinkedDispatchLines(b.masters, tickedLines(b, orders[0].lnkNew1Id, [&](const PendingProduct& p) { return p.prdId == gearBox; }));
        ASSERT_EQ(sold.lines.size(), 1);
        StockLine& boxes = sold.lines[0];
        EXPECT_EQ(boxes.qty, 7);
        EXPECT_EQ(boxes.rate, 9600);
        boxes.dispatch.packId = 1;
        boxes.dispatch.artNo = 7;
        boxes.dispatch.removalReason = QStringLiteral("sale");
        EXPECT_TRUE(clerkSaves(b, sold, SaveStockDocument, sale)) << qPrintable(messages.texts().join(u'\n'));
        for (const PendingProduct& p : PendingProducts(b, orders[0].lnkNew1Id, nullptr))
            EXPECT_NE(p.prdId, gearBox) << "the order's gear boxes are all sent";

        EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'\n'));
        EXPECT_EQ(automaticDocuments(b).join(u' ').toStdString(), automatic[c].join(u' ').toStdString());

        if (!refuses)
            continue;
        // Every day a stock line moves: no product below nothing at its close.
        const QList<db::Row> days = b.year.all(QStringLiteral("SELECT DISTINCT DocDate FROM SF1 WHERE NewID = ? ORDER BY DocDate"),
                                               {b.newId});
        ASSERT_FALSE(days.isEmpty());
        for (const db::Row& day : days) {
            const QDate d = QDate::fromString(day.text(QStringLiteral("DocDate")), Qt::ISODate);
            bool failed = false;
            const QHash<qint64, double> stock = GetOpenCloseStockAll(b, d, d, QStringLiteral("Cl"), &failed);
            ASSERT_FALSE(failed);
            for (auto it = stock.cbegin(); it != stock.cend(); ++it)
                EXPECT_GE(it.value(), -0.005) << "product " << it.key() << " on " << qPrintable(d.toString(Qt::ISODate));
        }
    }
}

// A fresh demo's orders as Load From Link finds them in every company: the supplier's purchase
// order under the link to the resale goods receipt, the customer's sales order under the link to
// the sales dispatch, each with its lines pending whole.
TEST(DemoDay, EachCompanyHoldsOrdersThatLoadFromLinkOffers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QString error;
    setup::Result made;
    ASSERT_TRUE(testsupport::makeDemoShowcase(folder, &error, &made)) << qPrintable(error);
    ASSERT_EQ(made.companies.size(), 3);
    struct Case {
        int kind;
        const char* link;
        qint64 party;
        const char* order;
        QMap<QString, double> pending; // product name -> quantity
    };
    const Case cases[] = {
        {127, "Purchase Order to Resale GRN", 33, "PO/1",
         {{"HEX BOLT-M10 X 40-8.8", 1000}, {"HEX NUT-M12-8", 2000}, {"RUBBER BUSH-FC 100-NEOPRENE", 400}}},
        {128, "Sales Order to Sales Dispatch", 36, "SO/1",
         {{"WORM GEAR BOX-SIZE 50-RATIO 20:1", 7}, {"FLEXIBLE COUPLING-FC 100", 20}}},
    };
    for (const setup::CompanyMade& company : made.companies) {
        SCOPED_TRACE(company.name.toStdString());
        const Books b = testsupport::companyBooks(folder, company.newId, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.link);
            const qint64 link = linkNamed(b, c.kind, c.link);
            ASSERT_GT(link, 0);
            const QList<LinkOfferRow> offers = PartyOffers(b.year, link, b.newId, c.party, kDay);
            ASSERT_EQ(offers.size(), 1);
            EXPECT_EQ(offers[0].docNumber, QLatin1String(c.order));
            bool hasLines = false;
            QMap<QString, double> pending;
            for (const PendingProduct& p : PendingProducts(b, offers[0].lnkNew1Id, &hasLines))
                pending.insert(p.name, p.pending);
            EXPECT_TRUE(hasLines);
            EXPECT_EQ(pending, c.pending);
        }
    }
}

// The plain receipt from production checks the month's quantity against the product's minimum level
// (the companies' minimum-level control asks): seven gear boxes, above their level of five, are asked
// about; five are not.
TEST(DemoDay, ThePlainReceiptFromProductionAsksAboveTheMinimumLevel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QString error;
    setup::Result made;
    ASSERT_TRUE(testsupport::makeDemoShowcase(folder, &error, &made)) << qPrintable(error);
    for (const setup::CompanyMade& company : made.companies) {
        SCOPED_TRACE(company.name.toStdString());
        Books b = testsupport::companyBooks(folder, company.newId, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        b.today = kDay;
        const ProductionEntrySettings settings = LoadProductionSettings(b, 180);
        ProductionQtyCheck check{b, 180, kDay, productNamed(b, "WORM GEAR BOX-SIZE 50-RATIO 20:1"), 0, settings.stkCtrl,
                                 settings.minLvlCtrl};
        for (const double qty : {5.0, 7.0}) {
            MessageCollector messages;
            messages.answer(MsgYes);
            ProductionAmounts line;
            EXPECT_TRUE(CommitProductionQty(line, qty, check));
            EXPECT_EQ(line.qty, qty);
            EXPECT_EQ(messages.texts(),
                      qty > 5 ? QStringList{"The quantity you are issueing is more than the minimum qty. Do you want to proceed?"}
                              : QStringList{})
                << qty;
        }
    }
}

} // namespace
