#include "masters/addproduct.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"

namespace {

SubGroupChooser& chooser()
{
    static SubGroupChooser c;
    return c;
}

// The first value of a query, with "" for no row.
QVariant firstValue(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* e)
{
    const QVariant v = cn.scalar(sql, params, e);
    return v.isValid() ? v : QVariant(QString());
}

qint64 nextKey(const db::Connection& cn, const QString& table, const QString& column, db::Error* e)
{
    const QVariant v = cn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table), db::Params{}, e);
    if (!*e && !v.isValid())
        *e = {-1, QStringLiteral("No key could be read from %1.").arg(table)};
    return *e ? 0 : v.toLongLong();
}

qint64 productNamed(const db::Connection& cn, int companyId, const QString& name, db::Error* e)
{
    return qint64(text::val(firstValue(cn,
                                       QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND "
                                                      "TRIM(PrdName) = TRIM(?) COLLATE NOCASE ORDER BY PrdId"),
                                       {companyId, name}, e)
                                .toString()));
}

} // namespace

SubGroupChooser setSubGroupChooser(SubGroupChooser c)
{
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
    if (error)
        *error = {};
    const qint64 existing = productNamed(cn, companyId, name, &e);
    if (e)
        return fail();
    if (existing != 0)
        return existing;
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
    qint64 partId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT PrdId1 FROM PrdMst1 WHERE NewID = ? AND TRIM(PrdName1) = TRIM(?) COLLATE NOCASE "
                                      "ORDER BY PrdId1"),
                   {companyId, name}, &e)
            .toString()));
    if (e)
        return fail();
    if (partId == 0) {
        partId = nextKey(cn, QStringLiteral("PrdMst1"), QStringLiteral("PrdId1"), &e);
        if (e)
            return fail();
        // List 1 takes the whole name here, as typed.
        if (cn.exec(QStringLiteral("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (?, ?, ?)"), {partId, companyId, name}, &e) < 0)
            return fail();
    }
    const qint64 unitId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT UnitId FROM UnitMst ORDER BY UnitId"), {}, &e).toString()));
    if (e)
        return fail();
    const qint64 groupId = qint64(text::val(
        firstValue(cn, QStringLiteral("SELECT PrdGrpId FROM PrdGrpMst WHERE NewID = ? ORDER BY PrdGrpId"), {companyId}, &e)
            .toString()));
    if (e)
        return fail();
    const qint64 prdId = nextKey(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), &e);
    if (e)
        return fail();
    if (cn.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdSpec, Prdtype, PrdUnit1Id, PrdGrpId, "
                               "PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, "
                               "PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5) "
                               "VALUES (?, ?, ?, ?, '', 1, ?, ?, 0, 0, 0, '', '', '', '0', '', '', ?, 0, 0, 0, 0)"),
                {prdId, companyId, code, name, unitId, groupId, partId}, &e) < 0)
        return fail();
    if (!tr.commit()) {
        e = tr.error();
        return fail();
    }
    if (addToList)
        addToList(name);
    return prdId;
}

qint64 AddProduct(const QString& name, int companyId, int yearId, const db::Connection& cn)
{
    Q_UNUSED(yearId);
    db::Error e;
    auto fail = [&]() -> qint64 {
        ShowMessage(stockdetail::errorText(QStringLiteral("Adding product in master: "), e), MsgExclamation,
                    QStringLiteral("Informtive message"));
        return 0;
    };
    QString noCtrl = cnSys2.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {companyId}, &e)
                         .toString()
                         .mid(1, 1);
    if (e)
        return fail();
    if (noCtrl.isEmpty())
        noCtrl = QStringLiteral("0");
    // Asked before the write lock is taken: the user may take a while.
    const qint64 groupId = chooser() ? chooser()(cn, companyId) : 0;

    db::Transaction tr(cn);
    if (!tr.active()) {
        e = tr.error();
        return fail();
    }
    const QString stored = name.left(200);
    const QString match = text::upTrim(name);
    qint64 parts[5] = {0, 0, 0, 0, 0};
    for (int k = 1; k <= 5 && name.size() > 40 * (k - 1); ++k) {
        const QString table = QStringLiteral("PrdMst%1").arg(k);
        const QString idColumn = QStringLiteral("PrdId%1").arg(k);
        // The slice of the trimmed name is matched as it stands, inner blanks included.
        parts[k - 1] = qint64(text::val(
            firstValue(cn, QStringLiteral("SELECT %1 FROM %2 WHERE TRIM(PrdName%3) = ? COLLATE NOCASE ORDER BY %1")
                               .arg(idColumn, table)
                               .arg(k),
                       {match.mid(40 * (k - 1), 40)}, &e)
                .toString()));
        if (e)
            return fail();
        if (parts[k - 1] != 0)
            continue;
        parts[k - 1] = nextKey(cn, table, idColumn, &e);
        if (e)
            return fail();
        if (cn.exec(QStringLiteral("INSERT INTO %1 (%2, NewID, PrdName%3) VALUES (?, ?, ?)").arg(table, idColumn).arg(k),
                    {parts[k - 1], companyId, stored.mid(40 * (k - 1), 40)}, &e) < 0)
            return fail();
    }
    const qint64 prdId = nextKey(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), &e);
    if (e)
        return fail();
    if (cn.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdSpec, PrdCode, Prdtype, PrdGrpId, PrdUnit1Id, "
                               "PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, "
                               "PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5) "
                               "VALUES (?, ?, ?, '', '', 3, ?, 1, 0, 0, 0, '', '', '', ?, '', '', ?, ?, ?, ?, ?)"),
                {prdId, companyId, stored, groupId, noCtrl, parts[0], parts[1], parts[2], parts[3], parts[4]}, &e) < 0)
        return fail();
    if (!tr.commit()) {
        e = tr.error();
        return fail();
    }
    return prdId;
}
