#pragma once
// The masters' one look-up API for windows: products, parties and accounts by code, name or id,
// the lists the windows' combos show, and the company's option string decoded once. A code or a
// name is compared trimmed and case aside. A read that fails sets `error` and answers nothing, so
// a caller can tell a failed read from a record that is not there.

#include "core/parties.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct MasterRecord {
    qint64 id = 0;
    QString code;
    QString name;
    bool operator==(const MasterRecord&) const = default;
};

// Products of the company (PrdMst).
std::optional<MasterRecord> ProductByCode(const db::Connection& masters, int newId, const QString& code,
                                          db::Error* error = nullptr);
std::optional<MasterRecord> ProductByName(const db::Connection& masters, int newId, const QString& name,
                                          db::Error* error = nullptr);
std::optional<MasterRecord> ProductById(const db::Connection& masters, qint64 prdId, db::Error* error = nullptr);
// By name.
QList<MasterRecord> ProductList(const db::Connection& masters, int newId, db::Error* error = nullptr);

// Parties: accounts of the party groups (PartyGroupTypesSql). The list itself is PartyList.
std::optional<MasterRecord> PartyByCode(const db::Connection& masters, int newId, const QString& code,
                                        db::Error* error = nullptr);
std::optional<MasterRecord> PartyByName(const db::Connection& masters, int newId, const QString& name,
                                        db::Error* error = nullptr);
std::optional<MasterRecord> PartyById(const db::Connection& masters, qint64 actId, db::Error* error = nullptr);

// Accounts of any group; the first by id where a code or name repeats.
std::optional<MasterRecord> AccountById(const db::Connection& masters, qint64 actId, db::Error* error = nullptr);
std::optional<MasterRecord> AccountByCode(const db::Connection& masters, int newId, const QString& code,
                                          db::Error* error = nullptr);
std::optional<MasterRecord> AccountByNameAnyGroup(const db::Connection& masters, int newId, const QString& name,
                                                  db::Error* error = nullptr);
// Every account of the company by name; `grouped` leaves out those with no group (ActGrpId 0).
QList<MasterRecord> AccountList(const db::Connection& masters, int newId, bool grouped = false,
                                db::Error* error = nullptr);

// Groups, by name. Product sub groups of the company, or of one main group.
QList<MasterRecord> ProductMainGroups(const db::Connection& masters, int newId, db::Error* error = nullptr);
QList<MasterRecord> ProductGroups(const db::Connection& masters, int newId, db::Error* error = nullptr);
QList<MasterRecord> ProductGroupsOf(const db::Connection& masters, int newId, qint64 mainGroupId,
                                    db::Error* error = nullptr);
// The sub group by name (trimmed, case aside).
std::optional<MasterRecord> ProductGroupByName(const db::Connection& masters, int newId, const QString& name,
                                               db::Error* error = nullptr);
QList<MasterRecord> AccountGroups(const db::Connection& masters, int newId, db::Error* error = nullptr);
// The account group's name and type code (ActGrpType); nothing for none.
struct AccountGroupInfo {
    QString name;
    QString type;
};
std::optional<AccountGroupInfo> AccountGroupOf(const db::Connection& masters, qint64 actGrpId,
                                               db::Error* error = nullptr);

// A product sub group's main group (its `id`) and code; nothing for none.
std::optional<MasterRecord> ProductGroupHead(const db::Connection& masters, qint64 groupId, db::Error* error = nullptr);
// The sub group a product lies in; 0 for none.
qint64 ProductGroupOf(const db::Connection& masters, qint64 prdId, db::Error* error = nullptr);
// The company's captions of the five product name parts (PrdCaption); nothing when it has none.
std::optional<QStringList> ProductNameCaptions(const db::Connection& masters, int newId, db::Error* error = nullptr);

// Units: by short name (the document grids), or by full name in the order they were made (the
// product entry).
QList<MasterRecord> UnitShortNames(const db::Connection& masters, db::Error* error = nullptr);
QList<MasterRecord> UnitNames(const db::Connection& masters, db::Error* error = nullptr);
// Kinds of packing, by name.
QList<MasterRecord> PackTypes(const db::Connection& masters, db::Error* error = nullptr);
// Product types (PrdType of the document definitions), in their order; one by name.
QList<MasterRecord> ProductTypes(const db::Connection& docDef, db::Error* error = nullptr);
std::optional<MasterRecord> ProductTypeByName(const db::Connection& docDef, const QString& name,
                                              db::Error* error = nullptr);

// The company option string (NewMst.NewRes1), each position read here and nowhere else. A
// position beyond the end reads as empty, so a short string gives each option's default.
struct CompanyOptions {
    bool stored = false;                    // the company row was there and the string not Null
    std::optional<bool> productCodeLocked;  // 1: "1" locked, "0" open, else left as it stands
    QString numberControl = QStringLiteral("0"); // 2: the default of number control, "0" when empty
    bool rounds = false;                    // the string reaches position 4
    QString roundingStep;                   // 4: "0" none, "1" to "6" a step
    int roundingMode = 0;                   // 5: 1 up, 2 half up
    bool productsMayRepeat = true;          // 7: a digit other than 0 refuses a repeated product
    QString stockControlCode;               // 8 as stored
    int stockControl = 0;                   // 8: 1 an issue above the stock refused, 2 asked
    QString option9;                        // 9 as stored; no reader decides on it
    int minimumLevelControl = 0;            // 19: 1 asked above the minimum level, 3 refused
};
CompanyOptions DecodeCompanyOptions(const QString& text);
// The company's options; nothing when the company row is missing or the read failed (`error`).
std::optional<CompanyOptions> ReadCompanyOptions(const db::Connection& system, int newId, db::Error* error = nullptr);
