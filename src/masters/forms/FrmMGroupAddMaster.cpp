#include "masters/forms/FrmMGroupAddMaster.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "masters/forms/groupdialogs.h"
#include "masters/productgroups.h"


FrmMGroupAddMaster::FrmMGroupAddMaster(bool add, qint64 id, QWidget* parent)
    : ui::FormDialog(parent), m_add(add)
{
    setObjectName(QStringLiteral("FrmMGroupAddMaster"));
    m_group.id = add ? 0 : id;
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
        txtCode->setText(AllocateMainGroupCode(cnMaster, m_newId));
}

void FrmMGroupAddMaster::TxtNameChange()
{
    if (const auto g = LoadMainGroup(cnMaster, m_group.id)) {
        m_group = *g;
        txtName->setText(g->name);
        txtCode->setText(g->code);
        txtRemarks->setText(g->remarks);
    }
}

void FrmMGroupAddMaster::cmdSave_Click()
{
    m_group.name = txtName->text();
    m_group.code = txtCode->text();
    m_group.remarks = txtRemarks->text();
    const SaveResult r = groupdialogs::save(
        [&] { return SaveMainGroup(cnMaster, m_newId, m_group, m_add); },
        QStringLiteral("(Saving main group) "),
        {{QStringLiteral("PrdGrpMnName"), txtName}, {QStringLiteral("PrdGrpMnCode"), txtCode}});
    if (r.saved())
        groupdialogs::close(this, true);
    else if (r.outcome == SaveResult::RowChanged)
        TxtNameChange(); // shown as another user left it
}
