/*
 * Points the core's globals at an Installation's open connections, so that code reading them sees
 * the fixture's company and year as after a super-user login. The globals are bound only when the
 * installation opened, but are reset on destruction either way.
 */
#include "support/session.h"

#include "core/globals.h"
#include "core/session.h"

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
    // The reset comes before InitGlobals, so rebinding after reopen() starts from cleared state.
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
    // cnMaster2 is opened anew from the path instead of being shared from the fixture.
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
    LoadCompanyInfo(newId(), system);
}

Books Session::windowBooks() const
{
    return OpenBooks();
}

} // namespace testsupport
