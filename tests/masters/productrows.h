/*
 * Writes main groups, sub groups and products straight into the masters tables, with no check of
 * names, codes or parents, so tests can also plant orphans and clashing codes. Each helper takes
 * its id as one above the column's current maximum and returns it, so a tree is built top-down:
 * addMain's id goes to addSub, whose id goes to addProduct.
 */
#pragma once
// Groups and products written straight into a masters file, for the tests of the product tree.

#include "platform/db/connection.h"

namespace productrows {

inline qint64 nextId(const db::Connection& cn, const QString& table, const QString& column)
{
    // On an empty table the maximum is NULL and COALESCE makes it 0, so the first id is 1; table
    // and column are pasted into the text, not bound.
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table)).toLongLong();
}

inline qint64 addMain(const db::Connection& cn, const QString& name, const QString& code, int newId = 1)
{
    const qint64 id = nextId(cn, QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"));
    cn.exec(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode) VALUES (?, ?, ?, ?)"),
            {id, newId, name, code});
    return id;
}

inline qint64 addSub(const db::Connection& cn, qint64 mainId, const QString& name, const QString& code, int newId = 1)
{
    const qint64 id = nextId(cn, QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"));
    cn.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode) VALUES (?, ?, ?, ?, ?)"),
            {id, newId, mainId, name, code});
    return id;
}

inline qint64 addProduct(const db::Connection& cn, qint64 subId, const QString& name, int newId = 1)
{
    const qint64 id = nextId(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"));
    cn.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdGrpId, PrdName, PrdCode) VALUES (?, ?, ?, ?, ?)"),
            {id, newId, subId, name, QStringLiteral("C%1").arg(id)});
    return id;
}

} // namespace productrows
