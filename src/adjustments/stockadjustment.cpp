/*
 * Reads and writes shortage and excess documents, each one SF1 header with its SF2 lines in the
 * year file. Number, prefix and series lookups go through headersOfPrefix, which narrows by
 * company, year and kind in SQL and matches the folded prefix in code. LoadAdjustment fills a
 * StockAdjustment with product and unit names and records the header as read and the sorted line
 * keys. SaveStockAdjustment and DeleteStockAdjustment compare those records against the stored
 * rows through checkAsShown, inside the caller's transaction, so a stored document must be loaded
 * before it is edited or deleted.
 */
#include "adjustments/stockadjustment.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/stock.h"
#include "documents/store/stockrows.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"
#include "platform/text/values.h"

#include <algorithm>

namespace {

const QString kSaveError = QStringLiteral("(Saving stock entry) ");
const QString kDeleteError = QStringLiteral("(Deleting stock entry) ");

// Keeps the first error only: a later failure never overwrites one already recorded, and a null
// `out` discards it.
void setError(db::Error* out, const db::Error& e)
{
    if (out && e && !*out)
        *out = e;
}

// The headers of the kind in the books' company and year whose prefix folds as `prefix` does, in
// order of entry. SQLite folds only ASCII, so the prefix is compared here. `where` narrows them
// further (its parameters follow the kind's).
QList<db::Row> headersOfPrefix(const db::Connection& year, const Books& books, int docId, const QString& prefix,
                               const QString& where, const db::Params& params, db::Error* error)
{
    // The company, year and kind fill the query's first three placeholders, so `where`'s
    // parameters go after them; " AND DocNo = ?" with {5} binds {newId, oldId, docId, 5}.
    db::Params all{books.newId, books.oldId, docId};
    all << params;
    db::Error e;
    const QList<db::Row> rows =
        year.all(QStringLiteral("SELECT SF1Id, DocPrefix, DocNo FROM SF1 WHERE NewID = ? AND OldId = ? AND DocId = ?")
                     + where + QStringLiteral(" ORDER BY SF1Id"),
                 all, &e);
    setError(error, e);
    // Both the asked prefix and each stored one pass through DocPrefixKey, so a stored prefix
    // typed differently still matches when the two fold to the same key.
    const QString key = DocPrefixKey(prefix);
    QList<db::Row> out;
    for (const db::Row& r : rows)
        if (DocPrefixKey(r.text(QStringLiteral("DocPrefix"))) == key)
            out << r;
    return out;
}

// Appended to a WHERE on SF1 so that only headers with at least one SF2 line count, matching
// LoadAdjustment, which also treats a header without lines as not there.
const QString kHasLines = QStringLiteral(" AND EXISTS (SELECT 1 FROM SF2 WHERE SF2.SF1Id = SF1.SF1Id)");

QList<qint64> lineKeys(const db::Connection& year, qint64 sf1Id, db::Error* error)
{
    // Ascending by SF2Id, the order checkAsShown needs to compare this list with the sorted keys
    // as read.
    QList<qint64> keys;
    for (const db::Row& r : year.all(QStringLiteral("SELECT SF2Id FROM SF2 WHERE SF1Id = ? ORDER BY SF2Id"), {sf1Id}, error))
        keys << r.value(0).toLongLong();
    return keys;
}

} // namespace

qint64 NextAdjustmentNo(const Books& books, int docId, const QString& prefix, db::Error* error)
{
    qint64 max = 0;
    // Only headers passing DocNoInSeriesSql count toward the maximum; with none, max stays 0 and
    // the result is 1. Stored numbers 3 and 7 give 8.
    for (const db::Row& r : headersOfPrefix(books.year, books, docId, prefix, QStringLiteral(" AND ") + DocNoInSeriesSql(),
                                            {}, error))
        max = std::max(max, r.value(QStringLiteral("DocNo")).toLongLong());
    return max + 1;
}

QString LatestAdjustmentPrefix(const Books& books, int docId, db::Error* error)
{
    // Latest by date, the highest SF1Id breaking ties within a day; headers without lines count
    // here too. A missing or null prefix gives an empty string.
    const QVariant v = books.year.scalar(QStringLiteral("SELECT DocPrefix FROM SF1 WHERE NewID = ? AND OldId = ? AND DocId = ? "
                                                        "ORDER BY DocDate DESC, SF1Id DESC LIMIT 1"),
                                         {books.newId, books.oldId, docId}, error);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 FindAdjustmentByNumber(const Books& books, int docId, const QString& prefix, double number, db::Error* error)
{
    const QList<db::Row> rows =
        headersOfPrefix(books.year, books, docId, prefix, QStringLiteral(" AND DocNo = ?") + kHasLines, {number}, error);
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("SF1Id")).toLongLong();
}

QList<SeriesRow> ReadAdjustmentSeries(const Books& books, int docId, const QString& prefix, db::Error* error)
{
    QList<db::Row> rows;
    // An empty prefix stands for every prefix of the kind, so the query runs without the
    // folded-prefix filter rather than matching only headers whose prefix folds to empty.
    if (prefix.isEmpty()) {
        db::Error e;
        rows = books.year.all(QStringLiteral("SELECT SF1Id, DocNo FROM SF1 WHERE NewID = ? AND OldId = ? AND DocId = ?")
                                  + kHasLines + QStringLiteral(" ORDER BY SF1Id"),
                              {books.newId, books.oldId, docId}, &e);
        setError(error, e);
    } else {
        rows = headersOfPrefix(books.year, books, docId, prefix, kHasLines, {}, error);
    }
    QList<SeriesRow> out;
    for (const db::Row& r : rows)
        out.append({r.value(QStringLiteral("SF1Id")).toLongLong(), r.value(QStringLiteral("DocNo")).toLongLong()});
    return out;
}

bool LoadAdjustment(const Books& books, int docId, qint64 sf1Id, StockAdjustment& doc, db::Error* error)
{
    db::Error e;
    // The header must belong to the books' company, year and kind, so an id of another kind or
    // year reads as not found; lines are read only when this read succeeded.
    const auto head = books.year.one(QStringLiteral("SELECT SF1Id, DocPrefix, DocNo, DocDate FROM SF1 WHERE SF1Id = ? "
                                                    "AND NewID = ? AND OldId = ? AND DocId = ?"),
                                     {sf1Id, books.newId, books.oldId, docId}, &e);
    const QList<db::Row> lines =
        e || !head ? QList<db::Row>{}
                   : books.year.all(QStringLiteral("SELECT SF2Id, PrdId, Qty, UnitId, Rate FROM SF2 WHERE SF1Id = ? "
                                                   "ORDER BY SrNo, SF2Id"),
                                    {sf1Id}, &e);
    StockAdjustment d;
    d.docId = docId;
    d.sf1Id = sf1Id;
    if (!e && head) {
        d.prefix = head->text(QStringLiteral("DocPrefix"));
        d.docNo = head->value(QStringLiteral("DocNo")).toLongLong();
        d.date = text::fromIso(head->text(QStringLiteral("DocDate")));
        d.asRead = ReadRowAsRead(books.year, QStringLiteral("SF1"), QStringLiteral("SF1Id"), sf1Id, &e);
    }
    // Once any read has failed the loop stops, and the false return below keeps the partly filled
    // document from reaching the caller.
    for (const db::Row& r : lines) {
        if (e)
            break;
        StockEntryLine l;
        l.key = r.value(QStringLiteral("SF2Id")).toLongLong();
        l.productId = r.value(QStringLiteral("PrdId")).toLongLong();
        l.qty = r.value(QStringLiteral("Qty")).toDouble();
        l.unitId = r.value(QStringLiteral("UnitId")).toLongLong();
        l.rate = r.value(QStringLiteral("Rate")).toDouble();
        // A product or unit missing from the masters leaves its code, name or unit name empty
        // instead of failing the load.
        if (const auto p = books.masters.one(QStringLiteral("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?"),
                                             {l.productId}, &e)) {
            l.code = p->text(QStringLiteral("PrdCode"));
            l.name = p->text(QStringLiteral("PrdName"));
        }
        const QVariant unit =
            e ? QVariant() : books.masters.scalar(QStringLiteral("SELECT UnitsName FROM UnitMst WHERE UnitId = ?"), {l.unitId}, &e);
        l.unitName = unit.isValid() && !unit.isNull() ? unit.toString() : QString();
        d.lines << l;
        d.lineKeysAsRead << l.key;
    }
    // Sorted so the list compares with the stored keys in key order, whatever the grid order of
    // the lines.
    std::sort(d.lineKeysAsRead.begin(), d.lineKeysAsRead.end());
    setError(error, e);
    // A header without lines is not a document any read here finds.
    if (e || !head || d.lines.isEmpty())
        return false;
    // The caller's `doc` is assigned only on success; on false it is left as it was.
    doc = d;
    return true;
}

bool ValidateStockAdjustment(StockAdjustment& doc, const Books& books, int* faultRow)
{
    // The date is brought into the year before any other check, so even a refused save leaves
    // `doc.date` changed.
    doc.date = ClampToYear(books.yearFrom, books.yearTo, doc.date);
    if (doc.lines.isEmpty()) {
        ShowMessage(QStringLiteral("Please select at least one product."), MsgInformation,
                    QStringLiteral("Validation message"));
        if (faultRow)
            *faultRow = 0;
        return false;
    }
    // Any quantity not above 0, negative ones included, stops the check at that line; `faultRow`
    // counts from 1, so the third line gives 3.
    for (int i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines.at(i).qty > 0)
            continue;
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, QStringLiteral("Validation Message"));
        if (faultRow)
            *faultRow = i + 1;
        return false;
    }
    return true;
}

namespace {

// Inside the transaction: whether the stored document is still as it was shown. Gone: the message
// and Refused; changed: RowChanged.
SaveResult checkAsShown(const StockAdjustment& doc, const Books& books, const QString& errorPrefix, bool goneRefuses)
{
    db::Error e;
    // The header must still exist for the same company, year and kind; a delete passes goneRefuses
    // false, so a document already gone counts as done there.
    const QVariant there = books.year.scalar(
        QStringLiteral("SELECT SF1Id FROM SF1 WHERE SF1Id = ? AND NewID = ? AND OldId = ? AND DocId = ?"),
        {doc.sf1Id, books.newId, books.oldId, doc.docId}, &e);
    if (e)
        return ReportSaveError(errorPrefix, e);
    if (!there.isValid()) {
        if (!goneRefuses)
            return {};
        ShowMessage(QStringLiteral("Can't save. Somebody else has deleted this record."), MsgExclamation);
        return SaveResult::refused();
    }
    // An empty asRead skips the header comparison, leaving only the line-key check.
    if (!doc.asRead.isEmpty()) {
        const SaveResult same = CheckRowAsRead(books.year, doc.asRead, errorPrefix);
        if (!same.saved())
            return same;
    }
    // Compares the set of line keys, not their contents: since every save gives all lines fresh
    // keys, an edit saved elsewhere changes this set even when the header matches.
    const QList<qint64> keys = lineKeys(books.year, doc.sf1Id, &e);
    if (e)
        return ReportSaveError(errorPrefix, e);
    QList<qint64> asRead = doc.lineKeysAsRead;
    std::sort(asRead.begin(), asRead.end());
    if (keys != asRead)
        return ReportRowChanged();
    return {};
}

} // namespace

SaveResult SaveStockAdjustment(StockAdjustment& doc, const Books& books)
{
    const db::Connection& cn = books.year;
    // Every write runs on the caller's open transaction; without one nothing is written.
    if (!InTransaction(cn))
        return NoTransaction(kSaveError);
    db::RowWriter w(cn);
    qint64 sf1Id = doc.sf1Id;
    qint64 number = doc.docNo;
    if (doc.isNew()) {
        sf1Id = w.key(QStringLiteral("SF1"), QStringLiteral("SF1Id"));
        // The proposed number is checked before looking for a clash, and again below once a taken
        // number has been replaced.
        if (const SaveResult typed = CheckNewDocNo(number); !typed.saved())
            return typed;
        // The number proposed may have been taken since: the next one of the series then.
        db::Error e;
        // The clash lookup runs only while the writer is still ok. Proposed 5 with 5 already
        // stored and 9 the highest of the series gives 10.
        const bool taken =
            w.ok() && !headersOfPrefix(cn, books, doc.docId, doc.prefix, QStringLiteral(" AND DocNo = ?"), {number}, &e).isEmpty();
        if (taken && !e)
            number = NextAdjustmentNo(books, doc.docId, doc.prefix, &e);
        w.fail(e);
        if (!w.ok())
            return ReportSaveError(kSaveError, w.error());
        if (const SaveResult next = CheckNewDocNo(number); !next.saved())
            return next; // the successor of a full series
        // The insert carries only the key, prefix and number; the update that follows fills every
        // other header column for new and edited documents alike, so an edit keeps its prefix and
        // number.
        w.insert(QStringLiteral("SF1"), {{QStringLiteral("SF1Id"), sf1Id}, {QStringLiteral("DocPrefix"), doc.prefix},
                                         {QStringLiteral("DocNo"), number}});
    } else {
        const SaveResult same = checkAsShown(doc, books, kSaveError, true);
        if (!same.saved())
            return same;
    }
    // Party, godown, salesman, link and cost are always written as 0, and the location and user
    // come from the books.
    w.update(QStringLiteral("SF1"),
             {{QStringLiteral("NewID"), books.newId},
              {QStringLiteral("OldId"), books.oldId},
              {QStringLiteral("LocId"), books.locId},
              {QStringLiteral("GdnId"), 0},
              {QStringLiteral("SManId"), 0},
              {QStringLiteral("DocId"), doc.docId},
              {QStringLiteral("DocDate"), text::toIso(doc.date)},
              {QStringLiteral("PartyId"), 0},
              {QStringLiteral("SttsId"), QStringLiteral("0")},
              {QStringLiteral("LinkId"), 0},
              {QStringLiteral("UserId"), books.userId},
              {QStringLiteral("CostId"), 0},
              {QStringLiteral("SF1Ext"), QStringLiteral(" ")}},
             QStringLiteral("SF1Id"), sf1Id);
    // Keys taken before the old lines go, so an edit's lines never take their old keys back: the
    // keys tell another workstation the lines changed.
    QList<StockEntryLine> written = doc.lines;
    for (StockEntryLine& l : written)
        l.key = w.key(QStringLiteral("SF2"), QStringLiteral("SF2Id"));
    // An edit drops all its old lines and writes the whole grid again under the new keys.
    if (!doc.isNew())
        w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {sf1Id});
    // SrNo follows grid order starting at 1.
    int srNo = 0;
    for (const StockEntryLine& l : written) {
        // Each line also carries the columns SF2Head derives from the books, the kind and the
        // date.
        w.insert(QStringLiteral("SF2"), db::Columns{{QStringLiteral("SF2Id"), l.key},
                                         {QStringLiteral("SF1Id"), sf1Id},
                                         {QStringLiteral("SrNo"), ++srNo},
                                         {QStringLiteral("PrdId"), l.productId},
                                         {QStringLiteral("Qty"), l.qty},
                                         {QStringLiteral("UnitId"), l.unitId},
                                         {QStringLiteral("Rate"), l.rate},
                                         {QStringLiteral("SF2Ext"), QStringLiteral(" ")},
                                         {QStringLiteral("BatchSize"), 0}}
                                            .add(stockrows::SF2Head(books, doc.docId, text::toIso(doc.date))));
    }
    // One check after all writes; `doc` takes the stored id, number and new line keys only when
    // every write succeeded.
    if (!w.ok())
        return ReportSaveError(kSaveError, w.error());
    doc.sf1Id = sf1Id;
    doc.docNo = number;
    doc.lines = written;
    return {};
}

SaveResult DeleteStockAdjustment(const StockAdjustment& doc, const Books& books)
{
    const db::Connection& cn = books.year;
    if (!InTransaction(cn))
        return NoTransaction(kDeleteError);
    // Passing false makes a document already gone return Saved without writing anything.
    const SaveResult same = checkAsShown(doc, books, kDeleteError, false);
    if (!same.saved())
        return same;
    db::RowWriter w(cn);
    // Lines go before their header.
    w.exec(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {doc.sf1Id});
    w.exec(QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {doc.sf1Id});
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    return {};
}
