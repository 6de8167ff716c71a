#include "masters/forms/mastersforms.h"

#include "masters/forms/frmActMst.h"
#include "masters/forms/frmPrdRate.h"
#include "masters/forms/frmPrdTax.h"

void registerMastersForms(const AddForm& add)
{
    // Opened by the document forms for a party the masters lack (frmActMst::AddNewParty).
    add(QStringLiteral("frmActMst"), [](int) { return new frmActMst; });
    // Opened modally by the product tree, which gives them the product as intId.
    add(QStringLiteral("frmPrdRate"), [](int) { return new frmPrdRate(0); });
    add(QStringLiteral("frmPrdTax"), [](int) { return new frmPrdTax(0); });
}
