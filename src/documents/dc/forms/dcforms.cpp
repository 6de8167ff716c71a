/*
 * Registers with the app frame one window factory per sales challan kind that KindsToRegister
 * keeps, each making an frmDCSale for that kind. When KindRegistrable accepts the resale kind, it
 * also registers one factory that makes a plain StockDocumentForm holding the resale grid.
 */
#include "documents/dc/forms/dcforms.h"

#include "documents/dc/dckinds.h"
#include "documents/dc/forms/frmDCSale.h"
#include "documents/dc/forms/resalegrid.h"
#include "documents/dc/resalekind.h"
#include "documents/store/stockwriter.h"

void registerDcForms(const AddForm& add)
{
    // docId is captured by value, so each factory makes a window for the kind it was registered
    // under.
    for (const DocumentKindSettings& kind : KindsToRegister(salesChallanKinds()))
        add({kind.formName, kind.docId}, [docId = kind.docId](const Books& books, int) { return new frmDCSale(books, docId); });
    // The resale challan: one window of its one kind.
    const DocumentKindSettings& resale = resaleChallanKind();
    if (KindRegistrable(resale))
        add({resale.formName, resale.docId}, [](const Books& books, int) {
            return new StockDocumentForm(books, resaleChallanKind(), [](QWidget* form, const Books& b) {
                return MakeResaleChallanGrid(form, b, resaleChallanKind());
            });
        });
}
