#pragma once
// The definition rows that the suite's other programs make and this program reads: document
// kinds, print-format lists, product types and taxes (document-definition file), the start-up
// list, and per company the account groups, reserved accounts, units, link definitions and the
// settings rows.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace setup {

// Default of the company option string NewMst.NewRes1, read by character position.
QString defaultOptionString();

// A document kind as DocIdDef holds it.
struct DocKind {
    int docId;
    const char* erpDocType; // "1" stock document, "2" order, "3" order schedule
    const char* docType;    // four-letter type code
    const char* stkType;    // "IN", "OUT" or "" (moves no stock)
    const char* name;
    int mdlId;              // 19 this program, 2 the suite's commercial programs
};
const QList<DocKind>& documentKinds();

// The printable document kinds and the report template of each.
struct PrintFormat {
    int docId;
    const char* templateFile;
};
const QList<PrintFormat>& printFormats();

// Report templates the program names itself (beside those of the print formats).
QStringList fixedTemplateNames();

bool writeDocDefRows(const db::Connection& docDef, QString* error);
bool writeStartupRows(const db::Connection& startup, QString* error);
bool writeMasterRows(const db::Connection& masters, int newId, QString* error);
bool writeSettingsRows(const db::Connection& settings, const db::Connection& docDef, int newId, QString* error);

} // namespace setup
