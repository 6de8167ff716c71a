/*
 * Lists one kind's stored documents for the books' year in a pick-list dialog, showing number,
 * date and party. Zero-width columns hold the document id and a sort date. The choice goes back
 * through handToSelId.
 */
#include "documents/form/frmSearchDoc.h"

frmSearchDoc::frmSearchDoc(const Books& books, int kind, QWidget* parent)
    : PickListDialog(
          {.name = QStringLiteral("frmSearchDoc"),
           .caption = QStringLiteral("Search for Document"),
           .left = 3500, .top = 1500, .width = 7830, .height = 6060,
           .columns = {{QStringLiteral("Doc No"), 1200}, {QStringLiteral("Doc Date"), 1500},
                       {QStringLiteral("Party name"), 4000}, {QStringLiteral("Doc Id"), 0},
                       {QStringLiteral("DateAsc"), 0}},
           .idColumn = 3, .dateColumn = 1, .dateAscColumn = 4,
           .emptyMessage = QStringLiteral("There is no Document."),
           .emptyTitle = QStringLiteral("Search for Document"),
           .rows = [this, kind](db::Error* e) {
               return DocumentsForPick(m_books.year, m_books.masters, m_books.newId, m_books.oldId, kind, e);
           },
           .cells = [](const PickRow& r) -> QStringList {
               // Cell order matches the columns, with the id at index 3 and the sort date at index
               // 4.
               return {r.docNo, shownDate(r.date), r.name, QString::number(r.id), sortDate(r.date)};
           },
           .handBack = handToSelId},
          parent)
    , m_books(books)
{
}
