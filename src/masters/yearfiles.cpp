#include "masters/yearfiles.h"

#include "core/messages.h"
#include "core/session.h"

#include <QFileInfo>
#include <QSet>

namespace {

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The connection a year file is visited on: the books' year connection for their own year, else
// one of its own.
db::Connection yearFileConnection(const Books& books, const QString& name, db::OpenMode mode)
{
    const QString path = books.file(name);
    if (IsPlainFileName(name) && books.year.isOpen() && samePath(books.year.path(), path))
        return books.year;
    if (IsPlainFileName(name) && QFileInfo(path).isFile())
        return db::Connection::openExisting(path, nullptr, mode);
    return {};
}

db::Error notFound(const QString& name) { return {-1, QStringLiteral("File ") + name + QStringLiteral(" not found")}; }

QList<db::Row> yearsOf(const db::Connection& cnSystem, int newId, db::Error* error)
{
    return cnSystem.all(QStringLiteral("SELECT OldId, dbName FROM OldMst WHERE NewId = ? ORDER BY OldFrDt, OldId"),
                        {newId}, error);
}

} // namespace

bool ForEachYearFile(const Books& books, const std::function<bool(const db::Connection& year, int oldId)>& visit,
                     db::Error* error)
{
    db::Error e;
    const QList<db::Row> years = yearsOf(books.system, books.newId, &e);
    if (error)
        *error = e;
    if (e)
        return false;
    for (const db::Row& year : years) {
        const QString name = year.text(QStringLiteral("dbName")).trimmed();
        const db::Connection cn = yearFileConnection(books, name, db::OpenMode::ReadOnly);
        if (!cn.isOpen()) {
            if (error)
                *error = notFound(name);
            return false;
        }
        if (!visit(cn, int(year.toInt(QStringLiteral("OldId")))))
            return false;
    }
    return true;
}

void ReportYearFileNotFound(const db::Error& e)
{
    ShowMessage(e.description, MsgCritical, QStringLiteral("validation Message"));
}

YearFileLocks::~YearFileLocks()
{
    release();
}

bool YearFileLocks::release(db::Error* error)
{
    db::Error first;
    while (!m_locks.empty()) {
        const Lock& lock = m_locks.back();
        // The lock wrote nothing: what a refused rollback costs is only the file opened again.
        if (!lock.t->rollback())
            db::keepFirst(&first, lock.t->reopened()
                                      ? db::Error{lock.t->refusal().number,
                                                  QStringLiteral("The lock on the year file \"%1\" could not be let go "
                                                                 "(%2); the file was closed and opened again, which let it go.")
                                                      .arg(lock.file, lock.t->refusal().description)}
                                      : lock.t->error());
        m_locks.pop_back();
    }
    m_held = false;
    if (error)
        *error = first;
    return !first;
}

bool YearFileLocks::take(const Books& books, db::Error* error)
{
    m_locks.clear();
    m_held = false;
    db::Error e;
    auto done = [&](bool ok) {
        if (!ok)
            m_locks.clear();
        m_held = ok;
        if (error)
            *error = e;
        return ok;
    };
    const QList<db::Row> years = yearsOf(books.system, books.newId, &e);
    if (e)
        return done(false);
    QSet<QString> locked; // a file two years name is locked once
    for (const db::Row& year : years) {
        const QString name = year.text(QStringLiteral("dbName")).trimmed();
        const db::Connection cn = yearFileConnection(books, name, db::OpenMode::ReadWrite);
        if (!cn.isOpen()) {
            e = notFound(name);
            return done(false);
        }
        const QString path = QFileInfo(cn.path()).canonicalFilePath();
        if (locked.contains(path))
            continue;
        locked.insert(path);
        auto lock = std::make_unique<db::Transaction>(cn, db::Transaction::Immediate);
        if (!lock->active()) {
            e = lock->error();
            return done(false);
        }
        m_locks.push_back({QFileInfo(cn.path()).fileName(), std::move(lock)});
    }
    return done(true);
}

SaveResult DeleteWithYearFilesLocked(const Books& books,
                                     const std::function<SaveResult(const YearFileLocks&)>& remove,
                                     const QString& errorPrefix)
{
    // Year files first, then the masters file: a document save holds its year file and only reads
    // the masters, so the two never wait on each other in a circle.
    YearFileLocks years;
    db::Error e;
    if (!years.take(books, &e)) {
        if (e.number != -1)
            return ReportSaveError(errorPrefix, e);
        ReportYearFileNotFound(e); // as the use check refuses it
        return SaveResult::refused();
    }
    const SaveResult r = SaveInTransaction(books.masters, [&] { return remove(years); }, errorPrefix);
    // A lock that would not let go has its year file opened again: told once, after a delete that
    // held, saying that it held (a failed one has told its own failure, the one message it gives).
    if (!years.release(&e) && r.saved())
        ReportSaveError(errorPrefix, {e.number, QStringLiteral("The delete is kept. ") + e.description});
    return r;
}
