#include "documents/form/frmSearchBOM.h"

#include "core/globals.h"

frmSearchBOM::frmSearchBOM(QWidget* parent)
    : PickListDialog({.name = QStringLiteral("frmSearchBOM"),
                      .caption = QStringLiteral("Search for BOM Entry"),
                      .left = 3500, .top = 1500, .width = 6705, .height = 6060,
                      .columns = {{QStringLiteral("Doc No"), 1000}, {QStringLiteral("Doc Date"), 1500},
                                  {QStringLiteral("Doc Id"), 0}, {QStringLiteral("DateAsc"), 0},
                                  {QStringLiteral("Output product"), 3700}},
                      .idColumn = 2, .dateColumn = 1, .dateAscColumn = 3,
                      .emptyMessage = QStringLiteral("There is no BOM Entry."),
                      .emptyTitle = QStringLiteral("Search for BOM Entry")},
                     parent),
      m_ctx(StoreContext::fromGlobals())
{
}

QList<PickRow> frmSearchBOM::rows(db::Error* error) { return BillsForPick(m_ctx.masters, m_ctx.newId, error); }

QStringList frmSearchBOM::cells(const PickRow& r) const
{
    return {r.docNo, shownDate(r.date), QString::number(r.id), sortDate(r.date), r.name};
}

void frmSearchBOM::handBack(bool ok) { gSelId = ok ? choice() : 0; }
