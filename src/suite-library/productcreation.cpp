/*
 * Creates masters records inside the caller's open transaction. A product is made from a bare
 * name: its name part is found or added, and it is then inserted as a QuickProduct. A unit row is
 * made with the next free key. A third function reads a product's quantity decimals. Each writer
 * stops and reports the error at the first step that fails.
 */
#include "suite-library/productcreation.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "masters/addproduct.h"
#include "masters/product.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

SaveResult AddProductByName(const Books& books, const QString& name, qint64* prdId)
{
    const QString tag = QStringLiteral("(Util-01/05) ");
    const db::Connection& cn = books.masters;
    if (!InTransaction(cn))
        return NoTransaction(tag);
    db::Error e;
    QuickProduct p;
    p.companyId = books.newId;
    p.name = name;
    // These are fixed defaults (kind 3, unit 1, noCtrl "0"); only the company and the name come
    // from the call.
    p.kind = 3;
    p.unitId = 1;
    p.noCtrl = QStringLiteral("0");
    const auto part = FindNamePart(cn, 1, books.newId, name, &e);
    if (e)
        return ReportSaveError(tag, e);
    // An existing part's id skips the insert. AddNamePart gives 0 on failure, and that 0 is what
    // the next line tests.
    p.parts[0] = part ? part->id : AddNamePart(cn, 1, books.newId, name, &e, false);
    if (p.parts[0] == 0)
        return ReportSaveError(tag, e);
    // The company's lowest PrdGrpId is used. An empty result converts to 0, and e from this read
    // is tested before the insert runs.
    p.groupId = cn.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdGrpMst WHERE NewID = ? ORDER BY PrdGrpId LIMIT 1"),
                          {books.newId}, &e)
                    .toLongLong();
    if (e || !InsertQuickProduct(cn, p, &e))
        return ReportSaveError(tag, e);
    if (prdId)
        *prdId = p.prdId;
    return {};
}

namespace {

// AddUnit's box: the save's usual one under its own title.
SaveResult reportUnitError(const QString& tag, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Informaiton message"));
    return SaveResult::failed(e);
}

} // namespace

SaveResult AddUnit(const Books& books, const QString& unitName, qint64* unitId)
{
    const QString tag = QStringLiteral("(Adding unit in master) ");
    const db::Connection& cn = books.masters;
    if (!InTransaction(cn))
        return NoTransaction(tag);
    db::Error e;
    // A key of 0 means no key could be obtained.
    const qint64 id = db::NextKey(cn, QStringLiteral("UnitMst"), QStringLiteral("UnitId"), &e);
    if (id == 0)
        return reportUnitError(tag, e);
    // The system date is used when the books carry no valid today; the same text fills both EDT
    // and MDT.
    const QString today = text::toIso(books.today.isValid() ? books.today : QDate::currentDate());
    if (cn.exec(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName, Unit2Id, UnitConv, MOut, WID, EDT, MDT, "
                               "LocIdD, LocIdS, LocId, UnitIdOL) VALUES (?, ?, '', 0, 0, '0', 0, ?, ?, 0, 0, 0, 0)"),
                {id, unitName, today, today}, &e)
        < 0)
        return reportUnitError(tag, e);
    if (unitId)
        *unitId = id;
    return {};
}

int GetQtyDecimals(const Books& books, qint64 prdId)
{
    db::Error e;
    const QVariant ext1 = books.masters.scalar(QStringLiteral("SELECT PrdExt1 FROM PrdMst WHERE PrdId = ?"), {prdId}, &e);
    // A failed read gives 0; otherwise QtyDecimalsOf reads the PrdExt1 text, which is empty for a
    // missing product.
    return e ? 0 : QtyDecimalsOf(ext1.toString());
}
