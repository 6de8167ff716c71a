/*
 * Loads, checks, saves and deletes company accounts, each made of an ActMst row and an optional
 * ActDet row. LoadAccount reads both rows and keeps snapshots of them as read. In edit mode
 * SaveAccount rechecks those snapshots; in add mode it picks a free id. It then runs
 * ValidateAccount, writes ActMst, and fills ActDet column by column from the AccountDetailFields
 * table. DeleteAccount confirms the account still exists and calls CheckAccountUnused, which
 * probes the masters file and then each year file for references. Save and delete need the
 * caller's open transaction on the masters connection, and delete also needs the year file locks;
 * nothing here commits or rolls back.
 */
#include "masters/actmst.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/yearfiles.h"

namespace {

// Caption of every message box that refuses a save.
const QString kValidation = QStringLiteral("Validation message");
// Prefix put before the error text of each failed read or write while saving.
const QString kSaveTag = QStringLiteral("(Saving the account) ");

// Copies the error only when the caller passed somewhere to put it; a null pointer just drops it.
void setError(db::Error* out, const db::Error& e)
{
    if (out)
        *out = e;
}

// Whether the query over the account finds a row; a failed read counts as found (fail closed).
bool uses(const db::Connection& cn, const QString& sql, qint64 actId, db::Error& e)
{
    const QVariant v = cn.scalar(sql, {actId}, &e);
    // The error is shared between calls, so once one read fails, later `||` probes short-circuit
    // on the `true` returned here.
    return e || v.isValid();
}

} // namespace

const QList<AccountDetailField>& AccountDetailFields()
{
    // Built once on first call. Its order fixes the order of the SET clause in SaveAccount, and
    // maxLength is the cut applied there: a 60-character Address1 is stored as its first 50
    // characters.
    static const QList<AccountDetailField> fields = {
        {QStringLiteral("TxtAdd1"), QStringLiteral("Address1"), QStringLiteral("MAdd1"), 50},
        {QStringLiteral("TxtAdd2"), QStringLiteral("Address2"), QStringLiteral("MAdd2"), 50},
        {QStringLiteral("TxtCity"), QStringLiteral("City"), QStringLiteral("MCity"), 30},
        {QStringLiteral("TxtPin"), QStringLiteral("Pin"), QStringLiteral("MPin"), 10},
        {QStringLiteral("TXtState"), QStringLiteral("State"), QStringLiteral("MState"), 50},
        {QStringLiteral("TxtCountry"), QStringLiteral("Country"), QStringLiteral("MCountry"), 50},
        {QStringLiteral("TxtPhoneR"), QStringLiteral("Phone-R"), QStringLiteral("MPhoneR"), 30},
        {QStringLiteral("TxtPhoneO"), QStringLiteral("Phone-O"), QStringLiteral("MPhoneO"), 30},
        {QStringLiteral("TxtMobile"), QStringLiteral("Mobile"), QStringLiteral("MMobile"), 15},
        {QStringLiteral("TxtEmail"), QStringLiteral("Email"), QStringLiteral("MEmail"), 50},
        {QStringLiteral("TxtMURL"), QStringLiteral("URL"), QStringLiteral("MURL"), 50},
        {QStringLiteral("TXtCSTNo"), QStringLiteral("CST No."), QStringLiteral("CSTNo"), 20},
        {QStringLiteral("TxtBSTNo"), QStringLiteral("BST No."), QStringLiteral("BSTNo"), 20},
        {QStringLiteral("TxtExRegNo"), QStringLiteral("Exsice Reg No."), QStringLiteral("ExRegNo"), 50},
        {QStringLiteral("TxtEccNo"), QStringLiteral("ECC No"), QStringLiteral("EccNo"), 50},
        {QStringLiteral("TxtExRng"), QStringLiteral("Exsice Range"), QStringLiteral("ExRng"), 50},
        {QStringLiteral("TxtExDiv"), QStringLiteral("Exsice Division"), QStringLiteral("ExDiv"), 50},
        {QStringLiteral("TxtExCom"), QStringLiteral("ExCom"), QStringLiteral("ExCom"), 50},
    };
    return fields;
}

const QStringList& AccountPartyTypes()
{
    // Position k (from 0) corresponds to MType k + 1, so "None" is MType 4.
    static const QStringList types = {QStringLiteral("Manufacturer"), QStringLiteral("Importer"),
                                      QStringLiteral("Supplier"), QStringLiteral("None")};
    return types;
}

bool GroupTypeHasDetails(const QString& grpType)
{
    // Exact, case-sensitive match on the three codes; "asst" or any other text gives false.
    return grpType == u"ASST" || grpType == u"LIAB" || grpType == u"EMPY";
}

qint64 NextAccountId(const db::Connection& cn)
{
    // Reserved ids are skipped: a highest id of 12 makes NextKeyShown give 13, which is raised to
    // 31; a highest id of 40 gives 41.
    const qint64 id = NextKeyShown(cn, QStringLiteral("ActMst"), QStringLiteral("ActId"));
    // 0 is NextKeyShown's failure value and is passed on unchanged, so it is never raised to 31.
    if (id == 0)
        return 0;
    return std::max(id, kLastReservedAccount + 1);
}

std::optional<AccountRecord> LoadAccount(const db::Connection& cn, qint64 actId, db::Error* error)
{
    db::Error e;
    AccountRecord r;
    // The snapshots are taken first, and the ActDet one only when the ActMst read succeeded, so
    // the error always describes the first failure.
    r.asRead = ReadRowAsRead(cn, QStringLiteral("ActMst"), QStringLiteral("ActId"), actId, &e);
    if (!e)
        r.detailsAsRead = ReadRowAsRead(cn, QStringLiteral("ActDet"), QStringLiteral("ActId"), actId, &e);
    setError(error, e);
    // An empty ActMst snapshot means no such account.
    if (e || r.asRead.isEmpty())
        return std::nullopt;
    const auto row = cn.one(QStringLiteral("SELECT ActId, ActName, ActUsrCode1, ActGrpId FROM ActMst WHERE ActId = ?"),
                            {actId}, &e);
    // The details query is skipped once the account query has failed, so the first error is not
    // overwritten.
    const auto det = e ? std::optional<db::Row>{} : cn.one(QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {actId}, &e);
    setError(error, e);
    // The row can vanish between the snapshot and this read; that also gives nullopt.
    if (e || !row)
        return std::nullopt;
    r.actId = row->toInt(QStringLiteral("ActId"));
    r.actName = row->text(QStringLiteral("ActName"));
    r.actCode = row->text(QStringLiteral("ActUsrCode1"));
    r.grpId = row->toInt(QStringLiteral("ActGrpId"));
    // Without an ActDet row, details stay empty and mType stays 0.
    if (det) {
        for (const AccountDetailField& f : AccountDetailFields())
            r.details.insert(f.column, det->text(f.column));
        const int type = int(det->toInt(QStringLiteral("MType")));
        // Out-of-range values such as 7 become 0, which makes SaveAccount leave the stored MType
        // as it is.
        r.mType = type >= 1 && type <= 4 ? type : 0;
    }
    return r;
}

SaveResult ValidateAccount(const Books& books, const AccountRecord& r)
{
    const db::Connection& cn = books.masters;
    // Checks run in this order: name, group, duplicate name, duplicate code. The first failure is
    // shown and names its column, and the later checks do not run.
    if (r.actName.isEmpty()) {
        ShowMessage(QStringLiteral("Please enter Account name"), MsgInformation, kValidation);
        return SaveResult::refused(QStringLiteral("ActName"));
    }
    if (r.grpId == 0) {
        ShowMessage(QStringLiteral("Please select account group."), MsgInformation, kValidation);
        return SaveResult::refused(QStringLiteral("ActGrpId"));
    }
    // Each query excludes r.actId, so an edited account never collides with itself, and only
    // accounts of the same company (books.newId) count.
    db::Error e;
    // Compared with upper() on both sides: a trailing blank makes another name, as it always has.
    const QVariant sameName = cn.scalar(
        QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND ActId <> ? AND UPPER(ActName) = UPPER(?) LIMIT 1"),
        {books.newId, r.actId, r.actName}, &e);
    if (e)
        return ReportSaveError(kSaveTag, e);
    if (sameName.isValid()) {
        ShowMessage(QStringLiteral("This account name already exists."), MsgInformation, kValidation);
        return SaveResult::refused(QStringLiteral("ActName"));
    }
    // An empty code is not checked, so any number of accounts may have no code.
    if (!r.actCode.isEmpty()) {
        const QVariant sameCode = cn.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND ActId <> ? "
                                                           "AND UPPER(ActUsrCode1) = UPPER(?) LIMIT 1"),
                                            {books.newId, r.actId, r.actCode}, &e);
        if (e)
            return ReportSaveError(kSaveTag, e);
        if (sameCode.isValid()) {
            ShowMessage(QStringLiteral("This code already exists."), MsgInformation, kValidation);
            return SaveResult::refused(QStringLiteral("ActUsrCode1"));
        }
    }
    // An empty result counts as saved, which is what callers test with saved().
    return {};
}

SaveResult SaveAccount(const Books& books, AccountRecord& r, bool addMode)
{
    const db::Connection& cn = books.masters;
    // Nothing is written outside a transaction; committing or rolling back is the caller's job.
    if (!InTransaction(cn))
        return NoTransaction(kSaveTag);
    db::Error e;
    if (addMode) {
        const QVariant taken = cn.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {r.actId}, &e);
        if (e)
            return ReportSaveError(kSaveTag, e);
        // The id is replaced when it is already taken or reserved: an add with actId 5 gets
        // NextAccountId even if 5 is free.
        if (taken.isValid() || r.actId <= kLastReservedAccount) {
            const qint64 id = NextAccountId(cn);
            if (id == 0)
                return SaveResult::failed({-1, QStringLiteral("The next account id could not be read.")}); // reported
            r.actId = id;
        }
    } else {
        // An account shown without details must still have none, as one shown with them must have
        // them unchanged.
        for (const RowAsRead* row : {&r.asRead, &r.detailsAsRead}) {
            const SaveResult check = CheckRowAsRead(cn, *row, kSaveTag);
            if (!check.saved())
                return check;
        }
    }
    // Validation runs after the final id is chosen, so the duplicate checks exclude that id.
    const SaveResult valid = ValidateAccount(books, r);
    if (!valid.saved())
        return valid;

    // Both branches stamp the row with the books' current NewID and OldId.
    if (addMode)
        cn.exec(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewID, OldId, ActUsrCode1) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {r.actId, r.actName, r.grpId, books.newId, books.oldId, r.actCode}, &e);
    else
        cn.exec(QStringLiteral("UPDATE ActMst SET ActName = ?, ActGrpId = ?, NewID = ?, OldId = ?, ActUsrCode1 = ? "
                               "WHERE ActId = ?"),
                {r.actName, r.grpId, books.newId, books.oldId, r.actCode, r.actId}, &e);
    if (!e)
        cn.exec(QStringLiteral("INSERT OR IGNORE INTO ActDet (ActId) VALUES (?)"), {r.actId}, &e);
    if (e)
        return ReportSaveError(kSaveTag, e);
    QStringList sets;
    db::Params params;
    // Every detail column is written. A column missing from r.details becomes an empty string, and
    // each value is cut to the field's maxLength.
    for (const AccountDetailField& f : AccountDetailFields()) {
        sets << f.column + QStringLiteral(" = ?");
        params << r.details.value(f.column).left(f.maxLength);
    }
    // MType is added only for 1 to 4, so a record with 0 keeps whatever the column holds.
    if (r.mType >= 1 && r.mType <= 4) {
        sets << QStringLiteral("MType = ?");
        params << r.mType;
    }
    // The last parameter binds the WHERE clause after all the SET values.
    params << r.actId;
    cn.exec(QStringLiteral("UPDATE ActDet SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ActId = ?"),
            params, &e);
    if (e)
        return ReportSaveError(kSaveTag, e);
    return {};
}

bool CheckAccountUnused(const Books& books, qint64 actId)
{
    const db::Connection& masters = books.masters;
    db::Error e;
    // The masters tables are probed first; the year files are opened only when those find nothing
    // and no read failed.
    bool used = uses(masters, QStringLiteral("SELECT 1 FROM PrdSource WHERE ActId = ? LIMIT 1"), actId, e)
        || uses(masters, QStringLiteral("SELECT 1 FROM PrtyWRate WHERE ActId = ? LIMIT 1"), actId, e);
    if (!used && !e) {
        ForEachYearFile(
            books,
            [&](const db::Connection& year, int) {
                // `used` is set afresh for each year file, and the callback returns false as soon
                // as one of the three tables names the account.
                used = uses(year, QStringLiteral("SELECT 1 FROM SP WHERE Act1Id = ? LIMIT 1"), actId, e)
                    || uses(year, QStringLiteral("SELECT 1 FROM SpOrd WHERE ActId = ? LIMIT 1"), actId, e)
                    || uses(year, QStringLiteral("SELECT 1 FROM OpStkPrty WHERE ActId = ? LIMIT 1"), actId, e);
                return !used;
            },
            &e);
    }
    if (e) {
        // Error number -1 is routed to the year-file-not-found report; any other error gets the
        // generic report.
        if (e.number == -1)
            ReportYearFileNotFound(e);
        else
            ReportSaveError(QStringLiteral("(Checking the account) "), e);
        // Any failure counts as "in use", so an account is never deleted on an incomplete check.
        return false;
    }
    if (used)
        ShowMessage(QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete"));
    return !used;
}

SaveResult DeleteAccount(const Books& books, qint64 actId, const YearFileLocks& years)
{
    const db::Connection& masters = books.masters;
    const QString tag = QStringLiteral("(Deleting the account) ");
    // Deleting needs both the masters transaction and the year file locks, so no document can name
    // the account between the check and the commit.
    if (!InTransaction(masters) || !years.held())
        return NoTransaction(tag);
    db::Error e;
    const QVariant present = masters.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {actId}, &e);
    if (e)
        return ReportSaveError(tag, e);
    // The account was removed after it was shown; the refusal names ActId.
    if (!present.isValid()) {
        ShowMessage(QStringLiteral("Some body else has deleted this record.") + QLatin1Char('\n')
                    + QStringLiteral("Please search again."));
        return SaveResult::refused(QStringLiteral("ActId"));
    }
    // CheckAccountUnused shows its own message, so nothing more is reported here.
    if (!CheckAccountUnused(books, actId))
        return SaveResult::refused(); // reported
    // ActMst is removed first and ActDet only when that succeeded; undoing a partial delete is
    // left to the caller's transaction.
    masters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {actId}, &e);
    if (!e)
        masters.exec(QStringLiteral("DELETE FROM ActDet WHERE ActId = ?"), {actId}, &e);
    if (e)
        return ReportSaveError(tag, e);
    return {};
}
