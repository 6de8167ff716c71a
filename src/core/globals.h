#pragma once
// Process-wide state: the login state, the open company and year, the connections to their
// files, the file paths, and the values that forms hand to each other.

#include "core/books.h"
#include "core/handover.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// Program folder (the working directory at start-up); every database file and template lies in it.
extern QString gAppPath;

// Login state.
extern int gNewId;            // current company, 0 when none is selected
extern int gOldId;            // current financial year, 0 when none is selected
extern QDate gFrDt, gToDt;    // first and last day of the year
extern int gUserId;           // -1 the super user, 0 nobody
extern bool gLoggedIn;
extern QString gSttsId;       // status written to documents: "1"
extern int gLocId;            // location: always 0
// A rights-controlled menu item the user has no rights row for: hidden (true) or shown disabled.
extern bool gHideMenu;

// Company details, read at company selection.
extern QString gCompName, gCompAdd1, gCompAdd2, gCompCity, gCompPin, gCompState, gCompPhone, gCompPhone2,
    gCompCountry, gCstNo, gSstNo;


// Database files.
extern QString strSysDb, strWorkDb, strDocDefDb, strSettingsDb, strMasterDb, strYearDb, strFDb, strXDb,
    strSecureDb;
extern QString strEngnDat; // engine-data name written into engine-tie rows

// Connections. Pairs such as cnYear/cnYear2 are one connection under two names.
extern db::Connection cnSys, cnSys2, cnDocDef, cnMaster, cnMaster2, cnYear, cnYear2, cnFDb, cnSettings,
    cnSecureDb, cnWork, cnWork2;

// Sets the start-up globals (file names of the program folder, status, engine name). Runs at
// start-up and at every log-out.
void InitGlobals();

// Everything back to the state before start-up, connections closed. For tests.
void ResetGlobals();

// Full path of a plain file name inside the program folder.
QString appFile(const QString& name);

// The open books as the company selection and login have set the names above: the one hand-over
// from them to the value every rule takes. A form reads it once, when it is made; copies share
// the books' state until the globals are reset.
Books OpenBooks();
