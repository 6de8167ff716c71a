#pragma once
// The demo firm: a small engineering works with its suppliers, customers, a job worker, product
// groups and products, written into a fresh company.

#include "setup/installation.h"

#include <QDate>
#include <QList>
#include <QString>

namespace setup {

// The demo firm's details for its company row.
Company demoCompany();

// Adds the demo firm's masters to company newId (its first year oldId) of the installation.
bool addDemoData(const QString& dir, int newId, int oldId, QString* error);

// What each company of the demo shows besides the first (which asks before issuing above the stock
// and writes no document by itself): its name after the firm's, its stock control (character 8 of
// NewMst.NewRes1) and its system settings (SysSet.Set1).
struct ShowcaseCompany {
    QString suffix;
    QChar stockControl;
    QString sysSet;
};
const QList<ShowcaseCompany>& showcaseCompanies();

// Adds the showcase companies, each the demo firm with its masters and documents in the year
// from..to and the edit/delete password given; each one made is appended to `made`.
bool addShowcaseCompanies(const QString& dir, const Company& firm, const QDate& from, const QDate& to,
                          const QString& editPassword, QString* error, QList<CompanyMade>* made = nullptr);

} // namespace setup
