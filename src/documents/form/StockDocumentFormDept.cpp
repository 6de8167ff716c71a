// The department picker of the stock-document form: a kind that issues to a department shows its
// code and name where other kinds show the party, and its save writes the DeptId where the
// party's ActId goes.

#include "documents/form/StockDocumentForm.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "documents/dc/departments.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

void StockDocumentForm::setupDepartment()
{
    // Which of the two is shown is the states' business (applyState).
    if (!m_kind.header.department)
        return;
    cboDept->setStyle(ui::ComboBox::DropDown);
    txtDept->setMinimumWidth(ui::twips(1155));
    SelectAllText(txtDept);
    ui::onGotFocus(cboDept, [] { ui::sendKey(Qt::Key_F4); }); // the list drops down
    ui::onValidate(txtDept, [this](bool& cancel) { txtDept_Validate(cancel); });
    ui::onValidate(cboDept, [this](bool& cancel) { cboDept_Validate(cancel); });
}

void StockDocumentForm::loadDepartments()
{
    if (!m_kind.header.department)
        return;
    db::Error e;
    const QList<Department> list = DepartmentList(m_books.masters, m_books.newId, m_books.locId, &e);
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    cboDept->clear();
    for (const Department& d : list)
        cboDept->addItem(d.name, d.deptId);
}

qint64 StockDocumentForm::headerPartyId() const
{
    return qint64(text::val(ui::tag(m_kind.header.department ? txtDept : TxtParty)));
}

// An unknown code is said and the focus moves on; the department chosen before stays.
void StockDocumentForm::txtDept_Validate(bool&)
{
    const QString code = txtDept->text();
    if (code.isEmpty())
        return;
    db::Error e;
    const qint64 id = DepartmentByCode(m_books.masters, m_books.newId, code, &e);
    if (id <= 0) {
        ShowMessage(e ? QStringLiteral("(Department) ") + e.description : QStringLiteral("There is no Dept with this code."));
        return;
    }
    ui::setTag(txtDept, QString::number(id));
    cboDept->setEditText(DepartmentOf(m_books.masters, id).name);
}

// No form keeps the departments, so a name not found adds none, whatever the answer.
void StockDocumentForm::cboDept_Validate(bool&)
{
    const QString name = cboDept->currentText();
    if (name.isEmpty()) {
        txtDept->clear();
        ui::setTag(txtDept, QString());
        m_newParty = false;
        return;
    }
    db::Error e;
    const qint64 id = DepartmentByName(m_books.masters, m_books.newId, name, &e);
    if (id > 0) {
        m_newParty = false;
        txtDept->setText(DepartmentOf(m_books.masters, id).code);
        ui::setTag(txtDept, QString::number(id));
        return;
    }
    if (e) {
        ShowMessage(QStringLiteral("(Department) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
        return;
    }
    ShowMessage(QStringLiteral("There is no Dept with this name.\n Do you want to add new one?"), MsgYesNo | MsgQuestion);
    m_newParty = false;
}

void StockDocumentForm::selectDepartment(qint64 deptId)
{
    const Department d = deptId ? DepartmentOf(m_books.masters, deptId) : Department{};
    ui::setTag(txtDept, deptId ? QString::number(deptId) : QString());
    txtDept->setText(d.code);
    const int i = deptId ? cboDept->findItemData(deptId) : -1;
    if (i >= 0)
        cboDept->setCurrentIndex(i);
    else
        cboDept->setEditText(d.name);
}
