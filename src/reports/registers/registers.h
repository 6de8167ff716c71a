#pragma once
// The document registers: the saved stock documents of one kind between two dates, for the books'
// company and year, by date, in summary, by party, by product (and the layouts built on them).
// A run writes the register's lines into RegLine under its run id with one grouped INSERT …
// SELECT; the template of the kind and layout prints them. What differs between the layouts is
// data: the kind names of their titles, their templates by kind, their year check and filters.

#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"

#include <QDate>

namespace registers {

enum class Layout { DateWise, Summary, PartyWise, ProductWise, PartyProduct, ProductParty, Consumption };

// How a register's Ok checks its dates.
enum class YearCheck {
    Refusing, // a date outside the year: "Out of financial year."
    Clamping, // both dates put into the year (with ClampToYear's message), the run goes on
    Shared,   // CheckFinYearDate on each date, with its own message
};

// The name by which the layout's title calls a kind; "" for a kind it has no name for.
QString KindName(Layout layout, int kind);

// The template of a kind in a layout ("rptGRNReport.rpt"); "" when the layout has none for it.
QString TemplateName(Layout layout, int kind);

// Whether the kind's template of the layout lies in the books' program folder: false when the
// layout has none for the kind or its file is missing, and the run is refused.
bool HasTemplate(const Books& books, Layout layout, int kind);

// The message of a register run for a kind its layout has no template for.
QString NoTemplateMessage(Layout layout, int kind);

// RegLine by RunId.
QList<reportrun::WorkTable> RegisterTables();

struct RegisterChoice {
    Layout layout = Layout::DateWise;
    int kind = 0;
    QDate from, to;
    qint64 partyId = 0;   // 0: every party (the document's account, SP.Act1Id)
    qint64 productId = 0; // 0: every product
    bool rejected = false; // only lines with a rejected quantity (SPDet.Qty2 > 0), listed by it
};

// The kinds the consumption register lists whatever kind it is opened with: dispatch for
// processing, issue to production and issue to production with a bill of materials.
inline constexpr int kConsumptionKinds[] = {130, 179, 181};

// The register's rows of the books' company and year: one per line of a document of the kind
// (the consumption register: of kConsumptionKinds) dated from..to (its party's and product's names
// from the masters), or in the summary one per document with its quantity and amount added up.
// A rejection register keeps the lines with a rejected quantity and lists that quantity.
bool FillRegister(reportrun::RunWriter& w, const RegisterChoice& choice);

// The title: "Date Wise GDN - Sales Report - from 01/04/2024 to 31/03/2025", with " for the party
// NAME" when the date-wise register names one. A rejection register names the rejection in place
// of the kind: "Party Wise Rejection Report - from …".
QString RegisterTitle(const RegisterChoice& choice, const QString& partyName = {});

// The template request over the run: the kind's template, company heading A and RptTitle. False
// (and `message`) when the layout has no template for the kind.
bool RegisterReport(const Books& books, const reportrun::ReportRun& run, const RegisterChoice& choice,
                    const QString& partyName, ReportRequest& request, QString* message = nullptr);

// The name look-up of an editable party or product list: the id of the company's account or
// product of that name (trimmed, without regard to case), 0 when there is none.
qint64 FindPartyByName(const Books& books, const QString& name, db::Error* error = nullptr);
qint64 FindProductByName(const Books& books, const QString& name, db::Error* error = nullptr);

} // namespace registers
