/*
 * Sets up the issue's line grid: seven visible columns after the Sr. column, and three hidden ones
 * holding the product id, the unit id and each line's base quantity for one bill. A picked bill's
 * lines arrive through setBomLines, which records their quantities as that base. scaleToBatch and
 * scaleToQuantity then recompute the lines from the base and write quantity and amount back row by
 * row, keeping the total current. While a bill is picked the code and name cells stay closed and
 * Delete is ignored. A typed quantity passes through CommitIssueQty, which refuses anything not
 * above 0.
 */
#include "production/forms/bomgrid.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"
#include "production/bomentry.h"

namespace {

// Maps the column roles the shared production grid works with onto this grid's column numbers.
const ProductionColumns bomColumns{.qty = BomIssueGrid::ColQty, .unit = BomIssueGrid::ColUnit,
                                   .rate = BomIssueGrid::ColRate, .amount = BomIssueGrid::ColAmount,
                                   .remark = BomIssueGrid::ColRemark, .prdId = BomIssueGrid::ColPrdId,
                                   .unitId = BomIssueGrid::ColUnitId};

} // namespace

using productlines::caption;

BomIssueGrid::BomIssueGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : ProductionLineGrid(parent, books, bomColumns)
{
    const BomBlockSettings* block = kind.section<BomBlockSettings>();
    // The grid is shown when the kind has no block settings or its settings ask for lines.
    m_shown = !block || block->linesShown;
    const productlines::DeleteRow deleteRow = [this](int row) { DeleteGridRow(row); };
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId,
        [this](int row, int col) {
            // The products of a bill's issue come from the bill.
            if (bomPicked() && (col == ColCode || col == ColName))
                return false;
            return productlines::lineMayOpen(*this, row, col, ColPrdId, ColQty, ColQty + 1);
        },
        [](int) { return true; }, deleteRow);
    ui::onKeyDown(this, [this, deleteRow](int& key, Qt::KeyboardModifiers) {
        // Delete reaches the shared handler only while no bill is picked, so a bill's lines cannot
        // be removed one by one.
        if (!bomPicked())
            productlines::deleteKey(*this, key, ColPrdId, deleteRow);
    });

    // The order must follow the Column enum from ColCode; the three hidden entries are ColPrdId,
    // ColUnitId and ColBomQty.
    const QList<ui::GridColumn> columns = {
        codeColumn(),
        nameColumn(),
        numberColumn(caption("Qty", 17, true), [this](ui::GridCommit& c) { return CommitIssueQty(c); }),
        unitColumn(),
        rateColumn(),
        amountColumn(),
        remarkColumn(),
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
        {.caption = QStringLiteral("   "), .hidden = true},
    };
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

void BomIssueGrid::setBomLines(const QList<StockLine>& lines)
{
    setLines(lines);
    // The base quantities are matched to product rows by position, so they rely on setLines
    // keeping the lines in list order.
    QList<double> qtys;
    for (const StockLine& l : lines)
        qtys << l.qty;
    setBomQtys(qtys);
}

QList<double> BomIssueGrid::bomQtys() const
{
    QList<double> out;
    // Row 0 is the header, and rows without a product are skipped, so the list index matches the
    // line index.
    for (int r = 1; r < rows(); ++r)
        if (hasProduct(r))
            out << text::val(textMatrix(r, ColBomQty));
    return out;
}

void BomIssueGrid::setBomQtys(const QList<double>& qtys)
{
    int i = 0;
    for (int r = 1; r < rows(); ++r)
        if (hasProduct(r))
            setTextMatrix(r, ColBomQty, productlines::plainNumber(qtys.value(i++))); // the base keeps its figures
}

void BomIssueGrid::writeQuantities(const QList<StockLine>& lines, bool twoPlaces)
{
    int i = 0;
    // Stops at whichever runs out first, the rows or the lines.
    for (int r = 1; r < rows() && i < lines.size(); ++r) {
        if (!hasProduct(r))
            continue;
        const StockLine& l = lines.at(i++);
        setTextMatrix(r, ColQty, twoPlaces ? productionTwoDecimals(l.qty) : productlines::plainNumber(l.qty));
        setTextMatrix(r, ColAmount, twoPlaces ? productionTwoDecimals(l.amount) : productlines::plainNumber(l.amount));
    }
    RecalcTotal();
}

void BomIssueGrid::scaleToBatch(double batchSize)
{
    QList<StockLine> l = lines();
    // The hidden base quantities are passed along with the current lines for ScaleLinesToBatch to
    // work from.
    ScaleLinesToBatch(l, bomQtys(), batchSize);
    writeQuantities(l, false);
}

void BomIssueGrid::scaleToQuantity(double qty, double opQty)
{
    QList<StockLine> l = lines();
    ScaleLinesToQuantity(l, bomQtys(), qty, opQty);
    writeQuantities(l, true);
}

// Found by its name, the line starts at one of the product at its general sale rate on the date.
void BomIssueGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    db::Error e;
    // Without a context the rate is taken for today's date.
    const QDate date = m_context ? m_context().date : QDate::currentDate();
    const double rate = GetProductRate(m_books, date, p.productId, 0, 2, &e);
    // A failed rate read is reported, but the line is still filled with the rate returned.
    if (e)
        ShowMessage(QStringLiteral("(Product rate) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
    // One unit at the rate, so the amount equals the rate.
    setTextMatrix(c.row, ColQty, QStringLiteral("1"));
    setTextMatrix(c.row, ColRate, productionTwoDecimals(rate));
    setTextMatrix(c.row, ColAmount, productionTwoDecimals(rate));
    RecalcTotal();
}

bool BomIssueGrid::CommitIssueQty(ui::GridCommit& c)
{
    const double qty = text::val(c.text);
    // Returning false refuses a quantity of 0 or below.
    if (qty <= 0)
        return false;
    c.cellText = productlines::plainNumber(qty);
    setTextMatrix(c.row, ColQty, c.cellText);
    // The amount is the quantity times the row's rate, rounded half away from zero to two places:
    // 2.5 at 3.333 gives 8.3325, which becomes 8.33.
    setTextMatrix(c.row, ColAmount, productionTwoDecimals(text::roundHalfAway(qty * text::val(textMatrix(c.row, ColRate)), 2)));
    RecalcTotal();
    return true;
}

std::unique_ptr<DocumentLineGrid> MakeBomIssueGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    return ProductionGridOnForm(form, std::make_unique<BomIssueGrid>(form, kind, books));
}
