/*
 * Builds the text and values of the shared `Lines` CTE, and the rate expression read against its
 * rows. Values are appended in the order their placeholders appear in the finished text: the
 * Offered conditions (%1) come before the Drawn ones (%2), because Offered is written first.
 */
#include "reports/links/linklines.h"

namespace links {

LinkLinesQuery LinkLines(qint64 runId, qint64 agQDefId, int newId, const DrawnWindow& window, qint64 productId)
{
    LinkLinesQuery q;
    // From the run's rows outwards: each offer's lines by its index, grouped once.
    QString offered = QStringLiteral("X.TmpId = ?");
    q.params << runId;
    if (productId > 0) {
        offered += QStringLiteral(" AND N.PrdId = ?");
        q.params << productId;
    }
    QString drawn = QStringLiteral("T2.AgQDefId = ? AND T2.NewID = ?");
    q.params << agQDefId << newId;
    // An empty bound adds no condition. With only `from` set, the window has no upper end.
    if (!window.from.isEmpty()) {
        drawn += QStringLiteral(" AND T1.DocDate >= ?");
        q.params << window.from;
    }
    if (!window.before.isEmpty()) {
        drawn += QStringLiteral(" AND T1.DocDate < ?");
        q.params << window.before;
    }
    // Offered sums each product over the offer's lines and keeps the lowest SrNo as FirstSr. Drawn
    // is matched to the offer's source by TrnId, trimmed upper DocType and product. The LEFT JOIN
    // keeps offered products that nothing drew from, with Taken 0.
    q.with = QStringLiteral(
                 "WITH Offered AS MATERIALIZED (SELECT X.TrnId AS TrnId, X.LnkNew1Id AS Offer, L.TrnId AS Source, "
                 "  upper(trim(L.DocType)) AS DocType, N.PrdId AS PrdId, SUM(N.Qty) AS Qty, MIN(N.SrNo) AS FirstSr "
                 "  FROM main.TrnTmp X JOIN y.LnkNew1 L ON L.LnkNew1Id = X.LnkNew1Id "
                 "  JOIN y.LnkNew2 N ON N.LnkNew1Id = X.LnkNew1Id WHERE %1 GROUP BY X.TrnId, N.PrdId), "
                 "Drawn AS MATERIALIZED (SELECT T2.TrnId AS TrnId, upper(trim(T2.DocType)) AS DocType, T3.PrdId AS PrdId, "
                 "  SUM(T3.Qty) AS Qty "
                 "  FROM y.LnkTrn2 T2 JOIN y.LnkTrn1 T1 ON T1.LnkTrn1Id = T2.LnkTrn1Id "
                 "  JOIN y.LnkTrn3 T3 ON T3.LnkTrn2Id = T2.LnkTrn2Id "
                 "  WHERE %2 GROUP BY T2.TrnId, upper(trim(T2.DocType)), T3.PrdId), "
                 "Lines AS (SELECT O.TrnId AS TrnId, O.Offer AS Offer, O.PrdId AS PrdId, O.FirstSr AS FirstSr, "
                 "  O.Qty AS Offered, COALESCE(K.Qty, 0) AS Taken "
                 "  FROM Offered O LEFT JOIN Drawn K ON K.TrnId = O.Source AND K.DocType = O.DocType AND K.PrdId = O.PrdId) ")
                 .arg(offered, drawn);
    return q;
}

QString FirstRateSql()
{
    // The subquery reads P.Offer and P.PrdId, so it works only in a statement whose `Lines`-shaped
    // rows are aliased P. An equal SrNo falls to the lower LnkNew2Id, and no line at all gives 0.
    return QStringLiteral("COALESCE((SELECT N.Rate FROM y.LnkNew2 N WHERE N.LnkNew1Id = P.Offer AND N.PrdId = P.PrdId "
                          "ORDER BY N.SrNo, N.LnkNew2Id LIMIT 1), 0)");
}

} // namespace links
