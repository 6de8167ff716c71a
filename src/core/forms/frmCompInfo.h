#pragma once
// "Company Information": the selected company's details.

#include "core/company.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"

#include <QHash>

class QDateEdit;
class QLineEdit;
class QPushButton;

class frmCompInfo : public ui::Form {
    Q_OBJECT
public:
    explicit frmCompInfo(QWidget* parent = nullptr);

    QLineEdit* box(const QString& name) const { return m_boxes.value(name); }
    QPushButton* cmdsave = nullptr;
    QPushButton* cmdclose = nullptr;
    QDateEdit* DTPicker1 = nullptr;

    void search(); // loads the selected company's row
    void clear();  // empties 19 boxes
    void save();

private:
    db::Connection m_cn;
    int m_companyId = 0;      // the company selected when the window was made
    CompanyDetails m_details; // as read
    QHash<QString, QLineEdit*> m_boxes;
};
