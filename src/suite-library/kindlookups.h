#pragma once
// Facts about document kinds (the kind definitions), per-company form and print settings, the
// print format of a kind, the link offer a document's source published, and the excise or ET
// opening at a date. Company and year are the books'; nothing is written.

#include "core/books.h"

#include <QDate>
#include <QString>
#include <array>

// Always "1".
QString GetERPDocType();
// The kind's module name; "" when none.
QString GetERPMdlName(const Books& books, int docId, const QString& erpDocType);
// The kind of the module with that name (trimmed, case ignored); 0 when none.
int GetDocIdByName(const Books& books, const QString& docName, int mdlId);
// The kinds whose type is one of `docTypes` (quoted codes separated by commas, "'SI','SP'"),
// joined by "," without blanks; "" when none.
QString GetDocIdList(const Books& books, const QString& docTypes);
// The kind's automatic numbering (kind "1") or discount type ("2", "3") of the company; "" when
// there is no row or for another kind.
QString GetFormSetValue(const Books& books, int newId, const QString& erpDocType, int docId, const QString& kind);
// The company's paper size; 0 when none.
int GetPaperSize(const Books& books, int newId);
// 0 the format file, 1 the report heading, 2 empty. A report template (printKind 1) whose file is
// not in the program folder gives an empty name, without a message.
std::array<QString, 3> GetDocPrintFormatV1(const Books& books, int docId, int printKind, int erpDocType);
// The link offer published by the document's source `level` − 1 steps back (2 the direct source);
// the walk stops where a document was drawn from nothing, keeping the last offer found. 0 below
// level 2 or when none. A failed read sets `error` and ends the walk.
qint64 GetLinkSourceId(const Books& books, int level, qint64 trnId, const QString& docType, db::Error* error = nullptr);
// The same walk through the product's lines: the SrNo of its line in that offer, 0 when none.
int GetLinkSourceSrNo(const Books& books, int level, qint64 prdId, qint64 trnId, const QString& docType,
                      db::Error* error = nullptr);
// Kind "EX" or "ET": the year's opening amount, less the paid excise (IsPay '1') of the sales
// invoices (165) and plus the excise of the purchase vouchers (170), of the company and year, dated from
// the opening day (the first of the year without an opening row) up to the day before `date`.
// Another kind gives 0. A failed read of the opening sets `error`.
double GetExciseOpeningBalance(const Books& books, const QDate& date, const QString& kind, db::Error* error = nullptr);
