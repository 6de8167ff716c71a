#pragma once
// What the valued receipts read for their lines: the rate proposed when a product is chosen, the
// link-only setting, and the order a line drawn from a link came from. Widget-free.

#include "core/books.h"

#include <QDate>
#include <QString>
#include <optional>

// The newest purchase order or buying requisition line of the product in the books' year (the
// line the database gives first among those of the newest date).
struct OrderRateForLine {
    bool found = false;
    double lineRate = 0; // the line's own rate: the default of a product chosen by its code
    double netRate = 0;  // the order's net unit rate of the product: the default of one chosen by name
};
OrderRateForLine DefaultRateFromOrders(const Books& books, qint64 prdId, db::Error* error = nullptr);

// The first character of AgQDefExt1 of the company's link definition whose target is the kind, as
// a number; 2 means the lines come only through Load From Link. 0 when there is none.
int LinkOnlySetting(const Books& books, int docId, db::Error* error = nullptr);

// The number (prefix and number) and date of the order a link offer stands for, whatever kind of
// order it is; nothing when the offer is not an order or is gone.
struct OfferedOrder {
    QString number;
    QDate date;
};
std::optional<OfferedOrder> OrderOfOffer(const Books& books, qint64 lnkNew1Id, db::Error* error = nullptr);
