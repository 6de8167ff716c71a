/*
 * Builds the settings of the two valued receipt kinds from the receipt family's defaults. Kind 125
 * checks the DC number once per party and kind 199 does not. Both add the bill fields, rate
 * keeping, password-guarded edit and delete, writer steps and a delete that follow the
 * weighted-average ledger, and a ValuedReceiptSettings section. The list is built once, and
 * lookups by kind return pointers into it.
 */
#include "documents/grn-valued/valuedkinds.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "documents/grn-valued/valuedsave.h"
#include "documents/store/stockdocument.h"
#include "documents/grn/grnkinds.h"

namespace {

DocumentKindSettings valued(int docId, bool dcOncePerParty)
{
    // Both kinds show one caption once a document is on screen.
    DocumentKindSettings s = receiptFamilyKind(QStringLiteral("frmGRNNonRet"), docId, QStringLiteral("Non Returnable GRN"));
    s.editAsksPassword = true;
    s.deleteAsksPassword = true;
    s.linkedQuantitiesPlain = true;
    s.setsLastDocDate = true;
    s.resetKeepsCaption = true;
    s.quitDefaultsToYes = true;
    s.header.invoice = true; // the supplier's bill, kept in BillNo and BillDate
    s.header.invoiceLabel = QStringLiteral("Bill No.");
    s.header.invoiceDateLabel = QStringLiteral("Bill Date");
    s.header.invoiceBoxName = QStringLiteral("txtBillNo");
    s.header.invoiceDateBoxName = QStringLiteral("DTPBillDate");
    s.rules.keepsBill = true;
    s.rules.keepsRates = true;
    // A busy database gets the network message naming the document id; any other error gets the
    // generic save message.
    s.rules.reportSaveError = [](const db::Error& e, const StockDocument& d) {
        if (e.isBusy()) {
            ShowMessage(QStringLiteral("Someone else on network is working on same bill OR same data. Please save this bill "
                                       "after some time. Id:\r\n")
                            + QString::number(d.spId),
                        MsgInformation, QStringLiteral("Help message - Save bill after some time"));
            return;
        }
        ShowMessage(stockdetail::errorText(QStringLiteral("(Saving): "), e)
                        + QStringLiteral("\r\rPlease save this bill after some time."),
                    MsgExclamation, QStringLiteral("Informative message"));
    };
    // The kind's flag decides whether the "dc number" check step is inserted after the checks.
    s.rules.writerSteps = ValuedReceiptWriterSteps(dcOncePerParty);
    s.rules.deleteDocument = DeleteDocumentWithLedger;
    ValuedReceiptSettings v;
    v.dcOncePerParty = dcOncePerParty;
    s.sections.set(v);
    return s;
}

} // namespace

const QList<DocumentKindSettings>& valuedReceiptKinds()
{
    // As a function-local static, the list is built on first call and lives to program end, so
    // pointers returned from it stay valid.
    static const QList<DocumentKindSettings> kinds = {valued(125, true), valued(199, false)};
    return kinds;
}

const DocumentKindSettings* valuedReceiptKind(int docId)
{
    // A linear search; any other kind gives nullptr.
    for (const DocumentKindSettings& k : valuedReceiptKinds())
        if (k.docId == docId)
            return &k;
    return nullptr;
}
