#include "masters/forms/FrmProductAddMaster.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"
#include "platform/ui/gridmodel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kDateMask = QStringLiteral("dd/MMM/yyyy");

// Grid columns.
enum FgCol { FgName = 1, FgValue = 2, FgFieldId = 3, FgCode = 4 };
enum SrcCol { SrcDate = 1, SrcCode = 2, SrcName = 3, SrcSuppl = 4, SrcActId = 5 };

void showError(const QString& tag, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Informative message"));
}

// Number boxes take "." to "9", Enter and Backspace.
void numberKeys(QLineEdit* box)
{
    ui::onKeyPress(box, [](int& k) {
        if (k != 13 && k != 8 && (k < '.' || k > '9'))
            k = 0;
    });
}

void noApostrophe(QWidget* box)
{
    ui::onKeyPress(box, [](int& k) {
        if (k == 39)
            k = 0;
    });
}

void dropOnFocus(ui::ComboBox* combo)
{
    ui::onGotFocus(combo, [] { ui::sendKey(Qt::Key_F4); });
}

} // namespace

FrmProductAddMaster::FrmProductAddMaster(QWidget* parent) : ui::FormDialog(parent)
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
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto box = [&](const char* name, int maxLength) {
        auto* b = new QLineEdit(this);
        named(b, name);
        if (maxLength > 0)
            b->setMaxLength(maxLength);
        return b;
    };
    auto combo = [&](const char* name, ui::ComboBox::Style style) {
        auto* c = new ui::ComboBox(this, style);
        named(c, name);
        return c;
    };
    cboMGroup = combo("cboMGroup", ui::ComboBox::DropDownList);
    CboGroup = combo("CboGroup", ui::ComboBox::DropDownList);
    txtCode = box("txtCode", 20);
    const char* partNames[] = {"cmbPrd1", "cmbPrd2", "cmbPrd3", "cmbPrd4", "cmbPrd5"};
    const char* labelNames[] = {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5"};
    // Design captions, kept when the company has no captions of its own.
    const char* labelCaptions[] = {"Unit", "Type", "Min Level", "Record", "Max Level"};
    for (int i = 0; i < 5; ++i) {
        auto* c = combo(partNames[i], ui::ComboBox::DropDown);
        c->lineEdit()->setMaxLength(40);
        m_cmbPrd << c;
        auto* l = new QLabel(QString::fromLatin1(labelCaptions[i]), this);
        named(l, labelNames[i]);
        l->setBuddy(c);
        m_lbl << l;
    }
    TxtName = box("TxtName", 200);
    TxtName->setReadOnly(true);
    CboType = combo("CboType", ui::ComboBox::DropDownList);
    CboUnit = combo("CboUnit", ui::ComboBox::DropDownList);
    cmbUnit2 = combo("cmbUnit2", ui::ComboBox::DropDownList);
    txtConv = box("txtConv", 0);
    CmbPrdType = combo("CmbPrdType", ui::ComboBox::DropDownList);
    txtDecimalQty = box("txtDecimalQty", 1);
    txtDecimalRate = box("txtDecimalRate", 1);
    TxtMinLvl = box("TxtMinLvl", 20);
    txtMaxLvl = box("txtMaxLvl", 20);
    TxtRecord = box("TxtRecord", 20);
    TxtTrfCls = box("TxtTrfCls", 25);
    TxtChptHd = box("TxtChptHd", 25);
    txtSpec = box("txtSpec", 0);
    ChEnbCtrl = new QCheckBox(QStringLiteral("Enable &Number Control"), this);
    named(ChEnbCtrl, "ChEnbCtrl");
    Fg = new ui::EntryGrid(this);
    named(Fg, "Fg");
    fgSource = new ui::EntryGrid(this);
    named(fgSource, "fgSource");
    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    named(CmdSave, "CmdSave");
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    named(CmdCancel, "CmdCancel");

    auto* head = new QGridLayout;
    auto caption = [&](const QString& text, QWidget* buddy, int row, int col, int span = 1) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        head->addWidget(l, row, col);
        head->addWidget(buddy, row, col + 1, 1, span);
    };
    caption(QStringLiteral("Main Group"), cboMGroup, 0, 0);
    caption(QStringLiteral("Sub Group"), CboGroup, 0, 2);
    caption(QStringLiteral("Code"), txtCode, 0, 4);
    for (int i = 0; i < 5; ++i) {
        head->addWidget(m_lbl[i], 1 + i / 3 * 1, (i % 3) * 2);
        head->addWidget(m_cmbPrd[i], 1 + i / 3 * 1, (i % 3) * 2 + 1);
    }
    caption(QStringLiteral("Name"), TxtName, 3, 0, 5);
    // Rows follow the order Tab takes.
    caption(QStringLiteral("Type"), CboType, 4, 0);
    caption(QStringLiteral("Unit"), CboUnit, 4, 2);
    caption(QStringLiteral("Unit"), cmbUnit2, 4, 4);
    caption(QStringLiteral("Conversion  "), txtConv, 5, 0);
    caption(QStringLiteral("Product Type"), CmbPrdType, 5, 2);
    caption(QStringLiteral("Decimal Places Qty"), txtDecimalQty, 6, 0);
    caption(QStringLiteral("Decimal PlacesRate"), txtDecimalRate, 6, 2);
    head->addWidget(ChEnbCtrl, 6, 4, 1, 2);
    caption(QStringLiteral("Min Level"), TxtMinLvl, 7, 0);
    caption(QStringLiteral("Max Level"), txtMaxLvl, 7, 2);
    caption(QStringLiteral("Reorder Qty"), TxtRecord, 7, 4);
    caption(QStringLiteral("Teriff Heading No"), TxtTrfCls, 8, 0);
    caption(QStringLiteral("Chapter Heading"), TxtChptHd, 8, 2);
    caption(QStringLiteral("Specifications"), txtSpec, 9, 0, 5);

    auto* grids = new QHBoxLayout;
    auto titled = [&](const QString& title, QWidget* grid) {
        auto* v = new QVBoxLayout;
        v->addWidget(new QLabel(title, this));
        v->addWidget(grid);
        grids->addLayout(v);
    };
    titled(QStringLiteral("Extra Fields"), Fg);
    titled(QStringLiteral("Source/Supplier Of Product :"), fgSource);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    ui::setCausesValidation(CmdCancel, false);
    setCancelButton(CmdCancel);
    connect(CmdSave, &QPushButton::clicked, this, &FrmProductAddMaster::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    // The grids' editors float over the cells and are hidden until used.
    cmbVal = new ui::GridComboEditor(Fg, this);
    named(cmbVal, "cmbVal");
    cmbAct = new ui::GridComboEditor(fgSource, this);
    named(cmbAct, "cmbAct");
    txtGrid = box("txtGrid", 0); // its height is the extra-field grid's row height
    ui::setTag(txtGrid, QString::fromLatin1(ui::NoEnter));
    txtGrid->hide();
    fgSource->clear();
}

void FrmProductAddMaster::wireHeader()
{
    for (QLineEdit* b : {txtCode, TxtName, TxtTrfCls, TxtChptHd})
        noApostrophe(b);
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
        ui::onKeyPress(c, [c](int& k) {
            if (k == 39 || (c->currentText().size() >= 40 && k != 13 && k != 8))
                k = 0;
        });
        ui::onValidate(c, [this, part](bool& cancel) { cancel = !validatePart(part); });
    }

    // The group lists join the tab order while one of them has the focus; the name box leaves them out.
    for (ui::ComboBox* c : {cboMGroup, CboGroup})
        ui::onGotFocus(c, [this, c] {
            cboMGroup->setFocusPolicy(Qt::StrongFocus);
            CboGroup->setFocusPolicy(Qt::StrongFocus);
            ui::sendKey(Qt::Key_F4);
            Q_UNUSED(c);
        });
    ui::onGotFocus(TxtName, [this] {
        cboMGroup->setFocusPolicy(Qt::ClickFocus);
        CboGroup->setFocusPolicy(Qt::ClickFocus);
    });
    ui::onValidate(cboMGroup, [this](bool& cancel) {
        if (!blnAdd || cboMGroup->listIndex() < 0)
            return;
        if (cboMGroup->text() != m_mainShown) {
            m_mainShown = cboMGroup->text();
            m_mainId = cboMGroup->itemData(cboMGroup->listIndex());
            fillSubGroups(m_mainId);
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
            m_groupCode = GetGroupCode();
        }
        allocateCode();
    });
    ui::onValidate(CboGroup, [this](bool&) {
        if (CboGroup->listIndex() < 0)
            return;
        m_groupId = CboGroup->itemData(CboGroup->listIndex());
        if (blnAdd && CboGroup->text() != m_groupShown) {
            m_groupShown = CboGroup->text();
            m_groupCode = GetGroupCode();
            allocateCode();
        }
    });

    ui::onValidate(txtMaxLvl, [this](bool& cancel) {
        if (text::val(TxtMinLvl->text()) > text::val(txtMaxLvl->text())) {
            ShowMessage(QStringLiteral("Maximum level can not be less than minimum level."), MsgInformation,
                        QStringLiteral("Validation Message"));
            cancel = true;
        }
    });
    ui::onValidate(CmbPrdType, [this](bool& cancel) {
        db::Error e;
        const QVariant id = cnDocDef.scalar(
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

QString FrmProductAddMaster::GetGroupCode() const
{
    return cnMaster.scalar(QStringLiteral("SELECT PrdGrpCode FROM PrdGrpMst WHERE PrdGrpId = ?"), {m_groupId}).toString();
}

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
        const auto found = FindNamePart(cnMaster, part, gNewId, c->currentText(), &e);
        if (e) {
            showError(QStringLiteral("(Name part) "), e);
            return false;
        }
        if (found) {
            c->setEditText(found->name);
            ui::setTag(c, QString::number(found->id));
        } else if (ShowMessage(caption + QStringLiteral(" not found in the master.\nDo you want to add new one?"),
                               MsgYesNo | MsgQuestion) == MsgYes) {
            const QString stored = c->currentText().left(40);
            qint64 id = 0;
            {
                db::Transaction t(cnMaster);
                id = t.active() ? AddNamePart(cnMaster, part, gNewId, stored, &e) : 0;
                if (!t.active())
                    e = t.error();
                if (id != 0 && !t.commit()) {
                    e = t.error();
                    id = 0;
                }
            }
            if (id == 0) {
                showError(QStringLiteral("(Name part) "), e);
                return false;
            }
            ui::setTag(c, QString::number(id));
            c->setEditText(stored);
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
    QStringList parts;
    for (int part = 1; part <= 5; ++part)
        parts << cmbPrd(part)->currentText();
    TxtName->setText(ComposeProductName(parts));
}

void FrmProductAddMaster::wireExtraGrid()
{
    Fg->setColumns(QStringLiteral("Sr."),
                   {
                       {.caption = QStringLiteral("Extra Field"), .width = ui::twips(2400), .locked = true},
                       {.caption = QStringLiteral("value"), .width = ui::twips(2300), .editor = ui::ColumnEditor::Combo,
                        .rowKeys = [this](int row) {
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
        const QStringList values = ExtraFieldValues(cnMaster, qint64(text::val(Fg->textMatrix(row, FgFieldId))), &e);
        if (e) {
            showError(QStringLiteral("(Extra field values) "), e);
            return false;
        }
        cmbVal->clear();
        for (const QString& v : values)
            cmbVal->addItem(v);
        return true;
    });
}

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
        const bool known = ExtraFieldValueKnown(cnMaster, fieldId, c.text, &e);
        if (e) {
            showError(QStringLiteral("(Extra field values) "), e);
            return false;
        }
        if (!known && ShowMessage(QStringLiteral("Value for field not found.\nDo you want add new one?"),
                                  MsgYesNo | MsgQuestion) == MsgYes) {
            // Kept whether or not the product is saved.
            db::Transaction t(cnMaster);
            if (!t.active() || AddExtraFieldValue(cnMaster, fieldId, c.text, &e) == 0 || !t.commit()) {
                showError(QStringLiteral("(Extra field values) "), e ? e : t.error());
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

void FrmProductAddMaster::refreshDerivedField()
{
    QList<ProductFieldValue> fields = recordFromControls().fields;
    const int row = CalcDerivedField(fields, m_productTypeId);
    if (row >= 0)
        Fg->setTextMatrix(row + 1, FgValue, fields[row].value);
}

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
    if (auto* picker = findChild<ui::GridDateEditor*>()) {
        picker->setObjectName(QStringLiteral("DTPDate"));
        DTPDate = picker;
    }
    txtSGrid = fgSource->textEditor();
    txtSGrid->setObjectName(QStringLiteral("txtSGrid"));
    fgSource->setEditableHook([this](int row, int col) {
        if (col >= SrcCode && fgSource->textMatrix(row, SrcDate).isEmpty()) {
            ShowMessage(QStringLiteral("Please enter the date."), MsgInformation, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
    fgSource->setRowCheck([this](int row) {
        if (!fgSource->textMatrix(row, SrcDate).isEmpty() && text::val(fgSource->textMatrix(row, SrcActId)) == 0) {
            ShowMessage(QStringLiteral("Enter Account Name."), MsgInformation, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
}

void FrmProductAddMaster::setSourceAccount(int row, const SourceAccount& a)
{
    fgSource->setTextMatrix(row, SrcName, a.name);
    fgSource->setTextMatrix(row, SrcCode, a.code);
    fgSource->setTextMatrix(row, SrcActId, a.actId ? QString::number(a.actId) : QString());
}

bool FrmProductAddMaster::commitSourceCode(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        c.cellText = fgSource->textMatrix(c.row, SrcCode); // nothing typed: the code stays, the cursor moves on
        return true;
    }
    const SourceAccount a = FindSourceAccountByCode(cnMaster, gNewId, c.text);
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
    showError(QStringLiteral("(Account) "), cnMaster.lastError());
    return false;
}

bool FrmProductAddMaster::commitSourceAccount(ui::GridCommit& c)
{
    if (c.text.isEmpty()) {
        setSourceAccount(c.row, {});
        return true;
    }
    const SourceAccount a = FindSourceAccountByName(cnMaster, gNewId, c.text);
    if (a.result == SourceAccountLookup::Failed) {
        showError(QStringLiteral("(Account) "), cnMaster.lastError());
        return false;
    }
    if (a.result != SourceAccountLookup::Found) {
        ShowMessage(QStringLiteral("Account Name not found."), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    setSourceAccount(c.row, a);
    c.cellText = a.name;
    return true;
}

void FrmProductAddMaster::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        load();
    ui::FormDialog::showEvent(event);
    if (blnAdd)
        QTimer::singleShot(0, this, [this] { cmbPrd(1)->setFocus(); });
}

void FrmProductAddMaster::load()
{
    m_loaded = true;
    placeTwips(500, 500, 11370, 7830);
    txtCode->setReadOnly(true);
    LoadLists();
    ApplyCompanyOptions();
    blnAddOk = false;
    if (!blnAdd) {
        cboMGroup->setEnabled(false);
        CboGroup->setEnabled(false);
        return;
    }
    ClearProductFields();
    cboMGroup->setEnabled(true);
    CboGroup->setEnabled(true);
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
    CboType->setText(QStringLiteral("Finished"));
    allocateCode();
    fillExtraGrid(0);
}

void FrmProductAddMaster::LoadLists()
{
    db::Error e;
    CboType->clear();
    for (int k = 1; k <= 4; ++k)
        CboType->addItem(ProductKindCaption(k), k);
    CboType->setText(QStringLiteral("Finished"));
    cboMGroup->clear();
    for (const db::Row& r : cnMaster.all(QStringLiteral("SELECT * FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"),
                                         {gNewId}, &e))
        cboMGroup->addItem(r.text(QStringLiteral("PrdGrpMnName")), r.toInt(QStringLiteral("PrdGrpMnId")));

    // The tree's node: a sub group, or a product whose sub group is meant.
    const QString key = !strNodeKey.isEmpty() || !parentWidget() ? strNodeKey
                                                                 : parentWidget()->property("selectedKey").toString();
    const QChar kind = key.size() > 1 ? key.at(1) : QChar();
    const qint64 nodeId = key.mid(2, key.size() - 3).toLongLong();
    m_groupId = 0;
    if (kind == u'S')
        m_groupId = nodeId;
    else if (kind == u'P')
        m_groupId = cnMaster.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {nodeId}).toLongLong();
    showGroup();

    CboUnit->clear();
    cmbUnit2->clear();
    for (const db::Row& r : cnMaster.all(QStringLiteral("SELECT * FROM UnitMst ORDER BY UnitId"), {}, &e)) {
        CboUnit->addItem(r.text(QStringLiteral("UnitName")), r.toInt(QStringLiteral("UnitId")));
        cmbUnit2->addItem(r.text(QStringLiteral("UnitName")), r.toInt(QStringLiteral("UnitId")));
    }
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
    cmbUnit2->setListIndex(cmbUnit2->count() > 0 ? 0 : -1);
    cmbAct->clear();
    for (const QString& name : SourceAccountNames(cnMaster, gNewId, &e))
        cmbAct->addItem(name);
    if (const auto cap = cnMaster.one(QStringLiteral("SELECT * FROM PrdCaption WHERE NewId = ? ORDER BY rowid"), {gNewId}, &e))
        for (int part = 1; part <= 5; ++part)
            lbl(part)->setText(cap->text(QStringLiteral("Cap%1").arg(part)));
    for (int part = 1; part <= 5; ++part) {
        cmbPrd(part)->clear();
        for (const QString& t : NamePartTexts(cnMaster, part, gNewId, &e))
            cmbPrd(part)->addItem(t);
    }
    CmbPrdType->clear();
    for (const db::Row& r : cnDocDef.all(QStringLiteral("SELECT * FROM PrdType ORDER BY PrdType"), {}, &e))
        CmbPrdType->addItem(r.text(QStringLiteral("PrdTypeName")), r.toInt(QStringLiteral("PrdTypeId")));
    if (e)
        showError(QStringLiteral("(Loading lists) "), e);
}

void FrmProductAddMaster::showGroup()
{
    if (const auto g = cnMaster.one(QStringLiteral("SELECT PrdGrpMnId, PrdGrpCode FROM PrdGrpMst WHERE PrdGrpId = ?"),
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
    CboGroup->clear();
    for (const db::Row& r : cnMaster.all(QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpMnId = ? AND NewID = ? "
                                                        "ORDER BY PrdGrpName"),
                                         {mainId, gNewId}))
        CboGroup->addItem(r.text(QStringLiteral("PrdGrpName")), r.toInt(QStringLiteral("PrdGrpId")));
}

void FrmProductAddMaster::ApplyCompanyOptions()
{
    const QString options =
        cnSys.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {gNewId}).toString();
    if (options.mid(0, 1) == u"1")
        txtCode->setReadOnly(true);
    else if (options.mid(0, 1) == u"0")
        txtCode->setReadOnly(false);
    ChEnbCtrl->setChecked(options.mid(1, 1) == u"1");
    CboType->setText(QStringLiteral("Finished"));
    CboUnit->setListIndex(CboUnit->count() > 0 ? 0 : -1);
}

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

void FrmProductAddMaster::fillExtraGrid(qint64 prdId)
{
    db::Error e;
    const QList<ProductFieldValue> fields = LoadProductFields(cnMaster, gNewId, prdId, &e);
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

void FrmProductAddMaster::allocateCode()
{
    db::Error e;
    m_codeAllocated = AllocateProductCode(cnMaster, gNewId, m_groupCode, &e);
    if (e)
        showError(QStringLiteral("(Product code) "), e);
    txtCode->setText(m_codeAllocated);
}

void FrmProductAddMaster::TxtDisplay()
{
    const bool wasAdd = blnAdd;
    if (!m_loaded) {
        blnAdd = false;
        load();
        blnAdd = wasAdd;
    }
    cboMGroup->setFocusPolicy(Qt::ClickFocus);
    CboGroup->setFocusPolicy(Qt::ClickFocus);
    m_prdId = intId;
    db::Error e;
    const auto r = LoadProduct(cnMaster, m_prdId, &e);
    if (e)
        showError(QStringLiteral("(Loading product) "), e);
    if (!r)
        return;
    m_shown = ReadProductAsShown(cnMaster, m_prdId, &e);
    m_groupId = r->groupId;
    showGroup();
    CboUnit->setListIndex(CboUnit->findItemData(r->unitId));
    cmbUnit2->setListIndex(r->unit2Id > 0 ? cmbUnit2->findItemData(r->unit2Id) : -1);
    txtConv->setText(QString::number(r->unitConv));
    TxtName->setText(r->name);
    txtSpec->setText(r->spec);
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
    if (!ProductKindCaption(r->kind).isEmpty())
        CboType->setText(ProductKindCaption(r->kind));
    ChEnbCtrl->setChecked(r->numberControl);
    m_loadedWithControl = r->numberControl;
    for (int part = 1; part <= 5; ++part) {
        ui::setTag(cmbPrd(part), QString::number(r->partIds[part - 1]));
        cmbPrd(part)->setEditText(r->partTexts[part - 1]);
    }
    fillExtraGrid(m_prdId);
    fgSource->clear();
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

ProductRecord FrmProductAddMaster::recordFromControls() const
{
    ProductRecord r;
    r.prdId = blnAdd ? 0 : m_prdId;
    r.newId = gNewId;
    r.name = TxtName->text();
    r.spec = txtSpec->text();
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

void FrmProductAddMaster::CmdSave_Click()
{
    ProductRecord r = recordFromControls();
    db::Error e;
    if (const auto refusal = ValidateProductEntry(cnMaster, r, &e)) {
        ShowMessage(refusal->text, MsgInformation, refusal->title);
        return focusField(refusal->field, refusal->row);
    }
    Fg->discardEditors();
    fgSource->discardEditors();
    // The tree rebuilds itself once anything may have changed, refused details included.
    blnAddOk = true;
    if (const auto refusal = ValidateProductDetails(cnYear, r, m_loadedWithControl, lbl(1)->text(), &e)) {
        ShowMessage(refusal->text, MsgInformation, refusal->title);
        return focusField(refusal->field, refusal->row);
    }
    const SaveResult saved = SaveInTransaction(cnMaster, [&] { return SaveProduct(cnMaster, r, m_shown); },
                                               QStringLiteral("(Saving product) "));
    if (saved.outcome == SaveResult::RowChanged)
        return TxtDisplay(); // the product as it is now
    if (!saved.saved())
        return focusField(saved.field, 0);
    PrepareNextProduct();
}

void FrmProductAddMaster::PrepareNextProduct()
{
    blnAdd = true;
    m_prdId = 0;
    m_shown = {};
    m_loadedWithControl = false;
    cboMGroup->setEnabled(true);
    CboGroup->setEnabled(true);
    ClearProductFields();
    ApplyCompanyOptions();
    allocateCode();
    for (int row = 1; row < Fg->rows(); ++row)
        Fg->setTextMatrix(row, FgValue, QString());
    fgSource->clear();
    cmbPrd(1)->setFocus();
}
