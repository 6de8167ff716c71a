/*
 * Runs a report's fill into its work tables. ReportRun::write opens a connection of its own to the
 * work file and attaches the year and masters files. It then opens a transaction, lets a Prepare
 * callback clear old rows and name the run id, hands a RunWriter to the fill, and commits only
 * when the fill succeeded and was not cancelled. run() and rewrite() differ only in their Prepare:
 * run() deletes the previous run and reserves a fresh id in RptRun, while rewrite() keeps the
 * current id and clears only the tables it is given. RunWriter counts steps and asks the progress
 * callback after each one; SQLite's progress handler also asks it while a long statement runs, so
 * a cancel can stop a statement part way.
 */
#include "reports/run/reportrun.h"

#include "platform/db/rowwriter.h"
#include "platform/db/statement.h"

#include <sqlite3.h>

namespace reportrun {

namespace {

// The work tables are named by the program; a name that is not a plain identifier is a fault.
bool plainName(const QString& name)
{
    // An empty name is refused outright, since it would leave "main." with no table after it.
    if (name.isEmpty())
        return false;
    // isLetterOrNumber also passes letters outside ASCII, so the unicode() > 127 test keeps names
    // to ASCII letters, digits and underscore: "Prdn1" passes, while "Prdn 1" and "Prdn1;" fail.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            return false;
    return true;
}

// Lets a long statement be cancelled: SQLite asks every so many instructions.
int cancelCheck(void* writer)
{
    // A nonzero return makes SQLite interrupt the running statement, so a false from poll() ends
    // it, and exec() then finds m_cancelled set.
    return static_cast<RunWriter*>(writer)->poll() ? 0 : 1;
}

} // namespace

void RunWriter::setSteps(qint64 steps)
{
    // Kept at least 1 so the progress maximum is never zero or negative: setSteps(0) gives 1.
    m_steps = qMax<qint64>(1, steps);
}

void RunWriter::setLabel(const QString& text)
{
    m_label = text;
    // Polls at once, so the new label reaches the callback before the step's statement starts and
    // a cancel given there is seen.
    poll();
}

bool RunWriter::poll()
{
    // The done count is capped at the maximum, so a fill that makes 3 steps after setting 2 shows
    // 2 of 2. Once the run is cancelled the callback is not asked again, and with no callback the
    // run never cancels.
    if (!m_cancelled && m_progress && !m_progress(qMin(m_done, m_steps), m_steps, m_label))
        m_cancelled = true;
    return !m_cancelled;
}

bool RunWriter::exec(const QString& sql, const db::Params& params)
{
    // After a cancel or an earlier failure no further statement runs, so the fill's && chain stops
    // at the first false.
    if (m_cancelled || m_error)
        return false;
    db::Error e;
    const qint64 n = m_cn.exec(sql, params, &e);
    // Checked before n: a statement interrupted by cancelCheck also returns n < 0, and that counts
    // as a cancel, not as an error to keep.
    if (m_cancelled)
        return false;
    if (n < 0)
        return fail(e);
    return step();
}

bool RunWriter::execSorting(const QString& sql, const db::Params& params, int cacheKiB)
{
    // The current size is read so it can be put back. A negative cache_size is in KiB, so the
    // default 4096 gives this statement 4 MiB, and afterwards the run's -65536 is restored.
    const QVariant cache = m_cn.scalar(QStringLiteral("PRAGMA main.cache_size"));
    m_cn.exec(QStringLiteral("PRAGMA main.cache_size = -%1").arg(cacheKiB));
    const bool ok = exec(sql, params);
    if (cache.isValid())
        m_cn.exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(cache.toLongLong()));
    return ok;
}

bool RunWriter::execEach(const char* sql, qint64 rows, const std::function<void(db::Statement&, qint64 row)>& bind)
{
    if (m_cancelled || m_error)
        return false;
    {
        // Prepared once inside this scope and finalized at its end, before step() polls. Each row
        // resets, binds and steps, and the loop stops at the first failing row, whose error goes
        // to fail().
        db::Statement st(m_cn, sql);
        for (qint64 i = 0; i < rows && st.ok(); ++i) {
            st.reset();
            bind(st, i);
            st.step();
        }
        if (m_cancelled)
            return false;
        if (!st.ok())
            return fail(st.error());
    }
    return step();
}

bool RunWriter::step()
{
    if (m_cancelled || m_error)
        return false;
    ++m_done;
    return poll();
}

bool RunWriter::fail(const db::Error& error)
{
    // An error with no details still fails the run, with a general message, so error() is always
    // set after fail().
    m_error = error.isSet() ? error : db::Error{-1, QStringLiteral("The report's rows could not be written.")};
    return false;
}

qint64 RunWriter::nextKey(const QString& table, const QString& keyColumn)
{
    db::Error e;
    // NextKey reads the work table as this transaction has left it, so the keys follow the rows
    // that earlier steps wrote; a failure is kept like any step's.
    const qint64 key = db::NextKey(m_cn, QStringLiteral("main.") + table, keyColumn, &e);
    if (e)
        fail(e);
    return key;
}

ReportRun::ReportRun(QList<WorkTable> tables, RunsPerOpening runs) : m_tables(std::move(tables)), m_runs(runs)
{
    // Only asserted in debug builds; write() checks the names again before any statement is built
    // from them.
    Q_ASSERT(!m_tables.isEmpty());
    for (const WorkTable& t : m_tables)
        Q_ASSERT(plainName(t.table) && plainName(t.runColumn));
}

bool ReportRun::deleteRows(const db::Connection& cn, qint64 id, db::Error* error) const
{
    // Id 0 means there is no run, so there is nothing to delete.
    if (id == 0)
        return true;
    // Table and column names go into the text, because only values can be bound; the id is bound.
    // The RptRun reservation is keyed by the first table's name.
    for (const WorkTable& t : m_tables)
        if (cn.exec(QStringLiteral("DELETE FROM main.%1 WHERE %2 = ?").arg(t.table, t.runColumn), {id}, error) < 0)
            return false;
    return cn.exec(QStringLiteral("DELETE FROM main.RptRun WHERE RunTable = ? AND RunId = ?"), {m_tables.first().table, id},
                   error)
        >= 0;
}

RunOutcome ReportRun::write(const Books& books, const Prepare& prepare, const Fill& fill, const RunProgress& progress,
                            db::Error* error, qint64* written)
{
    db::Error e;
    auto failed = [&](const db::Error& err) {
        if (error)
            *error = err.isSet() ? err : db::Error{-1, QStringLiteral("The report's rows could not be written.")};
        return RunOutcome::Failed;
    };
    if (error)
        *error = {};
    // A missing fill is refused before any connection is opened.
    if (!fill)
        return failed({-1, QStringLiteral("The report has no rows to write.")});
    for (const WorkTable& t : m_tables)
        if (!plainName(t.table) || !plainName(t.runColumn))
            return failed({-1, QStringLiteral("Invalid work table %1").arg(t.table)});

    // A connection of the run's own: the attachments and the transaction are nobody else's.
    db::Connection cn = db::Connection::openExisting(books.workFile, &e);
    if (!cn.isOpen())
        return failed(e);
    // Every fill may read through y and m, so either attachment failing ends the run before a
    // transaction begins.
    if (!cn.attach(books.yearFile, QStringLiteral("y"), &e) || !cn.attach(books.masterFile, QStringLiteral("m"), &e))
        return failed(e);
    // A year's rows go into the work file in one transaction, sorted on the way: a page cache that
    // holds them (and the sorts) keeps pages from going to the log twice before the commit.
    cn.exec(QStringLiteral("PRAGMA main.cache_size = -65536"));

    RunOutcome outcome = RunOutcome::Failed;
    qint64 id = 0;
    {
        // Every early return below leaves this block without a commit, which also undoes prepare's
        // deletes and reservation.
        db::Transaction tr(cn);
        if (!tr.active())
            return failed(tr.error());
        if (!prepare(cn, id, &e))
            return failed(e);

        RunWriter writer(books, cn, id, progress);
        // SQLite calls cancelCheck with the writer every 20000 instructions, so a long INSERT …
        // SELECT can be cancelled; the handler is removed right after the fill, before the writer
        // goes out of scope.
        sqlite3_progress_handler(cn.handle(), 20000, &cancelCheck, &writer);
        // Polled first, so a callback that says stop at once prevents the fill. The fill returning
        // true is not enough: a cancel or a kept error still makes ok false.
        const bool ok = writer.poll() && fill(writer) && !writer.cancelled() && !writer.error();
        sqlite3_progress_handler(cn.handle(), 0, nullptr, nullptr);
        // Cancel is checked before failure, so a cancelled run returns Cancelled with no error and
        // without a commit.
        if (writer.cancelled())
            outcome = RunOutcome::Cancelled;
        else if (!ok)
            return failed(writer.error());
        else if (!tr.commit())
            return failed(tr.error());
        else
            outcome = RunOutcome::Done;
    }
    cn.close();
    // On Cancelled this still holds the id prepare named; run() uses it only on Done.
    if (written)
        *written = id;
    return outcome;
}

RunOutcome ReportRun::run(const Books& books, const Fill& fill, const RunProgress& progress, db::Error* error)
{
    if (error)
        *error = {};
    if (!canRun())
        return RunOutcome::Refused;
    const Prepare prepare = [this](const db::Connection& cn, qint64& newId, db::Error* e) {
        // The previous run's rows and its reservation are deleted inside the same transaction, so
        // a failed new run leaves them in place.
        if (!deleteRows(cn, m_id, e))
            return false;
        // The largest id in use plus one, over the reservations and every table of the report.
        QString more;
        for (const WorkTable& t : m_tables)
            more += QStringLiteral(" UNION ALL SELECT MAX(%2) FROM main.%1").arg(t.table, t.runColumn);
        const QVariant largest = cn.scalar(
            QStringLiteral("SELECT MAX(v) FROM (SELECT MAX(RunId) AS v FROM main.RptRun WHERE RunTable = ?%1)").arg(more),
            {m_tables.first().table}, e);
        if (e && e->isSet())
            return false;
        newId = (largest.isNull() ? 0 : largest.toLongLong()) + 1;
        return cn.exec(QStringLiteral("INSERT INTO main.RptRun (RunTable, RunId) VALUES (?, ?)"), {m_tables.first().table, newId},
                       e)
            >= 0;
    };
    qint64 newId = 0;
    const RunOutcome outcome = write(books, prepare, fill, progress, error, &newId);
    // Only a committed run replaces the dialog's id and, for a dialog that runs once per opening,
    // stops further runs.
    if (outcome == RunOutcome::Done) {
        m_id = newId;
        m_ran = true;
    }
    return outcome;
}

RunOutcome ReportRun::rewrite(const Books& books, const QList<WorkTable>& tables, const Fill& fill, const RunProgress& progress,
                              db::Error* error)
{
    if (error)
        *error = {};
    if (m_id == 0)
        return RunOutcome::Done;
    // Each table must match one the run was made with, by both table and column, so rewrite never
    // deletes rows outside the run's own tables.
    for (const WorkTable& t : tables) {
        bool ours = false;
        for (const WorkTable& mine : m_tables)
            ours = ours || (mine.table == t.table && mine.runColumn == t.runColumn);
        if (!ours) {
            if (error)
                *error = {-1, QStringLiteral("Invalid work table %1").arg(t.table)};
            return RunOutcome::Failed;
        }
    }
    const qint64 id = m_id;
    const Prepare prepare = [&tables, id](const db::Connection& cn, qint64& runId, db::Error* e) {
        runId = id;
        for (const WorkTable& t : tables)
            if (cn.exec(QStringLiteral("DELETE FROM main.%1 WHERE %2 = ?").arg(t.table, t.runColumn), {id}, e) < 0)
                return false;
        return true;
    };
    return write(books, prepare, fill, progress, error, nullptr);
}

bool ReportRun::discard(const Books& books, db::Error* error)
{
    if (error)
        *error = {};
    if (m_id == 0)
        return true;
    // Uses the books' shared work connection in a short transaction of its own, not a run
    // connection.
    db::Transaction tr(books.work);
    if (!tr.active()) {
        if (error)
            *error = tr.error();
        return false;
    }
    if (!deleteRows(books.work, m_id, error) || !tr.commit()) {
        // deleteRows may already have set the error; otherwise the commit's error is used.
        if (error && !error->isSet())
            *error = tr.error();
        return false;
    }
    m_id = 0;
    return true;
}

QString ReportRun::selection(int table) const
{
    // An index out of range falls back to the first table. With m_id 7 on Prdn1 this gives
    // "{Prdn1.ReportId} = 7"; before any run the id is 0.
    const WorkTable& t = m_tables.value(table, m_tables.first());
    return QStringLiteral("{%1.%2} = %3").arg(t.table, t.runColumn).arg(m_id);
}

QString RunFailedMessage(const db::Error& error)
{
    return QStringLiteral("The report could not be made: ") + error.description;
}

} // namespace reportrun
