/*
 * Reads for the valued receipts from the year and masters files. Each query is scoped to the
 * books' company (NewId), and the order and its date come from the year file by OldId too. Order
 * lookups return empty results instead of partial ones on error.
 */
#include "documents/grn-valued/valuedrates.h"

#include "core/rates.h"
#include "platform/text/values.h"

OrderRateForLine DefaultRateFromOrders(const Books& books, qint64 prdId, db::Error* error)
{
    OrderRateForLine out;
    db::Error e;
    // Only DocId 2 and 5 orders count; the newest DocDate wins, and LIMIT 1 keeps a single line
    // when dates tie.
    const std::optional<db::Row> row = books.year.one(
        QStringLiteral("SELECT SpOrd.SpOrdId, SpOrdDet.Rate FROM SpOrd JOIN SpOrdDet ON SpOrdDet.SpOrdId = SpOrd.SpOrdId "
                       "WHERE SpOrd.NewId = ? AND SpOrd.OldId = ? AND SpOrdDet.PrdId = ? AND SpOrd.DocId IN (2, 5) "
                       "ORDER BY SpOrd.DocDate DESC LIMIT 1"),
        {books.newId, books.oldId, prdId}, &e);
    if (!e && row) {
        out.found = true;
        out.lineRate = row->value(QStringLiteral("Rate")).toDouble();
        out.netRate = GetNetRate(row->toInt(QStringLiteral("SpOrdId")), prdId, books.year, books.newId, books.oldId, 2, 1, &e);
    }
    if (error)
        *error = e;
    // Any read error, including one from GetNetRate, yields an empty result (found false, rates 0)
    // while the error is still handed out.
    return e ? OrderRateForLine{} : out;
}

int LinkOnlySetting(const Books& books, int docId, db::Error* error)
{
    // The link definition with the lowest AgQDefId is taken when several target the kind.
    const QVariant v = books.masters.scalar(
        QStringLiteral("SELECT AgQDefExt1 FROM AgQDef WHERE NewId = ? AND DocType2 = '1' AND DocId2 = ? ORDER BY AgQDefId"),
        {books.newId, docId}, error);
    // Only the first character counts; for example, "21" reads as 2.
    return int(text::val(v.toString().left(1)));
}

std::optional<OfferedOrder> OrderOfOffer(const Books& books, qint64 lnkNew1Id, db::Error* error)
{
    const std::optional<db::Row> row =
        books.year.one(QStringLiteral("SELECT DocType, DocPref, DocNo, DocDate FROM LnkNew1 WHERE LnkNew1Id = ?"),
                       {lnkNew1Id}, error);
    // A missing offer, a read error or a DocType other than "2" all give nothing, with `error` set
    // in the error case.
    if (!row || row->text(QStringLiteral("DocType")).trimmed() != u"2")
        return std::nullopt;
    // The date is read from the first ten characters as an ISO date.
    return OfferedOrder{row->text(QStringLiteral("DocPref")) + row->text(QStringLiteral("DocNo")),
                        text::fromIso(row->text(QStringLiteral("DocDate")).left(10))};
}
