/*
 * Keeps the PrtyWRate rate history in the masters file, inside the caller's open transaction.
 * writeRow is the single writer: it either inserts a row with the next key or updates one row by
 * id. WritePartyRate and WriteRateFromGrid choose the columns. The updaters (upPartyRate, used by
 * UpPrtyWRate and UpPrtyWRateTax, and UpRatePrd) first read the newest row of the relevant
 * history, and historyStep then decides whether to add a row, overwrite it or leave it alone.
 * GetProductTax and FillTaxFromRates only read.
 */
#include "suite-library/ratehistory.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "masters/product.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

#include <utility>

namespace {

const QString kPartyRateTag = QStringLiteral("(Util-01/16) ");
const QString kGridTag = QStringLiteral("(Util-01/08) ");
const QString kUpPartyTag = QStringLiteral("(QAUtil01.UpPrtyWRate) ");
const QString kUpRatePrdTag = QStringLiteral("(QAUtil01.UpRatePrd) ");

// The updaters' box: their tag, the number and source, then the description on a line of its own.
SaveResult reportUpdateError(const QString& tag, const db::Error& e)
{
    // Error number -1 is labelled with the library's own source name and any other number with
    // SQLite; the description follows on its own line after a CR LF.
    ShowMessage(tag + QString::number(e.number) + u' '
                    + (e.number == -1 ? stockdetail::kOwnSource : QStringLiteral("SQLite")) + QStringLiteral("\r\n")
                    + e.description,
                MsgInformation, QStringLiteral("Informative message"));
    return SaveResult::failed(e);
}

using Columns = QList<std::pair<QString, QVariant>>;

// Adds a row with the next free id (rowId 0) or writes the columns over row rowId.
SaveResult writeRow(const Books& books, qint64 rowId, const Columns& columns, const QString& tag)
{
    const db::Connection& cn = books.masters;
    if (!InTransaction(cn))
        return NoTransaction(tag);
    db::Error e;
    QStringList names;
    db::Params params;
    QString sql;
    // For a new row, the key and NewID are placed first, so callers never pass them; an update
    // touches only the columns given and never NewID.
    if (rowId == 0) {
        const qint64 id = db::NextKey(cn, QStringLiteral("PrtyWRate"), QStringLiteral("PrtyWRateId"), &e);
        if (id == 0)
            return ReportSaveError(tag, e);
        names << QStringLiteral("PrtyWRateId") << QStringLiteral("NewID");
        params << id << books.newId;
        for (const auto& [name, value] : columns) {
            names << name;
            params << value;
        }
        // Column names come from literals in this file and are joined into the text, while the
        // values are bound. WritePartyRate's 14 columns plus these two make 16 names and 16 marks.
        sql = QStringLiteral("INSERT INTO PrtyWRate (%1) VALUES (%2)")
                  .arg(names.join(QStringLiteral(", ")), stockdetail::placeholders(int(names.size())));
    } else {
        for (const auto& [name, value] : columns) {
            names << name + QStringLiteral(" = ?");
            params << value;
        }
        // The id is bound last, to match the final ? of the WHERE clause.
        params << rowId;
        sql = QStringLiteral("UPDATE PrtyWRate SET %1 WHERE PrtyWRateId = ?").arg(names.join(QStringLiteral(", ")));
    }
    if (cn.exec(sql, params, &e) < 0)
        return ReportSaveError(tag, e);
    return {};
}

enum class Step { Add, Overwrite, Nothing };

// The history rule: the newest row against the new date and whether the compared value changed.
Step historyStep(const std::optional<db::Row>& newest, const QDate& rateDate, bool changed)
{
    if (!newest)
        return Step::Add;
    // When the date equals the newest row's date, that row is rewritten whether or not anything
    // changed, so this rule keeps one row for that date.
    if (newest->text(QStringLiteral("RateDate")) == text::toIso(rateDate))
        return Step::Overwrite;
    // A different date adds a row only when a compared value differs; otherwise the history is
    // left as it is.
    return changed ? Step::Add : Step::Nothing;
}

SaveResult upPartyRate(const Books& books, const PartyRate& rate, bool taxCounts)
{
    if (!InTransaction(books.masters))
        return NoTransaction(kUpPartyTag);
    db::Error e;
    QString sql = QStringLiteral("SELECT * FROM PrtyWRate WHERE NewID = ? AND PrdId = ? AND RateType = '1' ");
    db::Params params{books.newId, rate.prdId};
    // Without a party (actId below 1), any RateType '1' row of the product counts, whatever its
    // ActId.
    if (rate.actId >= 1) {
        sql += QStringLiteral("AND ActId = ? ");
        params << rate.actId;
    }
    const auto newest = books.masters.one(sql + QStringLiteral("ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"), params, &e);
    if (e)
        return reportUpdateError(kUpPartyTag, e);
    bool changed = false;
    if (newest) {
        const db::Row& r = *newest;
        const QString markOrDisc = rate.rateKind == 1 ? QStringLiteral("MarkRate") : QStringLiteral("DiscRate");
        // The comparison of doubles is exact, so any difference counts as a change. Besides
        // SalRate, only the column that rateKind selects is compared.
        changed = r.toDouble(QStringLiteral("SalRate")) != rate.salRate || r.toDouble(markOrDisc) != rate.rateValue;
        // The tax columns count only in the UpPrtyWRateTax path and only when a party is given.
        if (taxCounts && rate.actId >= 1)
            changed = changed || r.toDouble(QStringLiteral("TaxType")) != rate.taxType
                   || r.toDouble(QStringLiteral("TaxRate")) != rate.taxRate;
    }
    switch (historyStep(newest, rate.rateDate, changed)) {
    case Step::Add:
        return WritePartyRate(books, 0, rate);
    case Step::Overwrite:
        // An overwrite reuses the newest row's id, and WritePartyRate rewrites all of its columns,
        // ActId and RateType included.
        return WritePartyRate(books, newest->toInt(QStringLiteral("PrtyWRateId")), rate);
    case Step::Nothing:
        break;
    }
    return {};
}

const char* gridColumn(int kind)
{
    static const char* const columns[] = {"SalRate", "PurRate", "MRP", "TaxType", "TaxRate", "DiscRate"};
    // Kinds 1 to 6 map by position (kind 4 is TaxType, for example); anything else gives nullptr,
    // which callers test before use.
    return kind >= 1 && kind <= 6 ? columns[kind - 1] : nullptr;
}

void reportTaxError(const QString& tag, const db::Error& e, int icon)
{
    ShowMessage(stockdetail::errorText(tag, e), icon, QStringLiteral("Informative message"));
}

} // namespace

SaveResult WritePartyRate(const Books& books, qint64 rowId, const PartyRate& r)
{
    const bool markup = r.rateKind == 1;
    return writeRow(books, rowId,
                    {{QStringLiteral("PrdId"), r.prdId},
                     {QStringLiteral("RateType"), QStringLiteral("1")},
                     {QStringLiteral("RateDate"), text::toIso(r.rateDate)},
                     {QStringLiteral("ActId"), r.actId},
                     {QStringLiteral("SalRate"), r.salRate},
                     {QStringLiteral("WSMethod"), QString::number(r.wsMethod) + u' '},
                     {QStringLiteral("WSRate"), r.wsRate},
                     {QStringLiteral("MarkRate"), markup ? r.rateValue : 0.0},
                     {QStringLiteral("DiscRate"), markup ? 0.0 : r.rateValue},
                     {QStringLiteral("PurRate"), r.purRate},
                     {QStringLiteral("WSQty"), r.wsQty},
                     {QStringLiteral("TaxType"), r.taxType},
                     {QStringLiteral("TaxRate"), r.taxRate},
                     {QStringLiteral("MRP"), r.mrp}},
                    kPartyRateTag);
}

SaveResult UpPrtyWRate(const Books& books, const PartyRate& rate)
{
    return upPartyRate(books, rate, false);
}

SaveResult UpPrtyWRateTax(const Books& books, const PartyRate& rate)
{
    return upPartyRate(books, rate, true);
}

SaveResult WriteRateFromGrid(const Books& books, qint64 currentRowId, qint64 prdId, qint64 actId, double value,
                             int kind, const QDate& rateDate, const RateGridRow& grid)
{
    if (!InTransaction(books.masters))
        return NoTransaction(kGridTag);
    db::Error e;
    std::optional<db::Row> current;
    if (currentRowId > 0) {
        current = books.masters.one(QStringLiteral("SELECT * FROM PrtyWRate WHERE PrtyWRateId = ?"), {currentRowId}, &e);
        if (e)
            return ReportSaveError(kGridTag, e);
    }
    // The update starts from the current row when one was read; an id that matches no row falls
    // back to adding.
    qint64 rowId = current ? currentRowId : 0;
    // A new row is added only when both the date and the kind's column differ from the current
    // row. The same date or the same value means the current row is overwritten; for example, kind
    // 1 with a new date and SalRate 100 becoming 110 gets a new row.
    if (current && gridColumn(kind)
        && current->text(QStringLiteral("RateDate")) != text::toIso(rateDate)
        && current->toDouble(QLatin1String(gridColumn(kind))) != value)
        rowId = 0;
    Columns columns{{QStringLiteral("PrdId"), prdId},
                    {QStringLiteral("RateType"), actId < 1 ? QStringLiteral("1") : QStringLiteral("2")},
                    {QStringLiteral("RateDate"), text::toIso(rateDate)},
                    {QStringLiteral("ActId"), actId}};
    if (gridColumn(kind))
        columns.append({QLatin1String(gridColumn(kind)), value});
    // Kind 1 also writes the grid's MRP and sales tax, and kind 2 writes the grid's sales rate and
    // purchase tax. Any other kind writes only its own column, or none when gridColumn has no
    // column for it.
    if (kind == 1)
        columns << std::pair{QStringLiteral("MRP"), QVariant(grid.mrp)}
                << std::pair{QStringLiteral("TaxType"), QVariant(grid.salesTaxType)}
                << std::pair{QStringLiteral("TaxRate"), QVariant(grid.salesTaxRate)};
    else if (kind == 2)
        columns << std::pair{QStringLiteral("SalRate"), QVariant(grid.salRate)}
                << std::pair{QStringLiteral("TaxType"), QVariant(grid.purTaxType)}
                << std::pair{QStringLiteral("TaxRate"), QVariant(grid.purTaxRate)};
    return writeRow(books, rowId, columns, kGridTag);
}

SaveResult UpRatePrd(const Books& books, const RateGridRow& grid, qint64 prdId, const QDate& rateDate, qint64 actId,
                     int kind, double value, bool doGeneral, bool doParty)
{
    // Only kinds 1, 2, 4 and 5 are handled; any other kind returns the default result without
    // touching anything.
    if (kind != 1 && kind != 2 && kind != 4 && kind != 5)
        return {};
    if (!InTransaction(books.masters))
        return NoTransaction(kUpRatePrdTag);
    const QString column = QLatin1String(gridColumn(kind));
    // One history: the party's rows (RateType '2') or the general rows (RateType '1').
    auto update = [&](qint64 party) -> SaveResult {
        db::Error e;
        QString sql = QStringLiteral("SELECT * FROM PrtyWRate WHERE NewID = ? AND RateDate <= ? AND PrdId = ? ");
        db::Params params{books.newId, text::toIso(rateDate), prdId};
        if (party > 0) {
            sql += QStringLiteral("AND ActId = ? AND RateType = '2' ");
            params << party;
        } else {
            sql += QStringLiteral("AND RateType = '1' ");
        }
        const auto newest = books.masters.one(sql + QStringLiteral("ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"), params, &e);
        if (e)
            return reportUpdateError(kUpRatePrdTag, e);
        // With no newest row, changed is false, but historyStep still answers Add.
        const bool changed = newest && newest->toDouble(column) != value;
        if (historyStep(newest, rateDate, changed) == Step::Nothing)
            return {};
        // The newest row's id is passed on as the current row, and WriteRateFromGrid applies its
        // own date-and-value test to choose between overwriting and adding.
        return WriteRateFromGrid(books, newest ? newest->toInt(QStringLiteral("PrtyWRateId")) : 0, prdId, party, value,
                                 kind, rateDate, grid);
    };
    // The party history is updated first; if that fails, the general history is not tried.
    if (actId > 0 && doParty) {
        const SaveResult r = update(actId);
        if (!r.saved())
            return r;
    }
    // The general history uses party 0, so its rows are written as RateType '1' with ActId 0.
    if (doGeneral)
        return update(0);
    return {};
}

double GetProductTax(const Books& books, qint64 prdId, const QDate& rateDate, int kind)
{
    if (kind != 1 && kind != 2)
        return 0;
    const QString tag = QStringLiteral("(Util-01/10) ");
    db::Error e;
    auto fail = [&] {
        reportTaxError(tag, e, MsgInformation);
        return 0.0;
    };
    // Reads one level: DefType '1' for the product, '2' for its group and '3' for its main group.
    // It takes the newest row dated up to rateDate that has a positive TaxType.
    auto level = [&](qint64 id, const char* defType) {
        return books.masters.one(QStringLiteral("SELECT TaxType, TaxRate FROM PrtyWRate WHERE NewID = ? AND PrdId = ? "
                                                "AND TRIM(DefType) = ? AND RateDate <= ? AND TaxType > 0 "
                                                "ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"),
                                 {books.newId, id, QLatin1String(defType), text::toIso(rateDate)}, &e);
    };
    std::optional<db::Row> row = level(prdId, "1");
    if (e)
        return fail();
    if (!row) {
        const qint64 group = books.masters.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {prdId}, &e).toLongLong();
        if (e)
            return fail();
        // The group is tried only when it is nonzero, and the main group only when the group found
        // nothing and raised no error. The assignment inside the condition keeps the group's row.
        if (group != 0 && !(row = level(group, "2")) && !e) {
            const qint64 mainGroup =
                books.masters.scalar(QStringLiteral("SELECT PrdGrpMnId FROM PrdGrpMst WHERE PrdGrpId = ?"), {group}, &e).toLongLong();
            if (!e && mainGroup != 0)
                row = level(mainGroup, "3");
        }
        if (e)
            return fail();
    }
    if (!row)
        return 0;
    // Kind 1 returns the TaxType number and kind 2 the TaxRate.
    return row->toDouble(kind == 1 ? QStringLiteral("TaxType") : QStringLiteral("TaxRate"));
}

std::optional<ProductTax> FillTaxFromRates(const Books& books, qint64 prdId, const QDate& rateDate)
{
    db::Error e;
    // Unlike GetProductTax, only general rows (RateType '1') with a positive TaxRate count here,
    // and there is no fallback to the groups.
    const auto row = books.masters.one(QStringLiteral("SELECT TaxType, TaxRate FROM PrtyWRate WHERE NewID = ? AND PrdId = ? "
                                                      "AND RateType = '1' AND RateDate <= ? AND TaxRate > 0 "
                                                      "ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"),
                                       {books.newId, prdId, text::toIso(rateDate)}, &e);
    if (e) {
        // Errors here use the exclamation icon. nullopt covers both a failure and a missing row,
        // so only the message tells the two apart.
        reportTaxError(QStringLiteral("(Util-01/18 Tax info) "), e, MsgExclamation);
        return std::nullopt;
    }
    if (!row)
        return std::nullopt;
    return ProductTax{row->toDouble(QStringLiteral("TaxType")), row->toDouble(QStringLiteral("TaxRate"))};
}
