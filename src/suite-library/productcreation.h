#pragma once
// Products and units made from nothing but a name, and a product's quantity decimals. The writers
// run in the caller's transaction on the books' masters and never open one.

#include "core/books.h"
#include "core/saves.h"

#include <QString>

// Adds a product of the books' company named `name` (as given): a finished product of unit 1, in
// the company's first sub group (0 when it has none), its whole name as name part 1 (an existing
// part of that text, trimmed and case aside, is reused). `prdId` receives the new id. Called twice
// with one name it adds two products sharing one name part.
SaveResult AddProductByName(const Books& books, const QString& name, qint64* prdId);

// Adds a unit of that name without looking for one of the same name; `unitId` receives the new id.
SaveResult AddUnit(const Books& books, const QString& unitName, qint64* unitId);

// The product's quantity decimals (the third character of PrdExt1); 0 when not set, for a missing
// product, and when the read fails.
int GetQtyDecimals(const Books& books, qint64 prdId);
