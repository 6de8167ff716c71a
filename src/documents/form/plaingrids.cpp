/*
 * Wraps ui::EntryGrid in a plain line grid and a plain extra-field grid and converts their rows to
 * and from StockLine and ExtraFieldValue. Row 0 is the header and data starts at row 1, with
 * column 0 holding the serial number. In the line grid, committing a product code looks it up in
 * PrdMst for the company newId and fills the hidden key columns. The other columns become editable
 * only after that, and the code is locked while the grid is linked.
 */
#include "documents/form/plaingrids.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"

namespace {
// Column indexes, with SrNo as column 0 ("Sr."). They must keep the order of the columns passed to
// setColumns, because every textMatrix call addresses cells by these names.
enum Col { SrNo, Code, Name, ChlQty, Unit, Received, Rejected, Accepted, UnitId, PrdId, Source, Balance, Decimals };
}

PlainLineGrid::PlainLineGrid(QWidget* parent, const db::Connection& masters, int newId)
    : m_grid(new ui::EntryGrid(parent)), m_masters(masters), m_newId(newId)
{
    m_grid->setObjectName(QStringLiteral("Fg"));
    ui::setTag(m_grid, QStringLiteral("NOENTER"));
    // Each quantity column is a right-aligned numeric text editor whose decimals come from the
    // row's hidden Decimals column.
    const auto qty = [](const char* caption) {
        return ui::GridColumn{.caption = QString::fromLatin1(caption), .width = ui::twips(1400),
                              .alignment = Qt::AlignRight, .editor = ui::ColumnEditor::Text,
                              .keys = ui::EditorKeys::Number, .decimalsCol = Decimals};
    };
    m_grid->setColumns(QStringLiteral("Sr."),
                       {{.caption = QStringLiteral("Prod.Code"), .width = ui::twips(1400), .editor = ui::ColumnEditor::Text,
                         .commit = [this](ui::GridCommit& c) { return findProduct(c); }},
                        {.caption = QStringLiteral("Product Name"), .width = ui::twips(3000), .locked = true},
                        qty("Chl_Qty"),
                        {.caption = QStringLiteral("Unit"), .width = ui::twips(900), .locked = true},
                        qty("Qty Received"), qty("Qty Rejected"), qty("Qty Accepted"),
                        {.caption = QStringLiteral("UnitId"), .hidden = true},
                        {.caption = QStringLiteral("PrdId"), .hidden = true},
                        {.caption = QStringLiteral("Source"), .hidden = true},
                        {.caption = QStringLiteral("Balance"), .hidden = true},
                        {.caption = QStringLiteral("Decimals"), .hidden = true}});
    // A linked grid refuses the code column. Otherwise any column other than Prod.Code needs a
    // PrdId in the row, so on a new row only Prod.Code takes input until findProduct fills PrdId.
    m_grid->setEditableHook([this](int row, int col) {
        if (m_linked && col == Code)
            return false;
        return col == Code || !m_grid->textMatrix(row, PrdId).isEmpty();
    });
}

// The typed code is trimmed and upper-cased and compared with UPPER(TRIM(PrdCode)) within company
// newId. When no product matches, a message appears and the commit is refused.
bool PlainLineGrid::findProduct(ui::GridCommit& c)
{
    db::Error e;
    // Dec is the third character of PrdExt1, stored as the row's decimal count.
    const auto p = m_masters.one(QStringLiteral("SELECT PrdId, PrdName, substr(PrdExt1, 3, 1) AS Dec, PrdUnit1Id FROM PrdMst "
                                                "WHERE NewId = ? AND UPPER(TRIM(PrdCode)) = ?"),
                                 {m_newId, text::upTrim(c.text)}, &e);
    if (!p) {
        ShowMessage(QStringLiteral("There is no product with this code!"), MsgInformation,
                    QStringLiteral("Validation message"));
        return false;
    }
    const qint64 unitId = p->toInt(QStringLiteral("PrdUnit1Id"));
    m_grid->setTextMatrix(c.row, PrdId, QString::number(p->toInt(QStringLiteral("PrdId"))));
    m_grid->setTextMatrix(c.row, Name, p->text(QStringLiteral("PrdName")));
    m_grid->setTextMatrix(c.row, Decimals, QString::number(int(text::val(p->text(QStringLiteral("Dec"))))));
    // A unit id of 0 leaves the hidden UnitId cell empty.
    m_grid->setTextMatrix(c.row, UnitId, unitId ? QString::number(unitId) : QString());
    m_grid->setTextMatrix(c.row, Unit,
                          m_masters.scalar(QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), {unitId}).toString());
    m_grid->ensureEntryRow();
    return true;
}

QList<StockLine> PlainLineGrid::lines() const
{
    QList<StockLine> out;
    // Starts at row 1 to skip the header, and rows the grid reports as empty are left out.
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (m_grid->rowIsEmpty(r))
            continue;
        StockLine l;
        l.srNo = int(text::val(m_grid->textMatrix(r, SrNo)));
        l.prdCode = m_grid->textMatrix(r, Code);
        l.prdName = m_grid->textMatrix(r, Name);
        l.qty = m_grid->number(r, ChlQty);
        l.unitName = m_grid->textMatrix(r, Unit);
        l.qty1 = m_grid->number(r, Received);
        l.qty2 = m_grid->number(r, Rejected);
        l.qty3 = m_grid->number(r, Accepted);
        l.unitId = qint64(text::val(m_grid->textMatrix(r, UnitId)));
        l.prdId = qint64(text::val(m_grid->textMatrix(r, PrdId)));
        // Source is the offer the line was drawn from, and Balance is the link balance. Both are
        // hidden cells.
        l.sourceOfferId = qint64(text::val(m_grid->textMatrix(r, Source)));
        l.linkBalance = text::val(m_grid->textMatrix(r, Balance));
        l.decimals = int(text::val(m_grid->textMatrix(r, Decimals)));
        out << l;
    }
    return out;
}

void PlainLineGrid::setLines(const QList<StockLine>& lines)
{
    // Shrinking to the header row first drops the old data rows. The grid is then sized to one row
    // per line, with lines[i] in row i + 1.
    m_grid->setRows(1);
    m_grid->setRows(int(lines.size()) + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines.at(i);
        const int r = i + 1;
        m_grid->setTextMatrix(r, SrNo, QString::number(l.srNo));
        m_grid->setTextMatrix(r, Code, l.prdCode);
        m_grid->setTextMatrix(r, Name, l.prdName);
        m_grid->setTextMatrix(r, Decimals, QString::number(l.decimals));
        // Quantities are shown with the line's own decimal count.
        m_grid->setTextMatrix(r, ChlQty, FormatDecimal(l.qty, l.decimals));
        m_grid->setTextMatrix(r, Unit, l.unitName);
        m_grid->setTextMatrix(r, Received, FormatDecimal(l.qty1, l.decimals));
        m_grid->setTextMatrix(r, Rejected, FormatDecimal(l.qty2, l.decimals));
        m_grid->setTextMatrix(r, Accepted, FormatDecimal(l.qty3, l.decimals));
        m_grid->setTextMatrix(r, UnitId, QString::number(l.unitId));
        m_grid->setTextMatrix(r, PrdId, QString::number(l.prdId));
        // A source offer id of 0 is shown as an empty cell, and Balance always starts empty.
        m_grid->setTextMatrix(r, Source, l.sourceOfferId ? QString::number(l.sourceOfferId) : QString());
        m_grid->setTextMatrix(r, Balance, QString());
    }
    m_grid->ensureEntryRow();
}

void PlainLineGrid::clearLines() { m_grid->clear(); }

// Row 0 (the header) and rows past the end are ignored.
void PlainLineGrid::setCurrentRow(int row)
{
    if (row > 0 && row < m_grid->rows())
        m_grid->setRow(row);
}

// Only Field Value is editable. emptyTextCommits lets a cleared value be saved, and its commit
// accepts any text. Hidden columns 3 and 4 hold the field id and the Valid text.
PlainExtraGrid::PlainExtraGrid(QWidget* parent) : m_grid(new ui::EntryGrid(parent))
{
    m_grid->setObjectName(QStringLiteral("fgExtra"));
    m_grid->textEditor()->setObjectName(QStringLiteral("TxtExtra"));
    ui::setTag(m_grid, QStringLiteral("NOENTER"));
    ui::setTag(m_grid->textEditor(), QStringLiteral("NOENTER"));
    m_grid->setColumns(QStringLiteral("Sr."),
                       {{.caption = QStringLiteral("Field Name"), .width = ui::twips(2500), .locked = true},
                        {.caption = QStringLiteral("Field Value"), .width = ui::twips(3000),
                         .editor = ui::ColumnEditor::Text, .emptyTextCommits = true,
                         .commit = [](ui::GridCommit&) { return true; }},
                        {.caption = QStringLiteral("Field Id"), .hidden = true},
                        {.caption = QStringLiteral("Valid"), .hidden = true}});
}

// Rows with no field id are skipped. The rest yield (id, name, value, valid), the same order
// setFields writes them in.
QList<ExtraFieldValue> PlainExtraGrid::fields() const
{
    QList<ExtraFieldValue> out;
    for (int r = 1; r < m_grid->rows(); ++r) {
        const QString id = m_grid->textMatrix(r, 3);
        if (id.isEmpty())
            continue;
        out.append({qint64(text::val(id)), m_grid->textMatrix(r, 1), m_grid->textMatrix(r, 2), m_grid->textMatrix(r, 4)});
    }
    return out;
}

// Old rows are dropped first, then each field fills row i + 1 with its serial number in column 0.
void PlainExtraGrid::setFields(const QList<ExtraFieldValue>& fields)
{
    m_grid->setRows(1);
    m_grid->setRows(int(fields.size()) + 1);
    for (int i = 0; i < fields.size(); ++i) {
        const ExtraFieldValue& x = fields.at(i);
        m_grid->setTextMatrix(i + 1, 0, QString::number(i + 1));
        m_grid->setTextMatrix(i + 1, 1, x.name);
        m_grid->setTextMatrix(i + 1, 2, x.value);
        m_grid->setTextMatrix(i + 1, 3, QString::number(x.fieldId));
        m_grid->setTextMatrix(i + 1, 4, x.valid);
    }
}

// Only data rows are taken, and a negative col moves the row but keeps the current column.
void PlainExtraGrid::setCurrentCell(int row, int col)
{
    if (row > 0 && row < m_grid->rows()) {
        m_grid->setRow(row);
        if (col >= 0)
            m_grid->setCol(col);
    }
}
