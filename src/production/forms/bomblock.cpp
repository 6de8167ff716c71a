#include "production/forms/bomblock.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/store/gridrules.h"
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

void report(const db::Error& e)
{
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
}

} // namespace

BomBlockPanel::BomBlockPanel(QWidget* form, BomIssueGrid* grid)
    : QWidget(form)
    , CmdBOM(ui::make<QPushButton>(this, "CmdBOM", "&BOM"))
    , TxtBomNo(ui::make<QLineEdit>(this, "TxtBomNo"))
    , TxtProduct(ui::make<QLineEdit>(this, "TxtProduct"))
    , TxtQty(ui::make<QLineEdit>(this, "TxtQty"))
    , lblUnit(ui::make<QLabel>(this, "lblUnit"))
    , txtBatchSize(ui::make<QLineEdit>(this, "txtBatchSize"))
    , txtBatchNo(ui::make<QLineEdit>(this, "txtBatchNo"))
    , txtQtyPrd(ui::make<QLineEdit>(this, "txtQtyPrd"))
    , txtQtyRej(ui::make<QLineEdit>(this, "txtQtyRej"))
    , txtRate(ui::make<QLineEdit>(this, "txtRate"))
    , m_books(OpenBooks())
    , m_grid(grid)
{
    setObjectName(QStringLiteral("fraBOM"));
    using namespace ui::layout;
    Grid{CmdBOM, Field(QStringLiteral("BOM No"), TxtBomNo, QStringLiteral("lblBomNo")), Span{TxtProduct, 3},
         Field(QStringLiteral("Quantity"), TxtQty, QStringLiteral("lblQty")), lblUnit, br,
         Space{0}, Field(QStringLiteral("Batch Size"), txtBatchSize, QStringLiteral("lblBatchSize")),
         Field(QStringLiteral("Batch No."), txtBatchNo, QStringLiteral("lblBatchNo")),
         Field(QStringLiteral("Qty Produced"), txtQtyPrd, QStringLiteral("lblQtyPrd")),
         Field(QStringLiteral("Qty Rejection"), txtQtyRej, QStringLiteral("lblQtyRej")),
         Field(QStringLiteral("Rate"), txtRate, QStringLiteral("lblRate")), br}
        .margins(0)
        .attachTo(this);
    TxtBomNo->setReadOnly(true);
    TxtProduct->setReadOnly(true);
    TxtProduct->setMinimumWidth(ui::twips(2500));
    lblUnit->setMinimumWidth(ui::twips(600));
    for (QLineEdit* box : {TxtQty, txtQtyPrd, txtQtyRej, txtRate})
        numberKeys(box, false);
    numberKeys(txtBatchSize, true);
    for (QLineEdit* box : {TxtQty, txtBatchSize, txtQtyPrd, txtQtyRej, txtRate})
        box->setAlignment(Qt::AlignRight);

    connect(CmdBOM, &QPushButton::clicked, this, &BomBlockPanel::CmdBOM_Click);
    connect(txtBatchSize, &QLineEdit::textChanged, this, &BomBlockPanel::batchSizeChanged);
    connect(txtQtyPrd, &QLineEdit::textChanged, this, &BomBlockPanel::quantitiesChanged);
    connect(txtQtyRej, &QLineEdit::textChanged, this, &BomBlockPanel::quantitiesChanged);
    ui::onValidate(TxtQty, [this](bool& cancel) { TxtQty_Validate(cancel); });
    for (QLineEdit* box : {txtQtyPrd, txtQtyRej})
        ui::onValidate(box, [this, box](bool&) { box->setText(outputQty(text::val(box->text()))); });
    ui::onValidate(txtRate, [this](bool&) { txtRate->setText(twoDecimals(text::val(txtRate->text()))); });
}

QStringList BomBlockPanel::tabOrder() const
{
    return {QStringLiteral("CmdBOM"), QStringLiteral("TxtQty"), QStringLiteral("txtBatchSize"), QStringLiteral("txtBatchNo"),
            QStringLiteral("txtQtyPrd"), QStringLiteral("txtQtyRej"), QStringLiteral("txtRate")};
}

bool BomBlockPanel::bomPicked() const
{
    return text::val(ui::tag(TxtBomNo)) > 0;
}

QString BomBlockPanel::outputQty(double v) const
{
    return FormatDecimal(v, m_outputDecimals);
}

void BomBlockPanel::CmdBOM_Click()
{
    gSelId = 0;
    {
        frmSearchBOM search(window());
        search.exec();
    }
    if (gSelId < 1)
        return;
    pickBom(gSelId);
}

bool BomBlockPanel::pickBom(qint64 bom1Id)
{
    db::Error e;
    const PickedBom p = ReadPickedBom(m_books, bom1Id, &e);
    report(e);
    // A bill without lines is no recipe: nothing changes.
    if (!p.bom.found() || p.bom.lines.isEmpty())
        return false;
    TxtBomNo->setText(p.bom.number());
    ui::setTag(TxtBomNo, QString::number(p.bom.bom1Id));
    ui::setTag(TxtProduct, QString::number(p.bom.outputId));
    TxtProduct->setText(p.outputName);
    m_outputDecimals = p.outputDecimals;
    ui::setTag(TxtQty, productlines::plainNumber(p.bom.opQty));
    lblUnit->setText(p.outputUnitName);
    ui::setTag(lblUnit, QString::number(p.bom.opUnitId));
    if (issue()) {
        TxtQty->setText(outputQty(p.bom.opQty));
        m_grid->setBomLines(p.lines);
        m_grid->setBomPicked(true);
        TxtQty->setEnabled(true);
    } else {
        TxtQty->setText(twoDecimals(p.bom.opQty * text::val(txtBatchSize->text())));
    }
    txtBatchNo->setFocus();
    return true;
}

// Every change of the batch size: the produced quantity, and an issue's lines, for that many bills.
void BomBlockPanel::batchSizeChanged()
{
    if (m_filling)
        return;
    const double batch = text::val(txtBatchSize->text());
    txtQtyPrd->setText(twoDecimals(batch * text::val(ui::tag(TxtQty))));
    if (issue())
        m_grid->scaleToBatch(batch);
}

void BomBlockPanel::quantitiesChanged()
{
    if (m_filling)
        return;
    TxtQty->setText(outputQty(text::val(txtQtyPrd->text()) - text::val(txtQtyRej->text())));
}

// Left with a bill picked: the lines follow the quantity typed (a 0 is said, and the focus stays).
void BomBlockPanel::TxtQty_Validate(bool& cancel)
{
    if (!bomPicked())
        return;
    const double qty = text::val(TxtQty->text());
    if (qty == 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, QStringLiteral("Validation Message"));
        cancel = true;
    }
    if (issue())
        m_grid->scaleToQuantity(qty, text::val(ui::tag(TxtQty)));
}

void BomBlockPanel::toDocument(StockDocument& doc) const
{
    BomBlock b;
    b.bom1Id = qint64(text::val(ui::tag(TxtBomNo)));
    b.outputId = qint64(text::val(ui::tag(TxtProduct)));
    b.qty = text::val(TxtQty->text());
    b.outputUnitId = qint64(text::val(ui::tag(lblUnit)));
    b.rate = text::val(txtRate->text());
    b.batchSize = text::val(txtBatchSize->text());
    b.batchNo = txtBatchNo->text();
    b.produced = text::val(txtQtyPrd->text());
    b.rejected = text::val(txtQtyRej->text());
    if (issue())
        b.lineBomQtys = m_grid->bomQtys();
    doc.sections.set(b);
}

void BomBlockPanel::fromDocument(const StockDocument& doc)
{
    const BomBlock* b = doc.sections.get<BomBlock>();
    if (!b) {
        clear();
        return;
    }
    m_filling = true;
    db::Error e;
    const Bom bom = b->bom1Id > 0 ? BomById(m_books.masters, b->bom1Id, &e) : Bom{};
    report(e);
    const ProductForLine output = ProductById(m_books.masters, b->outputId);
    ui::setTag(TxtBomNo, b->bom1Id > 0 ? QString::number(b->bom1Id) : QString());
    TxtBomNo->setText(bom.found() ? bom.number() : QString());
    ui::setTag(TxtProduct, b->outputId > 0 ? QString::number(b->outputId) : QString());
    TxtProduct->setText(output.name);
    m_outputDecimals = output.decimals;
    ui::setTag(TxtQty, productlines::plainNumber(bom.opQty));
    TxtQty->setText(outputQty(b->qty));
    txtBatchNo->setText(b->batchNo);
    txtBatchSize->setText(productlines::plainNumber(b->batchSize));
    txtRate->setText(twoDecimals(b->rate));
    txtQtyPrd->setText(outputQty(b->produced));
    txtQtyRej->setText(outputQty(b->rejected));
    ui::setTag(lblUnit, b->outputUnitId > 0 ? QString::number(b->outputUnitId) : QString());
    lblUnit->setText(b->outputUnitId > 0 ? UnitShortName(m_books.masters, b->outputUnitId) : QString());
    if (issue()) {
        m_grid->setBomQtys(b->lineBomQtys);
        m_grid->setBomPicked(b->bom1Id > 0);
    }
    m_filling = false;
}

void BomBlockPanel::clear()
{
    m_filling = true;
    for (QLineEdit* box : {TxtBomNo, TxtProduct, TxtQty, txtBatchSize, txtBatchNo, txtQtyPrd, txtQtyRej, txtRate})
        box->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{TxtBomNo, TxtProduct, TxtQty, lblUnit})
        ui::setTag(w, QString());
    lblUnit->clear();
    m_outputDecimals = 0;
    if (issue())
        m_grid->setBomPicked(false);
    m_filling = false;
}

void BomBlockPanel::setEntering(bool entering, bool isNew)
{
    for (QWidget* w : std::initializer_list<QWidget*>{CmdBOM, TxtQty, txtBatchSize, txtBatchNo, txtQtyPrd, txtQtyRej, txtRate})
        w->setEnabled(entering);
    // A new issue takes its quantity once a bill gives its lines.
    if (entering && isNew && issue() && !bomPicked())
        TxtQty->setEnabled(false);
}

std::unique_ptr<DocumentHeaderSection> MakeBomBlock(QWidget* form, DocumentLineGrid* lines, const DocumentKindSettings& kind)
{
    const BomBlockSettings* s = kind.section<BomBlockSettings>();
    BomIssueGrid* grid = s && s->linesShown ? dynamic_cast<BomIssueGrid*>(lines) : nullptr;
    return std::make_unique<BomBlockPanel>(form, grid);
}
