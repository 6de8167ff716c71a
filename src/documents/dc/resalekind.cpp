#include "documents/dc/resalekind.h"

#include "documents/dc/dckinds.h"
#include "documents/gdn/dispatchsettings.h"
#include "documents/gdn/gdnkinds.h"

namespace {

DocumentKindSettings makeResaleChallan()
{
    // A source gives its order and transport details; the challan has no invoice or DC boxes.
    DocumentKindSettings s = challanKind(QStringLiteral("frmDCReSale"), 131, QStringLiteral("DC for ReSale"), false);
    s.presetsDates = false;
    s.noRecordsUpKeepsPrefixEmpty = true;
    // Always refused above the stock, whatever the company's setting; no rate is kept.
    s.rules.issueStock = IssueStock::Refused;
    s.rules.keepsRates = false;
    s.rules.keepsBill = false;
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
