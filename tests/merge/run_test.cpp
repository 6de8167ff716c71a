// A run that fails in a step: the step is undone, the steps before it stay, the log names it and
// is closed, and the user is told.

#include "checkhold.h"
#include "mergefixture.h"
#include "rulesfixture.h"

#include "merge/run.h"
#include "platform/db/filebytes.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <QThread>

class MergeRunTest : public MergeRulesTest {
protected:
    void SetUp() override
    {
        MergeRulesTest::SetUp();
        addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
        addSource(QStringLiteral("StateMst"), {{"StateId", 1}, {"StateName", "Gujarat"}, {"CountryId", 1}});
        addSource(QStringLiteral("CityMst"), {{"CityId", 1}, {"CityName", "Surat"}, {"StateId", 1}});
        addSource(QStringLiteral("CityMst"), {{"CityId", 2}, {"CityName", "Rajkot"}, {"StateId", 1}});
        addSource(QStringLiteral("CngeeCat"), {{"CatId", 1}, {"Category", "Dealer"}});
    }
    merge::RunOutcome run(const QList<merge::Step>& steps, merge::RunChoice choice = {.masters = true})
    {
        return runFrom(openSource(), choice, steps);
    }
    merge::RunOutcome runFrom(const merge::Source& s, const merge::RunChoice& choice, const QList<merge::Step>& steps = merge::MasterSteps())
    {
        return merge::RunMerge(books, s, choice, steps, {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    }
    QStringList header() const
    {
        return {"Import/Merge                Date : 05-Jun-2024  Time : 21:07",
                "Merged From (Source) : My Company  \n (From 01-Apr-2024  To 31-Mar-2025)",
                "Current Company (Destination) : Destination Firm", "Current Financial year : From 01-Apr-2024  To 31-Mar-2025",
                ""};
    }
};

// The fault comes after the step has written its rows, inside its transaction.
TEST_F(MergeRunTest, AFaultInAStepLeavesTheDestinationAsBeforeThatStep)
{
    QList<merge::Step> steps = merge::MasterSteps();
    QStringList beforeTheStep;
    for (merge::Step& step : steps)
        if (step.name == QStringLiteral("ImpCity")) {
            step.run = [real = step.run, &beforeTheStep](merge::StepContext& c, db::Error* e) -> std::optional<qint64> {
                beforeTheStep = dump(c.destination.masters);
                const std::optional<qint64> added = real(c, e);
                EXPECT_EQ(added, 2);
                *e = {-1, QStringLiteral("injected fault")};
                return std::nullopt;
            };
        }
    const merge::RunOutcome out = run(steps);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("ImpCity"));

    EXPECT_EQ(column(QStringLiteral("SELECT CountryName FROM CountryMst")), QStringList{"India"});
    EXPECT_EQ(column(QStringLiteral("SELECT StateName FROM StateMst")), QStringList{"Gujarat"});
    EXPECT_TRUE(column(QStringLiteral("SELECT CityName FROM CityMst")).isEmpty());
    ASSERT_FALSE(beforeTheStep.isEmpty());
    EXPECT_EQ(dump(dst.masters), beforeTheStep);
    EXPECT_TRUE(column(QStringLiteral("SELECT Category FROM CngeeCat")).isEmpty()); // never reached
    EXPECT_EQ(dst.masters.transactionDepth(), 0);

    EXPECT_EQ(logLines(books), header() + QStringList({"Countries Merged : 1", "States Merged : 1",
                                                       "Merge stopped at ImpCity: injected fault"}));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("The merge stopped at ImpCity, whose changes were undone:\ninjected fault\n"
                             "The steps before it stay merged; see ")
                  + QDir::toNativeSeparators(books.file(merge::MergeLog::fileName())) + QStringLiteral("."));
    EXPECT_EQ(messages.messages()[0].icon(), int(MsgCritical));
    // The log is closed: it can be replaced at once.
    EXPECT_TRUE(QFile::remove(books.file(merge::MergeLog::fileName())));
}

// A look-up or a new key that cannot be read stops the step; nothing is written with a 0 key.
TEST_F(MergeRunTest, AFailedLookupOrKeyIsAFailureOfTheStep)
{
    dst.masters.exec(QStringLiteral("DROP TABLE CngeeCat"));
    const merge::RunOutcome out = run(merge::MasterSteps());
    EXPECT_EQ(out.failedStep, QStringLiteral("ImpConsigneeCat"));
    EXPECT_EQ(column(QStringLiteral("SELECT CityName FROM CityMst ORDER BY CityId")), (QStringList{"Surat", "Rajkot"}));
    const QStringList log = logLines(books);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Merge stopped at ImpConsigneeCat: "))) << log.last().toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("CngeeCat"))) << log.last().toStdString();
    EXPECT_EQ(messages.messages().size(), 1);
}

// Without Masters ticked the run writes its header and the transactions' "Accounts" line alone;
// with Transactions the masters come first.
TEST_F(MergeRunTest, TheTicksDecideWhetherTheMastersRun)
{
    ASSERT_TRUE(run(merge::MasterSteps(), {}).completed);
    EXPECT_EQ(logLines(books), header() + QStringList({"", "Accounts"}));
    EXPECT_TRUE(column(QStringLiteral("SELECT CountryName FROM CountryMst")).isEmpty());

    ASSERT_TRUE(run(merge::MasterSteps(), {.transactions = true}).completed);
    const QStringList log = logLines(books);
    EXPECT_EQ(log.mid(0, 5), header());
    EXPECT_EQ(log.value(5), QStringLiteral("Countries Merged : 1"));
    EXPECT_EQ(log.mid(log.size() - 3), QStringList({"", "", "Accounts"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The source may be the open company itself, its files open and written by the run: every row is
// found again by name and nothing is added.
TEST_F(MergeRunTest, MergingTheOpenCompanyIntoItselfAddsNothing)
{
    addDestination(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    addDestination(QStringLiteral("TermMst"), {{"TermId", 1}, {"TermName", "Cash"}});
    QString message;
    const std::optional<merge::Source> self = merge::OpenSource(dst.folder(), dst.newId(), dst.oldId(), &message);
    ASSERT_TRUE(self) << message.toStdString();
    const merge::RunOutcome out = merge::RunMerge(books, *self, {.masters = true}, merge::MasterSteps(), {}, QDateTime::currentDateTime());
    ASSERT_TRUE(out.completed) << messages.texts().join(u'\n').toStdString();
    for (const QString& line : logLines(books)) {
        if (line.contains(QStringLiteral("Merged : "))) {
            EXPECT_TRUE(line.endsWith(QStringLiteral(" : 0"))) << line.toStdString();
        }
    }
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM CountryMst")), QStringList{"1"});
}

// A source folder reached through a link merges as the folder itself does, its year file too, and
// the files this process holds keep their locks.
TEST_F(MergeRunTest, ASourceFolderReachedThroughALinkMerges)
{
    QTemporaryDir links;
    const QString linked = links.filePath(QStringLiteral("source"));
    ASSERT_TRUE(QFile::link(QDir(src.folder()).canonicalPath(), linked));
    src.closeAll(); // another installation: nothing of it open here
    QString message;
    const std::optional<merge::Source> s = merge::OpenSource(linked, src.newId(), src.oldId(), &message);
    ASSERT_TRUE(s) << message.toStdString();
    const merge::RunOutcome out = runFrom(*s, {.masters = true, .transactions = true, .families = {"ChDC"}});
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT CityName FROM CityMst ORDER BY CityId")), (QStringList{"Surat", "Rajkot"}));
    EXPECT_EQ(logLines(books).last(), QStringLiteral("Accounts"));
    EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), db::lockedByThisProcess()), QStringList());
}

// A log that cannot be made stops the run before anything is merged, and says so.
TEST_F(MergeRunTest, ALogThatCannotBeWrittenStopsTheRunFirst)
{
    ASSERT_TRUE(QDir(dst.folder()).mkdir(merge::MergeLog::fileName()));
    const merge::RunOutcome out = run(merge::MasterSteps());
    EXPECT_FALSE(out.completed);
    EXPECT_TRUE(column(QStringLiteral("SELECT CountryName FROM CountryMst")).isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(merge::MergeLog::fileName())) << messages.texts()[0].toStdString();
}

// A log name that is a link leading nowhere is replaced by a log of its own: nothing is made where
// the link leads.
TEST_F(MergeRunTest, ALogNamedByADanglingLinkIsMadeInItsPlace)
{
    const QString log = books.file(merge::MergeLog::fileName());
    const QString target = QDir(dst.folder()).filePath(QStringLiteral("elsewhere.sdb"));
    ASSERT_TRUE(QFile::link(target, log));
    const merge::RunOutcome out = run(merge::MasterSteps());
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(logLines(books).isEmpty());
}

// The check of the source is the run's first step: the wait, its caption and the bar over the
// files it reads; while each file is read (the check held at its start) the run's own thread is
// told that it works, the check going on on a thread of its own; then the file counts on the bar.
TEST_F(MergeRunTest, WhileEachSourceFileIsCheckedTheRunsThreadIsToldItWorks)
{
    const merge::Source s = openSource();
    CheckHold hold({s.system, s.masters});
    const Qt::HANDLE runThread = QThread::currentThreadId();
    QStringList calls;
    merge::Progress progress;
    progress.waiting = [&](bool on) { calls << (on ? QStringLiteral("waiting") : QStringLiteral("no longer waiting")); };
    progress.caption = [&](const QString& caption) { calls << QStringLiteral("caption ") + caption; };
    progress.start = [&](int rows) { calls << QStringLiteral("start %1").arg(rows); };
    progress.advance = [&] { calls << QStringLiteral("advance"); };
    progress.working = [&] {
        EXPECT_EQ(QThread::currentThreadId(), runThread);
        if (hold.held()) {
            calls << QStringLiteral("working while file %1 is checked").arg(hold.begun());
            hold.letGo();
        }
    };
    const merge::RunOutcome out =
        merge::RunMerge(books, s, {.masters = true}, merge::MasterSteps(), progress, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(hold.begun(), 2);
    EXPECT_EQ(calls.mid(0, calls.indexOf(QStringLiteral("no longer waiting")) + 1),
              QStringList({"waiting", "caption Checking Source Data", "start 2", "working while file 1 is checked", "advance",
                           "working while file 2 is checked", "advance", "caption ", "no longer waiting"}));
    EXPECT_EQ(column(QStringLiteral("SELECT CityName FROM CityMst ORDER BY CityId")), (QStringList{"Surat", "Rajkot"}));
}

// A step's long statement lets the window paint from inside it (on the destination's and the
// source's files alike), the run's thread told; after the run no handler is left on the files.
TEST_F(MergeRunTest, ALongStatementOfAStepLetsTheWindowPaintFromInsideIt)
{
    const merge::Source s = openSource();
    const Qt::HANDLE runThread = QThread::currentThreadId();
    bool inStatement = false;
    QStringList paintedIn;
    merge::Progress progress;
    progress.painting = [&] {
        EXPECT_EQ(QThread::currentThreadId(), runThread);
        if (inStatement)
            paintedIn << QStringLiteral("statement");
    };
    // Each statement runs until the window has been told from inside one: however fast the machine.
    auto longStatement = [&](const db::Connection& cn, const QString& file, db::Error* e) {
        const int before = int(paintedIn.size());
        for (int i = 0; i < 500 && paintedIn.size() == before && !e->isSet(); ++i) {
            inStatement = true;
            cn.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                     "SELECT SUM(i) FROM n"),
                      {}, e);
            inStatement = false;
        }
        EXPECT_GT(paintedIn.size(), before) << file.toStdString();
    };
    QList<merge::Step> steps{merge::Step{QStringLiteral("Long"), QStringLiteral("Long : "), merge::Step::Masters,
                                         [&](merge::StepContext& c, db::Error* e) -> std::optional<qint64> {
                                             longStatement(c.destination.masters, QStringLiteral("destination"), e);
                                             longStatement(c.source.masters, QStringLiteral("source"), e);
                                             if (e->isSet())
                                                 return std::nullopt;
                                             return 0;
                                         }}};
    const merge::RunOutcome out = merge::RunMerge(books, s, {.masters = true}, steps, {}, progress, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    const qsizetype afterRun = paintedIn.size();
    inStatement = true;
    db::Error e;
    books.masters.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) SELECT SUM(i) FROM n"), {}, &e);
    inStatement = false;
    EXPECT_FALSE(e.isSet());
    EXPECT_EQ(paintedIn.size(), afterRun);
}

// A step whose rollback fails too (an authorizer refusing ROLLBACK stands for an I/O error) has its
// file closed and opened again, which frees the handle the run's painting was set on: the run stops
// as a failed step does, its row is gone, and the reopened connection calls no handler of the run's
// (the run's end clears the handler on the connection as it then stands; valgrind shows no access
// to the freed handle).
TEST_F(MergeRunTest, AStepWhoseRollbackFailsLeavesNoHandlerOnTheReopenedFile)
{
    const merge::Source s = openSource();
    int painted = 0;
    merge::Progress progress;
    progress.painting = [&] { ++painted; };
    sqlite3* before = nullptr;
    QList<merge::Step> steps{merge::Step{QStringLiteral("Refused"), QStringLiteral("Refused : "), merge::Step::Masters,
                                         [&](merge::StepContext& c, db::Error* e) -> std::optional<qint64> {
                                             const db::Connection& cn = c.destination.masters;
                                             if (cn.exec(QStringLiteral("INSERT INTO CountryMst (CountryId, CountryName) "
                                                                        "VALUES (7, 'Nowhere')"),
                                                         {}, e) < 0)
                                                 return std::nullopt;
                                             before = cn.handle();
                                             sqlite3_set_authorizer(
                                                 before,
                                                 [](void*, int action, const char* op, const char*, const char*, const char*) {
                                                     return action == SQLITE_TRANSACTION && qstrcmp(op, "ROLLBACK") == 0
                                                                ? SQLITE_DENY
                                                                : SQLITE_OK;
                                                 },
                                                 nullptr);
                                             *e = {-1, QStringLiteral("injected fault")};
                                             return std::nullopt;
                                         }}};
    const merge::RunOutcome out = merge::RunMerge(books, s, {.masters = true}, steps, {}, progress,
                                                  QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("Refused"));
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(books.masters.isOpen());
    ASSERT_NE(books.masters.handle(), nullptr);
    EXPECT_EQ(books.masters.transactionDepth(), 0);
    EXPECT_TRUE(sqlite3_get_autocommit(books.masters.handle()));
    EXPECT_TRUE(column(QStringLiteral("SELECT CountryName FROM CountryMst")).isEmpty());
    const QStringList log = logLines(books);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Merge stopped at Refused: injected fault"))) << log.last().toStdString();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("could not be rolled back")))
        << messages.messages()[0].text.toStdString();

    // No handler of the run's on the files as they now stand: a long statement calls none.
    const int afterRun = painted;
    for (const db::Connection& cn : {books.masters, books.year, s.masters}) {
        db::Error e;
        cn.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) "
                                 "SELECT SUM(i) FROM n"),
                  {}, &e);
        EXPECT_FALSE(e.isSet()) << e.description.toStdString();
    }
    EXPECT_EQ(painted, afterRun);
    // The file takes writes again, without the refusal.
    EXPECT_EQ(books.masters.exec(QStringLiteral("INSERT INTO CountryMst (CountryId, CountryName) VALUES (8, 'Here')")), 1);
}
