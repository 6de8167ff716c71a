/*
 * Lists a company's party accounts, which are the accounts whose group type is in one shared SQL
 * list. It reads them from the masters connection for one company, sorted by name.
 */
#include "core/parties.h"

const QString& PartyGroupTypesSql()
{
    // The static is built once, on the first call. Every party query puts this text after IN, so a
    // change here changes every party list and check.
    static const QString types = QStringLiteral("('ASST', 'LIAB', 'EMPY', 'PRTY', 'CASH')");
    return types;
}

QList<PartyEntry> PartyList(const db::Connection& masters, int newId, db::Error* error)
{
    QList<PartyEntry> out;
    for (const db::Row& r : masters.all(QStringLiteral("SELECT ActMst.ActId, ActMst.ActName FROM ActMst JOIN ActGrpMst "
                                                       "ON ActMst.ActGrpId = ActGrpMst.ActGrpId WHERE ActMst.NewId = ? "
                                                       "AND ActGrpType IN ")
                                            + PartyGroupTypesSql() + QStringLiteral(" ORDER BY ActMst.ActName"),
                                        {newId}, error))
        out.append({r.toInt(QStringLiteral("ActId")), r.text(QStringLiteral("ActName"))});
    return out;
}
