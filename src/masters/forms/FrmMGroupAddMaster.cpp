#include "masters/forms/FrmMGroupAddMaster.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "masters/forms/groupdialogs.h"
#include "masters/productgroups.h"


FrmMGroupAddMaster::FrmMGroupAddMaster(bool add, qint64 id, QWidget* parent)
    : ui::FormDialog(parent), m_add(add), m_id(id)
{
    setObjectName(QStringLiteral("FrmMGroupAddMaster"));
    setWindowTitle(QStringLiteral("Add/Edit Main Group Master"));
    groupdialogs::setUp(this, txtName, txtCode, cmdCancel);
    txtName->setMaxLength(100);
    SelectAllText(txtRemarks);
    connect(cmdSave, &QPushButton::clicked, this, &FrmMGroupAddMaster::cmdSave_Click);
    using namespace ui::layout;
    Column{
        Fields{Field(QStringLiteral("&Name"), txtName), Field(QStringLiteral("Code"), txtCode),
               Field(QStringLiteral("&Remarks"), txtRemarks)},
        Row{Stretch{}, cmdSave, cmdCancel},
    }.attachTo(this);

    if (m_add)
        txtCode->setText(AllocateMainGroupCode(cnMaster, gNewId));
}

void FrmMGroupAddMaster::TxtNameChange()
{
    if (const auto g = LoadMainGroup(cnMaster, m_id)) {
        txtName->setText(g->name);
        txtCode->setText(g->code);
        txtRemarks->setText(g->remarks);
    }
}

void FrmMGroupAddMaster::cmdSave_Click()
{
    MainGroup g{m_id, txtName->text(), txtCode->text(), txtRemarks->text()};
    GroupField focus = GroupField::None;
    const bool saved = groupdialogs::saveInTransaction([&] { return SaveMainGroup(cnMaster, gNewId, g, m_add, &focus); });
    if (!saved) {
        groupdialogs::focusField(focus, txtName, txtCode, nullptr);
        return;
    }
    groupdialogs::close(this, true);
}
