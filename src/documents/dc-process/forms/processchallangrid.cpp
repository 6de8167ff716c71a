/*
 * The processing challan's line grid: the dispatch grid with a converted quantity column, and the
 * BomLineTarget side of the bill block. Both quantity cells commit through stock checks that keep
 * the other in step. Hidden columns hold each line's decimals, second unit and factor, and
 * ColBase. ColBase holds either a bill line's input quantity or a drawn line's link balance. A
 * bill pick fills the rows through takeBomLines. scaleToQuantity then recomputes the rows'
 * quantities from ColBase. bomQtys and setBomQtys read and write ColBase over product rows in row
 * order, skipping empty rows.
 */
#include "documents/dc-process/forms/processchallangrid.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/bom/bomblock.h"
#include "documents/dc-process/processchallan.h"
#include "documents/form/productlines.h"
#include "documents/grn-return/returnkind.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

#include <QLabel>

namespace {

using G = ProcessChallanGrid;

// The dispatch roles point at this grid's columns; the balance role uses ColBase, so a link
// balance and a bill base share one column.
constexpr DispatchColumns Layout{.code = G::ColCode, .name = G::ColName, .packNos = G::ColPackNos, .pack = G::ColPack,
                                 .qty = G::ColQty, .unit = G::ColUnit, .rate = G::ColRate, .amount = G::ColAmount,
                                 .remark = G::ColRemark, .prdId = G::ColPrdId, .unitId = G::ColUnitId,
                                 .packId = G::ColPackId, .source = G::ColSource, .balance = G::ColBase,
                                 .linkRate = G::ColLinkRate};

// The kind's dispatch settings are the start, but the code width, the net display and an empty
// hidden list are fixed here whatever the kind says.
DispatchGridSettings settingsOf(const DocumentKindSettings& kind)
{
    DispatchGridSettings g = kind.section<DispatchSettings>() ? kind.section<DispatchSettings>()->grid : DispatchGridSettings{};
    g.codeWidth = 23;
    g.showsNet = true;
    g.hiddenColumns.clear();
    return g;
}

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

ProcessChallanGrid::ProcessChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : DispatchGrid(parent, kind, Layout, settingsOf(kind))
{
    // m_files, used by fillProduct and the bill and link readers, is set from these books.
    setFiles(books);
    QList<ui::GridColumn> columns = lineColumns(ColLoadedQty);
    // The list index is the column minus one: ColConvQty, which is 7, sits at index 6.
    columns[ColConvQty - 1] = {.caption = productlines::caption("Conv Qty", 18, true), .alignment = Qt::AlignRight,
                               .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number,
                               .commit = [this](ui::GridCommit& c) { return CommitConvQty(c); }};
    // The converted unit is never typed; only fillProduct and writeLine fill it.
    columns[ColConvUnit - 1] = {.caption = productlines::caption("Conv Unit", 18), .locked = true};
    showColumns(columns);
    // Enter after the remark goes back to the line's code, on the same row.
    setLastEnterColumn(ColRemark);
    // The lines of a bill are not deleted.
    ui::onKeyDown(this, [this](int& key, Qt::KeyboardModifiers) {
        // The Delete key reaches deleteKey only while no bill is picked.
        if (!bomPicked())
            productlines::deleteKey(*this, key, ColPrdId, [this](int row) { DeleteGridRow(row); });
    });
}

int ProcessChallanGrid::decimalsOf(int row) const
{
    // The hidden decimals column is written by writeLine and fillProduct.
    return int(text::val(textMatrix(row, ColDecimals)));
}

bool ProcessChallanGrid::mayOpen(int row, int col)
{
    // A bill's products are the bill's, and no other joins them.
    if (bomPicked() && (col == ColCode || col == ColName))
        return false;
    return DispatchGrid::mayOpen(row, col);
}

// Both quantities with the line's decimals, and the amount.
void ProcessChallanGrid::showQuantities(int row, const StockLine& l)
{
    setTextMatrix(row, ColQty, FormatDecimal(l.qty, l.decimals));
    setTextMatrix(row, ColConvQty, FormatDecimal(l.second.qty, l.decimals));
    setTextMatrix(row, ColAmount, twoDecimals(l.amount));
}

void ProcessChallanGrid::writeLine(int row, const StockLine& l)
{
    // A serial number is written only when it is positive.
    if (l.srNo > 0)
        setTextMatrix(row, 0, QString::number(l.srNo));
    setTextMatrix(row, ColDecimals, QString::number(l.decimals));
    setTextMatrix(row, ColQty, FormatDecimal(l.qty, l.decimals));
    setTextMatrix(row, ColConvQty, FormatDecimal(l.second.qty, l.decimals));
    setTextMatrix(row, ColConvUnit, l.second.unitName);
    setTextMatrix(row, ColUnit2Id, l.second.unitId ? QString::number(l.second.unitId) : QString());
    setTextMatrix(row, ColFactor, productlines::plainNumber(l.second.factor));
    // ColLoadedQty keeps the quantity as written, without the display decimals.
    setTextMatrix(row, ColLoadedQty, productlines::plainNumber(l.qty));
}

void ProcessChallanGrid::readLine(int row, StockLine& l) const
{
    // Only the columns writeLine writes for this grid are read back here.
    l.decimals = decimalsOf(row);
    l.second.qty = text::val(textMatrix(row, ColConvQty));
    l.second.unitName = textMatrix(row, ColConvUnit);
    l.second.unitId = qint64(text::val(textMatrix(row, ColUnit2Id)));
    l.second.factor = text::val(textMatrix(row, ColFactor));
}

void ProcessChallanGrid::fillProduct(int row, const ProductForLine& p)
{
    DispatchGrid::fillProduct(row, p);
    db::Error e;
    // A failed second-unit read is reported, but the row is still filled with what came back.
    const SecondUnit u = SecondUnitOf(m_files.masters, p.productId, &e);
    if (e)
        ShowMessage(QStringLiteral("(Second unit) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setTextMatrix(row, ColDecimals, QString::number(p.decimals));
    setTextMatrix(row, ColUnit2Id, u.unitId ? QString::number(u.unitId) : QString());
    setTextMatrix(row, ColFactor, productlines::plainNumber(u.factor));
    setTextMatrix(row, ColConvUnit, u.unitName);
    // The converted quantity is recomputed from the row's current quantity and the new factor,
    // using the product's decimals.
    setTextMatrix(row, ColConvQty,
                  FormatDecimal(ConvertQty(text::val(textMatrix(row, ColQty)), u.factor, p.decimals), p.decimals));
}

IssueCheck ProcessChallanGrid::challanIssueCheck(int row) const
{
    IssueCheck check = issueCheck(row);
    check.question = QStringLiteral("Do you want to allow negatie quantity?");
    return check;
}

// One unit by its name, in both units with the product's decimals.
void ProcessChallanGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    DispatchGrid::productNamed(c, p);
    // The base call may change the quantity, so both cells are reformatted afterwards with the
    // row's decimals.
    const int places = decimalsOf(c.row);
    const double qty = text::val(textMatrix(c.row, ColQty));
    setTextMatrix(c.row, ColQty, FormatDecimal(qty, places));
    setTextMatrix(c.row, ColConvQty,
                  FormatDecimal(ConvertQty(qty, text::val(textMatrix(c.row, ColFactor)), places), places));
}

bool ProcessChallanGrid::CommitIssueQty(ui::GridCommit& c)
{
    DispatchAmounts a = amounts(c.row);
    // A refused quantity leaves the row untouched and keeps the editor open.
    if (!::CommitIssueQty(a, text::val(c.text), challanIssueCheck(c.row)))
        return false;
    takeQuantity(c, a);
    const int places = decimalsOf(c.row);
    c.cellText = FormatDecimal(a.qty, places);
    // The converted cell follows the accepted quantity at once.
    setTextMatrix(c.row, ColConvQty,
                  FormatDecimal(ConvertQty(a.qty, text::val(textMatrix(c.row, ColFactor)), places), places));
    return true;
}

bool ProcessChallanGrid::CommitConvQty(ui::GridCommit& c)
{
    StockLine l;
    l.qty = text::val(textMatrix(c.row, ColQty));
    l.rate = text::val(textMatrix(c.row, ColRate));
    l.amount = text::val(textMatrix(c.row, ColAmount));
    readLine(c.row, l);
    // This is what the row held before the commit, so a value changed by a refusal can be told
    // apart.
    const double typedBefore = l.second.qty;
    const IssueCheck stock = challanIssueCheck(c.row);
    if (!CommitChallanConvertedQty(l, text::val(c.text), &stock)) {
        // Refused by the stock or the balance after the conversion: the cell keeps what was typed.
        if (l.second.qty != typedBefore)
            setTextMatrix(c.row, ColConvQty, FormatDecimal(l.second.qty, l.decimals));
        return false;
    }
    // On success both quantities and the amount come from the converted line, and the cell shows
    // the new converted quantity.
    showQuantities(c.row, l);
    c.cellText = textMatrix(c.row, ColConvQty);
    RecalcTotal();
    return true;
}

void ProcessChallanGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    (void)plainQuantities;
    db::Error e;
    // The drawn lines take their second units and decimals from the masters before they are shown.
    const QList<StockLine> drawn = ChallanLinkedLines(m_files, lines, &e);
    if (e)
        ShowMessage(QStringLiteral("(Show in grid) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setLines(drawn);
}

void ProcessChallanGrid::takeBomLines(const PickedBom& picked)
{
    db::Error e;
    QList<double> bases;
    // bases receives each line's input quantity in the bill, in line order.
    const QList<StockLine> l = ChallanLinesFromBom(m_files, picked, &bases, &e);
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setLines(l);
    // The bases go in after setLines, since they are written onto the rows setLines created.
    setBomQtys(bases);
}

void ProcessChallanGrid::scaleToQuantity(double qty, double opQty)
{
    QList<StockLine> l = lines();
    // The bases are read from ColBase; when RescaleChallanLines declines, the grid is left as it
    // was.
    if (!RescaleChallanLines(l, bomQtys(), qty, opQty))
        return;
    int i = 0;
    // Row 0 is the header. Rows without a product are skipped, so l[i] matches the i-th product
    // row, the same order bomQtys reads.
    for (int r = 1; r < rows() && i < l.size(); ++r) {
        if (!hasProduct(r))
            continue;
        showQuantities(r, l[i]);
        ++i;
    }
    RecalcTotal();
}

QList<double> ProcessChallanGrid::bomQtys() const
{
    QList<double> out;
    // Only rows with a product count, so the list lines up with the lines a document stores.
    for (int r = 1; r < rows(); ++r)
        if (hasProduct(r))
            out << text::val(textMatrix(r, ColBase));
    return out;
}

void ProcessChallanGrid::setBomQtys(const QList<double>& qtys)
{
    int i = 0;
    for (int r = 1; r < rows() && i < qtys.size(); ++r) {
        if (!hasProduct(r))
            continue;
        // A drawn line keeps its link balance there.
        if (text::val(textMatrix(r, ColSource)) <= 0)
            setTextMatrix(r, ColBase, productlines::plainNumber(qtys[i]));
        // The index still advances for a drawn line, so later values reach their own rows.
        ++i;
    }
}

std::unique_ptr<DocumentLineGrid> MakeProcessChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<ProcessChallanGrid>(form, kind, books);
    // The grid is placed on the form before stock settings are loaded from the system books.
    grid->placeOnForm(form);
    grid->LoadStockSettings(books.system);
    return grid;
}
