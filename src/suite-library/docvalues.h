#pragma once
// Money figures of saved documents and orders, and rates of a product at a date. Documents and
// orders are the books' year file; rates and taxes their masters. Nothing is written.
//
// Beside the live rate routines (core/rates.h, masters/prdrate.h), which these call where they
// compute the same: the formulas here differ in columns and are kept apart on purpose.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>

// The product's first line in document spId of the books' company and year: (Qty x Rate -
// Disc1Val - Disc2Val) with the header's DiscRate, STaxRate, AddOthRate and LessOthRate applied,
// per unit (a Qty of 0 or less divides by 1). 0 when there is no such line; a failed read is
// reported and gives 0.
double GetNetLineRate(const Books& books, qint64 spId, qint64 prdId);

// The invoice total of document spId (found by its SPId alone): over its lines Qty x Rate -
// Disc1Val + Add1Val + EDVal + EcessVal + HECessVal + STax1Val + PackChrgVal, then - DiscVal +
// STaxVal + AddOthVal - LessOthVal + SurVal + TOTVal + PackChrgVal + TransIns + RoundUp of the
// header. A missing header, a failed read or a Null amount is reported and gives 0.
double GetInvoiceAmount(const Books& books, qint64 spId);

// The landed unit rate of the product's first line in a document (source 1) or an order (2): the
// line's net value (Qty x Rate - Disc1Val - Disc2Val - LessVal1 + STVal + AddVal1) per unit of
// Qty + Qty3, plus the header charges shared out by quantity over the document's total (a
// document's Qty and Qty3, an order's Qty). 0 when the header, the lines or the product's line
// are missing; an unknown source, a zero quantity or a failed read set `error` (not reported).
double GetLandedRate(const Books& books, qint64 id, qint64 prdId, int source, db::Error* error = nullptr);

// The lines' (Qty x Rate) - Disc1Val - Disc2Val plus the header's charges, less its discount and
// LessOthVal. A missing part, or a Null in the header's amounts, counts 0.
double GetDocNetValue(const Books& books, qint64 spId);

// GetDocNetValue summed over the books' company's and year's documents of the kind whose delivery
// terms begin with "1" (flag 1) or with anything else (other flags); a document without delivery
// terms counts in neither. A failed read of the documents sets `error` and gives 0.
double GetDocsNetTotal(const Books& books, int docId, int flag, db::Error* error = nullptr);

// The net rate (from the percentages) of the product in the newest purchase order or buying
// requisition of the books' company and year, whatever its date; 0 when there is none.
double GetLastOrderNetRate(const Books& books, qint64 prdId, db::Error* error = nullptr);

// The product's net landed unit rate in document (source 1) or order (2) id from the line's values,
// the header charges spread over every unit (GetNetRate from values).
double GetNetRateV1(const Books& books, qint64 id, qint64 prdId, int source, db::Error* error = nullptr);

struct ProductRateV1 {
    double rate = 0;
    qint64 actId = 0; // the party whose rate it is; 0 the general rate
};
// The product's purchase (rateKind 1), sales (2) or MRP (3) rate in force on the date: the party's
// own newest rate when actId > 0 and it has one, otherwise the general rate.
ProductRateV1 GetProductRateV1(const Books& books, const QDate& date, qint64 prdId, qint64 actId, int rateKind,
                               db::Error* error = nullptr);

// The product's tax taxId in force on the date, as a rate (mode 1: PrdTaxRate, else PrdTaxVal as a
// percentage of amount) or a value (mode 2: PrdTaxVal, else amount x PrdTaxRate / 100). 0 when the
// product has no row; another mode is refused with a message (only when a row exists) and gives 0.
double GetProductTaxRate(const Books& books, qint64 prdId, const QDate& date, double amount, int taxId, int mode,
                         db::Error* error = nullptr);

// Reads the joined rows of the document and gives 0, as it always has; a failed read is reported.
double CalcNetAmount(const Books& books, qint64 spId);
