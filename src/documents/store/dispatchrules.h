#pragma once
// The rules behind the dispatch grid's cells: a quantity issued against the stock on hand and a
// linked line's balance, the rate and the amount that follow each other, the check of a line being
// left, the packing method by its name and the stock-control setting. The grid copies its cells
// into these values and back; refusals are reported through the message sink.

#include "core/books.h"
#include "documents/store/stockstore.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// What a quantity above the stock on hand meets.
enum class StockControl { Refuse, Ask, None };

// The company's stock-control setting (intStkCtrl): the digit at position 8 of its option string
// NewMst.NewRes1 read on the system file; 0 for a shorter string or another character. A setting
// that cannot be read gives 1, so that no quantity passes the stock unseen, and sets `failed` (it
// was reported): a save stops there.
int LoadStockSettings(const db::Connection& sys, int newId, bool* failed = nullptr);
// 1 refuses, 2 asks, any other value tests nothing.
StockControl StockControlOf(int stkCtrl);

// The stock test of the note's save: the stock read again inside its transaction, so that a
// quantity another workstation's commit has made short since the grid took it is refused. Runs
// where a short quantity is refused (the kind always, or by the company's setting 1); where it asks
// or tests nothing the save keeps what the grid let pass. Per product, the quantities of all the
// note's lines together against IssuableStock on the note's date (an edit adds back its own stored
// issue), both rounded to the product's decimals (`decimals`, by product). Refused with the grid's
// message; a stock that cannot be read refuses.
SaveResult CheckIssuedStock(const StockDocument& doc, const Books& ctx, const QHash<qint64, int>& decimals);

// A dispatch line's quantity, rate and amount as its cells show them.
struct DispatchAmounts {
    double qty = 0;
    double rate = 0;
    double amount = 0;
};

// Where a typed quantity is checked: the note's date and the line's product, the note being
// edited (its stored SPId; 0 for a new note), the stock test and, on a note drawn from a link
// (strSttsId "2"), the line's link balance.
struct IssueCheck {
    Books books;
    QDate date;
    qint64 prdId = 0;
    qint64 storedId = 0;
    StockControl control = StockControl::Refuse;
    bool fromLink = false;
    double linkBalance = 0;
    // The product's quantity decimals the stock is rounded to and shown with (below 1: two).
    int decimals = 0;
    // What the document's other lines already issue of the product: the line may take the rest.
    double otherLines = 0;
    // The question under the stock figure where the check asks.
    QString question = QStringLiteral("Do you want to continue?");
};

// The product's closing stock on the note's date, with the edited note's own stored issue of it
// added back (the stock already counts it), rounded to the check's decimals. `failed`: a query failed and
// has been reported; the figure is not to be trusted.
double IssuableStock(const IssueCheck& check, bool* failed);

// The typed quantity (its leading number): 0 or less is refused without a word; above the
// issuable stock less the other lines' quantities it is refused, asked or let pass as the check
// says, the stock named with the check's decimals (a stock that could not be read refuses); above
// a linked line's balance it is refused. Accepted, the line takes it and its
// amount becomes quantity x rate, two decimals.
bool CommitIssueQty(DispatchAmounts& line, double typed, const IssueCheck& check);
// A typed rate above 0: the amount becomes rate x quantity and the rate is kept with two decimals.
bool CommitRate(DispatchAmounts& line, double typed);
// A typed amount above 0: the rate becomes amount / quantity, two decimals; the amount as typed,
// two decimals. No quantity, no amount.
bool CommitAmount(DispatchAmounts& line, double typed);

// A line as the row check sees it.
struct DispatchRow {
    bool hasProduct = false;
    double qty = 0;
    double amount = 0;
    double rate = 0;
    double linkRate = 0;
    QString remark;
};
// Whether the line may be left: a product needs a quantity above 0 (its amount, where the kind
// charges by amount); on a note drawn from a link a changed rate needs a remark.
bool ValidateDispatchRow(const DispatchRow& row, bool amountRule, bool fromLink);

// The packing method's TypeId by its name as typed (compared trimmed on the master's side, case
// aside); 0 after the not-found message.
qint64 PackTypeId(const db::Connection& masters, const QString& text);

// The net total of the amounts' cells (their leading numbers), two decimals.
double NetTotal(const QStringList& amounts);
