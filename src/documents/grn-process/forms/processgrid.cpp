/*
 * Extends ReceiptGrid with rate and amount columns, and adds a rate box to the bill block section.
 * Typing a rate or an amount lets CommitProcessRate or CommitProcessAmount derive the other value
 * from the accepted quantity, then the total is recalculated. A picked bill fills the lines with
 * empty values and stores each bill quantity in ColBase. bomQtys and setBomQtys read and write
 * ColBase, so scaleToQuantity can rescale the challan, received, rejected and accepted quantities.
 * MakeProcessGrid hides the value columns when the kind's doc set starts with '2'.
 */
#include "documents/grn-process/forms/processgrid.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/bom/bomblock.h"
#include "documents/form/productlines.h"
#include "documents/grn-process/processkind.h"
#include "masters/bom.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

namespace {

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

ProcessReceiptGrid::ProcessReceiptGrid(QWidget* parent, bool valuesHidden)
    : ReceiptGrid(parent, 2, 0)
    , m_valuesHidden(valuesHidden)
{
    // The columns are set up before any key handling is attached.
    SetupGrid();
    // Enter after Amount (Qty Accepted where the values are hidden) starts the next line.
    setEnterToNextRow(true);
    // The lines of a bill are not deleted.
    ui::onKeyDown(this, [this](int& key, Qt::KeyboardModifiers) {
        // The bill check runs on each key press, so rows may be deleted only while no bill is
        // picked.
        if (!bomPicked())
            productlines::deleteKey(*this, key, colPrdId(), [this](int row) { DeleteGridRow(row); });
    });
}

QList<ui::GridColumn> ProcessReceiptGrid::valueColumns()
{
    // Both value columns send their edits to commitValue and are hidden together when
    // m_valuesHidden is set.
    auto value = [this](const QString& caption) {
        return ui::GridColumn{.caption = caption, .alignment = Qt::AlignRight, .hidden = m_valuesHidden,
                              .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number,
                              .commit = [this](ui::GridCommit& c) { return commitValue(c); }};
    };
    return {value(QStringLiteral("Rate          ")), value(QStringLiteral("Amount              "))};
}

bool ProcessReceiptGrid::mayOpen(int row, int col)
{
    // A bill's products are the bill's, and no other joins them.
    if (bomPicked() && (col == ColCode || col == ColName))
        return false;
    return ReceiptGrid::mayOpen(row, col);
}

bool ProcessReceiptGrid::commitValue(ui::GridCommit& c)
{
    // valueColumns makes only these two columns, so any column other than ColRate is the amount.
    return c.col == ColRate ? CommitRate(c) : CommitAmount(c);
}

bool ProcessReceiptGrid::CommitRate(ui::GridCommit& c)
{
    // The value starts from the row's accepted quantity with a zero rate and amount. On false the
    // edit is refused and neither cell changes.
    ProcessLineValue v{number(c.row, ColAccepted), 0, 0};
    if (!CommitProcessRate(v, text::val(c.text)))
        return false;
    // The editor's cell gets the rate, while the amount cell is written directly, so both cells
    // show the same derived pair.
    c.cellText = twoDecimals(v.rate);
    setTextMatrix(c.row, ColRate, c.cellText);
    setTextMatrix(c.row, ColAmount, twoDecimals(v.amount));
    RecalcTotal();
    return true;
}

bool ProcessReceiptGrid::CommitAmount(ui::GridCommit& c)
{
    // The same as CommitRate in reverse: the amount typed decides the rate, from the accepted
    // quantity.
    ProcessLineValue v{number(c.row, ColAccepted), 0, 0};
    if (!CommitProcessAmount(v, text::val(c.text)))
        return false;
    c.cellText = twoDecimals(v.amount);
    setTextMatrix(c.row, ColAmount, c.cellText);
    setTextMatrix(c.row, ColRate, twoDecimals(v.rate));
    RecalcTotal();
    return true;
}

QList<StockLine> ProcessReceiptGrid::lines() const
{
    // Reads the base lines and adds the rate and amount from these two columns.
    return valuedLines(ColRate, ColAmount);
}

void ProcessReceiptGrid::setLines(const QList<StockLine>& lines)
{
    ReceiptGrid::setLines(lines);
    // The amount shown is always rate x accepted quantity; a bill's lines keep its serial numbers.
    for (int i = 0; i < lines.size(); ++i) {
        // A line with a positive srNo shows that number in column 0 instead of its position. Line
        // i sits in grid row i+1.
        if (lines[i].srNo > 0)
            setTextMatrix(i + 1, 0, QString::number(lines[i].srNo));
        setTextMatrix(i + 1, ColRate, twoDecimals(lines[i].rate));
        // The stored amount is ignored; the shown amount is the accepted quantity qty3 times the
        // rate as shown, parsed back. For example, qty3 4 and a rate shown as 12 give 48.
        setTextMatrix(i + 1, ColAmount, twoDecimals(lines[i].qty3 * text::val(twoDecimals(lines[i].rate))));
    }
}

void ProcessReceiptGrid::setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
{
    ReceiptGrid::setLinkedLines(lines, plainQuantities);
    for (int i = 0; i < lines.size(); ++i) {
        // Lines drawn from a link arrive without values, so rate and amount are blanked for the
        // user to enter.
        setTextMatrix(i + 1, ColRate, QString());
        setTextMatrix(i + 1, ColAmount, QString());
    }
    RecalcTotal();
}

void ProcessReceiptGrid::takeBomLines(const PickedBom& picked)
{
    // setLines first writes the rates and amounts worked out from the bill lines; the loop then
    // blanks them.
    const QList<StockLine> l = ProcessLinesFromBom(picked);
    setLines(l);
    for (int i = 0; i < l.size(); ++i) {
        // No rate until one is typed.
        setTextMatrix(i + 1, ColRate, QString());
        setTextMatrix(i + 1, ColAmount, QString());
        // ColBase keeps each bill quantity, so bomQtys can later read it for rescaling.
        setTextMatrix(i + 1, ColBase, productlines::plainNumber(l[i].qty));
    }
    RecalcTotal();
}

void ProcessReceiptGrid::scaleToQuantity(double qty, double opQty)
{
    // Uses the base lines, without rate and amount. If RescaleProcessLines returns false, the grid
    // is left as it was.
    QList<StockLine> l = ReceiptGrid::lines();
    if (!RescaleProcessLines(l, bomQtys(), qty, opQty))
        return;
    int i = 0;
    // The i-th line goes to the i-th non-empty row; the loop stops when either the rows or the
    // lines run out.
    for (int r = 1; r < rows() && i < l.size(); ++r) {
        if (rowIsEmpty(r))
            continue;
        setNumber(r, ColChallan, l[i].qty);
        setNumber(r, ColReceived, l[i].qty1);
        setNumber(r, ColRejected, l[i].qty2);
        setNumber(r, ColAccepted, l[i].qty3);
        ++i;
    }
}

QList<double> ProcessReceiptGrid::bomQtys() const
{
    QList<double> out;
    // Yields one value per non-empty row, in the same order that scaleToQuantity and setBomQtys
    // walk them.
    for (int r = 1; r < rows(); ++r)
        if (!rowIsEmpty(r))
            out << text::val(textMatrix(r, ColBase));
    return out;
}

void ProcessReceiptGrid::setBomQtys(const QList<double>& qtys)
{
    int i = 0;
    for (int r = 1; r < rows() && i < qtys.size(); ++r) {
        if (rowIsEmpty(r))
            continue;
        // A drawn line keeps its link balance there.
        if (text::val(textMatrix(r, colSourceOffer())) <= 0)
            setTextMatrix(r, ColBase, productlines::plainNumber(qtys[i]));
        // The index advances even for a drawn row that keeps its value, so the quantities stay
        // aligned with the non-empty rows.
        ++i;
    }
}

ProcessBomSection::ProcessBomSection(QWidget* form, const Books& books, ProcessReceiptGrid* grid,
                                     const DocumentKindSettings& kind)
    : BomBlockSection(form, books, grid, kind)
    , lblRate(ui::make<QLabel>(this, "lblRate", "Rate"))
    , txtRate(ui::make<QLineEdit>(this, "txtRate"))
{
    // Makes the label's mnemonic move focus to the rate box.
    lblRate->setBuddy(txtRate);
    txtRate->setAlignment(Qt::AlignRight);
    addBeside({lblRate, txtRate});
}

void ProcessBomSection::extrasTo(BomBlock& b) const
{
    // The typed rate is parsed into the block when it is saved, and written back from the block
    // when it is loaded.
    b.rate = text::val(txtRate->text());
}

void ProcessBomSection::extrasFrom(const BomBlock& b)
{
    txtRate->setText(productlines::plainNumber(b.rate));
}

void ProcessBomSection::enableExtras(bool entering, bool isNew)
{
    (void)isNew;
    // The rate box can be edited only while entering, whether or not the document is new.
    txtRate->setEnabled(entering);
}

std::unique_ptr<DocumentLineGrid> MakeProcessGrid(QWidget* form, const Books& books)
{
    // The value columns are hidden when the kind's doc set begins with '2'.
    auto grid = std::make_unique<ProcessReceiptGrid>(form, GetDocSet(books, processGrnKind().docId).startsWith(u'2'));
    grid->setMasters(books.masters, books.newId);
    // A failed list query is only reported; the grid is still returned, with that list empty.
    if (const db::Error e = grid->LoadLists())
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    return grid;
}

std::unique_ptr<DocumentHeaderSection> MakeProcessBomSection(QWidget* form, const Books& books, DocumentLineGrid* lines)
{
    // The dynamic_cast yields null if the form's line grid is not a ProcessReceiptGrid.
    return std::make_unique<ProcessBomSection>(form, books, dynamic_cast<ProcessReceiptGrid*>(lines), processGrnKind());
}
