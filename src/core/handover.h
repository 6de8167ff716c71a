#pragma once
// What one window hands another (a choice made in a search, the kind a report is opened for), and
// the date of the last document saved. Windows read these; the open books come to them as a value.

#include <QDate>
#include <QString>

extern QDate gLastDocDate;    // date of the last document saved since start; invalid before the first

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
