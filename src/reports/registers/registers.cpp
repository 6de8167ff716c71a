/*
 * Maps a register layout and a document kind to a template file and a title, fills the RegLine
 * work table for a run, and builds the report request. KindName and TemplateName look the kind up
 * in constant tables, and per-layout exceptions win over the general kind names. HasTemplate also
 * requires that the template file exists. FillRegister runs one INSERT…SELECT over SP and SPDet,
 * with optional rejection, party and product filters. RegisterReport refuses a missing template
 * and otherwise points the request at the run's rows under the title from RegisterTitle.
 * FindPartyByName and FindProductByName resolve the names typed in the dialogs.
 */
#include "reports/registers/registers.h"

#include <QFile>
#include <array>

namespace registers {

namespace {

struct KindNameRow {
    int kind;
    const char16_t* name;
};

constexpr KindNameRow kKindNames[] = {
    {125, u"GRN - Non-Returnable"}, {126, u"GRN - Returnable"},      {127, u"GRN - Resale"},
    {128, u"GDN - Sales"},          {130, u"GDN - Processing"},      {131, u"GDN - ReSale"},
    {152, u"GDN - Line-Rejection"}, {156, u"GDN - Rejection"},       {157, u"GDN - Chargable"},
    {158, u"GDN - Returnable"},     {159, u"GDN - On Loan"},         {164, u"Delivery Challan"},
    {165, u"Sales Invoice"},        {166, u"GRN - Vendor Return"},   {167, u"GRN - On Loan"},
    {168, u"GRN - Sales Return"},   {169, u"GRN - Non-Master"},      {170, u"Purchase Voucher"},
    {172, u"GRN - For process"},    {173, u"GDN - Process Return"},  {179, u"Issue To Production"},
    {180, u"Receive From Production"},
};

// A layout's own name for a kind: `name` null means the layout has none.
struct KindNameException {
    Layout layout;
    int kind;
    const char16_t* name;
};

// These are checked before kKindNames. A null name means the layout names no kind:
// KindName(PartyWise, 179) returns empty, so the title carries no kind name.
constexpr KindNameException kKindNameExceptions[] = {
    {Layout::PartyWise, 173, u"DDN - Process Return"}, {Layout::PartyWise, 179, nullptr},
    {Layout::PartyWise, 180, nullptr},                 {Layout::PartyProduct, 172, nullptr},
    {Layout::PartyProduct, 173, nullptr},              {Layout::PartyProduct, 179, nullptr},
    {Layout::PartyProduct, 180, nullptr},              {Layout::ProductParty, 172, nullptr},
    {Layout::ProductParty, 173, nullptr},              {Layout::ProductParty, 179, nullptr},
    {Layout::ProductParty, 180, nullptr},              {Layout::Consumption, 179, u"Consumption"},
    {Layout::Consumption, 172, nullptr},               {Layout::Consumption, 173, nullptr},
};

// The template and title tables are indexed by size_t(layout), so each holds one entry per layout,
// in the order of the enum.
constexpr int kLayouts = 7;
using TemplateRow = std::array<const char16_t*, kLayouts>; // by Layout; null: none

// The kind groups and their templates, by layout in the order of the Layout enum.
struct TemplateGroup {
    std::initializer_list<int> kinds;
    TemplateRow names;
};

const TemplateRow kGrn{u"rptGRNReport.rpt", u"rptGRNSummary.rpt", u"rptPrtyWseGRN.rpt", u"rptPrdWseGRN.rpt",
                       u"rptPrtyPrdWseGRN.rpt", u"rptPrdPrtyWseGRN.rpt", u"rptPrdWseGRN.rpt"};
const TemplateRow kGdn{u"rptDCReport164.rpt", u"rptSummary.rpt", u"rptPrtyWseDC164.rpt", u"rptPrdWseDC164.rpt",
                       u"rptPrtyWseDC164.rpt", u"rptPrdWseDC164.rpt", u"rptPrdWseDC164.rpt"};
const TemplateRow kSales{u"rptSalReport165.rpt", u"rptSummarySal165.rpt", u"rptPrtyWseSal165.rpt",
                         u"rptPrdWseSal165New.rpt", u"rptPrtyWseSal165.rpt", u"rptPrdWseSal165.rpt",
                         u"rptPrdWseSal165.rpt"};
// The kinds that take a group's templates only in the first four layouts.
TemplateRow firstFour(const TemplateRow& row)
{
    return {row[0], row[1], row[2], row[3], nullptr, nullptr, nullptr};
}

// The first group listing a kind decides; a kind in no group gets no template. For example,
// TemplateName at index 3 with kind 172 gives firstFour(kGrn)[3], "rptPrdWseGRN.rpt", while index
// 4 gives null and so an empty name. Kind 228 has templates at indexes 0, 2 and 3 only.
const TemplateGroup kTemplates[] = {
    {{125, 126, 127, 166, 167, 168, 169}, kGrn},
    {{172}, firstFour(kGrn)},
    {{128, 130, 131, 152, 156, 157, 158, 159, 164}, kGdn},
    {{173}, firstFour(kGdn)},
    {{161, 165}, kSales},
    {{228}, {kSales[0], nullptr, kSales[2], kSales[3], nullptr, nullptr, nullptr}},
    {{170},
     {u"rptPurReportDCL.rpt", u"rptSummaryDCL.rpt", u"RptPurPrtyDCL.rpt", u"rptPrdWsePurDCL.rpt", u"RptPurPrtyDCL.rpt",
      u"rptPrdWsePurDCL.rpt", u"rptPrdWsePurDCL.rpt"}},
    {{179, 180},
     {u"RptIRPReport.rpt", u"RptIRPSummary.rpt", nullptr, u"RptIRPPrdWse.rpt", nullptr, nullptr, u"RptPrdGrpWse.rpt"}},
    {{209}, {u"rptIssuDept.rpt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// The title's words before the kind name and after it.
struct TitleWords {
    const char16_t* before;
    const char16_t* after;
};

constexpr TitleWords kTitles[kLayouts] = {
    {u"Date Wise ", u" Report - from "},         {u" ", u" Summary Report - from "},
    {u"Party Wise ", u" Report - from "},        {u"Product Wise ", u" Report - from "},
    {u"Party wise product wise ", u" Report - from "}, {u"Product wise party wise ", u" Report - from "},
    {u"", u" Report - from "},
};

// The rejection registers' words before the rejection and the word that names it (the
// party-and-product register's title spells it "Rejecton"); the words after are the layout's.
// No consumption register lists rejections.
struct RejectionWords {
    const char16_t* before;
    const char16_t* word;
};

// The null entry makes RegisterTitle fall back to the ordinary words for that layout even when
// rejected is set.
constexpr RejectionWords kRejectionTitles[kLayouts] = {
    {u"Date Wise ", u"Rejection"},    {u" ", u"Rejection"},           {u"Party Wise ", u"Rejection"},
    {u"Product Wise ", u"Rejection"}, {u"Party Wise ", u"Rejecton"},  {u"Product Wise ", u"Rejection"},
    {nullptr, nullptr},
};

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// An exception's null name returns empty at once, without falling through to the general names.
QString KindName(Layout layout, int kind)
{
    for (const KindNameException& e : kKindNameExceptions)
        if (e.layout == layout && e.kind == kind)
            return e.name ? QString::fromUtf16(e.name) : QString();
    for (const KindNameRow& r : kKindNames)
        if (r.kind == kind)
            return QString::fromUtf16(r.name);
    return {};
}

QString TemplateName(Layout layout, int kind)
{
    for (const TemplateGroup& g : kTemplates)
        for (const int k : g.kinds)
            if (k == kind) {
                const char16_t* name = g.names[size_t(layout)];
                return name ? QString::fromUtf16(name) : QString();
            }
    return {};
}

// HasTemplate is false both for a layout the kind has no entry in and for a named file that is
// absent where books.file puts it.
bool HasTemplate(const Books& books, Layout layout, int kind)
{
    const QString name = TemplateName(layout, kind);
    return !name.isEmpty() && QFile::exists(books.file(name));
}

// The layout is unused; the message names only the kind.
QString NoTemplateMessage(Layout, int kind)
{
    return QStringLiteral("There is no report format of this register for document kind %1.").arg(kind);
}

QList<reportrun::WorkTable> RegisterTables()
{
    return {{QStringLiteral("RegLine"), QStringLiteral("RunId")}};
}

bool FillRegister(reportrun::RunWriter& w, const RegisterChoice& c)
{
    const Books& books = w.books();
    w.setSteps(1);
    // Parameters are appended in the order of the placeholders: run, company, year, then the kind
    // or kinds, the two dates, and then the party and product filters only when they apply.
    db::Params p{w.runId(), books.newId, books.oldId};
    QString kinds = QStringLiteral("SP.DocId = ?");
    // The consumption layout ignores c.kind and takes one placeholder and one parameter per entry
    // of kConsumptionKinds.
    if (c.layout == Layout::Consumption) {
        QStringList list;
        for (const int k : kConsumptionKinds) {
            list << QStringLiteral("?");
            p << k;
        }
        kinds = QStringLiteral("SP.DocId IN (%1)").arg(list.join(u','));
    } else {
        p << c.kind;
    }
    // The upper bound is the day after the to-date, used with "<", so every document dated on the
    // to-date is included.
    p << c.from.toString(Qt::ISODate) << c.to.addDays(1).toString(Qt::ISODate);
    QString filters;
    // A rejection register keeps only the lines with a rejected quantity above 0.
    if (c.rejected)
        filters += QStringLiteral(" AND D.Qty2 > 0");
    if (c.partyId != 0) {
        filters += QStringLiteral(" AND SP.Act1Id = ?");
        p << c.partyId;
    }
    if (c.productId != 0) {
        filters += QStringLiteral(" AND D.PrdId = ?");
        p << c.productId;
    }
    // A summary row has serial 0, product 0, no product name and rate 0, with the quantity and the
    // amount summed per document. Lines of 2 at rate 5 and 3 at rate 4 give Qty 5 and Amount 22.
    const bool summary = c.layout == Layout::Summary;
    // A rejection register lists the rejected quantity of a line, the others its quantity.
    const QString qty = c.rejected ? QStringLiteral("D.Qty2") : QStringLiteral("D.Qty");
    // The summary adds a document's lines up; the other layouts keep each line.
    const QString line = summary ? QStringLiteral("0, 0, '', SUM(%1), 0, SUM(%1 * D.Rate)").arg(qty)
                                 : QStringLiteral("D.SrNo, D.PrdId, COALESCE(P.PrdName, ''), %1, D.Rate, %1 * D.Rate").arg(qty);
    // The lines are appended in the documents' order, each page written once whatever the cache:
    // the run's large cache would only hand out cold pages, and SQLite's own 2 MB wrote them
    // faster than 4 MB.
    return w.execSorting(
        QStringLiteral("INSERT INTO RegLine (RunId, SPId, DocDate, DocNo, ActId, ActName, SrNo, PrdId, PrdName, Qty, Rate, Amount) "
                       "SELECT ?, SP.SPId, SP.DocDate, COALESCE(SP.DocPref, '') || COALESCE(SP.DocNo, 0), SP.Act1Id, "
                       "COALESCE(A.ActName, ''), %1 "
                       "FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId "
                       "LEFT JOIN m.PrdMst P ON P.PrdId = D.PrdId LEFT JOIN m.ActMst A ON A.ActId = SP.Act1Id "
                       "WHERE SP.NewID = ? AND SP.OldId = ? AND %2 AND SP.DocDate >= ? AND SP.DocDate < ?%3 %4")
            .arg(line, kinds, filters, summary ? QStringLiteral("GROUP BY SP.SPId") : QString()),
        p, 2000);
}

// For a DateWise register of kind 179 the title reads "Date Wise Issue To Production Report - from
// <from> to <to>". A rejected ProductWise register uses "Product Wise Rejection" in place of the
// kind words.
QString RegisterTitle(const RegisterChoice& c, const QString& partyName)
{
    const TitleWords& t = kTitles[size_t(c.layout)];
    const RejectionWords& r = kRejectionTitles[size_t(c.layout)];
    const bool rejection = c.rejected && r.word;
    QString title = QString::fromUtf16(rejection ? r.before : t.before)
                    + (rejection ? QString::fromUtf16(r.word) : KindName(c.layout, c.kind)) + QString::fromUtf16(t.after)
                    + dmy(c.from) + QStringLiteral(" to ") + dmy(c.to);
    if (c.layout == Layout::DateWise && c.partyId != 0)
        title += QStringLiteral(" for the party ") + partyName;
    return title;
}

// The template check is repeated here because the request may be built without the dialog; message
// is written only when the caller passes one.
bool RegisterReport(const Books& books, const reportrun::ReportRun& run, const RegisterChoice& c, const QString& partyName,
                    ReportRequest& r, QString* message)
{
    const QString name = TemplateName(c.layout, c.kind);
    if (!HasTemplate(books, c.layout, c.kind)) {
        if (message)
            *message = NoTemplateMessage(c.layout, c.kind);
        return false;
    }
    r = {};
    // The template path is the program folder joined to the name with a backslash.
    r.reportFile = books.appPath + u'\\' + name;
    AddCompanyHeading(books, CompanyHeading::A, r);
    // The title is data: the report layer binds a formula's value, never reads it as formula text.
    r.formulas[7] = QStringLiteral("RptTitle= '") + RegisterTitle(c, partyName) + u'\'';
    r.selectionFormula = run.selection(0);
    r.dataFiles[0] = books.workFile;
    return true;
}

qint64 FindPartyByName(const Books& books, const QString& name, db::Error* error)
{
    // Both sides are trimmed and upper-cased, so case and surrounding spaces do not matter. The
    // search covers only the books' company.
    const auto row = books.masters.one(QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND upper(trim(ActName)) = ?"),
                                       {books.newId, name.trimmed().toUpper()}, error);
    // 0 stands for "not found", and the dialogs read 0 the same way.
    return row ? row->value(0).toLongLong() : 0;
}

qint64 FindProductByName(const Books& books, const QString& name, db::Error* error)
{
    const auto row = books.masters.one(QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND upper(trim(PrdName)) = ?"),
                                       {books.newId, name.trimmed().toUpper()}, error);
    return row ? row->value(0).toLongLong() : 0;
}

} // namespace registers
