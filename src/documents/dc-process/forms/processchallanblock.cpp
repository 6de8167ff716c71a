#include "documents/dc-process/forms/processchallanblock.h"

#include "core/messages.h"
#include "core/queries.h"
#include "documents/bom/bomblock.h"
#include "documents/dc-process/forms/processchallangrid.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/form/productlines.h"
#include "documents/store/dispatchrules.h"
#include "masters/bom.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

ProcessChallanBomSection::ProcessChallanBomSection(QWidget* form, const Books& books, BomLineTarget* lines)
    : BomBlockSection(form, books, lines, processChallanKind())
    , lblBomDate(ui::make<QLabel>(this, "lblBomDate", "BOM Date"))
    , DTPBomNo(ui::make<ui::DatePicker>(this, "DTPBomNo"))
    , lblQty2(ui::make<QLabel>(this, "lblQty2", "Quantity"))
    , txtQty2(ui::make<QLineEdit>(this, "txtQty2"))
    , lblUnit2(ui::make<QLabel>(this, "lblUnit2"))
    , Label1(ui::make<QLabel>(this, "Label1", "Rate"))
    , txtRate(ui::make<QLineEdit>(this, "txtRate"))
    , m_stkCtrl(LoadStockSettings(books.system, books.newId))
{
    auto* row = new QWidget(this);
    using namespace ui::layout;
    Row{Field(lblBomDate, DTPBomNo), Field(lblQty2, txtQty2), lblUnit2, Field(Label1, txtRate), Stretch{}}.margins(0).attachTo(row);
    addRow(row);
    DTPBomNo->setAllowEmpty(true);
    DTPBomNo->setValue(QDate());
    DTPBomNo->setEnabled(false);
    lblUnit2->setMinimumWidth(ui::twips(600));
    for (QLineEdit* box : {txtQty2, txtRate})
        box->setAlignment(Qt::AlignRight);
    quantityBox(txtQty2);
    connect(TxtQty, &QLineEdit::textChanged, this, &ProcessChallanBomSection::TxtQty_Change);
    ui::onValidate(txtQty2, [this](bool&) { txtQty2_Validate(); });
}

// A challan drawn from a link keeps its drawn lines; a bill making nothing scales nothing.
bool ProcessChallanBomSection::pickAllowed(const PickedBom& p)
{
    StockDocument doc;
    doc.sttsId = form() ? form()->strSttsId() : QStringLiteral("1");
    return ChallanBomPickAllowed(doc, p);
}

void ProcessChallanBomSection::picked(const PickedBom& p)
{
    showOutput(p.bom.bom1Id, p.bom.outputId);
    DTPBomNo->setValue(p.bom.docDate);
    // The output's general purchase rate on the challan's date.
    db::Error e;
    const QDate date = form() ? form()->DTPDate->value() : books().today;
    txtRate->setText(productlines::plainNumber(GetProductRate(books(), date, p.bom.outputId, 0, 1, &e)));
    reportReadError(e);
    showSecondQty();
    txtQty2->setEnabled(true);
    BomBlockSection::picked(p);
}

void ProcessChallanBomSection::showOutput(qint64 bom1Id, qint64 outputId)
{
    db::Error e;
    m_output = ReadChallanBomOutput(books(), bom1Id, outputId, &e);
    reportReadError(e);
    ui::setTag(txtQty2, QString::number(m_output.decimals));
    lblUnit->setText(m_output.unit1Name);
    lblUnit2->setText(m_output.unit2Name);
}

void ProcessChallanBomSection::showSecondQty()
{
    txtQty2->setText(FormatDecimal(OutputQtyInSecondUnit(m_output, text::val(TxtQty->text())), m_output.decimals));
}

// The lines and the second quantity follow every change of the quantity while a bill is picked.
void ProcessChallanBomSection::TxtQty_Change()
{
    if (filling() || !bomPicked() || !lines() || !lines()->bomPicked())
        return;
    lines()->scaleToQuantity(text::val(TxtQty->text()), text::val(ui::tag(TxtQty)));
    showSecondQty();
}

// A second quantity typed may lead the first after the conversion question; the focus moves on
// whatever the answer.
void ProcessChallanBomSection::txtQty2_Validate()
{
    if (filling() || !bomPicked())
        return;
    IssueCheck stock;
    stock.books = books();
    stock.date = form() ? form()->DTPDate->value() : books().today;
    stock.prdId = qint64(text::val(ui::tag(TxtProduct)));
    stock.storedId = form() ? form()->lngTrnId() : 0;
    stock.control = StockControlOf(m_stkCtrl);
    const double before = text::val(TxtQty->text());
    double qty = before;
    if (!CommitBlockSecondQty(m_output, &qty, text::val(txtQty2->text()), &stock)) {
        // A refused figure is not left standing for the save to offer.
        showSecondQty();
        return;
    }
    if (qty != before)
        TxtQty->setText(FormatDecimal(qty, 0)); // rescales the lines
}

void ProcessChallanBomSection::extrasTo(BomBlock& b) const
{
    b.rate = text::val(txtRate->text());
    b.qty2 = bomPicked() ? text::val(txtQty2->text()) : 0;
}

void ProcessChallanBomSection::extrasFrom(const BomBlock& b)
{
    if (b.bom1Id <= 0) {
        clearExtras();
        return;
    }
    showOutput(b.bom1Id, b.outputId);
    db::Error e;
    DTPBomNo->setValue(BomById(books().masters, b.bom1Id, &e).docDate);
    reportReadError(e);
    txtRate->setText(productlines::plainNumber(b.rate));
    showSecondQty();
}

void ProcessChallanBomSection::clearExtras()
{
    m_output = {};
    DTPBomNo->setValue(QDate());
    txtQty2->clear();
    ui::setTag(txtQty2, QString());
    lblUnit2->clear();
    txtRate->clear();
}

void ProcessChallanBomSection::enableExtras(bool entering, bool isNew)
{
    // A new challan takes a bill until it draws from a link; an edited one keeps its own.
    const bool linked = form() && form()->blnLinked();
    CmdBOM->setEnabled(entering && isNew && !linked);
    // A new challan's quantities wait for a bill; an edited one's are open as every box is.
    const bool quantities = entering && (bomPicked() || !isNew);
    TxtQty->setEnabled(quantities);
    txtQty2->setEnabled(quantities);
    txtRate->setEnabled(entering);
}

std::unique_ptr<DocumentHeaderSection> MakeProcessChallanBomSection(QWidget* form, const Books& books,
                                                                     DocumentLineGrid* lines)
{
    return std::make_unique<ProcessChallanBomSection>(form, books, dynamic_cast<ProcessChallanGrid*>(lines));
}
