// The weighted-average rate: the ledger posted line by line, its rebuild, and the on-demand replay.

#include "core/stock.h"
#include "core/wtrate.h"
#include "stockfixture.h"

#include <QRandomGenerator>
#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

namespace {

struct LedgerRow {
    qint64 id;
    int newId;
    QString date;
    qint64 prdId;
    double balQty, rate;
};

class WTRateTest : public StockFixture {
protected:
    QList<LedgerRow> ledger()
    {
        QList<LedgerRow> rows;
        for (const db::Row& r : cnYear.all(QStringLiteral("SELECT * FROM WTRate ORDER BY WTRId")))
            rows.append({r.toInt(QStringLiteral("WTRId")), int(r.toInt(QStringLiteral("NewID"))),
                         r.text(QStringLiteral("WTDate")), r.toInt(QStringLiteral("PrdId")),
                         r.toDouble(QStringLiteral("BalQty")), r.toDouble(QStringLiteral("WTRate"))});
        return rows;
    }
    static void expectSame(const QList<LedgerRow>& a, const QList<LedgerRow>& b, bool ids = true)
    {
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            if (ids) {
                EXPECT_EQ(a[i].id, b[i].id);
            }
            EXPECT_EQ(a[i].newId, b[i].newId);
            EXPECT_EQ(a[i].date, b[i].date);
            EXPECT_EQ(a[i].prdId, b[i].prdId);
            EXPECT_NEAR(a[i].balQty, b[i].balQty, 1e-9);
            EXPECT_NEAR(a[i].rate, b[i].rate, 1e-9);
        }
    }
    // Every stock line of the year, posted through UpdateWTRate as the recalculation reads them.
    void postOneByOne()
    {
        const QList<db::Row> lines = cnYear.all(
            QStringLiteral("SELECT SF1.DocDate, SF1.DocId, SF2.PrdId, SF2.Qty FROM SF1 JOIN SF2 ON SF2.SF1Id = SF1.SF1Id "
                           "WHERE SF1.NewID = ? AND SF1.OldId = ? ORDER BY SF1.DocDate, SF1.SF1Id, SF2.SrNo, SF2.SF2Id"),
            {gNewId, gOldId});
        for (const db::Row& l : lines) {
            const QString stk = cnDocDef
                                    .scalar(QStringLiteral("SELECT DocStkType FROM DocIdDef WHERE DocId = ? "
                                                           "ORDER BY ERPDocType LIMIT 1"),
                                            {l.value(QStringLiteral("DocId"))})
                                    .toString()
                                    .trimmed()
                                    .toUpper();
            const int kind = stk == u"IN" ? WTReceipt : stk == u"OUT" ? WTIssue : 0;
            if (kind) {
                ASSERT_TRUE(UpdateWTRate(books, text::fromIso(l.text(QStringLiteral("DocDate"))), l.toInt(QStringLiteral("PrdId")),
                                         kind, l.toDouble(QStringLiteral("Qty"))));
            }
        }
    }
    // A year of mixed documents: receipts, issues, production, adjustments, kinds that move the store
    // without a ledger direction, documents on the year's edges and outside it, and orders.
    void makeMixedYear(int documents = 90)
    {
        QRandomGenerator rnd(20240401);
        const int kinds[] = {125, 128, 199, 209, 223, 180, 179, 83, 82, 85, 170, 161, 11, 52, 130, 126};
        for (qint64 p = 1; p <= 4; ++p)
            addOpening(p, 20.0 * p, 5.0 + p);
        addOpening(5, 0, 8); // an opening row without quantity
        for (int i = 0; i < 14; ++i)
            addOrder(i % 3 == 0 ? 5 : i % 5 == 0 ? 1 : 2, kFirst.addDays(rnd.bounded(360) - 3),
                     {{1 + rnd.bounded(6), 10.0 + rnd.bounded(40)}, {1 + rnd.bounded(6), 10.0 + rnd.bounded(40)}});
        for (int d = 0; d < documents; ++d) {
            const QDate date = d == 0 ? kFirst : d == 1 ? kLast : d == 2 ? day(2024, 3, 30) : d == 3 ? day(2025, 4, 2)
                                                                                       : kFirst.addDays(rnd.bounded(40) * 9);
            QList<Line> lines;
            const int n = 1 + rnd.bounded(3);
            for (int j = 0; j < n; ++j)
                lines.append({1 + rnd.bounded(6), 0.5 * (1 + rnd.bounded(40))});
            addStock(kinds[rnd.bounded(int(std::size(kinds)))], date, lines);
        }
    }
};

// Opening 100 at 10 and purchase orders at 13 (1 April) and 16 (8 April), worked by hand.
TEST_F(WTRateTest, LedgerAfterReceiptsAndIssues)
{
    const qint64 p = 1;
    addOpening(p, 100, 10);
    addOrder(2, day(2024, 4, 1), {{p, 13}});
    addOrder(1, day(2024, 4, 4), {{p, 500}}); // a sales order is no buying rate

    struct Step {
        int kind; // stock kind written first, 0 none
        QDate date;
        double qty;
        int post;
        double rate, balQty; // the day's row afterwards
    };
    const Step steps[] = {
        // (100 x 10 + 50 x 13) / 150
        {125, day(2024, 4, 5), 50, WTReceipt, 11, 50},
        // an issue takes the previous day's rate
        {128, day(2024, 4, 6), 30, WTIssue, 11, -30},
        // (120 x 11 + 40 x 16) / 160, with the newer order of 8 April
        {125, day(2024, 4, 10), 40, WTReceipt, 12.25, 40},
        // the day's receipts are 80 now: (120 x 11 + 80 x 16) / 200
        {125, day(2024, 4, 10), 40, WTReceipt, 13, 80},
        // posting the same receipt again recomputes the same rate and adds the quantity
        {0, day(2024, 4, 10), 40, WTReceipt, 13, 120},
        // an issue later that day brings back the previous day's rate
        {128, day(2024, 4, 10), 20, WTIssue, 11, 100},
        // kinds 3 and 4 touch the balance of an existing row only
        {0, day(2024, 4, 10), 5, WTLessBalance, 11, 95},
        {0, day(2024, 4, 10), 15, WTAddBalance, 11, 110},
    };
    for (const Step& s : steps) {
        if (s.date == day(2024, 4, 10) && s.kind == 125 && s.balQty == 40)
            addOrder(2, day(2024, 4, 8), {{p, 16}});
        if (s.kind)
            addStock(s.kind, s.date, {{p, s.qty}});
        ASSERT_TRUE(UpdateWTRate(books, s.date, p, s.post, s.qty));
        const auto row = cnYear.one(QStringLiteral("SELECT WTRate, BalQty FROM WTRate WHERE PrdId = ? AND WTDate = ?"),
                                    {p, text::toIso(s.date)});
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->toDouble(QStringLiteral("WTRate")), s.rate) << s.date.toString(Qt::ISODate).toStdString();
        EXPECT_DOUBLE_EQ(row->toDouble(QStringLiteral("BalQty")), s.balQty) << s.date.toString(Qt::ISODate).toStdString();
    }
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 11), p, WTAddBalance, 5)); // no row that day: nothing
    EXPECT_EQ(ledger().size(), 3);
    EXPECT_EQ(ledger().last().id, 3);

    struct Read {
        QDate date;
        bool found;
        double rate;
    };
    for (const Read& r : {Read{day(2024, 4, 4), false, 0}, Read{day(2024, 4, 5), true, 11}, Read{day(2024, 4, 9), true, 11},
                          Read{kLast, true, 11}}) {
        bool found = !r.found;
        EXPECT_DOUBLE_EQ(ReadWTRate(books, p, r.date, &found), r.rate);
        EXPECT_EQ(found, r.found);
    }

    // First postings of other products: an issue takes the opening rate (even of a row without
    // quantity); a first receipt without stock takes the order rate, or 0 without one.
    addOpening(2, 0, 7);
    addOrder(5, day(2024, 4, 2), {{3, 21}});
    addStock(125, day(2024, 4, 20), {{3, 10}});
    addStock(125, day(2024, 4, 20), {{4, 10}});
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 3), 2, WTIssue, 1));
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 20), 3, WTReceipt, 10));
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 20), 4, WTReceipt, 10));
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 2, kLast), 7);
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 3, kLast), 21);
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 4, kLast), 0);

    // Receipts with no order rate to value them come in at the running rate: they do not dilute it.
    addOpening(6, 100, 10);
    addStock(125, day(2024, 5, 1), {{6, 100}});
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 5, 1), 6, WTReceipt, 100));
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 6, kLast), 10);
    addOrder(2, day(2024, 5, 2), {{6, 40}});
    addStock(125, day(2024, 5, 3), {{6, 100}});
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 5, 3), 6, WTReceipt, 100));
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 6, kLast), 20); // (200 x 10 + 100 x 40) / 300
}

TEST_F(WTRateTest, AStockBackToZeroThroughDecimalSumsCountsAsZero)
{
    // Issues of 0.1 and 0.2 add up to 0.30000000000000004 in binary; a receipt of 0.3 brings the
    // stock back to 0, not to -5.6e-17 (which would divide the day's value into a huge rate).
    const qint64 p = 7;
    addOrder(2, day(2024, 4, 1), {{p, 40}});
    addStock(128, day(2024, 4, 2), {{p, 0.1}, {p, 0.2}});
    addStock(125, day(2024, 4, 3), {{p, 0.3}});
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 3), p, WTReceipt, 0.3));
    EXPECT_EQ(ReadWTRate(books, p, kLast), 0);
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    EXPECT_EQ(ReadWTRate(books, p, kLast), 0);
}

TEST_F(WTRateTest, APostingThatFailsLeavesNoTrace)
{
    addStock(125, day(2024, 5, 1), {{1, 10}});
    exec(cnYear, QStringLiteral("CREATE TRIGGER Boom BEFORE UPDATE ON WTRate BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    MessageCollector boxes;
    EXPECT_FALSE(UpdateWTRate(books, day(2024, 5, 1), 1, WTReceipt, 10));
    EXPECT_TRUE(ledger().isEmpty()); // the row added before the failure is gone too
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(QStringLiteral("(Updating rates) boom"))) << boxes.messages()[0].text.toStdString();
    EXPECT_EQ(boxes.messages()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.messages()[0].icon(), MsgInformation);
}

TEST_F(WTRateTest, RecalculationGivesTheLedgerOfPostingOneByOne)
{
    makeMixedYear(300); // more ledger rows than the rebuild writes in one block
    // Another company's rows in the same file stay, and new keys follow theirs.
    exec(cnYear, QStringLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) "
                                "VALUES (40, ?, '2024-05-05', 1, 1, 1)"),
         {gNewId + 1});
    postOneByOne();
    const QList<LedgerRow> posted = ledger();
    ASSERT_GT(posted.size(), 200);
    EXPECT_EQ(posted[0].id, 40);
    EXPECT_EQ(posted[1].id, 41);

    // Rebuilding from a ledger that is wrong gives the same rows and keys again.
    exec(cnYear, QStringLiteral("UPDATE WTRate SET WTRate = 999, BalQty = 0 WHERE NewID = ?"), {gNewId});
    exec(cnYear, QStringLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId) VALUES (5000, ?, '2024-06-06', 77)"), {gNewId});
    qint64 lastValue = -1, lastMaximum = -1;
    EXPECT_EQ(RecalcWTRates(books, [&](qint64 v, qint64 m) {
                  lastValue = v;
                  lastMaximum = m;
              }),
              RecalcResult::Done);
    expectSame(ledger(), posted);
    const qint64 lines = cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2")).toLongLong();
    EXPECT_EQ(lastValue, lines);
    EXPECT_EQ(lastMaximum, lines + 1);

    // One product alone gives its rows again (under new keys) and leaves the others as they are.
    exec(cnYear, QStringLiteral("UPDATE WTRate SET WTRate = 999 WHERE PrdId = 3 AND NewID = ?"), {gNewId});
    EXPECT_EQ(RecalcWTRates(books, {}, 3), RecalcResult::Done);
    auto byProduct = [](QList<LedgerRow> rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
            return std::tie(a.newId, a.prdId, a.date) < std::tie(b.newId, b.prdId, b.date);
        });
        return rows;
    };
    expectSame(byProduct(ledger()), byProduct(posted), false);

    // With the file holding this company's ledger alone, the rebuild empties the table and makes its
    // index afresh: the same rows in the same order, numbered from 1.
    exec(cnYear, QStringLiteral("DELETE FROM WTRate WHERE NewID <> ?"), {gNewId});
    EXPECT_EQ(RecalcWTRates(books), RecalcResult::Done);
    const QList<LedgerRow> alone = ledger();
    expectSame(alone, posted.mid(1), false);
    EXPECT_EQ(alone.value(0).id, 1);
    EXPECT_EQ(cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'WTRate_Prd'")).toInt(), 1);
}

// A rebuild of some products from a date writes what a full recalculation gives and keeps their
// rows before that date as they are; the changes follow one another on the same year.
TEST_F(WTRateTest, RebuildingProductsFromADateGivesTheFullRecalculationsRows)
{
    makeMixedYear(300);
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    qint64 moved = 0;
    struct Case {
        const char* name;
        std::function<QDate()> change; // returns the earliest date the change touches
        QList<qint64> products;
    } cases[] = {
        {"a receipt mid-year", [&] { moved = addStock(125, day(2024, 8, 10), {{2, 7}, {3, 4.5}}); return day(2024, 8, 10); }, {2, 3}},
        {"an issue on a day that has rows", [&] { addStock(128, day(2024, 8, 10), {{2, 3}}); return day(2024, 8, 10); }, {2}},
        {"a document moved earlier", [&] {
             exec(cnYear, QStringLiteral("UPDATE SF1 SET DocDate = '2024-05-03' WHERE SF1Id = ?"), {moved});
             return day(2024, 5, 3);
         }, {3, 2, 3}},
        {"a product's lines all gone", [&] {
             exec(cnYear, QStringLiteral("DELETE FROM SF2 WHERE PrdId = 6"));
             return QDate();
         }, {6}},
        {"nothing changed, from the year's last day", [&] { return kLast; }, {1, 4, 5}},
    };
    auto byProduct = [](QList<LedgerRow> rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
            return std::tie(a.newId, a.prdId, a.date) < std::tie(b.newId, b.prdId, b.date);
        });
        return rows;
    };
    auto before = [&](const QDate& from) {
        QList<LedgerRow> kept;
        for (const LedgerRow& r : ledger())
            if (from.isValid() && r.date < text::toIso(from))
                kept << r;
        return kept;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDate from = c.change();
        const QList<LedgerRow> kept = before(from);
        ASSERT_TRUE(RecalcWTRatesFrom(books, c.products, from));
        expectSame(before(from), kept); // keys included
        const QList<LedgerRow> rebuilt = byProduct(ledger());
        ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
        expectSame(rebuilt, byProduct(ledger()), false);
    }
}

// Sums of decimal quantities depend on their order: a rebuild from a date must add a day's lines in
// the full recalculation's order (date, header, line number, line) and give its rows to the last bit,
// lines of a product repeated in a header and numbered against their keys' order included.
TEST_F(WTRateTest, RebuildingFromADateGivesTheFullRecalculationsBits)
{
    makeMixedYear(120);
    // Product 9 has no other lines: its day's balance is these sums alone.
    addOpening(9, 4, 11);
    addOrder(2, day(2024, 5, 1), {{9, 13.7}});
    const qint64 backwards = addStock(125, day(2024, 6, 3), {{9, 0.1}, {2, 0.7}, {9, 0.2}, {9, 0.3}, {2, 0.1}});
    exec(cnYear, QStringLiteral("UPDATE SF2 SET SrNo = 10 - SrNo WHERE SF1Id = ?"), {backwards});
    const qint64 unnumbered = addStock(128, day(2024, 6, 3), {{9, 0.3}, {9, 0.1}, {9, 0.2}});
    exec(cnYear, QStringLiteral("UPDATE SF2 SET SrNo = NULL WHERE SF1Id = ? AND Qty < 0.15"), {unnumbered}); // goes first
    addStock(125, day(2024, 6, 4), {{9, 0.3}, {9, 0.2}, {9, 0.1}});
    addStock(209, day(2024, 6, 4), {{9, 0.7}, {2, 0.2}});
    // Lines numbered alike go in key order, not in the order of their quantities.
    const qint64 alike = addStock(125, day(2024, 6, 5), {{9, 0.1}, {9, 0.4}, {9, 0.2}});
    exec(cnYear, QStringLiteral("UPDATE SF2 SET SrNo = 1 WHERE SF1Id = ?"), {alike});
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);

    struct Bits {
        qint64 prdId;
        QString date;
        quint64 balQty, rate;
        bool operator==(const Bits&) const = default;
    };
    auto rows = [&] {
        std::vector<Bits> out;
        for (const LedgerRow& r : ledger())
            out.push_back({r.prdId, r.date, std::bit_cast<quint64>(r.balQty), std::bit_cast<quint64>(r.rate)});
        std::sort(out.begin(), out.end(), [](const Bits& a, const Bits& b) { return std::tie(a.prdId, a.date) < std::tie(b.prdId, b.date); });
        return out;
    };
    const std::vector<Bits> full = rows();
    ASSERT_GT(full.size(), 50u);
    // Product 9's day adds 0.3, 0.2, 0.1, -0.1, -0.3, -0.2 in that order, which comes to 0; in key
    // order, or with the unnumbered line last, the same lines leave another last bit.
    const auto june3 = std::find_if(full.begin(), full.end(), [](const Bits& b) { return b.prdId == 9 && b.date == u"2024-06-03"; });
    ASSERT_NE(june3, full.end());
    EXPECT_EQ(june3->balQty, std::bit_cast<quint64>(0.0));
    volatile double keyOrder = 0.1; // 0.7; 0.1 + 0.2 + 0.4 is 0.7000000000000001
    keyOrder = keyOrder + 0.4;
    keyOrder = keyOrder + 0.2;
    const auto june5 = std::find_if(full.begin(), full.end(), [](const Bits& b) { return b.prdId == 9 && b.date == u"2024-06-05"; });
    ASSERT_NE(june5, full.end());
    EXPECT_EQ(june5->balQty, std::bit_cast<quint64>(double(keyOrder)));

    // Rows from a date spoilt, one gone: the rebuild from that date gives them back bit for bit.
    exec(cnYear, QStringLiteral("UPDATE WTRate SET WTRate = WTRate + 0.1, BalQty = BalQty + 0.1 WHERE WTDate >= '2024-05-20'"));
    exec(cnYear, QStringLiteral("DELETE FROM WTRate WHERE PrdId = 9 AND WTDate = '2024-06-04'"));
    ASSERT_TRUE(RecalcWTRatesFrom(books, {1, 2, 3, 4, 5, 6, 9}, day(2024, 5, 20)));
    EXPECT_TRUE(rows() == full);
}

TEST_F(WTRateTest, RecalculationRollsBackAtTheFirstError)
{
    makeMixedYear();
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    const QList<LedgerRow> before = ledger();
    exec(cnYear, QStringLiteral("CREATE TRIGGER Boom BEFORE INSERT ON WTRate WHEN NEW.PrdId = 4 "
                                "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    MessageCollector boxes;
    db::Error e;
    EXPECT_EQ(RecalcWTRates(books, {}, 0, &e), RecalcResult::Failed);
    EXPECT_TRUE(e);
    expectSame(ledger(), before); // the old ledger was not deleted
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(QStringLiteral("(Updating rates) boom"))) << boxes.messages()[0].text.toStdString();
}

TEST_F(WTRateTest, RecalculationWithoutLinesChangesNothing)
{
    exec(cnYear, QStringLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES (1, ?, '2024-05-05', 1, 1, 1)"),
         {gNewId});
    addStock(125, day(2024, 5, 5), {{1, 10}}, 0, cnYear, gNewId, gOldId + 1); // another year's line
    bool called = false;
    EXPECT_EQ(RecalcWTRates(books, [&](qint64, qint64) { called = true; }), RecalcResult::NoLines);
    EXPECT_FALSE(called);
    EXPECT_EQ(ledger().size(), 1);
}

// A rate that is no number, or worked out of figures too large to hold, never reaches the ledger,
// whichever door it comes through: an order's counts as none, the opening stock's too, and a day's
// rate that comes out as none keeps the rate before it.
TEST_F(WTRateTest, ARateThatIsNoNumberNeverReachesTheLedger)
{
    const double inf = std::numeric_limits<double>::infinity();
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (100, 2, '2')"));
    const QDate ordered = day(2024, 4, 1), received = day(2024, 4, 5);
    QList<qint64> products;
    qint64 p = 20;
    for (const double rate : {inf, -inf, 1e308}) {
        SCOPED_TRACE(rate);
        products << ++p;
        addOpening(p, 100, 10);
        addOrder(2, ordered, {{p, rate}}, 10);
        addStock(125, received, {{p, 50}});
        ASSERT_TRUE(UpdateWTRate(books, received, p, WTReceipt, 50));
        EXPECT_EQ(ReadWTRate(books, p, kLast), 10);
        EXPECT_EQ(CalcWeightedRate(books, p, received, 0, 0), 10);
        QList<double> rates;
        ASSERT_TRUE(WeightedRatesLeavingOut(books, p, {{received, 0}}, &rates));
        EXPECT_EQ(rates, QList<double>{10});
    }
    products << ++p;
    addOpening(p, 100, inf);
    addStock(128, received, {{p, 5}});
    ASSERT_TRUE(UpdateWTRate(books, received, p, WTIssue, 5));
    EXPECT_EQ(ReadWTRate(books, p, kLast), 0);
    EXPECT_EQ(CalcWeightedRate(books, p, received, 0, 0), 0);

    const QList<LedgerRow> posted = ledger();
    ASSERT_EQ(posted.size(), 4);
    ASSERT_TRUE(RecalcWTRatesFrom(books, products, ordered));
    expectSame(ledger(), posted);
    ASSERT_EQ(RecalcWTRates(books), RecalcResult::Done);
    expectSame(ledger(), posted, false);
}

// The on-demand replay over priced documents and orders.
class CalcWeightedRateTest : public WTRateTest {
protected:
    qint64 receipt(int kind, const QDate& d, qint64 prd, double qty, double rate)
    {
        QVariantMap l{{"PrdId", prd}, {"Qty", qty}, {"Rate", rate}};
        return addDocument(kind, d, {l});
    }
    double calc(qint64 prd, const QDate& d, qint64 excluded = 0, int exclusion = 0, db::Error* e = nullptr)
    {
        return CalcWeightedRate(books, prd, d, excluded, exclusion, e);
    }
};

TEST_F(CalcWeightedRateTest, ReplaysTheChosenKinds)
{
    const qint64 p = 1;
    receipt(125, day(2024, 4, 5), p, 10, 50);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 5)), 50);
    receipt(128, day(2024, 4, 6), p, 4, 999); // an issue keeps the rate
    const qint64 second = receipt(125, day(2024, 4, 7), p, 6, 60);
    receipt(199, day(2024, 4, 7), p, 100, 1);   // a kind not chosen in the settings
    receipt(125, day(2024, 4, 9), p, 100, 1);   // after the date
    addDocument(125, day(2024, 4, 7), {QVariantMap{{"PrdId", 2}, {"Qty", 50}, {"Rate", 1}}}); // another product
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 6)), 50);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 7)), 55); // (6 x 50 + 6 x 60) / 12
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 7), second, 1), 50);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 7), second, 2), 55); // that id is no order

    // With purchase orders chosen, an order is a receipt at its net rate.
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (100, 2, '2')"));
    const qint64 order = addOrder(2, day(2024, 4, 8), {{p, 70}}, 12);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 8)), 62.5); // (12 x 55 + 12 x 70) / 24
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 8), order, 2), 55);
    // A sales order is an issue; it only lowers the quantity.
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (101, 1, '2')"));
    addOrder(1, day(2024, 4, 8), {{p, 10}}, 20);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 8)), 62.5); // 4 units at 55, then 12 at 70
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 9)), 3.37); // (4 x 62.5 + 100 x 1) / 104, two decimals
}

// An order line counts as the first character of the chosen classes that decides for its kind says
// (only the first eleven characters are read); the rows written carry that class.
TEST_F(CalcWeightedRateTest, TheChosenClassesDecideHowAnOrderCounts)
{
    struct Case {
        const char* name;
        QList<QPair<int, QString>> chosen; // order kinds with their classes, in the settings' order
        int kind;                          // of the order
        QString written;                   // "class InOut" of the row written, empty for none
        double rate;
    };
    const QList<Case> cases = {
        {"purchase order", {{2, "2"}}, 2, "2 IN", 30},
        {"buying requisition", {{5, "2"}}, 5, "2 IN", 30},
        {"sales order", {{1, "2"}}, 1, "2 Out", 20},
        {"sales order schedule", {{1, "3"}}, 1, "3 Out", 20},
        {"purchase order schedule", {{2, "3"}}, 2, "3 IN", 30},
        {"class 4", {{195, "4"}}, 195, "4 IN", 30},
        {"no class decides", {{5, "3"}}, 5, "", 20},
        {"the first that decides", {{1, "3"}, {5, "2"}}, 5, "2 IN", 30},
        {"the first that decides, earlier", {{1, "3"}, {5, "2"}}, 1, "3 Out", 20},
        {"beyond eleven characters", {{195, "4"}, {195, "4"}, {195, "4"}, {195, "4"}, {195, "4"}, {195, "4"}, {2, "2"}}, 2, "", 20},
    };
    const QDate on = day(2024, 5, 1);
    qint64 prd = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++prd;
        exec(cnSettings, QStringLiteral("DELETE FROM WTRateDocSet WHERE TRIM(ERPDocType) <> '1'"));
        int id = 100;
        for (const auto& [kind, cls] : c.chosen)
            exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (?, ?, ?)"),
                 {++id, kind, cls});
        addOpening(prd, 10, 20);
        addOrder(c.kind, on, {{prd, 40}}, 10);
        EXPECT_DOUBLE_EQ(calc(prd, on), c.rate);
        QStringList written;
        for (const db::Row& r : cnWork.all(QStringLiteral("SELECT ERPDocType, InOut FROM WTRateTmp WHERE PrdId = ?"), {prd}))
            written << r.text(QStringLiteral("ERPDocType")) + u' ' + r.text(QStringLiteral("InOut"));
        EXPECT_EQ(written.join(u';'), c.written);
        // The replay of many rates reads the same classes.
        QList<double> rates;
        ASSERT_TRUE(WeightedRatesLeavingOut(books, prd, {{on, 0}}, &rates));
        EXPECT_EQ(rates, QList<double>{c.rate});
    }

    // A kind no class decides for counts as the order line before it.
    ++prd;
    exec(cnSettings, QStringLiteral("DELETE FROM WTRateDocSet WHERE TRIM(ERPDocType) <> '1'"));
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (101, 2, '3'), (102, 5, '3')"));
    addOrder(2, on, {{prd, 40}}, 10);
    addOrder(5, on.addDays(1), {{prd, 10}}, 10);
    EXPECT_DOUBLE_EQ(calc(prd, on.addDays(1)), 25); // (10 x 40 + 10 x 10) / 20
    EXPECT_EQ(cnWork.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRateTmp WHERE PrdId = ? AND ERPDocType = '3' AND InOut = 'IN'"),
                            {prd})
                  .toInt(),
              2);
}

TEST_F(CalcWeightedRateTest, AReceiptWithoutARateComesInAtTheRunningRate)
{
    // A customer's return (the Sales Return GRN keeps no rate) among the chosen kinds.
    ASSERT_EQ(cnSettings.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRateDocSet WHERE DocId = 168")).toInt(), 1);
    const qint64 p = 1;
    receipt(125, day(2024, 4, 5), p, 10, 50);
    receipt(128, day(2024, 4, 6), p, 6, 0);
    receipt(168, day(2024, 4, 7), p, 6, 0);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 7)), 50);
    receipt(125, day(2024, 4, 8), p, 10, 80);
    EXPECT_DOUBLE_EQ(calc(p, day(2024, 4, 8)), 65); // (10 x 50 + 10 x 80) / 20

    // From nothing, a return has no rate to take: 0 until a priced receipt.
    receipt(168, day(2024, 4, 5), 2, 5, 0);
    EXPECT_DOUBLE_EQ(calc(2, day(2024, 4, 5)), 0);
    receipt(125, day(2024, 4, 6), 2, 5, 30);
    EXPECT_DOUBLE_EQ(calc(2, day(2024, 4, 6)), 15); // the five returned entered at 0
}

TEST_F(CalcWeightedRateTest, OpeningStockAndTheEdgesOfTheReplay)
{
    addOpening(1, 10, 20);
    receipt(125, day(2024, 5, 1), 1, 10, 40);
    EXPECT_DOUBLE_EQ(calc(1, day(2024, 5, 1)), 30);
    EXPECT_DOUBLE_EQ(calc(1, day(2024, 4, 30)), 20);

    // No quantity: the row's rate all the same, as the ledger takes it, and no division by zero.
    addOpening(2, 0, 9);
    EXPECT_DOUBLE_EQ(calc(2, day(2024, 5, 1)), 9);
    ASSERT_TRUE(UpdateWTRate(books, day(2024, 4, 20), 2, WTIssue, 1));
    EXPECT_DOUBLE_EQ(ReadWTRate(books, 2, day(2024, 4, 20)), 9);
    receipt(125, day(2024, 5, 1), 2, 10, 50);
    EXPECT_DOUBLE_EQ(calc(2, day(2024, 5, 1)), 50);

    // A receipt that brings a negative quantity back to exactly 0 divides by 1.
    receipt(128, day(2024, 5, 1), 3, 5, 10);
    receipt(125, day(2024, 5, 2), 3, 5, 30);
    EXPECT_DOUBLE_EQ(calc(3, day(2024, 5, 2)), 150);

    // A run's rows stay until the next run takes their place.
    const auto rows = [&](qint64 prd) {
        return cnWork.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRateTmp WHERE PrdId = ?"), {prd}).toInt();
    };
    EXPECT_EQ(rows(3), 2);
    calc(1, day(2024, 5, 1));
    EXPECT_EQ(rows(3), 0);
    EXPECT_EQ(rows(1), 1);

    // A failure is the caller's to report.
    exec(cnWork, QStringLiteral("DROP TABLE WTRateTmp"));
    db::Error e;
    EXPECT_EQ(calc(1, day(2024, 5, 1), 0, 0, &e), 0);
    EXPECT_TRUE(e);
}

} // namespace
