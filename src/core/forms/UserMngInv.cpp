#include "core/forms/UserMngInv.h"

#include "core/forms/appframe.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/session.h"
#include "core/stockcommon.h"
#include "core/users.h"
#include "platform/db/password.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/treeview.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

UserMngInv::UserMngInv(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("UserMngInv"));
    placeTwips(1000, 50, 8580, 6885);
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    setWindowTitle(QStringLiteral("User Rights"));

    auto label = [this](const QString& name, const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        l->setBuddy(buddy);
        return l;
    };
    Combo1 = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    cmdLoadRights = new QPushButton(QStringLiteral("&Show"), this);
    cmdLoadRights->setObjectName(QStringLiteral("cmdLoadRights"));
    TreeView1 = new ui::TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setCheckBoxes(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setEchoMode(QLineEdit::Password);
    cmdSave = new QPushButton(QStringLiteral("Sa&ve"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    ui::setCausesValidation(cmdCancel, false);
    ui::setCausesValidation(cmdExit, false);

    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Label1"), QStringLiteral("&User Name"), Combo1), 0, 0);
    top->addWidget(Combo1, 0, 1);
    top->addWidget(label(QStringLiteral("Label2"), QStringLiteral("&ModuleName"), Combo2), 1, 0);
    top->addWidget(Combo2, 1, 1);
    top->addWidget(cmdLoadRights, 1, 2);
    top->setColumnStretch(1, 1);
    auto* pass = new QGridLayout;
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("&New Password"), Text1);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Confi&rm New Password"), Text2);
    pass->addWidget(Label3, 0, 0);
    pass->addWidget(Text1, 0, 1);
    pass->addWidget(Label4, 1, 0);
    pass->addWidget(Text2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(pass);
    layout->addLayout(buttons);
    setCancelButton(cmdExit);

    connect(cmdLoadRights, &QPushButton::clicked, this, &UserMngInv::cmdLoadRights_Click);
    connect(cmdSave, &QPushButton::clicked, this, &UserMngInv::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMngInv::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    connect(TreeView1, &ui::TreeView::nodeChecked, this, &UserMngInv::nodeChecked);

    // The sections: the main window, named by its caption, and an empty entry.
    Combo2->addItem(MainCaption());
    Combo2->addItem(QString());

    setEditing(false);
    cmdCancel->setEnabled(false);
    m_cn = db::Connection::openExisting(strSecureDb);
    m_companyId = gNewId;
    db::Error e;
    const QList<db::Row> users = m_cn.all(QStringLiteral("SELECT UserId, UserName FROM UserMst ORDER BY rowid"), {}, &e);
    if (e)
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading users) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    // The id travels with the name, so a name stored with spaces still finds its user.
    for (const db::Row& r : users)
        Combo1->addItem(r.text(QStringLiteral("UserName")), r.toInt(QStringLiteral("UserId")));
    Combo1->setListIndex(-1);
    Combo2->setListIndex(-1);
    setDefaultButton(cmdLoadRights);
    Combo1->setFocus();
}

qint64 UserMngInv::chosenUser() const
{
    const int i = Combo1->listIndex();
    return i < 0 ? 0 : Combo1->itemData(i);
}

QWidget* UserMngInv::sectionWindow() const
{
    // The first section is the main window; the second entry names none.
    if (Combo2->listIndex() != 0)
        return nullptr;
    AppFrame* frame = AppFrame::instance();
    return frame ? frame->frameWindow() : nullptr;
}

QString UserMngInv::section() const
{
    return Combo2->text().trimmed();
}

void UserMngInv::setEditing(bool on)
{
    cmdLoadRights->setEnabled(!on);
    Combo1->setEnabled(!on);
    Combo2->setEnabled(!on);
    cmdSave->setEnabled(on);
    TreeView1->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4)})
        w->setEnabled(on);
}

void UserMngInv::ClearTree()
{
    TreeView1->clearNodes();
    m_tree.clear();
}

void UserMngInv::addNodes(const QList<RightsNode>& nodes)
{
    for (const RightsNode& n : nodes) {
        QTreeWidgetItem* item = TreeView1->addNode(n.parentKey, n.key, n.text);
        if (!item)
            continue;
        TreeView1->setNodeTag(item, n.tag);
        item->setExpanded(true);
        m_tree.append(n);
    }
}

void UserMngInv::ReadMenus()
{
    QList<RightsItem> items;
    if (AppFrame* frame = AppFrame::instance(); frame && sectionWindow())
        items = RightsItemsOf(frame->menuActionsInOrder());
    addNodes(BuildRightsTree(items));
    ReadOtherControls();
}

void UserMngInv::ReadOtherControls()
{
    QWidget* window = sectionWindow();
    if (!window)
        return;
    QList<RightsItem> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // the section window's own controls, not those of the forms open inside it
        bool inChildForm = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inChildForm = inChildForm || qobject_cast<QMdiArea*>(p);
        if (!inChildForm && !qobject_cast<QMenu*>(w) && w->objectName().endsWith(u'X'))
            controls.append({w->objectName(), ui::tag(w)});
    }
    addNodes(BuildRightsTree({}, controls).mid(1));
}

void UserMngInv::DisPlayPassword()
{
    Text1->clear();
    Text2->clear();
}

void UserMngInv::cmdLoadRights_Click()
{
    ClearTree();
    if (chosenUser() == 0) {
        ShowMessage(QStringLiteral("Select User "));
        Combo1->setFocus();
        return;
    }
    if (Combo2->listIndex() < 0 || section().isEmpty()) {
        ShowMessage(QStringLiteral("Select Section "));
        Combo2->setFocus();
        return;
    }
    // The rows are read first: a tree shown without them would save as "no rights".
    db::Error e;
    const QList<db::Row> rows =
        m_cn.all(QStringLiteral("SELECT MenuName FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ?"),
                 {chosenUser(), section(), m_companyId}, &e);
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading rights) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
        return;
    }
    setEditing(true);
    cmdCancel->setEnabled(true);
    TreeView1->setFrameShape(QFrame::StyledPanel);
    DisPlayPassword();
    ReadMenus();
    for (const db::Row& r : rows) {
        const QString name = r.text(QStringLiteral("MenuName"));
        for (QTreeWidgetItem* node : TreeView1->nodes())
            if (TreeView1->key(node).trimmed() == name)
                TreeView1->setChecked(node, true);
    }
    setDefaultButton(cmdSave);
    TreeView1->setFocus();
}

void UserMngInv::nodeChecked(QTreeWidgetItem* changed)
{
    QSet<QString> ticked;
    for (QTreeWidgetItem* node : TreeView1->nodes())
        if (TreeView1->isChecked(node))
            ticked.insert(TreeView1->key(node));
    PassOnRightsTick(m_tree, TreeView1->key(changed), ticked);
    for (QTreeWidgetItem* node : TreeView1->nodes())
        TreeView1->setChecked(node, ticked.contains(TreeView1->key(node)));
}

void UserMngInv::cmdSave_Click()
{
    UserRightsRecord rights;
    rights.userId = chosenUser();
    rights.companyId = m_companyId;
    rights.section = section();
    for (QTreeWidgetItem* node : TreeView1->nodes())
        if (TreeView1->isChecked(node))
            rights.menuNames << TreeView1->key(node);
    // Written exactly as typed, as the login compares it; empty boxes keep the stored password.
    rights.password = Text2->text();
    rights.confirmPassword = Text1->text();

    cmdSave->setEnabled(false);
    Label3->setEnabled(false);
    Label4->setEnabled(false);
    // The password, the old rows and the new rows go in one transaction: a failure leaves all
    // three as they were.
    const SaveResult r = SaveInTransaction(m_cn, [&] { return SaveUserRights(m_cn, rights); },
                                           QStringLiteral("(Saving rights) "));
    if (r.outcome == SaveResult::Refused) {
        // nothing is saved; Cancel starts again
        Text2->setFocus();
        Text2->selectAll();
        return;
    }
    if (!r.saved()) {
        cmdSave->setEnabled(true);
        Label3->setEnabled(true);
        Label4->setEnabled(true);
        return;
    }
    // Saved: the tree and the boxes stay as they are until Show or Cancel.
    cmdLoadRights->setEnabled(true);
    TreeView1->setEnabled(false);
    Text1->setEnabled(false);
    Text2->setEnabled(false);
    ShowMessage(QStringLiteral("Rights saved."), MsgInformation, QStringLiteral("Information"));
    setDefaultButton(cmdCancel);
}

void UserMngInv::cmdCancel_Click()
{
    setEditing(false);
    cmdCancel->setEnabled(false);
    DisPlayPassword();
    Combo1->setListIndex(-1);
    Combo2->setListIndex(-1);
    ClearTree();
    setDefaultButton(cmdLoadRights);
    Combo1->setFocus();
}

QList<RightsItem> RightsItemsOf(const QList<QAction*>& actions)
{
    QList<RightsItem> items;
    for (const QAction* a : actions)
        if (a && !a->objectName().isEmpty())
            items.append({a->objectName(), a->text()});
    return items;
}
