// The rights tree, the rights editor and the rights it saves, applied at the next login.

#include "core/forms/UserMngInv.h"
#include "shell/menutable.h"
#include "core/rightstree.h"
#include "platform/ui/combobox.h"
#include "platform/ui/treeview.h"
#include "core/forms/usersfixture.h"

#include <QHash>
#include <QLabel>
#include <QToolBar>

namespace {

// Indexes the tree by key so a test can look up any node and follow its parentKey. QHash::insert
// replaces an existing entry, so with a duplicate key the later node wins.
QHash<QString, RightsNode> byKey(const QList<RightsNode>& tree)
{
    QHash<QString, RightsNode> out;
    for (const RightsNode& n : tree)
        out.insert(n.key, n);
    return out;
}

// Counts the hops from a node up its parentKey chain until the empty parentKey of the root. For
// example, mnuGDNSal2 goes to mnuDC1, then mnuEnt0, then M, then an empty key: three hops from -1
// gives 2. A key that is not in the hash gets a default node with an empty parentKey and yields
// -1, the same as the root.
int depthOf(const QHash<QString, RightsNode>& nodes, const QString& key)
{
    int d = -1; // the root's children are level 0
    for (QString k = nodes.value(key).parentKey; !k.isEmpty(); k = nodes.value(k).parentKey)
        ++d;
    return d;
}

// Builds the tree from the main window's menu actions in menu order, then checks a sample of nodes
// and the shape of the whole list.
TEST(RightsTree, BuiltFromTheMainWindowsMenus)
{
    MDIInv main;
    const QList<RightsNode> tree = BuildRightsTree(RightsItemsOf(main.menuActionsInOrder()));
    const auto nodes = byKey(tree);

    // Each row gives the expected depth, parent key, tag and text of one node. In the data, a
    // top-level menu's tag is its own key, while every deeper node carries the text of its
    // top-level menu. Text keeps trailing spaces, as in "Main  ".
    const struct {
        const char* key;
        int depth;
        const char* parent;
        const char* tag;
        const char* text;
    } cases[] = {
        {"mnuMain0", 0, "M", "mnuMain0", "Main  "},
        {"mnuChPWD1", 1, "mnuMain0", "Main  ", "Change Password"},
        {"mnuUsrRights1", 1, "mnuMain0", "Main  ", "User Rights"},
        {"mnuEnt0", 0, "M", "mnuEnt0", "Entries"},
        {"mnuGDNSal2", 2, "mnuDC1", "Entries", "GDN - Sales"},
        {"mnuOpStkPrty1", 1, "mnuEnt0", "Entries", "Opening Stock Party"},
        // Directly in the Reports menu, but placed by their digit under the last item of level 1.
        {"mnuPendRpt2", 2, "mnuOpStkPrty1", "Reports", "Pending Reports"},
        {"mnuPendDoc1", 1, "mnuRpt0", "Reports", "Pending Document"},
        {"mnuExRpts2", 2, "mnuPendDoc1", "Reports", "Executed/Adjusted Reports"},
        {"mnuExecDoc1", 1, "mnuRpt0", "Reports", "Executed/Adjusted Document"},
        {"mnuPrtPrd3", 3, "mnuGDNRpt2", "Reports", "Party Wise Product Wise"},
        {"mnuGRN1PrtyWise3", 3, "mnuGRNNonRet2", "Reports", "Party Wise"},
        {"mnuIsuDeptDt2", 2, "mnuRptIsuDept1", "Reports", "Date Wise"},
        {"mnuStkVal2", 2, "mnuMISStk1", "Reports", "Stock Valuation Report"},
        {"mnuMerge1", 1, "mnuUtil0", "Utilities", "Merge Data"},
    };
    // ASSERT stops on a missing key, so the field checks never run against a default node that the
    // const hash would return.
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        ASSERT_TRUE(nodes.contains(key)) << c.key;
        const RightsNode& n = nodes[key];
        EXPECT_EQ(depthOf(nodes, key), c.depth) << c.key;
        EXPECT_EQ(n.parentKey, QString::fromLatin1(c.parent)) << c.key;
        EXPECT_EQ(n.tag, QString::fromLatin1(c.tag)) << c.key;
        EXPECT_EQ(n.text, QString::fromLatin1(c.text)) << c.key;
    }

    // The root first, then every item ending in 0 to 5 in definition order; nothing else.
    ASSERT_FALSE(tree.isEmpty());
    // The root is a synthetic node with key M, text and tag MainMenu, and no parent.
    EXPECT_EQ(tree[0].key, QStringLiteral("M"));
    EXPECT_EQ(tree[0].text, QStringLiteral("MainMenu"));
    EXPECT_EQ(tree[0].tag, QStringLiteral("MainMenu"));
    EXPECT_TRUE(tree[0].parentKey.isEmpty());
    // The expected key list comes from the menu table itself, filtered by RightsLevel, so the
    // check follows the table. Comparing whole lists checks the order as well as the membership.
    QStringList expected{QStringLiteral("M")};
    for (const MenuItem& item : menuTable())
        if (RightsLevel(item.name) >= 0)
            expected << item.name;
    QStringList keys;
    for (const RightsNode& n : tree)
        keys << n.key;
    EXPECT_EQ(keys, expected);
    // These items have no rights level, so none of them may appear in the tree.
    for (const char* open : {"mnuLogIn", "mnuLogOut", "mnuSelComp", "mnuExit", "mnuWind", "mnuAbout", "mnuAbt"})
        EXPECT_FALSE(nodes.contains(QString::fromLatin1(open))) << open;
    // A level's digit always finds its parent one level up.
    for (const RightsNode& n : tree) {
        // The root is skipped because depthOf gives it -1, which is not a menu level.
        if (n.key != u"M") {
            // This holds for items placed by their digit alone too. mnuPendRpt2 sits in Reports
            // but hangs under mnuOpStkPrty1, so its depth is 2, matching its digit.
            EXPECT_EQ(depthOf(nodes, n.key), RightsLevel(n.key)) << n.key.toStdString();
        }
    }
}

// Checks how captions become node text, and how orphans, controls and duplicates are placed in a
// small hand-made tree.
TEST(RightsTree, CaptionsControlsAndOrphans)
{
    const struct {
        const char* caption;
        const char* text;
    } captions[] = {
        {"&Main  ", "Main  "}, {"Par&ty Wise", "Party Wise"}, {"R & D", "R & D"}, {"&R & D&", "R & D"},
        {"A &B", "A B"},       {"A& B", "A B"},              {"& A", " A"},     {"&&", ""},
    };
    // The examples follow one rule: an & with a space on each side stays, and every other & is
    // dropped. So "&R & D&" loses its first and last & and keeps the middle one, and "&&" becomes
    // empty.
    for (const auto& c : captions)
        EXPECT_EQ(RightsNodeText(QString::fromLatin1(c.caption)), QString::fromLatin1(c.text)) << c.caption;

    // A level-3 item before any level-2 one hangs under the root; ...X controls (capital X only)
    // follow the menus under the root with their Tag.
    const QList<RightsNode> tree =
        BuildRightsTree({{"mnuA0", "&A"}, {"mnuB3", "B"}, {"mnuC1", "C"}, {"mnuD6", "D"}, {"mnuE", "E"}},
                        {{"cmdPostX", "Posting"}, {"cmdLowx", "Low"}, {"mnuC1", "again"}});
    const auto nodes = byKey(tree);
    // The five nodes are M, mnuA0, mnuB3, mnuC1 and cmdPostX.
    ASSERT_EQ(tree.size(), 5);
    EXPECT_EQ(nodes["mnuB3"].parentKey, QStringLiteral("M"));
    // Even as an orphan under the root, mnuB3 takes its tag from the text of the latest top-level
    // menu, which is "&A" with the & removed.
    EXPECT_EQ(nodes["mnuB3"].tag, QStringLiteral("A"));
    // mnuC1 at level 1 finds the last level-0 item, mnuA0, and skips the orphan that comes between
    // them.
    EXPECT_EQ(nodes["mnuC1"].parentKey, QStringLiteral("mnuA0"));
    // The control follows every menu node, and its text serves as its tag as well.
    EXPECT_EQ(tree[4].key, QStringLiteral("cmdPostX"));
    EXPECT_EQ(tree[4].parentKey, QStringLiteral("M"));
    EXPECT_EQ(tree[4].text, QStringLiteral("Posting"));
    EXPECT_EQ(tree[4].tag, QStringLiteral("Posting"));
}

// What a tick passes on, on the real tree.
TEST(RightsTree, TicksPassOn)
{
    MDIInv main;
    const QList<RightsNode> tree = BuildRightsTree(RightsItemsOf(main.menuActionsInOrder()));
    // Collects every node tagged Entries, that is, the items under the Entries menu. mnuEnt0
    // itself is left out because its tag is its own key.
    QStringList entries, all;
    for (const RightsNode& n : tree) {
        all << n.key;
        if (n.tag == u"Entries")
            entries << n.key;
    }
    // These are the four children of mnuGRNNonRet2.
    const QStringList grnReports{"mnuGRN1DtWise3", "mnuGRN1PrtyWise3", "mnuGRN1PrdWise3", "mnuGRN1Sum3"};
    // These are the nine children of mnuDC1.
    const QStringList dispatch{"mnuGDNSal2", "mnuGDNRet2", "mnuGDNProc2", "mnuGDNPrRet2", "mnuGDNChr2",
                               "mnuGDNRej2", "mnuGDNLRej2", "mnuGDNLoan2", "mnuGDNResal2"};
    auto setOf = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()); };

    // Each case starts from a set of ticks, applies the user's own click to that set, and then
    // lets PassOnRightsTick adjust the rest. In the data, a tick reaches the children of
    // mnuGRNNonRet2, which has four, but not those of mnuDC1, which has nine. A tick or an untick
    // leaves the ancestors ticked. Ticking mnuEnt0 leaves mnuPendRpt2 unticked even though that
    // item hangs under mnuOpStkPrty1 in Entries, because it is tagged Reports. Ticking
    // mnuOpStkPrty1 does reach it.
    const struct {
        const char* what;
        QStringList before; // ticked before the user's change
        QString key;
        bool tick;
        QStringList mustBe, mustNotBe; // ticked / not ticked after it
    } cases[] = {
        {"a top-level menu reaches its whole menu", {}, "mnuEnt0", true, entries + QStringList{"M", "mnuGDNSal2"},
         {"mnuPendRpt2", "mnuRpt0"}},
        {"nine items are too many to pass a tick on", {}, "mnuDC1", true, {"mnuDC1", "mnuEnt0", "M"}, dispatch},
        {"four items take it", {}, "mnuGRNNonRet2", true, grnReports + QStringList{"mnuGRNRpts1", "mnuRpt0", "M"},
         {"mnuGRNPrcDt3"}},
        {"an untick reaches four items", grnReports + QStringList{"mnuGRNNonRet2"}, "mnuGRNNonRet2", false,
         {"mnuGRNRpts1", "mnuRpt0", "M"}, grnReports},
        {"unticking a third-level item ticks its ancestors", {"mnu1DtWs3"}, "mnu1DtWs3", false,
         {"mnuGDNRpt2", "mnuGDNRpts1", "mnuRpt0", "M"}, {"mnu1DtWs3"}},
        {"an item placed by its digit takes its parent's tick", {}, "mnuOpStkPrty1", true, {"mnuPendRpt2", "mnuEnt0"}, {}},
        {"the root ticks everything", {}, "M", true, all, {}},
        {"and unticks everything", all, "M", false, {}, all},
    };
    // Every case starts from a fresh set, so no case depends on another.
    for (const auto& c : cases) {
        QSet<QString> ticked = setOf(c.before);
        if (c.tick)
            ticked.insert(c.key);
        else
            ticked.remove(c.key);
        // The ticked set is changed in place and then checked against the case's two lists.
        PassOnRightsTick(tree, c.key, ticked);
        for (const QString& k : c.mustBe)
            EXPECT_TRUE(ticked.contains(k)) << c.what << ": " << k.toStdString();
        for (const QString& k : c.mustNotBe)
            EXPECT_FALSE(ticked.contains(k)) << c.what << ": " << k.toStdString();
    }
}

// Drives the User Rights form the way an operator would, and reads the UserRights table back to
// check what the form saved.
class RightsEditorTest : public UsersFixture {
protected:
    // Returns null if the menu action did not load a UserMngInv form. flush lets the triggered
    // load finish before the lookup.
    UserMngInv* openEditor()
    {
        main->trigger(QStringLiteral("mnuUsrRights1"));
        flush();
        return qobject_cast<UserMngInv*>(main->loadedForm(QStringLiteral("UserMngInv")));
    }

    // Chooses the user and the main window's section and presses Show.
    void show(UserMngInv* f, const QString& user)
    {
        // Combo1 lists the users, and index 0 of Combo2 is the main window's section.
        // cmdLoadRights is the Show button.
        f->Combo1->setListIndex(f->Combo1->findText(user));
        f->Combo2->setListIndex(0);
        uitest::click(f->cmdLoadRights);
    }

    // Ticks with the Space key on the current item, so the form's own handling and tick passing
    // run, rather than setting the check state directly. As a gtest rule, the ASSERT returns only
    // from this helper.
    void tick(UserMngInv* f, const QString& key)
    {
        QTreeWidgetItem* node = f->TreeView1->node(key);
        ASSERT_TRUE(node) << key.toStdString();
        f->TreeView1->setCurrentItem(node);
        f->TreeView1->setFocus();
        uitest::key(Qt::Key_Space);
    }

    // Lists the ticked keys in the tree's node order.
    QStringList tickedKeys(UserMngInv* f)
    {
        QStringList out;
        for (QTreeWidgetItem* n : f->TreeView1->nodes())
            if (f->TreeView1->isChecked(n))
                out << f->TreeView1->key(n);
        return out;
    }

    // "id:company/user/section/item" of every rights row.
    QStringList rightsRows()
    {
        QStringList out;
        // Orders the rows by UserRightsId, so kept rows come before the rows a save adds. Every
        // row must have Rights set to 1 and MdlName equal to SecCd.
        for (const db::Row& r : s().users.all(QStringLiteral("SELECT * FROM UserRights ORDER BY UserRightsId"))) {
            EXPECT_EQ(r.text(QStringLiteral("Rights")), QStringLiteral("1"));
            EXPECT_EQ(r.text(QStringLiteral("MdlName")), r.text(QStringLiteral("SecCd")));
            // Writes the main caption as "main", so the expected strings do not depend on the
            // caption text.
            const QString sec = r.text(QStringLiteral("SecCd")) == MainCaption() ? QStringLiteral("main")
                                                                                  : r.text(QStringLiteral("SecCd"));
            // The fields are UserRightsId, then NewID, which is the company, then UserId, the
            // section and the item key.
            out << QStringLiteral("%1:%2/%3/%4/%5")
                       .arg(r.toInt(QStringLiteral("UserRightsId")))
                       .arg(r.toInt(QStringLiteral("NewID")))
                       .arg(r.toInt(QStringLiteral("UserId")))
                       .arg(sec, r.text(QStringLiteral("MenuName")));
        }
        return out;
    }

    // Writes a row in the same shape the checks in rightsRows expect: MdlName equals the section,
    // and Rights is 1.
    void addRight(int id, int newId, qint64 user, const QString& section, const QString& item)
    {
        s().users.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                      "VALUES (?, ?, ?, ?, ?, ?, '1')"),
                       {id, newId, user, section, section, item});
    }

    // The rights-controlled items that are enabled now.
    QStringList enabledItems()
    {
        QStringList out;
        // The filter passes the item name and true to IsRightsControlled, and keeps only the
        // controlled items that are enabled.
        for (QAction* a : main->menuActionsInOrder())
            if (IsRightsControlled(a->objectName(), true) && a->isEnabled())
                out << a->objectName();
        return out;
    }
};

// Sets up rows for other companies, sections and users, changes Ravi's ticks, saves, and checks
// both the table and the menus at Ravi's next login.
TEST_F(RightsEditorTest, SavedTicksAreTheItemsOfTheNextLogin)
{
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    const qint64 other = addUser(QStringLiteral("Uma"), QStringLiteral("Uma#77"));
    addRight(1, 1, ravi, MainCaption(), QStringLiteral("mnuMR1"));    // replaced by the save
    addRight(2, 2, ravi, MainCaption(), QStringLiteral("mnuMR1"));    // another company
    addRight(3, 1, ravi, QStringLiteral("Accounts"), QStringLiteral("mnuMR1")); // another program
    addRight(5, 1, other, MainCaption(), QStringLiteral("mnuStkVal2")); // another user

    ModalAnswerer boxes;
    UserMngInv* f = openEditor();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("User Rights"));
    // The second section is an empty entry.
    EXPECT_EQ(f->Combo2->count(), 2);
    EXPECT_EQ(f->Combo2->itemText(0), MainCaption());
    EXPECT_EQ(f->Combo2->itemText(1), QString());
    // Save and the password boxes stay off until Show loads a tree.
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->Text1->isEnabled());

    show(f, QStringLiteral("Ravi"));
    // Ravi's existing row for this company and section loads as the only tick. Show then turns
    // itself off.
    EXPECT_EQ(tickedKeys(f), QStringList{"mnuMR1"});
    EXPECT_TRUE(f->Text1->text().isEmpty());
    EXPECT_TRUE(f->Text2->text().isEmpty());
    EXPECT_FALSE(f->cmdLoadRights->isEnabled());

    // mnuDC1 has nine children, so the tick goes up to mnuEnt0 and M but not down to its children.
    tick(f, QStringLiteral("mnuDC1"));
    EXPECT_EQ(tickedKeys(f), (QStringList{"M", "mnuEnt0", "mnuDC1", "mnuMR1"}));
    tick(f, QStringLiteral("mnuMR1")); // untick: its menus stay ticked
    // The four GRN reports are ticked along with their ancestors, mnuGRNRpts1 and mnuRpt0.
    tick(f, QStringLiteral("mnuGRNNonRet2"));
    // The keys are listed in tree order, and mnuMR1 is no longer among them.
    const QStringList saved{"M", "mnuEnt0", "mnuDC1", "mnuRpt0", "mnuGRNRpts1", "mnuGRNNonRet2",
                            "mnuGRN1DtWise3", "mnuGRN1PrtyWise3", "mnuGRN1PrdWise3", "mnuGRN1Sum3"};
    EXPECT_EQ(tickedKeys(f), saved);

    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Rights saved."));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Information"));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->cmdLoadRights->isEnabled());

    // Rows 2, 3 and 5 belong to another company, another section and another user, and survive the
    // save. Row 1 is replaced. New ids continue from the highest existing id, 5, so the ten saved
    // keys get ids 6 to 15 in tree order.
    QStringList expected{"2:2/1/main/mnuMR1", "3:1/1/Accounts/mnuMR1", "5:1/2/main/mnuStkVal2"};
    for (int i = 0; i < saved.size(); ++i)
        expected << QStringLiteral("%1:1/1/main/%2").arg(6 + i).arg(saved[i]);
    EXPECT_EQ(rightsRows(), expected);
    f->cmdExit->click();
    flush();

    // The next login enables exactly the saved items; the toolbar is never among them.
    gUserId = 0;
    ASSERT_TRUE(login(QStringLiteral("Ravi"), QStringLiteral("Kite#41"), boxes));
    EXPECT_EQ(gUserId, ravi);
    // Only the controlled items that were saved are enabled. Neither the root, mnuEnt0 nor mnuRpt0
    // appears in this list, yet mnuRpt0 is still enabled, as the next check shows.
    EXPECT_EQ(enabledItems(), (QStringList{"mnuDC1", "mnuGRNRpts1", "mnuGRNNonRet2", "mnuGRN1DtWise3",
                                           "mnuGRN1PrtyWise3", "mnuGRN1PrdWise3", "mnuGRN1Sum3"}));
    EXPECT_FALSE(main->toolbar()->isEnabled());
    EXPECT_TRUE(main->menuAction(QStringLiteral("mnuRpt0"))->isEnabled());
    expectNoSecretIn(boxes);
}

TEST_F(RightsEditorTest, ShowAsksForUserAndSectionAndCancelStartsAgain)
{
    addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    ModalAnswerer boxes;
    UserMngInv* f = openEditor();
    ASSERT_TRUE(f);
    // Two Ok answers are queued, one for each refusal box below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    uitest::click(f->cmdLoadRights);
    f->Combo1->setListIndex(0);
    f->Combo2->setListIndex(1); // the empty section
    uitest::click(f->cmdLoadRights);
    // The user is checked before the section, and each message ends with a space.
    EXPECT_EQ(boxes.texts(), (QStringList{"Select User ", "Select Section "}));
    // An icon value of 0 means the box shows no icon.
    EXPECT_EQ(boxes.seen()[0].title, MainCaption());
    EXPECT_EQ(boxes.seen()[0].icon, 0);
    EXPECT_EQ(f->TreeView1->nodeCount(), 0);
    EXPECT_FALSE(f->cmdSave->isEnabled());

    show(f, QStringLiteral("Ravi"));
    // A real Show loads the whole menu tree of more than 100 nodes.
    EXPECT_GT(f->TreeView1->nodeCount(), 100);
    EXPECT_FALSE(f->Combo1->isEnabled()) << "the user can not change under the tree being edited";
    // Cancel clears the tree and both choices, and puts the buttons back to their state before
    // Show.
    uitest::click(f->cmdCancel);
    EXPECT_EQ(f->TreeView1->nodeCount(), 0);
    EXPECT_EQ(f->Combo1->listIndex(), -1);
    EXPECT_EQ(f->Combo2->listIndex(), -1);
    EXPECT_TRUE(f->Combo1->isEnabled());
    EXPECT_TRUE(f->cmdLoadRights->isEnabled());
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->cmdCancel->isEnabled());
    EXPECT_FALSE(f->Text1->isEnabled());
}

TEST_F(RightsEditorTest, NothingTickedLocksEveryItemAtTheNextLogin)
{
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    addRight(1, 1, ravi, MainCaption(), QStringLiteral("mnuMR1"));
    ModalAnswerer boxes;
    UserMngInv* f = openEditor();
    ASSERT_TRUE(f);
    show(f, QStringLiteral("Ravi"));
    // Unticks the loaded item. Pressing Space on M toggles the root, so an empty result means the
    // root was still ticked and that unticking it clears everything.
    tick(f, QStringLiteral("mnuMR1"));
    tick(f, QStringLiteral("M"));
    EXPECT_TRUE(tickedKeys(f).isEmpty());
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    // Saving no ticks removes Ravi's old row and writes none.
    EXPECT_TRUE(rightsRows().isEmpty());
    f->cmdExit->click();
    flush();

    gUserId = 0;
    ASSERT_TRUE(login(QStringLiteral("Ravi"), QStringLiteral("Kite#41"), boxes));
    EXPECT_TRUE(enabledItems().isEmpty());
}

TEST_F(RightsEditorTest, PasswordBoxesStartEmptyAndAPasswordIsWrittenOnlyWhenTyped)
{
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    // The password that will be typed later is added to the secrets, so the expectNoSecretIn
    // checks look for it too.
    secrets << QStringLiteral(" Sail 9 ");
    ModalAnswerer boxes;
    UserMngInv* f = openEditor();
    ASSERT_TRUE(f);

    // Empty boxes keep the password.
    show(f, QStringLiteral("Ravi"));
    expectNoSecretIn(f);
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    // A save with both boxes empty leaves the old password working.
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Kite#41")), ravi);

    // Differing boxes: nothing is written, and Save stays off until Cancel.
    uitest::click(f->cmdLoadRights);
    tick(f, QStringLiteral("mnuMR1"));
    typeInto(f->Text1, QStringLiteral("Sail"));
    typeInto(f->Text2, QStringLiteral("Sale"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Password not Confirmed"));
    EXPECT_EQ(boxes.seen().last().title, MainCaption());
    // Focus goes back to the confirmation box with its text selected, ready to be typed over.
    EXPECT_EQ(uitest::focused(), f->Text2);
    EXPECT_EQ(f->Text2->selectedText(), QStringLiteral("Sale"));
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->cmdLoadRights->isEnabled());
    // The mismatch stops the whole save: no rights rows are written, and the password stays as it
    // was.
    EXPECT_TRUE(rightsRows().isEmpty());
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Kite#41")), ravi);

    // A new password is stored as typed, spaces and all, and only as a hash.
    uitest::click(f->cmdCancel);
    show(f, QStringLiteral("Ravi"));
    EXPECT_TRUE(f->Text1->text().isEmpty());
    typeInto(f->Text1, QStringLiteral(" Sail 9 "));
    typeInto(f->Text2, QStringLiteral(" Sail 9 "));
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Rights saved."));
    EXPECT_TRUE(storedPassword(ravi).startsWith(QStringLiteral("pbkdf2-sha256$")));
    // The old password no longer works.
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Kite#41")), 0);
    // The trimmed form is refused, so the leading and trailing spaces are part of the stored
    // password.
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Sail 9")), 0);
    f->cmdExit->click();
    flush();
    gUserId = 0;
    ASSERT_TRUE(login(QStringLiteral("Ravi"), QStringLiteral(" Sail 9 "), boxes));
    EXPECT_EQ(gUserId, ravi);
    expectNoSecretIn(boxes);
}

// The trigger aborts the insert of one row partway through the save. The old row and the old
// password must both survive that failure.
TEST_F(RightsEditorTest, AFailedSaveKeepsTheOldRightsAndPassword)
{
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    addRight(1, 1, ravi, MainCaption(), QStringLiteral("mnuMR1"));
    s().users.exec(QStringLiteral("CREATE TRIGGER Boom BEFORE INSERT ON UserRights WHEN NEW.MenuName = 'mnuGRN1Sum3' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ModalAnswerer boxes;
    UserMngInv* f = openEditor();
    ASSERT_TRUE(f);
    show(f, QStringLiteral("Ravi"));
    // Besides the loaded mnuMR1, this ticks M, mnuRpt0, mnuGRNRpts1, mnuGRNNonRet2 and the four
    // GRN reports, nine keys in all.
    tick(f, QStringLiteral("mnuGRNNonRet2"));
    typeInto(f->Text1, QStringLiteral("Sail9"));
    typeInto(f->Text2, QStringLiteral("Sail9"));
    secrets << QStringLiteral("Sail9");
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("disk full")));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Informative message"));
    // The failed save leaves Ravi's original row in place, so no delete or insert from it stays in
    // the table.
    EXPECT_EQ(rightsRows(), QStringList{"1:1/1/main/mnuMR1"});
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Kite#41")), ravi);
    EXPECT_TRUE(f->cmdSave->isEnabled()) << "the operator can save again";

    s().users.exec(QStringLiteral("DROP TRIGGER Boom"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Rights saved."));
    // Once the trigger is dropped, the same nine ticked keys save as nine rows.
    EXPECT_EQ(rightsRows().size(), 9);
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Sail9")), ravi);
    expectNoSecretIn(boxes);
}

} // namespace
