// The two rate-update utilities on a small year made by hand: the lines each one changes, what it
// leaves alone, and a fault or a cancel half-way leaving every rate as it was.
#include "documents/store/storefixture.h"
#include "core/rates.h"
#include "core/wtrate.h"
#include "production/rateupdate.h"

#include <QSet>
#include <cstring>
#include <limits>

using storetest::kBolt;
using storetest::kOil;
using storetest::kParty;
using storetest::kNotParty;

namespace {

const QDate kApr5(2024, 4, 5), kApr10(2024, 4, 10), kApr20(2024, 4, 20);

class RateUpdate : public storetest::StoreTest {
protected:
    struct Line {
        qint64 prdId;
        double qty;
        double rate;
    };
    // A document with its store header (tied as a save ties it) and, with `wip`, a work-in-process
    // header holding the same lines at a rate of 1; its SPId. Other companies and years by `newId`, `oldId`.
    qint64 document(int kind, const QDate& day, const QList<Line>& lines, bool wip = false, qint64 party = kParty,
                    int newId = 1, int oldId = 1)
    {
        const qint64 sp = next("SP", "SPId"), sf1 = next("SF1", "SF1Id");
        const QString date = day.toString(Qt::ISODate);
        exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES (?, 'D', ?, ?, ?, ?, ?, ?)",
             {sp, sp, newId, oldId, kind, date, party});
        exec("INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId) VALUES (?, 'D', ?, ?, ?, ?, ?, ?)",
             {sf1, sp, newId, oldId, kind, date, party});
        tie(sp, 2, sf1);
        qint64 psf1 = 0;
        if (wip) {
            psf1 = next("PSF1", "PSF1Id");
            exec("INSERT INTO PSF1 (PSF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate) VALUES (?, 'D', ?, ?, ?, ?, ?)",
                 {psf1, sp, newId, oldId, kind, date});
            tie(sp, 3, psf1);
        }
        int sr = 0;
        for (const Line& l : lines) {
            ++sr;
            exec("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?)", {sp, sr, l.prdId, l.qty, l.rate});
            exec("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?)", {sf1, sr, l.prdId, l.qty, l.rate});
            if (wip)
                exec("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, 1)", {psf1, sr, l.prdId, l.qty});
        }
        return sp;
    }
    // A purchase order (2) or requisition (5) of the party with one line; its net rate is the line's
    // rate and the order's sales tax percentage.
    void order(int kind, const QDate& day, qint64 prdId, const QVariant& rate, double taxRate = 0, qint64 party = kParty,
               double qty = 10)
    {
        const qint64 id = next("SpOrd", "SpOrdId");
        exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate, ActId, STaxRate) VALUES (?, ?, 1, 1, ?, ?, ?)",
             {id, kind, day.toString(Qt::ISODate), party, taxRate});
        exec("INSERT INTO SpOrdDet (SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (?, 1, ?, ?, ?)", {id, prdId, qty, rate});
    }
    // The rates of the lines of every document, store line and work-in-process line, in id order.
    QStringList rates(const char* table, const char* key = "rowid")
    {
        QStringList out;
        for (const db::Row& r : s.year.all(QStringLiteral("SELECT Rate FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(key))))
            out << QString::number(r.value(0).toDouble());
        return out;
    }
    QStringList allRates() { return rates("SPDet") + rates("SF2") + rates("PSF2"); }

    // A priced receipt, an order of each product, then three issues without a rate and three
    // receipts without one: what both rate updates have to write.
    void receiptsOrdersAndIssues()
    {
        document(125, kApr5, {{kBolt, 10, 50}, {kOil, 4, 20}});
        order(2, kApr5, kBolt, 40);
        order(2, kApr5, kOil, 30);
        for (int i = 0; i < 3; ++i) {
            document(179, kApr10, {{kBolt, 1, 0}, {kOil, 1, 0}}, true);
            document(125, kApr10, {{kBolt, 1, 0}, {kOil, 1, 0}});
        }
    }

    void exec(const char* sql, const db::Params& p)
    {
        db::Error e;
        ASSERT_GE(s.year.exec(QString::fromLatin1(sql), p, &e), 0) << e.description.toStdString();
    }
    qint64 next(const char* table, const char* key)
    {
        return storetest::count(s.year, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)));
    }
    void tie(qint64 sp, int engine, qint64 header)
    {
        exec("INSERT INTO MdlsDefM (MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (19, ?, ?, ?)", {sp, engine, header});
    }
};

TEST_F(RateUpdate, IssuesTakeTheWeightedRateOfTheirDayWithoutThemselves)
{
    document(125, kApr5, {{kBolt, 10, 50}, {kOil, 4, 20}});
    // The bolt twice in one issue: each line its own rate, the stock lines the last one's.
    const qint64 first = document(179, kApr10, {{kBolt, 2, 0}, {kOil, 1, 7}, {kBolt, 3, 9}}, true);
    // Entered before the receipt of its day: replayed with it, its 4 would empty the stock first.
    const qint64 later = document(179, kApr20, {{kBolt, 4, 0}}, true);
    document(130, kApr10, {{kBolt, 1, 3}});                                   // another kind
    document(179, kApr10, {{kBolt, 5, 3}}, true, kParty, 2, 1);               // another company
    document(179, kApr10, {{kBolt, 5, 3}}, true, kParty, 1, 2);               // another year
    document(125, kApr20, {{kBolt, 10, 80}});

    ASSERT_EQ(UpdateIssueRates(ctx, 179, ExistingRate::OverWrite), RateUpdateOutcome::Done);
    EXPECT_EQ(messages.messages(), (QList<Message>{{"Rate Updated", MsgInformation, "Rate Update Utility"}}));
    const auto linesOf = [&](qint64 sp) {
        return s.year.all(QStringLiteral("SELECT Rate FROM SPDet WHERE SPId = ? ORDER BY SrNo"), {sp});
    };
    // On 10 April the bolt stands at 50 and the oil at 20; on 20 April the bolt at the 4 left after
    // both issues of 10 April and that day's receipt: (4 x 50 + 10 x 80) / 14 = 71.43.
    QStringList got;
    for (qint64 sp : {first, later})
        for (const db::Row& r : linesOf(sp))
            got << QString::number(r.value(0).toDouble());
    EXPECT_EQ(got, (QStringList{"50", "20", "50", "71.43"}));
    EXPECT_EQ(rates("SF2", "SF2Id"), (QStringList{"50", "20", "50", "20", "50", "71.43", "3", "3", "3", "80"}));
    EXPECT_EQ(rates("PSF2", "PSF2Id"), (QStringList{"50", "20", "50", "71.43", "1", "1"}));
}

TEST_F(RateUpdate, SkipReRatesOnlyLinesWithoutARateAndADispatchHasNoWorkInProcess)
{
    document(125, kApr5, {{kBolt, 10, 50}, {kOil, 4, 20}});
    document(130, kApr10, {{kBolt, 2, 0}, {kOil, 1, 7}, {kBolt, 1, -2}});
    ASSERT_EQ(UpdateIssueRates(ctx, 130, ExistingRate::Skip), RateUpdateOutcome::Done);
    EXPECT_EQ(rates("SPDet", "SPDetId"), (QStringList{"50", "20", "50", "7", "50"}));
    // The store's oil line keeps its rate: its document line was skipped.
    EXPECT_EQ(rates("SF2", "SF2Id"), (QStringList{"50", "20", "50", "7", "50"}));

    // Every line has a rate now: nothing to re-rate, and said so.
    messages.clear();
    const QStringList before = allRates();
    EXPECT_EQ(UpdateIssueRates(ctx, 130, ExistingRate::Skip), RateUpdateOutcome::NoLines);
    EXPECT_EQ(UpdateIssueRates(ctx, 179, ExistingRate::OverWrite), RateUpdateOutcome::NoLines);
    EXPECT_EQ(messages.messages(), (QList<Message>{{"There is no Records for Rate Update", MsgInformation, "Rate Update Utility"},
                                                   {"There is no Records for Rate Update", MsgInformation, "Rate Update Utility"}}));
    EXPECT_EQ(allRates(), before);
}

TEST_F(RateUpdate, ReceiptsTakeTheNetRateOfThePartysNewestOrderUpToTheirDay)
{
    order(2, kApr5, kBolt, 40);
    order(5, kApr10, kBolt, 70, 10);       // the newest on the GRN's day: 70 plus 10 % tax
    order(2, kApr20, kBolt, 99);           // after the GRN
    order(1, kApr10, kOil, 99);            // a sales order is no receipt rate
    order(2, kApr5, kOil, 30, 0, kNotParty); // another party's
    document(125, kApr10, {{kBolt, 5, 1}, {kOil, 2, 3}});
    document(125, kApr20, {{kBolt, 5, 1}});
    document(180, kApr10, {{kBolt, 5, 1}});                    // another kind
    document(125, kApr10, {{kBolt, 5, 1}}, false, kParty, 1, 2); // another year

    ASSERT_EQ(UpdateRatesFromPO(ctx, 125), RateUpdateOutcome::Done);
    EXPECT_EQ(messages.messages(),
              (QList<Message>{{"Successfully Updated Product Rate in \" GRN Non Returnable \" from \" Purchase Order. \"",
                               MsgOkOnly, ""}}));
    const QStringList after{"77", "3", "99", "1", "1"};
    EXPECT_EQ(rates("SPDet", "SPDetId"), after);
    EXPECT_EQ(rates("SF2", "SF2Id"), after); // the store lines follow their document lines

    // Again: the same rates, and the same message. One bar follows the documents, the other the
    // lines of the current one.
    messages.clear();
    QStringList documents, lines;
    auto record = [](QStringList& into) {
        return [&into](qint64 value, qint64 maximum) {
            into << QStringLiteral("%1/%2").arg(value).arg(maximum);
            return true;
        };
    };
    ASSERT_EQ(UpdateRatesFromPO(ctx, 125, record(documents), nullptr, record(lines)), RateUpdateOutcome::Done);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(rates("SPDet", "SPDetId"), after);
    EXPECT_EQ(documents, QStringList({"1/2", "1/2", "2/2"}));
    EXPECT_EQ(lines, QStringList({"1/2", "2/2", "1/1"}));

    // No document of the kind: nothing said.
    messages.clear();
    EXPECT_EQ(UpdateRatesFromPO(ctx, 181), RateUpdateOutcome::NoLines);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// An order whose net rate no line may take from outside (below 0, beyond the largest amount, no
// number, or no rate as SQLite reads it: NULL, a NaN stored as one, a text or blob that is not wholly
// a number, which arithmetic would read as 0 or the "12" of "12abc") prices no receipt: the line and
// its store line keep their rate, the other lines are priced, and the update says which line it left
// after its own message, with the order's rate as the order holds it. So does an order of a good
// rate whose line's or header's percentage of the net rate is such a text or blob: its leading
// number would add 12 % or 5 %.
TEST_F(RateUpdate, ARateNoLineMayTakeLeavesTheReceiptLineAndIsTold)
{
    const double inf = std::numeric_limits<double>::infinity();
    // An order line's own amount counts too: 1e11 x 50 is beyond any line, though the receipt's 10
    // at that rate is not.
    const struct {
        QVariant rate;
        const char* shown;
        double orderQty = 10;
        const char* percentage = nullptr; // "table.column" of the bolt's order
        QVariant percent = {};
    } cases[] = {{50, "12abc", 10, "SpOrdDet.EDRate", QStringLiteral("12abc")},
                 {50, "12", 10, "SpOrdDet.EDRate", QByteArray("12")},
                 {50, "5x", 10, "SpOrd.ETRate", QStringLiteral("5x")},
                 {50, "5x", 10, "SpOrd.PackChrgRate", QStringLiteral("5x")},
                 {50, "5x", 10, "SpOrd.LessOthRate", QStringLiteral("5x")},
                 {50, "5x", 10, "SpOrd.STaxRate", QStringLiteral("5x")},
                 {50, "5", 10, "SpOrd.STaxRate", QByteArray("5")},
                 {1e13, "10000000000000"},
                 {-5, "-5"},
                 {1e308, "1e+308"},
                 {inf, "inf"},
                 {-inf, "-inf"},
                 {1e11, "100000000000", 50},
                 {QVariant(), "Null"},
                 {std::numeric_limits<double>::quiet_NaN(), "Null"},
                 {QStringLiteral("abc"), "abc"},
                 {QStringLiteral("12abc"), "12abc"},
                 {QByteArray("12"), "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        for (const char* table : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpOrd", "SpOrdDet"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)).toLatin1().constData(), {});
        const qint64 grn = document(125, kApr10, {{kBolt, 10, 7}, {kOil, 4, 3}});
        order(2, kApr5, kBolt, c.rate, 0, kParty, c.orderQty);
        if (c.percentage) {
            const QStringList at = QString::fromLatin1(c.percentage).split(u'.');
            exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(at[0], at[1]).toLatin1().constData(), {c.percent});
        }
        order(2, kApr5, kOil, 20);
        messages.clear();
        ASSERT_EQ(UpdateRatesFromPO(ctx, 125), RateUpdateOutcome::Done);
        EXPECT_EQ(rates("SPDet", "SPDetId"), QStringList({"7", "20"}));
        EXPECT_EQ(rates("SF2", "SF2Id"), QStringList({"7", "20"}));
        EXPECT_EQ(messages.messages(),
                  (QList<Message>{{"Successfully Updated Product Rate in \" GRN Non Returnable \" from \" Purchase Order. \"",
                                   MsgOkOnly, ""},
                                  {QStringLiteral("1 line kept its rate, as the rate found for it is not allowed:\nD%1, line 1: %2")
                                       .arg(grn)
                                       .arg(QLatin1String(c.shown)),
                                   MsgExclamation, "Update Rate in GRN Non"}}));
    }
    // A text SQLite reads whole as a number is that number (the column would have made it one), and
    // a percentage left NULL is none.
    for (const char* table : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpOrd", "SpOrdDet"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)).toLatin1().constData(), {});
    document(125, kApr10, {{kBolt, 10, 7}});
    order(2, kApr5, kBolt, QStringLiteral(" 12.5 "));
    exec("UPDATE SpOrd SET STaxRate = ' 4e1 ', ETRate = NULL", {});
    exec("UPDATE SpOrdDet SET EDRate = NULL", {});
    messages.clear();
    ASSERT_EQ(UpdateRatesFromPO(ctx, 125), RateUpdateOutcome::Done);
    EXPECT_EQ(rates("SPDet", "SPDetId"), QStringList({"17.5"}));
    EXPECT_EQ(messages.messages().size(), 1);
}

// A weighted rate no line may take from outside (a receipt's rate beyond the largest amount, written
// by other means) re-rates no issue: the line keeps its rate and the update says so.
TEST_F(RateUpdate, AWeightedRateNoLineMayTakeLeavesTheIssueLineAndIsTold)
{
    document(125, kApr5, {{kBolt, 10, 1e13}, {kOil, 4, 20}});
    const qint64 issue = document(179, kApr10, {{kBolt, 2, 0}, {kOil, 1, 0}}, true);
    ASSERT_EQ(UpdateIssueRates(ctx, 179, ExistingRate::OverWrite), RateUpdateOutcome::Done);
    EXPECT_EQ(rates("SPDet", "SPDetId"), QStringList({"1e+13", "20", "0", "20"}));
    EXPECT_EQ(rates("PSF2", "PSF2Id"), QStringList({"1", "20"}));
    EXPECT_EQ(messages.messages(),
              (QList<Message>{{"Rate Updated", MsgInformation, "Rate Update Utility"},
                              {QStringLiteral("1 line kept its rate, as the rate found for it is not allowed:\nD%1, line 1: "
                                              "10000000000000")
                                   .arg(issue),
                               MsgExclamation, "Rate Update Utility"}}));
}

// A busy year of receipts, issues and orders, many on the same days: every issue line gets exactly
// the rate a replay of its own product, day and document gives, bit for bit; also with an order kind
// no class decides for, whose lines take the direction of the line before them.
TEST_F(RateUpdate, EveryIssueLineTakesTheReplayOfItsOwnDayToTheLastBit)
{
    for (const bool undecidedOrders : {false, true}) {
        SCOPED_TRACE(undecidedOrders ? "with an order kind no class decides for" : "documents and orders");
        db::Error e;
        ctx.settings.exec(QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) "
                                       "SELECT MAX(WTRateDocSetID) + 1, ?, '2' FROM WTRateDocSet"),
                        {undecidedOrders ? 3 : 2}, &e);
        ASSERT_FALSE(e) << e.description.toStdString();
        quint32 seed = 7;
        auto roll = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
        for (int i = 0; i < 60; ++i) {
            const QDate day = kApr5.addDays(roll(6));
            const int kind = QList<int>{125, 125, 179, 179, 130}[roll(5)];
            QList<Line> lines;
            for (int n = roll(3); n >= 0; --n)
                lines.append({roll(2) ? kBolt : kOil, 1.3 + roll(7) * 0.7, kind == 125 ? 33.37 + roll(50) * 1.01 : 0});
            document(kind, day, lines, kind == 179);
            if (roll(4) == 0)
                order(roll(2) ? 2 : 3, day, roll(2) ? kBolt : kOil, 41.9 + roll(9));
        }
        // What each line's own replay gives, read before the update writes any rate.
        const QList<db::Row> issues = s.year.all(QStringLiteral(
            "SELECT SP.SPId, SP.DocDate, D.PrdId FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = 179 ORDER BY D.SPDetId"));
        ASSERT_GT(issues.size(), 20);
        QList<double> expected;
        for (const db::Row& r : issues) {
            expected << CalcWeightedRate(ctx, r.toInt(QStringLiteral("PrdId")), QDate::fromString(r.text(QStringLiteral("DocDate")), Qt::ISODate),
                                         r.toInt(QStringLiteral("SPId")), 1, &e);
            ASSERT_FALSE(e) << e.description.toStdString();
        }
        ASSERT_EQ(UpdateIssueRates(ctx, 179, ExistingRate::OverWrite), RateUpdateOutcome::Done);
        const QList<db::Row> got = s.year.all(QStringLiteral(
            "SELECT D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = 179 ORDER BY D.SPDetId"));
        ASSERT_EQ(got.size(), expected.size());
        int distinct = 0;
        for (int i = 0; i < got.size(); ++i) {
            const double rate = got[i].value(0).toDouble();
            EXPECT_EQ(std::memcmp(&rate, &expected[i], sizeof rate), 0)
                << "line " << i << ": " << QString::number(rate, 'g', 17).toStdString() << " against "
                << QString::number(expected[i], 'g', 17).toStdString();
            distinct += int(i > 0 && rate != got[i - 1].value(0).toDouble());
        }
        EXPECT_GT(distinct, 5); // the story moves the rates
        // The next round starts from an empty year.
        for (const char* table : {"SP", "SPDet", "SF1", "SF2", "PSF1", "PSF2", "MdlsDefM", "SpOrd", "SpOrdDet"})
            s.year.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        messages.clear();
    }
}

// Many receipts and orders of two parties on a few days, orders of one day among them, a product
// twice in an order, and percentages that leave untidy rates: every receipt line gets exactly the
// net rate its own newest order gives, looked up line by line, and its store line the same; a line
// without such an order keeps its rate.
TEST_F(RateUpdate, EveryReceiptLineTakesTheNetRateOfItsOwnNewestOrderToTheLastBit)
{
    quint32 seed = 11;
    auto roll = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
    auto anyOrder = [&](int kind, const QDate& day, qint64 party) {
        const qint64 id = next("SpOrd", "SpOrdId");
        exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate, ActId, ETRate, PackChrgRate, LessOthRate, STaxRate) "
             "VALUES (?, ?, 1, 1, ?, ?, ?, ?, ?, ?)",
             {id, kind, day.toString(Qt::ISODate), party, roll(3) * 1.5, roll(4) * 0.75, roll(3) * 2.25, roll(3) * 6.5});
        for (int sr = 1, n = 1 + roll(3); sr <= n; ++sr)
            exec("INSERT INTO SpOrdDet (SpOrdId, SrNo, PrdId, Qty, Rate, EDRate) VALUES (?, ?, ?, ?, ?, ?)",
                 {id, sr, roll(2) ? kBolt : kOil, 1 + roll(9), 41.9 + roll(40) * 1.37, roll(3) * 8.25});
    };
    for (int i = 0; i < 40; ++i)
        anyOrder(QList<int>{2, 2, 5, 1}[roll(4)], kApr5.addDays(roll(8)), roll(3) ? kParty : kNotParty);
    // Two more orders of one day for the bolt: the one entered last prices the receipt of that day.
    order(2, kApr10, kBolt, 55.55, 12.5);
    order(5, kApr10, kBolt, 66.65, 7.5);
    for (int i = 0; i < 40; ++i) {
        QList<Line> lines;
        for (int n = roll(3); n >= 0; --n)
            lines.append({roll(2) ? kBolt : kOil, 1.0 + roll(5), 1});
        document(125, kApr5.addDays(roll(8) - 1), lines, false, roll(3) ? kParty : kNotParty);
    }
    document(125, kApr10, {{kBolt, 3, 1}});

    // Each line's rate by its own lookup, before the update writes any.
    QStringList expected;
    int priced = 0;
    db::Error e;
    for (const db::Row& r : s.year.all(QStringLiteral(
             "SELECT SP.DocDate, SP.Act1Id, D.PrdId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId ORDER BY D.SPDetId"))) {
        const QVariant order = s.year.scalar(
            QStringLiteral("SELECT SpOrd.SpOrdId FROM SpOrd JOIN SpOrdDet ON SpOrdDet.SpOrdId = SpOrd.SpOrdId "
                           "WHERE SpOrd.ActId = ? AND SpOrdDet.PrdId = ? AND SpOrd.DocId IN (2, 5) AND SpOrd.DocDate <= ? "
                           "ORDER BY SpOrd.DocDate DESC, SpOrd.SpOrdId DESC LIMIT 1"),
            {r.toInt(QStringLiteral("Act1Id")), r.toInt(QStringLiteral("PrdId")), r.text(QStringLiteral("DocDate"))});
        double rate = r.toDouble(QStringLiteral("Rate"));
        if (order.isValid() && !order.isNull()) {
            rate = GetNetRate(order.toLongLong(), r.toInt(QStringLiteral("PrdId")), s.year, 1, 1, 2, 1, &e);
            ASSERT_FALSE(e) << e.description.toStdString();
            ++priced;
        }
        expected << QString::number(rate, 'g', 17);
    }
    ASSERT_GT(priced, 20);
    ASSERT_LT(priced, expected.size()); // and some lines without an order

    ASSERT_EQ(UpdateRatesFromPO(ctx, 125), RateUpdateOutcome::Done);
    QStringList lines, storeLines;
    for (const db::Row& r : s.year.all(QStringLiteral("SELECT Rate FROM SPDet ORDER BY SPDetId")))
        lines << QString::number(r.value(0).toDouble(), 'g', 17);
    for (const db::Row& r : s.year.all(QStringLiteral("SELECT Rate FROM SF2 ORDER BY SF2Id")))
        storeLines << QString::number(r.value(0).toDouble(), 'g', 17);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(storeLines, expected);
    EXPECT_EQ(lines.last(), QString::number(66.65 + 66.65 * 7.5 / 100, 'g', 17));
    EXPECT_GT(QSet<QString>(lines.cbegin(), lines.cend()).size(), 10);
}

// A write refused half-way, or the user's cancel, leaves every rate as it was.
TEST_F(RateUpdate, AFaultOrACancelHalfWayLeavesEveryRate)
{
    receiptsOrdersAndIssues();
    const QStringList before = allRates();
    const std::function<RateUpdateOutcome(const RateUpdateProgress&)> updates[] = {
        [&](const RateUpdateProgress& p) { return UpdateIssueRates(ctx, 179, ExistingRate::OverWrite, p); },
        [&](const RateUpdateProgress& p) { return UpdateRatesFromPO(ctx, 125, p); },
    };
    storetest::InjectedFaults faults(s.year, {"SPDet", "SF2", "PSF2"});
    ASSERT_TRUE(faults.ok());
    for (const auto& update : updates) {
        faults.arms()[0](7); // the seventh write
        messages.clear();
        EXPECT_EQ(update({}), RateUpdateOutcome::Failed);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
        EXPECT_TRUE(messages.texts()[0].startsWith("Vantrel library detected following error."));
        EXPECT_TRUE(messages.texts()[0].contains("injected fault"));
        EXPECT_EQ(allRates(), before);

        faults.arms()[0](-1);
        messages.clear();
        EXPECT_EQ(update([](qint64 value, qint64) { return value < 4; }), RateUpdateOutcome::Cancelled);
        EXPECT_EQ(messages.texts(), QStringList{"The update was cancelled. No rate was changed."});
        EXPECT_EQ(allRates(), before);
    }
    // Inside a caller's transaction the update is a savepoint: the caller's own work stays.
    db::Transaction outer(s.year);
    exec("UPDATE SPDet SET Qty = 3 WHERE SPDetId = 1", {});
    EXPECT_EQ(UpdateIssueRates(ctx, 179, ExistingRate::OverWrite, [](qint64, qint64) { return false; }),
              RateUpdateOutcome::Cancelled);
    EXPECT_EQ(storetest::count(s.year, "SELECT Qty FROM SPDet WHERE SPDetId = 1"), 3);
}

// A ROLLBACK the year file refuses, after a fault, a cancel or with nothing to update, with the
// update's statements still open: the transaction and its write lock go all the same (another
// workstation writes at once), every rate is as it was, and the refusal is told in the library's
// error box.
TEST_F(RateUpdate, ARefusedRollbackLeavesNoLockAndIsTold)
{
    receiptsOrdersAndIssues();
    const QStringList before = allRates();
    db::Error opened;
    const db::Connection other = db::Connection::open(s.year.path(), &opened, db::OpenMode::ReadWrite, 200);
    ASSERT_FALSE(opened) << opened.description.toStdString();
    const RateUpdateProgress cancelAt4 = [](qint64 value, qint64) { return value < 4; };
    const struct {
        const char* name;
        int fault; // the write that fails; -1 none
        std::function<RateUpdateOutcome()> run;
        RateUpdateOutcome outcome;
        QStringList before; // the boxes before the error box
    } cases[] = {
        {"issue rates, a fault", 7, [&] { return UpdateIssueRates(ctx, 179, ExistingRate::OverWrite); },
         RateUpdateOutcome::Failed, {}},
        {"rates from orders, a fault", 7, [&] { return UpdateRatesFromPO(ctx, 125); }, RateUpdateOutcome::Failed, {}},
        {"issue rates, cancelled", -1,
         [&] { return UpdateIssueRates(ctx, 179, ExistingRate::OverWrite, [](qint64, qint64) { return false; }); },
         RateUpdateOutcome::Failed, {}},
        {"rates from orders, cancelled", -1, [&] { return UpdateRatesFromPO(ctx, 125, cancelAt4); },
         RateUpdateOutcome::Failed, {}},
        {"issue rates, none", -1, [&] { return UpdateIssueRates(ctx, 130, ExistingRate::OverWrite); },
         RateUpdateOutcome::NoLines, {"There is no Records for Rate Update"}},
        {"rates from orders, none", -1, [&] { return UpdateRatesFromPO(ctx, 180); }, RateUpdateOutcome::NoLines, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            storetest::InjectedFaults faults(s.year, {"SPDet", "SF2", "PSF2"});
            ASSERT_TRUE(faults.ok());
            faults.arms()[0](c.fault);
            faults.refusal().refuseRollback(true);
            messages.clear();
            EXPECT_EQ(c.run(), c.outcome);
        }
        const QStringList boxes = messages.texts();
        ASSERT_EQ(boxes.size(), c.before.size() + 1) << boxes.join(" / ").toStdString();
        EXPECT_EQ(boxes.mid(0, c.before.size()), c.before);
        EXPECT_TRUE(boxes.last().startsWith("Vantrel library detected following error.")) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().contains("could not be rolled back")) << boxes.last().toStdString();
        if (c.fault > 0) {
            EXPECT_TRUE(boxes.last().contains("injected fault")) << boxes.last().toStdString();
        }
        {
            db::Transaction write(other);
            EXPECT_TRUE(write.active()) << write.error().description.toStdString();
        }
        ASSERT_TRUE(s.year.isOpen());
        EXPECT_EQ(s.year.transactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(s.year.handle()), 0);
        EXPECT_EQ(allRates(), before);
    }
    // The year works on: the update runs through.
    messages.clear();
    EXPECT_EQ(UpdateRatesFromPO(ctx, 125), RateUpdateOutcome::Done);
    EXPECT_NE(allRates(), before);
}

// A read that fails anywhere, the settings' document kinds and the kinds' stock directions
// included, stops the update with that one message and every rate as it was; once nothing fails
// the update writes what it writes without a fault.
TEST_F(RateUpdate, AReadThatFailsStopsTheUpdateWithOneMessage)
{
    document(125, kApr5, {{kBolt, 10, 50}, {kOil, 4, 20}});
    order(2, kApr5, kBolt, 40);
    order(2, kApr5, kOil, 30);
    for (int i = 0; i < 2; ++i) {
        document(179, kApr10, {{kBolt, 1, 0}, {kOil, 1, 0}}, true);
        document(125, kApr10, {{kBolt, 1, 0}, {kOil, 1, 0}});
    }
    const QStringList tables{"SPDet", "SF2", "PSF2"};
    for (const QString& t : tables)
        s.year.exec(QStringLiteral("CREATE TEMP TABLE kept_%1 AS SELECT * FROM main.%1").arg(t));
    auto restore = [&] {
        for (const QString& t : tables) {
            s.year.exec(QStringLiteral("DELETE FROM main.%1").arg(t));
            s.year.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM kept_%1").arg(t));
        }
    };
    const QStringList before = allRates();
    storetest::InjectedFaults faults(s.year, tables, {s.year, s.settings, s.docDef, s.masters});
    ASSERT_TRUE(faults.ok());
    const struct {
        const char* name;
        std::function<RateUpdateOutcome()> run;
    } updates[] = {
        {"issue rates", [&] { return UpdateIssueRates(ctx, 179, ExistingRate::OverWrite); }},
        {"rates from orders", [&] { return UpdateRatesFromPO(ctx, 125); }},
    };
    for (const auto& update : updates) {
        SCOPED_TRACE(update.name);
        ASSERT_EQ(update.run(), RateUpdateOutcome::Done);
        const QStringList clean = allRates();
        ASSERT_NE(clean, before);
        restore();
        int stopped = 0;
        for (int n = 1;; ++n) {
            faults.refusal().arm(n);
            messages.clear();
            const RateUpdateOutcome out = update.run();
            faults.refusal().arm(-1);
            if (out == RateUpdateOutcome::Done) {
                EXPECT_EQ(messages.texts().size(), 1) << "fault at " << n;
                EXPECT_EQ(allRates(), clean) << "fault at " << n;
                break;
            }
            ++stopped;
            ASSERT_EQ(out, RateUpdateOutcome::Failed) << "fault at " << n;
            ASSERT_EQ(messages.messages().size(), 1) << "fault at " << n << ": " << messages.texts().join(" / ").toStdString();
            ASSERT_EQ(allRates(), before) << "fault at " << n;
        }
        EXPECT_GT(stopped, 3);
        restore();
    }
}

} // namespace
