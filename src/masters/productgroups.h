#pragma once
// Main groups and sub groups of products: their codes, checks, saves and deletes, and the
// company's group/sub-group/product hierarchy as the product tree shows it.

#include "platform/db/connection.h"

#include <QList>
#include <optional>
#include <QString>

// A main group code has two digits; a sub group code is its main group's code and two digits.
// The next number after the run of consecutive numbers that starts at the lowest one in use (a
// gap below the lowest is never filled); 1 when none is in use. `used` need not be sorted.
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
};

struct SubGroup {
    qint64 id = 0;
    qint64 mainId = 0; // 0: none chosen
    QString name;
    QString code;
    QString remarks;
};

// Which box a refused group goes back to.
enum class GroupField { None, Name, Code, MainGroup };

// The company's main groups by name (id and name), for the sub group dialog's list.
QList<std::pair<qint64, QString>> MainGroupsByName(const db::Connection& cn, int newId);

std::optional<MainGroup> LoadMainGroup(const db::Connection& cn, qint64 id);
std::optional<SubGroup> LoadSubGroup(const db::Connection& cn, qint64 id);

// The checks of a save, each refusal reported as a message; `focus` names the box to go back to.
bool ValidateMainGroup(const db::Connection& cn, int newId, const MainGroup& g, bool add, GroupField* focus = nullptr);
bool ValidateSubGroup(const db::Connection& cn, int newId, const SubGroup& g, bool add, GroupField* focus = nullptr);

// Checks and writes the group inside the caller's open transaction on the masters file. In add
// mode the key is the table's maximum plus one, read here, and written back into `g`. False after
// a refusal (its message shown) or a database error (reported); the caller rolls back.
bool SaveMainGroup(const db::Connection& cn, int newId, MainGroup& g, bool add, GroupField* focus = nullptr);
bool SaveSubGroup(const db::Connection& cn, int newId, SubGroup& g, bool add, GroupField* focus = nullptr);

// What a delete of a group or product finds before it asks for confirmation.
enum class DeleteCheck { Allowed, Missing, InUse, Failed };
DeleteCheck CheckMainGroupDelete(const db::Connection& cn, qint64 id);
DeleteCheck CheckSubGroupDelete(const db::Connection& cn, qint64 id);

// Deletes inside the caller's open transaction, checking again there; false when the row went,
// gained children meanwhile, or on a database error (`error`).
bool DeleteMainGroup(const db::Connection& cn, qint64 id, db::Error* error = nullptr);
bool DeleteSubGroup(const db::Connection& cn, qint64 id, db::Error* error = nullptr);
