/*
 * Opens one company of an existing installation folder as a Books value, and builds the demo
 * showcase installation that tests open it from. companyBooks reads the company's row and its
 * earliest year from the system database. It then opens every shared and per-company database file
 * as its own connection, and fills the year dates, the file paths and the firm's address.
 * makeDemoShowcase only fixes the setup options and leaves the building to the setup library.
 */
#include "support/companybooks.h"

#include "setup/demo.h"
#include "setup/installation.h"

#include <QDir>

namespace testsupport {

Books companyBooks(const QString& dir, int newId, QString* error)
{
    const QDir d(dir);
    Books b;
    // Only the first failure is recorded, so the message names the first file that would not open;
    // `error` is dereferenced unchecked and must point to a string.
    auto open = [&](const QString& name) {
        db::Error e;
        db::Connection c = db::Connection::openExisting(d.filePath(name), &e);
        if (!c.isOpen() && error->isEmpty())
            *error = name + QStringLiteral(": ") + e.description;
        return c;
    };
    b.system = open(setup::systemFile());
    // Ordered by start date so that the row taken is the company's earliest year.
    const auto year = b.system.one(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, dbName FROM OldMst WHERE NewId = ? "
                                                  "ORDER BY OldFrDt"),
                                   {newId});
    const auto firm = b.system.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {newId});
    // An early return leaves newId, the dates and every later connection unset, and replaces any
    // message from opening the system file.
    if (!year || !firm) {
        *error = QStringLiteral("Company %1 has no year.").arg(newId);
        return b;
    }
    b.newId = newId;
    b.oldId = int(year->toInt(QStringLiteral("OldId")));
    b.yearFrom = QDate::fromString(year->text(QStringLiteral("OldFrDt")), Qt::ISODate);
    b.yearTo = QDate::fromString(year->text(QStringLiteral("OldToDt")), Qt::ISODate);
    b.userId = -1;
    // Today is the year's last day, not the real date, so date checks are the same on every run.
    b.today = b.yearTo;
    b.engnDat = QStringLiteral("FY042003.MDB");
    b.appPath = dir;
    b.year = open(year->text(QStringLiteral("dbName")));
    b.masters = open(setup::mastersFile(newId));
    b.docDef = open(setup::docDefFile());
    b.settings = open(setup::settingsFile(newId));
    b.secure = open(setup::usersFile(newId));
    b.fourth = open(setup::fourthFile(newId));
    b.work = open(setup::workFile());
    b.workFile = d.filePath(setup::workFile());
    b.yearFile = d.filePath(year->text(QStringLiteral("dbName")));
    b.masterFile = d.filePath(setup::mastersFile(newId));
    b.secureFile = d.filePath(setup::usersFile(newId));
    // Reads a column of the firm row as text by its Latin-1 name.
    auto t = [&](const char* c) { return firm->text(QString::fromLatin1(c)); };
    // The two empty strings fill the two places between the phone and the CST number.
    b.company = {t("NewName"), t("NewAdd1"), t("NewAdd2"), t("NewCity"), t("NewZip"), t("NewState"), t("NewPhone"),
                 QString(), QString(), t("CSTNo"), t("SSTNo")};
    return b;
}

// Fixed options: the super user's password is "super", and the year runs from 1 April 2024 to 31
// March 2025.
bool makeDemoShowcase(const QString& folder, QString* error, setup::Result* made)
{
    setup::Options o;
    o.demo = true;
    o.demoShowcase = true;
    o.company = setup::demoCompany();
    o.superUserPassword = QStringLiteral("super");
    o.yearFrom = QDate(2024, 4, 1);
    o.yearTo = QDate(2025, 3, 31);
    return setup::createInstallation(folder, o, error, made);
}

} // namespace testsupport
