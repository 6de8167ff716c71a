/*
 * Dialog that adds or edits one main product group. For an add, the constructor lays out name,
 * code and remarks and fills the code from AllocateMainGroupCode. For an edit, the caller calls
 * TxtNameChange, which loads the group into m_group and the boxes. Save copies the boxes into
 * m_group and passes SaveMainGroup to groupdialogs::save. Success closes the dialog; a row another
 * user changed is loaded again.
 */
#include "masters/forms/FrmMGroupAddMaster.h"

#include "core/forms/controlhelpers.h"
#include "masters/forms/groupdialogs.h"
#include "masters/productgroups.h"


FrmMGroupAddMaster::FrmMGroupAddMaster(const Books& books, bool add, qint64 id, QWidget* parent)
    : ui::FormDialog(parent), m_books(books), m_add(add)
{
    setObjectName(QStringLiteral("FrmMGroupAddMaster"));
    // For an add, the passed id is ignored and the group starts with id 0.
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
        txtCode->setText(AllocateMainGroupCode(m_books.masters, m_books.newId));
}

void FrmMGroupAddMaster::TxtNameChange()
{
    // When LoadMainGroup finds no group, m_group and the boxes stay as they were.
    if (const auto g = LoadMainGroup(m_books.masters, m_group.id)) {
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
        m_books.masters,
        [&] { return SaveMainGroup(m_books.masters, m_books.newId, m_group, m_add); },
        QStringLiteral("(Saving main group) "),
        {{QStringLiteral("PrdGrpMnName"), txtName}, {QStringLiteral("PrdGrpMnCode"), txtCode}});
    if (r.saved())
        groupdialogs::close(this, true);
    else if (r.outcome == SaveResult::RowChanged)
        TxtNameChange(); // shown as another user left it
}
