#pragma once
// "User Rights": the menu items a user may use, ticked in the section window's menu tree, and the
// user's password; both saved together for the selected company.

#include "core/rightstree.h"
#include "core/books.h"
#include "platform/db/connection.h"
#include "platform/ui/combobox.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"
#include "platform/ui/treeview.h"

#include <QLineEdit>
#include <QPushButton>

class QAction;

class UserMngInv : public ui::Form {
    Q_OBJECT
public:
    explicit UserMngInv(const Books& books, QWidget* parent = nullptr);

    ui::ComboBox* Combo1 = ui::make<ui::ComboBox>(this, "Combo1"); // users
    ui::ComboBox* Combo2 = ui::make<ui::ComboBox>(this, "Combo2"); // sections
    QPushButton* cmdLoadRights = ui::make<QPushButton>(this, "cmdLoadRights", "&Show");
    ui::TreeView* TreeView1 = ui::make<ui::TreeView>(this, "TreeView1");
    QLineEdit* Text1 = ui::make<QLineEdit>(this, "Text1"); // new password
    QLineEdit* Text2 = ui::make<QLineEdit>(this, "Text2"); // its confirmation
    QPushButton* cmdSave = ui::make<QPushButton>(this, "cmdSave", "Sa&ve");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    QPushButton* cmdExit = ui::make<QPushButton>(this, "cmdExit", "E&xit");
    QLabel* Label3 = ui::make<QLabel>(this, "Label3", "&New Password");
    QLabel* Label4 = ui::make<QLabel>(this, "Label4", "Confi&rm New Password");

    // The chosen user's id; 0 when none is chosen.
    qint64 chosenUser() const;

    void cmdLoadRights_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The menu nodes of the chosen section's window, then its ...X controls.
    void ReadMenus();
    void ReadOtherControls();
    void ClearTree();
    // Stored passwords are hashes: the boxes start empty and a typed one replaces the old.
    void DisPlayPassword();

private:
    QWidget* sectionWindow() const;
    QString section() const;
    void addNodes(const QList<RightsNode>& nodes);
    void nodeChecked(QTreeWidgetItem* node);

    // Choosing a user and section; the rights shown for editing; a save refused for an unconfirmed
    // password; saved.
    ui::StateTable m_states{this, {
        {"choosing", {.enabled = {"cmdLoadRights", "Combo1", "Combo2"}}},
        {"editing", {.enabled = {"cmdSave", "TreeView1", "Text1", "Text2", "Label3", "Label4", "cmdCancel"}}},
        {"unconfirmed", {.enabled = {"TreeView1", "Text1", "Text2", "cmdCancel"}}},
        {"saved", {.enabled = {"cmdLoadRights", "cmdCancel"}}},
    }};
    db::Connection m_cn;
    int m_companyId = 0;      // the company selected when the window was made
    QList<RightsNode> m_tree; // the nodes read by the last Show
};

// The menu items of a window as its actions list them (objectName and text).
QList<RightsItem> RightsItemsOf(const QList<QAction*>& actions);
