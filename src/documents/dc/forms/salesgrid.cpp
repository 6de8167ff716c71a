#include "documents/dc/forms/salesgrid.h"

#include "core/dockinds.h"
#include "core/forms/editdelete.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/salesrules.h"
#include "documents/store/gridrules.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/items.h"

#include <QLabel>

namespace {

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

SalesChallanGrid::SalesChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboPack(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_kind(kind)
    , m_books(books)
{
    setProductSource(books.masters, books.newId);
    CboPack->setObjectName(QStringLiteral("CboPack"));
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId, [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return ValidateGridRow(row); }, [this](int row) { DeleteGridRow(row); });
    SetupGrid();
}

void SalesChallanGrid::SetupGrid()
{
    using ui::ColumnEditor;
    using ui::EditorKeys;
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    using Rule = bool (SalesChallanGrid::*)(ui::GridCommit&);
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    // The captions' blanks give the columns their widths; numbers stand to the right.
    const auto caption = [](const char* text, int width, bool right = false) {
        const QString t = QString::fromLatin1(text);
        return right ? t.rightJustified(width) : t.leftJustified(width);
    };
    const auto number = [&](const QString& text, Rule r) {
        return ui::GridColumn{.caption = text, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .commit = rule(r)};
    };
    const ui::GridColumn id{.caption = QStringLiteral("   "), .hidden = true};
    // Rate and amount are hidden where the kind's document settings begin with "2".
    const bool noRates = GetDocSet(m_books, m_kind.docId).startsWith(u'2');
    QList<ui::GridColumn> columns = {
        {.caption = caption("Prod.Code", 23), .editor = ColumnEditor::Text,
         .commit = rule(&SalesChallanGrid::CommitProductCode)},
        {.caption = caption("Product Name", 98), .editor = ColumnEditor::Combo, .combo = CboPrd, .dataCol = ColPrdId,
         .commitWhenLeft = true, .commit = rule(&SalesChallanGrid::CommitProductName)},
        {.caption = caption("Bal Stk", 14), .alignment = Qt::AlignRight, .locked = true},
        number(caption("Pack Nos", 8), &SalesChallanGrid::CommitPackNos),
        {.caption = caption("Pack Method", 20), .editor = ColumnEditor::Combo, .combo = CboPack,
         .commit = rule(&SalesChallanGrid::CommitPack)},
        number(caption("Qty", 16, true), &SalesChallanGrid::CommitIssueQty),
        {.caption = caption("Units", 18), .editor = ColumnEditor::Combo, .combo = CboUnit, .dataCol = ColUnitId,
         .commitWhenLeft = true, .commit = rule(&SalesChallanGrid::CommitUnit)},
        number(caption("Rate", 24, true), &SalesChallanGrid::CommitRate),
        number(caption("Amount", 25, true), &SalesChallanGrid::CommitAmount),
        {.caption = caption("Remark", 23), .editor = ColumnEditor::Text, .commit = rule(&SalesChallanGrid::CommitRemark)},
        id, id, id, id, id, id,
        {.caption = QStringLiteral(" Resone for Removal                         "), .width = ui::twips(3000),
         .editor = ColumnEditor::Text, .commit = rule(&SalesChallanGrid::CommitRemovalReason)},
    };
    if (noRates)
        columns[ColRate - 1].hidden = columns[ColAmount - 1].hidden = true;
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
    // Enter after the remark starts the next line; the reason is reached with the arrows or a click.
    setEnterToNextRow(true);
    setLastEnterColumn(ColRemark);
}

db::Error SalesChallanGrid::LoadLists()
{
    db::Error e = productlines::loadLists(CboPrd, CboUnit, m_books.masters, m_books.newId);
    CboPack->clear();
    if (db::Error p = ui::fillItems(CboPack, m_books.masters,
                                    QStringLiteral("SELECT COALESCE(PackType, ''), TypeId FROM PackMst ORDER BY PackType"));
        p && !e)
        e = p;
    return e;
}

void SalesChallanGrid::LoadStockSettings()
{
    m_stkCtrl = ::LoadStockSettings(m_books.system, m_books.newId);
    m_autoProduction = LoadAutoProductionMode(m_books);
}

LineContext SalesChallanGrid::context() const
{
    return m_context ? m_context() : LineContext{};
}

bool SalesChallanGrid::hasProduct(int row) const
{
    return !textMatrix(row, ColPrdId).isEmpty();
}

DispatchAmounts SalesChallanGrid::amounts(int row) const
{
    return {text::val(textMatrix(row, ColQty)), text::val(textMatrix(row, ColRate)),
            text::val(textMatrix(row, ColAmount))};
}

QList<StockLine> SalesChallanGrid::lines() const
{
    QList<StockLine> out;
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        StockLine l;
        l.srNo = int(text::val(textMatrix(r, 0)));
        l.prdCode = textMatrix(r, ColCode);
        l.prdName = textMatrix(r, ColName);
        l.dispatch.artNo = text::val(textMatrix(r, ColPackNos));
        l.dispatch.packName = textMatrix(r, ColPack);
        l.qty = text::val(textMatrix(r, ColQty));
        l.unitName = textMatrix(r, ColUnit);
        l.rate = text::val(textMatrix(r, ColRate));
        l.amount = text::val(textMatrix(r, ColAmount));
        l.dispatch.remark = textMatrix(r, ColRemark);
        l.prdId = qint64(text::val(textMatrix(r, ColPrdId)));
        l.unitId = qint64(text::val(textMatrix(r, ColUnitId)));
        l.dispatch.packId = qint64(text::val(textMatrix(r, ColPackId)));
        l.sourceOfferId = qint64(text::val(textMatrix(r, ColSource)));
        l.linkBalance = text::val(textMatrix(r, ColBalance));
        l.dispatch.linkRate = text::val(textMatrix(r, ColLinkRate));
        l.dispatch.removalReason = textMatrix(r, ColReason);
        out << l;
    }
    return out;
}

// The balance stock stays empty until a line's product is chosen again.
void SalesChallanGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, ColCode, l.prdCode);
        setTextMatrix(r, ColName, l.prdName);
        setTextMatrix(r, ColPackNos, l.dispatch.artNo ? productlines::plainNumber(l.dispatch.artNo) : QString());
        setTextMatrix(r, ColPack, l.dispatch.packName);
        setTextMatrix(r, ColQty, productlines::plainNumber(l.qty));
        setTextMatrix(r, ColUnit, l.unitName);
        setTextMatrix(r, ColRate, twoDecimals(l.rate));
        setTextMatrix(r, ColAmount, twoDecimals(l.amount ? l.amount : l.qty * l.rate));
        setTextMatrix(r, ColRemark, l.dispatch.remark);
        setTextMatrix(r, ColPrdId, QString::number(l.prdId));
        setTextMatrix(r, ColUnitId, QString::number(l.unitId));
        setTextMatrix(r, ColPackId, l.dispatch.packId ? QString::number(l.dispatch.packId) : QString());
        setTextMatrix(r, ColSource, l.sourceOfferId ? QString::number(l.sourceOfferId) : QString());
        setTextMatrix(r, ColBalance, l.sourceOfferId ? productlines::plainNumber(l.linkBalance) : QString());
        setTextMatrix(r, ColLinkRate, productlines::plainNumber(l.dispatch.linkRate ? l.dispatch.linkRate : l.rate));
        setTextMatrix(r, ColReason, l.dispatch.removalReason);
    }
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

bool SalesChallanGrid::mayOpen(int row, int col)
{
    if (m_linked && (col == ColCode || col == ColName || col == ColAmount))
        return false;
    // A linked line's rate is changed only with the password, asked for each key.
    if (m_linked && col == ColRate && !CheckEditDeletePassword(m_books.userId))
        return false;
    const QString title = QStringLiteral("Validation message");
    if (col >= ColStock && !hasProduct(row)) {
        ShowMessage(QStringLiteral("Please select the product first."), MsgInformation, title);
        return false;
    }
    if (col >= ColUnit && text::val(textMatrix(row, ColQty)) <= 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, title);
        return false;
    }
    return true;
}

void SalesChallanGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColUnitId, QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
    // The closing stock of the challan's date, shown beside the product.
    bool failed = false;
    const double stock = GetOpenCloseStock(m_books, context().date, context().date, p.productId, QStringLiteral("Cl"), &failed);
    setTextMatrix(row, ColStock, failed ? QString() : productlines::plainNumber(stock));
}

// Found by its name, the line also gets one of it at the party's selling rate (the general one
// where the party has none, or no party stands on the challan), without a stock control.
void SalesChallanGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    setTextMatrix(c.row, ColQty, QStringLiteral("1"));
    const LineContext ctx = context();
    db::Error e;
    const double rate = GetProductRate(m_books, ctx.date, p.productId, ctx.partyId, 2, &e);
    if (e)
        ShowMessage(QStringLiteral("(Product rate) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setTextMatrix(c.row, ColRate, twoDecimals(rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(text::val(textMatrix(c.row, ColRate))));
    RecalcTotal();
}

bool SalesChallanGrid::CommitPackNos(ui::GridCommit& c)
{
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColPackNos, QString());
    else
        c.cellText = productlines::plainNumber(text::val(c.text));
    return true;
}

bool SalesChallanGrid::CommitPack(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        setTextMatrix(c.row, ColPack, QString());
        setTextMatrix(c.row, ColPackId, QString());
        return true;
    }
    const qint64 id = PackTypeId(m_books.masters, c.text);
    if (id < 1)
        return false;
    setTextMatrix(c.row, ColPackId, QString::number(id));
    return true;
}

bool SalesChallanGrid::CommitIssueQty(ui::GridCommit& c)
{
    const LineContext ctx = context();
    SaleIssueCheck check;
    check.issue.books = m_books;
    check.issue.date = ctx.date;
    check.issue.prdId = qint64(text::val(textMatrix(c.row, ColPrdId)));
    check.issue.storedId = ctx.storedId;
    check.issue.control = SaleStockControl(m_stkCtrl, m_autoProduction);
    check.issue.fromLink = ctx.sttsId == u"2";
    check.issue.linkBalance = text::val(textMatrix(c.row, ColBalance));
    check.productName = textMatrix(c.row, ColName);
    // The stock is tested per product over the whole challan.
    for (int r = 1; r < rows(); ++r)
        if (r != c.row && hasProduct(r) && qint64(text::val(textMatrix(r, ColPrdId))) == check.issue.prdId)
            check.otherLines += text::val(textMatrix(r, ColQty));
    DispatchAmounts a = amounts(c.row);
    if (!CommitSaleQty(a, text::val(c.text), check))
        return false;
    c.cellText = productlines::plainNumber(a.qty);
    setTextMatrix(c.row, ColAmount, twoDecimals(a.amount));
    RecalcTotal();
    return true;
}

bool SalesChallanGrid::CommitUnit(ui::GridCommit& c)
{
    return productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_books.masters);
}

bool SalesChallanGrid::CommitRate(ui::GridCommit& c)
{
    return commitValue(c, ::CommitRate);
}

bool SalesChallanGrid::CommitAmount(ui::GridCommit& c)
{
    return commitValue(c, ::CommitAmount);
}

bool SalesChallanGrid::commitValue(ui::GridCommit& c, bool (*rule)(DispatchAmounts&, double))
{
    DispatchAmounts a = amounts(c.row);
    if (!rule(a, text::val(c.text)))
        return false;
    setTextMatrix(c.row, ColRate, twoDecimals(a.rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(a.amount));
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
    return true;
}

bool SalesChallanGrid::CommitRemark(ui::GridCommit& c)
{
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColRemark, QString());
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

bool SalesChallanGrid::ValidateGridRow(int row)
{
    const DispatchAmounts a = amounts(row);
    const DispatchRow line{hasProduct(row), a.qty, a.amount, a.rate, text::val(textMatrix(row, ColLinkRate)),
                           textMatrix(row, ColRemark)};
    // A line is checked by its amount.
    return ValidateDispatchRow(line, true, context().sttsId == u"2");
}

void SalesChallanGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void SalesChallanGrid::RecalcTotal()
{
    QStringList cells;
    for (int r = 1; r < rows(); ++r)
        cells << textMatrix(r, ColAmount);
    if (m_net)
        m_net->setText(twoDecimals(NetTotal(cells)));
}

std::unique_ptr<DocumentLineGrid> MakeSalesChallanGrid(QWidget* form, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<SalesChallanGrid>(form, kind, OpenBooks());
    grid->setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    grid->LoadStockSettings();
    return grid;
}
