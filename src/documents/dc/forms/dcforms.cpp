#include "documents/dc/forms/dcforms.h"

#include "documents/dc/dckinds.h"
#include "documents/dc/forms/frmDCSale.h"

void registerDcForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : salesChallanKinds())
        add({kind.formName, kind.docId}, [docId = kind.docId](int) { return new frmDCSale(docId); });
}
