#pragma once
// The entry of a production document's lines without a bill of materials (issue to production 179,
// receipt from production 180): the settings read when the window opens, and the rules behind the
// quantity cells — an issue against the closing stock, both kinds against the product's monthly
// minimum level, a receipt's produced, rejected and OK quantities kept in step. The grid copies
// its cells into these values and back; refusals are reported through the message sink.

#include "core/books.h"
#include "documents/store/dispatchrules.h"

#include <QDate>
#include <QString>

// What a production window reads of the company's settings when it opens; held until it closes.
// (Whether a receipt writes its automatic issue the save reads in its own transaction:
// ReceiptWritesAutomaticIssue, pdnsave.h.)
struct ProductionEntrySettings {
    int rateMode = 0;   // first digit of the kind's DocSet.Set1: 2 hides Rate and Amount; below 1 not defined
    int stkCtrl = 0;    // character 8 of NewMst.NewRes1: 1 refuses an issue above the stock, 2 asks
    int minLvlCtrl = 0; // character 19 of NewMst.NewRes1: 1 asks above the minimum level, 3 refuses
    bool rateAndAmountHidden() const { return rateMode == 2; }
};

// The settings of the kind for the books' company. An option string that cannot be read refuses
// (stock control 1, minimum-level control 3), so that no quantity passes a rule unseen.
ProductionEntrySettings LoadProductionSettings(const Books& books, int docId);
// The warning of a kind whose Rate and Amount columns are neither shown nor hidden by its settings;
// nothing when they are.
void WarnUndefinedRateMode(const ProductionEntrySettings& settings);

// A production line's figures as its cells show them.
struct ProductionAmounts {
    double qty = 0;      // issued or produced
    double rejected = 0;
    double ok = 0;       // produced less rejected
    double rate = 0;
    double amount = 0;
};

// Where a typed quantity is checked: the document's date, the line's product, the document being
// edited (its stored SPId; 0 for a new one), and the two controls.
struct ProductionQtyCheck {
    Books books;
    int docId = 179;
    QDate date;
    qint64 prdId = 0;
    qint64 storedId = 0;
    int stkCtrl = 0;
    int minLvlCtrl = 0;
};

// What the saved issues to production of the product dated in the calendar month of `date` add up
// to in the books' company and year; the stored document `leaveOut` (an issue being edited) is left
// out. `failed`: the sum could not be read and has been reported.
double MonthIssuedToProduction(const Books& books, qint64 prdId, const QDate& date, qint64 leaveOut, bool* failed);

// The typed quantity: 0 or less (or no number) refused without a word. An issue above its
// issuable stock (the closing stock on the date, an edited issue's own stored quantity added back)
// is refused or asked as the stock control says; a stock that cannot be read refuses. Then, both
// kinds, the month's issues of the product with this quantity above its minimum level are asked or
// refused as the minimum-level control says. Accepted, the line takes it: the rejected quantity
// stays (below 0 it is 0), OK = quantity - rejected, amount = quantity x rate, two decimals.
bool CommitProductionQty(ProductionAmounts& line, double typed, const ProductionQtyCheck& check);
// A receipt's rejected quantity: below 0 refused without a word, above the quantity produced
// refused with a message; else OK = produced - rejected. Both two decimals.
bool CommitRejectedQty(ProductionAmounts& line, double typed);
// The OK quantity, the same with the roles exchanged.
bool CommitAcceptedQty(ProductionAmounts& line, double typed);
