/*
 * Defines the process-wide globals and the functions that set, package and reset them. InitGlobals
 * fills in the program folder's file names. OpenBooks copies the current connections, ids, dates,
 * file names and company details into one Books value. ResetGlobals empties everything and
 * replaces each connection. A shared BooksState goes into every Books made until a reset replaces
 * it.
 */
#include "core/globals.h"

#include <QDir>

QString gAppPath;
int gNewId = 0;
int gOldId = 0;
QDate gFrDt, gToDt;
int gUserId = 0;
bool gLoggedIn = false;
QString gSttsId;
QDate gLastDocDate;
int gLocId = 0;
bool gHideMenu = false;
QString gCompName, gCompAdd1, gCompAdd2, gCompCity, gCompPin, gCompState, gCompPhone, gCompPhone2, gCompCountry,
    gCstNo, gSstNo;
qint64 gSelPrdId = 0;
QString gSelPrdList;
qint64 gSelId = 0;
int gRptDocId = 0;
qint64 gSpId = 0;
int gPdnDocId = 0;
qint64 gOpenDocId = 0;
QString gIconPath;
QString gInDocTypes, gOutDocTypes;
int gSrcNewId = 0, gSrcOldId = 0;
QString strSysDb, strWorkDb, strDocDefDb, strSettingsDb, strMasterDb, strYearDb, strFDb, strXDb, strSecureDb;
QString strEngnDat;
db::Connection cnSys, cnSys2, cnDocDef, cnMaster, cnMaster2, cnYear, cnYear2, cnFDb, cnSettings, cnSecureDb, cnWork,
    cnWork2;

namespace {
// Every Books from OpenBooks shares this object. A reset makes a new one, so Books made earlier
// keep the old state and Books made later get the new one.
std::shared_ptr<BooksState> g_booksState = std::make_shared<BooksState>();
}

Books OpenBooks()
{
    Books b;
    b.year = cnYear;
    b.masters = cnMaster;
    b.system = cnSys;
    b.docDef = cnDocDef;
    b.settings = cnSettings;
    b.secure = cnSecureDb;
    b.fourth = cnFDb;
    b.work = cnWork;
    b.newId = gNewId;
    b.oldId = gOldId;
    b.userId = gUserId;
    b.locId = gLocId;
    // An empty status falls back to "1", the same value InitGlobals sets.
    b.stockStatus = gSttsId.isEmpty() ? QStringLiteral("1") : gSttsId;
    b.engnDat = strEngnDat;
    b.yearFrom = gFrDt;
    b.yearTo = gToDt;
    // The date is taken when the call is made, so a Books made before midnight keeps that day.
    b.today = QDate::currentDate();
    b.appPath = gAppPath;
    b.workFile = strWorkDb;
    b.yearFile = strYearDb;
    b.masterFile = strMasterDb;
    b.secureFile = strSecureDb;
    b.company = {gCompName, gCompAdd1, gCompAdd2, gCompCity,  gCompPin, gCompState,
                 gCompPhone, gCompPhone2, gCompCountry, gCstNo, gSstNo};
    b.state = g_booksState;
    return b;
}

QString appFile(const QString& name)
{
    // With gAppPath "/app", "Settings.mdb" gives "/app/Settings.mdb"; QDir returns an absolute
    // name unchanged.
    return QDir(gAppPath).filePath(name);
}

void InitGlobals()
{
    // A folder that is already set is kept, so the calls at each log-out do not move it.
    if (gAppPath.isEmpty())
        gAppPath = QDir::currentPath();
    strSysDb = appFile(QStringLiteral("VTSYSDB.MDB"));
    strWorkDb = appFile(QStringLiteral("DataWork.mdb"));
    strDocDefDb = appFile(QStringLiteral("VTDATSet1.mdb"));
    strSettingsDb = appFile(QStringLiteral("Settings.mdb"));
    strEngnDat = QStringLiteral("FY042003.MDB");
    gSttsId = QStringLiteral("1");
}

void ResetGlobals()
{
    // Assigning a default-constructed Connection replaces each of the twelve connections.
    for (db::Connection* c : {&cnSys, &cnSys2, &cnDocDef, &cnMaster, &cnMaster2, &cnYear, &cnYear2, &cnFDb,
                              &cnSettings, &cnSecureDb, &cnWork, &cnWork2})
        *c = db::Connection();
    gAppPath.clear();
    gNewId = gOldId = 0;
    gFrDt = gToDt = QDate();
    gUserId = 0;
    gLoggedIn = false;
    gSttsId.clear();
    gLastDocDate = QDate();
    gLocId = 0;
    gHideMenu = false;
    for (QString* s : {&gCompName, &gCompAdd1, &gCompAdd2, &gCompCity, &gCompPin, &gCompState, &gCompPhone,
                       &gCompPhone2, &gCompCountry, &gCstNo, &gSstNo, &gSelPrdList, &gIconPath, &gInDocTypes,
                       &gOutDocTypes, &strSysDb, &strWorkDb, &strDocDefDb, &strSettingsDb, &strMasterDb, &strYearDb,
                       &strFDb, &strXDb, &strSecureDb, &strEngnDat})
        s->clear();
    gSelPrdId = gSelId = gSpId = gOpenDocId = 0;
    gRptDocId = gPdnDocId = 0;
    gSrcNewId = gSrcOldId = 0;
    // A new state object separates Books made after the reset from those made before it.
    g_booksState = std::make_shared<BooksState>();
}
