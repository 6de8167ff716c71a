/*
 * Allocates two-digit codes for main groups and main-code-prefixed codes for sub groups, reads
 * groups back with a snapshot of their row, and checks, saves and deletes both levels on the
 * company's masters file. Both levels share one check routine driven by a Level record of table,
 * columns and messages. Their saves differ in the sub group's main-group check and its column
 * cuts. Saves and deletes refuse unless the caller has a transaction open, then validate, then
 * write. An edit first compares the row with the snapshot taken when it was loaded, and refusals
 * are shown as messages and carry the column at fault.
 */
#include "masters/productgroups.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "core/saves.h"
#include "platform/text/values.h"

#include <algorithm>

namespace {

// Title of every refusal shown by refuse.
const QString kValidation = QStringLiteral("Validation message");

// Shows the refusal at once and returns a refused result naming the column at fault.
SaveResult refuse(const QString& text, const QString& column)
{
    ShowMessage(text, MsgInformation, kValidation);
    return SaveResult::refused(column);
}

// Trimmed and upper-cased, so " ab " and "AB" compare equal; here it only tests for emptiness, as
// the SQL does its own trim and upper.
QString key(const QString& s)
{
    return s.trimmed().toUpper();
}

// Whether another group of the company has this value in `column` (trimmed, upper case), leaving
// out `exceptId` in edit mode. A failed read refuses (the query routine has reported it).
bool takenBy(const db::Connection& cn, const QString& table, const QString& idColumn, const QString& column,
             int newId, const QString& value, qint64 exceptId)
{
    // A failed read counts as taken, so the caller refuses with its "already exists" message
    // instead of writing.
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

// One past the unbroken run that starts at the lowest number in use, not the lowest free number:
// {3,1,2,5} sorts to 1,2,3,5, the run 1-2-3 stops before 5 and gives 4; {3,4} gives 5 and leaves 1
// and 2 unused; an empty list gives 1. The list is taken by value, so the sort leaves the caller's
// list as it was.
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
    // Only 1 to 99 fit two digits: 7 gives "07", while 100 or more gives "" (a full level), which
    // the saves refuse through refuseNoCode.
    if (number < 1 || number > 99)
        return {};
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The next main group code from the numeric values of the company's codes. A failed read and a
// full level both return "", and `failed` tells them apart.
QString AllocateMainGroupCode(const db::Connection& cn, int newId, bool* failed)
{
    db::Error e;
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT PrdGrpMnCode FROM PrdGrpMn WHERE NewID = ?"), {newId}, &e);
    // Set before the error return, so the caller learns of a failed read even though the code is
    // then "".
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
    // Only the last two characters count as the sub number: with main code "03" and codes "0301"
    // and "0302" the next is 3, giving "0303".
    for (const db::Row& r : rows)
        used << int(text::val(r.text(QStringLiteral("PrdGrpCode")).right(2)));
    const QString two = TwoDigitCode(NextGroupNumber(used));
    // A full level gives "" rather than the main code alone, so refuseNoCode catches it.
    return two.isEmpty() ? QString() : mainCode + two;
}

// The company's main groups as id and name pairs sorted by name, for a picker.
QList<std::pair<qint64, QString>> MainGroupsByName(const db::Connection& cn, int newId)
{
    QList<std::pair<qint64, QString>> out;
    for (const db::Row& r :
         cn.all(QStringLiteral("SELECT PrdGrpMnId, PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"), {newId}))
        out.append({r.toInt(QStringLiteral("PrdGrpMnId")), r.text(QStringLiteral("PrdGrpMnName"))});
    return out;
}

// Keeps the row as read alongside the fields, so an edit's save can check that the row is still as
// it was shown.
std::optional<MainGroup> LoadMainGroup(const db::Connection& cn, qint64 id)
{
    const auto r = cn.one(QStringLiteral("SELECT * FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {id});
    if (!r)
        return std::nullopt;
    return MainGroup{id, r->text(QStringLiteral("PrdGrpMnName")), r->text(QStringLiteral("PrdGrpMnCode")),
                     r->text(QStringLiteral("PrdGrpMnRmk")),
                     ReadRowAsRead(cn, QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"), id)};
}

// As LoadMainGroup, for a sub group, with the id of its main group.
std::optional<SubGroup> LoadSubGroup(const db::Connection& cn, qint64 id)
{
    const auto r = cn.one(QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?"), {id});
    if (!r)
        return std::nullopt;
    return SubGroup{id, r->toInt(QStringLiteral("PrdGrpMnId")), r->text(QStringLiteral("PrdGrpName")),
                    r->text(QStringLiteral("PrdGrpCode")), r->text(QStringLiteral("PrdGrpRmk")),
                    ReadRowAsRead(cn, QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"), id)};
}

namespace {

// What the two levels' checks differ in.
struct Level {
    // emptyName and codeTaken are the refusal texts for an empty name and a taken code; the other
    // members name the table and columns the checks query.
    QString table, idColumn, nameColumn, codeColumn, emptyName, codeTaken;
};

SaveResult validateGroup(const db::Connection& cn, int newId, const Level& l, qint64 id, const QString& name,
                         const QString& code, bool add)
{
    // In edit mode the group's own row is left out of the taken checks, so an edit may keep its
    // own name and code.
    const qint64 other = add ? 0 : id;
    if (key(name).isEmpty())
        return refuse(l.emptyName, l.nameColumn);
    // Checks run in order and stop at the first failure: empty name, taken name, then taken code.
    if (takenBy(cn, l.table, l.idColumn, l.nameColumn, newId, name, other))
        return refuse(QStringLiteral("This name already exists."), l.nameColumn);
    // An empty code passes here; only the saves refuse it, through refuseNoCode.
    if (!key(code).isEmpty() && takenBy(cn, l.table, l.idColumn, l.codeColumn, newId, code, other))
        return refuse(l.codeTaken, l.codeColumn);
    return {};
}

const Level kMain{QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"), QStringLiteral("PrdGrpMnName"),
                  QStringLiteral("PrdGrpMnCode"), QStringLiteral("Please enter Main Group name"),
                  QStringLiteral("This Code already exists.")};
const Level kSub{QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpName"),
                 QStringLiteral("PrdGrpCode"), QStringLiteral("Please enter Product Group name"),
                 QStringLiteral("This code already exists.")};

// A full level leaves the code empty; a group without a code is never written.
SaveResult refuseNoCode(const QString& code, const QString& column)
{
    if (!code.trimmed().isEmpty())
        return {};
    return refuse(QStringLiteral("No free code is left for this group."), column);
}

const QString kMainError = QStringLiteral("(Saving main group) ");
const QString kSubError = QStringLiteral("(Saving sub group) ");

} // namespace

SaveResult ValidateMainGroup(const db::Connection& cn, int newId, const MainGroup& g, bool add)
{
    return validateGroup(cn, newId, kMain, g.id, g.name, g.code, add);
}

SaveResult ValidateSubGroup(const db::Connection& cn, int newId, const SubGroup& g, bool add)
{
    // The main group is checked after name and code, so a name or code clash is reported first.
    if (SaveResult r = validateGroup(cn, newId, kSub, g.id, g.name, g.code, add); !r.saved())
        return r;
    if (g.mainId <= 0)
        return refuse(QStringLiteral("Please select group."), QStringLiteral("PrdGrpMnId"));
    return {};
}

SaveResult SaveMainGroup(const db::Connection& cn, int newId, MainGroup& g, bool add)
{
    // Refuses before any read when no transaction is open, since the save never opens one of its
    // own.
    if (!InTransaction(cn))
        return NoTransaction(kMainError);
    if (SaveResult r = ValidateMainGroup(cn, newId, g, add); !r.saved())
        return r;
    if (SaveResult r = refuseNoCode(g.code, kMain.codeColumn); !r.saved())
        return r;
    db::Error e;
    if (add) {
        const qint64 id = NextKeyShown(cn, QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"),
                                 QStringLiteral("Add/Edit Main Group Master"));
        if (id <= 0)
            return SaveResult::failed({-1, QStringLiteral("No next main group id.")}); // NextKeyShown has said why
        cn.exec(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode, PrdGrpMnRmk) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {id, newId, g.name.left(100), g.code, g.remarks}, &e);
        // g.id is set only when the insert succeeds, so a failed insert leaves the record as an
        // add.
        if (!e)
            g.id = id;
    } else {
        // In edit mode the row must still match the snapshot taken at load, or the save stops
        // before writing.
        if (SaveResult same = CheckRowAsRead(cn, g.asRead, kMainError); !same.saved())
            return same;
        cn.exec(QStringLiteral("UPDATE PrdGrpMn SET NewID = ?, PrdGrpMnName = ?, PrdGrpMnCode = ?, PrdGrpMnRmk = ? "
                               "WHERE PrdGrpMnId = ?"),
                {newId, g.name.left(100), g.code, g.remarks, g.id}, &e);
    }
    return e ? ReportSaveError(kMainError, e) : SaveResult{};
}

SaveResult SaveSubGroup(const db::Connection& cn, int newId, SubGroup& g, bool add)
{
    if (!InTransaction(cn))
        return NoTransaction(kSubError);
    if (SaveResult r = ValidateSubGroup(cn, newId, g, add); !r.saved())
        return r;
    if (SaveResult r = refuseNoCode(g.code, kSub.codeColumn); !r.saved())
        return r;
    // `failed` separates a read error from a main group that no longer exists.
    bool failed = false;
    // The chosen main group may have gone since the list was filled.
    if (!RecordExists(cn, QStringLiteral("SELECT 1 FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {g.mainId}, &failed))
        return failed ? SaveResult::failed({-1, QStringLiteral("The main groups could not be read.")})
                      : refuse(QStringLiteral("Please select group."), QStringLiteral("PrdGrpMnId"));
    // Cut to the column widths of 200, 20 and 50 characters; the checks above ran on the uncut
    // values.
    const QString name = g.name.left(200), code = g.code.left(20), rmk = g.remarks.left(50);
    db::Error e;
    if (add) {
        const qint64 id = NextKeyShown(cn, QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"),
                                 QStringLiteral("Add/Edit Product Group Master"));
        if (id <= 0)
            return SaveResult::failed({-1, QStringLiteral("No next sub group id.")}); // NextKeyShown has said why
        cn.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode, PrdGrpRmk) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {id, newId, g.mainId, name, code, rmk}, &e);
        if (!e)
            g.id = id;
    } else {
        if (SaveResult same = CheckRowAsRead(cn, g.asRead, kSubError); !same.saved())
            return same;
        cn.exec(QStringLiteral("UPDATE PrdGrpMst SET NewID = ?, PrdGrpMnId = ?, PrdGrpName = ?, PrdGrpCode = ?, "
                               "PrdGrpRmk = ? WHERE PrdGrpId = ?"),
                {newId, g.mainId, name, code, rmk, g.id}, &e);
    }
    return e ? ReportSaveError(kSubError, e) : SaveResult{};
}

namespace {

// Missing when the row is gone, InUse when any child row points to it, and Failed when either read
// fails. A failed child read shows only when no child was found.
DeleteCheck checkDelete(const db::Connection& cn, const QString& selfSql, const QString& childSql, qint64 id)
{
    bool failed = false;
    if (!RecordExists(cn, selfSql, {id}, &failed))
        return failed ? DeleteCheck::Failed : DeleteCheck::Missing;
    if (RecordExists(cn, childSql, {id}, &failed))
        return DeleteCheck::InUse;
    return failed ? DeleteCheck::Failed : DeleteCheck::Allowed;
}

// A main group is in use while any sub group belongs to it; a sub group is in use while any
// product names it.
const QString kMainSelf = QStringLiteral("SELECT 1 FROM PrdGrpMn WHERE PrdGrpMnId = ?");
const QString kMainChild = QStringLiteral("SELECT 1 FROM PrdGrpMst WHERE PrdGrpMnId = ?");
const QString kSubSelf = QStringLiteral("SELECT 1 FROM PrdGrpMst WHERE PrdGrpId = ?");
const QString kSubChild = QStringLiteral("SELECT 1 FROM PrdMst WHERE PrdGrpId = ?");

// `check` was computed by the caller before this runs, so its reads happen even when the
// transaction test then refuses.
SaveResult deleteChecked(const db::Connection& cn, DeleteCheck check, const QString& sql, qint64 id)
{
    const QString prefix = QStringLiteral("(Deleting group) ");
    if (!InTransaction(cn))
        return NoTransaction(prefix);
    if (check == DeleteCheck::Failed)
        return SaveResult::failed({-1, QStringLiteral("The group could not be read.")}); // said by the query
    // Missing and InUse both come back as RowChanged, with no message of their own here.
    if (check != DeleteCheck::Allowed)
        return {SaveResult::RowChanged, {}, {}};
    db::Error e;
    // exec reports a failure by a negative count.
    if (cn.exec(sql, {id}, &e) < 0)
        return ReportSaveError(prefix, e);
    return {};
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

SaveResult DeleteMainGroup(const db::Connection& cn, qint64 id)
{
    // The delete check runs as the argument, inside the same transaction as the delete when one is
    // open, so nothing can be added to the group between the check and the delete.
    return deleteChecked(cn, CheckMainGroupDelete(cn, id), QStringLiteral("DELETE FROM PrdGrpMn WHERE PrdGrpMnId = ?"), id);
}

SaveResult DeleteSubGroup(const db::Connection& cn, qint64 id)
{
    return deleteChecked(cn, CheckSubGroupDelete(cn, id), QStringLiteral("DELETE FROM PrdGrpMst WHERE PrdGrpId = ?"), id);
}
