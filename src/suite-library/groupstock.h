#pragma once
// Stock figures of a product group (PrdMst.PrdGrpId) or a main group (PrdGrpMst.PrdGrpMnId), and
// the stock value of the company's products or of one group by a rate basis. The group's products
// are read from the books' masters; the figures are the core's stock figures summed over them, so
// they are what the per-product routines give for each product: the movement is GetMovementQty's
// (its classes and kinds), the balance GetOpenCloseStock's. Each runs a fixed number of grouped
// statements over the year file, whatever the number of products.
//
// Company and year are the arguments' (`newId`, `oldId`) in every statement; the books give the
// connections and the year's first day. A failing step is reported in an information box
// ("Information message") with the routine's label, counts 0, and the routine goes on; `failed`
// tells the caller that the figure is not to be trusted.

#include "core/books.h"

#include <QDate>
#include <QString>
#include <functional>

// The movement of the class ("REC", "ISS", "PRT", "SRT", "SAL", "PUR", "DC", "GRN"; upper-cased,
// not trimmed) dated frDt..toDt, both included.
double GetGroupMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, const QString& kind,
                           int newId, int oldId, bool* failed = nullptr);
double GetMainGroupMovementQty(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId,
                               const QString& kind, int newId, int oldId, bool* failed = nullptr);

// The balance: "OP" at the start of frDt (on the year's first day the opening stock alone), "CL"
// at the end of toDt.
double GetGroupOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId, const QString& kind,
                              int newId, int oldId, bool* failed = nullptr);
double GetMainGroupOpenCloseStock(const Books& books, const QDate& frDt, const QDate& toDt, qint64 grpId,
                                  const QString& kind, int newId, int oldId, bool* failed = nullptr);

// What the stock value shows while it runs: the bar over the products (shown with their number
// when there are any), its value at each product, hidden at the end. Any part may be left empty.
struct StockValueProgress {
    std::function<void(int maximum)> show;
    std::function<void(int value)> value;
    std::function<void()> hide;
};

// The value of the books' company's products (grpId 0) or of one group's at the date: "OP" or
// "CL" (trimmed, any case) as GetOpenCloseStock, each product with stock above 0 at its rate of
// the basis, added in name order:
//   1 the newest purchase line's rate, 2 the newest sales line's, 3 the master purchase rate,
//   4 the master sales rate, 5 the newest purchase line's rate through its percentages
//   (GetRevisedRateByRates); the purchase bases 1, 3 and 5 fall back, while the rate is 0, to the
//   product's first opening-stock rate (kinds 84, 85, 98, 99), then to the newest line of kind
//   147. Another basis values nothing.
// "OP" on the year's first day for all products is the opening stock's quantity × rate alone.
// A read of the products, the opening value or a rate that fails sets `error` and gives 0; the
// stock figures report their own failures as GetOpenCloseStock does.
double GetStockValue(const Books& books, const QDate& date, int basis, qint64 grpId, const QString& kind,
                     const StockValueProgress& progress = {}, db::Error* error = nullptr);
