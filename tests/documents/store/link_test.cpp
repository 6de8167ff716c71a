// What a source document still offers to the documents drawn from it: offered less consumed, per
// link, party and date, over the company's year files; and what a receipt takes from a pick.

#include "documents/store/linkrules.h"
#include "documents/store/storefixture.h"
#include "platform/text/values.h"
#include "setup/installation.h"

#include <QDir>

using namespace storetest;

namespace {

constexpr int kSource = 166; // Vendor Return GRN: its type code is "MRNS"
constexpr int kTarget = 168;

class LinkTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        link = addLink(s, kSource, kTarget);
        otherLink = addLink(s, kSource, kTarget);
        source = receipt(kSource, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 6, 1));
        ASSERT_TRUE(save(source, ctx).saved());
    }
    qint64 offerOf(const StockDocument& d, qint64 def, const db::Connection& year)
    {
        return year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {d.spId, def}).toLongLong();
    }
    // A document of the target kind drawing `qty` of each product from the offer, on `date`.
    StockDocument drawn(qint64 def, qint64 offer, const QDate& date, const QList<std::pair<qint64, double>>& qty)
    {
        StockDocument d = receipt(kTarget, QStringLiteral("SR/"), QString::number(++number), date);
        d.sttsId = QStringLiteral("2");
        d.agQDefId = def;
        d.lines.clear();
        for (const auto& [prd, q] : qty) {
            StockLine l = line(int(d.lines.size()) + 1, prd, q, q, 0, q);
            l.sourceOfferId = offer;
            l.linkBalance = q;
            d.lines << l;
        }
        return d;
    }
    // Pending quantity per product of the offer, as the product-selection dialog lists it.
    QMap<qint64, double> pending(qint64 offer, const db::Connection& year)
    {
        db::Error e;
        bool hasLines = false;
        QMap<qint64, double> out;
        Books books = s.books();
        books.year = year;
        for (const PendingProduct& p : PendingProducts(books, offer, &hasLines, &e))
            out.insert(p.prdId, p.pending);
        EXPECT_FALSE(e) << e.description.toStdString();
        EXPECT_TRUE(hasLines);
        return out;
    }
    // The save is refused with this one message and the year file stays as it was.
    void expectRefused(StockDocument& d, const QString& message)
    {
        const QStringList before = storeRows(s.year);
        messages.clear();
        EXPECT_EQ(save(d, ctx).outcome, SaveResult::Refused);
        EXPECT_EQ(storeRows(s.year), before);
        EXPECT_EQ(messages.texts(), QStringList{message});
    }
    qint64 link = 0, otherLink = 0;
    int number = 0;
    StockDocument source;
};

TEST_F(LinkTest, PendingIsOfferedLessConsumedUnderTheSameLink)
{
    const qint64 offer = offerOf(source, link, s.year);
    ASSERT_GT(offer, 0);
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 8}, {kOil, 5.5}}));

    StockDocument first = drawn(link, offer, QDate(2024, 6, 10), {{kBolt, 5}, {kOil, 2.25}});
    ASSERT_TRUE(save(first, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 3}, {kOil, 3.25}}));
    // Drawing the rest lists the product no more.
    StockDocument second = drawn(link, offer, QDate(2024, 6, 11), {{kBolt, 3}});
    ASSERT_TRUE(save(second, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kOil, 3.25}}));
    // The other link's offer of the same document is not drawn on.
    EXPECT_EQ(pending(offerOf(source, otherLink, s.year), s.year), (QMap<qint64, double>{{kBolt, 8}, {kOil, 5.5}}));
    // Consumption rows: one head per drawn document, one source row per offer, one row per line.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn1 WHERE AgQDefId = ?", {link}), 2);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn2 WHERE TrnId = ? AND DocType = '1'", {source.spId}), 2);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3"), 3);
    // Deleting a drawn document gives its quantities back.
    ASSERT_TRUE(SaveInTransaction(s.year, [&] { return DeleteStockDocument(first, ctx); }, QString()).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 5}, {kOil, 5.5}}));
}

// Two workstations drew on the offer while both saw 8 bolts pending: the one saving second finds
// only 3 left and is refused, the file as it was. What is left may still be drawn, two lines of
// one product counting together.
TEST_F(LinkTest, ADrawOverWhatTheSourceStillOffersIsRefusedAtTheSave)
{
    const qint64 offer = offerOf(source, link, s.year);
    StockDocument first = drawn(link, offer, QDate(2024, 6, 10), {{kBolt, 5}});
    StockDocument second = drawn(link, offer, QDate(2024, 6, 10), {{kOil, 1}, {kBolt, 5}});
    ASSERT_TRUE(save(first, ctx).saved());

    expectRefused(second, "Quantity of BOLT M8 is more than the pending quantity 3 of the linked document.");

    second.lines = drawn(link, offer, QDate(2024, 6, 10), {{kBolt, 2}, {kBolt, 1.004}}).lines;
    ASSERT_TRUE(save(second, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kOil, 5.5}}));
    StockDocument third = drawn(link, offer, QDate(2024, 6, 12), {{kOil, 5.5}, {kBolt, 0.01}});
    expectRefused(third, "Quantity of BOLT M8 is more than the pending quantity 0 of the linked document.");
}

// An edit of a drawn document may keep what it drew: its own earlier draw counts as offered, and is
// written once, not again beside the old one.
TEST_F(LinkTest, AnEditOfADrawnDocumentMayKeepWhatItDrew)
{
    const qint64 offer = offerOf(source, link, s.year);
    StockDocument d = drawn(link, offer, QDate(2024, 6, 10), {{kBolt, 8}, {kOil, 5.5}});
    ASSERT_TRUE(save(d, ctx).saved());
    d.isNew = false;
    ASSERT_TRUE(save(d, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3"), 2);

    d.lines[0].qty3 = 6;
    ASSERT_TRUE(save(d, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 2}}));
    d.lines[0].qty3 = 9;
    expectRefused(d, "Quantity of BOLT M8 is more than the pending quantity 8 of the linked document.");
}

// A draw dated before its source would never count against it, so its save refuses it; one dated
// the source's own day is a draw like any other.
TEST_F(LinkTest, ADrawDatedBeforeItsSourceIsRefused)
{
    const qint64 offer = offerOf(source, link, s.year);
    StockDocument early = drawn(link, offer, source.docDate.addDays(-1), {{kBolt, 8}});
    expectRefused(early, "Can't save. The document is dated before the linked document it is drawn from.");
    StockDocument sameDay = drawn(link, offer, source.docDate, {{kBolt, 8}});
    ASSERT_TRUE(save(sameDay, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kOil, 5.5}}));
}

// A source drawn on since Edit was pressed: its save refuses what Edit would have refused. Where a
// link forbids the edit, with Edit's message; where the links allow it, the lines may change but
// not the date or party that Edit locks on a drawn document.
TEST_F(LinkTest, ASourceDrawnOnSinceEditWasPressedIsSavedOnlyAsEditAllows)
{
    const qint64 offer = offerOf(source, link, s.year);
    StockDocument edit = source;
    edit.isNew = false;
    StockDocument draw = drawn(link, offer, QDate(2024, 6, 5), {{kBolt, 8}});
    ASSERT_TRUE(save(draw, ctx).saved());

    edit.docDate = QDate(2024, 6, 10);
    edit.lines[0].qty3 = 4;
    expectRefused(edit, "In Link defination it is defined that it can not be Edited.");

    s.masters.exec("UPDATE AgQDef SET BaseEdit = '1'");
    expectRefused(edit, "Another document has been drawn from this one. Its date and party can't be changed.");
    edit.docDate = source.docDate;
    edit.partyId = kNotParty;
    expectRefused(edit, "Another document has been drawn from this one. Its date and party can't be changed.");
    edit.partyId = source.partyId;
    ASSERT_TRUE(save(edit, ctx).saved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn1 WHERE DocDate < ?", {text::toIso(source.docDate)}), 0);
}

// The pending quantity that cannot be read refuses the save.
TEST_F(LinkTest, ADrawWhosePendingQuantityCannotBeReadIsRefused)
{
    StockDocument d = drawn(link, offerOf(source, link, s.year), QDate(2024, 6, 10), {{kBolt, 1}});
    Books noYears = ctx;
    noYears.system = db::Connection();
    const QStringList before = storeRows(s.year);
    messages.clear();
    EXPECT_EQ(save(d, noYears).outcome, SaveResult::Failed);
    EXPECT_EQ(storeRows(s.year), before);
    EXPECT_EQ(messages.messages().size(), 1);
}

// A source numbered without a prefix offers its lines like any other.
TEST_F(LinkTest, ASourceWithoutAPrefixOffersItsLines)
{
    StockDocument bare = receipt(kSource, QString(), QStringLiteral("7"), QDate(2024, 6, 2));
    ASSERT_TRUE(save(bare, ctx).saved());
    const qint64 offer = offerOf(bare, link, s.year);
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 8}, {kOil, 5.5}}));
    StockDocument d = drawn(link, offer, QDate(2024, 6, 10), {{kBolt, 8}});
    ASSERT_TRUE(save(d, ctx).saved());
    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kOil, 5.5}}));
}

TEST_F(LinkTest, OffersOfThePartyUpToTheDate)
{
    StockDocument later = receipt(kSource, QStringLiteral("VR/"), QStringLiteral("2"), QDate(2024, 6, 5));
    StockDocument otherParty = receipt(kSource, QStringLiteral("VR/"), QStringLiteral("3"), QDate(2024, 6, 1));
    otherParty.partyId = kNotParty;
    ASSERT_TRUE(save(later, ctx).saved());
    ASSERT_TRUE(save(otherParty, ctx).saved());
    struct Case {
        QDate upTo;
        qint64 def;
        qint64 party;
        QStringList numbers;
    };
    const Case cases[] = {
        {QDate(2024, 5, 31), link, kParty, {}},
        {QDate(2024, 6, 1), link, kParty, {"VR/1"}},
        {QDate(2024, 6, 4), link, kParty, {"VR/1"}},
        {QDate(2024, 6, 5), link, kParty, {"VR/1", "VR/2"}},
        {QDate(2024, 6, 5), otherLink, kParty, {"VR/1", "VR/2"}},
        {QDate(2024, 6, 5), link, kNotParty, {"VR/3"}},
        {QDate(2024, 6, 5), link + 10, kParty, {}},
    };
    for (const Case& c : cases) {
        db::Error e;
        QStringList numbers;
        for (const LinkOfferRow& o : PartyOffers(s.year, c.def, 1, c.party, c.upTo, &e)) {
            numbers << o.docNumber;
            EXPECT_GT(o.trnId, 0);
        }
        EXPECT_FALSE(e);
        EXPECT_EQ(numbers, c.numbers) << c.upTo.toString(Qt::ISODate).toStdString() << " " << c.def << " " << c.party;
    }
}

// The source in the first year; drawn in it and again in the next year's file, where its offer
// was carried. Each file sees the sum of both.
TEST_F(LinkTest, ConsumptionInEveryYearFileCounts)
{
    const qint64 offer = offerOf(source, link, s.year);
    StockDocument first = drawn(link, offer, QDate(2024, 9, 1), {{kBolt, 2}});
    ASSERT_TRUE(save(first, ctx).saved());

    QString error;
    const int nextOldId = setup::addYear(s.folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error);
    ASSERT_GT(nextOldId, 0) << error.toStdString();
    db::Error e;
    db::Connection next = db::Connection::openExisting(
        QDir(s.folder()).filePath(s.system.scalar("SELECT dbName FROM OldMst WHERE OldId = ?", {nextOldId}).toString()), &e);
    ASSERT_TRUE(next.isOpen()) << e.description.toStdString();
    // The carried offer: the same rows under the same keys.
    for (const char* t : {"LnkNew1", "LnkNew2"}) {
        const QString table = QString::fromLatin1(t);
        for (const db::Row& r : s.year.all(QStringLiteral("SELECT * FROM %1 WHERE LnkNew1Id = ?").arg(table), {offer})) {
            QStringList columns, marks;
            db::Params values;
            for (int i = 0; i < r.count(); ++i) {
                columns << r.record().fieldName(i);
                marks << QStringLiteral("?");
                values << r.value(i);
            }
            next.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
                      values);
        }
    }
    Books nextYear = ctx;
    nextYear.year = next;
    nextYear.oldId = nextOldId;
    nextYear.yearFrom = QDate(2025, 4, 1);
    nextYear.yearTo = QDate(2026, 3, 31);
    StockDocument second = drawn(link, offer, QDate(2025, 5, 2), {{kBolt, 1}, {kOil, 5.5}});
    ASSERT_TRUE(save(second, nextYear).saved());

    EXPECT_EQ(pending(offer, s.year), (QMap<qint64, double>{{kBolt, 5}}));
    EXPECT_EQ(pending(offer, next), (QMap<qint64, double>{{kBolt, 5}}));
}

TEST_F(LinkTest, ReceiptLinesAndHeaderFromThePick)
{
    const qint64 offer = offerOf(source, link, s.year);
    LinkSelection pick;
    bool hasLines = false;
    const QList<PendingProduct> products = PendingProducts(s.books(), offer, &hasLines);
    ASSERT_EQ(products.size(), 2);
    pick.record(products[1], true);
    pick.record(products[0], true);
    pick.record(products[1], false); // unticked: kept with its tick off, not handed over
    ASSERT_EQ(pick.rows().size(), 2);
    const QList<StockLine> lines = LinkedReceiptLines(s.masters, pick.ticked());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].prdId, products[0].prdId);
    EXPECT_EQ(lines[0].sourceOfferId, offer);
    EXPECT_EQ(lines[0].qty, lines[0].linkBalance);
    EXPECT_EQ(lines[0].qty2, 0);

    // "MRNS": the DC, order, LR, vehicle and transport of the source's header.
    const LinkedHeader h = LinkSourceHeader(s.year, s.docDef, offer, LinkCopy::Receipt);
    EXPECT_EQ(h.dcNo, QStringLiteral("DC-7"));
    EXPECT_EQ(h.poNo, QStringLiteral("PO-3"));
    EXPECT_EQ(h.lrNo, QStringLiteral("LR 9"));
    EXPECT_EQ(h.vehNo, QStringLiteral("KA01 2345"));
    EXPECT_EQ(h.tptName, QStringLiteral("Swift Lines"));
    EXPECT_EQ(h.dcDate, QDate(2024, 6, 1));
    // "DLCH": the DC is the offer's own number and date, the rest from the header.
    s.year.exec("UPDATE LnkNew1 SET DocId = 128, DocPref = 'GD/', DocNo = 12, DocDate = '2024-05-30' "
                "WHERE LnkNew1Id = ?", {offer});
    const LinkedHeader dispatch = LinkSourceHeader(s.year, s.docDef, offer, LinkCopy::Receipt);
    EXPECT_EQ(dispatch.dcNo, QStringLiteral("GD/12"));
    EXPECT_EQ(dispatch.dcDate, QDate(2024, 5, 30));
    EXPECT_EQ(dispatch.poNo, QStringLiteral("PO-3"));
    EXPECT_EQ(dispatch.vehNo, QStringLiteral("KA01 2345"));
    // A source header gone: only what the offer itself gives.
    s.year.exec("UPDATE LnkNew1 SET TrnId = 0 WHERE LnkNew1Id = ?", {offer});
    const LinkedHeader gone = LinkSourceHeader(s.year, s.docDef, offer, LinkCopy::Receipt);
    EXPECT_EQ(gone.dcNo, QStringLiteral("GD/12"));
    EXPECT_FALSE(gone.poNo);
    // A sales order: only its number and date. A kind without a listed code: nothing.
    s.year.exec("UPDATE LnkNew1 SET DocType = '2', DocId = 1 WHERE LnkNew1Id = ?", {offer});
    const LinkedHeader order = LinkSourceHeader(s.year, s.docDef, offer, LinkCopy::Receipt);
    EXPECT_EQ(order.poNo, QStringLiteral("GD/12"));
    EXPECT_EQ(order.poDate, QDate(2024, 5, 30));
    EXPECT_FALSE(order.dcNo);
    s.year.exec("UPDATE LnkNew1 SET DocType = '1', DocId = 999 WHERE LnkNew1Id = ?", {offer});
    const LinkedHeader none = LinkSourceHeader(s.year, s.docDef, offer, LinkCopy::Receipt);
    EXPECT_FALSE(none.poNo || none.dcNo || none.lrNo || none.poDate);
}

// A product on two lines of the offer is listed once with both lines' balance and the first
// line's keys; the products stand in the text order of those keys.
TEST_F(LinkTest, AProductOnTwoLinesIsListedOnce)
{
    StockDocument twice = receipt(kSource, QStringLiteral("VR/"), QStringLiteral("2"), QDate(2024, 6, 2));
    twice.lines = {line(1, kOil, 1, 1, 0, 1), line(2, kBolt, 4, 4, 0, 4), line(3, kOil, 2.5, 2.5, 0, 2.5)};
    ASSERT_TRUE(save(twice, ctx).saved());
    const qint64 offer = offerOf(twice, link, s.year);
    // A key of more digits sorts first: "100000" before "99999".
    s.year.exec("UPDATE LnkNew2 SET LnkNew2Id = 99999 WHERE LnkNew1Id = ? AND PrdId = ?", {offer, kBolt});
    s.year.exec("UPDATE LnkNew2 SET LnkNew2Id = 100000 WHERE LnkNew1Id = ? AND SrNo = 1", {offer});
    bool hasLines = false;
    const QList<PendingProduct> products = PendingProducts(s.books(), offer, &hasLines);
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].prdId, kOil);
    EXPECT_EQ(products[1].prdId, kBolt);
    EXPECT_EQ(products[0].pending, 3.5);
    EXPECT_EQ(products[0].lnkNew2Id, 100000);
    EXPECT_EQ(products[0].srNo, 1);
    EXPECT_EQ(products[0].code, "O1");
    EXPECT_EQ(products[0].rate, "0.00");
}

TEST(LinkNames, BaseDocumentNames)
{
    EXPECT_EQ(BaseDocumentName(155), "GRN");
    EXPECT_EQ(BaseDocumentName(172), "GRN for Process ");
    EXPECT_EQ(BaseDocumentName(1), "Sales Order");
    EXPECT_EQ(BaseDocumentName(166), "");
}

} // namespace
