#include "masters/yearfiles.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/session.h"

#include <QFileInfo>

namespace {

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

bool ForEachYearFile(const db::Connection& cnSystem, int newId,
                     const std::function<bool(const db::Connection& year, int oldId)>& visit, db::Error* error)
{
    db::Error e;
    const QList<db::Row> years = cnSystem.all(
        QStringLiteral("SELECT OldId, dbName FROM OldMst WHERE NewId = ? ORDER BY OldFrDt, OldId"), {newId}, &e);
    if (error)
        *error = e;
    if (e)
        return false;
    for (const db::Row& year : years) {
        const QString name = year.text(QStringLiteral("dbName")).trimmed();
        const QString path = appFile(name);
        db::Connection cn;
        if (IsPlainFileName(name) && cnYear.isOpen() && samePath(cnYear.path(), path))
            cn = cnYear;
        else if (IsPlainFileName(name) && QFileInfo(path).isFile())
            cn = db::Connection::openExisting(path, nullptr, db::OpenMode::ReadOnly);
        if (!cn.isOpen()) {
            if (error)
                *error = {-1, QStringLiteral("File ") + name + QStringLiteral(" not found")};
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
