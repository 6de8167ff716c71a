/*
 * Merges the source company's products into the destination masters file, matching each one by
 * name within the open company. ImpProduct walks the source products in key order and checks the
 * level figures of each new one. It then either records the product as left behind or hands it to
 * addProduct. addProduct resolves the sub group through ImpPrdGroup (which resolves the main
 * group), the five name-part values and the unit, inserts the product, and then copies its
 * supplier, party-rate and extra-field rows. All resolvers share m_counts, which ImpProduct
 * resets, and m_detail, the second progress bar, which gets steps 0 to 10 per product and -1 after
 * each.
 */
#include "merge/products.h"

#include "documents/store/stockstore.h"
#include "merge/figures.h"
#include "merge/run.h"

#include "masters/addproduct.h"
#include "masters/product.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

namespace merge {

namespace {

// Each key gives a masters table, its key column, its name column and the column holding the
// company id; the unit key leaves that last one empty.
const NameKey kProduct{QStringLiteral("PrdMst"), QStringLiteral("PrdId"), QStringLiteral("PrdName"), QStringLiteral("NewId")};
const NameKey kSubGroup{QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"), QStringLiteral("PrdGrpName"),
                        QStringLiteral("NewId")};
const NameKey kMainGroup{QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"), QStringLiteral("PrdGrpMnName"),
                         QStringLiteral("NewId")};
const NameKey kUnit{QStringLiteral("UnitMst"), QStringLiteral("UnitId"), QStringLiteral("UnitName"), {}};
const NameKey kAccount{QStringLiteral("ActMst"), QStringLiteral("ActId"), QStringLiteral("ActName"), QStringLiteral("NewId")};
const NameKey kField{QStringLiteral("PrdFld"), QStringLiteral("PrdFldId"), QStringLiteral("PrdFldName"), QStringLiteral("NewId")};

// Builds a MemberColumn from a Latin-1 literal. The fill defaults to Fill::Cut and the reference
// key to an empty NameKey, which only the Lookup columns here replace.
MemberColumn col(const char* name, Fill fill = Fill::Cut, const NameKey& ref = {})
{
    return MemberColumn{QString::fromLatin1(name), fill, ref};
}

// Sets the error; an empty result follows.
std::nullopt_t failWith(db::Error* error, const db::Error& e)
{
    // The error is written only when the caller gave somewhere to put it. The nullopt lets any
    // function returning a std::optional write `return failWith(...)`.
    if (error)
        *error = e;
    return std::nullopt;
}

} // namespace

// Yields eight lines: main groups, sub groups, one line per name-part list numbered from 1, then
// products. For example, parts[2] = 4 gives "Product Part3 Merged : 4".
QStringList ProductLogLines(const ProductCounts& c)
{
    QStringList lines{QStringLiteral("Product Main Groups Merged : ") + QString::number(c.mainGroups),
                      QStringLiteral("Product Sub Groups Merged : ") + QString::number(c.subGroups)};
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("Product Part%1 Merged : ").arg(i + 1) + QString::number(c.parts[i]);
    lines << QStringLiteral("Products Merged : ") + QString::number(c.products);
    return lines;
}

std::optional<qint64> ProductMerge::ImpPrdMainGroup(const QVariant& sourceId, db::Error* error)
{
    // A failed read passes on as nullopt. An id of 0 or below comes back unchanged, so the product
    // gets no main group.
    const std::optional<qint64> id = ReadReference(m_destination.masters, sourceId, error);
    if (!id || *id <= 0)
        return id;
    db::Error e;
    // A main group the source lacks gives an empty name, found or added once like any other.
    const std::optional<db::Row> src = m_source.masters.one(QStringLiteral("SELECT * FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {*id}, &e);
    // Only a query error fails here. A missing row is not an error and goes on below with an empty
    // row.
    if (e)
        return failWith(error, db::namingDamagedFile(e, m_source.masterFile));
    const db::Row row = src.value_or(db::Row());
    const std::optional<qint64> found = FindByName(m_sizes, kMainGroup, row.text(kMainGroup.name),
                                                   m_destination.newId, error);
    // nullopt is a failed look-up and a positive id is the company's own group; only 0 goes on to
    // add one.
    if (!found || *found > 0)
        return found;
    // A 0 key is taken as failure, with the error left as NextKey set it.
    const qint64 key = db::NextKey(m_destination.masters, kMainGroup.table, kMainGroup.key, error);
    if (key == 0)
        return std::nullopt;
    // The company column gets the destination company, the code goes through Fill::Code, and the
    // remark is always written empty.
    const std::optional<db::Columns> filled =
        FillColumns(kMainGroup, {col("NewId", Fill::Company), col("PrdGrpMnName"), col("PrdGrpMnCode", Fill::Code), col("PrdGrpMnRmk", Fill::Empty)},
                    row, m_destination, m_source, m_sizes, error);
    if (!filled)
        return std::nullopt;
    if (!AddRow(m_destination.masters, kMainGroup.table, kMainGroup.key, key, *filled, error))
        return std::nullopt;
    // Counted only once the row is in.
    ++m_counts.mainGroups;
    return key;
}

std::optional<qint64> ProductMerge::ImpPrdGroup(const QVariant& sourceId, db::Error* error)
{
    const std::optional<qint64> id = ReadReference(m_destination.masters, sourceId, error);
    if (!id || *id < 1)
        return id;
    db::Error e;
    const std::optional<db::Row> src = m_source.masters.one(QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?"), {*id}, &e);
    if (e)
        return failWith(error, db::namingDamagedFile(e, m_source.masterFile));
    // Unlike a missing main group, which is added with an empty name, a missing sub group gives 0
    // and nothing is added.
    if (!src)
        return 0; // names no sub group of the source: the product goes over without one
    const std::optional<qint64> found = FindByName(m_sizes, kSubGroup, src->text(kSubGroup.name),
                                                   m_destination.newId, error);
    if (!found || *found > 0)
        return found; // a standing sub group keeps its own main group
    // The main group is resolved only when the sub group must be added, so no main group is added
    // for a sub group the company already has.
    const std::optional<qint64> main = ImpPrdMainGroup(src->value(QStringLiteral("PrdGrpMnId")), error);
    if (!main)
        return std::nullopt;
    const qint64 key = db::NextKey(m_destination.masters, kSubGroup.table, kSubGroup.key, error);
    if (key == 0)
        return std::nullopt;
    const std::optional<db::Columns> filled =
        FillColumns(kSubGroup, {col("NewId", Fill::Company), col("PrdGrpName"), col("PrdGrpCode", Fill::Code), col("PrdGrpRmk")},
                    *src, m_destination, m_source, m_sizes, error);
    if (!filled)
        return std::nullopt;
    // Step 1 of the detail bar is reported only on this adding path.
    detail(1);
    db::Columns row = *filled;
    // The new sub group points at the destination main group, which is 0 when the source's
    // main-group id was below 1.
    if (!AddRow(m_destination.masters, kSubGroup.table, kSubGroup.key, key, row.add(QStringLiteral("PrdGrpMnId"), *main), error))
        return std::nullopt;
    ++m_counts.subGroups;
    return key;
}

std::optional<qint64> ProductMerge::ImpPrdPart(const QVariant& sourceId, int list, db::Error* error)
{
    const std::optional<qint64> id = ReadReference(m_destination.masters, sourceId, error);
    // A list outside 1 to 5 or an id below 1 gives 0; only a failed ReadReference gives nullopt.
    if (!id || *id < 1 || list < 1 || list > 5)
        return id ? std::optional<qint64>(0) : std::nullopt;
    // Each list has its own table and columns. For example, list 3 reads "SELECT PrdName3 FROM
    // PrdMst3 WHERE PrdId3 = ?".
    const QString table = QStringLiteral("PrdMst%1").arg(list);
    const QString nameColumn = QStringLiteral("PrdName%1").arg(list);
    db::Error e;
    const QVariant name = m_source.masters.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE PrdId%3 = ?").arg(nameColumn, table).arg(list),
                                                  {*id}, &e);
    if (e)
        return failWith(error, db::namingDamagedFile(e, m_source.masterFile));
    // A value the source lacks has an empty name, found or added once like any other.
    const QString text = name.isValid() && !name.isNull() ? name.toString() : QString();
    // Looked for as it is stored, cut to the column.
    const std::optional<QString> cut = m_sizes.cut(table, nameColumn, text, error);
    if (!cut)
        return std::nullopt;
    // The error set is the failure signal here; an empty result only means the company lacks the
    // value.
    const std::optional<NamePart> found = FindNamePart(m_destination.masters, list, m_destination.newId, *cut, &e);
    if (e)
        return failWith(error, e);
    if (found)
        return found->id;
    const qint64 key = AddNamePart(m_destination.masters, list, m_destination.newId, *cut, &e, false);
    // If AddNamePart returned 0 without setting an error, a generic error naming the table is
    // reported instead.
    if (key == 0)
        return failWith(error, e.isSet() ? e : db::Error{-1, QStringLiteral("No row was added to %1.").arg(table)});
    // Lists 1 to 5 are counted in parts[0] to parts[4].
    ++m_counts.parts[list - 1];
    return key;
}

bool ProductMerge::noteLeft(const QString& line)
{
    // Notes go out only when a notes sink was given; the row is still left behind without one.
    if (m_notes)
        m_notes->leftBehind(line, 0, 1);
    // Returning false lets a row filter reject a row and note it in one `return noteLeft(...)`.
    return false;
}

std::optional<bool> ProductMerge::readFigures(const QString& table, std::initializer_list<const char*> columns, db::Row& row,
                                              db::Error* error)
{
    QList<FigurePlace> places;
    // Listed columns the row lacks are skipped. Of the rest, only those whose schema shape marks
    // them as figures are read, nullable unless declared NOT NULL.
    for (const char* c : columns) {
        const QString column = QString::fromLatin1(c);
        const int at = int(row.record().indexOf(column));
        if (at < 0)
            continue;
        const std::optional<ColumnShape> shape = m_sizes.shape(table, column, error);
        if (!shape)
            return std::nullopt;
        if (shape->figures)
            places << FigurePlace{at, !shape->notNull};
    }
    // ReadFigures rewrites the row's figure values in place, which is why the row is not const.
    const FigureRead read = ReadFigures(m_destination.masters, row, places, error);
    if (read == FigureRead::Failed)
        return std::nullopt;
    // A result other than Read or Failed means some figure is not allowed.
    return read == FigureRead::Read;
}

bool ProductMerge::copyRows(const QString& table, const QString& key, const QList<MemberColumn>& columns,
                            const QVariant& sourcePrdId, qint64 prdId, db::Error* error,
                            const std::function<std::optional<bool>(db::Row&)>& allowed)
{
    db::Error e;
    // Ordering by the key makes the new keys follow the source order.
    const QList<db::Row> rows = m_source.masters.all(QStringLiteral("SELECT * FROM %1 WHERE PrdId = ? ORDER BY %2").arg(table, key),
                                                     {sourcePrdId}, &e);
    if (e) {
        // Only the error matters here; failWith's nullopt is dropped.
        failWith(error, db::namingDamagedFile(e, m_source.masterFile));
        return false;
    }
    // The table's own key, with no name or company column, is what FillColumns resolves against.
    const NameKey self{table, key, {}, {}};
    // Taken by value so the filter can rewrite the row's figures before it is filled.
    for (db::Row src : rows) {
        if (allowed) {
            const std::optional<bool> take = allowed(src);
            if (!take)
                return false;
            if (!*take)
                continue;
        }
        // The key is drawn only after the filter passes, so refused rows use none.
        const qint64 next = db::NextKey(m_destination.masters, table, key, error);
        if (next == 0)
            return false;
        const std::optional<db::Columns> filled = FillColumns(self, columns, src, m_destination, m_source, m_sizes, error);
        if (!filled)
            return false;
        // The row starts with the new product's id in place of the source's, and the filled
        // columns follow it.
        db::Columns row{{QStringLiteral("PrdId"), prdId}};
        if (!AddRow(m_destination.masters, table, key, next, row.add(*filled), error))
            return false;
    }
    return true;
}

std::optional<qint64> ProductMerge::addProduct(const db::Row& src, db::Error* error)
{
    QuickProduct p;
    p.companyId = m_destination.newId;
    // Step 0 is reported before the sub group is resolved.
    detail(0);
    const std::optional<qint64> group = ImpPrdGroup(src.value(QStringLiteral("PrdGrpId")), error);
    if (!group)
        return std::nullopt;
    p.groupId = *group;
    detail(2);
    for (int i = 0; i < 5; ++i) {
        const std::optional<qint64> part = ImpPrdPart(src.value(QStringLiteral("PrdId%1").arg(i + 1)), i + 1, error);
        if (!part)
            return std::nullopt;
        p.parts[i] = *part;
        detail(3 + i);
    }
    // The first unit is looked up through kUnit; 0 (none found) falls back to unit 1 below.
    const std::optional<qint64> unit = FindReference(kUnit, src.value(QStringLiteral("PrdUnit1Id")), m_destination, m_source,
                                                           m_sizes, error);
    if (!unit)
        return std::nullopt;
    p.unitId = *unit > 0 ? *unit : 1;

    // The order of this list is relied on: values() is read by position 0 to 9 just below.
    const std::optional<db::Columns> texts =
        FillColumns(kProduct,
                    {col("PrdName"), col("PrdSpec"), col("PrdCode", Fill::Code), col("Prdtype", Fill::AsText), col("PrdTerifCls"),
                     col("PrdIdMark"), col("PrdChaptHead"), col("PrdNoCtrl", Fill::AsText), col("PrdExt1"), col("PrdExt2")},
                    src, m_destination, m_source, m_sizes, error);
    if (!texts)
        return std::nullopt;
    const db::Params& v = texts->values();
    p.name = v[0].toString();
    p.description = v[1].toString();
    p.code = v[2].toString();
    // The type is copied as text, trimmed and made a number; for example " 2 " gives 2, and a
    // non-number gives 0.
    p.kind = v[3].toString().trimmed().toInt();
    p.tariff = v[4].toString();
    p.idMark = v[5].toString();
    p.chapter = v[6].toString();
    p.noCtrl = v[7].toString();
    p.ext1 = v[8].toString();
    p.ext2 = v[9].toString();
    // The levels come from the row ImpProduct has already rewritten through readFigures.
    p.minLevel = src.toDouble(QStringLiteral("PrdMinLevel"));
    p.maxLevel = src.toDouble(QStringLiteral("PrdMaxLevel"));
    p.reorder = src.toDouble(QStringLiteral("PrdReord"));

    db::Error e;
    // p.prdId is read after this insert as the parent id of every child row copied below.
    if (!InsertQuickProduct(m_destination.masters, p, &e))
        return failWith(error, e.isSet() ? e : db::Error{-1, QStringLiteral("No row was added to PrdMst.")});

    const QVariant sourcePrdId = src.value(QStringLiteral("PrdId"));
    if (!copyRows(QStringLiteral("PrdSource"), QStringLiteral("PrdSourceId"),
                  {col("PrdSourceDt", Fill::Unchanged), col("ActId", Fill::Lookup, kAccount), col("SupplCode")}, sourcePrdId,
                  p.prdId, error))
        return std::nullopt;
    detail(8);
    // A party rate is proposed on the lines of every valued document: one the store would not take
    // from outside, as SQLite reads it, stays behind (an empty one reads as 0 and goes over).
    const auto rateAllowed = [&](db::Row& r) -> std::optional<bool> {
        const std::optional<bool> read = readFigures(QStringLiteral("PrtyWRate"), {"PurRate", "SalRate"}, r, error);
        if (!read)
            return std::nullopt;
        bool allowed = *read;
        for (const char* column : {"PurRate", "SalRate"}) {
            const QVariant v = r.value(QString::fromLatin1(column));
            allowed = allowed && (v.isNull() || LineRateAllowed(v.toDouble(), {}));
        }
        // The note names the product and the rate's date, taken from the first ten characters of
        // RateDate.
        if (!allowed)
            return noteLeft(QStringLiteral("Party rate of product %1 of %2 not merged: a rate of it is not allowed")
                                .arg(src.text(QStringLiteral("PrdName")).trimmed(),
                                     LogDate(text::fromIso(r.text(QStringLiteral("RateDate")).left(10)))));
        return true;
    };
    if (!copyRows(QStringLiteral("PrtyWRate"), QStringLiteral("PrtyWRateId"),
                  {col("NewId", Fill::Company), col("RateType", Fill::AsText), col("RateDate", Fill::Unchanged),
                   col("ActId", Fill::Lookup, kAccount), col("PurRate", Fill::Unchanged), col("SalRate", Fill::Unchanged)},
                  sourcePrdId, p.prdId, error, rateAllowed))
        return std::nullopt;
    detail(9);
    // Extra-field values go over with their field id looked up among the destination's fields.
    if (!copyRows(QStringLiteral("PrdDetFld"), QStringLiteral("PrdDetFldId"),
                  {col("PrdFldId", Fill::Lookup, kField), col("PrdFldVal")}, sourcePrdId, p.prdId, error))
        return std::nullopt;
    detail(10);
    return p.prdId;
}

std::optional<qint64> ProductMerge::ImpProduct(const Progress& progress, db::Error* error)
{
    // Every write below depends on the caller's transaction, so the step refuses to run without
    // one.
    if (m_destination.masters.transactionDepth() == 0)
        return failWith(error, {-1, QStringLiteral("ImpProduct runs inside a transaction on the masters file.")});
    // Counts and the detail bar are per run, so a second run starts from zero.
    m_counts = {};
    m_detail = progress.detail;
    db::Error e;
    // Only the source company's products are read, in key order.
    const QList<db::Row> rows = m_source.masters.all(QStringLiteral("SELECT * FROM PrdMst WHERE NewId = ? ORDER BY PrdId"),
                                                     {m_source.newId}, &e);
    if (e)
        return failWith(error, db::namingDamagedFile(e, m_source.masterFile));
    if (progress.start)
        progress.start(int(rows.size()));
    for (const db::Row& src : rows) {
        const std::optional<qint64> found = FindByName(m_sizes, kProduct, src.text(kProduct.name),
                                                       m_destination.newId, error);
        if (!found)
            return std::nullopt;
        // Its levels as SQLite will use them: a product with one that is no figure allowed stays
        // behind, before anything of it is written.
        db::Row product = src;
        // Levels are read only for products about to be added; a product the company already has
        // is skipped without any check.
        const std::optional<bool> levels =
            *found == 0 ? readFigures(QStringLiteral("PrdMst"), {"PrdMinLevel", "PrdMaxLevel", "PrdReord"}, product, error)
                        : std::optional<bool>(true);
        if (!levels)
            return std::nullopt;
        // A refused product is stored as the source holds it, before its figures were rewritten.
        if (*found == 0 && !*levels) {
            noteLeft(QStringLiteral("Product %1 not merged: a figure of it is not allowed")
                         .arg(src.text(QStringLiteral("PrdName")).trimmed()));
            // Keyed as the references read a source key.
            const std::optional<qint64> id = ReadReference(m_destination.masters, src.value(QStringLiteral("PrdId")), error);
            if (!id)
                return std::nullopt;
            if (m_left)
                m_left->insert(*id, src);
        }
        if (*found == 0 && *levels) {
            const std::optional<qint64> added = addProduct(product, error);
            // The detail bar is reset after each product added, even one that failed.
            detail(-1);
            if (!added)
                return std::nullopt;
            ++m_counts.products;
        }
        if (progress.advance)
            progress.advance();
    }
    // A successful run leaves the caller's error cleared.
    if (error)
        *error = {};
    // Only products actually added are returned; those found by name or left behind are not
    // counted.
    return m_counts.products;
}

} // namespace merge
