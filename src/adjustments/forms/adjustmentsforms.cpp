#include "adjustments/forms/adjustmentsforms.h"

#include "adjustments/adjustmentkinds.h"
#include "adjustments/forms/FrmOpStkWIP.h"
#include "adjustments/forms/frmSearchStk.h"
#include "adjustments/forms/stockentrygrid.h"
#include "adjustments/stockadjustment.h"
#include "core/messages.h"
#include "documents/form/StockDocumentForm.h"
#include "masters/addproduct.h"
#include "masters/prdrate.h"

namespace {

// The shortage's lines take the sale rate with two decimals and add a missing product once
// asked; the excess's take the purchase rate, show stored quantities as stored and offer the
// masters' own quick add first.
StockEntryPolicy adjustmentPolicy(int docId, const Books& books, std::function<QDate()> date)
{
    StockEntryPolicy p;
    p.quantityFirst = true;
    p.numberKeys = ui::EditorKeys::SignedNumber;
    p.refuseNegativeQuantity = true;
    p.quantityRowCheck = true;
    p.addProduct = [books](const QString& name) { return AddProduct(books, name); };
    const bool shortage = docId == kShortageKind;
    const int rateType = shortage ? 2 : 1;
    p.defaultRate = [books, date, rateType](qint64 prd) { return GetProductRate(books, date(), prd, 0, rateType); };
    if (shortage) {
        p.defaultQuantity = QStringLiteral("1.00");
        p.defaultRateTwoDecimals = true;
        p.missingProduct = StockEntryPolicy::MissingProduct::AskThenAdd;
    } else {
        p.defaultQuantity = QStringLiteral("1");
        p.storedQuantityAsStored = true;
        p.missingProduct = StockEntryPolicy::MissingProduct::MastersFirstThenAsk;
    }
    return p;
}

} // namespace

StockDocumentForm::GridMaker MakeAdjustmentGrid(int docId)
{
    return [docId](QWidget* form, const Books& books) -> std::unique_ptr<DocumentLineGrid> {
        // The rate asks the grid's context for the document's date, so the policy reaches the grid.
        auto grid = std::make_shared<StockEntryGrid*>(nullptr);
        auto made = std::make_unique<StockEntryGrid>(
            form, adjustmentPolicy(docId, books, [grid] { return (*grid)->documentDate(); }));
        *grid = made.get();
        // A window made before any company is open has no lists to fill.
        if (books.masters.isOpen())
            if (const db::Error e = made->setMasters(books.masters, books.newId))
                ShowMessage(QStringLiteral("(Stock entry) ") + e.description, MsgInformation,
                            QStringLiteral("Informative message"));
        return made;
    };
}

void registerAdjustmentsForms(const AddForm& add)
{
    setStockHeaderPick([](const Books& books, int docId, QObject* form) {
        frmSearchStk search(books, docId, form);
        search.exec();
    });
    add(QStringLiteral("FrmOpStkWIP"), [](const Books& books, int kind) { return new FrmOpStkWIP(books, kind); });
    for (const DocumentKindSettings* kind : {&shortageKind(), &excessKind()})
        add({kind->formName, kind->docId},
            [kind](const Books& books, int) { return new StockDocumentForm(books, *kind, MakeAdjustmentGrid(kind->docId)); });
}
