#pragma once
// The source of a merge: another installation's folder, one company and one year of it. Its files
// are outside input (another program folder, possibly damaged or hostile), so each is opened
// read-only through the checked open and a file named in its rows must lie inside its folder.

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace merge {

// The system file of an installation folder, and whether the folder holds one.
QString SourceSystemFile(const QString& folder);
bool HoldsSystemFile(const QString& folder);

// Opens a file of the source read-only, checked first; on refusal `message` names the file and
// what is wrong, and nothing has been written to it.
db::Connection OpenSourceFile(const QString& path, QString* message);

// A source file read whole, as a run reads it before it writes anything: every page of every table
// and index, and every index matched against its table (an index whose entries disagree with their
// rows would find a document's lines short). The refusal, naming the file; nullopt when it reads
// well or is not open. The read runs on a thread of its own over `cn`, which nothing else may use
// until it returns; `working` is called on the caller's thread about 25 times a second meanwhile.
std::optional<QString> SourceFileDamage(const db::Connection& cn, const QString& path,
                                        const std::function<void()>& working = {});

// A company of the source system file with its years, as the picker lists them.
struct SourceYear {
    int oldId = 0;
    QDate from, to;
};
struct SourceCompany {
    int newId = 0;
    QString name;
    QList<SourceYear> years; // by first day
};
// Every company by name, each with its years; nullopt with `error` set when the file fails.
std::optional<QList<SourceCompany>> ListSourceCompanies(const db::Connection& system, db::Error* error);

// The source's companies other than `exceptNewId`, in the file's order, without their years.
std::optional<QList<SourceCompany>> OtherSourceCompanies(const db::Connection& system, int exceptNewId, db::Error* error);

// The node texts of the picker: "From   dd/MMM/yyyy  To  dd/MMM/yyyy".
QString YearNodeText(const QDate& from, const QDate& to);

// One pick: the folder, company and year, the two source connections, and the label shown.
struct Source {
    QString folder;          // strAppPath
    QString masterFile;      // strSrcMasterDb
    int newId = 0;           // intSrcNewId
    int oldId = 0;           // intSrcOldId
    db::Connection system;   // cnSrcSys
    db::Connection masters;  // cnSrcMaster
    QString companyName;
    QDate yearFrom, yearTo;
    // lblCompName: name, two blanks, a line feed, " (From dd-MMM-yyyy  To dd-MMM-yyyy)".
    QString label() const;
};

// Opens the picked company's masters file and the system file of the folder and reads the name
// and the year's dates. On failure `message` says what is wrong (naming the file) and nullopt
// comes back.
std::optional<Source> OpenSource(const QString& folder, int newId, int oldId, QString* message);

// The source year's database file: OldMst.dbName of the year, which must be a plain file name of
// a file inside the source folder. Empty with `message` set otherwise.
QString SourceYearFile(const Source& source, QString* message);

// "dd-MMM-yyyy" with English month names, as the log and the label write dates.
QString LogDate(const QDate& date);

} // namespace merge
