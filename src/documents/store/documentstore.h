#pragma once
// Where a kind's documents are kept, as the stock-document form finds, numbers, browses, reads,
// writes and names them. Every kind with an SP header uses SpDocumentStore(); a kind stored
// without one (the shortage and excess of stock: an SF1 header and its SF2 lines alone) sets its
// own on `KindRules::store`. A document's id (`StockDocument::spId`, the browse rows' `spId`) is
// then the id of that kind's own header.
//
// Each member works as the SP one does: the save inside the caller's transaction, the look-ups
// returning their empty result and setting `error` when they could not read.

#include "core/books.h"
#include "core/saves.h"
#include "documents/store/browse.h"
#include "documents/store/stockdocument.h"

#include <QList>
#include <QString>
#include <functional>

struct DocumentStore {
    // The prefix of the kind's latest-dated document; "" for none.
    std::function<QString(const Books& ctx, int docId, db::Error* error)> latestPrefix;
    // The next number of the kind's series (over `series` as well when it is not empty).
    std::function<qint64(const Books& ctx, const QList<int>& series, int docId, const QString& prefix, db::Error* error)>
        nextNumber;
    // The id of the kind's document of this prefix and number that has lines; 0 for none.
    std::function<qint64(const Books& ctx, int docId, const QString& prefix, double number, db::Error* error)>
        findByNumber;
    // The browse series of the kind: with a prefix, only the documents of that prefix.
    std::function<QList<SeriesRow>(const Books& ctx, int docId, const QString& prefix, db::Error* error)> series;
    // The prefix and number of a stored document; false when it is not there.
    std::function<bool(const Books& ctx, qint64 id, QString* prefix, qint64* number, db::Error* error)> number;
    // Reads a stored document of the kind; false when it is not there or could not be read.
    std::function<bool(const Books& ctx, qint64 id, StockDocument& doc, db::Error* error)> load;
    // Writes the document inside the caller's transaction; on Saved `doc` holds its id and number.
    std::function<SaveResult(StockDocument& doc, const Books& ctx)> save;
    // The documents are stock headers alone (SF1, SF2): no links guard their edit or delete, the
    // stock headers' pick list finds them and the stock report prints them.
    bool stockHeadersOnly = false;
};

// The SP header's: what every kind without a store of its own uses.
const DocumentStore& SpDocumentStore();
// The kind's store: its own, else the SP header's.
const DocumentStore& StoreOf(const KindRules& rules);
