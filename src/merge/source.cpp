#include "merge/source.h"

#include "core/session.h"
#include "platform/db/filecheck.h"
#include "platform/text/values.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <sqlite3.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// What the check's statement gave: SQLite's code and words when it failed, else its rows (one, "ok",
// when the file reads well; integrity_check(1) gives the first fault otherwise).
struct CheckOutcome {
    int code = SQLITE_OK;
    QString message;
    QStringList rows;
};

CheckOutcome integrityCheck(sqlite3* db)
{
    CheckOutcome out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out.rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE) {
        out.code = sqlite3_extended_errcode(db);
        out.message = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    return out;
}

// How often the caller's thread is told while the check goes on.
constexpr std::chrono::milliseconds kWorkingEvery(40);

} // namespace

std::optional<QString> SourceFileDamage(const db::Connection& cn, const QString& path, const std::function<void()>& working)
{
    if (!cn.isOpen())
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    CheckOutcome found;
    {
        // Matching a large year's indexes against their tables seeks all over the file: a page
        // cache of a read-write connection's size for the check takes a third off its time.
        const db::ScopedCacheSize cache(cn, -16384);
        // The run is on the window's thread but for this read: SQLite reads every page of the file
        // inside one step of the check, calling no handler meanwhile, and a large year takes half a
        // minute. It runs on a thread of its own, on the caller's connection (inside the read
        // snapshot the run holds, so it reads what the run will read), which the caller's thread
        // leaves alone until the check ends; the caller's thread is told `working` meanwhile.
        std::future<CheckOutcome> check = std::async(std::launch::async, integrityCheck, cn.handle());
        while (check.wait_for(kWorkingEvery) != std::future_status::ready)
            if (working)
                working();
        found = check.get();
    }
#ifdef __GLIBC__
    // The check's thread took the cache's pages from a malloc arena of its own, which keeps them
    // once they are freed with the cache above: the run's own caches would grow beside them.
    malloc_trim(0);
#endif
    if (found.code != SQLITE_OK) {
        const db::Error e{found.code, found.message};
        const db::Error named = db::namingDamagedFile(e, path);
        return named.description != e.description
            ? named.description
            : QStringLiteral("The database file \"%1\" cannot be read: %2").arg(name, e.description);
    }
    if (found.rows == QStringList{QStringLiteral("ok")})
        return std::nullopt;
    return QStringLiteral("The database file \"%1\" is damaged: %2")
        .arg(name, found.rows.isEmpty() ? QStringLiteral("it cannot be checked") : found.rows.first());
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
    // Anything there goes on to be opened, which names what it is when it is no file (a folder, a
    // named pipe) before anything opens it.
    if (QFileInfo::exists(path) && !QFileInfo(path).canonicalFilePath().startsWith(inside)) {
        if (message) // a link that leads out of the folder
            *message = QStringLiteral("The source year names \"%1\", which is not a plain file name inside the source folder.").arg(name);
        return {};
    }
    if (!QFileInfo::exists(path)) {
        if (message)
            *message = QStringLiteral("The database file \"%1\" is missing.").arg(name);
        return {};
    }
    return path;
}

} // namespace merge
