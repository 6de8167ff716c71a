#pragma once
// The department an issue to departments (209) names in the party's place: its code box `txtDept`
// (Tag: the DeptId) and its list `cboDept`, laid out where the party boxes stand. The document
// keeps the DeptId where a party's ActId goes.

#include "core/books.h"
#include "documents/form/linegrid.h"
#include "platform/ui/combobox.h"

#include <QLineEdit>

class DepartmentSection : public DocumentHeaderSection {
public:
    DepartmentSection(QWidget* form, const Books& books);

    QLineEdit* txtDept;
    ui::ComboBox* cboDept;

    // DocumentHeaderSection.
    PartySlot partySlot() const override { return {QStringLiteral("Department"), txtDept, cboDept}; }
    QWidget* widget() override { return nullptr; }
    QStringList tabOrder() const override { return {QStringLiteral("txtDept"), QStringLiteral("cboDept")}; }
    void toDocument(StockDocument& doc) const override;
    void fromDocument(const StockDocument& doc) override;
    void clear() override;
    void setEntering(bool entering, bool isNew) override;

private:
    void loadDepartments();
    void txtDept_Validate();
    void cboDept_Validate();
    void selectDepartment(qint64 deptId);

    Books m_books;
};

// The section for a challan kind whose header names a department (DepartmentHeader); none for another.
std::unique_ptr<DocumentHeaderSection> MakeDepartmentSection(QWidget* form, const Books& books, DocumentLineGrid* lines);
