#pragma once
// What one window hands another (a choice made in a search, the kind a report is opened for), and
// the date of the last document saved. Windows read these; the open books come to them as a value.

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>

// What a window hands the print dialog it opens (the dialog's property `printing`): what sets the
// report of its kind apart, so the dialog builds it knowing no kind.
struct PrintHandover {
    enum class DataFile { Year, Masters };
    QString caption;    // the dialog's title: "Shortage Of Stock"; "" its own
    QString reportFile; // the template: "RptShortStk.rpt"; "" none
    QString selection;  // the selection formula: "{OpStk.DocId} = 85"
    bool selectsDocument = false; // the document handed over (lngTemp) ends the selection
    QString heading;    // formula 6: "RptHdng='Excess Of Stock'"; "" none
    // The report's data files in order: the year's two and five of the masters unless told.
    QList<DataFile> dataFiles = {DataFile::Year, DataFile::Year, DataFile::Masters, DataFile::Masters,
                                 DataFile::Masters, DataFile::Masters, DataFile::Masters};
};
Q_DECLARE_METATYPE(PrintHandover)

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
