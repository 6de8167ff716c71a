/*
 * Builds and runs the product tree: a root node with main groups ('G'), their sub groups ('S') and
 * their products ('P') beneath, with the three counts under the tree. Each button opens a modal
 * dialog, or a form built by name, to add, edit or delete one level. The child gets blnAdd and
 * intId as properties, and blnAddOk is read back when it closes. m_mark holds the clicked node's
 * kind letter, and an action replaces it with the node's id. After a save or delete the tree is
 * rebuilt and a remembered node key is selected again. m_quiet stops a collapse from counting as a
 * click while the tree is filled or a node is picked in code.
 */
#include "masters/forms/FrmProductMaster.h"

#include "core/forms/appframe.h"
#include "core/forms/editdelete.h"
#include "core/handover.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "masters/forms/FrmMGroupAddMaster.h"
#include "masters/forms/frmAddPrdGrp.h"
#include "masters/forms/frmSrchPrdAll.h"
#include "masters/productgroups.h"
#include "masters/producttree.h"
#include "platform/ui/events.h"
#include "platform/ui/treeview.h"

#include <utility>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The root is recognised by this caption, not by its key: rootSelected and CmdAdd_Click's walk up
// the tree compare node text with it.
const QString kRootText = QStringLiteral("Group");
// Message title used when nothing usable is selected; kUpper is the title used when the root is
// selected.
const QString kLower = QStringLiteral("validation message");
const QString kUpper = QStringLiteral("Validation message");

void info(const QString& text, const QString& title)
{
    ShowMessage(text, MsgInformation, title);
}

// True only for Yes; the second button is the default, so pressing Enter declines the delete.
bool confirmDelete()
{
    return ShowMessage(QStringLiteral("Are you sure you want to delete?"), MsgYesNo | MsgDefaultButton2,
                       QStringLiteral("Confirmation message"))
        == MsgYes;
}

// The tag names the operation and is put in front of the database error's text.
void reportError(const QString& tag, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(tag, e), MsgInformation, QStringLiteral("Informative message"));
}

} // namespace

// Wires the buttons and tree events and lays out the form, then fills the tree; blnAdd starts
// false so no child form opens in add mode by chance.
FrmProductMaster::FrmProductMaster(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("FrmProductMaster"));
    setWindowTitle(QStringLiteral("Product Master"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    placeTwips(1500, 300, 9300, 7200);

    TView1->setHeaderHidden(true);
    TView1->setRootIsDecorated(true); // lines between the nodes
    TView1->setUniformRowHeights(true);
    const QList<std::pair<QPushButton*, void (FrmProductMaster::*)()>> handlers = {
        {CmdMAdd, &FrmProductMaster::CmdMAdd_Click},       {CmdMEdit, &FrmProductMaster::CmdMEdit_Click},
        {CmdMDelete, &FrmProductMaster::CmdMDelete_Click}, {CmdAdd, &FrmProductMaster::CmdAdd_Click},
        {CmdEdit, &FrmProductMaster::CmdEdit_Click},       {CmdDelete, &FrmProductMaster::CmdDelete_Click},
        {CmdPAdd, &FrmProductMaster::CmdPAdd_Click},       {CmdpEdit, &FrmProductMaster::CmdpEdit_Click},
        {CmdpDelete, &FrmProductMaster::CmdpDelete_Click}, {cmdSearch, &FrmProductMaster::cmdSearch_Click},
        {CmdPrint, &FrmProductMaster::CmdPrint_Click},     {CmdClose, &FrmProductMaster::CmdClose_Click},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    // Rate and Tax share one handler and differ only in the name of the form they open.
    connect(CmdRate, &QPushButton::clicked, this, [this] { CmdRateTax_Click(QStringLiteral("frmPrdRate")); });
    connect(CmdTax, &QPushButton::clicked, this, [this] { CmdRateTax_Click(QStringLiteral("frmPrdTax")); });
    // Close can be pressed without the focused control's validation running first.
    ui::setCausesValidation(CmdClose, false);

    // The totals keep their room as the counts grow.
    for (const auto& [label, caption] : {std::pair{lblMnGr, "Total Main Groups = 00000"},
                                         std::pair{lblSubGr, "Total Sub Groups = 00000"},
                                         std::pair{lblPrd, "Total Products = 000000"}})
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(caption)));

    using namespace ui::layout;
    // The tree sits with its three count labels below it, and the buttons form a two-column grid
    // beside it.
    Row{
        Column{TView1, Row{lblMnGr, lblSubGr, lblPrd, Stretch{}}},
        Grid{CmdMAdd, CmdMEdit, br, CmdMDelete, CmdAdd, br, CmdEdit, CmdDelete, br, CmdPAdd, CmdpEdit, br,
             CmdpDelete, CmdRate, br, CmdTax, cmdSearch, br, CmdPrint, CmdClose},
    }.attachTo(this);

    connect(TView1, &QTreeWidget::itemClicked, this, [this] { NodeClick(); });
    // Moving through the tree with the keys clicks the node reached; the node the tree makes
    // current when it first gets the focus is not clicked.
    ui::onKeyDown(TView1, [this](int& key, Qt::KeyboardModifiers) {
        // The range covers Home, End, the four arrows, PageUp and PageDown. NodeClick is deferred
        // by a zero timer, so it reads the current item after the tree has handled the key and
        // moved.
        if (key >= Qt::Key_Home && key <= Qt::Key_PageDown)
            QTimer::singleShot(0, this, [this] { NodeClick(); });
    });
    connect(TView1, &QTreeWidget::itemCollapsed, this, [this] {
        // Collapses caused by PopTView or selectNode run while m_quiet is set and are ignored.
        if (!m_quiet)
            NodeClick();
    });
    ui::onKeyPress(TView1, [this](int&) {
        // Records the kind letter of the node selected before the key takes effect.
        if (QTreeWidgetItem* n = selected())
            m_mark = nodeKind(n);
    });

    blnAdd = false;
    PopTView();
}

// Empty when no node is current; the add-product form reads this to find the sub group for a new
// product.
QString FrmProductMaster::selectedKey() const
{
    const QTreeWidgetItem* n = selected();
    return n ? TView1->key(n) : QString();
}

QTreeWidgetItem* FrmProductMaster::selected() const
{
    return TView1->currentItem();
}

bool FrmProductMaster::rootSelected() const
{
    const QTreeWidgetItem* n = selected();
    return n && n->text(0) == kRootText;
}

// The kind is the letter after the opening quote: "'S12'" gives "S". The root's key "G" has no
// second character, so it gives an empty string.
QString FrmProductMaster::nodeKind(const QTreeWidgetItem* node) const
{
    return TView1->key(node).mid(1, 1);
}

qint64 FrmProductMaster::nodeId(const QTreeWidgetItem* node) const
{
    const QString key = node ? TView1->key(node) : QString();
    // Drops the quote and letter in front and the closing quote: "'P7'" has size 4, so mid(2, 1)
    // is "7" and the result is 7. The root key "G" has size 1 and gives 0, as does text that is
    // not a number.
    return key.size() > 3 ? key.mid(2, key.size() - 3).toLongLong() : 0;
}

// Clears the tree and refills it from LoadProductTree. This function only disables buttons and
// never enables one again.
void FrmProductMaster::PopTView()
{
    // The caller's m_quiet value is put back at the end instead of being forced to false.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    TView1->setUpdatesEnabled(false);
    TView1->clearNodes();
    int mains = 0, subs = 0, products = 0;
    auto showCounts = [&] {
        lblMnGr->setText(QStringLiteral("Total Main Groups = ") + QString::number(mains));
        lblSubGr->setText(QStringLiteral("Total Sub Groups = ") + QString::number(subs));
        lblPrd->setText(QStringLiteral("Total Products = ") + QString::number(products));
    };
    // The labels read zero until the load succeeds, so an empty or failed load leaves them at 0.
    showCounts();
    db::Error e;
    const QList<ProductTreeMain> tree = LoadProductTree(m_books.masters, m_newId, &e);
    // A load error is reported, and whatever list came back is still shown.
    if (e)
        reportError(QStringLiteral("(Product tree) "), e);
    // With no main groups, only the main-add, search, print and close buttons keep their state.
    // The kind is cleared, so the other handlers ask for a selection.
    if (tree.isEmpty()) {
        for (QPushButton* b : {CmdMEdit, CmdMDelete, CmdAdd, CmdEdit, CmdDelete, CmdPAdd, CmdpEdit, CmdpDelete,
                               CmdRate, CmdTax})
            b->setEnabled(false);
        m_mark.clear();
        TView1->setEnabled(false);
    } else {
        // The root key is unquoted, unlike "'G5'", so nodeKind gives "" and nodeId gives 0 for it.
        const QString root = QStringLiteral("G");
        TView1->addNode({}, root, kRootText);
        for (const ProductTreeMain& m : tree) {
            const QString mKey = QStringLiteral("'G%1'").arg(m.id);
            TView1->addNode(root, mKey, m.name);
            ++mains;
            // One main group with no sub groups is enough to disable these buttons for the whole
            // tree.
            if (m.subs.isEmpty()) {
                for (QPushButton* b : {CmdEdit, CmdDelete, CmdPAdd, CmdpEdit, CmdpDelete})
                    b->setEnabled(false);
            }
            for (const ProductTreeSub& s : m.subs) {
                const QString sKey = QStringLiteral("'S%1'").arg(s.id);
                TView1->addNode(mKey, sKey, s.name);
                ++subs;
                if (s.products.isEmpty()) {
                    for (QPushButton* b : {CmdpEdit, CmdpDelete, CmdRate, CmdTax})
                        b->setEnabled(false);
                }
                for (const ProductTreeNode& p : s.products) {
                    TView1->addNode(sKey, QStringLiteral("'P%1'").arg(p.id), p.name);
                    ++products;
                }
            }
        }
        // Only the root is expanded, so main groups show collapsed after every rebuild.
        TView1->node(root)->setExpanded(true);
        showCounts();
        TView1->setEnabled(true);
    }
    TView1->setUpdatesEnabled(true);
    m_quiet = wasQuiet;
}

// The tree is hidden while it is rebuilt and shown again afterwards.
void FrmProductMaster::rebuild()
{
    TView1->hide();
    PopTView();
    TView1->show();
}

void FrmProductMaster::setButtonsFor(Kind kind)
{
    static const QHash<Kind, QString> states = {
        {Kind::Root, QStringLiteral("root")},
        {Kind::Main, QStringLiteral("main")},
        {Kind::Sub, QStringLiteral("sub")},
        {Kind::Product, QStringLiteral("product")},
    };
    // Applies the m_buttons state named after the node kind.
    m_buttons.apply(states.value(kind));
}

// Clicking the root sets m_mark to "" (its key "G" has no kind letter). For example, Main Edit
// then fails the m_mark.isEmpty() test and shows "Select Main Group For Edit" rather than the root
// message.
void FrmProductMaster::NodeClick()
{
    QTreeWidgetItem* n = selected();
    if (!n)
        return;
    if (n->text(0) == kRootText) {
        setButtonsFor(Kind::Root);
        m_mark = nodeKind(n);
        return;
    }
    m_mark = nodeKind(n);
    if (m_mark == u"G")
        setButtonsFor(Kind::Main);
    else if (m_mark == u"S")
        setButtonsFor(Kind::Sub);
    else if (m_mark == u"P")
        setButtonsFor(Kind::Product);
}

// m_quiet is set around the expand and select so the collapse handler stays idle. It is cleared
// afterwards, not restored to its old value, and a null node does nothing.
void FrmProductMaster::selectNode(QTreeWidgetItem* node, bool expandParents)
{
    if (!node)
        return;
    m_quiet = true;
    if (expandParents)
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
    TView1->setCurrentItem(node);
    TView1->scrollToItem(node);
    m_quiet = false;
}

void FrmProductMaster::focusTree()
{
    // The tree is disabled when it is empty, so focus is only moved to it when it can take focus.
    if (TView1->isEnabled())
        TView1->setFocus();
}

QWidget* FrmProductMaster::openForm(const QString& name)
{
    AppFrame* frame = AppFrame::instance();
    // Without an application frame no form can be built, and callers treat nullptr as "nothing
    // opened".
    return frame ? frame->newForm(name) : nullptr;
}

// A QPointer is used because the form may delete itself on close; showModal makes a non-dialog
// window delete-on-close. TxtDisplay is invoked only when the form declares it, after intId is
// set.
void FrmProductMaster::showFormByName(const QString& name, bool display)
{
    QPointer<QWidget> w = openForm(name);
    if (!w)
        return; // not built yet
    w->setProperty("blnAdd", blnAdd);
    w->setProperty("intId", intId);
    if (display && w->metaObject()->indexOfMethod("TxtDisplay()") >= 0)
        QMetaObject::invokeMethod(w, "TxtDisplay");
    showModal(w);
    // Dialogs are not delete-on-close, so this function deletes them once their modal run ends.
    if (w && !w->testAttribute(Qt::WA_DeleteOnClose))
        delete w.data();
}

// The properties are set here as well, because callers also pass their own stack dialogs straight
// in.
void FrmProductMaster::showModal(QWidget* w)
{
    if (!w)
        return;
    w->setProperty("blnAdd", blnAdd);
    w->setProperty("intId", intId);
    QPointer<QWidget> guard(w);
    // When the widget has no blnAddOk property the QVariant is invalid and blnAddOk is left as it
    // was.
    auto takeOutcome = [this, guard] {
        if (guard) {
            const QVariant ok = guard->property("blnAddOk");
            if (ok.isValid())
                blnAddOk = ok.toBool();
        }
    };
    // QDialog::finished fires before exec returns, so blnAddOk is already set when the caller
    // checks it.
    if (auto* d = qobject_cast<QDialog*>(w)) {
        // A dialog with no parent gets this form as parent and keeps its own window flags plus
        // Qt::Dialog.
        if (!d->parent())
            d->setParent(this, d->windowFlags() | Qt::Dialog);
        QObject::connect(d, &QDialog::finished, this, takeOutcome);
        d->exec();
        return;
    }
    // A window that is not a dialog: shown application-modal until it closes.
    w->setParent(this, Qt::Window);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The local loop runs until the window is destroyed. Delete-on-close makes closing destroy it,
    // and destroyed quits the loop.
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // blnAddOk is read on the Close event, while the window still exists; after delete-on-close it
    // can no longer be read. Returning false lets the close go ahead.
    struct CloseWatch : QObject {
        std::function<void()> onClose;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                onClose();
            return false;
        }
    } watch;
    watch.onClose = takeOutcome;
    w->installEventFilter(&watch);
    w->show();
    loop.exec();
}

// Allowed lets the delete go on. Missing shows a message and keeps focus where it is. InUse shows
// the caller's text. Failed shows nothing here. Both of the last two return focus to the tree.
bool FrmProductMaster::groupMayGo(DeleteCheck check, const QString& inUse)
{
    switch (check) {
    case DeleteCheck::Allowed:
        return true;
    case DeleteCheck::Missing:
        info(QStringLiteral("Select Group For Delete"), kLower);
        return false;
    case DeleteCheck::InUse:
        ShowMessage(inUse, MsgCritical, QStringLiteral("Message"));
        break;
    case DeleteCheck::Failed:
        break;
    }
    focusTree();
    return false;
}

// The tree is refreshed after the transaction whatever its result; with an empty parentKey no node
// is selected afterwards.
void FrmProductMaster::runDelete(const std::function<SaveResult()>& remove, const QString& tag,
                                 const QString& parentKey, Kind parentKind)
{
    SaveInTransaction(m_books.masters, remove, tag);
    showAfterDelete(parentKey, parentKind);
}

void FrmProductMaster::showAfterDelete(const QString& parentKey, Kind parentKind)
{
    // The parent is looked up by key after the rebuild, because the old items are gone.
    rebuild();
    if (QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : TView1->node(parentKey)) {
        parent->setExpanded(true);
        selectNode(parent, true);
        setButtonsFor(parentKind);
    }
    m_mark.clear();
    focusTree();
}

// The dialog lives in its own block, so it is destroyed before the tree is rebuilt.
void FrmProductMaster::CmdMAdd_Click()
{
    blnAdd = true;
    {
        FrmMGroupAddMaster dlg(m_books, true, 0, this);
        showModal(&dlg);
    }
    if (blnAddOk)
        rebuild();
    focusTree();
}

void FrmProductMaster::CmdMEdit_Click()
{
    if (m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Main Group For Edit"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select Main GroupItem First"), kUpper), focusTree();
    const QString remembered = selectedKey();
    blnAdd = false;
    intId = nodeId(selected());
    // From here m_mark holds the id instead of a kind letter, until a click or key press sets it
    // again.
    m_mark = QString::number(intId);
    {
        FrmMGroupAddMaster dlg(m_books, false, intId, this);
        dlg.TxtNameChange();
        showModal(&dlg);
    }
    if (blnAddOk) {
        rebuild();
        // node() may find nothing if the key vanished; selectNode ignores null.
        selectNode(TView1->node(remembered), true);
    }
    focusTree();
}

void FrmProductMaster::CmdMDelete_Click()
{
    if (m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select MainGroup For Delete"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select MainGroupItem First"), kUpper), focusTree();
    const qint64 id = nodeId(selected());
    m_mark = QString::number(id);
    if (!groupMayGo(CheckMainGroupDelete(m_books.masters, id),
                    QStringLiteral(" There are some Sub Group under these Group, therefore it can't be delete")))
        return;
    if (!confirmDelete())
        return focusTree();
    runDelete([this, id] { return DeleteMainGroup(m_books.masters, id); }, QStringLiteral("(Deleting main group) "));
}

void FrmProductMaster::CmdAdd_Click()
{
    if (rootSelected() || m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Main Group to add Sub Group."), kLower), focusTree();
    QTreeWidgetItem* n = selected();
    const QString remembered = selectedKey();
    // The new sub group goes under the main group of the selected node.
    QTreeWidgetItem* main = n;
    // Climbs to the node just under the root. For a selected product 'P7' under 'S12' under 'G3',
    // it stops at 'G3' and passes 3 as the main group.
    while (main->parent() && main->parent()->text(0) != kRootText)
        main = main->parent();
    blnAdd = true;
    {
        frmAddPrdGrp dlg(m_books, true, 0, nodeId(main), this);
        showModal(&dlg);
    }
    if (blnAddOk) {
        rebuild();
        QTreeWidgetItem* again = TView1->node(remembered);
        // A selected main group is expanded and selected again; a selected sub group has its main
        // group expanded and selected. A selected product leaves nothing selected.
        if (m_mark == u"G" && again) {
            again->setExpanded(true);
            selectNode(again, true);
        } else if (m_mark == u"S" && again && again->parent()) {
            again->parent()->setExpanded(true);
            selectNode(again->parent(), true);
        }
    }
    focusTree();
}

void FrmProductMaster::CmdEdit_Click()
{
    if (m_mark == u"G" || m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select SubGroup For Edit"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select SubGroupItem First"), kUpper), focusTree();
    const QString remembered = selectedKey();
    blnAdd = false;
    intId = nodeId(selected());
    m_mark = QString::number(intId);
    {
        frmAddPrdGrp dlg(m_books, false, intId, 0, this);
        // Loads the sub group intId into the dialog before it is shown.
        dlg.TxtDisplay();
        showModal(&dlg);
    }
    if (blnAddOk) {
        rebuild();
        selectNode(TView1->node(remembered), true);
    }
    focusTree();
}

void FrmProductMaster::CmdDelete_Click()
{
    if (m_mark == u"G" || m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select SubGroup For Delete"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select SubGroupItem First"), kUpper), focusTree();
    const qint64 id = nodeId(selected());
    m_mark = QString::number(id);
    if (!groupMayGo(CheckSubGroupDelete(m_books.masters, id),
                    QStringLiteral(" There are some Product under these Group, therefore it can't be delete")))
        return;
    // The parent key is taken before the delete, since the node no longer exists after the
    // rebuild.
    const QString parentKey = selected()->parent() ? TView1->key(selected()->parent()) : QString();
    if (!confirmDelete())
        return focusTree();
    runDelete([this, id] { return DeleteSubGroup(m_books.masters, id); }, QStringLiteral("(Deleting sub group) "),
              parentKey, Kind::Main);
}

void FrmProductMaster::CmdPAdd_Click()
{
    if (rootSelected() || m_mark == u"G" || m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Sub Group to add Product."), kLower), focusTree();
    const QString remembered = selectedKey();
    blnAdd = true;
    // The add form takes its sub group from this form's selectedKey, so the selection must not
    // change before this call.
    showFormByName(QStringLiteral("FrmProductAddMaster"), false);
    if (!blnAddOk)
        return focusTree();
    rebuild();
    QTreeWidgetItem* again = TView1->node(remembered);
    // After the rebuild, the sub group or the selected product's sub group is expanded and
    // selected again.
    if (m_mark == u"S" && again) {
        again->setExpanded(true);
        selectNode(again, true);
    } else if (m_mark == u"P" && again && again->parent()) {
        again->parent()->setExpanded(true);
        selectNode(again->parent(), true);
    }
    focusTree();
}

void FrmProductMaster::CmdpEdit_Click()
{
    // The edit-delete password is checked before the selection is looked at.
    if (!CheckEditDeletePassword(m_books))
        return;
    if (m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Product For Edit"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select Product First"), kUpper), focusTree();
    const QString remembered = selectedKey();
    blnAdd = false;
    intId = nodeId(selected());
    m_mark = QString::number(intId);
    // With display true the form is loaded through TxtDisplay after intId has been set on it.
    showFormByName(QStringLiteral("FrmProductAddMaster"), true);
    if (blnAddOk) {
        rebuild();
        selectNode(TView1->node(remembered), true);
    }
    focusTree();
}

void FrmProductMaster::CmdpDelete_Click()
{
    if (m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Product For Delete"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select Product First"), kUpper), focusTree();
    const qint64 id = nodeId(selected());
    m_mark = QString::number(id);
    intId = id;
    // CheckProductUnused runs before the existence check and returns focus to the tree when it
    // refuses.
    if (!CheckProductUnused(m_books, id))
        return focusTree();
    bool failed = false;
    if (!ProductExists(m_books.masters, id, &failed)) {
        // When the lookup itself failed, no "select" message is added here.
        if (!failed)
            info(QStringLiteral("Select Product For Delete"), kLower);
        return;
    }
    const QString parentKey = selected()->parent() ? TView1->key(selected()->parent()) : QString();
    if (!confirmDelete())
        return focusTree();
    // The uses are looked for again with the masters and every year file held for the delete: no
    // document naming the product can be saved between that look and the delete's commit.
    DeleteWithYearFilesLocked(
        m_books, [this, id](const YearFileLocks& years) { return DeleteProduct(m_books, id, years); },
        QStringLiteral("(Deleting product) "));
    // After the delete, the product's sub group is expanded and selected.
    showAfterDelete(parentKey, Kind::Sub);
}

void FrmProductMaster::CmdRateTax_Click(const QString& form)
{
    if (!CheckEditDeletePassword(m_books))
        return;
    // Only a product node gets past this test; group letters and an empty kind are refused.
    if (m_mark == u"G" || m_mark == u"S" || m_mark.isEmpty() || !selected())
        return info(QStringLiteral("Select Product First"), kLower), focusTree();
    if (rootSelected())
        return info(QStringLiteral("Select Product First"), kUpper), focusTree();
    intId = nodeId(selected());
    m_mark = QString::number(intId);
    showFormByName(form, false);
    focusTree();
}

void FrmProductMaster::cmdSearch_Click()
{
    {
        frmSrchPrdAll dlg(m_books, this);
        dlg.exec();
    }
    // The search dialog leaves its choice in gSelPrdId; a value below 1 means no product was
    // chosen.
    if (gSelPrdId < 1)
        return;
    const ProductPlace place = FindProductPlace(m_books.masters, gSelPrdId);
    QTreeWidgetItem* root = TView1->node(QStringLiteral("G"));
    if (!root)
        return;
    // child returns nullptr for a null parent, so a missing main or sub group ends the chain
    // without a crash.
    auto child = [this](QTreeWidgetItem* parent, qint64 id) -> QTreeWidgetItem* {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (nodeId(parent->child(i)) == id)
                return parent->child(i);
        return nullptr;
    };
    // The product is found by walking root, then main group, then sub group, then product,
    // matching ids at each level.
    if (QTreeWidgetItem* p = child(child(child(root, place.mainId), place.subId), gSelPrdId)) {
        selectNode(p, true);
        TView1->setFocus();
    }
}

void FrmProductMaster::CmdPrint_Click()
{
    // Set before the report form is built.
    gRptDocId = 2;
    // The product list report, shown without waiting for it.
    QWidget* report = openForm(QStringLiteral("RptPrdMst"));
    if (!report)
        return focusTree();
    report->setWindowTitle(QStringLiteral("Product Master"));
    report->setAttribute(Qt::WA_DeleteOnClose);
    // Parented to this form as a separate window, so closing frees it, and it also goes when this
    // form is destroyed.
    report->setParent(this, report->windowFlags() | Qt::Window);
    report->show();
    focusTree();
}

void FrmProductMaster::CmdClose_Click()
{
    // The form unloads only when the user answers Yes.
    if (ShowMessage(QStringLiteral("Are you sure to Quit?"), MsgYesNo) == MsgYes)
        unload();
}
