/*
 * Reads from the masters file the product group tree, the accounts that supply products, and the
 * product ids a report's choice selects, each query limited to the company's NewID. Every function
 * returns its result and, through failWith, writes the query's error into the caller's optional
 * error slot. A success writes an empty error there. After an error the result is empty.
 */
#include "reports/common/productgroups.h"

#include "core/stockcommon.h"
#include "platform/text/values.h"

#include <QHash>

namespace stockreport {

namespace {

// On success the callers pass an empty error, so an error left in the slot by an earlier call is
// cleared.
template <class T>
T failWith(db::Error* error, const db::Error& e, T value = {})
{
    if (error)
        *error = e;
    return value;
}

} // namespace

QList<MainGroup> ProductGroups(const Books& books, db::Error* error)
{
    db::Error e;
    QList<MainGroup> tree;
    // Maps a main group id to its index in tree, so each sub group row finds its parent without a
    // search.
    QHash<qint64, int> at;
    for (const db::Row& r : books.masters.all(
             QStringLiteral("SELECT PrdGrpMnId, PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"),
             {books.newId}, &e)) {
        at.insert(r.value(0).toLongLong(), int(tree.size()));
        tree.append({r.value(0).toLongLong(), r.text(QStringLiteral("PrdGrpMnName")), {}});
    }
    if (e)
        return failWith<QList<MainGroup>>(error, e);
    for (const db::Row& r : books.masters.all(
             QStringLiteral("SELECT PrdGrpId, PrdGrpMnId, PrdGrpName FROM PrdGrpMst WHERE NewID = ? ORDER BY PrdGrpName"),
             {books.newId}, &e)) {
        // Sub groups whose main group is not one of the company's are skipped. Rows arrive by
        // name, so each main group's list stays in name order.
        const auto it = at.constFind(r.value(1).toLongLong());
        if (it != at.cend())
            tree[*it].subGroups.append({r.value(0).toLongLong(), r.text(QStringLiteral("PrdGrpName"))});
    }
    if (e)
        return failWith<QList<MainGroup>>(error, e);
    return failWith(error, {}, tree);
}

QList<ProductSource> ProductSources(const Books& books, db::Error* error)
{
    db::Error e;
    QList<ProductSource> out;
    for (const db::Row& r : books.masters.all(
             QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewID = ? AND ActId IN (SELECT ActId FROM PrdSource) "
                            "ORDER BY ActName, ActId"),
             {books.newId}, &e))
        out.append({r.value(0).toLongLong(), r.text(QStringLiteral("ActName"))});
    return failWith(error, e, e ? QList<ProductSource>{} : out);
}

std::optional<ProductSource> FindProductSource(const Books& books, const QString& typed, db::Error* error)
{
    db::Error e;
    const auto account = books.masters.one(
        QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewID = ? AND upper(trim(ActName)) = ? ORDER BY ActId LIMIT 1"),
        {books.newId, text::upTrim(typed)}, &e);
    // No matching account and a failed query both give nothing; only the failure also sets the
    // error.
    if (e || !account)
        return failWith<std::optional<ProductSource>>(error, e);
    const qint64 id = account->value(0).toLongLong();
    // An id of 0 counts as no account, and a PrdSource row with PrdId 0 does not count as a
    // supplied product.
    const bool supplies = id != 0
        && books.masters.scalar(QStringLiteral("SELECT PrdId FROM PrdSource WHERE ActId = ? AND PrdId <> 0 LIMIT 1"), {id}, &e)
                   .toLongLong()
            != 0;
    if (e || !supplies)
        return failWith<std::optional<ProductSource>>(error, e);
    return failWith<std::optional<ProductSource>>(error, {}, ProductSource{id, account->text(QStringLiteral("ActName"))});
}

QList<qint64> ProductSetIds(const Books& books, const ProductSet& set, db::Error* error)
{
    // An empty set returns no ids without a query and clears the error.
    if (set.isEmpty())
        return failWith<QList<qint64>>(error, {});
    // Parameters follow the placeholders in order: NewID, then one per sub group, then the source
    // if one is set. Two sub groups and source 5 bind (NewID, g1, g2, 5).
    db::Params p{books.newId};
    for (qint64 g : set.subGroups)
        p << g;
    QString sql = QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND PrdGrpId IN (%1)")
                      .arg(stockdetail::placeholders(int(set.subGroups.size())));
    if (set.sourceId > 0) {
        sql += QStringLiteral(" AND PrdId IN (SELECT PrdId FROM PrdSource WHERE ActId = ?)");
        p << set.sourceId;
    }
    db::Error e;
    QList<qint64> ids;
    for (const db::Row& r : books.masters.all(sql + QStringLiteral(" ORDER BY PrdId"), p, &e))
        ids << r.value(0).toLongLong();
    return failWith(error, e, e ? QList<qint64>{} : ids);
}

} // namespace stockreport
