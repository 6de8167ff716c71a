/*
 * Registers each masters form under its object name through the given AddForm callback. It also
 * installs the sub-group chooser and the new-party window as hooks that other modules call. Every
 * factory ignores its int argument and builds its form from the books alone. The rate and tax
 * forms are built with product id 0.
 */
#include "masters/forms/mastersforms.h"

#include "core/forms/newparty.h"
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
    add(QStringLiteral("FrmProductAddMaster"), [](const Books& books, int) { return new FrmProductAddMaster(books); });
    setSubGroupChooser(PickSubGroup);
    add(QStringLiteral("FrmProductMaster"), [](const Books& books, int) { return new FrmProductMaster(books); });
    add(QStringLiteral("frmSrchMultiPrd"), [](const Books& books, int) { return new frmSrchMultiPrd(books); });
    add(QStringLiteral("frmSrchPrdAll"), [](const Books& books, int) { return new frmSrchPrdAll(books); });
    add(QStringLiteral("frmSrchPrd"), [](const Books& books, int) { return new frmSrchPrd(books); });
    // Opened by the document forms for a party the masters lack (frmActMst::AddNewParty).
    add(QStringLiteral("frmActMst"), [](const Books& books, int) { return new frmActMst(books); });
    // This hook opens no registered form. It passes the missing party's name and group to
    // frmActMst::AddNewParty.
    setNewPartyWindow([](const Books& books, const QString& name, qint64 group) { frmActMst::AddNewParty(books, name, group); });
    // Opened modally by the product tree, which gives them the product as intId.
    add(QStringLiteral("frmPrdRate"), [](const Books& books, int) { return new frmPrdRate(books, 0); });
    add(QStringLiteral("frmPrdTax"), [](const Books& books, int) { return new frmPrdTax(books, 0); });

    add(QStringLiteral("frmPrntFrmt"), [](const Books& books, int) { return new frmPrntFrmt(books); });
    // frmActMstRp is built without the books.
    add(QStringLiteral("frmActMstRp"), [](const Books&, int) { return new frmActMstRp; });
}
