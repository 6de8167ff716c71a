#pragma once
// The production report (receipts from production, issues to production and what the bills of
// materials call for) and the production report with variance (each production line against its
// document's bill of materials). Each run writes its work tables through reportrun::ReportRun;
// the requests hand the run to the templates.

#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"

#include <QDate>

namespace prdnreport {

// Prdn1 (receipt rows) and Prdn2 (issue and requirement rows), by ReportId.
QList<reportrun::WorkTable> PrdnTables();

struct PrdnChoice {
    QDate from, to;
    qint64 partyId = 0;   // 0: in house, every party
    qint64 productId = 0; // 0: every product; else its receipts, and issues and needs of its inputs
};

// The rows of the production report of the books' company and year:
// - Prdn1: one row per line of a receipt from production (180, 182) dated from..to, numbered
//   1, 2, 3 ... (Id1) in date order, with the accepted quantity;
// - Prdn2: one row per line of an issue to production (179, 181), with the stock of its product
//   lying with the party at the from-date (OpStk, and RctQty the same figure);
// - the requirement of every receipt row by each bill of materials of its product dated on or
//   before the from-date: quantity x IPQty / OpQty (a bill of output quantity 0 counts as made for
//   one), added up per input onto the input's first issue row, or onto one row of its own
//   (quantity 0, the from-date, DocNo a blank) when the input was not issued; Id1 is that of the
//   last receipt row that needed it.
bool FillPrdn(reportrun::RunWriter& w, const PrdnChoice& choice);

// The template request: RptPrdn.rpt (detail) or RptPrdnSum.rpt, company heading A, the heading
// (formula 6) naming the party when there is one, the run's Prdn1 rows and in the subreport
// "Consume" its Prdn2 rows.
ReportRequest PrdnReport(const Books& books, const reportrun::ReportRun& run, const PrdnChoice& choice, bool detail,
                         const QString& partyName);

// TmpPrdVar by TmpId.
QList<reportrun::WorkTable> PrdVarTables();

struct PrdVarChoice {
    bool byBatch = false;
    QDate from, to;       // whole months: the first day of from's month to the last of to's
    QString batchNo;      // compared trimmed, without regard to case
    qint64 productId = 0; // 0: every product
};

// One TmpPrdVar row per production line of the company and year whose document has a bill of
// materials (SP.File1Id): type 1 for a receipt line of the bill's output (produced, rejected, net,
// rejection per cent), type 2 for an issue line of one of its inputs (consumed against what the
// bill calls for the produced quantity, by its first line of that input). With a product, only
// the lines of documents whose bill makes it.
bool FillPrdVar(reportrun::RunWriter& w, const PrdVarChoice& choice);

// RptPrdVar.rpt over the run, company heading A, product names from the masters file.
ReportRequest PrdVarReport(const Books& books, const reportrun::ReportRun& run);

} // namespace prdnreport
