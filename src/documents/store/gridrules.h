#pragma once
// The rules behind the stock-document grids' cells: what a typed quantity does to its receipt line,
// when a line may be left, what an extra field takes, and the product and unit look-ups of line
// entry. The grids copy their cells into these values and back; the rules report refusals through
// the message sink.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

// A receipt line's quantities as its cells hold them, with the product's quantity decimals.
struct ReceiptQuantities {
    double challan = 0;
    double received = 0;
    double rejected = 0;
    double accepted = 0;
    int decimals = 0; // below 1: two
};

// The decimals a line's quantities are shown with, and a value rounded to them.
int QtyDecimals(int decimals);
double QtyValue(double value, int decimals);

// Each rule takes the value typed (its leading number, rounded to the line's decimals, since that
// is what the cell would show) and, when it accepts, leaves the line's four quantities as the cells
// must show them; on refusal the line is unchanged. Together they keep
// 0 <= accepted <= received <= challan and rejected = received - accepted.
// `fromLink`: the document is being drawn from a link, so the challan quantity may not pass the
// line's link balance.
bool CommitChallanQty(ReceiptQuantities& q, double typed, bool fromLink, double linkBalance);
bool CommitReceivedQty(ReceiptQuantities& q, double typed);
bool CommitRejectedQty(ReceiptQuantities& q, double typed);
bool CommitAcceptedQty(ReceiptQuantities& q, double typed);

// Whether a line may be left: a line without a product always; one with a product when its
// accepted quantity is above 0 and accepted + rejected is the received quantity.
bool ValidateGridRow(bool hasProduct, const ReceiptQuantities& q);

// What a product line takes from the masters when its product is chosen.
struct ProductForLine {
    qint64 productId = 0;
    QString code;
    QString name;
    qint64 unitId = 0;  // the product's first unit; 0 when it has none
    QString unitName;   // its short name; "" when no unit has that id
    int decimals = 0;   // the third character of PrdExt1 as a number; 0 when there is none
};

// The rest of a line's product data by its id, read as the masters hold it now (empty texts and
// 0 for what is not there).
ProductForLine LineProductById(const db::Connection& cn, qint64 id);
// The company's product with this code or name (trimmed, case aside), or nothing after the
// not-found message. A failed look-up has said so itself and finds nothing.
std::optional<ProductForLine> LineProductByCode(const db::Connection& cn, int companyId, const QString& code);
std::optional<ProductForLine> LineProductByName(const db::Connection& cn, int companyId, const QString& name);
// The id of the company's product with this name (trimmed, case aside); 0 when there is none (no
// message).
qint64 ProductIdByName(const db::Connection& cn, int companyId, const QString& name);
// The unit with this short name (trimmed, case aside); 0 after the not-found message.
qint64 UnitByShortName(const db::Connection& cn, const QString& name);

// The extra fields' validation codes (compared trimmed): how a value is typed, and the check when
// it is committed with Enter.
enum class ExtraFieldInput { Text, Number, SignedNumber, None };
ExtraFieldInput ExtraFieldInputOf(const QString& code);
// True when the value passes its code; else the code's message and false.
bool SaveExtraCell(const QString& code, const QString& value);
