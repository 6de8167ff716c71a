#pragma once
// The pending and executed link reports: for one link definition, the source documents it offers
// and, per product, what is still pending (offered less what drawing documents took) or what was
// taken. TrnTmp gets a row per listed source document, TrnDetTmp a row per listed product. The
// report over a period reads the offers of every year the year file holds; a source document of
// an earlier year is read from that year's file. The report of one document counts every drawing
// document of the year file.

#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"

#include <QDate>
#include <QStringList>

namespace links {

// TrnTmp and TrnDetTmp, by TmpId.
QList<reportrun::WorkTable> LinkTables();

// The company's link names, in the order they are stored.
QStringList LinkNames(const Books& books, db::Error* error = nullptr);

struct ChosenLink {
    qint64 agQDefId = 0;
    int docId1 = 0;     // the source's kind
    QString docType1;   // the source's type: "1" stock document, "2" order, "3" order schedule
    QString kindName;   // the name of the source's kind
};
// The company's link of that name (trimmed, any case); agQDefId 0 when there is none.
ChosenLink LinkByName(const Books& books, const QString& name, db::Error* error = nullptr);

enum class Figure { Pending, Executed };

struct LinkChoice {
    Figure figure = Figure::Pending;
    qint64 agQDefId = 0;
    QDate from, to;       // the offers' days and the drawing documents' days, both ends included
    bool single = false;  // one offer by prefix and number, of any day and party
    QString docNo;        // the offer's prefix followed by its number
    qint64 partyId = 0;   // the offer's party; 0 for all
    qint64 productId = 0; // 0 for all
    QString jobWork, color; // the marks an order (a schedule's order) must carry; empty for any
};

// Pending: the offers of every year the year file holds; a TrnTmp row for each that passes the
// marks (stock documents always pass), lines for products with something pending. Executed: the
// offers of the books' year only; lines for products of which something, not above the offer,
// was taken. A source document of an earlier year is read from that year's file (OldMst, a plain
// name inside the program folder, opened read-only): a file that fails stops the run before it
// writes anything. `offers`, when given, gets the number of offers the choice's link, period and
// party (or number) select, before their marks are tested.
bool FillLinkReport(reportrun::RunWriter& w, const LinkChoice& choice, qint64* offers = nullptr);

// A source document of the books' company and year, of the link's kind, by its prefix followed by
// its number (trimmed, any case): its id, its party and its first mark. id 0 when there is none,
// or the link's source is an order schedule.
struct LinkDocument {
    qint64 id = 0;
    qint64 partyId = 0;
    QString idMark1;
};
LinkDocument DocumentByNumber(const Books& books, const ChosenLink& link, const QString& number, db::Error* error = nullptr);

// The offers of the document under the link with every drawing document of the year file.
bool FillLinkDocReport(reportrun::RunWriter& w, Figure figure, const ChosenLink& link, const LinkDocument& document);

// RptPend_NonPend.rpt over the run, headed with the figure, the source's kind name and the period.
ReportRequest LinkReport(const Books& books, const reportrun::ReportRun& run, Figure figure, const QString& kindName,
                         const QDate& from, const QDate& to);
// RptPend_NonPendDoc.rpt over the run.
ReportRequest LinkDocReport(const Books& books, const reportrun::ReportRun& run, Figure figure, const QString& kindName);

} // namespace links
