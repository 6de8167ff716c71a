#pragma once
// One value of a product from the newest (or oldest, or one day's) line of the documents of a
// kind, named by a column code. The books' year file, company and year; nothing is written. A
// failed read, a Null or a text that is no number is reported and gives 0.

#include "core/books.h"

#include <QDate>
#include <QString>

// Codes: 1 Qty, 2 Rate, 3 UnitId, 4 Disc1Rate, 5 Disc1Val, 6 Disc2Rate, 7 Disc2Val, 8 MRPRate,
// 9 Qty3, 10 ExumRate, 11 PrdExt5 (modes 1 and 3 its first character's digit, mode 2 the whole
// text), in mode 1 also 18 ExRate, 19 ExPUnit and 20 the Rate of the newest order line of the
// kind. Mode 1 the newest line, 2 the oldest, 3 a line of `date`. For kind 99 in mode 1, code 11
// is the leading number of the opening stock's TaxType and code 18 its TaxRate. Any other mode
// or code gives 0 without a read.
double GetLastDocValue(const Books& books, qint64 prdId, int docId, int mode, int column, const QDate& date = {});

// Mode 1 from the newest line, of the party (partyId >= 1) or of any: codes 2 Rate, 4 Disc1Rate,
// 6 Disc2Rate, 8 MRPRate (never by party), 11 the number of PrdExt5's first two characters, 12
// SalesRate (salesRateFlag != 0) or SalRate, 13 SubRate by salesman (partyId is then a salesman),
// 14 ExRate, 15 ExVal, 16 EduRate, 17 EduVal. Mode 2 code 8: the oldest MRPRate. Code 12 of all
// parties with docId < 1 reads the kinds of `docIdList` ("128,209"); with a kind that has no line
// this year, SalRate falls back to the newest line of the kind in the previous year. Any other
// mode or code gives 0 without a read.
double GetLastPartyDocValue(const Books& books, qint64 prdId, int docId, int mode, int column, qint64 partyId,
                            const QString& docIdList = {}, int salesRateFlag = 0);
