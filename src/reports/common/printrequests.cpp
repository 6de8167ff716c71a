#include "reports/common/printrequests.h"

#include "core/globals.h"

namespace {

QString programFile(const QString& name)
{
    return gAppPath + u'\\' + name;
}

QString quoted(const QString& name, const QString& value)
{
    return name + QStringLiteral("= '") + value + u'\'';
}

// Formulas 1 to 5: the company's name and address.
void addCompanyAddress(ReportRequest& r)
{
    r.formulas[1] = quoted(QStringLiteral("CompName"), gCompName);
    r.formulas[2] = quoted(QStringLiteral("CompAdd1"), gCompAdd1);
    r.formulas[3] = quoted(QStringLiteral("CompAdd2"), gCompAdd2);
    r.formulas[4] = quoted(QStringLiteral("CompCity"), gCompCity);
    r.formulas[5] = quoted(QStringLiteral("CompPin"), gCompPin);
}

} // namespace

ReportRequest StockDocumentReport(int docId, qint64 spId, const QString& templateName, const QString& heading)
{
    ReportRequest r;
    r.reportFile = programFile(templateName);
    r.selectionFormula = QStringLiteral("{Sp.SPId} = ") + QString::number(spId) +
                         QStringLiteral(" and {SP.SPId} = {SPDet.SPId}");
    addCompanyAddress(r);
    r.formulas[6] = quoted(QStringLiteral("CompState"), gCompState);
    r.formulas[7] = QStringLiteral("CompPhone='") + gCompPhone + QStringLiteral(" / ") + gCompPhone2 + u'\'';
    r.formulas[8] = QStringLiteral("LST='") + gSstNo + u'\'';
    r.formulas[9] = QStringLiteral("CST='") + gCstNo + u'\'';
    // The amount in words is not worked out for stock documents.
    r.formulas[10] = QStringLiteral("RIW = '") + QStringLiteral(" only'");
    r.formulas[11] = QStringLiteral("RptHdng = '") + heading + u'\'';
    r.dataFiles[0] = strYearDb;
    r.dataFiles[1] = strYearDb;
    const int lastMasters = docId == 179 || docId == 180 ? 3 : 6;
    for (int i = 2; i <= lastMasters; ++i)
        r.dataFiles[i] = strMasterDb;
    return r;
}

QString StockReportCaption(int docId)
{
    switch (docId) {
    case 85:
        return QStringLiteral("Opening Stock");
    case 82:
        return QStringLiteral("Shortage Of Stock");
    case 83:
        return QStringLiteral("Excess Of Stock");
    default:
        return {};
    }
}

bool StockReport(int docId, qint64 sf1Id, ReportRequest& r)
{
    r = {};
    switch (docId) {
    case 85:
        r.reportFile = programFile(QStringLiteral("RptOpStk.rpt"));
        r.selectionFormula = QStringLiteral("{OpStk.DocId} = 85");
        break;
    case 82:
    case 83:
        r.reportFile = programFile(QStringLiteral("RptShortStk.rpt"));
        r.selectionFormula = QStringLiteral("{SF1.SF1Id} = ") + QString::number(sf1Id);
        break;
    default:
        return false;
    }
    addCompanyAddress(r);
    if (docId == 82)
        r.formulas[6] = QStringLiteral("RptHdng='Shortage Of Stock'");
    else if (docId == 83)
        r.formulas[6] = QStringLiteral("RptHdng='Excess Of Stock'");
    if (docId == 85) {
        r.dataFiles[0] = strMasterDb;
        r.dataFiles[1] = strYearDb;
        r.dataFiles[2] = strMasterDb;
    } else {
        r.dataFiles[0] = strYearDb;
        r.dataFiles[1] = strYearDb;
        r.dataFiles[2] = strMasterDb;
        r.dataFiles[3] = strMasterDb;
    }
    return true;
}

ReportRequest ProductListReport(int newId)
{
    ReportRequest r;
    r.reportFile = programFile(QStringLiteral("RptPrdMst.rpt"));
    const QString company = QString::number(newId);
    r.selectionFormula = QStringLiteral("{PrdGrpMn.NewId} = ") + company + QStringLiteral(" And {PrdGrpMst.NewId} = ") +
                         company + QStringLiteral(" And {PrdMst.NewId} = ") + company;
    r.formulas[1] = quoted(QStringLiteral("CompName"), gCompName);
    r.formulas[2] = quoted(QStringLiteral("Address"), gCompAdd1 + QStringLiteral(", ") + gCompAdd2);
    r.formulas[4] = quoted(QStringLiteral("City"), gCompCity + QStringLiteral(" - ") + gCompPin);
    for (int i = 0; i <= 2; ++i)
        r.dataFiles[i] = strMasterDb;
    return r;
}

ReportRequest UnitListReport()
{
    ReportRequest r;
    r.reportFile = programFile(QStringLiteral("RptUnitMst.rpt"));
    addCompanyAddress(r);
    r.dataFiles[0] = strMasterDb;
    return r;
}

ReportRequest UserListReport(int newId)
{
    ReportRequest r;
    r.reportFile = programFile(QStringLiteral("RptTermMst.rpt"));
    addCompanyAddress(r);
    r.dataFiles[0] = strMasterDb;
    // The users live in the company's users file; only this company's are listed, as on the screen.
    r.dataFiles[1] = strSecureDb;
    r.selectionFormula = QStringLiteral("{UserMst.NewID} = ") + QString::number(newId);
    return r;
}
