#pragma once
// The GRN for process (kind 172): a valued receipt whose lines may be filled from a bill of
// materials. The bill, its output, the header quantity and the header rate travel on the document
// as its BomBlock section (documents/bom/bomblock.h) and are kept in SP (File1Id, Act2Id, AmtRct
// and the first 10 characters of Ext1). A document made from a bill offers later documents one line,
// the output at the header quantity and rate, in place of its inputs. Nothing goes to the
// weighted-average ledger. Widget-free; the save runs inside the caller's transaction.

#include "core/books.h"
#include "documents/bom/bomblock.h"
#include "documents/store/documentstore.h"
#include "documents/store/kindsettings.h"

#include <QString>

const DocumentKindSettings& processGrnKind();

// The header rate as Ext1 keeps it: two decimals right-aligned in 10 characters. False when the
// text is wider than that (`text` left empty).
bool ProcessRateText(double rate, QString* text);
// The rate read back from the first 10 characters of Ext1; an empty column reads 0.
double ProcessRateOf(const QString& ext1);

// The block of a stored document: bill, output, header quantity and rate from SP, and each line's
// input quantity in the bill as the bill holds it now (0 for a product it does not name, or
// without a bill).
BomBlock LoadProcessBlock(const Books& ctx, const StockDocument& doc, db::Error* error = nullptr);

// Where its documents are kept: the SP header's store, reading the block with the document.
const DocumentStore& ProcessGrnStore();

// The lines a picked bill gives the document: its inputs in SrNo order, each challan, received and
// accepted quantity the input's quantity for the bill's output quantity, none rejected, with no
// rate or amount yet.
QList<StockLine> ProcessLinesFromBom(const PickedBom& picked);
// The lines for `qty` units of output of a bill that makes `opQty`: each challan quantity the
// line's input quantity x qty / opQty with the line's decimals; received and accepted follow it
// down, or when they were 0; rejected is received less accepted; rates and amounts stay. A bill
// that makes 0 units leaves the lines as they are (false).
bool RescaleProcessLines(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty);

// A line's rate and amount as the grid keeps them, from its accepted quantity.
struct ProcessLineValue {
    double accepted = 0;
    double rate = 0;
    double amount = 0;
};
// A rate typed: refused below 0 ("Rate is negative...!"), 0 taken; the rate to two decimals and the
// amount accepted x rate, two decimals.
bool CommitProcessRate(ProcessLineValue& line, double typed);
// An amount typed: refused below 0 ("Amount is negative...!"), and silently on a line with nothing
// accepted (no rate from a zero quantity); the amount to two decimals and the rate amount / accepted.
bool CommitProcessAmount(ProcessLineValue& line, double typed);
