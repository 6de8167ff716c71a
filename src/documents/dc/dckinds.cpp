#include "documents/dc/dckinds.h"

#include "documents/dc/challansave.h"
#include "documents/gdn/dispatchsettings.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/stockwriter.h"

namespace {

DocumentKindSettings salesChallan(int docId)
{
    const QString caption = QStringLiteral("GDN For Sales");
    // Numbered over the company's shared dispatch series where GDNSr lists the kind.
    DocumentKindSettings s = dispatchFamilyKind(QStringLiteral("frmDCSale"), docId);
    s.caption = caption;
    s.linkLoadedCaption = caption + QStringLiteral("  (Linked)");
    s.linkedCaption = caption + QStringLiteral("   (Linked)");
    // A sale source gives its own number as the invoice, any other its bill; both the transport.
    s.linkCopy = LinkCopy::DispatchPlain;
    s.header.invoice = true;
    s.header.invoiceLabel = QStringLiteral("Invoice No");
    s.header.invoiceDateLabel = QStringLiteral("Invoice Date");
    s.header.dc = false;
    s.header.department = docId == 209;
    s.rules.issueStock = IssueStock::BySetting;
    s.rules.partyIsDepartment = docId == 209;
    s.rules.extraBelowZeroMessage = QStringLiteral("Value can not be zero.");
    s.rules.validate = ValidateSalesChallan;
    s.rules.writerSteps = salesChallanWriterSteps();
    s.rules.deleteDocument = DeleteSalesChallan;
    s.rules.keepsBill = true;
    s.rules.keepsRates = true;
    s.rules.amountRule = true;
    s.rules.strictBoxes = {{QStringLiteral("TxtOrderNo"), QStringLiteral("Enter Order No.")},
                           {QStringLiteral("txtInvNo"), QStringLiteral("Enter invoice No.")},
                           {QStringLiteral("txtLRNo"), QStringLiteral("Enter LR No.")},
                           {QStringLiteral("txtVehNo"), QStringLiteral("Enter Vehicle No.")},
                           {QStringLiteral("txtTnpt"), QStringLiteral("Enter Transport name.")},
                           {QStringLiteral("txtRmk"), QStringLiteral("Enter document remark.")}};
    return s;
}

} // namespace

const QList<DocumentKindSettings>& salesChallanKinds()
{
    static const QList<DocumentKindSettings> kinds = {salesChallan(128), salesChallan(209)};
    return kinds;
}

const DocumentKindSettings* salesChallanKind(int docId)
{
    for (const DocumentKindSettings& k : salesChallanKinds())
        if (k.docId == docId)
            return &k;
    return nullptr;
}
