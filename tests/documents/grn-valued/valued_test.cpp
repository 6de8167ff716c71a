// The valued receipts' save: the rows with their rates, the DC number used once per party, the
// rate-only edit, and the weighted-average ledger following new, edited and deleted documents.

#include "core/wtrate.h"
#include "documents/store/browse.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/grn-valued/valuedsave.h"
#include "storefixture.h"
#include "support/workstations.h"

#include <functional>

using namespace storetest;

namespace {

const QDate kDay(2024, 6, 10);
constexpr qint64 kOtherParty = 103;

class ValuedTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                       "VALUES (103, 1, 'BHARAT METALS', 5, 'BM1')");
        // Opening stock at a rate and orders whose rates the receipts come in at.
        s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty, Rate) VALUES (1, 1, ?, 20, 9)", {kBolt});
        s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty, Rate) VALUES (1, 1, ?, 4, 30)", {kOil});
        order(1, 2, QDate(2024, 5, 1), kBolt, 10);
        order(2, 5, QDate(2024, 6, 20), kBolt, 14);
        order(3, 2, QDate(2024, 6, 1), kOil, 40);
    }
    void order(qint64 id, int docId, const QDate& date, qint64 prdId, double rate)
    {
        s.year.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate) VALUES (?, ?, 1, 1, ?)",
                    {id, docId, date.toString(Qt::ISODate)});
        s.year.exec("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (?, ?, 1, ?, 1, ?)",
                    {id, id, prdId, rate});
    }
    StockDocument valued(int docId, const QString& number, const QDate& date)
    {
        StockDocument d = receipt(docId, QStringLiteral("NR"), number, date);
        d.rules = valuedReceiptKind(docId)->rules;
        d.billNo = QStringLiteral("INV-11");
        d.billDate = date;
        d.lines = {priced(1, kBolt, 8, 12), priced(2, kBolt, 5, 13)};
        return d;
    }
    static StockLine priced(int srNo, qint64 prdId, double accepted, double rate)
    {
        StockLine l = line(srNo, prdId, accepted, accepted, 0, accepted);
        l.rate = rate;
        l.amount = accepted * rate;
        return l;
    }
    StockDocument reread(const StockDocument& d)
    {
        StockDocument e;
        EXPECT_TRUE(LoadStockDocument(d.spId, e, ctx));
        e.rules = d.rules;
        return e;
    }
    SaveResult remove(const StockDocument& d)
    {
        // The kind's own delete, as the form runs it.
        return SaveInTransaction(ctx.year, [&] { return d.rules.deleteDocument(d, ctx); }, QStringLiteral("(Deleting) "));
    }
};

TEST_F(ValuedTest, ANewReceiptKeepsItsRatesAndBillAndPostsItsLines)
{
    StockDocument d = valued(125, QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    const auto sp = s.year.one("SELECT BillNo, BillDate, DocId FROM SP WHERE SPId = ?", {d.spId});
    EXPECT_EQ(sp->text("BillNo"), "INV-11");
    EXPECT_EQ(sp->text("BillDate"), "2024-06-10");
    QStringList rows;
    for (const db::Row& r : s.year.all("SELECT d.Rate, f.Qty, f.Rate AS r2 FROM SPDet d JOIN SF2 f ON f.SrNo = d.SrNo "
                                       "WHERE d.SPId = ? AND f.SF1Id = ? ORDER BY d.SrNo", {d.spId, d.sf1Id}))
        rows << r.text("Rate") + u'/' + r.text("Qty") + u'/' + r.text("r2");
    EXPECT_EQ(rows, QStringList({"12/8/12", "13/5/13"}));
    // Opening 20 at 9 and the day's 13 at the order's 10.
    EXPECT_EQ(ledger(), QStringList({"2024-06-10 501 13 9.393939"}));
    EXPECT_EQ(ledger(), recalculated());
}

// Each step of a story of valued receipts leaves the ledger a full recalculation gives.
TEST_F(ValuedTest, TheLedgerFollowsNewEditedAndDeletedReceipts)
{
    StockDocument a = valued(125, QStringLiteral("1"), kDay);
    StockDocument b = valued(199, QStringLiteral("1"), QDate(2024, 6, 25));
    b.dcNo = QStringLiteral("R-1");
    b.lines = {priced(1, kBolt, 6, 15), priced(2, kOil, 2.5, 41)};
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(save(a, ctx).saved()); },
        [&] { ASSERT_TRUE(save(b, ctx).saved()); },
        [&] { // quantity changed
            a = reread(a);
            a.lines[0].qty = a.lines[0].qty1 = a.lines[0].qty3 = 6;
            ASSERT_TRUE(save(a, ctx).saved());
        },
        [&] { // date moved after the later receipt
            a = reread(a);
            a.docDate = QDate(2024, 7, 2);
            ASSERT_TRUE(save(a, ctx).saved());
        },
        [&] { // product changed, a line removed
            a = reread(a);
            a.lines[0].prdId = kOil;
            a.lines.removeLast();
            ASSERT_TRUE(save(a, ctx).saved());
        },
        [&] { // an earlier receipt changes every later day's rate
            StockDocument c = valued(125, QStringLiteral("2"), QDate(2024, 6, 5));
            c.dcNo = QStringLiteral("C-1");
            ASSERT_TRUE(save(c, ctx).saved());
        },
        [&] { // a later receipt moved before every other, then the latest one edited
            b = reread(b);
            b.docDate = QDate(2024, 6, 3);
            ASSERT_TRUE(save(b, ctx).saved());
        },
        [&] {
            a = reread(a);
            a.lines[0].qty = a.lines[0].qty1 = a.lines[0].qty3 = 4;
            a.lines << priced(2, kBolt, 3, 16);
            ASSERT_TRUE(save(a, ctx).saved());
        },
        [&] { ASSERT_TRUE(remove(reread(b)).saved()); },
        [&] { ASSERT_TRUE(remove(reread(a)).saved()); },
    };
    for (int n = 0; n < int(std::size(steps)); ++n) {
        steps[n]();
        ASSERT_FALSE(ledger().isEmpty()) << n;
        ASSERT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString()) << "after step " << n;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The last receipt of a product deleted: the product has no ledger rows left, as a recalculation gives.
TEST_F(ValuedTest, DeletingTheOnlyReceiptOfAProductClearsItsLedger)
{
    StockDocument d = valued(125, QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    ASSERT_TRUE(remove(reread(d)).saved());
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2"), 0);
}

TEST_F(ValuedTest, ADcNumberIsUsedOncePerPartyOnNonReturnableGrns)
{
    StockDocument first = valued(125, QStringLiteral("1"), kDay);
    first.dcNo = QStringLiteral("dc-7");
    ASSERT_TRUE(save(first, ctx).saved());
    const QString refusal = QStringLiteral("DC No. DC-7  has already used in GRN No. NR1");

    struct Case {
        const char* name;
        int docId;
        qint64 party;
        QString dcNo;
        bool saved;
    } cases[] = {
        {"same party, case and blanks differ", 125, kParty, QStringLiteral("DC-7 "), false},
        {"another party", 125, kOtherParty, QStringLiteral("DC-7"), true},
        {"a rejection", 199, kParty, QStringLiteral("DC-7"), true},
    };
    for (const Case& c : cases) {
        messages.clear();
        StockDocument d = valued(c.docId, QStringLiteral("5"), kDay);
        d.partyId = c.party;
        d.dcNo = c.dcNo;
        const QStringList before = storeRows(s.year);
        const SaveResult r = save(d, ctx);
        EXPECT_EQ(r.saved(), c.saved) << c.name;
        if (!c.saved) {
            EXPECT_EQ(r.field, "txtDCNo");
            EXPECT_EQ(messages.texts(), QStringList({refusal})) << c.name;
            EXPECT_EQ(storeRows(s.year), before);
        }
    }
    // A number with letters beyond ASCII is found again as typed.
    StockDocument accented = valued(125, QStringLiteral("6"), kDay);
    accented.dcNo = QStringLiteral("Né-9");
    ASSERT_TRUE(save(accented, ctx).saved());
    StockDocument again = valued(125, QStringLiteral("7"), kDay);
    again.dcNo = QStringLiteral("né-9");
    messages.clear();
    EXPECT_FALSE(save(again, ctx).saved());
    again.dcNo = QStringLiteral("Né-9 ");
    messages.clear();
    EXPECT_FALSE(save(again, ctx).saved());

    // A rejection's DC number is not looked at by a later non-returnable GRN either; an edit does
    // not find itself.
    StockDocument edit = reread(first);
    edit.docRmk = QStringLiteral("checked");
    messages.clear();
    EXPECT_TRUE(save(edit, ctx).saved()) << messages.texts().join('\n').toStdString();
}

// A linked receipt's rates change line by line, also where one product stands on two lines; the
// quantities, the links and the ledger stay.
TEST_F(ValuedTest, TheRateOnlyEditWritesEachLinesOwnRow)
{
    StockDocument d = valued(125, QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    const QStringList posted = ledger();
    StockDocument e = reread(d);
    e.lines[0].rate = 12.5;
    e.lines[1].rate = 13.754;
    ASSERT_TRUE(SaveInTransaction(ctx.year, [&] { return SaveValuedRatesOnly(e, ctx); }, QStringLiteral("(Saving) ")).saved());
    QStringList rates;
    for (const db::Row& r : s.year.all("SELECT d.Rate, f.Rate AS r2, f.Qty FROM SPDet d JOIN SF2 f ON f.SrNo = d.SrNo "
                                       "WHERE d.SPId = ? AND f.SF1Id = ? ORDER BY d.SrNo", {d.spId, d.sf1Id}))
        rates << r.text("Rate") + u'/' + r.text("r2") + u'/' + r.text("Qty");
    EXPECT_EQ(rates, QStringList({"12.5/12.5/8", "13.75/13.75/5"}));
    EXPECT_EQ(ledger(), posted);
}

// Two workstations change the rates of one linked receipt: the later save, read before the
// earlier was saved, is refused and writes nothing.
TEST_F(ValuedTest, ARateOnlyEditOfRatesChangedElsewhereIsRefused)
{
    StockDocument d = valued(125, QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    StockDocument mine = reread(d), theirs = reread(d);
    auto saveRates = [&](StockDocument& doc) {
        return SaveInTransaction(ctx.year, [&] { return SaveValuedRatesOnly(doc, ctx); }, QStringLiteral("(Saving) "));
    };
    theirs.lines[0].rate = 20;
    ASSERT_TRUE(saveRates(theirs).saved());
    mine.lines[1].rate = 30;
    messages.clear();
    EXPECT_EQ(saveRates(mine).outcome, SaveResult::RowChanged);
    EXPECT_EQ(messages.texts(), QStringList{"This record has been changed by another user since it was shown, so your "
                                            "changes were not saved. It is shown again as it is now."});
    QStringList rates;
    for (const db::Row& r : s.year.all("SELECT Rate FROM SPDet WHERE SPId = ? ORDER BY SrNo", {d.spId}))
        rates << r.text("Rate");
    EXPECT_EQ(rates, QStringList({"20", "13"}));
}

// A fault at any statement of a save or a delete, a read or a write, leaves the year file and
// the ledger as they were, with one message.
TEST_F(ValuedTest, AFaultAtAnyStatementLeavesTheYearFileAndTheRatesAsTheyWere)
{
    StockDocument stored = valued(125, QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(stored, ctx).saved());
    StockDocument other = valued(199, QStringLiteral("1"), QDate(2024, 6, 25));
    other.lines = {priced(1, kOil, 3, 41)};
    ASSERT_TRUE(save(other, ctx).saved());

    InjectedFaults faults(s.year,
                          {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "WTRate"});
    ASSERT_TRUE(faults.ok());
    const auto arms = faults.arms();
    StockDocument edit = reread(stored);
    edit.docDate = QDate(2024, 6, 12);
    edit.lines[1].prdId = kOil;
    edit.lines[0].qty = edit.lines[0].qty1 = edit.lines[0].qty3 = 7;
    StockDocument fresh = valued(125, QStringLiteral("2"), QDate(2024, 6, 1));
    fresh.dcNo = QStringLiteral("DC-9");
    const StockDocument shown = reread(stored);
    struct Case {
        const char* name;
        std::function<SaveResult(StockDocument&)> run;
        const StockDocument* doc;
    } cases[] = {
        {"edit", [&](StockDocument& d) { return save(d, ctx); }, &edit},
        {"new", [&](StockDocument& d) { return save(d, ctx); }, &fresh},
        {"delete", [&](StockDocument& d) { return remove(d); }, &shown},
    };
    for (const auto& arm : arms)
        for (const Case& c : cases) {
            // Each case starts from the same year: what its successful run wrote is undone after it.
            db::Transaction outer(s.year);
            ASSERT_TRUE(outer.active());
            const QStringList before = storeRows(s.year) + ledger();
            int faults = 0;
            for (int n = 1;; ++n) {
                arm(n);
                StockDocument attempt = *c.doc;
                messages.clear();
                const bool saved = c.run(attempt).saved();
                arm(-1);
                if (saved)
                    break;
                ++faults;
                ASSERT_EQ(messages.messages().size(), 1) << c.name << " " << n;
                ASSERT_EQ(storeRows(s.year) + ledger(), before) << c.name << ": fault at " << n;
                ASSERT_LT(n, 400);
            }
            EXPECT_GT(faults, 5) << c.name;
            EXPECT_NE(storeRows(s.year) + ledger(), before) << c.name;
            EXPECT_TRUE(outer.rollback());
        }
}

// Two workstations saving receipts with the same DC numbers at once: each number is taken once,
// the other save refused with its message, and the ledger is a full recalculation's.
TEST_F(ValuedTest, TwoWorkstationsSavingAtOnceTakeEachDcNumberOnceAndLeaveAWholeLedger)
{
    constexpr int kEach = 12;
    const QStringList args = {s.folder(), s.yearFile(), QStringLiteral("valued"), QString::number(kEach)};
    const auto runs = testsupport::raceProbes(s, QStringLiteral("palmor_docsave_probe"), {args, args});
    int saved = 0, refused = 0;
    for (const testsupport::ProbeRun& r : runs) {
        ASSERT_TRUE(r.status == 0 || r.status == 1) << r.output.toStdString();
        // The numbers saved, then the refusals; a workstation that saved nothing prints no numbers.
        for (const QString& line : r.output.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("DC No. DC "))) {
                ++refused;
                continue;
            }
            for (const QString& n : line.split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_GT(n.toInt(), 0) << line.toStdString();
                ++saved;
            }
        }
    }
    EXPECT_EQ(saved, kEach);
    EXPECT_EQ(refused, kEach);
    EXPECT_EQ(count(s.year, "SELECT COUNT(DISTINCT DCNo) FROM SP WHERE DocId = 125"), kEach);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE DocId = 125"), kEach);
    EXPECT_EQ(s.year.scalar("PRAGMA integrity_check").toString(), "ok");
    ASSERT_FALSE(ledger().isEmpty());
    EXPECT_EQ(ledger().join(u'\n').toStdString(), recalculated().join(u'\n').toStdString());
}

} // namespace

namespace {

TEST_F(ValuedTest, ASaveFailureIsToldInTheKindsWords)
{
    StockDocument d;
    d.spId = 7;
    for (int kind : {125, 199}) {
        const auto report = valuedReceiptKind(kind)->rules.reportSaveError;
        ASSERT_TRUE(report);
        MessageCollector said;
        report(db::Error{5, QStringLiteral("database is locked")}, d);
        report(db::Error{19, QStringLiteral("constraint failed")}, d);
        EXPECT_EQ(said.texts(), (QStringList{"Someone else on network is working on same bill OR same data. Please save "
                                             "this bill after some time. Id:\r\n7",
                                             "(Saving): constraint failed 19 SQLite\r\rPlease save this bill after some time."}));
    }
}

} // namespace
