#pragma once
// What the document, stock and master-list print dialogs hand to the report control: the template,
// the selection formula, the numbered formulas and the numbered data files. Widget-free, so the
// settings are tested as text; the dialogs copy them onto their report control. Every function
// takes the program folder, the company's name and address and the file paths from the books.

#include "core/books.h"
#include "core/handover.h"

#include <QMap>
#include <QString>

// What a subreport of the template gets (the report control's "subreport to change").
struct SubreportRequest {
    QString selectionFormula;
    QMap<int, QString> dataFiles;
    QMap<int, QString> formulas; // the subreport's own, "Name= value"
};

struct ReportRequest {
    QString reportFile;            // program folder + "\" + the template's name
    QString selectionFormula;
    QMap<int, QString> formulas;   // number -> "Name= 'value'"; the value is data
    QMap<int, QString> dataFiles;  // number -> database path
    QMap<QString, SubreportRequest> subreports; // by the subreport's name
    QMap<int, QString> sortFields; // number -> "+{Table.Field}" (ascending) or "-{...}"
};

namespace report {
class ReportJob;
}

// Makes the request's settings on a report control or job (preview maximised); run() is the
// caller's.
void ApplyReportRequest(report::ReportJob& job, const ReportRequest& request);

// The company heading a report's formulas carry, in the three forms the reports use:
// A: 0 CompName, 1 CompAdd1, 2 CompAdd2, 3 CompCity, 4 CompPin, 5 CompPhone (both numbers);
// B: 1 CompName, 2 CompAdd1, 3 CompAdd2, 4 CompCity;
// C: 1 CompName, 2 CompAdd (both address lines), 4 CompCity.
enum class CompanyHeading { A, B, C };
void AddCompanyHeading(const Books& books, CompanyHeading form, ReportRequest& request);

// One stock document (SP/SPDet) of any kind through the graphics format the company chose for
// the kind: templateName and heading as GetDocPrintFormat gives them; the data files as the kind's
// print section hands them.
ReportRequest StockDocumentReport(const Books& books, qint64 spId, const QString& templateName, const QString& heading,
                                  const PrintHandover& printing = {});

// A stock report as the kind's print section hands it (the opening stock, a shortage or an excess
// document), `sf1Id` the document handed over. False when nothing names a template.
bool StockReport(const Books& books, const PrintHandover& printing, qint64 sf1Id, ReportRequest& request);

// The company's product groups, sub groups and products.
ReportRequest ProductListReport(const Books& books);
// The unit list, and the user list of the company (templates RptUnitMst.rpt and RptTermMst.rpt).
ReportRequest UnitListReport(const Books& books);
ReportRequest UserListReport(const Books& books);

// The date checks of a report dialog's Ok. `focus` names the picker to go back to.
struct ReportDateCheck {
    enum Field { None, From, To };
    Field focus = None;
    QString message;
    QString title;
    bool passed() const { return message.isEmpty(); }
};

// The production reports: each date inside the financial year ("Out of financial year."), then
// the from-date not after the to-date (`orderTitle` is the report's title for that message).
ReportDateCheck CheckYearDates(const Books& books, const QDate& from, const QDate& to, const QString& orderTitle,
                               const QString& orderMessage = QStringLiteral("From Date Should not be Greater than To Date"));
// The stock reports, whose pickers were put into the year on leaving (ClampToYear): the start not
// after the end.
ReportDateCheck CheckStartBeforeEnd(const QDate& start, const QDate& end);
