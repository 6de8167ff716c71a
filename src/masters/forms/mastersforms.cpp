#include "masters/forms/mastersforms.h"

#include "masters/addproduct.h"
#include "masters/forms/FrmProductAddMaster.h"
#include "masters/forms/frmPickPrdGrp.h"

void registerMastersForms(const AddForm& add)
{
    // Opened by the product tree, modally.
    add(QStringLiteral("FrmProductAddMaster"), [](int) { return new FrmProductAddMaster; });
    setSubGroupChooser(PickSubGroup);
}
