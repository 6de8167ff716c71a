/*
 * Registers the processing challan's window under its form name and document id. The factory
 * builds a StockDocumentForm with a ProcessChallanGrid for the lines and the challan's bill block
 * for the header.
 */
#include "documents/dc-process/forms/dcprocessforms.h"

#include "documents/dc-process/forms/processchallanblock.h"
#include "documents/dc-process/forms/processchallangrid.h"
#include "documents/dc-process/processchallan.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/store/stockwriter.h"

void registerDcProcessForms(const AddForm& add)
{
    // The one window of its kind, with the bill block over the lines.
    const DocumentKindSettings& process = processChallanKind();
    // Nothing is added when the kind is not registrable.
    if (KindRegistrable(process))
        add({process.formName, process.docId}, [](const Books& books, int) {
            return new StockDocumentForm(
                books, processChallanKind(),
                [](QWidget* form, const Books& b) { return MakeProcessChallanGrid(form, b, processChallanKind()); },
                MakeProcessChallanBomSection);
        });
}
