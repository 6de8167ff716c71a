// Shortage and excess documents: the rows they write, their numbers, edits and deletes, the stock
// they move, and what a failure or another workstation leaves behind.

#include "adjustments/openingstockfixture.h"
#include "adjustments/stockadjustment.h"
#include "core/stock.h"
#include "documents/store/lookups.h"
#include "documents/store/storefixture.h"
#include "support/workstations.h"

namespace {

const QDate kDay(2024, 6, 10);

StockEntryLine line(qint64 prd, double qty, qint64 unit, double rate)
{
    StockEntryLine l;
    l.productId = prd;
    l.qty = qty;
    l.unitId = unit;
    l.rate = rate;
    return l;
}

StockAdjustment adjustment(int docId, const QString& prefix, qint64 number, QList<StockEntryLine> lines,
                           const QDate& date = kDay)
{
    StockAdjustment d;
    d.docId = docId;
    d.prefix = prefix;
    d.docNo = number;
    d.date = date;
    d.lines = std::move(lines);
    return d;
}

class StockAdjustmentTest : public OpeningStockFixture {
protected:
    SaveResult save(StockAdjustment& d)
    {
        return SaveInTransaction(s().year, d, [&](StockAdjustment& a) { return SaveStockAdjustment(a, books()); },
                                 QStringLiteral("(Saving) "));
    }
    SaveResult remove(const StockAdjustment& d)
    {
        return SaveInTransaction(s().year, [&] { return DeleteStockAdjustment(d, books()); }, QStringLiteral("(Deleting) "));
    }
    StockAdjustment load(int docId, qint64 id)
    {
        StockAdjustment d;
        EXPECT_TRUE(LoadAdjustment(books(), docId, id, d));
        return d;
    }
    static QString joined(const db::Row& r)
    {
        QStringList f;
        for (int i = 0; i < r.count(); ++i)
            f << r.value(i).toString();
        return f.join(u'|');
    }
    // Every stock header and line of the year file.
    QStringList rows()
    {
        QStringList out;
        for (const db::Row& r : s().year.all("SELECT SF1Id, DocPrefix, DocNo, NewID, OldId, LocId, GdnId, SManId, DocId, "
                                              "DocDate, PartyId, SttsId, LinkId, UserId, CostId, SF1Ext FROM SF1 ORDER BY SF1Id"))
            out << QStringLiteral("SF1 ") + joined(r);
        for (const db::Row& r : s().year.all("SELECT SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate, SF2Ext, BatchSize FROM SF2 "
                                              "ORDER BY SF2Id"))
            out << QStringLiteral("SF2 ") + joined(r);
        return out;
    }
    double closing(qint64 prd) { return GetOpenCloseStock(books(), kDay, kDay, prd, QStringLiteral("CL")); }

    MessageCollector messages;
};

TEST_F(StockAdjustmentTest, ShortageIssuesAndExcessReceivesWritingOnlyTheStockHeaderAndLines)
{
    s().year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (1, 1, 101, 10), (1, 1, 102, 5)");
    StockAdjustment shortage = adjustment(kShortageKind, QStringLiteral("sh "), 1, {line(101, 3, 1, 12.5), line(102, 0.5, 2, 0)});
    ASSERT_TRUE(save(shortage).saved());
    StockAdjustment excess = adjustment(kExcessKind, QStringLiteral("EX"), 1, {line(101, 2, 1, 4)});
    ASSERT_TRUE(save(excess).saved());
    EXPECT_EQ(closing(101), 10 - 3 + 2);
    EXPECT_EQ(closing(102), 4.5);
    const QString user = QString::number(books().userId);
    EXPECT_EQ(rows(), (QStringList{
                          "SF1 1|sh |1|1|1|0|0|0|82|2024-06-10|0|0|0|" + user + "|0| ",
                          "SF1 2|EX|1|1|1|0|0|0|83|2024-06-10|0|0|0|" + user + "|0| ",
                          "SF2 1|1|1|101|3|1|12.5| |0",
                          "SF2 2|1|2|102|0.5|2|0| |0",
                          "SF2 3|2|1|101|2|1|4| |0",
                      }));
    // Nothing else: no document row, no weighted-average ledger.
    for (const char* table : {"SP", "SPDet", "WTRate", "MdlsDefM", "LnkTrn1"})
        EXPECT_EQ(s().year.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
}

// A damaged year may hold a number that is no whole number of a series (a blob, a text, a real,
// one past 32 bits): the series' next number counts none of them.
TEST_F(StockAdjustmentTest, TheNextNumberCountsOnlyWholeNumbersOfASeries)
{
    StockAdjustment a = adjustment(kShortageKind, QStringLiteral("SA"), 804, {line(101, 1, 1, 0)});
    ASSERT_TRUE(save(a).saved());
    for (const char* value : {"CAST('1e400' AS BLOB)", "'99999999999x'", "'99999999999'", "1e15", "2147483648"}) {
        SCOPED_TRACE(value);
        StockAdjustment damaged = adjustment(kShortageKind, QStringLiteral("SA"), 1, {line(101, 1, 1, 0)});
        ASSERT_TRUE(save(damaged).saved());
        db::Error e;
        s().year.exec(QStringLiteral("UPDATE SF1 SET DocNo = %1 WHERE SF1Id = ?").arg(QLatin1String(value)), {damaged.sf1Id}, &e);
        ASSERT_FALSE(e);
        EXPECT_EQ(NextAdjustmentNo(books(), kShortageKind, QStringLiteral("SA")), 805);
    }
}

// A stock document's series and an adjustment's read a stored number one way: a whole number from
// 1 to 2^31 - 1 as SQLite stores it. A real inside the range, a text, a blob or a number outside
// it counts none; a text or real that is whole is stored as that integer and counts.
TEST_F(StockAdjustmentTest, EveryNextNumberReadsAStoredNumberOneWay)
{
    const struct {
        const char* stored; // beside a 7 of the same series
        qint64 next;
    } cases[] = {
        {"900.5", 8},        {"2147483646.5", 8}, {"'abc'", 8}, {"CAST('900' AS BLOB)", 8}, {"3000000000", 8},
        {"-3", 8},           {"12", 13},          {"'12'", 13}, {"12.0", 13},                {"2147483647", 2147483648},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString prefix = QStringLiteral("p%1 ").arg(++n);
        for (const char* number : {"7", c.stored}) {
            db::Error e;
            s().year.exec(QStringLiteral("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocPrefix, DocNo) "
                                         "SELECT COALESCE(MAX(SF1Id), 0) + 1, 1, 1, ?, ?, %1 FROM SF1")
                              .arg(QLatin1String(number)),
                          {kShortageKind, prefix}, &e);
            ASSERT_FALSE(e) << e.description.toStdString();
            s().year.exec(QStringLiteral("INSERT INTO SP (SPId, NewID, OldId, DocId, DocPref, DocPrefKey, DocNo) "
                                         "SELECT COALESCE(MAX(SPId), 0) + 1, 1, 1, 166, ?, ?, %1 FROM SP")
                              .arg(QLatin1String(number)),
                          {prefix, DocPrefixKey(prefix)}, &e);
            ASSERT_FALSE(e) << e.description.toStdString();
        }
        EXPECT_EQ(NextAdjustmentNo(books(), kShortageKind, prefix), c.next);
        EXPECT_EQ(NextDocNo(s().year, 1, 1, 166, prefix), c.next);
        EXPECT_EQ(NextDocNo(s().year, 1, 1, {166, 127}, 166, prefix), c.next);
    }
}

// A new document's number lies from 1 to 2^31 - 1, the range a merge reads: one outside it, typed
// or the next of a full series, is refused inside the save at the number box and nothing is written.
TEST_F(StockAdjustmentTest, ANumberOutsideTheSeriesRangeIsRefused)
{
    StockAdjustment largest = adjustment(kShortageKind, QStringLiteral("RP"), 2147483647, {line(101, 1, 1, 0)});
    ASSERT_TRUE(save(largest).saved());
    EXPECT_EQ(largest.docNo, 2147483647);
    EXPECT_EQ(s().year.scalar("SELECT DocNo FROM SF1 WHERE SF1Id = ?", {largest.sf1Id}).toLongLong(), 2147483647);
    // Another series holding 5 and, damaged, a number past the range.
    StockAdjustment five = adjustment(kShortageKind, QStringLiteral("X"), 5, {line(101, 1, 1, 0)});
    StockAdjustment damaged = adjustment(kShortageKind, QStringLiteral("X"), 6, {line(101, 1, 1, 0)});
    ASSERT_TRUE(save(five).saved());
    ASSERT_TRUE(save(damaged).saved());
    s().year.exec("UPDATE SF1 SET DocNo = 3000000000 WHERE SF1Id = ?", {damaged.sf1Id});
    const QStringList before = rows();
    const QString past = QStringLiteral("Document number can not be more than 2147483647.");
    const struct {
        qint64 number;
        const char* prefix;
        QString message;
    } cases[] = {
        {3000000000, "X", past}, // refused as typed, though the series' next is free
        {2147483648, "X", past},
        {2147483647, "rp", past}, // taken: the series' next is past the range
        {0, "X", QStringLiteral("Please enter the document number.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        StockAdjustment d = adjustment(kShortageKind, QString::fromLatin1(c.prefix), c.number, {line(101, 1, 1, 0)});
        messages.clear();
        const SaveResult r = save(d);
        EXPECT_EQ(r.outcome, SaveResult::Refused);
        EXPECT_EQ(r.field, QStringLiteral("TxtDocNo"));
        EXPECT_EQ(messages.messages(), (QList<Message>{{c.message, MsgInformation, QStringLiteral("Validation message")}}));
        EXPECT_EQ(d.sf1Id, 0);
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(StockAdjustmentTest, NumbersRunPerKindAndPrefixFoldedAndTheTakenNumberMovesOn)
{
    StockAdjustment a = adjustment(kShortageKind, QStringLiteral("SA"), 1, {line(101, 1, 1, 0)});
    StockAdjustment b = adjustment(kShortageKind, QStringLiteral("SA"), 5, {line(101, 1, 1, 0)});
    ASSERT_TRUE(save(a).saved());
    ASSERT_TRUE(save(b).saved());
    struct Case {
        int kind;
        const char* prefix;
        qint64 next;
    };
    const Case cases[] = {
        {kShortageKind, "SA", 6},   // the highest plus one, lower numbers free or not
        {kShortageKind, "sa ", 6},  // the same series in lower case with a blank
        {kShortageKind, "SB", 1},   // a new prefix starts at 1
        {kExcessKind, "SA", 1},     // another kind, another series
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextAdjustmentNo(books(), c.kind, QString::fromLatin1(c.prefix)), c.next) << c.prefix << c.kind;
    EXPECT_EQ(FindAdjustmentByNumber(books(), kShortageKind, QStringLiteral(" sa"), 5), b.sf1Id);
    EXPECT_EQ(FindAdjustmentByNumber(books(), kExcessKind, QStringLiteral("SA"), 5), 0);
    EXPECT_EQ(LatestAdjustmentPrefix(books(), kShortageKind), QStringLiteral("SA"));

    // Proposed 5 in lower case while another workstation took it: stored as 6, as typed, no message.
    StockAdjustment late = adjustment(kShortageKind, QStringLiteral("sa"), 5, {line(102, 1, 2, 0)});
    messages.clear();
    ASSERT_TRUE(save(late).saved());
    EXPECT_EQ(late.docNo, 6);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(s().year.scalar("SELECT DocPrefix || '/' || DocNo FROM SF1 WHERE SF1Id = ?", {late.sf1Id}).toString(),
              QStringLiteral("sa/6"));
    QList<qint64> series;
    for (const SeriesRow& r : ReadAdjustmentSeries(books(), kShortageKind, QStringLiteral("SA")))
        series << r.docNo;
    EXPECT_EQ(series, (QList<qint64>{1, 5, 6}));
}

TEST_F(StockAdjustmentTest, AnEditKeepsTheNumberAndWritesTheLinesAfresh)
{
    StockAdjustment d = adjustment(kExcessKind, QStringLiteral("E"), 3,
                                   {line(101, 1, 1, 1), line(102, 2, 2, 2), line(103, 3, 2, 3)});
    ASSERT_TRUE(save(d).saved());
    StockAdjustment edit = load(kExcessKind, d.sf1Id);
    EXPECT_EQ(edit.lines.size(), 3);
    EXPECT_EQ(edit.lines[1].name, QStringLiteral("NUT"));
    edit.lines.removeAt(0);
    edit.date = QDate(2025, 5, 1); // after the year: its last day, with the message
    messages.clear();
    ASSERT_TRUE(ValidateStockAdjustment(edit, books()));
    EXPECT_EQ(messages.texts(), QStringList{"Date is after the selected financial year. 31-03-2025 will be assigned."});
    ASSERT_TRUE(save(edit).saved());
    EXPECT_EQ(edit.sf1Id, d.sf1Id);
    const QString user = QString::number(books().userId);
    EXPECT_EQ(rows(), (QStringList{"SF1 1|E|3|1|1|0|0|0|83|2025-03-31|0|0|0|" + user + "|0| ",
                                   "SF2 4|1|1|102|2|2|2| |0", "SF2 5|1|2|103|3|2|3| |0"}));
}

TEST_F(StockAdjustmentTest, ChecksRefuseNoLinesAndAQuantityNotAboveZero)
{
    struct Case {
        QList<StockEntryLine> lines;
        const char* message;
        int row;
    };
    const Case cases[] = {
        {{}, "Please select at least one product.", 0},
        {{line(101, 1, 1, 0), line(102, 0, 2, 0)}, "Quantity can not be zero.", 2},
        {{line(101, -1, 1, 0)}, "Quantity can not be zero.", 1},
    };
    for (const Case& c : cases) {
        StockAdjustment d = adjustment(kShortageKind, QString(), 1, c.lines);
        messages.clear();
        int row = -1;
        EXPECT_FALSE(ValidateStockAdjustment(d, books(), &row));
        EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(StockAdjustmentTest, ADocumentDeletedOrChangedElsewhereSinceShownIsNotOverwritten)
{
    StockAdjustment d = adjustment(kShortageKind, QStringLiteral("S"), 1, {line(101, 1, 1, 1), line(102, 1, 2, 1)});
    ASSERT_TRUE(save(d).saved());
    // Changed on another workstation: its lines written afresh there, header the same.
    StockAdjustment shown = load(kShortageKind, d.sf1Id);
    StockAdjustment there = load(kShortageKind, d.sf1Id);
    there.lines[0].qty = 7;
    ASSERT_TRUE(save(there).saved());
    const QStringList after = rows();
    for (const bool deleting : {false, true}) {
        messages.clear();
        StockAdjustment attempt = shown;
        const SaveResult r = deleting ? remove(attempt) : save(attempt);
        EXPECT_EQ(r.outcome, SaveResult::RowChanged);
        EXPECT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(rows(), after);
    }
    // Deleted there: the edit is refused with its message; a delete finds nothing left to do.
    StockAdjustment current = load(kShortageKind, d.sf1Id);
    ASSERT_TRUE(remove(current).saved());
    EXPECT_TRUE(rows().isEmpty());
    messages.clear();
    EXPECT_EQ(save(current).outcome, SaveResult::Refused);
    EXPECT_EQ(messages.texts(), QStringList{"Can't save. Somebody else has deleted this record."});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(remove(current).saved());
}

TEST_F(StockAdjustmentTest, AFaultAtAnyStatementOfSaveOrDeleteLeavesTheYearFileAsItWas)
{
    // A write failing while it runs, and any statement, reads included, refused before it runs.
    storetest::InjectedFaults faults(s().year, {"SF1", "SF2"});
    ASSERT_TRUE(faults.ok());
    const auto arms = faults.arms();
    enum Action { SaveNew, SaveEdit, Delete };
    for (const auto& arm : arms)
        for (const Action action : {SaveNew, SaveEdit, Delete}) {
            SCOPED_TRACE(int(action));
            // Another kind's document and the one edited or deleted.
            s().year.exec("DELETE FROM SF2");
            s().year.exec("DELETE FROM SF1");
            StockAdjustment other = adjustment(kExcessKind, QStringLiteral("X"), 1, {line(103, 4, 2, 1)});
            ASSERT_TRUE(save(other).saved());
            StockAdjustment stored = adjustment(kShortageKind, QStringLiteral("S"), 1, {line(101, 1, 1, 1), line(102, 2, 2, 1)});
            ASSERT_TRUE(save(stored).saved());
            StockAdjustment doc = adjustment(kShortageKind, QStringLiteral("S"), 1, {line(101, 5, 1, 1)});
            if (action != SaveNew) {
                doc = load(kShortageKind, stored.sf1Id);
                doc.lines.append(line(103, 1, 2, 1));
            }
            const QStringList before = rows();
            int faults = 0;
            for (int n = 1;; ++n) {
                arm(n);
                StockAdjustment attempt = doc;
                messages.clear();
                const bool done = (action == Delete ? remove(attempt) : save(attempt)).saved();
                arm(-1);
                if (done)
                    break;
                ++faults;
                ASSERT_EQ(messages.messages().size(), 1) << n;
                ASSERT_EQ(rows(), before) << "fault at " << n;
                ASSERT_EQ(attempt.sf1Id, doc.sf1Id);
                ASSERT_LT(n, 100);
            }
            EXPECT_GT(faults, 2);
            EXPECT_NE(rows(), before);
        }
}

} // namespace

// Two workstations saving a shortage each, both proposed the same number: both saved, under two
// numbers.
TEST(StockAdjustmentWorkstations, TwoShortagesSavedAtOnceGetTwoNumbers)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        inst.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (101, 1, 'BOLT', 'B1', 1)");
        const QStringList args = {inst.folder(), inst.yearFile(), QStringLiteral("82")};
        const auto runs = testsupport::raceProbes(inst, QStringLiteral("palmor_adjustment_probe"), {args, args});
        ASSERT_EQ(runs.size(), 2);
        for (const testsupport::ProbeRun& r : runs)
            EXPECT_EQ(r.status, 0) << r.output.toStdString();
        QList<qint64> numbers;
        for (const db::Row& r : inst.year.all("SELECT DocNo FROM SF1 WHERE DocId = 82 ORDER BY DocNo"))
            numbers << r.value(0).toLongLong();
        EXPECT_EQ(numbers, (QList<qint64>{1, 2}));
        EXPECT_EQ(inst.year.scalar("SELECT COUNT(*) FROM SF2").toInt(), 2);
    }
}
