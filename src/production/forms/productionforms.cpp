#include "production/forms/productionforms.h"

#include "production/forms/frmIsuRecPdn.h"
#include "production/pdnkinds.h"

void registerProductionForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : productionKinds())
        add({kind.formName, kind.docId}, [docId = kind.docId](int) { return new frmIsuRecPdn(docId); });
}
