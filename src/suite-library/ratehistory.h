#pragma once
// A product's dated rate history (PrtyWRate of the masters file) as the suite's programs keep it:
// writers of one row, the routines that decide whether a new rate is a new dated row, replaces the
// newest row or changes nothing, and the product's tax from the history.
//
// Two conventions for party rows live side by side. WriteRateFromGrid and UpRatePrd keep general
// rows as RateType '1' with ActId 0 and party rows as RateType '2', as the rate screens do.
// WritePartyRate, UpPrtyWRate and UpPrtyWRateTax write RateType '1' for every row and tell a party
// row by its ActId alone. Keep the two apart: a row of one is not found by the other's selection.
//
// The writers run in the caller's transaction on the books' masters and never open one; the caller
// commits or rolls back everything they wrote.

#include "core/books.h"
#include "core/saves.h"

#include <QDate>
#include <optional>

// One row of the RateType '1' convention.
struct PartyRate {
    qint64 prdId = 0;
    qint64 actId = 0; // 0 a general row
    QDate rateDate;
    double salRate = 0;
    int rateKind = 0;     // 1 rateValue is a markup (MarkRate), any other a discount (DiscRate)
    double rateValue = 0;
    int wsMethod = 0;     // stored as its number followed by one blank
    double wsRate = 0;
    double purRate = 0;
    int taxType = 0;
    double taxRate = 0;
    double mrp = 0;
    double wsQty = 0;
};

// Writes the rate as a new row (rowId 0, the next free id) or over the row rowId.
SaveResult WritePartyRate(const Books& books, qint64 rowId, const PartyRate& rate);

// The history rule over the product's RateType '1' rows (of the party when actId >= 1, else every
// such row of the product, party rows included), newest first: none, add; the newest on the
// rate's date, overwrite it; another date and a changed rate, add; otherwise nothing. A changed
// rate is a changed sale rate, or a changed markup or discount (the one rateKind names).
SaveResult UpPrtyWRate(const Books& books, const PartyRate& rate);
// The same, where for a party a changed tax type or tax rate is a changed rate too.
SaveResult UpPrtyWRateTax(const Books& books, const PartyRate& rate);

// The values of the rate grid's row that a sales rate (kind 1) or a purchase rate (kind 2) carries
// with it, as the grid holds them.
struct RateGridRow {
    double mrp = 0;          // column 12
    double salesTaxType = 0; // column 30
    double salesTaxRate = 0; // column 21
    double salRate = 0;      // column 29
    double purTaxType = 0;   // column 34
    double purTaxRate = 0;   // column 23
};

// Writes `value` as the kind's column (1 SalRate, 2 PurRate, 3 MRP, 4 TaxType, 5 TaxRate, 6
// DiscRate) of a row of the screens' convention (RateType '2' when actId >= 1). `currentRowId` is
// the row the caller stands on (0 none): with none, or when both its date and its column differ
// from the new ones, a row is added; otherwise (and for another kind) that row is written over.
SaveResult WriteRateFromGrid(const Books& books, qint64 currentRowId, qint64 prdId, qint64 actId, double value,
                             int kind, const QDate& rateDate, const RateGridRow& grid);

// The history rule for kind 1 (SalRate), 2 (PurRate), 4 (TaxType) or 5 (TaxRate) over the rows
// dated up to rateDate: the party's RateType '2' rows when actId > 0 and doParty, then the general
// RateType '1' rows when doGeneral, each by its own newest row. Another kind changes nothing.
SaveResult UpRatePrd(const Books& books, const RateGridRow& grid, qint64 prdId, const QDate& rateDate, qint64 actId,
                     int kind, double value, bool doGeneral, bool doParty);

// The product's tax type (kind 1) or tax rate (kind 2) from the newest row up to the date with a
// tax type above 0: of the product (DefType '1'), else of its group ('2'), else of its main group
// ('3'). 0 when none, for another kind, and after a failed read (reported).
double GetProductTax(const Books& books, qint64 prdId, const QDate& rateDate, int kind);

struct ProductTax {
    double taxType = 0;
    double taxRate = 0;
};
// The tax of the product's newest general row up to the date with a tax rate above 0; none when
// there is no such row (the caller's cells stay as they are) or the read failed (reported).
std::optional<ProductTax> FillTaxFromRates(const Books& books, qint64 prdId, const QDate& rateDate);
