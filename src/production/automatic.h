#pragma once
// Documents the program writes by itself inside another document's save: the issue to production
// a receipt from production writes for the materials it consumed, and (later) the issue and
// receipt a sale writes. One format for all of them:
//
// - an ordinary stock document (SP, SPDet, SF1, SF2, the engine tie) with its work-in-process
//   header, lines and tie (PSF1, PSF2, MdlsDefM engine 3), the header kept even without lines;
// - prefix "Auto" and the next number of that prefix (case ignored) and its own kind, given when
//   it is made and never changed;
// - dated on its source's date, carrying its source's narration, SP.SttsId empty;
// - a receipt carries no second account (SP.Grp2Id, Act2Id 0), an issue the store's;
// - exactly one System row naming it (DstType '1', DstId, DstDocId) and its source (ScrType '1',
//   ScrId, ScrDocId); it is found again only through that row, rewritten in place by its
//   source's later saves (key, prefix and number kept; lines written anew) and deleted with it.
//
// Widget-free; written through the source's db::RowWriter inside the source's transaction.

#include "documents/store/stockwriter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

struct AutomaticDocument {
    int kind = 0;            // DocId of the automatic document: 179 an issue, 180 a receipt
    int sourceKind = 0;      // ScrDocId: 180 a production receipt, 128 or 209 a sale
    qint64 sourceId = 0;     // ScrId: the source's SPId
    bool sourceIsNew = true; // a new source always gets a new document
    QDate date;              // the source's date
    QString docRmk;          // the source's narration
    qint64 partyId = 0;      // SP.Act1Id and the stock headers' PartyId; 0 for a production receipt's
    // The lines: SrNo the source line's, remark (PrdExt3) the source line's; SPDet, SF2 and PSF2
    // carry the same product, quantity, unit and rate.
    QList<StockLine> lines;
    // A source saved before whose document has gone: refused with this message where given (a
    // sale's documents), else a new document is made (a receipt's issue).
    QString missingRefusal;
    // The stock rule of each line (index into `lines`) before anything of the document is written:
    // `stock` is the product's closing stock on the date read inside the save, the source's rows
    // and the document's earlier lines counted, its own earlier version not. Unset: no rule.
    std::function<SaveResult(int index, double stock)> stockRule;
};

// Writes the automatic document of `a.sourceId` (or rewrites the one its System row names) inside
// the source's save `source` (its writer, books and masters snapshot). A source saved before
// whose document has gone, or whose System row names a document that is no longer the one it
// made (another kind, or not in the "Auto" series: a freed key taken by a document typed by hand),
// gets a new one (or `missingRefusal`), and its System row is pointed to it. The weighted-average
// ledger of the products it held and holds is rebuilt from the earlier date, as a full
// recalculation (which counts its lines) builds it. Failures are left in the writer.
SaveResult WriteAutomaticDocument(StockSave& source, const AutomaticDocument& a);

// Deletes the automatic document of `kind` that the source's save wrote, in every table, with the
// System rows naming it (the source's row goes even when the document has gone already), and
// rebuilds the ledger of its products. A document the row no longer names is left alone.
SaveResult DeleteAutomaticDocument(db::RowWriter& w, const Books& ctx, qint64 sourceId, int sourceKind, int kind);

// Every System row naming the document of `kind` as made by another save or as the source of one:
// they go with the document, so that its key, taken again by the next document, is named by none.
void DeleteRowsNamingDocument(db::RowWriter& w, qint64 spId, int kind);

// The work-in-process header, lines and tie of the document `s` writes: the header found through
// the document's tie or made with its prefix and number, its lines written anew. Without lines a
// header goes with its tie unless `keepEmpty` (issues keep theirs). Every line's PSF2Ext is `lineExt`.
SaveResult WriteWorkInProcess(StockSave& s, const QList<StockLine>& lines, bool keepEmpty,
                              const QString& lineExt = QString());
