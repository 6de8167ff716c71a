#include "production/forms/productionforms.h"

#include "documents/store/stockwriter.h"
#include "production/forms/bomblock.h"
#include "production/forms/bomgrid.h"
#include "production/forms/frmIsuRecPdn.h"
#include "production/forms/rateupdateforms.h"
#include "production/pdnkinds.h"

void registerProductionForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(productionKinds()))
        add({kind.formName, kind.docId}, [docId = kind.docId](int) { return new frmIsuRecPdn(docId); });
    // With a bill: the stock-document form with the bill block over the issue's lines; the menu
    // makes a new window at each click.
    for (const DocumentKindSettings& kind : KindsToRegister(bomProductionKinds()))
        add({kind.formName, kind.docId}, [kind](int) {
            return new StockDocumentForm(
                kind, [kind](QWidget* form) { return MakeBomIssueGrid(form, kind); },
                [kind](QWidget* form, DocumentLineGrid* lines) { return MakeBomBlock(form, lines, kind); });
        });
    add(QStringLiteral("FrmRateUpdatWIP"), [](int) { return new FrmRateUpdatWIP; });
    add(QStringLiteral("FrmUpdateRateGRN"), [](int) { return new FrmUpdateRateGRN; });
}
