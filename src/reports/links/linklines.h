#pragma once
// What each link offer of a run still holds of each product and what was drawn from it: the one
// query shape behind the pending-link reports and the material requirement.

#include "platform/db/connection.h"

#include <QString>

namespace links {

// The window of drawing documents that count, by their day ("yyyy-MM-dd"); an empty bound is open.
struct DrawnWindow {
    QString from;   // first day counted
    QString before; // first day not counted
};

// A WITH clause ending in the CTE `Lines` (TrnId, Offer, PrdId, FirstSr, Offered, Taken): for each
// TrnTmp row of the run (main.TrnTmp, its offer in LnkNew1Id) and each product the offer holds
// (the one product when productId > 0), the summed offered quantity of y.LnkNew2 with its first
// line's SrNo, and what lines drawn through the offer's link from its source (LnkTrn2 by TrnId,
// DocType and AgQDefId, company newId) in the window took of it. The text's parameters come first
// in `params`; the caller appends those of the statement that uses it.
struct LinkLinesQuery {
    QString with;
    db::Params params;
};
LinkLinesQuery LinkLines(qint64 runId, qint64 agQDefId, int newId, const DrawnWindow& window, qint64 productId = 0);

// The first offered line's rate of a product of `Lines` row P (y.LnkNew2 by SrNo).
QString FirstRateSql();

} // namespace links
