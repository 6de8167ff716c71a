#include "masters/productgroups.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

#include <algorithm>

namespace {

const QString kValidation = QStringLiteral("Validation message");

bool refuse(const QString& text, GroupField field, GroupField* focus)
{
    ShowMessage(text, MsgInformation, kValidation);
    if (focus)
        *focus = field;
    return false;
}

QString key(const QString& s)
{
    return s.trimmed().toUpper();
}

// Whether another group of the company has this value in `column` (trimmed, upper case), leaving
// out `exceptId` in edit mode. A failed read refuses (the query routine has reported it).
bool takenBy(const db::Connection& cn, const QString& table, const QString& idColumn, const QString& column,
             int newId, const QString& value, qint64 exceptId)
{
    bool failed = false;
    const bool found = RecordExists(
        cn,
        QStringLiteral("SELECT 1 FROM %1 WHERE NewID = ? AND UPPER(TRIM(%2)) = UPPER(TRIM(?)) AND %3 <> ?")
            .arg(table, column, idColumn),
        {newId, value, exceptId}, &failed);
    return found || failed;
}

void reportError(const QString& tag, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Informative message"));
}

} // namespace

int NextGroupNumber(QList<int> used)
{
    if (used.isEmpty())
        return 1;
    std::sort(used.begin(), used.end());
    int i = used.first();
    for (int k = 1; k < used.size() && used[k] == i + 1; ++k)
        i = used[k];
    return i + 1;
}

QString TwoDigitCode(int number)
{
    if (number < 1 || number > 99)
        return {};
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString AllocateMainGroupCode(const db::Connection& cn, int newId, bool* failed)
{
    db::Error e;
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT PrdGrpMnCode FROM PrdGrpMn WHERE NewID = ?"), {newId}, &e);
    if (failed)
        *failed = e.isSet();
    if (e) {
        reportError(QStringLiteral("(Main group code) "), e);
        return {};
    }
    QList<int> used;
    for (const db::Row& r : rows)
        used << int(text::val(r.text(QStringLiteral("PrdGrpMnCode"))));
    return TwoDigitCode(NextGroupNumber(used));
}

QString AllocateSubGroupCode(const db::Connection& cn, int newId, const QString& mainCode, bool* failed)
{
    db::Error e;
    // Found by the code's prefix, not by the main group's id.
    const QList<db::Row> rows = cn.all(
        QStringLiteral("SELECT PrdGrpCode FROM PrdGrpMst WHERE NewID = ? AND substr(PrdGrpCode, 1, length(?)) = ?"),
        {newId, mainCode, mainCode}, &e);
    if (failed)
        *failed = e.isSet();
    if (e) {
        reportError(QStringLiteral("(Sub group code) "), e);
        return {};
    }
    QList<int> used;
    for (const db::Row& r : rows)
        used << int(text::val(r.text(QStringLiteral("PrdGrpCode")).right(2)));
    const QString two = TwoDigitCode(NextGroupNumber(used));
    return two.isEmpty() ? QString() : mainCode + two;
}

QList<std::pair<qint64, QString>> MainGroupsByName(const db::Connection& cn, int newId)
{
    QList<std::pair<qint64, QString>> out;
    for (const db::Row& r :
         cn.all(QStringLiteral("SELECT PrdGrpMnId, PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"), {newId}))
        out.append({r.toInt(QStringLiteral("PrdGrpMnId")), r.text(QStringLiteral("PrdGrpMnName"))});
    return out;
}

std::optional<MainGroup> LoadMainGroup(const db::Connection& cn, qint64 id)
{
    const auto r = cn.one(QStringLiteral("SELECT * FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {id});
    if (!r)
        return std::nullopt;
    return MainGroup{id, r->text(QStringLiteral("PrdGrpMnName")), r->text(QStringLiteral("PrdGrpMnCode")),
                     r->text(QStringLiteral("PrdGrpMnRmk"))};
}

std::optional<SubGroup> LoadSubGroup(const db::Connection& cn, qint64 id)
{
    const auto r = cn.one(QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?"), {id});
    if (!r)
        return std::nullopt;
    return SubGroup{id, r->toInt(QStringLiteral("PrdGrpMnId")), r->text(QStringLiteral("PrdGrpName")),
                    r->text(QStringLiteral("PrdGrpCode")), r->text(QStringLiteral("PrdGrpRmk"))};
}

namespace {

// What the two levels' checks differ in.
struct Level {
    QString table, idColumn, nameColumn, codeColumn, emptyName, codeTaken;
};

bool validateGroup(const db::Connection& cn, int newId, const Level& l, qint64 id, const QString& name,
                   const QString& code, bool add, GroupField* focus)
{
    const qint64 other = add ? 0 : id;
    if (key(name).isEmpty())
        return refuse(l.emptyName, GroupField::Name, focus);
    if (takenBy(cn, l.table, l.idColumn, l.nameColumn, newId, name, other))
        return refuse(QStringLiteral("This name already exists."), GroupField::Name, focus);
    if (!key(code).isEmpty() && takenBy(cn, l.table, l.idColumn, l.codeColumn, newId, code, other))
        return refuse(l.codeTaken, GroupField::Code, focus);
    return true;
}

} // namespace

bool ValidateMainGroup(const db::Connection& cn, int newId, const MainGroup& g, bool add, GroupField* focus)
{
    static const Level main{QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"), QStringLiteral("PrdGrpMnName"),
                            QStringLiteral("PrdGrpMnCode"), QStringLiteral("Please enter Main Group name"),
                            QStringLiteral("This Code already exists.")};
    return validateGroup(cn, newId, main, g.id, g.name, g.code, add, focus);
}

bool ValidateSubGroup(const db::Connection& cn, int newId, const SubGroup& g, bool add, GroupField* focus)
{
    static const Level sub{QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpName"),
                           QStringLiteral("PrdGrpCode"), QStringLiteral("Please enter Product Group name"),
                           QStringLiteral("This code already exists.")};
    if (!validateGroup(cn, newId, sub, g.id, g.name, g.code, add, focus))
        return false;
    if (g.mainId <= 0)
        return refuse(QStringLiteral("Please select group."), GroupField::MainGroup, focus);
    return true;
}

namespace {

// A full level leaves the code empty; a group without a code is never written.
bool refuseNoCode(const QString& code, GroupField* focus)
{
    if (!code.trimmed().isEmpty())
        return false;
    refuse(QStringLiteral("No free code is left for this group."), GroupField::Code, focus);
    return true;
}

} // namespace

bool SaveMainGroup(const db::Connection& cn, int newId, MainGroup& g, bool add, GroupField* focus)
{
    if (!ValidateMainGroup(cn, newId, g, add, focus) || refuseNoCode(g.code, focus))
        return false;
    db::Error e;
    if (add) {
        const qint64 id = NextId(cn, QStringLiteral("select max(PrdGrpMnId) from PrdGrpMn"),
                                 QStringLiteral("Add/Edit Main Group Master"));
        if (id <= 0)
            return false;
        g.id = id;
        cn.exec(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode, PrdGrpMnRmk) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {g.id, newId, g.name.left(100), g.code, g.remarks}, &e);
    } else if (cn.exec(QStringLiteral("UPDATE PrdGrpMn SET NewID = ?, PrdGrpMnName = ?, PrdGrpMnCode = ?, "
                                      "PrdGrpMnRmk = ? WHERE PrdGrpMnId = ?"),
                       {newId, g.name.left(100), g.code, g.remarks, g.id}, &e)
               == 0) {
        e = {-1, QStringLiteral("The main group is no longer there.")};
    }
    if (e) {
        reportError(QStringLiteral("(Saving main group) "), e);
        return false;
    }
    return true;
}

bool SaveSubGroup(const db::Connection& cn, int newId, SubGroup& g, bool add, GroupField* focus)
{
    if (!ValidateSubGroup(cn, newId, g, add, focus) || refuseNoCode(g.code, focus))
        return false;
    db::Error e;
    bool failed = false;
    // The chosen main group may have gone since the list was filled.
    if (!RecordExists(cn, QStringLiteral("SELECT 1 FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {g.mainId}, &failed)) {
        if (!failed)
            refuse(QStringLiteral("Please select group."), GroupField::MainGroup, focus);
        return false;
    }
    const QString name = g.name.left(200), code = g.code.left(20), rmk = g.remarks.left(50);
    if (add) {
        const qint64 id = NextId(cn, QStringLiteral("select max(PrdGrpId) from PrdGrpMst"),
                                 QStringLiteral("Add/Edit Product Group Master"));
        if (id <= 0)
            return false;
        g.id = id;
        cn.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode, PrdGrpRmk) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {g.id, newId, g.mainId, name, code, rmk}, &e);
    } else if (cn.exec(QStringLiteral("UPDATE PrdGrpMst SET NewID = ?, PrdGrpMnId = ?, PrdGrpName = ?, PrdGrpCode = ?, "
                                      "PrdGrpRmk = ? WHERE PrdGrpId = ?"),
                       {newId, g.mainId, name, code, rmk, g.id}, &e)
               == 0) {
        e = {-1, QStringLiteral("The sub group is no longer there.")};
    }
    if (e) {
        reportError(QStringLiteral("(Saving sub group) "), e);
        return false;
    }
    return true;
}

namespace {

DeleteCheck checkDelete(const db::Connection& cn, const QString& selfSql, const QString& childSql, qint64 id)
{
    bool failed = false;
    if (!RecordExists(cn, selfSql, {id}, &failed))
        return failed ? DeleteCheck::Failed : DeleteCheck::Missing;
    if (RecordExists(cn, childSql, {id}, &failed))
        return DeleteCheck::InUse;
    return failed ? DeleteCheck::Failed : DeleteCheck::Allowed;
}

const QString kMainSelf = QStringLiteral("SELECT 1 FROM PrdGrpMn WHERE PrdGrpMnId = ?");
const QString kMainChild = QStringLiteral("SELECT 1 FROM PrdGrpMst WHERE PrdGrpMnId = ?");
const QString kSubSelf = QStringLiteral("SELECT 1 FROM PrdGrpMst WHERE PrdGrpId = ?");
const QString kSubChild = QStringLiteral("SELECT 1 FROM PrdMst WHERE PrdGrpId = ?");

bool deleteChecked(const db::Connection& cn, DeleteCheck check, const QString& sql, qint64 id, db::Error* error)
{
    db::Error e;
    if (check == DeleteCheck::Allowed && cn.exec(sql, {id}, &e) == 1)
        return true;
    if (!e)
        e = {-1, QStringLiteral("The group was changed by another user.")};
    if (error)
        *error = e;
    return false;
}

} // namespace

DeleteCheck CheckMainGroupDelete(const db::Connection& cn, qint64 id)
{
    return checkDelete(cn, kMainSelf, kMainChild, id);
}

DeleteCheck CheckSubGroupDelete(const db::Connection& cn, qint64 id)
{
    return checkDelete(cn, kSubSelf, kSubChild, id);
}

bool DeleteMainGroup(const db::Connection& cn, qint64 id, db::Error* error)
{
    return deleteChecked(cn, CheckMainGroupDelete(cn, id), QStringLiteral("DELETE FROM PrdGrpMn WHERE PrdGrpMnId = ?"),
                         id, error);
}

bool DeleteSubGroup(const db::Connection& cn, qint64 id, db::Error* error)
{
    return deleteChecked(cn, CheckSubGroupDelete(cn, id), QStringLiteral("DELETE FROM PrdGrpMst WHERE PrdGrpId = ?"),
                         id, error);
}
