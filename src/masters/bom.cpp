/*
 * Reads bills of materials: a BOM1 header naming the output product and its quantity, and BOM2
 * lines naming the inputs. Most finders pick one bill key by company, location, product and date
 * through chosen, which then loads the whole bill with BomById. Other routines return a header
 * with a single line, lists of bills or inputs, or single values. BomQuantitiesUsable and
 * ScaledInputQty turn a bill's quantities into input needs for a given output, and the Say
 * routines report bills whose quantities cannot be used. Every reader hands its errors to
 * db::keepFirst with the caller's pointer.
 */
#include "masters/bom.h"

#include <cmath>

#include "core/messages.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

namespace {

// Maps a joined row whose columns are those of kHeader, as LatestBomWithInput selects them.
Bom headerOf(const db::Row& r)
{
    Bom b;
    b.bom1Id = r.toInt(QStringLiteral("BOM1Id"));
    b.newId = int(r.toInt(QStringLiteral("NewId")));
    b.locId = int(r.toInt(QStringLiteral("LocId")));
    b.docPref = r.text(QStringLiteral("DocPref"));
    b.docNo = r.toInt(QStringLiteral("DocNo"));
    b.docDate = text::fromIso(r.text(QStringLiteral("DocDate")));
    b.outputId = r.toInt(QStringLiteral("OPPrdId"));
    b.opQty = r.toDouble(QStringLiteral("OpQty"));
    b.opUnitId = r.toInt(QStringLiteral("OPUnitId"));
    return b;
}

// Maps the BOM2 columns of kLine from the same joined row.
BomLine lineOf(const db::Row& r)
{
    BomLine l;
    l.srNo = int(r.toInt(QStringLiteral("SrNo")));
    l.prdId = r.toInt(QStringLiteral("IPPrdId"));
    l.qty = r.toDouble(QStringLiteral("IPQty"));
    l.unitId = r.toInt(QStringLiteral("IPUnitId"));
    l.rate = r.toDouble(QStringLiteral("Rate"));
    return l;
}

// Qualified by table so the lists can be pasted into a BOM1/BOM2 join.
const QString kHeader = QStringLiteral("BOM1.BOM1Id, BOM1.NewId, BOM1.LocId, BOM1.DocPref, BOM1.DocNo, BOM1.DocDate, "
                                       "BOM1.OPPrdId, BOM1.OpQty, BOM1.OPUnitId");
const QString kLine = QStringLiteral("BOM2.SrNo, BOM2.IPPrdId, BOM2.IPQty, BOM2.IPUnitId, BOM2.Rate");

// The bill whose key the first row of `sql` gives, read whole; not found when there is no row.
// The statements stay prepared: a save asks one per line of its document.
Bom chosen(const db::Connection& masters, const QString& sql, const db::Params& params, db::Error* error)
{
    // Kept prepared, since a save may run the same query once per document line.
    db::Statement st(masters, sql.toUtf8(), db::Statement::keepPrepared);
    // Placeholders are 1-based. A QString parameter binds as text (the ISO dates among them) and
    // anything else as an integer.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.typeId() == QMetaType::QString)
            st.bind(i + 1, v.toString());
        else
            st.bind(i + 1, v.toLongLong());
    }
    // No row gives key 0.
    const qint64 key = st.step() ? st.int64(0) : 0;
    if (!st.ok()) {
        db::keepFirst(error, st.error());
        return {};
    }
    // A zero or negative key gives an empty Bom, with no error, meaning not found.
    if (key <= 0)
        return {};
    return BomById(masters, key, error);
}

} // namespace

void SayBomMakesNothing(const Bom& bom)
{
    ShowMessage(QStringLiteral("Bill of materials ") + bom.number()
                    + QStringLiteral(" makes 0 units: the quantities of its inputs can not be worked out."),
                MsgExclamation, QStringLiteral("Validation message"));
}

void SayBomUnusable(const Bom& bom)
{
    // A zero output quantity gets the "makes 0 units" message. Negative, NaN or infinite values,
    // and a good header with a bad line, get the general one.
    if (bom.opQty == 0) {
        SayBomMakesNothing(bom);
        return;
    }
    ShowMessage(QStringLiteral("Bill of materials ") + bom.number()
                    + QStringLiteral(" has a quantity that is not a usable number: the quantities of its inputs can "
                                     "not be worked out."),
                MsgExclamation, QStringLiteral("Validation message"));
}

namespace {

// Strictly positive and finite: 0, negatives, NaN and infinities all fail.
bool usable(double q) { return std::isfinite(q) && q > 0; }

} // namespace

bool BomQuantitiesUsable(const Bom& bom)
{
    if (!usable(bom.opQty))
        return false;
    // A bill with no lines is usable whenever its output quantity is.
    for (const BomLine& l : bom.lines)
        if (!usable(l.qty))
            return false;
    return true;
}

std::optional<double> ScaledInputQty(double outputQty, const BomLine& line, const Bom& bom)
{
    if (!usable(bom.opQty) || !usable(line.qty))
        return std::nullopt;
    // Example: for 50 units out, from a bill making 10 that uses 4 of this input, the result is 50
    // × 4 / 10 = 20. outputQty itself is not checked, so 0 gives 0.
    const double q = outputQty * line.qty / bom.opQty;
    // Very large operands can overflow to infinity; that gives nullopt rather than a number.
    if (!std::isfinite(q))
        return std::nullopt;
    return q;
}

Bom BomById(const db::Connection& masters, qint64 bom1Id, db::Error* error)
{
    db::Statement head(masters,
                       QByteArrayLiteral("SELECT BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId "
                                         "FROM BOM1 WHERE BOM1Id = ?1"),
                       db::Statement::keepPrepared);
    head.bind(1, bom1Id);
    // No header row gives an empty Bom; an error is passed on only if the step failed.
    if (!head.step()) {
        db::keepFirst(error, head.error());
        return {};
    }
    Bom b;
    b.bom1Id = head.int64(0);
    b.newId = int(head.int64(1));
    b.locId = int(head.int64(2));
    b.docPref = QString::fromUtf8(head.text(3));
    b.docNo = head.int64(4);
    b.docDate = text::fromIso(QString::fromUtf8(head.text(5)));
    b.outputId = head.int64(6);
    b.opQty = head.real(7);
    b.opUnitId = head.int64(8);
    // Lines with the same SrNo come out in BOM2Id order.
    db::Statement lines(masters,
                        QByteArrayLiteral("SELECT SrNo, IPPrdId, IPQty, IPUnitId, Rate FROM BOM2 WHERE BOM1Id = ?1 "
                                          "ORDER BY SrNo, BOM2Id"),
                        db::Statement::keepPrepared);
    lines.bind(1, bom1Id);
    while (lines.step()) {
        BomLine l;
        l.srNo = int(lines.int64(0));
        l.prdId = lines.int64(1);
        l.qty = lines.real(2);
        l.unitId = lines.int64(3);
        l.rate = lines.real(4);
        b.lines << l;
    }
    // The header and any lines read so far are returned even when the line read failed.
    db::keepFirst(error, lines.error());
    return b;
}

Bom NewestBom(const db::Connection& masters, int newId, qint64 prdId, db::Error* error)
{
    // No location or date limit; the latest date wins, and among equal dates the highest BOM1Id.
    return chosen(masters,
                  QStringLiteral("SELECT BOM1Id FROM BOM1 WHERE NewId = ? AND OPPrdId = ? ORDER BY DocDate DESC, BOM1Id DESC"),
                  {newId, prdId}, error);
}

Bom LatestBomWithLines(const db::Connection& masters, int newId, int locId, qint64 prdId, const QDate& date,
                       db::Error* error)
{
    // Only bills with at least one line and a DocDate on or before `date` qualify. Dates compare
    // as ISO text. Ties on the date go to the lowest BOM1Id, unlike NewestBom.
    return chosen(masters,
                  QStringLiteral("SELECT BOM1.BOM1Id FROM BOM1 WHERE BOM1.NewId = ? AND BOM1.LocId = ? AND BOM1.OPPrdId = ? "
                                 "AND BOM1.DocDate <= ? AND EXISTS (SELECT 1 FROM BOM2 WHERE BOM2.BOM1Id = BOM1.BOM1Id) "
                                 "ORDER BY BOM1.DocDate DESC, BOM1.BOM1Id"),
                  {newId, locId, prdId, text::toIso(date)}, error);
}

Bom AnyBomWithLines(const db::Connection& masters, int newId, int locId, qint64 prdId, db::Error* error)
{
    // No date limit; the lowest BOM1Id with lines wins.
    return chosen(masters,
                  QStringLiteral("SELECT BOM1.BOM1Id FROM BOM1 WHERE BOM1.NewId = ? AND BOM1.LocId = ? AND BOM1.OPPrdId = ? "
                                 "AND EXISTS (SELECT 1 FROM BOM2 WHERE BOM2.BOM1Id = BOM1.BOM1Id) ORDER BY BOM1.BOM1Id"),
                  {newId, locId, prdId}, error);
}

QList<Bom> BomsUpTo(const db::Connection& masters, qint64 prdId, const QDate& date, db::Error* error)
{
    db::Error e;
    // No company filter; bills come oldest first.
    const QList<db::Row> keys = masters.all(
        QStringLiteral("SELECT BOM1Id FROM BOM1 WHERE OPPrdId = ? AND DocDate <= ? ORDER BY DocDate, BOM1Id"),
        {prdId, text::toIso(date)}, &e);
    db::keepFirst(error, e);
    QList<Bom> boms;
    for (const db::Row& k : keys)
        boms << BomById(masters, k.toInt(QStringLiteral("BOM1Id")), error);
    return boms;
}

QList<qint64> BomInputsUpTo(const db::Connection& masters, int newId, int locId, const QList<qint64>& outputs,
                            const QDate& date, db::Error* error)
{
    // An empty list returns at once, since an empty IN () would not be valid SQL.
    if (outputs.isEmpty())
        return {};
    QVariantList params{newId, locId};
    QStringList marks;
    // One placeholder per output: outputs {7, 9} give "IN (?,?)" with parameters newId, locId, 7,
    // 9 and the date.
    for (qint64 o : outputs) {
        params << o;
        marks << QStringLiteral("?");
    }
    params << text::toIso(date);
    db::Error e;
    const QList<db::Row> rows = masters.all(
        QStringLiteral("SELECT DISTINCT BOM2.IPPrdId FROM BOM1, BOM2 WHERE BOM1.BOM1Id = BOM2.BOM1Id AND BOM1.NewId = ? "
                       "AND BOM1.LocId = ? AND BOM1.OPPrdId IN (%1) AND BOM1.DocDate <= ? ORDER BY BOM2.IPPrdId")
            .arg(marks.join(QLatin1Char(','))),
        params, &e);
    db::keepFirst(error, e);
    QList<qint64> inputs;
    for (const db::Row& r : rows)
        inputs << r.toInt(QStringLiteral("IPPrdId"));
    return inputs;
}

Bom LatestBomWithInput(const db::Connection& masters, int newId, int locId, qint64 input, qint64 output,
                       const QDate& date, db::Error* error)
{
    db::Error e;
    const auto row = masters.one(
        QStringLiteral("SELECT %1, %2 FROM BOM1, BOM2 WHERE BOM1.BOM1Id = BOM2.BOM1Id AND BOM1.NewId = ? AND BOM1.LocId = ? "
                       "AND BOM2.IPPrdId = ? AND BOM1.OPPrdId = ? AND BOM1.DocDate <= ? "
                       "ORDER BY BOM1.DocDate DESC, BOM1.BOM1Id, BOM2.SrNo")
            .arg(kHeader, kLine),
        {newId, locId, input, output, text::toIso(date)}, &e);
    db::keepFirst(error, e);
    if (!row)
        return {};
    // The Bom carries only the matching line, the lowest SrNo in the latest bill, not the whole
    // bill.
    Bom b = headerOf(*row);
    b.lines << lineOf(*row);
    return b;
}

Bom LatestBomUpTo(const db::Connection& masters, int newId, qint64 prdId, const QDate& date, db::Error* error)
{
    return chosen(masters,
                  QStringLiteral("SELECT BOM1Id FROM BOM1 WHERE NewId = ? AND OPPrdId = ? AND DocDate <= ? "
                                 "ORDER BY DocDate DESC, BOM1Id"),
                  {newId, prdId, text::toIso(date)}, error);
}

QVariant GetBomQty(const Books& books, qint64 bomId, qint64 productId, int kind, bool* failed)
{
    const db::Connection& cn = books.masters;
    if (failed)
        *failed = false;
    std::optional<db::Row> row;
    db::Error e;
    // Kind 1 asks the output quantity. Kind 2 asks this product's input quantity, limited to the
    // books' company. Any other kind returns an invalid value without setting failed.
    if (kind == 1)
        row = cn.one(QStringLiteral("SELECT OpQty FROM BOM1 WHERE BOM1Id = ?"), {bomId}, &e);
    else if (kind == 2)
        row = cn.one(QStringLiteral("SELECT IPQty FROM BOM1, BOM2 WHERE BOM1.BOM1Id = BOM2.BOM1Id "
                                    "AND BOM1.BOM1Id = ? AND IPPrdId = ? AND NewId = ?"),
                     {bomId, productId, books.newId}, &e);
    else
        return {};
    if (e) { // the caller decides; a failure is never a quantity of 0
        if (failed)
            *failed = true;
        return {};
    }
    // A missing row reads as 0, a valid value, while a failed read returns an invalid value with
    // failed set.
    return row ? row->value(0) : QVariant(0);
}

QString BillUnitSystem(const db::Connection& masters, qint64 bom1Id, db::Error* error)
{
    // A non-positive id returns empty without a query.
    if (bom1Id <= 0)
        return {};
    db::Error e;
    const QString first =
        masters.scalar(QStringLiteral("SELECT BOM1Ext2 FROM BOM1 WHERE BOM1Id = ?"), {bom1Id}, &e).toString().left(1);
    if (e) {
        db::keepFirst(error, e);
        return {};
    }
    // Only "1" or "2" as the first character of BOM1Ext2 is kept; a missing row, a null or any
    // other text gives empty.
    return first == u"1" || first == u"2" ? first : QString();
}

QList<BillForPick> BillsForPick(const db::Connection& masters, int newId, db::Error* error)
{
    QList<BillForPick> list;
    // The LEFT JOIN keeps bills whose output product is missing, with an empty name. The label
    // joins prefix and number with two blanks, as in "BM  12".
    for (const db::Row& r : masters.all(QStringLiteral("SELECT BOM1Id, DocPref, DocNo, DocDate, PrdName FROM BOM1 "
                                                       "LEFT JOIN PrdMst ON PrdMst.PrdId = BOM1.OPPrdId "
                                                       "WHERE BOM1.NewId = ? ORDER BY BOM1Id"),
                                        {newId}, error))
        list.append({r.text(QStringLiteral("DocPref")) + QStringLiteral("  ") + r.text(QStringLiteral("DocNo")),
                     text::fromIso(r.text(QStringLiteral("DocDate"))), r.text(QStringLiteral("PrdName")),
                     r.toInt(QStringLiteral("BOM1Id"))});
    return list;
}
