#pragma once
// A product's taxes by date (PrdTax of the masters file): from a day on, each tax of the tax list
// (TaxMst of the document-definition file) applies as a rate or as a fixed value.

#include "core/books.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

struct TaxLine {
    qint64 taxId = 0;
    QString taxName;
    double rate = 0;  // PrdTaxRate
    double value = 0; // PrdTaxVal
};

// One line per tax of the tax list, in the list's order, with the product's rate and value of the
// day (0 and 0 for a tax without a row).
QList<TaxLine> LoadTaxesOfDate(const Books& books, qint64 prdId, const QDate& day, db::Error* error = nullptr);

// Replaces the day's taxes by the lines, inside the caller's transaction: one row per line whose rate
// or value is above 0, each with the next free id.
SaveResult SaveTaxes(const Books& books, qint64 prdId, const QDate& day, const QList<TaxLine>& lines);
