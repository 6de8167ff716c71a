#pragma once
// Shortage (82) and excess (83) of stock: documents of a prefix, a number, a date and product
// lines, stored only as one stock header (SF1) and its lines (SF2) in the year file. The stock
// routines count 82 as an issue and 83 as a receipt; nothing else is written (no document row,
// no link, no weighted-average posting).
//
// A document is known by company, year, kind, its prefix as DocPrefixKey folds it and its
// number; the prefix is stored as typed.

#include "adjustments/stockentryline.h"
#include "core/books.h"
#include "core/saves.h"
#include "documents/store/browse.h"

#include <QDate>
#include <QList>
#include <QString>

inline constexpr int kShortageKind = 82;
inline constexpr int kExcessKind = 83;

struct StockAdjustment {
    int docId = kShortageKind;
    qint64 sf1Id = 0; // 0 for a document not stored yet
    QString prefix;   // as typed
    qint64 docNo = 0;
    QDate date;
    QList<StockEntryLine> lines; // in grid order: SrNo 1, 2, ...
    // A stored document as it was shown: an edit or delete of one changed elsewhere since is refused.
    RowAsRead asRead;
    QList<qint64> lineKeysAsRead;

    bool isNew() const { return sf1Id == 0; }
};

// The next number of the kind's series: the highest number of the company, year, kind and prefix
// plus one (only a stored number of the series counts, DocNoInSeriesSql); 1 for none.
qint64 NextAdjustmentNo(const Books& books, int docId, const QString& prefix, db::Error* error = nullptr);
// The prefix of the kind's latest-dated document; "" for none.
QString LatestAdjustmentPrefix(const Books& books, int docId, db::Error* error = nullptr);
// The SF1Id of the kind's document with this prefix and number that has lines; 0 for none.
qint64 FindAdjustmentByNumber(const Books& books, int docId, const QString& prefix, double number,
                              db::Error* error = nullptr);
// The browse series: the kind's documents with lines in order of entry; with a prefix, only the
// documents of that prefix.
QList<SeriesRow> ReadAdjustmentSeries(const Books& books, int docId, const QString& prefix, db::Error* error = nullptr);
// A stored document of the kind of the books' company and year, its lines with their product's
// code and name and their unit's short name, and its rows as read. False when it is not there or
// could not be read (`error` tells which).
bool LoadAdjustment(const Books& books, int docId, qint64 sf1Id, StockAdjustment& doc, db::Error* error = nullptr);

// The checks before a save: the date brought into the year (with ClampToYear's message), at least
// one line, every quantity above 0. The first that fails shows its message; `faultRow` is the line
// at fault (1 the first), 0 for the grid as a whole.
bool ValidateStockAdjustment(StockAdjustment& doc, const Books& books, int* faultRow = nullptr);

// Writes the document inside the caller's transaction on books.year. A new one takes the next
// SF1Id and, when its number was taken since it was proposed, the next number of its series; a
// number outside 1 to kLargestDocNo is refused (CheckNewDocNo). An edit updates its header in
// place (SF1Id, prefix and number kept) and writes its lines afresh. An edit of a document
// deleted since is refused ("Can't save. Somebody else has deleted this record."), of one changed
// since gives RowChanged. On Saved `doc` holds the id and number stored.
SaveResult SaveStockAdjustment(StockAdjustment& doc, const Books& books);

// Deletes the document's lines and header inside the caller's transaction. One already gone is
// Saved (nothing left to delete); one changed since it was shown gives RowChanged.
SaveResult DeleteStockAdjustment(const StockAdjustment& doc, const Books& books);
