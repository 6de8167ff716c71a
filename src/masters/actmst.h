#pragma once
// Accounts of the company: the ActMst row (name, code, group) and its ActDet row (address, phones,
// tax and excise numbers, kind of party). Accounts 1 to 30 are the suite's own and stay as they are.

#include "platform/db/connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

inline constexpr qint64 kLastReservedAccount = 30;

// One detail box of the account form and the ActDet column it writes.
struct AccountDetailField {
    QString box;     // objectName of the box
    QString caption; // the caption beside it
    QString column;  // the ActDet column
    int maxLength;
};
const QList<AccountDetailField>& AccountDetailFields();

// The kinds of party in MType order (1 to 4).
const QStringList& AccountPartyTypes();

// Whether choosing a group of this type opens the detail boxes.
bool GroupTypeHasDetails(const QString& grpType);

struct AccountRecord {
    qint64 actId = 0;
    QString actName;
    QString actCode; // ActUsrCode1
    qint64 grpId = 0;
    QMap<QString, QString> details; // ActDet column -> text; a missing column is written empty
    int mType = 0;                  // 1 to 4; 0: no choice, the column keeps its value
    bool operator==(const AccountRecord&) const = default;
};

// The next free account id: the highest plus one, never below 31. 0 when it could not be read
// (reported).
qint64 NextAccountId(const db::Connection& cn);

// The account and its details as stored; details empty when it has no ActDet row. nullopt when
// there is no such account or the read failed (error set).
std::optional<AccountRecord> LoadAccount(const db::Connection& cn, qint64 actId, db::Error* error = nullptr);

enum class AccountCheck { Ok, NoName, NoGroup, NameExists, CodeExists, Failed };

// The checks of a save; a refusal is reported with its message. The name is compared in upper case
// as typed (a trailing blank makes another name), against the company's other accounts.
AccountCheck ValidateAccount(const db::Connection& cn, const AccountRecord& r, db::Error* error = nullptr);

enum class SaveResult { Saved, Refused, Changed, Failed };

// Writes the account and its details inside the caller's transaction on the masters file. In add
// mode an id taken meanwhile is replaced by the next free one (r.actId is updated). In edit mode
// `shown` is the account as it was shown: when the stored one differs or is gone the save is
// refused with a message (Changed) and nothing is written.
// `refusedBy` tells which check refused.
SaveResult SaveAccount(const db::Connection& cn, AccountRecord& r, bool addMode,
                       const std::optional<AccountRecord>& shown, db::Error* error = nullptr,
                       AccountCheck* refusedBy = nullptr);

// Whether the account is used nowhere: not a document's party (SP.Act1Id), an order's party
// (SpOrd.ActId) or a party's opening stock (OpStkPrty.ActId) in any year of the company, not a
// product's supplier (PrdSource) and without party rates (PrtyWRate). A year file that cannot be
// opened refuses with "File <name> not found"; a failed read refuses too (error set). Reports
// every refusal itself.
bool CheckAccountUnused(const db::Connection& cnMasters, const db::Connection& cnSystem, qint64 actId,
                        db::Error* error = nullptr);

enum class DeleteResult { Deleted, Missing, InUse, Failed };

// Deletes the account and its details inside the caller's transaction, after checking again that it
// is unused. An account gone meanwhile and one in use are reported here; Failed leaves the database
// error to the caller.
DeleteResult DeleteAccount(const db::Connection& cnMasters, const db::Connection& cnSystem, qint64 actId,
                           db::Error* error = nullptr);
