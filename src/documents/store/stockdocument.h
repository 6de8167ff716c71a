#pragma once
// A stock document as its form holds it: the header boxes, the lines of the line grid, the extra
// fields and the ids that tie it to its stored rows. Every kind built on the stock-document form
// reads and writes the same tables (SP, SPDet, SF1, SF2, MdlsDefM, SpFldDet, LnkNew1/2, LnkTrn1/2/3).

#include "core/saves.h"
#include "documents/store/kindsettings.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// What a dispatch line carries besides the common figures (its quantity is the line's `qty`):
// packing and remark as typed, and the rate it was drawn or stored with.
struct DispatchLine {
    double linkRate = 0;       // a changed rate asks a remark
    double artNo = 0;          // Pack Nos, its leading number
    qint64 packId = 0;         // PackMst.TypeId
    QString packName;          // shown only
    QString remark;            // PrdExt3
    QString removalReason;     // RgEntNo: why the goods go out (sales challans)
    // How far the clerk agreed this line may issue beyond the stock, asked before the save; the
    // save's own stock test refuses only a larger shortfall (sales challans). Not stored.
    double shortAccepted = 0;
    // The same for the inputs the line's product takes from production (by input product): asked
    // before the save of a challan that issues them automatically. Not stored.
    QHash<qint64, double> inputsShortAccepted;
    bool operator==(const DispatchLine&) const = default;
};

// What a line carries in the product's second unit (the process-return GRN, the processing
// challan): the converted quantity and its unit as stored, the product's factor now, and, on a line
// drawn from a link, which of its two quantities it draws from its source. Empty on the lines of
// other kinds.
struct SecondUnitLine {
    double qty = 0;        // SPDet.Qty5
    qint64 unitId = 0;     // SPDet.Unit2Id (PrdMst.Unit2Id when the line was filled)
    QString unitName;      // shown only
    double factor = 0;     // PrdMst.UnitConv: second-unit quantity per first-unit quantity
    QString unitSystem;    // a drawn line: "1" draws its accepted quantity, "2" its converted one
    bool operator==(const SecondUnitLine&) const = default;
};

// One line of the line grid (its columns in brackets).
struct StockLine {
    int srNo = 0;              // (0) serial number, 1, 2, 3 ... in grid order
    QString prdCode;           // (1) shown only
    QString prdName;           // (2) shown only
    double qty = 0;            // (3) challan quantity
    QString unitName;          // (4) shown only
    double qty1 = 0;           // (5) received
    double qty2 = 0;           // (6) rejected
    double qty3 = 0;           // (7) accepted: what moves stock and is offered and consumed
    qint64 unitId = 0;         // (8)
    qint64 prdId = 0;          // (9)
    qint64 sourceOfferId = 0;  // (10) LnkNew1Id a line drawn from a link came from; 0 otherwise
    double linkBalance = 0;    // (11) pending quantity of that offer when it was drawn
    int decimals = 0;          // (12) the product's quantity decimals (third character of PrdExt1)
    // A line with a rate: the rate and the amount as typed.
    double rate = 0;
    double amount = 0;         // the amount the grid shows: qty x rate, or as typed (rate the quotient)
    DispatchLine dispatch;     // a dispatch line's own; empty on the lines of other kinds
    SecondUnitLine second;     // a line's second unit, where its kind keeps one
    bool operator==(const StockLine&) const = default;
};

// One extra field of the kind, with this document's value.
struct ExtraFieldValue {
    qint64 fieldId = 0; // SpFldMst.SPFldId
    QString name;       // SpFldName
    QString value;      // as typed; "" when empty
    QString valid;      // SpFldValid: "1" not blank, "2" not below zero, "3" above zero, else none
    bool operator==(const ExtraFieldValue&) const = default;
};

struct StockDocument {
    int docId = 0;           // the kind
    bool isNew = true;       // blnNew: the save adds rather than rewrites
    // How the kind is checked and written, and the kinds its number is unique over (the shared
    // dispatch series the kind belongs to; empty: the kind alone).
    KindRules rules;
    QList<int> series;

    // Ids of the stored rows; 0 for none (lngTrnId, lngSF1Id, lngMdlDefMId, lngLnkTrn1Id).
    qint64 spId = 0;
    qint64 sf1Id = 0;
    qint64 mdlDefMId = 0;
    qint64 lnkTrn1Id = 0;
    qint64 agQDefId = 0;     // the link chosen by Load From Link (read while sttsId is "2")

    // Header as typed. The number is kept as the box's text; the save reads its leading number.
    QString docPref;
    QString docNo;
    QDate docDate;
    qint64 partyId = 0;      // the party box's tag (ActId); 0 no party
    QString dcNo;
    QDate dcDate;
    QString poNo;
    QDate poDate;
    QString lrNo;
    QDate lrDate;
    QString vehNo;
    QString tptName;
    QString docRmk;
    QString billNo;          // the invoice box; receipts have none
    QDate billDate;
    QString issTime = QStringLiteral("00:00"); // a rejection note's type: "1" BO, "2" SC
    QString sttsId = QStringLiteral("1"); // "1" own, "2" drawn from a link

    QList<StockLine> lines;  // the filled rows of the grid, the empty entry row left out
    QList<ExtraFieldValue> extras;
    // What a family's own part of the header holds (production's bill-of-materials block), found
    // by its type; empty on the documents of other kinds.
    KindSections sections;

    // The SP row as it was shown, and its lines and extra-field rows: an edit is refused when
    // another workstation changed the document since.
    RowAsRead asRead;
    QVariantList linesAsRead;
};
