/*
 * Adds a window maker for each dispatch kind that KindsToRegister keeps, keyed by its form name
 * and docId. Each maker builds a StockDocumentForm whose line grid MakeDispatchGrid makes for that
 * kind.
 */
#include "documents/gdn/forms/gdnforms.h"

#include "documents/form/StockDocumentForm.h"
#include "documents/gdn/forms/dispatchgrid.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/stockwriter.h"

void registerGdnForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(dispatchKinds()))
        add({kind.formName, kind.docId}, [kind](const Books& books, int) {
            // The kind is captured by value at both levels, so each maker and grid factory holds
            // its own copy after the loop moves on.
            return new StockDocumentForm(books, kind, [kind](QWidget* form, const Books& b) { return MakeDispatchGrid(form, b, kind); });
        });
}
