#pragma once
// A report that computes its rows into work tables of the work file (a run-table report). Every
// row carries the run id in a column of its own; the report's template selects its run by that id.
//
//   reportrun::ReportRun run({{"Prdn1", "ReportId"}, {"Prdn2", "ReportId"}});   // one per dialog
//   const auto outcome = run.run(books, [&](reportrun::RunWriter& w) {
//       w.setSteps(2);
//       return w.exec("INSERT INTO Prdn1 (...) SELECT ?, ... FROM y.SP JOIN y.SPDet ...", {w.runId(), ...})
//           && w.exec(...);
//   }, progress, &error);
//   cr.setSelectionFormula(run.selection());     // "{Prdn1.ReportId} = 7", a bound value
//   ...
//   run.discard(books);                          // the dialog closes: its rows go
//
// One run is one transaction (BEGIN IMMEDIATE) on a connection of its own to the work file: the
// rows of the dialog's previous run are deleted, the new run id is taken as the largest id in use
// plus one and reserved, and the fill writes its rows. A fill that fails or is cancelled rolls all
// of it back: no row of the run stays, and the previous run stays the dialog's.
//
// A fill is set-based: a few statements over the year file and the masters file, which the run's
// connection has attached read-only as `y` and `m` (the work file is `main`), never a routine
// called once per product or line.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Statement;
}

namespace reportrun {

// A work table of a report and its run-id column.
struct WorkTable {
    QString table;
    QString runColumn;
};

// How often a dialog may run while it is open: the stock movement dialogs any number of times,
// most stock reports once (their Ok is disabled after the run).
enum class RunsPerOpening { Any, One };

// Called as a run goes, with the steps done, the steps in all and the step the fill last named
// (empty until it names one); returning false cancels the run.
using RunProgress = std::function<bool(qint64 value, qint64 maximum, const QString& label)>;

enum class RunOutcome {
    Done,      // the rows are written; id() names them
    Cancelled, // the progress callback said stop: nothing written
    Failed,    // a statement failed: nothing written, the error says what
    Refused,   // a dialog that runs once per opening has run
};

// What a fill writes with, inside the run's transaction.
class RunWriter {
public:
    qint64 runId() const { return m_runId; }
    const Books& books() const { return m_books; }
    // The work file (`main`) with the year file (`y`) and the masters file (`m`) attached.
    const db::Connection& work() const { return m_cn; }

    // How many steps the fill makes (the progress maximum).
    void setSteps(qint64 steps);
    // Names the step the fill is at ("Processing Issue"); the progress shows it at once.
    void setLabel(const QString& text);
    // One step of the fill: a statement with bound parameters. False when it failed or the run
    // was cancelled (the fill returns false then; the run rolls back).
    bool exec(const QString& sql, const db::Params& params = {});
    // exec() of a statement whose cost is a sort of many rows that writes few (a grouped pass over
    // the year's lines), or rows that go to the log once whatever the cache (a ledger written in its
    // sort's order). SQLite sorts in runs the size of the work file's page cache: the run's
    // large cache makes one run of a million rows, which sorts far slower than small runs that
    // stay in the processor's caches and are merged. The statement runs with a small cache
    // (cacheKiB; rows appended in order write fastest with SQLite's own 2 MB).
    bool execSorting(const QString& sql, const db::Params& params = {}, int cacheKiB = 4096);
    // One step: `sql`, a statement of one row's values (?1, ?2 …), prepared once and run for each
    // of `rows` rows, `bind` giving row i its values. For many rows of values: one statement of
    // thousands of bound values costs the toolkit far more than SQLite's work.
    bool execEach(const char* sql, qint64 rows, const std::function<void(db::Statement&, qint64 row)>& bind);
    // A step the fill makes itself (a loop over a few rows); false when the run was cancelled.
    bool step();
    // Keeps the error of a step the fill made itself; returns false.
    bool fail(const db::Error& error);
    // The next key of a work table (`main`) for the rows a step numbers (? + row_number() - 1): its
    // maximum plus one as the earlier steps left it; 0 with the failure kept.
    qint64 nextKey(const QString& table, const QString& keyColumn);

    // Asks the progress callback whether to go on (also while a long statement runs).
    bool poll();
    bool cancelled() const { return m_cancelled; }
    const db::Error& error() const { return m_error; }

private:
    friend class ReportRun;
    RunWriter(const Books& books, const db::Connection& cn, qint64 runId, const RunProgress& progress)
        : m_books(books), m_cn(cn), m_runId(runId), m_progress(progress) {}

    const Books& m_books;
    db::Connection m_cn;
    qint64 m_runId;
    const RunProgress& m_progress;
    qint64 m_done = 0, m_steps = 1;
    QString m_label;
    bool m_cancelled = false;
    db::Error m_error;
};

using Fill = std::function<bool(RunWriter&)>;

// The run state of one report dialog: its work tables and the id of its current run.
class ReportRun {
public:
    // The first table's run column is the one the report's selection names; its name keys the
    // reservation of run ids.
    explicit ReportRun(QList<WorkTable> tables, RunsPerOpening runs = RunsPerOpening::Any);

    // The current run: 0 before the first run and after discard().
    qint64 id() const { return m_id; }
    // False once a dialog that runs once per opening has run.
    bool canRun() const { return m_runs == RunsPerOpening::Any || !m_ran; }

    RunOutcome run(const Books& books, const Fill& fill, const RunProgress& progress = {}, db::Error* error = nullptr);

    // The second step of a dialog whose run has two (a list first, then the report's rows from
    // what was picked in it): deletes the current run's rows of `tables` and has the fill write
    // them again under the same id, in one transaction, all or nothing like run(). Before the
    // first run there is nothing to rewrite: Done, and nothing written.
    RunOutcome rewrite(const Books& books, const QList<WorkTable>& tables, const Fill& fill, const RunProgress& progress = {},
                       db::Error* error = nullptr);

    // Deletes the rows of the current run from every work table (the dialog closes). Only its own.
    bool discard(const Books& books, db::Error* error = nullptr);

    // The selection formula of the current run on a work table: "{Prdn1.ReportId} = 7".
    QString selection(int table = 0) const;

    const QList<WorkTable>& tables() const { return m_tables; }

private:
    bool deleteRows(const db::Connection& cn, qint64 id, db::Error* error) const;
    // Opens the run's connection and transaction, has `prepare` clear rows and name the run id,
    // then the fill write; commits when all went well.
    using Prepare = std::function<bool(const db::Connection& cn, qint64& id, db::Error* error)>;
    RunOutcome write(const Books& books, const Prepare& prepare, const Fill& fill, const RunProgress& progress,
                     db::Error* error, qint64* written);

    QList<WorkTable> m_tables;
    RunsPerOpening m_runs;
    qint64 m_id = 0;
    bool m_ran = false;
};

// The message a failed run shows (one, whatever step failed).
QString RunFailedMessage(const db::Error& error);

} // namespace reportrun
