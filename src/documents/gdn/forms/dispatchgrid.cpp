/*
 * Runs the dispatch line grid of a stock-document form. Its column positions come from
 * DispatchColumns and its per-kind look from DispatchGridSettings. Each editable column has a
 * commit rule that reads the row's quantity, rate and amount, lets a rule from gridrules change a
 * copy, writes the result back formatted, and then refreshes the Net total in the form's label.
 * Stock checks on the quantity use the form's LineContext and, for kinds that follow a setting,
 * the stock settings read by LoadStockSettings. MakeDispatchGrid sets the files before calling
 * placeOnForm and LoadStockSettings, since both read them.
 */
#include "documents/gdn/forms/dispatchgrid.h"

#include "core/forms/editdelete.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"
#include "masters/lookup.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/items.h"

#include <QLabel>

namespace {


QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

// A kind without a dispatch section gets the default grid settings.
DispatchGrid::DispatchGrid(QWidget* parent, const DocumentKindSettings& kind)
    : DispatchGrid(parent, kind, DispatchColumns{},
                   kind.section<DispatchSettings>() ? kind.section<DispatchSettings>()->grid : DispatchGridSettings{})
{
    // ColLinkRate columns: at() puts column n at index n - 1, so the list ends with the link-rate
    // column.
    showColumns(lineColumns(ColLinkRate));
}

DispatchGrid::DispatchGrid(QWidget* parent, const DocumentKindSettings& kind, const DispatchColumns& cols,
                           const DispatchGridSettings& grid)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboPack(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_kind(kind)
    , m_cols(cols)
    , m_grid(grid)
{
    // Lays out no columns; the kind constructor calls showColumns once this one returns. wireGrid
    // names the product and unit lists, and the pack list is named here.
    CboPack->setObjectName(QStringLiteral("CboPack"));
    productlines::wireGrid(
        *this, CboPrd, CboUnit, m_cols.prdId, [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return ValidateGridRow(row); }, [this](int row) { DeleteGridRow(row); });
}

QList<ui::GridColumn> DispatchGrid::lineColumns(int count)
{
    using ui::ColumnEditor;
    using ui::EditorKeys;
    const DispatchColumns& k = m_cols;
    using Rule = bool (DispatchGrid::*)(ui::GridCommit&);
    // Turns a member commit rule into the grid's callback, bound to this grid.
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    using productlines::caption;
    const auto number = [&](const QString& text, Rule r) {
        return ui::GridColumn{.caption = text, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .commit = rule(r)};
    };
    // Every column starts hidden with a blank caption, and only the positions DispatchColumns
    // names are filled in below, so any other position stays hidden.
    QList<ui::GridColumn> columns(count, ui::GridColumn{.caption = QStringLiteral("   "), .hidden = true});
    const auto at = [&](int col) -> ui::GridColumn& { return columns[col - 1]; };
    at(k.code) = {.caption = caption("Prod.Code", m_grid.codeWidth), .editor = ColumnEditor::Text,
                  .commit = rule(&DispatchGrid::CommitProductCode)};
    at(k.name) = {.caption = caption("Product Name", 98), .editor = ColumnEditor::Combo, .combo = CboPrd,
                  .dataCol = k.prdId, .commitWhenLeft = true, .commit = rule(&DispatchGrid::CommitProductName)};
    at(k.packNos) = number(caption("Pack Nos", 8), &DispatchGrid::CommitPackNos);
    at(k.pack) = {.caption = caption("Pack Method", 20), .editor = ColumnEditor::Combo, .combo = CboPack,
                  .commit = rule(&DispatchGrid::CommitPack)};
    // Quantity, rate and amount pass right = true to caption(), so their caption text stands to
    // the right like their numbers.
    at(k.qty) = number(caption("Qty", 16, true), &DispatchGrid::CommitIssueQty);
    at(k.unit) = {.caption = caption("Units", 18), .editor = ColumnEditor::Combo, .combo = CboUnit,
                  .dataCol = k.unitId, .commitWhenLeft = true, .commit = rule(&DispatchGrid::CommitUnit)};
    at(k.rate) = number(caption("Rate", 24, true), &DispatchGrid::CommitRate);
    at(k.amount) = number(caption("Amount", 25, true), &DispatchGrid::CommitAmount);
    at(k.remark) = {.caption = caption("Remark", 23), .editor = ColumnEditor::Text,
                    .commit = rule(&DispatchGrid::CommitRemark)};
    return columns;
}

void DispatchGrid::showColumns(QList<ui::GridColumn> columns)
{
    if (m_grid.verdana) {
        QFont f = font();
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
    // Column numbers in the settings count from 1, as DispatchColumns does; the default hides 7
    // and 8.
    for (int c : m_grid.hiddenColumns)
        columns[c - 1].hidden = true;
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

db::Error DispatchGrid::LoadLists()
{
    // The pack list is filled even when the product or unit query failed; the first error is
    // returned, else the pack list's.
    db::Error e = productlines::loadLists(CboPrd, CboUnit, m_files.masters, m_files.newId);
    db::Error p;
    ui::fillItems(CboPack, ui::itemsOf(PackTypes(m_files.masters, &p)));
    return e ? e : p;
}

void DispatchGrid::LoadStockSettings(const db::Connection& sys)
{
    // Other kinds leave m_stkCtrl untouched, and issueCheck does not read it for them.
    if (m_kind.rules.issueStock == IssueStock::BySetting)
        m_stkCtrl = ::LoadStockSettings(sys, m_files.newId);
}

LineContext DispatchGrid::context() const
{
    // With no context provider set, the date, party, stored id and status come from a default
    // LineContext.
    return m_context ? m_context() : LineContext{};
}

bool DispatchGrid::hasProduct(int row) const
{
    // A line has a product when its hidden product id cell holds any text.
    return !textMatrix(row, m_cols.prdId).isEmpty();
}

DispatchAmounts DispatchGrid::amounts(int row) const
{
    return {text::val(textMatrix(row, m_cols.qty)), text::val(textMatrix(row, m_cols.rate)),
            text::val(textMatrix(row, m_cols.amount))};
}

QList<StockLine> DispatchGrid::lines() const
{
    QList<StockLine> out;
    // Rows without a product id are left out, so a row holding only a quantity or remark is not
    // returned.
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        StockLine l = productlines::readLine(*this, r,
                                             {m_cols.code, m_cols.name, m_cols.qty, m_cols.unit, m_cols.rate,
                                              m_cols.amount, m_cols.remark, m_cols.prdId, m_cols.unitId});
        l.dispatch.artNo = text::val(textMatrix(r, m_cols.packNos));
        l.dispatch.packName = textMatrix(r, m_cols.pack);
        l.dispatch.packId = qint64(text::val(textMatrix(r, m_cols.packId)));
        l.sourceOfferId = qint64(text::val(textMatrix(r, m_cols.source)));
        l.linkBalance = text::val(textMatrix(r, m_cols.balance));
        l.dispatch.linkRate = text::val(textMatrix(r, m_cols.linkRate));
        readLine(r, l);
        out << l;
    }
    return out;
}

void DispatchGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    // The caption row, one row per line and the entry row: two lines give four rows.
    setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, m_cols.code, l.prdCode);
        setTextMatrix(r, m_cols.name, l.prdName);
        // A zero pack count shows as an empty cell.
        setTextMatrix(r, m_cols.packNos, l.dispatch.artNo ? productlines::plainNumber(l.dispatch.artNo) : QString());
        setTextMatrix(r, m_cols.pack, l.dispatch.packName);
        setTextMatrix(r, m_cols.qty, productlines::plainNumber(l.qty));
        setTextMatrix(r, m_cols.unit, l.unitName);
        setTextMatrix(r, m_cols.rate, twoDecimals(l.rate));
        // A line that brings no amount of its own shows quantity x rate.
        setTextMatrix(r, m_cols.amount, twoDecimals(l.amount ? l.amount : l.qty * l.rate));
        setTextMatrix(r, m_cols.remark, l.dispatch.remark);
        setTextMatrix(r, m_cols.prdId, QString::number(l.prdId));
        setTextMatrix(r, m_cols.unitId, QString::number(l.unitId));
        setTextMatrix(r, m_cols.packId, l.dispatch.packId ? QString::number(l.dispatch.packId) : QString());
        // Only a line drawn from a link has its source and balance.
        setTextMatrix(r, m_cols.source, l.sourceOfferId ? QString::number(l.sourceOfferId) : QString());
        setTextMatrix(r, m_cols.balance, l.sourceOfferId ? productlines::plainNumber(l.linkBalance) : QString());
        // A line without a link rate of its own takes its rate here, in the cell ValidateGridRow
        // reads.
        setTextMatrix(r, m_cols.linkRate, twoDecimals(l.dispatch.linkRate ? l.dispatch.linkRate : l.rate));
        writeLine(r, l);
    }
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

bool DispatchGrid::mayOpen(int row, int col)
{
    // A linked line's code, name and amount are refused without a message.
    if (m_linked && (col == m_cols.code || col == m_cols.name || col == m_cols.amount))
        return false;
    // A linked line's rate is changed only with the password, asked for each key.
    if (m_linked && col == m_cols.rate && !CheckEditDeletePassword(m_files))
        return false;
    // Then the shared gate applies: past the name a line needs a product, and from the unit column
    // on it needs a quantity above 0.
    return productlines::lineMayOpen(*this, row, col, m_cols.prdId, m_cols.qty, m_cols.unit);
}

void DispatchGrid::fillProduct(int row, const ProductForLine& p)
{
    setTextMatrix(row, m_cols.prdId, QString::number(p.productId));
    setTextMatrix(row, m_cols.unitId, QString::number(p.unitId));
    setTextMatrix(row, m_cols.unit, p.unitName);
}

// The product only: quantity, rate and amount stay as they were, unless it was found by its name.
void DispatchGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    // Enter writes the kind's quantity, which defaults to "1"; leaving the list any other way
    // writes 1.
    setTextMatrix(c.row, m_cols.qty, c.reason == ui::CommitReason::Enter ? m_grid.nameEnterQuantity : QStringLiteral("1"));
    // The party's sale rate on the note's date, else the general one.
    const LineContext ctx = context();
    db::Error e;
    const double rate = GetProductRate(m_files, ctx.date, p.productId, ctx.partyId, 2, &e);
    // A failed rate query is reported, and the rate returned is still written.
    if (e)
        ShowMessage(QStringLiteral("(Product rate) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setTextMatrix(c.row, m_cols.rate, twoDecimals(rate));
    // The amount is written from the rate cell as just formatted.
    setTextMatrix(c.row, m_cols.amount, twoDecimals(text::val(textMatrix(c.row, m_cols.rate))));
    RecalcTotal();
}

bool DispatchGrid::CommitPackNos(ui::GridCommit& c)
{
    // An emptied count clears the cell; a typed one is kept as its shortest text, so 5.50 becomes
    // 5.5.
    if (c.text.isEmpty())
        setTextMatrix(c.row, m_cols.packNos, QString());
    else
        c.cellText = productlines::plainNumber(text::val(c.text));
    return true;
}

bool DispatchGrid::CommitPack(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        // The line has no packing method.
        setTextMatrix(c.row, m_cols.pack, QString());
        setTextMatrix(c.row, m_cols.packId, QString());
        return true;
    }
    // A name not in the master leaves the line's method as it was, shown and kept alike.
    const qint64 id = PackTypeId(m_files.masters, c.text);
    if (id < 1)
        return false;
    setTextMatrix(c.row, m_cols.packId, QString::number(id));
    return true; // the cell keeps the text as typed
}

IssueCheck DispatchGrid::issueCheck(int row) const
{
    const LineContext ctx = context();
    IssueCheck check;
    check.books = m_files;
    check.date = ctx.date;
    check.prdId = qint64(text::val(textMatrix(row, m_cols.prdId)));
    check.storedId = ctx.storedId;
    // The stock settings loaded by LoadStockSettings decide the control only for kinds whose rules
    // say BySetting.
    check.control = m_kind.rules.issueStock == IssueStock::BySetting ? StockControlOf(m_stkCtrl) : StockControl::Refuse;
    // Linked is taken from the form's status "2" here, not from m_linked.
    check.fromLink = ctx.sttsId == u"2";
    check.linkBalance = text::val(textMatrix(row, m_cols.balance));
    return check;
}

void DispatchGrid::takeQuantity(ui::GridCommit& c, const DispatchAmounts& a)
{
    // The quantity cell shows the shortest text of what the rule kept, and the amount the rule
    // computed goes into its own cell.
    c.cellText = productlines::plainNumber(a.qty);
    setTextMatrix(c.row, m_cols.amount, twoDecimals(a.amount));
    RecalcTotal();
}

bool DispatchGrid::CommitIssueQty(ui::GridCommit& c)
{
    const IssueCheck check = issueCheck(c.row);
    DispatchAmounts a = amounts(c.row);
    // The rule works on a copy of the row's amounts, so a refusal changes no cell.
    if (!::CommitIssueQty(a, text::val(c.text), check))
        return false;
    takeQuantity(c, a);
    return true;
}

bool DispatchGrid::CommitUnit(ui::GridCommit& c)
{
    if (!productlines::commitUnit(*this, c, m_cols.unit, m_cols.unitId, m_files.masters))
        return false;
    const int to = m_grid.unitEnterColumn;
    // An emptied unit, leaving the list other than by Enter, or a kind with unitEnterColumn 0 lets
    // the grid move on as usual.
    if (!c.text.isEmpty() && c.reason == ui::CommitReason::Enter && to > 0) {
        // Enter goes on to the kind's own column, not the next one.
        setTextMatrix(c.row, m_cols.unit, c.cellText);
        setTextMatrix(c.row, m_cols.unitId, QString::number(c.itemData));
        abandonEdit();
        setCol(to);
    }
    return true;
}

bool DispatchGrid::CommitRate(ui::GridCommit& c)
{
    return commitValue(c, ::CommitRate);
}

bool DispatchGrid::CommitAmount(ui::GridCommit& c)
{
    return commitValue(c, ::CommitAmount);
}

// Shared by the rate and amount columns: rule gets the row's amounts and the typed value, and
// false refuses the text and changes no cell.
bool DispatchGrid::commitValue(ui::GridCommit& c, bool (*rule)(DispatchAmounts&, double))
{
    DispatchAmounts a = amounts(c.row);
    if (!rule(a, text::val(c.text)))
        return false;
    // Both cells as the rule left them, the typed one included (the total reads it).
    setTextMatrix(c.row, m_cols.rate, twoDecimals(a.rate));
    setTextMatrix(c.row, m_cols.amount, twoDecimals(a.amount));
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
    return true;
}

bool DispatchGrid::CommitRemark(ui::GridCommit& c)
{
    // An emptied remark clears the cell; any other text is kept as typed.
    if (c.text.isEmpty())
        setTextMatrix(c.row, m_cols.remark, QString());
    return true;
}

bool DispatchGrid::ValidateGridRow(int row)
{
    const DispatchAmounts a = amounts(row);
    const DispatchRow line{hasProduct(row), a.qty, a.amount, a.rate, text::val(textMatrix(row, m_cols.linkRate)),
                           textMatrix(row, m_cols.remark)};
    // The link state here comes from the form's status "2", and the link rate from its hidden
    // column.
    return ValidateDispatchRow(line, m_kind.rules.amountRule, context().sttsId == u"2");
}

void DispatchGrid::DeleteGridRow(int row)
{
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void DispatchGrid::RecalcTotal()
{
    productlines::showNetTotal(*this, m_cols.amount, m_net);
}

void DispatchGrid::placeOnForm(QWidget* form)
{
    // findChild gives null when the form has no LblNet, and RecalcTotal then shows no total.
    setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    // Lists that fail are reported and left empty, and the grid is still placed.
    if (const db::Error e = LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
}

std::unique_ptr<DocumentLineGrid> MakeDispatchGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<DispatchGrid>(form, kind);
    // setFiles must come first, because LoadLists in placeOnForm and LoadStockSettings both read
    // the books' masters and company id.
    grid->setFiles(books);
    grid->placeOnForm(form);
    grid->LoadStockSettings(books.system);
    return grid;
}
