#include "masters/forms/frmPrdTax.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/forms/datesearchdialog.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"

namespace {

enum Col { ColSr, ColName, ColRate, ColValue, ColTaxId };

} // namespace

frmPrdTax::frmPrdTax(qint64 intId, QWidget* parent)
    : DatedSetForm(intId,
                   {kTaxTable, QStringLiteral("Do you want to add tax entries for this date?"),
                    QStringLiteral("Are you sure to Delete the Tax Entries?"), QStringLiteral("(Saving taxes) ")},
                   parent)
{
    setObjectName(QStringLiteral("frmPrdTax"));
    setWindowTitle(QStringLiteral("Product Tax"));
    SetupGrid();
    resize(ui::twips(7200), ui::twips(5400));
    finishLayout(nullptr);
}

void frmPrdTax::SetupGrid()
{
    Fg->setFormatString(QStringLiteral("Sr. |Tax Name                        |>Tax Rate    |>Tax Value   |"));
    Fg->setColWidth(ColTaxId, 0);
    Fg->setRows(2);
    txtGrid->setCommitRule([this](int col) { return CommitGridCell(col); });
    txtGrid->setCellText([](int, int, const QString& t) { return FormatDecimal(text::val(t), 2); });
    txtGrid->setLastEntryColumn(ColValue);
    ui::onKeyPress(Fg, [this](int& ascii) { gridKeyPress(ascii); });
}

void frmPrdTax::fillGrid(const QList<TaxLine>& lines, bool zerosAsZero)
{
    Fg->discardEditors();
    Fg->setRows(1);
    Fg->setRows(int(lines.size()) + 1);
    int r = 0;
    for (const TaxLine& l : lines) {
        ++r;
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
    setDateShown(dtpDate->value());
    db::Error e;
    const QList<TaxLine> lines = LoadTaxesOfDate(cnMaster, cnDocDef, productId(), dateShown(), &e);
    if (e)
        showError(QStringLiteral("(Reading taxes) "), e);
    fillGrid(lines, false);
    setViewMode(true);
}

void frmPrdTax::showEmptySet()
{
    db::Error e;
    const QList<TaxLine> lines = LoadTaxesOfDate(cnMaster, cnDocDef, productId(), QDate(), &e);
    if (e)
        showError(QStringLiteral("(Reading taxes) "), e);
    fillGrid(lines, true);
}

void frmPrdTax::dayWithoutSet()
{
    showEmptySet();
}

bool frmPrdTax::saveSet(const QDate& day, db::Error* error)
{
    QList<TaxLine> lines;
    for (int r = 1; r < Fg->rows(); ++r)
        lines << TaxLine{qint64(text::val(Fg->textMatrix(r, ColTaxId))), Fg->textMatrix(r, ColName),
                         text::val(Fg->textMatrix(r, ColRate)), text::val(Fg->textMatrix(r, ColValue))};
    return SaveTaxes(cnMaster, productId(), day, lines, error);
}

void frmPrdTax::runSearch()
{
    frmSearchTax search(dtpDate, this);
    search.PopListView(productId());
    search.exec();
}

void frmPrdTax::gridKeyPress(int& ascii)
{
    const int col = Fg->col();
    if (ascii == 13) {
        ui::sendKey(Qt::Key_Right);
        if (col == ColValue)
            ui::sendKey(Qt::Key_Home);
        return;
    }
    if (col != ColRate && col != ColValue)
        return;
    if (col == ColValue && Fg->textMatrix(Fg->row(), ColTaxId).isEmpty()) {
        ShowMessage(QStringLiteral("Please select the tax first."), MsgOkOnly, QStringLiteral("Validation message"));
        return;
    }
    txtGrid->open(ascii == 39 ? 0 : ascii, ui::EditorKeys::Number, Qt::AlignRight);
}

bool frmPrdTax::CommitGridCell(int col)
{
    // A line holds a rate or a value, never both.
    if (text::val(txtGrid->text()) > 0)
        Fg->setTextMatrix(Fg->row(), col == ColRate ? ColValue : ColRate, QStringLiteral("0"));
    return true;
}
