/*
 * Edits one user's rights for one section. The constructor opens the secure file and fills the
 * user list. Show reads the user's stored rights, then builds a tree from the main window's menu
 * actions and its controls whose names end in X, and ticks the nodes whose keys match. Save writes
 * the ticked keys and the typed password in one transaction. A StateTable moves the window among
 * choosing, editing, unconfirmed and saved, enabling only each state's controls. m_tree mirrors
 * the added nodes so that tick propagation can walk the hierarchy.
 */
#include "core/forms/UserMngInv.h"

#include "core/forms/appframe.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/session.h"
#include "core/stockcommon.h"
#include "core/users.h"
#include "platform/db/password.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

UserMngInv::UserMngInv(const Books& books, QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("UserMngInv"));
    placeTwips(1000, 50, 8580, 6885);
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    setWindowTitle(QStringLiteral("User Rights"));

    Combo1->setStyle(ui::ComboBox::DropDownList);
    Combo2->setStyle(ui::ComboBox::DropDownList);
    TreeView1->setCheckBoxes(true);
    Text1->setEchoMode(QLineEdit::Password);
    Text2->setEchoMode(QLineEdit::Password);
    ui::setCausesValidation(cmdCancel, false);
    ui::setCausesValidation(cmdExit, false);
    using namespace ui::layout;
    Column{
        Grid{Field("&User Name", Combo1, "Label1"), br, Field("&ModuleName", Combo2, "Label2"), cmdLoadRights}
            .columnStretch(1, 1),
        TreeView1,
        Grid{Field(Label3, Text1), br, Field(Label4, Text2)},
        Row{Stretch{}, cmdSave, cmdCancel, cmdExit},
    }.attachTo(this);
    setCancelButton(cmdExit);

    connect(cmdLoadRights, &QPushButton::clicked, this, &UserMngInv::cmdLoadRights_Click);
    connect(cmdSave, &QPushButton::clicked, this, &UserMngInv::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMngInv::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    connect(TreeView1, &ui::TreeView::nodeChecked, this, &UserMngInv::nodeChecked);

    // The sections: the main window, named by its caption, and an empty entry.
    Combo2->addItem(MainCaption());
    // Only index 0 maps to a window in sectionWindow. Show refuses the empty entry because its
    // trimmed text is empty.
    Combo2->addItem(QString());

    m_states.apply("choosing");
    m_cn = db::Connection::openExisting(books.secureFile);
    m_companyId = books.newId;
    // The id travels with the name, so a name stored with spaces still finds its user.
    if (const db::Error e = ui::fillItems(Combo1, m_cn, QStringLiteral("SELECT UserName, UserId FROM UserMst ORDER BY rowid")))
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading users) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    // No section is selected at first, so Show asks for one.
    Combo2->setListIndex(-1);
    setDefaultButton(cmdLoadRights);
    Combo1->setFocus();
}

qint64 UserMngInv::chosenUser() const
{
    const int i = Combo1->listIndex();
    // The item data holds the UserId that fillItems took with each name. With no selection this
    // returns 0, which Show treats as no user chosen.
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

void UserMngInv::ClearTree()
{
    TreeView1->clearNodes();
    // m_tree is cleared together with the view, so it never holds nodes from an earlier Show.
    m_tree.clear();
}

void UserMngInv::addNodes(const QList<RightsNode>& nodes)
{
    for (const RightsNode& n : nodes) {
        QTreeWidgetItem* item = TreeView1->addNode(n.parentKey, n.key, n.text);
        // A node that addNode returns as null is skipped and left out of m_tree, which keeps
        // m_tree in step with the view.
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
    // Without a main window, or with a section other than the first, the item list stays empty,
    // but BuildRightsTree still runs on it.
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
    // The tree is cleared before the checks, so a refused Show leaves no tree that could be saved.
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
    m_states.apply("editing");
    TreeView1->setFrameShape(QFrame::StyledPanel);
    DisPlayPassword();
    ReadMenus();
    // Each stored MenuName ticks every node whose trimmed key equals it. Names that match no node
    // are ignored.
    for (const db::Row& r : rows) {
        const QString name = r.text(QStringLiteral("MenuName"));
        for (QTreeWidgetItem* node : TreeView1->nodes())
            if (TreeView1->key(node).trimmed() == name)
                TreeView1->setChecked(node, true);
    }
    setDefaultButton(cmdSave);
    TreeView1->setFocus();
}

// Collects every ticked key and lets PassOnRightsTick adjust that set for the changed node using
// m_tree. It then sets each node's tick to match the adjusted set.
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
    // The saved menu names are the node keys as they stand, untrimmed, of every ticked node.
    for (QTreeWidgetItem* node : TreeView1->nodes())
        if (TreeView1->isChecked(node))
            rights.menuNames << TreeView1->key(node);
    // Written exactly as typed, as the login compares it; empty boxes keep the stored password.
    rights.password = Text2->text();
    rights.confirmPassword = Text1->text();

    // Unconfirmed is applied first and kept only when the save is refused. Any other failure
    // returns the window to editing.
    m_states.apply("unconfirmed");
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
        m_states.apply("editing");
        return;
    }
    // Saved: the tree and the boxes stay as they are until Show or Cancel.
    m_states.apply("saved");
    ShowMessage(QStringLiteral("Rights saved."), MsgInformation, QStringLiteral("Information"));
    setDefaultButton(cmdCancel);
}

void UserMngInv::cmdCancel_Click()
{
    m_states.apply("choosing");
    DisPlayPassword();
    // Clearing both selections and the tree returns the window to its starting state, as after
    // construction.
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
