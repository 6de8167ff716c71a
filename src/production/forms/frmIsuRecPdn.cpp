/*
 * Builds the production stock-document window for one kind. The base form gets that kind's
 * settings and a factory that makes the production grid for it. setKind accepts only the kind the
 * window already holds; any other kind is logged and shown as a program error.
 */
#include "production/forms/frmIsuRecPdn.h"

#include "core/messages.h"
#include "production/forms/productiongrid.h"
#include "production/pdnkinds.h"

namespace {

const DocumentKindSettings& kindOf(int docId)
{
    const DocumentKindSettings* k = productionKind(docId);
    // A kind id that productionKind does not know falls back to the settings of kind 179.
    return k ? *k : *productionKind(179);
}

} // namespace

frmIsuRecPdn::frmIsuRecPdn(const Books& books, int kind, QWidget* parent)
    : StockDocumentForm(books, kindOf(kind),
                        [kind](QWidget* form, const Books& b) { return MakeProductionGrid(form, b, kindOf(kind)); }, parent)
{
}

void frmIsuRecPdn::setKind(int docId)
{
    if (docId == kind().docId)
        return;
    qCritical("frmIsuRecPdn of kind %d told of kind %d", kind().docId, docId);
    ShowMessage(QStringLiteral("The window %1 of kind %2 cannot serve kind %3.").arg(objectName()).arg(kind().docId).arg(docId),
                MsgCritical, QStringLiteral("Program error"));
}

ProductionGrid* frmIsuRecPdn::grid() const
{
    return static_cast<ProductionGrid*>(lineGrid());
}
