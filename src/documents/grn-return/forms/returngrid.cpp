/*
 * Shows the process-return GRN's lines in the receipt grid, with two editable value columns and
 * two hidden ones for the second unit. Each quantity cell typed is read into a ReturnQuantities
 * snapshot and passed to the matching commit rule of the return kind. The snapshot is written back
 * whole only when the rule accepts it. Lines read out carry a second unit built from these
 * columns. Linked lines are redrawn by ProcessReturnLinkedLines, and setLines then fills the
 * offer-to-unit-system map that unitSystemOf reads.
 */
#include "documents/grn-return/forms/returngrid.h"

#include "core/messages.h"
#include "documents/form/productlines.h"
#include "documents/grn-return/returnkind.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

ProcessReturnGrid::ProcessReturnGrid(QWidget* parent, const Books& books, const QString& kindUnitSystem)
    : ReceiptGrid(parent, 2, 2)
    , m_books(books)
    , m_kindUnitSystem(kindUnitSystem)
{
    setMasters(books.masters, books.newId);
    SetupGrid();
    // An accepted quantity typed goes back to the line's code; Enter on it (not typing) moves on to
    // the converted quantity, and Enter there (not typing) starts the next line.
    setEnterAfter(ColAccepted, ColCode);
    // A converted quantity typed moves on to its unit.
    setEnterAfter(ColConverted, ColUnit2);
    // Only an Enter on the converted column with no editor open is taken here; setting key to 0
    // swallows it. On the last filled row an entry row is added first, so the cursor has a next
    // row to reach.
    ui::onKeyDown(this, [this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && col() == ColConverted && !viewMode() && !openEditor()) {
            key = 0;
            if (row() + 1 >= rows() && !rowIsEmpty(row()))
                ensureEntryRow();
            if (row() + 1 < rows())
                setCurrentCell(row() + 1, ColCode);
            return;
        }
        // Other keys fall to the shared delete handling, keyed on the product id column.
        productlines::deleteKey(*this, key, colPrdId(), [this](int r) { DeleteGridRow(r); });
    });
}

QList<ui::GridColumn> ProcessReturnGrid::valueColumns()
{
    // These become ColConverted and ColUnit2 after Qty Accepted. The unit column is locked because
    // the product supplies it.
    return {ui::GridColumn{.caption = QStringLiteral("Qty Converted"), .alignment = Qt::AlignRight,
                           .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number,
                           .decimalsCol = colDecimals(),
                           .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }},
            ui::GridColumn{.caption = QStringLiteral("Unit       "), .locked = true}};
}

QString ProcessReturnGrid::unitSystemOf(int row) const
{
    // Lines typed without a link have no offer, so they get an empty unit system and the balance
    // check passes them.
    const qint64 offer = qint64(text::val(textMatrix(row, colSourceOffer())));
    return offer > 0 ? m_unitSystems.value(offer) : QString();
}

ReturnQuantities ProcessReturnGrid::returnQuantities(int row) const
{
    ReturnQuantities r;
    r.q = quantities(row);
    r.converted = number(row, ColConverted);
    r.factor = text::val(textMatrix(row, ColFactor));
    r.unitSystem = unitSystemOf(row);
    r.linkBalance = text::val(textMatrix(row, colLinkBalance()));
    return r;
}

// The factor, unit and balance are not written back; the rules change only the quantities.
void ProcessReturnGrid::writeReturnQuantities(int row, const ReturnQuantities& r)
{
    setNumber(row, ColChallan, r.q.challan);
    setNumber(row, ColReceived, r.q.received);
    setNumber(row, ColRejected, r.q.rejected);
    setNumber(row, ColAccepted, r.q.accepted);
    setNumber(row, ColConverted, r.converted);
}

bool ProcessReturnGrid::CommitGridCell(ui::GridCommit& c)
{
    // Every other column goes to the receipt grid's own handling.
    if (c.col != ColChallan && c.col != ColReceived && c.col != ColRejected && c.col != ColAccepted
        && c.col != ColConverted)
        return ReceiptGrid::CommitGridCell(c);
    // The rule works on this snapshot; when it refuses, the row is left as it was.
    ReturnQuantities r = returnQuantities(c.row);
    const double typed = text::val(c.text);
    bool ok = false;
    switch (c.col) {
    case ColChallan:
        ok = CommitReturnChallanQty(r, typed);
        break;
    case ColReceived:
        ok = CommitReturnReceivedQty(r, typed);
        break;
    case ColRejected:
        ok = CommitReturnRejectedQty(r, typed);
        break;
    case ColAccepted:
        ok = CommitReturnAcceptedQty(r, typed);
        break;
    default:
        ok = CommitConvertedQty(r, typed);
        break;
    }
    if (!ok)
        return false;
    writeReturnQuantities(c.row, r);
    // The committed text is taken back from the cell, so the cell shows the value the rule kept
    // rather than the text typed.
    c.cellText = textMatrix(c.row, c.col);
    return true;
}

void ProcessReturnGrid::fillProduct(int row, const ProductForLine& p)
{
    ReceiptGrid::fillProduct(row, p);
    // The second unit is read from the product master each time a product is picked. The converted
    // quantity is then recomputed from the accepted quantity the base fill left.
    const SecondUnit u = SecondUnitOf(masters(), p.productId);
    setTextMatrix(row, ColUnit2Id, QString::number(u.unitId));
    setTextMatrix(row, ColFactor, productlines::plainNumber(u.factor));
    setTextMatrix(row, ColUnit2, u.unitName);
    setNumber(row, ColConverted, ConvertQty(number(row, ColAccepted), u.factor, int(text::val(textMatrix(row, colDecimals())))));
}

QList<StockLine> ProcessReturnGrid::lines() const
{
    QList<StockLine> out = ReceiptGrid::lines();
    int i = 0;
    // Row 0 and empty rows are skipped, so the i-th filled row fills the i-th line the base
    // returned.
    for (int r = 1; r < rows() && i < out.size(); ++r) {
        if (rowIsEmpty(r))
            continue;
        SecondUnitLine& s = out[i].second;
        s.qty = number(r, ColConverted);
        s.unitId = qint64(text::val(textMatrix(r, ColUnit2Id)));
        s.unitName = textMatrix(r, ColUnit2);
        s.factor = text::val(textMatrix(r, ColFactor));
        s.unitSystem = unitSystemOf(r);
        ++i;
    }
    return out;
}

void ProcessReturnGrid::setLines(const QList<StockLine>& lines)
{
    ReceiptGrid::setLines(lines);
    for (int i = 0; i < lines.size(); ++i) {
        const SecondUnitLine& s = lines[i].second;
        // Lines start at grid row 1.
        const int r = i + 1;
        setTextMatrix(r, ColUnit2Id, QString::number(s.unitId));
        setTextMatrix(r, ColFactor, productlines::plainNumber(s.factor));
        setTextMatrix(r, ColUnit2, s.unitName);
        setNumber(r, ColConverted, s.qty);
        // Only linked lines with a unit system are remembered, so unitSystemOf finds them when
        // their quantities are edited.
        if (lines[i].sourceOfferId > 0 && !s.unitSystem.isEmpty())
            m_unitSystems.insert(lines[i].sourceOfferId, s.unitSystem);
    }
}

void ProcessReturnGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    (void)plainQuantities;
    // The map is rebuilt from the drawn lines through setLines.
    m_unitSystems.clear();
    db::Error e;
    // On a read error the drawn list is empty, and that empty list is what setLines gets.
    const QList<StockLine> drawn = ProcessReturnLinkedLines(m_books, lines, m_kindUnitSystem, &e);
    if (e)
        ShowMessage(QStringLiteral("(Load From Link) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setLines(drawn);
}

std::unique_ptr<DocumentLineGrid> MakeProcessReturnGrid(QWidget* form, const Books& books)
{
    // The kind's unit system is read from DocSet once, when the grid is made. A list load error is
    // shown, and the grid is still returned.
    auto grid = std::make_unique<ProcessReturnGrid>(form, books, LoadUnitSystem(books));
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    return grid;
}
