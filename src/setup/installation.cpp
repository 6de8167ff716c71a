/*
 * Builds and edits an installation's SQLite database files. Each file is made from a schema script
 * compiled into the program's resources, is stamped with the application id, and gets its first
 * rows inside one transaction. The system file's NewMst and OldMst rows register the companies and
 * their years. createInstallation checks every argument, then builds the whole installation
 * through buildInstallation in a hidden folder beside the target and renames that folder into
 * place. addCompany and addYear make their files first and insert their system row last, both
 * inside one transaction on the system file, and a Made object deletes the new files if any later
 * step fails. The password setters store salted hashes in the system file or in a company's users
 * file.
 */
#include "setup/installation.h"

#include "platform/db/connection.h"
#include "platform/db/filecheck.h"
#include "platform/db/password.h"
#include "platform/db/rowwriter.h"
#include "setup/definitions.h"
#include "setup/demo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace setup {

namespace {

// Leaves the text alone when the caller passed no error pointer, so every caller can report
// through it without a null check.
void fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Maps each kind to its compiled-in schema script. A value outside the switch yields an empty
// name, which schemaScript then reads as an empty script.
QString resourceName(FileKind kind)
{
    switch (kind) {
    case FileKind::System: return QStringLiteral(":/setup/schema/system.sql");
    case FileKind::Startup: return QStringLiteral(":/setup/schema/startup.sql");
    case FileKind::DocDef: return QStringLiteral(":/setup/schema/docdef.sql");
    case FileKind::Work: return QStringLiteral(":/setup/schema/work.sql");
    case FileKind::Masters: return QStringLiteral(":/setup/schema/masters.sql");
    case FileKind::Settings: return QStringLiteral(":/setup/schema/settings.sql");
    case FileKind::Users: return QStringLiteral(":/setup/schema/users.sql");
    case FileKind::Fourth: return QStringLiteral(":/setup/schema/fourth.sql");
    case FileKind::Year: return QStringLiteral(":/setup/schema/year.sql");
    }
    return {};
}

// SQLite may leave -wal, -shm and -journal files beside a database, so each of them goes too. A
// companion that is not there is simply not removed.
void removeDatabaseFile(const QString& path)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Files made so far by one call; removed again unless the call succeeds.
class Made {
public:
    void add(const QString& path) { m_paths << path; }
    void keep() { m_paths.clear(); }
    // Runs on every early return of the function that owns it, so each path added since is deleted
    // unless keep() emptied the list after the last step succeeded.
    ~Made()
    {
        for (const QString& p : m_paths)
            removeDatabaseFile(p);
    }

private:
    QStringList m_paths;
};

// Uses openExisting, which expects the file to be there already. It turns the db error into the
// caller's text, and callers test the returned connection with isOpen.
db::Connection openExisting(const QString& path, QString* error)
{
    db::Error e;
    db::Connection c = db::Connection::openExisting(path, &e);
    if (!c.isOpen())
        fail(error, QStringLiteral("Cannot open %1: %2").arg(path, e.description));
    return c;
}

// Makes a file with its schema and lets fill() write its rows in one transaction.
template <class Fill>
bool makeFile(const QString& path, FileKind kind, Made& made, QString* error, Fill fill)
{
    // createDatabase refuses an existing path, so the file here is always new and its removal on
    // failure never touches an older file.
    if (!createDatabase(path, kind, error))
        return false;
    // Registered before the file is opened, so a failure to open, begin, fill or commit still
    // removes the new file.
    made.add(path);
    db::Connection c = openExisting(path, error);
    if (!c.isOpen())
        return false;
    // Every row that fill writes goes into this one transaction. A failing fill returns before the
    // commit, and made then deletes the file as a whole.
    db::Transaction t(c);
    if (!t.active()) {
        fail(error, t.error().description);
        return false;
    }
    // fill reports its own error through the error pointer it captured; makeFile only passes on
    // the false.
    if (!fill(c))
        return false;
    if (!t.commit()) {
        fail(error, t.error().description);
        return false;
    }
    return true;
}

// A company's files whose number NewMst does not hold are what an interrupted addCompany left:
// nothing refers to them, and the caller holds the system file's write lock.
void removeLeftovers(const QDir& d, const QStringList& names)
{
    // Only plain files are removed, each together with its journal companions.
    for (const QString& n : names)
        if (QFileInfo(d.filePath(n)).isFile())
            removeDatabaseFile(d.filePath(n));
}

QString checkCompanyName(const Company& company)
{
    // A name made only of blanks counts as empty.
    if (company.name.trimmed().isEmpty())
        return QStringLiteral("The company needs a name.");
    return {};
}

QString checkEditDeletePassword(const QString& plain)
{
    const QString trimmed = plain.trimmed();
    // The length is counted after trimming. "  abc  " becomes "abc" with 3 characters and is
    // accepted, while 16 characters without the outer blanks are refused.
    if (trimmed.isEmpty() || trimmed.size() > 15)
        return QStringLiteral("The edit/delete password must have 1 to 15 characters.");
    return {};
}

// The temporary folder beside `target` in which this process builds a new installation.
QString buildFolderFor(const QString& target)
{
    const QFileInfo t(target);
    // Puts a hidden folder in the target's parent, named after the target and ending in this
    // process's id. The leading dot hides it, and the pid keeps two runs on the same target apart.
    return QDir(t.absolutePath()).filePath(QStringLiteral(".%1.palmor-setup-%2").arg(t.fileName()).arg(::getpid()));
}

// Build folders of earlier runs that were killed: their process is gone.
void removeStaleBuildFolders(const QString& target)
{
    const QFileInfo t(target);
    const QString prefix = QStringLiteral(".%1.palmor-setup-").arg(t.fileName());
    const QDir parent(t.absolutePath());
    // The pid is read back from the part of the name after the prefix. Names whose tail is not a
    // positive number, and this process's own folder, are skipped.
    for (const QString& name : parent.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 only tests whether the process exists. Only ESRCH (no such process) removes the
        // folder; a process that exists under another user gives EPERM and keeps its folder.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(parent.filePath(name)).removeRecursively();
    }
}

const QStringList& sharedFiles()
{
    // A function-local static, built once on first use. DataWorkBlank.mdb has no name function, so
    // buildInstallation writes the same literal.
    static const QStringList files = {systemFile(), startupFile(), docDefFile(), workFile(),
                                      QStringLiteral("DataWorkBlank.mdb")};
    return files;
}

} // namespace

QString systemFile() { return QStringLiteral("VTSYSDB.MDB"); }
QString startupFile() { return QStringLiteral("Settings.mdb"); }
QString docDefFile() { return QStringLiteral("VTDATSet1.mdb"); }
QString workFile() { return QStringLiteral("DataWork.mdb"); }
QString mastersFile(int newId) { return QStringLiteral("M%1.sdb").arg(newId); }
QString settingsFile(int newId) { return QStringLiteral("X%1.sdb").arg(newId); }
QString usersFile(int newId) { return QStringLiteral("S%1.sdb").arg(newId); }
QString fourthFile(int newId) { return QStringLiteral("F%1.sdb").arg(newId); }

QString yearFile(int newId, const QDate& firstDay)
{
    // The company number is padded to at least two digits and the year to four. Company 3 gives
    // "03", company 123 gives "123", and only the calendar year of the first day enters the name.
    return QStringLiteral("FY%1%2.sdb").arg(newId, 2, 10, QLatin1Char('0')).arg(firstDay.year(), 4, 10, QLatin1Char('0'));
}

QString schemaScript(FileKind kind)
{
    QFile f(resourceName(kind));
    // A missing resource yields an empty script, which createDatabase reports as a schema missing
    // from the program.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

int schemaVersion(FileKind kind)
{
    static const QRegularExpression re(QStringLiteral("PRAGMA\\s+user_version\\s*=\\s*(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(schemaScript(kind));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

namespace {

// The indexes and triggers a new file of the kind has and `file` lacks, made as the kind's schema
// writes them: an upgrade's script changes the tables and their rows, and the schema stays the one
// place that defines the rest.
bool addMissingIndexesAndTriggers(const db::Connection& file, FileKind kind, db::Error* error)
{
    // A fresh in-memory database that runs the whole schema serves as the model of what a new file
    // holds; nothing of it reaches `file`.
    const db::Connection model = db::Connection::open(QStringLiteral(":memory:"), error);
    if (!model.isOpen() || !model.execScript(schemaScript(kind), error))
        return false;
    // Indexes first: in the order the schema makes them, before the triggers that write through them.
    const QList<db::Row> wanted = model.all(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type IN ('index', 'trigger') "
                                                           "AND sql IS NOT NULL ORDER BY type, rowid"),
                                            {}, error);
    // With a null error pointer, a failed query cannot be told apart from an empty list here.
    if (error && *error)
        return false;
    for (const db::Row& object : wanted) {
        // Presence is checked by name alone, so an existing object of the same name keeps its
        // current SQL.
        const bool present = file.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = ?"),
                                         {object.text(QStringLiteral("name"))}, error)
                                 .toInt()
                             > 0;
        // A negative row count from exec is taken as failure of the CREATE statement.
        if ((error && *error) || (!present && file.exec(object.text(QStringLiteral("sql")), db::Params{}, error) < 0))
            return false;
    }
    return true;
}

} // namespace

bool upgradeDatabase(const db::Connection& file, int fromVersion, db::Error* error)
{
    // Only files below version 3 need work. Of those, a file with the table SF2 is treated as a
    // year file; any other file returns true and only gets the new version number, which the
    // caller writes.
    if (fromVersion >= 3)
        return true;
    const bool year = file.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'SF2'"),
                                  db::Params{}, error)
                          .toInt()
                      > 0;
    if (error && *error)
        return false;
    if (!year)
        return true;
    // The upgrade steps are a compiled-in resource like the schemas; if that resource is absent,
    // nothing is changed.
    QFile f(QStringLiteral(":/setup/schema/year-from-2.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {-1, QStringLiteral("the steps of the upgrade are missing from the program")};
        return false;
    }
    // The script changes the tables first, so the missing indexes and triggers are then created on
    // the new tables. The && skips them when the script fails.
    return file.execScript(QString::fromUtf8(f.readAll()), error) && addMissingIndexesAndTriggers(file, FileKind::Year, error);
}

bool createDatabase(const QString& path, FileKind kind, QString* error)
{
    // Checked before anything is opened, so an existing file is never opened here and never
    // deleted by the cleanup at the end.
    if (QFileInfo::exists(path)) {
        fail(error, QStringLiteral("%1 already exists; it is left untouched.").arg(path));
        return false;
    }
    const QString script = schemaScript(kind);
    if (script.isEmpty()) {
        fail(error, QStringLiteral("The schema of %1 is missing from the program.").arg(QFileInfo(path).fileName()));
        return false;
    }
    bool ok = false;
    {
        // The connection lives in its own block so that it is closed before a failed file is
        // removed.
        db::Error e;
        db::Connection c = db::Connection::open(path, &e);
        if (!c.isOpen()) {
            fail(error, QStringLiteral("Cannot make %1: %2").arg(path, e.description));
        } else if (!c.execScript(script, &e)) {
            fail(error, QStringLiteral("Cannot make the tables of %1: %2").arg(path, e.description));
        } else if (c.exec(QStringLiteral("PRAGMA application_id = %1").arg(db::kApplicationId), db::Params{}, &e) < 0) {
            fail(error, QStringLiteral("Cannot mark %1 as this program's file: %2").arg(path, e.description));
        } else {
            ok = true;
        }
    }
    // Any failed step removes the partial file together with its companions.
    if (!ok)
        removeDatabaseFile(path);
    return ok;
}

std::pair<QDate, QDate> financialYearOf(const QDate& day)
{
    // A day in January to March belongs to the year that began on 1 April of the calendar year
    // before. A day from April onward belongs to the year that begins on 1 April of its own year.
    const int startYear = day.month() >= 4 ? day.year() : day.year() - 1;
    return {QDate(startYear, 4, 1), QDate(startYear + 1, 3, 31)};
}

bool holdsInstallation(const QString& dir)
{
    const QDir d(dir);
    if (!d.exists())
        return false;
    // Matches the company and year files in any case, such as M12.SDB, x3.sdb or FY032024.sdb. The
    // shared names are compared in upper case for the same reason.
    static const QRegularExpression companyOrYear(QStringLiteral("^([MXSF]\\d+|FY\\d+)\\.SDB$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QSet<QString> shared;
    for (const QString& f : sharedFiles())
        shared << f.toUpper();
    // Hidden and system entries are listed too, so a hidden leftover file also counts as an
    // installation.
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries)
        if (shared.contains(name.toUpper()) || companyOrYear.match(name).hasMatch())
            return true;
    return false;
}

bool setSuperUserPassword(const QString& dir, const QString& plain, QString* error)
{
    // Only empty text is refused; outer blanks are kept here, and setLoginPassword trims them for
    // su.
    if (plain.isEmpty()) {
        fail(error, QStringLiteral("The super user's password may not be empty."));
        return false;
    }
    db::Connection c = openExisting(QDir(dir).filePath(systemFile()), error);
    if (!c.isOpen())
        return false;
    db::Transaction t(c);
    if (!t.active()) {
        fail(error, t.error().description);
        return false;
    }
    db::Error e;
    // Deleting every row and then inserting one leaves exactly one row, holding the new hash. The
    // insert runs only if the delete raised no error.
    c.exec(QStringLiteral("DELETE FROM VTCompSettings"), db::Params{}, &e);
    if (!e)
        c.exec(QStringLiteral("INSERT INTO VTCompSettings (usPass) VALUES (?)"), {db::password::hash(plain)}, &e);
    if (e || !t.commit()) {
        // Reports the statement's error if there was one, otherwise the commit's error.
        fail(error, e ? e.description : t.error().description);
        return false;
    }
    return true;
}

bool setLoginPassword(const QString& dir, const QString& name, const QString& plain, QString* error, QString* done)
{
    // Matched exactly and case-sensitively; "SU" goes on to the search among the company users.
    if (name == QLatin1String("su")) {
        if (!setSuperUserPassword(dir, plain.trimmed(), error))
            return false;
        if (done)
            *done = QStringLiteral("the super user (su)");
        return true;
    }
    // A user's login compares the text as typed, so it is stored as typed.
    if (plain.trimmed().isEmpty()) {
        fail(error, QStringLiteral("The password may not be empty."));
        return false;
    }
    db::Connection sys = openExisting(QDir(dir).filePath(systemFile()), error);
    if (!sys.isOpen())
        return false;
    QString user = name;
    int onlyCompany = 0;
    // "2:clerk" gives company 2 and user "clerk". "0:clerk" gives 0, which searches every company.
    // A name with a colon but without leading digits is searched as typed.
    static const QRegularExpression qualified(QStringLiteral("^(\\d+):(.+)$"));
    if (const auto m = qualified.match(name); m.hasMatch()) {
        onlyCompany = m.captured(1).toInt();
        user = m.captured(2);
    }
    db::Error e;
    const QList<db::Row> companies =
        sys.all(QStringLiteral("SELECT NewId FROM NewMst WHERE ? = 0 OR NewId = ? ORDER BY NewId"), {onlyCompany, onlyCompany}, &e);
    if (e) {
        fail(error, e.description);
        return false;
    }
    struct Found {
        int newId;
        qint64 userId;
    };
    QList<Found> found;
    for (const db::Row& c : companies) {
        const int newId = int(c.toInt(QStringLiteral("NewId")));
        const QString path = QDir(dir).filePath(usersFile(newId));
        // A company whose users file is missing holds no users and is skipped rather than failing.
        if (!QFileInfo::exists(path))
            continue;
        db::Connection users = openExisting(path, error);
        if (!users.isOpen())
            return false;
        // the column ignores case, the login does not
        for (const db::Row& u : users.all(QStringLiteral("SELECT UserId, UserName FROM UserMst WHERE NewId = ? AND UserName = ?"),
                                          {newId, user}, &e))
            if (u.text(QStringLiteral("UserName")) == user)
                found.append({newId, u.toInt(QStringLiteral("UserId"))});
        if (e) {
            fail(error, e.description);
            return false;
        }
    }
    if (found.isEmpty()) {
        fail(error, onlyCompany ? QStringLiteral("Company %1 has no user %2.").arg(onlyCompany).arg(user)
                                : QStringLiteral("There is no user %1 (names are case sensitive; the super user is su).").arg(user));
        return false;
    }
    // A name found in several companies is refused. If companies 1 and 3 both have "clerk", the
    // message asks for "1:clerk" or "3:clerk".
    if (found.size() > 1) {
        QStringList ids;
        for (const Found& f : found)
            ids << QString::number(f.newId);
        fail(error, QStringLiteral("Companies %1 each have a user %2: name one as N:%2.").arg(ids.join(QStringLiteral(", ")), user));
        return false;
    }
    // Reopens the single users file that holds the match, since each connection of the search loop
    // ended with its iteration.
    db::Connection users = openExisting(QDir(dir).filePath(usersFile(found[0].newId)), error);
    if (!users.isOpen())
        return false;
    // The hash is of the text as typed, not trimmed. Filtering by both UserId and NewId targets
    // the one row found.
    const qint64 n = users.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ? AND NewId = ?"),
                                {db::password::hash(plain), found[0].userId, found[0].newId}, &e);
    // Anything other than one changed row means the user vanished between the search and the
    // update.
    if (e || n != 1) {
        fail(error, e ? e.description : QStringLiteral("The user %1 was not found again.").arg(user));
        return false;
    }
    if (done)
        *done = QStringLiteral("user %1 of company %2").arg(user).arg(found[0].newId);
    return true;
}

bool setEditDeletePassword(const QString& dir, int newId, const QString& plain, QString* error)
{
    // The trimmed text is what gets hashed, so a later comparison without the outer blanks
    // matches.
    const QString trimmed = plain.trimmed();
    if (const QString e = checkEditDeletePassword(plain); !e.isEmpty()) {
        fail(error, e);
        return false;
    }
    db::Connection c = openExisting(QDir(dir).filePath(systemFile()), error);
    if (!c.isOpen())
        return false;
    db::Error e;
    const qint64 n = c.exec(QStringLiteral("UPDATE NewMst SET NewRes2 = ? WHERE NewId = ?"),
                            {db::password::hash(trimmed), newId}, &e);
    // No error and no row changed means the company number does not exist.
    if (e || n != 1) {
        fail(error, e ? e.description : QStringLiteral("There is no company %1.").arg(newId));
        return false;
    }
    return true;
}

int addCompany(const QString& dir, const Company& company, QString* error)
{
    // Checked before any file is opened, so a bad name changes nothing.
    if (const QString e = checkCompanyName(company); !e.isEmpty()) {
        fail(error, e);
        return 0;
    }
    const QDir d(dir);
    db::Connection sys = openExisting(d.filePath(systemFile()), error);
    if (!sys.isOpen())
        return 0;
    // Opened because writeSettingsRows reads the definition rows from it for the company's
    // settings file.
    db::Connection docDef = openExisting(d.filePath(docDefFile()), error);
    if (!docDef.isOpen())
        return 0;
    // The key is taken and the NewMst row inserted inside this one transaction on the system file.
    db::Transaction t(sys);
    if (!t.active()) {
        fail(error, t.error().description);
        return 0;
    }
    db::Error e;
    const int newId = int(db::NextKey(sys, QStringLiteral("NewMst"), QStringLiteral("NewId"), &e));
    // A key below 1 is treated as a failure as well.
    if (e || newId < 1) {
        fail(error, e.description);
        return 0;
    }

    // The files first, then the row, committed last: a company row never names files that are not
    // there, and files without a row are invisible and replaced by the next add.
    removeLeftovers(d, {mastersFile(newId), settingsFile(newId), usersFile(newId), fourthFile(newId)});
    // Declared after the leftovers are gone, so it tracks only the files this call makes.
    Made made;
    if (!makeFile(d.filePath(mastersFile(newId)), FileKind::Masters, made, error,
                  [&](const db::Connection& c) { return writeMasterRows(c, newId, error); }))
        return 0;
    if (!makeFile(d.filePath(settingsFile(newId)), FileKind::Settings, made, error,
                  [&](const db::Connection& c) { return writeSettingsRows(c, docDef, newId, error); }))
        return 0;
    if (!makeFile(d.filePath(usersFile(newId)), FileKind::Users, made, error, [](const db::Connection&) { return true; }))
        return 0;
    if (!makeFile(d.filePath(fourthFile(newId)), FileKind::Fourth, made, error, [](const db::Connection&) { return true; }))
        return 0;

    // The registered-office columns repeat the company's own address, and NewRes1 gets the default
    // options. NewRes2 starts empty until setEditDeletePassword writes a hash into it.
    sys.exec(QStringLiteral("INSERT INTO NewMst (NewId, NewName, NewSName, NewAdd1, NewAdd2, NewCity, NewZip, NewState, "
                            "NewPhone, NewFax, NewEmail, NewURL, NewROAdd1, NewROAdd2, NewROCity, NewROZip, CSTNo, SSTNo, "
                            "EccNo, ExRegNo, ExRange, ExDiv, ExComm, NewRes1, NewRes2) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
             {newId, company.name, company.shortName, company.address1, company.address2, company.city, company.zip,
              company.state, company.phone, company.fax, company.email, company.url, company.address1,
              company.address2, company.city, company.zip, company.cstNo, company.sstNo, company.eccNo,
              company.exRegNo, company.exRange, company.exDivision, company.exCommissionerate,
              defaultOptionString()},
             &e);
    if (e) {
        fail(error, e.description);
        return 0;
    }
    if (!t.commit()) {
        fail(error, t.error().description);
        return 0;
    }
    // Only after the commit do the new files become permanent; every earlier return deletes them.
    made.keep();
    return newId;
}

int addYear(const QString& dir, int newId, const QDate& from, const QDate& to, QString* error)
{
    // from equal to to is accepted as a one-day year.
    if (!from.isValid() || !to.isValid() || to < from) {
        fail(error, QStringLiteral("The financial year needs a first day before its last day."));
        return 0;
    }
    const QDir d(dir);
    db::Connection sys = openExisting(d.filePath(systemFile()), error);
    if (!sys.isOpen())
        return 0;
    db::Transaction t(sys);
    if (!t.active()) {
        fail(error, t.error().description);
        return 0;
    }
    db::Error e;
    // one() gives no row both on an error and for an unknown company; e tells the two apart.
    if (!sys.one(QStringLiteral("SELECT NewId FROM NewMst WHERE NewId = ?"), {newId}, &e)) {
        fail(error, e ? e.description : QStringLiteral("There is no company %1.").arg(newId));
        return 0;
    }
    const int oldId = int(db::NextKey(sys, QStringLiteral("OldMst"), QStringLiteral("OldId"), &e));
    if (e || oldId < 1) {
        fail(error, e.description);
        return 0;
    }
    const QString name = yearFile(newId, from);
    // The file name depends only on the company and the calendar year of the first day. If a row
    // already names it, the file is not treated as a leftover, and createDatabase then refuses it
    // because it exists.
    const QVariant used = sys.scalar(QStringLiteral("SELECT COUNT(*) FROM OldMst WHERE dbName = ?"), {name}, &e);
    if (e) {
        fail(error, e.description);
        return 0;
    }
    // A year file no row names is what an interrupted addYear left.
    if (used.toInt() == 0)
        removeLeftovers(d, {name});
    Made made;
    if (!makeFile(d.filePath(name), FileKind::Year, made, error, [](const db::Connection&) { return true; }))
        return 0;
    // The dates are stored as ISO text.
    sys.exec(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, dbName) VALUES (?, ?, ?, ?, ?)"),
             {oldId, newId, from.toString(Qt::ISODate), to.toString(Qt::ISODate), name}, &e);
    if (e) {
        fail(error, e.description);
        return 0;
    }
    if (!t.commit()) {
        fail(error, t.error().description);
        return 0;
    }
    made.keep();
    return oldId;
}

QStringList builtInTemplates()
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/templates"), QDir::Files);
    // The resource iterator gives no defined order, so the names are sorted without regard to
    // case.
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool copyTemplates(const QString& dir, QString* error)
{
    const QDir d(dir);
    for (const QString& name : builtInTemplates()) {
        const QString target = d.filePath(name);
        // An existing file counts as done and does not stop the copy of the rest.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(QStringLiteral(":/templates/") + name, target)) {
            fail(error, QStringLiteral("Cannot copy the template %1 into %2.").arg(name, dir));
            return false;
        }
        // Copies out of the resources are read-only; the user may want to adjust a layout.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return true;
}

namespace {

// Every file of a new installation, made in `folder` (the build folder).
// `options` carries the year's dates.
bool buildInstallation(const QString& folder, const Options& options, const QString& password, const QString& editPassword,
                       QString* error, int* newId, int* oldId, QList<CompanyMade>* companies)
{
    const QDir d(folder);
    Made made; // the build folder goes as a whole on failure; this only keeps the steps independent
    // For files whose schema is all they need at first.
    auto none = [](const db::Connection&) { return true; };
    if (!makeFile(d.filePath(systemFile()), FileKind::System, made, error, none))
        return false;
    if (!makeFile(d.filePath(startupFile()), FileKind::Startup, made, error,
                  [&](const db::Connection& c) { return writeStartupRows(c, error); }))
        return false;
    if (!makeFile(d.filePath(docDefFile()), FileKind::DocDef, made, error,
                  [&](const db::Connection& c) { return writeDocDefRows(c, error); }))
        return false;
    if (!makeFile(d.filePath(workFile()), FileKind::Work, made, error, none))
        return false;
    // Made from the Work schema like DataWork.mdb, so it starts as an empty copy of the work file.
    if (!makeFile(d.filePath(QStringLiteral("DataWorkBlank.mdb")), FileKind::Work, made, error, none))
        return false;
    // Nothing of the shared files is deleted by made from here on; on failure the caller removes
    // the whole build folder.
    made.keep();
    // The order matters. The password needs the system file, addCompany needs the system and
    // definition files, the edit/delete password needs the new NewMst row, and addYear needs the
    // company.
    if (!setSuperUserPassword(folder, password, error))
        return false;
    *newId = addCompany(folder, options.company, error);
    if (*newId == 0)
        return false;
    if (!setEditDeletePassword(folder, *newId, editPassword, error))
        return false;
    *oldId = addYear(folder, *newId, options.yearFrom, options.yearTo, error);
    if (*oldId == 0)
        return false;
    // Appended before the showcase companies, so the installation's own company always comes first
    // in the list.
    companies->append({*newId, options.company.name, yearFile(*newId, options.yearFrom)});
    if (options.demo && !addDemoData(folder, *newId, *oldId, error))
        return false;
    // demoShowcase takes effect only together with demo.
    if (options.demo && options.demoShowcase
        && !addShowcaseCompanies(folder, options.company, options.yearFrom, options.yearTo, editPassword, error, companies))
        return false;
    return !options.copyTemplates || copyTemplates(folder, error);
}

} // namespace

bool createInstallation(const QString& dir, const Options& options, QString* error, Result* result)
{
    // Every argument is checked before anything is written.
    if (dir.trimmed().isEmpty()) {
        fail(error, QStringLiteral("The installation needs a folder."));
        return false;
    }
    // Checked before the other tests, so an existing installation always gets this message.
    if (holdsInstallation(dir)) {
        fail(error, QStringLiteral("%1 already holds an installation; nothing was changed.").arg(dir));
        return false;
    }
    const QFileInfo target(QDir::cleanPath(QDir(dir).absolutePath())); // "inst/" is "inst"
    // A plain file cannot be replaced by a folder.
    if (target.exists() && !target.isDir()) {
        fail(error, QStringLiteral("%1 is a file, not a folder; nothing was changed.").arg(dir));
        return false;
    }
    // Hidden and system entries count as well, since the final rename can only replace an empty
    // folder.
    if (target.isDir() && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        fail(error, QStringLiteral("%1 is not empty; an installation is made in a new or empty folder. Nothing was changed.").arg(dir));
        return false;
    }
    if (const QString e = checkCompanyName(options.company); !e.isEmpty()) {
        fail(error, e);
        return false;
    }
    QDate from = options.yearFrom, to = options.yearTo;
    // If either day is invalid, both are replaced by the financial year that holds today.
    if (!from.isValid() || !to.isValid())
        std::tie(from, to) = financialYearOf(QDate::currentDate());
    if (to < from) {
        fail(error, QStringLiteral("The financial year needs a first day before its last day."));
        return false;
    }
    // An empty edit/delete password is generated later, so only a given one is checked here.
    if (!options.editDeletePassword.isEmpty()) {
        if (const QString e = checkEditDeletePassword(options.editDeletePassword); !e.isEmpty()) {
            fail(error, e);
            return false;
        }
    }

    // Built in a folder beside the target and renamed into place at the end, so that an
    // interruption at any moment leaves no installation or a complete one.
    const QString folder = target.absoluteFilePath();
    // absolutePath of the target is its parent folder; it must exist before the build folder can
    // be made in it.
    if (!QDir().mkpath(target.absolutePath())) {
        fail(error, QStringLiteral("Cannot make the folder %1.").arg(target.absolutePath()));
        return false;
    }
    // Clears the build folders of earlier runs that were killed, before this run makes its own.
    removeStaleBuildFolders(folder);
    const QString build = buildFolderFor(folder);
    // Removes a folder with this very name, which a gone process with the same id could have left.
    QDir(build).removeRecursively();
    if (!QDir().mkdir(build)) {
        fail(error, QStringLiteral("Cannot make a folder beside %1; is its folder read-only?").arg(folder));
        return false;
    }
    bool done = false;
    // Deletes the build folder on every return until done is set.
    auto dropBuild = qScopeGuard([&] {
        if (!done)
            QDir(build).removeRecursively();
    });

    QString password = options.superUserPassword;
    QString generated;
    // The generated text is kept apart, so Result hands back only passwords that were made here.
    if (password.isEmpty())
        password = generated = db::password::generate();
    QString editPassword = options.editDeletePassword;
    QString editGenerated;
    if (editPassword.isEmpty())
        editPassword = editGenerated = db::password::generate(8);

    int newId = 0, oldId = 0;
    QList<CompanyMade> companies;
    // A copy with the resolved dates, so buildInstallation always sees valid ones.
    Options o = options;
    o.yearFrom = from;
    o.yearTo = to;
    if (!buildInstallation(build, o, password, editPassword, error, &newId, &oldId, &companies))
        return false;
    // rename() replaces an empty target folder in one step.
    if (std::rename(QFile::encodeName(build).constData(), QFile::encodeName(folder).constData()) != 0) {
        fail(error, QStringLiteral("Cannot move the new installation into %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // Set only after the rename succeeded, so the guard never runs on a finished installation.
    done = true;
    if (result) {
        result->folder = folder;
        result->newId = newId;
        result->oldId = oldId;
        // Recomputed from the resolved first day, so it matches the name that addYear stored in
        // OldMst.dbName.
        result->yearFile = yearFile(newId, from);
        result->companies = companies;
        result->generatedPassword = generated;
        result->generatedEditDeletePassword = editGenerated;
    }
    return true;
}

} // namespace setup
