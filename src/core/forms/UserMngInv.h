#pragma once
// "User Rights": the menu items a user may use, ticked in the section window's menu tree, and the
// user's password; both saved together for the selected company.

#include "core/rightstree.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"

class QAction;

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
namespace ui {
class ComboBox;
class TreeView;
} // namespace ui

class UserMngInv : public ui::Form {
    Q_OBJECT
public:
    explicit UserMngInv(QWidget* parent = nullptr);

    ui::ComboBox* Combo1 = nullptr; // users
    ui::ComboBox* Combo2 = nullptr; // sections
    QPushButton* cmdLoadRights = nullptr;
    ui::TreeView* TreeView1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr; // new password
    QLineEdit* Text2 = nullptr; // its confirmation
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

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
    void setEditing(bool on);

    db::Connection m_cn;
    int m_companyId = 0;      // the company selected when the window was made
    QList<RightsNode> m_tree; // the nodes read by the last Show
};

// The menu items of a window as its actions list them (objectName and text).
QList<RightsItem> RightsItemsOf(const QList<QAction*>& actions);
