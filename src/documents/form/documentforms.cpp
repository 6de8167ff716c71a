/*
 * Gives the form registry one factory per stock-document kind, keyed by the kind's form name and
 * document id. Each list of kinds is first narrowed by KindsToRegister, and the two single process
 * kinds are added only when KindRegistrable allows them. Each factory copies its kind by value and
 * picks the window and line grid for its family. The int argument each factory receives is
 * ignored.
 */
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
#include "documents/store/stockwriter.h"

void registerDocumentForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(plainGrnKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new StockDocumentForm(books, kind, MakeReceiptGrid); });
    for (const DocumentKindSettings& kind : KindsToRegister(dispatchKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) {
            // The dispatch grid factory captures the kind as well, since the grid is built per
            // kind.
            return new StockDocumentForm(books, kind, [kind](QWidget* form, const Books& b) { return MakeDispatchGrid(form, b, kind); });
        });
    for (const DocumentKindSettings& kind : KindsToRegister(valuedReceiptKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new frmGRNNonRet(books, kind); });
    // The GRN for process: the valued receipt grid under the bill block.
    if (KindRegistrable(processGrnKind()))
        add({processGrnKind().formName, processGrnKind().docId}, [](const Books& books, int) {
            return new StockDocumentForm(books, processGrnKind(), MakeProcessGrid, MakeProcessBomSection);
        });
    // The process-return GRN: the receipt grid with the converted quantity and the second unit.
    if (KindRegistrable(processReturnKind()))
        add({processReturnKind().formName, processReturnKind().docId},
            [](const Books& books, int) { return new StockDocumentForm(books, processReturnKind(), MakeProcessReturnGrid); });
}
