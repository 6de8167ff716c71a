/*
 * Registers the production windows with the form registry. Each production kind gets an
 * frmIsuRecPdn. Each bill-of-material kind gets a plain stock-document form with a bill block over
 * its lines. The two rate-update utilities are registered by name. Every factory ignores its
 * integer argument and builds from the books it is handed.
 */
#include "production/forms/productionforms.h"

#include "documents/store/stockwriter.h"
#include "production/forms/bomblock.h"
#include "production/forms/bomgrid.h"
#include "production/forms/frmIsuRecPdn.h"
#include "production/forms/rateupdateforms.h"
#include "production/pdnkinds.h"

void registerProductionForms(const AddForm& add)
{
    // The kind id is captured by value, so each registered factory opens a window of its own kind
    // however many kinds the loop covers.
    for (const DocumentKindSettings& kind : KindsToRegister(productionKinds()))
        add({kind.formName, kind.docId}, [docId = kind.docId](const Books& books, int) { return new frmIsuRecPdn(books, docId); });
    // With a bill: the stock-document form with the bill block over the issue's lines; the menu
    // makes a new window at each click.
    for (const DocumentKindSettings& kind : KindsToRegister(bomProductionKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) {
            return new StockDocumentForm(
                books, kind, [kind](QWidget* form, const Books& b) { return MakeBomIssueGrid(form, b, kind); },
                [kind](QWidget* form, const Books& b, DocumentLineGrid* lines) { return MakeBomBlock(form, b, lines, kind); });
        });
    add(QStringLiteral("FrmRateUpdatWIP"), [](const Books& books, int) { return new FrmRateUpdatWIP(books); });
    add(QStringLiteral("FrmUpdateRateGRN"), [](const Books& books, int) { return new FrmUpdateRateGRN(books); });
}
