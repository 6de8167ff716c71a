#include "support/reportprint.h"
#include "reports/stock/position.h"
#include "core/rates.h"
#include "core/stock.h"
#include "platform/report/job.h"
#include "stockstory.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stockreport;
using reportrun::ReportRun;
using reportrun::RunOutcome;
using namespace stockstory;

namespace {

const QDate kMay1(2024, 5, 1), kMay31(2024, 5, 31);

struct Position : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        make(s);
        // Closing stock on 31 May: teak 31, pine -2, rod 4, table 0, chair 0. Levels: teak above its
        // maximum, pine below a minimum of 0, rod below its minimum, the table without levels, the
        // chair with a minimum above its maximum.
        put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 20 WHERE PrdId = 1");
        put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 0, PrdMaxLevel = 0 WHERE PrdId = 2");
        put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 4 WHERE PrdId = 3");
        put(s.masters, "UPDATE PrdMst SET PrdMinLevel = NULL, PrdMaxLevel = NULL WHERE PrdId = 4");
        put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 5 WHERE PrdId = 5");
        books = s.books();
    }
    template <class Fill>
    qint64 run(ReportRun& r, Fill fill)
    {
        db::Error e;
        EXPECT_EQ(r.run(books, fill, {}, &e), RunOutcome::Done) << qPrintable(e.description);
        return r.id();
    }
    qint64 position(ReportRun& r, PositionFilter f, Compare c = Compare::EqualTo, double q = 0, qint64 source = 0)
    {
        StkPosChoice choice{kMay31, {{kWood, kMetal, kTables}, source}, f, c, q};
        return run(r, [&](reportrun::RunWriter& w) { return FillStkPos(w, choice); });
    }
    QString rows(const QString& table, const QString& runColumn, qint64 id, const QString& columns)
    {
        QStringList out;
        for (const db::Row& r : s.work.all(
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY PrdId").arg(columns, table, runColumn), {id})) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out.join(u'\n');
    }
    QString pos(qint64 id, const QString& columns) { return rows("StkPos", "StkPosId", id, columns); }
    QString val(qint64 id, const QString& columns) { return rows("TempTbl1", "TempTbl1Id", id, columns); }
    testsupport::Installation s;
    Books books;
};

} // namespace

TEST_F(Position, EachProductAgainstItsLevels)
{
    ReportRun r(StkPosTables(), reportrun::RunsPerOpening::One);
    const qint64 id = position(r, PositionFilter::All);
    // teak 31 over 20 by 11; pine -2 under 0 by 2; rod 4 under 10 by 6 (its maximum 4 is not
    // looked at once the minimum test holds); the table has no levels; the chair 0 under 10.
    EXPECT_EQ(pos(id, "PrdId, PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Unit, BalStk, MinLevel, MaxLevel, Dificit, OverStk, DocId, MdlId")
                  .toStdString(),
              "1|TP1|TEAK PLANK|WOOD|RAW|FT|31|10|20|0|11|0|0\n"
              "2|PP2|PINE PLANK|WOOD|RAW|FT|-2|0|0|2|0|0|0\n"
              "3|SR3|STEEL ROD|METAL|RAW|NOS|4|10|4|6|0|0|0\n"
              "4|T4|TABLE|TABLES|FINISHED|NOS|0|||0|0|0|0\n"
              "5|C5|CHAIR|TABLES|FINISHED||0|10|5|10|0|0|0");
    for (const db::Row& row : s.work.all(QStringLiteral("SELECT PrdId, BalStk FROM StkPos WHERE StkPosId = ?"), {id}))
        EXPECT_EQ(row.value(1).toDouble(), StockQty(GetOpenCloseStock(books, kMay31, kMay31, row.value(0).toLongLong(), "Cl")));
    // One run per opening.
    EXPECT_FALSE(r.canRun());
}

TEST_F(Position, TheStockOptionsListTheirProducts)
{
    const struct {
        PositionFilter filter;
        Compare compare;
        double quantity;
        const char* listed;
    } cases[] = {
        {PositionFilter::Zero, Compare::EqualTo, 0, "2,4,5"}, // a negative balance counts as zero stock
        {PositionFilter::NonZero, Compare::EqualTo, 0, "1,3"},
        {PositionFilter::All, Compare::EqualTo, 0, "1,2,3,4,5"},
        {PositionFilter::Quantity, Compare::EqualTo, 4, "3"},
        {PositionFilter::Quantity, Compare::LessThan, 0, "2"},
        {PositionFilter::Quantity, Compare::GreaterThan, 4, "1"},
        // at or below a minimum above 0: not the pine (minimum 0), not the table (none)
        {PositionFilter::Minimum, Compare::EqualTo, 0, "3,5"},
        // at or above a maximum above 0: the rod at 4 with maximum 4 too; never without a maximum
        {PositionFilter::Excess, Compare::EqualTo, 0, "1,3"},
    };
    for (const auto& c : cases) {
        ReportRun r(StkPosTables());
        const qint64 id = position(r, c.filter, c.compare, c.quantity);
        EXPECT_EQ(pos(id, "PrdId").replace(u'\n', u',').toStdString(), c.listed) << int(c.filter) << ' ' << int(c.compare);
    }
    // A source: only the products it supplies. No sub group: an id and no rows.
    ReportRun r(StkPosTables());
    EXPECT_EQ(pos(position(r, PositionFilter::All, Compare::EqualTo, 0, kTimber), "PrdId").replace(u'\n', u',').toStdString(), "1,2");
    StkPosChoice none{kMay31, {}, PositionFilter::All};
    const qint64 empty = run(r, [&](reportrun::RunWriter& w) { return FillStkPos(w, none); });
    EXPECT_GT(empty, 0);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM StkPos WHERE StkPosId = ?", {empty}).toInt(), 0);
}

TEST_F(Position, TheListGroupsAndAddsUp)
{
    ReportRun r(StkPosTables());
    QStringList out;
    for (const PositionLine& l : PositionLines(s.work, position(r, PositionFilter::All)))
        out << QStringLiteral("%1 %2: %3 %4 %5")
                   .arg(int(l.kind))
                   .arg(l.kind == grouped::Kind::Item ? l.item.name : l.text)
                   .arg(l.item.balance)
                   .arg(l.item.dificit)
                   .arg(l.item.overStock);
    EXPECT_EQ(out.join(u'\n').toStdString(),
              "0 FINISHED: 0 0 0\n"
              "1   TABLES: 0 0 0\n"
              "2 CHAIR: 0 10 0\n"
              "2 TABLE: 0 0 0\n"
              "3   Sub group Total: 0 10 0\n"
              "4 Main group Total: 0 10 0\n"
              "6  : 0 0 0\n"
              "0 RAW: 0 0 0\n"
              "1   METAL: 0 0 0\n"
              "2 STEEL ROD: 4 6 0\n"
              "3   Sub group Total: 4 6 0\n"
              "6  : 0 0 0\n"
              "1   WOOD: 0 0 0\n"
              "2 PINE PLANK: -2 2 0\n"
              "2 TEAK PLANK: 31 0 11\n"
              "3   Sub group Total: 29 2 11\n"
              "4 Main group Total: 33 8 11\n"
              "5 Grand Total: 33 18 11");
    const QList<PositionLine> none = PositionLines(s.work, 999);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].kind, grouped::Kind::GrandTotal);
}

TEST_F(Position, ValuationAtEachRateBasis)
{
    // Rates as on 31 May. Purchases (with 147): teak's kind-1 line at 8, the rod's 147 line at 6;
    // the table falls back to its opening rate 50; the pine's goods receipt is no purchase.
    // Sales: teak 12, table 80, no fallback. Master: the table's row of 20 May (45, 75); the
    // others fall back to the opening rate (teak 5, rod 6.5). Revised by rates: teak 8 less 10%,
    // plus 5% and 2%, less 1%: 7.62696.
    const struct {
        RateBasis basis;
        const char* rates;
    } cases[] = {
        {RateBasis::LastPurchase, "8,0,6,50,0"},
        {RateBasis::LastSales, "12,0,0,80,0"},
        {RateBasis::MasterPurchase, "5,0,6.5,45,0"},
        {RateBasis::MasterSales, "0,0,0,75,0"},
        {RateBasis::LastRevisedPurchase, "7.62696,0,6,50,0"},
    };
    for (const auto& c : cases) {
        ReportRun r(TempTbl1Tables());
        StkValChoice choice{kMay31, 0, c.basis};
        const qint64 id = run(r, [&](reportrun::RunWriter& w) { return FillStkVal(w, choice); });
        QStringList rates;
        for (const QString& v : val(id, "round(Rate, 9)").split(u'\n'))
            rates << v;
        EXPECT_EQ(rates.join(u',').toStdString(), c.rates) << int(c.basis);
        // Every product of the company, its stock as on the date, no movement.
        EXPECT_EQ(val(id, "PrdId, PrdGrpId, BalQty, TotQty").toStdString(), "1|10|31|0\n2|10|-2|0\n3|11|4|0\n4|20|0|0\n5|20|0|0");
    }
    // The revised rate is the routine's.
    EXPECT_NEAR(GetRevisedRateByRates(books, kMay31, kTeak, "1,170", 0), 7.62696, 1e-9);

    // A newest purchase at rate 0 falls back to the opening rate, though an older one has a rate;
    // the pine, with neither a purchase nor an opening rate, takes its kind-147 line; one group only.
    put(s.year, "INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate) VALUES (20, 1, 1, 170, '2024-05-20')");
    put(s.year, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES (20, 20, 1, 1, 1, 0)");
    put(s.year, "INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate) VALUES (21, 1, 1, 147, '2024-05-21')");
    put(s.year, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES (21, 21, 1, 2, 1, 3)");
    ReportRun r(TempTbl1Tables());
    StkValChoice wood{kMay31, kWood, RateBasis::MasterPurchase};
    const qint64 id = run(r, [&](reportrun::RunWriter& w) { return FillStkVal(w, wood); });
    EXPECT_EQ(val(id, "PrdId, Rate").toStdString(), "1|5\n2|3");
    StkValChoice last{kMay31, kWood, RateBasis::LastPurchase};
    const qint64 id2 = run(r, [&](reportrun::RunWriter& w) { return FillStkVal(w, last); });
    EXPECT_EQ(val(id2, "PrdId, Rate").toStdString(), "1|5\n2|3");
}

TEST_F(Position, TheMovingItemClasses)
{
    // In May teak received 23 and issued 9, pine 8 and 10, the table 2 and 3; the rod and the
    // chair did not move. Fast and slow list all with their movement; non-moving the rod (4 at
    // the start of May) and the chair.
    ReportRun r(TempTbl1Tables());
    MovingChoice fast{MovingKind::Fast, kMay1, kMay31, 0, RateBasis::LastPurchase};
    const qint64 f = run(r, [&](reportrun::RunWriter& w) { return FillMoving(w, fast); });
    // Purchases leave out 147 here: the rod falls back to its opening rate 6.5.
    EXPECT_EQ(val(f, "PrdId, BalQty, TotQty, Rate").toStdString(), "1|31|32|8\n2|-2|18|0\n3|4|0|6.5\n4|0|5|50\n5|0|0|0");
    for (const db::Row& row : s.work.all(QStringLiteral("SELECT PrdId, TotQty FROM TempTbl1 WHERE TempTbl1Id = ?"), {f})) {
        const qint64 p = row.value(0).toLongLong();
        EXPECT_EQ(row.value(1).toDouble(),
                  StockQty(GetMovementQty(books, kMay1, kMay31, p, "Rec") + GetMovementQty(books, kMay1, kMay31, p, "Iss")));
    }
    MovingChoice non{MovingKind::NonMoving, kMay1, kMay31, 0, RateBasis::LastSales};
    const qint64 n = run(r, [&](reportrun::RunWriter& w) { return FillMoving(w, non); });
    EXPECT_EQ(val(n, "PrdId, BalQty, TotQty, Rate").toStdString(), "3|4|0|0\n5|0|0|0");
    // One day's movement counts when the dates are equal (the teak's purchase of 12 May); the
    // stock is that at the start of the day. From the year's first day it is the opening stock alone.
    MovingChoice day{MovingKind::NonMoving, QDate(2024, 5, 12), QDate(2024, 5, 12), 0, RateBasis::LastPurchase};
    EXPECT_EQ(val(run(r, [&](reportrun::RunWriter& w) { return FillMoving(w, day); }), "PrdId, BalQty").toStdString(),
              "2|6\n3|4\n4|3\n5|0");
    MovingChoice april{MovingKind::NonMoving, QDate(2024, 4, 1), QDate(2024, 4, 1), 0, RateBasis::LastPurchase};
    EXPECT_EQ(val(run(r, [&](reportrun::RunWriter& w) { return FillMoving(w, april); }), "PrdId, BalQty").toStdString(),
              "1|12\n2|0\n3|4\n4|1\n5|0");

    // The reports: fast by movement descending, slow ascending, non-moving unsorted.
    EXPECT_EQ(MovingReport(books, r, fast).sortFields.value(0), QStringLiteral("-{TempTbl1.TotQty}"));
    MovingChoice slow = fast;
    slow.kind = MovingKind::Slow;
    EXPECT_EQ(MovingReport(books, r, slow).sortFields.value(0), QStringLiteral("+{TempTbl1.TotQty}"));
    EXPECT_TRUE(MovingReport(books, r, non).sortFields.isEmpty());
    EXPECT_EQ(MovingHeading(MovingKind::Slow, kMay1, kMay31), QStringLiteral("Slow Moving Items Report From 01/05/2024 To 31/05/2024"));
}

TEST_F(Position, TheBankStatementDerivesItsOpeningAndMarksUpItsRate)
{
    const struct {
        RateBasis basis;
        double percent;
        const char* rates;
    } cases[] = {
        {RateBasis::LastPurchase, 10, "8.8,0,7.15,55,0"}, // the rod: its opening rate, not its 147 line
        {RateBasis::LastSales, 0, "12,0,0,80,0"},
        {RateBasis::MasterPurchase, -5, "4.75,0,6.175,42.75,0"},
        {RateBasis::MasterSales, 0, "0,0,0,75,0"},
        // (3 x 8 - 1) less 10%, plus 5% and 2%, less 1%, each of 23; over 3
        {RateBasis::LastRevisedPurchase, 0, "7.36,0,6.5,50,0"},
    };
    for (const auto& c : cases) {
        ReportRun r(StkMntTables(), reportrun::RunsPerOpening::One);
        BankStockChoice choice{kMay1, kMay31, {{kWood, kMetal, kTables}, kTimber}, ClosingFilter::All, true, c.basis, c.percent};
        const qint64 id = run(r, [&](reportrun::RunWriter& w) { return FillBnkStk(w, choice); });
        QStringList rates;
        for (const db::Row& row : s.work.all(QStringLiteral("SELECT round(Rate, 9) FROM StkMnt WHERE StkId = ? ORDER BY PrdId"), {id}))
            rates << row.value(0).toString();
        EXPECT_EQ(rates.join(u',').toStdString(), c.rates) << int(c.basis);
    }
    // The source does not restrict the rows; the opening is closing - receipts + issues.
    ReportRun r(StkMntTables());
    BankStockChoice plain{kMay1, kMay31, {{kWood, kMetal, kTables}, kTimber}, ClosingFilter::All};
    const qint64 id = run(r, [&](reportrun::RunWriter& w) { return FillBnkStk(w, plain); });
    EXPECT_EQ(rows("StkMnt", "StkId", id, "PrdId, OpQty, RctQty, IsuQty, ClStk, Rate").toStdString(),
              "1|17|23|9|31|0\n2|0|8|10|-2|0\n3|4|0|0|4|0\n4|1|2|3|0|0\n5|0|0|0|0|0");
    plain.closing = ClosingFilter::Zero;
    EXPECT_EQ(rows("StkMnt", "StkId", run(r, [&](reportrun::RunWriter& w) { return FillBnkStk(w, plain); }), "PrdId").toStdString(),
              "2\n4\n5");
    EXPECT_EQ(BankStockTemplate(true), QStringLiteral("\\rptBnkStVal.rpt"));
    EXPECT_EQ(BankStockTemplate(false), QStringLiteral("\\rptBnkStkSt.rpt"));
    for (const auto& [text, value] : std::initializer_list<std::pair<const char*, double>>{
             {"10", 10}, {"-5", -5}, {"", 0}, {"12.5x", 12.5}, {"+3", 3}, {"abc", 0}, {"1.2.3", 1.2}})
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(text)), value) << text;
}

TEST_F(Position, TheTemplatesPrintTheRuns)
{
    books.company.name = QStringLiteral("SAHYADRI TIMBER WORKS");
    ReportRun p(StkPosTables());
    position(p, PositionFilter::All);
    const QString positionText = PrintRequestToFile(StkPosReport(books, p, kMay31, std::nullopt), s.path("pos.txt"));
    for (const char* t : {"SAHYADRI TIMBER WORKS", "STOCK POSITION", "As On Date 31/05/2024", "Source of the Product/Supplier : All", "TEAK PLANK", "11.00",
                          "Dificit", "Sub group Total", "Main group Total", "Grand Total", "33.00", "18.00"})
        EXPECT_TRUE(positionText.contains(QLatin1String(t))) << t << '\n' << qPrintable(positionText);
    // With a source: the selection names it and the heading too.
    ReportRun ps(StkPosTables());
    position(ps, PositionFilter::All, Compare::EqualTo, 0, kMetalMart);
    const ProductSource metal{kMetalMart, QStringLiteral("METAL MART")};
    const ReportRequest withSource = StkPosReport(books, ps, kMay31, metal);
    EXPECT_EQ(withSource.selectionFormula, ps.selection() + QStringLiteral(" And {PrdSource.ActId} = 101"));
    const QString sourced = PrintRequestToFile(withSource, s.path("pos2.txt"));
    EXPECT_TRUE(sourced.contains(QStringLiteral("Source of the Product/Supplier : METAL MART")));
    EXPECT_TRUE(sourced.contains(QStringLiteral("STEEL ROD")));
    EXPECT_FALSE(sourced.contains(QStringLiteral("TEAK PLANK")));

    ReportRun v(TempTbl1Tables());
    StkValChoice choice{kMay31, 0, RateBasis::LastPurchase};
    run(v, [&](reportrun::RunWriter& w) { return FillStkVal(w, choice); });
    // teak 31 x 8 = 248, rod 4 x 6 = 24; the pine's -2 x 0: 272 in all
    const QString valText = PrintRequestToFile(StkValReport(books, v, StkValHeading(kMay31)), s.path("val.txt"));
    for (const char* t : {"SAHYADRI TIMBER WORKS", "Stock Valuation Report As On Date 31/05/2024", "TEAK PLANK", "248.00", "24.00", "272.00", "WOOD"})
        EXPECT_TRUE(valText.contains(QLatin1String(t))) << t << '\n' << qPrintable(valText);

    ReportRun m(TempTbl1Tables());
    MovingChoice fast{MovingKind::Fast, kMay1, kMay31, 0, RateBasis::LastPurchase};
    run(m, [&](reportrun::RunWriter& w) { return FillMoving(w, fast); });
    const QString fastText = PrintRequestToFile(MovingReport(books, m, fast), s.path("fast.txt"));
    EXPECT_TRUE(fastText.contains(QStringLiteral("Fast Moving Items Report From 01/05/2024 To 31/05/2024")));
    EXPECT_LT(fastText.indexOf(QStringLiteral("TEAK PLANK")), fastText.indexOf(QStringLiteral("PINE PLANK")));
    EXPECT_LT(fastText.indexOf(QStringLiteral("PINE PLANK")), fastText.indexOf(QStringLiteral("TABLE ")));
    fast.kind = MovingKind::Slow;
    const QString slowText = PrintRequestToFile(MovingReport(books, m, fast), s.path("slow.txt"));
    EXPECT_GT(slowText.indexOf(QStringLiteral("TEAK PLANK")), slowText.indexOf(QStringLiteral("PINE PLANK")));

    ReportRun b(StkMntTables());
    BankStockChoice bank{kMay1, kMay31, {{kWood, kMetal, kTables}, 0}, ClosingFilter::All, true, RateBasis::LastPurchase, 10};
    run(b, [&](reportrun::RunWriter& w) { return FillBnkStk(w, bank); });
    // teak 31 x 8.8 = 272.80, rod 4 x 7.15 = 28.60
    const QString bankVal = PrintRequestToFile(StkMntReport(books, b, BankStockTemplate(true), kMay1, kMay31, std::nullopt), s.path("bnk.txt"));
    for (const char* t : {"BANK STOCK STATEMENT", "From date : 01/05/2024", "272.80", "28.60", "301.40", "Grand Total"})
        EXPECT_TRUE(bankVal.contains(QLatin1String(t))) << t << '\n' << qPrintable(bankVal);
    const QString bankQty = PrintRequestToFile(StkMntReport(books, b, BankStockTemplate(false), kMay1, kMay31, std::nullopt), s.path("bnk2.txt"));
    EXPECT_TRUE(bankQty.contains(QStringLiteral("BANK STOCK STATEMENT")));
    EXPECT_FALSE(bankQty.contains(QStringLiteral("Value")));
    if (qEnvironmentVariableIsSet("PALMOR_KEEP_PDF")) // a page to look at
        PrintRequestToFile(StkPosReport(books, p, kMay31, std::nullopt), qEnvironmentVariable("PALMOR_KEEP_PDF"));
}

TEST_F(Position, AFailedStepWritesNothing)
{
    ReportRun r(StkPosTables());
    const qint64 first = position(r, PositionFilter::All);
    put(s.masters, "ALTER TABLE PrdMst RENAME TO PrdMstGone");
    db::Error e;
    StkPosChoice c{kMay31, {{kWood}, 0}, PositionFilter::All};
    EXPECT_EQ(r.run(books, [&](reportrun::RunWriter& w) { return FillStkPos(w, c); }, {}, &e), RunOutcome::Failed);
    EXPECT_EQ(r.id(), first);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM StkPos").toInt(), 5);
}
