/*
 * Runs the dispatch-note line grid, where each row is one product line typed through code, name,
 * Pack Nos, packing method, quantity, unit, rate, amount and remark, plus six hidden columns that
 * carry the product, unit and pack ids, the link source, its balance and the link rate. Each
 * visible column's commit goes to a Commit* member that checks the typed value and rewrites the
 * cells that depend on it. Every change to an amount ends in RecalcTotal, which writes the Net
 * label. lines() and setLines() copy rows to and from StockLine. MakeDispatchGrid builds the grid
 * and must set its files before LoadLists and LoadStockSettings, because both read them.
 */
#include "documents/form/dispatchgrid.h"

#include "core/forms/editdelete.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/items.h"

#include <QLabel>

namespace {

// Title of the information messages that mayOpen shows when it refuses a cell.
const QString LineTitle = QStringLiteral("Validation message");

// Rate, amount and link-rate cells and the Net label are all formatted through this one helper, so
// they read back alike through text::val.
QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

// m_grid takes the kind's dispatch grid settings when the kind has a DispatchSettings section, and
// the defaults otherwise. It is filled before the body runs, which matters because SetupGrid reads
// it.
DispatchGrid::DispatchGrid(QWidget* parent, const DocumentKindSettings& kind)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboPack(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_kind(kind)
    , m_grid(kind.section<DispatchSettings>() ? kind.section<DispatchSettings>()->grid : DispatchGridSettings{})
{
    CboPack->setObjectName(QStringLiteral("CboPack"));
    // The shared product-line wiring gets the product and unit combos with the product id column.
    // It also gets three callbacks bound to this grid: whether a cell may open, the row check, and
    // row deletion.
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId, [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return ValidateGridRow(row); }, [this](int row) { DeleteGridRow(row); });
    // Columns are built only after the wiring, with m_grid already set.
    SetupGrid();
}

void DispatchGrid::SetupGrid()
{
    using ui::ColumnEditor;
    using ui::EditorKeys;
    const DispatchGridSettings& g = m_grid;
    // A kind's setting can switch the whole grid to the Verdana family while keeping the current
    // size and style.
    if (g.verdana) {
        QFont f = font();
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
    using Rule = bool (DispatchGrid::*)(ui::GridCommit&);
    // rule wraps a Commit* member pointer into the grid's commit callback, bound to this grid.
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    // The captions' blanks give the columns their widths; numbers stand to the right.
    const auto caption = [](const char* text, int width, bool right = false) {
        const QString t = QString::fromLatin1(text);
        return right ? t.rightJustified(width) : t.leftJustified(width);
    };
    // Numeric columns are right-aligned text editors that take number keys only.
    const auto number = [&](const QString& text, Rule r) {
        return ui::GridColumn{.caption = text, .alignment = Qt::AlignRight, .editor = ColumnEditor::Text,
                              .keys = EditorKeys::Number, .commit = rule(r)};
    };
    const ui::GridColumn id{.caption = QStringLiteral("   "), .hidden = true};
    QList<ui::GridColumn> columns = {
        {.caption = caption("Prod.Code", g.codeWidth), .editor = ColumnEditor::Text,
         .commit = rule(&DispatchGrid::CommitProductCode)},
        {.caption = caption("Product Name", 98), .editor = ColumnEditor::Combo, .combo = CboPrd, .dataCol = ColPrdId,
         .commitWhenLeft = true, .commit = rule(&DispatchGrid::CommitProductName)},
        number(caption("Pack Nos", 8), &DispatchGrid::CommitPackNos),
        {.caption = caption("Pack Method", 20), .editor = ColumnEditor::Combo, .combo = CboPack,
         .commit = rule(&DispatchGrid::CommitPack)},
        number(caption("Qty", 16, true), &DispatchGrid::CommitIssueQty),
        {.caption = caption("Units", 18), .editor = ColumnEditor::Combo, .combo = CboUnit, .dataCol = ColUnitId,
         .commitWhenLeft = true, .commit = rule(&DispatchGrid::CommitUnit)},
        number(caption("Rate", 24, true), &DispatchGrid::CommitRate),
        number(caption("Amount", 25, true), &DispatchGrid::CommitAmount),
        {.caption = caption("Remark", 23), .editor = ColumnEditor::Text, .commit = rule(&DispatchGrid::CommitRemark)},
        id, id, id, id, id, id,
    };
    // Settings count grid columns from Prod.Code as 1, because column 0 is Sr., hence the c - 1.
    // For example, 2 hides Product Name. Each entry must lie between 1 and the fifteen columns
    // listed.
    for (int c : g.hiddenColumns)
        columns[c - 1].hidden = true;
    setColumns(QStringLiteral("Sr."), columns);
    setCurrentCellColor(ui::CurrentCellColor);
}

db::Error DispatchGrid::LoadLists()
{
    // The first error wins, so a pack-list error is kept only when the product and unit lists
    // loaded. The pack combo is emptied before it is filled.
    db::Error e = productlines::loadLists(CboPrd, CboUnit, m_files.masters, m_files.newId);
    CboPack->clear();
    if (db::Error p = ui::fillItems(CboPack, m_files.masters,
                                    QStringLiteral("SELECT COALESCE(PackType, ''), TypeId FROM PackMst ORDER BY PackType"));
        p && !e)
        e = p;
    return e;
}

void DispatchGrid::LoadStockSettings(const db::Connection& sys)
{
    // Stock settings are read only for kinds that issue by setting. For any other kind,
    // CommitIssueQty uses StockControl::Refuse and never looks at m_stkCtrl.
    if (m_kind.rules.issueStock == IssueStock::BySetting)
        m_stkCtrl = ::LoadStockSettings(sys, m_files.newId);
}

LineContext DispatchGrid::context() const
{
    // Without a context source, the rules see an empty date, no party, a new document and status
    // "1", so no line counts as drawn from a link.
    return m_context ? m_context() : LineContext{};
}

bool DispatchGrid::hasProduct(int row) const
{
    // A row holds a product only once its hidden product id is filled; the empty entry row never
    // has one.
    return !textMatrix(row, ColPrdId).isEmpty();
}

DispatchAmounts DispatchGrid::amounts(int row) const
{
    return {text::val(textMatrix(row, ColQty)), text::val(textMatrix(row, ColRate)),
            text::val(textMatrix(row, ColAmount))};
}

QList<StockLine> DispatchGrid::lines() const
{
    QList<StockLine> out;
    // Row 0 is the header. Rows without a product id, the entry row among them, are left out, so
    // the result never holds an empty line.
    for (int r = 1; r < rows(); ++r) {
        if (!hasProduct(r))
            continue;
        StockLine l;
        // The serial number is read from the Sr. cell as shown, not recounted.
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
        out << l;
    }
    return out;
}

void DispatchGrid::setLines(const QList<StockLine>& lines)
{
    clear();
    // The grid gets the header, one row per line, and the empty entry row. For example, three
    // lines give five rows, and the entry row is numbered 4.
    setRows(lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, ColCode, l.prdCode);
        setTextMatrix(r, ColName, l.prdName);
        // A Pack Nos of zero shows as a blank cell rather than 0.
        setTextMatrix(r, ColPackNos, l.dispatch.artNo ? productlines::plainNumber(l.dispatch.artNo) : QString());
        setTextMatrix(r, ColPack, l.dispatch.packName);
        setTextMatrix(r, ColQty, productlines::plainNumber(l.qty));
        setTextMatrix(r, ColUnit, l.unitName);
        setTextMatrix(r, ColRate, twoDecimals(l.rate));
        // A line that brings no amount of its own shows quantity x rate.
        setTextMatrix(r, ColAmount, twoDecimals(l.amount ? l.amount : l.qty * l.rate));
        setTextMatrix(r, ColRemark, l.dispatch.remark);
        setTextMatrix(r, ColPrdId, QString::number(l.prdId));
        setTextMatrix(r, ColUnitId, QString::number(l.unitId));
        // Likewise a pack id of 0 is left blank, matching a line with no packing method.
        setTextMatrix(r, ColPackId, l.dispatch.packId ? QString::number(l.dispatch.packId) : QString());
        // Only a line drawn from a link has its source and balance.
        setTextMatrix(r, ColSource, l.sourceOfferId ? QString::number(l.sourceOfferId) : QString());
        setTextMatrix(r, ColBalance, l.sourceOfferId ? productlines::plainNumber(l.linkBalance) : QString());
        // A line without a link rate of its own carries its rate as the link rate.
        setTextMatrix(r, ColLinkRate, twoDecimals(l.dispatch.linkRate ? l.dispatch.linkRate : l.rate));
    }
    // The entry row after the lines gets the next serial number.
    setTextMatrix(lines.size() + 1, 0, QString::number(lines.size() + 1));
    RecalcTotal();
}

bool DispatchGrid::mayOpen(int row, int col)
{
    // On a linked document the code, name and amount columns never open.
    if (m_linked && (col == ColCode || col == ColName || col == ColAmount))
        return false;
    // A linked line's rate is changed only with the password, asked for each key.
    if (m_linked && col == ColRate && !CheckEditDeletePassword(m_files.userId))
        return false;
    // These checks rely on the column order. Every column from Pack Nos onwards needs a product,
    // and every column from Units onwards needs a quantity above zero, so a negative quantity is
    // refused too.
    if (col >= ColPackNos && !hasProduct(row)) {
        ShowMessage(QStringLiteral("Please select the product first."), MsgInformation, LineTitle);
        return false;
    }
    if (col >= ColUnit && text::val(textMatrix(row, ColQty)) <= 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, LineTitle);
        return false;
    }
    return true;
}

void DispatchGrid::fillProduct(int row, const ProductForLine& p)
{
    // Only the hidden ids and the unit's name are written; code, name, quantity and rate cells are
    // left untouched.
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColUnitId, QString::number(p.unitId));
    setTextMatrix(row, ColUnit, p.unitName);
}

// The product only: quantity, rate and amount stay as they were, unless it was found by its name.
void DispatchGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    // Enter takes the kind's configured quantity; any other way of leaving the name cell gives 1.
    setTextMatrix(c.row, ColQty, c.reason == ui::CommitReason::Enter ? m_grid.nameEnterQuantity : QStringLiteral("1"));
    // The party's sale rate on the note's date, else the general one.
    const LineContext ctx = context();
    db::Error e;
    const double rate = GetProductRate(m_files, ctx.date, p.productId, ctx.partyId, 2, &e);
    // A failed rate lookup is only reported: whatever rate came back is still written.
    if (e)
        ShowMessage(QStringLiteral("(Product rate) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    setTextMatrix(c.row, ColRate, twoDecimals(rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(text::val(textMatrix(c.row, ColRate))));
    RecalcTotal();
}

bool DispatchGrid::CommitPackNos(ui::GridCommit& c)
{
    // A blank clears the cell directly. Other text is parsed and rewritten through plainNumber as
    // the cell's new text.
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColPackNos, QString());
    else
        c.cellText = productlines::plainNumber(text::val(c.text));
    return true;
}

bool DispatchGrid::CommitPack(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        // The line has no packing method.
        setTextMatrix(c.row, ColPack, QString());
        setTextMatrix(c.row, ColPackId, QString());
        return true;
    }
    // A name not in the master leaves the line's method as it was, shown and kept alike.
    const qint64 id = PackTypeId(m_files.masters, c.text);
    // A name whose PackMst id is below 1 refuses the commit, so neither cell changes.
    if (id < 1)
        return false;
    setTextMatrix(c.row, ColPackId, QString::number(id));
    return true; // the cell keeps the text as typed
}

bool DispatchGrid::CommitIssueQty(ui::GridCommit& c)
{
    const LineContext ctx = context();
    IssueCheck check;
    check.books = m_files;
    check.date = ctx.date;
    check.prdId = qint64(text::val(textMatrix(c.row, ColPrdId)));
    check.storedId = ctx.storedId;
    // Kinds that do not issue by setting are checked with StockControl::Refuse whatever the stored
    // settings say.
    check.control = m_kind.rules.issueStock == IssueStock::BySetting ? StockControlOf(m_stkCtrl) : StockControl::Refuse;
    // On a document drawn from a link (status "2"), the check also gets the line's remaining
    // balance from its hidden column.
    check.fromLink = ctx.sttsId == u"2";
    check.linkBalance = text::val(textMatrix(c.row, ColBalance));
    DispatchAmounts a = amounts(c.row);
    // The rule may rewrite the quantity and amount held in a. When it returns false, no cell is
    // touched and the editor's commit is refused.
    if (!::CommitIssueQty(a, text::val(c.text), check))
        return false;
    // The shown quantity is the one the rule settled on, not the raw text typed.
    c.cellText = productlines::plainNumber(a.qty);
    setTextMatrix(c.row, ColAmount, twoDecimals(a.amount));
    RecalcTotal();
    return true;
}

bool DispatchGrid::CommitUnit(ui::GridCommit& c)
{
    if (!productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_files.masters))
        return false;
    // A unitEnterColumn of 0 or less leaves Enter with the grid's normal move.
    const int to = m_grid.unitEnterColumn;
    if (!c.text.isEmpty() && c.reason == ui::CommitReason::Enter && to > 0) {
        // Enter goes on to the kind's own column, not the next one.
        setTextMatrix(c.row, ColUnit, c.cellText);
        setTextMatrix(c.row, ColUnitId, QString::number(c.itemData));
        // abandonEdit drops the editor without committing it, which is why the unit and its id are
        // written just above before setCol jumps to the configured column.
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

bool DispatchGrid::commitValue(ui::GridCommit& c, bool (*rule)(DispatchAmounts&, double))
{
    // Rate and amount share this path. The rule gets the row's current quantity, rate and amount
    // together with the typed value, and may change both rate and amount.
    DispatchAmounts a = amounts(c.row);
    if (!rule(a, text::val(c.text)))
        return false;
    // Both cells as the rule left them, the typed one included (the total reads it).
    setTextMatrix(c.row, ColRate, twoDecimals(a.rate));
    setTextMatrix(c.row, ColAmount, twoDecimals(a.amount));
    // The editor's text is replaced by the cell just formatted, so the typed column ends in the
    // same form as its counterpart.
    c.cellText = textMatrix(c.row, c.col);
    RecalcTotal();
    return true;
}

bool DispatchGrid::CommitRemark(ui::GridCommit& c)
{
    // Only a blank remark is written here; any other text is left to the grid's own commit.
    if (c.text.isEmpty())
        setTextMatrix(c.row, ColRemark, QString());
    return true;
}

bool DispatchGrid::ValidateGridRow(int row)
{
    const DispatchAmounts a = amounts(row);
    // The row check sees whether there is a product, the numbers as currently shown, the hidden
    // link rate and the remark, read fresh from the cells.
    const DispatchRow line{hasProduct(row), a.qty, a.amount, a.rate, text::val(textMatrix(row, ColLinkRate)),
                           textMatrix(row, ColRemark)};
    // The kind's amount rule applies, and a linked document (status "2") is flagged so the row can
    // be checked against its link.
    return ValidateDispatchRow(line, m_kind.rules.amountRule, context().sttsId == u"2");
}

void DispatchGrid::DeleteGridRow(int row)
{
    // Removing a line changes the sum, so the total is redone after it.
    productlines::removeLine(*this, row);
    RecalcTotal();
}

void DispatchGrid::RecalcTotal()
{
    QStringList cells;
    // Every row's amount cell goes to NetTotal, the empty entry row included.
    for (int r = 1; r < rows(); ++r)
        cells << textMatrix(r, ColAmount);
    // Without a Net label the total is worked out but shown nowhere.
    if (m_net)
        m_net->setText(twoDecimals(NetTotal(cells)));
}

std::unique_ptr<DocumentLineGrid> MakeDispatchGrid(QWidget* form, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<DispatchGrid>(form, kind);
    // The files must be in place before LoadLists and LoadStockSettings, which both read m_files.
    grid->setFiles(OpenBooks());
    // The label is found by its object name on the form; if none is found, RecalcTotal writes
    // nothing.
    grid->setNetLabel(form->findChild<QLabel*>(QStringLiteral("LblNet")));
    // A list-loading error is reported, but the grid is still returned and used.
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    grid->LoadStockSettings(cnSys);
    return grid;
}
