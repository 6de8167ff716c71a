#pragma once
// The print formats a company chose for each printable document kind: the graphics format (a
// report template in the program folder) with the heading printed on it, and the text format.
// The offered formats are read from the document-definition file, the choices kept in the
// company's settings file (PrnFrmt, one row per company, kind of format and document kind).

#include "core/books.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// PrnFrmt.OldId: which kind of format the row holds.
enum PrintFormatKind { GraphicsFormat = 1, TextFormat = 2 };

// A FormList row: one printable document.
struct PrintableDocument {
    qint64 formListId = 0;
    int docId = 0;
};

// A FrmtList row: one format offered for a kind.
struct OfferedFormat {
    qint64 frmtListId = 0;
    QString userName;    // FrmtUsrName
    QString fileName;    // FrmtName
    QString description; // FrmtDesc
};

// The document names of the list, in name order; a failed read sets `error`.
QStringList PrintableDocumentNames(const db::Connection& docDef, db::Error* error = nullptr);
// The document by the name shown (compared trimmed, without regard to case); none when missing.
std::optional<PrintableDocument> FindPrintableDocument(const db::Connection& docDef, const QString& name,
                                                       db::Error* error = nullptr);
// The formats offered for a kind: winText "W" graphics, "T" text.
QList<OfferedFormat> OfferedFormats(const db::Connection& docDef, int docId, const QString& winText,
                                    db::Error* error = nullptr);
std::optional<OfferedFormat> FindOfferedFormat(const db::Connection& docDef, qint64 frmtListId,
                                               db::Error* error = nullptr);

// The FrmtListId the company chose for the kind and kind of format; 0 when none.
qint64 ChosenFormatId(const db::Connection& settings, int newId, PrintFormatKind kind, int docId);
// The heading kept with the company's row of the kind and that format; "" when none.
QString ChosenHeading(const db::Connection& settings, int newId, int docId, qint64 frmtListId);

// What the print-format window saves for one document.
struct PrintFormatChoice {
    int newId = 0;
    QString documentName; // the name selected in the list; "" none
    qint64 graphicsId = 0; // FrmtListId of the graphics format; 0 none (the graphics row stays)
    QString heading;       // kept to its first 30 characters
    qint64 textId = 0;     // FrmtListId of the text format; 0 none (the text row goes)
};

// Writes the company's graphics and text rows of the document's kind, never a second row for one
// company, kind of format and document kind. Runs in a transaction opened on `settings`; reads
// the offered formats on `docDef`.
SaveResult SavePrintFormat(const db::Connection& settings, const db::Connection& docDef, const PrintFormatChoice& choice);

// The company's chosen format of a kind: element 0 its file name, element 1 its heading. For the
// graphics format (kind 1) a file that is not in the program folder is reported and its name
// comes back empty. The books' settings, company and program folder.
QStringList GetDocPrintFormat(const Books& books, int docId, int kind);
// The same over explicit settings and folder.
QStringList GetDocPrintFormat(const db::Connection& settings, int newId, const QString& programFolder, int docId,
                              int kind);

// The file of that plain name in the folder, its name's case aside; "" when there is none (or the
// name is not a plain file name).
QString FindProgramFile(const QString& programFolder, const QString& name);
