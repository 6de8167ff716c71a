#pragma once
// Load From Link without widgets: the link definitions that target a kind, the party's offers
// under one, the products still pending on an offer, the products ticked over all offers visited,
// and what a receipt copies from them (its lines and the source's header details).

#include "core/books.h"
#include "documents/store/stockdocument.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A link definition whose target is the kind, as the link dialog lists it.
struct LinkDefinitionRow {
    qint64 agQDefId = 0;
    QString linkName;
    QString baseName; // the name of its source kind; "" when the kind has none
};

// The name of a source kind in the link dialog; "" for a kind without one.
QString BaseDocumentName(int docId);
// The company's link definitions whose target is (docType, docId), by LinkName.
QList<LinkDefinitionRow> LinksTargeting(const db::Connection& masters, int newId, int docType, int docId,
                                        db::Error* error = nullptr);

// One offer of the party under a link definition.
struct LinkOfferRow {
    qint64 lnkNew1Id = 0;
    QDate docDate;
    QString docNumber; // DocPref followed by DocNo
    qint64 trnId = 0;  // the offering document
};

// The offers of the link, company and party dated up to `upTo`, by date and number; every year
// the file holds.
QList<LinkOfferRow> PartyOffers(const db::Connection& year, qint64 agQDefId, int newId, qint64 actId,
                                const QDate& upTo, db::Error* error = nullptr);

// A product still pending on an offer: the quantity not yet drawn over every year file of the
// company, and the rate and keys of its first line (lowest SrNo) on the offer.
struct PendingProduct {
    qint64 prdId = 0;
    QString code; // "" when the product is not in the company's list
    QString name;
    double pending = 0;
    bool lineFound = false; // false: the line could not be read again; rate and keys stay empty
    QString rate;           // two decimals
    qint64 lnkNew2Id = 0;
    qint64 lnkNew1Id = 0;
    int srNo = 0;
};

// The offer's products whose pending quantity is above 0, in the text order of their first
// line's key, from the books' year file, with the names of their company's products. `hasLines`
// tells whether the offer has any line at all.
QList<PendingProduct> PendingProducts(const Books& books, qint64 lnkNew1Id, bool* hasLines, db::Error* error = nullptr);

// The products ticked so far over all offers visited (row r is the r-th product recorded). A
// product of an offer is known by its first line's key and the offer's key.
class LinkSelection {
public:
    struct Row {
        qint64 prdId = 0;
        double pending = 0;
        QString rate;
        qint64 lnkNew2Id = 0;
        qint64 lnkNew1Id = 0;
        bool ticked = false;
        int srNo = 0;
    };
    // Records the tick of a product shown: its row takes the tick; a ticked product without a row
    // is added at the end; an unticked one without a row adds nothing.
    void record(const PendingProduct& p, bool ticked);
    // The tick recorded for a product; nothing when it has no row.
    std::optional<bool> recorded(const PendingProduct& p) const;
    void reset() { m_rows.clear(); }
    const QList<Row>& rows() const { return m_rows; }
    // The rows whose product is ticked, in row order.
    QList<Row> ticked() const;

private:
    QList<Row> m_rows;
};

// What Done hands to the form that asked: the ticked products and the offering document of the
// offer selected last.
struct LinkPick {
    QList<LinkSelection::Row> rows; // ticked only
    qint64 trnId = 0;
};

// The receipt lines of the ticked products: the product's code, name, first unit and decimals, the
// pending quantity as challan, received, accepted and link balance in those decimals, nothing
// rejected, the source line's rate and the source offer.
QList<StockLine> LinkedReceiptLines(const db::Connection& masters, const QList<LinkSelection::Row>& rows);
// The dispatch lines of the ticked products: the product's code, name and first unit, the pending
// quantity as it came as quantity and link balance, the source line's rate in two decimals (1 for
// a rate of 0) as rate and link rate, the amount in two decimals, and the source offer.
QList<StockLine> LinkedDispatchLines(const db::Connection& masters, const QList<LinkSelection::Row>& rows);

// The header details a document copies from the source of its first line; a field left empty
// (nothing) keeps the form's value.
struct LinkedHeader {
    std::optional<QString> poNo, dcNo, billNo, lrNo, vehNo, tptName;
    std::optional<QDate> poDate, dcDate, billDate, lrDate;
};
// Which header boxes Load From Link fills from the source of the first line drawn: the receipts'
// way, or one of the dispatch notes' three.
enum class LinkCopy { Receipt, DispatchRejection, DispatchPlain, DispatchProcessReturn };
// A sales order gives its number and date as the order. A stock document gives, by its type code
// (DocIdDef.DocType on `docDef`: "SALE", "DLCH", "MRNS", "PURC", "SLRT", "PRRT") and the kind's
// way of copying, its own number and date as invoice or DC, and its stock header's order,
// transport, DC and bill details; any other source gives nothing.
LinkedHeader LinkSourceHeader(const db::Connection& year, const db::Connection& docDef, qint64 lnkNew1Id,
                              LinkCopy copy, db::Error* error = nullptr);

// How a kind's Load From Link draws (the kind record's `linkDraw`): the lines of the ticked
// products, the header boxes their source fills, and the words a failed read of the source begins
// with.
struct LinkDraw {
    std::function<QList<StockLine>(const db::Connection& masters, const QList<LinkSelection::Row>& rows)> lines;
    LinkCopy copy = LinkCopy::Receipt;
    QString errorPrefix;
};
// The receipts' way: their lines, the source's boxes as a receipt copies them.
const LinkDraw& ReceiptLinkDraw();
