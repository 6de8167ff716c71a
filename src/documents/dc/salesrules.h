#pragma once
// The stock control of a sales challan's lines as they are typed: the company's stock-control
// setting, switched off where the sale makes its own receipt from production, and a quantity held
// against the product's stock less what the challan's other lines already issue of it.

#include "core/books.h"
#include "documents/store/dispatchrules.h"

#include <QDate>
#include <QString>

// The automatic-production mode of the sales challan: SysSet.Set1's first character when its
// second is "2" ("2" automatic issue, "3" issue and receipt), else "0"; "" without a row.
// `failed` set: the setting could not be read (reported); a save then stops.
QString LoadAutoProductionMode(const Books& books, bool* failed = nullptr);

// What a quantity above the stock meets on a sales challan: the company's setting (character 8 of
// NewMst.NewRes1; unreadable refuses), nothing at all where the sale makes its own receipt ("3").
StockControl SaleStockControl(int stkCtrl, const QString& autoProductionMode);

// A line issuing `qty` of a product of which `left` is in stock (short: left below qty): mode 1
// refuses with "Can not issue more than stock?", mode 2 asks; true where the line may go on.
bool ShortStockAllowed(StockControl control, const QString& productName, double left, double qty);

// Where a typed quantity of a sales challan line is checked.
struct SaleIssueCheck {
    IssueCheck issue;          // books, date, product, the stored challan, control, link balance
    QString productName;       // named in the messages
    double otherLines = 0;     // what the challan's other lines issue of the same product
};

// The typed quantity: 0 or less (or no number) refused without a word; above the stock left for
// this line (the issuable stock, two decimals, less the other lines' quantities) refused, asked or
// let pass as the control says (a stock that cannot be read refuses); on a linked line above its
// balance refused. Accepted, the line takes it and its amount becomes quantity x rate.
bool CommitSaleQty(DispatchAmounts& line, double typed, const SaleIssueCheck& check);
