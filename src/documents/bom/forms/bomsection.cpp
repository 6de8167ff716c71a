/*
 * The header block that lets a stock document be made from a bill of materials, shared by every
 * family that derives from it. The Bom button opens the search dialog and passes the chosen key to
 * pickBom. pickBom reads the bill and fills the boxes and their tags. It then hands the bill's
 * lines to the BomLineTarget grid and calls the virtual picked hook. Leaving the quantity box
 * rescales those lines. The tags and the quantity travel to and from the document's BomBlock.
 * m_filling is raised while a stored document or clear() fills the boxes, so handlers in derived
 * classes can stand aside.
 */
#include "documents/bom/forms/bomsection.h"

#include "core/dockinds.h"
#include "core/forms/controlhelpers.h"
#include "core/handover.h"
#include "core/messages.h"
#include "core/queries.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"
#include "masters/bom.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QBoxLayout>

// form is cast with qobject_cast, so m_form is null when the parent is not a StockDocumentForm.
// Whether the DocSet may hide the block is decided once here, from the kind's BomBlockSettings.
BomBlockSection::BomBlockSection(QWidget* form, const Books& books, BomLineTarget* lines,
                                 const DocumentKindSettings& kind)
    : QWidget(form)
    , CmdBOM(ui::make<QPushButton>(this, "CmdBOM", "&BOM"))
    , lblBomNo(ui::make<QLabel>(this, "lblBomNo", "BOM No"))
    , TxtBomNo(ui::make<QLineEdit>(this, "TxtBomNo"))
    , TxtProduct(ui::make<QLineEdit>(this, "TxtProduct"))
    , lblQty(ui::make<QLabel>(this, "lblQty", "Quantity"))
    , TxtQty(ui::make<QLineEdit>(this, "TxtQty"))
    , lblUnit(ui::make<QLabel>(this, "lblUnit"))
    , m_form(qobject_cast<StockDocumentForm*>(form))
    , m_books(books)
    , m_lines(lines)
    , m_docId(kind.docId)
    , m_docSetHides(kind.section<BomBlockSettings>() && kind.section<BomBlockSettings>()->hiddenByDocSet)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("fraBOM"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    // m_head holds the block's first row; addBeside later inserts into the layout attached to it.
    m_head = new QWidget(this);
    using namespace ui::layout;
    // The product's box takes the room the window leaves; the empty end only marks where a family's
    // own boxes go (addBeside).
    Row{CmdBOM, Field(lblBomNo, TxtBomNo), TxtProduct, Field(lblQty, TxtQty), lblUnit, Stretch{0}}.margins(0).attachTo(m_head);
    m_rows->addWidget(m_head);
    TxtBomNo->setReadOnly(true);
    TxtProduct->setReadOnly(true);
    // room for a product's name, its three parts joined ("WORM GEAR BOX-SIZE 50-RATIO 20:1"), at least
    TxtProduct->setMinimumWidth(TxtProduct->fontMetrics().horizontalAdvance(QString(36, u'X')));
    // Only the product box takes a stretch factor, so it alone grows as the window widens.
    qobject_cast<QBoxLayout*>(m_head->layout())->setStretchFactor(TxtProduct, 1);
    lblUnit->setMinimumWidth(ui::twips(600));
    TxtQty->setAlignment(Qt::AlignRight);
    // The quantity box selects its text on entry and filters keys like any family quantity box.
    quantityBox(TxtQty);
    connect(CmdBOM, &QPushButton::clicked, this, &BomBlockSection::CmdBOM_Click);
    // TxtQty_Validate can set cancel when a zero is typed.
    ui::onValidate(TxtQty, [this](bool& cancel) { TxtQty_Validate(cancel); });
}

void BomBlockSection::reportReadError(const db::Error& e)
{
    // An error object tests true only after a failed read, so a good read shows nothing.
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
}

void BomBlockSection::quantityBox(QLineEdit* box)
{
    SelectAllText(box);
    // A quantity takes ".", "/", the digits, Backspace and Enter.
    ui::onKeyPress(box, [](int& a) {
        // Any other key is set to 0, which drops it: letters and a minus sign never reach the box.
        if (!((a >= '0' && a <= '9') || a == '.' || a == '/' || a == text::key::Backspace || a == text::key::Enter))
            a = 0;
    });
}

void BomBlockSection::addBeside(std::initializer_list<QWidget*> widgets)
{
    auto* row = qobject_cast<QBoxLayout*>(m_head->layout());
    for (QWidget* w : widgets)
        row->insertWidget(row->count() - 1, w); // before the stretch
}

QStringList BomBlockSection::tabOrder() const
{
    // The block's own stops come first, then whatever the family adds.
    return QStringList{QStringLiteral("CmdBOM"), QStringLiteral("TxtQty")} + extraTabOrder();
}

// A name longer than the box shows from its start, where the product is told apart.
void BomBlockSection::showProductName(const QString& name)
{
    TxtProduct->setText(name);
    TxtProduct->setCursorPosition(0);
}

bool BomBlockSection::bomPicked() const
{
    // TxtBomNo's tag holds the bill key; clear() empties it, and only a positive key counts as a
    // pick.
    return text::val(ui::tag(TxtBomNo)) > 0;
}

QString BomBlockSection::outputQty(double v) const
{
    // m_outputDecimals comes from the bill or the stored output product, and falls back to 0 after
    // clear().
    return FormatDecimal(v, m_outputDecimals);
}

void BomBlockSection::CmdBOM_Click()
{
    // gSelId is reset first, so a search closed without a choice leaves it below 1 and nothing is
    // picked.
    gSelId = 0;
    {
        // The dialog lives only inside this scope and is destroyed before the bill is read.
        frmSearchBOM search(m_books, window());
        search.exec();
    }
    if (gSelId < 1)
        return;
    pickBom(gSelId);
}

bool BomBlockSection::pickBom(qint64 bom1Id)
{
    db::Error e;
    // The read error is shown, but the result is still checked on its own.
    const PickedBom p = ReadPickedBom(m_books, bom1Id, &e);
    reportReadError(e);
    // A bill without lines is no recipe: nothing changes.
    if (!p.bom.found() || p.bom.lines.isEmpty() || !pickAllowed(p))
        return false;
    TxtBomNo->setText(p.bom.number());
    ui::setTag(TxtBomNo, QString::number(p.bom.bom1Id));
    ui::setTag(TxtProduct, QString::number(p.bom.outputId));
    showProductName(p.outputName);
    m_outputDecimals = p.outputDecimals;
    // TxtQty's tag keeps the bill's output quantity; it is the base that every later rescale
    // divides against.
    ui::setTag(TxtQty, productlines::plainNumber(p.bom.opQty));
    lblUnit->setText(p.outputUnitName);
    ui::setTag(lblUnit, QString::number(p.bom.opUnitId));
    // Without a grid the quantity box is neither filled nor enabled here.
    if (m_lines) {
        TxtQty->setText(outputQty(p.bom.opQty));
        m_lines->takeBomLines(p);
        m_lines->setBomPicked(true);
        TxtQty->setEnabled(true);
    }
    // The hook runs last, after every box shows the new bill.
    picked(p);
    return true;
}

// The lines are the bill's now: no link draws others, and the quantity is typed next.
void BomBlockSection::picked(const PickedBom& p)
{
    (void)p;
    // No link may draw lines once a bill supplies them.
    if (m_form)
        m_form->CmdLink->setEnabled(false);
    TxtQty->setFocus();
}

// Left with a bill picked: the lines follow the quantity typed (a 0 is said, and the focus stays).
void BomBlockSection::TxtQty_Validate(bool& cancel)
{
    // Without a bill, the quantity is free text and nothing is scaled.
    if (!bomPicked())
        return;
    const double qty = text::val(TxtQty->text());
    if (qty == 0) {
        ShowMessage(QStringLiteral("Quantity can not be zero."), MsgInformation, QStringLiteral("Validation Message"));
        cancel = true;
    } else {
        TxtQty->setText(outputQty(qty));
    }
    // For example, a bill making 10 with 25 typed calls scaleToQuantity(25, 10).
    if (m_lines)
        m_lines->scaleToQuantity(qty, text::val(ui::tag(TxtQty)));
}

void BomBlockSection::toDocument(StockDocument& doc) const
{
    BomBlock b;
    // Keys come from the tags; the quantity comes from the text as typed.
    b.bom1Id = qint64(text::val(ui::tag(TxtBomNo)));
    b.outputId = qint64(text::val(ui::tag(TxtProduct)));
    b.qty = text::val(TxtQty->text());
    b.outputUnitId = qint64(text::val(ui::tag(lblUnit)));
    if (m_lines)
        b.lineBomQtys = m_lines->bomQtys();
    extrasTo(b);
    doc.sections.set(b);
}

void BomBlockSection::fromDocument(const StockDocument& doc)
{
    const BomBlock* b = doc.sections.get<BomBlock>();
    // A document with no bill block shows an empty section.
    if (!b) {
        clear();
        return;
    }
    // While filling, the family's change handlers leave the stored figures alone.
    m_filling = true;
    db::Error e;
    // The bill is read only for a positive key; its number is shown and its output quantity
    // becomes the scaling base.
    const Bom bom = b->bom1Id > 0 ? BomById(m_books.masters, b->bom1Id, &e) : Bom{};
    reportReadError(e);
    const ProductForLine output = LineProductById(m_books.masters, b->outputId);
    ui::setTag(TxtBomNo, b->bom1Id > 0 ? QString::number(b->bom1Id) : QString());
    TxtBomNo->setText(bom.found() ? bom.number() : QString());
    ui::setTag(TxtProduct, b->outputId > 0 ? QString::number(b->outputId) : QString());
    showProductName(output.name);
    m_outputDecimals = output.decimals;
    // The tag takes the bill's current output quantity, while the text shows the quantity stored
    // on the document.
    ui::setTag(TxtQty, productlines::plainNumber(bom.opQty));
    TxtQty->setText(outputQty(b->qty));
    ui::setTag(lblUnit, b->outputUnitId > 0 ? QString::number(b->outputUnitId) : QString());
    lblUnit->setText(b->outputUnitId > 0 ? UnitShortName(m_books.masters, b->outputUnitId) : QString());
    extrasFrom(*b);
    if (m_lines) {
        // The lines get their stored bases back, and their products stay locked only when a bill
        // key was stored.
        m_lines->setBomQtys(b->lineBomQtys);
        m_lines->setBomPicked(b->bom1Id > 0);
    }
    m_filling = false;
}

void BomBlockSection::clear()
{
    m_filling = true;
    for (QLineEdit* box : {TxtBomNo, TxtProduct, TxtQty})
        box->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{TxtBomNo, TxtProduct, TxtQty, lblUnit})
        ui::setTag(w, QString());
    lblUnit->clear();
    m_outputDecimals = 0;
    clearExtras();
    if (m_lines)
        m_lines->setBomPicked(false);
    // Emptying the block re-applies the DocSet's visibility.
    showByDocSet();
    m_filling = false;
}

void BomBlockSection::showByDocSet()
{
    if (!m_docSetHides)
        return;
    // Any value other than "0" at setting 7 shows the block. Boxes added by addBeside are not in
    // this list and stay visible.
    const bool shown = SettingAt(GetDocSet(m_books, m_docId), 7) != u"0";
    for (QWidget* w : std::initializer_list<QWidget*>{lblBomNo, TxtBomNo, CmdBOM, TxtProduct, lblQty, TxtQty, lblUnit})
        w->setVisible(shown);
}

void BomBlockSection::setEntering(bool entering, bool isNew)
{
    // The family's enableExtras runs after this, so it has the last word on these two controls.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdBOM, TxtQty})
        w->setEnabled(entering);
    enableExtras(entering, isNew);
}
