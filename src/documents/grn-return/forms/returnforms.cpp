#include "documents/grn-return/forms/returnforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/grn-return/forms/returngrid.h"
#include "documents/grn-return/returnkind.h"
#include "documents/store/stockwriter.h"

void registerGrnReturnForms(const AddForm& add)
{
    // The receipt grid with the converted quantity and the second unit.
    if (KindRegistrable(processReturnKind()))
        add({processReturnKind().formName, processReturnKind().docId},
            [](const Books& books, int) { return new StockDocumentForm(books, processReturnKind(), MakeProcessReturnGrid); });
}
