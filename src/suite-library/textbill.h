#pragma once
// The 80-column plain-text bill of a stored document (SP with its SPDet lines) for a dot-matrix
// printer: written to pur.txt in the program folder and sent to the printer device.

#include "core/books.h"

#include <QString>
#include <QStringList>

// Kinds 7 sales invoice, 8 purchase voucher, 9 goods received note, 10 delivery challan, 11 sales
// return, 12 purchase return; another kind leaves pur.txt empty and still sends it. The device is
// the company's stored printer name (PrintSet.PrintName), "LPT1" when none, taken as a plain name
// inside the program folder; a name with a folder in it is refused, and both files are written as
// report::writeOutputFile writes (never over a database file). A deleted document writes
// nothing ("Bill is deleted by somebody."). False, with a message, when the bill could not be written
// or sent.
bool PrintTextBill(const Books& books, qint64 spId, int kind);

// The bill's two spare pieces, which PrintTextBill does not use, as the lines they write: the
// company's heading (its name in double width, centred address and place lines, a rule) and the
// terms footer (the name, the sales-tax terms and jurisdiction in condensed print, the signature).
QStringList WriteCompanyHeading(const CompanyLetterhead& company);
QStringList WriteTermsFooter(const CompanyLetterhead& company);
