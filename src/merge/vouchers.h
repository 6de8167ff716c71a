#pragma once
// The accounting rows of the source year: opening balances of accounts and vouchers (File1 with its
// lines File2, their details File3 and a cash deposit's note counts File4), their accounts and cost
// centres found again by name, what the open year holds left as it is. An amount on an account
// outside the cash, bank, income, expense, sales and purchase groups is also entered in the
// account's bill-wise ledger, through the bill-wise model, wholly on account. An amount the model
// refuses gets no item and its document goes over; a document whose entry fails in the database
// is undone whole, logged as not merged, and not counted; the step goes on.

#include "merge/run.h"

#include <QList>

namespace merge {

// The opening balances (OpBal), when the source year begins inside the open one: one per account,
// an account the destination lacks by name or that has its opening balance already passed over.
// The rows added.
std::optional<qint64> MergeOpeningBalances(StepContext& context, db::Error* error);

// What a voucher family takes and how its vouchers go over: the differences between the vouchers
// and the cash twins, as data.
struct VoucherFamily {
    QList<int> kinds;          // the source's File1.DocId values taken
    bool billWise = true;      // header and lines entered on account
    bool drawee = true;        // the header's drawee bank found by name, else 0
    qint64 lineAccount = 0;    // 0: each line's own account (with its group and cost centre) found by
    qint64 lineGroup = 0;      //    name; else every line on this account and group
    bool details = true;       // File3 under each line
    bool denominations = false; // File4 under the header
};

// The receipt, payment, journal, debit-note and credit-note families, and the cash twins.
inline const VoucherFamily kReceiptVouchers{{15, 67}};
inline const VoucherFamily kPaymentVouchers{{16, 68}};
inline const VoucherFamily kJournalVouchers{{64, 69}};
inline const VoucherFamily kDebitNotes{{65, 70}};
inline const VoucherFamily kCreditNotes{{66, 71}};
inline const VoucherFamily kCashDeposits{{62}, false, false, 1, 2, false, true};
inline const VoucherFamily kCashWithdrawals{{63}, false, false, 1, 2, false, false};

// The family's vouchers of the source year dated inside the open one, except those the source's
// bill documents posted (tied through MdlsDefM) and those whose kind, number and prefix the open
// year holds. The vouchers added.
std::optional<qint64> MergeVouchers(StepContext& context, const VoucherFamily& family, db::Error* error);
inline std::optional<qint64> MergeCashDeposits(StepContext& context, db::Error* error)
{
    return MergeVouchers(context, kCashDeposits, error);
}
inline std::optional<qint64> MergeCashWithdrawals(StepContext& context, db::Error* error)
{
    return MergeVouchers(context, kCashWithdrawals, error);
}

} // namespace merge
