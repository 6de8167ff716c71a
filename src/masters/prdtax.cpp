/*
 * Reads and replaces a product's taxes for one day. The tax list comes from TaxMst on the
 * document-definition connection, while the product's PrdTax rows live on the masters connection,
 * filtered by books.newId. Loading joins the two in memory; SaveTaxes clears the day through
 * DeleteDaySet and then inserts rows, so it needs a transaction already open on the masters.
 */
#include "masters/prdtax.h"

#include "core/queries.h"
#include "masters/datedsets.h"
#include "platform/text/values.h"

#include <QHash>

QList<TaxLine> LoadTaxesOfDate(const Books& books, qint64 prdId, const QDate& day, db::Error* error)
{
    db::Error e;
    QList<TaxLine> lines;
    const QList<db::Row> taxes = books.docDef.all(QStringLiteral("SELECT TaxId, TaxName FROM TaxMst ORDER BY rowid"), {}, &e);
    QHash<qint64, db::Row> ofDay;
    // The product's rows are read only when the tax list was read without error.
    if (!e) {
        const QList<db::Row> rows =
            books.masters.all(QStringLiteral("SELECT TaxId, PrdTaxRate, PrdTaxVal FROM PrdTax WHERE NewID = ? AND PrdId = ? "
                                         "AND PrdTaxDate = ? ORDER BY PrdTaxId"),
                          {books.newId, prdId, text::toIso(day)}, &e);
        // Rows come in PrdTaxId order and only the first row of each TaxId is kept, so a second
        // row for the same tax on that day is ignored.
        for (const db::Row& r : rows)
            if (!ofDay.contains(r.toInt(QStringLiteral("TaxId"))))
                ofDay.insert(r.toInt(QStringLiteral("TaxId")), r);
    }
    if (error)
        *error = e;
    // Every tax of the list yields a line even without a row of the day. Rows whose TaxId is not
    // in the list are dropped.
    for (const db::Row& t : taxes) {
        TaxLine line{t.toInt(QStringLiteral("TaxId")), t.text(QStringLiteral("TaxName"))};
        if (const auto it = ofDay.constFind(line.taxId); it != ofDay.constEnd()) {
            line.rate = it->toDouble(QStringLiteral("PrdTaxRate"));
            line.value = it->toDouble(QStringLiteral("PrdTaxVal"));
        }
        lines << line;
    }
    return lines;
}

SaveResult SaveTaxes(const Books& books, qint64 prdId, const QDate& day, const QList<TaxLine>& lines)
{
    const db::Connection& cn = books.masters;
    const QString tag = QStringLiteral("(Saving taxes) ");
    if (!InTransaction(cn))
        return NoTransaction(tag);
    db::Error e;
    if (!DeleteDaySet(books, kTaxTable, prdId, day, &e))
        return ReportSaveError(tag, e);
    for (const TaxLine& l : lines) {
        // A line whose rate and value are both 0 or below gets no row, and it loads back as 0 and
        // 0.
        if (!(l.rate > 0 || l.value > 0))
            continue;
        const qint64 id = NextKeyShown(cn, QStringLiteral("PrdTax"), QStringLiteral("PrdTaxId"));
        if (id == 0)
            return SaveResult::failed({-1, QStringLiteral("The next tax id could not be read.")}); // reported
        // LocId comes from books.locId, and PrdTaxExt is written empty.
        cn.exec(QStringLiteral("INSERT INTO PrdTax (PrdTaxId, NewID, LocId, PrdId, PrdTaxDate, TaxId, PrdTaxRate, "
                               "PrdTaxVal, PrdTaxExt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')"),
                {id, books.newId, books.locId, prdId, text::toIso(day), l.taxId, l.rate, l.value}, &e);
        if (e)
            return ReportSaveError(tag, e);
    }
    return {};
}
