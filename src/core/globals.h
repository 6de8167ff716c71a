#pragma once
// Process-wide state: the login state, the open company and year, the connections to their
// files, the file paths, and the values that forms hand to each other.

#include "core/books.h"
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
extern QDate gLastDocDate;    // date of the last document saved since start; invalid before the first
extern int gLocId;            // location: always 0
// A rights-controlled menu item the user has no rights row for: hidden (true) or shown disabled.
extern bool gHideMenu;

// Company details, read at company selection.
extern QString gCompName, gCompAdd1, gCompAdd2, gCompCity, gCompPin, gCompState, gCompPhone, gCompPhone2,
    gCompCountry, gCstNo, gSstNo;

// Hand-over globals between forms.
extern qint64 gSelPrdId;      // product chosen in a product search; 0 when cancelled
extern QString gSelPrdList;   // products ticked in the multi-product search: "12,7,31"
extern qint64 gSelId;         // document, BOM or link chosen in a pick dialog; 0 when cancelled
extern int gRptDocId;         // document kind of a report, print or search form
extern qint64 gSpId;          // document to print
extern int gPdnDocId;         // document kind of the production forms
extern qint64 gOpenDocId;     // document a production form opens at load; 0 none
extern QString gIconPath;     // picture of the document forms' icon; "" none
extern QString gInDocTypes, gOutDocTypes; // type codes chosen in the transaction options: "'MRNS','PURC'"
extern int gSrcNewId, gSrcOldId; // company and year picked as the source of a merge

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
