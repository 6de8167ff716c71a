/*
 * Reads and saves a company's details in the system file's NewMst row, and reads its edit-delete
 * password. CompanyDetailColumns is the one list both ReadCompanyDetails and SaveCompanyDetails
 * walk, so a column added there is read and written alike. ReadCompanyDetails records the row as
 * read; SaveCompanyDetails needs the caller's transaction, refuses a company that is not there,
 * and compares that record with CheckRowAsRead before it writes.
 */
#include "core/company.h"

#include "core/messages.h"
#include "core/queries.h"

const QStringList& CompanyDetailColumns()
{
    // A function-local static, built once on the first call and shared by every later one.
    static const QStringList columns = {
        QStringLiteral("NewName"),   QStringLiteral("NewSName"),  QStringLiteral("NewAdd1"),  QStringLiteral("NewAdd2"),
        QStringLiteral("NewCity"),   QStringLiteral("NewZip"),    QStringLiteral("NewState"), QStringLiteral("NewPhone"),
        QStringLiteral("NewFax"),    QStringLiteral("NewEmail"),  QStringLiteral("NewURL"),   QStringLiteral("NewROAdd1"),
        QStringLiteral("NewROAdd2"), QStringLiteral("NewROCity"), QStringLiteral("NewROZip"), QStringLiteral("CSTNo"),
        QStringLiteral("SSTNo"),     QStringLiteral("EccNo"),     QStringLiteral("ExRegNo"),  QStringLiteral("ExRange"),
        QStringLiteral("ExDiv"),     QStringLiteral("ExComm"),
    };
    return columns;
}

CompanyDetails ReadCompanyDetails(const db::Connection& cnSystem, int companyId)
{
    CompanyDetails d;
    d.companyId = companyId;
    // The row as read is taken before the values; a company with no row gives empty values with
    // its id still set.
    d.asRead = ReadRowAsRead(cnSystem, QStringLiteral("NewMst"), QStringLiteral("NewId"), companyId);
    if (const auto row = cnSystem.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {companyId}))
        for (const QString& c : CompanyDetailColumns())
            d.values.insert(c, row->text(c));
    return d;
}

void ReportCompanyDetailsError(const db::Error& e)
{
    ShowMessage(QStringLiteral("The company details could not be saved.\n") + e.description, MsgCritical);
}

SaveResult SaveCompanyDetails(const db::Connection& cnSystem, const CompanyDetails& details)
{
    if (!InTransaction(cnSystem))
        return NoTransaction(QStringLiteral("(Saving company details) "));
    // The first company comes from the set-up program; without a selected company there is no
    // row to write, and saying "Record Saved" would be false.
    db::Error e;
    const bool exists = details.companyId > 0
        && cnSystem.one(QStringLiteral("SELECT NewId FROM NewMst WHERE NewId = ?"), {details.companyId}, &e);
    if (e) {
        ReportCompanyDetailsError(e);
        return SaveResult::failed(e);
    }
    if (!exists) {
        ShowMessage(QStringLiteral("No company is selected, so the details cannot be saved. "
                                   "Select a company first; new companies are made by the set-up program."),
                    MsgExclamation);
        return SaveResult::refused();
    }
    const SaveResult same = CheckRowAsRead(cnSystem, details.asRead, QStringLiteral("(Saving company details) "));
    if (!same.saved())
        return same;
    QStringList sets;
    db::Params values;
    // Only columns present in `values` are set, so an absent key keeps its stored value; with none
    // at all the save returns Saved without writing.
    for (const QString& c : CompanyDetailColumns()) {
        if (!details.values.contains(c))
            continue;
        sets << c + QStringLiteral(" = ?");
        values << details.values.value(c);
    }
    if (sets.isEmpty())
        return {};
    // The id goes last to fill the WHERE placeholder after the SET values.
    values << details.companyId;
    cnSystem.exec(QStringLiteral("UPDATE NewMst SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NewId = ?"),
                  values, &e);
    if (e) {
        ReportCompanyDetailsError(e);
        return SaveResult::failed(e);
    }
    return {};
}

QString ReadEditDeletePassword(const db::Connection& cnSystem, int companyId, bool* failed)
{
    // The value comes back trimmed; `failed` reports a read that failed.
    return GetValue(cnSystem, QStringLiteral("SELECT NewRes2 FROM NewMst WHERE NewId = ?"), {companyId}, failed)
        .toString()
        .trimmed();
}
