#pragma once
// What the document, stock and master-list print dialogs hand to the report control: the template,
// the selection formula, the numbered formulas and the numbered data files. Widget-free, so the
// settings are tested as text; the dialogs copy them onto their report control. Every function
// takes the program folder, the company's name and address and the file paths from the books.

#include "core/books.h"

#include <QMap>
#include <QString>

struct ReportRequest {
    QString reportFile;            // program folder + "\" + the template's name
    QString selectionFormula;
    QMap<int, QString> formulas;   // number -> "Name= 'value'"; the value is data
    QMap<int, QString> dataFiles;  // number -> database path
};

// One stock document (SP/SPDet) of any kind through the graphics format the company chose for
// the kind: templateName and heading as GetDocPrintFormat gives them.
ReportRequest StockDocumentReport(const Books& books, int docId, qint64 spId, const QString& templateName, const QString& heading);

// The caption of the stock print dialog for a kind: 85, 82, 83; "" for another kind.
QString StockReportCaption(int docId);
// The opening stock (85: every opening-stock row of the year), a shortage (82) or an excess (83)
// document by its SF1Id. False for another kind.
bool StockReport(const Books& books, int docId, qint64 sf1Id, ReportRequest& request);

// The company's product groups, sub groups and products.
ReportRequest ProductListReport(const Books& books);
// The unit list, and the user list of the company (templates RptUnitMst.rpt and RptTermMst.rpt).
ReportRequest UnitListReport(const Books& books);
ReportRequest UserListReport(const Books& books);
