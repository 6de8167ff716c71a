#include "documents/dc/forms/departmentsection.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "documents/dc/departments.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

DepartmentSection::DepartmentSection(QWidget* form, const Books& books)
    : txtDept(ui::make<QLineEdit>(form, "txtDept")), cboDept(ui::make<ui::ComboBox>(form, "cboDept")), m_books(books)
{
    cboDept->setStyle(ui::ComboBox::DropDown);
    txtDept->setMinimumWidth(ui::twips(1155));
    SelectAllText(txtDept);
    ui::onGotFocus(cboDept, [] { ui::sendKey(Qt::Key_F4); }); // the list drops down
    ui::onValidate(txtDept, [this](bool&) { txtDept_Validate(); });
    ui::onValidate(cboDept, [this](bool&) { cboDept_Validate(); });
    loadDepartments();
}

void DepartmentSection::loadDepartments()
{
    db::Error e;
    const QList<Department> list = DepartmentList(m_books.masters, m_books.newId, m_books.locId, &e);
    // A failed query is reported, but the list is still cleared and refilled from the empty
    // result, so the list ends up empty.
    if (e)
        ShowMessage(QStringLiteral("(Stock document) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    cboDept->clear();
    for (const Department& d : list)
        cboDept->addItem(d.name, d.deptId);
}

// An unknown code is said and the focus moves on; the department chosen before stays.
void DepartmentSection::txtDept_Validate()
{
    const QString code = txtDept->text();
    if (code.isEmpty())
        return;
    db::Error e;
    const qint64 id = DepartmentByCode(m_books.masters, m_books.newId, code, &e);
    // Both a failed query and an unknown code land here, and the query's error text is shown in
    // preference to the "no Dept" message.
    if (id <= 0) {
        ShowMessage(e ? QStringLiteral("(Department) ") + e.description : QStringLiteral("There is no Dept with this code."));
        return;
    }
    ui::setTag(txtDept, QString::number(id));
    // Only the list's edit text is set here; its current index is left as it was.
    cboDept->setEditText(DepartmentOf(m_books.masters, id).name);
}

// No form keeps the departments, so a name not found adds none, whatever the answer.
void DepartmentSection::cboDept_Validate()
{
    const QString name = cboDept->currentText();
    // Emptying the list's text clears the code box and the tag, so the document no longer holds a
    // department.
    if (name.isEmpty()) {
        txtDept->clear();
        ui::setTag(txtDept, QString());
        return;
    }
    db::Error e;
    const qint64 id = DepartmentByName(m_books.masters, m_books.newId, name, &e);
    if (id > 0) {
        txtDept->setText(DepartmentOf(m_books.masters, id).code);
        ui::setTag(txtDept, QString::number(id));
        return;
    }
    if (e) {
        ShowMessage(QStringLiteral("(Department) ") + e.description, MsgInformation, QStringLiteral("Informative message"));
        return;
    }
    ShowMessage(QStringLiteral("There is no Dept with this name.\n Do you want to add new one?"), MsgYesNo | MsgQuestion);
}

void DepartmentSection::selectDepartment(qint64 deptId)
{
    // An id of 0 skips the query, and both boxes are cleared.
    const Department d = deptId ? DepartmentOf(m_books.masters, deptId) : Department{};
    ui::setTag(txtDept, deptId ? QString::number(deptId) : QString());
    txtDept->setText(d.code);
    // A department missing from the loaded list, for example one added after the window opened,
    // still shows its name as edit text.
    const int i = deptId ? cboDept->findItemData(deptId) : -1;
    if (i >= 0)
        cboDept->setCurrentIndex(i);
    else
        cboDept->setEditText(d.name);
}

// Only the tag is read, so a department reaches the document only after validation or
// selectDepartment has set it; typed text alone is not stored.
void DepartmentSection::toDocument(StockDocument& doc) const { doc.partyId = qint64(text::val(ui::tag(txtDept))); }

void DepartmentSection::fromDocument(const StockDocument& doc) { selectDepartment(doc.partyId); }

void DepartmentSection::clear() { ui::setTag(txtDept, QString()); }

// Typed where a document is typed, as the party boxes are; a drawn document's department may change.
void DepartmentSection::setEntering(bool entering, bool)
{
    txtDept->setEnabled(entering);
    cboDept->setEnabled(entering);
}

// This always makes a section and ignores the grid. Whether a kind gets one at all is decided by
// frmDCSale.
std::unique_ptr<DocumentHeaderSection> MakeDepartmentSection(QWidget* form, const Books& books, DocumentLineGrid*)
{
    return std::make_unique<DepartmentSection>(form, books);
}
