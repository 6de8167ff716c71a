#pragma once
// The stock ledgers: one product, the products of ticked groups and one party's products (rows of
// StkLdgr: an opening row, then one row per stock line in date order with the running closing
// stock), and the date-wise ledger (StkMntDtPrd: one row per product and movement date). Each is
// written by a few grouped statements over the whole set, the running stock by a window sum.
// Widget-free; the dialogs are in forms/.

#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"

#include <QDate>
#include <QList>
#include <QString>

namespace stockledger {

// StkLdgr by SLId.
QList<reportrun::WorkTable> StkLdgrTables();
// StkMntDtPrd by STDID.
QList<reportrun::WorkTable> StkMntDtPrdTables();

// The ledger of one product: its code and location on every row, the delivery challan number of
// the document behind each stock document. Without opening stock the running stock starts at 0
// and no opening row is written. A product id that names no product of the company writes the
// rows with product 0, no name and opening 0.
struct ProductLedgerChoice {
    QDate from, to;
    qint64 prdId = 0;
    QString prdCode; // as the code box shows it
    bool withoutOpening = false;
};
bool FillStockLedger(reportrun::RunWriter& w, const ProductLedgerChoice& choice);

// The ledger of every product of the sub groups (by product id): movement rows carry the line's
// rate. Without sub groups the run has no rows.
struct TreeLedgerChoice {
    QDate from, to;
    QList<qint64> subGroups;
};
bool FillStockLedgerTree(reportrun::RunWriter& w, const TreeLedgerChoice& choice);

// The ledger of one party: every product its stock documents of the year carry (or the one
// chosen, when it has one), the opening from the party's documents before the start date alone,
// the lines naming the party (kind 147 included) and the party's name on every row.
struct PartyLedgerChoice {
    QDate from, to;
    qint64 partyId = 0;
    QString partyName; // as the name box shows it
    qint64 prdId = 0;  // 0: all products
};
bool FillPartyLedger(reportrun::RunWriter& w, const PartyLedgerChoice& choice);

// The party's stock of the product from its documents alone: the lines of kinds whose DocStkType
// is "IN" less those whose DocStkType is "OUT"; "OP" dated before `from`, "CL" on or before `to`.
double GetPartyStk(const Books& books, const QDate& from, const QDate& to, qint64 partyId, qint64 prdId, const QString& cls,
                   db::Error* error = nullptr);

// The date-wise ledger of the products ticked (in the list's order, with the names it shows): a
// row per date on which a product received or issued (the movement classes "REC" and "ISS"), with
// the store stock before that date; a product that did not move but has stock gets one row on the
// start date.
struct DatedProduct {
    qint64 prdId = 0;
    QString name;
};
struct DateLedgerChoice {
    QDate from, to;
    QList<DatedProduct> products;
};
bool FillStkMntDtPrd(reportrun::RunWriter& w, const DateLedgerChoice& choice);

// The templates.
inline const QString kLedgerTemplate = QStringLiteral("\\RptStkLdgr.rpt");
inline const QString kTreeLedgerTemplate = QStringLiteral("\\RptStkLdgrTree.rpt");
inline const QString kPartyLedgerTemplate = QStringLiteral("\\RptStkLdgrPrty.rpt");
inline const QString kDateLedgerTemplate = QStringLiteral("\\rptStkMntDtPrd.rpt");

// The request over a ledger run: selection by the run, the dates' formula, the work file (and for
// the tree ledger the masters file as files 1 to 3).
ReportRequest LedgerReport(const Books& books, const reportrun::ReportRun& run, const QString& templateName,
                           const QDate& from, const QDate& to);

} // namespace stockledger
