#include "masters/forms/frmAddPrdGrp.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "masters/forms/groupdialogs.h"
#include "masters/productgroups.h"
#include "platform/ui/combobox.h"
#include "platform/ui/events.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmAddPrdGrp::frmAddPrdGrp(bool add, qint64 id, qint64 mainId, QWidget* parent)
    : ui::FormDialog(parent), m_add(add), m_id(id)
{
    setObjectName(QStringLiteral("frmAddPrdGrp"));
    setWindowTitle(QStringLiteral("Add/Edit Product Group Master"));
    txtName = groupdialogs::nameBox(this, 0);
    txtCode = groupdialogs::codeBox(this);
    CboGroup = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    CboGroup->setObjectName(QStringLiteral("CboGroup"));
    txtRemarks = new QLineEdit(this);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name"), txtName);
    form->addRow(QStringLiteral("Code"), txtCode);
    form->addRow(QStringLiteral("Main &Group"), CboGroup);
    form->addRow(QStringLiteral("&Remarks"), txtRemarks);
    groupdialogs::addButtons(this, form, cmdSave, cmdCancel);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddPrdGrp::cmdSave_Click);

    // The list shows the group's main group and cannot be changed; it drops down when entered.
    for (const auto& [id, name] : MainGroupsByName(cnMaster, gNewId))
        CboGroup->addItem(name, id);
    connect(CboGroup, &ui::ComboBox::clicked, this, [this] {
        if (CboGroup->listIndex() != m_lockedIndex) {
            const QSignalBlocker block(CboGroup);
            CboGroup->setListIndex(m_lockedIndex);
        }
    });
    ui::onGotFocus(CboGroup, [] { ui::sendKey(Qt::Key_F4); });

    if (m_add) {
        showMainGroup(mainId);
        if (const auto main = LoadMainGroup(cnMaster, mainId))
            txtCode->setText(AllocateSubGroupCode(cnMaster, gNewId, main->code));
    }
}

void frmAddPrdGrp::showMainGroup(qint64 mainId)
{
    m_lockedIndex = CboGroup->findItemData(mainId);
    const QSignalBlocker block(CboGroup);
    CboGroup->setListIndex(m_lockedIndex);
}

void frmAddPrdGrp::TxtDisplay()
{
    if (const auto g = LoadSubGroup(cnMaster, m_id)) {
        showMainGroup(g->mainId);
        txtName->setText(g->name);
        txtCode->setText(g->code);
        txtRemarks->setText(g->remarks);
    }
}

void frmAddPrdGrp::cmdSave_Click()
{
    SubGroup g{m_id, m_lockedIndex >= 0 ? CboGroup->itemData(m_lockedIndex) : 0, txtName->text(), txtCode->text(),
               txtRemarks->text()};
    GroupField focus = GroupField::None;
    const bool saved = groupdialogs::saveInTransaction([&] { return SaveSubGroup(cnMaster, gNewId, g, m_add, &focus); });
    if (!saved) {
        groupdialogs::focusField(focus, txtName, txtCode, CboGroup);
        return;
    }
    groupdialogs::close(this, true);
}
