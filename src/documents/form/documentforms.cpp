#include "documents/form/documentforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/form/receiptgrid.h"
#include "documents/grn/grnkinds.h"

void registerDocumentForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : plainGrnKinds())
        add(kind.formName, [kind](int) { return new StockDocumentForm(kind, MakeReceiptGrid); });
}
