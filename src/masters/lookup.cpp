/*
 * Answers the masters' look-ups by building SQL text and handing it to one of two readers:
 * oneRecord for a single row, records for a list. Both map the id, code and name columns into a
 * MasterRecord, and copy any read error out through keep. The product and account look-ups share a
 * fixed SELECT and take only their WHERE text and parameters. Code and name keys pass through
 * folded, so they match the upper(trim(...)) form of the stored column. The company option string
 * is decoded position by position with the 1-based helpers at and digit.
 */
#include "masters/lookup.h"

namespace {

// The error goes out only when the caller passed somewhere to put it; with a null `out` the error
// is dropped and only the empty answer shows.
void keep(db::Error* out, const db::Error& e)
{
    if (out)
        *out = e;
}

// A failed read and a missing row both give nullopt; only `error` tells them apart. An empty
// `code` names no column, so the record's code stays an empty QString and no code column is read.
std::optional<MasterRecord> oneRecord(const db::Connection& cn, const QString& sql, const db::Params& params,
                                      const QString& id, const QString& code, const QString& name, db::Error* error)
{
    db::Error e;
    const auto row = cn.one(sql, params, &e);
    keep(error, e);
    if (e || !row)
        return std::nullopt;
    return MasterRecord{row->toInt(id), code.isEmpty() ? QString() : row->text(code), row->text(name)};
}

// Rows are appended in the order the query returns them, so each list keeps its query's ORDER BY.
// The error is copied out after the loop, whatever rows were appended.
QList<MasterRecord> records(const db::Connection& cn, const QString& sql, const db::Params& params, const QString& id,
                            const QString& code, const QString& name, db::Error* error)
{
    db::Error e;
    QList<MasterRecord> out;
    for (const db::Row& r : cn.all(sql, params, &e))
        out.append({r.toInt(id), code.isEmpty() ? QString() : r.text(code), r.text(name)});
    keep(error, e);
    return out;
}

std::optional<MasterRecord> product(const db::Connection& cn, const QString& where, const db::Params& params,
                                    db::Error* error)
{
    // ORDER BY PrdId puts the lowest id first, so where a code or name repeats, the lookup reads
    // the oldest product.
    return oneRecord(cn, QStringLiteral("SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE ") + where + QStringLiteral(" ORDER BY PrdId"),
                     params, QStringLiteral("PrdId"), QStringLiteral("PrdCode"), QStringLiteral("PrdName"), error);
}

std::optional<MasterRecord> account(const db::Connection& cn, bool partiesOnly, const QString& where,
                                    const db::Params& params, db::Error* error)
{
    // The LEFT JOIN keeps accounts that have no group row. When partiesOnly is set, their
    // ActGrpType is NULL, the IN test fails, and they are left out. Otherwise they still match.
    const QString parties = partiesOnly ? QStringLiteral(" AND ActGrpType IN ") + PartyGroupTypesSql() : QString();
    return oneRecord(cn,
                     QStringLiteral("SELECT ActMst.ActId, ActMst.ActUsrCode1, ActMst.ActName FROM ActMst "
                                    "LEFT JOIN ActGrpMst ON ActMst.ActGrpId = ActGrpMst.ActGrpId WHERE ")
                         + where + parties + QStringLiteral(" ORDER BY ActMst.ActId"),
                     params, QStringLiteral("ActId"), QStringLiteral("ActUsrCode1"), QStringLiteral("ActName"), error);
}

// This is the same fold the SQL applies to the column. For example, " ab1 " becomes "AB1" and
// matches a stored "ab1 ".
QString folded(const QString& s)
{
    return s.trimmed().toUpper();
}

// Positions count from 1, as in the option string. A position past the end gives an empty string:
// at("10", 3) is "".
QString at(const QString& text, int position)
{
    return text.mid(position - 1, 1);
}

// A missing character or a non-digit reads as 0. For example, digit("1x", 2) is 0 and digit("13",
// 2) is 3.
int digit(const QString& text, int position)
{
    const QString c = at(text, position);
    return !c.isEmpty() && c[0].isDigit() ? c[0].digitValue() : 0;
}

} // namespace

std::optional<MasterRecord> ProductByCode(const db::Connection& masters, int newId, const QString& code, db::Error* error)
{
    return product(masters, QStringLiteral("NewID = ? AND upper(trim(PrdCode)) = ?"), {newId, folded(code)}, error);
}

std::optional<MasterRecord> ProductByName(const db::Connection& masters, int newId, const QString& name, db::Error* error)
{
    return product(masters, QStringLiteral("NewID = ? AND upper(trim(PrdName)) = ?"), {newId, folded(name)}, error);
}

std::optional<MasterRecord> ProductById(const db::Connection& masters, qint64 prdId, db::Error* error)
{
    return product(masters, QStringLiteral("PrdId = ?"), {prdId}, error);
}

QList<MasterRecord> ProductList(const db::Connection& masters, int newId, db::Error* error)
{
    // Ordered by name, unlike the single look-ups, which order by id.
    return records(masters, QStringLiteral("SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE NewID = ? ORDER BY PrdName"),
                   {newId}, QStringLiteral("PrdId"), QStringLiteral("PrdCode"), QStringLiteral("PrdName"), error);
}

std::optional<MasterRecord> PartyByCode(const db::Connection& masters, int newId, const QString& code, db::Error* error)
{
    return account(masters, true, QStringLiteral("ActMst.NewID = ? AND upper(trim(ActUsrCode1)) = ?"), {newId, folded(code)},
                   error);
}

std::optional<MasterRecord> PartyByName(const db::Connection& masters, int newId, const QString& name, db::Error* error)
{
    return account(masters, true, QStringLiteral("ActMst.NewID = ? AND upper(trim(ActName)) = ?"), {newId, folded(name)},
                   error);
}

std::optional<MasterRecord> PartyById(const db::Connection& masters, qint64 actId, db::Error* error)
{
    return account(masters, true, QStringLiteral("ActMst.ActId = ?"), {actId}, error);
}

std::optional<MasterRecord> AccountByCode(const db::Connection& masters, int newId, const QString& code, db::Error* error)
{
    return account(masters, false, QStringLiteral("ActMst.NewID = ? AND upper(trim(ActUsrCode1)) = ?"),
                   {newId, folded(code)}, error);
}

std::optional<MasterRecord> AccountByNameAnyGroup(const db::Connection& masters, int newId, const QString& name,
                                                  db::Error* error)
{
    return account(masters, false, QStringLiteral("ActMst.NewID = ? AND upper(trim(ActName)) = ?"), {newId, folded(name)},
                   error);
}

std::optional<MasterRecord> AccountById(const db::Connection& masters, qint64 actId, db::Error* error)
{
    return account(masters, false, QStringLiteral("ActMst.ActId = ?"), {actId}, error);
}

QList<MasterRecord> AccountList(const db::Connection& masters, int newId, bool grouped, db::Error* error)
{
    // The inserted text ends in a space so that ORDER BY stays apart from it. Without `grouped`
    // the clause reads "NewID = ? ORDER BY ActName".
    return records(masters,
                   QStringLiteral("SELECT ActId, ActUsrCode1, ActName FROM ActMst WHERE NewID = ? %1ORDER BY ActName")
                       .arg(grouped ? QStringLiteral("AND ActGrpId <> 0 ") : QString()),
                   {newId}, QStringLiteral("ActId"), QStringLiteral("ActUsrCode1"), QStringLiteral("ActName"), error);
}

QList<MasterRecord> ProductMainGroups(const db::Connection& masters, int newId, db::Error* error)
{
    // Main groups carry no code column, so the empty code leaves each record's code empty.
    return records(masters, QStringLiteral("SELECT PrdGrpMnId, PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"),
                   {newId}, QStringLiteral("PrdGrpMnId"), {}, QStringLiteral("PrdGrpMnName"), error);
}

QList<MasterRecord> ProductGroups(const db::Connection& masters, int newId, db::Error* error)
{
    return records(masters, QStringLiteral("SELECT PrdGrpId, PrdGrpCode, PrdGrpName FROM PrdGrpMst WHERE NewID = ? ORDER BY PrdGrpName"),
                   {newId}, QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpCode"), QStringLiteral("PrdGrpName"), error);
}

QList<MasterRecord> ProductGroupsOf(const db::Connection& masters, int newId, qint64 mainGroupId, db::Error* error)
{
    return records(masters,
                   QStringLiteral("SELECT PrdGrpId, PrdGrpCode, PrdGrpName FROM PrdGrpMst WHERE NewID = ? AND PrdGrpMnId = ? "
                                  "ORDER BY PrdGrpName"),
                   {newId, mainGroupId}, QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpCode"), QStringLiteral("PrdGrpName"),
                   error);
}

std::optional<MasterRecord> ProductGroupByName(const db::Connection& masters, int newId, const QString& name,
                                               db::Error* error)
{
    return oneRecord(masters,
                     QStringLiteral("SELECT PrdGrpId, PrdGrpCode, PrdGrpName FROM PrdGrpMst WHERE NewID = ? "
                                    "AND upper(trim(PrdGrpName)) = ? ORDER BY PrdGrpId"),
                     {newId, folded(name)}, QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpCode"),
                     QStringLiteral("PrdGrpName"), error);
}

std::optional<MasterRecord> ProductGroupHead(const db::Connection& masters, qint64 groupId, db::Error* error)
{
    // This reuses MasterRecord: `id` holds the main group id, not the sub group's, and the name is
    // always the empty literal.
    return oneRecord(masters, QStringLiteral("SELECT PrdGrpMnId, PrdGrpCode, '' AS Name FROM PrdGrpMst WHERE PrdGrpId = ?"),
                     {groupId}, QStringLiteral("PrdGrpMnId"), QStringLiteral("PrdGrpCode"), QStringLiteral("Name"), error);
}

qint64 ProductGroupOf(const db::Connection& masters, qint64 prdId, db::Error* error)
{
    db::Error e;
    // On a failed read the answer is 0. A QVariant that holds nothing also converts to 0.
    const QVariant id = masters.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {prdId}, &e);
    keep(error, e);
    return e ? 0 : id.toLongLong();
}

std::optional<QStringList> ProductNameCaptions(const db::Connection& masters, int newId, db::Error* error)
{
    db::Error e;
    // ORDER BY rowid takes the company's first caption row when there is more than one.
    const auto row = masters.one(QStringLiteral("SELECT * FROM PrdCaption WHERE NewId = ? ORDER BY rowid"), {newId}, &e);
    keep(error, e);
    if (e || !row)
        return std::nullopt;
    QStringList captions;
    // Cap1 to Cap5 are read in order, so index 0 is part 1's caption and the list always holds
    // five entries.
    for (int part = 1; part <= 5; ++part)
        captions << row->text(QStringLiteral("Cap%1").arg(part));
    return captions;
}

QList<MasterRecord> UnitShortNames(const db::Connection& masters, db::Error* error)
{
    return records(masters, QStringLiteral("SELECT UnitId, UnitSName FROM UnitMst ORDER BY UnitSName"), {},
                   QStringLiteral("UnitId"), {}, QStringLiteral("UnitSName"), error);
}

QList<MasterRecord> UnitNames(const db::Connection& masters, db::Error* error)
{
    // Ordered by UnitId, not by name, so the units come in id order.
    return records(masters, QStringLiteral("SELECT UnitId, UnitName FROM UnitMst ORDER BY UnitId"), {},
                   QStringLiteral("UnitId"), {}, QStringLiteral("UnitName"), error);
}

QList<MasterRecord> PackTypes(const db::Connection& masters, db::Error* error)
{
    return records(masters, QStringLiteral("SELECT TypeId, COALESCE(PackType, '') AS PackType FROM PackMst ORDER BY PackType"),
                   {}, QStringLiteral("TypeId"), {}, QStringLiteral("PackType"), error);
}

QList<MasterRecord> ProductTypes(const db::Connection& docDef, db::Error* error)
{
    // This reads the document-definition connection and sorts by the PrdType column, not by the id
    // or the name it returns.
    return records(docDef, QStringLiteral("SELECT PrdTypeId, PrdTypeName FROM PrdType ORDER BY PrdType"), {},
                   QStringLiteral("PrdTypeId"), {}, QStringLiteral("PrdTypeName"), error);
}

std::optional<MasterRecord> ProductTypeByName(const db::Connection& docDef, const QString& name, db::Error* error)
{
    // The name is bound as given, not folded. The SQL trims both sides and compares with NOCASE
    // instead.
    return oneRecord(docDef,
                     QStringLiteral("SELECT PrdTypeId, PrdTypeName FROM PrdType WHERE TRIM(PrdTypeName) = TRIM(?) "
                                    "COLLATE NOCASE"),
                     {name}, QStringLiteral("PrdTypeId"), {}, QStringLiteral("PrdTypeName"), error);
}

QList<MasterRecord> AccountGroups(const db::Connection& masters, int newId, db::Error* error)
{
    return records(masters, QStringLiteral("SELECT ActGrpId, ActGrpName FROM ActGrpMst WHERE NewId = ? ORDER BY ActGrpName"),
                   {newId}, QStringLiteral("ActGrpId"), {}, QStringLiteral("ActGrpName"), error);
}

std::optional<AccountGroupInfo> AccountGroupOf(const db::Connection& masters, qint64 actGrpId, db::Error* error)
{
    db::Error e;
    const auto row =
        masters.one(QStringLiteral("SELECT ActGrpName, ActGrpType FROM ActGrpMst WHERE ActGrpId = ?"), {actGrpId}, &e);
    keep(error, e);
    if (e || !row)
        return std::nullopt;
    return AccountGroupInfo{row->text(QStringLiteral("ActGrpName")), row->text(QStringLiteral("ActGrpType"))};
}

CompanyOptions DecodeCompanyOptions(const QString& text)
{
    CompanyOptions o;
    // This marks the options as stored, while defaults are still in place. ReadCompanyOptions
    // overrides the flag from the Null test on the column.
    o.stored = true;
    // Only "1" or "0" sets the lock. Any other character, or none, leaves the optional empty so
    // the caller keeps its own setting.
    if (at(text, 1) == u"1")
        o.productCodeLocked = true;
    else if (at(text, 1) == u"0")
        o.productCodeLocked = false;
    // An empty position 2 keeps the default "0".
    if (!at(text, 2).isEmpty())
        o.numberControl = at(text, 2);
    // Rounding depends only on length. "1A02" reaches position 4, so it rounds with step "2";
    // "1A0" does not round at all.
    o.rounds = text.size() >= 4;
    o.roundingStep = at(text, 4);
    o.roundingMode = digit(text, 5);
    // A missing position 7 reads as digit 0, so products may repeat by default.
    o.productsMayRepeat = digit(text, 7) == 0;
    o.stockControlCode = at(text, 8);
    // The same position 8 is kept twice: as the raw character, and as a digit that is 0 when it is
    // not a digit.
    o.stockControl = digit(text, 8);
    o.option9 = at(text, 9);
    // Only a string of at least 19 characters can set the minimum-level control; a shorter one
    // gives 0.
    o.minimumLevelControl = digit(text, 19);
    return o;
}

std::optional<CompanyOptions> ReadCompanyOptions(const db::Connection& system, int newId, db::Error* error)
{
    db::Error e;
    // This reads the system connection, not the masters.
    const auto row = system.one(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {newId}, &e);
    keep(error, e);
    if (e || !row)
        return std::nullopt;
    CompanyOptions o = DecodeCompanyOptions(row->text(QStringLiteral("NewRes1")));
    // An empty string still counts as stored; only a Null column clears the flag.
    o.stored = !row->isNull(QStringLiteral("NewRes1"));
    return o;
}
