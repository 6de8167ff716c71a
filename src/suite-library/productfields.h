#pragma once
// Look-ups of the products' detail fields (PrdDetFld): field 1, and the product whose fields 6 and
// 7 (a lower and an upper bound, both included) enclose a number. Field values count by their
// leading number ("12kg" is 12, "abc" 0).

#include "platform/db/connection.h"

#include <QString>

// The product's field 1 on the masters connection; "" when it has none.
QString GetProductField1(const db::Connection& masters, qint64 prdId);
// The first product, in the order the field-6 rows are stored, whose range holds value; 0 when
// none. A failed read is reported and lets the row at hand decide.
qint64 GetProductByFieldRange(const db::Connection& cn, qint64 value);
// The product of lowest id whose range holds value; 0 when none. A failed read is left to the
// caller in `error` (and gives 0).
qint64 GetProductIdByFieldRange(const db::Connection& masters, qint64 value, db::Error* error = nullptr);
