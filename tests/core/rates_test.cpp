// Rate lookups from documents, orders, opening stock and the product master.

#include "core/rates.h"
#include "stockfixture.h"

namespace {

using RatesTest = StockFixture;

// The fields in more are copied first, so PrdId, Qty and Rate overwrite any keys of the same names
// that more holds.
QVariantMap line(qint64 prd, double qty, double rate, const QVariantMap& more = {})
{
    QVariantMap m = more;
    m.insert(QStringLiteral("PrdId"), prd);
    m.insert(QStringLiteral("Qty"), qty);
    m.insert(QStringLiteral("Rate"), rate);
    return m;
}

TEST_F(RatesTest, RevisedRates)
{
    // Kind 170 is on this list and kind 161 is not, which later cases rely on.
    const QString purchases = QStringLiteral("1,6,8,13,86,92,107,109,111,113,115,117,119,121,123,134,150,151,170");
    const qint64 plain = addDocument(170, day(2024, 5, 1), {line(1, 10, 100, {{"Disc1Val", 50}})});
    const qint64 charged = addDocument(170, day(2024, 5, 2), {line(2, 10, 100, {{"Disc1Val", 50}})},
                                       {{"DiscRate", 10}, {"STaxRate", 10}});
    const qint64 byRates = addDocument(170, day(2024, 5, 3), {line(3, 4, 100, {{"Disc1Rate", 10}})}, {{"TOTRate", 2}});
    // Every amount of the line and every header percentage, one after the other.
    const qint64 full = addDocument(
        170, day(2024, 5, 4),
        {line(4, 10, 100, {{"Disc1Val", 10}, {"Disc2Val", 20}, {"Disc3Val", 30}, {"InsVal", 5}, {"ExVal", 40}, {"EduVal", 15},
                           {"Disc1Rate", 10}, {"ExRate", 10}, {"Disc2Rate", 10}})},
        {{"DiscRate", 10}, {"STaxRate", 10}, {"AddOthRate", 10}, {"LessOthRate", 10}, {"TOTRate", 10}});

    // Product 1: (10 x 100 - 50) / 10 = 95. Product 2: 95 x 0.9 x 1.1 = 94.05 from the header
    // discount and tax. Product 3: 100 less 10% is 90, then x 1.02 gives 91.8. Passing the
    // document's own id gives the same figures as passing 0.
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, kLast, 1, purchases, 0), 95);
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, kLast, 2, purchases, 0), 94.05);
    EXPECT_DOUBLE_EQ(GetRevisedRateByRates(books, kLast, 3, purchases, 0), 91.8);
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, kLast, 1, purchases, plain), 95);
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, kLast, 2, purchases, charged), 94.05);
    EXPECT_DOUBLE_EQ(GetRevisedRateByRates(books, kLast, 3, purchases, byRates), 91.8);
    // (1000 - 10 - 20 - 30 + 5 + 40 + 15) = 1000; x0.9 x1.1 x1.1 x0.9 / 10
    EXPECT_NEAR(GetRevisedRate(books, kLast, 4, purchases, full), 98.01, 1e-9);
    // 100 x0.9 x1.1 x1.1 x0.9, +10% +10% on that, x0.9, x1.1
    const double r4 = 100 * 0.9 * 1.1 * 1.1 * 0.9;
    // The by-rates figure takes the percentages, not the amounts: r4 is grown by the two 10%
    // additions, then x 0.9 and x 1.1 for the header discount and tax.
    EXPECT_NEAR(GetRevisedRateByRates(books, kLast, 4, purchases, full), r4 * 1.2 * 0.9 * 1.1, 1e-9);

    // The newest document up to the date; kinds outside the list and later documents are not read.
    addDocument(170, day(2024, 6, 1), {line(1, 2, 200)});
    addDocument(161, day(2024, 6, 2), {line(1, 2, 500)});
    // The 2024-05-31 cutoff still finds the 2024-05-01 line (95); the 06-01 cutoff finds 200; and
    // the kind-161 line of 06-02 is never read. Before any document, and for a product with no
    // lines, the result is 0.
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, day(2024, 5, 31), 1, purchases, 0), 95);
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, day(2024, 6, 1), 1, purchases, 0), 200);
    EXPECT_DOUBLE_EQ(GetRevisedRate(books, day(2024, 4, 30), 1, purchases, 0), 0);
    EXPECT_DOUBLE_EQ(GetRevisedRateByRates(books, kLast, 99, purchases, 0), 0);

    // Every product's at once: the same figures to the last bit; none for a product without a line.
    for (const QDate& d : {day(2024, 5, 31), kLast}) {
        db::Error e;
        // Compared with EXPECT_EQ rather than a tolerance, so the bulk and single-product paths
        // must compute the same doubles. Product 5 is added only after this loop, so only products
        // 1 to 4 are counted.
        const QHash<qint64, double> all = GetRevisedRateByRatesAll(books, d, purchases, &e);
        EXPECT_FALSE(e);
        EXPECT_EQ(all.size(), 4);
        for (qint64 prd : {1, 2, 3, 4})
            EXPECT_EQ(all.value(prd), GetRevisedRateByRates(books, d, prd, purchases, 0)) << prd;
    }

    // A line without quantity has no unit rate: the box (0/0 is an overflow), and 0.
    addDocument(170, day(2024, 7, 1), {line(5, 0, 100)});
    // A line with zero quantity gives 0 and a single exclamation box whose text starts "Geting
    // revised rate Overflow 6".
    MessageCollector boxes;
    EXPECT_EQ(GetRevisedRate(books, kLast, 5, purchases, 0), 0);
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(QStringLiteral("Geting revised rate Overflow 6")));
    EXPECT_EQ(boxes.messages()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.messages()[0].icon(), MsgExclamation);
}

TEST_F(RatesTest, ValuationRateBySource)
{
    // Every rate goes to product 8 under gNewId; the type argument is the RateType, where "1" is
    // the general rate.
    auto masterRate = [&](const char* type, const QDate& d, double pur, double sal) {
        exec(cnMaster, QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, RateDate, PurRate, SalRate) "
                                      "VALUES (?, 8, ?, ?, ?, ?)"),
             {gNewId, QString::fromLatin1(type), text::toIso(d), pur, sal});
    };
    masterRate("1", day(2024, 4, 10), 10, 11);
    masterRate("1", day(2024, 6, 10), 20, 21);
    masterRate("2", day(2024, 6, 20), 90, 91); // a party's rate is never the general rate
    masterRate("1", day(2024, 9, 10), 30, 31);
    addDocument(170, day(2024, 6, 10), {line(8, 1, 70)});
    addDocument(170, day(2024, 6, 11), {line(8, 1, 71)});
    addDocument(161, day(2024, 6, 12), {line(8, 1, 72)});
    addOrder(2, day(2024, 5, 1), {{8, 55}});
    addOrder(2, day(2024, 5, 2), {{8, 56}});

    struct Case {
        const char* source;
        const char* kinds;
        QDate date;
        const char* purSal;
        double expected;
    };
    // Mst takes the latest general master rate on or before the date, counting the same day: 06-25
    // gives 20, 06-09 gives 10, and 04-09 gives 0. The source is matched after trimming and in any
    // case, but the Pur/Sal argument is matched exactly, so "pur" and "SalQty" give 0. Tns takes
    // the newest line of the listed kinds up to the date.
    const Case cases[] = {
        {"Mst", "", day(2024, 6, 25), "Pur", 20},
        {" mst ", "", day(2024, 6, 10), "Sal", 21},
        {"MST", "", day(2024, 6, 9), "Pur", 10},
        {"Mst", "", day(2024, 4, 9), "Pur", 0},
        {"Mst", "", day(2024, 6, 25), "SalQty", 0},
        {"Mst", "", day(2024, 6, 25), "pur", 0},
        {"Tns", "170", day(2024, 6, 11), "Pur", 71},
        {"Tns", "170", day(2024, 6, 10), "Pur", 70},
        {"TNS", "161,170", day(2024, 12, 1), "Sal", 72},
        {"PO", "2", day(2024, 12, 1), "Pur", 55}, // the earliest order up to the date
    };
    for (const Case& c : cases) {
        // Every product's at once, for the sources that have it.
        if (QString::fromLatin1(c.source).trimmed().toUpper() != u"PO") {
            db::Error e;
            EXPECT_EQ(GetValuationRateAll(books, c.date, QString::fromLatin1(c.kinds), QString::fromLatin1(c.source),
                                          QString::fromLatin1(c.purSal), &e)
                          .value(8),
                      c.expected)
                << c.source << " " << c.date.toString(Qt::ISODate).toStdString() << " " << c.purSal;
            EXPECT_FALSE(e);
        }
        EXPECT_DOUBLE_EQ(GetValuationRate(books, c.date, 8, QString::fromLatin1(c.kinds), QString::fromLatin1(c.source),
                                          QString::fromLatin1(c.purSal)),
                         c.expected)
            << c.source << " " << c.date.toString(Qt::ISODate).toStdString() << " " << c.purSal;
    }

    db::Error e;
    EXPECT_TRUE(GetValuationRateAll(books, kLast, QStringLiteral("2"), QStringLiteral("PO"), QStringLiteral("Pur"), &e).isEmpty());
    EXPECT_TRUE(e);

    MessageCollector boxes;
    // An unknown source such as LPR gives 0 and one "Enter parameters properly." validation box.
    EXPECT_EQ(GetValuationRate(books, kLast, 8, QStringLiteral("170"), QStringLiteral("LPR"), QStringLiteral("Pur")), 0);
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_EQ(boxes.messages()[0].text, QStringLiteral("Enter parameters properly."));
    EXPECT_EQ(boxes.messages()[0].title, QStringLiteral("Validation Message"));
    EXPECT_EQ(boxes.messages()[0].icon(), MsgInformation);
}

TEST_F(RatesTest, NetRateOfDocumentsAndOrders)
{
    // Two lines of 10 and 30 units and header charges of 200: 5 more on every unit.
    const qint64 doc = addDocument(170, day(2024, 5, 1),
                                   {line(1, 10, 100, {{"Disc1Val", 100}, {"STax1Val", 40}, {"EDVal", 10}, {"EDRate", 8}}),
                                    line(2, 30, 50)},
                                   {{"STaxVal", 150}, {"AddOthVal", 100}, {"DiscVal", 30}, {"LessOthVal", 20}});
    EXPECT_DOUBLE_EQ(GetNetRate(doc, 1, cnYear, gNewId, gOldId, 1, 2), (1000 - 100 + 40 + 10) / 10.0 + 5);
    EXPECT_DOUBLE_EQ(GetNetRate(doc, 2, cnYear, gNewId, gOldId, 1, 2), 55);
    EXPECT_DOUBLE_EQ(GetNetRate(doc, 1, cnYear, gNewId, gOldId, 1, 1), 108); // a document: rate plus its excise
    EXPECT_DOUBLE_EQ(GetNetRate(doc, 3, cnYear, gNewId, gOldId, 1, 2), 0);  // not in the document
    EXPECT_DOUBLE_EQ(GetNetRate(doc + 1, 1, cnYear, gNewId, gOldId, 1, 1), 0);

    // An order's percentages: E = 10; A = 100 + 10 + 1 = 111; B = 111 x 1.1 = 122.1; C = B - 5; x 1.04
    const qint64 order = addOrder(2, day(2024, 5, 1), {{1, 100}});
    exec(cnYear, QStringLiteral("UPDATE SpOrdDet SET EDRate = 10 WHERE SpOrdId = ?"), {order});
    exec(cnYear, QStringLiteral("UPDATE SpOrd SET ETRate = 10, PackChrgRate = 10, LessOthRate = 5, STaxRate = 4, "
                                "PackChrgVal = NULL, OctrVal = NULL, AOVal2 = NULL, LOVal2 = NULL WHERE SpOrdId = ?"),
         {order});
    // (122.1 - 5) x 1.04 = 121.784.
    EXPECT_NEAR(GetNetRate(order, 1, cnYear, gNewId, gOldId, 2, 1), (122.1 - 5) * 1.04, 1e-9);
    EXPECT_DOUBLE_EQ(GetNetRate(order, 1, cnYear, gNewId, gOldId, 2, 2), 100); // Null charges count 0

    db::Error e;
    // A kind argument of 3 is neither a document nor an order, so the result is 0 and the error is
    // set.
    EXPECT_EQ(GetNetRate(order, 1, cnYear, gNewId, gOldId, 3, 1, &e), 0);
    EXPECT_TRUE(e);
}

TEST_F(RatesTest, LastOrderOpeningAndGroupTypes)
{
    addOrder(2, day(2024, 5, 1), {{1, 40}});
    addOrder(5, day(2024, 6, 1), {{1, 45}});
    // Orders of kinds 2 and 5 count as buying prices; the kind-1 order of 999 is never returned.
    addOrder(1, day(2024, 7, 1), {{1, 999}}); // a sales order is no buying price
    addOrder(2, day(2024, 8, 1), {{2, 70}});
    struct Case {
        qint64 prd;
        QDate date;
        double expected;
    };
    // The newest order on or before the date wins: 06-30 gives 45 from kind 5, and a date before
    // any order, or a product with no order, gives 0.
    const Case cases[] = {
        {1, day(2024, 4, 30), 0}, {1, day(2024, 5, 1), 40}, {1, day(2024, 6, 30), 45},
        {1, day(2024, 12, 1), 45}, {2, day(2024, 12, 1), 70}, {3, day(2024, 12, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetLastOrderNetRateAsOf(books, c.prd, c.date), c.expected) << c.prd << " " << c.date.toString().toStdString();

    addOpening(1, 5, 12.5);
    addOpening(1, 5, 99);
    // With two opening lines for product 1, the first one's rate, 12.5, is returned.
    EXPECT_DOUBLE_EQ(GetOpeningRate(books, 1), 12.5);
    EXPECT_DOUBLE_EQ(GetOpeningRate(books, 2), 0);

    exec(cnMaster, QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (100, ?, 'A', 4), "
                                  "(101, ?, 'B', 9), (102, ?, 'C', 77)"),
         {gNewId, gNewId, gNewId});
    const QString excluded = QStringLiteral("'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'");
    EXPECT_FALSE(IsAccountInGroupTypes(cnMaster, 100, excluded)); // Sundry Debtors: ASST
    EXPECT_TRUE(IsAccountInGroupTypes(cnMaster, 101, excluded));  // Bank Accounts: BANK
    EXPECT_FALSE(IsAccountInGroupTypes(cnMaster, 102, excluded)); // no such group
    // An unknown group (102) and an unknown account (103) both give false, not an error.
    EXPECT_FALSE(IsAccountInGroupTypes(cnMaster, 103, excluded)); // no such account
    EXPECT_TRUE(IsAccountInGroupTypes(cnMaster, 100, QStringLiteral("'ASST'")));
}

} // namespace
