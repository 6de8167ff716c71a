// Stock balance and movement on documents written straight into the stock tables.

#include "core/stock.h"
#include "stockfixture.h"

namespace {

using StockTest = StockFixture;

// One document of quantity 1 per kind, each on a product of its own, shows which list of which
// routine counts the kind. The lists differ on purpose.
TEST_F(StockTest, EachRoutineCountsItsOwnKinds)
{
    // The otherParty documents are written into another company (gNewId + 1), so none of their
    // 5-unit lines may show in any figure.
    const qint64 party = 501, otherParty = 502;
    // Each field is a routine's figure for one document of quantity 1 of this kind; 0 means that
    // routine ignores the kind.
    struct Case {
        int kind;
        double store;   // GetOpenCloseStock
        double rec, iss; // GetMovementQty "REC", "ISS"
        double partyBalance;
        double partyRec, partyIss;
        // Comma-separated, split at the check below; every class not listed must give 0.
        const char* alsoIn; // further GetMovementQty classes that count it
    };
    // Reading one row: kind 128 counts -1 in the store, 1 as an issue both overall and for the
    // party, and 1 in the "DC" class.
    const Case cases[] = {
        {125, 1, 1, 0, 1, 1, 0, "GRN"},
        {128, -1, 0, 1, -1, 0, 1, "DC"},
        {85, 0, 0, 0, 0, 0, 0, ""},
        {198, 0, 0, 0, 0, 0, 0, ""},
        {223, 1, 0, 0, 0, 0, 0, ""},
        {225, 1, 0, 0, 0, 0, 0, "PUR"},
        {199, 1, 1, 0, 0, 0, 0, "GRN"},
        {200, 1, 1, 0, 1, 0, 0, ""},
        {201, -1, 0, 1, -1, 0, 0, ""},
        {209, -1, 0, 1, 0, 0, 0, ""},
        {210, -1, 0, 0, 0, 0, 0, "SAL"},
        {142, 1, 1, 0, 1, 1, 0, "SAL,SRT"},
        {91, -1, 0, 1, -1, 0, 1, "PRT"},
        {170, 1, 1, 0, 1, 1, 0, "PUR"},
    };
    const QDate on = day(2024, 6, 15);
    for (const Case& c : cases) {
        // The product id is the kind itself, so each kind has a product of its own and the checks
        // below can ask by product = kind.
        addStock(c.kind, on, {{c.kind, 1}}, party);
        addStock(c.kind, on, {{c.kind, 5}}, otherParty, cnYear, gNewId + 1); // another company's
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // failed starts true, so the check after the call proves the routine clears it.
        bool failed = true;
        EXPECT_EQ(GetOpenCloseStock(books, kFirst, kLast, c.kind, QStringLiteral("CL"), &failed), c.store);
        EXPECT_FALSE(failed);
        // "Rec" in mixed case must give the same figure as "REC".
        EXPECT_EQ(GetMovementQty(books, kFirst, kLast, c.kind, QStringLiteral("Rec")), c.rec);
        EXPECT_EQ(GetMovementQty(books, kFirst, kLast, c.kind, QStringLiteral("ISS")), c.iss);
        db::Error e;
        EXPECT_EQ(GetPartyStockBalance(books, kFirst, kLast, c.kind, QStringLiteral("CL"), party, &e),
                  c.partyBalance);
        EXPECT_FALSE(e);
        EXPECT_EQ(GetPartyStockMovement(books, kFirst, kLast, c.kind, QStringLiteral("REC"), party), c.partyRec);
        EXPECT_EQ(GetPartyStockMovement(books, kFirst, kLast, c.kind, QStringLiteral("ISS"), party), c.partyIss);
        const QStringList also = QString::fromLatin1(c.alsoIn).split(u',', Qt::SkipEmptyParts);
        // Each class is checked against alsoIn: 1 if listed, otherwise 0.
        for (const char* cls : {"PRT", "SRT", "SAL", "PUR", "DC", "GRN"})
            EXPECT_EQ(GetMovementQty(books, kFirst, kLast, c.kind, QString::fromLatin1(cls)),
                      also.contains(QLatin1String(cls)) ? 1.0 : 0.0)
                << cls;
    }

    // A class no list names is an error for the caller, not a zero.
    db::Error e;
    // Both calls return 0 and set e. "CL" is a balance class, not a movement class, so the party
    // movement routine refuses it too.
    EXPECT_EQ(GetMovementQty(books, kFirst, kLast, 125, QStringLiteral("XYZ"), &e), 0);
    EXPECT_TRUE(e);
    EXPECT_EQ(GetPartyStockMovement(books, kFirst, kLast, 125, QStringLiteral("CL"), party, &e), 0);
    EXPECT_TRUE(e);
}

// Opening 100; +10 on the first day, -3 on the second, +5 on the last; documents dated outside the
// year lie in the file too.
TEST_F(StockTest, DateBoundaries)
{
    const qint64 p = 7;
    // The two opening rows make the 100 that every figure below starts from.
    addOpening(p, 60, 1);
    addOpening(p, 40, 1); // several opening rows add up
    addStock(125, kFirst, {{p, 10}});
    addStock(128, day(2024, 4, 2), {{p, 3}});
    addStock(125, kLast, {{p, 5}});
    addStock(125, day(2024, 3, 31), {{p, 1000}}); // before the year
    addStock(125, day(2025, 4, 1), {{p, 2000}});  // after it
    addStock(125, day(2024, 7, 7), {{p + 1, 9}}); // another product

    struct Case {
        const char* cls;
        QDate from, to;
        double expected;
    };
    // OP sums the opening and the documents from the year's first day to the day before `from`; CL
    // runs to `to` inclusive. Example: OP on 2024-04-03 is 100 + 10 - 3 = 107. CL to 2025-04-30
    // adds the 2000 after the year but never the 1000 before it, giving 2112.
    const Case cases[] = {
        {"OP", kFirst, kFirst, 100},                       // the first day's documents are not before it
        {"op", day(2024, 4, 2), day(2024, 4, 2), 110},      // the first day counts from the second
        {"Op", day(2024, 4, 3), day(2024, 4, 3), 107},
        {"OP", kLast, kLast, 107},
        {"OP", day(2024, 3, 1), day(2024, 3, 1), 100},      // before the year: nothing moved yet
        {"CL", kFirst, kFirst, 110},                       // the to date's documents count
        {"Cl", kFirst, day(2024, 4, 2), 107},
        {"cl", kFirst, day(2025, 3, 30), 107},
        {"CL", kFirst, kLast, 112},
        {"CL", kFirst, day(2025, 4, 30), 2112},           // the year's first day is the only lower bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.from.toString(Qt::ISODate).toStdString() + " "
                     + c.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(GetOpenCloseStock(books, c.from, c.to, p, QString::fromLatin1(c.cls)), c.expected);
    }

    struct Move {
        const char* cls;
        QDate from, to;
        double expected;
    };
    // A movement counts only documents between from and to, whatever year they lie in. From
    // 2024-04-02 to kLast, only the +5 on kLast is a receipt, and product p + 1's 9 never counts.
    const Move moves[] = {
        {"REC", kFirst, kFirst, 10},
        {"REC", day(2024, 4, 2), kLast, 5},
        {"REC", kLast, kLast, 5},
        {"ISS", day(2024, 4, 2), day(2024, 4, 2), 3},
        {"ISS", day(2024, 4, 3), kLast, 0},
        {"REC", day(2024, 3, 31), day(2024, 3, 31), 1000}, // a movement is any period, in the year or not
    };
    for (const Move& m : moves)
        EXPECT_EQ(GetMovementQty(books, m.from, m.to, p, QString::fromLatin1(m.cls)), m.expected)
            << m.cls << " " << m.from.toString(Qt::ISODate).toStdString();

    // A product with nothing at all.
    EXPECT_EQ(GetOpenCloseStock(books, kFirst, kLast, 999, QStringLiteral("CL")), 0);
    // With no opening and no documents, each figure is 0 rather than an error.
    EXPECT_EQ(GetOpenCloseStock(books, kFirst, kLast, 999, QStringLiteral("OP")), 0);
    EXPECT_EQ(GetMovementQty(books, kFirst, kLast, 999, QStringLiteral("REC")), 0);
}

// A step that fails is reported, counts 0 and tells the caller, so that a stock check can refuse.
TEST_F(StockTest, AFailingStepIsReportedAndFlagged)
{
    // Opening 40, plus a receipt of 5.
    addOpening(2, 40, 1);
    addStock(125, day(2024, 5, 1), {{2, 5}});
    MessageCollector caught;
    bool failed = false;
    // "XX" is no class: that step counts 0, leaving only the opening of 40, and failed is set.
    EXPECT_EQ(GetOpenCloseStock(books, kFirst, kLast, 2, QStringLiteral("XX"), &failed), 40);
    EXPECT_TRUE(failed);
    // Renaming SF2 away makes the step that reads it fail, both for one product and for all.
    exec(cnYear, QStringLiteral("ALTER TABLE SF2 RENAME TO SF2Old"));
    failed = false;
    EXPECT_EQ(GetOpenCloseStock(books, kFirst, kLast, 2, QStringLiteral("CL"), &failed), 40);
    EXPECT_TRUE(failed);
    failed = false;
    GetOpenCloseStockAll(books, kFirst, kLast, QStringLiteral("CL"), &failed);
    EXPECT_TRUE(failed);
    // One message for each failing call, all plain information messages.
    ASSERT_EQ(caught.messages().size(), 3);
    EXPECT_TRUE(caught.messages()[1].text.startsWith(QStringLiteral("(Get open/close stock) no such table: SF2")))
        << caught.messages()[1].text.toStdString();
    for (const Message& b : caught.messages()) {
        EXPECT_EQ(b.title, QStringLiteral("Information message"));
        EXPECT_EQ(b.icon(), MsgInformation);
    }
}

// The set-based position gives the figures of the routine called per product.
TEST_F(StockTest, PositionOfAllProductsAgreesWithTheRoutine)
{
    // Twelve products. Those not divisible by 3 get an opening; each product gets 24 documents of
    // mixed kinds dated from kFirst - 5 to kFirst + 374, so some lie outside the year. Every
    // document also carries a 1-unit line for product p % 5 + 1.
    const int kinds[] = {125, 128, 199, 209, 223, 85, 180, 179, 83, 82, 170, 161};
    for (qint64 p = 1; p <= 12; ++p) {
        if (p % 3)
            addOpening(p, p * 10.5, 2);
        for (int i = 0; i < 24; ++i)
            addStock(kinds[(p + i) % 12], kFirst.addDays((p * 37 + i * 29) % 380 - 5), {{p, 0.5 * (i + 1)}, {p % 5 + 1, 1}});
    }
    for (const QDate& d : {kFirst, day(2024, 9, 30), kLast}) {
        for (const char* cls : {"OP", "CL"}) {
            bool failed = true;
            const QHash<qint64, double> all =
                GetOpenCloseStockAll(books, d, d, QString::fromLatin1(cls), &failed);
            EXPECT_FALSE(failed);
            // Product 13 has nothing, so the set's missing entry (0) must match the routine's 0.
            for (qint64 p = 1; p <= 13; ++p)
                EXPECT_DOUBLE_EQ(all.value(p), GetOpenCloseStock(books, d, d, p, QString::fromLatin1(cls)))
                    << cls << " " << d.toString(Qt::ISODate).toStdString() << " product " << p;
        }
    }
}

// The set-based figures read the lines alone: a line whose header was deleted, and the lines of
// another company or year, count nowhere, as when the lines were joined to their headers.
TEST_F(StockTest, LinesWithoutTheirHeaderOrOfAnotherYearCountInNoSetBasedFigure)
{
    // Expected CL on kLast: product 1 has 5 + 4 - 1.5 = 7.5 and product 2 has 3. The 100s lose
    // their header, and the 1000s belong to another company or another year.
    addOpening(1, 5, 2);
    addStock(125, day(2024, 5, 1), {{1, 4}, {2, 3}});
    addStock(128, day(2024, 6, 1), {{1, 1.5}});
    // addStock returns the header id; the delete below removes only that header from SF1 and
    // leaves its lines.
    const qint64 gone = addStock(125, day(2024, 5, 2), {{1, 100}, {2, 100}});
    addStock(125, day(2024, 5, 3), {{1, 1000}}, 0, {}, gNewId + 1, gOldId);
    addStock(125, day(2024, 5, 4), {{2, 1000}}, 0, {}, gNewId, gOldId + 1);
    exec(cnYear, QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {gone});
    for (const char* cls : {"OP", "CL"}) {
        bool failed = true;
        const QHash<qint64, double> all = GetOpenCloseStockAll(books, kLast, kLast, QString::fromLatin1(cls), &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(all.value(1), GetOpenCloseStock(books, kLast, kLast, 1, QString::fromLatin1(cls))) << cls;
        EXPECT_EQ(all.value(2), GetOpenCloseStock(books, kLast, kLast, 2, QString::fromLatin1(cls))) << cls;
    }
    bool failed = true;
    // An exact match: products 1 and 2 only, 7.5 and 3.
    EXPECT_EQ(GetOpenCloseStockAll(books, kLast, kLast, QStringLiteral("CL"), &failed), (QHash<qint64, double>{{1, 7.5}, {2, 3}}));
    db::Error e;
    // Receipts over the year: product 1 gets 4 and product 2 gets 3; the orphaned and foreign
    // lines add nothing.
    EXPECT_EQ(GetMovementQtyAll(books, kFirst, kLast, QStringLiteral("REC"), &e), (QHash<qint64, double>{{1, 4}, {2, 3}}));
    EXPECT_FALSE(e);
}

// A figure as one query (the form a report joins into its own statements) gives each product the
// grouped routine's figure to the last bit, and the same products.
TEST_F(StockTest, TheFiguresAsOneQueryAreTheGroupedRoutines)
{
    // Like the position test, with party openings in OpStkPrty for p not divisible by 4 and every
    // odd document on the party. Quantities are multiples of 0.1, which binary cannot hold
    // exactly, so equal results need equal arithmetic.
    const int kinds[] = {125, 128, 199, 209, 223, 85, 180, 179, 83, 82, 170, 161};
    const qint64 party = 501;
    for (qint64 p = 1; p <= 12; ++p) {
        if (p % 3)
            addOpening(p, p * 10.1, 2);
        if (p % 4)
            exec(cnYear, QStringLiteral("INSERT INTO OpStkPrty (NewId, OldId, ActId, PrdId, Qty) VALUES (?, ?, ?, ?, ?)"),
                 {gNewId, gOldId, party, p, p * 0.7});
        for (int i = 0; i < 24; ++i)
            addStock(kinds[(p + i) % 12], kFirst.addDays((p * 37 + i * 29) % 380 - 5), {{p, 0.1 * (i + 1)}, {p % 5 + 1, 0.3}},
                     i % 2 ? party : 0);
    }
    // q.sql fills params with the values to bind and returns the statement. Each row gives the
    // product id in column 0 and its figure in column 1.
    const auto asQuery = [&](const StockFigureQuery& q) {
        EXPECT_FALSE(q.error);
        db::Params params;
        const QString sql = q.sql(params);
        QHash<qint64, double> figures;
        for (const db::Row& r : cnYear.all(sql, params))
            figures.insert(r.value(0).toLongLong(), r.value(1).toDouble());
        return figures;
    };
    // Both must name the same products, and each figure must match exactly.
    const auto same = [](const QHash<qint64, double>& routine, const QHash<qint64, double>& query) {
        EXPECT_EQ(QSet<qint64>(routine.keyBegin(), routine.keyEnd()), QSet<qint64>(query.keyBegin(), query.keyEnd()));
        for (auto it = routine.cbegin(); it != routine.cend(); ++it)
            EXPECT_EQ(query.value(it.key()), it.value()) << "product " << it.key();
    };
    for (const QDate& d : {kFirst, day(2024, 9, 30), kLast}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        for (const QString cls : {QStringLiteral("OP"), QStringLiteral("CL")}) {
            same(GetOpenCloseStockAll(books, d, d, cls), asQuery(OpenCloseStockQuery(books, d, d, cls)));
            same(GetPartyStockBalanceAll(books, d, d, cls, party), asQuery(PartyStockBalanceQuery(books, d, d, cls, party)));
        }
        for (const QString cls : {QStringLiteral("REC"), QStringLiteral("ISS")}) {
            // Movements run from the year's first day to d.
            same(GetMovementQtyAll(books, kFirst, d, cls), asQuery(MovementQtyQuery(books, kFirst, d, cls)));
            same(GetPartyStockMovementAll(books, kFirst, d, cls, party),
                 asQuery(PartyStockMovementQuery(books, kFirst, d, cls, party)));
        }
    }
    // An unknown class sets the query's error.
    EXPECT_TRUE(PartyStockBalanceQuery(books, kFirst, kLast, QStringLiteral("XX"), party).error);
}

TEST_F(StockTest, QuantityByTypeCodes)
{
    // The quantities are powers of two, so a total shows which documents counted. For example, 11
    // = 1 + 2 + 8 is both MRNS documents plus EXST.
    const qint64 p = 3;
    addStock(125, day(2024, 5, 1), {{p, 1}});   // MRNS
    addStock(199, day(2024, 5, 2), {{p, 2}});   // MRNS
    addStock(180, day(2024, 5, 3), {{p, 4}});   // RPRD
    addStock(83, day(2024, 5, 4), {{p, 8}});    // EXST
    addStock(52, day(2024, 5, 4), {{p, 16}});   // excess kind without a definition row
    addStock(161, day(2024, 5, 5), {{p, 32}});  // SALE
    addStock(82, day(2024, 5, 6), {{p, 64}});   // SHST
    addStock(125, day(2024, 6, 1), {{p, 128}}); // outside the period below
    const QDate from = day(2024, 5, 1), to = day(2024, 5, 31);
    struct Case {
        const char* cls;
        const char* list;
        double expected;
    };
    // The list is quoted codes, compared ignoring case and blanks. An empty list, or one naming no
    // kind, falls back to the class's own kinds: PDN gives 4, and EXC gives 8 + 16 = 24. ISS has
    // no fallback.
    const Case cases[] = {
        {"PDN", "'MRNS'", 3},
        {"Rec", " 'mrns' , 'EXST'", 11},
        {"ISS", "'SALE'", 32},
        {"PDN", "", 4},
        {"EXC", "", 24},
        {"SHT", "", 64},
        {"ISS", "", 0},
        {"exc", "", 0},            // the fallback classes are exact case
        {"PDN", "'NONE'", 4},      // a list naming no kind falls back
        {"PDN", "'X'') OR (''1''=''1'", 4}, // codes are values, never SQL
    };
    for (const Case& c : cases) {
        db::Error e;
        EXPECT_EQ(GetQtyByDocTypes(books, from, to, p, QString::fromLatin1(c.cls),
                                   QString::fromLatin1(c.list), &e),
                  c.expected)
            << c.cls << " " << c.list;
        // None of the cases is an error.
        EXPECT_FALSE(e);
    }
}

TEST_F(StockTest, PhysicalStockCountsTheToDateOnly)
{
    // Inserts one physical count row for product 4.
    auto count = [&](int newId, int kind, const QDate& d, double qty) {
        exec(cnYear, QStringLiteral("INSERT INTO PhysStk (NewID, OldID, DocId, DocDate, PrdId, Qty) VALUES (?, ?, ?, ?, 4, ?)"),
             {newId, gOldId, kind, text::toIso(d), qty});
    };
    count(gNewId, 198, day(2024, 8, 1), 5);
    count(gNewId, 198, day(2024, 8, 1), 2);
    count(gNewId, 198, day(2024, 7, 31), 100);
    count(gNewId, 197, day(2024, 8, 1), 1000);
    count(gNewId + 1, 198, day(2024, 8, 1), 1000);
    // Only rows of kind 198 in the books' company, dated the to date, count: 5 + 2 = 7.
    EXPECT_EQ(GetPhysicalStock(books, kFirst, day(2024, 8, 1), 4, QStringLiteral("PH")), 7);
    // Nothing is dated 2024-08-02, and the from date does not pull in 08-01.
    EXPECT_EQ(GetPhysicalStock(books, day(2024, 8, 1), day(2024, 8, 2), 4, QStringLiteral("PH")), 0);
}

TEST_F(StockTest, PartyStockKeepsToItsParty)
{
    // The party opens with 20. Kind 130 sends out 5 and kind 126 brings back 2, so OP on 04-02 is
    // 20 - 5 = 15 and CL to 06-01 is 15 + 2 = 17. The store's 1000 and the other party's 300 and
    // 70 never count.
    const qint64 p = 11, party = 40, other = 41;
    addPartyOpening(party, p, 20);
    addPartyOpening(other, p, 300);
    addOpening(p, 1000, 1); // the store's opening is not the party's
    addStock(130, kFirst, {{p, 5}}, party);       // sent to the party for processing
    addStock(126, day(2024, 6, 1), {{p, 2}}, party); // part of it back
    addStock(130, day(2024, 6, 1), {{p, 70}}, other);
    struct Case {
        const char* cls;
        QDate from, to;
        double expected;
    };
    const Case cases[] = {
        {"OP", kFirst, kFirst, 20},
        {"OP", day(2024, 4, 2), day(2024, 4, 2), 15},
        {"CL", kFirst, kFirst, 15},
        {"CL", kFirst, day(2024, 5, 31), 15},
        {"cl", kFirst, day(2024, 6, 1), 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPartyStockBalance(books, c.from, c.to, p, QString::fromLatin1(c.cls), party), c.expected)
            << c.cls << " " << c.to.toString(Qt::ISODate).toStdString();
    // The one issue of 5 sent to the party.
    EXPECT_EQ(GetPartyStockMovement(books, kFirst, kLast, p, QStringLiteral("ISS"), party), 5);
    EXPECT_EQ(GetPartyStockMovement(books, day(2024, 6, 1), kLast, p, QStringLiteral("rec"), party), 2);
    // The receipt of 2 is dated 06-01, before this period.
    EXPECT_EQ(GetPartyStockMovement(books, day(2024, 6, 2), kLast, p, QStringLiteral("REC"), party), 0);
}

// A source line of 10 units offered in 2024-25, drawn 4 units in its own year and 3 in the next
// year's file (where the offer was carried forward).
class PendingLinkTest : public StockFixture {
protected:
    // addYear creates the next year's file and returns its OldId, which is positive on success.
    // The new file is opened by the name OldMst records for it.
    void SetUp() override
    {
        StockFixture::SetUp();
        QString error;
        m_nextOldId = setup::addYear(m_dir, gNewId, day(2025, 4, 1), day(2026, 3, 31), &error);
        ASSERT_GT(m_nextOldId, 0) << error.toStdString();
        m_next = open(cnSys.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE OldId = ?"), {m_nextOldId}).toString());

        offer(cnYear, 1, 10);
        draw(cnYear, day(2024, 9, 1), 4);
        draw(cnYear, day(2024, 7, 1), 50); // dated before the source: not against it
        offer(m_next, 1, 10);              // carried forward, same year of the source
        draw(m_next, day(2025, 5, 1), 3);
    }
    // Writes one offer header with fixed link fields and the prefix ' dc ', padded and lower case.
    // Its two lines are product 5 with qty and product 6 with 99; id + 100 keeps the line ids
    // apart.
    void offer(const db::Connection& cn, qint64 id, double qty)
    {
        exec(cn, QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, "
                                "DocNo, DocDate, ActId) VALUES (?, ?, ?, 3, '1', 77, 128, ' dc ', 12, '2024-08-01', 900)"),
             {id, gNewId, gOldId});
        exec(cn, QStringLiteral("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, PrdId, Qty) VALUES (?, ?, 5, ?)"), {id, id, qty});
        exec(cn, QStringLiteral("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, PrdId, Qty) VALUES (?, ?, 6, 99)"), {id + 100, id});
    }
    // Writes one draw of qty of product 5 under the same link fields, keyed by the next free
    // LnkTrn1Id.
    void draw(const db::Connection& cn, const QDate& date, double qty)
    {
        const qint64 head = nextKey(cn, QStringLiteral("LnkTrn1"), QStringLiteral("LnkTrn1Id"));
        exec(cn, QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, DocDate) VALUES (?, ?, ?, ?)"),
             {head, gNewId, gOldId, text::toIso(date)});
        exec(cn, QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (?, ?, 3, '1', 77)"),
             {head, head});
        exec(cn, QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, ?, ?, 5, ?)"),
             {head, head, head, qty});
    }
    // The fixed arguments match what offer writes, so only prefix, date and product vary between
    // calls.
    double pending(const QString& pref, const QDate& date, qint64 prd, db::Error* e)
    {
        return GetPendingLinkQty(books, 3, gNewId, gOldId, QStringLiteral("1"), 128, pref, 12, date, 900, prd, e);
    }
    int m_nextOldId = 0;
    db::Connection m_next;
};

TEST_F(PendingLinkTest, OfferedLessDrawnAcrossTheYearFiles)
{
    db::Error e;
    // 10 offered, counted once although it lies in both files, less 4 and 3, gives 3.
    EXPECT_EQ(pending(QStringLiteral("DC"), day(2024, 8, 1), 5, &e), 3);
    EXPECT_FALSE(e);
    EXPECT_EQ(pending(QStringLiteral("dc  "), day(2024, 12, 1), 5, &e), 3); // prefix trimmed, any case
    EXPECT_EQ(pending(QStringLiteral("DC"), day(2024, 7, 31), 5, &e), 0);   // the offer is later than the date
    EXPECT_EQ(pending(QStringLiteral("XX"), day(2024, 8, 1), 5, &e), 0);
    // Product 6 was never drawn, so its 99 is pending, again counted once.
    EXPECT_EQ(pending(QStringLiteral("DC"), day(2024, 8, 1), 6, &e), 99);
    EXPECT_FALSE(e);
}

TEST_F(PendingLinkTest, AnAccentedPrefixMatchesInEitherCase)
{
    for (const db::Connection* cn : {&cnYear, &m_next})
        exec(*cn, QStringLiteral("UPDATE LnkNew1 SET DocPref = ?"), {QStringLiteral(" é/ß ")});
    db::Error e;
    // The match ignores case in a way that treats ß and SS alike, but accents still matter: "E/SS"
    // finds nothing.
    for (const QString& typed : {QStringLiteral("é/ß"), QStringLiteral("É/SS "), QStringLiteral("É/ß")})
        EXPECT_EQ(pending(typed, day(2024, 12, 1), 5, &e), 3) << typed.toStdString();
    EXPECT_EQ(pending(QStringLiteral("E/SS"), day(2024, 12, 1), 5, &e), 0);
    EXPECT_FALSE(e);
}

TEST_F(PendingLinkTest, AYearFileThatCannotBeReadIsAnError)
{
    const QString next = cnSys.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE OldId = ?"), {m_nextOldId}).toString();
    // A missing file, a ../ path and the real file's absolute path are all errors, so only the
    // bare name as stored is read.
    for (const QString& name : {QStringLiteral("missing.sdb"), QStringLiteral("../") + next, QDir(m_dir).filePath(next)}) {
        exec(cnSys, QStringLiteral("UPDATE OldMst SET dbName = ? WHERE OldId = ?"), {name, m_nextOldId});
        db::Error e;
        // An unreadable year file gives 0 with e set, not a partial figure.
        EXPECT_EQ(pending(QStringLiteral("DC"), day(2024, 8, 1), 5, &e), 0) << name.toStdString();
        EXPECT_TRUE(e) << name.toStdString();
    }
}

TEST(StockKinds, QuotedCodes)
{
    // Codes are split on commas, trimmed, unquoted and upper-cased; empty entries such as ",," and
    // '' are dropped, and a null string gives an empty list.
    EXPECT_EQ(ParseQuotedCodes(QStringLiteral("'DLCH','SALE', 'prrt' ,,'' ")),
              (QStringList{QStringLiteral("DLCH"), QStringLiteral("SALE"), QStringLiteral("PRRT")}));
    EXPECT_TRUE(ParseQuotedCodes(QString()).isEmpty());
}

} // namespace
