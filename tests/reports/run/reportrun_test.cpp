#include "reports/run/reportrun.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

using namespace reportrun;

namespace {

const QList<WorkTable> kTables{{QStringLiteral("Prdn1"), QStringLiteral("ReportId")},
                               {QStringLiteral("Prdn2"), QStringLiteral("ReportId")}};

// A fill of `n` rows in each table, the first reading the year file through its attachment.
Fill rows(int n)
{
    return [n](RunWriter& w) {
        w.setSteps(2);
        return w.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                                     "INSERT INTO Prdn1 (ReportId, Id1, PrdName) "
                                     "SELECT ?, i, (SELECT COUNT(*) FROM y.SP) FROM k WHERE i <= ?"),
                      {n, w.runId(), n})
            && w.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                                     "INSERT INTO Prdn2 (ReportId, Id1) SELECT ?, i FROM k WHERE i <= ?"),
                      {n, w.runId(), n});
    };
}

// "run:rows of Prdn1/rows of Prdn2" for every run in the tables, separated by blanks.
QString runs(const db::Connection& work)
{
    QStringList out;
    for (const db::Row& r : work.all(QStringLiteral(
             "SELECT r, (SELECT COUNT(*) FROM Prdn1 WHERE ReportId = r), (SELECT COUNT(*) FROM Prdn2 WHERE ReportId = r) "
             "FROM (SELECT ReportId AS r FROM Prdn1 UNION SELECT ReportId FROM Prdn2 UNION SELECT RunId FROM RptRun) "
             "ORDER BY r")))
        out << QStringLiteral("%1:%2/%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
    return out.join(u' ');
}

} // namespace

TEST(ReportRun, RunsOfTwoDialogsKeepTheirOwnRowsUntilEachCloses)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    ReportRun a(kTables), b(kTables);
    EXPECT_EQ(a.id(), 0);

    db::Error e;
    ASSERT_EQ(a.run(books, rows(3), {}, &e), RunOutcome::Done) << qPrintable(e.description);
    EXPECT_EQ(a.id(), 1); // the first run on empty tables
    EXPECT_EQ(a.selection(), QStringLiteral("{Prdn1.ReportId} = 1"));
    EXPECT_EQ(a.selection(1), QStringLiteral("{Prdn2.ReportId} = 1"));
    ASSERT_EQ(b.run(books, rows(2)), RunOutcome::Done);
    EXPECT_EQ(b.id(), 2);
    EXPECT_EQ(runs(inst.work), QString("1:3/3 2:2/2"));
    EXPECT_EQ(inst.work.scalar("SELECT MIN(PrdName) FROM Prdn1").toString(),
              inst.year.scalar("SELECT COUNT(*) FROM SP").toString());

    // A second run of a dialog replaces its own rows only, under a fresh id.
    ASSERT_EQ(a.run(books, rows(1)), RunOutcome::Done);
    EXPECT_EQ(a.id(), 3);
    EXPECT_EQ(runs(inst.work), QString("2:2/2 3:1/1"));

    ASSERT_TRUE(a.discard(books));
    EXPECT_EQ(a.id(), 0);
    EXPECT_EQ(runs(inst.work), QString("2:2/2"));
    ASSERT_TRUE(b.discard(books));
    EXPECT_EQ(runs(inst.work), QString());
}

TEST(ReportRun, ARunWithoutRowsKeepsItsIdFromTheNextRun)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    ReportRun empty(kTables), other(kTables), onlySecond(kTables);
    ASSERT_EQ(empty.run(books, rows(0)), RunOutcome::Done);
    ASSERT_EQ(other.run(books, rows(2)), RunOutcome::Done);
    EXPECT_NE(other.id(), empty.id());
    // rows in the second table only still hold their id
    ASSERT_EQ(onlySecond.run(books,
                             [](RunWriter& w) {
                                 return w.exec(QStringLiteral("INSERT INTO Prdn2 (ReportId) VALUES (?)"), {w.runId()});
                             }),
              RunOutcome::Done);
    ASSERT_TRUE(empty.discard(books));
    ReportRun next(kTables);
    ASSERT_EQ(next.run(books, rows(1)), RunOutcome::Done);
    EXPECT_GT(next.id(), onlySecond.id());
    EXPECT_EQ(runs(inst.work), QString("2:2/2 3:0/1 4:1/1"));
}

TEST(ReportRun, AFailedOrCancelledRunLeavesNoRowAndThePreviousRunInPlace)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    ReportRun run(kTables);
    ASSERT_EQ(run.run(books, rows(2)), RunOutcome::Done);
    const QString before = runs(inst.work);

    // The second statement fails after the first wrote its rows.
    db::Error e;
    const Fill failing = [](RunWriter& w) {
        return w.exec(QStringLiteral("INSERT INTO Prdn1 (ReportId) VALUES (?)"), {w.runId()})
            && w.exec(QStringLiteral("INSERT INTO NoSuchTable (ReportId) VALUES (?)"), {w.runId()});
    };
    EXPECT_EQ(run.run(books, failing, {}, &e), RunOutcome::Failed);
    EXPECT_TRUE(e.description.contains(QStringLiteral("NoSuchTable"))) << e.description.toStdString();
    EXPECT_EQ(run.id(), 1);
    EXPECT_EQ(runs(inst.work), before);

    // Cancelled between steps, and inside a long statement.
    int calls = 0;
    const RunProgress stopAtSecond = [&](qint64, qint64, const QString&) { return ++calls < 2; };
    EXPECT_EQ(run.run(books, rows(5), stopAtSecond), RunOutcome::Cancelled);
    EXPECT_EQ(runs(inst.work), before);
    calls = 0;
    const Fill longStatement = [](RunWriter& w) {
        return w.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 100000000) "
                                     "INSERT INTO Prdn1 (ReportId, Id1) SELECT ?, i FROM k"),
                      {w.runId()});
    };
    EXPECT_EQ(run.run(books, longStatement, [&](qint64, qint64, const QString&) { return ++calls < 3; }), RunOutcome::Cancelled);
    EXPECT_EQ(runs(inst.work), before);
    EXPECT_EQ(run.id(), 1);

    // The work file is free again: the next run goes through.
    ASSERT_EQ(run.run(books, rows(1)), RunOutcome::Done);
    EXPECT_EQ(runs(inst.work), QString("1:1/1"));
}

TEST(ReportRun, ADialogThatRunsOncePerOpeningRefusesASecondRun)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    ReportRun once(kTables, RunsPerOpening::One);
    EXPECT_TRUE(once.canRun());
    ASSERT_EQ(once.run(books, rows(1)), RunOutcome::Done);
    EXPECT_FALSE(once.canRun());
    EXPECT_EQ(once.run(books, rows(2)), RunOutcome::Refused);
    EXPECT_EQ(runs(inst.work), QString("1:1/1"));
}

// The second step of a two-step dialog: only the named tables of the current run are written
// again, under the same id; a failed or cancelled step leaves them as they were, a table that is
// not the run's is refused, and before the first run there is nothing to rewrite.
TEST(ReportRun, ARewriteReplacesOnlyTheNamedTablesOfTheCurrentRun)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    const QList<WorkTable> second{{QStringLiteral("Prdn2"), QStringLiteral("ReportId")}};
    const Fill twoSecond = [](RunWriter& w) {
        return w.exec(QStringLiteral("INSERT INTO Prdn2 (ReportId, Id1) VALUES (?, 1), (?, 2)"), {w.runId(), w.runId()});
    };
    ReportRun other(kTables), run(kTables);
    EXPECT_EQ(run.rewrite(books, second, twoSecond), RunOutcome::Done);
    EXPECT_EQ(runs(inst.work), QString());
    ASSERT_EQ(other.run(books, rows(1)), RunOutcome::Done);
    ASSERT_EQ(run.run(books, rows(3)), RunOutcome::Done);
    ASSERT_EQ(run.rewrite(books, second, twoSecond), RunOutcome::Done);
    EXPECT_EQ(run.id(), 2);
    EXPECT_EQ(runs(inst.work), QString("1:1/1 2:3/2"));

    const Fill failing = [](RunWriter& w) {
        return w.exec(QStringLiteral("INSERT INTO Prdn2 (ReportId, Id1) VALUES (?, 9)"), {w.runId()})
            && w.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    };
    db::Error e;
    EXPECT_EQ(run.rewrite(books, second, failing, {}, &e), RunOutcome::Failed);
    EXPECT_TRUE(e.isSet());
    EXPECT_EQ(run.rewrite(books, second, twoSecond, [](qint64, qint64, const QString&) { return false; }), RunOutcome::Cancelled);
    EXPECT_EQ(run.rewrite(books, {{QStringLiteral("Cons"), QStringLiteral("ConsId")}}, twoSecond), RunOutcome::Failed);
    EXPECT_EQ(runs(inst.work), QString("1:1/1 2:3/2"));
}

// A statement that sorts many rows runs with a smaller page cache than the run's (SQLite sizes
// its sort runs by it); the run's cache is back for the steps after it, and a failure fails the run.
TEST(ReportRun, ASortingStepRunsWithASmallerCacheAndGivesTheRunsBack)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << qPrintable(inst.error());
    const Books books = inst.books();
    qint64 before = 0, after = 0;
    const Fill sorting = [&](RunWriter& w) {
        before = w.work().scalar(QStringLiteral("PRAGMA main.cache_size")).toLongLong();
        const bool ok = w.execSorting(QStringLiteral("INSERT INTO Prdn1 (ReportId, Id1) SELECT ?, cache_size FROM pragma_cache_size"),
                                      {w.runId()});
        after = w.work().scalar(QStringLiteral("PRAGMA main.cache_size")).toLongLong();
        return ok;
    };
    ReportRun run(kTables);
    db::Error e;
    ASSERT_EQ(run.run(books, sorting, {}, &e), RunOutcome::Done) << qPrintable(e.description);
    const qint64 during = inst.work.scalar(QStringLiteral("SELECT Id1 FROM Prdn1 WHERE ReportId = ?"), {run.id()}).toLongLong();
    ASSERT_LT(before, 0); // in KiB
    EXPECT_LT(during, 0);
    EXPECT_LT(-during, -before);
    EXPECT_EQ(after, before);

    const Fill failing = [](RunWriter& w) { return w.execSorting(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")); };
    EXPECT_EQ(run.run(books, failing, {}, &e), RunOutcome::Failed);
    EXPECT_TRUE(e.description.contains(QStringLiteral("NoSuchTable"))) << e.description.toStdString();
    EXPECT_EQ(runs(inst.work), QStringLiteral("1:1/0"));
}
