#include "documents/dc/forms/salesgrid.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/salesrules.h"
#include "documents/form/productlines.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"

#include <QLabel>

namespace {

constexpr DispatchColumns Layout{
    .code = SalesChallanGrid::ColCode, .name = SalesChallanGrid::ColName, .packNos = SalesChallanGrid::ColPackNos,
    .pack = SalesChallanGrid::ColPack, .qty = SalesChallanGrid::ColQty, .unit = SalesChallanGrid::ColUnit,
    .rate = SalesChallanGrid::ColRate, .amount = SalesChallanGrid::ColAmount, .remark = SalesChallanGrid::ColRemark,
    .prdId = SalesChallanGrid::ColPrdId, .unitId = SalesChallanGrid::ColUnitId, .packId = SalesChallanGrid::ColPackId,
    .source = SalesChallanGrid::ColSource, .balance = SalesChallanGrid::ColBalance,
    .linkRate = SalesChallanGrid::ColLinkRate};

DispatchGridSettings settingsOf(const DocumentKindSettings& kind, const Books& books)
{
    DispatchGridSettings g;
    g.codeWidth = 23;
    g.verdana = true;
    g.showsNet = true;
    // Rate and amount are hidden where the kind's document settings begin with "2".
    g.hiddenColumns.clear();
    if (GetDocSet(books, kind.docId).startsWith(u'2'))
        g.hiddenColumns = {SalesChallanGrid::ColRate, SalesChallanGrid::ColAmount};
    return g;
}

} // namespace

SalesChallanGrid::SalesChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : DispatchGrid(parent, kind, Layout, settingsOf(kind, books))
{
    setFiles(books);
    QList<ui::GridColumn> columns = lineColumns(ColReason);
    columns[ColStock - 1] = {.caption = QStringLiteral("Bal Stk").leftJustified(14), .alignment = Qt::AlignRight,
                             .locked = true};
    columns[ColReason - 1] = {.caption = QStringLiteral(" Resone for Removal                         "),
                              .width = ui::twips(3000), .editor = ui::ColumnEditor::Text,
                              .commit = [this](ui::GridCommit& c) { return CommitRemovalReason(c); }};
    showColumns(columns);
    // Enter after the remark starts the next line; the reason is reached with the arrows or a click.
    setEnterToNextRow(true);
    setLastEnterColumn(ColRemark);
}

void SalesChallanGrid::LoadStockSettings()
{
    m_stkCtrl = ::LoadStockSettings(m_files.system, m_files.newId);
    m_autoProduction = LoadAutoProductionMode(m_files);
}

// The balance stock stays empty until a line's product is chosen again. A line drawn from a link
// shows its link rate plain; a stored line its rate with two decimals, as the dispatch grid does.
void SalesChallanGrid::writeLine(int row, const StockLine& l)
{
    if (l.sourceOfferId)
        setTextMatrix(row, ColLinkRate, productlines::plainNumber(l.dispatch.linkRate ? l.dispatch.linkRate : l.rate));
    setTextMatrix(row, ColReason, l.dispatch.removalReason);
}

void SalesChallanGrid::readLine(int row, StockLine& l) const
{
    l.dispatch.removalReason = textMatrix(row, ColReason);
}

void SalesChallanGrid::fillProduct(int row, const ProductForLine& p)
{
    DispatchGrid::fillProduct(row, p);
    // The closing stock of the challan's date, shown beside the product.
    bool failed = false;
    const double stock = GetOpenCloseStock(m_files, context().date, context().date, p.productId, QStringLiteral("Cl"), &failed);
    setTextMatrix(row, ColStock, failed ? QString() : productlines::plainNumber(stock));
}

bool SalesChallanGrid::CommitIssueQty(ui::GridCommit& c)
{
    SaleIssueCheck check;
    check.issue = issueCheck(c.row);
    check.issue.control = SaleStockControl(m_stkCtrl, m_autoProduction);
    check.productName = textMatrix(c.row, ColName);
    // The stock is tested per product over the whole challan.
    for (int r = 1; r < rows(); ++r)
        if (r != c.row && hasProduct(r) && qint64(text::val(textMatrix(r, ColPrdId))) == check.issue.prdId)
            check.otherLines += text::val(textMatrix(r, ColQty));
    DispatchAmounts a = amounts(c.row);
    if (!CommitSaleQty(a, text::val(c.text), check))
        return false;
    takeQuantity(c, a);
    return true;
}

// The reason is the row's last entry: Enter goes back to the code of the same row.
bool SalesChallanGrid::CommitRemovalReason(ui::GridCommit& c)
{
    setTextMatrix(c.row, ColReason, c.text);
    if (c.reason == ui::CommitReason::Enter) {
        abandonEdit();
        setCol(ColCode);
    }
    return true;
}

std::unique_ptr<DocumentLineGrid> MakeSalesChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<SalesChallanGrid>(form, kind, books);
    grid->placeOnForm(form);
    grid->LoadStockSettings();
    return grid;
}
