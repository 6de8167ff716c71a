#pragma once
// The production report (receipts from production, issues to production and what the bills of
// materials call for) and the production report with variance (each production line against its
// document's bill of materials). Each run writes its work tables through reportrun::ReportRun;
// the requests hand the run to the templates.

#include "core/messages.h"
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

// Cons by ConsId.
QList<reportrun::WorkTable> ConsTables();

struct ConsChoice {
    QDate from, to;
    qint64 productId = 0; // 0: every product
};

// One Cons row per line of an issue to production (179) or a dispatch for processing (130) of the
// books' company and year dated from..to, in date order: the document's date and number, the
// product, the quantity and the product's newest weighted-average rate on or before the date (0
// without one).
bool FillCons(reportrun::RunWriter& w, const ConsChoice& choice);

// RptCons.rpt (detail) or RptConsSum.rpt over the run: company heading B, the title (formula 7),
// product names from the masters file.
ReportRequest ConsReport(const Books& books, const reportrun::ReportRun& run, const ConsChoice& choice, bool detail);

// The consumption report's one box for a run or a report that failed: the failure's description,
// its source and its number, titled "Error detected" with the information icon. A failure of our
// own (number -1) names the program as its source, a database failure SQLite.
Message ConsFailure(const db::Error& e);

// The register of the production documents with a bill of materials of one kind (181 issues, 182
// receipts) of the books' company and year, dated from..to: RptIsuRecProdBom.rpt with its
// selection over SP, company heading C and the heading (formula 5) of the kind.
ReportRequest BomRegisterReport(const Books& books, int docId, const QDate& from, const QDate& to);

// Where the register goes as a text file: the program's folder, the typed name and ".Txt".
QString BomRegisterFile(const Books& books, const QString& typedName);

// The register's box for a report that failed: the library's error box with the failure's number
// and description and the call to write them down, titled "Vantrel internal error(Printing)" with
// the critical icon.
Message BomRegisterFailure(const db::Error& e);

// MR1 (one row per input) and MR2 (one per input and document line), by RptId.
QList<reportrun::WorkTable> MrTables();

struct MrChoice {
    bool inHouse = false;
    QDate from, to;
    qint64 partyId = 0;      // party mode
    QList<qint64> outputs;   // in house: the output products of the chosen groups; empty: all
    QList<qint64> inputs;    // in house: the input products of the chosen groups; empty: all
};

// The products of a main group, or of one of its sub groups when `sub` is not 0; none for main 0.
QList<qint64> MrGroupProducts(const Books& books, qint64 main, qint64 sub, db::Error* error = nullptr);

// Whether the period has documents to reconcile: the party's lines of kinds 161, 165 and 199, or in
// house the receipts from production (180, 182) of the chosen outputs; the books' company
// and year. False without a word when the read fails (error set).
bool MrHasLines(const Books& books, const MrChoice& choice, db::Error* error = nullptr);

// The reconciliation rows. The inputs are those of every bill of materials (company, location)
// of a line product dated on or before the from-date, in house only those of the chosen input
// groups. MR1 per input: its name, group, main group, first unit and purchase rate at the from-date,
// and its stock: with the party at the from-date and at the end of the period, the party's
// receipts and the store's issues (QtyRet) in the period; in house the store stock and the store's
// receipts. MR2 per input and line whose product's newest bill (up to the from-date) that lists
// the input: the line and what it stands for of the input (quantity x IPQty / OpQty; a bill made
// for 0 leaves it empty): dispatched 161/165 into QtyDsp/QtyCns, rejected 199 into QtyRej/QtyRejCns,
// in house produced Qty and rejected Qty2 both.
bool FillMr(reportrun::RunWriter& w, const MrChoice& choice);

// RptMR1(Sum).rpt for a party, RptMR2(Sum).rpt in house: the run's MR1 rows, formulas 1 to 5
// (company) and 7 (the heading).
ReportRequest MrReport(const Books& books, const reportrun::ReportRun& run, const MrChoice& choice, bool detail,
                       const QString& partyName);

} // namespace prdnreport
