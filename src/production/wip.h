#pragma once
// Work-in-process stock: the balance of a product, and the look-ups by which a production document
// finds its rows again (its two engine ties, the automatic issue a receipt wrote, the System row
// that names a document as written by another document's save).

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>

// The kinds whose PSF2 lines move work in process. 182 writes lines that count in neither.
inline const QList<int> kWipInKinds = {179, 181};
inline const QList<int> kWipOutKinds = {180};

enum class WipBalanceAt {
    Opening, // before `frDt`: a document dated frDt is left out
    Closing  // at the close of `toDt`: a document dated toDt counts
};

// Opening WIP (OpStkPdn) plus the lines moved in minus those moved out, all of the company `newId`
// and year `oldId` (the books give only the connection); the opening balance has no lower date
// bound. Sets `error` (and returns 0) when a query failed.
double GetWIPBalance(const Books& books, const QDate& frDt, const QDate& toDt, qint64 prdId, WipBalanceAt at,
                     int newId, int oldId, db::Error* error = nullptr);

// A production document's ties (MdlsDefM, MdlId 19) and the headers they name; 0 for a missing row,
// which a save takes as the sign to create it.
struct ProductionTies {
    qint64 storeTieId = 0;    // EngnId 2
    qint64 storeHeaderId = 0; // its SF1Id
    qint64 wipTieId = 0;      // EngnId 3
    qint64 wipHeaderId = 0;   // its PSF1Id
};
ProductionTies TiesOfDocument(const db::Connection& year, qint64 spId, db::Error* error = nullptr);

// The kind of the automatic issue a receipt of `receiptKind` writes (180 -> 179, 182 -> 181); 0
// for a kind that writes none.
int AutomaticIssueKind(int receiptKind);

// The System row that ties a source document to the automatic document of kind `kind` its save
// wrote, and that document's SPId; both 0 when there is none. `spId` is 0 also where the row names
// a document that is no longer the one made (gone, another kind, or not in the "Auto" series).
struct AutomaticTie {
    qint64 systemId = 0;
    qint64 spId = 0;
};
AutomaticTie AutomaticDocumentOf(const db::Connection& year, qint64 sourceSpId, int sourceKind, int kind,
                                 db::Error* error = nullptr);

// The SPId of the automatic issue that the receipt's save wrote; 0 for none.
qint64 AutomaticIssueOf(const db::Connection& year, qint64 receiptSpId, int receiptKind,
                        db::Error* error = nullptr);

// The System row that names the document as written by another save (an issue by its receipt, a
// receipt by a sales invoice); 0 when the document was entered by hand (also where a stale row
// names its key but the document is not in the "Auto" series of this program's saves).
qint64 GeneratedByRow(const db::Connection& year, qint64 spId, int kind, db::Error* error = nullptr);

// The System row a receipt's save rewrites for its automatic issue; 0 when there is none yet.
qint64 SystemRowOfReceipt(const db::Connection& year, qint64 receiptSpId, int receiptKind,
                          db::Error* error = nullptr);
