/*
 * Registers the GRN for process window when KindRegistrable accepts processGrnKind. Its
 * StockDocumentForm takes its lines from MakeProcessGrid and its bill block from
 * MakeProcessBomSection.
 */
#include "documents/grn-process/forms/processforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/grn-process/forms/processgrid.h"
#include "documents/grn-process/processkind.h"
#include "documents/store/stockwriter.h"

void registerGrnProcessForms(const AddForm& add)
{
    // The valued receipt grid under the bill block.
    if (KindRegistrable(processGrnKind()))
        add({processGrnKind().formName, processGrnKind().docId}, [](const Books& books, int) {
            // processGrnKind is called again when the window is made, instead of being captured.
            return new StockDocumentForm(books, processGrnKind(), MakeProcessGrid, MakeProcessBomSection);
        });
}
