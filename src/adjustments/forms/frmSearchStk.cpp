/*
 * Lists the stock headers of one document kind for picking. The dialog opens a read-only
 * connection to the year file when it is built, reads its rows through that connection, and closes
 * it when destroyed. The hidden third column carries each header's id. On Ok, that id is written
 * into the target's `lngSF1Id` property.
 */
#include "adjustments/forms/frmSearchStk.h"

// The Doc Id column has width 0, so the id rides along as the pick value (idColumn 2) but is never
// seen.
frmSearchStk::frmSearchStk(const Books& books, int kind, QObject* target, QWidget* parent)
    : PickListDialog(
          {.name = QStringLiteral("frmSearchStk"),
           .caption = QStringLiteral("Search for Stock"),
           .left = 3800, .top = 1500, .width = 4755, .height = 6060,
           .columns = {{QStringLiteral("Doc No"), 2500}, {QStringLiteral("Doc Date"), 1500},
                       {QStringLiteral("Doc Id"), 0}},
           .idColumn = 2,
           .arrowsOnly = true,
           .emptyMessage = QStringLiteral("There is no Stock Information."),
           .emptyTitle = QStringLiteral("Search for Voucher"),
           .rows = [this](db::Error* e) { return rows(e); },
           .cells = [](const PickRow& r) -> QStringList { return {r.docNo, shownDate(r.date), QString::number(r.id)}; },
           .handBack =
               [this](bool ok, qint64 choice) {
                   // m_target is a QPointer, so a target destroyed while the dialog was open reads
                   // as null and nothing is written.
                   if (ok && m_target)
                       m_target->setProperty("lngSF1Id", choice);
               }},
          parent),
      m_kind(kind), m_books(books), m_target(target)
{
    OpenStockConnection();
}

frmSearchStk::~frmSearchStk() { m_cn.close(); }

void frmSearchStk::OpenStockConnection()
{
    m_cn = db::Connection::openExisting(m_books.year.path(), &m_openError, db::OpenMode::ReadOnly);
}

QList<PickRow> frmSearchStk::rows(db::Error* error)
{
    // A failed open keeps its own error for this report. Only when none was recorded is the
    // generic -1 error given.
    if (!m_cn.isOpen()) {
        if (error)
            *error = m_openError.isSet() ? m_openError : db::Error{-1, QStringLiteral("The year file is not open.")};
        return {};
    }
    return StockHeadersForPick(m_cn, m_books.newId, m_books.oldId, m_kind, error);
}
