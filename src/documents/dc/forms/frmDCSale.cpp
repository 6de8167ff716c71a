/*
 * The sales challan window resolves its kind and builds the sales grid for it. It adds a
 * department section only where the kind carries DepartmentHeader. After each document change, it
 * reloads the automatic production documents tied to a stored challan.
 */
#include "documents/dc/forms/frmDCSale.h"

#include "documents/dc/dckinds.h"
#include "documents/dc/departments.h"
#include "documents/dc/forms/departmentsection.h"
#include "documents/dc/forms/salesgrid.h"
#include "core/messages.h"

namespace {

// An unknown kind falls back to the first in the list, the challan for sale (128).
const DocumentKindSettings& kindOf(int docId)
{
    const DocumentKindSettings* k = salesChallanKind(docId);
    return k ? *k : salesChallanKinds().first();
}

} // namespace

frmDCSale::frmDCSale(const Books& books, int kind, QWidget* parent)
    : StockDocumentForm(books, kindOf(kind),
                        [kind](QWidget* form, const Books& b) { return MakeSalesChallanGrid(form, b, kindOf(kind)); },
                        kindOf(kind).section<DepartmentHeader>() ? SectionMaker(MakeDepartmentSection) : SectionMaker(), parent)
{
    // The department boxes by their names, where the kind names a department.
    if (auto* dept = dynamic_cast<DepartmentSection*>(headerSection())) {
        txtDept = dept->txtDept;
        cboDept = dept->cboDept;
    }
}

void frmDCSale::documentChanged()
{
    // The list is cleared first, so a new or unsaved document never shows the automatic documents
    // of the one before it.
    m_autos = {};
    if (document().spId <= 0 || document().isNew)
        return;
    db::Error e;
    m_autos = LoadSaleAutoDocuments(books(), document().spId, kind().docId, &e);
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
}
