/*
 * Dialog that adds or edits one product of the books' company. It holds the group, a code
 * allocated from the sub group's code, a name composed from five name parts, units, levels, kind,
 * product type, a grid of extra fields and a grid of source suppliers. The constructor only builds
 * and wires the controls; lists and company options load on first show, or through TxtDisplay,
 * which reads product intId for an edit. recordFromControls gathers the controls into the
 * ProductRecord that the checks and the save use. After a successful save, the form is cleared for
 * the next product. Name parts and extra-field values the user adds are committed at once in their
 * own transaction.
 */
#include "masters/forms/FrmProductAddMaster.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/items.h"

#include <QTimer>

namespace {

// Display format of source dates, shared by the grid's date editor, TxtDisplay's formatting and
// the parse in recordFromControls, so shown text reads back as the same date.
const QString kDateMask = QStringLiteral("dd/MMM/yyyy");

// Grid columns.
enum FgCol { FgName = 1, FgValue = 2, FgFieldId = 3, FgCode = 4 };
// SrcActId is a hidden column that holds the account's key; the row check requires it once a date
// is set.
enum SrcCol { SrcDate = 1, SrcCode = 2, SrcName = 3, SrcSuppl = 4, SrcActId = 5 };

// Every database failure of the form goes through this one informative message, with the tag
// naming the step that failed.
void showError(const QString& tag, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Informative message"));
}

// Number boxes take "." to "9", Enter and Backspace.
void numberKeys(QLineEdit* box)
{
    // Setting k to 0 swallows the key. The range is by character code, '.' (46) through '9' (57).
    ui::onKeyPress(box, [](int& k) {
        if (k != text::key::Enter && k != text::key::Backspace && (k < '.' || k > '9'))
            k = 0;
    });
}

// Adds an entry to a list of the masters at once, in a transaction of its own: it stays whether or
// not the product is saved. The new id, or 0 with `e` set.
qint64 addAtOnce(const db::Connection& masters, const std::function<qint64(db::Error*)>& add, db::Error* e)
{
    // If the transaction cannot start, add is never called and 0 is returned with the
    // transaction's error.
    db::Transaction t(masters);
    if (!t.active()) {
        *e = t.error();
        return 0;
    }
    const qint64 id = add(e);
    // A commit is tried only when add produced an id. With an id of 0 nothing is committed, and e
    // keeps whatever add set.
    if (id != 0 && !t.commit()) {
        *e = t.error();
        return 0;
    }
    return id;
}

void dropOnFocus(ui::ComboBox* combo)
{
    // Sends F4 as soon as the box gets focus, so its list drops down on entry.
    ui::onGotFocus(combo, [] { ui::sendKey(Qt::Key_F4); });
}

} // namespace

// Only construction and wiring happen here. Data loads later, in showEvent or TxtDisplay, which
// read blnAdd, intId and strNodeKey as they are at that point.
FrmProductAddMaster::FrmProductAddMaster(const Books& books, QWidget* parent) : ui::FormDialog(parent), m_books(books)
{
    setObjectName(QStringLiteral("FrmProductAddMaster"));
    setWindowTitle(QStringLiteral("Add/Edit Product Add Master"));
    buildControls();
    wireHeader();
    wireExtraGrid();
    wireSourceGrid();
}

void FrmProductAddMaster::buildControls()
{
    // DropDownList limits these boxes to their items. The five name-part boxes are not in this
    // list and stay editable, so new parts can be typed.
    for (ui::ComboBox* c : {cboMGroup, CboGroup, CboType, CboUnit, cmbUnit2, CmbPrdType})
        c->setStyle(ui::ComboBox::DropDownList);
    const std::pair<QLineEdit*, int> limits[] = {{txtCode, 20},       {TxtName, 200},       {txtDecimalQty, 1},
                                                 {txtDecimalRate, 1}, {TxtMinLvl, 20},      {txtMaxLvl, 20},
                                                 {TxtRecord, 20},     {TxtTrfCls, 25},      {TxtChptHd, 25}};
    for (const auto& [box, length] : limits)
        box->setMaxLength(length);
    // Name parts are capped at 40 characters, the same limit as the key filter and the left(40)
    // used when a new part is stored.
    for (int part = 1; part <= 5; ++part)
        cmbPrd(part)->lineEdit()->setMaxLength(40);
    // The name is never typed; composeName builds it from the five parts.
    TxtName->setReadOnly(true);

    using namespace ui::layout;
    Column{
        Grid{Field(QStringLiteral("Main Group"), cboMGroup), Field(QStringLiteral("Sub Group"), CboGroup),
             Field(QStringLiteral("Code"), txtCode), br,
             Field(lbl1, cmbPrd1), Field(lbl2, cmbPrd2), Field(lbl3, cmbPrd3), br,
             Field(lbl4, cmbPrd4), Field(lbl5, cmbPrd5), br,
             QStringLiteral("Name"), Span{TxtName, 5}, br,
             // Rows follow the order Tab takes.
             Field(QStringLiteral("Type"), CboType), Field(QStringLiteral("Unit"), CboUnit),
             Field(QStringLiteral("Unit"), cmbUnit2), br,
             Field(QStringLiteral("Conversion  "), txtConv), Field(QStringLiteral("Product Type"), CmbPrdType), br,
             Field(QStringLiteral("Decimal Places Qty"), txtDecimalQty),
             Field(QStringLiteral("Decimal PlacesRate"), txtDecimalRate), Space{0}, Span{ChEnbCtrl, 2}, br,
             Field(QStringLiteral("Min Level"), TxtMinLvl), Field(QStringLiteral("Max Level"), txtMaxLvl),
             Field(QStringLiteral("Reorder Qty"), TxtRecord), br,
             Field(QStringLiteral("Teriff Heading No"), TxtTrfCls), Field(QStringLiteral("Chapter Heading"), TxtChptHd), br,
             QStringLiteral("Description"), Span{txtSpec, 5}},
        Row{Column{QStringLiteral("Extra Fields"), Fg}, Column{QStringLiteral("Source/Supplier Of Product :"), fgSource}},
        Row{Stretch{}, CmdSave, CmdCancel},
    }.attachTo(this);

    // Cancel skips validation, so a box that refuses its value cannot keep the user from leaving
    // the form.
    ui::setCausesValidation(CmdCancel, false);
    setCancelButton(CmdCancel);
    connect(CmdSave, &QPushButton::clicked, this, &FrmProductAddMaster::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    // The grids' editors float over the cells and are hidden until used.
    cmbVal = new ui::GridComboEditor(Fg, this);
    cmbVal->setObjectName(QStringLiteral("cmbVal"));
    cmbAct = new ui::GridComboEditor(fgSource, this);
    cmbAct->setObjectName(QStringLiteral("cmbAct"));
    // The extra-field grid has no text column: its text editor is never shown, its height sets the rows'.
    txtGrid = Fg->textEditor();
}

void FrmProductAddMaster::wireHeader()
{
    for (QLineEdit* b : {txtCode, TxtName, TxtTrfCls, TxtChptHd})
        ui::dropApostrophe(b);
    // The decimal-place and conversion boxes take the same digit-only keys as the level boxes.
    for (QLineEdit* b : {TxtMinLvl, txtMaxLvl, TxtRecord, txtConv, txtDecimalQty, txtDecimalRate})
        numberKeys(b);
    for (QLineEdit* b : {txtCode, TxtName, TxtTrfCls, TxtChptHd, TxtMinLvl, txtMaxLvl, TxtRecord, txtConv, txtDecimalQty,
                         txtDecimalRate})
        SelectAllText(b);
    for (ui::ComboBox* c : {CboType, CboUnit, cmbUnit2, CmbPrdType})
        dropOnFocus(c);

    for (int part = 1; part <= 5; ++part) {
        ui::ComboBox* c = cmbPrd(part);
        dropOnFocus(c);
        // Once a part holds 40 characters, every key other than Enter and Backspace is swallowed.
        ui::onKeyPress(c, [c](int& k) {
            ui::dropApostrophe(k);
            if (c->currentText().size() >= 40 && k != text::key::Enter && k != text::key::Backspace)
                k = 0;
        });
        // Leaving a name part runs validatePart; a false result cancels the move, so focus stays
        // on the part.
        ui::onValidate(c, [this, part](bool& cancel) { cancel = !validatePart(part); });
    }

    // The group lists join the tab order while one of them has the focus; the name box leaves them out.
    for (ui::ComboBox* c : {cboMGroup, CboGroup})
        ui::onGotFocus(c, [this] {
            cboMGroup->setFocusPolicy(Qt::StrongFocus);
            CboGroup->setFocusPolicy(Qt::StrongFocus);
            ui::sendKey(Qt::Key_F4);
        });
    ui::onGotFocus(TxtName, [this] {
        cboMGroup->setFocusPolicy(Qt::ClickFocus);
        CboGroup->setFocusPolicy(Qt::ClickFocus);
    });
    // This runs only for an add with an item chosen. In an edit, leaving the main group changes
    // nothing here.
    ui::onValidate(cboMGroup, [this](bool& cancel) {
        if (!blnAdd || cboMGroup->listIndex() < 0)
            return;
        // Only a changed main group refills the sub groups and picks the first one. Leaving the
        // same main group again keeps the chosen sub group; m_mainShown holds the text last acted
        // on.
        if (cboMGroup->text() != m_mainShown) {
            m_mainShown = cboMGroup->text();
            m_mainId = cboMGroup->itemData(cboMGroup->listIndex());
            fillSubGroups(m_mainId);
            // A main group without sub groups is refused before any code is allocated, because the
            // product code is built from the sub group's code.
            if (CboGroup->count() == 0) {
                ShowMessage(QStringLiteral("There are no SubGroups under this group."), MsgInformation,
                            QStringLiteral("Validation Message"));
                cancel = true;
                return;
            }
            CboGroup->setListIndex(0);
        }
        if (CboGroup->listIndex() >= 0) {
            m_groupId = CboGroup->itemData(CboGroup->listIndex());
            m_groupShown = CboGroup->text();
            m_groupCode = groupCode();
        }
        // The code is allocated again each time the main group is left during an add, even when
        // nothing changed.
        allocateCode();
    });
    // The sub group id is taken in both modes. Only an add with a changed sub group re-reads the
    // group code and allocates a new product code.
    ui::onValidate(CboGroup, [this](bool&) {
        if (CboGroup->listIndex() < 0)
            return;
        m_groupId = CboGroup->itemData(CboGroup->listIndex());
        if (blnAdd && CboGroup->text() != m_groupShown) {
            m_groupShown = CboGroup->text();
            m_groupCode = groupCode();
            allocateCode();
        }
    });

    ui::onValidate(txtMaxLvl, [this](bool& cancel) {
        // Both levels are read as numbers. For example, min 50 and max 20 gives 50 > 20, so the
        // move is refused; equal levels pass.
        if (text::val(TxtMinLvl->text()) > text::val(txtMaxLvl->text())) {
            ShowMessage(QStringLiteral("Maximum level can not be less than minimum level."), MsgInformation,
                        QStringLiteral("Validation Message"));
            cancel = true;
        }
    });
    // The typed type is matched in docDef's PrdType by trimmed, case-blind name. A found id above
    // 0 is kept and the computed extra field is refreshed; anything else keeps focus on the box.
    ui::onValidate(CmbPrdType, [this](bool& cancel) {
        db::Error e;
        const QVariant id = m_books.docDef.scalar(
            QStringLiteral("SELECT PrdTypeId FROM PrdType WHERE TRIM(PrdTypeName) = TRIM(?) COLLATE NOCASE"),
            {CmbPrdType->text()}, &e);
        if (e) {
            showError(QStringLiteral("(Product type) "), e);
            cancel = true;
            return;
        }
        if (text::val(id.toString()) > 0) {
            m_productTypeId = int(text::val(id.toString()));
            refreshDerivedField();
            return;
        }
        ShowMessage(QStringLiteral("Product Tpye \"") + CmbPrdType->text() + QStringLiteral("\" not found."), MsgInformation);
        cancel = true;
    });
}

// Reads the code of sub group m_groupId. No error pointer is passed, and a missing group yields an
// invalid scalar, whose text is empty.
QString FrmProductAddMaster::groupCode() const
{
    return m_books.masters.scalar(QStringLiteral("SELECT PrdGrpCode FROM PrdGrpMst WHERE PrdGrpId = ?"), {m_groupId}).toString();
}

// Checks one name part against its master and returns whether focus may leave it. Part 1 is
// required: left empty, or emptied after declining to add, it keeps focus, while other parts may
// stay empty. Text found in the master takes the stored spelling, and its id goes into the tag
// that recordFromControls reads. Unknown text is added at once on Yes. A failed read or add also
// keeps focus.
bool FrmProductAddMaster::validatePart(int part)
{
    ui::ComboBox* c = cmbPrd(part);
    const QString caption = lbl(part)->text();
    bool keep = false;
    if (c->currentText().isEmpty()) {
        ui::setTag(c, QString());
        if (part == 1) {
            ShowMessage(QStringLiteral("Enter ") + caption + QStringLiteral(" of the product."), MsgInformation,
                        QStringLiteral("Validation Message"));
            keep = true;
        }
    } else {
        db::Error e;
        const auto found = FindNamePart(m_books.masters, part, m_books.newId, c->currentText(), &e);
        if (e) {
            showError(QStringLiteral("(Name part) "), e);
            // Returning here skips composeName, so the name stays as it was.
            return false;
        }
        if (found) {
            c->setEditText(found->name);
            ui::setTag(c, QString::number(found->id));
        } else if (ShowMessage(caption + QStringLiteral(" not found in the master.\nDo you want to add new one?"),
                               MsgYesNo | MsgQuestion) == MsgYes) {
            // The text is cut to 40 characters before storing, so the box, the list and the master
            // hold the same text.
            const QString stored = c->currentText().left(40);
            const qint64 id = addAtOnce(m_books.masters, [&](db::Error* err) { return AddNamePart(m_books.masters, part, m_books.newId, stored, err); }, &e);
            if (id == 0) {
                showError(QStringLiteral("(Name part) "), e);
                return false;
            }
            ui::setTag(c, QString::number(id));
            c->setEditText(stored);
            // The new part is added to the list, so it is offered next time without a reload.
            c->addItem(stored);
        } else {
            c->setEditText(QString());
            ui::setTag(c, QString());
            keep = part == 1;
        }
    }
    composeName();
    return !keep;
}

void FrmProductAddMaster::composeName()
{
    // All five texts go in, empty ones included; ComposeProductName decides how they join.
    QStringList parts;
    for (int part = 1; part <= 5; ++part)
        parts << cmbPrd(part)->currentText();
    TxtName->setText(ComposeProductName(parts));
}

// The extra-field grid has one row per field and edits only its value column, through the shared
// cmbVal combo.
void FrmProductAddMaster::wireExtraGrid()
{
    Fg->setColumns(QStringLiteral("Sr."),
                   {
                       {.caption = QStringLiteral("Extra Field"), .width = ui::twips(2400), .locked = true},
                       {.caption = QStringLiteral("value"), .width = ui::twips(2300), .editor = ui::ColumnEditor::Combo,
                        .rowKeys = [this](int row) {
                            // The hidden code column decides which keys the value editor takes:
                            // code 4 takes signed numbers, 2 and 3 take numbers, and any other
                            // code takes text.
                            const QString code = Fg->textMatrix(row, FgCode);
                            return code == u"4" ? ui::EditorKeys::SignedNumber
                                   : code == u"2" || code == u"3" ? ui::EditorKeys::Number
                                                                  : ui::EditorKeys::Text;
                        },
                        .combo = cmbVal, .emptyTextCommits = true,
                        .commit = [this](ui::GridCommit& c) { return commitExtraValue(c); }},
                       {.caption = QStringLiteral("PrdFldId"), .hidden = true},
                       {.caption = QStringLiteral("FldValid"), .hidden = true},
                   });
    Fg->setEntryRow(false); // one row per extra field
    Fg->setRowHeightMin(txtGrid->sizeHint().height());
    Fg->setCurrentCellColor(ui::CurrentCellColor);
    // A field whose code allows no editing opens nothing; the others offer the field's known values.
    Fg->setEditableHook([this](int row, int) {
        if (!ExtraFieldEditable(Fg->textMatrix(row, FgCode)))
            return false;
        db::Error e;
        const QStringList values = ExtraFieldValues(m_books.masters, qint64(text::val(Fg->textMatrix(row, FgFieldId))), &e);
        if (e) {
            showError(QStringLiteral("(Extra field values) "), e);
            return false;
        }
        // One combo serves every row, so it is refilled with the field's known values each time a
        // row is opened.
        cmbVal->clear();
        for (const QString& v : values)
            cmbVal->addItem(v);
        return true;
    });
}

// Commits a typed extra-field value. The field's code rules refuse a bad value first. A non-empty
// value missing from the field's known values may then be added at once on Yes. Declining to add
// still commits the value and leaves the list unchanged. An empty value is never looked up.
bool FrmProductAddMaster::commitExtraValue(ui::GridCommit& c)
{
    const QString refused = ValidateExtraValue(Fg->textMatrix(c.row, FgCode), c.text);
    if (!refused.isEmpty()) {
        ShowMessage(refused, MsgInformation, QStringLiteral("Validaiton Message"));
        return false;
    }
    const qint64 fieldId = qint64(text::val(Fg->textMatrix(c.row, FgFieldId)));
    if (!c.text.isEmpty()) {
        db::Error e;
        const bool known = ExtraFieldValueKnown(m_books.masters, fieldId, c.text, &e);
        if (e) {
            showError(QStringLiteral("(Extra field values) "), e);
            return false;
        }
        if (!known && ShowMessage(QStringLiteral("Value for field not found.\nDo you want add new one?"),
                                  MsgYesNo | MsgQuestion) == MsgYes) {
            if (addAtOnce(m_books.masters, [&](db::Error* err) { return AddExtraFieldValue(m_books.masters, fieldId, c.text, err); }, &e) == 0) {
                showError(QStringLiteral("(Extra field values) "), e);
                return false;
            }
        }
    }
    Fg->setTextMatrix(c.row, FgValue, c.cellText);
    // An emptied value changes the computed one too.
    if (fieldId != 8)
        refreshDerivedField();
    return true;
}

// Rebuilds the record from the controls, lets CalcDerivedField fill the computed field for the
// current product type, and copies that one value back to the grid. The index is into the field
// list, so row + 1 skips the header: index 0 writes grid row 1. A negative index changes nothing.
void FrmProductAddMaster::refreshDerivedField()
{
    QList<ProductFieldValue> fields = recordFromControls().fields;
    const int row = CalcDerivedField(fields, m_productTypeId);
    if (row >= 0)
        Fg->setTextMatrix(row + 1, FgValue, fields[row].value);
}

// Each source row holds a date, an account found by code or by name, and a supplier code; the
// hidden SrcActId keeps the account's key.
void FrmProductAddMaster::wireSourceGrid()
{
    fgSource->setColumns(
        QStringLiteral("Sr."),
        {
            {.caption = QStringLiteral("Date"), .width = ui::twips(1600), .editor = ui::ColumnEditor::Date,
             .dateFormat = kDateMask, .commitWhenLeft = true, .emptyTextCommits = true,
             .commit = [this](ui::GridCommit& c) {
                 // An emptied date takes its row away, unless it is the entry row.
                 if (c.text.isEmpty() && c.row != fgSource->rows() - 1) {
                     fgSource->removeRow(c.row);
                     return true;
                 }
                 // A filled date, or an emptied entry row, is committed as it is.
                 return true;
             }},
            {.caption = QStringLiteral("ActCode"), .width = ui::twips(1100), .editor = ui::ColumnEditor::Text,
             .emptyTextCommits = true, .commit = [this](ui::GridCommit& c) { return commitSourceCode(c); }},
            {.caption = QStringLiteral("Account Name"), .width = ui::twips(2800), .editor = ui::ColumnEditor::Combo,
             .combo = cmbAct, .emptyTextCommits = true,
             .commit = [this](ui::GridCommit& c) { return commitSourceAccount(c); }},
            {.caption = QStringLiteral("Supplier Code"), .width = ui::twips(1500), .editor = ui::ColumnEditor::Text,
             .emptyTextCommits = true},
            {.caption = QStringLiteral("ActId"), .hidden = true},
        });
    fgSource->setCurrentCellColor(ui::CurrentCellColor);
    // When a date editor is found among the form's children, it gets the name DTPDate and is kept.
    if (auto* picker = findChild<ui::GridDateEditor*>()) {
        picker->setObjectName(QStringLiteral("DTPDate"));
        DTPDate = picker;
    }
    txtSGrid = fgSource->textEditor();
    txtSGrid->setObjectName(QStringLiteral("txtSGrid"));
    fgSource->setEditableHook([this](int row, int col) {
        // Code, name and supplier cells open only on a dated row. For example, opening ActCode on
        // an undated row shows the message and opens nothing.
        if (col >= SrcCode && fgSource->textMatrix(row, SrcDate).isEmpty()) {
            ShowMessage(QStringLiteral("Please enter the date."), MsgInformation, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
    // A dated row whose ActId reads as 0 (empty or 0) is refused. An undated row passes.
    fgSource->setRowCheck([this](int row) {
        if (!fgSource->textMatrix(row, SrcDate).isEmpty() && text::val(fgSource->textMatrix(row, SrcActId)) == 0) {
            ShowMessage(QStringLiteral("Enter Account Name."), MsgInformation, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
}

// Writes the account's name, code and key to the row. An empty SourceAccount clears all three, and
// the key cell is left empty rather than holding 0.
void FrmProductAddMaster::setSourceAccount(int row, const SourceAccount& a)
{
    fgSource->setTextMatrix(row, SrcName, a.name);
    fgSource->setTextMatrix(row, SrcCode, a.code);
    fgSource->setTextMatrix(row, SrcActId, a.actId ? QString::number(a.actId) : QString());
}

// Looks up the typed code among the company's source accounts. A found account fills name, key and
// the code as stored. An unknown code and a WrongGroup result each get their own message. A failed
// lookup reports the connection's last error.
bool FrmProductAddMaster::commitSourceCode(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        c.cellText = fgSource->textMatrix(c.row, SrcCode); // nothing typed: the code stays, the cursor moves on
        return true;
    }
    const SourceAccount a = FindSourceAccountByCode(m_books.masters, m_books.newId, c.text);
    switch (a.result) {
    case SourceAccountLookup::Found:
        setSourceAccount(c.row, a);
        c.cellText = a.code;
        return true;
    case SourceAccountLookup::NoCode:
        ShowMessage(QStringLiteral("Account Code not found."), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    case SourceAccountLookup::WrongGroup:
        ShowMessage(QStringLiteral("Account Name not found."), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    case SourceAccountLookup::Failed:
        break;
    }
    // Only Failed leaves the switch and reaches this line.
    showError(QStringLiteral("(Account) "), m_books.masters.lastError());
    return false;
}

bool FrmProductAddMaster::commitSourceAccount(ui::GridCommit& c)
{
    // Emptying the name also clears the row's code and key.
    if (c.text.isEmpty()) {
        setSourceAccount(c.row, {});
        return true;
    }
    const SourceAccount a = FindSourceAccountByName(m_books.masters, m_books.newId, c.text);
    if (a.result == SourceAccountLookup::Failed) {
        showError(QStringLiteral("(Account) "), m_books.masters.lastError());
        return false;
    }
    // Any result other than Found or Failed, WrongGroup included, shows the same not-found
    // message.
    if (a.result != SourceAccountLookup::Found) {
        ShowMessage(QStringLiteral("Account Name not found."), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    setSourceAccount(c.row, a);
    c.cellText = a.name;
    return true;
}

// load runs once, on the first show. For an add, a zero-delay timer puts focus on the first name
// part after the show's own focus handling.
void FrmProductAddMaster::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        load();
    ui::FormDialog::showEvent(event);
    if (blnAdd)
        QTimer::singleShot(0, this, [this] { cmbPrd(1)->setFocus(); });
}

// Sets the form up once: placement, the locked code box, lists, company options and blnAddOk. An
// edit stops after the "edit" state of m_groups, because TxtDisplay fills the fields. An add
// clears the fields, picks the first unit and kind Finished, allocates a code and lists the extra
// fields for prdId 0.
void FrmProductAddMaster::load()
{
    m_loaded = true;
    placeTwips(500, 500, 11370, 7830);
    ui::setLocked(txtCode, true);
    LoadLists();
    ApplyCompanyOptions();
    // blnAddOk stays false until a save gets past the entry checks.
    blnAddOk = false;
    if (!blnAdd) {
        m_groups.apply(QStringLiteral("edit"));
        return;
    }
    ClearProductFields();
    m_groups.apply(QStringLiteral("add"));
    // ClearProductFields set every list back to -1, so the first unit and the kind are chosen
    // again after it.
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
    CboType->setText(QStringLiteral("Finished"));
    allocateCode();
    fillExtraGrid(0);
}

// Fills every list of the form from its own query and reports only the first read error.
void FrmProductAddMaster::LoadLists()
{
    db::Error first; // the first list that could not be read is reported once
    auto keep = [&first](const db::Error& e) {
        if (e && !first)
            first = e;
    };
    ui::fillItems(CboType, {{ProductKindCaption(1), 1}, {ProductKindCaption(2), 2}, {ProductKindCaption(3), 3},
                            {ProductKindCaption(4), 4}});
    CboType->setText(QStringLiteral("Finished"));
    keep(ui::fillItems(cboMGroup, m_books.masters,
                       QStringLiteral("SELECT PrdGrpMnName, PrdGrpMnId FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"),
                       {m_books.newId}));

    // The tree's node: a sub group, or a product whose sub group is meant.
    const QString key = !strNodeKey.isEmpty() || !parentWidget() ? strNodeKey
                                                                 : parentWidget()->property("selectedKey").toString();
    // The key's second character gives the node's kind, and the characters from index 2 up to the
    // last give its id. For example, a five-character key with 'S' second and "12" in the middle
    // selects sub group 12. A key shorter than two characters gives no kind, so m_groupId stays 0.
    const QChar kind = key.size() > 1 ? key.at(1) : QChar();
    const qint64 nodeId = key.mid(2, key.size() - 3).toLongLong();
    m_groupId = 0;
    // For a product node its sub group is read, and an unknown product gives 0.
    if (kind == u'S')
        m_groupId = nodeId;
    else if (kind == u'P')
        m_groupId = m_books.masters.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {nodeId}).toLongLong();
    showGroup();

    const QString units = QStringLiteral("SELECT UnitName, UnitId FROM UnitMst ORDER BY UnitId");
    keep(ui::fillItems(CboUnit, m_books.masters, units));
    keep(ui::fillItems(cmbUnit2, m_books.masters, units));
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
    cmbUnit2->setListIndex(cmbUnit2->count() > 0 ? 0 : -1);
    db::Error e;
    QList<ui::ListItem> accounts;
    // Account names and name-part texts carry key 0. The real key is found by name when the cell
    // or part is committed.
    for (const QString& name : SourceAccountNames(m_books.masters, m_books.newId, &e))
        accounts << ui::ListItem{name, 0};
    keep(e);
    ui::fillItems(cmbAct, accounts);
    // Only the company's first PrdCaption row by rowid is read. Without one, the five labels keep
    // their texts.
    if (const auto cap = m_books.masters.one(QStringLiteral("SELECT * FROM PrdCaption WHERE NewId = ? ORDER BY rowid"), {m_books.newId}, &e))
        for (int part = 1; part <= 5; ++part)
            lbl(part)->setText(cap->text(QStringLiteral("Cap%1").arg(part)));
    keep(e);
    for (int part = 1; part <= 5; ++part) {
        QList<ui::ListItem> texts;
        for (const QString& t : NamePartTexts(m_books.masters, part, m_books.newId, &e))
            texts << ui::ListItem{t, 0};
        keep(e);
        ui::fillItems(cmbPrd(part), texts);
    }
    // Product types come from docDef, not from the masters.
    keep(ui::fillItems(CmbPrdType, m_books.docDef, QStringLiteral("SELECT PrdTypeName, PrdTypeId FROM PrdType ORDER BY PrdType")));
    if (first)
        showError(QStringLiteral("(Loading lists) "), first);
}

// Selects the main and sub group lists for m_groupId and records the texts they show, so the
// validate handlers see no change until the user picks another group. An unknown group leaves
// m_mainId and m_groupCode as they were.
void FrmProductAddMaster::showGroup()
{
    if (const auto g = m_books.masters.one(QStringLiteral("SELECT PrdGrpMnId, PrdGrpCode FROM PrdGrpMst WHERE PrdGrpId = ?"),
                                    {m_groupId})) {
        m_mainId = g->toInt(QStringLiteral("PrdGrpMnId"));
        m_groupCode = g->text(QStringLiteral("PrdGrpCode"));
    }
    cboMGroup->setListIndex(cboMGroup->findItemData(m_mainId));
    m_mainShown = cboMGroup->text();
    fillSubGroups(m_mainId);
    CboGroup->setListIndex(CboGroup->findItemData(m_groupId));
    m_groupShown = CboGroup->text();
}

void FrmProductAddMaster::fillSubGroups(qint64 mainId)
{
    // Lists the company's sub groups of mainId by name, and reports a failed read here.
    if (const db::Error e = ui::fillItems(
            CboGroup, m_books.masters,
            QStringLiteral("SELECT PrdGrpName, PrdGrpId FROM PrdGrpMst WHERE PrdGrpMnId = ? AND NewID = ? ORDER BY PrdGrpName"),
            {mainId, m_books.newId}))
        showError(QStringLiteral("(Sub groups) "), e);
}

// Reads the company's NewRes1 from the system database. Its first character '1' locks the code
// box, '0' unlocks it, and any other leaves it as it is. Its second character '1' ticks number
// control. For example, "10" locks the code and leaves control unticked.
void FrmProductAddMaster::ApplyCompanyOptions()
{
    const QString options =
        m_books.system.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {m_books.newId}).toString();
    if (options.mid(0, 1) == u"1")
        ui::setLocked(txtCode, true);
    else if (options.mid(0, 1) == u"0")
        ui::setLocked(txtCode, false);
    ChEnbCtrl->setChecked(options.mid(1, 1) == u"1");
    CboType->setText(QStringLiteral("Finished"));
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
}

// Decimals and conversion go back to "0" rather than empty, and each name part loses its id tag as
// well as its text.
void FrmProductAddMaster::ClearProductFields()
{
    for (QLineEdit* b : {txtCode, TxtName, TxtMinLvl, txtMaxLvl, TxtRecord, TxtTrfCls, TxtChptHd, txtSpec})
        b->clear();
    for (QLineEdit* b : {txtDecimalQty, txtDecimalRate, txtConv})
        b->setText(QStringLiteral("0"));
    for (ui::ComboBox* c : {CboUnit, CboType, CmbPrdType, cmbUnit2})
        c->setListIndex(-1);
    for (int part = 1; part <= 5; ++part) {
        cmbPrd(part)->setEditText(QString());
        ui::setTag(cmbPrd(part), QString());
    }
    m_productTypeId = 0;
}

// Lists the company's extra fields with the product's values, using prdId 0 for a new product, one
// row each below the header. The hidden columns keep the field id and code for editing and saving.
// After a read error the grid is still rebuilt from what came back.
void FrmProductAddMaster::fillExtraGrid(qint64 prdId)
{
    db::Error e;
    const QList<ProductFieldValue> fields = LoadProductFields(m_books.masters, m_books.newId, prdId, &e);
    if (e)
        showError(QStringLiteral("(Extra fields) "), e);
    Fg->clear();
    Fg->setRows(fields.size() + 1);
    for (int i = 0; i < fields.size(); ++i) {
        Fg->setTextMatrix(i + 1, 0, QString::number(i + 1));
        Fg->setTextMatrix(i + 1, FgName, fields[i].name);
        Fg->setTextMatrix(i + 1, FgValue, fields[i].value);
        Fg->setTextMatrix(i + 1, FgFieldId, QString::number(fields[i].fieldId));
        Fg->setTextMatrix(i + 1, FgCode, fields[i].code);
    }
}

// Asks for the next product code under the current sub group's code, shows it and keeps it in
// m_codeAllocated.
void FrmProductAddMaster::allocateCode()
{
    db::Error e;
    m_codeAllocated = AllocateProductCode(m_books.masters, m_books.newId, m_groupCode, &e);
    if (e)
        showError(QStringLiteral("(Product code) "), e);
    txtCode->setText(m_codeAllocated);
}

// Shows product intId for editing. If the form was never loaded, load runs with blnAdd forced
// false, so it takes the edit path and neither clears nor allocates; blnAdd is then restored.
void FrmProductAddMaster::TxtDisplay()
{
    const bool wasAdd = blnAdd;
    if (!m_loaded) {
        blnAdd = false;
        load();
        blnAdd = wasAdd;
    }
    // The group lists start click-only, out of the tab order.
    cboMGroup->setFocusPolicy(Qt::ClickFocus);
    CboGroup->setFocusPolicy(Qt::ClickFocus);
    m_prdId = intId;
    db::Error e;
    const auto r = LoadProduct(m_books.masters, m_prdId, &e);
    if (e)
        showError(QStringLiteral("(Loading product) "), e);
    if (!r)
        return;
    // m_shown keeps the product as read, and SaveProduct receives it along with the record.
    m_shown = ReadProductAsShown(m_books.masters, m_prdId, &e);
    m_groupId = r->groupId;
    showGroup();
    CboUnit->setListIndex(CboUnit->findItemData(r->unitId));
    // A second unit id of 0 or less leaves the second unit list empty.
    cmbUnit2->setListIndex(r->unit2Id > 0 ? cmbUnit2->findItemData(r->unit2Id) : -1);
    txtConv->setText(QString::number(r->unitConv));
    TxtName->setText(r->name);
    txtSpec->setText(r->description);
    txtCode->setText(r->code);
    TxtTrfCls->setText(r->tariff);
    TxtChptHd->setText(r->chapter);
    txtMaxLvl->setText(QString::number(r->maxLevel));
    TxtMinLvl->setText(QString::number(r->minLevel));
    TxtRecord->setText(QString::number(r->reorder));
    m_productTypeId = r->productTypeId;
    SelectComboItem(CmbPrdType, m_productTypeId, QString());
    txtDecimalQty->setText(QString::number(r->qtyDecimals));
    txtDecimalRate->setText(QString::number(r->rateDecimals));
    // A kind without a caption leaves the type box as it was.
    if (!ProductKindCaption(r->kind).isEmpty())
        CboType->setText(ProductKindCaption(r->kind));
    ChEnbCtrl->setChecked(r->numberControl);
    // The number control as loaded is kept, because ValidateProductDetails receives it on save.
    m_loadedWithControl = r->numberControl;
    for (int part = 1; part <= 5; ++part) {
        ui::setTag(cmbPrd(part), QString::number(r->partIds[part - 1]));
        cmbPrd(part)->setEditText(r->partTexts[part - 1]);
    }
    fillExtraGrid(m_prdId);
    fgSource->clear();
    // One row per source plus the empty entry row at the end, which ensureEntryRow keeps in place.
    fgSource->setRows(r->sources.size() + 1);
    for (int i = 0; i < r->sources.size(); ++i) {
        const ProductSource& s = r->sources[i];
        fgSource->setTextMatrix(i + 1, 0, QString::number(i + 1));
        fgSource->setTextMatrix(i + 1, SrcDate, text::formatDate(s.date, kDateMask));
        fgSource->setTextMatrix(i + 1, SrcCode, s.actCode);
        fgSource->setTextMatrix(i + 1, SrcName, s.actName);
        fgSource->setTextMatrix(i + 1, SrcSuppl, s.supplCode);
        fgSource->setTextMatrix(i + 1, SrcActId, QString::number(s.actId));
    }
    fgSource->ensureEntryRow();
}

// Builds the record that the checks and the save work on, straight from the controls. An add gets
// prdId 0, and list choices give their item keys, or 0 when nothing is chosen. Numbers go through
// text::val, and each name part's tag gives its id.
ProductRecord FrmProductAddMaster::recordFromControls() const
{
    ProductRecord r;
    r.prdId = blnAdd ? 0 : m_prdId;
    r.newId = m_books.newId;
    r.name = TxtName->text();
    r.description = txtSpec->text();
    r.code = txtCode->text();
    r.tariff = TxtTrfCls->text();
    r.chapter = TxtChptHd->text();
    r.kind = ProductKindOf(CboType->text());
    r.groupId = CboGroup->listIndex() >= 0 ? CboGroup->itemData(CboGroup->listIndex()) : 0;
    r.unitId = CboUnit->listIndex() >= 0 ? CboUnit->itemData(CboUnit->listIndex()) : 0;
    r.unit2Id = cmbUnit2->listIndex() >= 0 ? cmbUnit2->itemData(cmbUnit2->listIndex()) : 0;
    r.unitConv = text::val(txtConv->text());
    r.minLevel = text::val(TxtMinLvl->text());
    r.maxLevel = text::val(txtMaxLvl->text());
    r.reorder = text::val(TxtRecord->text());
    r.numberControl = ChEnbCtrl->isChecked();
    r.productTypeId = m_productTypeId;
    r.qtyDecimals = int(text::val(txtDecimalQty->text()));
    r.rateDecimals = int(text::val(txtDecimalRate->text()));
    for (int part = 1; part <= 5; ++part)
        r.partIds[part - 1] = qint64(text::val(ui::tag(cmbPrd(part))));
    // Grid rows start at 1 because row 0 is the header.
    for (int row = 1; row < Fg->rows(); ++row)
        r.fields << ProductFieldValue{qint64(text::val(Fg->textMatrix(row, FgFieldId))), Fg->textMatrix(row, FgName),
                                      Fg->textMatrix(row, FgCode), Fg->textMatrix(row, FgValue)};
    // The last row of the source grid is its empty entry row.
    for (int row = 1; row < fgSource->rows() - 1; ++row)
        r.sources << ProductSource{text::parseDate(fgSource->textMatrix(row, SrcDate), kDateMask),
                                   qint64(text::val(fgSource->textMatrix(row, SrcActId))),
                                   fgSource->textMatrix(row, SrcCode), fgSource->textMatrix(row, SrcName),
                                   fgSource->textMatrix(row, SrcSuppl)};
    return r;
}

// Moves focus to the control for a field named in a refusal. The extra grid goes to the refused
// row's value cell. The source grid goes to the refused row, keeping its current column or taking
// column 1. Unknown names and disabled controls leave focus where it is.
void FrmProductAddMaster::focusField(const QString& field, int row)
{
    QWidget* target = nullptr;
    if (field == u"PrdName")
        target = TxtName;
    else if (field == u"PrdCode")
        target = txtCode;
    else if (field == u"PrdMaxLevel")
        target = txtMaxLvl;
    else if (field == u"PrdGrpId")
        target = CboGroup;
    else if (field == u"PrdUnit1Id")
        target = CboUnit;
    else if (field == u"PrdNoCtrl")
        target = ChEnbCtrl;
    else if (field == u"PrdId1")
        target = cmbPrd(1);
    else if (field == u"PrdExt1")
        target = CmbPrdType;
    else if (field == u"PrdDetFld") {
        Fg->setCurrentCell(row, FgValue);
        target = Fg;
    } else if (field == u"PrdSource") {
        fgSource->setCurrentCell(row, fgSource->col() > 0 ? fgSource->col() : 1);
        target = fgSource;
    }
    if (target && target->isEnabled())
        target->setFocus();
}

// Saves in four steps: entry checks on the record, discarding open grid editors, detail checks
// against the year's books, then SaveProduct in a transaction. Each refusal shows its message and
// focuses the field it names.
void FrmProductAddMaster::CmdSave_Click()
{
    ProductRecord r = recordFromControls();
    db::Error e;
    if (const auto refusal = ValidateProductEntry(m_books.masters, r, &e)) {
        ShowMessage(refusal->text, MsgInformation, refusal->title);
        // Returning the void call ends the handler right after the focus moves.
        return focusField(refusal->field, refusal->row);
    }
    // Open editors are discarded only after the entry checks pass. r was read before this, so
    // their text is not in it.
    Fg->discardEditors();
    fgSource->discardEditors();
    // The tree rebuilds itself once anything may have changed, refused details included.
    blnAddOk = true;
    if (const auto refusal = ValidateProductDetails(m_books.year, r, m_loadedWithControl, lbl(1)->text(), &e)) {
        if (e)
            showError(QStringLiteral("(Product entries) "), e); // the year could not be read: the control stays
        ShowMessage(refusal->text, MsgInformation, refusal->title);
        return focusField(refusal->field, refusal->row);
    }
    const SaveResult saved = SaveInTransaction(m_books.masters, [&] { return SaveProduct(m_books.masters, r, m_shown); },
                                               QStringLiteral("(Saving product) "));
    // A row changed by another user is loaded again and shown instead of saved.
    if (saved.outcome == SaveResult::RowChanged)
        return TxtDisplay(); // the product as it is now
    // Any other failure points at the field it names, with row 0.
    if (!saved.saved())
        return focusField(saved.field, 0);
    // After a successful save the form goes straight to a new product, whether it was adding or
    // editing.
    PrepareNextProduct();
}

// Turns the form into a new-product add. It drops the edited product's id, its as-read copy and
// the loaded control flag. It then clears the fields, applies the company options again and
// allocates a code.
void FrmProductAddMaster::PrepareNextProduct()
{
    blnAdd = true;
    m_prdId = 0;
    m_shown = {};
    m_loadedWithControl = false;
    m_groups.apply(QStringLiteral("add"));
    ClearProductFields();
    ApplyCompanyOptions();
    allocateCode();
    // Only the value column is emptied; the field rows with their names, ids and codes stay.
    for (int row = 1; row < Fg->rows(); ++row)
        Fg->setTextMatrix(row, FgValue, QString());
    fgSource->clear();
    cmbPrd(1)->setFocus();
}
