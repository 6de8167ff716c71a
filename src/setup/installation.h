#pragma once
// Makes installations: the program folder with every database file, the definition rows that the
// suite's other programs would have made, companies with their files and financial years with
// their year files. The palmor-setup tool and the tests' fixture both build on it.

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace setup {

// The database files of an installation, one schema each.
enum class FileKind { System, Startup, DocDef, Work, Masters, Settings, Users, Fourth, Year };

// File names inside the program folder.
QString systemFile();               // VTSYSDB.MDB
QString startupFile();              // Settings.mdb
QString docDefFile();               // VTDATSet1.mdb
QString workFile();                 // DataWork.mdb
QString mastersFile(int newId);     // M<n>.sdb
QString settingsFile(int newId);    // X<n>.sdb
QString usersFile(int newId);       // S<n>.sdb
QString fourthFile(int newId);      // F<n>.sdb
QString yearFile(int newId, const QDate& firstDay); // FY<nn><yyyy>.sdb, kept in OldMst.dbName

// The schema script of a kind of file and its version (PRAGMA user_version).
QString schemaScript(FileKind kind);
int schemaVersion(FileKind kind);

// Brings a file of an older schema version up to this program's, inside the caller's transaction:
// a year file of version 2 takes the steps of schema/year-from-2.sql, then every index and trigger of
// the year's schema that it lacks, as the schema writes them; every other kind of file is
// the same at version 3 and only takes the new number (which the caller writes). Set as the
// program's upgrade with db::setSchemaUpgrade.
bool upgradeDatabase(const db::Connection& file, int fromVersion, db::Error* error);

// Makes a new database file with its schema. Refuses a path that already exists.
bool createDatabase(const QString& path, FileKind kind, QString* error);

// The Indian financial year (1 April to 31 March) that holds the day.
std::pair<QDate, QDate> financialYearOf(const QDate& day);

// Company details as the company editor keeps them.
struct Company {
    QString name;
    QString shortName;
    QString address1, address2, city, zip, state, phone, fax, email, url;
    QString cstNo, sstNo, eccNo, exRegNo, exRange, exDivision, exCommissionerate;
};

// The company of a plain installation, named to be renamed in the company editor.
inline Company defaultCompany()
{
    Company c;
    c.name = QStringLiteral("My Company");
    return c;
}

struct Options {
    Company company = defaultCompany();
    QDate yearFrom, yearTo;       // invalid: the financial year of today
    QString superUserPassword;    // empty: a random one is made and handed back in Result
    QString editDeletePassword;   // the company's edit/delete password; empty: made at random
    bool demo = false;            // adds the demo firm's masters
    // With demo: two more companies of the same firm whose settings show what the first one's
    // leave off (the automatic production documents, the other stock controls).
    bool demoShowcase = false;
    bool copyTemplates = true;    // copies the report templates built into the program
};

// A company an installation was made with, and the file of its first year.
struct CompanyMade {
    int newId = 0;
    QString name;
    QString yearFile;             // OldMst.dbName
};

struct Result {
    QString folder;               // absolute path of the installation
    int newId = 0;                // the company made
    int oldId = 0;                // its first financial year
    QString yearFile;             // OldMst.dbName of that year
    QList<CompanyMade> companies; // every company made, that one first (the demo makes three)
    QString generatedPassword;    // the super user's password when it was made here, else empty
    QString generatedEditDeletePassword; // the edit/delete password when it was made here
};

// Whether the folder already holds (part of) an installation: any of the shared files, or a
// company or year file.
bool holdsInstallation(const QString& dir);

// Makes a complete installation in dir (made when missing): every file, the definition rows, one
// company with its first financial year, the super user's password (stored only as a salted
// hash) and the report templates. Refuses a folder that holds an installation; on failure removes
// what it made and leaves the folder as it was.
bool createInstallation(const QString& dir, const Options& options, QString* error, Result* result = nullptr);

// Adds a company to an installation: its masters, settings, users and fourth files with their
// definition rows, then its NewMst row. Returns the new NewId, 0 on failure.
int addCompany(const QString& dir, const Company& company, QString* error);

// Adds a financial year to a company: its year file, then its OldMst row. Returns the new OldId,
// 0 on failure.
int addYear(const QString& dir, int newId, const QDate& from, const QDate& to, QString* error);

// Sets the super user's password (one row of VTCompSettings, as a salted hash).
bool setSuperUserPassword(const QString& dir, const QString& plain, QString* error);

// Sets the login password of "su" (the super user; stored without its outer blanks, as the login
// reads it) or of a company's user: NAME as the login takes it, looked for in every company, or
// "N:NAME" for company N's alone. A name that several companies hold is refused. `done` names who
// got it.
bool setLoginPassword(const QString& dir, const QString& name, const QString& plain, QString* error,
                      QString* done = nullptr);

// Sets a company's edit/delete password (NewMst.NewRes2, as a salted hash; at most 15 characters,
// compared without its outer blanks).
bool setEditDeletePassword(const QString& dir, int newId, const QString& plain, QString* error);

// Report templates built into the program, and their copy into a folder. An existing file is
// never overwritten.
QStringList builtInTemplates();
bool copyTemplates(const QString& dir, QString* error);

} // namespace setup
