#pragma once
// The installation of the report benchmarks: the stock benchmarks' year of 1,000,000 lines (made on
// the first run), its stock documents copied once into the document tables the reports read (every
// line with a batch), the templates as an installation gets them, and the books open on it.

#include "core/books.h"
#include "reports/run/reportrun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

struct sqlite3_stmt;
struct sqlite3;

namespace benchdata {

// A report runner's arguments: --data=DIR (default `dir`), --runs=N (default 5), --first=K (the way
// that goes first in the first run, 0 the fill: a series of processes moves it on); listing is set when
// it is asked only for the list of its figures (--benchmark_list_tests, as scripts/bench asks), and
// filter is the figure scripts/bench names for a call (--benchmark_filter).
struct ReportArguments {
    QString dir;
    int runs = 5;
    int first = 0;
    bool listing = false;
    QByteArray filter;
};
ReportArguments parseReportArguments(int argc, char** argv, const QString& dir);

// A runner's start: opens the installation of `args` into `books` (made when missing) and has
// `prepare` ready it (its data, its checks against the routines; false stops the runner). When only
// the list is asked for, writes `figures` one a line. The exit status when the runner is done there
// (the list written, or a step failed); nothing when it goes on to measure.
std::optional<int> startRunner(const ReportArguments& args, Books* books, const std::function<bool(const Books&)>& prepare,
                               std::initializer_list<const char*> figures);

// Whether the runner's filter asks for `figure`: no filter, ".", or one that holds its name.
bool wanted(const ReportArguments& args, const char* figure);

// Makes (when missing) and opens the installation in `dir`, with its documents and templates; false
// with the reason written to standard error.
bool openReportData(const QString& dir, Books* books);

// The products spread over 200 sub groups (PrdGrpId 1000 to 1199) under 20 main groups, once;
// false with the reason written to standard error.
bool spreadProductGroups(const Books& books);

// The median of a set of timings.
double median(std::vector<double> v);

// A list of kinds as a raw statement spells it: "1,6,8".
QByteArray kindList(const QList<int>& kinds);

// The rate of the newest line of `kinds` up to the year's last day, per product (PrdId, Rate), from
// the year's document tables attached as y.
QByteArray newestRateSql(const QByteArray& kinds);

// The rate of each product's newest line of `kinds` dated up to `to` (PrdId, Rate), as the
// baselines read it: the latest date, then document, then line.
QByteArray newestLineRate(const QByteArray& kinds, const QByteArray& to);

// The first opening-stock rate per product (PrdId, Rate), of the rows that value it.
QByteArray firstOpeningRate();

// The product columns of the stock reports' rows: code, name, sub group, main group, as the
// reports print them, from m.PrdMst P, m.PrdGrpMst G and m.PrdGrpMn MG (the joins productJoins()).
QByteArray productColumns();
QByteArray productJoins();

// A connection of its own to the work file with the year (y) and masters (m) files attached, as the
// raw statements read them; null when it does not open.
sqlite3* openRaw(const Books& books);

// Steps every row of each statement on `db`, in ms, or -1 when one does not prepare (the reason
// written to standard error); rows counts them and checksum adds what rowSum reads of each row.
double stepRawQueries(sqlite3* db, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum);
// The same on a connection of openRaw()'s, closed after; -1 when it does not open.
double stepRawQueries(const Books& books, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum);

// One timed run of a way to a report's figures: its time in ms (-1 on failure), the rows it wrote
// or read and their checksum.
struct Timed {
    double ms = -1;
    qint64 rows = 0;
    double checksum = 0;
    double cpuMs = -1; // the processor time of the calling thread, where SQLite does its work
};

// The processor time of the calling thread so far, in ms: on a loaded machine the wall time is
// mostly waiting for a processor, the thread's own time is the work done.
double threadCpuMs();

// What a timed fill reads of its run before the run's rows are deleted.
using RunMeasure = std::function<void(const Books& books, const reportrun::ReportRun& run, Timed* out)>;

// A RunMeasure from one statement over the run's rows: `sql` takes the run id and gives the rows
// and the checksum (SELECT COUNT(*), TOTAL(...) FROM ... WHERE Id = ?).
RunMeasure countAndChecksum(const QString& sql);

// The run as the report's dialog makes it (the previous run deleted, the id reserved, the fill
// written, committed), timed; `measure` reads it, then its rows are deleted. With the environment
// variable `stepsVariable` set (when one is named), the time at which each step of the fill is done
// is written to standard error (step 0: the previous run deleted and the id reserved), and the
// time of the commit after the last.
Timed timedFill(const Books& books, const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                const RunMeasure& measure, const char* stepsVariable = nullptr);

// Two ways to the same figures timed against each other: the runs of each in ms, and the last run
// of each.
struct Comparison {
    std::vector<double> first, second;
    Timed lastFirst, lastSecond;
};

// Runs `first` and `second` `runs` times each, alternately first so that neither always meets the
// other's warm cache; each is given the run's number from 0. False when a run fails.
bool compareRuns(int runs, const std::function<Timed(int run)>& first, const std::function<Timed(int run)>& second,
                 Comparison* out);

// Whether the last runs of the two give the same number of rows and the same checksum, within
// `tolerance` relative to the first's; when not, both written to standard error after `what`.
bool lastRunsAgree(const Comparison& c, double tolerance, const char* what, const char* firstName, const char* secondName);

// A baseline of a fill: the report's rows computed from the report's definition by plain
// statements, one per work table, written without the fill's statements. Each statement gives
// the columns `columns` names (the work table's, the run id left out) over the year (y) and masters
// (m) files. An entry without a table is a statement run as it stands, in both forms and timed with
// them (a keyed temporary table the statements after it look up, on the baseline's own connection).
struct BaselineTable {
    QString table;      // the fill's work table, whose shape the written rows take; empty: a statement
    QString runColumn;  // its run-id column
    QByteArray columns; // "SPId, DocDate, ..."
    QByteArray select;
};
using Baseline = QList<BaselineTable>;

// Makes (again) a table of each work table's shape in the work file, its columns and indexes,
// named Bench<table>, for the read-and-write baseline; false with the reason written out.
bool makeBaselineTables(const Books& books, const Baseline& baseline);

// The read-only baseline: every row of each statement stepped, on a connection of openRaw()'s; in
// ms, the rows and the sum of their numbers.
Timed baselineRead(const Books& books, const Baseline& baseline);

// The read-and-write baseline: the same rows written into the Bench tables (the run id 1) by one
// INSERT … SELECT each, in one transaction, committed: in ms from the transaction's start to the
// commit. The rows stay until the next call (or clearBaselineTables) deletes them, untimed.
Timed baselineWrite(const Books& books, const Baseline& baseline);
void clearBaselineTables(const Books& books, const Baseline& baseline);

// Whether the rows of `run` in the work tables are the baseline's, row for row (numbers to six
// decimals, the run id left out): runs the fill and the read-and-write baseline once each and
// compares; the differences counted to standard error under `what`.
bool fillAgreesWithBaseline(const Books& books, const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                            const Baseline& baseline, const char* what);

// Several ways to the same figures timed in turn, `runs` times each, the one going first moving on
// by one from run to run (way `first` in the first run): the wall times of each way in ms, and its
// thread's processor times. False when a run fails.
struct WayTimes {
    std::vector<std::vector<double>> wall, cpu;
};
bool compareWays(int runs, const QList<std::function<Timed()>>& ways, WayTimes* times, int first = 0);

// A fill against its baseline's two forms: the medians and the ratios of the wall times and of the
// processor times, and the load average, to standard output; the single runs to standard error.
void printAgainstBaseline(const char* what, const WayTimes& times, qint64 rows);

// The single runs of two timings to standard error: "  fill runs: 510 498; raw runs: 402 399".
void printRuns(const std::vector<double>& a, const char* what, const std::vector<double>& b, const char* other);

} // namespace benchdata
