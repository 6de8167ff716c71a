/*
 * Builds the report settings for stock documents, stock reports and the product, unit and user
 * lists, and copies a finished request onto a report job. Each builder takes the program folder,
 * the company's letterhead and the file paths from Books, fills numbered formulas through quoted()
 * or addCompanyAddress(), and numbers the data files. Only ApplyReportRequest touches
 * report::ReportJob; the builders produce text alone. CheckYearDates and CheckStartBeforeEnd hand
 * the dialogs a focus, a message and a title, with an empty message when the dates pass.
 */
#include "reports/common/printrequests.h"

#include "platform/report/job.h"

namespace {

QString programFile(const Books& books, const QString& name)
{
    // The folder and the name are joined with a backslash, so appPath "P" and "X.rpt" give
    // "P\X.rpt".
    return books.appPath + u'\\' + name;
}

QString quoted(const QString& name, const QString& value)
{
    // The value goes in as it stands, so quoted("CompCity", "X") gives "CompCity= 'X'".
    return name + QStringLiteral("= '") + value + u'\'';
}

// Formulas 1 to 5: the company's name and address.
void addCompanyAddress(const Books& books, ReportRequest& r)
{
    r.formulas[1] = quoted(QStringLiteral("CompName"), books.company.name);
    r.formulas[2] = quoted(QStringLiteral("CompAdd1"), books.company.add1);
    r.formulas[3] = quoted(QStringLiteral("CompAdd2"), books.company.add2);
    r.formulas[4] = quoted(QStringLiteral("CompCity"), books.company.city);
    r.formulas[5] = quoted(QStringLiteral("CompPin"), books.company.pin);
}

// The data files, numbered from 0, in the order the kind hands them.
void addDataFiles(const Books& books, const PrintHandover& printing, ReportRequest& r)
{
    // The slot follows the position in the list, not the file: two Year entries fill slots 0 and
    // 1, both with the year file. Any entry that is not Year gets the masters file.
    int i = 0;
    for (const PrintHandover::DataFile f : printing.dataFiles)
        r.dataFiles[i++] = f == PrintHandover::DataFile::Year ? books.yearFile : books.masterFile;
}

} // namespace

ReportRequest StockDocumentReport(const Books& books, qint64 spId, const QString& templateName, const QString& heading,
                                  const PrintHandover& printing)
{
    ReportRequest r;
    r.reportFile = programFile(books, templateName);
    // With spId 42 this reads "{Sp.SPId} = 42 and {SP.SPId} = {SPDet.SPId}", which picks the one
    // document and joins its detail rows.
    r.selectionFormula = QStringLiteral("{Sp.SPId} = ") + QString::number(spId) +
                         QStringLiteral(" and {SP.SPId} = {SPDet.SPId}");
    addCompanyAddress(books, r);
    r.formulas[6] = quoted(QStringLiteral("CompState"), books.company.state);
    // Both phone numbers share one formula, "CompPhone='a / b'", and the " / " stays even when the
    // second number is empty.
    r.formulas[7] = QStringLiteral("CompPhone='") + books.company.phone + QStringLiteral(" / ") + books.company.phone2 + u'\'';
    r.formulas[8] = QStringLiteral("LST='") + books.company.sstNo + u'\'';
    r.formulas[9] = QStringLiteral("CST='") + books.company.cstNo + u'\'';
    // The amount in words is not worked out for stock documents.
    r.formulas[10] = QStringLiteral("RIW = '") + QStringLiteral(" only'");
    r.formulas[11] = QStringLiteral("RptHdng = '") + heading + u'\'';
    addDataFiles(books, printing, r);
    return r;
}

bool StockReport(const Books& books, const PrintHandover& printing, qint64 sf1Id, ReportRequest& r)
{
    // The request is emptied first, so a false return hands back nothing from an earlier call.
    r = {};
    if (printing.reportFile.isEmpty())
        return false;
    r.reportFile = programFile(books, printing.reportFile);
    r.selectionFormula = printing.selection;
    if (printing.selectsDocument)
        r.selectionFormula += QString::number(sf1Id);
    addCompanyAddress(books, r);
    if (!printing.heading.isEmpty())
        r.formulas[6] = printing.heading;
    addDataFiles(books, printing, r);
    return true;
}

ReportRequest ProductListReport(const Books& books)
{
    ReportRequest r;
    r.reportFile = programFile(books, QStringLiteral("RptPrdMst.rpt"));
    const QString company = QString::number(books.newId);
    r.selectionFormula = QStringLiteral("{PrdGrpMn.NewId} = ") + company + QStringLiteral(" And {PrdGrpMst.NewId} = ") +
                         company + QStringLiteral(" And {PrdMst.NewId} = ") + company;
    r.formulas[1] = quoted(QStringLiteral("CompName"), books.company.name);
    // This template uses its own names: "add1, add2" goes in slot 2 and "city - pin" in slot 4.
    // Slot 3 is not set.
    r.formulas[2] = quoted(QStringLiteral("Address"), books.company.add1 + QStringLiteral(", ") + books.company.add2);
    r.formulas[4] = quoted(QStringLiteral("City"), books.company.city + QStringLiteral(" - ") + books.company.pin);
    for (int i = 0; i <= 2; ++i)
        r.dataFiles[i] = books.masterFile;
    return r;
}

ReportRequest UnitListReport(const Books& books)
{
    ReportRequest r;
    r.reportFile = programFile(books, QStringLiteral("RptUnitMst.rpt"));
    addCompanyAddress(books, r);
    r.dataFiles[0] = books.masterFile;
    return r;
}

ReportRequest UserListReport(const Books& books)
{
    ReportRequest r;
    r.reportFile = programFile(books, QStringLiteral("RptTermMst.rpt"));
    addCompanyAddress(books, r);
    r.dataFiles[0] = books.masterFile;
    // The users live in the company's users file; only this company's are listed, as on the screen.
    r.dataFiles[1] = books.secureFile;
    r.selectionFormula = QStringLiteral("{UserMst.NewID} = ") + QString::number(books.newId);
    return r;
}

void ApplyReportRequest(report::ReportJob& job, const ReportRequest& request)
{
    job.setWindowState(2);
    job.setReportFileName(request.reportFile);
    job.setSelectionFormula(request.selectionFormula);
    // QMap iterates in key order, so formulas, data files and sort fields are set in ascending
    // number order.
    for (auto it = request.formulas.begin(); it != request.formulas.end(); ++it)
        job.setFormula(it.key(), it.value());
    for (auto it = request.dataFiles.begin(); it != request.dataFiles.end(); ++it)
        job.setDataFile(it.key(), it.value());
    for (auto it = request.sortFields.begin(); it != request.sortFields.end(); ++it)
        job.setSortField(it.key(), it.value());
    // After setSubreportToChange names a subreport, its selection, data files and formulas go to
    // that subreport. Sort fields are set on the main report only.
    for (auto sub = request.subreports.begin(); sub != request.subreports.end(); ++sub) {
        job.setSubreportToChange(sub.key());
        job.setSelectionFormula(sub->selectionFormula);
        for (auto it = sub->dataFiles.begin(); it != sub->dataFiles.end(); ++it)
            job.setDataFile(it.key(), it.value());
        for (auto it = sub->formulas.begin(); it != sub->formulas.end(); ++it)
            job.setFormula(it.key(), it.value());
    }
    // The empty name switches the job back to the main report, so later settings from the caller
    // do not land on the last subreport.
    job.setSubreportToChange({});
}

void AddCompanyHeading(const Books& books, CompanyHeading form, ReportRequest& r)
{
    const CompanyLetterhead& c = books.company;
    auto set = [&](int index, const char* name, const QString& separator, const QString& value) {
        // The separator differs by form: form A gives "CompCity = 'X'", while forms B and C give
        // "CompCity= 'X'".
        r.formulas[index] = QLatin1String(name) + separator + u'\'' + value + u'\'';
    };
    switch (form) {
    case CompanyHeading::A: {
        const QString eq = QStringLiteral(" = ");
        set(0, "CompName", eq, c.name);
        set(1, "CompAdd1", eq, c.add1);
        set(2, "CompAdd2", eq, c.add2);
        set(3, "CompCity", eq, c.city);
        set(4, "CompPin", eq, c.pin);
        set(5, "CompPhone", eq, c.phone + u',' + c.phone2);
        break;
    }
    case CompanyHeading::B: {
        const QString eq = QStringLiteral("= ");
        set(1, "CompName", eq, c.name);
        set(2, "CompAdd1", eq, c.add1);
        set(3, "CompAdd2", eq, c.add2);
        set(4, "CompCity", eq, c.city);
        break;
    }
    case CompanyHeading::C: {
        const QString eq = QStringLiteral("= ");
        set(1, "CompName", eq, c.name);
        set(2, "CompAdd", eq, c.add1 + c.add2);
        set(4, "CompCity", eq, c.city);
        break;
    }
    }
}

ReportDateCheck CheckYearDates(const Books& books, const QDate& from, const QDate& to, const QString& orderTitle,
                               const QString& orderMessage)
{
    const QString out = QStringLiteral("Out of financial year."), title = QStringLiteral("Validation Message");
    if (!books.inYear(from))
        return {ReportDateCheck::From, out, title};
    // The to-date is checked on each side of the year. After the year's end, focus goes to To.
    // Before the year's start, focus goes to From, because the from-date, already inside the year,
    // then lies after it.
    if (to > books.yearTo)
        return {ReportDateCheck::To, out, title};
    if (to < books.yearFrom)
        return {ReportDateCheck::From, out, title};
    // The order check runs only when both dates are inside the year. A from-date one day after the
    // to-date gives the caller's orderMessage and orderTitle, with focus on From.
    if (from > to)
        return {ReportDateCheck::From, orderMessage, orderTitle};
    return {};
}

ReportDateCheck CheckStartBeforeEnd(const QDate& start, const QDate& end)
{
    // Equal dates pass; only a start strictly after the end fails.
    if (start > end)
        return {ReportDateCheck::From, QStringLiteral("Start Date can not be greater than End Date"),
                QStringLiteral("Validation Message")};
    return {};
}
