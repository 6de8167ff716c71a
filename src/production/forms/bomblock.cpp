/*
 * Builds the row of batch fields under the shared bill block and keeps them tied to it. The batch
 * size sets the produced quantity from the figure kept in TxtQty's tag, and the produced less the
 * rejected quantity becomes TxtQty. On an issue the panel holds the line grid and rescales its
 * lines whenever the batch size changes. On a receipt there is no grid, and a picked bill sets
 * TxtQty to the bill's output for the batch size. The base class moves the five fields to and from
 * a BomBlock through the extras methods, and the change handlers do nothing while filling() is
 * true.
 */
#include "production/forms/bomblock.h"

#include "core/queries.h"
#include "documents/form/productlines.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"
#include "production/bomentry.h"
#include "production/forms/bomgrid.h"

namespace {

// The quantity boxes take ".", "/", the digits, Backspace and Enter; the batch size "," and "-" too.
void numberKeys(QLineEdit* box, bool batch)
{
    // The handler gets each key code by reference; setting it to 0 drops the key, so a box never
    // receives a character outside the listed set.
    ui::onKeyPress(box, [batch](int& a) {
        const bool ok = (a >= '0' && a <= '9') || a == '.' || a == '/' || a == text::key::Backspace
                        || a == text::key::Enter || (batch && (a == ',' || a == '-'));
        if (!ok)
            a = 0;
    });
}

QString twoDecimals(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

BomBlockPanel::BomBlockPanel(QWidget* form, const Books& books, BomIssueGrid* grid, const DocumentKindSettings& kind)
    : BomBlockSection(form, books, grid, kind)
    , txtBatchSize(ui::make<QLineEdit>(this, "txtBatchSize"))
    , txtBatchNo(ui::make<QLineEdit>(this, "txtBatchNo"))
    , txtQtyPrd(ui::make<QLineEdit>(this, "txtQtyPrd"))
    , txtQtyRej(ui::make<QLineEdit>(this, "txtQtyRej"))
    , txtRate(ui::make<QLineEdit>(this, "txtRate"))
    , m_grid(grid)
{
    auto* batch = new QWidget(this);
    using namespace ui::layout;
    // The five fields sit in one row on their own child widget, which is then added to the section
    // as a single row.
    Row{Field(QStringLiteral("Batch Size"), txtBatchSize, QStringLiteral("lblBatchSize")),
        Field(QStringLiteral("Batch No."), txtBatchNo, QStringLiteral("lblBatchNo")),
        Field(QStringLiteral("Qty Produced"), txtQtyPrd, QStringLiteral("lblQtyPrd")),
        Field(QStringLiteral("Qty Rejection"), txtQtyRej, QStringLiteral("lblQtyRej")),
        Field(QStringLiteral("Rate"), txtRate, QStringLiteral("lblRate")), Stretch{}}
        .margins(0)
        .attachTo(batch);
    addRow(batch);
    // The produced quantity is typed over, as the bill's quantity is: its text selected on entry.
    quantityBox(txtQtyPrd);
    for (QLineEdit* box : {txtQtyRej, txtRate})
        numberKeys(box, false);
    numberKeys(txtBatchSize, true);
    for (QLineEdit* box : {txtBatchSize, txtQtyPrd, txtQtyRej, txtRate})
        box->setAlignment(Qt::AlignRight);

    // QLineEdit emits textChanged for setText as well as for typing, so batchSizeChanged writing
    // into txtQtyPrd runs quantitiesChanged in turn, and TxtQty follows the batch size.
    connect(txtBatchSize, &QLineEdit::textChanged, this, &BomBlockPanel::batchSizeChanged);
    connect(txtQtyPrd, &QLineEdit::textChanged, this, &BomBlockPanel::quantitiesChanged);
    connect(txtQtyRej, &QLineEdit::textChanged, this, &BomBlockPanel::quantitiesChanged);
    // When a box is validated, its typed figure is rewritten: the produced and rejected quantities
    // through outputQty, the rate through twoDecimals.
    for (QLineEdit* box : {txtQtyPrd, txtQtyRej})
        ui::onValidate(box, [this, box](bool&) { box->setText(outputQty(text::val(box->text()))); });
    ui::onValidate(txtRate, [this](bool&) { txtRate->setText(twoDecimals(text::val(txtRate->text()))); });
}

QStringList BomBlockPanel::extraTabOrder() const
{
    return {QStringLiteral("txtBatchSize"), QStringLiteral("txtBatchNo"), QStringLiteral("txtQtyPrd"),
            QStringLiteral("txtQtyRej"), QStringLiteral("txtRate")};
}

// A receipt makes the bill's output for the batch size; the batch number is typed next.
void BomBlockPanel::picked(const PickedBom& p)
{
    // Only a receipt, with no grid, takes its quantity here: a bill making 10 with a batch size of
    // 3 gives TxtQty 30.
    if (!m_grid)
        TxtQty->setText(twoDecimals(p.bom.opQty * text::val(txtBatchSize->text())));
    txtBatchNo->setFocus();
}

// Every change of the batch size: the produced quantity, and an issue's lines, for that many bills.
void BomBlockPanel::batchSizeChanged()
{
    // Skipped while the fields are being filled, so putting a stored document's figures into the
    // boxes recomputes nothing.
    if (filling())
        return;
    const double batch = text::val(txtBatchSize->text());
    // A tag of 50 and a batch size of 2 give a produced quantity of 100. Through
    // quantitiesChanged, TxtQty then becomes 100 less the rejection.
    txtQtyPrd->setText(twoDecimals(batch * text::val(ui::tag(TxtQty))));
    if (m_grid)
        m_grid->scaleToBatch(batch);
}

void BomBlockPanel::quantitiesChanged()
{
    if (filling())
        return;
    // For example, 100 produced and 5 rejected give a TxtQty of 95.
    TxtQty->setText(outputQty(text::val(txtQtyPrd->text()) - text::val(txtQtyRej->text())));
}

void BomBlockPanel::extrasTo(BomBlock& b) const
{
    b.rate = text::val(txtRate->text());
    b.batchSize = text::val(txtBatchSize->text());
    b.batchNo = txtBatchNo->text();
    b.produced = text::val(txtQtyPrd->text());
    b.rejected = text::val(txtQtyRej->text());
}

void BomBlockPanel::extrasFrom(const BomBlock& b)
{
    txtBatchNo->setText(b.batchNo);
    // The batch size is shown with its full figures, while the produced and rejected quantities go
    // through outputQty, as on validation.
    txtBatchSize->setText(productlines::plainNumber(b.batchSize));
    txtRate->setText(twoDecimals(b.rate));
    txtQtyPrd->setText(outputQty(b.produced));
    txtQtyRej->setText(outputQty(b.rejected));
}

void BomBlockPanel::clearExtras()
{
    for (QLineEdit* box : {txtBatchSize, txtBatchNo, txtQtyPrd, txtQtyRej, txtRate})
        box->clear();
}

void BomBlockPanel::enableExtras(bool entering, bool isNew)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtBatchSize, txtBatchNo, txtQtyPrd, txtQtyRej, txtRate})
        w->setEnabled(entering);
    // A new issue takes its quantity once a bill gives its lines.
    if (entering && isNew && m_grid && !bomPicked())
        TxtQty->setEnabled(false);
}

std::unique_ptr<DocumentHeaderSection> MakeBomBlock(QWidget* form, const Books& books, DocumentLineGrid* lines,
                                                    const DocumentKindSettings& kind)
{
    const BomBlockSettings* s = kind.section<BomBlockSettings>();
    // The grid is used only when the kind has block settings that show lines and the line grid
    // really is a BomIssueGrid; in every other case the panel is built without a grid and behaves
    // as a receipt's.
    BomIssueGrid* grid = s && s->linesShown ? dynamic_cast<BomIssueGrid*>(lines) : nullptr;
    return std::make_unique<BomBlockPanel>(form, books, grid, kind);
}
