#pragma once
// The company's details (its NewMst row in the system file), as Company Information edits them.

#include "core/saves.h"

#include <QHash>
#include <QStringList>

struct CompanyDetails {
    int companyId = 0;
    QHash<QString, QString> values; // by column (NewName, NewSName, NewAdd1 ...)
    RowAsRead asRead;
};

// The columns the details window edits, in screen order.
const QStringList& CompanyDetailColumns();

// The company's row; an empty record (no values) when there is none.
CompanyDetails ReadCompanyDetails(const db::Connection& cnSystem, int companyId);

// Writes the edited columns when the row is as it was read. Refused (with its message) when no
// company is selected or its row is gone; RowChanged when another user saved it since.
SaveResult SaveCompanyDetails(const db::Connection& cnSystem, const CompanyDetails& details);

// The company's edit/delete password as stored (NewMst.NewRes2, a salted hash), trimmed. A read
// that fails is reported in a critical box and sets `failed`.
QString ReadEditDeletePassword(const db::Connection& cnSystem, int companyId, bool* failed);

// The message for a database failure of the save.
void ReportCompanyDetailsError(const db::Error& e);
