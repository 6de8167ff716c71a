/*
 * Clears party-wise rates for one company inside a transaction the caller has already opened. It
 * lists the company's products, zeroes the chosen rate columns on each product's PrtyWRate rows
 * while reporting progress, and then deletes the rows left with both rates at zero. The first
 * failed statement stops the run and its error is reported.
 */
#include "suite-library/partyrates.h"

namespace {
const QString kPrefix = QStringLiteral("(Resetting party rates) ");
}

SaveResult ResetPartyRates(const db::Connection& masters, int newId, int which,
                           const std::function<void(int done, int total)>& progress)
{
    if (!InTransaction(masters))
        return NoTransaction(kPrefix);
    db::Error e;
    const QList<db::Row> products = masters.all(QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdId"), {newId}, &e);
    if (e)
        return ReportSaveError(kPrefix, e);
    if (progress && !products.isEmpty())
        progress(0, int(products.size()));
    // Any other value of which leaves set empty, so no update runs. Progress is still reported for
    // each product, and the final delete still removes rows that were already zero on both rates.
    const QString set = which == 1   ? QStringLiteral("PurRate = 0")
                        : which == 2 ? QStringLiteral("SalRate = 0")
                        : which == 3 ? QStringLiteral("PurRate = 0, SalRate = 0")
                                     : QString();
    int done = 0;
    for (const db::Row& product : products) {
        if (!set.isEmpty()
            && masters.exec(QStringLiteral("UPDATE PrtyWRate SET ") + set + QStringLiteral(" WHERE NewID = ? AND PrdId = ?"),
                            {newId, product.toInt(QStringLiteral("PrdId"))}, &e) < 0)
            return ReportSaveError(kPrefix, e);
        if (progress)
            progress(++done, int(products.size()));
    }
    // This delete runs once after the loop and covers the whole company, not one product at a
    // time.
    if (masters.exec(QStringLiteral("DELETE FROM PrtyWRate WHERE NewID = ? AND PurRate = 0 AND SalRate = 0"), {newId}, &e) < 0)
        return ReportSaveError(kPrefix, e);
    return {};
}
