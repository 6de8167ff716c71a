#include "documents/form/receiptgrid.h"

#include "core/globals.h"
#include "core/messages.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

namespace {

const QString LineTitle = QStringLiteral("Validation message");

} // namespace

ReceiptGrid::ReceiptGrid(QWidget* parent)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
{
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId, [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return ValidateGridRow(row); }, [this](int row) { DeleteGridRow(row); });
    SetupGrid();
}

void ReceiptGrid::setMasters(const db::Connection& masters, int companyId)
{
    m_masters = masters;
    m_companyId = companyId;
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
    auto quantity = [this](const QString& caption) {
        return ui::GridColumn{.caption = caption, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .decimalsCol = ColDecimals,
                              .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }};
    };
    const ui::GridColumn hidden{.caption = QString(), .hidden = true};
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    // The captions' blanks give the columns their widths.
    setColumns(QStringLiteral("Sr."), {
        {.caption = QStringLiteral("Prod.Code              "), .editor = ColumnEditor::Text,
         .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }},
        {.caption = QStringLiteral("Product Name") + QString(56, u' '), .editor = ColumnEditor::Combo,
         .combo = CboPrd, .dataCol = ColPrdId, .commitWhenLeft = true,
         .commit = [this](ui::GridCommit& c) { return CommitProductName(c); }},
        // Numbers stand to the right, as in any column of general alignment.
        quantity(QStringLiteral("Chl_Qty     ")),
        {.caption = QStringLiteral("Unit        "), .editor = ColumnEditor::Combo, .combo = CboUnit,
         .dataCol = ColUnitId, .commitWhenLeft = true,
         .commit = [this](ui::GridCommit& c) { return CommitUnit(c); }},
        quantity(QStringLiteral("Qty Received")),
        quantity(QStringLiteral("Qty Rejected")),
        quantity(QStringLiteral("Qty Accepted")),
        hidden, hidden, hidden, hidden, hidden,
    });
    setCurrentCellColor(ui::CurrentCellColor);
}

QList<StockLine> ReceiptGrid::lines() const
{
    QList<StockLine> out;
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
        l.unitId = qint64(text::val(textMatrix(r, ColUnitId)));
        l.prdId = qint64(text::val(textMatrix(r, ColPrdId)));
        l.sourceOfferId = qint64(text::val(textMatrix(r, ColSourceOffer)));
        l.linkBalance = text::val(textMatrix(r, ColLinkBalance));
        l.decimals = int(text::val(textMatrix(r, ColDecimals)));
        out << l;
    }
    return out;
}

void ReceiptGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    setRows(lines.size() + 2);
    auto id = [](qint64 v) { return v ? QString::number(v) : QString(); };
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, ColDecimals, QString::number(l.decimals)); // first: the quantities' format
        setTextMatrix(r, ColCode, l.prdCode);
        setTextMatrix(r, ColName, l.prdName);
        setNumber(r, ColChallan, l.qty);
        setTextMatrix(r, ColUnit, l.unitName);
        setNumber(r, ColReceived, l.qty1);
        setNumber(r, ColRejected, l.qty2);
        setNumber(r, ColAccepted, l.qty3);
        setTextMatrix(r, ColUnitId, id(l.unitId));
        setTextMatrix(r, ColPrdId, id(l.prdId));
        // Only a line drawn from a link has its source and balance.
        setTextMatrix(r, ColSourceOffer, id(l.sourceOfferId));
        setTextMatrix(r, ColLinkBalance, l.sourceOfferId ? QString::number(l.linkBalance) : QString());
    }
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

void ReceiptGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    setLines(lines);
    if (!plainQuantities)
        return;
    for (int i = 0; i < lines.size(); ++i) {
        setTextMatrix(i + 1, ColChallan, productlines::plainNumber(lines[i].qty));
        setTextMatrix(i + 1, ColReceived, productlines::plainNumber(lines[i].qty1));
        setTextMatrix(i + 1, ColAccepted, productlines::plainNumber(lines[i].qty3));
    }
}

bool ReceiptGrid::hasProduct(int row) const
{
    return !textMatrix(row, ColPrdId).trimmed().isEmpty();
}

ReceiptQuantities ReceiptGrid::quantities(int row) const
{
    ReceiptQuantities q;
    q.challan = number(row, ColChallan);
    q.received = number(row, ColReceived);
    q.rejected = number(row, ColRejected);
    q.accepted = number(row, ColAccepted);
    q.decimals = int(text::val(textMatrix(row, ColDecimals)));
    return q;
}

void ReceiptGrid::writeQuantities(int row, int col, const ReceiptQuantities& before, const ReceiptQuantities& q)
{
    // The typed cell and rejected always; the others only where the rule changed them (a
    // quantity not typed yet stays empty), and accepted whenever rejected was typed.
    const std::pair<int, double> cells[] = {{ColChallan, q.challan}, {ColReceived, q.received},
                                            {ColRejected, q.rejected}, {ColAccepted, q.accepted}};
    const double old[] = {before.challan, before.received, before.rejected, before.accepted};
    for (int i = 0; i < 4; ++i) {
        const auto [c, value] = cells[i];
        if (c == col || c == ColRejected || value != old[i] || (col == ColRejected && c == ColAccepted))
            setNumber(row, c, value);
    }
}

bool ReceiptGrid::mayOpen(int row, int col)
{
    if (m_linked && (col == ColCode || col == ColName))
        return false;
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
    if (c.col == ColCode)
        return CommitProductCode(c);
    if (c.col != ColChallan && c.col != ColReceived && c.col != ColRejected && c.col != ColAccepted)
        return true;
    const ReceiptQuantities before = quantities(c.row);
    ReceiptQuantities q = before;
    const double typed = text::val(c.text);
    bool ok = false;
    switch (c.col) {
    case ColChallan:
        ok = ::CommitChallanQty(q, typed, m_linked, text::val(textMatrix(c.row, ColLinkBalance)));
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
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
    return true;
}

void ReceiptGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColDecimals, QString::number(p.decimals));
    setTextMatrix(row, ColUnitId, QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
}

bool ReceiptGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_masters);
}

bool ReceiptGrid::ValidateGridRow(int row)
{
    return ::ValidateGridRow(hasProduct(row), quantities(row));
}

void ReceiptGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

std::unique_ptr<DocumentLineGrid> MakeReceiptGrid(QWidget* form)
{
    auto grid = std::make_unique<ReceiptGrid>(form);
    grid->setMasters(cnMaster, gNewId);
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    return grid;
}
