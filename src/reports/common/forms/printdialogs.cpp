#include "reports/common/forms/printdialogs.h"

#include "core/handover.h"
#include "reports/common/forms/RptPrdMst.h"
#include "reports/common/forms/RptStock.h"
#include "reports/common/forms/RptTermMst.h"
#include "reports/common/forms/RptUnitMst.h"
#include "reports/common/forms/RptWIPBill.h"

void registerPrintDialogs(const AddForm& add)
{
    // The caller names the kind (else the one it handed over in gRptDocId); the stock-document
    // forms hand the document over in gSpId, the stock forms as the property lngTemp. Nobody keeps
    // them once they are closed. The stock report is handed its kind's report as the property
    // printing.
    add(QStringLiteral("RptWIPBill"), [](const Books& books, int kind) {
        auto* dlg = new RptWIPBill(books, kind ? kind : gRptDocId, gSpId);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
    add(QStringLiteral("RptStock"), [](const Books& books, int) {
        auto* dlg = new RptStock(books);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        return dlg;
    });
    add(QStringLiteral("RptPrdMst"), [](const Books& books, int kind) { return new RptPrdMst(books, kind ? kind : gRptDocId); });
    add(QStringLiteral("RptTermMst"), [](const Books& books, int) { return new RptTermMst(books); });
    add(QStringLiteral("RptUnitMst"), [](const Books& books, int) { return new RptUnitMst(books); });
}
