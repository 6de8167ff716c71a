/*
 * Reads departments from DeptMst over the masters connection. It can list a location's departments
 * by name, find one by code or name, read one by id, and give the party rule for issues to
 * departments. Code and name lookups both go through byColumn. byColumn compares the trimmed,
 * lower-cased value with the column's trimmed, lower-cased text and takes the lowest DeptId when
 * several rows match.
 */
#include "documents/dc/departments.h"

namespace {

Department fromRow(const db::Row& r)
{
    return {r.toInt(QStringLiteral("DeptId")), r.text(QStringLiteral("DeptCode")), r.text(QStringLiteral("DeptName"))};
}

// The column name is spliced in with arg because SQL cannot bind a column as a parameter; the
// value itself is bound.
qint64 byColumn(const db::Connection& masters, int newId, const QString& column, const QString& value, db::Error* error)
{
    // `column` is one of the two names below, never data.
    return masters
        .scalar(QStringLiteral("SELECT DeptId FROM DeptMst WHERE NewId = ? AND LOWER(TRIM(%1)) = ? ORDER BY DeptId LIMIT 1")
                    .arg(column),
                {newId, value.trimmed().toLower()}, error)
        .toLongLong();
}

} // namespace

QList<Department> DepartmentList(const db::Connection& masters, int newId, int locId, db::Error* error)
{
    QList<Department> out;
    for (const db::Row& r : masters.all(QStringLiteral("SELECT DeptId, DeptCode, DeptName FROM DeptMst "
                                                       "WHERE NewId = ? AND LocId = ? ORDER BY DeptName"),
                                        {newId, locId}, error))
        out << fromRow(r);
    return out;
}

qint64 DepartmentByCode(const db::Connection& masters, int newId, const QString& code, db::Error* error)
{
    return byColumn(masters, newId, QStringLiteral("DeptCode"), code, error);
}

qint64 DepartmentByName(const db::Connection& masters, int newId, const QString& name, db::Error* error)
{
    return byColumn(masters, newId, QStringLiteral("DeptName"), name, error);
}

Department DepartmentOf(const db::Connection& masters, qint64 deptId, db::Error* error)
{
    const auto r = masters.one(QStringLiteral("SELECT DeptId, DeptCode, DeptName FROM DeptMst WHERE DeptId = ?"), {deptId},
                               error);
    // A missing row gives a default Department whose deptId is 0 and whose code and name are
    // empty.
    return r ? fromRow(*r) : Department{};
}

std::shared_ptr<const HeaderPartyRule> DepartmentPartyRule()
{
    // The rule is built once and shared. exists is true exactly when the query returns a row for
    // the id.
    static const auto rule = std::make_shared<const HeaderPartyRule>(HeaderPartyRule{
        .missing = QStringLiteral("Please select the department."),
        .gone = QStringLiteral("The department of this document"),
        .control = QStringLiteral("txtDept"),
        .exists = [](const db::Connection& masters, qint64 id, db::Error* error) {
            return masters.scalar(QStringLiteral("SELECT DeptId FROM DeptMst WHERE DeptId = ?"), {id}, error).isValid();
        }});
    return rule;
}
