#pragma once
// Main groups and sub groups of products: their codes, checks, saves and deletes, and the
// company's group/sub-group/product hierarchy as the product tree shows it.

#include "core/saves.h"
#include "platform/db/connection.h"

#include <QList>
#include <optional>
#include <QString>

// A main group code has two digits; a sub group code is its main group's code and two digits; a
// product code is its sub group's code and three digits. Each takes the next number after the run
// of consecutive numbers that starts at the lowest one in use (a gap below the lowest is never
// filled); 1 when none is in use. `used` need not be sorted.
int NextGroupNumber(QList<int> used);
// Two digits, "01" to "99"; "" when the level is full.
QString TwoDigitCode(int number);

// "" when the level is full or the codes could not be read (`failed` tells which).
QString AllocateMainGroupCode(const db::Connection& cn, int newId, bool* failed = nullptr);
QString AllocateSubGroupCode(const db::Connection& cn, int newId, const QString& mainCode, bool* failed = nullptr);

struct MainGroup {
    qint64 id = 0;
    QString name;
    QString code;
    QString remarks;
    RowAsRead asRead = {}; // the row as the dialog read it (empty for a new group)
};

struct SubGroup {
    qint64 id = 0;
    qint64 mainId = 0; // 0: none chosen
    QString name;
    QString code;
    QString remarks;
    RowAsRead asRead = {};
};

// The company's main groups by name (id and name), for the sub group dialog's list.
QList<std::pair<qint64, QString>> MainGroupsByName(const db::Connection& cn, int newId);

std::optional<MainGroup> LoadMainGroup(const db::Connection& cn, qint64 id);
std::optional<SubGroup> LoadSubGroup(const db::Connection& cn, qint64 id);

// The checks of a save, each refusal reported as a message; a refusal names the column whose box
// takes the focus (PrdGrpMnName, PrdGrpMnCode; PrdGrpName, PrdGrpCode, PrdGrpMnId).
SaveResult ValidateMainGroup(const db::Connection& cn, int newId, const MainGroup& g, bool add);
SaveResult ValidateSubGroup(const db::Connection& cn, int newId, const SubGroup& g, bool add);

// Checks and writes the group inside the caller's open transaction on the masters file. In add
// mode the key is the table's maximum plus one, read here, and written back into `g`; in edit mode
// a row changed by another user since it was read is refused.
SaveResult SaveMainGroup(const db::Connection& cn, int newId, MainGroup& g, bool add);
SaveResult SaveSubGroup(const db::Connection& cn, int newId, SubGroup& g, bool add);

// What a delete of a group or product finds before it asks for confirmation.
enum class DeleteCheck { Allowed, Missing, InUse, Failed };
DeleteCheck CheckMainGroupDelete(const db::Connection& cn, qint64 id);
DeleteCheck CheckSubGroupDelete(const db::Connection& cn, qint64 id);

// Deletes inside the caller's open transaction, checking again there: a group gone or given a
// child meanwhile is refused (RowChanged, nothing said), a database error reported.
SaveResult DeleteMainGroup(const db::Connection& cn, qint64 id);
SaveResult DeleteSubGroup(const db::Connection& cn, qint64 id);
