#pragma once
// The bill-wise adjustment of one document of one account: its amount spread over the account's
// open items (AgA1) as adjustments (AgA2), the rest standing as the document's own on-account
// item. Widget-free, so the merge drives it without a window; the dialog (forms/) edits it.

#include "core/books.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace merge {

// The document as its caller hands it over. The masters and year connections and the current
// year (`Books::oldId`, which the item lists use) come from the books.
struct BillDoc {
    int newId = 0;
    int oldId = 0;      // written into saved rows and used in the document's own look-ups
    qint64 actId = 0;
    QString ownSide;    // "1" debit, "2" credit
    int locId = 0;
    int docId = 0;      // -1 an opening balance
    QString docPref;
    qint64 docNo = 0;
    QDate docDate;
    QDate dueDate;
    QString itemSide;   // the side of the items it is set against, the opposite of ownSide
    qint64 file1Id = 0;
    double amount = 0;
};

// One open item the document may be set against.
struct AdjRow {
    QDate date;
    QString docNo;      // prefix and number; empty for an opening balance
    QString type;
    double available = 0; // what of the item this document may take
    QString drCr;
    double adjusted = 0;  // set against it by this document
    qint64 itemId = 0;    // AgA1Id
    qint64 adjId = 0;     // AgA2Id of the saved adjustment, 0 when none
    std::optional<double> earlier; // that saved adjustment's amount (re-opened)
};

enum class AdjLoad { None, OpenItems, Reopen };

struct BillAdjustment {
    BillDoc doc;
    AdjLoad load = AdjLoad::None;
    QString accountName;
    QList<AdjRow> rows;
    double total = 0;    // the document's amount
    double adjBy = 0;    // set by other documents against its own item (re-opened)
    double adjust = 0;   // the sum of the rows' adjusted amounts
    double unAdjust = 0; // what stays on account
    double preAmt = 0;   // the document's earlier amount
    bool allOnAccount = false;

    void recalc();
    // The rest of the amount spread again, oldest item first.
    void autoAdjust();
    // Ticked: every adjusted amount 0; unticked: the amounts stay.
    void setAllOnAccount(bool on);

    enum EditCheck { EditOk, OverItem, OverTotal, OverRest };
    // The editor's checks of one typed amount; it is taken only when they pass.
    EditCheck checkEdit(int row, double value) const;
    EditCheck setAdjusted(int row, double value);
    static QString editMessage(EditCheck check);
};

// Mode 1 lists the open items and spreads the amount, 2 re-opens the saved adjustment, 3 reverses
// it in the books (inside the caller's transaction); any other only keeps the document. A failed
// read gives nullopt and `error`.
std::optional<BillAdjustment> PopGrid(const Books& books, const BillDoc& doc, const QString& mode,
                                      db::Error* error = nullptr);

// Reports the first failing test ("Validation Message"); `failedRow` gets the row at fault, if one.
bool CheckAdjustment(const BillAdjustment& adj, int* failedRow = nullptr);

// Writes the adjustments and the own item inside the caller's transaction on the year file, as one
// savepoint: a failure undoes the whole document's adjustment and is reported. A refused check
// gives `failedRow` as CheckAdjustment does.
SaveResult SaveAdjustment(const Books& books, const BillAdjustment& adj, int* failedRow = nullptr);

// How a database failure of the bill-wise save is reported (a busy file asks to save later).
void ReportBillWiseError(const db::Error& e);

// Re-saves a document whose amount changed, without the grid: adjustments against its own item
// beyond the new amount go back to their makers, and its whole amount stands on account. Inside
// the caller's transaction; reports nothing.
bool SaveNegative(const Books& books, const BillDoc& doc, db::Error* error = nullptr);

} // namespace merge
