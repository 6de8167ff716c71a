/*
 * Supplies the DocumentStore used by kinds stored under an SP header. Each member is a lambda that
 * unpacks the Books into the year file and company ids and calls the matching SP function. StoreOf
 * picks a kind's own store when it sets one.
 */
#include "documents/store/documentstore.h"

#include "documents/store/lookups.h"

const DocumentStore& SpDocumentStore()
{
    // Built once on the first call; stockHeadersOnly keeps its false default.
    static const DocumentStore store{
        .latestPrefix = [](const Books& c, int docId, db::Error* e) { return LatestDocPrefix(c.year, c.newId, c.oldId, docId, e); },
        .nextNumber =
            [](const Books& c, const QList<int>& series, int docId, const QString& prefix, db::Error* e) {
                return NextDocNo(c.year, c.newId, c.oldId, series, docId, prefix, e);
            },
        .findByNumber =
            [](const Books& c, int docId, const QString& prefix, double number, db::Error* e) {
                return FindDocumentByNumber(c.year, c.newId, c.oldId, docId, prefix, number, e);
            },
        .series =
            [](const Books& c, int docId, const QString& prefix, db::Error* e) {
                return ReadDocumentSeries(c.year, c.newId, c.oldId, docId, prefix, e);
            },
        .number = [](const Books& c, qint64 id, QString* prefix, qint64* number,
                     db::Error* e) { return DocumentNumber(c.year, id, prefix, number, e); },
        .load = [](const Books& c, qint64 id, StockDocument& doc, db::Error* e) { return LoadStockDocument(id, doc, c, e); },
        .save = [](StockDocument& doc, const Books& c) { return SaveStockDocument(doc, c); },
    };
    return store;
}

// A null store pointer means the SP header's store.
const DocumentStore& StoreOf(const KindRules& rules) { return rules.store ? *rules.store : SpDocumentStore(); }
