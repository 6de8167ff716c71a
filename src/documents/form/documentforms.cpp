#include "documents/form/documentforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/form/dispatchgrid.h"
#include "documents/form/frmGRNNonRet.h"
#include "documents/form/processgrid.h"
#include "documents/form/receiptgrid.h"
#include "documents/form/returngrid.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn-process/processkind.h"
#include "documents/grn-return/returnkind.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/grn/grnkinds.h"

void registerDocumentForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : plainGrnKinds())
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new StockDocumentForm(books, kind, MakeReceiptGrid); });
    for (const DocumentKindSettings& kind : dispatchKinds())
        add({kind.formName, kind.docId}, [kind](const Books& books, int) {
            return new StockDocumentForm(books, kind, [kind](QWidget* form, const Books& b) { return MakeDispatchGrid(form, b, kind); });
        });
    for (const DocumentKindSettings& kind : valuedReceiptKinds())
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new frmGRNNonRet(books, kind); });
    // The GRN for process: the valued receipt grid under the bill block.
    const DocumentKindSettings& process = processGrnKind();
    add({process.formName, process.docId},
        [](const Books& books, int) {
            return new StockDocumentForm(books, processGrnKind(), MakeProcessGrid, MakeProcessBomSection);
        });
    // The process-return GRN: the receipt grid with the converted quantity and the second unit.
    const DocumentKindSettings& processReturn = processReturnKind();
    add({processReturn.formName, processReturn.docId},
        [](const Books& books, int) { return new StockDocumentForm(books, processReturnKind(), MakeProcessReturnGrid); });
}
