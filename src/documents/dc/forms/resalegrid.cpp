/*
 * The resale challan's grid keeps each line's product decimals in ColDecimals. It fills that
 * column from stored lines and chosen products, reads it back into the line, and uses it to round
 * and show quantities. CommitIssueQty checks a typed quantity, rounded to those decimals, against
 * the product's stock less the challan's other lines of that product.
 */
#include "documents/dc/forms/resalegrid.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

#include <QLabel>

ResaleChallanGrid::ResaleChallanGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books)
    : DispatchGrid(parent, kind, DispatchColumns{},
                   kind.section<DispatchSettings>() ? kind.section<DispatchSettings>()->grid : DispatchGridSettings{})
{
    // The files are set before the columns are shown, since the grid's lists come from them.
    setFiles(books);
    showColumns(lineColumns(ColDecimals));
}

int ResaleChallanGrid::decimalsOf(int row) const
{
    return int(text::val(textMatrix(row, ColDecimals)));
}

// Stored and drawn lines show their quantities with the product's decimals.
void ResaleChallanGrid::writeLine(int row, const StockLine& l)
{
    setTextMatrix(row, ColDecimals, QString::number(l.decimals));
    setTextMatrix(row, ColQty, FormatDecimal(l.qty, l.decimals));
}

void ResaleChallanGrid::readLine(int row, StockLine& l) const
{
    l.decimals = decimalsOf(row);
}

void ResaleChallanGrid::fillProduct(int row, const ProductForLine& p)
{
    DispatchGrid::fillProduct(row, p);
    setTextMatrix(row, ColDecimals, QString::number(p.decimals));
}

void ResaleChallanGrid::productNamed(ui::GridCommit& c, const ProductForLine& p)
{
    DispatchGrid::productNamed(c, p);
    // A quantity typed before the product was chosen is shown again with the new product's
    // decimals.
    setTextMatrix(c.row, ColQty, FormatDecimal(text::val(textMatrix(c.row, ColQty)), p.decimals));
}

bool ResaleChallanGrid::CommitIssueQty(ui::GridCommit& c)
{
    const int places = decimalsOf(c.row);
    IssueCheck check = issueCheck(c.row);
    check.decimals = places;
    // The stock is the product's over the whole challan.
    for (int r = 1; r < rows(); ++r)
        if (r != c.row && hasProduct(r) && qint64(text::val(textMatrix(r, ColPrdId))) == check.prdId)
            check.otherLines += text::val(textMatrix(r, ColQty));
    DispatchAmounts a = amounts(c.row);
    // The quantity as the cell will show it.
    if (!::CommitIssueQty(a, QtyValue(text::val(c.text), places), check))
        return false;
    takeQuantity(c, a);
    // The cell shows the accepted quantity with the line's decimals, not the raw text that was
    // typed.
    c.cellText = FormatDecimal(a.qty, places);
    return true;
}

std::unique_ptr<DocumentLineGrid> MakeResaleChallanGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind)
{
    auto grid = std::make_unique<ResaleChallanGrid>(form, kind, books);
    grid->placeOnForm(form);
    return grid;
}
