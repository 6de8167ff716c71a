/*
 * Adds one StockDocumentForm per plain GRN kind that KindsToRegister lets through, each with the
 * plain receipt grid and its own kind's settings.
 */
#include "documents/grn/forms/grnforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/form/receiptgrid.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/stockwriter.h"

void registerGrnForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(plainGrnKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new StockDocumentForm(books, kind, MakeReceiptGrid); });
}
