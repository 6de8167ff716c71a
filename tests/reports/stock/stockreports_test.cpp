#include "support/reportprint.h"
#include "reports/stock/stockreports.h"
#include "core/rates.h"
#include "core/stock.h"
#include "platform/report/job.h"
#include "stockstory.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stockreport;
using reportrun::ReportRun;
using reportrun::RunOutcome;
using stockreport::MovementLine;
using stockreport::MovementRow;

namespace {

const QDate kMay1(2024, 5, 1), kMay31(2024, 5, 31);
const QString kIn = QStringLiteral("'MRNS','PURC','SLRT','EXST','RPRD'");
const QString kOut = QStringLiteral("'DLCH','SALE','PRRT','SHST','IPRD','ISSU'");

struct Story : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        stockstory::make(s);
        books = s.books();
    }
    StkMntChoice may() const
    {
        StkMntChoice c;
        c.from = kMay1;
        c.to = kMay31;
        c.products.subGroups = {stockstory::kWood, stockstory::kMetal, stockstory::kTables};
        c.inDocTypes = kIn;
        c.outDocTypes = kOut;
        return c;
    }
    qint64 fill(ReportRun& run, const StkMntChoice& c)
    {
        db::Error e;
        EXPECT_EQ(run.run(books, [&](reportrun::RunWriter& w) { return FillStkMnt(w, c); }, {}, &e), RunOutcome::Done)
            << qPrintable(e.description);
        return run.id();
    }
    qint64 fillSel(ReportRun& run, const StkMntSelChoice& c)
    {
        db::Error e;
        EXPECT_EQ(run.run(books, [&](reportrun::RunWriter& w) { return FillStkMntSel(w, c); }, {}, &e), RunOutcome::Done)
            << qPrintable(e.description);
        return run.id();
    }
    // The run's rows, one text per product in PrdId order, of the columns named.
    QString rows(qint64 run, const QString& columns)
    {
        QStringList out;
        for (const db::Row& r :
             s.work.all(QStringLiteral("SELECT %1 FROM StkMnt WHERE StkId = ? ORDER BY PrdId").arg(columns), {run})) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out.join(u'\n');
    }
    QString products(qint64 run) { return rows(run, QStringLiteral("PrdId")).replace(u'\n', u','); }
    testsupport::Installation s;
    Books books;
};

const QString kFigures = QStringLiteral("PrdId, OpQty, RctQty, IsuQty, PrdnQty, ClStk, SalQty, ExcQty, ShrtQty");

} // namespace

TEST_F(Story, TheMovementOfMayColumnByColumn)
{
    ReportRun run(StkMntTables());
    StkMntChoice c = may();
    c.salesQty = true;
    c.excessShortage = true;
    const qint64 id = fill(run, c);
    // teak: 12 opening + 5 received in April; 20 purchased (PURC), 8 sold (SALE) and 1 short (SHST)
    // in May; the 3 of kind 1 (no receipt type) move the closing stock only; the second company's
    // and the second year's lines and June's purchase do not count.
    // pine: 6 from production (RPRD) and 2 excess (EXST) in, 10 delivered (DLCH): -2 closing.
    // rod: opening only; table: 1 + 2 from production - 3 sold; chair: nothing.
    EXPECT_EQ(rows(id, kFigures).toStdString(),
              "1|17|20|9|0|31|8|0|1\n"
              "2|0|8|10|6|-2|0|2|0\n"
              "3|4|0|0|0|4|0|0|0\n"
              "4|1|2|3|2|0|3|0|0\n"
              "5|0|0|0|0|0|0|0|0");
    // Receipts, issues and closing come from different kind lists: teak's 17 + 20 - 9 is 28, not 31.
    EXPECT_EQ(rows(id, QStringLiteral("OpQty + RctQty - IsuQty - ClStk")).toStdString(), "-3\n0\n0\n0\n0");
    // The master columns: code and name trimmed, the name and groups in capitals, the unit's short
    // name ("" for a unit that is not there); no location in the detail report.
    EXPECT_EQ(rows(id, QStringLiteral("PrdCode, PrdName, PrdSubGrp, PrdMnGrp, Location, Unit, Rate, DocId, MdlId, PhyStk"))
                  .toStdString(),
              "TP1|TEAK PLANK|WOOD|RAW||FT|0|0|0|0\n"
              "PP2|PINE PLANK|WOOD|RAW||FT|0|0|0|0\n"
              "SR3|STEEL ROD|METAL|RAW||NOS|0|0|0|0\n"
              "T4|TABLE|TABLES|FINISHED||NOS|0|0|0|0\n"
              "C5|CHAIR|TABLES|FINISHED|||0|0|0|0");
    // The sales rate is the last sales line's up to the end date.
    EXPECT_EQ(rows(id, QStringLiteral("SalRate")).toStdString(), "12\n0\n0\n80\n0");

    // The simple report carries the first extra field's value (the company's lowest field id).
    c.simple = true;
    c.salesQty = c.excessShortage = false;
    const qint64 simple = fill(run, c);
    EXPECT_EQ(rows(simple, QStringLiteral("Location, SalQty, SalRate, ExcQty, ShrtQty")).toStdString(),
              " A-1 |0|0|0|0\n|0|0|0|0\n|0|0|0|0\n|0|0|0|0\n|0|0|0|0");
}

TEST_F(Story, EveryFigureIsThatOfTheRoutinesForOneProduct)
{
    const QList<std::pair<QDate, QDate>> periods = {{QDate(2024, 4, 1), kMay31}, {kMay1, kMay31}, {QDate(2024, 5, 12), QDate(2024, 5, 12)},
                                                    {QDate(2024, 4, 11), QDate(2024, 6, 30)}};
    for (const auto& [from, to] : periods) {
        ReportRun run(StkMntTables());
        StkMntChoice c = may();
        c.from = from;
        c.to = to;
        c.salesQty = c.excessShortage = true;
        const qint64 id = fill(run, c);
        int n = 0;
        for (const db::Row& r : s.work.all(QStringLiteral("SELECT * FROM StkMnt WHERE StkId = ?"), {id})) {
            ++n;
            const qint64 p = r.value(QStringLiteral("PrdId")).toLongLong();
            const auto col = [&r](const char* name) { return r.value(QLatin1String(name)).toDouble(); };
            SCOPED_TRACE(QStringLiteral("%1..%2 product %3").arg(from.toString(), to.toString()).arg(p).toStdString());
            EXPECT_EQ(col("OpQty"), StockQty(GetOpenCloseStock(books, from, to, p, QStringLiteral("OP"))));
            EXPECT_EQ(col("ClStk"), StockQty(GetOpenCloseStock(books, to, to, p, QStringLiteral("Cl"))));
            EXPECT_EQ(col("RctQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("Rec"), kIn)));
            EXPECT_EQ(col("IsuQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("Iss"), kOut)));
            EXPECT_EQ(col("PrdnQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("PDN"), {})));
            EXPECT_EQ(col("SalQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("ISS"), QStringLiteral("'SALE'"))));
            EXPECT_EQ(col("ExcQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("EXC"), {})));
            EXPECT_EQ(col("ShrtQty"), StockQty(GetQtyByDocTypes(books, from, to, p, QStringLiteral("SHT"), {})));
            EXPECT_EQ(col("SalRate"), GetValuationRate(books, to, p, QStringLiteral("2,5,7,14,87,93,108,110,112,114,116,118,120,"
                                                                                     "122,124,135,141,146,148,161,165"),
                                                       QStringLiteral("Tns"), QStringLiteral("Sal")));
        }
        EXPECT_EQ(n, 5);
    }
}

TEST_F(Story, TheRateOfEachBasisAndItsFallbacks)
{
    // teak, pine, rod, table, chair
    const struct {
        RateBasis basis;
        const char* movement;  // the movement report
        const char* selection; // by product selection: purchases with 147, no goods-receipt step, its own revised rate
    } cases[] = {
        // teak's kind-1 purchase of 12 May; pine only from a goods receipt; rod and table from their opening rows
        {RateBasis::LastPurchase, "8|4|6.5|50|0", "8|0|6|50|0"},
        // no fallback: the rod's opening rate is not taken
        {RateBasis::LastSales, "12|0|0|80|0", "12|0|0|80|0"},
        // the table's row of 20 May; teak and rod from their first opening row of kinds 84, 85, 98, 99
        {RateBasis::MasterPurchase, "5|0|6.5|45|0", "5|0|6.5|45|0"},
        {RateBasis::MasterSales, "0|0|0|75|0", "0|0|0|75|0"},
        // teak: 3 x 8 - 1 = 23, less 10 %, plus 5 %, plus 2 %, less 1 %, each of the running value:
        // 21.948003 / 3; by selection every percentage of 23: 22.08 / 3
        {RateBasis::LastRevisedPurchase, "7.316001|0|6.5|50|0", "7.36|0|6|50|0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.basis));
        ReportRun run(StkMntTables());
        StkMntChoice c = may();
        c.withValue = true;
        c.rate = k.basis;
        const qint64 id = fill(run, c);
        const QStringList rates = rows(id, QStringLiteral("round(Rate, 9)")).split(u'\n');
        EXPECT_EQ(rates.join(u'|').toStdString(), k.movement);

        ReportRun selRun(StkMntTables());
        StkMntSelChoice sel{kMay1, kMay31, c.products, false, {}};
        sel.withValue = true;
        sel.rate = k.basis;
        EXPECT_EQ(rows(fillSel(selRun, sel), QStringLiteral("round(Rate, 9)")).replace(u'\n', u'|').toStdString(), k.selection);

        // The movement report's rate is the routines' per product.
        const QString purchases = QStringLiteral("1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170");
        const QString grn = QStringLiteral("3,9,78,88,94,125,126,127,132,166,167,168,169,172,177,199");
        const QString sales = QStringLiteral("2,5,7,14,87,93,108,110,112,114,116,118,120,122,124,135,141,146,148,161,165");
        for (qint64 p = 1; p <= 5; ++p) {
            const double opening = s.year
                                       .scalar(QStringLiteral("SELECT Rate FROM OpStk WHERE DocId IN (84, 85, 98, 99) AND NewId = 1 "
                                                              "AND OldId = 1 AND PrdId = ? ORDER BY OpStkId"),
                                               {p})
                                       .toDouble();
            auto orOpening = [&](double r) { return r != 0 ? r : opening; };
            double expected = 0;
            switch (k.basis) {
            case RateBasis::LastPurchase: {
                double r = GetValuationRate(books, kMay31, p, purchases, QStringLiteral("Tns"), QStringLiteral("Pur"));
                if (r == 0)
                    r = GetValuationRate(books, kMay31, p, grn, QStringLiteral("Tns"), QStringLiteral("Pur"));
                expected = orOpening(r);
                break;
            }
            case RateBasis::LastSales:
                expected = GetValuationRate(books, kMay31, p, sales, QStringLiteral("Tns"), QStringLiteral("Sal"));
                break;
            case RateBasis::MasterPurchase:
                expected = orOpening(GetValuationRate(books, kMay31, p, {}, QStringLiteral("Mst"), QStringLiteral("Pur")));
                break;
            case RateBasis::MasterSales:
                expected = GetValuationRate(books, kMay31, p, {}, QStringLiteral("Mst"), QStringLiteral("Sal"));
                break;
            case RateBasis::LastRevisedPurchase:
                expected = orOpening(GetRevisedRate(books, kMay31, p, purchases, 0));
                break;
            }
            EXPECT_EQ(s.work.scalar(QStringLiteral("SELECT Rate FROM StkMnt WHERE StkId = ? AND PrdId = ?"), {id, p}).toDouble(),
                      expected)
                << p;
        }
    }
}

TEST_F(Story, TheClosingAndMovementFilters)
{
    const struct {
        ClosingFilter closing;
        Compare compare;
        double quantity;
        MovementFilter movement;
        const char* products;
    } cases[] = {
        {ClosingFilter::All, Compare::EqualTo, 0, MovementFilter::All, "1,2,3,4,5"},
        // a negative closing stock counts as zero
        {ClosingFilter::Zero, Compare::EqualTo, 0, MovementFilter::All, "2,4,5"},
        {ClosingFilter::NonZero, Compare::EqualTo, 0, MovementFilter::All, "1,3"},
        // an empty quantity box is 0: exactly 0 only
        {ClosingFilter::Quantity, Compare::EqualTo, 0, MovementFilter::All, "4,5"},
        {ClosingFilter::Quantity, Compare::LessThan, 4, MovementFilter::All, "2,4,5"},
        {ClosingFilter::Quantity, Compare::GreaterThan, 4, MovementFilter::All, "1"},
        {ClosingFilter::All, Compare::EqualTo, 0, MovementFilter::Moved, "1,2,4"},
        {ClosingFilter::All, Compare::EqualTo, 0, MovementFilter::NonMoving, "3,5"},
        {ClosingFilter::NonZero, Compare::EqualTo, 0, MovementFilter::NonMoving, "3"},
    };
    for (const auto& k : cases) {
        ReportRun run(StkMntTables());
        StkMntChoice c = may();
        c.closing = k.closing;
        c.compare = k.compare;
        c.quantity = k.quantity;
        c.movement = k.movement;
        EXPECT_EQ(products(fill(run, c)).toStdString(), k.products) << int(k.closing) << ' ' << int(k.movement);
        for (qint64 p = 1; p <= 5; ++p) {
            const bool listed = QString::fromLatin1(k.products).split(u',').contains(QString::number(p));
            if (k.movement == MovementFilter::All) {
                EXPECT_EQ(PassesClosingFilter(GetOpenCloseStock(books, kMay31, kMay31, p, QStringLiteral("Cl")), k.closing,
                                              k.compare, k.quantity),
                          listed)
                    << p;
            }
        }
    }

    // Production is no movement: with only purchases and sales counted, the pine's receipts from
    // production leave it non-moving.
    ReportRun run(StkMntTables());
    StkMntChoice c = may();
    c.inDocTypes = QStringLiteral("'PURC'");
    c.outDocTypes = QStringLiteral("'SALE'");
    c.movement = MovementFilter::NonMoving;
    EXPECT_EQ(products(fill(run, c)).toStdString(), "2,3,5");
    // Only issue types chosen: every receipt is 0.
    c.inDocTypes.clear();
    c.movement = MovementFilter::All;
    EXPECT_EQ(rows(fill(run, c), QStringLiteral("RctQty")).replace(u'\n', u',').toStdString(), "0,0,0,0,0");
}

TEST_F(Story, TheProductSetOfTheTicksAndTheSource)
{
    using namespace stockstory;
    const struct {
        QList<qint64> groups;
        qint64 source;
        const char* products;
    } cases[] = {
        {{kWood, kMetal, kTables}, 0, "1,2,3,4,5"},
        {{kWood}, 0, "1,2"}, // not the second company's oak of the same sub group id
        {{kTables, kMetal}, 0, "3,4,5"},
        {{kWood, kMetal}, kTimber, "1,2"},
        {{kMetal, kWood}, kMetalMart, "2,3"},
        {{kTables}, kTimber, ""},
        {{}, 0, ""},
    };
    for (const auto& k : cases) {
        const ProductSet set{k.groups, k.source};
        QStringList ids;
        for (qint64 id : ProductSetIds(books, set))
            ids << QString::number(id);
        EXPECT_EQ(ids.join(u',').toStdString(), k.products);
        ReportRun run(StkMntTables());
        StkMntChoice c = may();
        c.products = set;
        EXPECT_EQ(products(fill(run, c)).toStdString(), k.products);
    }

    // The tree: main groups by name, with their sub groups by name; a main group may have none.
    QStringList tree;
    for (const MainGroup& m : ProductGroups(books)) {
        QStringList subs;
        for (const SubGroup& g : m.subGroups)
            subs << QStringLiteral("%1 %2").arg(g.id).arg(g.name);
        tree << QStringLiteral("%1 %2: %3").arg(m.id).arg(m.name, subs.join(QStringLiteral(", ")));
    }
    EXPECT_EQ(tree.join(u'\n').toStdString(), "3 EMPTY: \n2 FINISHED: 20 TABLES\n1 raw : 10  wood, 11 METAL");

    // The sources: the company's accounts that supply a product.
    QStringList names;
    for (const ProductSource& p : ProductSources(books))
        names << p.name;
    EXPECT_EQ(names.join(u',').toStdString(), "METAL MART,Timber Traders");
    // A typed name in other capitals and with blanks is the source as stored; an account that
    // supplies nothing, and a name of no account, are none.
    const auto found = FindProductSource(books, QStringLiteral("  timber TRADERS "));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->actId, kTimber);
    EXPECT_EQ(found->name.toStdString(), "Timber Traders");
    EXPECT_FALSE(FindProductSource(books, QStringLiteral("NOBODY")));
    EXPECT_FALSE(FindProductSource(books, QStringLiteral("NO SUCH ACCOUNT")));
}

TEST_F(Story, TheMovementByPickedProducts)
{
    using namespace stockstory;
    ReportRun run(StkMntTables());
    StkMntSelChoice c{kMay1, kMay31, {{kWood, kMetal, kTables}}, false, {}};
    // Groups: receipts and issues by the fixed classes, opening = closing - receipts + issues,
    // the physical count of the end date.
    const qint64 groups = fillSel(run, c);
    // teak: 20 (170) + 3 (kind 1) in, 8 + 1 out; pine 6 + 2 in, 10 out; table 2 in, 3 out.
    EXPECT_EQ(rows(groups, QStringLiteral("PrdId, OpQty, RctQty, IsuQty, ClStk, PhyStk, PrdnQty, SalQty, ExcQty, ShrtQty"))
                  .toStdString(),
              "1|17|23|9|31|30|0|0|0|0\n"
              "2|0|8|10|-2|0|0|0|0|0\n"
              "3|4|0|0|4|3.5|0|0|0|0\n"
              "4|1|2|3|0|0|0|0|0|0\n"
              "5|0|0|0|0|0|0|0|0|0");
    for (qint64 p = 1; p <= 5; ++p) {
        EXPECT_EQ(s.work.scalar("SELECT RctQty FROM StkMnt WHERE StkId = ? AND PrdId = ?", {groups, p}).toDouble(),
                  StockQty(GetMovementQty(books, kMay1, kMay31, p, QStringLiteral("Rec"))));
        EXPECT_EQ(s.work.scalar("SELECT IsuQty FROM StkMnt WHERE StkId = ? AND PrdId = ?", {groups, p}).toDouble(),
                  StockQty(GetMovementQty(books, kMay1, kMay31, p, QStringLiteral("Iss"))));
        EXPECT_EQ(s.work.scalar("SELECT PhyStk FROM StkMnt WHERE StkId = ? AND PrdId = ?", {groups, p}).toDouble(),
                  GetPhysicalStock(books, kMay1, kMay31, p, QStringLiteral("PH")));
    }

    // Picked: in the order picked, each once, not the second company's product; the physical
    // count is there too.
    c.byPicked = true;
    c.picked = ParseIdList(QStringLiteral("3, 1,x,3,6,1"));
    EXPECT_EQ(c.picked, (QList<qint64>{3, 1, 3, 6, 1}));
    const qint64 picked = fillSel(run, c);
    EXPECT_EQ(rows(picked, QStringLiteral("PrdId, ClStk, PhyStk")).toStdString(), "1|31|30\n3|4|3.5");
    EXPECT_EQ(s.work.scalar("SELECT group_concat(PrdId) FROM (SELECT PrdId FROM StkMnt WHERE StkId = ? ORDER BY rowid)", {picked})
                  .toString()
                  .toStdString(),
              "3,1");
    // A picked product the source does not supply is left out.
    c.products.sourceId = kMetalMart;
    EXPECT_EQ(products(fillSel(run, c)).toStdString(), "3");
    // The closing filter holds for picked products too.
    c.products.sourceId = 0;
    c.closing = ClosingFilter::NonZero;
    c.picked = {2, 1, 4};
    EXPECT_EQ(products(fillSel(run, c)).toStdString(), "1");

    // The simple report by selection carries product field 1 as its location, not the company's
    // first field as the movement report does.
    stockstory::put(s.masters, "INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (1, 1, 'BAY 2')");
    c.closing = ClosingFilter::All;
    c.picked = {1, 3};
    c.simple = true;
    EXPECT_EQ(rows(fillSel(run, c), QStringLiteral("PrdId, Location")).toStdString(), "1|BAY 2\n3|");
}

TEST_F(Story, ADefaultOnlyWhenBothTypeListsAreEmpty)
{
    QString in, out;
    DefaultDocTypes(in, out);
    EXPECT_EQ(in, kIn);
    EXPECT_EQ(out, kOut);
    in.clear();
    out = QStringLiteral("'SALE'");
    DefaultDocTypes(in, out);
    EXPECT_TRUE(in.isEmpty());
    EXPECT_EQ(out, QStringLiteral("'SALE'"));
}

TEST_F(Story, TheSevenTemplatesPrintTheRun)
{
    books.company.name = QStringLiteral("SAHYADRI TIMBER WORKS");
    books.company.city = QStringLiteral("NASHIK");
    ReportRun other(StkMntTables()), run(StkMntTables());
    StkMntChoice c = may();
    c.products.subGroups = {stockstory::kTables};
    fill(other, c); // another run's rows stay out
    c = may();
    c.withValue = true;
    c.salesQty = c.excessShortage = true;
    c.simple = true;
    fill(run, c);
    // Template by options, a later rule replacing an earlier one.
    EXPECT_EQ(StkMntTemplate(false, false, false, false), QStringLiteral("\\rptStkMnt.rpt"));
    EXPECT_EQ(StkMntTemplate(false, true, false, false), QStringLiteral("\\rptStkMntValue.rpt"));
    EXPECT_EQ(StkMntTemplate(false, true, true, false), QStringLiteral("\\rptStkMntSalQty.rpt"));
    EXPECT_EQ(StkMntTemplate(false, false, true, true), QStringLiteral("\\rptStkMntWide.rpt"));
    EXPECT_EQ(StkMntTemplate(true, false, true, true), QStringLiteral("\\rptStkMntSmpl.rpt"));
    EXPECT_EQ(StkMntTemplate(true, true, false, false), QStringLiteral("\\rptStkMntSmplVal.rpt"));
    EXPECT_EQ(StkMntSelTemplate(true, true, true), QStringLiteral("\\rptPhysStkNew.rpt"));

    const struct {
        const char* name;
        QStringList shows;   // texts the page carries
        QStringList without; // and does not
    } cases[] = {
        // opening, production, receipts, issues, closing of the pine, and the grand totals
        {"rptStkMnt", {"PINE PLANK", "6.00", "8.00", "10.00", "-2.00", "Sub group Total", "Main group Total", "Grand Total", "22.00", "30.00", "33.00"},
         {"Value"}},
        // teak 31 x 8 = 248; the pine's negative stock is valued 0; rod 4 x 6.5 = 26; grand 274
        {"rptStkMntValue", {"248.00", "26.00", "274.00", "Value"}, {"Sales"}},
        // teak 8 sold at 12 = 96, table 3 at 80 = 240; 336 in all
        {"rptStkMntSalQty", {"96.00", "240.00", "336.00"}, {"Excess"}},
        {"rptStkMntWide", {"Excess", "Short", "336.00"}, {}},
        {"rptStkMntSmpl", {"Location", "A-1", "33.00"}, {"Opening"}},
        {"rptStkMntSmplVal", {"A-1", "274.00"}, {"Opening"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromLatin1(k.name);
        const ReportRequest r = StkMntReport(books, run, u'\\' + name + QStringLiteral(".rpt"), kMay1, kMay31, std::nullopt);
        const QString text = PrintRequestToFile(r, s.path(name + QStringLiteral(".txt")));
        for (const QString& t : QStringList{"SAHYADRI TIMBER WORKS", "From date : 01/05/2024    To Date : 31/05/2024",
                                            "Source of the Product/Supplier : All", "RAW", "TEAK PLANK", "TABLES"} + k.shows)
            EXPECT_TRUE(text.contains(t)) << qPrintable(t) << '\n' << qPrintable(text);
        for (const QString& t : k.without)
            EXPECT_FALSE(text.contains(t)) << qPrintable(t);
    }

    // The physical stock layout over a run by product selection: counted against the closing stock.
    ReportRun sel(StkMntTables());
    fillSel(sel, {kMay1, kMay31, c.products, false, {}});
    const QString physical = PrintRequestToFile(StkMntReport(books, sel, QStringLiteral("\\rptPhysStkNew.rpt"), kMay1, kMay31, std::nullopt),
                                   s.path(QStringLiteral("phys.txt")));
    for (const char* t : {"PHYSICAL STOCK", "Physical", "Difference", "30.00", "-1.00", "3.50", "-0.50", "33.50"})
        EXPECT_TRUE(physical.contains(QLatin1String(t))) << t << '\n' << qPrintable(physical);

    // With a source: its products only, and its name in the heading.
    const ProductSource timber{stockstory::kTimber, QStringLiteral("Timber Traders")};
    c.products.sourceId = timber.actId;
    fill(run, c);
    const ReportRequest r = StkMntReport(books, run, QStringLiteral("\\rptStkMnt.rpt"), kMay1, kMay31, timber);
    EXPECT_EQ(r.selectionFormula, run.selection() + QStringLiteral(" And {PrdSource.ActId} = 100"));
    const QString text = PrintRequestToFile(r, s.path(QStringLiteral("source.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Source of the Product/Supplier : Timber Traders")));
    EXPECT_TRUE(text.contains(QStringLiteral("PINE PLANK")));
    EXPECT_FALSE(text.contains(QStringLiteral("STEEL ROD")));
    EXPECT_FALSE(text.contains(QStringLiteral("TABLES")));
    if (qEnvironmentVariableIsSet("PALMOR_KEEP_PDF")) // a page to look at
        PrintRequestToFile(StkMntReport(books, run, QStringLiteral("\\rptStkMntWide.rpt"), kMay1, kMay31, timber),
              qEnvironmentVariable("PALMOR_KEEP_PDF"));
}

TEST_F(Story, TwoMainGroupsWithSubGroupsOfOneNameEachGetTheirOwn)
{
    s.work.exec("INSERT INTO StkMnt (StkId, PrdId, PrdName, PrdSubGrp, PrdMnGrp, ClStk, Rate) VALUES "
                "(7, 1, 'A', 'PARTS', 'ALPHA', 2, 3), (7, 2, 'B', 'parts ', 'BETA', 5, 1), (7, 3, 'C', 'PARTS', 'BETA', -1, 4)");
    QStringList kinds;
    for (const MovementLine& l : stockreport::MovementLines(s.work, 7))
        kinds << QStringLiteral("%1 %2 %3").arg(int(l.kind)).arg(l.kind == grouped::Kind::Item ? l.item.name : l.text.trimmed()).arg(l.item.value);
    // main heading 0, sub heading 1, product 2, sub total 3, main total 4, grand 5, blank 6;
    // 'parts ' and 'PARTS' are one sub group of BETA
    EXPECT_EQ(kinds.join(u',').toStdString(),
              "0 ALPHA 0,1 PARTS 0,2 A 6,3 Sub group Total 6,4 Main group Total 6,6  0,"
              "0 BETA 0,1 PARTS 0,2 C 0,2 B 5,3 Sub group Total 5,4 Main group Total 5,5 Grand Total 11");
}

TEST_F(Story, AnEmptyRunHasTheGrandTotalOnly)
{
    db::Error e;
    const QList<MovementLine> lines = MovementLines(s.work, 42, &e);
    ASSERT_FALSE(e);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].kind, grouped::Kind::GrandTotal);
    EXPECT_EQ(lines[0].item.closing, 0);
}

TEST_F(Story, TheMovementLinesOfARunAddEveryFigure)
{
    ReportRun run(StkMntTables());
    StkMntChoice c = may();
    c.withValue = c.salesQty = c.excessShortage = true;
    QStringList out;
    for (const MovementLine& l : MovementLines(s.work, fill(run, c))) {
        const MovementRow& m = l.item;
        out << QStringLiteral("%1 %2: %3 %4 %5 %6 %7 %8 %9 %10")
                   .arg(int(l.kind))
                   .arg(l.kind == grouped::Kind::Item ? m.name : l.text.trimmed())
                   .arg(m.opening)
                   .arg(m.production)
                   .arg(m.receipts)
                   .arg(m.issues)
                   .arg(m.closing)
                   .arg(m.value)
                   .arg(m.salesValue)
                   .arg(m.excess - m.shortage);
    }
    // the pine's negative stock adds -2 to the closing stock and nothing to the value
    EXPECT_EQ(out.join(u'\n').toStdString(),
              "0 FINISHED: 0 0 0 0 0 0 0 0\n"
              "1 TABLES: 0 0 0 0 0 0 0 0\n"
              "2 CHAIR: 0 0 0 0 0 0 0 0\n"
              "2 TABLE: 1 2 2 3 0 0 240 0\n"
              "3 Sub group Total: 1 2 2 3 0 0 240 0\n"
              "4 Main group Total: 1 2 2 3 0 0 240 0\n"
              "6 : 0 0 0 0 0 0 0 0\n"
              "0 RAW: 0 0 0 0 0 0 0 0\n"
              "1 METAL: 0 0 0 0 0 0 0 0\n"
              "2 STEEL ROD: 4 0 0 0 4 26 0 0\n"
              "3 Sub group Total: 4 0 0 0 4 26 0 0\n"
              "6 : 0 0 0 0 0 0 0 0\n"
              "1 WOOD: 0 0 0 0 0 0 0 0\n"
              "2 PINE PLANK: 0 6 8 10 -2 0 0 2\n"
              "2 TEAK PLANK: 17 0 20 9 31 248 96 -1\n"
              "3 Sub group Total: 17 6 28 19 29 248 96 1\n"
              "4 Main group Total: 21 6 28 19 33 274 96 1\n"
              "5 Grand Total: 22 8 30 22 33 274 336 1");
}

TEST_F(Story, AFailedStepWritesNothingAndKeepsThePreviousRun)
{
    ReportRun run(StkMntTables());
    const qint64 first = fill(run, may());
    ASSERT_GT(first, 0);
    // The document definitions cannot be read: the types name no kinds.
    s.docDef.exec(QStringLiteral("ALTER TABLE DocIdDef RENAME TO DocIdDefGone"));
    books = s.books();
    db::Error e;
    EXPECT_EQ(run.run(books, [](reportrun::RunWriter& w) { return FillStkMnt(w, [] {
                  StkMntChoice c;
                  c.from = kMay1;
                  c.to = kMay31;
                  c.products.subGroups = {stockstory::kWood};
                  c.inDocTypes = kIn;
                  c.outDocTypes = kOut;
                  return c;
              }()); }, {}, &e),
              RunOutcome::Failed);
    EXPECT_TRUE(e.description.contains(QStringLiteral("DocIdDef"))) << qPrintable(e.description);
    EXPECT_EQ(run.id(), first);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(*) FROM StkMnt").toInt(), 5);
    EXPECT_EQ(products(first).toStdString(), "1,2,3,4,5");
}
