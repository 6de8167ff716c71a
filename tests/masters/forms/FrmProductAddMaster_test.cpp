// The product entry form, driven as a clerk drives it: typing, leaving boxes, the grids' editors,
// the answers to its questions, and the rows its save writes.

#include "masters/forms/FrmProductAddMaster.h"
#include "masters/productfixture.h"
#include "platform/ui/ui_test_util.h"

#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

class ProductForm : public ProductFixture {
protected:
    void SetUp() override
    {
        ProductFixture::SetUp();
        // Serials 001, 002 and 004 are taken in SHEETS; code box locked, no number control.
        run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId) VALUES (1, 1, 'PLATE 1', '0101001', 1), "
            "(2, 1, 'PLATE 2', '0101002', 1), (3, 1, 'PLATE 4', '0101004', 1)");
        m_session->system.exec("UPDATE NewMst SET NewRes1 = '10' WHERE NewId = 1");
    }
    void TearDown() override
    {
        delete form;
        ProductFixture::TearDown();
    }
    // Opens the form as the tree's Add Product does, on the node given.
    void openAdd(const QString& node = QStringLiteral("'S1'"))
    {
        form = new FrmProductAddMaster;
        form->blnAdd = true;
        form->strNodeKey = node;
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    void openEdit(qint64 id)
    {
        form = new FrmProductAddMaster;
        form->blnAdd = false;
        form->intId = id;
        form->strNodeKey = QStringLiteral("'P%1'").arg(id);
        form->TxtDisplay();
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Puts the focus on a control as a click does, and lets its GotFocus run.
    void focusOn(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        settle();
    }
    // Types into a combo or box and leaves it with Enter.
    void enter(const QString& text)
    {
        type(text);
        key(Qt::Key_Return);
    }
    // Makes a cell current as a click on it does.
    void clickCell(ui::FlexGrid* grid, int row, int col)
    {
        QTableWidget* t = grid->table();
        const QRect r = t->visualRect(t->model()->index(row - 1, col - 1));
        uitest::click(t->viewport(), r.center());
    }
    void chooseProductType(const QString& name)
    {
        form->CmbPrdType->setListIndex(form->CmbPrdType->findText(name));
    }

    FrmProductAddMaster* form = nullptr;
};

TEST_F(ProductForm, AClerkEntersAProductWithItsFieldsAndASource)
{
    MessageCollector messages;
    openAdd();
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0101003")); // past the run 001, 002
    EXPECT_TRUE(form->txtCode->isReadOnly());
    EXPECT_EQ(form->CboGroup->text(), QStringLiteral("SHEETS"));
    EXPECT_EQ(form->cboMGroup->text(), QStringLiteral("METALS"));
    EXPECT_EQ(form->lbl(1)->text(), QStringLiteral("Item"));
    ASSERT_EQ(form->activeControl(), form->cmbPrd(1));

    messages.answer(MsgYes).answer(MsgYes);
    enter(QStringLiteral("SHEET"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(2));
    enter(QStringLiteral("2MM"));
    EXPECT_EQ(messages.texts(), (QStringList{"Item not found in the master.\nDo you want to add new one?",
                                             "Size not found in the master.\nDo you want to add new one?"}));
    EXPECT_EQ(messages.messages()[0].flags, MsgYesNo | MsgQuestion);
    EXPECT_TRUE(messages.messages()[0].title.isEmpty());
    messages.clear();
    EXPECT_EQ(form->TxtName->text(), QStringLiteral("SHEET-2MM"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst1 WHERE PrdName1 = 'SHEET'"), 1);
    EXPECT_EQ(ui::tag(form->cmbPrd(2)), QStringLiteral("1"));

    chooseProductType(QStringLiteral("Raw Material"));
    focusOn(form->CmbPrdType);
    key(Qt::Key_Escape); // the list dropped on focus
    key(Qt::Key_Return);
    focusOn(form->txtDecimalQty);
    type(QStringLiteral("3"));
    focusOn(form->txtDecimalRate);
    type(QStringLiteral("x2")); // only number keys go in
    focusOn(form->TxtMinLvl);
    type(QStringLiteral("5"));
    focusOn(form->txtMaxLvl);
    enter(QStringLiteral("50"));
    EXPECT_EQ(form->txtDecimalRate->text(), QStringLiteral("2"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // Extra fields: drawing number (must not be blank), then the three sizes.
    messages.answer(MsgYes);
    focusOn(form->Fg);
    clickCell(form->Fg, 1, 2);
    enter(QStringLiteral("D-1"));
    EXPECT_EQ(messages.texts(), QStringList{"Value for field not found.\nDo you want add new one?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdFldValMst WHERE PrdFldId = 1 AND PrdFldVal = 'D-1'"), 1);
    messages.clear();
    messages.answer(MsgNo).answer(MsgNo).answer(MsgNo);
    clickCell(form->Fg, 2, 2);
    enter(QStringLiteral("100"));
    clickCell(form->Fg, 3, 2);
    enter(QStringLiteral("50"));
    clickCell(form->Fg, 4, 2);
    enter(QStringLiteral("10"));
    EXPECT_EQ(form->Fg->textMatrix(1, 2), QStringLiteral("D-1"));
    EXPECT_EQ(form->Fg->textMatrix(2, 2), QStringLiteral("100"));
    EXPECT_EQ(form->Fg->textMatrix(5, 2), QStringLiteral("3.925")); // weight of a raw material
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdFldValMst"), 1);        // No keeps the list as it was
    messages.clear();

    // A source: its date, the supplier's account code, the supplier's own code.
    focusOn(form->fgSource);
    clickCell(form->fgSource, 1, 1);
    type(QStringLiteral("1"));
    ASSERT_TRUE(form->DTPDate->isVisible());
    form->DTPDate->setValue(QDate(2024, 5, 6));
    key(Qt::Key_Return);
    EXPECT_FALSE(form->DTPDate->isVisible());
    EXPECT_EQ(form->fgSource->textMatrix(1, 1), QStringLiteral("06/May/2024"));
    EXPECT_EQ(form->fgSource->rows(), 3); // a new entry row
    EXPECT_EQ(form->fgSource->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(form->fgSource->col(), 2);
    enter(QStringLiteral("ks01"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 2), QStringLiteral("KS01"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 3), QStringLiteral("KAVERI STEELS"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 5), QStringLiteral("41"));
    EXPECT_EQ(form->fgSource->col(), 3);
    key(Qt::Key_Right);
    enter(QStringLiteral("K-77"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 4), QStringLiteral("K-77"));
    EXPECT_EQ(form->fgSource->col(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    uitest::click(form->CmdSave);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdName = 'SHEET-2MM'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toInt("PrdId"), 4);
    EXPECT_EQ(row->text("PrdCode"), QStringLiteral("0101003"));
    EXPECT_EQ(row->toInt("PrdGrpId"), 1);
    EXPECT_EQ(row->toInt("Prdtype"), 3);
    EXPECT_EQ(row->toInt("PrdUnit1Id"), 1);
    EXPECT_EQ(row->text("PrdExt1"), QStringLiteral("0132"));
    EXPECT_EQ(row->toDouble("PrdMinLevel"), 5);
    EXPECT_EQ(row->toDouble("PrdMaxLevel"), 50);
    EXPECT_EQ(row->text("PrdNoCtrl"), QStringLiteral("0"));
    EXPECT_EQ(row->toInt("PrdId1"), 1);
    EXPECT_EQ(row->toInt("PrdId2"), 1);
    EXPECT_EQ(row->toInt("PrdId3"), 0);
    QStringList values;
    for (const db::Row& r : masters().all("SELECT PrdFldId, PrdFldVal FROM PrdDetFld WHERE PrdId = 4 ORDER BY PrdDetFldId"))
        values << r.text("PrdFldId") + "=" + r.text("PrdFldVal");
    EXPECT_EQ(values, (QStringList{"1=D-1", "3=100", "4=50", "5=10", "8=3.925", "9="}));
    const auto src = masters().one(QStringLiteral("SELECT * FROM PrdSource WHERE PrdId = 4"));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->text("PrdSourceDt"), QStringLiteral("2024-05-06"));
    EXPECT_EQ(src->toInt("ActId"), 41);
    EXPECT_EQ(src->text("SupplCode"), QStringLiteral("K-77"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdSource"), 1);

    // The form turns to the next product of the sub group.
    EXPECT_TRUE(form->blnAddOk);
    EXPECT_TRUE(form->blnAdd);
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0101005"));
    EXPECT_TRUE(form->TxtName->text().isEmpty());
    EXPECT_TRUE(form->Fg->textMatrix(1, 2).isEmpty());
    EXPECT_EQ(form->Fg->textMatrix(1, 1), QStringLiteral("DRAWING NO."));
    EXPECT_EQ(form->fgSource->rows(), 2);
    EXPECT_EQ(form->CboType->text(), QStringLiteral("Finished"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(1));
}

} // namespace
