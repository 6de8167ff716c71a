/*
 * Implements the stock entry grid. The constructor lays out the shown columns and the hidden
 * product id, unit id, key and exact-value columns, and hands this class's checks to the shared
 * product-line wiring. Quantity, rate and amount commits recompute each other and then call
 * changed(). Product lookup by code or name goes through the base grid, and the policy decides
 * about repeats, defaults and unknown names. The hidden ColQtyValue and ColRateValue cells keep
 * full numbers, so entryRows() reads exact values rather than the formatted cells. Keys of removed
 * stored rows collect in m_removed until the rows are set or cleared.
 */
#include "adjustments/forms/stockentrygrid.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/addproduct.h"
#include "masters/lookup.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"

namespace {

// Title of every validation message the grid shows.
const QString LineTitle = QStringLiteral("Validation message");

// Text form used for rate and amount cells; setRate parses this text back, so the hidden exact
// rate equals what the cell shows.
QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

StockEntryGrid::StockEntryGrid(QWidget* parent, StockEntryPolicy policy)
    : ProductLineGrid(parent)
    , CboPrd(new ui::GridComboEditor(this))
    , CboUnit(new ui::GridComboEditor(this))
    , m_policy(std::move(policy))
{
    // mayOpen guards each editor before it opens, rowCheck guards leaving a row, and DeleteGridRow
    // removes a line once its code or name is emptied.
    productlines::wireGrid(
        *this, CboPrd, CboUnit, ColPrdId, [this](int row, int col) { return mayOpen(row, col); },
        [this](int row) { return rowCheck(row); }, [this](int row) { DeleteGridRow(row); });
    // Lines go only by emptying their code or name: Delete removes nothing here.
    ui::onKeyDown(this, [](int&, Qt::KeyboardModifiers) {});
    // The same family on the grid and its in-cell text editor keeps edited text and cell text
    // alike.
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    setFont(f);
    textEditor()->setFont(f);

    using ui::ColumnEditor;
    using Rule = bool (StockEntryGrid::*)(ui::GridCommit&);
    // Turns a member commit function into the per-column callback, bound to this grid.
    const auto rule = [this](Rule r) { return [this, r](ui::GridCommit& c) { return (this->*r)(c); }; };
    // A right-aligned numeric text column; width pads the caption, so "Qty" becomes eleven
    // characters. The policy's numberKeys decides which keys the editor takes, and emptyCommits
    // whether an emptied cell still reaches the commit.
    const auto number = [&](const char* caption, int width, Rule r, bool emptyCommits) {
        return ui::GridColumn{.caption = QString::fromLatin1(caption).rightJustified(width), .alignment = Qt::AlignRight,
                              .editor = ColumnEditor::Text, .keys = m_policy.numberKeys,
                              .emptyTextCommits = emptyCommits, .commit = rule(r)};
    };
    // Used five times after Amount for ColPrdId, ColUnitId, ColKey, ColQtyValue and ColRateValue,
    // in the Column enum's order; column 0 is the "Sr." row number.
    const ui::GridColumn hidden{.caption = QStringLiteral(" "), .hidden = true};
    setColumns(QStringLiteral("Sr."), {
        {.caption = QStringLiteral("Prod.Code"), .editor = ColumnEditor::Text,
         .commit = rule(&StockEntryGrid::CommitProductCode)},
        {.caption = QStringLiteral("Prod Name").leftJustified(76), .editor = ColumnEditor::Combo, .combo = CboPrd,
         .dataCol = ColPrdId, .commitWhenLeft = true, .commit = rule(&StockEntryGrid::CommitProductName)},
        number("Qty", 11, &StockEntryGrid::CommitQty, false),
        {.caption = QStringLiteral("Unit").rightJustified(13), .alignment = Qt::AlignRight,
         .editor = ColumnEditor::Combo, .combo = CboUnit, .dataCol = ColUnitId, .commitWhenLeft = true,
         .commit = rule(&StockEntryGrid::CommitUnit)},
        // An emptied rate or amount is 0, and the other follows it.
        number("Rate", 16, &StockEntryGrid::CommitRate, true),
        number("Amount", 14, &StockEntryGrid::CommitAmount, true),
        hidden, hidden, hidden, hidden, hidden,
    });
    setEnterToNextRow(true);
    setCurrentCellColor(ui::CurrentCellColor);
    // Rows are at least as tall as the product combo, so the editor fits in a row.
    setRowHeightMin(CboPrd->sizeHint().height());
}

// Keeps the connection and company that later product and unit lookups use, then fills the unit
// list. The error returned is only the one from the unit-name query.
db::Error StockEntryGrid::setMasters(const db::Connection& masters, int companyId)
{
    m_masters = masters;
    m_company = companyId;
    setProductSource(masters, companyId);
    db::Error e;
    ui::fillItems(CboUnit, ui::itemsOf(UnitShortNames(masters, &e)));
    return e;
}

// Checks run in order. A policy that forbids editing blocks every column; columns from Qty on need
// a product id; with quantityFirst, Unit and later columns also need a quantity. For example,
// opening Rate on a row with a product and quantity 0 shows "Please enter Quantity."
bool StockEntryGrid::mayOpen(int row, int col)
{
    if (m_policy.editable && !m_policy.editable())
        return false;
    if (col >= ColQty && text::val(textMatrix(row, ColPrdId)) <= 0) {
        ShowMessage(QStringLiteral("Please select the product first."), MsgInformation, LineTitle);
        return false;
    }
    if (m_policy.quantityFirst && col >= ColUnit && qtyOf(row) <= 0) {
        ShowMessage(QStringLiteral("Please enter Quantity."), MsgInformation, LineTitle);
        return false;
    }
    return true;
}

bool StockEntryGrid::rowCheck(int row)
{
    // A row may be left when the check is off, when it has no product, or when its quantity is
    // above 0; only a product row with quantity 0 or less is held.
    if (!m_policy.quantityRowCheck || text::val(textMatrix(row, ColPrdId)) <= 0 || qtyOf(row) > 0)
        return true;
    ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, LineTitle);
    return false;
}

bool StockEntryGrid::mayTakeProduct(int row, const ProductForLine& p)
{
    // With no policy function, or one that allows repeats, any product is taken.
    if (!m_policy.productsMayRepeat || m_policy.productsMayRepeat())
        return true;
    for (int r = 1; r < rows(); ++r) {
        // The row being filled is skipped, so choosing again the product it already holds is not
        // refused.
        if (r != row && qint64(text::val(textMatrix(r, ColPrdId))) == p.productId) {
            ShowMessage(QStringLiteral("This product is already selected!"), MsgInformation, LineTitle);
            return false;
        }
    }
    return true;
}

std::optional<ProductForLine> StockEntryGrid::productOfName(const QString& name)
{
    using Missing = StockEntryPolicy::MissingProduct;
    // Refuse, or no addProduct callback, leaves unknown names to the base grid's lookup.
    if (m_policy.missingProduct == Missing::Refuse || !m_policy.addProduct)
        return ProductLineGrid::productOfName(name);
    qint64 id = ProductIdByName(m_masters, m_company, name);
    // Under MastersFirstThenAsk the masters' quick add is tried first; if it still yields no id,
    // the yes/no question below is asked as well.
    if (id < 1 && m_policy.missingProduct == Missing::MastersFirstThenAsk)
        id = AskAddProduct(m_masters, m_company, QString(), name, [this](const QString& added) { CboPrd->addItem(added); });
    if (id < 1) {
        if (ShowMessage(QStringLiteral("The following product not found in master.\n") + name
                            + QStringLiteral("\n\nDo you want to add in master?"),
                        MsgYesNo | MsgQuestion, QStringLiteral("Confirmation question"))
            != MsgYes)
            return std::nullopt;
        // Any id below 1 from the callback counts as not added, and the name is refused.
        id = m_policy.addProduct(name);
        if (id < 1)
            return std::nullopt;
    }
    // The line's product, with its unit, is read back by id in every case that found or added one.
    return LineProductById(m_masters, id);
}

void StockEntryGrid::fillProduct(int row, const ProductForLine& p)
{
    // The quantity text goes to the cell and its parsed value to the hidden cell. The rate comes
    // from the policy or is 0, and the amount is quantity times rate.
    setTextMatrix(row, ColPrdId, QString::number(p.productId));
    setTextMatrix(row, ColUnitId, p.unitId ? QString::number(p.unitId) : QString());
    setTextMatrix(row, ColUnit, p.unitName);
    const QString qtyText = m_policy.defaultQuantity;
    const double qty = text::val(qtyText);
    setTextMatrix(row, ColQty, qtyText);
    setTextMatrix(row, ColQtyValue, productlines::plainNumber(qty));
    const double rate = m_policy.defaultRate ? m_policy.defaultRate(p.productId) : 0;
    setTextMatrix(row, ColRate, m_policy.defaultRateTwoDecimals ? twoDecimals(rate) : productlines::plainNumber(rate));
    // With defaultRateTwoDecimals the exact rate is the parsed formatted text, so the shown and
    // stored rate agree.
    setTextMatrix(row, ColRateValue, productlines::plainNumber(m_policy.defaultRateTwoDecimals ? text::val(twoDecimals(rate)) : rate));
    setTextMatrix(row, ColAmount, m_policy.defaultRateTwoDecimals ? twoDecimals(qty * rate) : productlines::plainNumber(qty * rate));
    // Filling the last row, the entry row, appends a new one, so one empty row always stays last.
    if (row == rows() - 1)
        ensureEntryRow();
    changed();
}

// The product is already resolved; only the typed name is written and the named handler told.
void StockEntryGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    (void)p;
    setTextMatrix(c.row, ColName, c.text);
    if (m_named)
        m_named();
}

double StockEntryGrid::qtyOf(int row) const
{
    // An empty hidden cell falls back to the shown cell's text; rateOf below does the same.
    const QString exact = textMatrix(row, ColQtyValue);
    return text::val(exact.isEmpty() ? textMatrix(row, ColQty) : exact);
}

double StockEntryGrid::rateOf(int row) const
{
    const QString exact = textMatrix(row, ColRateValue);
    return text::val(exact.isEmpty() ? textMatrix(row, ColRate) : exact);
}

void StockEntryGrid::setRate(int row, double rate)
{
    // The rate as the cell shows it is the rate from now on.
    const QString shown = twoDecimals(rate);
    setTextMatrix(row, ColRate, shown);
    setTextMatrix(row, ColRateValue, productlines::plainNumber(text::val(shown)));
}

// Refuses an empty or zero quantity, and a negative one only when the policy says so. The amount
// uses the current exact rate: quantity 3 at rate 2.5 gives 7.5, formatted. The cell keeps the
// text as typed.
bool StockEntryGrid::CommitQty(ui::GridCommit& c)
{
    const double qty = text::val(c.text);
    if (c.text.isEmpty() || qty == 0 || (m_policy.refuseNegativeQuantity && qty < 0))
        return false;
    setTextMatrix(c.row, ColQtyValue, productlines::plainNumber(qty));
    setTextMatrix(c.row, ColAmount, twoDecimals(qty * rateOf(c.row)));
    c.cellText = c.text;
    changed();
    return true;
}

bool StockEntryGrid::CommitRate(ui::GridCommit& c)
{
    // Always accepted; an emptied cell reads as 0 and the amount follows.
    const double typed = text::val(c.text);
    setRate(c.row, typed);
    c.cellText = textMatrix(c.row, ColRate);
    // The amount uses the typed rate, not the formatted one setRate stored.
    setTextMatrix(c.row, ColAmount, twoDecimals(typed * qtyOf(c.row)));
    changed();
    return true;
}

bool StockEntryGrid::CommitAmount(ui::GridCommit& c)
{
    // The rate is derived as amount over quantity: amount 10 on quantity 4 gives rate 2.5. The
    // rate is stored as formatted, while the amount cell keeps the typed amount.
    const double amount = text::val(c.text);
    const double qty = qtyOf(c.row);
    if (qty == 0) {
        // No quantity to divide by: a stored row of quantity 0 takes its quantity first.
        ShowMessage(QStringLiteral("Please enter Quantity."), MsgInformation, LineTitle);
        return false;
    }
    setRate(c.row, amount / qty);
    c.cellText = twoDecimals(amount);
    setTextMatrix(c.row, ColAmount, c.cellText);
    changed();
    return true;
}

bool StockEntryGrid::CommitUnit(ui::GridCommit& c)
{
    // Shared helper, given this grid's unit columns and masters.
    return productlines::commitUnit(*this, c, ColUnit, ColUnitId, m_masters);
}

void StockEntryGrid::DeleteGridRow(int row)
{
    // Only a stored row (key above 0) is remembered, so the save can delete it; rows entered here
    // leave nothing.
    const qint64 key = qint64(text::val(textMatrix(row, ColKey)));
    if (key > 0)
        m_removed << key;
    productlines::removeLine(*this, row);
    changed();
}

void StockEntryGrid::changed()
{
    if (m_changed)
        m_changed();
}

QList<StockEntryRow> StockEntryGrid::entryRows() const
{
    QList<StockEntryRow> out;
    for (int r = 1; r < rows(); ++r) {
        const qint64 prd = qint64(text::val(textMatrix(r, ColPrdId)));
        // Skips the entry row and emptied rows, which have no product id.
        if (prd <= 0)
            continue;
        StockEntryRow e;
        e.key = qint64(text::val(textMatrix(r, ColKey)));
        e.productId = prd;
        e.code = textMatrix(r, ColCode);
        e.name = textMatrix(r, ColName);
        e.qty = qtyOf(r);
        e.unitId = qint64(text::val(textMatrix(r, ColUnitId)));
        e.unitName = textMatrix(r, ColUnit);
        e.rate = rateOf(r);
        out << e;
    }
    return out;
}

void StockEntryGrid::setEntryRows(const QList<StockEntryRow>& lines)
{
    clear();
    // Header row, one row per line and one entry row: 3 lines give 5 rows, and the entry row 4 is
    // numbered "4".
    setRows(int(lines.size()) + 2);
    for (int i = 0; i < lines.size(); ++i) {
        const StockEntryRow& l = lines[i];
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, ColCode, l.code);
        setTextMatrix(r, ColName, l.name);
        // Only the shown quantity follows the policy; the hidden cells below keep the full stored
        // numbers.
        setTextMatrix(r, ColQty, m_policy.storedQuantityAsStored ? productlines::plainNumber(l.qty) : twoDecimals(l.qty));
        setTextMatrix(r, ColUnit, l.unitName);
        setTextMatrix(r, ColRate, twoDecimals(l.rate));
        setTextMatrix(r, ColAmount, twoDecimals(l.qty * l.rate));
        setTextMatrix(r, ColPrdId, QString::number(l.productId));
        setTextMatrix(r, ColUnitId, l.unitId ? QString::number(l.unitId) : QString());
        setTextMatrix(r, ColKey, l.key ? QString::number(l.key) : QString());
        setTextMatrix(r, ColQtyValue, productlines::plainNumber(l.qty));
        setTextMatrix(r, ColRateValue, productlines::plainNumber(l.rate));
    }
    setTextMatrix(int(lines.size()) + 1, 0, QString::number(lines.size() + 1));
    // Keys removed before are forgotten, since the rows now on screen are the current set.
    m_removed.clear();
    changed();
}

void StockEntryGrid::clearRows()
{
    clear();
    m_removed.clear();
    changed();
}

double StockEntryGrid::totalQty() const
{
    double t = 0;
    for (int r = 1; r < rows(); ++r)
        if (!textMatrix(r, ColPrdId).isEmpty())
            t += qtyOf(r);
    return t;
}

double StockEntryGrid::totalAmount() const
{
    double t = 0;
    for (int r = 1; r < rows(); ++r)
        if (!textMatrix(r, ColPrdId).isEmpty())
            t += text::val(textMatrix(r, ColAmount));
    return t;
}

QList<StockLine> StockEntryGrid::lines() const
{
    QList<StockLine> out;
    int sr = 0;
    for (const StockEntryRow& e : entryRows()) {
        StockLine l;
        // Serial numbers run from 1 over data rows only, and the amount is exact quantity times
        // rate rather than the cell text.
        l.srNo = ++sr;
        l.prdCode = e.code;
        l.prdName = e.name;
        l.qty = e.qty;
        l.unitName = e.unitName;
        l.unitId = e.unitId;
        l.prdId = e.productId;
        l.rate = e.rate;
        l.amount = e.qty * e.rate;
        out << l;
    }
    return out;
}

void StockEntryGrid::setLines(const QList<StockLine>& lines)
{
    QList<StockEntryRow> rows;
    for (const StockLine& l : lines)
        rows << StockEntryRow{0, l.prdId, l.prdCode, l.prdName, l.qty, l.unitId, l.unitName, l.rate};
    setEntryRows(rows);
}
