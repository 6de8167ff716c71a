#pragma once
// "Product Master": the company's main groups, sub groups and products as a tree, from which each
// level is added, edited and deleted, a product's rates and taxes are opened, a product is found
// and the product list is printed.
//
// The windows it opens read `blnAdd` and `intId` and write `blnAddOk` as Qt properties: on the
// window itself (set before it is shown; blnAddOk read when it closes), or on this form, its
// parent. A window closed without writing blnAddOk leaves the previous value.

#include "masters/productgroups.h"
#include "platform/ui/form.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
namespace ui {
class TreeView;
}

class FrmProductMaster : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(bool blnAdd MEMBER blnAdd)
    Q_PROPERTY(bool blnAddOk MEMBER blnAddOk)
    Q_PROPERTY(qint64 intId MEMBER intId)
    Q_PROPERTY(QString selectedKey READ selectedKey)

public:
    explicit FrmProductMaster(QWidget* parent = nullptr);

    bool blnAdd = false;
    bool blnAddOk = false;
    qint64 intId = 0;

    ui::TreeView* TView1 = nullptr;
    QLabel* lblMnGr = nullptr;
    QLabel* lblSubGr = nullptr;
    QLabel* lblPrd = nullptr;
    QPushButton* CmdMAdd = nullptr;
    QPushButton* CmdMEdit = nullptr;
    QPushButton* CmdMDelete = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDelete = nullptr;
    QPushButton* CmdPAdd = nullptr;
    QPushButton* CmdpEdit = nullptr;
    QPushButton* CmdpDelete = nullptr;
    QPushButton* CmdRate = nullptr;
    QPushButton* CmdTax = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* CmdClose = nullptr;

    // Empties and refills the tree from the database.
    void PopTView();

    // The key of the selected node ("" when none): the product entry form finds a new product's
    // sub group from it.
    QString selectedKey() const;
    QString selectionMark() const { return m_mark; }

private:
    enum class Kind { Root, Main, Sub, Product };
    void rebuild();
    void NodeClick();
    void setButtonsFor(Kind kind);
    QTreeWidgetItem* selected() const;
    bool rootSelected() const;
    QString nodeKind(const QTreeWidgetItem* node) const;
    qint64 nodeId(const QTreeWidgetItem* node) const;
    void selectNode(QTreeWidgetItem* node, bool expandParents);
    // Shows a window of another form modally with blnAdd and intId handed over; blnAddOk is taken
    // from it when it wrote one.
    void showModal(QWidget* w);
    QWidget* openForm(const QString& name);
    // A form of another subsystem, made by its registered name, shown modally with blnAdd and
    // intId (and its TxtDisplay called first when `display`); it goes when it closes.
    void showFormByName(const QString& name, bool display);
    void focusTree();
    // The refusals of a group delete; true when the group may go.
    bool groupMayGo(DeleteCheck check, const QString& inUse);
    // Runs a delete in one transaction on the masters file, reports a failure, rebuilds the tree
    // and selects the deleted node's parent (when given) with the buttons of its kind.
    void runDelete(const std::function<bool(db::Error*)>& remove, const QString& tag, const QString& parentKey = {},
                   Kind parentKind = Kind::Root);

    void CmdMAdd_Click();
    void CmdMEdit_Click();
    void CmdMDelete_Click();
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdDelete_Click();
    void CmdPAdd_Click();
    void CmdpEdit_Click();
    void CmdpDelete_Click();
    void CmdRateTax_Click(const QString& form);
    void cmdSearch_Click();
    void CmdPrint_Click();
    void CmdClose_Click();

    QString m_mark;      // the selection mark: a kind letter, or the id of the node acted on
    bool m_quiet = false; // selecting by code raises no node click
};
