/*
 * Connects the subsystems at start-up: the message box becomes the message sink, the schema
 * upgrade and its notice are installed, and each forms library hands its forms to the shared
 * registry through registerForm. wireApplication only runs these steps in sequence and keeps no
 * state of its own.
 */
#include "app/wiring.h"

#include "adjustments/forms/adjustmentsforms.h"
#include "core/forms/coreforms.h"
#include "core/forms/messagebox.h"
#include "core/forms/upgradenotice.h"
#include "documents/dc-process/forms/dcprocessforms.h"
#include "documents/dc/forms/dcforms.h"
#include "documents/gdn/forms/gdnforms.h"
#include "documents/grn-process/forms/processforms.h"
#include "documents/grn-return/forms/returnforms.h"
#include "documents/grn-valued/forms/valuedforms.h"
#include "documents/grn/forms/grnforms.h"
#include "masters/forms/mastersforms.h"
#include "merge/forms/mergeforms.h"
#include "platform/db/filecheck.h"
#include "production/forms/productionforms.h"
#include "reports/common/forms/printdialogs.h"
#include "reports/production/forms/productionreportforms.h"
#include "reports/production/forms/rptmtrlrqmt.h"
#include "reports/links/forms/linkreportforms.h"
#include "reports/registers/forms/registerforms.h"
#include "reports/stock/forms/stockforms.h"
#include "reports/stock/forms/positionforms.h"
#include "reports/stock/forms/ledgerforms.h"
#include "setup/installation.h"
#include "shell/formregistry.h"

void wireApplication()
{
    installMessageBoxSink();
    db::setSchemaUpgrade(setup::upgradeDatabase);
    installUpgradeNotice();
    // Every register call receives the same registerForm, so all libraries fill one registry.
    registerCoreForms(registerForm);
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    registerGrnForms(registerForm);
    registerGdnForms(registerForm);
    registerValuedGrnForms(registerForm);
    registerGrnProcessForms(registerForm);
    registerGrnReturnForms(registerForm);
    registerDcForms(registerForm);
    registerDcProcessForms(registerForm);
    registerAdjustmentsForms(registerForm);
    registerProductionForms(registerForm);
    registerMergeForms(registerForm);
    registerProductionReportForms(registerForm);
    registerRegisterForms(registerForm);
    registerStockReportForms(registerForm);
    registerMaterialRequirementForms(registerForm);
    registerLinkReportForms(registerForm);
    registerStockPositionForms(registerForm);
    registerStockLedgerForms(registerForm);
}
