#include "masters/forms/mastersforms.h"

#include "masters/forms/FrmProductMaster.h"
#include "masters/forms/frmSrchMultiPrd.h"
#include "masters/forms/frmSrchPrd.h"
#include "masters/forms/frmSrchPrdAll.h"

void registerMastersForms(const AddForm& add)
{
    add(QStringLiteral("FrmProductMaster"), [] { return new FrmProductMaster; });
    add(QStringLiteral("frmSrchMultiPrd"), [] { return new frmSrchMultiPrd; });
    add(QStringLiteral("frmSrchPrdAll"), [] { return new frmSrchPrdAll; });
    add(QStringLiteral("frmSrchPrd"), [] { return new frmSrchPrd; });
}
