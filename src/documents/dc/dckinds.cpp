/*
 * Builds the settings for the sales challan window's two kinds and the base that each delivery
 * challan kind starts from. challanKind layers captions, link drawing, header boxes and
 * strict-entry boxes over the dispatch family's settings. salesChallan then adds the sale's own
 * validation, save-error report, writer steps and delete. For kind 209 it also swaps the party for
 * a department header and rule. The two finished kinds are built once into a static list, and
 * salesChallanKind searches that list by kind.
 */
#include "documents/dc/dckinds.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "documents/dc/challansave.h"
#include "documents/dc/departments.h"
#include "documents/gdn/dispatchsettings.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/stockwriter.h"

namespace {

DocumentKindSettings salesChallan(int docId)
{
    // A sale source gives its own number as the invoice, any other its bill; both the transport.
    DocumentKindSettings s = challanKind(QStringLiteral("frmDCSale"), docId, QStringLiteral("GDN For Sales"), true);
    s.presetsDates = false;
    s.noRecordsUpKeepsPrefixEmpty = true;
    // Stock is issued according to the company's setting, the mode the challan stock check reads
    // before saving.
    s.rules.issueStock = IssueStock::BySetting;
    // Only the issue to departments names a department. Its header section and party rule are
    // replaced, so the store requires a department and checks that it is still in DeptMst instead
    // of checking a party.
    if (docId == 209) {
        s.sections.set(DepartmentHeader{});
        s.rules.party = DepartmentPartyRule();
    }
    s.rules.validate = ValidateSalesChallan;
    // A busy database, meaning another user is on the same bill, gets one informational message
    // that carries the document's spId. Any other error gets two messages: the failure text
    // prefixed "Saving: ", then the same text with a request to save again.
    s.rules.reportSaveError = [](const db::Error& e, const StockDocument& d) {
        if (e.isBusy()) {
            ShowMessage(QStringLiteral("Someone else on network is working on same bill. Please save this bill after some "
                                       "time. Id:\r\n")
                            + QString::number(d.spId),
                        MsgInformation, QStringLiteral("Help message - Save bill after some time"));
            // Returning here keeps the busy case from also showing the two general messages below.
            return;
        }
        ShowMessage(stockdetail::errorText(QStringLiteral("Saving: "), e), MsgExclamation,
                    QStringLiteral("Informative message"));
        ShowMessage(stockdetail::errorText(QString(), e) + QStringLiteral("\r\n\r\nPlease save this bill once again"),
                    MsgInformation, QStringLiteral("Help message"));
    };
    s.rules.writerSteps = salesChallanWriterSteps();
    s.rules.deleteDocument = DeleteSalesChallan;
    s.rules.keepsBill = true;
    s.rules.keepsRates = true;
    s.rules.amountRule = true;
    return s;
}

} // namespace

DocumentKindSettings challanKind(const QString& formName, int docId, const QString& caption, bool invoice)
{
    DocumentKindSettings s = dispatchFamilyKind(formName, docId);
    s.caption = caption;
    // The two linked captions differ only in spacing: two spaces before "(Linked)" when a source
    // is drawn in, three when a linked document is shown.
    s.linkLoadedCaption = caption + QStringLiteral("  (Linked)");
    s.linkedCaption = caption + QStringLiteral("   (Linked)");
    s.linkDraw = DispatchLinkDraw(LinkCopy::DispatchPlain);
    s.seriesPastEndToFirst = true;
    s.header.dc = false;
    s.header.invoice = invoice;
    // The invoice labels are set only for kinds with invoice boxes. Other kinds keep whatever
    // dispatchFamilyKind left in them.
    if (invoice) {
        s.header.invoiceLabel = QStringLiteral("Invoice No");
        s.header.invoiceDateLabel = QStringLiteral("Invoice Date");
    }
    s.rules.extraBelowZeroMessage = QStringLiteral("Value can not be zero.");
    s.rules.strictPacking = true; // every challan: Pack Nos and packing method when strict
    // Assigning replaces any strict boxes the dispatch family set. The rest are appended in order:
    // order number, the invoice number where present, LR, vehicle, transport and remark.
    s.rules.strictBoxes = {{QStringLiteral("TxtOrderNo"), QStringLiteral("Enter Order No.")}};
    if (invoice)
        s.rules.strictBoxes << StrictBox{QStringLiteral("txtInvNo"), QStringLiteral("Enter invoice No.")};
    s.rules.strictBoxes << StrictBox{QStringLiteral("txtLRNo"), QStringLiteral("Enter LR No.")}
                        << StrictBox{QStringLiteral("txtVehNo"), QStringLiteral("Enter Vehicle No.")}
                        << StrictBox{QStringLiteral("txtTnpt"), QStringLiteral("Enter Transport name.")}
                        << StrictBox{QStringLiteral("txtRmk"), QStringLiteral("Enter document remark.")};
    return s;
}

const QList<DocumentKindSettings>& salesChallanKinds()
{
    // The static list is built on first use and lives for the whole program, so the pointers
    // salesChallanKind hands out stay valid.
    static const QList<DocumentKindSettings> kinds = {salesChallan(128), salesChallan(209)};
    return kinds;
}

const DocumentKindSettings* salesChallanKind(int docId)
{
    // This is a linear search over the two kinds. Any other kind, such as 130, gets nullptr, and
    // frmDCSale then falls back to the first kind.
    for (const DocumentKindSettings& k : salesChallanKinds())
        if (k.docId == docId)
            return &k;
    return nullptr;
}
