#include "reports/common/forms/printdialogs.h"

#include "core/globals.h"
#include "reports/common/forms/RptPrdMst.h"
#include "reports/common/forms/RptStock.h"
#include "reports/common/forms/RptTermMst.h"
#include "reports/common/forms/RptUnitMst.h"
#include "reports/common/forms/RptWIPBill.h"

void registerPrintDialogs(const AddForm& add)
{
    // The caller names the kind (else the one it handed over in gRptDocId); the stock-document
    // forms hand the document over in gSpId, the stock forms as the property lngTemp. Nobody keeps
    // them once they are closed.
    add(QStringLiteral("RptWIPBill"), [](int kind) {
        auto* dlg = new RptWIPBill(kind ? kind : gRptDocId, gSpId);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
    add(QStringLiteral("RptStock"), [](int kind) {
        auto* dlg = new RptStock(kind ? kind : gRptDocId);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
    add(QStringLiteral("RptPrdMst"), [](int kind) { return new RptPrdMst(kind ? kind : gRptDocId); });
    add(QStringLiteral("RptTermMst"), [](int) { return new RptTermMst; });
    add(QStringLiteral("RptUnitMst"), [](int) { return new RptUnitMst; });
}
