/*
 * Gives the report benchmarks their setup, their timing and their checks. parseReportArguments and
 * startRunner read a runner's command line, open the installation through openReportData and
 * spreadProductGroups, and either list the figures or let the runner go on to measure. A fill is
 * then timed through timedFill against two plain-SQL baselines: baselineRead steps the statements
 * and baselineWrite inserts their rows into the Bench copies that makeBaselineTables makes.
 * compareRuns and compareWays rotate which way goes first, and fillAgreesWithBaseline checks the
 * rows match. stepRawQueries leaves its processor time in g_lastCpuMs, which baselineRead reads
 * right after calling it.
 */
#include "report_data.h"

#include "generate.h"

#include "core/globals.h"
#include "setup/installation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace benchdata {

namespace {
// The processor time of the last stepRawQueries.
double g_lastCpuMs = -1;
} // namespace

double threadCpuMs()
{
    // Converts the thread's CPU clock to milliseconds, e.g. 2 s and 500,000,000 ns give 2500 ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

ReportArguments parseReportArguments(int argc, char** argv, const QString& dir)
{
    ReportArguments a;
    a.dir = dir;
    // argv[0] is the program, so parsing starts at 1; a flag given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        // The listing and filter checks are independent ifs, while --data, --runs and --first form
        // one else-chain; --runs is clamped to at least 1 and --first to at least 0, so "--runs=0"
        // or a non-number still gives one run.
        if (qstrncmp(argv[i], "--benchmark_list_tests", 22) == 0)
            a.listing = true;
        if (qstrncmp(argv[i], "--benchmark_filter=", 19) == 0)
            a.filter = argv[i] + 19;
        if (qstrncmp(argv[i], "--data=", 7) == 0)
            a.dir = QString::fromLocal8Bit(argv[i] + 7);
        else if (qstrncmp(argv[i], "--runs=", 7) == 0)
            a.runs = std::max(1, std::atoi(argv[i] + 7));
        else if (qstrncmp(argv[i], "--first=", 8) == 0)
            a.first = std::max(0, std::atoi(argv[i] + 8));
    }
    return a;
}

std::optional<int> startRunner(const ReportArguments& args, Books* books, const std::function<bool(const Books&)>& prepare,
                               std::initializer_list<const char*> figures)
{
    // prepare runs even when only the list is asked for, so a failing preparation also fails the
    // listing with status 1.
    if (!openReportData(args.dir, books) || !prepare(*books))
        return 1;
    // No value tells the caller to go on measuring; 0 ends the process after the list.
    if (!args.listing)
        return std::nullopt;
    for (const char* figure : figures)
        std::printf("%s\n", figure);
    return 0;
}

bool wanted(const ReportArguments& args, const char* figure)
{
    // The filter is searched for the figure's name, not the other way round: the filter
    // "fill_a,fill_b" wants both "fill_a" and "fill_b".
    return args.filter.isEmpty() || args.filter == "." || args.filter.contains(figure);
}

namespace {

bool copyDocuments(const Books& books)
{
    // The copy is done once per installation: any row in SP means it has already been made.
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM SP")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "copying the documents ...\n");
    db::Error e;
    db::Transaction t(books.year);
    // The checks stop at the first failure. The header rows go to SP with PartyId as Act1Id, and
    // the lines go to SPDet with Qty copied into Qty1 and Qty3, Qty2 set to 0 and a batch of 'B'
    // plus SF1Id modulo 997 (SF1Id 1000 gives 'B3').
    if (!t.active()
        || books.year.exec(QStringLiteral("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, File1Id) "
                                       "SELECT SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId, 0 FROM SF1"),
                        {}, &e)
            < 0
        || books.year.exec(QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty3, SPDetExt) "
                                          "SELECT SF2Id, SF1Id, SrNo, PrdId, Qty, Rate, Qty, 0, Qty, 'B' || (SF1Id % 997) FROM SF2"),
                           {}, &e)
               < 0
        || !t.commit()) {
        // Only one of the two descriptions is normally set, so joining them prints whichever
        // failed.
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

} // namespace

bool openReportData(const QString& dir, Books* books)
{
    QString error;
    // Both steps report through the same error string, so a failure of either is printed the same
    // way.
    if (!makeAndOpen(dir, true, &error) || !setup::copyTemplates(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    *books = OpenBooks();
    // The files a run attaches, from the connections opened above.
    books->workFile = books->work.path();
    // The file paths are kept so that openRaw can attach the same files on a separate raw
    // connection.
    books->yearFile = books->year.path();
    books->masterFile = books->masters.path();
    // The documents are copied last, into the year file of the books just opened.
    return copyDocuments(*books);
}

// 200 sub groups under 20 main groups, the products spread over them; once.
bool spreadProductGroups(const Books& books)
{
    // Group ids from 1000 up exist only after this has run, so their presence makes the call a
    // no-op.
    if (books.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdGrpMst WHERE PrdGrpId >= 1000")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "making the product groups ...\n");
    db::Error e;
    db::Transaction t(books.masters);
    // The recursive CTEs count i from 0 to 19 and from 0 to 199. Each sub group's main group is
    // 1000 + i / 10 with integer division, giving ten subs per main: i = 157 gives sub 1157 under
    // main 1015. Products go by PrdId % 200, so PrdId 4321 lands in 1121.
    const bool ok = t.active()
        && books.masters.exec(QStringLiteral("WITH RECURSIVE N(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i < 19) "
                                                      "INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName) "
                                                      "SELECT 1000 + i, ?, 'MAIN GROUP ' || i FROM N"),
                                       {books.newId}, &e)
            >= 0
        && books.masters.exec(QStringLiteral("WITH RECURSIVE N(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i < 199) "
                                             "INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) "
                                             "SELECT 1000 + i, ?, 1000 + i / 10, 'SUB GROUP ' || i FROM N"),
                              {books.newId}, &e)
            >= 0
        && books.masters.exec(QStringLiteral("UPDATE PrdMst SET PrdGrpId = 1000 + PrdId % 200"), {}, &e) >= 0 && t.commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
    return ok;
}

double median(std::vector<double> v)
{
    // Sorts its own copy. For an even count it takes the upper of the two middle values: {4,1,3,2}
    // sorts to {1,2,3,4} and index 2 gives 3. It expects at least one timing.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray kindList(const QList<int>& kinds)
{
    QByteArray out;
    // No leading comma: {1,6,8} gives "1,6,8", and an empty list gives an empty string.
    for (int k : kinds)
        out += (out.isEmpty() ? "" : ",") + QByteArray::number(k);
    return out;
}

QByteArray newestRateSql(const QByteArray& kinds)
{
    // row_number numbers each product's lines from newest date, then highest SPId, then highest
    // SPDetId, so N = 1 keeps exactly one line per product even when dates tie.
    return "SELECT PrdId, Rate FROM (SELECT D.PrdId AS PrdId, D.Rate AS Rate, row_number() OVER (PARTITION BY D.PrdId "
           "ORDER BY SP.DocDate DESC, SP.SPId DESC, D.SPDetId DESC) AS N FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId "
           "WHERE SP.NewID = 1 AND SP.OldId = 1 AND SP.DocDate <= '2025-03-31' AND SP.DocId IN (" + kinds + ")) WHERE N = 1";
}

QByteArray newestLineRate(const QByteArray& kinds, const QByteArray& to)
{
    // Same ranking as newestRateSql, but with the date bound taken from `to`, and a missing rate
    // read as 0.
    return "SELECT PrdId, Rate FROM (SELECT L.PrdId AS PrdId, COALESCE(L.Rate, 0) AS Rate, row_number() OVER (PARTITION BY L.PrdId "
           "ORDER BY H.DocDate DESC, H.SPId DESC, L.SPDetId DESC) AS K FROM y.SPDet L JOIN y.SP H ON H.SPId = L.SPId "
           "WHERE H.DocId IN (" + kinds + ") AND H.NewID = 1 AND H.OldId = 1 AND H.DocDate <= '" + to + "') WHERE K = 1";
}

QByteArray firstOpeningRate()
{
    // SQLite takes the bare PrdId and Rate columns from the row that holds MIN(OpStkId), so each
    // product gets its lowest-id opening row of those kinds.
    return "SELECT PrdId, COALESCE(Rate, 0) AS Rate, MIN(OpStkId) FROM y.OpStk WHERE NewId = 1 AND OldId = 1 "
           "AND DocId IN (84, 85, 98, 99) GROUP BY PrdId";
}

QByteArray productColumns()
{
    // Codes are trimmed and names upper-cased, and missing values become empty strings, so the raw
    // rows compare equal to what the reports write.
    return "trim(COALESCE(P.PrdCode, '')), upper(trim(COALESCE(P.PrdName, ''))), upper(trim(COALESCE(G.PrdGrpName, ''))), "
           "upper(trim(COALESCE(MG.PrdGrpMnName, '')))";
}

QByteArray productJoins()
{
    return "LEFT JOIN m.PrdGrpMst G ON G.PrdGrpId = P.PrdGrpId LEFT JOIN m.PrdGrpMn MG ON MG.PrdGrpMnId = G.PrdGrpMnId "
           "LEFT JOIN m.UnitMst U ON U.UnitId = P.PrdUnit1Id ";
}

sqlite3* openRaw(const Books& books)
{
    sqlite3* db = nullptr;
    // Opens read-write without the create flag, so a missing work file fails here; sqlite3_open_v2
    // can hand back a handle even on failure, which is why it is closed.
    if (sqlite3_open_v2(QFile::encodeName(books.workFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // The aliases y and m are the ones every raw statement in this file names, e.g. y.SP and
    // m.PrdGrpMst.
    const QByteArray attach = "ATTACH '" + QFile::encodeName(books.yearFile) + "' AS y; ATTACH '"
        + QFile::encodeName(books.masterFile) + "' AS m;";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    return db;
}

double stepRawQueries(sqlite3* db, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum)
{
    QElapsedTimer t;
    t.start();
    // Both clocks start before the first prepare, so preparing is timed along with stepping.
    const double cpu = threadCpuMs();
    qint64 n = 0;
    double sum = 0;
    for (const QByteArray& q : sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return -1;
        }
        // Every row is stepped; rowSum decides what each contributes to the checksum.
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            sum += rowSum(st);
        }
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // Set only on success, just before returning, for the caller that reads it next.
    g_lastCpuMs = threadCpuMs() - cpu;
    *rows = n;
    *checksum = sum;
    return ms;
}

double stepRawQueries(const Books& books, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum)
{
    sqlite3* db = openRaw(books);
    if (!db)
        return -1;
    // The overload times only the statements; opening and closing the connection fall outside
    // stepRawQueries' clocks.
    const double ms = stepRawQueries(db, sql, rowSum, rows, checksum);
    sqlite3_close(db);
    return ms;
}

RunMeasure countAndChecksum(const QString& sql)
{
    // sql is captured by copy, so the measure outlives the caller's string. It binds the run id as
    // the statement's single parameter and reads column 0 as rows and column 1 as checksum; no row
    // gives 0 and 0.
    return [sql](const Books& books, const reportrun::ReportRun& run, Timed* out) {
        const auto row = books.work.one(sql, {run.id()});
        out->rows = row ? row->value(0).toLongLong() : 0;
        out->checksum = row ? row->value(1).toDouble() : 0;
    };
}

Timed timedFill(const Books& books, const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                const RunMeasure& measure, const char* stepsVariable)
{
    reportrun::ReportRun run(tables);
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    db::Error e;
    // Step reporting happens only when a variable is named and that variable is set in the
    // environment.
    const bool steps = stepsVariable && qEnvironmentVariableIsSet(stepsVariable);
    qint64 last = -1;
    const auto outcome = run.run(
        books, fill,
        [&](qint64 value, qint64, const QString&) {
            // The callback is also asked while a long statement runs: a step once.
            if (steps && value != last)
                std::fprintf(stderr, "  step %lld at %.0f ms\n", static_cast<long long>(last = value), t.nsecsElapsed() / 1e6);
            // Returning true lets the run continue.
            return true;
        },
        &e);
    Timed out;
    const double ms = t.nsecsElapsed() / 1e6;
    // The CPU time is recorded even when the fill fails, while ms stays at -1 so callers see the
    // failure.
    out.cpuMs = threadCpuMs() - cpu;
    if (steps)
        std::fprintf(stderr, "  committed at %.0f ms\n", ms);
    if (outcome != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        // On failure neither measure nor discard runs.
        return out;
    }
    // The run is measured before its rows are discarded, since discard deletes what measure reads.
    measure(books, run, &out);
    out.ms = ms;
    run.discard(books);
    return out;
}

bool compareRuns(int runs, const std::function<Timed(int run)>& first, const std::function<Timed(int run)>& second,
                 Comparison* out)
{
    for (int i = 0; i < runs; ++i) {
        // Even runs go first-then-second and odd runs go second-then-first: three runs go F S, S
        // F, F S.
        if (i % 2 == 0) {
            out->lastFirst = first(i);
            out->lastSecond = second(i);
        } else {
            out->lastSecond = second(i);
            out->lastFirst = first(i);
        }
        // Both times are pushed before the failure check, so a failed run's -1 ends up in the
        // vectors.
        out->first.push_back(out->lastFirst.ms);
        out->second.push_back(out->lastSecond.ms);
        if (out->lastFirst.ms < 0 || out->lastSecond.ms < 0)
            return false;
    }
    return true;
}

bool lastRunsAgree(const Comparison& c, double tolerance, const char* what, const char* firstName, const char* secondName)
{
    const Timed& a = c.lastFirst;
    const Timed& b = c.lastSecond;
    // The tolerance scales with the first checksum, but never below 1. With tolerance 1e-9, a
    // checksum of 5e6 allows a difference of 0.005, while a checksum of 0.2 allows only 1e-9.
    if (a.rows == b.rows && std::abs(a.checksum - b.checksum) <= tolerance * std::max(1.0, std::abs(a.checksum)))
        return true;
    std::fprintf(stderr, "%s: the %s (%lld rows, checksum %.6f) and the %s (%lld rows, checksum %.6f) differ\n", what, firstName,
                 static_cast<long long>(a.rows), a.checksum, secondName, static_cast<long long>(b.rows), b.checksum);
    return false;
}

void printRuns(const std::vector<double>& a, const char* what, const std::vector<double>& b, const char* other)
{
    std::fprintf(stderr, "  %s runs:", what);
    // Whole milliseconds, all on one line per call.
    for (double v : a)
        std::fprintf(stderr, " %.0f", v);
    std::fprintf(stderr, "; %s runs:", other);
    for (double v : b)
        std::fprintf(stderr, " %.0f", v);
    std::fprintf(stderr, "\n");
}

} // namespace benchdata

namespace benchdata {

namespace {

QString benchName(const QString& table)
{
    // "SF1" gives "BenchSF1"; both table and index names are prefixed this way.
    return QStringLiteral("Bench") + table;
}

QStringList columnList(const QByteArray& columns)
{
    QStringList out;
    // "SPId, DocDate" gives "SPId" and "DocDate".
    for (const QByteArray& c : columns.split(','))
        out << QString::fromLatin1(c.trimmed());
    return out;
}

// The page cache of the read-and-write baseline's connection: SQLite's own (2 MB) unless
// BENCH_BASELINE_CACHE names another (in SQLite's units: -N is N KiB). The default wrote the
// register's rows faster than the run's 64 MB did (670 to 750 ms against 870 to 910 ms).
QByteArray baselineCache()
{
    return qgetenv("BENCH_BASELINE_CACHE");
}

} // namespace

bool makeBaselineTables(const Books& books, const Baseline& baseline)
{
    db::Error e;
    // Statement-only entries have no shape to copy; the first error stops every loop.
    for (const BaselineTable& t : baseline) {
        if (t.table.isEmpty())
            continue;
        const QString bench = benchName(t.table);
        // Dropping the Bench table drops its indexes too, so the recreated index names cannot
        // clash.
        if (books.work.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(bench), {}, &e) < 0)
            break;
        // The table first, then its indexes, each renamed.
        for (const db::Row& r : books.work.all(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? "
                                                              "AND sql IS NOT NULL ORDER BY type = 'index', name"),
                                               {t.table}, &e)) {
            QString sql = r.text(QStringLiteral("sql"));
            const QString name = r.text(QStringLiteral("name"));
            // Only the first occurrence is renamed, which in a CREATE statement is the object's
            // own name: "CREATE INDEX ix ON T (a)" becomes "CREATE INDEX Benchix ON T (a)".
            const qsizetype at = sql.indexOf(name);
            sql.replace(at, name.size(), benchName(name));
            if (r.text(QStringLiteral("type")) == QLatin1String("index")) {
                // The spaces around the table name stop a match inside a longer name; the result
                // here is "... ON BenchT (a)".
                const QString on = QStringLiteral(" ON ") + t.table + u' ';
                const qsizetype i = sql.indexOf(on);
                if (i < 0) {
                    e = {-1, QStringLiteral("index %1: no table").arg(name)};
                    break;
                }
                sql.replace(i, on.size(), QStringLiteral(" ON ") + bench + u' ');
            }
            if (books.work.exec(sql, {}, &e) < 0)
                break;
        }
        // Reaching here with an error from the inner loop stops the outer one as well.
        if (e)
            break;
    }
    if (e)
        std::fprintf(stderr, "the baseline's tables: %s\n", qPrintable(e.description));
    return !e;
}

Timed baselineRead(const Books& books, const Baseline& baseline)
{
    QList<QByteArray> sql;
    // Statement-only entries are stepped too, so any temporary tables they make exist for the
    // statements after them.
    for (const BaselineTable& t : baseline)
        sql << t.select;
    // The connection's opening and attachments are timed, as the run's own connection is.
    Timed out;
    QElapsedTimer opened;
    opened.start();
    const double cpu = threadCpuMs();
    sqlite3* db = openRaw(books);
    if (!db) {
        out.ms = -1;
        return out;
    }
    // Opening and attaching are added to both the wall time and the processor time, to match a
    // fill that opens its own connection.
    const double openMs = opened.nsecsElapsed() / 1e6, openCpu = threadCpuMs() - cpu;
    out.ms = stepRawQueries(
        db, sql,
        [](sqlite3_stmt* st) {
            double sum = 0;
            // Only numeric cells count: text and NULL cells add nothing to the checksum.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_INTEGER || sqlite3_column_type(st, c) == SQLITE_FLOAT)
                    sum += sqlite3_column_double(st, c);
            return sum;
        },
        &out.rows, &out.checksum);
    sqlite3_close(db);
    out.cpuMs = g_lastCpuMs + openCpu;
    // A failed read keeps -1 rather than -1 plus the opening time.
    if (out.ms >= 0)
        out.ms += openMs;
    return out;
}

void clearBaselineTables(const Books& books, const Baseline& baseline)
{
    for (const BaselineTable& t : baseline)
        if (!t.table.isEmpty())
            books.work.exec(QStringLiteral("DELETE FROM main.%1").arg(benchName(t.table)));
}

Timed baselineWrite(const Books& books, const Baseline& baseline)
{
    Timed out;
    // The old rows are deleted before the clock starts, so deleting them stays untimed.
    clearBaselineTables(books, baseline);
    // From the connection's opening, as the run opens its own.
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    sqlite3* db = openRaw(books);
    if (!db)
        return out;
    if (!baselineCache().isEmpty())
        sqlite3_exec(db, ("PRAGMA main.cache_size = " + baselineCache()).constData(), nullptr, nullptr, nullptr);
    // With BENCH_BASELINE_STEPS set, each statement with its time.
    if (qEnvironmentVariableIsSet("BENCH_BASELINE_STEPS"))
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
            [](unsigned what, void*, void* statement, void*) {
                // Static, so one timer spans the statement's start event and its profile event,
                // across every call.
                static QElapsedTimer started;
                if (what == SQLITE_TRACE_STMT) {
                    started.start();
                    return 0;
                }
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                std::fprintf(stderr, "    baseline %8.3f ms  %.80s\n", started.nsecsElapsed() / 1e6, sql ? sql : "");
                return 0;
            },
            nullptr);
    // IMMEDIATE takes the write lock at once, so all the inserts share one transaction and one
    // commit.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const BaselineTable& b : baseline) {
        if (!ok)
            break;
        if (b.table.isEmpty()) {
            // A statement-only entry is executed as written inside the transaction; it writes no
            // Bench rows.
            ok = sqlite3_exec(db, b.select.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            continue;
        }
        // The select's columns must match `columns` in count and order; SELECT 1, * puts the run
        // id 1 into runColumn ahead of them.
        const QByteArray sql = "INSERT INTO main." + benchName(b.table).toLatin1() + " (" + b.runColumn.toLatin1() + ", " + b.columns
            + ") SELECT 1, * FROM (" + b.select + ")";
        ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // Each INSERT's changed rows are added, so rows totals every Bench table written.
        out.rows += sqlite3_changes(db);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = t.nsecsElapsed() / 1e6;
    out.cpuMs = threadCpuMs() - cpu;
    if (!ok) {
        // The message is read before ROLLBACK so it is the failing statement's.
        std::fprintf(stderr, "the read-and-write baseline: %s\n", sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // Only a committed write gets a time; any failure leaves ms at -1 for compareWays to stop
        // on.
        out.ms = ms;
    }
    sqlite3_close(db);
    return out;
}

bool fillAgreesWithBaseline(const Books& books, const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                            const Baseline& baseline, const char* what)
{
    reportrun::ReportRun run(tables);
    db::Error e;
    // The fill runs untimed and without a progress callback, then the baseline writes its rows
    // once.
    if (run.run(books, fill, {}, &e) != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return false;
    }
    const Timed written = baselineWrite(books, baseline);
    bool same = written.ms >= 0;
    QSet<QString> compared; // a table written by several statements is compared once, whole
    for (const BaselineTable& t : baseline) {
        if (t.table.isEmpty() || compared.contains(t.table))
            continue;
        compared.insert(t.table);
        QHash<QString, QString> types;
        // Column types come from the work table, not the Bench copy, which has the same shape.
        for (const db::Row& r : books.work.all(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {t.table}))
            types.insert(r.text(QStringLiteral("name")).toLower(), r.text(QStringLiteral("type")).toUpper());
        QStringList cols;
        for (const QString& c : columnList(t.columns))
            cols << (types.value(c.toLower()) == QLatin1String("REAL") ? QStringLiteral("round(%1, 6)").arg(c) : c);
        const QString list = cols.join(QStringLiteral(", "));
        // The fill's rows are picked by its run id, and the run column is outside the compared
        // list, so the baseline's run id 1 does not matter.
        const QString fillRows = QStringLiteral("SELECT %1 FROM main.%2 WHERE %3 = %4").arg(list, t.table, t.runColumn).arg(run.id());
        const QString baseRows = QStringLiteral("SELECT %1 FROM main.%2").arg(list, benchName(t.table));
        const auto count = [&](const QString& sql) { return books.work.scalar(sql, {}, &e).toLongLong(); };
        const qint64 nFill = count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(fillRows));
        const qint64 nBase = count(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(baseRows));
        // EXCEPT compares distinct rows in each direction, so the two row counts are checked as
        // well, to catch duplicated rows.
        const qint64 onlyFill = count(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(fillRows, baseRows));
        const qint64 onlyBase = count(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(baseRows, fillRows));
        std::fprintf(stderr, "%s, %s: the fill's %lld rows, the baseline's %lld; %lld only the fill's, %lld only the baseline's\n",
                     what, qPrintable(t.table), static_cast<long long>(nFill), static_cast<long long>(nBase),
                     static_cast<long long>(onlyFill), static_cast<long long>(onlyBase));
        if (e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            same = false;
        }
        // An empty pair of tables does not count as agreeing.
        same = same && nFill == nBase && onlyFill == 0 && onlyBase == 0 && nFill > 0;
    }
    // Both sides' rows are removed, so the next timed runs start from empty tables.
    run.discard(books);
    clearBaselineTables(books, baseline);
    return same;
}

bool compareWays(int runs, const QList<std::function<Timed()>>& ways, WayTimes* times, int first)
{
    times->wall.assign(ways.size(), {});
    times->cpu.assign(ways.size(), {});
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < ways.size(); ++k) {
            // The starting way moves on by one each run. With 3 ways and first 1, run 0 goes 1, 2,
            // 0 and run 1 goes 2, 0, 1. Times are stored under the way's own index, not its turn.
            const int way = (first + i + k) % int(ways.size());
            const Timed t = ways[way]();
            // Any failure stops at once, leaving the vectors partly filled.
            if (t.ms < 0)
                return false;
            times->wall[way].push_back(t.ms);
            times->cpu[way].push_back(t.cpuMs);
        }
    return true;
}

void printAgainstBaseline(const char* what, const WayTimes& times, qint64 rows)
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // The first field of the file is the one-minute load average; "?" is used when it cannot be
    // read.
    const QByteArray load = f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0) : QByteArray("?");
    const auto& w = times.wall;
    const auto& c = times.cpu;
    // Expects at least three ways in this order: 0 the fill, 1 the read-only baseline, 2 the
    // read-and-write baseline.
    const double fill = median(w[0]), ro = median(w[1]), rw = median(w[2]);
    const double fillC = median(c[0]), roC = median(c[1]), rwC = median(c[2]);
    // Tenths of a millisecond for fills of a few milliseconds.
    std::printf(fill < 100 ? "%s: fill %.1f ms, read-only baseline %.1f ms (%.2fx), read-and-write baseline %.1f ms (%.2fx); "
                             "processor %.1f / %.1f (%.2fx) / %.1f ms (%.2fx); %lld rows; load %s\n"
                           : "%s: fill %.0f ms, read-only baseline %.0f ms (%.2fx), read-and-write baseline %.0f ms (%.2fx); "
                             "processor %.0f / %.0f (%.2fx) / %.0f ms (%.2fx); %lld rows; load %s\n",
                what, fill, ro, fill / ro, rw, fill / rw, fillC, roC, fillC / roC, rwC, fillC / rwC, static_cast<long long>(rows),
                load.constData());
    const char* names[] = {"fill", "read-only", "read-and-write"};
    for (const auto* set : {&w, &c}) {
        std::fprintf(stderr, "  %s", set == &w ? "wall" : "processor");
        // At most the three named ways are printed; a value under 100 ms gets one decimal.
        for (size_t k = 0; k < set->size() && k < 3; ++k) {
            std::fprintf(stderr, " %s:", names[k]);
            for (double v : (*set)[k])
                std::fprintf(stderr, v < 100 ? " %.1f" : " %.0f", v);
        }
        std::fprintf(stderr, "\n");
    }
    // Standard output may be buffered when piped, so it is flushed to get the summary out before
    // whatever follows.
    std::fflush(stdout);
}

} // namespace benchdata
