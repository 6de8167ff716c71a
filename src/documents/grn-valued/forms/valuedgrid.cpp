/*
 * Extends the receipt grid with Rate and Amount columns that stay consistent. A typed rate
 * recomputes the amount from Qty Accepted, a typed amount recomputes the rate, and every quantity
 * commit recomputes the amount. mayOpen decides which cells open: link-only kinds refuse lines
 * typed by hand, the rate-only edit opens just Rate, and no value cell opens before the accepted
 * quantity is above zero. A rate is proposed from the product's newest order when the product is
 * chosen. MakeValuedReceiptGrid builds the grid for a kind from the books' DocSet and
 * link-definition settings.
 */
#include "documents/grn-valued/forms/valuedgrid.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/grn-valued/valuedrates.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

namespace {

const QString LineTitle = QStringLiteral("Validation message");

QString twoDecimals(double v)
{
    return FormatDecimal(v, 2);
}

} // namespace

ValuedReceiptGrid::ValuedReceiptGrid(QWidget* parent, bool valuesHidden, bool linkOnly)
    : ReceiptGrid(parent, 2, 1)
    , m_valuesHidden(valuesHidden)
    , m_linkOnly(linkOnly)
{
    SetupGrid();
    // Enter after the last entry column (Amount, or Qty Accepted where the values are hidden)
    // starts the next line.
    setEnterToNextRow(true);
}

QList<ui::GridColumn> ValuedReceiptGrid::valueColumns()
{
    // Both columns share one commit that dispatches on the column, so whichever is typed
    // recomputes the other.
    auto value = [this](const QString& caption) {
        return ui::GridColumn{.caption = caption, .alignment = Qt::AlignRight, .hidden = m_valuesHidden,
                              .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number,
                              .commit = [this](ui::GridCommit& c) {
                                  return c.col == ColRate ? CommitRate(c) : CommitAmount(c);
                              }};
    };
    return {value(QStringLiteral("Rate           ")), value(QStringLiteral("Amount         "))};
}

void ValuedReceiptGrid::setRateOnly(bool on)
{
    m_rateOnly = on;
    // Turning the mode on also leaves view mode so Rate cells can take keys; turning it off does
    // not change the view mode.
    if (on)
        setViewMode(false);
}

bool ValuedReceiptGrid::mayOpen(int row, int col)
{
    // Without a context a line never counts as drawn.
    const bool drawn = m_context && m_context().sttsId == u"2";
    // On a link-only kind every cell of a document not drawn is refused with the message, except
    // during the rate-only edit.
    if (m_linkOnly && !drawn && !m_rateOnly) {
        ShowMessage(QStringLiteral("As per link definition settings this document should be made from link only. "
                                   "Please click button 'Load from link'"),
                    MsgInformation, QStringLiteral("Control message"));
        return false;
    }
    // In the rate-only edit, columns other than Rate are refused before the receipt grid's own
    // rules are asked.
    if (m_rateOnly && col != ColRate)
        return false;
    if (!ReceiptGrid::mayOpen(row, col))
        return false;
    // Rate and every column after it need an accepted quantity above zero. For example, with Qty
    // Accepted 0 a click on Rate shows the message and nothing opens.
    if (col >= ColRate && number(row, ColAccepted) <= 0) {
        ShowMessage(QStringLiteral("Quantity Accepted can not be zero."), MsgInformation, LineTitle);
        return false;
    }
    return true;
}

void ValuedReceiptGrid::setAmount(int row)
{
    // The amount is written as a plain number rather than at two decimals; for example, accepted 3
    // and rate 12.5 give 37.5.
    setTextMatrix(row, ColAmount,
                  productlines::plainNumber(text::val(textMatrix(row, ColAccepted)) * text::val(textMatrix(row, ColRate))));
}

void ValuedReceiptGrid::quantitiesCommitted(int row)
{
    // Any change of quantity moves the amount with the new accepted quantity at the same rate.
    setAmount(row);
}

bool ValuedReceiptGrid::CommitRate(ui::GridCommit& c)
{
    const double v = text::val(c.text);
    // `!(v > 0)` refuses zero, negatives and NaN alike.
    if (!(v > 0))
        return false;
    // The amount is computed from the two-decimal rate text as shown, not from the typed value, so
    // the two cells agree; for example, accepted 4 and rate 2.5 give 10.00.
    c.cellText = twoDecimals(v);
    setTextMatrix(c.row, ColRate, c.cellText);
    setTextMatrix(c.row, ColAmount, twoDecimals(number(c.row, ColAccepted) * text::val(c.cellText)));
    // The totals are recalculated after every rate or amount commit.
    RecalcTotal();
    return true;
}

bool ValuedReceiptGrid::CommitAmount(ui::GridCommit& c)
{
    const double v = text::val(c.text);
    const double accepted = number(c.row, ColAccepted);
    if (!(v > 0) || !(accepted > 0)) // no rate from a zero quantity
        return false;
    c.cellText = twoDecimals(v);
    setTextMatrix(c.row, ColAmount, c.cellText);
    // Rate is the amount over the accepted quantity; for example, amount 100 and accepted 8 give
    // 12.50.
    setTextMatrix(c.row, ColRate, twoDecimals(text::val(c.cellText) / accepted));
    RecalcTotal();
    return true;
}

void ValuedReceiptGrid::fillProduct(int row, const ProductForLine& p)
{
    ReceiptGrid::fillProduct(row, p);
    // For a product chosen by code the line rate of the newest order is proposed; with no order,
    // or on a read error, it is 0.00.
    const OrderRateForLine r = DefaultRateFromOrders(m_books, p.productId);
    setTextMatrix(row, ColRate, twoDecimals(r.lineRate));
    setAmount(row);
}

void ValuedReceiptGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    // Chosen by name, the line takes the order's net rate as a plain number.
    const OrderRateForLine r = DefaultRateFromOrders(m_books, p.productId);
    // With no order the rate is 0.00, so the amount becomes 0.
    setTextMatrix(c.row, ColRate, r.found ? productlines::plainNumber(r.netRate) : QStringLiteral("0.00"));
    setAmount(c.row);
}

QList<StockLine> ValuedReceiptGrid::lines() const
{
    // Each StockLine takes its rate and amount from these two columns.
    return valuedLines(ColRate, ColAmount);
}

void ValuedReceiptGrid::setLines(const QList<StockLine>& lines)
{
    ReceiptGrid::setLines(lines);
    // Grid row i + 1 holds lines[i]. The amount is recomputed as qty3 × rate rather than read, and
    // qty3 is kept hidden as the stored accepted quantity.
    for (int i = 0; i < lines.size(); ++i) {
        setTextMatrix(i + 1, ColRate, twoDecimals(lines[i].rate));
        setTextMatrix(i + 1, ColAmount, twoDecimals(lines[i].qty3 * lines[i].rate));
        setTextMatrix(i + 1, ColLoadedAccepted, productlines::plainNumber(lines[i].qty3));
    }
}

void ValuedReceiptGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    ReceiptGrid::setLinkedLines(lines, plainQuantities);
    // Drawn lines are new lines: no stored accepted quantity; rate and amount as drawn.
    for (int i = 0; i < lines.size(); ++i) {
        setTextMatrix(i + 1, ColRate, productlines::plainNumber(lines[i].rate));
        setTextMatrix(i + 1, ColLoadedAccepted, QString());
        setAmount(i + 1);
    }
}

std::unique_ptr<DocumentLineGrid> MakeValuedReceiptGrid(QWidget* form, const Books& books, int docId)
{
    // An unknown kind has no section, so its own docId is used. Kinds 125 and 199 use the
    // section's linkOnlyKind, so both follow one link definition.
    const DocumentKindSettings* kind = valuedReceiptKind(docId);
    const int linkKind = kind && kind->section<ValuedReceiptSettings>() ? kind->section<ValuedReceiptSettings>()->linkOnlyKind
                                                                         : docId;
    // Values are hidden when the kind's DocSet starts with '2'; lines are link-only when the
    // setting is exactly 2.
    auto grid = std::make_unique<ValuedReceiptGrid>(form, GetDocSet(books, docId).startsWith(u'2'),
                                                    LinkOnlySetting(books, linkKind) == 2);
    grid->setBooks(books);
    grid->setMasters(books.masters, books.newId);
    // A failed list load is shown, but the grid is still returned.
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    return grid;
}
