/*
 * Lists, in a fixed order, the transaction kinds a merge can carry over. Each kind is one Family:
 * a row number from 1 to 20, a short name, a caption, a document type (empty for some kinds), and
 * a Step that runs on the year. The Step holds the step's name, the text that goes before its
 * count, and the function that does the merge. Several kinds share one merge function and differ
 * only in the argument it is called with, such as the bill type, 1 or 2 for orders, or a voucher
 * family.
 */
#include "merge/documents.h"
#include "merge/run.h"
#include "merge/vouchers.h"

namespace merge {

namespace {

// Turns the Latin-1 literals into QStrings and puts name, label and run into a Step of kind Year.
// `run` is a plain function pointer, so only lambdas that capture nothing can be passed. Each one
// therefore writes its argument into its own body.
Family family(int row, const char* box, const char* caption, const char* docType, const char* name, const char* label,
              std::optional<qint64> (*run)(StepContext&, db::Error*))
{
    // Every literal in the table is ASCII, so reading it as Latin-1 keeps it unchanged.
    return {row, QString::fromLatin1(box), QString::fromLatin1(caption), QString::fromLatin1(docType),
            Step{QString::fromLatin1(name), QString::fromLatin1(label), Step::Year, run}};
}

} // namespace

const QList<Family>& TransactionFamilies()
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // safe when threads race for it. Every later call returns the same entries.
    static const QList<Family> families = {
        family(1, "ChDC", "Delivery Challan", "DLCH", "MergeStockDocuments DLCH", "Delivery Challan Merged : ",
               MergeStockDocuments),
        family(2, "ChGRN", "GRN", "MRNS", "MergeStockDocuments MRNS", "GRN Merged : ", MergeStockDocuments),
        family(3, "ChSale", "Sales Bill", "SALE", "MergeBillDocuments SALE", "Sales Invoice Merged : ",
               [](StepContext& c, db::Error* e) { return MergeBillDocuments(c, QStringLiteral("SALE"), e); }),
        family(4, "ChPur", "Purchase Voucher", "PURC", "MergeBillDocuments PURC", "Purchase Voucher Merged : ",
               [](StepContext& c, db::Error* e) { return MergeBillDocuments(c, QStringLiteral("PURC"), e); }),
        family(5, "ChSalRet", "Sales Return", "SLRT", "MergeBillDocuments SLRT", "Sales Return Merged : ",
               [](StepContext& c, db::Error* e) { return MergeBillDocuments(c, QStringLiteral("SLRT"), e); }),
        family(6, "ChPurRet", "Purchase Return", "PRRT", "MergeBillDocuments PRRT", "Purchase Return Merged : ",
               [](StepContext& c, db::Error* e) { return MergeBillDocuments(c, QStringLiteral("PRRT"), e); }),
        family(7, "ChOpBal", "Opening Balance", "", "MergeOpeningBalances", "Opening Balance Merged : ", MergeOpeningBalances),
        family(8, "ChOpStk", "Opening Stock", "", "MergeOpeningStock", "Opening Stock Merged : ", MergeOpeningStock),
        family(9, "ChQuot", "Quotation", "", "MergeQuotations", "Quotation Stock Merged : ", MergeQuotations),
        family(10, "ChExStk", "Excess of Stock", "EXST", "MergeStockAdjustments EXST", "Excess of Stock Merged : ",
               MergeStockAdjustments),
        family(11, "ChShStk", "Shortage of Stock", "SHST", "MergeStockAdjustments SHST", "Shortage of Stock Merged : ",
               MergeStockAdjustments),
        family(12, "ChSO", "Sales Order & Schedule", "", "MergeOrders 1", "Sales Order Merged : ",
               [](StepContext& c, db::Error* e) { return MergeOrders(c, 1, e); }),
        family(13, "ChPO", "Purchase Order & Schedule", "", "MergeOrders 2", "Purchase Order Merged : ",
               [](StepContext& c, db::Error* e) { return MergeOrders(c, 2, e); }),
        family(14, "ChCashDep", "Cash Deposit", "", "MergeCashDeposits", "Cash Deposit Merged : ", MergeCashDeposits),
        family(15, "ChCashWi", "Cash Withdrawal", "", "MergeCashWithdrawals", "Cash Withdrawal Merged : ",
               MergeCashWithdrawals),
        family(16, "ChReceipt", "Receipt Voucher", "", "MergeVouchers receipts", "Receipt Voucher Merged : ",
               [](StepContext& c, db::Error* e) { return MergeVouchers(c, kReceiptVouchers, e); }),
        family(17, "ChPayment", "Payment Voucher", "", "MergeVouchers payments", "Payment Voucher Merged : ",
               [](StepContext& c, db::Error* e) { return MergeVouchers(c, kPaymentVouchers, e); }),
        family(18, "ChJV", "Journal Voucher", "", "MergeVouchers journals", "JV Merged : ",
               [](StepContext& c, db::Error* e) { return MergeVouchers(c, kJournalVouchers, e); }),
        family(19, "ChDr", "Debit Note", "", "MergeVouchers debit notes", "Debit Note Voucher Merged : ",
               [](StepContext& c, db::Error* e) { return MergeVouchers(c, kDebitNotes, e); }),
        family(20, "ChCr", "Credit Note", "", "MergeVouchers credit notes", "Credit Note Merged : ",
               [](StepContext& c, db::Error* e) { return MergeVouchers(c, kCreditNotes, e); }),
    };
    // The reference stays valid for the rest of the program's life, and callers cannot change the
    // list through it.
    return families;
}

} // namespace merge
