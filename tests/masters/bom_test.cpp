// Each reader of the bills of materials picks its bill by its own rule, over one table of bills;
// the quantities, the unit system and the pick list read them as they are.

#include "masters/bom.h"
#include "support/fixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

constexpr qint64 kGear = 900;  // bills 1 to 5
constexpr qint64 kShaft = 910; // two bills of one date

class BomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s = new testsupport::Installation;
        ASSERT_TRUE(s->ok()) << s->error().toStdString();
        struct Head { int id; int newId; int loc; const char* date; qint64 output; double opQty; };
        const Head heads[] = {
            {1, 1, 0, "2024-04-01", kGear, 2}, {2, 1, 0, "2024-06-01", kGear, 1},
            {3, 1, 0, "2024-07-01", kGear, 1}, // no lines
            {4, 1, 5, "2024-05-01", kGear, 1}, // another location
            {5, 1, 0, "2024-04-01", kGear, 4}, // same date as 1, stored later
            {7, 1, 0, "2024-05-01", kShaft, 1}, {8, 1, 0, "2024-05-01", kShaft, 1},
        };
        for (const Head& h : heads)
            s->masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                            "VALUES (?, ?, ?, 'BM', ?, ?, ?, ?, 1)",
                            {h.id, h.newId, h.loc, h.id, QString::fromLatin1(h.date), h.output, h.opQty});
        struct Line { int bom; int sr; qint64 input; double qty; };
        const Line lines[] = {{1, 2, 902, 1}, {1, 1, 901, 2}, {2, 1, 901, 3}, {4, 1, 903, 1},
                              {5, 1, 904, 8}, {7, 1, 905, 1}, {8, 1, 906, 1}};
        for (const Line& l : lines)
            s->masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, ?, 1, 2.5)",
                            {l.bom, l.sr, l.input, l.qty});
    }
    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }
    static testsupport::Installation* s;
};
testsupport::Installation* BomTest::s = nullptr;

TEST_F(BomTest, EachReaderPicksItsOwnBill)
{
    const db::Connection& m = s->masters;
    struct Case {
        const char* reader;
        std::function<Bom()> read;
        qint64 bom1Id;
    };
    const QDate may15(2024, 5, 15), jun15(2024, 6, 15), jul15(2024, 7, 15);
    const Case cases[] = {
        // A receipt's work-in-process lines: the newest of any date, even without lines; ties to the later key.
        {"newest", [&] { return NewestBom(m, 1, kGear); }, 3},
        {"newest, same date", [&] { return NewestBom(m, 1, kShaft); }, 8},
        {"newest, other company", [&] { return NewestBom(m, 2, kGear); }, 0},
        // A receipt's automatic issue: on or before the day, this location, with lines; ties to the first stored.
        {"latest with lines, 15 May", [&] { return LatestBomWithLines(m, 1, 0, kGear, may15); }, 1},
        {"latest with lines, 15 Jun", [&] { return LatestBomWithLines(m, 1, 0, kGear, jun15); }, 2},
        {"latest with lines, 15 Jul", [&] { return LatestBomWithLines(m, 1, 0, kGear, jul15); }, 2},
        {"latest with lines, location 5", [&] { return LatestBomWithLines(m, 1, 5, kGear, jul15); }, 4},
        {"latest with lines, before any", [&] { return LatestBomWithLines(m, 1, 0, kGear, {2024, 3, 31}); }, 0},
        {"latest with lines, same date", [&] { return LatestBomWithLines(m, 1, 0, kShaft, may15); }, 7},
        // Deeper levels of an explosion: any date, this location, with lines.
        {"any with lines", [&] { return AnyBomWithLines(m, 1, 0, kGear); }, 1},
        {"any with lines, location 5", [&] { return AnyBomWithLines(m, 1, 5, kGear); }, 4},
        // Material requirement: on or before the day, this company, any location, lines or not.
        {"latest up to 15 May", [&] { return LatestBomUpTo(m, 1, kGear, may15); }, 4},
        {"latest up to 15 Jul", [&] { return LatestBomUpTo(m, 1, kGear, jul15); }, 3},
        {"latest up to 15 Jul, other company", [&] { return LatestBomUpTo(m, 2, kGear, jul15); }, 0},
        // Reconciliation: the latest of this location that takes the input.
        {"latest with input 901, 15 May", [&] { return LatestBomWithInput(m, 1, 0, 901, kGear, may15); }, 1},
        {"latest with input 901, 15 Jul", [&] { return LatestBomWithInput(m, 1, 0, 901, kGear, jul15); }, 2},
        {"latest with input 903", [&] { return LatestBomWithInput(m, 1, 0, 903, kGear, jul15); }, 0},
        // A bill by its key.
        {"by key", [&] { return BomById(m, 5); }, 5},
        {"by missing key", [&] { return BomById(m, 6); }, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read().bom1Id, c.bom1Id) << c.reader;
    }
}

TEST_F(BomTest, ReportsCountEveryBillUpToTheDayAndTheInputsOfTheirLocation)
{
    const auto ids = [](const QList<Bom>& boms) {
        QList<qint64> out;
        for (const Bom& b : boms)
            out << b.bom1Id;
        return out;
    };
    EXPECT_EQ(ids(BomsUpTo(s->masters, kGear, {2024, 5, 31})), (QList<qint64>{1, 5, 4}));
    EXPECT_EQ(ids(BomsUpTo(s->masters, kGear, {2024, 6, 1})), (QList<qint64>{1, 5, 4, 2}));
    EXPECT_EQ(BomInputsUpTo(s->masters, 1, 0, {kGear, kShaft}, {2024, 5, 31}), (QList<qint64>{901, 902, 904, 905, 906}));
    EXPECT_EQ(BomInputsUpTo(s->masters, 1, 5, {kGear}, {2024, 5, 31}), (QList<qint64>{903}));
}

TEST_F(BomTest, ABillReadsWithItsLinesInOrderAndScalesToTheQuantityMade)
{
    const Bom b = BomById(s->masters, 1);
    EXPECT_EQ(b.number(), QStringLiteral("BM1"));
    EXPECT_EQ(b.docDate, QDate(2024, 4, 1));
    ASSERT_EQ(b.lines.size(), 2);
    EXPECT_EQ(b.lines[0].prdId, 901);
    EXPECT_EQ(b.lines[1].prdId, 902);
    // 2 units of output take 2 of 901: 5 units take 5.
    EXPECT_EQ(ScaledInputQty(5, b.lines[0], b), 5.0);
    EXPECT_EQ(ScaledInputQty(5, b.lines[1], b), 2.5);
    Bom none = b;
    none.opQty = 0;
    EXPECT_FALSE(ScaledInputQty(5, b.lines[0], none).has_value());

    const Bom withInput = LatestBomWithInput(s->masters, 1, 0, 902, kGear, {2024, 5, 1});
    ASSERT_EQ(withInput.lines.size(), 1);
    EXPECT_EQ(withInput.lines[0].qty, 1);
}

// The demo firm's bills: a gear box whose worm shaft has a bill of its own, and a coupling revised
// in the third month of the year.
TEST(DemoBoms, ABillRevisedDuringTheYearAppliesFromItsDate)
{
    testsupport::Installation d({.demo = true});
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    constexpr qint64 kGearBox = 29, kWormShaft = 31, kCoupling = 33;
    const QDate first = d.yearFrom();
    const Bom before = LatestBomWithLines(d.masters, d.newId(), 0, kCoupling, first.addMonths(2).addDays(-1));
    const Bom after = LatestBomWithLines(d.masters, d.newId(), 0, kCoupling, first.addMonths(2));
    ASSERT_TRUE(before.found());
    ASSERT_TRUE(after.found());
    EXPECT_NE(before.bom1Id, after.bom1Id);
    EXPECT_EQ(NewestBom(d.masters, d.newId(), kCoupling).bom1Id, after.bom1Id);

    const Bom gearBox = LatestBomWithLines(d.masters, d.newId(), 0, kGearBox, first);
    ASSERT_TRUE(gearBox.found());
    const bool takesShaft = std::any_of(gearBox.lines.begin(), gearBox.lines.end(),
                                        [&](const BomLine& l) { return l.prdId == kWormShaft; });
    EXPECT_TRUE(takesShaft);
    EXPECT_TRUE(AnyBomWithLines(d.masters, d.newId(), 0, kWormShaft).found());
}

// A bill's output quantity, an input's quantity in it, and a failed read told from a missing row.
TEST(BomQuantities, OutputAndInputQuantitiesWithAFailureNeverZero)
{
    testsupport::Installation s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    s.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, OPPrdId, OpQty) VALUES (900, ?, 1, 4)"), {s.newId()});
    s.masters.exec(QStringLiteral("INSERT INTO BOM2 (BOM2Id, BOM1Id, IPPrdId, IPQty) VALUES (900, 900, 5, 2.5)"));
    EXPECT_EQ(GetBomQty(s.books(), 900, 0, 1).toDouble(), 4.0);
    EXPECT_EQ(GetBomQty(s.books(), 900, 5, 2).toDouble(), 2.5);
    EXPECT_EQ(GetBomQty(s.books(), 900, 6, 2).toDouble(), 0.0);
    EXPECT_EQ(GetBomQty(s.books(), 901, 0, 1).toDouble(), 0.0);
    bool failed = true;
    EXPECT_FALSE(GetBomQty(s.books(), 900, 5, 3, &failed).isValid());
    EXPECT_FALSE(failed);
    s.masters.exec(QStringLiteral("DROP TABLE BOM2"));
    EXPECT_FALSE(GetBomQty(s.books(), 900, 5, 2, &failed).isValid());
    EXPECT_TRUE(failed);
}

// The unit system is the first character of BOM1Ext2 when it is "1" or "2"; a failed read says so.
TEST(BomUnitSystem, TheFirstCharacterOfTheBillsWordWhenItNamesAUnit)
{
    testsupport::Installation s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, OPPrdId, OpQty, BOM1Ext2) VALUES "
                   "(1, 1, 9, 1, '1'), (2, 1, 9, 1, '21'), (3, 1, 9, 1, '3'), (4, 1, 9, 1, ''), (5, 1, 9, 1, NULL)");
    const struct {
        qint64 bom1Id;
        const char* system;
    } cases[] = {{1, "1"}, {2, "2"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {0, ""}};
    for (const auto& c : cases) {
        db::Error e;
        EXPECT_EQ(BillUnitSystem(s.masters, c.bom1Id, &e), QString::fromLatin1(c.system)) << c.bom1Id;
        EXPECT_FALSE(e) << c.bom1Id;
    }
    s.masters.exec("DROP TABLE BOM1");
    db::Error e;
    EXPECT_EQ(BillUnitSystem(s.masters, 2, &e), QString());
    EXPECT_TRUE(e);
}

// The pick list: the company's bills in order of entry, numbered as shown, with the output's name.
TEST(BomPickList, TheCompanysBillsInOrderOfEntryWithTheOutputsName)
{
    testsupport::Installation s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (501, 1, 'BOLT M8', 'B1')");
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, DocPref, DocNo, DocDate, OPPrdId) VALUES "
                   "(2, 1, 'BM', 7, '2024-04-02', 501), (1, 1, '', 3, '2024-05-01', 777), (3, 2, 'X', 1, '2024-04-02', 501)");
    const QList<BillForPick> bills = BillsForPick(s.masters, 1);
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0], (BillForPick{"  3", QDate(2024, 5, 1), "", 1}));
    EXPECT_EQ(bills[1], (BillForPick{"BM  7", QDate(2024, 4, 2), "BOLT M8", 2}));
    EXPECT_TRUE(BillsForPick(s.masters, 3).isEmpty());
}

} // namespace
