#pragma once
// Link definitions with a given BaseEdit code, a later document drawing on a stored one, and a
// source document offered to a target kind.

#include "documents/store/storefixture.h"

namespace storetest {

// A later document drew on `spId` (its consumption row names it).
inline void consume(testsupport::Installation& s, qint64 spId)
{
    s.year.exec("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, DocType, TrnId) "
                "VALUES ((SELECT COALESCE(MAX(LnkTrn2Id), 0) + 1 FROM LnkTrn2), 900, '1', ?)",
                {spId});
}

// A link definition whose base is `docId`, with its BaseEdit code.
inline void linkFrom(testsupport::Installation& s, int docId, const QString& baseEdit)
{
    const qint64 id = addLink(s, docId);
    s.masters.exec("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {baseEdit, id});
}

// A stored document of `kind` offered to `target` under a new link: its own number S/4 of 1 June,
// DC-7 of 29 May, bill BILL-5 of 28 May, order PO-3; 8 bolts and 5.5 oil. Its offer's key.
inline qint64 offeredSource(testsupport::Installation& s, const Books& ctx, int kind, int target)
{
    const qint64 def = addLink(s, kind, target);
    StockDocument d = receipt(kind, QStringLiteral("S/"), QStringLiteral("4"), QDate(2024, 6, 1));
    d.dcDate = QDate(2024, 5, 29);
    d.rules.keepsBill = true;
    d.billNo = QStringLiteral("BILL-5");
    d.billDate = QDate(2024, 5, 28);
    EXPECT_TRUE(save(d, ctx).saved());
    return s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {d.spId, def}).toLongLong();
}

} // namespace storetest
