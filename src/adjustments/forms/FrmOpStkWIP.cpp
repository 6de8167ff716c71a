/*
 * Lets the user enter opening stock, either the store's or one party's, as a grid of product rows.
 * Show first lists the products chosen by main and sub group, then loads the stored opening stock
 * for those products and that owner into the grid, and only then enables Save. Save commits the
 * grid's pending edit and writes the rows, together with the keys of removed rows, in one
 * transaction on the year file. Choosing another party after a Show clears the grid, so shown rows
 * are never saved to a different party.
 */
#include "adjustments/forms/FrmOpStkWIP.h"

#include "core/forms/appframe.h"
#include "core/messages.h"
#include "core/parties.h"
#include "core/queries.h"
#include "masters/lookup.h"
#include "masters/forms/frmActMst.h"
#include "masters/prdrate.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

namespace {

// The prefix handed to SaveInTransaction with the save.
const QString SavePrefix = QStringLiteral("(Saving opening stock) ");
// The party group given when a new party is added from the name box.
constexpr qint64 NewPartyGroup = 4;

// The books are captured by value, so the lambdas stay valid after this call returns. The default
// rate is looked up as of books.today.
StockEntryPolicy openingPolicy(const Books& books)
{
    StockEntryPolicy p;
    p.numberKeys = ui::EditorKeys::Number;
    p.defaultQuantity = QStringLiteral("1");
    p.defaultRate = [books](qint64 prd) { return GetProductRate(books, books.today, prd, 0, 1); };
    p.productsMayRepeat = [books] { return ProductsMayRepeat(books); };
    return p;
}

} // namespace

FrmOpStkWIP::FrmOpStkWIP(const Books& books, int kind)
    : Fg(new StockEntryGrid(this, openingPolicy(books)))
    , m_books(books)
{
    setObjectName(QStringLiteral("FrmOpStkWIP"));
    setWindowTitle(QStringLiteral("Opening Stock"));
    // Kind 2 means a party's stock, and any other kind means the store's. setIntDecide repeats
    // this choice and also sets which fields are visible.
    m_owner.place = kind == 2 ? OpeningStockPlace::Party : OpeningStockPlace::Store;
    cboMnGrp->setStyle(ui::ComboBox::DropDownList);
    cboSubGrp->setStyle(ui::ComboBox::DropDownList);

    using namespace ui::layout;
    Column{
        Row{lblParty, TxtParty, CboParty, Stretch{}},
        Row{Field("Product Main Group", cboMnGrp), Field("Product Sub Group", cboSubGrp), cmdShow, Stretch{},
            CboSrchPrd, CmdSearch},
        Fg,
        Row{Stretch{}, "Total Qty :", lblTotQty, LblTotAmt},
        Row{pic, pg, Stretch{}, CmdSave, CmdPrint, CmdClose},
    }.attachTo(this);
    placeTwips(0, 0, 11875, 7275);
    CboParty->setMinimumWidth(ui::twips(4000));
    cboMnGrp->setMinimumWidth(ui::twips(2500));
    cboSubGrp->setMinimumWidth(ui::twips(2500));
    CboSrchPrd->setMinimumWidth(ui::twips(3000));

    for (QWidget* w : {static_cast<QWidget*>(TxtParty), static_cast<QWidget*>(CboParty),
                       static_cast<QWidget*>(CboSrchPrd)})
        ui::dropApostrophe(w);
    // Entering any of the four lists sends F4 to it.
    for (ui::ComboBox* c : {CboParty, cboMnGrp, cboSubGrp, CboSrchPrd})
        ui::onGotFocus(c, [] { ui::sendKey(Qt::Key_F4); });
    ui::onValidate(TxtParty, [this](bool& cancel) { TxtParty_Validate(cancel); });
    ui::onValidate(CboParty, [this](bool& cancel) { CboParty_Validate(cancel); });
    ui::onValidate(CboSrchPrd, [this](bool& cancel) { CboSrchPrd_Validate(cancel); });
    connect(cboMnGrp, &ui::ComboBox::clicked, this, [this] { LoadSubGroups(); });
    connect(CboSrchPrd, &QComboBox::editTextChanged, this,
            [this](const QString& t) { CmdSearch->setEnabled(!t.isEmpty()); });
    // Close skips validation of the field being left, so the window can be quit while a box holds
    // an unknown name.
    ui::setCausesValidation(CmdClose, false);
    connect(cmdShow, &QPushButton::clicked, this, &FrmOpStkWIP::cmdShow_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FrmOpStkWIP::CmdSave_Click);
    connect(CmdSearch, &QPushButton::clicked, this, &FrmOpStkWIP::CmdSearch_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmOpStkWIP::CmdPrint_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmOpStkWIP::CmdClose_Click);
    Fg->setChangedHandler([this] { RecalcTotal(); });
    Fg->setProductNamedHandler([this] { FillSearchCombo(); });

    setIntDecide(kind == 2 ? 2 : 1);
    ClearScreen();
    // Load. A window made before any company is open has no lists to fill.
    if (!m_books.masters.isOpen())
        return;
    reportError(Fg->setMasters(m_books.masters, m_books.newId));
    // Each lookup's error is reported on its own, and the window still opens with whatever loaded.
    db::Error ge;
    ui::fillItems(cboMnGrp, ui::itemsOf(ProductMainGroups(m_books.masters, m_books.newId, &ge)));
    reportError(ge);
    db::Error e;
    const QList<PartyEntry> parties = PartyList(m_books.masters, m_books.newId, &e);
    reportError(e);
    QList<ui::ListItem> items;
    for (const PartyEntry& p : parties)
        items.append({p.name, p.actId});
    ui::fillItems(CboParty, items);
}

void FrmOpStkWIP::setIntDecide(int mode)
{
    m_owner.place = mode == 2 ? OpeningStockPlace::Party : OpeningStockPlace::Store;
    const bool party = m_owner.place == OpeningStockPlace::Party;
    for (QWidget* w : {static_cast<QWidget*>(lblParty), static_cast<QWidget*>(TxtParty), static_cast<QWidget*>(CboParty)})
        w->setVisible(party);
    // Leaving party mode sets the tag to "0" and clears the name, so no earlier party remains
    // chosen.
    if (!party) {
        ui::setTag(TxtParty, QStringLiteral("0"));
        CboParty->setListIndex(-1);
    }
}

qint64 FrmOpStkWIP::partyId() const
{
    // The party id is kept as text in TxtParty's tag. In store mode the result is 0 whatever the
    // tag holds.
    return m_owner.place == OpeningStockPlace::Party ? qint64(text::val(ui::tag(TxtParty))) : 0;
}

void FrmOpStkWIP::reportError(const db::Error& e)
{
    if (e)
        ShowMessage(e.description, MsgCritical);
}

// The pending edit is abandoned before the rows are cleared. m_shown false makes Save do nothing
// until the next Show.
void FrmOpStkWIP::ClearScreen()
{
    CmdClose->setEnabled(true);
    CmdPrint->setEnabled(true);
    CmdSave->setEnabled(false);
    Fg->abandonEdit();
    Fg->clearRows();
    m_shown = false;
    m_shownParty = 0;
}

void FrmOpStkWIP::LoadSubGroups()
{
    if (cboMnGrp->listIndex() < 0)
        return;
    const qint64 main = cboMnGrp->itemData(cboMnGrp->listIndex());
    db::Error e;
    const QList<MasterRecord> rows = ProductGroupsOf(m_books.masters, m_books.newId, main, &e);
    reportError(e);
    // A main group without sub groups leaves the sub group list as it was.
    if (rows.isEmpty())
        return;
    cboSubGrp->clear();
    for (const MasterRecord& r : rows)
        cboSubGrp->addItem(r.name, r.id);
}

// This applies only in party mode with no positive party id. It shows a message and puts focus on
// the code box.
bool FrmOpStkWIP::partyMissing()
{
    if (m_owner.place != OpeningStockPlace::Party || partyId() > 0)
        return false;
    ShowMessage(QStringLiteral("Please select the party first."), MsgInformation, QStringLiteral("Validation message"));
    TxtParty->setFocus();
    return true;
}

void FrmOpStkWIP::cmdShow_Click()
{
    if (partyMissing())
        return;
    // The screen is cleared before loading, so a failed load leaves an empty grid with Save
    // disabled.
    ClearScreen();
    ChosenProducts chosen;
    LoadProductList(chosen);
    ShowOpeningStock(chosen);
}

void FrmOpStkWIP::LoadProductList(ChosenProducts& chosen)
{
    pic->setText(QStringLiteral("Now loading products..."));
    Fg->CboPrd->clear();
    ProductChoice choice;
    if (cboSubGrp->listIndex() >= 0)
        choice.subGroupId = cboSubGrp->itemData(cboSubGrp->listIndex());
    if (cboMnGrp->listIndex() >= 0)
        choice.mainGroupId = cboMnGrp->itemData(cboMnGrp->listIndex());
    db::Error e;
    chosen = ChooseProducts(m_books, choice, &e);
    reportError(e);
    // The lower bound of 2 keeps the range from collapsing at 0 or 1 products. The bar moves every
    // 1,000 products, so 2,500 products update it at 1,000 and 2,000, and ShowOpeningStock fills
    // it at the end.
    pg->setRange(1, qMax<int>(2, int(chosen.products.size())));
    int i = 0;
    for (const auto& [id, name] : chosen.products) {
        Fg->CboPrd->addItem(name, id);
        if (++i % 1000 == 0)
            pg->setValue(i);
    }
}

void FrmOpStkWIP::ShowOpeningStock(const ChosenProducts& chosen)
{
    if (chosen.products.isEmpty())
        return;
    pic->setText(QStringLiteral("Displaying op stock..."));
    // The owner's party is fixed at display, and m_shownParty records it so that a later change of
    // party clears the grid.
    m_owner.partyId = partyId();
    db::Error e;
    const QList<OpeningStockLine> stored = LoadOpeningStock(m_books, m_owner, chosen, &e);
    // An error returns before m_shown is set, so Save stays disabled.
    if (e) {
        reportError(e);
        return;
    }
    QList<StockEntryRow> rows;
    rows.reserve(stored.size());
    for (const OpeningStockLine& l : stored)
        rows << StockEntryRow{l.key, l.productId, l.code, l.name, l.qty, l.unitId, l.unitName, l.rate};
    Fg->setEntryRows(rows);
    pg->setValue(pg->maximum());
    FillSearchCombo();
    pic->setText(QStringLiteral("Display stock completed."));
    m_shown = true;
    m_shownParty = m_owner.partyId;
    CmdSave->setEnabled(true);
}

void FrmOpStkWIP::CmdSave_Click()
{
    if (!m_shown || partyMissing())
        return;
    // If the pending edit cannot be committed, nothing is saved and the grid stays as it is.
    if (!Fg->commitPending())
        return;
    // partyChosen clears the grid whenever the party changes, so this is still the party that was
    // shown.
    m_owner.partyId = partyId();
    QList<OpeningStockLine> lines;
    for (const StockEntryRow& r : Fg->entryRows()) {
        OpeningStockLine l;
        l.key = r.key;
        l.productId = r.productId;
        l.qty = r.qty;
        l.unitId = r.unitId;
        l.rate = r.rate;
        lines << l;
    }
    // The keys of rows taken out of the grid, handed to SaveOpeningStock with the lines.
    const QList<qint64> removed = Fg->removedKeys();
    const SaveResult result = SaveInTransaction(
        m_books.year, [&] { return SaveOpeningStock(m_books, m_owner, lines, removed); }, SavePrefix);
    if (!result.saved())
        return; // rolled back: the grid keeps what was entered
    ShowMessage(QStringLiteral("Records Saved."), MsgInformation);
    ClearScreen();
}

void FrmOpStkWIP::RecalcTotal()
{
    // Both totals are shown with no decimals.
    lblTotQty->setText(FormatDecimal(Fg->totalQty(), 0));
    LblTotAmt->setText(FormatDecimal(Fg->totalAmount(), 0));
}

void FrmOpStkWIP::FillSearchCombo()
{
    CboSrchPrd->clear();
    QSet<qint64> seen;
    // Rows are read from row 1 onwards. Rows with no positive id are skipped, and a product on
    // several rows is listed once, under its first row's name.
    for (int r = 1; r < Fg->rows(); ++r) {
        const qint64 id = qint64(text::val(Fg->textMatrix(r, StockEntryGrid::ColPrdId)));
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            CboSrchPrd->addItem(Fg->textMatrix(r, StockEntryGrid::ColName), id);
        }
    }
    // No product is selected, and Search stays disabled until text is typed into the box.
    CboSrchPrd->setListIndex(-1);
    CmdSearch->setEnabled(false);
}

void FrmOpStkWIP::CboSrchPrd_Validate(bool& cancel)
{
    const QString name = CboSrchPrd->text();
    if (name.isEmpty()) {
        m_searchId = 0;
        CmdSearch->setEnabled(false);
        return;
    }
    db::Error e;
    const auto product = ProductByName(m_books.masters, m_books.newId, name, &e);
    reportError(e);
    // An unknown name cancels the move, so focus stays in the box.
    if (!product || product->id < 1) {
        ShowMessage(QStringLiteral("Product Name not found."), MsgInformation, QStringLiteral("message"));
        cancel = true;
        return;
    }
    m_searchId = product->id;
}

void FrmOpStkWIP::CmdSearch_Click()
{
    if (m_searchId < 1)
        return;
    // The search starts after the current row and wraps, checking the current row last. With last
    // 5 and from 4, the steps give rows 5, 1, 2, 3, 4.
    const int last = Fg->rows() - 1;
    const int from = Fg->row();
    for (int step = 1; step <= last; ++step) {
        const int r = (from - 1 + step) % last + 1;
        if (qint64(text::val(Fg->textMatrix(r, StockEntryGrid::ColPrdId))) == m_searchId) {
            Fg->setRow(r);
            Fg->setFocus();
            return;
        }
    }
}

void FrmOpStkWIP::partyChosen(qint64 id)
{
    // The tag becomes empty when no party is chosen.
    ui::setTag(TxtParty, id > 0 ? QString::number(id) : QString());
    // One party's opening stock never becomes another's: rows shown for one go with the change.
    if (m_shown && id != m_shownParty)
        ClearScreen();
}

void FrmOpStkWIP::TxtParty_Validate(bool& cancel)
{
    const QString code = TxtParty->text();
    // An empty code is accepted without a lookup.
    if (code.isEmpty())
        return;
    db::Error e;
    const std::optional<PartyFound> p = PartyByCode(m_books, code, &e);
    reportError(e);
    if (!p) {
        ShowMessage(QStringLiteral("There is no party with this code."));
        cancel = true;
        return;
    }
    CboParty->setText(p->name);
    partyChosen(p->id);
}

void FrmOpStkWIP::CboParty_Validate(bool& cancel)
{
    const QString name = CboParty->text();
    // Clearing the name also clears the code and drops back to no party.
    if (name.isEmpty()) {
        TxtParty->clear();
        m_addingParty = false;
        partyChosen(0);
        return;
    }
    db::Error e;
    const std::optional<PartyFound> p = PartyByName(m_books, name, &e);
    reportError(e);
    if (p) {
        // After a party is added, leaving the box again finds it, and its upper-cased name joins
        // the list if it is missing.
        if (m_addingParty && CboParty->findText(name.toUpper()) < 0)
            CboParty->addItem(name.toUpper(), p->id);
        m_addingParty = false;
        TxtParty->setText(p->code);
        partyChosen(p->id);
        return;
    }
    if (ShowMessage(QStringLiteral("There is no party with this name.\n Do you want to add new one?"),
                    MsgYesNo | MsgQuestion)
        == MsgYes) {
        m_addingParty = true;
        // Shown without waiting: leaving the name again once the account is saved finds it.
        frmActMst::AddNewParty(m_books, name, NewPartyGroup);
    }
    // The move is cancelled even after Yes, so focus stays in the name box until the party exists.
    cancel = true;
}

void FrmOpStkWIP::CmdPrint_Click()
{
    // The store's opening stock, from either window: by name through the main window.
    AppFrame* frame = AppFrame::instance();
    // The report window is made by name through the main window. With no main window nothing is
    // printed.
    QPointer<QWidget> print = frame ? frame->newForm(QStringLiteral("RptStock"), 85) : nullptr;
    if (print)
        print->setProperty("printing", QVariant::fromValue(OpeningStockPrint()));
    if (auto* dialog = qobject_cast<QDialog*>(print.data())) {
        dialog->exec();
        delete print.data(); // gone already when it deletes itself on close
    }
}

void FrmOpStkWIP::CmdClose_Click()
{
    // The default button is No, so pressing Enter keeps the window open.
    if (ShowMessage(QStringLiteral("Are you sure to Quit?"), MsgYesNo | MsgQuestion | MsgDefaultButton2) == MsgYes)
        unload();
}
