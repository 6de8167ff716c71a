#include "documents/dc/forms/frmDCSale.h"

#include "documents/dc/dckinds.h"
#include "documents/dc/forms/salesgrid.h"

namespace {

const DocumentKindSettings& kindOf(int docId)
{
    const DocumentKindSettings* k = salesChallanKind(docId);
    return k ? *k : salesChallanKinds().first();
}

} // namespace

frmDCSale::frmDCSale(int kind, QWidget* parent)
    : StockDocumentForm(kindOf(kind), [kind](QWidget* form) { return MakeSalesChallanGrid(form, kindOf(kind)); }, parent)
{
}
