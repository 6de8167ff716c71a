/*
 * Hosts one stock document at a time for whatever kind its DocumentKindSettings describes. The
 * kind sets the header boxes shown, the captions, number series and party list, and the validate
 * and save rules. The line grid (the receipt grid unless a GridMaker is given), an extras grid and
 * an optional header section supply the rest. A state table enables controls per DocState, and
 * applyState then hides whatever the kind lacks. A typed or proposed number either shows the
 * stored document or starts a new one, and Edit unlocks a shown one. Saving reads the screen over
 * m_doc, validates, writes in one transaction through store() and returns the window to Empty.
 */
#include "documents/form/StockDocumentForm.h"

#include "core/dates.h"
#include "core/dockinds.h"
#include "core/forms/controlhelpers.h"
#include "core/forms/editdelete.h"
#include "core/forms/newparty.h"
#include "core/handover.h"
#include "core/messages.h"
#include "documents/form/extragrid.h"
#include "documents/form/receiptgrid.h"
#include "documents/store/lookups.h"
#include "documents/store/stockstore.h"
#include "masters/product.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"

#include <QCloseEvent>
#include <QLayout>
#include <QStyle>
#include <algorithm>

namespace {

// This is the prefix of every read or save failure this window reports.
const QString kError = QStringLiteral("(Stock document) ");

void reportError(const db::Error& e)
{
    if (e)
        ShowMessage(kError + e.description, MsgInformation, QStringLiteral("Informative message"));
}

// The window as wide as the lines' columns need, as far as a 1280-pixel screen's work area leaves
// room (the child window's frame around it); the rest of the lines scroll.
void widenToLines(QWidget* form, QWidget* lines)
{
    constexpr int kWidest = 1240;
    auto* grid = qobject_cast<ui::FlexGrid*>(lines);
    // Only a FlexGrid's columns can be measured, and a window already at the cap is left alone.
    if (!grid || form->width() >= kWidest)
        return;
    int wanted = 0;
    for (int c = 0; c < grid->cols(); ++c)
        wanted += grid->colWidth(c);
    const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
    // Adds the layout margins, the frame on both sides and room for a vertical scroll bar.
    // Example: columns of 1100 pixels, margins of 9 and 9, frames of 2 and a 16-pixel bar ask for
    // 1138. A 900-wide window grows to that, while a wish of 1300 would stop at 1240. The window
    // never shrinks here.
    wanted += m.left() + m.right() + 2 * form->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
              + form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wanted > form->width())
        form->resize(std::min(wanted, kWidest), form->height());
}
} // namespace

StockDocumentForm::StockDocumentForm(const Books& books, const DocumentKindSettings& kind, GridMaker lineGrid,
                                     QWidget* parent)
    : StockDocumentForm(books, kind, std::move(lineGrid), SectionMaker(), parent)
{
}

// The section maker is handed the line grid, which must already exist when it runs. The state
// table lists the controls each state enables, and Linked also locks the date and party boxes.
StockDocumentForm::StockDocumentForm(const Books& books, const DocumentKindSettings& kind, GridMaker lineGrid,
                                     SectionMaker headerSection, QWidget* parent)
    : ui::Form(parent),
      m_kind(kind),
      m_books(books),
      m_lines((lineGrid ? lineGrid : GridMaker(MakeReceiptGrid))(this, m_books)),
      m_extras(std::make_unique<ExtraGrid>(this)),
      m_section(headerSection ? headerSection(this, m_books, m_lines.get()) : nullptr),
      m_states(this, {
          {DocState::Empty,
           {.enabled = {"TxtDocPrefix", "TxtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose"}}},
          {DocState::Showing,
           {.enabled = {"TxtDocPrefix", "TxtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose",
                        "CmdEdit", "CmdDelete", "CmdPrint", "Fg", "fgExtra"}}},
          {DocState::New,
           {.enabled = {"DTPDate", "TxtParty", "CboParty", "TxtOrderNo", "DTPOrderDate", "txtInvNo", "DtpInvDate", "CboType",
                        "txtDCNo", "dtpDCDate",
                        "txtLRNo", "DTPLRDate", "txtVehNo", "txtTnpt", "Fg", "fgExtra", "txtRmk", "CmdSave",
                        "CmdsavePrint", "CmdCancel", "CmdClose", "CmdLink"}}},
          {DocState::Editing,
           {.enabled = {"DTPDate", "TxtParty", "CboParty", "TxtOrderNo", "DTPOrderDate", "txtInvNo", "DtpInvDate", "CboType",
                        "txtDCNo", "dtpDCDate",
                        "txtLRNo", "DTPLRDate", "txtVehNo", "txtTnpt", "Fg", "fgExtra", "txtRmk", "CmdSave",
                        "CmdsavePrint", "CmdCancel", "CmdClose"}}},
          {DocState::Linked,
           {.enabled = {"DTPDate", "TxtParty", "CboParty", "TxtOrderNo", "DTPOrderDate", "txtInvNo", "DtpInvDate", "CboType",
                        "txtDCNo", "dtpDCDate",
                        "txtLRNo", "DTPLRDate", "txtVehNo", "txtTnpt", "Fg", "fgExtra", "txtRmk", "CmdSave",
                        "CmdsavePrint", "CmdCancel", "CmdClose", "CmdLink"},
            .locked = {"DTPDate", "TxtParty", "CboParty"}}},
      })
{
    // The kind's form name becomes the object name, and m_doc carries the kind's id from the
    // start.
    setObjectName(m_kind.formName);
    m_doc.docId = m_kind.docId;
    placeTwips(10, 0, 11910, 7035);
    ui::setMdiFrame(this, ui::MdiFrame::Fixed); // a child window without a maximise button
    buildLayout();
    // The boxes keep room for what is typed in them; the window grows to its layout where needed.
    for (QWidget* box : std::initializer_list<QWidget*>{TxtDocPrefix, TxtParty, TxtOrderNo, txtLRNo})
        box->setMinimumWidth(ui::twips(1300));
    // The window grows to the layout's size hint but never shrinks below its placed size.
    resize(size().expandedTo(sizeHint()));
    if (m_lines->shown())
        widenToLines(this, m_lines->widget());
    setCancelButton(CmdClose);

    ui::setCausesValidation(CmdCancel, false);
    ui::setCausesValidation(CmdClose, false);
    // This is read each time the grid asks, so it gives the date, party and ids as they stand at
    // that moment.
    m_lines->setContext([this] {
        return LineContext{DTPDate->value(), qint64(text::val(ui::tag(TxtParty))), m_doc.spId, m_doc.sttsId};
    });

    for (QLineEdit* box : {TxtDocPrefix, TxtDocNo, TxtParty, TxtOrderNo, txtTnpt, txtLRNo, txtVehNo})
        SelectAllText(box);
    if (m_kind.header.invoiceSelectsOnFocus)
        SelectAllText(txtInvNo);
    if (m_kind.header.dcSelectsOnFocus)
        SelectAllText(txtDCNo);
    ui::selectOnFocus(txtRmk);
    for (QWidget* w : std::initializer_list<QWidget*>{TxtDocPrefix, TxtParty, CboParty})
        ui::dropApostrophe(w);
    const int lowestDocNoKey = m_kind.docNoTakesDotAndSlash ? '.' : '0'; // "." and "/", or the digits only
    // Any other key is dropped by setting it to 0; Backspace and Enter always pass.
    ui::onKeyPress(TxtDocNo, [lowestDocNoKey](int& a) {
        if (!((a >= lowestDocNoKey && a <= '9') || a == text::key::Backspace || a == text::key::Enter))
            a = 0;
    });
    ui::onKeyDown(TxtDocPrefix, [this](int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_PageUp)
            cmdUp->click();
        else if (k == Qt::Key_PageDown)
            cmdDown->click();
    });
    for (QWidget* list : std::initializer_list<QWidget*>{CboParty, CboType})
        ui::onGotFocus(list, [] { ui::sendKey(Qt::Key_F4); }); // the list drops down

    // Leaving the prefix puts the next number of its series in the number box.
    ui::onValidate(TxtDocPrefix, [this](bool&) { proposeNumber(); });
    ui::onValidate(TxtDocNo, [this](bool& cancel) { TxtDocNo_Validate(cancel); });
    // A date is brought into the books' year through ClampToYear with the year's first and last
    // dates.
    ui::onValidate(DTPDate, [this](bool&) { DTPDate->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, DTPDate->value())); });
    ui::onValidate(TxtParty, [this](bool& cancel) { TxtParty_Validate(cancel); });
    ui::onValidate(CboParty, [this](bool& cancel) { CboParty_Validate(cancel); });

    connect(CmdNew, &QPushButton::clicked, this, &StockDocumentForm::CmdNew_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &StockDocumentForm::CmdEdit_Click);
    connect(CmdSave, &QPushButton::clicked, this, &StockDocumentForm::CmdSave_Click);
    connect(CmdsavePrint, &QPushButton::clicked, this, &StockDocumentForm::CmdsavePrint_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &StockDocumentForm::CmdCancel_Click);
    connect(CmdClose, &QPushButton::clicked, this, &StockDocumentForm::CmdClose_Click);
    connect(cmdUp, &QPushButton::clicked, this, &StockDocumentForm::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &StockDocumentForm::cmdDown_Click);
    connect(CmdSearch, &QPushButton::clicked, this, &StockDocumentForm::CmdSearch_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &StockDocumentForm::CmdDelete_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &StockDocumentForm::CmdPrint_Click);
    connect(CmdLink, &QPushButton::clicked, this, &StockDocumentForm::CmdLink_Click);

    // Form Load.
    m_lines->clearLines();
    m_extras->setFields({});
    LoadLists();
    applyState(DocState::Empty);
    ClearAllControls(this);
    m_lines->clearLines();
    ResetForm();
    SetTextLimits();
    // A switch that could not be read demands the header boxes.
    bool failed = false;
    m_strict = m_kind.strictChecks && (IsDocValidOn(m_books, QStringLiteral("1"), m_kind.docId, &failed) || failed);
}

StockDocumentForm::~StockDocumentForm() = default;

void StockDocumentForm::buildLayout()
{
    // A number-only kind gets its own plain layout and none of the header built below.
    if (m_kind.header.numberOnly) {
        buildNumberOnlyLayout();
        return;
    }
    using namespace ui::layout;
    QWidget* fg = m_lines->widget();
    QWidget* fgExtra = m_extras->widget();
    CboParty->setStyle(ui::ComboBox::DropDown);
    // A section in the party's place stands where the party boxes would.
    const DocumentHeaderSection::PartySlot party = m_section ? m_section->partySlot() : DocumentHeaderSection::PartySlot{};
    // The boxes under the party's, in their order; the DC boxes after the invoice date, or between
    // the vehicle and the transport.
    const HeaderVariant& h = m_kind.header;
    struct Pair {
        Field field;
        bool shown; // by the kind (a box it never shows takes no room)
    };
    // These are all the boxes under the party row, each with the kind's flag. The DC pairs go in
    // one of two places below.
    std::vector<Pair> pairs = {
        {Field(QStringLiteral("Order No"), TxtOrderNo, QStringLiteral("lblOrdNo")), h.shipping},
        {Field(QStringLiteral("Order Date"), DTPOrderDate, QStringLiteral("lblOrdDt")), h.shipping},
        {Field(QStringLiteral("Invoice No"), txtInvNo, QStringLiteral("lblInvNo")), h.invoice},
        {Field(QStringLiteral("Invoice Date"), DtpInvDate, QStringLiteral("lblInvDt")), h.invoice}};
    const std::vector<Pair> dc = {{Field(QStringLiteral("DC No."), txtDCNo, QStringLiteral("lblDCNo")), h.dc},
                                  {Field(QStringLiteral("DC Date"), dtpDCDate, QStringLiteral("lblDCDt")), h.dc}};
    if (!h.dcAfterVehicle)
        pairs.insert(pairs.end(), dc.begin(), dc.end());
    pairs.insert(pairs.end(), {{Field(QStringLiteral("LR No."), txtLRNo, QStringLiteral("lblLrNo")), h.shipping},
                               {Field(QStringLiteral("LR Date"), DTPLRDate, QStringLiteral("lblLrDt")), h.shipping},
                               {Field(QStringLiteral("Vehicle No."), txtVehNo, QStringLiteral("lblVehNo")), h.shipping}});
    if (h.dcAfterVehicle)
        pairs.insert(pairs.end(), dc.begin(), dc.end());
    pairs.push_back({Field(QStringLiteral("Transport Name"), txtTnpt, QStringLiteral("lblTnpt")), h.shipping});
    // Moves the shown pairs to the front in their order, so hidden ones fall at the end and leave
    // no gap in the rows. Example: a kind with shipping boxes but no invoice or DC fills its first
    // row with Order No, Order Date, LR No and LR Date, and its second with Vehicle No. and
    // Transport Name.
    std::stable_partition(pairs.begin(), pairs.end(), [](const Pair& p) { return p.shown; });

    // Row one holds the arrows and the number. Row two starts with two empty cells under them,
    // then the party code (or the section's), its list across four cells and the link button
    // across two.
    std::vector<ui::layout::Item> header = {
        "Doc", Column{cmdUp, cmdDown}.spacing(0), Field(QStringLiteral("Prefix"), TxtDocPrefix, QStringLiteral("lblPref")),
        Field(m_kind.header.numberLabel, TxtDocNo, QStringLiteral("lblNo")),
        Field(QStringLiteral("Date"), DTPDate, QStringLiteral("lblDate")),
        Field(QStringLiteral("Type"), CboType, QStringLiteral("lblType")), br,
        Space{0}, Space{0},
        party.code ? Field(party.caption, party.code, QStringLiteral("lblParty"))
                   : Field(QStringLiteral("Party"), TxtParty, QStringLiteral("lblParty")),
        Span{party.code ? party.list : static_cast<QWidget*>(CboParty), 4}, Span{CmdLink, 2}};
    // The other boxes four to a row, under the number's four: a kind showing them all still fits
    // a 1280-pixel screen. The tab order is set below, whatever the rows.
    constexpr int kPerRow = 4;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i % kPerRow == 0)
            header.insert(header.end(), {br, Space{0}, Space{0}});
        header.push_back(pairs[i].field);
    }
    header.push_back(br);
    Grid headerGrid{std::move(header)};
    for (int box = 3; box < 2 + 2 * kPerRow; box += 2) // the boxes share the width; the labels keep theirs
        headerGrid.columnStretch(box, 1);
    std::vector<ui::layout::Item> body = {headerGrid};
    // A section in the party's slot lives in the header; any other section gets its own row
    // between the header and the lines.
    if (m_section && !party.code)
        body.push_back(m_section->widget());
    body.insert(body.end(), {
        fg,
        Row{Stretch{}, Field(QStringLiteral("Net"), LblNet, QStringLiteral("lblNet"))},
        Row{fgExtra, Column{Field(QStringLiteral("Narration"), txtRmk, QStringLiteral("lblRmk"))}},
        Row{CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, CmdSave, CmdsavePrint, CmdCancel, CmdClose, Stretch{}},
    });
    Column(std::move(body)).attachTo(this);
    ui::setTabOrder(this, {"cmdUp", "cmdDown", "TxtDocPrefix", "TxtDocNo", "DTPDate", "CboType", "TxtParty",
                           "CboParty", "TxtOrderNo", "DTPOrderDate", "txtInvNo", "DtpInvDate", "txtDCNo",
                           "dtpDCDate", "txtLRNo", "DTPLRDate", "txtVehNo",
                           "txtTnpt", "Fg", "fgExtra", "txtRmk", "CmdNew", "CmdEdit", "CmdDelete", "CmdSearch",
                           "CmdPrint", "CmdSave", "CmdsavePrint", "CmdCancel", "CmdClose", "CmdLink"});
    if (m_section)
        ui::setTabOrder(this, QStringList{QStringLiteral("CboParty")} + m_section->tabOrder()
                                  + QStringList{party.code ? QStringLiteral("TxtOrderNo") : QStringLiteral("Fg")});
    // This runs after the layout so the labels it finds by object name already exist.
    applyHeaderVariant();
    ui::setTag(LblNet, QLatin1String(ui::Val));
    LblNet->setMinimumWidth(ui::twips(1300));
    LblNet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The Net figure and its caption show only where the line grid computes a net.
    for (QLabel* l : {LblNet, findChild<QLabel*>(QStringLiteral("lblNet"))})
        l->setVisible(m_lines->showsNet());
}

// The prefix, number and date above the lines, the buttons below; every other box stays hidden.
void StockDocumentForm::buildNumberOnlyLayout()
{
    using namespace ui::layout;
    Column{
        Row{"Doc", Column{cmdUp, cmdDown}.spacing(0), Field(QStringLiteral("Prefix"), TxtDocPrefix, QStringLiteral("lblPref")),
            Field(QStringLiteral("No"), TxtDocNo, QStringLiteral("lblNo")),
            Field(QStringLiteral("Date"), DTPDate, QStringLiteral("lblDate")), Stretch{}},
        m_lines->widget(),
        Row{CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, CmdSave, CmdsavePrint, CmdCancel, CmdClose, Stretch{}},
    }.attachTo(this);
    ui::setTabOrder(this, {"cmdUp", "cmdDown", "TxtDocPrefix", "TxtDocNo", "DTPDate", "Fg", "CmdNew", "CmdEdit",
                           "CmdDelete", "CmdSearch", "CmdPrint", "CmdSave", "CmdsavePrint", "CmdCancel", "CmdClose"});
    for (QPushButton* arrow : {cmdUp, cmdDown})
        arrow->setFixedWidth(ui::twips(400));
    CmdsavePrint->setText(m_kind.savePrintCaption);
}

// The boxes a kind without them never shows, whatever the state enables.
static const char* const kNotNumberOnly[] = {
    "TxtParty", "CboParty", "TxtOrderNo", "DTPOrderDate", "txtInvNo", "DtpInvDate",
    "CboType", "txtDCNo", "dtpDCDate", "txtLRNo", "DTPLRDate", "txtVehNo", "txtTnpt", "txtRmk", "LblNet",
    "fgExtra", "CmdLink"};

// The kind's captions, and the optional boxes it shows.
void StockDocumentForm::applyHeaderVariant()
{
    const HeaderVariant& h = m_kind.header;
    const auto label = [this](const char* name, const QString& text, bool shown) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) {
            l->setText(text);
            l->setVisible(shown);
        }
    };
    // The order captions are set visible here, and the loop below hides them again where the kind
    // has no shipping boxes.
    label("lblOrdNo", h.orderLabel, true);
    label("lblOrdDt", h.orderDateLabel, true);
    label("lblInvNo", h.invoiceLabel, h.invoice);
    label("lblInvDt", h.invoiceDateLabel, h.invoice);
    label("lblDCNo", h.dcLabel, h.dc);
    label("lblDCDt", h.dcDateLabel, h.dc);
    label("lblType", QStringLiteral("Type"), h.type);
    for (const char* name : {"lblOrdNo", "lblOrdDt", "lblLrNo", "lblLrDt", "lblVehNo", "lblTnpt"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)); l && !h.shipping)
            l->setVisible(false);
    CboType->setStyle(ui::ComboBox::DropDownList);
    CmdsavePrint->setText(m_kind.savePrintCaption);
    // Moves the DC boxes between the vehicle and the transport in the tab order, matching the
    // layout.
    if (h.dcAfterVehicle)
        ui::setTabOrder(this, {"txtVehNo", "txtDCNo", "dtpDCDate", "txtTnpt"});
    // Named last: the state table and the tab order above know the boxes by their common names.
    txtInvNo->setObjectName(h.invoiceBoxName);
    DtpInvDate->setObjectName(h.invoiceDateBoxName);
}

void StockDocumentForm::LoadLists()
{
    db::Error e;
    // The party list holds the year's parties, the parties of the kind's group types, or all
    // parties, chosen in that order.
    const QList<PartyEntry> parties =
        m_kind.partiesOfYear              ? PartyListOfYear(m_books.masters, m_books.newId, m_books.oldId, &e)
        : !m_kind.partyGroupTypes.isEmpty() ? PartyListOfTypes(m_books.masters, m_books.newId, m_kind.partyGroupTypes, &e)
                                            : PartyList(m_books.masters, m_books.newId, &e);
    reportError(e);
    CboParty->clear();
    // Each entry carries its account id, which selectParty looks up.
    for (const PartyEntry& p : parties)
        CboParty->addItem(p.name, p.actId);
    CboType->clear();
    // Only kinds with a type box get the two entries; fromScreen stores index 0 as "1" and index 1
    // as "2".
    if (m_kind.header.type)
        CboType->addItems({QStringLiteral("BO"), QStringLiteral("SC")});
}

// The kinds a number of this kind is counted over: the kind's series, else none (the kind alone).
QList<int> StockDocumentForm::numberSeries(bool* failed) const
{
    *failed = false;
    // A kind without a series hook gives an empty list and never fails.
    return m_kind.rules.numberSeries ? m_kind.rules.numberSeries(m_books, m_kind.docId, failed) : QList<int>{};
}

void StockDocumentForm::ResetForm()
{
    if (!m_kind.resetKeepsCaption)
        setWindowTitle(m_kind.caption);
    m_lines->hideEditors();
    m_extras->hideEditors();
    // agQDefId survives the reset, and every other field of m_doc returns to its default.
    const qint64 agQDefId = m_doc.agQDefId;
    m_doc = StockDocument{};
    m_doc.docId = m_kind.docId;
    m_doc.agQDefId = agQDefId;
    ui::setTag(TxtParty, QString());
    m_newMode = false;
    m_linked = false;
    m_lines->setLinked(false);
    db::Error e;
    m_extras->setFields(ExtraFieldsOfKind(m_books.masters, m_books.newId, m_kind.docId, &e));
    // The prefix is read only after the extra fields were read without error, so at most one
    // failure is reported.
    if (!e)
        TxtDocPrefix->setText(store().latestPrefix(m_books, m_kind.docId, &e));
    reportError(e);
    // A kind that doesn't preset dates keeps whatever the cleared date boxes hold.
    if (m_kind.presetsDates)
        SetDefaultDates(this, m_books);
    if (m_section)
        m_section->clear();
    documentChanged();
}

void StockDocumentForm::SetTextLimits()
{
    for (QLineEdit* box : {TxtDocPrefix, TxtOrderNo, txtLRNo, txtVehNo, txtTnpt})
        box->setMaxLength(20);
    txtTnpt->setMaxLength(m_kind.transportMaxLength);
    txtDCNo->setMaxLength(m_kind.dcMaxLength > 0 ? m_kind.dcMaxLength : 32767); // QLineEdit's own bound
}

void StockDocumentForm::applyState(DocState state)
{
    m_states.apply(state);
    // The boxes the kind has not stay hidden whatever the state shows.
    const HeaderVariant& h = m_kind.header;
    // These run after the state table, so a box the state enables still stays hidden where the
    // kind lacks it.
    txtInvNo->setVisible(h.invoice);
    DtpInvDate->setVisible(h.invoice);
    txtDCNo->setVisible(h.dc);
    dtpDCDate->setVisible(h.dc);
    CboType->setVisible(h.type);
    for (QWidget* w : std::initializer_list<QWidget*>{TxtOrderNo, DTPOrderDate, txtLRNo, DTPLRDate, txtVehNo, txtTnpt})
        w->setVisible(h.shipping);
    CmdLink->setVisible(h.link);
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty})
        w->setVisible(!sectionIsParty());
    if (h.numberOnly)
        for (const char* name : kNotNumberOnly)
            if (QWidget* w = ui::findControl(this, QString::fromLatin1(name)))
                w->setVisible(false);
    m_lines->widget()->setVisible(m_lines->shown());
    // Only New, Editing and Linked take input; in every other state the grids are view-only.
    const bool entering = state == DocState::New || state == DocState::Editing || state == DocState::Linked;
    m_lines->setViewMode(!entering);
    m_extras->setViewMode(!entering);
    if (m_section)
        m_section->setEntering(entering, state == DocState::New || state == DocState::Linked);
}

void StockDocumentForm::proposeNumber()
{
    db::Error e;
    bool failed = false;
    const QList<int> series = numberSeries(&failed);
    // An unreadable series is reported like a read error, and the proposed number is 0.
    if (failed)
        e = {-1, QStringLiteral("The number series could not be read.")};
    const qint64 next = failed ? 0 : store().nextNumber(m_books, series, m_kind.docId, TxtDocPrefix->text(), &e);
    reportError(e);
    TxtDocNo->setText(QString::number(next));
    m_series.close();
}

void StockDocumentForm::TxtDocNo_Validate(bool& cancel)
{
    // An emptied number clears the whole window back to Empty.
    if (TxtDocNo->text().isEmpty()) {
        TxtDocPrefix->clear();
        ClearAllControls(this);
        m_lines->clearLines();
        applyState(DocState::Empty);
        ResetForm();
        return;
    }
    db::Error e;
    const qint64 found = store().findByNumber(m_books, m_kind.docId, TxtDocPrefix->text(), text::val(TxtDocNo->text()), &e);
    if (e) {
        reportError(e);
        cancel = true;
        return;
    }
    // A number this kind already uses shows that document.
    if (found > 0) {
        ShowDocument(found);
        return;
    }
    // A kind that shares its number series refuses a number another kind of the series holds; the
    // box keeps it and no new document starts.
    if (m_kind.rules.seriesPartners) {
        bool failed = false;
        const QList<int> others = m_kind.rules.seriesPartners(m_books, m_kind.docId, &failed);
        const qint64 held = NumberHeldBy(m_books.year, m_books.newId, m_books.oldId, others, TxtDocPrefix->text(),
                                         text::val(TxtDocNo->text()), &e);
        reportError(e);
        if (held > 0) {
            ShowMessage(QStringLiteral("This number is found in other document with common series."), MsgInformation,
                        QStringLiteral("Informative message"));
            return;
        }
    }
    // Yes starts a new document under the typed prefix and number and clears everything else.
    // ResetForm puts the latest prefix back, so the prefix and number are written again after it.
    if (ShowMessage(m_kind.newQuestion, MsgYesNo | MsgQuestion, QStringLiteral("Question")) == MsgYes) {
        m_series.close();
        const QString prefix = TxtDocPrefix->text();
        // Taken as the save takes it; one past the range stays as typed, for the save to refuse.
        const qint64 typed = TypedDocNo(TxtDocNo->text());
        const QString number = typed > kLargestDocNo ? TxtDocNo->text() : QString::number(typed);
        applyState(DocState::New);
        ClearAllControls(this);
        ResetForm();
        m_lines->clearLines();
        TxtDocPrefix->setText(prefix);
        TxtDocNo->setText(number);
        DTPDate->setFocus();
        m_newMode = true;
        m_doc.isNew = true;
        return;
    }
    // No puts the earlier number back and keeps the focus in the box.
    restoreNumber();
    cancel = true;
    m_newMode = false;
}

void StockDocumentForm::TxtParty_Validate(bool& cancel)
{
    const QString code = TxtParty->text();
    // An empty code is left for the party list to settle.
    if (code.isEmpty())
        return;
    // The accounts a party may be are those a product source may name.
    const SourceAccount a = FindSourceAccountByCode(m_books.masters, m_books.newId, code);
    if (a.result == SourceAccountLookup::Found) {
        ui::setTag(TxtParty, QString::number(a.actId));
        CboParty->setEditText(a.name);
        return;
    }
    ShowMessage(QStringLiteral("There is no party with this code."));
    // Any result other than NoCode clears the tag and the name, while NoCode leaves them as they
    // were; either way the focus stays in the box.
    if (a.result != SourceAccountLookup::NoCode) {
        ui::setTag(TxtParty, QString());
        CboParty->setEditText(QString());
    }
    cancel = true;
}

void StockDocumentForm::CboParty_Validate(bool& cancel)
{
    const QString name = CboParty->currentText();
    if (name.isEmpty()) {
        TxtParty->clear();
        ui::setTag(TxtParty, QString());
        m_newParty = false;
        return;
    }
    const SourceAccount a = FindSourceAccountByName(m_books.masters, m_books.newId, name);
    if (a.result == SourceAccountLookup::Found) {
        // A name just added through the new-party window joins the list once, in upper case.
        if (m_newParty && CboParty->findText(name.toUpper()) < 0)
            CboParty->addItem(name.toUpper());
        m_newParty = false;
        TxtParty->setText(a.code);
        ui::setTag(TxtParty, QString::number(a.actId));
        return;
    }
    // A kind that doesn't offer new parties lets the unknown name stand and does not hold the
    // focus.
    if (!m_kind.header.offersNewParty)
        return;
    // An account outside the party groups loses the code on No; a name not in the masters keeps it.
    db::Error e;
    const bool inMasters = AccountByName(m_books.masters, m_books.newId, name, &e) > 0;
    reportError(e);
    const int answer = ShowMessage(QStringLiteral("There is no party with this name.\n Do you want to add new one?"),
                                   MsgYesNo | MsgQuestion);
    // Either answer keeps the focus in the list. A Yes opens the new-party window, and leaving the
    // list again then finds the saved account.
    if (answer == MsgYes) {
        m_newParty = true;
        AddNewParty(name);
    } else {
        m_newParty = false;
        if (inMasters) {
            TxtParty->clear();
            ui::setTag(TxtParty, QString());
        }
    }
    cancel = true;
}

void StockDocumentForm::AddNewParty(const QString& name)
{
    // Shown without waiting: leaving the name box again after the account is saved finds it.
    OpenNewPartyWindow(m_books, name, qint64(m_kind.newPartyGroupId));
}

void StockDocumentForm::CmdNew_Click()
{
    // The proposed number goes through the number box's own validation. That either shows a
    // document already holding the number or asks the kind's new-document question.
    proposeNumber();
    bool cancel = false;
    TxtDocNo_Validate(cancel);
    m_newMode = true;
    m_doc.isNew = true;
}

void StockDocumentForm::CmdEdit_Click()
{
    // The kind's hook may forbid any change to this document. editAllowed may forbid it too, and
    // it reports whether a later document drew on this one.
    if (m_kind.rules.changeAllowed && !m_kind.rules.changeAllowed(m_books, m_doc.spId, m_kind.docId))
        return;
    bool consumed = false;
    if (!editAllowed(&consumed))
        return;
    m_series.close();
    applyState(DocState::Editing);
    m_lines->hideEditors();
    // The date and party of a document a later one drew on stay as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{DTPDate, TxtParty, CboParty})
        w->setEnabled(!consumed);
    (consumed ? static_cast<QWidget*>(TxtOrderNo) : DTPDate)->setFocus();
    m_newMode = false;
    m_doc.isNew = false;
    restoreNumber();
}

StockDocument StockDocumentForm::fromScreen() const
{
    // Starting from m_doc carries ids the screen does not show, such as spId, sttsId and agQDefId,
    // into the save.
    StockDocument d = m_doc;
    d.docId = m_kind.docId;
    d.isNew = m_newMode;
    d.docPref = TxtDocPrefix->text();
    d.docNo = TxtDocNo->text();
    d.docDate = DTPDate->value();
    d.partyId = qint64(text::val(ui::tag(TxtParty))); // a section in the party's place sets its own
    d.poNo = TxtOrderNo->text();
    d.poDate = DTPOrderDate->value();
    d.billNo = txtInvNo->text();
    d.billDate = DtpInvDate->value();
    if (m_kind.header.type) {
        const int type = CboType->currentIndex();
        // Index 0 stores "1", index 1 stores "2", and no selection stores "00:00".
        d.issTime = type == 0 ? QStringLiteral("1") : type == 1 ? QStringLiteral("2") : QStringLiteral("00:00");
    }
    d.rules = m_kind.rules;
    d.dcNo = m_kind.header.dc ? txtDCNo->text() : QString();
    // A kind without DC boxes stores an empty DC number and today's date.
    d.dcDate = m_kind.header.dc ? dtpDCDate->value() : QDate::currentDate();
    d.lrNo = txtLRNo->text();
    d.lrDate = DTPLRDate->value();
    d.vehNo = txtVehNo->text();
    d.tptName = txtTnpt->text();
    d.docRmk = txtRmk->toPlainText();
    d.lines = m_lines->lines();
    d.extras = m_extras->fields();
    if (m_section)
        m_section->toDocument(d);
    return d;
}

void StockDocumentForm::toScreen(const StockDocument& d)
{
    TxtDocPrefix->setText(d.docPref);
    TxtDocNo->setText(d.docNo);
    DTPDate->setValue(d.docDate);
    // A section in the party's slot shows the party itself through fromDocument.
    if (!sectionIsParty())
        selectParty(d.partyId);
    TxtOrderNo->setText(d.poNo);
    DTPOrderDate->setValue(d.poDate);
    txtInvNo->setText(d.billNo);
    DtpInvDate->setValue(d.billDate);
    // Any other stored value leaves the type list as it was.
    if (m_kind.header.type && (d.issTime == u"1" || d.issTime == u"2"))
        CboType->setCurrentIndex(d.issTime == u"1" ? 0 : 1);
    txtDCNo->setText(d.dcNo);
    dtpDCDate->setValue(d.dcDate);
    txtLRNo->setText(d.lrNo);
    DTPLRDate->setValue(d.lrDate);
    txtVehNo->setText(d.vehNo);
    txtTnpt->setText(d.tptName);
    txtRmk->setPlainText(d.docRmk);
    m_lines->setLines(d.lines);
    m_extras->setFields(d.extras);
    if (m_section)
        m_section->fromDocument(d);
}

void StockDocumentForm::selectParty(qint64 actId)
{
    ui::setTag(TxtParty, actId ? QString::number(actId) : QString());
    TxtParty->setText(actId ? AccountCode(m_books.masters, actId) : QString());
    // With no party, or a party not in the list, the edit text is set instead of an index.
    const int i = actId ? CboParty->findItemData(actId) : -1;
    if (i >= 0)
        CboParty->setCurrentIndex(i);
    else // a party outside the list shows its own name, never another's
        CboParty->setEditText(actId ? AccountName(m_books.masters, actId) : QString());
}

bool StockDocumentForm::ShowDocument(qint64 spId)
{
    StockDocument d;
    d.docId = m_kind.docId;
    d.agQDefId = m_doc.agQDefId;
    db::Error e;
    if (!store().load(m_books, spId, d, &e)) {
        reportError(e);
        return false;
    }
    m_doc = d;
    m_newMode = false;
    // A status of "2" marks a linked document; the grid is told, and the window takes the linked
    // caption.
    m_linked = d.sttsId == u"2";
    m_lines->setLinked(m_linked);
    applyState(DocState::Showing);
    toScreen(d);
    setWindowTitle(m_linked ? m_kind.linkedCaption : m_kind.caption);
    documentChanged();
    return true;
}

void StockDocumentForm::focusFault(const CheckFault& fault)
{
    if (fault.control == u"Fg") {
        m_lines->setCurrentRow(fault.row);
        // A fault that names its cell (a line the stock or its balance does not cover) is marked.
        if (auto* g = qobject_cast<ui::FlexGrid*>(m_lines->widget()); g && fault.col >= 0 && fault.row > 0) {
            g->setCol(fault.col);
            g->setCellBackColor(fault.row, fault.col, QColor(192, 255, 255));
        }
        m_lines->widget()->setFocus();
        return;
    }
    if (fault.control == u"fgExtra") {
        m_extras->setCurrentCell(fault.row, fault.col);
        m_extras->widget()->setFocus();
        return;
    }
    if (QWidget* w = ui::findControl(this, fault.control); w && w->isEnabled())
        w->setFocus();
}

bool StockDocumentForm::SaveDocument()
{
    m_saved = false;
    m_lines->hideEditors();
    StockDocument doc = fromScreen();
    CheckFault fault;
    // The kind's own validation replaces the common one where it is given. Either may change the
    // document, such as its date.
    const bool valid = m_kind.rules.validate ? m_kind.rules.validate(doc, m_books, m_strict, &fault)
                                             : ValidateStockDocument(doc, m_books, m_strict, &fault);
    DTPDate->setValue(doc.docDate); // brought into the year even when a later check refused
    if (!valid) {
        focusFault(fault);
        return false;
    }
    // Today is refreshed, so the save sees the current date however long the window has stayed
    // open.
    m_books.today = QDate::currentDate();
    bool failed = false;
    doc.series = numberSeries(&failed);
    if (failed) {
        ShowMessage(kError + QStringLiteral("The number series could not be read."), MsgInformation,
                    QStringLiteral("Informative message"));
        return false;
    }
    // A failure to begin or commit in the kind's own words where it has them.
    const auto report = [&](const db::Error& e) {
        if (m_kind.rules.reportSaveError)
            m_kind.rules.reportSaveError(e, doc);
        else
            ReportSaveError(kError, e);
    };
    // The kind's store writes inside one transaction on the year's books; failures to begin or
    // commit go to report.
    const SaveResult r = SaveInTransaction(m_books.year, doc, [&](StockDocument& d) { return store().save(d, m_books); },
                                           std::function<void(const db::Error&)>(report));
    if (!r.saved()) {
        // When the stored row changed under this save, the stored version is shown again in place
        // of what was typed.
        if (r.outcome == SaveResult::RowChanged) {
            ShowDocument(m_doc.spId);
        } else if (!r.field.isEmpty()) {
            focusFault({r.field});
        }
        return false;
    }
    m_saved = true;
    // The saved document's id becomes the global last id, and for kinds that ask, its date becomes
    // the last date used.
    gSpId = doc.spId;
    if (m_kind.setsLastDocDate)
        gLastDocDate = doc.docDate;
    if (!m_kind.savedMessage.isEmpty())
        ShowMessage(m_kind.savedMessage, MsgInformation);
    // After a save the window is emptied for the next document, with the focus at the prefix.
    applyState(DocState::Empty);
    ClearAllControls(this);
    m_lines->clearLines();
    ResetForm();
    TxtDocPrefix->setFocus();
    return true;
}

void StockDocumentForm::CmdSave_Click() { SaveDocument(); }

void StockDocumentForm::CmdsavePrint_Click()
{
    // Printing follows only a save that went through.
    if (!SaveDocument() || !m_saved)
        return;
    printDocument();
}

void StockDocumentForm::CmdCancel_Click()
{
    ClearAllControls(this);
    m_lines->clearLines();
    applyState(DocState::Empty);
    ResetForm();
    m_series.close();
    TxtDocPrefix->setFocus();
}

bool StockDocumentForm::quitAnswered() const
{
    // No is the default button unless the kind makes Yes the default.
    const int defaultButton = m_kind.quitDefaultsToYes ? 0 : MsgDefaultButton2;
    return ShowMessage(QStringLiteral("Are you sure to Quit?"), MsgYesNo | MsgQuestion | defaultButton) == MsgYes;
}

void StockDocumentForm::CmdClose_Click()
{
    if (quitAnswered())
        unloadWithoutQuery();
}

bool StockDocumentForm::holdsTypedLines() const
{
    const DocState s = state();
    // Only a document being entered can hold typed lines, and a line counts once it names a
    // product.
    if (s != DocState::New && s != DocState::Editing && s != DocState::Linked)
        return false;
    const QList<StockLine> lines = fromScreen().lines;
    return std::any_of(lines.begin(), lines.end(), [](const StockLine& l) { return l.prdId != 0; });
}

bool StockDocumentForm::queryUnload()
{
    // Typed lines are not lost by a close that did not ask what Close asks.
    return !holdsTypedLines() || quitAnswered();
}

void StockDocumentForm::closeEvent(QCloseEvent* event)
{
    ui::Form::closeEvent(event);
    // The series is closed only when the base class has accepted the close.
    if (event->isAccepted())
        m_series.close();
}
