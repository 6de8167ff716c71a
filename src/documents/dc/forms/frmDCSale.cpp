#include "documents/dc/forms/frmDCSale.h"

#include "documents/dc/dckinds.h"
#include "documents/dc/forms/salesgrid.h"
#include "core/messages.h"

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

void frmDCSale::documentChanged()
{
    m_autos = {};
    if (document().spId <= 0 || document().isNew)
        return;
    db::Error e;
    m_autos = LoadSaleAutoDocuments(books(), document().spId, kind().docId, &e);
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
}
