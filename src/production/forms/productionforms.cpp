#include "production/forms/productionforms.h"

#include "production/forms/frmIsuRecPdn.h"
#include "production/forms/rateupdateforms.h"
#include "production/pdnkinds.h"

void registerProductionForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : productionKinds())
        add({kind.formName, kind.docId}, [docId = kind.docId](int) { return new frmIsuRecPdn(docId); });
    add(QStringLiteral("FrmRateUpdatWIP"), [](int) { return new FrmRateUpdatWIP; });
    add(QStringLiteral("FrmUpdateRateGRN"), [](int) { return new FrmUpdateRateGRN; });
}
