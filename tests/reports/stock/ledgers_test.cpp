// The stock ledgers: a year of documents saved through the stores (receipts, dispatches,
// production, shortage and excess, an edit and a delete) and each ledger's stock against the stock
// routines at every date; the rules of the rows on a small story; two workstations at once; the
// ledgers printed.

#include "adjustments/stockadjustment.h"
#include "core/stock.h"
#include "documents/store/storefixture.h"
#include "platform/report/job.h"
#include "reports/stock/ledgers.h"
#include "stockstory.h"
#include "support/reportprint.h"
#include "support/workstations.h"

#include <QFile>
#include <QRegularExpression>

using namespace stockledger;
using namespace storetest;
using reportrun::ReportRun;
using reportrun::RunOutcome;

// Texts in failures as text.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QDate kYearFrom(2024, 4, 1), kYearTo(2025, 3, 31);

// The rows of a run as text, in the order the report prints them (by product, then TempId), of
// the columns named.
QStringList ledgerRows(const db::Connection& work, qint64 run, const QString& columns)
{
    QStringList out;
    for (const db::Row& r : work.all(QStringLiteral("SELECT %1 FROM StkLdgr WHERE SLId = ? ORDER BY PrdId, TempId").arg(columns), {run})) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << (r.value(i).isNull() ? QStringLiteral("-") : r.value(i).toString());
        out << v.join(u'|');
    }
    return out;
}

template <class Fill>
qint64 runInto(ReportRun& run, const Books& books, Fill fill)
{
    db::Error e;
    EXPECT_EQ(run.run(books, fill, {}, &e), RunOutcome::Done) << qPrintable(e.description);
    return run.id();
}

StockEntryLine entry(qint64 prd, double qty)
{
    StockEntryLine l;
    l.productId = prd;
    l.qty = qty;
    l.unitId = 1;
    return l;
}

// A year of the bolt through the stores: opening 100; receipts, a dispatch, an issue to and a
// receipt from production, a shortage and an excess; the receipt of April edited, one dispatch
// deleted.
class StoreStory : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        openingStock(s, kBolt, 100);
        auto doc = [&](int kind, const char* number, const QDate& date, double qty) {
            StockDocument d = receipt(kind, QStringLiteral("S"), QString::fromLatin1(number), date);
            d.lines = {line(1, kBolt, qty, qty, 0, qty), line(2, kOil, 1, 1, 0, 1)};
            EXPECT_TRUE(save(d, ctx).saved()) << qPrintable(messages.texts().join(u'\n'));
            return d;
        };
        StockDocument april = doc(125, "1", QDate(2024, 4, 10), 10);
        doc(125, "2", QDate(2024, 5, 2), 7);
        doc(128, "3", QDate(2024, 5, 2), 4);
        StockDocument gone = doc(128, "4", QDate(2024, 6, 1), 30);
        doc(179, "5", QDate(2024, 6, 5), 12);
        doc(180, "6", QDate(2024, 6, 5), 5);
        doc(128, "7", QDate(2024, 8, 20), 9);
        for (auto [kind, date, qty] : {std::tuple{kShortageKind, QDate(2024, 7, 1), 2.5}, std::tuple{kExcessKind, QDate(2024, 7, 3), 1.25}}) {
            StockAdjustment a;
            a.docId = kind;
            a.prefix = QStringLiteral("A");
            a.docNo = 1;
            a.date = date;
            a.lines = {entry(kBolt, qty)};
            EXPECT_TRUE(SaveInTransaction(ctx.year, a, [&](StockAdjustment& x) { return SaveStockAdjustment(x, ctx); },
                                          QStringLiteral("(Saving) "))
                            .saved());
        }
        // The April receipt becomes 16; the June dispatch goes.
        StockDocument edit;
        ASSERT_TRUE(LoadStockDocument(april.spId, edit, ctx));
        edit.rules = april.rules;
        edit.lines[0].qty = edit.lines[0].qty1 = edit.lines[0].qty3 = 16;
        ASSERT_TRUE(save(edit, ctx).saved()) << qPrintable(messages.texts().join(u'\n'));
        StockDocument del;
        ASSERT_TRUE(LoadStockDocument(gone.spId, del, ctx));
        ASSERT_TRUE(SaveInTransaction(ctx.year, [&] { return DeleteStockDocument(del, ctx); }, QStringLiteral("(Deleting) ")).saved());
    }
    double store(const QDate& d, const char* cls)
    {
        return StockQty(GetOpenCloseStock(ctx, d, d, kBolt, QString::fromLatin1(cls)));
    }
};

} // namespace

TEST_F(StoreStory, TheLedgersRunningStockIsTheStoreStockAtEveryDate)
{
    // From the year's first day and from a day inside it: the opening is the stock before the
    // start, every date's last row the stock at the end of that date.
    for (const QDate& from : {kYearFrom, QDate(2024, 5, 2), QDate(2024, 6, 6)}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        ReportRun run(StkLdgrTables());
        const ProductLedgerChoice c{from, kYearTo, kBolt, QStringLiteral("B1"), false};
        const qint64 id = runInto(run, ctx, [&](reportrun::RunWriter& w) { return FillStockLedger(w, c); });
        const QStringList rows = ledgerRows(s.work, id, QStringLiteral("DocDate, DocType, ClStk, OpQty"));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first(), QStringLiteral("%1|OPST|%2|%2").arg(from.toString(Qt::ISODate)).arg(store(from, "OP")));
        QMap<QString, double> lastOfDate;
        for (const QString& r : rows.mid(1)) {
            const QStringList f = r.split(u'|');
            lastOfDate[f[0]] = f[2].toDouble();
            EXPECT_EQ(f[3].toDouble(), store(from, "OP"));
        }
        for (auto it = lastOfDate.cbegin(); it != lastOfDate.cend(); ++it)
            EXPECT_EQ(it.value(), store(QDate::fromString(it.key(), Qt::ISODate), "CL")) << it.key().toStdString();
    }
    // The rows of the whole year: the edit counts, the deleted dispatch is gone; the documents'
    // challan numbers, none on shortage and excess.
    ReportRun run(StkLdgrTables());
    const qint64 id = runInto(run, ctx, [&](reportrun::RunWriter& w) {
        return FillStockLedger(w, {kYearFrom, kYearTo, kBolt, QStringLiteral("B1"), false});
    });
    EXPECT_EQ(ledgerRows(s.work, id, QStringLiteral("DocDate, DocNo, DocType, PartyName, RctQty, IsuQty, ClStk, PrdCode, PrdName, DCNo")),
              QStringList({"2024-04-01||OPST|Opening Stock|0|0|100|B1|BOLT M8|",
                           "2024-04-10|S 1|GRN|ARJUN TRADERS|16|0|116|B1|BOLT M8|DC-7",
                           "2024-05-02|S 2|GRN|ARJUN TRADERS|7|0|123|B1|BOLT M8|DC-7",
                           "2024-05-02|S 3|GDN|ARJUN TRADERS|0|4|119|B1|BOLT M8|DC-7",
                           "2024-06-05|S 5|IPRD|Issue to production|0|12|107|B1|BOLT M8|DC-7",
                           "2024-06-05|S 6|RPRD|Receive from production|5|0|112|B1|BOLT M8|DC-7",
                           "2024-07-01|A 1|SHST|Shortage of Stock|0|2.5|109.5|B1|BOLT M8|",
                           "2024-07-03|A 1|EXST|Excess of Stock|1.25|0|110.75|B1|BOLT M8|",
                           "2024-08-20|S 7|GDN|ARJUN TRADERS|0|9|101.75|B1|BOLT M8|DC-7"}));
}

TEST_F(StoreStory, TheDateWiseLedgerIsTheRoutinesOfEveryDate)
{
    ReportRun run(StkMntDtPrdTables());
    const DateLedgerChoice c{QDate(2024, 5, 1), QDate(2024, 12, 31), {{kOil, QStringLiteral("CUTTING OIL")}, {kBolt, QStringLiteral("BOLT M8")}}};
    const qint64 id = runInto(run, ctx, [&](reportrun::RunWriter& w) { return FillStkMntDtPrd(w, c); });
    int n = 0;
    for (const db::Row& r : s.work.all(QStringLiteral("SELECT PrdId, DocDate, OpQty, RctQty, IsuQty, ClStk FROM StkMntDtPrd "
                                                      "WHERE STDID = ? ORDER BY rowid"),
                                       {id})) {
        ++n;
        const qint64 prd = r.value(0).toLongLong();
        const QDate d = QDate::fromString(r.value(1).toString(), Qt::ISODate);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(prd).arg(d.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(r.value(2).toDouble(), StockQty(GetOpenCloseStock(ctx, d, d, prd, QStringLiteral("OP"))));
        EXPECT_EQ(r.value(3).toDouble(), GetMovementQty(ctx, d, d, prd, QStringLiteral("Rec")));
        EXPECT_EQ(r.value(4).toDouble(), GetMovementQty(ctx, d, d, prd, QStringLiteral("Iss")));
        EXPECT_EQ(r.value(5).toDouble(), StockQty(r.value(2).toDouble() + r.value(3).toDouble() - r.value(4).toDouble()));
    }
    // The oil first (the list's order): 2 May (in and out), 5 June (production both ways), 20
    // August; the bolt's dates likewise and its shortage and excess.
    EXPECT_EQ(s.work.scalar("SELECT group_concat(K, ', ') FROM (SELECT PrdId || ' ' || DocDate AS K FROM StkMntDtPrd WHERE STDID = ? "
                            "ORDER BY rowid)",
                            {id}).toString(),
              QStringLiteral("502 2024-05-02, 502 2024-06-05, 502 2024-08-20, 501 2024-05-02, 501 2024-06-05, 501 2024-07-01, "
                             "501 2024-07-03, 501 2024-08-20"));
    EXPECT_EQ(n, 8);
}

TEST_F(StoreStory, ThePartyLedgerCountsThePartysDocumentsAlone)
{
    // Opening stock entered for the party does not count.
    s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, ActId, Qty) VALUES (1, 1, ?, ?, 500)", {kBolt, kParty});
    ReportRun run(StkLdgrTables());
    const PartyLedgerChoice c{QDate(2024, 6, 1), kYearTo, kParty, QStringLiteral("ARJUN TRADERS"), 0};
    const qint64 id = runInto(run, ctx, [&](reportrun::RunWriter& w) { return FillPartyLedger(w, c); });
    // Before June the party brought 16 + 7 and took 4 of the bolt; of the oil 1 + 1 - 1.
    EXPECT_EQ(GetPartyStk(ctx, c.from, c.to, kParty, kBolt, QStringLiteral("OP")), 19);
    EXPECT_EQ(ledgerRows(s.work, id, QStringLiteral("PrdId, DocType, PartyName, OpQty, RctQty, IsuQty, ClStk, Rate")),
              QStringList({"501|OPST|ARJUN TRADERS|19|0|0|19|0", "501|IPRD|ARJUN TRADERS|19|0|12|7|-",
                           "501|RPRD|ARJUN TRADERS|19|5|0|12|-", "501|GDN|ARJUN TRADERS|19|0|9|3|-",
                           "502|OPST|ARJUN TRADERS|1|0|0|1|0", "502|IPRD|ARJUN TRADERS|1|0|1|0|-",
                           "502|RPRD|ARJUN TRADERS|1|1|0|1|-", "502|GDN|ARJUN TRADERS|1|0|1|0|-"}));
    // Each product's closing is the party's stock at the end.
    EXPECT_EQ(GetPartyStk(ctx, c.from, c.to, kParty, kBolt, QStringLiteral("CL")), 3);
    EXPECT_EQ(GetPartyStk(ctx, c.from, c.to, kParty, kOil, QStringLiteral("CL")), 0);
}

namespace {

// The small story of the movement reports, with parties, departments and a kind 147.
struct Story : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        stockstory::make(s);
        stockstory::put(s.masters, "INSERT INTO DeptMst (DeptId, NewId, DeptName) VALUES (7, 1, 'PAINT SHOP')");
        stockstory::put(s.masters, "INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (2, 1, 'RACK 1')");
        stockstory::put(s.year, "UPDATE SF1 SET PartyId = 100, DocPrefix = 'X', DocNo = SF1Id");
        // an issue to departments and a kind 147 in May, a kind of neither direction
        stockstory::put(s.year, "INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId, DocPrefix, DocNo) VALUES "
                                "(20, 1, 1, 209, '2024-05-06', 7, 'D', 1), (21, 1, 1, 147, '2024-05-07', 100, 'Z', 2), "
                                "(22, 1, 1, 15, '2024-05-08', 101, 'R', 3)");
        stockstory::put(s.year, "INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty, Rate) VALUES (20, 1, 2, 1, 3), (21, 1, 2, 50, 3), "
                                "(22, 1, 2, 9, 3), (2, 2, 1, 0.5, 11)");
        books = s.books();
    }
    testsupport::Installation s;
    Books books;
};

const QDate kMay1(2024, 5, 1), kMay31(2024, 5, 31);

} // namespace

TEST_F(Story, TheLedgerRowsOneProduct)
{
    // The pine: no opening; production, an issue to a department, a kind of neither direction, an
    // excess, a challan; the kind 147 is not listed.
    ReportRun run(StkLdgrTables());
    qint64 id = runInto(run, books, [](reportrun::RunWriter& w) {
        return FillStockLedger(w, {kMay1, kMay31, stockstory::kPine, QStringLiteral("PP2"), false});
    });
    EXPECT_EQ(ledgerRows(s.work, id, QStringLiteral("DocDate, DocNo, DocType, PartyName, OpQty, RctQty, IsuQty, ClStk, Location, DCNo")),
              QStringList({"2024-05-03|X 7|RPRD|Receive from production|0|6|0|6|RACK 1|",
                           "2024-05-06|D 1|ISSUE|PAINT SHOP|0|0|1|5|RACK 1|",
                           "2024-05-08|R 3|RCPT|METAL MART|0|-|-|-|RACK 1|",
                           "2024-05-20|X 8|EXST|Excess of Stock|0|2|0|7|RACK 1|",
                           "2024-05-21|X 9|GDN|Timber Traders|0|0|10|-3|RACK 1|"}));
    // The teak: the opening row with the first opening row's rate; two lines of one document.
    ReportRun teak(StkLdgrTables());
    id = runInto(teak, books, [](reportrun::RunWriter& w) {
        return FillStockLedger(w, {kMay1, kMay31, stockstory::kTeak, QStringLiteral(" TP1 "), false});
    });
    const QStringList rows = ledgerRows(s.work, id, QStringLiteral("DocType, PartyName, OpQty, RctQty, IsuQty, ClStk, Rate, PrdName"));
    EXPECT_EQ(rows.mid(0, 3), QStringList({"OPST|Opening Stock|17|0|0|17|5| teak plank", "PURC|Timber Traders|17|20|0|37|-| teak plank",
                                           "PURC|Timber Traders|17|0.5|0|37.5|-| teak plank"}));
    // Without opening stock: no opening row, the running stock from 0.
    ReportRun bare(StkLdgrTables());
    id = runInto(bare, books, [](reportrun::RunWriter& w) {
        return FillStockLedger(w, {kMay1, kMay31, stockstory::kTeak, QStringLiteral("TP1"), true});
    });
    EXPECT_EQ(ledgerRows(s.work, id, QStringLiteral("DocType, OpQty, ClStk")).mid(0, 2), QStringList({"PURC|0|20", "PURC|0|20.5"}));
}

TEST_F(Story, TheTreeLedgerListsTheTickedGroupsProductsEachFromItsOwnOpening)
{
    ReportRun run(StkLdgrTables());
    const qint64 id = runInto(run, books, [](reportrun::RunWriter& w) {
        return FillStockLedgerTree(w, {kMay1, kMay31, {stockstory::kWood, stockstory::kTables}});
    });
    // The teak and pine of wood, the table; the rod's group is not ticked, the chair has nothing.
    EXPECT_EQ(s.work.scalar("SELECT group_concat(PrdId) FROM (SELECT DISTINCT PrdId FROM StkLdgr WHERE SLId = ? ORDER BY PrdId)", {id})
                  .toString(),
              QStringLiteral("1,2,4"));
    const QStringList rows = ledgerRows(s.work, id, QStringLiteral("PrdId, DocType, OpQty, ClStk, Rate, PrdCode, DCNo"));
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^4\\|"))),
              QStringList({"4|OPST|1|1|50|-|-", "4|RPRD|1|3|0|-|-", "4|SALE|1|0|0|-|-"}));
    EXPECT_TRUE(rows.contains(QStringLiteral("1|PURC|17|37.5|11|-|-")));
    // TempId follows the order written, from where the table stood.
    EXPECT_EQ(s.work.scalar("SELECT MAX(TempId) - MIN(TempId) + 1 - COUNT(*) FROM StkLdgr WHERE SLId = ?", {id}).toInt(), 0);
    // No sub group ticked: an empty run.
    ReportRun none(StkLdgrTables());
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM StkLdgr WHERE SLId = ?",
                            {runInto(none, books, [](reportrun::RunWriter& w) { return FillStockLedgerTree(w, {kMay1, kMay31, {}}); })})
                  .toInt(),
              0);
}

TEST_F(Story, ThePartyLedgerIncludesKind147AndOnlyTheChosenProduct)
{
    // Kind 147 is listed here (it neither receives nor issues in these definitions).
    ReportRun run(StkLdgrTables());
    const qint64 id = runInto(run, books, [](reportrun::RunWriter& w) {
        return FillPartyLedger(w, {kMay1, kMay31, stockstory::kTimber, QStringLiteral("TIMBER"), stockstory::kPine});
    });
    EXPECT_EQ(ledgerRows(s.work, id, QStringLiteral("DocType, PartyName, OpQty, RctQty, IsuQty, ClStk")),
              QStringList({"RPRD|TIMBER|0|6|0|6", "|TIMBER|0|-|-|-", "EXST|TIMBER|0|2|0|8", "GDN|TIMBER|0|0|10|-2"}));
    // A product the party never had: an empty run.
    ReportRun none(StkLdgrTables());
    const qint64 empty = runInto(none, books, [](reportrun::RunWriter& w) {
        return FillPartyLedger(w, {kMay1, kMay31, stockstory::kTimber, QStringLiteral("TIMBER"), stockstory::kChair});
    });
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM StkLdgr WHERE SLId = ?", {empty}).toInt(), 0);
}

TEST_F(Story, TheDateWiseLedgerOfAProductWithoutMovementIsItsStock)
{
    ReportRun run(StkMntDtPrdTables());
    const DateLedgerChoice c{QDate(2024, 6, 3), QDate(2024, 6, 30),
                             {{stockstory::kRod, QStringLiteral("STEEL ROD")}, {stockstory::kChair, QStringLiteral("CHAIR")},
                              {stockstory::kTeak, QStringLiteral("TEAK")}}};
    const qint64 id = runInto(run, books, [&](reportrun::RunWriter& w) { return FillStkMntDtPrd(w, c); });
    QStringList rows;
    for (const db::Row& r : s.work.all("SELECT PrdId, PrdName, DocDate, OpQty, RctQty, IsuQty, ClStk FROM StkMntDtPrd WHERE STDID = ? "
                                       "ORDER BY rowid",
                                       {id})) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << r.value(i).toString();
        rows << v.join(u'|');
    }
    // The rod's stock on the start date; the chair has none; the teak's purchase of 2 June is
    // before the range.
    EXPECT_EQ(rows, QStringList({"3|STEEL ROD|2024-06-03|4|0|0|4", "1|TEAK|2024-06-03|131.5|0|0|131.5"}));
}

TEST_F(Story, TwoWorkstationsRunningAtOnceKeepTheirOwnRows)
{
    const auto runs = testsupport::raceValues(s, QStringLiteral("palmor_ledger_run_probe"), {s.folder()}, {s.yearFile(), s.yearFile()});
    ASSERT_EQ(runs.size(), 2);
    QList<qint64> ids;
    for (const testsupport::ProbeRun& r : runs) {
        ASSERT_EQ(r.status, SaveResult::Saved) << r.output.toStdString();
        const auto m = QRegularExpression(QStringLiteral("run (\\d+)")).match(r.output);
        ASSERT_TRUE(m.hasMatch()) << r.output.toStdString();
        ids << m.captured(1).toLongLong();
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<qint64>({1, 2}));
    // Each run holds the whole ledger, as one run alone writes it, and no TempId twice.
    ReportRun alone(StkLdgrTables());
    const qint64 own = runInto(alone, books, [](reportrun::RunWriter& w) {
        return FillStockLedgerTree(w, {kMay1, kMay31, {stockstory::kWood, stockstory::kMetal, stockstory::kTables}});
    });
    EXPECT_EQ(own, 3);
    const QString columns = QStringLiteral("PrdId, DocDate, DocNo, OpQty, RctQty, IsuQty, ClStk");
    for (qint64 id : ids)
        EXPECT_EQ(ledgerRows(s.work, id, columns), ledgerRows(s.work, own, columns));
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) - COUNT(DISTINCT TempId) FROM StkLdgr").toInt(), 0);
}

namespace {

// The report as text, every value of it whole.
QString print(const ReportRequest& request, const QString& path)
{
    return PrintRequestToFile(request, path);
}

} // namespace

TEST_F(Story, TheLedgersPrint)
{
    ReportRun one(StkLdgrTables()), tree(StkLdgrTables()), party(StkLdgrTables()), dated(StkMntDtPrdTables());
    runInto(one, books, [](reportrun::RunWriter& w) {
        return FillStockLedger(w, {kMay1, kMay31, stockstory::kPine, QStringLiteral("PP2"), false});
    });
    runInto(tree, books, [](reportrun::RunWriter& w) { return FillStockLedgerTree(w, {kMay1, kMay31, {stockstory::kTables}}); });
    runInto(party, books, [](reportrun::RunWriter& w) {
        return FillPartyLedger(w, {kMay1, kMay31, stockstory::kTimber, QStringLiteral("TIMBER TRADERS"), 0});
    });
    runInto(dated, books, [](reportrun::RunWriter& w) {
        return FillStkMntDtPrd(w, {kMay1, kMay31, {{stockstory::kTable, QStringLiteral("TABLE")}}});
    });
    const QString dates = QStringLiteral("From date : 01/05/2024    To Date : 31/05/2024");
    const QString a = print(LedgerReport(books, one, kLedgerTemplate, kMay1, kMay31), s.folder() + QStringLiteral("/a.txt"));
    EXPECT_TRUE(a.contains(QStringLiteral("PINE PLANK")) && a.contains(QStringLiteral("PAINT SHOP")) && a.contains(dates)) << qPrintable(a);
    const QString b = print(LedgerReport(books, tree, kTreeLedgerTemplate, kMay1, kMay31), s.folder() + QStringLiteral("/b.txt"));
    EXPECT_TRUE(b.contains(QStringLiteral("TABLE")) && !b.contains(QStringLiteral("PINE")) && b.contains(QStringLiteral("Opening Stock")))
        << qPrintable(b);
    const QString c = print(LedgerReport(books, party, kPartyLedgerTemplate, kMay1, kMay31), s.folder() + QStringLiteral("/c.txt"));
    EXPECT_TRUE(c.contains(QStringLiteral("TIMBER TRADERS")) && c.contains(QStringLiteral("PINE PLANK"))) << qPrintable(c);
    const QString d = print(LedgerReport(books, dated, kDateLedgerTemplate, kMay1, kMay31), s.folder() + QStringLiteral("/d.txt"));
    EXPECT_TRUE(d.contains(QStringLiteral("TABLE")) && d.contains(QStringLiteral("04/05/2024"))) << qPrintable(d);
}
