#pragma once
// The material requirement of pending sales orders: the orders and order schedules a link offers
// in a period with what is still pending of each product up to an as-on date (TrnTmp and
// TrnDetTmp), then the pending lines of the orders the user picks exploded through every level of
// their bills of materials (TrnDet2). One run per "Show"; each "Ok" rewrites the run's TrnDet2.

#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"

#include <QDate>

namespace mtrlrqmt {

// TrnTmp, TrnDetTmp and TrnDet2, by TmpId (the run id is shared with the pending-link reports).
QList<reportrun::WorkTable> MtrlRqmtTables();
// The table "Ok" rewrites.
QList<reportrun::WorkTable> RequirementTables();

// The company's link definitions whose base is a sales order, in the order they are stored.
struct LinkChoice {
    qint64 agQDefId = 0;
    QString linkName;
};
QList<LinkChoice> SalesOrderLinks(const Books& books, db::Error* error = nullptr);
// The company's link of that name (trimmed, any case); 0 when there is none.
qint64 LinkIdByName(const Books& books, const QString& name, db::Error* error = nullptr);

struct OrderChoice {
    qint64 agQDefId = 0;
    QDate from;
    QDate asOn; // the period's end, and the day of the pending quantities, the bills and the stock
};

// One TrnTmp row per order (DocType 2) and order schedule (3) the link offers in the books'
// company and year dated from..asOn, numbered in date order: the order's marks and party (a
// schedule's from its order), the number as shown ("Sch" between prefix and number for a
// schedule). One TrnDetTmp row per product of such an offer with something pending: what the
// offer holds of it less what documents drawn from it through the link, dated up to asOn, took;
// with the product's weight (product field 8), its first rate in the offer and its closing stock
// at asOn.
bool FillOrders(reportrun::RunWriter& w, const OrderChoice& choice);

// An order of the run with at least one pending line, as the list shows it.
struct PendingOrder {
    qint64 trnId = 0;
    QString ordNo;
    QDate docDate;
    QString party;
};
QList<PendingOrder> PendingOrders(const Books& books, qint64 runId, db::Error* error = nullptr);

// A bill of materials that takes, directly or further down, the product it makes: the products
// from the ordered one to the one that closes the circle.
struct BomCycle {
    QList<qint64> products;
};

// Rewrites the run's TrnDet2: for each pending line of the picked orders (in the order given), every
// input of every bill its product needs, level by level — the product's newest bill of the
// company dated on or before asOn, each input's quantity the line's (or its parent input's)
// quantity x IPQty / OpQty — with the input's weight, the bill line's rate and the input's
// closing stock at asOn. The ordered product itself gets no row. An input that is one of the
// products above it on its branch is written but not exploded again; `cycles` gets each such
// branch. A bill made for 0 stops the run.
bool FillRequirements(reportrun::RunWriter& w, const QList<qint64>& orders, const QDate& asOn, QList<BomCycle>* cycles);

// The message for the circles found, naming the products; empty for none.
QString CycleMessage(const Books& books, const QList<BomCycle>& cycles);

enum class Layout { GeneralSummary, Detail, Summary };

struct RequestChoice {
    Layout layout = Layout::Detail;
    bool byParty = false;
    QDate asOn;
    bool showStock = false;
    int ticked = 0;      // orders picked at the last "Ok"
    QString heading;     // the last picked order: "No Party: name"
};

// The template of the layout and grouping, the company heading (1 to 5), the as-on date (7), the
// run's rows; the summaries also the heading (8) and their subreports SubRpt1 and SubRpt2 with
// the run and the stock switch.
ReportRequest MtrlRqmtReport(const Books& books, const reportrun::ReportRun& run, const RequestChoice& choice);

} // namespace mtrlrqmt
