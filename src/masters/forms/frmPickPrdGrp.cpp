/*
 * Shows a modal picker that lists the company's product groups by name, each carrying its id as
 * item data, with nothing selected at first. Ok accepts the dialog. PickSubGroup runs the dialog
 * and returns the id selected when it closes.
 */
#include "masters/forms/frmPickPrdGrp.h"
#include "masters/lookup.h"

#include "platform/ui/combobox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmPickPrdGrp::frmPickPrdGrp(const db::Connection& cn, int companyId, QWidget* parent) : ui::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmPickPrdGrp"));
    setWindowTitle(QStringLiteral("Select Sub Group"));
    CboGroup = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    CboGroup->setObjectName(QStringLiteral("CboGroup"));
    for (const MasterRecord& r : ProductGroups(cn, companyId))
        CboGroup->addItem(r.name, r.id);
    CboGroup->setListIndex(-1);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    setDefaultButton(cmdOk);
    auto* label = new QLabel(QStringLiteral("Sub Group"), this);
    label->setBuddy(CboGroup);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(CboGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(cmdOk, 0, Qt::AlignRight);
    placeTwips(3000, 3000, 5000, 1500);
}

qint64 frmPickPrdGrp::selectedGroup() const
{
    // Gives 0 when no item is selected.
    return CboGroup->listIndex() >= 0 ? CboGroup->itemData(CboGroup->listIndex()) : 0;
}

qint64 PickSubGroup(const db::Connection& cn, int companyId)
{
    frmPickPrdGrp dialog(cn, companyId);
    // The exec result is ignored, so closing without Ok still returns the selection made.
    dialog.exec();
    // Closed any way, the item selected then counts.
    return dialog.selectedGroup();
}
