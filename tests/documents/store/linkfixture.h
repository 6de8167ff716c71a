#pragma once
// Link definitions with a given BaseEdit code, and a later document drawing on a stored one.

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

} // namespace storetest
