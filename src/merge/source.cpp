#include "merge/source.h"

#include "core/session.h"
#include "platform/db/filecheck.h"
#include "platform/text/values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <sqlite3.h>

namespace merge {

QString SourceSystemFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("VTSYSDB.MDB"));
}

bool HoldsSystemFile(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(SourceSystemFile(folder)).isFile();
}

db::Connection OpenSourceFile(const QString& path, QString* message)
{
    db::FileCheck check;
    db::Connection cn = db::openCheckedReadOnly(path, &check);
    if (!cn.isOpen() && message)
        *message = check.message;
    return cn;
}

namespace {

// Tells `working` now and then while a statement of the connection runs: a large year's check
// takes half a minute in one statement.
class WorkingTicks {
public:
    WorkingTicks(const db::Connection& cn, const std::function<void()>& working) : m_cn(cn), m_working(working)
    {
        if (!m_working)
            return;
        m_clock.start();
        sqlite3_progress_handler(m_cn.handle(), 20000, &WorkingTicks::tick, this);
    }
    ~WorkingTicks()
    {
        if (m_working)
            sqlite3_progress_handler(m_cn.handle(), 0, nullptr, nullptr);
    }
    WorkingTicks(const WorkingTicks&) = delete;
    WorkingTicks& operator=(const WorkingTicks&) = delete;

private:
    static int tick(void* self)
    {
        auto* t = static_cast<WorkingTicks*>(self);
        if (t->m_clock.elapsed() >= 100) {
            t->m_working();
            t->m_clock.restart();
        }
        return 0;
    }

    const db::Connection& m_cn;
    const std::function<void()>& m_working;
    QElapsedTimer m_clock;
};

} // namespace

std::optional<QString> SourceFileDamage(const db::Connection& cn, const QString& path, const std::function<void()>& working)
{
    if (!cn.isOpen())
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    // Matching a large year's indexes against their tables seeks all over the file: a page cache
    // of a read-write connection's size for the check takes a third off its time.
    const db::ScopedCacheSize cache(cn, -16384);
    db::Error e;
    QList<db::Row> found;
    {
        const WorkingTicks ticks(cn, working);
        found = cn.all(QStringLiteral("PRAGMA integrity_check(1)"), {}, &e);
    }
    if (e) {
        const db::Error named = db::namingDamagedFile(e, path);
        return named.description != e.description
            ? named.description
            : QStringLiteral("The database file \"%1\" cannot be read: %2").arg(name, e.description);
    }
    if (found.size() == 1 && found.first().value(0).toString() == u"ok")
        return std::nullopt;
    return QStringLiteral("The database file \"%1\" is damaged: %2")
        .arg(name, found.isEmpty() ? QStringLiteral("it cannot be checked") : found.first().value(0).toString());
}

std::optional<QList<SourceCompany>> ListSourceCompanies(const db::Connection& system, db::Error* error)
{
    db::Error e;
    const QList<db::Row> companies = system.all(QStringLiteral("SELECT NewId, NewName FROM NewMst ORDER BY NewName"), {}, &e);
    QList<SourceCompany> list;
    for (const db::Row& c : companies) {
        if (e)
            break;
        SourceCompany company{int(c.toInt(QStringLiteral("NewId"))), c.text(QStringLiteral("NewName")), {}};
        const QList<db::Row> years = system.all(
            QStringLiteral("SELECT OldId, OldFrDt, OldToDt FROM OldMst WHERE NewId = ? ORDER BY OldFrDt"), {company.newId}, &e);
        for (const db::Row& y : years)
            company.years << SourceYear{int(y.toInt(QStringLiteral("OldId"))), text::fromIso(y.text(QStringLiteral("OldFrDt"))),
                                        text::fromIso(y.text(QStringLiteral("OldToDt")))};
        list << company;
    }
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    return list;
}

std::optional<QList<SourceCompany>> OtherSourceCompanies(const db::Connection& system, int exceptNewId, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows =
        system.all(QStringLiteral("SELECT NewId, NewName FROM NewMst WHERE NewId <> ? ORDER BY rowid"), {exceptNewId}, &e);
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    QList<SourceCompany> list;
    for (const db::Row& c : rows)
        list << SourceCompany{int(c.toInt(QStringLiteral("NewId"))), c.text(QStringLiteral("NewName")), {}};
    return list;
}

QString YearNodeText(const QDate& from, const QDate& to)
{
    return QStringLiteral("From   ") + text::formatDate(from, QStringLiteral("dd/MMM/yyyy")) + QStringLiteral("  To  ")
           + text::formatDate(to, QStringLiteral("dd/MMM/yyyy"));
}

QString LogDate(const QDate& date)
{
    return text::formatDate(date, QStringLiteral("dd-MMM-yyyy"));
}

QString Source::label() const
{
    return companyName + QStringLiteral("  \n (From ") + LogDate(yearFrom) + QStringLiteral("  To ") + LogDate(yearTo)
           + QStringLiteral(")");
}

std::optional<Source> OpenSource(const QString& folder, int newId, int oldId, QString* message)
{
    Source s;
    s.folder = folder;
    s.newId = newId;
    s.oldId = oldId;
    s.masterFile = QDir(folder).filePath(QStringLiteral("M%1.sdb").arg(newId));
    s.system = OpenSourceFile(SourceSystemFile(folder), message);
    if (!s.system.isOpen())
        return std::nullopt;
    s.masters = OpenSourceFile(s.masterFile, message);
    if (!s.masters.isOpen())
        return std::nullopt;
    db::Error e;
    s.companyName = s.system.scalar(QStringLiteral("SELECT NewName FROM NewMst WHERE NewId = ?"), {newId}, &e).toString();
    std::optional<db::Row> year;
    if (!e)
        year = s.system.one(QStringLiteral("SELECT OldFrDt, OldToDt FROM OldMst WHERE OldId = ? AND NewId = ?"), {oldId, newId}, &e);
    if (e) {
        if (message)
            *message = db::namingDamagedFile(e, SourceSystemFile(folder)).description;
        return std::nullopt;
    }
    if (!year) {
        if (message)
            *message = QStringLiteral("The financial year %1 of the source company is not in \"%2\".")
                           .arg(oldId)
                           .arg(QFileInfo(SourceSystemFile(folder)).fileName());
        return std::nullopt;
    }
    s.yearFrom = text::fromIso(year->text(QStringLiteral("OldFrDt")));
    s.yearTo = text::fromIso(year->text(QStringLiteral("OldToDt")));
    return s;
}

QString SourceYearFile(const Source& source, QString* message)
{
    db::Error e;
    const QString name = source.system
                             .scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE OldId = ? AND NewId = ?"),
                                     {source.oldId, source.newId}, &e)
                             .toString()
                             .trimmed();
    if (e) {
        if (message)
            *message = db::namingDamagedFile(e, SourceSystemFile(source.folder)).description;
        return {};
    }
    // A name from another installation's rows: never a path of its own.
    if (!IsPlainFileName(name)) {
        if (message)
            *message = QStringLiteral("The source year names \"%1\", which is not a plain file name inside the source folder.").arg(name);
        return {};
    }
    const QString path = QDir(source.folder).filePath(name);
    const QString inside = QDir(source.folder).canonicalPath() + u'/';
    if (QFileInfo(path).isFile() && !QFileInfo(path).canonicalFilePath().startsWith(inside)) {
        if (message) // a link that leads out of the folder
            *message = QStringLiteral("The source year names \"%1\", which is not a plain file name inside the source folder.").arg(name);
        return {};
    }
    if (!QFileInfo(path).isFile()) {
        if (message)
            *message = QStringLiteral("The database file \"%1\" is missing.").arg(name);
        return {};
    }
    return path;
}

} // namespace merge
