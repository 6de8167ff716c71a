#include "merge/run.h"

#include "core/messages.h"
#include "merge/products.h"

#include <QDir>

namespace merge {

bool MergeLog::open(const QString& path, QString* message)
{
    close();
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (message)
            *message = QStringLiteral("The merge log \"%1\" cannot be replaced.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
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
                          return MergeMember(*FindMember(name), c.destination, c.source, c.sizes, c.progress, e);
                      }};
        // Products find units, product fields and accounts again by name, so they come after them.
        if (m.name == QStringLiteral("ImpPrdField"))
            steps << Step{QStringLiteral("ImpProduct"), QStringLiteral("Products Merged : "), Step::Masters,
                          [](StepContext& c, db::Error* e) {
                              ProductMerge products(c.destination, c.source, c.sizes);
                              const std::optional<qint64> added = products.ImpProduct(c.progress, e);
                              if (added)
                                  c.lines = ProductLogLines(products.counts());
                              return added;
                          }};
    }
    return steps;
}

namespace {

// `undone`: the step's transaction was rolled back; otherwise it had committed before the stop.
RunOutcome stop(MergeLog& log, const QString& step, const db::Error& e, bool undone = true)
{
    log.write(QStringLiteral("Merge stopped at %1: %2").arg(step, e.description));
    log.close();
    RunOutcome out;
    out.failedStep = step;
    out.message = undone ? QStringLiteral("The merge stopped at %1, whose changes were undone:\n%2\n"
                                          "The steps before it stay merged; see %3.")
                               .arg(step, e.description, MergeLog::fileName())
                         : QStringLiteral("The merge stopped after %1:\n%2\nThe steps up to it stay merged.")
                               .arg(step, e.description);
    ShowMessage(out.message, MsgCritical, QStringLiteral("Merge"));
    return out;
}

} // namespace

RunOutcome RunMerge(const Books& destination, const Source& source, const RunChoice& choice, const QList<Step>& steps,
                    const Progress& progress, const QDateTime& now)
{
    MergeLog log;
    QString message;
    if (!log.open(destination.file(MergeLog::fileName()), &message)) {
        ShowMessage(message, MsgCritical, QStringLiteral("Merge"));
        return {false, QString(), message};
    }
    // A log that cannot be written stops the run as a failing step does: its outcome must be read.
    const db::Error unwritten{-1, QStringLiteral("The merge log could not be written.")};
    for (const QString& line : LogHeader(destination, source.label(), now))
        if (!log.write(line))
            return stop(log, MergeLog::fileName(), unwritten, false);

    ColumnSizes sizes(destination.masters);
    StepContext context{destination, source, sizes, progress};
    if (choice.masters || choice.transactions) {
        for (const Step& step : steps) {
            const db::Connection& cn = step.target == Step::Masters ? destination.masters : destination.year;
            db::Transaction t(cn);
            db::Error e;
            if (!t.active())
                return stop(log, step.name, t.error());
            context.lines.clear();
            const std::optional<qint64> added = step.run(context, &e);
            if (!added) {
                t.rollback();
                return stop(log, step.name, e.isSet() ? e : db::Error{-1, QStringLiteral("The step failed.")});
            }
            if (!t.commit())
                return stop(log, step.name, t.error());
            const QStringList lines = context.lines.isEmpty() ? QStringList{step.label + QString::number(*added)} : context.lines;
            for (const QString& line : lines)
                if (!log.write(line))
                    return stop(log, step.name, unwritten, false);
        }
        if (!log.write(QString()))
            return stop(log, MergeLog::fileName(), unwritten, false);
    }
    log.close();
    return {true, QString(), QString()};
}

} // namespace merge
