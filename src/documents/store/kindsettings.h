#pragma once
// What sets one kind of stock document apart on the shared form: its name, kind, captions,
// questions, number series, party group and checks. One record per kind; the form reads nothing
// else of its kind.

#include "core/handover.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

// A header box the strict switch demands, with the message that names it.
struct StrictBox {
    QString control; // "TxtOrderNo", "txtInvNo", "txtDCNo", "txtLRNo", "txtVehNo", "txtTnpt", "txtRmk"
    QString message;
};

// What a dispatch note's quantity above the stock on hand meets: nothing is tested (receipts), it
// is refused, or it follows the company's stock-control setting (1 refuses, 2 asks, else nothing).
enum class IssueStock { Untested, Refused, BySetting };

class WriterSteps; // stockwriter.h
namespace db {
struct Error;     // platform/db/connection.h
class Connection; // platform/db/connection.h
}
struct Books;         // core/books.h
struct SaveResult;    // core/saves.h
struct StockDocument; // stockdocument.h
struct StockLine;     // stockdocument.h
struct CheckFault;    // stockstore.h
struct DocumentStore; // documentstore.h
struct LinkDraw;      // linkrules.h
class QObject;

// What the header names in the party's place where it is not an account (ActMst): a record of the
// family's own, which belongs to no account group. The store refuses a document without one with
// `missing`, focusing `control`, and one whose record has gone with "Can't save. <gone> is no
// longer in the masters.".
struct HeaderPartyRule {
    QString missing; // "Please select the department."
    QString gone;    // "The department of this document"
    QString control; // the box the refusal focuses: "txtDept"
    // Whether the record is in the masters, read inside the save's snapshot of them.
    std::function<bool(const db::Connection& masters, qint64 id, db::Error* error)> exists;
};

// How the store checks and writes the kind's lines and header: the receipts' way by default.
struct KindRules {
    // The line quantity that moves stock and is offered and consumed: the accepted quantity of a
    // receipt, the quantity of a dispatch line.
    bool acceptedMovesStock = true;
    bool keepsBill = false;      // BillNo and BillDate from the invoice box; else empty and today's date
    bool keepsRates = false;     // line rates stored; offered and consumed amounts rate x qty, DocAmt the net
    bool exactRates = false;     // with keepsRates: stored as given (a bill's), not as the grid shows them
    // How a database failure of the save is told (the document as the save held it); none:
    // "(Saving document) " and the error.
    std::function<void(const db::Error&, const StockDocument&)> reportSaveError;
    bool stockLineUnit = true;   // SF2.UnitId the line's unit; false writes 0
    bool strictPacking = false;  // strict: Pack Nos and packing method demanded on every line
    bool amountRule = false;     // a line's amount (not its quantity) must be above 0
    bool partyRequired = true;   // a document without a party is refused
    QString quantityMessage = QStringLiteral("Accepted Quantity can not be zero.");
    // The save's word on an extra field that must not be below zero and is.
    QString extraBelowZeroMessage = QStringLiteral("Value less than zero is not allowded.");
    IssueStock issueStock = IssueStock::Untested;
    // The quantity a line drawn from a link takes from its source (checked against what the
    // source still offers, written to LnkTrn3). None: the quantity that moves stock.
    std::function<double(const StockLine& line)> consumedQty;
    // What the header names in the party's place; none: an account.
    std::shared_ptr<const HeaderPartyRule> party;
    // The kinds a document's number is counted over with its own (a series the company shares
    // among kinds); none, or an empty list: the kind alone. `failed`: the series could not be read.
    std::function<QList<int>(const Books& ctx, int docId, bool* failed)> numberSeries;
    // The other kinds of such a series: a number one of them holds is not offered as new.
    std::function<QList<int>(const Books& ctx, int docId, bool* failed)> seriesPartners;
    QList<StrictBox> strictBoxes = {
        {QStringLiteral("TxtOrderNo"), QStringLiteral("Enter Order No.")},
        {QStringLiteral("txtDCNo"), QStringLiteral("Enter DC No.")},
        {QStringLiteral("txtLRNo"), QStringLiteral("Enter LR No.")},
        {QStringLiteral("txtVehNo"), QStringLiteral("Enter Vehicle No.")},
        {QStringLiteral("txtTnpt"), QStringLiteral("Enter Transport name.")},
        {QStringLiteral("txtRmk"), QStringLiteral("Enter document remark.")}};
    // The save's writer steps; none: every kind's (StockWriterSteps).
    std::shared_ptr<const WriterSteps> writerSteps;
    // The checks before the save, outside its transaction (they may ask). None: the store's
    // (ValidateStockDocument); a family with checks of its own calls that one from its own.
    std::function<bool(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)> validate;
    // Asked first by Edit and Delete: whether the stored document may be changed by hand (a
    // refusal is shown by it). None: every document may.
    std::function<bool(const Books& ctx, qint64 spId, int docId)> changeAllowed;
    // The delete, inside the caller's transaction. None: the store's (DeleteDocumentChecked); a
    // family whose documents own rows of other tables deletes those with them.
    std::function<SaveResult(const StockDocument& doc, const Books& ctx)> deleteDocument;
    // Where the kind's documents are found, numbered, read and written when they have no SP row
    // (documentstore.h). None: the SP header's.
    std::shared_ptr<const DocumentStore> store;
};

// Caption and visibility of the header's optional boxes.
struct HeaderVariant {
    QString orderLabel = QStringLiteral("Order No"), orderDateLabel = QStringLiteral("Order Date");
    bool invoice = false; // txtInvNo, DtpInvDate
    QString invoiceLabel, invoiceDateLabel;
    // The names the two boxes go by on the window: a supplier's bill is txtBillNo, DTPBillDate.
    QString invoiceBoxName = QStringLiteral("txtInvNo"), invoiceDateBoxName = QStringLiteral("DtpInvDate");
    bool dc = true;       // txtDCNo, dtpDCDate
    bool dcAfterVehicle = false; // the DC boxes come between the vehicle and the transport
    QString dcLabel = QStringLiteral("DC No."), dcDateLabel = QStringLiteral("DC Date");
    bool type = false;    // CboType: "BO" / "SC", kept in IssTime as "1" / "2"
    // The order, LR, vehicle and transport boxes; kinds that carry no goods between firms have none.
    bool shipping = true;
    bool link = true;     // Load From Link
    // The invoice and DC boxes select their text on getting the focus.
    bool invoiceSelectsOnFocus = false;
    bool dcSelectsOnFocus = true;
    // Only the prefix, the number and the date above the lines: no party, no other boxes, no
    // extra fields, narration, Net or Load From Link.
    bool numberOnly = false;
    // A party name not found offers to add the account; else nothing changes.
    bool offersNewParty = true;
    QString numberLabel = QStringLiteral("No"); // the caption of the number box
};

// How Search finds the kind's documents. None: the SP documents' pick list. Else a pick list of the
// family's own, run modal on the form's books for the kind: Ok hands the chosen document to the
// form's `lngSF1Id`, Cancel hands nothing.
struct SearchSection {
    std::function<void(const Books& books, int docId, QObject* form)> pick;
};

// How Print and Save & Print print the kind's document: the print dialog opened by name through
// the main window, told the kind; the SP kinds' print format dialog by default. A dialog that
// prints a stock header is handed the document's id as its `lngTemp`; every dialog is handed
// `report` as its `printing`.
struct PrintSection {
    QString dialog = QStringLiteral("RptWIPBill");
    bool handsDocument = false;
    PrintHandover report;
};


// The knobs of the families of kinds, each in a struct of its family's own (DispatchSettings ...),
// found by their type: a family adds its section without adding a field to the common record.
class KindSections {
public:
    template <class Section>
    void set(Section section)
    {
        m_sections[std::type_index(typeid(Section))] = std::make_shared<const Section>(std::move(section));
    }
    // The family's section; nullptr for a kind of another family.
    template <class Section>
    const Section* get() const
    {
        const auto it = m_sections.find(std::type_index(typeid(Section)));
        return it == m_sections.end() ? nullptr : static_cast<const Section*>(it->second.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<const void>> m_sections;
};

struct DocumentKindSettings {
    QString formName;          // the window's name: "frmGRNVendor"
    int docId = 0;             // the kind written to SP, SF1, LnkNew1, LnkTrn1 and read everywhere
    bool partiesOfYear = false; // the party list holds the accounts last saved in the year only
    // The group types of the party list; empty: every party group (PartyGroupTypesSql).
    QStringList partyGroupTypes;
    // An emptied form presets its dates (SetDefaultDates: the last document date in the year, else
    // today or a bound of the year); the kinds whose windows leave their dates as they were say so.
    bool presetsDates = true;
    // A save sets the last document date that forms presetting their dates propose; few kinds do.
    bool setsLastDocDate = false;
    int transportMaxLength = 20;   // the longest transport name the box takes
    int dcMaxLength = 20;          // the longest DC number the box takes; 0 no limit
    bool docNoTakesDotAndSlash = true; // the number box takes "." and "/" besides the digits
    bool linkedQuantitiesPlain = false; // lines drawn from a link show their quantities unformatted
    QString savePrintCaption = QStringLiteral("S&ave && Print");
    HeaderVariant header;
    KindRules rules;
    SearchSection search;
    PrintSection print;
    QString caption;           // "Vendor Return GRN"
    // The emptied form leaves the caption as the menu or the last document shown set it.
    bool resetKeepsCaption = false;
    bool quitDefaultsToYes = false; // "Are you sure to Quit?" with Yes as its default button
    QString linkLoadedCaption; // after Load From Link copied lines: two blanks before "(Linked)"
    QString linkedCaption;     // a stored document drawn from a link: three blanks before "(Linked)"
    // How Load From Link draws the ticked lines and which header boxes their source fills; none:
    // the receipts' way (ReceiptLinkDraw).
    std::shared_ptr<const LinkDraw> linkDraw;
    QString newQuestion;       // asked for a number not in use: "Do you want to add new GRN?"
    bool editAsksPassword = true; // Edit asks the company's edit/delete password first
    int newPartyGroupId = 5;   // the account group a party added from the form gets
    bool strictChecks = true;  // the kind's DocValid switch is read (the header boxes may be demanded)
    // Browsing, editing and deleting; the receipt kinds' by default.
    QString seriesFirst = QStringLiteral("First GRN of the series");
    QString seriesLast = QStringLiteral("Last GRN of the series");
    QString searchTitle = QStringLiteral("Search GRN"); // the title of "No records"
    QString deleteQuestion = QStringLiteral("Are you sure to delete the GRN?");
    bool deleteAsksPassword = false;
    bool editPasswordLast = false; // Edit asks the password after the links' check, not before
    // The first press past either end of the series lands on its first document.
    bool seriesPastEndToFirst = false;
    // An empty series pressed with Up leaves the prefix box empty (Down brings the default back).
    bool noRecordsUpKeepsPrefixEmpty = false;
    QString savedMessage; // said after a save; "" nothing
    // The family's own knobs: `sections.get<DispatchSettings>()` and the like.
    KindSections sections;
    template <class Section>
    const Section* section() const { return sections.get<Section>(); }
};
