// Sales challans in the store: the rows a save writes for a sale and an issue to departments, an
// edit and a challan drawn from two sources; the stock tests before and inside the save; the
// delete with the automatic production documents; a fault anywhere leaving the year file whole.

#include "challanfixture.h"
#include "documents/store/linkfixture.h"
#include "documents/store/lookups.h"

#include <QHash>
#include <functional>

using namespace storetest;

namespace {

QString cell(const db::Connection& y, const QString& sql, const db::Params& p = {})
{
    return y.scalar(sql, p).toString();
}

TEST_F(ChallanTest, ASaleAndAnIssueToDepartmentsWriteTheirRows)
{
    struct Case {
        int docId;
        qint64 actId;
        int grpId; // the party's account group; a department has none
    };
    for (const Case c : {Case{128, kParty, 5}, Case{209, kDept, 0}}) {
        SCOPED_TRACE(c.docId);
        const qint64 link = addLink(s, c.docId);
        StockDocument d = challan(c.docId, QStringLiteral("1"));
        ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(messages.messages().isEmpty());

        const auto sp = s.year.one("SELECT * FROM SP WHERE SPId = ?", {d.spId});
        ASSERT_TRUE(sp);
        const QList<std::pair<const char*, QVariant>> header = {
            {"DocId", c.docId}, {"DocPref", "DC/"}, {"DocNo", 1}, {"DocDate", "2024-06-12"}, {"Grp1Id", c.grpId},
            {"Act1Id", c.actId}, {"Grp2Id", 6}, {"Act2Id", 2}, {"BillNo", "INV 9"}, {"BillDate", "2024-06-11"},
            {"DCNo", ""}, {"PONo", "PO-3"}, {"SttsId", "1"}, {"UpStk", "1"}, {"IssTime", "00:00"}};
        for (const auto& [column, value] : header)
            EXPECT_EQ(sp->value(QLatin1String(column)).toString(), value.toString()) << column;

        const auto lines = s.year.all("SELECT SrNo, PrdId, Qty, UnitId, Rate, PackId, ArtNo, PrdExt3, RgEntNo FROM SPDet "
                                      "WHERE SPId = ? ORDER BY SrNo", {d.spId});
        ASSERT_EQ(lines.size(), 2);
        QStringList got;
        for (const db::Row& r : lines)
            got << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8").arg(r.text("PrdId"), r.text("Qty"), r.text("UnitId"), r.text("Rate"),
                                                                 r.text("PackId"), r.text("ArtNo"), r.text("PrdExt3"),
                                                                 r.text("RgEntNo"));
        EXPECT_EQ(got, (QStringList{"501:4:1:12.5:3:2:top shelf:sold", "502:1.25:1:2:0:0::sample"}));

        const auto sf1 = s.year.one("SELECT * FROM SF1 WHERE SF1Id = ?", {d.sf1Id});
        ASSERT_TRUE(sf1);
        EXPECT_EQ(sf1->toInt("DocId"), c.docId);
        EXPECT_EQ(sf1->toInt("PartyId"), c.actId);
        EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(Qty || '/' || UnitId || '/' || Rate) FROM (SELECT * FROM SF2 "
                               "WHERE SF1Id = ? ORDER BY SrNo)", {d.sf1Id}),
                  "4.0/1/12.5,1.25/1/2.0");

        const auto offer = s.year.one("SELECT * FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {d.spId, link});
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->toInt("ActId"), c.actId);
        EXPECT_EQ(offer->toInt("GrpId"), c.grpId);
        EXPECT_EQ(offer->toDouble("DocAmt"), 52.5);
        EXPECT_EQ(offer->toInt("SF1Id"), d.sf1Id);
        EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(SrNo || '/' || Qty || '/' || Amt || '/' || IFNULL(LnkNew2Ext, '')) FROM (SELECT * FROM "
                               "LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo)", {offer->toInt("LnkNew1Id")}),
                  "1/4.0/50.0/top shelf,2/1.25/2.5/");
        EXPECT_EQ(cell(s.year, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 AND MdlFrTrnId = ?", {d.spId}),
                  QString::number(d.sf1Id));
        // Nothing drawn; no weighted-average posting.
        for (const char* t : {"LnkTrn1", "LnkTrn2", "LnkTrn3", "WTRate"})
            EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    }
}

// The checks before the save in the challan's words: the department of an issue, a line's
// amount, an extra field below zero. The department is looked up among the departments, never
// among the accounts; one gone since it was chosen refuses the save.
TEST_F(ChallanTest, TheChecksSpeakTheChallansWords)
{
    const QHash<int, qint64> field{{209, addExtraField(s, 209, QStringLiteral("Weight"), QStringLiteral("2"))},
                                   {128, addExtraField(s, 128, QStringLiteral("Weight"), QStringLiteral("2"))}};
    struct Case {
        std::function<void(StockDocument&)> change;
        QString message, control;
        int row;
        int kind = 209;
        bool strict = false;
    };
    const Case cases[] = {
        {[](StockDocument& d) { d.partyId = 0; }, "Please select the department.", "txtDept", 0},
        {[](StockDocument& d) { d.lines[1].rate = 0; }, "Amount can not be zero.", "Fg", 2},
        {[&](StockDocument& d) { d.extras[0].value = QStringLiteral("-1"); }, "Value can not be zero.", "fgExtra", 1},
        // Strict: every line its Pack Nos and packing method, a sale as an issue to departments.
        {[](StockDocument& d) { d.lines[0].dispatch.artNo = 0; }, "Enter Packing Nos.", "Fg", 1, 128, true},
        {[](StockDocument& d) { d.lines[1].dispatch.packId = 0; }, "Enter Packing Method.", "Fg", 2, 128, true},
        {[](StockDocument& d) { d.lines[1].dispatch.artNo = 0; }, "Enter Packing Nos.", "Fg", 2, 209, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        StockDocument d = challan(c.kind, QStringLiteral("1"));
        d.extras = {{field.value(c.kind), QStringLiteral("Weight"), QStringLiteral("0"), QStringLiteral("2")}};
        d.poNo = QStringLiteral("PO-3");
        d.lines[1].dispatch.artNo = 1;
        d.lines[1].dispatch.packId = kBox;
        c.change(d);
        CheckFault fault;
        messages.clear();
        EXPECT_FALSE(ValidateSalesChallan(d, ctx, c.strict, &fault));
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(fault.control, c.control);
        EXPECT_EQ(fault.row, c.row);
    }

    s.masters.exec("DELETE FROM DeptMst");
    StockDocument d = challan(209, QStringLiteral("1"));
    messages.clear();
    const SaveResult r = save(d, ctx);
    EXPECT_EQ(r.outcome, SaveResult::Refused);
    EXPECT_EQ(r.field, "txtDept");
    EXPECT_EQ(messages.texts(), QStringList{"Can't save. The department of this document is no longer in the masters."});
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
}

// An edit replaces the lines, stock lines, offered lines and extra fields; the header, stock
// header, offer and tie keep their keys. The reason for removal is read back.
TEST_F(ChallanTest, AnEditReplacesTheLinesAndKeepsTheHeadersKeys)
{
    addLink(s, 128);
    const qint64 seal = addExtraField(s, 128, QStringLiteral("Seal"), QStringLiteral("0"));
    StockDocument d = challan(128, QStringLiteral("1"));
    d.extras = {{seal, QStringLiteral("Seal"), QStringLiteral("S1"), QStringLiteral("0")}};
    ASSERT_TRUE(save(d, ctx).saved());
    auto keys = [&] {
        return cell(s.year, "SELECT (SELECT GROUP_CONCAT(SPId) FROM SP) || ':' || (SELECT GROUP_CONCAT(SF1Id) FROM SF1) || ':' || "
                            "(SELECT GROUP_CONCAT(LnkNew1Id) FROM LnkNew1) || ':' || (SELECT GROUP_CONCAT(MdlDefMId) FROM MdlsDefM)");
    };
    const QString before = keys();

    StockDocument e;
    ASSERT_TRUE(LoadStockDocument(d.spId, e, ctx));
    e.rules = d.rules;
    ASSERT_EQ(e.lines.size(), 2);
    EXPECT_EQ(e.lines[0].dispatch.removalReason, "sold");
    EXPECT_EQ(e.lines[1].dispatch.removalReason, "sample");
    e.lines.removeLast();
    e.lines[0].qty = 3;
    e.lines[0].amount = 37.5;
    e.lines[0].dispatch.removalReason = QStringLiteral("returned");
    e.extras[0].value = QStringLiteral("S2");
    ASSERT_TRUE(save(e, ctx).saved()) << messages.texts().join('\n').toStdString();

    EXPECT_EQ(keys(), before);
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(Qty || '/' || RgEntNo) FROM SPDet"), "3.0/returned");
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(Qty) FROM SF2"), "3.0");
    // One line offered under each link from the kind (the installation has one of its own).
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(DISTINCT Qty || '/' || Amt) FROM LnkNew2"), "3.0/37.5");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2"), count(s.year, "SELECT COUNT(*) FROM LnkNew1"));
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(SpFldVal) FROM SpFldDet"), "S2");
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(DISTINCT DocAmt) FROM LnkNew1"), "37.5");
}

// Lines of two sources alternating in the grid: one consumption row per source, each line's row
// under its own source's. The delete takes the consumption rows and the offers with the challan.
TEST_F(ChallanTest, AChallanDrawnFromTwoSourcesTiesEachLineToItsOwn)
{
    addLink(s, 128);
    const qint64 a = offeredSource(s, ctx, 127, 128);
    const qint64 b = offeredSource(s, ctx, 127, 128);
    const qint64 def = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {a}).toLongLong();
    StockDocument d = challan(128, QStringLiteral("1"));
    d.sttsId = QStringLiteral("2");
    d.agQDefId = def;
    StockLine third = d.lines[0];
    third.srNo = 3;
    d.lines.append(third);
    const qint64 sources[] = {a, b, b};
    for (int i = 0; i < 3; ++i) {
        d.lines[i].sourceOfferId = sources[i];
        d.lines[i].linkBalance = 5;
    }
    d.lines[1].prdId = kBolt; // a bolt from each source, then a second bolt from b
    d.lines[1].qty = 1;
    d.lines[1].amount = 2;
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();

    EXPECT_EQ(cell(s.year, "SELECT AgQDefId || '/' || DocId || '/' || ActId || '/' || DocAmt FROM LnkTrn1"),
              QStringLiteral("%1/128/%2/102.0").arg(def).arg(kParty));
    const auto rows = s.year.all("SELECT t3.SrNo, t2.TrnId FROM LnkTrn3 t3 JOIN LnkTrn2 t2 ON t2.LnkTrn2Id = t3.LnkTrn2Id "
                                 "ORDER BY t3.SrNo");
    const auto sourceDoc = [&](qint64 offer) { return s.year.scalar("SELECT TrnId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong(); };
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i].toInt("TrnId"), sourceDoc(sources[i])) << i;
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn2"), 2);

    const qint64 sourceOffers = count(s.year, "SELECT COUNT(*) FROM LnkNew1 WHERE TrnId <> ?", {d.spId});
    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(d.spId, shown, ctx));
    const SaveResult r = SaveInTransaction(ctx.year, [&] { return DeleteSalesChallan(shown, ctx); }, QStringLiteral("(Deleting) "));
    ASSERT_TRUE(r.saved()) << messages.texts().join('\n').toStdString();
    for (const char* t : {"LnkTrn1", "LnkTrn2", "LnkTrn3"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1 WHERE TrnId = ?", {d.spId}), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1"), sourceOffers); // the sources' offers stay
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 2);
}

// Five bolts against a stock of three, before the save: the company's stock control, asked twice in
// mode 2 (the line's rule, then the check before the save), nothing where the sale makes its own
// receipt from production. A Yes keeps the shortfall answered on the line.
TEST_F(ChallanTest, AShortLineBeforeTheSaveFollowsTheStockControl)
{
    s.year.exec("UPDATE OpStk SET Qty = 3 WHERE PrdId = ?", {kBolt});
    const QString refused = "The stock of BOLT M8 is 3.00 and you are trying to issue quantity is 5.\rCan not issue more than stock?";
    const QString asked = "The stock of  BOLT M8 is 3.00 and you are trying to issue quantity is 5.\rDo you want to issue more than stock?";
    const QString askedAgain = "In 1 row for product BOLT M8 quantity in stock is 3 and quantity is 5.\rDo you want to issue more than stock?";
    struct Case {
        const char* setting;
        const char* sysSet;
        QList<int> answers;
        QStringList texts;
        bool passes;
    };
    const Case cases[] = {
        {"1", "00", {MsgOk}, {refused}, false},
        {"2", "00", {MsgNo}, {asked}, false},
        {"2", "00", {MsgYes, MsgNo}, {asked, askedAgain}, false},
        {"2", "00", {MsgYes, MsgYes}, {asked, askedAgain}, true},
        {"0", "00", {}, {}, true},
        {"1", "32", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "/" + c.sysSet + "/" + std::to_string(c.answers.size()));
        stockSetting(QString::fromLatin1(c.setting));
        autoProduction(QString::fromLatin1(c.sysSet));
        StockDocument d = challan(128, QStringLiteral("1"));
        d.lines[0].qty = 5;
        messages.clear();
        for (int a : c.answers)
            messages.answer(a);
        CheckFault fault;
        EXPECT_EQ(ValidateSalesChallan(d, ctx, false, &fault), c.passes);
        EXPECT_EQ(messages.texts(), c.texts);
        if (!c.passes) {
            EXPECT_EQ(fault.control, "Fg");
            EXPECT_EQ(fault.row, 1);
        }
        EXPECT_EQ(d.lines[0].dispatch.shortAccepted, c.answers.value(0) == MsgYes ? 2 : 0);
    }
}

// The stock is the product's over the whole challan, an edit's own issue given back; a linked line
// above its balance is refused.
TEST_F(ChallanTest, TheStockIsCountedOverTheChallansLinesOfAProduct)
{
    stockSetting(QStringLiteral("1"));
    s.year.exec("UPDATE OpStk SET Qty = 5 WHERE PrdId = ?", {kBolt});
    StockDocument d = challan(128, QStringLiteral("1"));
    d.lines[0].qty = 3;
    d.lines[1] = d.lines[0];
    d.lines[1].srNo = 2;
    CheckFault fault;
    EXPECT_FALSE(ValidateSalesChallan(d, ctx, false, &fault));
    EXPECT_EQ(messages.texts(),
              QStringList{"The stock of BOLT M8 is 2.00 and you are trying to issue quantity is 3.\rCan not issue more than stock?"});
    EXPECT_EQ(fault.row, 2);

    d.lines.removeLast();
    d.lines[0].qty = 5;
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    StockDocument e;
    ASSERT_TRUE(LoadStockDocument(d.spId, e, ctx));
    e.rules = d.rules;
    messages.clear();
    EXPECT_TRUE(ValidateSalesChallan(e, ctx, false));
    EXPECT_TRUE(save(e, ctx).saved());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

    stockSetting(QStringLiteral("0"));
    StockDocument linked = challan(128, QStringLiteral("2"));
    linked.sttsId = QStringLiteral("2");
    linked.lines[0].linkBalance = 3;
    linked.lines[1].linkBalance = 5;
    messages.clear();
    EXPECT_FALSE(ValidateSalesChallan(linked, ctx, false, &fault));
    EXPECT_EQ(messages.texts(), QStringList{"Sorry, In 1 row for product BOLT M8 Quantity is becoming more than balance "
                                            "quantity of based document."});
    EXPECT_EQ(fault.row, 1);
    EXPECT_EQ(fault.col, 6);
}

// Another workstation issued bolts between the checks and the save: inside the save the stock is
// read again; mode 1 refuses any shortfall, mode 2 one larger than the clerk agreed to.
TEST_F(ChallanTest, TheSaveReadsTheStockAgain)
{
    struct Case {
        const char* setting;
        double meanwhile; // bolts issued elsewhere after the checks
        bool saved;
        QString refusal;
    };
    const Case cases[] = {
        {"1", 0, true, {}},
        {"1", 1, false, "Sorry, In 1 row for product BOLT M8  quantity in stock is 4.00 and quantity entered is 5.00, hence can not be issued!"},
        {"2", 0, true, {}}, // short by the 2 answered
        {"2", 1, false, "Sorry, In 1 row for product BOLT M8  quantity in stock is 2.00 and quantity entered is 5.00, hence can not be issued!"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "/" + std::to_string(c.meanwhile));
        s.year.exec("DELETE FROM SP");
        s.year.exec("DELETE FROM SF2");
        s.year.exec("DELETE FROM SF1");
        s.year.exec("UPDATE OpStk SET Qty = ? WHERE PrdId = ?", {*c.setting == '1' ? 5 : 3, kBolt});
        stockSetting(QString::fromLatin1(c.setting));
        StockDocument d = challan(128, QString::number(++number));
        d.lines[0].qty = 5;
        messages.clear();
        if (*c.setting == '2')
            messages.answer(MsgYes).answer(MsgYes);
        ASSERT_TRUE(ValidateSalesChallan(d, ctx, false));
        if (c.meanwhile > 0) {
            StockDocument other = challan(128, QStringLiteral("900"));
            other.lines = {other.lines[0]};
            other.lines[0].qty = c.meanwhile;
            stockSetting(QStringLiteral("0"));
            ASSERT_TRUE(save(other, ctx).saved());
            stockSetting(QString::fromLatin1(c.setting));
        }
        messages.clear();
        const SaveResult r = save(d, ctx);
        EXPECT_EQ(r.saved(), c.saved);
        EXPECT_EQ(messages.texts(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    }
}

// The automatic issue and receipt of a challan are found through their System rows and deleted
// with it, in every table; another challan's stay.
TEST_F(ChallanTest, TheDeleteTakesTheAutomaticDocumentsWithTheChallan)
{
    StockDocument d = challan(128, QStringLiteral("1"));
    ASSERT_TRUE(save(d, ctx).saved());
    StockDocument other = challan(128, QStringLiteral("2"));
    ASSERT_TRUE(save(other, ctx).saved());
    const qint64 issue = automatic(d, 179), receipt = automatic(d, 180);
    automatic(other, 179);

    const SaleAutoDocuments autos = LoadSaleAutoDocuments(ctx, d.spId, 128);
    EXPECT_EQ(autos.issue.spId, issue);
    EXPECT_EQ(autos.receipt.spId, receipt);
    for (const SaleAutoDocument& a : {autos.issue, autos.receipt}) {
        EXPECT_GT(a.systemId, 0);
        EXPECT_GT(a.storeTieId, 0);
        EXPECT_GT(a.storeHeaderId, 0);
        EXPECT_GT(a.wipTieId, 0);
        EXPECT_GT(a.wipHeaderId, 0);
    }
    EXPECT_EQ(LoadSaleAutoDocuments(ctx, d.spId, 209), SaleAutoDocuments{}); // another kind's source

    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(d.spId, shown, ctx));
    ASSERT_TRUE(SaveInTransaction(ctx.year, [&] { return DeleteSalesChallan(shown, ctx); }, QStringLiteral("(Deleting) ")).saved());
    // What is left is exactly the other challan with its automatic issue.
    EXPECT_EQ(cell(s.year, "SELECT GROUP_CONCAT(DocId) FROM (SELECT DocId FROM SP ORDER BY SPId)"), "128,179");
    for (const char* t : {"SF1", "PSF1", "System"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), QLatin1String(t) == QLatin1String("SF1") ? 2 : 1) << t;
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM MdlsDefM"), 3);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM PSF2"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet WHERE SPId NOT IN (SELECT SPId FROM SP)"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2 WHERE SF1Id NOT IN (SELECT SF1Id FROM SF1)"), 0);
}

// A fault at any statement of a save (new sale, new issue to a department, edit, linked) or of
// the delete with automatic documents rolls everything back: the year file is as it was, the
// form's copy keeps its ids, one message is shown.
TEST_F(ChallanTest, AFaultAtAnyStatementLeavesTheYearFileAsItWas)
{
    addLink(s, 128);
    addLink(s, 209);
    const qint64 field = addExtraField(s, 128, QStringLiteral("Seal"), QStringLiteral("0"));
    const qint64 offer = offeredSource(s, ctx, 127, 128);
    StockDocument stored = challan(128, QStringLiteral("1"));
    stored.extras = {{field, QStringLiteral("Seal"), QStringLiteral("S1"), QStringLiteral("0")}};
    ASSERT_TRUE(save(stored, ctx).saved());
    automatic(stored, 179);
    automatic(stored, 180);

    StockDocument fresh = challan(128, QStringLiteral("2"));
    StockDocument dept = challan(209, QStringLiteral("1"));
    StockDocument edit;
    ASSERT_TRUE(LoadStockDocument(stored.spId, edit, ctx));
    edit.rules = stored.rules;
    edit.lines[0].qty = 3;
    edit.lines[0].dispatch.removalReason = QStringLiteral("changed");
    StockDocument linked = challan(128, QStringLiteral("3"));
    linked.sttsId = QStringLiteral("2");
    linked.agQDefId = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong();
    for (StockLine& l : linked.lines)
        l.sourceOfferId = offer;
    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(stored.spId, shown, ctx));

    // Each attempt starts from the same year file: what one stored is put back before the next.
    const QStringList tables = {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "LnkTrn1",
                                "LnkTrn2", "LnkTrn3", "PSF1", "PSF2", "System"};
    for (const QString& t : tables)
        ASSERT_GE(s.year.exec(QStringLiteral("CREATE TEMP TABLE kept_%1 AS SELECT * FROM main.%1").arg(t)), 0);
    auto restore = [&] {
        for (const QString& t : tables) {
            s.year.exec(QStringLiteral("DELETE FROM main.%1").arg(t));
            s.year.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM kept_%1").arg(t));
        }
    };
    const QStringList start = yearRows(s.year);

    // Every statement of the save may fail, its reads of the settings and masters too; the company
    // refuses a short issue, so a stock setting read as a default would still let the save through.
    stockSetting(QStringLiteral("1"));
    InjectedFaults faults(s.year, tables, {s.year, s.masters, s.settings, s.system});
    ASSERT_TRUE(faults.ok());
    const auto arms = faults.arms();
    struct Attempt {
        const char* name;
        const StockDocument* doc;
        bool remove;
    };
    const Attempt attempts[] = {{"new sale", &fresh, false}, {"new issue", &dept, false}, {"edit", &edit, false},
                                {"linked", &linked, false}, {"delete", &shown, true}};
    auto run = [&](const Attempt& a, StockDocument& attempt) {
        return a.remove ? SaveInTransaction(ctx.year, [&] { return DeleteSalesChallan(attempt, ctx); },
                                            QStringLiteral("(Deleting) "))
                              .saved()
                        : save(attempt, ctx).saved();
    };
    QList<QStringList> clean; // what each attempt stores without a fault
    for (const Attempt& a : attempts) {
        StockDocument attempt = *a.doc;
        ASSERT_TRUE(run(a, attempt)) << a.name << messages.texts().join('\n').toStdString();
        clean << yearRows(s.year);
        restore();
    }
    for (const auto& arm : arms)
        for (int i = 0; i < std::size(attempts); ++i) {
            const Attempt& a = attempts[i];
            SCOPED_TRACE(a.name);
            const QStringList& before = start;
            int faults = 0;
            for (int n = 1;; ++n) {
                arm(n);
                StockDocument attempt = *a.doc;
                messages.clear();
                const bool done = run(a, attempt);
                arm(-1);
                if (done) {
                    // A save that went through after a fault stored what a clean one stores, silently.
                    EXPECT_EQ(messages.texts(), QStringList()) << "fault at " << n;
                    EXPECT_EQ(yearRows(s.year), clean.at(i)) << "fault at " << n;
                    break;
                }
                ++faults;
                expectFailureTold(messages, n);
                ASSERT_EQ(yearRows(s.year), before) << "fault at " << n;
                ASSERT_EQ(idsOf(attempt), idsOf(*a.doc)) << "fault at " << n;
                ASSERT_LT(n, 400);
            }
            EXPECT_GT(faults, 5);
            ASSERT_NE(yearRows(s.year), before);
            restore();
            ASSERT_EQ(yearRows(s.year), before);
        }
}

} // namespace

namespace {

// A failed save in the challan's own words: a busy file asks for a later save with the challan's
// id; any other failure is said twice, the second time asking for the save once again.
TEST_F(ChallanTest, ASaveFailureIsToldInTheChallansWords)
{
    StockDocument d = challan(128, QStringLiteral("1"));
    d.spId = 42;
    for (int kind : {128, 209}) {
        const auto report = salesChallanKind(kind)->rules.reportSaveError;
        ASSERT_TRUE(report);
        messages.clear();
        report(db::Error{5, QStringLiteral("database is locked")}, d);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text,
                  "Someone else on network is working on same bill. Please save this bill after some time. Id:\r\n42");
        EXPECT_EQ(messages.messages()[0].title, "Help message - Save bill after some time");
        messages.clear();
        report(db::Error{19, QStringLiteral("constraint failed")}, d);
        EXPECT_EQ(messages.texts(), (QStringList{"Saving: constraint failed 19 SQLite",
                                                 "constraint failed 19 SQLite\r\n\r\nPlease save this bill once again"}));
        EXPECT_EQ(messages.messages()[0].title, "Informative message");
        EXPECT_EQ(messages.messages()[1].title, "Help message");
    }
}

} // namespace
