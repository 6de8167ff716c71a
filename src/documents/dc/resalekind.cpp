#include "documents/dc/resalekind.h"

#include "documents/gdn/dispatchsettings.h"
#include "documents/gdn/gdnkinds.h"

namespace {

DocumentKindSettings makeResaleChallan()
{
    const QString caption = QStringLiteral("DC for ReSale");
    DocumentKindSettings s = dispatchFamilyKind(QStringLiteral("frmDCReSale"), 131);
    s.caption = caption;
    s.linkLoadedCaption = caption + QStringLiteral("  (Linked)");
    s.linkedCaption = caption + QStringLiteral("   (Linked)");
    // A source gives its order and transport details; the challan has no invoice or DC boxes.
    s.linkCopy = LinkCopy::DispatchPlain;
    s.header.dc = false;
    s.header.invoice = false;
    // Always refused above the stock, whatever the company's setting; no rate is kept.
    s.rules.issueStock = IssueStock::Refused;
    s.rules.keepsRates = false;
    s.rules.keepsBill = false;
    s.rules.strictPacking = true;
    s.rules.extraBelowZeroMessage = QStringLiteral("Value can not be zero.");
    s.rules.strictBoxes = {{QStringLiteral("TxtOrderNo"), QStringLiteral("Enter Order No.")},
                           {QStringLiteral("txtLRNo"), QStringLiteral("Enter LR No.")},
                           {QStringLiteral("txtVehNo"), QStringLiteral("Enter Vehicle No.")},
                           {QStringLiteral("txtTnpt"), QStringLiteral("Enter Transport name.")},
                           {QStringLiteral("txtRmk"), QStringLiteral("Enter document remark.")}};
    DispatchSettings d = *s.section<DispatchSettings>();
    d.grid.hiddenColumns = {7, 8, 9}; // rate, amount and remark: the Net label alone shows them
    d.grid.unitEnterColumn = 1;       // Units ends a line: back to its code
    d.grid.showsNet = true;
    s.sections.set(d);
    return s;
}

} // namespace

const DocumentKindSettings& resaleChallanKind()
{
    static const DocumentKindSettings kind = makeResaleChallan();
    return kind;
}
