/*
 * Computes stock quantities of products from a year's stock lines (SF2), their headers (SF1) and
 * the opening-stock tables, for one product or for all products at once. The single-product
 * routines bind and run one query, several of them through statements kept prepared on the
 * connection. The all-product routines first build a StockFigureQuery, a list of grouped parts
 * that each yield a product id and a sum. sumsByProduct or GetOpenCloseStockAll then run those
 * parts and add them per product, or StockFigureQuery::sql folds them into one statement. The
 * stockkinds lists decide which document kinds count as receipts, issues or a movement class.
 * Errors go to the caller's db::Error or, for the open/close stock routines, to a shown message.
 */
#include "core/stock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <QDir>
#include <QFileInfo>

using stockdetail::errorText;
using stockdetail::kindList;

namespace {

// Keeps the order of list and drops every entry found in dropped; for example {1, 3, 6} without
// {3} gives {1, 6}.
QList<int> without(const QList<int>& list, std::initializer_list<int> dropped)
{
    QList<int> out;
    for (int k : list)
        if (std::find(dropped.begin(), dropped.end(), k) == dropped.end())
            out << k;
    return out;
}

QString iso(const QDate& d)
{
    return text::toIso(d);
}

// An invalid or Null value, which SUM gives over no rows, counts 0.0.
double sumOf(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// A bound query that returns one sum; 0 for no row or Null.
double scalarSum(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(sql, params, &e);
    if (error)
        *error = e;
    // On error the sum is 0 and the error is passed out, so a caller must check the error to tell
    // a failure from an empty sum.
    return e ? 0.0 : sumOf(v);
}

// One product's lines: its SF2 rows by the product index first, then their headers. SQLite keeps
// the left table of a CROSS JOIN outermost; left to itself it may walk every header of the period.
const QString kStockJoin = QStringLiteral("FROM SF2 CROSS JOIN SF1 ON SF1.SF1Id = SF2.SF1Id ");

// One product's lines of the year (?1 the product, ?4 the company, ?5 the year) by the lines' own
// copy of their header's company, year, kind and date: one range of one index, no header read.
const QByteArray kProductLines = "FROM SF2 WHERE PrdId = ?1 AND HdNewID = ?4 AND HdOldId = ?5 ";

// Runs a statement kept prepared on the connection (the per-product routines run thousands of
// times in a report or a posting) whose one row holds `n` sums; Null counts 0.
template <class Bind>
bool keptSums(const db::Connection& cn, const QByteArray& sql, Bind bind, double* sums, int n, db::Error* error)
{
    // The statement is kept prepared on the connection, so its SQL text is fixed per routine and
    // the bound parameters carry what changes.
    db::Statement st(cn, sql, db::Statement::keepPrepared);
    bind(st);
    const bool row = st.step();
    // The state is checked after the first step, so a failure there is caught. error is written
    // without a null check, so every caller passes a local.
    if (!st.ok()) {
        *error = st.error();
        return false;
    }
    // Each of the n columns becomes one sum; a Null column, or no row at all, counts 0.
    for (int i = 0; i < n; ++i)
        sums[i] = row && !st.isNull(i) ? st.real(i) : 0.0;
    *error = {};
    return true;
}

// Sum of the product's stock-line quantities of these kinds dated within from..to.
double periodSum(const QDate& frDt, const QDate& toDt, qint64 prdId, const db::Connection& cn, int newId, int oldId,
                 const QList<int>& kinds, db::Error* error)
{
    // The kinds are spliced in as a literal list and the other values are bound by number; both
    // ends of the period are inclusive.
    const QByteArray sql = "SELECT SUM(Qty) " + kProductLines
                           + QStringLiteral("AND HdDate >= ?2 AND HdDate <= ?3 AND HdDocId IN (%1)").arg(kindList(kinds)).toUtf8();
    double sum = 0;
    db::Error e;
    keptSums(
        cn, sql,
        [&](db::Statement& st) {
            st.bind(1, prdId);
            st.bind(2, iso(frDt));
            st.bind(3, iso(toDt));
            st.bind(4, newId);
            st.bind(5, oldId);
        },
        &sum, 1, &e);
    if (error)
        *error = e;
    // A failed statement returns 0 with the error set.
    return e ? 0.0 : sum;
}

// The store balance's statements: opening stock, and the receipts and issues up to a day (before
// it for "OP", through it for "CL").
const QByteArray& openingStockSql()
{
    // Built once per process; ?1 is the product, ?2 the company, ?3 the year.
    static const QByteArray sql = "SELECT SUM(Qty) FROM OpStk WHERE PrdId = ?1 AND NewId = ?2 AND OldId = ?3";
    return sql;
}

const QByteArray& balanceSql(bool beforeDay)
{
    // Each text sums receipts and issues as two columns in one pass over the product's lines: ?2
    // is the year's first day and ?3 the day the caller binds.
    auto make = [](const char* upper) {
        return (QStringLiteral("SELECT SUM(CASE WHEN HdDocId IN (%1) THEN Qty END), "
                               "SUM(CASE WHEN HdDocId IN (%2) THEN Qty END) ")
                    .arg(kindList(stockkinds::receipts()), kindList(stockkinds::issues()))
                + QString::fromLatin1(kProductLines)
                + QStringLiteral("AND HdDate >= ?2 AND HdDate %1 ?3 AND HdDocId IN (%2, %3)")
                      .arg(QLatin1String(upper), kindList(stockkinds::receipts()), kindList(stockkinds::issues())))
            .toUtf8();
    };
    // Both texts are built once. OP uses "<" so the given day's own lines stay out of its opening;
    // CL uses "<=" so they are in its closing.
    static const QByteArray before = make("<"), through = make("<=");
    return beforeDay ? before : through;
}

// The products' figures of a query's parts, added per product; none on the first failure.
QHash<qint64, double> sumsByProduct(const db::Connection& cn, const StockFigureQuery& q, db::Error* error)
{
    QHash<qint64, double> sums;
    // Any failure returns an empty map, so a caller never sees sums from only some of the parts.
    auto fail = [&](const db::Error& e) {
        if (error)
            *error = e;
        return QHash<qint64, double>{};
    };
    // A query that was already refused when it was built runs no part.
    if (q.error)
        return fail(q.error);
    for (const StockFigureQuery::Part& part : q.parts) {
        db::Cursor cur = cn.query(part.sql, part.params);
        // Column 0 is the product id and column 1 its sum. Sums of one product from several parts
        // add up, so an opening of 10 and a movement of -3 give 7.
        while (cur.next())
            sums[cur.row().value(0).toLongLong()] += sumOf(cur.row().value(1));
        if (!cur.ok())
            return fail(cur.error());
    }
    if (error)
        *error = {};
    return sums;
}

} // namespace

namespace stockkinds {

const QList<int>& receipts()
{
    // The kinds counted as receipts, with issues() listing those counted as issues; several lists
    // below are these two with some kinds removed.
    static const QList<int> kinds = {1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,
                                     92,  94,  96,  101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123,
                                     125, 126, 127, 132, 134, 142, 150, 151, 153, 166, 167, 168, 169, 170,
                                     172, 177, 180, 182, 197, 199, 200, 202, 223, 225, 229};
    return kinds;
}

const QList<int>& issues()
{
    static const QList<int> kinds = {2,   4,   5,   7,   10,  12,  14,  53,  72,  73,  79,  81,  82,  87,  89,  91,  93,
                                     95,  97,  100, 102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124,
                                     128, 129, 130, 131, 133, 135, 141, 146, 148, 149, 152, 156, 157, 158, 159, 161,
                                     162, 163, 164, 165, 171, 173, 178, 179, 181, 186, 196, 201, 209, 210, 222, 224,
                                     228};
    return kinds;
}

QList<int> movementKinds(const QString& cls)
{
    // The class is compared in upper case, so "rec" and "REC" give the same list. An unknown class
    // gives an empty list, which callers treat as invalid.
    const QString c = cls.toUpper();
    if (c == u"REC")
        return without(receipts(), {223, 225, 229});
    if (c == u"ISS")
        return without(issues(), {210, 222, 224, 228});
    if (c == u"PRT")
        return {12, 81, 91, 97};
    if (c == u"SRT")
        return {11, 80, 90, 96, 142};
    if (c == u"SAL")
        return {2,   5,   7,   14,  87,  93,  108, 110, 112, 114, 116, 118, 120, 122,
                124, 135, 141, 142, 146, 148, 162, 163, 165, 186, 210, 224, 228};
    if (c == u"PUR")
        return {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225};
    if (c == u"DC")
        return {4, 10, 79, 89, 95, 128, 129, 130, 131, 133, 149, 152, 156, 157, 158, 159, 171, 173, 178};
    if (c == u"GRN")
        return {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 177, 199};
    return {};
}

QList<int> partyBalanceKinds(bool receipt)
{
    return receipt ? without(receipts(), {199, 223, 225, 229}) : without(issues(), {209, 210, 222, 224, 228});
}

// The movement lists drop a few kinds more than the balance lists, so a party's movement counts a
// subset of the kinds its balance counts.
QList<int> partyMovementKinds(bool receipt)
{
    return receipt ? without(receipts(), {199, 200, 202, 223, 225, 229})
                   : without(issues(), {201, 209, 210, 222, 224, 228});
}

} // namespace stockkinds

QString DocPrefixKey(const QString& prefix)
{
    const QString key = text::upTrim(prefix);
    return key.isNull() ? QStringLiteral("") : key; // no prefix is "", never Null
}

QStringList ParseQuotedCodes(const QString& list)
{
    QStringList codes;
    // Empty pieces between commas are skipped. A piece loses its quotes only when it starts and
    // ends with the same quote mark, so 'A' gives A while 'A" keeps both marks. A piece empty
    // after upTrim is dropped.
    for (QString piece : list.split(u',', Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.size() >= 2 && (piece.startsWith(u'\'') || piece.startsWith(u'"')) && piece.endsWith(piece.front()))
            piece = piece.mid(1, piece.size() - 2);
        piece = text::upTrim(piece);
        if (!piece.isEmpty())
            codes << piece;
    }
    return codes;
}

double GetOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                         bool* failed)
{
    const db::Connection& cn = books.year;
    const int newId = books.newId, oldId = books.oldId;
    const QString c = cls.toUpper();
    bool bad = false;
    // report marks the call as failed and shows the error; the routine still returns the sums it
    // could read.
    auto report = [&](const db::Error& e, const QString& source = QStringLiteral("SQLite")) {
        bad = true;
        ShowMessage(errorText(QStringLiteral("(Get open/close stock) "), e, source), MsgInformation,
                    QStringLiteral("Information message"));
    };

    // Nothing can move before the year's first day.
    if (c == u"OP" && frDt == books.yearFrom) {
        // This path reads through GetValue with its own failure flag instead of the kept
        // statement, so failed reflects only that read.
        const QVariant v = GetValue(cn, QStringLiteral("SELECT SUM(Qty) FROM OpStk WHERE PrdId = ? AND NewId = ? AND OldId = ?"),
                                    {prdId, newId, oldId}, &bad);
        if (failed)
            *failed = bad;
        return NumValue(v);
    }

    db::Error e;
    double opening = 0;
    keptSums(
        cn, openingStockSql(),
        [&](db::Statement& st) {
            st.bind(1, prdId);
            st.bind(2, newId);
            st.bind(3, oldId);
        },
        &opening, 1, &e);
    // A failed opening read is shown and counts 0, and the movements are still summed.
    if (e)
        report(e);

    double moved[2] = {0, 0}; // receipts, issues
    // An invalid class reports itself and leaves the movements at 0, so the result is the opening
    // stock alone.
    if (c != u"OP" && c != u"CL") {
        report({-1, QStringLiteral("Invalid stock class '%1'").arg(cls)}, stockdetail::kOwnSource);
    } else {
        const bool op = c == u"OP";
        keptSums(
            cn, balanceSql(op),
            [&](db::Statement& st) {
                st.bind(1, prdId);
                st.bind(2, iso(books.yearFrom));
                // Movements run from the year's first day: OP up to but not including frDt, CL
                // through toDt; only the date of that class matters.
                st.bind(3, iso(op ? frDt : toDt));
                st.bind(4, newId);
                st.bind(5, oldId);
            },
            moved, 2, &e);
        if (e)
            report(e);
    }
    if (failed)
        *failed = bad;
    // For example, an opening of 10, receipts of 5 and issues of 3 give 12; a negative result is
    // returned as is.
    return opening + moved[0] - moved[1];
}

StockFigureQuery OpenCloseStockQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                     const QString& yearSchema)
{
    // yearSchema is put directly in front of each table name, so "y." gives y.OpStk and an empty
    // string leaves the names bare.
    const QString& y = yearSchema;
    const int newId = books.newId, oldId = books.oldId;
    const QString c = cls.toUpper();
    StockFigureQuery q;
    // The opening part comes first and is added in every case, even when the class is invalid.
    q.parts << StockFigureQuery::Part{
        QStringLiteral("SELECT PrdId, SUM(Qty) AS Q FROM %1OpStk WHERE NewId = ? AND OldId = ? GROUP BY PrdId").arg(y),
        {newId, oldId}};
    // OP at the year's first day is the opening stock alone, the same rule GetOpenCloseStock
    // keeps.
    if (c == u"OP" && frDt == books.yearFrom)
        return q;
    // An invalid class sets the error but still returns the opening part; both runners in this
    // file look at the error.
    if (c != u"OP" && c != u"CL") {
        q.error = {-1, QStringLiteral("Invalid stock class '%1'").arg(cls)};
        return q;
    }
    // Every line of the period from the lines' own copy of their header's company, year, date and
    // kind: SF2_Stock holds them all in product order, so the pass reads that index alone and
    // groups without a sort (a line whose header is gone has none and stays out, as in a join).
    q.parts << StockFigureQuery::Part{
        QStringLiteral("SELECT PrdId, SUM(CASE WHEN HdDocId IN (%1) THEN Qty ELSE -Qty END) AS Q FROM %2SF2 "
                       "WHERE HdNewID = ? AND HdOldId = ? AND HdDate >= ? AND HdDate %3 ? AND HdDocId IN (%1, %4) "
                       "GROUP BY PrdId")
            .arg(kindList(stockkinds::receipts()), y, c == u"OP" ? QStringLiteral("<") : QStringLiteral("<="),
                 kindList(stockkinds::issues())),
        {newId, oldId, iso(books.yearFrom), iso(c == u"OP" ? frDt : toDt)}};
    // The movement part already nets receipts against issues through ELSE -Qty, which holds
    // because its IN admits only those two lists.
    return q;
}

QHash<qint64, double> GetOpenCloseStockAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                           const QString& cls, bool* failed)
{
    const db::Connection& cn = books.year;
    QHash<qint64, double> stock;
    bool bad = false;
    auto report = [&](const db::Error& e, const QString& source = QStringLiteral("SQLite")) {
        bad = true;
        ShowMessage(errorText(QStringLiteral("(Get open/close stock) "), e, source), MsgInformation,
                    QStringLiteral("Information message"));
    };
    // Unlike sumsByProduct, a failed part here is reported and the other parts still run, so the
    // map may hold partial sums while failed is set.
    const StockFigureQuery q = OpenCloseStockQuery(books, frDt, toDt, cls);
    for (const StockFigureQuery::Part& part : q.parts) {
        db::Cursor cur = cn.query(part.sql, part.params);
        while (cur.next()) {
            const db::Row r = cur.row();
            stock[r.value(0).toLongLong()] += sumOf(r.value(1));
        }
        if (!cur.ok())
            report(cur.error());
    }
    // A refused class is reported after its opening part has run, so the map then holds opening
    // stock only.
    if (q.error)
        report(q.error, stockdetail::kOwnSource);
    if (failed)
        *failed = bad;
    return stock;
}

double GetMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                      db::Error* error)
{
    // An unknown class returns 0 with an error and runs no query.
    const QList<int> kinds = stockkinds::movementKinds(cls);
    if (kinds.isEmpty()) {
        if (error)
            *error = {-1, QStringLiteral("Invalid movement class '%1'").arg(cls)};
        return 0;
    }
    return periodSum(frDt, toDt, prdId, books.year, books.newId, books.oldId, kinds, error);
}

QList<int> QtyByDocTypesKinds(const Books& books, const QString& cls, const QString& docTypes, db::Error* error)
{
    QList<int> kinds;
    const QStringList codes = ParseQuotedCodes(docTypes);
    if (!codes.isEmpty()) {
        db::Params params;
        for (const QString& code : codes)
            params << code;
        // One placeholder per code; each code is matched against the trimmed, upper-cased DocType
        // of the definitions.
        db::Cursor cur = books.docDef.query(QStringLiteral("SELECT DocId FROM DocIdDef WHERE UPPER(TRIM(DocType)) IN (%1)")
                                            .arg(stockdetail::placeholders(int(codes.size()))),
                                        params);
        while (cur.next())
            kinds << int(cur.row().value(0).toLongLong());
        if (!cur.ok()) {
            if (error)
                *error = cur.error();
            return {};
        }
    }
    // When the codes found no kind, or none were given, the class picks a fixed list. The class is
    // compared exactly as passed, so only upper-case PDN, EXC and SHT match, and any other class
    // leaves the list empty.
    if (kinds.isEmpty()) {
        if (cls == u"PDN")
            kinds = {180, 182};
        else if (cls == u"EXC")
            kinds = {52, 83, 101, 103};
        else if (cls == u"SHT")
            kinds = {53, 82, 100, 102};
    }
    if (error)
        *error = {};
    return kinds;
}

double GetQtyByDocTypes(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                        const QString& docTypes, db::Error* error)
{
    db::Error e;
    const QList<int> kinds = QtyByDocTypesKinds(books, cls, docTypes, &e);
    if (error)
        *error = e;
    // A failed lookup and an empty kind list both give 0; only the first carries an error.
    if (e || kinds.isEmpty())
        return 0;
    return periodSum(frDt, toDt, prdId, books.year, books.newId, books.oldId, kinds, error);
}

double GetPhysicalStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                        db::Error* error)
{
    // Only rows dated exactly toDt are summed, and the error comes straight from scalarSum.
    return scalarSum(books.year,
                     QStringLiteral("SELECT SUM(Qty) FROM PhysStk WHERE PrdId = ? AND DocDate = ? AND DocId IN (198) "
                                    "AND NewID = ? AND OldID = ?"),
                     {prdId, iso(toDt), books.newId, books.oldId}, error);
}

double GetPartyStockBalance(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                            qint64 partyId, db::Error* error)
{
    const db::Connection& cn = books.year;
    const int newId = books.newId, oldId = books.oldId;
    const QString c = cls.toUpper();
    // As in the store balance, OP at the year's first day is the party's opening stock alone;
    // GetValue's failure flag becomes an error of its own here.
    if (c == u"OP" && frDt == books.yearFrom) {
        bool bad = false;
        const QVariant v = GetValue(
            cn, QStringLiteral("SELECT SUM(Qty) FROM OpStkPrty WHERE PrdId = ? AND NewId = ? AND OldId = ? AND ActId = ?"),
            {prdId, newId, oldId, partyId}, &bad);
        if (error)
            *error = bad ? db::Error{-1, QStringLiteral("The party's opening stock could not be read.")} : db::Error{};
        return bad ? 0 : NumValue(v);
    }
    // The class is checked only after the first-day case, so an invalid class that reaches here
    // gives 0 and an error.
    if (c != u"OP" && c != u"CL") {
        if (error)
            *error = {-1, QStringLiteral("Invalid stock class '%1'").arg(cls)};
        return 0;
    }
    db::Error e;
    const double opening = scalarSum(
        cn, QStringLiteral("SELECT SUM(Qty) FROM OpStkPrty WHERE PrdId = ? AND NewId = ? AND OldId = ? AND ActId = ?"),
        {prdId, newId, oldId, partyId}, &e);
    if (e) {
        if (error)
            *error = e;
        return 0;
    }
    const QList<int> rec = stockkinds::partyBalanceKinds(true), iss = stockkinds::partyBalanceKinds(false);
    // The period's upper end is before frDt for OP and through toDt for CL; the start is always
    // the year's first day.
    const QString upper = c == u"OP" ? QStringLiteral("SF1.DocDate < ?") : QStringLiteral("SF1.DocDate <= ?");
    // The party is a header column, so these sums join lines to headers through kStockJoin rather
    // than reading the lines' copies of header columns.
    const auto row = cn.one(QStringLiteral("SELECT SUM(CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty END), "
                                           "SUM(CASE WHEN SF1.DocId IN (%2) THEN SF2.Qty END) ")
                                    .arg(kindList(rec), kindList(iss))
                                + kStockJoin
                                + QStringLiteral("WHERE SF2.PrdId = ? AND SF1.DocDate >= ? AND %1 AND SF1.PartyId = ? "
                                                 "AND SF1.NewID = ? AND SF1.OldId = ? AND SF1.DocId IN (%2, %3)")
                                      .arg(upper, kindList(rec), kindList(iss)),
                            {prdId, iso(books.yearFrom), iso(c == u"OP" ? frDt : toDt), partyId, newId, oldId}, &e);
    if (error)
        *error = e;
    if (e)
        return 0;
    // No row counts as no movement; for example, an opening of 4, receipts of 10 and issues of 6
    // give 8.
    return opening + (row ? sumOf(row->value(0)) - sumOf(row->value(1)) : 0.0);
}

StockFigureQuery PartyStockBalanceQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                        qint64 partyId, const QString& yearSchema)
{
    const QString& y = yearSchema;
    const QString c = cls.toUpper();
    StockFigureQuery q;
    // Here the class is checked before anything else, so an invalid class yields no part at all.
    if (c != u"OP" && c != u"CL") {
        q.error = {-1, QStringLiteral("Invalid stock class '%1'").arg(cls)};
        return q;
    }
    q.parts << StockFigureQuery::Part{QStringLiteral("SELECT PrdId, SUM(Qty) AS Q FROM %1OpStkPrty WHERE NewId = ? "
                                                     "AND OldId = ? AND ActId = ? GROUP BY PrdId")
                                          .arg(y),
                                      {books.newId, books.oldId, partyId}};
    // At the year's first day the opening stock is the whole figure, as for one product.
    if (c == u"OP" && frDt == books.yearFrom)
        return q;
    const QList<int> rec = stockkinds::partyBalanceKinds(true), iss = stockkinds::partyBalanceKinds(false);
    const QString upper = c == u"OP" ? QStringLiteral("SF1.DocDate < ?") : QStringLiteral("SF1.DocDate <= ?");
    // Receipts add and issues subtract through ELSE -SF2.Qty, which holds because the IN admits
    // only the two party balance lists.
    q.parts << StockFigureQuery::Part{
        QStringLiteral("SELECT SF2.PrdId AS PrdId, SUM(CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty ELSE -SF2.Qty END) AS Q ")
                .arg(kindList(rec))
            + QStringLiteral("FROM %1SF2 SF2 CROSS JOIN %1SF1 SF1 ON SF1.SF1Id = SF2.SF1Id ").arg(y)
            + QStringLiteral("WHERE SF1.DocDate >= ? AND %1 AND SF1.PartyId = ? AND SF1.NewID = ? AND SF1.OldId = ? "
                             "AND SF1.DocId IN (%2, %3) GROUP BY SF2.PrdId")
                  .arg(upper, kindList(rec), kindList(iss)),
        {iso(books.yearFrom), iso(c == u"OP" ? frDt : toDt), partyId, books.newId, books.oldId}};
    return q;
}

QHash<qint64, double> GetPartyStockBalanceAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                              const QString& cls, qint64 partyId, db::Error* error)
{
    return sumsByProduct(books.year, PartyStockBalanceQuery(books, frDt, toDt, cls, partyId), error);
}

double GetPartyStockMovement(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& cls,
                             qint64 partyId, db::Error* error)
{
    const QString c = cls.toUpper();
    // Only REC and ISS are accepted, in either case; the class chooses the party's receipt or
    // issue kinds.
    if (c != u"REC" && c != u"ISS") {
        if (error)
            *error = {-1, QStringLiteral("Invalid movement class '%1'").arg(cls)};
        return 0;
    }
    return scalarSum(books.year,
                     QStringLiteral("SELECT SUM(SF2.Qty) ") + kStockJoin
                         + QStringLiteral("WHERE SF2.PrdId = ? AND SF1.PartyId = ? AND SF1.DocDate >= ? "
                                          "AND SF1.DocDate <= ? AND SF1.NewID = ? AND SF1.OldId = ? AND SF1.DocId IN (%1)")
                               .arg(kindList(stockkinds::partyMovementKinds(c == u"REC"))),
                     {prdId, partyId, iso(frDt), iso(toDt), books.newId, books.oldId}, error);
}

namespace {

// A year file named in OldMst must be a plain name: a row can never point outside the folder.
bool isPlainFileName(const QString& name)
{
    // Rejects a blank name, any slash, backslash or colon, and "." or ".."; the checks other than
    // blankness run on the untrimmed name.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
        && name != u"." && name != u"..";
}

bool samePath(const QString& a, const QString& b)
{
    // Paths are compared through canonicalFilePath, which needs both files to exist; otherwise
    // they never count as the same file.
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

double GetPendingLinkQty(const Books& books, int agQDefId, int newId, int srcOldId, const QString& recordClass,
                         int docId, const QString& docPref, qint64 docNo, const QDate& docDate, qint64 partyId,
                         qint64 prdId, db::Error* error)
{
    // Every failure returns 0 with the error set, so a caller must check the error to tell a
    // failure from nothing pending.
    auto fail = [&](const db::Error& e) {
        if (error)
            *error = e;
        return 0.0;
    };
    db::Error e;
    // Every year file of the company is searched, ordered by each year's first date and then by
    // id.
    const QList<db::Row> years =
        books.system.all(QStringLiteral("SELECT OldId, dbName FROM OldMst WHERE NewId = ? ORDER BY OldFrDt, OldId"), {newId}, &e);
    if (e)
        return fail(e);

    double published = 0, drawn = 0;
    for (const db::Row& year : years) {
        const QString name = year.text(QStringLiteral("dbName")).trimmed();
        // A bad name stops the whole search with an error instead of skipping that year.
        if (!isPlainFileName(name))
            return fail({-1, QStringLiteral("The year file name '%1' is not a plain file name.").arg(name)});
        const QString path = books.file(name);
        db::Connection cn;
        if (books.year.isOpen() && samePath(books.year.path(), path))
            cn = books.year; // the open year: one connection sees the same rows the caller sees
        else {
            cn = db::Connection::openExisting(path, &e);
            if (!cn.isOpen())
                return fail(e);
        }
        // The party's offers of the kind and number (LnkNew1_Party); the prefix is folded here, as
        // everywhere, since SQLite's upper() would miss a lower-case accented prefix.
        const QList<db::Row> offers = cn.all(
            QStringLiteral("SELECT LnkNew1Id, AgQDefId, TrnId, DocType, DocDate, DocPref FROM LnkNew1 WHERE NewID = ? "
                           "AND OldId = ? AND AgQDefId = ? AND ActId = ? AND DocId = ? AND DocDate <= ? "
                           "AND DocNo = ? ORDER BY LnkNew1Id"),
            {newId, srcOldId, agQDefId, partyId, docId, text::toIso(docDate), docNo}, &e);
        if (e)
            return fail(e);
        // Only the source year supplies the published quantity, while every year adds to what was
        // drawn.
        const bool sourceYear = year.toInt(QStringLiteral("OldId")) == srcOldId;
        const QString prefixKey = DocPrefixKey(docPref);
        for (const db::Row& offer : offers) {
            // Prefixes are compared through DocPrefixKey, so a Null prefix and an empty one are
            // the same key.
            if (DocPrefixKey(offer.text(QStringLiteral("DocPref"))) != prefixKey)
                continue;
            if (sourceYear) {
                published = scalarSum(cn, QStringLiteral("SELECT SUM(Qty) FROM LnkNew2 WHERE LnkNew1Id = ? AND PrdId = ?"),
                                      {offer.value(QStringLiteral("LnkNew1Id")), prdId}, &e);
                if (e)
                    return fail(e);
            }
            // Draws are matched by the offer's AgQDefId, TrnId and folded DocType, dated on or
            // after the offer's date, for this product.
            drawn += scalarSum(
                cn,
                QStringLiteral("SELECT SUM(LnkTrn3.Qty) FROM LnkTrn1 JOIN LnkTrn2 ON LnkTrn1.LnkTrn1Id = LnkTrn2.LnkTrn1Id "
                               "JOIN LnkTrn3 ON LnkTrn2.LnkTrn2Id = LnkTrn3.LnkTrn2Id "
                               "WHERE LnkTrn2.AgQDefId = ? AND LnkTrn2.TrnId = ? AND UPPER(TRIM(LnkTrn2.DocType)) = ? "
                               "AND LnkTrn1.DocDate >= ? AND LnkTrn3.PrdId = ?"),
                {offer.value(QStringLiteral("AgQDefId")), offer.value(QStringLiteral("TrnId")),
                 text::upTrim(offer.text(QStringLiteral("DocType"))), offer.text(QStringLiteral("DocDate")), prdId},
                &e);
            if (e)
                return fail(e);
        }
    }
    if (error)
        *error = {};
    // For example, 100 published, with 30 drawn in one year and 20 in the next, leaves 50 pending;
    // a result below 0 is returned as is.
    return published - drawn;
}

StockFigureQuery MovementQtyQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                  const QString& yearSchema)
{
    StockFigureQuery q;
    const QList<int> kinds = stockkinds::movementKinds(cls);
    if (kinds.isEmpty()) {
        q.error = {-1, QStringLiteral("Invalid movement class '%1'").arg(cls)};
        return q;
    }
    // The lines alone, by their copy of the header's columns (as OpenCloseStockQuery reads them).
    q.parts << StockFigureQuery::Part{
        QStringLiteral("SELECT PrdId, SUM(Qty) AS Q FROM %1SF2 WHERE HdDate >= ? AND HdDate <= ? AND HdNewID = ? "
                       "AND HdOldId = ? AND HdDocId IN (%2) GROUP BY PrdId")
            .arg(yearSchema, kindList(kinds)),
        {iso(frDt), iso(toDt), books.newId, books.oldId}};
    return q;
}

QHash<qint64, double> GetMovementQtyAll(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                        db::Error* error)
{
    return sumsByProduct(books.year, MovementQtyQuery(books, frDt, toDt, cls), error);
}

StockFigureQuery PartyStockMovementQuery(const Books& books, const QDate& frDt, const QDate& toDt, const QString& cls,
                                         qint64 partyId, const QString& yearSchema)
{
    StockFigureQuery q;
    const QString c = cls.toUpper();
    // The same class rule as GetPartyStockMovement: REC or ISS in either case.
    if (c != u"REC" && c != u"ISS") {
        q.error = {-1, QStringLiteral("Invalid movement class '%1'").arg(cls)};
        return q;
    }
    // A plain JOIN here rather than kStockJoin's CROSS JOIN, so SQLite is left to choose the loop
    // order.
    q.parts << StockFigureQuery::Part{
        QStringLiteral("SELECT SF2.PrdId AS PrdId, SUM(SF2.Qty) AS Q FROM %1SF1 SF1 JOIN %1SF2 SF2 ON SF1.SF1Id = SF2.SF1Id ")
                .arg(yearSchema)
            + QStringLiteral("WHERE SF1.PartyId = ? AND SF1.DocDate >= ? AND SF1.DocDate <= ? AND SF1.NewID = ? "
                             "AND SF1.OldId = ? AND SF1.DocId IN (%1) GROUP BY SF2.PrdId")
                  .arg(kindList(stockkinds::partyMovementKinds(c == u"REC"))),
        {partyId, iso(frDt), iso(toDt), books.newId, books.oldId}};
    return q;
}

QHash<qint64, double> GetPartyStockMovementAll(const Books& books, const QDate& frDt, const QDate& toDt,
                                               const QString& cls, qint64 partyId, db::Error* error)
{
    return sumsByProduct(books.year, PartyStockMovementQuery(books, frDt, toDt, cls, partyId), error);
}

QString StockFigureQuery::sql(db::Params& params) const
{
    // One part: its sums as numbers (a product's Null sum counts 0, as in the routine).
    if (parts.size() == 1) {
        // The part's parameters are appended after whatever params already holds, in the order of
        // its placeholders.
        params << parts.first().params;
        // IFNULL and CAST turn a Null sum into 0.0 and every sum into a REAL.
        return QStringLiteral("SELECT PrdId, CAST(IFNULL(Q, 0) AS REAL) AS Qty FROM (") + parts.first().sql + u')';
    }
    // Each part's sum of a product alone in its TOTAL (which gives it exactly), added in order.
    QStringList sums, arms;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Rows of part i carry K = i. TOTAL over no non-Null value gives 0.0, so a product missing
        // from a part adds 0; part 0 giving 10 and part 1 giving -3 for one product yield 7.
        sums << QStringLiteral("TOTAL(CASE WHEN K = %1 THEN Q END)").arg(i);
        arms << QStringLiteral("SELECT %1 AS K, PrdId, Q FROM (%2)").arg(i).arg(parts[i].sql);
        // Parameters follow the parts in order, matching the order of the arms in the UNION ALL.
        params << parts[i].params;
    }
    return QStringLiteral("SELECT PrdId, ") + sums.join(QStringLiteral(" + ")) + QStringLiteral(" AS Qty FROM (")
        + arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") GROUP BY PrdId");
}
