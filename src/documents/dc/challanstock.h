#pragma once
// A challan's lines against the stock when it is saved (CheckStockBeforeSave): each line may take
// the product's issuable stock on the challan's date less what the challan's earlier lines take of
// it; short, the company's stock control refuses (1) or asks (2); a line drawn from a link may not
// pass its balance. Shared by the challans that issue by the company's setting.

#include "core/books.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/stockstore.h"

#include <QHash>
#include <QString>

// The stock each line may take: the product's issuable stock on the challan's date (an edit's own
// stored issue added back) less the challan's earlier lines of it, two decimals. Read once per
// product.
class ChallanLineStock {
public:
    ChallanLineStock(const StockDocument& doc, const Books& ctx);
    // False when the stock could not be read (reported where it failed).
    bool left(int index, double* out);

private:
    const StockDocument& m_doc;
    IssueCheck m_check;
    QHash<qint64, double> m_stock;
};

// Whether a line of `qty` is short of the `left` it may take, and by how much (two decimals).
bool ShortOfStock(double left, double qty);
double Shortfall(double left, double qty);

// "Sorry, In " row " row for product " name "  quantity in stock is " left " and quantity entered
// is " qty ", hence can not be issued!": a line the stock does not cover, refused.
void RefuseShortLine(int index, const StockLine& line, double left);

// The questions and refusals before the save's transaction, line by line in order: short in mode 1
// refused, in mode 2 asked ("Do you want to issue more than stock?"; Yes keeps the shortfall
// answered on the line); on a challan drawn from a link a line above its balance refused with
// "Sorry, In " row " row for product " name + `overBalance`. The first refusal fills `fault` (the
// grid, the line's row, `qtyColumn`). The question shows the stock as a plain number, or with two
// decimals where `askedStockTwoDecimals` (the processing challan's).
bool CheckChallanLinesBeforeSave(StockDocument& doc, ChallanLineStock& stock, StockControl control,
                                 const QString& overBalance, int qtyColumn, CheckFault* fault,
                                 bool askedStockTwoDecimals = false);
