#pragma once
// Figures of the trade with one party: value and quantity of a product by a class of document
// kinds, the last sale of a product, and the sales targets. Nothing is written.

#include "core/books.h"

#include <QDate>
#include <QString>

// Classes: 1 sales, 2 purchases, 3 sales returns, 4 purchase returns, 5 kind 5 alone (142 is in
// 1 and 3). The sum of Qty × Rate (or of Qty) of the party's (Act1Id) lines of the product in the
// company and year, dated frDt..toDt; 0 when nothing matches or for another class.
double GetPartyProductValue(const db::Connection& year, qint64 act1Id, qint64 prdId, int newId, int oldId,
                            const QDate& frDt, const QDate& toDt, int kindClass);
double GetPartyProductQty(const db::Connection& year, qint64 act1Id, qint64 prdId, int newId, int oldId,
                          const QDate& frDt, const QDate& toDt, int kindClass);

// The newest sale (kind 93) of the product to the party (CNTId) of the books' company and year,
// on or before the date, as one line; "Not found last sales of this product to this party." when
// none. A failed read sets `error` and gives "".
QString GetLastSaleText(const Books& books, qint64 prdId, qint64 partyId, const QDate& date, db::Error* error = nullptr);

// The sum of the targets whose whole period lies within frDt..toDt, of the account (partyLevel
// 1) or account group (2), and with productLevel 1, 2 or 3 of that product, group or main group
// (0: every target of the party). 0 for other levels.
double GetTarget(const db::Connection& cn, const QDate& frDt, const QDate& toDt, qint64 id, int partyLevel, int productLevel,
                 qint64 productId);
