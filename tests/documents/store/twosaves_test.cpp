// Two workstations saving receipts of one kind at the same moment: every save commits, each
// under a number of its own, and the year file stays whole.

#include "documents/store/linkrules.h"
#include "documents/store/storefixture.h"
#include "support/fixture.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(TwoWorkstations, ReceiptsOfOneKindSavedAtOnceGetNumbersOfTheirOwn)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    storetest::addMasters(inst);
    constexpr int kEach = 25;
    const QStringList args = {inst.folder(), inst.yearFile(), QStringLiteral("receipts"), QString::number(kEach)};
    const auto runs = testsupport::raceProbes(inst, QStringLiteral("palmor_docsave_probe"), {args, args});
    QSet<int> numbers;
    for (const testsupport::ProbeRun& r : runs) {
        EXPECT_EQ(r.status, 0) << r.output.toStdString();
        for (const QString& n : r.output.section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts))
            numbers.insert(n.toInt());
    }
    EXPECT_EQ(numbers.size(), 2 * kEach);
    const db::Connection& y = inst.year;
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM SP WHERE DocId = 166")).toInt(), 2 * kEach);
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT MAX(DocNo) FROM SP")).toInt(), 2 * kEach);
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT COUNT(*) FROM SPDet")).toInt(), 2 * kEach);
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM")).toInt(), 2 * kEach);
    EXPECT_EQ(y.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace

namespace {

// A workstation killed while it saves receipt after receipt leaves whole receipts only.
TEST(TwoWorkstations, AWorkstationKilledWhileSavingLeavesWholeReceipts)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    storetest::addMasters(inst);
    const testsupport::OpenWorkstations open(inst); // two more clerks have the program open throughout
    ASSERT_TRUE(open.ready());
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/palmor_docsave_probe"),
                {inst.folder(), inst.yearFile(), QStringLiteral("receipts"), QStringLiteral("100000")});
    ASSERT_TRUE(probe.waitForStarted());
    probe.closeWriteChannel(); // go at once
    const db::Connection& y = inst.year;
    // Kills it once twenty receipts are in, however slowly the machine lets them come.
    while (y.scalar(QStringLiteral("SELECT COUNT(*) FROM SP")).toInt() < 20 && probe.state() == QProcess::Running)
        probe.waitForFinished(10);
    probe.kill();
    probe.waitForFinished();
    const int saved = y.scalar(QStringLiteral("SELECT COUNT(*) FROM SP")).toInt();
    EXPECT_GE(saved, 20);
    for (const char* sql : {"SELECT COUNT(*) FROM SF1", "SELECT COUNT(*) FROM MdlsDefM", "SELECT COUNT(*) FROM SPDet",
                            "SELECT COUNT(*) FROM SF2", "SELECT COUNT(DISTINCT DocNo) FROM SP"})
        EXPECT_EQ(y.scalar(QString::fromLatin1(sql)).toInt(), saved) << sql;
    EXPECT_EQ(y.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace

namespace {

// Two workstations draw 5 of the 8 bolts a source offers at the same moment, each having seen 8
// pending, into receipts or into dispatch notes: one save commits, the other is refused and leaves
// nothing behind.
TEST(TwoWorkstations, TwoDrawsOnOneSourceAtOnceNeverTakeMoreThanItOffers)
{
    for (const int target : {168, 156}) {
        SCOPED_TRACE(target);
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        storetest::addMasters(inst);
        storetest::openingStock(inst, storetest::kBolt, 10); // the stock covers both: the link refuses
        const qint64 link = storetest::addLink(inst, 166, target);
        Books ctx = inst.books();
        ctx.today = QDate(2024, 5, 1);
        StockDocument source = storetest::receipt(166, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 5, 1));
        source.lines.removeLast(); // 8 bolts accepted
        ASSERT_TRUE(storetest::save(source, ctx).saved());
        const qint64 offer =
            inst.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {source.spId, link}).toLongLong();
        ASSERT_GT(offer, 0);

        const QStringList args = {inst.folder(), inst.yearFile(), QStringLiteral("draw"), QString::number(offer),
                                  QStringLiteral("5"), QString::number(target), QStringLiteral("2024-05-01")};
        const auto runs = testsupport::raceProbes(inst, QStringLiteral("palmor_docsave_probe"), {args, args});
        ASSERT_EQ(runs.size(), 2);
        QList<int> statuses = {runs[0].status, runs[1].status};
        std::sort(statuses.begin(), statuses.end());
        EXPECT_EQ(statuses, (QList<int>{0, 1})) << runs[0].output.toStdString() << runs[1].output.toStdString();
        const testsupport::ProbeRun& refused = runs[0].status == 1 ? runs[0] : runs[1];
        EXPECT_TRUE(refused.output.contains(
            QStringLiteral("Quantity of BOLT M8 is more than the pending quantity 3 of the linked document.")))
            << refused.output.toStdString();
        const db::Connection& y = inst.year;
        EXPECT_EQ(y.scalar("SELECT COUNT(*) FROM SP WHERE DocId = ?", {target}).toInt(), 1);
        EXPECT_EQ(y.scalar("SELECT SUM(Qty) FROM LnkTrn3").toDouble(), 5);
        EXPECT_EQ(y.scalar("SELECT SUM(Qty) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE SF1.DocId = ?", {target}).toDouble(), 5);
        EXPECT_EQ(y.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }
}

} // namespace

namespace {

// A context on the installation's files as the session of company 1, year 1 sees them.
Books contextOf(const testsupport::Installation& inst)
{
    Books ctx = inst.books();
    ctx.today = QDate(2024, 5, 1);
    return ctx;
}

// Exactly one of the two probes committed; the other's output.
QString refusedOutput(const QList<testsupport::ProbeRun>& runs)
{
    EXPECT_EQ(runs.size(), 2);
    if (runs.size() != 2)
        return {};
    QList<int> statuses = {runs[0].status, runs[1].status};
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<int>{0, 1})) << runs[0].output.toStdString() << '\n' << runs[1].output.toStdString();
    return runs[0].status == 1 ? runs[0].output : runs[1].output;
}

// A product or party deleted on one workstation while another saves a receipt naming it: the
// delete is refused because the receipt is there, or the receipt because the record is gone;
// never a receipt naming a record that is not in the masters.
TEST(TwoWorkstations, AMasterDeletedWhileADocumentNamingItIsSavedNeverLeavesItNamed)
{
    struct Case {
        const char* action;
        qint64 id;
        const char* masterSql;   // the record, in the masters
        const char* documentSql; // a stored document naming it
        const char* saveRefusal;
        const char* deleteRefusal;
    };
    const Case cases[] = {
        {"deleteproduct", storetest::kBolt, "SELECT COUNT(*) FROM PrdMst WHERE PrdId = ?",
         "SELECT COUNT(*) FROM SPDet WHERE PrdId = ?", "Can't save. The product of line 1 is no longer in the masters.",
         "There are some transactions for this product, therefore it can not be deleted."},
        {"deleteparty", storetest::kParty, "SELECT COUNT(*) FROM ActMst WHERE ActId = ?",
         "SELECT COUNT(*) FROM SP WHERE Act1Id = ?", "Can't save. The party of this document is no longer in the masters.",
         "There are some transactions posted to this account, therefore it can't be delete"},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(c.action) + " round " + std::to_string(round));
            testsupport::Installation inst;
            ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
            storetest::addMasters(inst);
            const QStringList base = {inst.folder(), inst.yearFile()};
            const auto runs = testsupport::raceProbes(
                inst, QStringLiteral("palmor_docsave_probe"),
                {base + QStringList{QStringLiteral("receipts"), QStringLiteral("1")},
                 base + QStringList{QString::fromLatin1(c.action), QString::number(c.id)}});
            const QString refused = refusedOutput(runs);
            const bool kept = inst.masters.scalar(QString::fromLatin1(c.masterSql), {c.id}).toInt() == 1;
            const int named = inst.year.scalar(QString::fromLatin1(c.documentSql), {c.id}).toInt();
            EXPECT_EQ(named, kept ? 1 : 0);
            EXPECT_TRUE(refused.contains(QString::fromLatin1(kept ? c.deleteRefusal : c.saveRefusal))) << refused.toStdString();
        }
}

// A source edited (dated later, fewer bolts) on one workstation while another draws all its bolts:
// the edit is refused as Edit refuses a drawn source, or the draw because it would be dated
// before its source. What was drawn never passes what the source offers, and no draw is dated
// before it.
TEST(TwoWorkstations, ASourceEditedWhileItIsDrawnOnIsNeverOverDrawn)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        storetest::addMasters(inst);
        const qint64 link = storetest::addLink(inst, 166, 168); // a drawn source may not be edited
        const Books ctx = contextOf(inst);
        StockDocument source = storetest::receipt(166, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 5, 1));
        source.lines.removeLast(); // 8 bolts accepted
        ASSERT_TRUE(storetest::save(source, ctx).saved());
        const qint64 offer =
            inst.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {source.spId, link}).toLongLong();
        const QStringList base = {inst.folder(), inst.yearFile()};
        const auto runs = testsupport::raceProbes(
            inst, QStringLiteral("palmor_docsave_probe"),
            {base + QStringList{QStringLiteral("edit"), QString::number(source.spId), QStringLiteral("2024-05-10"), QStringLiteral("4")},
             base + QStringList{QStringLiteral("draw"), QString::number(offer), QStringLiteral("8"), QStringLiteral("168"),
                                QStringLiteral("2024-05-05")}});
        const QString refused = refusedOutput(runs);
        const bool drawn = inst.year.scalar("SELECT COUNT(*) FROM LnkTrn1").toInt() == 1;
        EXPECT_TRUE(refused.contains(drawn ? QStringLiteral("In Link defination it is defined that it can not be Edited.")
                                           : QStringLiteral("Can't save. The document is dated before the linked "
                                                            "document it is drawn from.")))
            << refused.toStdString();
        const double offered = inst.year.scalar("SELECT SUM(Qty) FROM LnkNew2 WHERE LnkNew1Id = ?", {offer}).toDouble();
        EXPECT_LE(inst.year.scalar("SELECT COALESCE(SUM(Qty), 0) FROM LnkTrn3").toDouble(), offered);
        EXPECT_EQ(inst.year.scalar("SELECT COUNT(*) FROM LnkTrn1 WHERE DocDate < "
                                   "(SELECT DocDate FROM LnkNew1 WHERE LnkNew1Id = ?)",
                                   {offer})
                      .toInt(),
                  0);
    }
}

// Two dispatch notes issuing the last 5 bolts at once: one commits, the other is refused with the
// grid's stock message, and the stock never goes below 0.
TEST(TwoWorkstations, TwoNotesIssuingTheLastUnitsAtOnceNeverTakeTheStockBelowZero)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        storetest::addMasters(inst);
        storetest::openingStock(inst, storetest::kBolt, 5);
        const QStringList args = {inst.folder(), inst.yearFile(), QStringLiteral("issue"), QStringLiteral("156"),
                                  QString::number(storetest::kBolt), QStringLiteral("5")};
        const QString refused =
            refusedOutput(testsupport::raceProbes(inst, QStringLiteral("palmor_docsave_probe"), {args, args}));
        EXPECT_TRUE(refused.contains(QStringLiteral("The quantity you are issueing is more than balance Quantity 0.00")))
            << refused.toStdString();
        EXPECT_EQ(inst.year.scalar("SELECT SUM(Qty) FROM SF2").toDouble(), 5);
        EXPECT_EQ(inst.year.scalar("SELECT COUNT(*) FROM SP WHERE DocId = 156").toInt(), 1);
    }
}

} // namespace
