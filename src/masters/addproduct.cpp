/*
 * Creates products on the fly for names the masters lack. AskAddProduct looks the name up and asks
 * the user. Inside a transaction it looks again, finds or adds name part 1, takes the first unit
 * and the company's first group, and inserts. AddProduct first asks the installed sub group
 * chooser, then splits the name into up to five 40-character slices and reuses or adds a name part
 * for each. Both finish in storeQuickProduct, which inserts through InsertQuickProduct and
 * commits. The chooser is one process-wide function held in a function-local static and replaced
 * by setSubGroupChooser.
 */
#include "masters/addproduct.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "masters/product.h"
#include "masters/lookup.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

namespace {

SubGroupChooser& chooser()
{
    // Empty until setSubGroupChooser installs one; AddProduct then uses group 0.
    static SubGroupChooser c;
    return c;
}

// The first value of a query, with "" for no row.
QVariant firstValue(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* e)
{
    const QVariant v = cn.scalar(sql, params, e);
    // A missing row becomes an empty string, so callers convert "no row" and "empty value" the
    // same way.
    return v.isValid() ? v : QVariant(QString());
}

using QuickRow = QuickProduct;

// Writes the row and commits.
bool storeQuickProduct(const db::Connection& cn, db::Transaction& tr, QuickRow& r, db::Error* e)
{
    // The commit is tried only after a successful insert. A failed insert has already set the
    // error, and a failed commit copies its own error in.
    const bool written = InsertQuickProduct(cn, r, e);
    if (written && !tr.commit())
        *e = tr.error();
    return written && !*e;
}

qint64 productNamed(const db::Connection& cn, int companyId, const QString& name, db::Error* e)
{
    // Names match after trimming and ignoring case. With duplicates, the lowest PrdId wins, and
    // callers treat 0 as not found.
    return qint64(text::val(firstValue(cn,
                                       QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND "
                                                      "TRIM(PrdName) = TRIM(?) COLLATE NOCASE ORDER BY PrdId"),
                                       {companyId, name}, e)
                                .toString()));
}

} // namespace

bool InsertQuickProduct(const db::Connection& cn, QuickProduct& r, db::Error* e)
{
    // NextKey returns 0 on failure, with the error set by it.
    r.prdId = db::NextKey(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), e);
    if (r.prdId == 0)
        return false;
    // Empty text, never Null, where nothing was given.
    auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // 22 columns and 22 values in the same order; any new column must be added at the same
    // position in both lists. A non-negative exec result counts as success.
    return cn.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdSpec, Prdtype, PrdGrpId, PrdUnit1Id, "
                                  "PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, "
                                  "PrdExt1, PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.prdId, r.companyId, r.name, r.code, text(r.description), r.kind, r.groupId, r.unitId, r.minLevel, r.maxLevel,
                    r.reorder, text(r.tariff), text(r.idMark), text(r.chapter), r.noCtrl, text(r.ext1), text(r.ext2), r.parts[0], r.parts[1],
                    r.parts[2], r.parts[3], r.parts[4]},
                   e)
           >= 0;
}

SubGroupChooser setSubGroupChooser(SubGroupChooser c)
{
    // Hands back the previous chooser so a caller can put it back later.
    std::swap(chooser(), c);
    return c;
}

qint64 AskAddProduct(const db::Connection& cn, int companyId, const QString& code, const QString& name,
                     const std::function<void(const QString&)>& addToList, db::Error* error)
{
    db::Error e;
    auto fail = [&]() -> qint64 {
        if (error)
            *error = e;
        return 0;
    };
    // The error is cleared up front, so a 0 return with an empty error means the user declined.
    if (error)
        *error = {};
    const qint64 existing = productNamed(cn, companyId, name, &e);
    if (e)
        return fail();
    // A product already present is returned without a question or a transaction.
    if (existing != 0)
        return existing;
    // Anything but Yes returns 0 with no error.
    if (ShowMessage(QStringLiteral("Product not found in the master.\nDo you want to add new product?"),
                    MsgYesNo | MsgQuestion) != MsgYes)
        return 0;

    db::Transaction tr(cn);
    if (!tr.active()) {
        e = tr.error();
        return fail();
    }
    // Another workstation may have added it while the question was open.
    const qint64 meanwhile = productNamed(cn, companyId, name, &e);
    if (e)
        return fail();
    if (meanwhile != 0)
        return tr.commit() ? meanwhile : (e = tr.error(), fail());
    // Name part 1 is looked up within the company, trimmed and ignoring case; 0 means none, and
    // then one is added below.
    qint64 partId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT PrdId1 FROM PrdMst1 WHERE NewID = ? AND TRIM(PrdName1) = TRIM(?) COLLATE NOCASE "
                                      "ORDER BY PrdId1"),
                   {companyId, name}, &e)
            .toString()));
    if (e)
        return fail();
    // List 1 takes the whole name here, as typed.
    if (partId == 0 && (partId = AddNamePart(cn, 1, companyId, name, &e, false)) == 0)
        return fail();
    QuickRow row;
    row.companyId = companyId;
    row.name = name;
    row.code = code;
    row.kind = 1;
    row.noCtrl = QStringLiteral("0");
    row.parts[0] = partId;
    // The lowest UnitId of any company and the lowest group of this company; when none exists, the
    // column gets 0.
    row.unitId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT UnitId FROM UnitMst ORDER BY UnitId"), {}, &e).toString()));
    if (e)
        return fail();
    row.groupId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT PrdGrpId FROM PrdGrpMst WHERE NewID = ? ORDER BY PrdGrpId"), {companyId}, &e)
            .toString()));
    if (e)
        return fail();
    // Commits on success. addToList is called only after the product is stored.
    if (!storeQuickProduct(cn, tr, row, &e))
        return fail();
    if (addToList)
        addToList(name);
    return row.prdId;
}

qint64 AddProduct(const Books& books, const QString& name)
{
    const db::Connection& cn = books.masters;
    const int companyId = books.newId;
    db::Error e;
    auto fail = [&]() -> qint64 {
        // Failures are shown in a box, not returned; the caller sees only 0.
        ShowMessage(stockdetail::errorText(QStringLiteral("Adding product in master: "), e), MsgExclamation,
                    QStringLiteral("Informtive message"));
        return 0;
    };
    const auto options = ReadCompanyOptions(books.system, companyId, &e);
    if (e)
        return fail();
    // A company without an options row gets number control "0".
    const QString noCtrl = options ? options->numberControl : QStringLiteral("0");
    // Asked before the write lock is taken: the user may take a while.
    const qint64 groupId = chooser() ? chooser()(cn, companyId) : 0;

    db::Transaction tr(cn);
    if (!tr.active()) {
        e = tr.error();
        return fail();
    }
    QuickRow row;
    row.companyId = companyId;
    // The stored name is cut to 200 characters, while the slicing below tests the uncut length.
    row.name = name.left(200);
    row.kind = 3;
    row.groupId = groupId;
    row.unitId = 1;
    row.noCtrl = noCtrl;
    const QString match = text::upTrim(name);
    // Slice k covers characters 40(k−1) to 40k−1 and exists while the name is longer than 40(k−1).
    // A 95-character name takes k = 1, 2, 3 (lengths over 0, 40 and 80) and stops at 4, which
    // needs more than 120. An empty name gets no parts.
    for (int k = 1; k <= 5 && name.size() > 40 * (k - 1); ++k) {
        // The slice of the trimmed name is matched as it stands, inner blanks included.
        qint64& part = row.parts[k - 1];
        // Unlike AskAddProduct, these name-part lookups have no company filter, so a part of
        // another company is reused.
        part = qint64(text::val(
            firstValue(cn, QStringLiteral("SELECT PrdId%1 FROM PrdMst%1 WHERE TRIM(PrdName%1) = ? COLLATE NOCASE ORDER BY PrdId%1")
                               .arg(k),
                       {match.mid(40 * (k - 1), 40)}, &e)
                .toString()));
        if (e)
            return fail();
        // A slice with no matching part gets a new one; a failure there abandons the product, and
        // the transaction is not committed.
        if (part == 0 && (part = AddNamePart(cn, k, companyId, row.name.mid(40 * (k - 1), 40), &e)) == 0)
            return fail();
    }
    if (!storeQuickProduct(cn, tr, row, &e))
        return fail();
    return row.prdId;
}
