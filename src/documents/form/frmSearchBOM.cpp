/*
 * Lists the company's bills of materials in a pick-list dialog, each row showing the document
 * number, the date and the output product. Zero-width columns hold the BOM id and a sort date. The
 * chosen id goes back through handToSelId, and m_books is read only when the rows are fetched.
 */
#include "documents/form/frmSearchBOM.h"

#include "masters/bom.h"

frmSearchBOM::frmSearchBOM(const Books& books, QWidget* parent)
    : PickListDialog(
          {.name = QStringLiteral("frmSearchBOM"),
           .caption = QStringLiteral("Search for BOM Entry"),
           .left = 3500, .top = 1500, .width = 6705, .height = 6060,
           .columns = {{QStringLiteral("Doc No"), 1000}, {QStringLiteral("Doc Date"), 1500},
                       {QStringLiteral("Doc Id"), 0}, {QStringLiteral("DateAsc"), 0},
                       {QStringLiteral("Output product"), 3700}},
           .idColumn = 2, .dateColumn = 1, .dateAscColumn = 3,
           .emptyMessage = QStringLiteral("There is no BOM Entry."),
           .emptyTitle = QStringLiteral("Search for BOM Entry"),
           .rows = [this](db::Error* e) {
               QList<PickRow> rows;
               for (const BillForPick& b : BillsForPick(m_books.masters, m_books.newId, e))
                   rows.append({b.docNo, b.date, b.outputName, b.bom1Id});
               return rows;
           },
           .cells = [](const PickRow& r) -> QStringList {
               // The cells must follow the column order, with the id at index 2 and the sort date
               // at index 3 as idColumn and dateAscColumn expect.
               return {r.docNo, shownDate(r.date), QString::number(r.id), sortDate(r.date), r.name};
           },
           .handBack = handToSelId},
          parent)
    , m_books(books)
{
}
