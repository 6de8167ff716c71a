#pragma once
// "Select Company": the tree of companies and their financial years.

#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QPushButton;
namespace ui {
class TreeView;
}

class frmSelAccInv : public ui::Form {
    Q_OBJECT
public:
    explicit frmSelAccInv(QWidget* parent = nullptr);

    ui::TreeView* TvwNewOld = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The key of the node last clicked or collapsed; "" when the window opened.
    QString keptKey() const { return m_key; }
    void SessionOpen();

private:
    void fillTree();
    db::Connection m_cn;
    QString m_key;
};
