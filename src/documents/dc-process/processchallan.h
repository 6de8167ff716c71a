#pragma once
// The processing challan (kind 130): goods sent to a party for processing, valued, each line also
// counted in its product's second unit (SPDet.Qty5, Unit2Id), optionally made from a bill of
// materials. The bill, its output and the output quantity travel on the document as its BomBlock
// section and are kept in SP (File1Id, Act2Id, AmtRct); each line's base quantity (its input
// quantity in the bill, or its link balance) in SPDet.Qty4. A challan made from a bill offers
// later documents one line, its output, counted in the unit the bill names (BOM1Ext2: "2" the
// second unit, else the first). Its issues follow it in the weighted-average ledger: a save or a
// delete leaves the ledger a full recalculation gives. Widget-free; the save and the delete run
// inside the caller's transaction.

#include "core/books.h"
#include "documents/bom/bomblock.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/documentstore.h"
#include "documents/store/kindsettings.h"
#include "documents/store/stockstore.h"

#include <QList>
#include <QString>

const DocumentKindSettings& processChallanKind();

// Where its documents are kept: the SP header's store, reading with each document its block (the
// offered rate from its own offer line), the lines' second units and base quantities.
const DocumentStore& ProcessChallanStore();

// The output of a bill as the block shows it: its two units, the factor between them, its
// quantity decimals and the unit system the challan offers it in ("1" or "2").
struct ChallanBomOutput {
    qint64 unit1Id = 0;
    QString unit1Name;
    qint64 unit2Id = 0;
    QString unit2Name;
    double factor = 0;
    int decimals = 0; // below 1: two
    QString unitSystem = QStringLiteral("1");
};
ChallanBomOutput ReadChallanBomOutput(const Books& ctx, qint64 bom1Id, qint64 outputId, db::Error* error = nullptr);

// The output quantity in its second unit: qty x factor with the output's decimals.
double OutputQtyInSecondUnit(const ChallanBomOutput& output, double qty);
// The quantity offered of a challan made from a bill: the output quantity under "1"; under "2" its
// second-unit quantity as the block shows it (`qty2`), else the output quantity converted.
double OfferedOutputQty(const ChallanBomOutput& output, double qty, double qty2 = 0);

// The checks before the save, outside its transaction (they may ask): the store's, an output
// quantity of 0 on a challan made from a bill ("Quantity can not be zero."), then each line
// against the stock by the company's stock control and a line drawn from a link against its
// balance (challanstock.h). The first refusal fills `fault`.
bool ValidateProcessChallan(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault = nullptr);

// Whether a bill may be picked on the challan: not once it is drawn from a link (its lines stand
// for what it draws), and not a bill that makes 0 units (its inputs can not be scaled). Refused
// with a message.
bool ChallanBomPickAllowed(const StockDocument& doc, const PickedBom& picked);

// The lines a picked bill gives the challan: its inputs in SrNo order, each quantity the input's
// quantity for the bill's output quantity with the product's decimals, the bill line's rate (1 for
// none) and the amount, and the product's second unit with its quantity converted. `bomQtys` gets
// each line's base (the input quantity as the bill holds it).
QList<StockLine> ChallanLinesFromBom(const Books& ctx, const PickedBom& picked, QList<double>* bomQtys,
                                     db::Error* error = nullptr);
// The lines for `qty` units of output of a bill that makes `opQty`: each quantity its base x qty /
// opQty with the line's decimals, the amount quantity x rate to two decimals, the second-unit
// quantity converted; rates stay. A bill that makes 0 units leaves the lines as they are (false).
bool RescaleChallanLines(QList<StockLine>& lines, const QList<double>& bomQtys, double qty, double opQty);

// The lines Load From Link gives (LinkedDispatchLines, the pending quantity as quantity and
// balance): each takes its product's decimals and second unit as the masters hold them now, its
// converted quantity the drawn quantity times the factor. Nothing of the source's second unit is
// carried.
QList<StockLine> ChallanLinkedLines(const Books& ctx, QList<StockLine> lines, db::Error* error = nullptr);

// A quantity typed in a line's second unit: refused at 0 or less; taken as typed, and where the
// line has a factor the clerk is asked "Do you want to convert first quantity as per conversion
// factor " factor " ?". Yes: the first-unit quantity is it divided by the factor, two decimals,
// held to the stock and to a drawn line's balance as `stock` says (ConvertedIssueAllowed; none: not
// held), and the amount follows. A factor of 0 asks nothing and keeps the first quantity. False:
// the first quantity and the amount unchanged; the converted quantity stays as typed where only
// the stock or the balance refused it.
bool CommitChallanConvertedQty(StockLine& line, double typed, const IssueCheck* stock = nullptr);

// A quantity typed in the block's second unit (txtQty2) against the output quantity `qty`:
// refused at 0 or less; equal to `qty` converted it changes nothing; else the clerk is asked the
// conversion question and Yes makes `qty` it divided by the factor, two decimals, held to the
// output's stock as `stock` says (a factor of 0 asks nothing, as on a line). False: `qty` unchanged.
bool CommitBlockSecondQty(const ChallanBomOutput& output, double* qty, double typed, const IssueCheck* stock = nullptr);

// A first quantity worked out from a converted one against the product's issuable stock by the
// check's control (refused: "Sorry, pressently quantity in stock is ..."; asked: "Pressently
// quantity in stock is ..." and "Do you want to issue more than stock?") and, on a drawn line,
// against its balance ("Sorry, Quantity is becoming more than balance after conversion."). A stock
// that could not be read refuses.
bool ConvertedIssueAllowed(double first, const IssueCheck& check);
