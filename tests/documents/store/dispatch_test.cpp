// Dispatch notes in the store: the rows each kind writes, the shared number series, and the
// kinds' checks.

#include "core/dockinds.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/lookups.h"
#include "storefixture.h"

#include <limits>

using namespace storetest;

namespace {

// Used as each strict line's packId. The checks refuse a line whose packId is 0.
constexpr qint64 kBox = 3; // a packing method

StockDocument note(const char* form, const QString& prefix, const QString& number)
{
    const DocumentKindSettings* k = dispatchKind(QString::fromLatin1(form));
    StockDocument d = receipt(k->docId, prefix, number, QDate(2024, 6, 1));
    d.rules = k->rules;
    d.billNo = QStringLiteral("INV 4");
    d.billDate = QDate(2024, 5, 30);
    StockLine a = line(1, kBolt, 0, 0, 0, 0);
    a.qty = 4;
    a.rate = 12.5;
    a.amount = 50;
    a.dispatch.artNo = 12; // "12-20" as typed
    a.dispatch.packId = kBox;
    a.dispatch.remark = QStringLiteral("top shelf");
    StockLine b = line(2, kOil, 0, 0, 0, 0);
    b.qty = 1.25;
    b.rate = 2;
    b.amount = 2.5;
    d.lines = {a, b};
    return d;
}

class DispatchStore : public StoreTest {
protected:
    // Puts 100 of each product in opening stock, so the saves here are not refused by the stock
    // check.
    void SetUp() override
    {
        StoreTest::SetUp();
        openingStock(s, kBolt, 100);
        openingStock(s, kOil, 100);
    }
    // Each insert puts a kind into the number series of the session's NewId.
    void series(const QList<int>& kinds)
    {
        for (int k : kinds)
            s.settings.exec(QStringLiteral("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, ?)"), {s.newId(), k});
    }
    QList<int> seriesOf(int docId) { return GetGDNSeriesFilter(s.books(), docId); }
    // Reads one SP column of the header as text. The column name is put into the SQL text, and
    // each call here passes a literal.
    QString sp(qint64 spId, const char* column)
    {
        return s.year.scalar(QStringLiteral("SELECT %1 FROM SP WHERE SPId = ?").arg(QLatin1String(column)), {spId})
            .toString();
    }
};

// The chargeable kind 157 keeps rates in SPDet and SF2 but writes UnitId 0. Its link offer carries
// the net amount and each line, with the remark in LnkNew2Ext. A reload brings back every dispatch
// field.
TEST_F(DispatchStore, AChargeableNoteKeepsRatesAmountsAndNetAndWritesNoStockUnit)
{
    // The returned id keys the note's LnkNew1 row through AgQDefId.
    const qint64 link = addLink(s, 157);
    StockDocument d = note("frmGDNCharge", QStringLiteral("ch"), QStringLiteral("1"));
    ASSERT_TRUE(save(d, ctx).saved());
    EXPECT_EQ(sp(d.spId, "DocId"), "157");
    EXPECT_EQ(sp(d.spId, "BillNo"), "INV 4");
    EXPECT_EQ(sp(d.spId, "BillDate"), "2024-05-30");
    EXPECT_EQ(sp(d.spId, "IssTime"), "00:00");
    const auto lines = s.year.all("SELECT SrNo, Qty, Rate, UnitId, PackId, ArtNo, PrdExt3, Qty3 FROM SPDet "
                                  "WHERE SPId = ? ORDER BY SrNo",
                                  {d.spId});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toDouble("Qty"), 4);
    EXPECT_EQ(lines[0].toDouble("Rate"), 12.5);
    EXPECT_EQ(lines[0].toInt("PackId"), kBox);
    EXPECT_EQ(lines[0].toDouble("ArtNo"), 12);
    EXPECT_EQ(lines[0].text("PrdExt3"), "top shelf");
    EXPECT_EQ(lines[0].toDouble("Qty3"), 0);
    const auto stock = s.year.all("SELECT Qty, Rate, UnitId FROM SF2 WHERE SF1Id = ? ORDER BY SrNo", {d.sf1Id});
    ASSERT_EQ(stock.size(), 2);
    EXPECT_EQ(stock[1].toDouble("Qty"), 1.25);
    EXPECT_EQ(stock[1].toDouble("Rate"), 2);
    EXPECT_EQ(stock[0].toInt("UnitId"), 0);
    // 4 x 12.5 + 1.25 x 2
    EXPECT_EQ(s.year.scalar("SELECT DocAmt FROM LnkNew1 WHERE AgQDefId = ? AND TrnId = ?", {link, d.spId}).toDouble(),
              52.5);
    const auto offered = s.year.all("SELECT Qty, Rate, Amt, LnkNew2Ext FROM LnkNew2 ORDER BY SrNo");
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].toDouble("Amt"), 50);
    EXPECT_EQ(offered[0].text("LnkNew2Ext"), "top shelf");
    EXPECT_EQ(offered[1].toDouble("Qty"), 1.25);

    StockDocument back;
    ASSERT_TRUE(LoadStockDocument(d.spId, back, ctx));
    EXPECT_EQ(back.billNo, "INV 4");
    ASSERT_EQ(back.lines.size(), 2);
    EXPECT_EQ(back.lines[0].rate, 12.5);
    EXPECT_EQ(back.lines[0].dispatch.artNo, 12);
    EXPECT_EQ(back.lines[0].dispatch.remark, "top shelf");
    EXPECT_EQ(back.lines[0].dispatch.packId, kBox);
}

// Each non-chargeable kind stores Rate 0 in SPDet and SF2 whatever the lines held. It writes SF2
// with UnitId 1 and keeps issTime "2" through a reload.
TEST_F(DispatchStore, TheOtherKindsStoreRateZeroAndTheRejectionTypeInIssTime)
{
    for (const char* form : {"frmGDNRej", "frmGDNLineRej", "frmGDNPrRet", "frmGDNReturn", "frmGDNOnLoan"}) {
        StockDocument d = note(form, QStringLiteral("R"), QStringLiteral("1"));
        d.issTime = QStringLiteral("2");
        ASSERT_TRUE(save(d, ctx).saved()) << form;
        EXPECT_EQ(sp(d.spId, "IssTime"), "2") << form;
        // SUM(Qty) × 100 turns 4 + 1.25 = 5.25 into 525, so an integer count can compare it.
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet WHERE SPId = ? AND Rate = 0", {d.spId}), 2) << form;
        EXPECT_EQ(count(s.year, "SELECT SUM(Qty) * 100 FROM SF2 WHERE SF1Id = ? AND Rate = 0 AND UnitId = 1", {d.sf1Id}),
                  525)
            << form;
        StockDocument back;
        ASSERT_TRUE(LoadStockDocument(d.spId, back, ctx));
        EXPECT_EQ(back.issTime, "2") << form;
    }
}

// Kinds 156 and 157 share one series, and the prefix is matched ignoring case and surrounding
// blanks ("g", " g ", "G"). The prefix keeps its blanks as typed.
TEST_F(DispatchStore, TwoKindsOfOneSeriesAreNumberedInTurnAndNeverStoreOneNumber)
{
    series({156, 157});
    const QList<int> kinds = seriesOf(157);
    ASSERT_EQ(kinds, (QList<int>{156, 157}));
    EXPECT_EQ(NextDocNo(s.year, ctx.newId, ctx.oldId, kinds, 157, QStringLiteral("g")), 1);

    StockDocument rej = note("frmGDNRej", QStringLiteral("G"), QStringLiteral("1"));
    rej.series = kinds;
    ASSERT_TRUE(save(rej, ctx).saved());
    EXPECT_EQ(NextDocNo(s.year, ctx.newId, ctx.oldId, kinds, 157, QStringLiteral(" g ")), 2);
    // The chargeable note was proposed 1 before the rejection took it: it gets the next of the series.
    StockDocument charge = note("frmGDNCharge", QStringLiteral("g "), QStringLiteral("1"));
    charge.series = kinds;
    ASSERT_TRUE(save(charge, ctx).saved());
    EXPECT_EQ(charge.docNo, "2");
    EXPECT_EQ(sp(charge.spId, "DocNo"), "2");
    EXPECT_EQ(sp(charge.spId, "DocPref"), "g ");
    // A kind outside the series counts alone.
    StockDocument loan = note("frmGDNOnLoan", QStringLiteral("G"), QStringLiteral("1"));
    ASSERT_TRUE(save(loan, ctx).saved());
    EXPECT_EQ(loan.docNo, "1");
    // Number 2 under "G" belongs to the kind 157 note. Number 1 is held only by kind 156, which
    // this lookup excludes, so it reports 0.
    EXPECT_EQ(NumberHeldBy(s.year, ctx.newId, ctx.oldId, {157}, QStringLiteral("G"), 2), charge.spId);
    EXPECT_EQ(NumberHeldBy(s.year, ctx.newId, ctx.oldId, {157}, QStringLiteral("G"), 1), 0);
}

// A blank-only number passes the non-strict check but is refused at the save. No rows are written
// and no ids are assigned.
TEST_F(DispatchStore, ANumberOfBlanksIsRefusedAndNothingIsWritten)
{
    StockDocument d = note("frmGDNOnLoan", QStringLiteral("B"), QStringLiteral(" "));
    ASSERT_TRUE(ValidateStockDocument(d, ctx, false));
    const QStringList before = storeRows(s.year);
    EXPECT_FALSE(save(d, ctx).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Please enter the document number."});
    EXPECT_EQ(storeRows(s.year), before);
    EXPECT_EQ(d.spId, 0);
    EXPECT_EQ(d.sf1Id, 0);
}

// Kind 156 is linked to 159. The attempt draws its single line from an offer id that no longer
// exists, so the save fails and rolls back.
TEST_F(DispatchStore, ARolledBackSaveKeepsNoIdsThatCouldReopenAnotherWorkstationsRows)
{
    addLink(s, 159, 156);
    StockDocument drawn = note("frmGDNRej", QStringLiteral("A"), QStringLiteral("1"));
    drawn.sttsId = QStringLiteral("2");
    drawn.lines.removeLast();
    drawn.lines[0].sourceOfferId = 999; // gone meanwhile
    EXPECT_FALSE(save(drawn, ctx).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Can't Save. Some problem occured while saving."});
    // Every id the failed attempt took is reset to 0. A retry cannot reuse them for rows another
    // save has since written.
    EXPECT_EQ(drawn.spId, 0);
    EXPECT_EQ(drawn.sf1Id, 0);
    EXPECT_EQ(drawn.lnkTrn1Id, 0);
    EXPECT_EQ(drawn.mdlDefMId, 0);

    // Another workstation stores a note under the keys the attempt had taken.
    StockDocument other = note("frmGDNOnLoan", QStringLiteral("B"), QStringLiteral("1"));
    ASSERT_TRUE(save(other, ctx).saved());

    // count() reads this single id, the offer of the other note, so the retry now has an offer
    // that exists.
    drawn.lines[0].sourceOfferId = count(s.year, "SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {other.spId});
    ASSERT_GT(drawn.lines[0].sourceOfferId, 0);
    ASSERT_TRUE(save(drawn, ctx).saved());
    // The retry gets ids of its own. The other note's SF1 party, DocId, line count and MdlsDefM
    // link are all left unchanged.
    EXPECT_NE(drawn.sf1Id, other.sf1Id);
    EXPECT_NE(drawn.mdlDefMId, other.mdlDefMId);
    EXPECT_EQ(count(s.year, "SELECT PartyId FROM SF1 WHERE SF1Id = ?", {other.sf1Id}), kParty);
    EXPECT_EQ(count(s.year, "SELECT DocId FROM SF1 WHERE SF1Id = ?", {other.sf1Id}), 159);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2 WHERE SF1Id = ?", {other.sf1Id}), 2);
    EXPECT_EQ(count(s.year, "SELECT MdlFrTrnId FROM MdlsDefM WHERE MdlDefMId = ?", {other.mdlDefMId}), other.spId);
}

// strict is passed to ValidateStockDocument. message and fault are the expected outcome, where an
// empty message means the document passes and the fault stays default.
struct Case {
    const char* form;
    bool strict;
    std::function<void(StockDocument&)> change;
    QString message; // empty: it passes
    CheckFault fault;
};

TEST_F(DispatchStore, TheKindsChecksAndTheirMessages)
{
    // clearBoxes also empties poNo, so the order-number check fires first. keepOrder leaves it
    // filled, so the next check is reached.
    const auto clearBoxes = [](StockDocument& d) {
        d.poNo = d.billNo = d.dcNo = d.lrNo = d.vehNo = d.tptName = d.docRmk = QString();
    };
    const auto keepOrder = [](StockDocument& d) {
        d.billNo = d.dcNo = d.lrNo = d.vehNo = d.tptName = d.docRmk = QString();
    };
    // On the rejection note poNo is checked as "RCIA No.", on the purchase return as "Order No.";
    // the purchase return does not need a DC No. A vehicle number of a single blank counts as
    // empty. A negative quantity gets the zero-quantity message, and rate 0 gets the zero-amount
    // message.
    const QList<Case> cases = {
        {"frmGDNRej", true, clearBoxes, "Enter RCIA No.", {"TxtOrderNo"}},
        {"frmGDNRej", true, keepOrder, "Enter Invoice No.", {"txtInvNo"}},
        {"frmGDNLineRej", true, [](StockDocument& d) { d.dcNo.clear(); }, "Enter DC No.", {"txtDCNo"}},
        {"frmGDNPrRet", true, clearBoxes, "Enter Order No.", {"TxtOrderNo"}},
        {"frmGDNPrRet", true, keepOrder, "Enter invoice No.", {"txtInvNo"}},
        {"frmGDNPrRet", true, [](StockDocument& d) { d.dcNo.clear(); }, {}, {}},
        {"frmGDNReturn", true, [](StockDocument& d) { d.vehNo = QStringLiteral(" "); }, "Enter Vehicle No.", {"txtVehNo"}},
        {"frmGDNOnLoan", false, clearBoxes, {}, {}},
        {"frmGDNOnLoan", true, [](StockDocument& d) { d.lines[1].dispatch.artNo = 0; }, "Enter Packing Nos.", {"Fg", 2}},
        {"frmGDNOnLoan", true, [](StockDocument& d) { d.lines[1].dispatch.packId = 0; }, "Enter Packing Method.", {"Fg", 2}},
        {"frmGDNOnLoan", false, [](StockDocument& d) { d.lines[1].qty = -1; }, "Quantity can not be zero.", {"Fg", 2}},
        {"frmGDNCharge", false, [](StockDocument& d) { d.lines[0].rate = 0; }, "Amount can not be zero.", {"Fg", 1}},
        // Quantity and rate both below 0: the amount is above 0, and the line passes.
        {"frmGDNCharge", false, [](StockDocument& d) { d.lines[0].rate = -1; d.lines[0].qty = -2; }, {}, {}},
    };
    for (const Case& c : cases) {
        StockDocument d = note(c.form, QString(), QStringLiteral("1"));
        if (c.strict)
            d.lines[1].dispatch.packId = kBox, d.lines[1].dispatch.artNo = 1;
        c.change(d);
        messages.clear();
        CheckFault fault;
        EXPECT_EQ(ValidateStockDocument(d, ctx, c.strict, &fault), c.message.isEmpty()) << c.form << c.message.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.form;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.messages().last().title, "Validation Message") << c.form;
        }
        // fault.row counts grid rows from 1, so the oil line is row 2.
        EXPECT_EQ(fault.control, c.fault.control) << c.form << c.message.toStdString();
        EXPECT_EQ(fault.row, c.fault.row) << c.form;
    }
}

// A window's line is held to its kind's rule alone, whatever its rate; a figure the save would
// write that is no number is refused, and the message names that figure.
TEST_F(DispatchStore, ALinesRefusalNamesTheFigureRefused)
{
    // The lambdas capture these values to plant non-finite figures in a line.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // A rate of 2e12 passes, and the on-loan kind accepts a rate of -5. With rate 1e308, 4 × 1e308
    // leaves the double range, so the amount is refused. An infinite or NaN quantity gets the
    // zero-quantity message.
    const QList<Case> cases = {
        {"frmGDNCharge", false, [](StockDocument& d) { d.lines[0].rate = 2e12; }, {}, {}},
        {"frmGDNOnLoan", false, [](StockDocument& d) { d.lines[1].rate = -5; }, {}, {}},
        {"frmGDNOnLoan", false, [nan](StockDocument& d) { d.lines[1].rate = nan; }, "Rate is not a valid number.", {"Fg", 2}},
        {"frmGDNCharge", false, [inf](StockDocument& d) { d.lines[0].rate = -inf; }, "Rate is not a valid number.", {"Fg", 1}},
        {"frmGDNCharge", false, [](StockDocument& d) { d.lines[0].rate = 1e308; }, "Amount is not a valid number.", {"Fg", 1}},
        {"frmGDNCharge", false, [inf](StockDocument& d) { d.lines[1].amount = inf; }, "Amount is not a valid number.", {"Fg", 2}},
        {"frmGDNCharge", false, [inf](StockDocument& d) { d.lines[1].qty = inf; }, "Quantity can not be zero.", {"Fg", 2}},
        {"frmGDNOnLoan", false, [nan](StockDocument& d) { d.lines[0].qty = nan; }, "Quantity can not be zero.", {"Fg", 1}},
        {"frmGDNCharge", false, [inf](StockDocument& d) { d.lines[1].dispatch.artNo = inf; }, "Pack Nos is not a valid number.", {"Fg", 2}},
        {"frmGDNOnLoan", false, [nan](StockDocument& d) { d.lines[0].linkBalance = nan; }, "Balance Qty is not a valid number.", {"Fg", 1}},
        // Each line's amount a number, their sum none.
        {"frmGDNCharge", false,
         [](StockDocument& d) {
             // Each amount is 1e308, but the two together overflow, so the refusal points at row
             // 2, where the sum fails.
             for (StockLine& l : d.lines)
                 l.qty = 1, l.rate = l.amount = 1e308;
         },
         "Amount is not a valid number.", {"Fg", 2}},
    };
    for (const Case& c : cases) {
        StockDocument d = note(c.form, QString(), QStringLiteral("1"));
        c.change(d);
        messages.clear();
        CheckFault fault;
        EXPECT_EQ(ValidateStockDocument(d, ctx, false, &fault), c.message.isEmpty()) << c.form << c.message.toStdString();
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.form;
        EXPECT_EQ(fault.control, c.fault.control) << c.form << c.message.toStdString();
        EXPECT_EQ(fault.row, c.fault.row) << c.form << c.message.toStdString();
    }
}

TEST(DemoDispatches, EachKindWithItsStockMovedByTheLinesQuantity)
{
    // The demo session holds notes of all six dispatch kinds.
    testsupport::Session demo({.demo = true});
    ASSERT_TRUE(demo.ok()) << demo.error().toStdString();
    const db::Connection& y = demo.year;
    EXPECT_EQ(count(y, "SELECT COUNT(DISTINCT DocId) FROM SP WHERE DocId IN (152, 156, 157, 158, 159, 173)"), 6);
    // Each SF2 line is joined to its SPDet line through MdlsDefM, by serial number and product. No
    // quantity may differ.
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM SF2 JOIN SPDet ON SPDet.SrNo = SF2.SrNo AND SPDet.PrdId = SF2.PrdId "
                       "JOIN MdlsDefM ON MdlsDefM.EngnFrTrnId = SF2.SF1Id AND MdlsDefM.MdlFrTrnId = SPDet.SPId "
                       "JOIN SP ON SP.SPId = SPDet.SPId "
                       "WHERE SP.DocId IN (152, 156, 157, 158, 159, 173) AND SF2.Qty <> SPDet.Qty"),
              0);
    // Only kind 157 holds positive rates. Every other kind stores 0.
    EXPECT_GT(count(y, "SELECT COUNT(*) FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId WHERE SP.DocId = 157 AND Rate > 0"), 0);
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId WHERE SP.DocId <> 157 AND Rate <> 0"), 0);
}

} // namespace

namespace {

// A note of `kind` issuing the quantities given, one line each.
StockDocument issuing(int kind, const QList<std::pair<qint64, double>>& quantities)
{
    // The lookup keeps the last kind in dispatchKinds() whose docId matches.
    const DocumentKindSettings* k = nullptr;
    for (const DocumentKindSettings& x : dispatchKinds())
        if (x.docId == kind)
            k = &x;
    StockDocument d = receipt(kind, QStringLiteral("IS/"), QStringLiteral("1"), QDate(2024, 6, 1));
    d.rules = k->rules;
    d.lines.clear();
    for (const auto& [prd, q] : quantities) {
        // Lines are numbered from 1. Each gets art number 1 and no other dispatch field.
        StockLine l = line(int(d.lines.size()) + 1, prd, q, 0, 0, 0);
        l.dispatch.artNo = 1;
        d.lines << l;
    }
    return d;
}

// The save reads the stock again: per product over all the note's lines, an edit counting its own
// stored issue as available, both sides in the product's decimals. Short, it is refused with the
// grid's message and nothing is written.
TEST_F(StoreTest, ADispatchNoteTheStockNoLongerCoversIsRefusedAtTheSave)
{
    // No 100-unit fixture stock here: exactly 5 bolts and 1.25 oil.
    openingStock(s, kBolt, 5);
    openingStock(s, kOil, 1.25);
    auto refused = [&](StockDocument& d, const QString& message) {
        const QStringList before = storeRows(s.year);
        messages.clear();
        EXPECT_EQ(save(d, ctx).outcome, SaveResult::Refused);
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(messages.messages().value(0).title, "Stock control message");
        EXPECT_EQ(storeRows(s.year), before);
    };
    // The bolts total 3 + 3 = 6 against 5. The oil at 1.2504 is not found short against 1.25, so
    // the refusal names only the bolts, at their first line.
    StockDocument d = issuing(156, {{kBolt, 3}, {kOil, 1.2504}, {kBolt, 3}});
    refused(d, "The quantity you are issueing is more than balance Quantity 5.00\rProduct: BOLT M8 (line 1)");
    d.lines[2].qty = 2;
    ASSERT_TRUE(save(d, ctx).saved());

    // Edited: its own 5 bolts are there to issue again, not more.
    d.isNew = false;
    d.lines[2].qty = 3;
    refused(d, "The quantity you are issueing is more than balance Quantity 5.00\rProduct: BOLT M8 (line 1)");
    d.lines[0].qty = 2;
    ASSERT_TRUE(save(d, ctx).saved());

    // The note above used up the oil, so 0.001 more is refused against a balance of 0.00.
    StockDocument more = issuing(158, {{kOil, 0.001}});
    refused(more, "The quantity you are issueing is more than balance Quantity 0.00\rProduct: CUTTING OIL (line 1)");
}

// The Process & Return note follows the company's setting: refused under "1"; under "2" (the grid
// asked) and any other value the save takes what the grid let pass.
TEST_F(StoreTest, TheProcessAndReturnNoteFollowsTheStockControlSettingAtTheSave)
{
    openingStock(s, kBolt, 5);
    // Each round writes the option string to NewRes1 and tries to issue 6 bolts against 5.
    for (const auto& [options, saved] : {std::pair{"00000001", false}, {"00000002", true}, {"00000000", true}}) {
        SCOPED_TRACE(options);
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QString::fromLatin1(options), s.newId()});
        StockDocument d = issuing(173, {{kBolt, 6}});
        // Each round takes a fresh number from the count of SP rows, so a note saved in an earlier
        // round is not in the way.
        d.docNo = QString::number(count(s.year, "SELECT COUNT(*) FROM SP") + 1);
        EXPECT_EQ(save(d, ctx).saved(), saved);
    }
}

} // namespace
