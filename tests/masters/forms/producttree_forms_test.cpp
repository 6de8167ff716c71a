// The product tree: adding, editing, moving through and deleting groups and products, with the
// messages the user sees; the product entry form is a stand-in that speaks the tree's hand-over.

#include "core/forms/frmEdtDelPass.h"
#include "core/globals.h"
#include "formsfixture.h"
#include "masters/forms/FrmMGroupAddMaster.h"
#include "masters/forms/FrmProductAddMaster.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/forms/frmAddPrdGrp.h"
#include "masters/forms/frmSrchPrdAll.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview.h"
#include "platform/ui/treeview.h"
#include "platform/ui/ui_test_util.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/modal.h"
#include "masters/productrows.h"
#include "support/editpassword.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stands in for the product entry form: takes blnAdd and intId, finds the sub group from the
// tree's selected node, and writes blnAddOk.
class ProductEntryStandIn : public QDialog {
    Q_OBJECT
public:
    // Name written both by the add path (new row) and by the edit path (rename of intId).
    static inline QString nextName;
    // When false, work writes nothing, sets blnAddOk false and rejects the dialog.
    static inline bool save = true;
    // Counts calls to TxtDisplay; the edit test expects exactly one.
    static inline int loads = 0;
    // Q_INVOKABLE lets the method be called by name through the meta-object system.
    Q_INVOKABLE void TxtDisplay() { ++loads; }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // Queued, so work runs after the show has finished, inside the event loop the modal dialog
        // runs, and done can end that loop.
        QMetaObject::invokeMethod(this, [this] { work(); }, Qt::QueuedConnection);
    }

private:
    void work()
    {
        // Set as a dynamic property before done, so it can be read on the dialog after it closes.
        setProperty("blnAddOk", save);
        if (save) {
            const bool add = property("blnAdd").toBool();
            if (add) {
                // The parent must be the tree, whose selectedKey is a quoted node key. For example
                // "'S12'" has size 5, and mid(2, 2) gives "12".
                const QString key = parent()->property("selectedKey").toString();
                qint64 sub = key.mid(2, key.size() - 3).toLongLong();
                // A product node stands for its product, so the sub group comes from that
                // product's PrdGrpId.
                if (key.startsWith(QStringLiteral("'P")))
                    sub = cnMaster.scalar(QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {sub}).toLongLong();
                // The next id is one past the largest; on an empty table COALESCE gives 0 + 1 = 1.
                const qint64 id = cnMaster.scalar(QStringLiteral("SELECT COALESCE(MAX(PrdId), 0) + 1 FROM PrdMst")).toLongLong();
                cnMaster.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdGrpId, PrdName) VALUES (?, ?, ?, ?)"),
                              {id, gNewId, sub, nextName});
            } else {
                // The edit path renames the row named by the intId property.
                cnMaster.exec(QStringLiteral("UPDATE PrdMst SET PrdName = ? WHERE PrdId = ?"),
                              {nextName, property("intId").toLongLong()});
            }
        }
        // The result is Accepted only when rows were written.
        done(save ? Accepted : Rejected);
    }
};

// Uses the tree with ProductEntryStandIn registered under the entry form's name, so CmdPAdd and
// CmdpEdit open it.
class ProductTreeTest : public MastersFormsFixture {
protected:
    void SetUp() override
    {
        MastersFormsFixture::SetUp();
        // The factory ignores its Books and int arguments. A test that calls wireApplication
        // afterwards puts the program's own form back.
        registerForm(QStringLiteral("FrmProductAddMaster"), [](const Books&, int) { return new ProductEntryStandIn; });
        // Static inline members keep their values between tests, so each test starts from save
        // true and no loads.
        ProductEntryStandIn::save = true;
        ProductEntryStandIn::loads = 0;
    }

    FrmProductMaster* open()
    {
        main->trigger(QStringLiteral("mnuPrdMst1"));
        flush();
        return qobject_cast<FrmProductMaster*>(main->loadedForm(QStringLiteral("FrmProductMaster")));
    }

    qint64 addMain(const QString& name, const QString& code, int newId = 1)
    {
        // These helpers write rows straight into the masters database and return the new id; newId
        // defaults to company 1.
        return productrows::addMain(s().masters, name, code, newId);
    }
    qint64 addSub(qint64 mainId, const QString& name, const QString& code, int newId = 1)
    {
        return productrows::addSub(s().masters, mainId, name, code, newId);
    }
    qint64 addProduct(qint64 subId, const QString& name, int newId = 1)
    {
        return productrows::addProduct(s().masters, subId, name, newId);
    }

    // The enabled state of the eleven buttons the selection sets, as 0/1 text.
    static QString buttons(FrmProductMaster* f)
    {
        QString out;
        // Fixed order: main add/edit/delete, sub add/edit/delete, product add/edit/delete, rate,
        // tax. For example "10000000000" means only CmdMAdd is enabled.
        for (QPushButton* b : {f->CmdMAdd, f->CmdMEdit, f->CmdMDelete, f->CmdAdd, f->CmdEdit, f->CmdDelete, f->CmdPAdd,
                               f->CmdpEdit, f->CmdpDelete, f->CmdRate, f->CmdTax})
            out += b->isEnabled() ? u'1' : u'0';
        return out;
    }

    static QStringList tree(FrmProductMaster* f)
    {
        QStringList out;
        for (QTreeWidgetItem* n : f->TView1->nodes()) {
            int depth = 0;
            // The depth is found by walking up the parents. A node gets two spaces per level, so a
            // sub group under the root and a main group reads "    Spanners".
            for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, u' ') + n->text(0);
        }
        return out;
    }

    static QString current(FrmProductMaster* f)
    {
        // An empty string when no node is current.
        return f->TView1->currentItem() ? f->TView1->currentItem()->text(0) : QString();
    }

    void answerMainGroup(ModalAnswerer& boxes, const QString& name, const char* button = "cmdSave")
    {
        // The dialog's button is found by object name, with cmdSave as the default; a name with no
        // matching child gives null to click.
        boxes.answer([name, button](QWidget* w) {
            auto* d = qobject_cast<FrmMGroupAddMaster*>(w);
            ASSERT_TRUE(d);
            d->txtName->setText(name);
            uitest::click(d->findChild<QPushButton*>(QString::fromLatin1(button)));
        });
    }

    // The company's edit/delete password is "Del 9" where a test sets it.
    static void answerPassword(ModalAnswerer& boxes)
    {
        // Answers the edit/delete password dialog with the value the tests set through
        // setEditDeletePassword.
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    }
};

TEST_F(ProductTreeTest, ACompanyWithoutGroupsOffersOnlyAddMain)
{
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Product Master");
    EXPECT_EQ(f->lblMnGr->text(), "Total Main Groups = 0");
    EXPECT_EQ(f->lblSubGr->text(), "Total Sub Groups = 0");
    EXPECT_EQ(f->lblPrd->text(), "Total Products = 0");
    // The window is as wide as its texts, however many the products: none is cut.
    const QFontMetrics fm(f->lblPrd->font());
    // Each wide text is paired with the label sharing its first 12 characters ("Total Main G",
    // "Total Sub Gr", "Total Produc"), so each label is measured against its own widest text.
    for (const QString& wide : {QStringLiteral("Total Main Groups = 9999"), QStringLiteral("Total Sub Groups = 9999"),
                                QStringLiteral("Total Products = 99999")})
        for (QLabel* l : {f->lblMnGr, f->lblSubGr, f->lblPrd})
            if (wide.left(12) == l->text().left(12)) {
                EXPECT_GE(l->width(), fm.horizontalAdvance(wide)) << wide.toStdString();
            }
    EXPECT_TRUE(f->rect().contains(f->lblPrd->geometry())) << "the totals stand inside the window";
    EXPECT_FALSE(f->TView1->isEnabled());
    // With no groups only CmdMAdd is enabled.
    EXPECT_EQ(buttons(f), "10000000000");
    EXPECT_TRUE(f->cmdSearch->isEnabled() && f->CmdPrint->isEnabled() && f->CmdClose->isEnabled());

    // Print acts without groups too.
    f->CmdPrint->click();
    flush();
    // Print sets the report kind to 2 even with nothing to list; the report window is closed so it
    // does not stay open into the quit step.
    EXPECT_EQ(gRptDocId, 2);
    if (auto* report = f->findChild<QWidget*>("RptPrdMst"))
        report->close();
    flush();

    ModalAnswerer boxes;
    // The first quit is answered No and the form stays; the queued Yes then closes it on the
    // second click.
    boxes.answer(ui::Answer::No).answer(ui::Answer::Yes);
    f->CmdClose->click();
    flush();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "Are you sure to Quit?");
    EXPECT_TRUE(main->loadedForm("FrmProductMaster"));
    f->CmdClose->click();
    flush();
    EXPECT_FALSE(main->loadedForm("FrmProductMaster"));
}

TEST_F(ProductTreeTest, GroupsAreAddedWithTheirCodesAndCheckedNames)
{
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;
    answerMainGroup(boxes, "Tools");
    f->CmdMAdd->click();
    flush();
    // The root node "Group" always heads the tree, with main groups one level down.
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Tools"}));
    EXPECT_EQ(f->lblMnGr->text(), "Total Main Groups = 1");
    EXPECT_TRUE(f->TView1->isEnabled());

    // The same name in another case and with blanks is refused; the dialog is then cancelled.
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<FrmMGroupAddMaster*>(w);
        // One main group exists with code 01, so 02 is proposed and cannot be edited.
        EXPECT_EQ(d->txtCode->text(), "02");
        EXPECT_TRUE(d->txtCode->isReadOnly());
        // The name is refused even with other case and blanks around it, so the check trims and
        // ignores case.
        d->txtName->setText(" tOOLS ");
        uitest::click(d->cmdSave);
        uitest::click(d->cmdCancel);
    });
    boxes.answer(ui::Answer::Ok);
    f->CmdMAdd->click();
    flush();
    // Three windows were seen: the first add dialog, this dialog, and the refusal shown while it
    // was open.
    ASSERT_EQ(boxes.seen().size(), 3);
    EXPECT_EQ(boxes.seen()[2].text, "This name already exists.");
    EXPECT_EQ(boxes.seen()[2].title, "Validation message");
    EXPECT_EQ(boxes.seen()[2].icon, ui::Information);
    // The cancelled dialog leaves blnAddOk false and no second PrdGrpMn row.
    EXPECT_FALSE(f->blnAddOk);
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdGrpMn").toInt(), 1);

    // A sub group takes its main group from the selected node and the next code under it.
    clickNode(f, "'G1'");
    // A main group selected enables main add/edit/delete and sub add.
    EXPECT_EQ(buttons(f), "11110000000");
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmAddPrdGrp*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Add/Edit Product Group Master");
        EXPECT_EQ(d->CboGroup->text(), "Tools");
        // The sub code is the main code 01 followed by the next number under it, 01.
        EXPECT_EQ(d->txtCode->text(), "0101");
        d->txtName->setText("Spanners");
        uitest::click(d->cmdSave);
    });
    f->CmdAdd->click();
    flush();
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Tools", "    Spanners"}));
    // After a sub group is added, the main group stays current, not the new node.
    EXPECT_EQ(current(f), "Tools");
    const auto sub = s().masters.one("SELECT * FROM PrdGrpMst");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->text("PrdGrpCode"), "0101");
    EXPECT_EQ(sub->toInt("PrdGrpMnId"), 1);
}

TEST_F(ProductTreeTest, MovingThroughTheTreeSetsTheButtons)
{
    const qint64 tools = addMain("Tools", "01");
    const qint64 spanners = addSub(tools, "Spanners", "0101");
    addProduct(spanners, "Ring spanner");
    addMain("Empty", "02");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lblPrd->text(), "Total Products = 1");
    // The fill disabled what a group without children cannot use.
    EXPECT_EQ(buttons(f), "11110000011");

    // Before any click the mark is empty: every handler answers with its first message.
    ModalAnswerer boxes;
    // Pairs each button with the message its handler shows while the selection mark is empty.
    struct First {
        QPushButton* button;
        QString text;
    };
    for (const First& c : {First{f->CmdMEdit, "Select Main Group For Edit"}, First{f->CmdMDelete, "Select MainGroup For Delete"},
                           First{f->CmdAdd, "Select Main Group to add Sub Group."}}) {
        boxes.answer(ui::Answer::Ok);
        c.button->click();
        flush();
        EXPECT_EQ(boxes.seen().last().text, c.text);
        EXPECT_EQ(boxes.seen().last().title, "validation message");
    }

    clickNode(f, "G");
    // The root enables only main add.
    EXPECT_EQ(buttons(f), "10000000000");
    clickNode(f, "'P1'");
    // A product enables main add, sub add and every product, rate and tax button.
    EXPECT_EQ(buttons(f), "10010011111");
    EXPECT_EQ(f->selectionMark(), "P");
    f->TView1->setFocus();
    // Up moves to the sub group, whose state enables sub and product add as well as the main add.
    uitest::key(Qt::Key_Up);
    EXPECT_EQ(current(f), "Spanners");
    EXPECT_EQ(buttons(f), "10011110000");
    uitest::key(Qt::Key_Up);
    EXPECT_EQ(buttons(f), "11110000000");
    // The mark follows keyboard moves too, not only clicks.
    EXPECT_EQ(f->selectionMark(), "G");
}

TEST_F(ProductTreeTest, EditingAGroupKeepsItSelected)
{
    const qint64 a = addMain("Alpha", "01");
    addMain("Beta", "02");
    addSub(a, "Bolts", "0101");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, "'G1'");
    ModalAnswerer boxes;
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<FrmMGroupAddMaster*>(w);
        EXPECT_EQ(d->txtName->text(), "Alpha");
        EXPECT_EQ(d->txtCode->text(), "01");
        d->txtName->setText("Zeta's");
        uitest::click(d->cmdSave);
    });
    f->CmdMEdit->click();
    flush();
    // Siblings are sorted by name, so the renamed "Zeta's" now comes after "Beta"; the apostrophe
    // is stored because it was set, not typed.
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Beta", "  Zeta's", "    Bolts"}));
    EXPECT_EQ(current(f), "Zeta's");
    // intId keeps the id of the edited main group after the rebuild.
    EXPECT_EQ(f->intId, a);

    // Bolts was the first sub group inserted, so its key is 'S1'.
    clickNode(f, "'S1'");
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmAddPrdGrp*>(w);
        EXPECT_EQ(d->txtName->text(), "Bolts");
        EXPECT_EQ(d->CboGroup->text(), "Zeta's");
        d->txtName->setText("Anchors");
        uitest::click(d->cmdSave);
    });
    f->CmdEdit->click();
    flush();
    EXPECT_EQ(current(f), "Anchors");
}

TEST_F(ProductTreeTest, DeletesAreRefusedWhileSomethingStandsUnderAndAskOtherwise)
{
    const qint64 tools = addMain("Tools", "01");
    const qint64 spanners = addSub(tools, "Spanners", "0101");
    const qint64 drills = addSub(tools, "Drills", "0102");
    const qint64 ring = addProduct(spanners, "Ring spanner");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;

    clickNode(f, "'G1'");
    boxes.answer(ui::Answer::Ok);
    f->CmdMDelete->click();
    flush();
    ASSERT_EQ(boxes.seen().size(), 1);
    // The leading space is part of the text shown.
    EXPECT_EQ(boxes.seen()[0].text, " There are some Sub Group under these Group, therefore it can't be delete");
    EXPECT_EQ(boxes.seen()[0].title, "Message");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Critical);

    // Keys are built from the returned ids, since the rows are not inserted in name order.
    clickNode(f, QStringLiteral("'S%1'").arg(spanners));
    boxes.answer(ui::Answer::Ok);
    f->CmdDelete->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, " There are some Product under these Group, therefore it can't be delete");

    // Drills is empty: the confirmation, No keeps it, Yes deletes it and selects its main group.
    clickNode(f, QStringLiteral("'S%1'").arg(drills));
    boxes.answer(ui::Answer::No);
    f->CmdDelete->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, "Are you sure you want to delete?");
    EXPECT_EQ(boxes.seen().last().title, "Confirmation message");
    // The confirmation defaults to No, so Enter alone keeps the row.
    EXPECT_EQ(boxes.seen().last().defaultButton, "No");
    boxes.answer(ui::Answer::Yes);
    f->CmdDelete->click();
    flush();
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Tools", "    Spanners", "      Ring spanner"}));
    // After a sub group is deleted, its main group becomes current with the main-group button
    // state.
    EXPECT_EQ(current(f), "Tools");
    EXPECT_EQ(buttons(f), "11110000000");
    // The mark is empty after a delete until a node is clicked again.
    boxes.answer(ui::Answer::Ok);
    f->CmdMEdit->click();
    flush();
    // The mark is empty again, so the edit handler shows its first message.
    EXPECT_EQ(boxes.seen().last().text, "Select Main Group For Edit");

    // The product: confirmation, then its values and sources go with it.
    s().masters.exec("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (?, 1, 'x')", {ring});
    // The PrdDetFld row added just before lets the delete show that a product's field values go
    // with it.
    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    boxes.answer(ui::Answer::Yes);
    f->CmdpDelete->click();
    flush();
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Tools", "    Spanners"}));
    EXPECT_EQ(current(f), "Spanners");
    EXPECT_EQ(buttons(f), "10011110000");
    // The product's detail rows were deleted with it.
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdDetFld").toInt(), 0);
}

TEST_F(ProductTreeTest, AProductUsedInAnotherYearIsNotDeleted)
{
    QString error;
    // Adds another year for company 1 and returns its OldId; zero or less means failure, with the
    // reason in error.
    const int old2 = setup::addYear(s().folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error);
    ASSERT_GT(old2, 0) << error.toStdString();
    // OldMst gives the file name of that year's database.
    const QString file2 = s().system.scalar("SELECT dbName FROM OldMst WHERE OldId = ?", {old2}).toString();
    const qint64 ring = addProduct(addSub(addMain("Tools", "01"), "Spanners", "0101"), "Ring spanner");
    {
        db::Connection y = db::Connection::openExisting(s().path(file2));
        // Transaction rows in the other year's file refer to the product, so the delete must look
        // beyond the current year.
        y.exec("INSERT INTO SP (SPId, NewId, OldId) VALUES (9, 1, ?)", {old2});
        y.exec("INSERT INTO SPDet (SPId, PrdId) VALUES (9, ?)", {ring});
    }
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    f->CmdpDelete->click();
    flush();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "There are some transactions for this product, therefore it can not be deleted.");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Critical);
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdMst").toInt(), 1);

    // Its file gone: named, and no delete.
    QFile::remove(s().path(file2));
    // With the year's file removed, the check names the file and refuses instead of deleting.
    boxes.answer(ui::Answer::Ok);
    f->CmdpDelete->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, "File " + file2 + " not found");
    EXPECT_EQ(boxes.seen().last().title, "validation Message");
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdMst").toInt(), 1);
}

TEST_F(ProductTreeTest, ProductsAreAddedAndEditedThroughTheEntryForm)
{
    // The password is needed by the edit step further down.
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    const qint64 spanners = addSub(addMain("Tools", "01"), "Spanners", "0101");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, QStringLiteral("'S%1'").arg(spanners));
    ProductEntryStandIn::nextName = "Box spanner";
    f->CmdPAdd->click();
    flush();
    // ProductEntryStandIn saved the row and reported blnAddOk true; the tree rebuilt with it under
    // Spanners, which stays current.
    EXPECT_TRUE(f->blnAddOk);
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Tools", "    Spanners", "      Box spanner"}));
    EXPECT_EQ(current(f), "Spanners");

    // A cancelled entry leaves the tree as it was.
    ProductEntryStandIn::save = false;
    // With save false the dialog rejects, blnAddOk is false and the product count stays at 1.
    f->CmdPAdd->click();
    flush();
    EXPECT_FALSE(f->blnAddOk);
    EXPECT_EQ(f->lblPrd->text(), "Total Products = 1");

    // Edit asks the edit/delete password first, loads the product and selects it again.
    ProductEntryStandIn::save = true;
    ProductEntryStandIn::nextName = "Box spanner 10 mm";
    // The first product on an empty PrdMst got id 1 from MAX + 1, so its key is 'P1'.
    clickNode(f, "'P1'");
    ModalAnswerer boxes;
    answerPassword(boxes);
    f->CmdpEdit->click();
    flush();
    // The tree called TxtDisplay once to load the product before showing the form.
    EXPECT_EQ(ProductEntryStandIn::loads, 1);
    EXPECT_EQ(f->intId, 1);
    // After the rename the tree is rebuilt and the product is selected again under its new name.
    EXPECT_EQ(current(f), "Box spanner 10 mm");
}

TEST_F(ProductTreeTest, SearchSelectsTheFoundProduct)
{
    const qint64 tools = addMain("Tools", "01");
    addProduct(addSub(tools, "Spanners", "0101"), "Ring spanner");
    const qint64 nut = addProduct(addSub(tools, "Nuts", "0102"), "O'Hara nut");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, "'G1'");
    ModalAnswerer boxes;
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmSrchPrdAll*>(w);
        ASSERT_TRUE(d);
        d->txtPrdName->setFocus();
        // setText bypasses the keystroke filter, so the apostrophe reaches the search and "*'hara"
        // finds "O'Hara nut".
        d->txtPrdName->setText("*'hara");
        uitest::key(Qt::Key_Return);
        ASSERT_EQ(d->lvwPrd->rowCount(), 1);
        uitest::click(d->cmdOk);
    });
    f->cmdSearch->click();
    flush();
    // The dialog's Ok puts the product id in gSelPrdId, and the tree selects that node.
    EXPECT_EQ(gSelPrdId, nut);
    EXPECT_EQ(current(f), "O'Hara nut");
    // The search changes neither the mark nor the buttons.
    EXPECT_EQ(f->selectionMark(), "G");
    EXPECT_EQ(buttons(f), "11110000000");
}

TEST_F(ProductTreeTest, NameBoxesDropTheApostropheAndTheCloseBoxSetsNothing)
{
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;
    answerMainGroup(boxes, "Tools");
    f->CmdMAdd->click();
    flush();
    ASSERT_TRUE(f->blnAddOk);

    // Typed, the apostrophe does not go in; the window's close box leaves blnAddOk as the saved
    // dialog left it, so the tree is rebuilt all the same.
    s().masters.exec("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode) VALUES (9, 1, 'Added elsewhere', '09')");
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<FrmMGroupAddMaster*>(w);
        d->txtName->setFocus();
        uitest::type("O'Neil");
        // The apostrophe typed is dropped by the name box.
        EXPECT_EQ(d->txtName->text(), "ONeil");
        d->close();
    });
    f->CmdMAdd->click();
    flush();
    // The close box does not touch blnAddOk, so it keeps the true from the saved dialog and the
    // tree is rebuilt.
    EXPECT_TRUE(f->blnAddOk);
    // The rebuild shows the row inserted directly into PrdGrpMn, sorted before "Tools".
    EXPECT_EQ(tree(f), (QStringList{"Group", "  Added elsewhere", "  Tools"}));
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdGrpMn").toInt(), 2);
}

TEST_F(ProductTreeTest, RatesTaxesAndPrintOpenTheirFormsByName)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    const qint64 spanners = addSub(addMain("Tools", "01"), "Spanners", "0101");
    const qint64 ring = addProduct(spanners, "Ring spanner");
    // Static locals can be used inside the factory lambdas without capture, and they keep the
    // values read after the dialog is gone.
    static qint64 handed = 0;
    static QString opened;
    for (const char* name : {"frmPrdRate", "frmPrdTax"}) {
        registerForm(QString::fromLatin1(name), [name](const Books&, int) -> QWidget* {
            auto* d = new QDialog;
            // Queued so the dialog reads intId once it has been set and shown, then rejects to end
            // its modal run.
            QMetaObject::invokeMethod(
                d, [d, name] { handed = d->property("intId").toLongLong(); opened = QString::fromLatin1(name); d->reject(); },
                Qt::QueuedConnection);
            return d;
        });
    }
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;
    // A sub group selected: after the password, "Select Product First".
    clickNode(f, QStringLiteral("'S%1'").arg(spanners));
    answerPassword(boxes);
    boxes.answer(ui::Answer::Ok);
    // A sub group disables CmdRate, so it is enabled by hand to reach the handler's check.
    f->CmdRate->setEnabled(true);
    f->CmdRate->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, "Select Product First");
    EXPECT_EQ(boxes.seen().last().title, "validation message");

    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    answerPassword(boxes);
    f->CmdTax->click();
    flush();
    // The tax form was opened by its registered name and received the product id through intId.
    EXPECT_EQ(opened, "frmPrdTax");
    EXPECT_EQ(handed, ring);
    EXPECT_EQ(f->intId, ring);

    // Print: the product list report with the kind 2 and the caption "Product Master", not waited for.
    f->CmdPrint->click();
    flush();
    EXPECT_EQ(gRptDocId, 2);
    auto* report = f->findChild<QWidget*>("RptPrdMst");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), "Product Master");
    // The report is shown without waiting, so it is closed by hand.
    EXPECT_FALSE(report->isModal());
    report->close();
}

TEST_F(ProductTreeTest, RowsChangedByAnotherUserMeanwhile)
{
    const qint64 tools = addMain("Tools", "01");
    const qint64 spanners = addSub(tools, "Spanners", "0101");
    const qint64 ring = addProduct(spanners, "Ring spanner");
    const qint64 box = addProduct(spanners, "Box spanner");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;

    // Gone since the fill: named, nothing asked, the tree left as it was.
    s().masters.exec("DELETE FROM PrdMst WHERE PrdId = ?", {ring});
    // The node still stands from the fill, but its row is gone, so delete answers as if nothing
    // were selected and asks nothing.
    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    boxes.answer(ui::Answer::Ok);
    f->CmdpDelete->click();
    flush();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "Select Product For Delete");
    EXPECT_EQ(boxes.seen()[0].title, "validation message");
    // The totals were not refreshed: two products still counted.
    EXPECT_EQ(f->lblPrd->text(), "Total Products = 2");

    // The other product is put on a document while the confirmation is open: no delete.
    clickNode(f, QStringLiteral("'P%1'").arg(box));
    boxes.answer([&](QWidget* w) {
        // These rows are written while the confirmation is open, so the transaction check must run
        // after the Yes, not before the question.
        s().year.exec("INSERT INTO SP (SPId, NewId, OldId) VALUES (5, 1, ?)", {s().oldId()});
        s().year.exec("INSERT INTO SPDet (SPId, PrdId) VALUES (5, ?)", {box});
        uitest::click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes));
    });
    // Answers the refusal that follows the Yes.
    boxes.answer(ui::Answer::Ok);
    f->CmdpDelete->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, "There are some transactions for this product, therefore it can not be deleted.");
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdMst WHERE PrdId = ?", {box}).toInt(), 1);

    // Another clerk took the code the dialog proposed: refused at Save.
    boxes.answer([&](QWidget* w) {
        auto* d = qobject_cast<FrmMGroupAddMaster*>(w);
        EXPECT_EQ(d->txtCode->text(), "02");
        // The code 02 proposed by the dialog is taken while it is open, so Save checks it again
        // and refuses it.
        addMain("Paints", "02");
        d->txtName->setText("Fixings");
        uitest::click(d->cmdSave);
        uitest::click(d->cmdCancel);
    });
    boxes.answer(ui::Answer::Ok);
    f->CmdMAdd->click();
    flush();
    EXPECT_EQ(boxes.seen().last().text, "This Code already exists.");
    EXPECT_EQ(s().masters.scalar("SELECT COUNT(*) FROM PrdGrpMn WHERE PrdGrpMnName = 'Fixings'").toInt(), 0);
}

TEST_F(ProductTreeTest, TheProductEntryFormTakesTheHandOver)
{
    // Replaces the registration made in SetUp.
    wireApplication(); // the program's own product entry form in place of the stand-in
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    const qint64 spanners = addSub(addMain("Tools", "01"), "Spanners", "0101");
    const qint64 ring = addProduct(spanners, "RING SPANNER");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, QStringLiteral("'S%1'").arg(spanners));
    ModalAnswerer boxes;
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<FrmProductAddMaster*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->CboGroup->text(), "Spanners");
        uitest::click(d->CmdCancel);
    });
    f->CmdPAdd->click();
    flush();
    // Only the entry form was seen; Cancel there shows no message.
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].objectName, "FrmProductAddMaster");
    // The cancel leaves blnAddOk false and no product added.
    EXPECT_FALSE(f->blnAddOk);
    EXPECT_EQ(f->lblPrd->text(), "Total Products = 1");

    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    answerPassword(boxes);
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<FrmProductAddMaster*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->TxtName->text(), "RING SPANNER");
        uitest::click(d->CmdCancel);
    });
    f->CmdpEdit->click();
    flush();
    // A cancelled edit also leaves blnAddOk false.
    EXPECT_FALSE(f->blnAddOk);
}

TEST_F(ProductTreeTest, TheRateAndTaxFormsTakeTheProduct)
{
    wireApplication(); // the program's own rate and tax forms
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    const qint64 ring = addProduct(addSub(addMain("Tools", "01"), "Spanners", "0101"), "RING SPANNER");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, QStringLiteral("'P%1'").arg(ring));
    ModalAnswerer boxes;
    boxes.allowUnused(); // a form may say there is nothing yet, or not
    for (QPushButton* b : {f->CmdRate, f->CmdTax}) {
        // Counts the windows seen so far, so this round's password dialog is at before and its
        // form at before + 1.
        const int before = int(boxes.seen().size());
        answerPassword(boxes);
        boxes.answer([ring](QWidget* w) {
            EXPECT_EQ(w->property("intId").toLongLong(), ring);
            w->close();
        });
        b->click();
        flush();
        // At least the password dialog and the form were seen; further message boxes are allowed.
        ASSERT_GE(boxes.seen().size(), before + 2);
        EXPECT_EQ(boxes.seen()[before + 1].objectName, b == f->CmdRate ? "frmPrdRate" : "frmPrdTax");
    }
}

TEST_F(ProductTreeTest, AMainGroupNamedGroupIsTakenForTheRoot)
{
    addMain("Group", "01");
    FrmProductMaster* f = open();
    ASSERT_TRUE(f);
    clickNode(f, "'G1'");
    // A main group named "Group" is treated as the root: clicking it gives the root's button
    // state.
    EXPECT_EQ(buttons(f), "10000000000");
}

} // namespace

#include "producttree_forms_test.moc"
