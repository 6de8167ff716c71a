#pragma once
// Accounts of the company: the ActMst row (name, code, group) and its ActDet row (address, phones,
// tax and excise numbers, kind of party). Accounts 1 to 30 are the suite's own and stay as they are.

#include "core/saves.h"
#include "masters/yearfiles.h"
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
    RowAsRead asRead;               // the ActMst row as shown (empty for a new account)
    RowAsRead detailsAsRead;        // the ActDet row as shown
};

// The next free account id: the highest plus one, never below 31. 0 when it could not be read
// (reported).
qint64 NextAccountId(const db::Connection& cn);

// The account and its details as stored, with the rows as read; details empty when it has no
// ActDet row. nullopt when there is no such account or the read failed (error set).
std::optional<AccountRecord> LoadAccount(const db::Connection& cn, qint64 actId, db::Error* error = nullptr);

// The checks of a save; a refusal is reported with its message and names the column at fault
// (ActName, ActGrpId, ActUsrCode1). The name is compared in upper case as typed (a trailing blank
// makes another name), against the company's other accounts.
SaveResult ValidateAccount(const Books& books, const AccountRecord& r);

// Writes the account and its details inside the caller's transaction on the masters file. In add
// mode an id taken meanwhile is replaced by the next free one (r.actId is updated). In edit mode an
// account changed or deleted since it was shown is refused (RowChanged) and nothing is written.
SaveResult SaveAccount(const Books& books, AccountRecord& r, bool addMode);

// Whether the account is used nowhere: not a document's party (SP.Act1Id), an order's party
// (SpOrd.ActId) or a party's opening stock (OpStkPrty.ActId) in any year of the company, not a
// product's supplier (PrdSource) and without party rates (PrtyWRate). A year file that cannot be
// opened refuses with "File <name> not found", a failed read with its error. Reports every refusal.
bool CheckAccountUnused(const Books& books, qint64 actId);

// Deletes the account and its details inside the caller's transaction, after checking again that it
// is unused. Refused (reported) when it is in use or gone meanwhile. The caller holds every year
// file (DeleteWithYearFilesLocked), so no document naming it can be saved between check and commit.
SaveResult DeleteAccount(const Books& books, qint64 actId, const YearFileLocks& years);
