/*
 * Drives start-up and company selection without any windows: it copies the start-up files, opens
 * the system connections, opens a company's year files into the connection globals, loads the
 * company details and checks logins. Every database file is opened through openNamed, which checks
 * the file and shows its own critical message. Callers chain several openings through one ok flag,
 * so the first failure stops the rest. OpenCompanyYear replaces the globals only after every file
 * has opened. Failures are shown here as messages and returned as false or as a negative code.
 */
#include "core/session.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "platform/db/filebytes.h"
#include "platform/db/filecheck.h"
#include "platform/db/password.h"
#include "platform/text/values.h"

#include <QFileInfo>

QString MainCaption()
{
    return QStringLiteral("Vantrel PALMOR-ERP (Inventory) 2.1");
}

bool IsPlainFileName(const QString& name)
{
    // The name is judged after trimming: " .. " is refused like "..", "Y1.sdb" passes, and
    // "sub/Y1.sdb", "C:Y1.sdb" or a name holding a tab do not.
    const QString n = name.trimmed();
    if (n.isEmpty() || n == u"." || n == u"..")
        return false;
    for (QChar c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}

namespace {
void refuseFileName(const QString& what, const QString& name)
{
    ShowMessage(QStringLiteral("The %1 names \"%2\", which is not a plain file name inside the program folder.")
                    .arg(what, name),
                MsgCritical, QStringLiteral("Critical message"));
}

// Checked before anything writes to it: a damaged, foreign or locked file is named as such.
db::Connection openNamed(const QString& path, bool* ok)
{
    db::FileCheck check;
    db::Connection c = db::openChecked(path, &check);
    // ok is only ever set to false here, never back to true, so a caller starts it at true and can
    // pass the same flag through a chain of openings.
    if (!c.isOpen()) {
        ShowMessage(check.message, MsgCritical, QStringLiteral("Critical message"));
        *ok = false;
    }
    return c;
}
} // namespace

void ShowReadError(const QString& path, const db::Error& e)
{
    ShowMessage(QStringLiteral("The database file \"%1\" could not be read.\n%2").arg(QFileInfo(path).fileName(), e.description),
                MsgCritical, QStringLiteral("Critical message"));
}

bool CopyStartupFiles()
{
    bool ok = true;
    db::Connection cn = openNamed(strSettingsDb, &ok);
    if (!ok)
        return false;
    db::Error e;
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT * FROM Files WHERE MdlId = 16 AND FileType = '1' ORDER BY rowid"), {}, &e);
    cn.close(); // the list may name the settings file itself
    if (e) {
        ShowReadError(strSettingsDb, e);
        return false;
    }
    // An empty list is the one case that ends the program; a bad row or a failed copy below only
    // skips that row.
    if (rows.isEmpty()) {
        ShowMessage(QStringLiteral("Software has encountered a sever error of settings!\n"
                                   "Either you install the software once more or contact the vendor of software."),
                    MsgCritical, QStringLiteral("Critical message"));
        return false;
    }
    for (const db::Row& r : rows) {
        // Only rows whose Ext1 is exactly "0" are copied; any other value skips the row.
        if (r.text(QStringLiteral("Ext1")) != u"0")
            continue;
        const QString from = r.text(QStringLiteral("FrFile")).trimmed();
        const QString to = r.text(QStringLiteral("ToFile")).trimmed();
        if (!IsPlainFileName(from) || !IsPlainFileName(to)) {
            // The message names whichever of the two names failed the check, or the source when
            // both did.
            refuseFileName(QStringLiteral("start-up list"), IsPlainFileName(from) ? to : from);
            continue;
        }
        // An existing target is never overwritten, so a copy happens only when the target file is
        // absent.
        if (QFileInfo::exists(appFile(to)))
            continue;
        // Read through SQLite: the files are databases, possibly open in this process.
        if (!db::copyFileBytes(appFile(from), appFile(to)))
            ShowMessage(QStringLiteral("The start-up file \"%1\" could not be copied to \"%2\".").arg(from, to),
                        MsgExclamation, QStringLiteral("Critical message"));
    }
    // Reached even when some copies failed; each of those was shown on its own.
    return true;
}

bool NoCompanyDefined(bool* failed)
{
    if (failed)
        *failed = false;
    bool ok = true;
    // The open system connection is reused; otherwise a checked connection is opened just for this
    // query.
    db::Connection cn = cnSys.isOpen() ? cnSys : openNamed(strSysDb, &ok);
    db::Error e;
    // none is computed only when the file opened, and it is returned only when the query also set
    // no error, so an error that leaves no row is not taken as an empty table.
    const bool none = ok && !cn.one(QStringLiteral("SELECT * FROM NewMst"), {}, &e).has_value();
    if (ok && e)
        ShowReadError(strSysDb, e);
    if (!ok || e) {
        if (failed)
            *failed = true;
        return false;
    }
    return none;
}

bool OpenStartupConnections()
{
    bool ok = true;
    db::Connection sys = openNamed(strSysDb, &ok);
    if (!ok)
        return false;
    db::Connection docDef = openNamed(strDocDefDb, &ok);
    if (!ok)
        return false;
    // Both files were opened before any global is assigned, so a failure at the second leaves the
    // globals untouched; cnSys and cnSys2 receive the same connection value.
    cnSys = cnSys2 = sys;
    cnDocDef = docDef;
    return true;
}

QString NewRes1Defaults(const QString& current)
{
    QString s = current;
    // For example, "" becomes "0" here and "00" below; "1" skips this step and becomes "10"; any
    // string of two or more characters comes back unchanged.
    if (s.isEmpty())
        s = QStringLiteral("0") + s.mid(1, 49);
    if (s.size() < 2)
        s = s.left(1) + QStringLiteral("0") + s.mid(2, 48);
    return s;
}

// In SQLite a negative cache_size is a size in KiB, so -131072 asks for 131072 KiB (128 MiB) on
// this connection only.
void SizeYearCache(const db::Connection& year)
{
    // A product's stock reads one document header per line, scattered over the year's file (40 MB
    // of headers at five million lines): with the connections' 16 MB most of them would be read
    // from the file again at every call.
    year.exec(QStringLiteral("PRAGMA cache_size = -131072"));
}

bool OpenCompanyYear(int newId, int oldId, const db::Connection& cnSel)
{
    // Option-string defaults, committed before anything else is opened.
    {
        db::Transaction t(cnSel);
        db::Error e;
        const auto row = cnSel.one(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {newId}, &e);
        // When the transaction did not begin, its error is shown in place of the query's.
        if (e || !t.active()) {
            ShowReadError(cnSel.path(), e ? e : t.error());
            return false;
        }
        if (!row) {
            ShowMessage(QStringLiteral("Some critical error occured while opening the company."), MsgCritical,
                        QStringLiteral("Critical message"));
            return false;
        }
        const QString res1 = row->text(QStringLiteral("NewRes1"));
        const QString fixed = NewRes1Defaults(res1);
        // The update runs only when the defaults changed the string or the column was Null, so a
        // string that is already filled writes nothing.
        if (fixed != res1 || row->isNull(QStringLiteral("NewRes1")))
            cnSel.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?"), {fixed, newId}, &e);
        // A failed update or commit shows the generic message and leaves the block without a
        // commit.
        if (e || !t.commit()) {
            ShowMessage(QStringLiteral("Some critical error occured while opening the company."), MsgCritical,
                        QStringLiteral("Critical message"));
            return false;
        }
    }

    db::Error e;
    const auto year = cnSel.one(QStringLiteral("SELECT OldFrDt, OldToDt, dbName FROM OldMst WHERE OldId = ? AND NewId = ?"),
                                {oldId, newId}, &e);
    if (e) {
        ShowReadError(cnSel.path(), e);
        return false;
    }
    if (!year) {
        ShowMessage(QStringLiteral("Some critical error occured while opening the company."), MsgCritical,
                    QStringLiteral("Critical message"));
        return false;
    }
    const QString dbName = year->text(QStringLiteral("dbName")).trimmed();
    // The year's file name comes from a row, so it is checked before it is joined to the program
    // folder.
    if (!IsPlainFileName(dbName)) {
        refuseFileName(QStringLiteral("financial year %1").arg(oldId), dbName);
        return false;
    }

    // For company 3 the files are M3.sdb, F3.sdb, X3.sdb and S3.sdb in the program folder, plus
    // the year file named by the row.
    const QString n = QString::number(newId);
    const QString master = appFile(QStringLiteral("M") + n + QStringLiteral(".sdb"));
    const QString yearDb = appFile(dbName);
    const QString fourth = appFile(QStringLiteral("F") + n + QStringLiteral(".sdb"));
    const QString xdb = appFile(QStringLiteral("X") + n + QStringLiteral(".sdb"));
    const QString secure = appFile(QStringLiteral("S") + n + QStringLiteral(".sdb"));

    // Every file is opened before any global is replaced, so a missing one leaves the earlier
    // company fully usable.
    bool ok = true;
    db::Connection m1 = openNamed(master, &ok);
    // The master file gets two separate connections. Each open runs only while every earlier one
    // succeeded, and once ok is false the rest stay default-constructed.
    db::Connection m2 = ok ? openNamed(master, &ok) : db::Connection();
    db::Connection y = ok ? openNamed(yearDb, &ok) : db::Connection();
    db::Connection f = ok ? openNamed(fourth, &ok) : db::Connection();
    db::Connection x = ok ? openNamed(xdb, &ok) : db::Connection();
    db::Connection s = ok ? openNamed(secure, &ok) : db::Connection();
    db::Connection w = ok ? openNamed(strWorkDb, &ok) : db::Connection();
    if (!ok)
        return false;
    // The cache is sized on the new year connection before it becomes cnYear and cnYear2.
    SizeYearCache(y);

    gNewId = newId;
    gOldId = oldId;
    // The year's dates are stored as ISO text and converted by text::fromIso.
    gFrDt = text::fromIso(year->text(QStringLiteral("OldFrDt")));
    gToDt = text::fromIso(year->text(QStringLiteral("OldToDt")));
    strMasterDb = master;
    strYearDb = yearDb;
    strFDb = fourth;
    strXDb = xdb;
    strSecureDb = secure;
    cnMaster = m1;
    cnMaster2 = m2;
    cnYear = cnYear2 = y;
    cnFDb = f;
    cnSettings = x;
    cnSecureDb = s;
    cnWork = cnWork2 = w;
    return true;
}

bool LoadCompanyInfo(int newId, const db::Connection& cn)
{
    db::Error e;
    const auto row = cn.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {newId}, &e);
    if (e) {
        ShowReadError(cn.path(), e);
        return false;
    }
    if (!row) {
        ShowMessage(QStringLiteral("Not found any company defined till now, Please create the firm and then proceed."),
                    MsgCritical, QStringLiteral("First message"));
        return false;
    }
    // Each company field is read as text by column name. The two globals without a column here are
    // cleared rather than left over from an earlier company.
    auto t = [&](const char* c) { return row->text(QString::fromLatin1(c)); };
    gCompName = t("NewName");
    gCompAdd1 = t("NewAdd1");
    gCompAdd2 = t("NewAdd2");
    gCompCity = t("NewCity");
    gCompPin = t("NewZip");
    gCompState = t("NewState");
    gCompPhone = t("NewPhone");
    gCstNo = t("CSTNo");
    gSstNo = t("SSTNo");
    gCompCountry.clear();
    gCompPhone2.clear();
    return true;
}

bool CheckSuperUserPassword(const db::Connection& system, const QString& typed)
{
    db::Error e;
    // Only the first row by rowid is read. No row gives an invalid QVariant, so a failed query and
    // a missing row both refuse the login.
    const QVariant stored = system.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings ORDER BY rowid"), {}, &e);
    if (e || !stored.isValid())
        return false;
    // The typed password is trimmed before it is checked against the stored value through
    // db::password::verify.
    return db::password::verify(typed.trimmed(), stored.toString());
}

int FindLoginUser(const Books& books, const QString& name, const QString& password)
{
    db::Error e;
    // All users of the company are read in rowid order and matched here rather than in SQL, so the
    // first row in that order that matches both name and password wins.
    const QList<db::Row> rows =
        books.secure.all(QStringLiteral("SELECT UserId, UserName, UserPass FROM UserMst WHERE NewId = ? ORDER BY rowid"),
                         {books.newId}, &e);
    // -3 for a failed read is checked before -2 for an empty list, so an error never reads as a
    // company without users.
    if (e)
        return -3;
    if (rows.isEmpty())
        return -2;
    for (const db::Row& r : rows) {
        // exact comparison: the column ignores case, the login does not
        if (r.text(QStringLiteral("UserName")) == name
            && db::password::verify(password, r.text(QStringLiteral("UserPass"))))
            return int(r.toInt(QStringLiteral("UserId")));
    }
    return 0;
}

QList<RightsRow> ReadUserRights(int newId, int userId, const QString& section, const db::Connection& cn, bool* failed)
{
    db::Error e;
    QList<RightsRow> out;
    for (const db::Row& r :
         cn.all(QStringLiteral("SELECT MenuName, Rights FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ? ORDER BY rowid"),
                {userId, section, newId}, &e))
        out.append({r.text(QStringLiteral("MenuName")), r.text(QStringLiteral("Rights"))});
    if (failed)
        *failed = e.isSet();
    // On error any rows already read are dropped and an empty list is returned; failed tells that
    // case apart from a user with no rights rows.
    return e ? QList<RightsRow>{} : out;
}

QString OpenFormsMessage(const QStringList& captions)
{
    QString s;
    // Each caption ends with a newline, then a blank line separates the captions from the fixed
    // text, which is broken over three lines.
    for (const QString& c : captions)
        s += c + u'\n';
    s += u'\n';
    s += QStringLiteral("Vantrel Detector has detected that the Entry Window(s) or Report(s) listed ");
    s += u'\n';
    s += QStringLiteral("above is/are opened. Please close all these opened Window(s)/Report(s) then select ");
    s += u'\n';
    s += QStringLiteral("the year you want to work.");
    return s;
}
