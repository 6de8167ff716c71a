#include "support/session.h"

#include "core/globals.h"

namespace testsupport {

Session::Session(const Options& options) : Installation(options)
{
    if (ok())
        bindGlobals();
}

Session::~Session()
{
    ResetGlobals();
}

void Session::bindGlobals()
{
    ResetGlobals();
    gAppPath = folder();
    InitGlobals();
    strMasterDb = path(QStringLiteral("M%1.sdb").arg(newId()));
    strXDb = path(QStringLiteral("X%1.sdb").arg(newId()));
    strSecureDb = path(QStringLiteral("S%1.sdb").arg(newId()));
    strFDb = path(QStringLiteral("F%1.sdb").arg(newId()));
    strYearDb = path(yearFile());
    cnSys = cnSys2 = system;
    cnDocDef = docDef;
    cnMaster = masters;
    cnMaster2 = db::Connection::open(strMasterDb);
    cnYear = cnYear2 = year;
    cnFDb = fourth;
    cnSettings = settings;
    cnSecureDb = users;
    cnWork = cnWork2 = work;
    gNewId = newId();
    gOldId = oldId();
    gFrDt = yearFrom();
    gToDt = yearTo();
    gUserId = -1;
    gLoggedIn = true;
    if (auto row = system.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {newId()})) {
        gCompName = row->text(QStringLiteral("NewName"));
        gCompAdd1 = row->text(QStringLiteral("NewAdd1"));
        gCompAdd2 = row->text(QStringLiteral("NewAdd2"));
        gCompCity = row->text(QStringLiteral("NewCity"));
        gCompPin = row->text(QStringLiteral("NewZip"));
        gCompState = row->text(QStringLiteral("NewState"));
        gCompPhone = row->text(QStringLiteral("NewPhone"));
        gCstNo = row->text(QStringLiteral("CSTNo"));
        gSstNo = row->text(QStringLiteral("SSTNo"));
    }
}

} // namespace testsupport
