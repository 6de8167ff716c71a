/*
 * Keeps a receipt line grid's four quantities in step. Each quantity column's commit reads the row
 * into ReceiptQuantities, lets a rule from gridrules change a copy, and writes back only the cells
 * that need it before RecalcTotal. Lines go in through setLines and out through lines(). The
 * hidden id, link and decimals columns sit after any value columns a widened grid adds. The key
 * gate mayOpen, the row check and Delete are handed to productlines::wireGrid in the constructor,
 * before SetupGrid lays the columns out.
 */
#include "documents/form/receiptgrid.h"

#include "core/books.h"
#include "core/messages.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

namespace {

// The title of every refusal message the key gate shows.
const QString LineTitle = QStringLiteral("Validation message");

} // namespace

ReceiptGrid::ReceiptGrid(QWidget* parent, int valueColumns, int trailingHidden)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_valueColumns(valueColumns)
    , m_trailingHidden(trailingHidden)
{
    // colPrdId() already counts the value columns here, because m_valueColumns is set in the
    // initializer list before the body runs.
    productlines::wireGrid(
        *this, CboPrd, CboUnit, colPrdId(), [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return ValidateGridRow(row); }, [this](int row) { DeleteGridRow(row); });
    // Called from the constructor, the virtual valueColumns() resolves to this class's empty list,
    // so every value column comes out hidden here; a widened grid fills them by calling SetupGrid
    // again.
    SetupGrid();
}

void ReceiptGrid::setMasters(const db::Connection& masters, int companyId)
{
    m_masters = masters;
    m_companyId = companyId;
    // Kept twice: m_masters serves the list and unit look-ups of this class, and the product
    // source serves the code and name look-ups of ProductLineGrid.
    setProductSource(masters, companyId);
}

db::Error ReceiptGrid::LoadLists()
{
    return productlines::loadLists(CboPrd, CboUnit, m_masters, m_companyId);
}

void ReceiptGrid::SetupGrid()
{
    using ui::ColumnEditor;
    using ui::EditorKeys;
    // Every quantity column is right-aligned, takes number keys, formats by the row's decimals
    // column and commits through CommitGridCell.
    auto quantity = [this](const QString& caption) {
        return ui::GridColumn{.caption = caption, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .decimalsCol = colDecimals(),
                              .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }};
    };
    const ui::GridColumn hidden{.caption = QString(), .hidden = true};
    // Padded with hidden columns to the count the grid was made with, so the hidden columns after
    // them land where colUnitId() and the others look for them.
    QList<ui::GridColumn> values = valueColumns();
    while (values.size() < m_valueColumns)
        values << hidden;
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    // The captions' blanks give the columns their widths.
    QList<ui::GridColumn> columns = {
        {.caption = QStringLiteral("Prod.Code              "), .editor = ColumnEditor::Text,
         .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }},
        {.caption = QStringLiteral("Product Name") + QString(56, u' '), .editor = ColumnEditor::Combo,
         .combo = CboPrd, .dataCol = colPrdId(), .commitWhenLeft = true,
         .commit = [this](ui::GridCommit& c) { return CommitProductName(c); }},
        // Numbers stand to the right, as in any column of general alignment.
        quantity(QStringLiteral("Chl_Qty     ")),
        {.caption = QStringLiteral("Unit        "), .editor = ColumnEditor::Combo, .combo = CboUnit,
         .dataCol = colUnitId(), .commitWhenLeft = true,
         .commit = [this](ui::GridCommit& c) { return CommitUnit(c); }},
        quantity(QStringLiteral("Qty Received")),
        quantity(QStringLiteral("Qty Rejected")),
        quantity(QStringLiteral("Qty Accepted")),
    };
    // Five hidden columns in enum order: unit id, product id, source offer, link balance,
    // decimals. With two value columns, the product id sits at 9 + 2 = 11.
    columns << values << hidden << hidden << hidden << hidden << hidden;
    for (int i = 0; i < m_trailingHidden; ++i)
        columns << hidden;
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

QList<StockLine> ReceiptGrid::lines() const
{
    QList<StockLine> out;
    // Row 0 is the caption row, and rows that rowIsEmpty reports are left out.
    for (int r = 1; r < rows(); ++r) {
        if (rowIsEmpty(r))
            continue;
        StockLine l;
        l.srNo = int(text::val(textMatrix(r, 0)));
        l.prdCode = textMatrix(r, ColCode);
        l.prdName = textMatrix(r, ColName);
        l.qty = number(r, ColChallan);
        l.unitName = textMatrix(r, ColUnit);
        l.qty1 = number(r, ColReceived);
        l.qty2 = number(r, ColRejected);
        l.qty3 = number(r, ColAccepted);
        l.unitId = qint64(text::val(textMatrix(r, colUnitId())));
        l.prdId = qint64(text::val(textMatrix(r, colPrdId())));
        l.sourceOfferId = qint64(text::val(textMatrix(r, colSourceOffer())));
        l.linkBalance = text::val(textMatrix(r, colLinkBalance()));
        l.decimals = int(text::val(textMatrix(r, colDecimals())));
        out << l;
    }
    return out;
}

QList<StockLine> ReceiptGrid::valuedLines(int rateCol, int amountCol) const
{
    // Qualified, so a widened grid's own lines() override is not used here. The loop below walks
    // the same non-empty rows in the same order, so out[i] pairs with the i-th such row.
    QList<StockLine> out = ReceiptGrid::lines();
    int i = 0;
    for (int r = 1; r < rows() && i < out.size(); ++r) {
        if (rowIsEmpty(r))
            continue;
        out[i].rate = text::val(textMatrix(r, rateCol));
        out[i].amount = text::val(textMatrix(r, amountCol));
        ++i;
    }
    return out;
}

void ReceiptGrid::setLines(const QList<StockLine>& lines)
{
    // One row per line, plus the caption row and a trailing entry row: three lines give five rows,
    // with the entry row 4 numbered "4".
    clear();
    setRows(lines.size() + 2);
    auto id = [](qint64 v) { return v ? QString::number(v) : QString(); };
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, colDecimals(), QString::number(l.decimals)); // first: the quantities' format
        setTextMatrix(r, ColCode, l.prdCode);
        setTextMatrix(r, ColName, l.prdName);
        setNumber(r, ColChallan, l.qty);
        setTextMatrix(r, ColUnit, l.unitName);
        setNumber(r, ColReceived, l.qty1);
        setNumber(r, ColRejected, l.qty2);
        setNumber(r, ColAccepted, l.qty3);
        setTextMatrix(r, colUnitId(), id(l.unitId));
        setTextMatrix(r, colPrdId(), id(l.prdId));
        // Only a line drawn from a link has its source and balance.
        setTextMatrix(r, colSourceOffer(), id(l.sourceOfferId));
        setTextMatrix(r, colLinkBalance(), l.sourceOfferId ? QString::number(l.linkBalance) : QString());
    }
    // The entry row gets its number too, so the numbering runs on without a gap.
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

void ReceiptGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    setLines(lines);
    if (!plainQuantities)
        return;
    // Only challan, received and accepted are rewritten as their shortest text; rejected keeps the
    // format setNumber gave it.
    for (int i = 0; i < lines.size(); ++i) {
        setTextMatrix(i + 1, ColChallan, productlines::plainNumber(lines[i].qty));
        setTextMatrix(i + 1, ColReceived, productlines::plainNumber(lines[i].qty1));
        setTextMatrix(i + 1, ColAccepted, productlines::plainNumber(lines[i].qty3));
    }
}

bool ReceiptGrid::hasProduct(int row) const
{
    // Trimmed, so an id cell holding only blanks counts as no product.
    return !textMatrix(row, colPrdId()).trimmed().isEmpty();
}

ReceiptQuantities ReceiptGrid::quantities(int row) const
{
    ReceiptQuantities q;
    q.challan = number(row, ColChallan);
    q.received = number(row, ColReceived);
    q.rejected = number(row, ColRejected);
    q.accepted = number(row, ColAccepted);
    q.decimals = int(text::val(textMatrix(row, colDecimals())));
    return q;
}

void ReceiptGrid::writeQuantities(int row, int col, const ReceiptQuantities& before, const ReceiptQuantities& q)
{
    // The typed cell and rejected always; the others only where the rule changed them (a
    // quantity not typed yet stays empty), and accepted whenever rejected was typed.
    const std::pair<int, double> cells[] = {{ColChallan, q.challan}, {ColReceived, q.received},
                                            {ColRejected, q.rejected}, {ColAccepted, q.accepted}};
    const double old[] = {before.challan, before.received, before.rejected, before.accepted};
    // old[i] is the value cells[i] had before the rule ran, so comparing the two finds the cells
    // the rule changed.
    for (int i = 0; i < 4; ++i) {
        const auto [c, value] = cells[i];
        if (c == col || c == ColRejected || value != old[i] || (col == ColRejected && c == ColAccepted))
            setNumber(row, c, value);
    }
}

bool ReceiptGrid::mayOpen(int row, int col)
{
    // A linked line's code and name are refused without a message; the checks below apply to
    // linked and unlinked lines alike.
    if (m_linked && (col == ColCode || col == ColName))
        return false;
    // The product comes first, and the challan column itself needs it, so an empty line opens only
    // its code and name.
    if (col >= ColChallan && !hasProduct(row)) {
        ShowMessage(QStringLiteral("Please select the product first."), MsgInformation, LineTitle);
        return false;
    }
    // The unit and the other quantities wait for the challan quantity.
    if (col > ColChallan && number(row, ColChallan) <= 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, LineTitle);
        return false;
    }
    return true;
}

bool ReceiptGrid::CommitGridCell(ui::GridCommit& c)
{
    // The code column shares this rule with the quantities; any other column reaching here is
    // accepted unchanged.
    if (c.col == ColCode)
        return CommitProductCode(c);
    if (c.col != ColChallan && c.col != ColReceived && c.col != ColRejected && c.col != ColAccepted)
        return true;
    // The rule works on a copy, so a refusal leaves every cell of the row as it was.
    const ReceiptQuantities before = quantities(c.row);
    ReceiptQuantities q = before;
    const double typed = text::val(c.text);
    bool ok = false;
    switch (c.col) {
    case ColChallan:
        // The link balance read here is what setLines wrote for a line drawn from a link; for any
        // other line the cell is empty.
        ok = ::CommitChallanQty(q, typed, m_linked, text::val(textMatrix(c.row, colLinkBalance())));
        break;
    case ColReceived:
        ok = ::CommitReceivedQty(q, typed);
        break;
    case ColRejected:
        ok = ::CommitRejectedQty(q, typed);
        break;
    default:
        ok = ::CommitAcceptedQty(q, typed);
        break;
    }
    if (!ok)
        return false;
    writeQuantities(c.row, c.col, before, q);
    // Read back so the edited cell takes the text writeQuantities formatted rather than the text
    // as typed.
    c.cellText = textMatrix(c.row, c.col);
    // The hook runs before RecalcTotal, so any cell it changes is counted in the total.
    quantitiesCommitted(c.row);
    RecalcTotal();
    return true;
}

void ReceiptGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, colPrdId(), QString::number(p.productId));
    // The product's decimals go in with its id, so later quantity commits format by them.
    setTextMatrix(row, colDecimals(), QString::number(p.decimals));
    setTextMatrix(row, colUnitId(), QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
}

bool ReceiptGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, ColUnit, colUnitId(), m_masters);
}

bool ReceiptGrid::ValidateGridRow(int row)
{
    // The row may be left when the shared rule accepts the product flag and the quantities
    // together.
    return ::ValidateGridRow(hasProduct(row), quantities(row));
}

void ReceiptGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    // RecalcTotal does nothing in this class, but it runs here so that a grid overriding it drops
    // the removed line from its total.
    RecalcTotal();
}

std::unique_ptr<DocumentLineGrid> MakeReceiptGrid(QWidget* form, const Books& books)
{
    auto grid = std::make_unique<ReceiptGrid>(form);
    grid->setMasters(books.masters, books.newId);
    // A list that failed is reported, but the grid is still returned with that list empty.
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    return grid;
}
