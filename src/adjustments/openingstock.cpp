/*
 * Reads and writes opening stock rows (DocId 85) of the year database, for the store or for a
 * party, with helpers to choose products by group, find a party by code or name, read the repeat
 * option and describe the print. tableOf picks OpStk or OpStkPrty and its key column, and the SQL
 * templates are filled from it. ChooseProducts gives the set LoadOpeningStock filters by.
 * SaveOpeningStock needs an open transaction on the year connection: it updates loaded rows by
 * key, inserts new ones with fresh keys, then deletes removed keys. Errors go back through
 * optional pointers, keeping the first one reported.
 */
#include "adjustments/openingstock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/lookup.h"
#include "platform/db/statement.h"

#include <QSet>
#include <sqlite3.h>

namespace {

// Put before each save error message.
const QString kSavePrefix = QStringLiteral("(Saving opening stock) ");

struct Table {
    const char* name;
    const char* key;
};

Table tableOf(OpeningStockPlace place)
{
    // Party goes to OpStkPrty keyed by OpStkPrtyId; any other place goes to OpStk keyed by
    // OpStkId.
    return place == OpeningStockPlace::Party ? Table{"OpStkPrty", "OpStkPrtyId"} : Table{"OpStk", "OpStkId"};
}

QString sqlOf(const char* text, const Table& t)
{
    // %1 becomes the table name and %2 its key column.
    return QString::fromLatin1(text).arg(QLatin1String(t.name), QLatin1String(t.key));
}

void setError(db::Error* out, const db::Error& e)
{
    // Writes only when there is a target, an error, and no earlier error, so the first failure is
    // the one kept.
    if (out && e && !*out)
        *out = e;
}

} // namespace

ChosenProducts ChooseProducts(const Books& books, const ProductChoice& choice, db::Error* error)
{
    ChosenProducts out;
    QString sql;
    db::Params params{books.newId};
    // A subgroup wins over a main group: subGroupId 5 with mainGroupId 2 chooses only subgroup 5.
    // A main group matches through PrdGrpMst.PrdGrpMnId.
    if (choice.subGroupId > 0) {
        sql = QStringLiteral("SELECT PrdId, PrdName FROM PrdMst WHERE NewID = ? AND PrdGrpId = ? ORDER BY PrdName");
        params << choice.subGroupId;
    } else if (choice.mainGroupId > 0) {
        sql = QStringLiteral("SELECT p.PrdId, p.PrdName FROM PrdMst p JOIN PrdGrpMst g ON g.PrdGrpId = p.PrdGrpId "
                             "WHERE p.NewID = ? AND g.PrdGrpMnId = ? ORDER BY p.PrdName");
        params << choice.mainGroupId;
    } else {
        sql = QStringLiteral("SELECT PrdId, PrdName FROM PrdMst WHERE NewID = ? ORDER BY PrdName");
        // With no group the choice is every product of the books, and all tells the load to skip
        // filtering.
        out.all = true;
    }
    db::Error e;
    // On a query error the list is empty and the error is passed back.
    const QList<db::Row> rows = books.masters.all(sql, params, &e);
    setError(error, e);
    out.products.reserve(rows.size());
    for (const db::Row& r : rows)
        out.products.append({r.value(0).toLongLong(), r.value(1).toString()});
    return out;
}

QList<OpeningStockLine> LoadOpeningStock(const Books& books, const OpeningStockOwner& owner,
                                         const ChosenProducts& chosen, db::Error* error)
{
    QList<OpeningStockLine> lines;
    // Nothing chosen, or a party place with no party, gives an empty list and no error.
    if (!chosen.all && chosen.products.isEmpty())
        return lines;
    if (owner.place == OpeningStockPlace::Party && owner.partyId < 1)
        return lines;

    // The names of every product and unit at once: one query per row would cost seconds for a
    // company's thousands of products.
    QHash<qint64, QPair<QString, QString>> products;
    {
        // Codes and names of the books' products, keyed by id; a failed read returns an empty
        // list.
        db::Statement st(books.masters, "SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE NewID = ?1");
        st.bind(1, books.newId);
        while (st.step())
            products.insert(st.int64(0), {QString::fromUtf8(st.text(1)), QString::fromUtf8(st.text(2))});
        if (!st.ok()) {
            setError(error, st.error());
            return {};
        }
    }
    QHash<qint64, QString> units;
    {
        // Units are read without a books filter.
        db::Statement st(books.masters, "SELECT UnitId, UnitSName FROM UnitMst");
        while (st.step())
            units.insert(st.int64(0), QString::fromUtf8(st.text(1)));
        if (!st.ok()) {
            setError(error, st.error());
            return {};
        }
    }
    QSet<qint64> wanted;
    // Filled only for a partial choice; with all, no product is filtered out.
    if (!chosen.all) {
        wanted.reserve(chosen.products.size());
        for (const auto& p : chosen.products)
            wanted.insert(p.first);
    }

    const Table t = tableOf(owner.place);
    // Only the books' RefId 1 rows for the owner: store rows have ActId 0. Ordered by key, so
    // lines come in stored order.
    const QByteArray sql = sqlOf("SELECT %2, PrdId, Qty, UnitId, Rate FROM %1 WHERE DocId = 85 AND NewId = ?1 "
                                 "AND OldId = ?2 AND RefId = 1 AND ActId = ?3 ORDER BY %2",
                                 t)
                               .toUtf8();
    db::Statement st(books.year, sql.constData());
    st.bind(1, books.newId);
    st.bind(2, books.oldId);
    st.bind(3, owner.place == OpeningStockPlace::Party ? owner.partyId : qint64(0));
    while (st.step()) {
        OpeningStockLine l;
        l.productId = st.int64(1);
        if (!chosen.all && !wanted.contains(l.productId))
            continue;
        l.key = st.int64(0);
        l.qty = st.real(2);
        l.unitId = st.int64(3);
        l.rate = st.real(4);
        // A product or unit missing from the maps leaves code, name or unit name empty; the line
        // is still kept.
        const auto p = products.value(l.productId);
        l.code = p.first;
        l.name = p.second;
        l.unitName = units.value(l.unitId);
        lines.append(l);
    }
    // A step failure discards lines already read.
    if (!st.ok()) {
        setError(error, st.error());
        return {};
    }
    return lines;
}

SaveResult SaveOpeningStock(const Books& books, const OpeningStockOwner& owner, const QList<OpeningStockLine>& lines,
                            const QList<qint64>& removed)
{
    const db::Connection& cn = books.year;
    // Without a transaction nothing is written.
    if (!InTransaction(cn))
        return NoTransaction(kSavePrefix);
    // A party's rows never go to the store nor the store's to a party.
    if (owner.place == OpeningStockPlace::Party && owner.partyId < 1) {
        ShowMessage(QStringLiteral("Please select the party first."), MsgInformation, QStringLiteral("Validation message"));
        // The refused result names TxtParty.
        return SaveResult::refused(QStringLiteral("TxtParty"));
    }
    const Table t = tableOf(owner.place);
    const qint64 party = owner.place == OpeningStockPlace::Party ? owner.partyId : 0;

    db::Error e;
    // A key below 1 fails the save before any row is written.
    qint64 next = NextKeyShown(cn, QLatin1String(t.name), QLatin1String(t.key));
    if (next < 1)
        return SaveResult::failed(db::Error{-1, QStringLiteral("The next row id could not be read.")});

    // Rewrites every column of a loaded row and clears remark and extras; this form also requires
    // the owner's ActId.
    const QByteArray updateSql =
        sqlOf("UPDATE %1 SET SrNo = ?1, ActId = ?2, PrdId = ?3, Qty = ?4, UnitId = ?5, Rate = ?6, RefId = 1, "
              "Rmk = '', PrdExt1 = '', PrdExt2 = '', PrdExt3 = '', PrdExt4 = '', PrdExt5 = '', UserId = ?7 "
              "WHERE %2 = ?8 AND NewId = ?9 AND OldId = ?10 AND DocId = 85 AND ActId = ?11",
              t)
            .toUtf8();
    const QByteArray insertSql =
        sqlOf("INSERT INTO %1 (%2, NewId, OldId, LocId, GdnId, DocId, SrNo, ActId, PrdId, Qty, UnitId, Rate, RefId, "
              "Rmk, PrdExt1, PrdExt2, PrdExt3, PrdExt4, PrdExt5, UserId) "
              "VALUES (?1, ?2, ?3, ?4, 0, 85, ?5, ?6, ?7, ?8, ?9, ?10, 1, '', '', '', '', '', '', ?11)",
              t)
            .toUtf8();
    // A row loaded for one party and saved for another is found by its old party: any party of the
    // books' own rows of that table.
    QByteArray updateAnyPartySql = updateSql;
    // Without this clause ?11 is unused, so it is bound only for the store, to 0.
    updateAnyPartySql.replace(" AND ActId = ?11", "");
    // Both statements are prepared once and reset after each row.
    db::Statement update(cn, owner.place == OpeningStockPlace::Party ? updateAnyPartySql.constData() : updateSql.constData());
    db::Statement insert(cn, insertSql.constData());
    int srNo = 0;
    for (const OpeningStockLine& l : lines) {
        // Serial numbers follow the order of lines, from 1.
        ++srNo;
        if (l.key > 0) {
            update.bind(1, srNo);
            update.bind(2, party);
            update.bind(3, l.productId);
            update.bind(4, l.qty);
            update.bind(5, l.unitId);
            update.bind(6, l.rate);
            update.bind(7, books.userId);
            update.bind(8, l.key);
            update.bind(9, books.newId);
            update.bind(10, books.oldId);
            if (owner.place == OpeningStockPlace::Store)
                update.bind(11, qint64(0));
            update.step();
            if (!update.ok())
                return ReportSaveError(kSavePrefix, update.error());
            // No row updated means no stored row matches the key, the books and, for the store,
            // ActId 0; the save stops with ReportRowChanged.
            if (sqlite3_changes(cn.handle()) == 0)
                return ReportRowChanged();
            update.reset();
        } else {
            // Consecutive keys: with next at 40, two new lines take 40 and 41.
            insert.bind(1, next++);
            insert.bind(2, books.newId);
            insert.bind(3, books.oldId);
            insert.bind(4, books.locId);
            insert.bind(5, srNo);
            insert.bind(6, party);
            insert.bind(7, l.productId);
            insert.bind(8, l.qty);
            insert.bind(9, l.unitId);
            insert.bind(10, l.rate);
            insert.bind(11, books.userId);
            insert.step();
            if (!insert.ok())
                return ReportSaveError(kSavePrefix, insert.error());
            insert.reset();
        }
    }
    // Deletes by key within the books and DocId 85, whatever the party, after all lines are
    // written; the first failure stops the save.
    const QString deleteSql = sqlOf("DELETE FROM %1 WHERE %2 = ? AND NewId = ? AND OldId = ? AND DocId = 85", t);
    for (qint64 key : removed) {
        if (cn.exec(deleteSql, {key, books.newId, books.oldId}, &e) < 0)
            return ReportSaveError(kSavePrefix, e);
    }
    // An empty result is returned once every write has succeeded.
    return {};
}

bool ProductsMayRepeat(const Books& books, db::Error* error)
{
    db::Error e;
    const auto options = ReadCompanyOptions(books.system, books.newId, &e);
    setError(error, e);
    // Options that could not be read, or are missing, allow repeats.
    return !options || options->productsMayRepeat;
}

namespace {

std::optional<PartyFound> partyWhere(const Books& books, const char* column, const QString& value, db::Error* error)
{
    // A blank value finds nothing, without a query.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    db::Error e;
    // Trimmed column against trimmed value, ignoring case; among several matches the lowest ActId
    // wins. Only the two fixed column names are put into the text.
    const auto row = books.masters.one(
        QStringLiteral("SELECT ActId, ActUsrCode1, ActName FROM ActMst WHERE NewID = ? AND TRIM(%1) = ? COLLATE NOCASE "
                       "ORDER BY ActId")
            .arg(QLatin1String(column)),
        {books.newId, value.trimmed()}, &e);
    setError(error, e);
    if (!row)
        return std::nullopt;
    return PartyFound{row->value(0).toLongLong(), row->value(1).toString(), row->value(2).toString()};
}

} // namespace

std::optional<PartyFound> PartyByCode(const Books& books, const QString& code, db::Error* error)
{
    return partyWhere(books, "ActUsrCode1", code, error);
}

std::optional<PartyFound> PartyByName(const Books& books, const QString& name, db::Error* error)
{
    return partyWhere(books, "ActName", name, error);
}

PrintHandover OpeningStockPrint()
{
    using F = PrintHandover::DataFile;
    // Selects every opening stock row (DocId 85), not one document, and hands over masters, year
    // and masters again as its data files, in that order.
    return {.caption = QStringLiteral("Opening Stock"),
            .reportFile = QStringLiteral("RptOpStk.rpt"),
            .selection = QStringLiteral("{OpStk.DocId} = 85"),
            .selectsDocument = false,
            .heading = {},
            .dataFiles = {F::Masters, F::Year, F::Masters}};
}
