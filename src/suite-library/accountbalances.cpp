/*
 * Sums an account's balance from opening rows and voucher rows of one company, year and status,
 * and checks whether any opening or voucher row names the account; every figure comes from its own
 * scalar query.
 */
#include "suite-library/accountbalances.h"

#include "core/queries.h"
#include "platform/text/values.h"

double GetAccountOpenCloseBalance(const db::Connection& cn, qint64 actId, const QDate& date, const QString& kind,
                                  int newId, int oldId, const QString& sttsId)
{
    QString dateCondition;
    db::Params dateParams;
    const QString k = kind.toUpper();
    // The kind is compared upper-cased, so "op" and "cl" work too; any other kind adds neither a
    // date condition nor a parameter.
    if (k == QLatin1String("OP") || k == QLatin1String("CL")) {
        dateCondition = k == QLatin1String("OP") ? QStringLiteral(" AND File1.DocDate < ?") : QStringLiteral(" AND File1.DocDate <= ?");
        dateParams << text::toIso(date);
    }
    const double opening = NumValue(GetValue(
        cn, QStringLiteral("SELECT SUM(OpAmt) FROM OpBal WHERE ActId = ? AND NewID = ? AND OldId = ? AND SttsId = ?"),
        {actId, newId, oldId, sttsId}));
    const QString header = QStringLiteral(" AND File1.NewID = ? AND File1.OldId = ? AND File1.SttsId = ?") + dateCondition;
    // Placeholders in query order: account, effect (slot 1, filled per side), company, year,
    // status, then the date when the kind added one.
    db::Params params{actId, QString(), newId, oldId, sttsId};
    params << dateParams;
    auto side = [&](const char* effect) {
        params[1] = QLatin1String(effect);
        return NumValue(GetValue(cn, QStringLiteral("SELECT SUM(File1.DocAmt) FROM File1 WHERE File1.ActId = ? AND File1.ActEffect = ?") + header,
                                 params))
            + NumValue(GetValue(cn,
                                QStringLiteral("SELECT SUM(File2.Amt) FROM File1 JOIN File2 ON File1.File1Id = File2.File1Id "
                                               "WHERE File2.ActId = ? AND File2.ActEffect = ?")
                                    + header,
                                params));
    };
    return opening + side("1") - side("2");
}

bool IsAccountUsed(const db::Connection& cn, qint64 actId, int newId, int oldId)
{
    if (NumValue(GetValue(cn, QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE NewID = ? AND OldId = ? AND ActId = ?"),
                          {newId, oldId, actId}))
        > 0)
        return true;
    return NumValue(GetValue(cn,
                             QStringLiteral("SELECT COUNT(*) FROM File1 JOIN File2 ON File1.File1Id = File2.File1Id "
                                            "WHERE File1.NewID = ? AND File1.OldId = ? AND (File1.ActId = ? OR File2.ActId = ?)"),
                             {newId, oldId, actId, actId}))
        > 0;
}
