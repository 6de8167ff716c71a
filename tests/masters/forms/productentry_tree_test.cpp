// The product entry form as the product tree opens it from the menu: a product added under the
// selected sub group and one edited, through the real windows.

#include "core/forms/frmEdtDelPass.h"
#include "support/editpassword.h"
#include "formsfixture.h"
#include "masters/forms/FrmProductAddMaster.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/productfixture.h"
#include "setup/installation.h"

#include <QPushButton>

namespace {

// Opens the product tree over seeded master rows, with every PrdFld row deleted after the seed so
// no extra-field rows are left for the entry form.
class ProductEntryFromTree : public MastersFormsFixture {
protected:
    void SetUp() override
    {
        MastersFormsFixture::SetUp();
        productfixture::seed(s().masters);
        productfixture::run(s().masters, "DELETE FROM PrdFld"); // no extra fields to fill here
    }
    void run(const char* sql) { productfixture::run(s().masters, sql); }
    db::Connection& masters() { return s().masters; }
    FrmProductMaster* openTree()
    {
        // The menu action loads the tree and flush lets that finish. The form is then found by
        // name; qobject_cast gives null if no form of that type is loaded, which each test's
        // ASSERT_TRUE stops on.
        main->trigger(QStringLiteral("mnuPrdMst1"));
        flush();
        return qobject_cast<FrmProductMaster*>(main->loadedForm(QStringLiteral("FrmProductMaster")));
    }
};

TEST_F(ProductEntryFromTree, AddProductOpensTheFormOnTheSubGroupAndEditProductOnTheProduct)
{
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (5, 1, 'ROD 6MM')");
    // The existing product in group 2 has code 0102001, so the next code proposed under that group
    // is 0102002, as checked below.
    run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId, PrdUnit1Id, PrdExt1, PrdId1) "
        "VALUES (1, 1, 'ROD 6MM', '0102001', 2, 1, '0100', 5)");
    // The password is set before the tree opens, so the later edit asks for it.
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    FrmProductMaster* tree = openTree();
    ASSERT_TRUE(tree);
    // Selecting sub group 2 gives the add form its group: the new row is expected with PrdGrpId 2.
    clickNode(tree, QStringLiteral("'S2'"));

    MessageCollector messages;
    messages.answer(MsgYes); // the new name part
    ModalAnswerer windows;
    QString codeShown;
    // The lambda runs when the entry form opens as a modal window. The code box is read before
    // anything is typed, so it holds the proposed code.
    windows.answer([&](QWidget* w) {
        auto* form = qobject_cast<FrmProductAddMaster*>(w);
        ASSERT_TRUE(form);
        codeShown = form->txtCode->text();
        // "ROD 8MM" is not in PrdMst1 (only "ROD 6MM" is), so this brings up the "Item not found"
        // question answered Yes above.
        uitest::type(QStringLiteral("ROD 8MM\r"));
        form->CmbPrdType->setFocus();
        uitest::settle();
        if (QApplication::activePopupWidget())
            uitest::key(Qt::Key_Escape); // the list dropped on focus
        form->CmbPrdType->setListIndex(0); // chosen from it
        uitest::click(form->CmdSave);
        // Cancel follows Save so the modal form ends and the click that opened it can return.
        uitest::click(form->CmdCancel);
    });
    tree->CmdPAdd->click();
    uitest::settle();
    EXPECT_EQ(codeShown, QStringLiteral("0102002"));
    EXPECT_EQ(messages.texts(), QStringList{"Item not found in the master.\nDo you want to add new one?"});
    EXPECT_EQ(masters().scalar("SELECT PrdCode FROM PrdMst WHERE PrdName = 'ROD 8MM'").toString(), QStringLiteral("0102002"));
    EXPECT_EQ(masters().scalar("SELECT PrdGrpId FROM PrdMst WHERE PrdName = 'ROD 8MM'").toLongLong(), 2);
    EXPECT_TRUE(tree->blnAddOk);
    // The new product is the second PrdMst row, so its node key is 'P2'.
    ASSERT_TRUE(tree->TView1->node(QStringLiteral("'P2'"))); // the tree shows it

    // Edit: the password, then the form showing the product.
    messages.clear();
    clickNode(tree, QStringLiteral("'P1'"));
    // The answers are used in the order the windows open: the password dialog first, then the
    // entry form.
    answerEditDeletePassword(windows, QStringLiteral("Del 9"));
    QString nameShown;
    windows.answer([&](QWidget* w) {
        auto* form = qobject_cast<FrmProductAddMaster*>(w);
        ASSERT_TRUE(form);
        nameShown = form->TxtName->text();
        form->txtSpec->setText(QStringLiteral("bright"));
        uitest::click(form->CmdSave);
        uitest::click(form->CmdCancel);
    });
    tree->CmdpEdit->click();
    uitest::settle();
    EXPECT_EQ(nameShown, QStringLiteral("ROD 6MM"));
    // The edit path must show no message; any texts shown are joined into the failure output.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 1").toString(), QStringLiteral("bright"));
}

} // namespace
