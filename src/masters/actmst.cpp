#include "masters/actmst.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/yearfiles.h"

namespace {

const QString kValidation = QStringLiteral("Validation message");

void setError(db::Error* out, const db::Error& e)
{
    if (out)
        *out = e;
}

// Whether the query over the account finds a row; a failed read counts as found (fail closed).
bool uses(const db::Connection& cn, const QString& sql, qint64 actId, db::Error& e)
{
    const QVariant v = cn.scalar(sql, {actId}, &e);
    return e || v.isValid();
}

} // namespace

const QList<AccountDetailField>& AccountDetailFields()
{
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
    static const QStringList types = {QStringLiteral("Manufacturer"), QStringLiteral("Importer"),
                                      QStringLiteral("Supplier"), QStringLiteral("None")};
    return types;
}

bool GroupTypeHasDetails(const QString& grpType)
{
    return grpType == u"ASST" || grpType == u"LIAB" || grpType == u"EMPY";
}

qint64 NextAccountId(const db::Connection& cn)
{
    const qint64 id = NextId(cn, QStringLiteral("SELECT MAX(ActId) FROM ActMst"));
    if (id == 0)
        return 0;
    return std::max(id, kLastReservedAccount + 1);
}

std::optional<AccountRecord> LoadAccount(const db::Connection& cn, qint64 actId, db::Error* error)
{
    db::Error e;
    const auto row = cn.one(QStringLiteral("SELECT ActId, ActName, ActUsrCode1, ActGrpId FROM ActMst WHERE ActId = ?"),
                            {actId}, &e);
    setError(error, e);
    if (e || !row)
        return std::nullopt;
    AccountRecord r;
    r.actId = row->toInt(QStringLiteral("ActId"));
    r.actName = row->text(QStringLiteral("ActName"));
    r.actCode = row->text(QStringLiteral("ActUsrCode1"));
    r.grpId = row->toInt(QStringLiteral("ActGrpId"));
    const auto det = cn.one(QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {actId}, &e);
    setError(error, e);
    if (e)
        return std::nullopt;
    if (det) {
        for (const AccountDetailField& f : AccountDetailFields())
            r.details.insert(f.column, det->text(f.column));
        const int type = int(det->toInt(QStringLiteral("MType")));
        r.mType = type >= 1 && type <= 4 ? type : 0;
    }
    return r;
}

AccountCheck ValidateAccount(const db::Connection& cn, const AccountRecord& r, db::Error* error)
{
    setError(error, {});
    if (r.actName.isEmpty()) {
        ShowMessage(QStringLiteral("Please enter Account name"), MsgInformation, kValidation);
        return AccountCheck::NoName;
    }
    if (r.grpId == 0) {
        ShowMessage(QStringLiteral("Please select account group."), MsgInformation, kValidation);
        return AccountCheck::NoGroup;
    }
    db::Error e;
    // Compared with upper() on both sides: a trailing blank makes another name, as it always has.
    const QVariant sameName = cn.scalar(
        QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND ActId <> ? AND UPPER(ActName) = UPPER(?) LIMIT 1"),
        {gNewId, r.actId, r.actName}, &e);
    if (e) {
        setError(error, e);
        return AccountCheck::Failed;
    }
    if (sameName.isValid()) {
        ShowMessage(QStringLiteral("This account name already exists."), MsgInformation, kValidation);
        return AccountCheck::NameExists;
    }
    if (!r.actCode.isEmpty()) {
        const QVariant sameCode = cn.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND ActId <> ? "
                                                           "AND UPPER(ActUsrCode1) = UPPER(?) LIMIT 1"),
                                            {gNewId, r.actId, r.actCode}, &e);
        if (e) {
            setError(error, e);
            return AccountCheck::Failed;
        }
        if (sameCode.isValid()) {
            ShowMessage(QStringLiteral("This code already exists."), MsgInformation, kValidation);
            return AccountCheck::CodeExists;
        }
    }
    return AccountCheck::Ok;
}

SaveResult SaveAccount(const db::Connection& cn, AccountRecord& r, bool addMode,
                       const std::optional<AccountRecord>& shown, db::Error* error, AccountCheck* refusedBy)
{
    db::Error e;
    auto failed = [&](const db::Error& err) {
        setError(error, err);
        return SaveResult::Failed;
    };
    if (addMode) {
        const QVariant taken = cn.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {r.actId}, &e);
        if (e)
            return failed(e);
        if (taken.isValid() || r.actId <= kLastReservedAccount) {
            const qint64 id = NextAccountId(cn);
            if (id == 0)
                return failed({-1, QStringLiteral("The next account id could not be read.")});
            r.actId = id;
        }
    } else {
        const std::optional<AccountRecord> stored = LoadAccount(cn, r.actId, &e);
        if (e)
            return failed(e);
        if (!stored || !shown || *stored != *shown) {
            ShowMessage(QStringLiteral("Some body else has changed this record.") + QLatin1Char('\n')
                            + QStringLiteral("Please search again."),
                        MsgOkOnly);
            setError(error, {});
            return SaveResult::Changed;
        }
    }
    const AccountCheck check = ValidateAccount(cn, r, &e);
    if (refusedBy)
        *refusedBy = check;
    switch (check) {
    case AccountCheck::Ok:
        break;
    case AccountCheck::Failed:
        return failed(e);
    default:
        return SaveResult::Refused;
    }

    if (addMode)
        cn.exec(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewID, OldId, ActUsrCode1) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {r.actId, r.actName, r.grpId, gNewId, gOldId, r.actCode}, &e);
    else
        cn.exec(QStringLiteral("UPDATE ActMst SET ActName = ?, ActGrpId = ?, NewID = ?, OldId = ?, ActUsrCode1 = ? "
                               "WHERE ActId = ?"),
                {r.actName, r.grpId, gNewId, gOldId, r.actCode, r.actId}, &e);
    if (e)
        return failed(e);

    cn.exec(QStringLiteral("INSERT OR IGNORE INTO ActDet (ActId) VALUES (?)"), {r.actId}, &e);
    if (e)
        return failed(e);
    QStringList sets;
    db::Params params;
    for (const AccountDetailField& f : AccountDetailFields()) {
        sets << f.column + QStringLiteral(" = ?");
        params << r.details.value(f.column).left(f.maxLength);
    }
    if (r.mType >= 1 && r.mType <= 4) {
        sets << QStringLiteral("MType = ?");
        params << r.mType;
    }
    params << r.actId;
    cn.exec(QStringLiteral("UPDATE ActDet SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ActId = ?"),
            params, &e);
    if (e)
        return failed(e);
    setError(error, {});
    return SaveResult::Saved;
}

bool CheckAccountUnused(const db::Connection& cnMasters, const db::Connection& cnSystem, qint64 actId,
                        db::Error* error)
{
    db::Error e;
    bool used = uses(cnMasters, QStringLiteral("SELECT 1 FROM PrdSource WHERE ActId = ? LIMIT 1"), actId, e)
        || uses(cnMasters, QStringLiteral("SELECT 1 FROM PrtyWRate WHERE ActId = ? LIMIT 1"), actId, e);
    if (!used && !e) {
        ForEachYearFile(
            cnSystem, gNewId,
            [&](const db::Connection& year) {
                used = uses(year, QStringLiteral("SELECT 1 FROM SP WHERE Act1Id = ? LIMIT 1"), actId, e)
                    || uses(year, QStringLiteral("SELECT 1 FROM SpOrd WHERE ActId = ? LIMIT 1"), actId, e)
                    || uses(year, QStringLiteral("SELECT 1 FROM OpStkPrty WHERE ActId = ? LIMIT 1"), actId, e);
                return !used;
            },
            &e);
    }
    setError(error, e);
    if (e) {
        ShowMessage(e.description, MsgInformation, QStringLiteral("Informative message"));
        return false;
    }
    if (used)
        ShowMessage(QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete"));
    return !used;
}

DeleteResult DeleteAccount(const db::Connection& cnMasters, const db::Connection& cnSystem, qint64 actId,
                           db::Error* error)
{
    db::Error e;
    const QVariant present = cnMasters.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {actId}, &e);
    setError(error, e);
    if (e)
        return DeleteResult::Failed;
    if (!present.isValid()) {
        ShowMessage(QStringLiteral("Some body else has deleted this record.") + QLatin1Char('\n')
                    + QStringLiteral("Please search again."));
        return DeleteResult::Missing;
    }
    if (!CheckAccountUnused(cnMasters, cnSystem, actId))
        return DeleteResult::InUse; // reported
    cnMasters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {actId}, &e);
    if (!e)
        cnMasters.exec(QStringLiteral("DELETE FROM ActDet WHERE ActId = ?"), {actId}, &e);
    setError(error, e);
    return e ? DeleteResult::Failed : DeleteResult::Deleted;
}
