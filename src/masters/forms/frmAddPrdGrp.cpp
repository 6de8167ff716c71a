/*
 * Runs the dialog that adds or edits a product sub group. The constructor lays out the fields,
 * fills the main group list and locks it, and in add mode selects the given main group and
 * proposes the next free code. For an edit the caller runs TxtDisplay to load the group. Save
 * moves the controls into m_group and saves through groupdialogs::save, which is given each column
 * with the control that holds it. It closes with true on success, or shows the group again when
 * another user changed the row.
 */
#include "masters/forms/frmAddPrdGrp.h"

#include "core/forms/controlhelpers.h"
#include "masters/forms/groupdialogs.h"
#include "masters/productgroups.h"
#include "platform/ui/combobox.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"
#include "platform/ui/states.h"


frmAddPrdGrp::frmAddPrdGrp(const Books& books, bool add, qint64 id, qint64 mainId, QWidget* parent)
    : ui::FormDialog(parent), m_books(books), m_add(add)
{
    setObjectName(QStringLiteral("frmAddPrdGrp"));
    // Only an edit keeps the passed id; an add starts from 0.
    m_group.id = add ? 0 : id;
    setWindowTitle(QStringLiteral("Add/Edit Product Group Master"));
    groupdialogs::setUp(this, txtName, txtCode, cmdCancel);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddPrdGrp::cmdSave_Click);
    using namespace ui::layout;
    Column{
        Fields{Field(QStringLiteral("&Name"), txtName), Field(QStringLiteral("Code"), txtCode),
               Field(QStringLiteral("Main &Group"), CboGroup), Field(QStringLiteral("&Remarks"), txtRemarks)},
        Row{Stretch{}, cmdSave, cmdCancel},
    }.attachTo(this);

    // The list shows the group's main group and cannot be changed; it drops down when entered.
    CboGroup->setStyle(ui::ComboBox::DropDownList);
    QList<ui::ListItem> mains;
    for (const auto& [id, name] : MainGroupsByName(m_books.masters, m_books.newId))
        mains.append({name, id});
    ui::fillItems(CboGroup, mains);
    ui::setLocked(CboGroup, true);
    ui::onGotFocus(CboGroup, [] { ui::sendKey(Qt::Key_F4); });

    if (m_add) {
        showMainGroup(mainId);
        // A code is proposed only when the main group is found; otherwise the code box stays
        // empty.
        if (const auto main = LoadMainGroup(m_books.masters, mainId))
            txtCode->setText(AllocateSubGroupCode(m_books.masters, m_books.newId, main->code));
    }
}

void frmAddPrdGrp::showMainGroup(qint64 mainId)
{
    CboGroup->setListIndex(CboGroup->findItemData(mainId));
}

void frmAddPrdGrp::TxtDisplay()
{
    // If the sub group is not found, the controls and m_group are left as they were.
    if (const auto g = LoadSubGroup(m_books.masters, m_group.id)) {
        m_group = *g;
        showMainGroup(g->mainId);
        txtName->setText(g->name);
        txtCode->setText(g->code);
        txtRemarks->setText(g->remarks);
    }
}

void frmAddPrdGrp::cmdSave_Click()
{
    // With no main group selected, mainId becomes 0.
    m_group.mainId = CboGroup->listIndex() >= 0 ? CboGroup->itemData(CboGroup->listIndex()) : 0;
    m_group.name = txtName->text();
    m_group.code = txtCode->text();
    m_group.remarks = txtRemarks->text();
    const SaveResult r = groupdialogs::save(
        m_books.masters,
        [&] { return SaveSubGroup(m_books.masters, m_books.newId, m_group, m_add); },
        QStringLiteral("(Saving sub group) "),
        {{QStringLiteral("PrdGrpName"), txtName}, {QStringLiteral("PrdGrpCode"), txtCode},
         {QStringLiteral("PrdGrpMnId"), CboGroup}});
    if (r.saved())
        groupdialogs::close(this, true);
    else if (r.outcome == SaveResult::RowChanged)
        TxtDisplay(); // shown as another user left it
}
