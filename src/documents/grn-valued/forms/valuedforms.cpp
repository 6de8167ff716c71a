/*
 * Adds one frmGRNNonRet per valued receipt kind that KindsToRegister lets through, keyed by form
 * name and kind, each built with its own settings.
 */
#include "documents/grn-valued/forms/valuedforms.h"

#include "documents/grn-valued/forms/frmGRNNonRet.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/store/stockwriter.h"

void registerValuedGrnForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(valuedReceiptKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) { return new frmGRNNonRet(books, kind); });
}
