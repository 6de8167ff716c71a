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
    constexpr int kEach = 25;
    const QStringList args = {inst.folder(), inst.yearFile(), QString::number(kEach)};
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
    const QString go = inst.path(QStringLiteral("go"));
    QFile(go).open(QIODevice::WriteOnly);
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/palmor_docsave_probe"),
                {inst.folder(), inst.yearFile(), QStringLiteral("100000"), go});
    ASSERT_TRUE(probe.waitForStarted());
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
        const qint64 link = storetest::addLink(inst, 166, target);
        StoreContext ctx;
        ctx.year = inst.year;
        ctx.masters = inst.masters;
        ctx.system = inst.system;
        ctx.newId = ctx.oldId = 1;
        ctx.userId = -1;
        ctx.yearFrom = inst.yearFrom();
        ctx.yearTo = inst.yearTo();
        ctx.today = QDate(2024, 5, 1);
        StockDocument source = storetest::receipt(166, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 5, 1));
        source.lines.removeLast(); // 8 bolts accepted
        ASSERT_TRUE(storetest::save(source, ctx).saved());
        const qint64 offer =
            inst.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {source.spId, link}).toLongLong();
        ASSERT_GT(offer, 0);

        QStringList args = {inst.folder(), inst.yearFile(), QStringLiteral("1"), QString::number(offer),
                            QStringLiteral("5")};
        if (target != 168)
            args << QString::number(target);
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
