#pragma once
// "Product Master": the company's main groups, sub groups and products as a tree, from which each
// level is added, edited and deleted, a product's rates and taxes are opened, a product is found
// and the product list is printed.
//
// The windows it opens read `blnAdd` and `intId` and write `blnAddOk` as Qt properties: on the
// window itself (set before it is shown; blnAddOk read when it closes), or on this form, its
// parent. A window closed without writing blnAddOk leaves the previous value.

#include "masters/productgroups.h"
#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"
#include "platform/ui/treeview.h"

#include <QPushButton>

#include <functional>

class QTreeWidgetItem;

class FrmProductMaster : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(bool blnAdd MEMBER blnAdd)
    Q_PROPERTY(bool blnAddOk MEMBER blnAddOk)
    Q_PROPERTY(qint64 intId MEMBER intId)
    Q_PROPERTY(QString selectedKey READ selectedKey)

public:
    explicit FrmProductMaster(const Books& books, QWidget* parent = nullptr);

    bool blnAdd = false;
    bool blnAddOk = false;
    qint64 intId = 0;

    ui::TreeView* TView1 = ui::make<ui::TreeView>(this, QStringLiteral("TView1"));
    QLabel* lblMnGr = ui::make<QLabel>(this, QStringLiteral("lblMnGr"));
    QLabel* lblSubGr = ui::make<QLabel>(this, QStringLiteral("lblSubGr"));
    QLabel* lblPrd = ui::make<QLabel>(this, QStringLiteral("lblPrd"));
    QPushButton* CmdMAdd = ui::make<QPushButton>(this, QStringLiteral("CmdMAdd"), QStringLiteral("Add &Main"));
    QPushButton* CmdMEdit = ui::make<QPushButton>(this, QStringLiteral("CmdMEdit"), QStringLiteral("Edit Mai&n"));
    QPushButton* CmdMDelete = ui::make<QPushButton>(this, QStringLiteral("CmdMDelete"), QStringLiteral("Delete Ma&in"));
    QPushButton* CmdAdd = ui::make<QPushButton>(this, QStringLiteral("CmdAdd"), QStringLiteral("Add &Sub"));
    QPushButton* CmdEdit = ui::make<QPushButton>(this, QStringLiteral("CmdEdit"), QStringLiteral("Edit S&ub"));
    QPushButton* CmdDelete = ui::make<QPushButton>(this, QStringLiteral("CmdDelete"), QStringLiteral("Delete Su&b"));
    QPushButton* CmdPAdd = ui::make<QPushButton>(this, QStringLiteral("CmdPAdd"), QStringLiteral("&Add Product"));
    QPushButton* CmdpEdit = ui::make<QPushButton>(this, QStringLiteral("CmdpEdit"), QStringLiteral("&Edit Product"));
    QPushButton* CmdpDelete = ui::make<QPushButton>(this, QStringLiteral("CmdpDelete"), QStringLiteral("&Delete Product"));
    QPushButton* CmdRate = ui::make<QPushButton>(this, QStringLiteral("CmdRate"), QStringLiteral("Pr&oduct Rate"));
    QPushButton* CmdTax = ui::make<QPushButton>(this, QStringLiteral("CmdTax"), QStringLiteral("Product &Tax"));
    QPushButton* cmdSearch = ui::make<QPushButton>(this, QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch Product"));
    QPushButton* CmdPrint = ui::make<QPushButton>(this, QStringLiteral("CmdPrint"), QStringLiteral("&Print"));
    QPushButton* CmdClose = ui::make<QPushButton>(this, QStringLiteral("CmdClose"), QStringLiteral("&Close"));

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
    void runDelete(const std::function<SaveResult()>& remove, const QString& tag, const QString& parentKey = {},
                   Kind parentKind = Kind::Root);
    // The tree after a delete: rebuilt, the parent selected.
    void showAfterDelete(const QString& parentKey, Kind parentKind);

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

    // The buttons a click on each kind of node enables; Print, Search and Close never change.
    ui::StateTable m_buttons{this,
                             {
                                 {QStringLiteral("root"), {.enabled = {QStringLiteral("CmdMAdd")}}},
                                 {QStringLiteral("main"),
                                  {.enabled = {QStringLiteral("CmdMAdd"), QStringLiteral("CmdMEdit"),
                                               QStringLiteral("CmdMDelete"), QStringLiteral("CmdAdd")}}},
                                 {QStringLiteral("sub"),
                                  {.enabled = {QStringLiteral("CmdMAdd"), QStringLiteral("CmdAdd"), QStringLiteral("CmdEdit"),
                                               QStringLiteral("CmdDelete"), QStringLiteral("CmdPAdd")}}},
                                 {QStringLiteral("product"),
                                  {.enabled = {QStringLiteral("CmdMAdd"), QStringLiteral("CmdAdd"), QStringLiteral("CmdPAdd"),
                                               QStringLiteral("CmdpEdit"), QStringLiteral("CmdpDelete"),
                                               QStringLiteral("CmdRate"), QStringLiteral("CmdTax")}}},
                             }};
    const Books m_books;          // the company the window shows
    const int m_newId = m_books.newId;
    QString m_mark;      // the selection mark: a kind letter, or the id of the node acted on
    bool m_quiet = false; // selecting by code raises no node click
};
