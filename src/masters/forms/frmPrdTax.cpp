/*
 * Shows and saves one product's tax lines for a chosen date, using the hooks that DatedSetForm
 * calls. Showing a day loads the taxes of the picker's date and fills the grid with one row per
 * tax, then switches to view mode. The empty set loads the lines with a null QDate and writes zero
 * into every rate and value. Saving reads each grid row back through a RowBinding into TaxLine
 * values and passes them to SaveTaxes for the given day. Typed cells go through CommitGridCell,
 * which keeps a row from holding both a rate and a value.
 */
#include "masters/forms/frmPrdTax.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/forms/datesearchdialog.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/gridmodel.h"

namespace {

// ColSr is 0, the serial column whose caption is passed first to setColumns, so the column list
// given there starts at ColName. ColTaxId is the hidden id column that the editable hook and the
// save read.
enum Col { ColSr, ColName, ColRate, ColValue, ColTaxId };

} // namespace

frmPrdTax::frmPrdTax(const Books& books, qint64 intId, QWidget* parent)
    : DatedSetForm(books, intId,
                   {kTaxTable, QStringLiteral("Do you want to add tax entries for this date?"),
                    QStringLiteral("Are you sure to Delete the Tax Entries?")},
                   parent)
{
    setObjectName(QStringLiteral("frmPrdTax"));
    setWindowTitle(QStringLiteral("Product Tax"));
    SetupGrid();
    resize(ui::twips(8000), ui::twips(5400));
    finishLayout(std::nullopt);
}

void frmPrdTax::SetupGrid()
{
    // Builds the shared definition of the two right-aligned, two-decimal number columns, and each
    // of them commits through CommitGridCell.
    const auto amount = [this](const QString& caption) {
        return ui::GridColumn{.caption = caption, .width = ui::twips(1300), .alignment = Qt::AlignRight,
                              .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number, .decimals = 2,
                              .commit = [this](ui::GridCommit& c) { return CommitGridCell(c); }};
    };
    Fg->setColumns(QStringLiteral("Sr."), {
                                              {.caption = QStringLiteral("Tax Name"), .width = ui::twips(3600), .locked = true},
                                              amount(QStringLiteral("Tax Rate")),
                                              amount(QStringLiteral("Tax Value")),
                                              {.caption = QString(), .hidden = true},
                                          });
    // Refuses, with a message, an edit of the value cell on a row whose hidden tax id is empty.
    // Every other cell is left to the grid's own column rules.
    Fg->setEditableHook([this](int row, int col) {
        if (col == ColValue && Fg->textMatrix(row, ColTaxId).isEmpty()) {
            ShowMessage(QStringLiteral("Please select the tax first."), MsgOkOnly, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
}

void frmPrdTax::fillGrid(const QList<TaxLine>& lines, bool zerosAsZero)
{
    Fg->clear();
    // The extra row is the header at row 0, and tax lines fill rows 1 to n, so three taxes give
    // four rows.
    Fg->setRows(int(lines.size()) + 1);
    int r = 0;
    for (const TaxLine& l : lines) {
        ++r;
        // With zerosAsZero set, every line shows 0 and 0. Otherwise a line whose rate and value
        // are both zero shows a plain "0" instead of going through FormatDecimal.
        const bool none = zerosAsZero || (l.rate == 0 && l.value == 0);
        Fg->setTextMatrix(r, ColSr, QString::number(r));
        Fg->setTextMatrix(r, ColTaxId, QString::number(l.taxId));
        Fg->setTextMatrix(r, ColRate, none ? QStringLiteral("0") : FormatDecimal(l.rate, 2));
        Fg->setTextMatrix(r, ColValue, none ? QStringLiteral("0") : FormatDecimal(l.value, 2));
        Fg->setTextMatrix(r, ColName, l.taxName);
    }
}

void frmPrdTax::setEntryControls(bool on)
{
    Fg->setEnabled(on);
}

QWidget* frmPrdTax::firstEntryControl() const
{
    return Fg;
}

void frmPrdTax::ResetForm()
{
    // The picker's day, not the latest: at load the form shows today's taxes.
    showSetOfDate();
}

void frmPrdTax::showSetOfDate()
{
    // The picker's date is recorded as the shown date before the load, which reads that date. A
    // read error is reported, but the grid is still filled with the lines that came back.
    setDateShown(dtpDate->value());
    db::Error e;
    const QList<TaxLine> lines = LoadTaxesOfDate(m_books, productId(), dateShown(), &e);
    if (e)
        showError(QStringLiteral("(Reading taxes) "), e);
    fillGrid(lines, false);
    setViewMode(true);
}

void frmPrdTax::showEmptySet()
{
    db::Error e;
    // A null QDate is passed instead of a day, and fillGrid then zeroes every line whatever it
    // holds.
    const QList<TaxLine> lines = LoadTaxesOfDate(m_books, productId(), QDate(), &e);
    if (e)
        showError(QStringLiteral("(Reading taxes) "), e);
    fillGrid(lines, true);
}

// A day with no saved set shows the zeroed tax list, the same as the empty set.
void frmPrdTax::dayWithoutSet()
{
    showEmptySet();
}

SaveResult frmPrdTax::saveSet(const QDate& day)
{
    QList<TaxLine> lines;
    ui::RowBinding<TaxLine> line;
    line.id(ColTaxId, &TaxLine::taxId).text(ColName, &TaxLine::taxName).number(ColRate, &TaxLine::rate).number(ColValue, &TaxLine::value);
    // Row 0 is the header, so every tax row is saved, including rows whose rate and value are both
    // zero.
    for (int r = 1; r < Fg->rows(); ++r)
        lines << line.read(*Fg, r);
    return SaveTaxes(m_books, productId(), day, lines);
}

DateSearchDialog* frmPrdTax::newSearchDialog()
{
    return new frmSearchTax(m_books, dtpDate, this);
}

bool frmPrdTax::CommitGridCell(ui::GridCommit& c)
{
    // A line holds a rate or a value, never both.
    if (text::val(c.text) > 0)
        Fg->setTextMatrix(c.row, c.col == ColRate ? ColValue : ColRate, QStringLiteral("0"));
    // The grid holds one line per tax and no entry line: the cell is written here and the edit
    // closed, so no empty line is added after the last tax.
    Fg->setTextMatrix(c.row, c.col, c.cellText);
    // The cell text is already written above, so the open editor is dropped instead of committing
    // its text a second time.
    Fg->abandonEdit();
    // Enter on a value cell goes back to the name column of the same row, and Enter on a rate cell
    // lets moveNext pick the next cell.
    if (c.reason == ui::CommitReason::Enter) {
        if (c.col == ColValue)
            Fg->setCol(ColName);
        else
            Fg->moveNext();
    }
    return true;
}
