#include "merge/run.h"

#include "core/messages.h"
#include "merge/products.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace merge {

bool MergeLog::open(const QString& path, QString* message)
{
    close();
    m_path = QDir::toNativeSeparators(path);
    // A link (one leading nowhere too) goes with the name: the log is a new file of its own, never
    // written through a link into another file.
    if ((QFile::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
        if (message)
            *message = QStringLiteral("The merge log \"%1\" cannot be replaced.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (message)
            *message = QStringLiteral("The merge log \"%1\" cannot be written: %2")
                           .arg(QDir::toNativeSeparators(path), m_file->errorString());
        m_file.reset();
        return false;
    }
    return true;
}

bool MergeLog::write(const QString& line)
{
    if (!isOpen())
        return false;
    const QByteArray bytes = line.toLatin1() + "\r\n";
    return m_file->write(bytes) == bytes.size() && m_file->flush();
}

void MergeLog::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

StepNotes& StepNotes::operator<<(const QString& line)
{
    if (m_held.size() < kHeld || m_spillFailed) {
        m_held << line;
        return *this;
    }
    if (!m_spill) {
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open()) {
            m_spillFailed = true;
            m_held << line;
            return *this;
        }
        m_spill = std::move(file);
    }
    // A spill that cannot be written keeps this line and the later ones in memory, in their order.
    const QByteArray bytes(reinterpret_cast<const char*>(line.utf16()), line.size() * qsizetype(sizeof(char16_t)));
    const qint32 size = qint32(bytes.size());
    const qint64 at = m_spill->pos();
    if (m_spill->write(reinterpret_cast<const char*>(&size), sizeof size) != sizeof size || m_spill->write(bytes) != bytes.size()) {
        m_spill->resize(at);
        m_spillFailed = true;
        m_held << line;
    }
    return *this;
}

void StepNotes::leftBehind(const QString& line, qint64 documents, qint64 lines)
{
    *this << line;
    m_left.documents += documents;
    m_left.lines += lines;
}

void StepNotes::clear()
{
    m_left = {};
    m_held.clear();
    m_spill.reset();
    m_spillFailed = false;
}

bool StepNotes::writeTo(MergeLog& log)
{
    // The spilled lines came after the first kHeld, and any kept in memory past those after them.
    for (qsizetype i = 0; i < qMin<qsizetype>(m_held.size(), kHeld); ++i)
        if (!log.write(m_held.at(i)))
            return false;
    if (m_spill) {
        if (!m_spill->flush() || !m_spill->seek(0))
            return false;
        qint32 size = 0;
        while (m_spill->read(reinterpret_cast<char*>(&size), sizeof size) == sizeof size) {
            if (size < 0 || size % 2 != 0)
                return false;
            const QByteArray bytes = m_spill->read(size);
            if (bytes.size() != size
                || !log.write(QString(reinterpret_cast<const QChar*>(bytes.constData()), size / 2)))
                return false;
        }
        if (!m_spill->atEnd())
            return false;
    }
    for (qsizetype i = kHeld; i < m_held.size(); ++i)
        if (!log.write(m_held.at(i)))
            return false;
    return true;
}

QStringList LogHeader(const Books& destination, const QString& sourceLabel, const QDateTime& now)
{
    return {
        QStringLiteral("Import/Merge                Date : ") + LogDate(now.date()) + QStringLiteral("  Time : ")
            + now.time().toString(QStringLiteral("hh:mm")),
        QStringLiteral("Merged From (Source) : ") + sourceLabel,
        QStringLiteral("Current Company (Destination) : ") + destination.company.name,
        QStringLiteral("Current Financial year : From ") + LogDate(destination.yearFrom) + QStringLiteral("  To ")
            + LogDate(destination.yearTo),
        QString(),
    };
}

QList<Step> MasterSteps()
{
    QList<Step> steps;
    // The cost centres belong to the members but are not a step of the run.
    for (const MasterMember& m : MasterMembers()) {
        if (m.name == QStringLiteral("ImpCostCentre"))
            continue;
        steps << Step{m.name, m.label, Step::Masters, [name = m.name](StepContext& c, db::Error* e) {
                          const MasterMember& member = *FindMember(name);
                          return MergeMember(member, c.destination, c.source, c.sizes, c.progress, e, &c.notes,
                                             &c.leftOf(member.table));
                      }};
        // Products find units, product fields and accounts again by name, so they come after them.
        if (m.name == QStringLiteral("ImpPrdField"))
            steps << Step{QStringLiteral("ImpProduct"), QStringLiteral("Products Merged : "), Step::Masters,
                          [](StepContext& c, db::Error* e) {
                              ProductMerge products(c.destination, c.source, c.sizes, &c.notes,
                                                    &c.leftOf(QStringLiteral("PrdMst")));
                              const std::optional<qint64> added = products.ImpProduct(c.progress, e);
                              if (added)
                                  c.lines = ProductLogLines(products.counts());
                              return added;
                          }};
    }
    return steps;
}

namespace {

db::Error unwritten()
{
    return {-1, QStringLiteral("The merge log could not be written.")};
}

QString counted(qint64 n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// What the steps that stay merged left behind, for the run's one message; empty when nothing.
QString leftBehindText(const LeftBehind& left)
{
    if (!left.any())
        return {};
    return QStringLiteral("left behind %1 and %2 in all")
        .arg(counted(left.documents, "document", "documents"), counted(left.lines, "line", "lines"));
}

// `undone`: the step's transaction was rolled back; otherwise it had committed before the stop. The
// message is shown by RunMerge once the source is let go.
RunOutcome stop(MergeLog& log, const LeftBehind& left, const QString& step, const db::Error& e, bool undone = true)
{
    log.write(QStringLiteral("Merge stopped at %1: %2").arg(step, e.description));
    log.close();
    RunOutcome out;
    out.failedStep = step;
    // The log is named where it lies: it holds what was merged before the stop.
    out.message = undone ? QStringLiteral("The merge stopped at %1, whose changes were undone:\n%2\n"
                                          "The steps before it stay merged; see %3.")
                               .arg(step, e.description, log.path())
                         : QStringLiteral("The merge stopped after %1:\n%2\nThe steps up to it stay merged; see %3.")
                               .arg(step, e.description, log.path());
    if (left.any())
        out.message += QStringLiteral("\nIt %1.").arg(leftBehindText(left));
    return out;
}

// Runs one step in a transaction of its own and writes its log lines after the commit; the
// outcome when the run stops there.
std::optional<RunOutcome> runStep(MergeLog& log, const Step& step, StepContext& context)
{
    const db::Connection& cn = step.target == Step::Masters ? context.destination.masters : context.destination.year;
    db::Transaction t(cn);
    db::Error e;
    if (!t.active())
        return stop(log, context.left, step.name, t.error());
    context.lines.clear();
    context.notes.clear();
    const std::optional<qint64> added = step.run(context, &e);
    if (!added) {
        if (!e.isSet())
            e = {-1, QStringLiteral("The step failed.")};
        if (!t.rollback())
            e.description += u'\n' + t.error().description;
        return stop(log, context.left, step.name, e);
    }
    if (!t.commit())
        return stop(log, context.left, step.name, t.error());
    context.left.documents += context.notes.left().documents;
    context.left.lines += context.notes.left().lines;
    if (!context.notes.writeTo(log))
        return stop(log, context.left, step.name, unwritten(), false);
    const QStringList lines = context.lines.isEmpty() ? QStringList{step.label + QString::number(*added)} : context.lines;
    for (const QString& line : lines)
        if (!log.write(line))
            return stop(log, context.left, step.name, unwritten(), false);
    return std::nullopt;
}

const QString kTransactions = QStringLiteral("MergeTransactions");

// Whether the source's system file holds the source year (`found`) and, when `open` (a family will
// read it), its file checked at its opening and opened read-only into the context. The refusal
// (naming the file) when it cannot be read.
std::optional<QString> openSourceYear(StepContext& context, bool open, bool* found)
{
    const Source& source = context.source;
    db::Error e;
    const std::optional<db::Row> year = source.system.one(QStringLiteral("SELECT OldId FROM OldMst WHERE NewId = ? AND OldId = ?"),
                                                          {source.newId, source.oldId}, &e);
    *found = year.has_value();
    if (e)
        return db::namingDamagedFile(e, SourceSystemFile(source.folder)).description;
    if (!year || !open)
        return std::nullopt;
    QString message;
    const QString path = SourceYearFile(source, &message);
    db::Connection cn;
    if (!path.isEmpty())
        cn = OpenSourceFile(path, &message);
    if (!cn.isOpen())
        return message;
    context.sourceYear = cn;
    context.sourceYearFile = path;
    return std::nullopt;
}

// The transactions: the ticked families in their order on the source year opened before the run.
// A source year that the source's system file lacks merges nothing and writes no line.
std::optional<RunOutcome> runTransactions(MergeLog& log, const RunChoice& choice, const QList<Family>& families,
                                          bool yearFound, StepContext& context)
{
    if (!yearFound)
        return std::nullopt;
    db::Error e;
    bool accounts = false;
    auto accountsLines = [&]() -> std::optional<RunOutcome> {
        accounts = true;
        if (!log.write(QString()) || !log.write(QStringLiteral("Accounts")))
            return stop(log, context.left, kTransactions, unwritten(), false);
        return std::nullopt;
    };
    for (const Family& f : families) {
        if (f.row > 13 && !accounts)
            if (auto out = accountsLines())
                return out;
        if (!choice.families.contains(f.box))
            continue;
        if (context.progress.caption)
            context.progress.caption(f.caption);
        context.kinds.clear();
        if (!f.docType.isEmpty()) {
            const std::optional<QList<int>> kinds = FamilyKinds(context.destination, f.docType, &e);
            if (!kinds)
                return stop(log, context.left, f.step.name, e);
            if (kinds->isEmpty()) { // a code the destination does not know: nothing to take
                if (!log.write(f.step.label + QStringLiteral("0")))
                    return stop(log, context.left, f.step.name, unwritten(), false);
                continue;
            }
            context.kinds = *kinds;
        }
        if (auto out = runStep(log, f.step, context))
            return out;
    }
    if (!accounts)
        return accountsLines();
    return std::nullopt;
}

} // namespace

std::optional<QList<int>> FamilyKinds(const Books& destination, const QString& docType, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows = destination.docDef.all(
        QStringLiteral("SELECT DocId FROM DocIdDef WHERE UPPER(TRIM(DocType)) = UPPER(TRIM(?)) "
                       "AND MdlId IN (2, 6, 19) AND ERPDocType = '1' ORDER BY DocId"),
        {docType}, &e);
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    QList<int> kinds;
    for (const db::Row& r : rows)
        kinds << int(r.toInt(QStringLiteral("DocId")));
    return kinds;
}

RunOutcome RunMerge(const Books& destination, const Source& source, const RunChoice& choice, const QList<Step>& steps,
                    const Progress& progress, const QDateTime& now)
{
    return RunMerge(destination, source, choice, steps, TransactionFamilies(), progress, now);
}

namespace {

// What a run holds of its source while it reads it: the source year's file and a read snapshot on
// each source file the steps read. The snapshots end first: they read through the connection.
struct SourceReads {
    db::Connection year;
    std::vector<std::unique_ptr<db::ReadSnapshot>> snapshots;
    SourceReads() = default;
    SourceReads(const SourceReads&) = delete;
    SourceReads& operator=(const SourceReads&) = delete;
    ~SourceReads()
    {
        snapshots.clear();
        year.close();
    }
};

const QString kCheckCaption = QStringLiteral("Checking Source Data");

// The check of the source shown as the run's first step: its caption, a wait without rows to
// count, and its bar over the files checked. The caption is cleared when it ends: the first
// master steps show none of their own.
class CheckShown {
public:
    CheckShown(const Progress& progress, int files) : m_progress(progress)
    {
        if (m_progress.waiting)
            m_progress.waiting(true);
        if (m_progress.caption)
            m_progress.caption(kCheckCaption);
        if (m_progress.start)
            m_progress.start(files);
    }
    ~CheckShown()
    {
        if (m_progress.caption)
            m_progress.caption(QString());
        if (m_progress.waiting)
            m_progress.waiting(false);
    }
    CheckShown(const CheckShown&) = delete;
    CheckShown& operator=(const CheckShown&) = delete;
    void fileChecked() const
    {
        if (m_progress.advance)
            m_progress.advance();
    }

private:
    const Progress& m_progress;
};

// While the steps run, SQLite itself lets the windows paint from inside a long statement (a
// family's count and first read of its headers, the ledgers' repost after it), every so many of its
// steps, paced as the progress calls are. Only after the check: its thread reads the source's
// connections until it ends. The connections are kept, not their handles: a step whose rollback
// fails has its file closed and opened again (`db::Transaction::rollback`), which frees the handle
// the handler was set on; the one in force at the end is cleared.
class PaintingInStatements {
public:
    PaintingInStatements(const std::function<void()>& painting, const QList<db::Connection>& connections)
        : m_painting(painting)
    {
        if (!m_painting)
            return;
        for (const db::Connection& cn : connections)
            if (cn.isOpen() && cn.handle()) {
                sqlite3_progress_handler(cn.handle(), kSteps, &PaintingInStatements::tick, this);
                m_connections << cn;
            }
    }
    ~PaintingInStatements()
    {
        for (const db::Connection& cn : std::as_const(m_connections))
            if (sqlite3* h = cn.isOpen() ? cn.handle() : nullptr)
                sqlite3_progress_handler(h, 0, nullptr, nullptr);
    }
    PaintingInStatements(const PaintingInStatements&) = delete;
    PaintingInStatements& operator=(const PaintingInStatements&) = delete;

private:
    static constexpr int kSteps = 20000; // SQLite's steps between two calls
    static int tick(void* self)
    {
        static_cast<PaintingInStatements*>(self)->m_painting();
        return 0;
    }
    const std::function<void()>& m_painting;
    QList<db::Connection> m_connections;
};

// The run up to its last read of the source; its outcome, the message not yet shown.
RunOutcome readAndMerge(StepContext& context, const RunChoice& choice, const QList<Step>& steps,
                        const QList<Family>& families, const QDateTime& now, SourceReads& reads)
{
    const Books& destination = context.destination;
    const Source& source = context.source;
    // The files the chosen steps read: the system file (the year's row) always, the masters file
    // when a master step or a family runs (a family finds its masters there), the year file when a
    // family runs. A file no step reads is neither checked nor able to refuse the run.
    const bool readsYear = std::any_of(families.begin(), families.end(),
                                       [&](const Family& f) { return choice.families.contains(f.box); });
    const bool readsMasters = choice.masters || choice.transactions || readsYear;
    // Every source file the run reads is opened, its snapshot taken and checked whole before
    // anything is written, the log included: a damaged, foreign or misplaced source year leaves the
    // destination as it was, and the check reads what the run will read. Each snapshot is a read
    // transaction held for the run: every statement of every step reads the source as it stood at
    // the run's start, so a document another workstation is writing there comes whole or not at
    // all, and the families agree with each other.
    bool yearFound = false;
    std::optional<QString> refused;
    {
        const CheckShown shown(context.progress, 1 + int(readsMasters) + int(readsYear));
        refused = openSourceYear(context, readsYear, &yearFound);
        reads.year = context.sourceYear;
        const db::Connection none;
        for (const db::Connection& cn : {readsMasters ? source.masters : none, context.sourceYear}) {
            if (refused || !cn.isOpen())
                continue;
            reads.snapshots.push_back(std::make_unique<db::ReadSnapshot>(cn));
            if (reads.snapshots.back()->error())
                refused = reads.snapshots.back()->error().description;
        }
        for (const auto& [cn, path] : {std::pair{source.system, SourceSystemFile(source.folder)},
                                       std::pair{readsMasters ? source.masters : none, source.masterFile},
                                       std::pair{context.sourceYear, context.sourceYearFile}}) {
            if (refused || !cn.isOpen())
                continue;
            refused = SourceFileDamage(cn, path, context.progress.working);
            shown.fileChecked();
        }
    }
    if (refused)
        return {false, kTransactions, QStringLiteral("The merge cannot read its source:\n%1").arg(*refused)};
    // A family's transaction keeps its lines, their stock index and the ledger's rows in the page
    // cache until it commits, and the ledgers made after each family read the moved products' lines
    // of the whole destination year; the year's usual 128 MB would take the run's memory past
    // 100 MB, so it runs with 56 MB, whatever the year holds.
    const db::ScopedCacheSize cache(destination.year, -57344);
    const PaintingInStatements painting(context.progress.painting,
                                        {source.masters, context.sourceYear, destination.masters, destination.year});

    MergeLog log;
    QString message;
    if (!log.open(destination.file(MergeLog::fileName()), &message))
        return {false, QString(), message};
    // A log that cannot be written stops the run as a failing step does: its outcome must be read.
    for (const QString& line : LogHeader(destination, source.label(), now))
        if (!log.write(line))
            return stop(log, context.left, MergeLog::fileName(), unwritten(), false);

    if (choice.masters || choice.transactions) {
        for (const Step& step : steps)
            if (auto out = runStep(log, step, context))
                return *out;
        if (!log.write(QString()))
            return stop(log, context.left, MergeLog::fileName(), unwritten(), false);
    }
    if (auto out = runTransactions(log, choice, families, yearFound, context))
        return *out;
    log.close();
    if (!context.left.any())
        return {true, QString(), QString()};
    return {true, QString(),
            QStringLiteral("The merge is done, but it %1; see %2.").arg(leftBehindText(context.left), log.path())};
}

// How often the steps let their caller's windows paint.
constexpr std::chrono::milliseconds kPaintEvery(100);

// The caller's progress with `painting` called after a call of the steps once kPaintEvery has
// passed since the last: the steps run on the caller's thread, which runs no events of its own
// until the run ends.
Progress paced(const Progress& progress)
{
    if (!progress.painting)
        return progress;
    using Clock = std::chrono::steady_clock;
    auto tick = [painting = progress.painting, last = std::make_shared<Clock::time_point>(Clock::now())] {
        if (Clock::now() - *last < kPaintEvery)
            return;
        painting();
        *last = Clock::now();
    };
    Progress out = progress;
    out.caption = [f = progress.caption, tick](const QString& caption) {
        if (f)
            f(caption);
        tick();
    };
    out.start = [f = progress.start, tick](int rows) {
        if (f)
            f(rows);
        tick();
    };
    out.advance = [f = progress.advance, tick] {
        if (f)
            f();
        tick();
    };
    out.detail = [f = progress.detail, tick](int value, int maximum) {
        if (f)
            f(value, maximum);
        tick();
    };
    out.painting = tick;
    return out;
}

} // namespace

RunOutcome RunMerge(const Books& destination, const Source& source, const RunChoice& choice, const QList<Step>& steps,
                    const QList<Family>& families, const Progress& progress, const QDateTime& now)
{
    ColumnSizes sizes(destination.masters);
    const Progress shown = paced(progress);
    StepContext context{destination, source, sizes, shown};
    RunOutcome out;
    {
        SourceReads reads;
        out = readAndMerge(context, choice, steps, families, now, reads);
    }
    // Shown once the source is let go: a box left up would otherwise keep the source's snapshots,
    // so that another workstation's checkpoints of it wait and its log grows for as long.
    if (!out.message.isEmpty())
        ShowMessage(out.message, out.completed ? MsgExclamation : MsgCritical, QStringLiteral("Merge"));
    return out;
}

} // namespace merge
