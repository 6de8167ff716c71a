#include "masters/forms/mastersforms.h"

#include "masters/addproduct.h"
#include "masters/forms/FrmProductAddMaster.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/forms/frmActMst.h"
#include "masters/forms/frmPickPrdGrp.h"
#include "masters/forms/frmPrdRate.h"
#include "masters/forms/frmPrdTax.h"
#include "masters/forms/frmSrchMultiPrd.h"
#include "masters/forms/frmSrchPrd.h"
#include "masters/forms/frmSrchPrdAll.h"
#include "masters/forms/frmActMstRp.h"
#include "masters/forms/frmPrntFrmt.h"

void registerMastersForms(const AddForm& add)
{
    // Opened by the product tree, modally.
    add(QStringLiteral("FrmProductAddMaster"), [](int) { return new FrmProductAddMaster; });
    setSubGroupChooser(PickSubGroup);
    add(QStringLiteral("FrmProductMaster"), [](int) { return new FrmProductMaster; });
    add(QStringLiteral("frmSrchMultiPrd"), [](int) { return new frmSrchMultiPrd; });
    add(QStringLiteral("frmSrchPrdAll"), [](int) { return new frmSrchPrdAll; });
    add(QStringLiteral("frmSrchPrd"), [](int) { return new frmSrchPrd; });
    // Opened by the document forms for a party the masters lack (frmActMst::AddNewParty).
    add(QStringLiteral("frmActMst"), [](int) { return new frmActMst; });
    // Opened modally by the product tree, which gives them the product as intId.
    add(QStringLiteral("frmPrdRate"), [](int) { return new frmPrdRate(0); });
    add(QStringLiteral("frmPrdTax"), [](int) { return new frmPrdTax(0); });

    add(QStringLiteral("frmPrntFrmt"), [](int) { return new frmPrntFrmt; });
    add(QStringLiteral("frmActMstRp"), [](int) { return new frmActMstRp; });
}
