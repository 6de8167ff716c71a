#pragma once
// "Select Company": the tree of companies and their financial years.

#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/treeview.h"

#include <QPushButton>

class frmSelAccInv : public ui::Form {
    Q_OBJECT
public:
    explicit frmSelAccInv(QWidget* parent = nullptr);

    ui::TreeView* TvwNewOld = ui::make<ui::TreeView>(this, "TvwNewOld");
    QPushButton* cmdOk = ui::make<QPushButton>(this, "cmdOk", "OK");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cancel");

    // The key of the node last clicked or collapsed; "" when the window opened.
    QString keptKey() const { return m_key; }
    void SessionOpen();

private:
    void fillTree();
    db::Connection m_cn;
    QString m_key;
};
