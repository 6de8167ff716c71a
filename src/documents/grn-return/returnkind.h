#pragma once
// The process-return GRN (kind 126): goods back from a processor, received with quantities only,
// each line also counted in the product's second unit (PrdMst.Unit2Id) by its factor
// (PrdMst.UnitConv): the converted quantity, kept in SPDet.Qty5 with SPDet.Unit2Id.
//
// A line drawn from a link takes from its source in the unit its source's bill of materials
// counts its output in (the first character of BOM1.BOM1Ext2: "2" the second unit, "1" the first;
// a source made without a bill the first): its accepted quantity under "1", its
// converted quantity under "2". That quantity is held to the line's link balance as it is typed
// and again inside the save's transaction against what the source still offers.
// Widget-free; the save runs inside the caller's transaction.

#include "core/books.h"
#include "documents/store/documentstore.h"
#include "documents/store/gridrules.h"
#include "documents/store/kindsettings.h"

#include <QLatin1StringView>
#include <QString>

struct SaveResult; // core/saves.h
struct StockSave;  // documents/store/stockwriter.h

const DocumentKindSettings& processReturnKind();

// Where its documents are kept: the SP header's store, reading each line's second unit with it.
const DocumentStore& ProcessReturnStore();

// The writer step "second unit", after "lines": each line's converted quantity and second unit
// (StockLine::second) into its SPDet row (Qty5, Unit2Id).
SaveResult WriteSecondUnits(StockSave& s);
namespace stepname {
inline constexpr QLatin1StringView SecondUnit{"second unit"}; // WriteSecondUnits, after the lines
}
// Each line of a document just read takes its stored second unit, the factor the product's now.
bool LoadSecondUnits(const Books& ctx, qint64 spId, StockDocument& doc, db::Error* error = nullptr);

// "Conversion factor of this product is zero. First quantity can not be converted.": a quantity in
// the second unit of a product without a factor has no first-unit quantity.
QString NoConversionFactorMessage();

// "Do you want to convert first quantity as per conversion factor " factor " ?": No, Yes, or a Yes
// refused because the factor is 0 (said with NoConversionFactorMessage).
enum class Conversion { No, Yes, Refused };
Conversion AskToConvert(double factor);

// The kind's own unit system: the eighth character of its DocSet.Set1 at the books' location ("" none).
QString LoadUnitSystem(const Books& ctx);

// The unit system of the document an offer (LnkNew1) stands for: the first character of the
// BOM1Ext2 of the bill a stock document was made from when it is "1" or "2"; for a bill that says
// neither, `kindUnitSystem` when that is "1" or "2"; else (no bill, not a stock document) "1".
// "" when it could not be read (`error` set).
QString OfferUnitSystem(const Books& ctx, qint64 lnkNew1Id, const QString& kindUnitSystem = {},
                        db::Error* error = nullptr);

// The second unit of a product as the masters hold it now (0 and "" where it has none).
struct SecondUnit {
    qint64 unitId = 0;
    QString unitName;
    double factor = 0;
};
SecondUnit SecondUnitOf(const db::Connection& masters, qint64 prdId, db::Error* error = nullptr);

// The lines Load From Link gives, from the receipt lines of the ticked products (LinkedReceiptLines,
// whose quantities are the pending ones): each takes its product's second unit and the unit system
// of its own source. Under "1" the pending quantity stays the challan, received and accepted
// quantity and the converted quantity follows it; under "2" it is the converted quantity and the
// link balance, and challan, received and accepted are it divided by the factor. A line under "2"
// whose product has no factor cannot be counted in its first unit: it is left out, with a message.
QList<StockLine> ProcessReturnLinkedLines(const Books& ctx, const QList<StockLine>& lines,
                                          const QString& kindUnitSystem = {}, db::Error* error = nullptr);

// A line's quantities as its cells hold them, with its second unit and, when drawn from a link,
// its unit system and balance.
struct ReturnQuantities {
    ReceiptQuantities q;
    double converted = 0;
    double factor = 0;
    QString unitSystem;    // "" not drawn from a link
    double linkBalance = 0;
};

// The converted quantity of an accepted one: accepted x factor in the line's decimals.
double ConvertQty(double accepted, double factor, int decimals);

// Each commit takes the value typed and, when it accepts, leaves the line as its cells must show
// it; on refusal the line is unchanged. The first-unit rules are the receipt's (gridrules.h), the
// challan quantity not held to the link balance; after each the converted quantity is the
// accepted one converted. A drawn line whose drawn quantity (accepted under "1", converted under
// "2") would pass its balance is refused ("Quantity can not be more than balance quantity loaded
// from linked document.").
bool CommitReturnChallanQty(ReturnQuantities& r, double typed);
bool CommitReturnReceivedQty(ReturnQuantities& r, double typed);
bool CommitReturnRejectedQty(ReturnQuantities& r, double typed);
bool CommitReturnAcceptedQty(ReturnQuantities& r, double typed);
// A converted quantity typed: refused at 0 or less; it is taken as typed, and the clerk is asked
// whether the first-unit quantities should follow it by the factor. Yes: challan, received and
// accepted are it divided by the factor, nothing rejected; a factor of 0 refuses the line's
// change ("Conversion factor of this product is zero. First quantity can not be converted.").
bool CommitConvertedQty(ReturnQuantities& r, double typed);

// The quantity a line draws from its source under its unit system.
double DrawnQty(const StockLine& line);
