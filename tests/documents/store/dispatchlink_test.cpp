// Dispatch notes and links: a note drawn from a receipt or an order, the link rows its save
// writes, a note saved again and again, deleting, and the stock through it all.

#include "core/stock.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/browse.h"
#include "documents/store/linkrules.h"
#include "documents/store/lookups.h"
#include "linkfixture.h"

using namespace storetest;

namespace {

constexpr int kGrn = 166; // a receipt kind, type code "MRNS"
const QDate kDay(2024, 6, 10);


class DispatchLink : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        grnLink = addLink(s, kGrn, 157);
        grn = receipt(kGrn, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 6, 1));
        ASSERT_TRUE(save(grn, ctx).saved());
        grnOffer = offerOf(grn.spId, grnLink);
    }
    qint64 offerOf(qint64 spId, qint64 def)
    {
        return count(s.year, "SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ? AND DocType = '1'",
                     {spId, def});
    }
    // A sales order of the party offered to the chargeable note: 6 bolts at 7.25.
    qint64 orderOffer()
    {
        const qint64 def = addLink(s, 1, 157);
        s.masters.exec("UPDATE AgQDef SET DocType1 = '2' WHERE AgQDefId = ?", {def});
        s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                    "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId) "
                    "VALUES (700, 1, ?, ?, 0, '2', 77, 0, 1, 'SO/', 5, '2024-06-02', 5, ?, 43.5, '', 0, 3)",
                    {ctx.oldId, def, kParty});
        s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                    "VALUES (701, 700, 1, ?, 6, 7.25, 43.5, '')",
                    {kBolt});
        return 700;
    }
    // A note of the kind drawing each (offer, product, quantity, rate, amount) in turn.
    struct Draw {
        qint64 offer, prdId;
        double qty, rate, amount;
    };
    StockDocument drawn(const char* form, qint64 def, const QList<Draw>& draws)
    {
        const DocumentKindSettings* k = dispatchKind(QString::fromLatin1(form));
        StockDocument d = receipt(k->docId, QStringLiteral("GD/"), QString::number(++number), kDay);
        d.rules = k->rules;
        d.sttsId = QStringLiteral("2");
        d.agQDefId = def;
        d.lines.clear();
        for (const Draw& x : draws) {
            StockLine l = line(int(d.lines.size()) + 1, x.prdId, 0, 0, 0, 0);
            l.qty = l.linkBalance = x.qty;
            l.rate = l.dispatch.linkRate = x.rate;
            l.amount = x.amount;
            l.sourceOfferId = x.offer;
            l.dispatch.remark = QStringLiteral("r%1").arg(l.srNo);
            d.lines << l;
        }
        return d;
    }
    QMap<qint64, double> pending(qint64 offer)
    {
        QMap<qint64, double> out;
        for (const PendingProduct& p : PendingProducts(s.books(), offer, nullptr))
            out.insert(p.prdId, p.pending);
        return out;
    }
    SaveResult remove(const StockDocument& d)
    {
        StockDocument shown;
        if (!LoadStockDocument(d.spId, shown, ctx))
            return SaveResult::refused();
        return SaveInTransaction(s.year, [&] { return DeleteDocumentChecked(shown, ctx); },
                                 QStringLiteral("(Deleting document) "));
    }
    double stock(qint64 prdId)
    {
        bool failed = false;
        const double v = GetOpenCloseStock(ctx, ctx.yearFrom, kDay, prdId, QStringLiteral("CL"), &failed);
        EXPECT_FALSE(failed);
        return v;
    }

    qint64 grnLink = 0, grnOffer = 0;
    StockDocument grn;
    int number = 0;
};

// Drawn against a receipt and against an order: what the note took counts against its source,
// which then offers only the rest; a second draw may take that rest.
TEST_F(DispatchLink, ANoteDrawnAgainstAReceiptOrAnOrderLeavesTheRestPending)
{
    struct Case {
        const char* source;
        qint64 offer;
        QList<Draw> draws;
        QMap<qint64, double> before, after;
        QString sourceRow; // the consumption row's copy of the source's DocType, DocId, DocPref, DocNo
    };
    const qint64 order = orderOffer();
    const qint64 orderDef = count(s.year, "SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {order});
    openingStock(s, kBolt, 10); // the order's draw issues more bolts than the receipt brought
    const Case cases[] = {
        {"receipt", grnOffer, {{grnOffer, kBolt, 5, 0, 0}, {grnOffer, kOil, 2.25, 0, 0}},
         {{kBolt, 8}, {kOil, 5.5}}, {{kBolt, 3}, {kOil, 3.25}}, "1|166|VR/|1"},
        {"order", order, {{order, kBolt, 4, 7.25, 29}}, {{kBolt, 6}}, {{kBolt, 2}}, "2|1|SO/|5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pending(c.offer), c.before) << c.source;
        StockDocument d = drawn("frmGDNCharge", c.offer == order ? orderDef : grnLink, c.draws);
        ASSERT_TRUE(save(d, ctx).saved()) << c.source;
        EXPECT_EQ(pending(c.offer), c.after) << c.source;
        EXPECT_EQ(rowsOf(s.year, "SELECT DocType, DocId, DocPref, DocNo FROM LnkTrn2 WHERE LnkTrn1Id = ?", {d.lnkTrn1Id}),
                  QStringList{c.sourceRow});
        // The rest may be drawn, not more.
        QList<Draw> rest;
        for (auto it = c.after.begin(); it != c.after.end(); ++it)
            rest.append({c.offer, it.key(), it.value(), 1, it.value()});
        StockDocument more = drawn("frmGDNOnLoan", d.agQDefId, rest);
        more.lines[0].qty += 0.5;
        messages.clear();
        EXPECT_EQ(save(more, ctx).outcome, SaveResult::Refused) << c.source;
        EXPECT_EQ(messages.texts().size(), 1);
        more.lines[0].qty -= 0.5;
        ASSERT_TRUE(save(more, ctx).saved()) << c.source;
        EXPECT_TRUE(pending(c.offer).isEmpty()) << c.source;
    }
}

// The offer, consumption header, rows and lines column by column, for the chargeable note (rates,
// amounts and the net shown) and a note of another kind (all money 0). Lines A, B, A: two
// consumption rows, the third line under A's. Each consumption row keeps the user who saved its
// source.
TEST_F(DispatchLink, TheLinkRowsOfANoteDrawnFromTwoSources)
{
    struct Case {
        const char* form;
        QString offerHead, offerLines, head, consumedLines;
    };
    ctx.userId = 3;
    StockDocument second = receipt(kGrn, QStringLiteral("VR/"), QStringLiteral("2"), QDate(2024, 6, 2));
    ASSERT_TRUE(save(second, ctx).saved());
    const qint64 a = grnOffer, b = offerOf(second.spId, grnLink);
    ctx.userId = 5;
    ctx.today = QDate(2024, 6, 11);
    // Line 1: amount 10 typed for 3, the grid showing rate 3.33.
    const QList<Draw> draws = {{a, kBolt, 3, 10.0 / 3, 10}, {b, kOil, 1.5, 2, 3}, {a, kOil, 2, 4.125, 8.25}};
    const Case cases[] = {
        {"frmGDNCharge", "21.25", "1|501|3|3.33|9.99|r1,2|502|1.5|2|3|r2,3|502|2|4.13|8.26|r3", "21.25",
         "1|501|3|3.33|9.99|r1,2|502|1.5|2|3|r2,3|502|2|4.13|8.26|r3"},
        {"frmGDNOnLoan", "0", "1|501|3|0|0|r1,2|502|1.5|0|0|r2,3|502|2|0|0|r3", "0",
         "1|501|3|0|0|r1,2|502|1.5|0|0|r2,3|502|2|0|0|r3"},
    };
    for (const Case& c : cases) {
        const DocumentKindSettings* k = dispatchKind(QString::fromLatin1(c.form));
        s.masters.exec("DELETE FROM AgQDef WHERE DocId1 <> ?", {kGrn});
        const qint64 outgoing = addLink(s, k->docId, 168);
        StockDocument d = drawn(c.form, grnLink, draws);
        ASSERT_TRUE(save(d, ctx).saved()) << c.form;
        const QString n = d.docNo;
        const QString note = QStringLiteral("%1|GD/|%2|2024-06-10|5|101|").arg(k->docId).arg(n);

        EXPECT_EQ(rowsOf(s.year, "SELECT NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, "
                               "GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId, LnkNew1FrDt, LnkNew1ToDt "
                               "FROM LnkNew1 WHERE TrnId = ? AND DocType = '1'",
                      {d.spId}),
                  QStringList{QStringLiteral("1|%1|%2|%3|1|%4|%5|").arg(ctx.oldId).arg(outgoing).arg(ctx.locId).arg(d.spId).arg(d.sf1Id)
                              + note + c.offerHead + "||0|5|2024-06-11|2024-06-11"})
            << c.form;
        EXPECT_EQ(rowsOf(s.year, "SELECT SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo",
                       {offerOf(d.spId, outgoing)})
                      .join(u','),
                  c.offerLines)
            << c.form;
        EXPECT_EQ(rowsOf(s.year, "SELECT NewID, OldId, AgQDefId, LocId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, GrpId, "
                               "ActId, DocAmt, LnkTrn1Ext, Carried, UserId FROM LnkTrn1 WHERE LnkTrn1Id = ?",
                       {d.lnkTrn1Id}),
                  QStringList{QStringLiteral("1|%1|%2|%3|1|%4|").arg(ctx.oldId).arg(grnLink).arg(ctx.locId).arg(d.spId) + note + c.head
                              + "||0|5"})
            << c.form;
        // One consumption row per source, a copy of its offer with the user who saved the source.
        EXPECT_EQ(rowsOf(s.year, "SELECT UserId FROM LnkTrn2 WHERE LnkTrn1Id = ? ORDER BY LnkTrn2Id", {d.lnkTrn1Id}),
                  (QStringList{"-1", "3"}));
        const QString copied = "AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt";
        EXPECT_EQ(rowsOf(s.year, "SELECT NewID, OldId, " + copied + ", LnkTrn2Ext, UserId FROM LnkTrn2 WHERE LnkTrn1Id = ? "
                               "ORDER BY LnkTrn2Id",
                       {d.lnkTrn1Id})
                      .join(u',')
                      .toStdString(),
                  rowsOf(s.year, "SELECT NewID, OldId, " + copied + ", '', UserId FROM LnkNew1 WHERE LnkNew1Id IN (?, ?) "
                               "ORDER BY LnkNew1Id",
                       {a, b})
                      .join(u',')
                      .toStdString())
            << c.form;
        EXPECT_EQ(rowsOf(s.year, "SELECT LnkTrn3.SrNo, LnkTrn3.PrdId, Qty, Rate, Amt, LnkTrn3Ext FROM LnkTrn3 "
                               "WHERE LnkTrn3.LnkTrn1Id = ? ORDER BY LnkTrn3.SrNo",
                       {d.lnkTrn1Id})
                      .join(u','),
                  c.consumedLines)
            << c.form;
        // Lines 1 and 3 under A's row, line 2 under B's.
        EXPECT_EQ(rowsOf(s.year, "SELECT LnkTrn2.TrnId FROM LnkTrn3 JOIN LnkTrn2 ON LnkTrn2.LnkTrn2Id = LnkTrn3.LnkTrn2Id "
                               "WHERE LnkTrn3.LnkTrn1Id = ? ORDER BY LnkTrn3.SrNo",
                       {d.lnkTrn1Id}),
                  (QStringList{QString::number(grn.spId), QString::number(second.spId), QString::number(grn.spId)}))
            << c.form;
        ASSERT_TRUE(remove(d).saved()) << c.form; // what it drew is pending again for the next case
    }
}

// A note saved, then saved again twice (the second time with a line less, on a later day): one
// offer per link under the same key, dated the day of the last save, holding the lines of the
// last save only. An offer of a link that no longer has the kind as base keeps its lines and
// gains none.
TEST_F(DispatchLink, ANoteSavedAgainKeepsOneOfferPerLinkWithTheLinesOfTheLastSave)
{
    const qint64 first = addLink(s, 159, 168);
    const qint64 second = addLink(s, 159, 127);
    const qint64 dropped = addLink(s, 159, 126);
    StockDocument d = drawn("frmGDNOnLoan", 0, {{0, kBolt, 2, 0, 0}, {0, kOil, 1.5, 0, 0}, {0, kBolt, 1, 0, 0}});
    d.sttsId = QStringLiteral("1");
    ASSERT_TRUE(save(d, ctx).saved());
    const QStringList offers = rowsOf(s.year, "SELECT LnkNew1Id, AgQDefId FROM LnkNew1 WHERE TrnId = ? ORDER BY AgQDefId",
                                    {d.spId});
    ASSERT_EQ(offers.size(), LinkDefinitionsFrom(s.masters, 1, 159).size());
    const QStringList droppedLines =
        rowsOf(s.year, "SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo", {offerOf(d.spId, dropped)});
    s.masters.exec("UPDATE AgQDef SET DocId1 = 158 WHERE AgQDefId = ?", {dropped});

    d.isNew = false;
    ASSERT_TRUE(save(d, ctx).saved());
    d.lines.removeAt(1);
    d.lines[1].srNo = 2;
    ctx.today = QDate(2024, 6, 20);
    ASSERT_TRUE(save(d, ctx).saved());

    EXPECT_EQ(rowsOf(s.year, "SELECT LnkNew1Id, AgQDefId FROM LnkNew1 WHERE TrnId = ? ORDER BY AgQDefId", {d.spId}), offers);
    const QList<qint64> definitions = LinkDefinitionsFrom(s.masters, 1, 159);
    ASSERT_TRUE(definitions.contains(first) && definitions.contains(second));
    for (qint64 def : definitions) {
        const qint64 offer = offerOf(d.spId, def);
        EXPECT_EQ(rowsOf(s.year, "SELECT SrNo, PrdId, Qty, LnkNew2Ext FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo", {offer}),
                  (QStringList{"1|501|2|r1", "2|501|1|r3"}));
        EXPECT_EQ(rowsOf(s.year, "SELECT LnkNew1FrDt, LnkNew1ToDt, Carried FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}),
                  QStringList{"2024-06-20|2024-06-20|0"});
    }
    EXPECT_EQ(rowsOf(s.year, "SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo", {offerOf(d.spId, dropped)}),
              droppedLines);
    EXPECT_EQ(droppedLines.size(), 3);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2 JOIN LnkNew1 ON LnkNew1.LnkNew1Id = LnkNew2.LnkNew1Id "
                            "WHERE TrnId = ? AND DocType = '1'",
                    {d.spId}),
              2 * definitions.size() + 3);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet WHERE SPId = ?", {d.spId}), 2);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2 WHERE SF1Id = ?", {d.sf1Id}), 2);
}

// Receive, dispatch against the receipt, edit the receipt, delete: the closing stock and what the
// receipt still offers agree with the documents at every step. The link forbids deleting a
// consumed receipt, not editing it.
TEST_F(DispatchLink, ReceiveDispatchEditDeleteAndTheStockAgreesAtEachStep)
{
    s.masters.exec("UPDATE AgQDef SET BaseEdit = '1' WHERE AgQDefId = ?", {grnLink});
    EXPECT_EQ(stock(kBolt), 8);
    EXPECT_EQ(stock(kOil), 5.5);

    StockDocument note = drawn("frmGDNCharge", grnLink, {{grnOffer, kBolt, 5, 2, 10}, {grnOffer, kOil, 2.25, 2, 4.5}});
    ASSERT_TRUE(save(note, ctx).saved());
    EXPECT_EQ(stock(kBolt), 3);
    EXPECT_EQ(stock(kOil), 3.25);
    EXPECT_EQ(pending(grnOffer), (QMap<qint64, double>{{kBolt, 3}, {kOil, 3.25}}));

    // The receipt edited: 12 bolts accepted.
    EXPECT_TRUE(LinksAllow(LinkGuard::Edit, ctx, kGrn, grn.spId));
    StockDocument edit;
    ASSERT_TRUE(LoadStockDocument(grn.spId, edit, ctx));
    edit.rules = grn.rules;
    edit.lines[0].qty = edit.lines[0].qty1 = 14;
    edit.lines[0].qty3 = 12;
    ASSERT_TRUE(save(edit, ctx).saved());
    EXPECT_EQ(stock(kBolt), 7);
    EXPECT_EQ(pending(grnOffer), (QMap<qint64, double>{{kBolt, 7}, {kOil, 3.25}}));

    // The consumed receipt may not go; nothing changes.
    const QStringList before = storeRows(s.year);
    messages.clear();
    EXPECT_EQ(remove(edit).outcome, SaveResult::Refused);
    EXPECT_EQ(messages.texts(), QStringList{"In Link defination it is defined that it can not be Deleted."});
    EXPECT_EQ(storeRows(s.year), before);
    EXPECT_EQ(stock(kBolt), 7);

    // The note goes: its stock comes back and the receipt offers everything again.
    ASSERT_TRUE(remove(note).saved());
    EXPECT_EQ(stock(kBolt), 12);
    EXPECT_EQ(stock(kOil), 5.5);
    EXPECT_EQ(pending(grnOffer), (QMap<qint64, double>{{kBolt, 12}, {kOil, 5.5}}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn1") + count(s.year, "SELECT COUNT(*) FROM LnkTrn2")
                  + count(s.year, "SELECT COUNT(*) FROM LnkTrn3"),
              0);

    // Nobody draws on the receipt now: it may go.
    ASSERT_TRUE(LoadStockDocument(grn.spId, edit, ctx));
    ASSERT_TRUE(remove(edit).saved());
    EXPECT_EQ(stock(kBolt), 0);
    EXPECT_EQ(stock(kOil), 0);
    EXPECT_EQ(storeRows(s.year), QStringList{});
}

// The delete of a drawn note, a statement refused at each point in turn (the links' check on the
// masters included): refused or failed with one message, every row where it was; at the end it goes.
TEST_F(DispatchLink, ADeleteThatCannotRunAStatementLeavesEveryRow)
{
    linkFrom(s, 156, QStringLiteral("2"));
    s.masters.exec("UPDATE AgQDef SET BaseEdit = '2' WHERE DocId1 = 156");
    const qint64 field = addExtraField(s, 156, QStringLiteral("Seal"), QStringLiteral("0"));
    StockDocument d = drawn("frmGDNRej", grnLink, {{grnOffer, kBolt, 5, 0, 0}});
    d.extras = {{field, QStringLiteral("Seal"), QStringLiteral("S1"), QStringLiteral("0")}};
    ASSERT_TRUE(save(d, ctx).saved());
    consume(s, d.spId); // drawn on, under a link that lets it go

    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(d.spId, shown, ctx));
    const QStringList before = storeRows(s.year);
    StatementRefusal refusal({s.year, s.masters});
    int faults = 0;
    for (int n = 1;; ++n) {
        refusal.arm(n);
        messages.clear();
        const SaveResult r =
            SaveInTransaction(s.year, [&] { return DeleteDocumentChecked(shown, ctx); }, QStringLiteral("(Deleting document) "));
        refusal.arm(-1);
        if (r.saved())
            break;
        ++faults;
        ASSERT_EQ(messages.messages().size(), 1) << n;
        ASSERT_EQ(storeRows(s.year), before) << "refused at " << n;
        ASSERT_LT(n, 100);
    }
    EXPECT_GT(faults, 10);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE SPId = ?", {d.spId}), 0);
    EXPECT_EQ(pending(grnOffer), (QMap<qint64, double>{{kBolt, 8}, {kOil, 5.5}}));
}

// What Load From Link copies into the header from the source of the first line, by the source's
// type code and the kind's way of copying.
TEST_F(DispatchLink, TheHeaderASourceFillsByItsTypeCodeAndTheKindsWay)
{
    const auto describe = [](const LinkedHeader& h) {
        const auto day = [](const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd")) : QStringLiteral("-"); };
        QStringList parts;
        if (h.poNo)
            parts << "order " + *h.poNo + " " + day(h.poDate);
        if (h.billNo)
            parts << "inv " + *h.billNo + " " + day(h.billDate);
        if (h.dcNo)
            parts << "dc " + *h.dcNo + " " + day(h.dcDate);
        if (h.lrNo)
            parts << "lr " + *h.lrNo + " " + day(h.lrDate) + " " + h.vehNo.value_or("-") + " " + h.tptName.value_or("-");
        return parts.join(QStringLiteral(", "));
    };
    const auto source = [&](int kind) { return offeredSource(s, ctx, kind, 157); };
    const QString O = "order PO-3 01", L = "lr LR 9 01 KA01 2345 Swift Lines";
    const QString I = "inv S/4 01", B = "inv BILL-5 28", M = "inv S/4 28", D = "dc DC-7 29", C = "dc S/4 01";
    const auto j = [](const QStringList& l) { return l.join(QStringLiteral(", ")); };
    const LinkCopy ways[] = {LinkCopy::Receipt, LinkCopy::DispatchRejection, LinkCopy::DispatchPlain,
                             LinkCopy::DispatchProcessReturn};
    struct Case {
        const char* code;
        qint64 offer;
        QString expected[4]; // in the order of `ways`
    };
    const qint64 sale = source(161), challan = source(128);
    const Case cases[] = {
        {"SALE", sale, {j({O, L}), j({O, I, D, L}), j({O, I, L}), j({O, I, L})}},
        {"DLCH", challan, {j({O, C, L}), j({O, B, C, L}), j({O, B, L}), j({O, B, L})}},
        {"MRNS", source(166), {j({O, D, L}), j({O, B, D, L}), j({O, B, L}), j({O, M, D, L})}},
        {"PURC", source(170), {j({O, D, L}), j({O, B, D, L}), j({O, B, L}), j({O, B, L})}},
        {"PRRT", source(12), {j({O, D, L}), j({O, B, D, L}), j({O, B, L}), j({O, B, L})}},
        {"SHST", source(82), {"", "", "", ""}},
        {"sales order", orderOffer(), {"order SO/5 02", "order SO/5 02", "order SO/5 02", "order SO/5 02"}},
    };
    for (const Case& c : cases)
        for (int w = 0; w < 4; ++w) {
            db::Error e;
            EXPECT_EQ(describe(LinkSourceHeader(s.year, s.docDef, c.offer, ways[w], &e)), c.expected[w])
                << c.code << " way " << w;
            EXPECT_FALSE(e);
        }
    // The source's stock header gone: only what the offer itself gives.
    s.year.exec("UPDATE LnkNew1 SET TrnId = 0 WHERE LnkNew1Id IN (?, ?)", {sale, challan});
    EXPECT_EQ(describe(LinkSourceHeader(s.year, s.docDef, challan, LinkCopy::DispatchRejection)), C);
    EXPECT_EQ(describe(LinkSourceHeader(s.year, s.docDef, sale, LinkCopy::DispatchPlain)), I);
    EXPECT_EQ(describe(LinkSourceHeader(s.year, s.docDef, challan, LinkCopy::DispatchPlain)), "");
}

// The lines a dispatch note draws: the pending quantity as it came, the rate in two decimals (1
// for none), the amount, the product as the masters hold it now.
TEST_F(DispatchLink, TheLinesANoteDrawsFromThePick)
{
    struct Case {
        qint64 prdId;
        double pending;
        QString rate;
        QString shown; // code|name|unit id|qty|balance|rate|link rate|amount|source
    };
    const Case cases[] = {
        {kBolt, 3, "12.50", "B1|BOLT M8|1|3|3|12.5|12.5|37.5|700"},
        {kOil, 5, "0.00", "O1|CUTTING OIL|1|5|5|1|1|5|701"},
        {kOil, 1.23456, "2", "O1|CUTTING OIL|1|1.23456|1.23456|2|2|2.47|702"},
        {999, 2, "3.5", "||0|2|2|3.5|3.5|7|703"},
    };
    QList<LinkSelection::Row> pick;
    for (const Case& c : cases)
        pick.append({c.prdId, c.pending, c.rate, 0, 700 + pick.size(), true, 1});
    const QList<StockLine> lines = LinkedDispatchLines(s.masters, pick);
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const StockLine& l = lines[i];
        EXPECT_EQ(l.srNo, i + 1);
        EXPECT_EQ(QStringList({l.prdCode, l.prdName, QString::number(l.unitId), QString::number(l.qty),
                               QString::number(l.linkBalance), QString::number(l.rate), QString::number(l.dispatch.linkRate),
                               QString::number(l.amount), QString::number(l.sourceOfferId)})
                      .join(u'|'),
                  cases[i].shown);
    }
    EXPECT_EQ(lines[3].unitName, "");
}

} // namespace
