#pragma once
// The departments goods are issued to (DeptMst of the masters file; this program only reads it).
// Each returns its empty result and sets `error` when the query failed.

#include "documents/store/kindsettings.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

struct Department {
    qint64 deptId = 0;
    QString code;
    QString name;
};

// The company's departments of a location, by name.
QList<Department> DepartmentList(const db::Connection& masters, int newId, int locId, db::Error* error = nullptr);
// The company's department with this code or name, compared trimmed and case aside; 0 for none.
qint64 DepartmentByCode(const db::Connection& masters, int newId, const QString& code, db::Error* error = nullptr);
qint64 DepartmentByName(const db::Connection& masters, int newId, const QString& name, db::Error* error = nullptr);
// The department of this id; an empty one (id 0) when there is none.
Department DepartmentOf(const db::Connection& masters, qint64 deptId, db::Error* error = nullptr);

// The section of a challan kind issued to a department (209): its header names a department where
// other kinds name the party; its window shows the department boxes in the party's place.
struct DepartmentHeader {};
// What the store checks of that department: its refusals and that it is still in DeptMst.
std::shared_ptr<const HeaderPartyRule> DepartmentPartyRule();
