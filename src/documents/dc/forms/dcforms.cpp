#include "documents/dc/forms/dcforms.h"

#include "documents/dc-process/processchallan.h"
#include "documents/dc/dckinds.h"
#include "documents/dc/forms/frmDCSale.h"
#include "documents/dc/forms/processchallanblock.h"
#include "documents/dc/forms/processchallangrid.h"
#include "documents/dc/forms/resalegrid.h"
#include "documents/dc/resalekind.h"
#include "documents/store/stockwriter.h"

void registerDcForms(const AddForm& add)
{
    for (const DocumentKindSettings& kind : KindsToRegister(salesChallanKinds()))
        add({kind.formName, kind.docId}, [docId = kind.docId](int) { return new frmDCSale(docId); });
    // The resale challan: one window of its one kind.
    const DocumentKindSettings& resale = resaleChallanKind();
    if (KindRegistrable(resale))
        add({resale.formName, resale.docId}, [](int) {
            return new StockDocumentForm(resaleChallanKind(), [](QWidget* form) {
                return MakeResaleChallanGrid(form, resaleChallanKind());
            });
        });
    // The processing challan: the one window of its kind, with the bill block over the lines.
    const DocumentKindSettings& process = processChallanKind();
    if (KindRegistrable(process))
        add({process.formName, process.docId}, [](int) {
            return new StockDocumentForm(
                processChallanKind(), [](QWidget* form) { return MakeProcessChallanGrid(form, processChallanKind()); },
                MakeProcessChallanBomSection);
        });
}
