// The product entry form, driven as a clerk drives it: typing, leaving boxes, the grids' editors,
// the answers to its questions, and the rows its save writes.

#include "masters/addproduct.h"
#include "masters/forms/FrmProductAddMaster.h"
#include "masters/forms/frmPickPrdGrp.h"
#include "masters/forms/mastersforms.h"
#include "support/modal.h"
#include "masters/productfixture.h"
#include "platform/ui/ui_test_util.h"

#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"
#include "platform/ui/gridmodel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// Fixture for driving the product form: on top of the base product fixture it seeds three SHEETS
// products and a company setting, opens the form in add or edit mode, and imitates clicks, typing
// and Enter the way a clerk produces them.
class ProductForm : public ProductFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first so the tables exist before the seeded rows below go in. The
        // gap at 003 is what the code tests rely on: a new code takes 0101003, and after that is
        // used the next is 0101005, since 004 is taken.
        ProductFixture::SetUp();
        // Serials 001, 002 and 004 are taken in SHEETS; code box locked, no number control.
        run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId, PrdUnit1Id) VALUES (1, 1, 'PLATE 1', '0101001', 1, 1), "
            "(2, 1, 'PLATE 2', '0101002', 1, 1), (3, 1, 'PLATE 4', '0101004', 1, 1)");
        // The tests show the two effects of this value: with '10' the code box is locked and
        // numbering is unchecked, while HeaderBoxesCheckWhenLeft sets '01' and finds the reverse.
        s().system.exec("UPDATE NewMst SET NewRes1 = '10' WHERE NewId = 1");
    }
    void TearDown() override
    {
        // The form goes before the base teardown; tests that delete it themselves reset the
        // pointer to null, and deleting null does nothing.
        delete form;
        ProductFixture::TearDown();
    }
    // Opens the form as the tree's Add Product does, on the node given.
    void openAdd(const QString& node = QStringLiteral("'S1'"))
    {
        // The form is parented on the session's book window, as the product tree opens it.
        form = new FrmProductAddMaster(s().windowBooks());
        // Mode and node are set before showing, because the form fills its group and code when it
        // is shown: for the default node the tests expect SHEETS and code 0101003.
        form->blnAdd = true;
        form->strNodeKey = node;
        // ASSERT_TRUE inside a helper returns only from the helper, so a test that calls it goes
        // on; the tests then fail on their own checks of the form.
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    void openEdit(qint64 id)
    {
        // Edit mode loads the record through TxtDisplay before the form is shown, the same call
        // the tree makes by name in the last test.
        form = new FrmProductAddMaster(s().windowBooks());
        form->blnAdd = false;
        form->intId = id;
        // The node key is quoted with a P prefix, so id 2 gives 'P2'; openAdd's default 'S1' names
        // a sub group instead.
        form->strNodeKey = QStringLiteral("'P%1'").arg(id);
        form->TxtDisplay();
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Puts the focus on a control as a click does, and lets its GotFocus run.
    void focusOn(QWidget* w)
    {
        // An open drop-down list would swallow the focus change, so it is closed first.
        closeList();
        // Mouse reason makes the focus arrive as a click would, so the control's GotFocus handler
        // runs as it does for a user.
        w->setFocus(Qt::MouseFocusReason);
        settle();
    }
    // Types into a combo or box and leaves it with Enter.
    void enter(const QString& text)
    {
        type(text);
        // Enter is the key the form acts on to check and leave a combo or box.
        key(Qt::Key_Return);
    }
    // Makes a cell current as a click on it does.
    // A list dropped down takes the first click only to close: the user clicks again.
    void closeList()
    {
        // Escape closes the popup only when one is open; otherwise nothing is sent.
        if (QApplication::activePopupWidget())
            key(Qt::Key_Escape);
    }
    // Grid rows and columns here are the FlexGrid's: data row 1 and column 1 are model index (0,
    // 0) of the table, so clickCell(grid, 1, 2) clicks model (0, 1).
    void clickCell(ui::FlexGrid* grid, int row, int col)
    {
        closeList();
        QTableWidget* t = grid->table();
        const QRect r = t->visualRect(t->model()->index(row - 1, col - 1));
        // visualRect is in viewport coordinates, so the click goes to the viewport at the cell's
        // centre.
        uitest::click(t->viewport(), r.center());
    }
    void chooseProductType(const QString& name)
    {
        // Only the list index changes here; no focus moves and nothing is confirmed, so callers
        // then focus the list and press Enter.
        form->CmbPrdType->setListIndex(form->CmbPrdType->findText(name));
    }

    // Owned by the fixture and deleted in TearDown unless a test deleted it and reset it.
    FrmProductAddMaster* form = nullptr;
};

TEST_F(ProductForm, AClerkEntersAProductWithItsFieldsAndASource)
{
    // The collector records every message box shown and answers them in the order the answers were
    // queued.
    MessageCollector messages;
    openAdd();
    // Serials 001 and 002 are taken, so the first free one after them is 003.
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0101003")); // past the run 001, 002
    EXPECT_TRUE(ui::isLocked(form->txtCode));
    EXPECT_EQ(form->CboGroup->text(), QStringLiteral("SHEETS"));
    EXPECT_EQ(form->cboMGroup->text(), QStringLiteral("METALS"));
    EXPECT_EQ(form->lbl(1)->text(), QStringLiteral("Item"));
    // Typing goes to the focused control, so the test stops here if part 1 does not have the
    // focus.
    ASSERT_EQ(form->activeControl(), form->cmbPrd(1));

    // Two Yes answers are queued, one for each part that is not yet in its master list.
    messages.answer(MsgYes).answer(MsgYes);
    enter(QStringLiteral("SHEET"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(2));
    enter(QStringLiteral("2MM"));
    EXPECT_EQ(messages.texts(), (QStringList{"Item not found in the master.\nDo you want to add new one?",
                                             "Size not found in the master.\nDo you want to add new one?"}));
    EXPECT_EQ(messages.messages()[0].flags, MsgYesNo | MsgQuestion);
    EXPECT_TRUE(messages.messages()[0].title.isEmpty());
    messages.clear();
    // The product name is the parts joined by a hyphen: SHEET and 2MM give SHEET-2MM.
    EXPECT_EQ(form->TxtName->text(), QStringLiteral("SHEET-2MM"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst1 WHERE PrdName1 = 'SHEET'"), 1);
    // The part combo's tag holds the id of the row just added, 1 in an empty table.
    EXPECT_EQ(ui::tag(form->cmbPrd(2)), QStringLiteral("1"));

    chooseProductType(QStringLiteral("Raw Material"));
    // Focusing the type list drops it down; Escape closes it and Enter confirms the item already
    // chosen and moves on.
    focusOn(form->CmbPrdType);
    key(Qt::Key_Escape); // the list dropped on focus
    key(Qt::Key_Return);
    focusOn(form->txtDecimalQty);
    type(QStringLiteral("3"));
    focusOn(form->txtDecimalRate);
    // Only the digit goes in, so the box holds 2, as checked below.
    type(QStringLiteral("x2")); // only number keys go in
    focusOn(form->TxtMinLvl);
    type(QStringLiteral("5"));
    focusOn(form->txtMaxLvl);
    enter(QStringLiteral("50"));
    EXPECT_EQ(form->txtDecimalRate->text(), QStringLiteral("2"));
    // Minimum 5 and maximum 50 pass the level check, so no message is expected.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // Extra fields: drawing number (must not be blank), then the three sizes.
    messages.answer(MsgYes);
    // The grid gets the focus before a cell is clicked, as a user's first click gives it.
    focusOn(form->Fg);
    clickCell(form->Fg, 1, 2);
    // D-1 is not in the field's value list; the queued Yes adds it, which the count below
    // confirms.
    enter(QStringLiteral("D-1"));
    EXPECT_EQ(messages.texts(), QStringList{"Value for field not found.\nDo you want add new one?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdFldValMst WHERE PrdFldId = 1 AND PrdFldVal = 'D-1'"), 1);
    messages.clear();
    // No answers are queued for the three sizes; the count below shows none of them was added to
    // the value list.
    messages.answer(MsgNo).answer(MsgNo).answer(MsgNo);
    clickCell(form->Fg, 2, 2);
    enter(QStringLiteral("100"));
    clickCell(form->Fg, 3, 2);
    enter(QStringLiteral("50"));
    clickCell(form->Fg, 4, 2);
    enter(QStringLiteral("10"));
    EXPECT_EQ(form->Fg->textMatrix(1, 2), QStringLiteral("D-1"));
    EXPECT_EQ(form->Fg->textMatrix(2, 2), QStringLiteral("100"));
    // Row 5 is filled by the form from the three sizes just entered, with no typing in it.
    EXPECT_EQ(form->Fg->textMatrix(5, 2), QStringLiteral("3.925")); // weight of a raw material
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdFldValMst"), 1);        // No keeps the list as it was
    // Seven rows: the header plus six fields. Entering the last size adds no row, unlike the
    // source grid.
    EXPECT_EQ(form->Fg->rows(), 7);                                   // one row per field, no more
    messages.clear();

    // A source: its date, the supplier's account code, the supplier's own code.
    focusOn(form->fgSource);
    // Typing a digit in the date column opens the date picker instead of writing the cell.
    clickCell(form->fgSource, 1, 1);
    type(QStringLiteral("1"));
    ASSERT_TRUE(form->DTPDate->isVisible());
    // The value is set on the picker directly; Enter then writes it to the cell and hides the
    // picker.
    form->DTPDate->setValue(QDate(2024, 5, 6));
    key(Qt::Key_Return);
    EXPECT_FALSE(form->DTPDate->isVisible());
    // The cell shows dd/MMM/yyyy; the saved row holds the same day as 2024-05-06.
    EXPECT_EQ(form->fgSource->textMatrix(1, 1), QStringLiteral("06/May/2024"));
    // Filling the first row's date appends an entry row, numbered 2 in column 0.
    EXPECT_EQ(form->fgSource->rows(), 3); // a new entry row
    EXPECT_EQ(form->fgSource->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(form->fgSource->col(), 2);
    // The account code is upper-cased and looked up: KS01 fills the name in column 3 and the
    // account id 41 in column 5.
    enter(QStringLiteral("ks01"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 2), QStringLiteral("KS01"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 3), QStringLiteral("KAVERI STEELS"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 5), QStringLiteral("41"));
    EXPECT_EQ(form->fgSource->col(), 3);
    // The cursor sits on the name column after the code; Right moves to the supplier's code
    // column.
    key(Qt::Key_Right);
    enter(QStringLiteral("K-77"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 4), QStringLiteral("K-77"));
    // After the supplier's code the cursor goes back to the date column.
    EXPECT_EQ(form->fgSource->col(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // Every check passes, so the save shows no message.
    uitest::click(form->CmdSave);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdName = 'SHEET-2MM'"));
    ASSERT_TRUE(row);
    // The new product takes id 4, after the three seeded rows.
    EXPECT_EQ(row->toInt("PrdId"), 4);
    EXPECT_EQ(row->text("PrdCode"), QStringLiteral("0101003"));
    EXPECT_EQ(row->toInt("PrdGrpId"), 1);
    EXPECT_EQ(row->toInt("Prdtype"), 3);
    EXPECT_EQ(row->toInt("PrdUnit1Id"), 1);
    // Built as EnterWalksTheHeaderInScreenOrder shows: "0", the product type id, then the quantity
    // and rate decimals, here 3 and 2.
    EXPECT_EQ(row->text("PrdExt1"), QStringLiteral("0132"));
    EXPECT_EQ(row->toDouble("PrdMinLevel"), 5);
    EXPECT_EQ(row->toDouble("PrdMaxLevel"), 50);
    // Numbering is unchecked under the company's '10' setting, so "0" is stored.
    EXPECT_EQ(row->text("PrdNoCtrl"), QStringLiteral("0"));
    // Parts 1 and 2 store the ids of their rows in their own masters; part 3, left empty, stores
    // 0.
    EXPECT_EQ(row->toInt("PrdId1"), 1);
    EXPECT_EQ(row->toInt("PrdId2"), 1);
    EXPECT_EQ(row->toInt("PrdId3"), 0);
    QStringList values;
    for (const db::Row& r : masters().all("SELECT PrdFldId, PrdFldVal FROM PrdDetFld WHERE PrdId = 4 ORDER BY PrdDetFldId"))
        values << r.text("PrdFldId") + "=" + r.text("PrdFldVal");
    // Six field values are saved in grid order, field 9 empty; the stored field ids are not the
    // grid row numbers.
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
    // 003 is now used and 004 was seeded, so the next free serial is 005.
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0101005"));
    EXPECT_TRUE(form->TxtName->text().isEmpty());
    EXPECT_TRUE(form->Fg->textMatrix(1, 2).isEmpty());
    EXPECT_EQ(form->Fg->textMatrix(1, 1), QStringLiteral("DRAWING NO."));
    EXPECT_EQ(form->fgSource->rows(), 2);
    // The header returns to its defaults and the focus to part 1, ready for the next entry.
    EXPECT_EQ(form->CboType->text(), QStringLiteral("Finished"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(1));
}

// Types part 1 and agrees to add it, as every refusal case starts.
class ProductFormRefusals : public ProductForm {
protected:
    // Opens a new product, answers Yes so part 1 holds a stored entry, and clears the messages so
    // a case sees only its own.
    void startProduct(MessageCollector& messages, const QString& part1 = QStringLiteral("ROD"))
    {
        openAdd();
        messages.answer(MsgYes);
        enter(part1);
        messages.clear();
    }
};

TEST_F(ProductFormRefusals, SaveRefusesWithTheFirstFailingCheck)
{
    // One save refusal: how to break the form, the expected message text and title, and the
    // control that must hold the focus afterwards.
    struct Case {
        const char* what;
        std::function<void(ProductForm&, FrmProductAddMaster*)> arrange;
        const char* text;
        const char* title;
        std::function<QWidget*(FrmProductAddMaster*)> focus;
    };
    // Picks the first product type and confirms it as a user does (focus drops the list, Escape
    // closes it, Enter confirms), for cases that must get past the type check.
    auto setType = [](FrmProductAddMaster* f) {
        f->CmbPrdType->setListIndex(0);
        f->CmbPrdType->setFocus();
        settle();
        key(Qt::Key_Escape);
        key(Qt::Key_Return);
    };
    // Each case sets up only what gets it past the earlier checks and then fails its own, so the
    // first message names the check under test.
    const QList<Case> cases = {
        {"no name",
         [](ProductForm&, FrmProductAddMaster* f) { f->cmbPrd(1)->setEditText(QString()); f->TxtName->clear(); },
         "Please enter Product name", "Validation message", [](FrmProductAddMaster* f) { return f->TxtName; }},
        {"a name in use",
         [](ProductForm&, FrmProductAddMaster* f) { f->cmbPrd(1)->setEditText(QStringLiteral(" plate 1")); },
         "This name already exists.", "Validation message", [](FrmProductAddMaster* f) { return f->TxtName; }},
        {"a code in use",
         [](ProductForm&, FrmProductAddMaster* f) { f->txtCode->setText(QStringLiteral("0101002")); },
         "This code already exists.", "Validation message", [](FrmProductAddMaster* f) { return f->txtCode; }},
        {"levels",
         [](ProductForm&, FrmProductAddMaster* f) { f->TxtMinLvl->setText(QStringLiteral("5")); },
         "Maximum level can not be less than minimum level.", "Validation Message",
         [](FrmProductAddMaster* f) { return f->txtMaxLvl; }},
        {"no unit", [](ProductForm&, FrmProductAddMaster* f) { f->CboUnit->setListIndex(-1); }, "Please select Unit.",
         "Validation message", [](FrmProductAddMaster* f) { return f->CboUnit; }},
        {"no product type", [](ProductForm&, FrmProductAddMaster*) {}, "Please select Product Type.", "Message",
         [](FrmProductAddMaster* f) { return f->CmbPrdType; }},
        {"a blank drawing number", [setType](ProductForm&, FrmProductAddMaster* f) { setType(f); },
         "Blank Value is not allowded.", "Validation Message", [](FrmProductAddMaster* f) { return f->Fg; }},
        {"a negative length",
         [setType](ProductForm&, FrmProductAddMaster* f) {
             setType(f);
             f->Fg->setTextMatrix(1, 2, QStringLiteral("D-1"));
             // A negative length is refused with the zero message once the drawing number is set.
             f->Fg->setTextMatrix(2, 2, QStringLiteral("-1"));
         },
         "Value can not be zero.", "Validation Message", [](FrmProductAddMaster* f) { return f->Fg; }},
        {"a source without account",
         [setType](ProductForm&, FrmProductAddMaster* f) {
             setType(f);
             f->Fg->setTextMatrix(1, 2, QStringLiteral("D-1"));
             f->Fg->setTextMatrix(3, 2, QStringLiteral("4"));
             // The entry row is added by hand, as entering a date would, so row 1 is a dated row
             // with no account.
             f->fgSource->setRows(3);
             f->fgSource->setTextMatrix(1, 1, QStringLiteral("06/May/2024"));
         },
         "Enter Account Name.", "validation Message", [](FrmProductAddMaster* f) { return f->fgSource; }},
    };
    // Each case opens a fresh form and deletes it at the end; setting the pointer to null stops
    // TearDown deleting it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCollector messages;
        startProduct(messages);
        // The messages are cleared again after arranging, so the message boxes the arrange step
        // itself brings up are not counted.
        c.arrange(*this, form);
        messages.clear();
        uitest::click(form->CmdSave);
        // Only the first message is checked: it is the one that stops the save.
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(messages.messages()[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(messages.messages()[0].icon(), MsgInformation);
        EXPECT_EQ(form->activeControl(), c.focus(form));
        // A refused save writes nothing: PrdMst still holds only the three seeded products.
        EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 3);
        delete form;
        form = nullptr;
    }
}

TEST_F(ProductFormRefusals, NamePartsAskAndRefuseAsTheyAreLeft)
{
    MessageCollector messages;
    openAdd();
    // Enter on an empty part 1 is refused, and part 1 keeps the focus.
    key(Qt::Key_Return); // part 1 empty
    EXPECT_EQ(messages.texts(), QStringList{"Enter Item of the product."});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(1));
    messages.clear();

    // Answering No to adding PIPE empties part 1 and keeps the focus there.
    messages.answer(MsgNo);
    enter(QStringLiteral("PIPE"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(1)); // No keeps part 1, empty
    EXPECT_TRUE(form->cmbPrd(1)->currentText().isEmpty());
    messages.clear();

    // The apostrophe key is dropped.
    messages.answer(MsgNo);
    // The text asked about lacks the apostrophe; No again leaves part 1 empty.
    enter(QStringLiteral("o'ring"));
    EXPECT_EQ(messages.texts(), QStringList{"Item not found in the master.\nDo you want to add new one?"});
    messages.clear();
    // An entry is found by its trimmed text whatever its case, and shown as stored.
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (8, 1, 'TUBE')");
    // Spaces and case do not matter: the combo shows TUBE as stored and takes its id 8 as its tag.
    enter(QStringLiteral(" tube "));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form->cmbPrd(1)->currentText(), QStringLiteral("TUBE"));
    EXPECT_EQ(ui::tag(form->cmbPrd(1)), QStringLiteral("8"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(2));

    // Unlike part 1, a refused part 2 is left empty and the focus moves on.
    messages.answer(MsgNo);
    enter(QStringLiteral("HUGE"));
    EXPECT_EQ(form->activeControl(), form->cmbPrd(3)); // parts 2 to 5 move on empty
    EXPECT_TRUE(form->cmbPrd(2)->currentText().isEmpty());
    messages.answer(MsgYes);
    // Forty-five characters are typed; the combo stops at forty and Yes stores those forty in
    // PrdMst3.
    type(QString(45, u'x'));
    EXPECT_EQ(form->cmbPrd(3)->currentText().size(), 40); // no character past the 40th
    key(Qt::Key_Return);
    EXPECT_EQ(masters().scalar("SELECT PrdName3 FROM PrdMst3").toString(), QString(40, u'x'));
    // Empty parts add no separator, so TUBE and part 3 are joined by a single hyphen.
    EXPECT_EQ(form->TxtName->text(), QStringLiteral("TUBE-") + QString(40, u'x')); // part 2 empty: one "-"
}

TEST_F(ProductFormRefusals, GroupsGiveTheCodeOfTheSubGroupShown)
{
    MessageCollector messages;
    startProduct(messages); // part 1 is never left empty
    focusOn(form->cboMGroup);
    closeList();
    // The main group is set directly; Tab leaves the box, which refills the sub groups and the
    // code.
    form->cboMGroup->setListIndex(form->cboMGroup->findText(QStringLiteral("PLASTICS")));
    key(Qt::Key_Tab);
    EXPECT_EQ(form->CboGroup->text(), QStringLiteral("GRANULES"));
    // GRANULES has no products yet, so its first code uses serial 001.
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0201001"));
    focusOn(form->cboMGroup);
    closeList();
    form->cboMGroup->setListIndex(form->cboMGroup->findText(QStringLiteral("EMPTY MAIN")));
    // A main group with no sub groups is refused on leaving, and the focus returns to it.
    key(Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{"There are no SubGroups under this group."});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
    EXPECT_EQ(form->activeControl(), form->cboMGroup);
}

TEST_F(ProductFormRefusals, ExtraValueEditorRefusesByTheFieldsCode)
{
    MessageCollector messages;
    startProduct(messages);
    focusOn(form->Fg);
    clickCell(form->Fg, 2, 2); // LENGTH, code 2
    enter(QStringLiteral("-1")); // a sign may open the editor
    EXPECT_EQ(messages.texts(), QStringList{"Value less than zero is not allowded."});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validaiton Message"));
    // After the refusal the editor stays open with its text.
    EXPECT_TRUE(form->cmbVal->isVisible()); // the editor stays open
    closeList(); // a click elsewhere drops the edit
    messages.clear();
    clickCell(form->Fg, 3, 2); // WIDTH, code 3
    messages.answer(MsgNo);
    // Zero is refused for this field, with a message different from the one for field code 2.
    enter(QStringLiteral("0"));
    EXPECT_EQ(messages.texts(), QStringList{"Value less than or equal to zero or blank is not allowded."});
    messages.clear();
    clickCell(form->Fg, 6, 2); // code 7: not editable
    type(QStringLiteral("9"));
    // On a field that is not editable, typing opens no editor and leaves the cell empty.
    EXPECT_FALSE(form->cmbVal->isVisible());
    EXPECT_TRUE(form->Fg->textMatrix(6, 2).isEmpty());
    // Field 8 itself: no recomputation.
    clickCell(form->Fg, 5, 2);
    messages.answer(MsgNo);
    enter(QStringLiteral("7"));
    // The value entered in row 5 stays as typed: the sizes are not used to overwrite it.
    EXPECT_EQ(form->Fg->textMatrix(5, 2), QStringLiteral("7"));
}

TEST_F(ProductFormRefusals, SourceRowsNeedADateAndAnAccount)
{
    MessageCollector messages;
    startProduct(messages);
    focusOn(form->fgSource);
    // The account column is refused while the row has no date: the message shows and no editor
    // opens.
    clickCell(form->fgSource, 1, 2);
    type(QStringLiteral("K"));
    EXPECT_EQ(messages.texts(), QStringList{"Please enter the date."});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation message"));
    EXPECT_FALSE(form->txtSGrid->isVisible());
    messages.clear();

    clickCell(form->fgSource, 1, 1);
    type(QStringLiteral("1"));
    form->DTPDate->setValue(QDate(2024, 6, 1));
    key(Qt::Key_Return);
    // An unknown account code is refused with its own message.
    enter(QStringLiteral("NOPE"));
    EXPECT_EQ(messages.texts(), QStringList{"Account Code not found."});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
    closeList(); // a click elsewhere drops the edit
    messages.clear();
    clickCell(form->fgSource, 1, 2);
    enter(QStringLiteral("SS"));
    EXPECT_EQ(messages.texts(), QStringList{"Account Name not found."}); // a sales account is no source
    closeList(); // a click elsewhere drops the edit
    messages.clear();

    // A dated row without account keeps the user in it.
    clickCell(form->fgSource, 2, 1);
    EXPECT_EQ(messages.texts(), QStringList{"Enter Account Name."});
    EXPECT_EQ(form->fgSource->row(), 1);
    messages.clear();

    clickCell(form->fgSource, 1, 3);
    // Typing in the name column opens the account list; the full name is set on it before Enter.
    type(QStringLiteral("o"));
    ASSERT_TRUE(form->cmbAct->isVisible());
    form->cmbAct->setEditText(QStringLiteral("o'brien metals"));
    key(Qt::Key_Return);
    // A name with an apostrophe is found, and its code and id fill the row.
    EXPECT_EQ(form->fgSource->textMatrix(1, 2), QStringLiteral("OB"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 5), QStringLiteral("42"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // A second row, then the first one's date emptied: the row goes.
    clickCell(form->fgSource, 2, 1);
    type(QStringLiteral("1"));
    form->DTPDate->setValue(QDate(2024, 7, 1));
    key(Qt::Key_Return);
    enter(QStringLiteral("KS01"));
    // Four rows: the header, two sources and the entry row.
    ASSERT_EQ(form->fgSource->rows(), 4);
    clickCell(form->fgSource, 1, 1);
    // Space opens the date editor, Delete empties it, and Enter applies the empty date, which
    // removes the whole row.
    type(QStringLiteral(" "));
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    EXPECT_EQ(form->fgSource->rows(), 3);
    EXPECT_EQ(form->fgSource->textMatrix(1, 3), QStringLiteral("KAVERI STEELS"));
    // The rows below move up and are renumbered: the former second source is now row 1, and the
    // entry row is 2.
    EXPECT_EQ(form->fgSource->textMatrix(2, 0), QStringLiteral("2"));
    // The entry row's date emptied: only the cell empties.
    clickCell(form->fgSource, 2, 1);
    type(QStringLiteral("1"));
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    // An empty date on the entry row clears only the cell; the row count stays 3.
    EXPECT_EQ(form->fgSource->rows(), 3);
}

TEST_F(ProductForm, AnEditSavesAndTurnsToTheNextProductOfTheGroup)
{
    // Product 2 gets an extension code, numbering on, part 1 id 1 and a specification, so the edit
    // has stored values to show.
    run("UPDATE PrdMst SET PrdExt1 = '0732AB', PrdNoCtrl = '1', PrdId1 = 1, PrdSpec = 'old' WHERE PrdId = 2");
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'PLATE 2')");
    run("INSERT INTO PrdDetFld (PrdDetFldId, PrdId, PrdFldId, PrdFldVal) VALUES (1, 2, 1, 'D-22'), (2, 2, 3, '8'), (3, 2, 4, '2')");
    run("INSERT INTO PrdSource (PrdSourceId, PrdId, PrdSourceDt, ActId, SupplCode) VALUES (1, 2, '2024-04-02', 41, 'K2')");
    MessageCollector messages;
    openEdit(2);
    EXPECT_TRUE(ui::isLocked(form->CboGroup));
    EXPECT_EQ(form->cmbPrd(1)->currentText(), QStringLiteral("PLATE 2"));
    // The shown values match the seeded data: decimals 3 and type Spares from the extension code,
    // and numbering from PrdNoCtrl '1'.
    EXPECT_EQ(form->txtDecimalQty->text(), QStringLiteral("3"));
    EXPECT_EQ(form->CmbPrdType->text(), QStringLiteral("Spares"));
    EXPECT_TRUE(form->ChEnbCtrl->isChecked());
    EXPECT_EQ(form->Fg->textMatrix(1, 2), QStringLiteral("D-22"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 1), QStringLiteral("02/Apr/2024"));
    EXPECT_EQ(form->fgSource->textMatrix(1, 3), QStringLiteral("KAVERI STEELS"));
    // Three rows: the header, the seeded source and the entry row.
    EXPECT_EQ(form->fgSource->rows(), 3);

    form->txtSpec->setText(QStringLiteral("new"));
    form->txtDecimalQty->setText(QStringLiteral("1"));
    uitest::click(form->CmdSave);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = 2"));
    EXPECT_EQ(row->text("PrdSpec"), QStringLiteral("new"));
    // Only the quantity decimals change, from 3 to 1; the rest of the extension code, AB included,
    // is kept.
    EXPECT_EQ(row->text("PrdExt1"), QStringLiteral("0712AB"));
    EXPECT_EQ(row->text("PrdCode"), QStringLiteral("0101002"));
    // The source is saved again without being doubled, and no product is added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdSource WHERE PrdId = 2 AND ActId = 41"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 3);
    // After an edit is saved the form switches to add mode, unlocks the group and offers the free
    // code 0101003.
    EXPECT_TRUE(form->blnAdd);
    EXPECT_FALSE(ui::isLocked(form->CboGroup));
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0101003"));
    EXPECT_TRUE(form->txtSpec->text().isEmpty());
}

TEST_F(ProductForm, AnEditMadeElsewhereSinceShownIsNotOverwritten)
{
    run("UPDATE PrdMst SET PrdExt1 = '0100', PrdId1 = 1 WHERE PrdId = 2");
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'PLATE 2')");
    run("INSERT INTO PrdDetFld (PrdDetFldId, PrdId, PrdFldId, PrdFldVal) VALUES (1, 2, 1, 'D-2'), (2, 2, 4, '1')");
    MessageCollector messages;
    openEdit(2);
    form->txtSpec->setText(QStringLiteral("mine"));
    // A change written behind the form after it loaded the record.
    run("UPDATE PrdMst SET PrdSpec = 'theirs', PrdMaxLevel = 9 WHERE PrdId = 2"); // another workstation
    uitest::click(form->CmdSave);
    // The save sees the changed record and shows one message, "Record changed", instead of
    // writing.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Record changed"));
    EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 2").toString(), QStringLiteral("theirs"));
    // The form reloads what is stored, the other change to the maximum included, and stays in edit
    // mode.
    EXPECT_EQ(form->txtSpec->text(), QStringLiteral("theirs"));
    EXPECT_EQ(form->txtMaxLvl->text(), QStringLiteral("9"));
    EXPECT_FALSE(form->blnAdd);
    // Saved again from what is shown now, it goes through.
    messages.clear();
    // Saving again, this time over the reloaded record, goes through.
    form->txtSpec->setText(QStringLiteral("mine"));
    uitest::click(form->CmdSave);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 2").toString(), QStringLiteral("mine"));
}

TEST_F(ProductForm, QuickCreationAsksForTheSubGroup)
{
    // The forms are registered with a sink that keeps nothing; at the end the sub group chooser is
    // cleared so later tests do not get it.
    registerMastersForms([](const FormKey&, const FormFactory&) {});
    ModalAnswerer boxes;
    // The answerer handles the modal box that AddProduct raises: it expects three sub groups,
    // picks RODS and presses OK.
    boxes.answer([](QWidget* dialog) {
        auto* groups = dialog->findChild<ui::ComboBox*>(QStringLiteral("CboGroup"));
        ASSERT_TRUE(groups);
        EXPECT_EQ(groups->count(), 3);
        groups->setListIndex(groups->findText(QStringLiteral("RODS")));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    const qint64 id = AddProduct(s().books(), QStringLiteral("O'BRIEN ROD 12MM"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(boxes.seen().at(0).title, QStringLiteral("Select Sub Group"));
    // RODS is sub group 2, the group id saved on the new product.
    EXPECT_EQ(masters().scalar("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?", {id}).toLongLong(), 2);
    // Closed without a choice: no sub group.
    boxes.answer([](QWidget* dialog) { dialog->close(); });
    const qint64 other = AddProduct(s().books(), QStringLiteral("LOOSE ROD"));
    ASSERT_GT(other, 0);
    EXPECT_EQ(masters().scalar("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?", {other}).toLongLong(), 0);
    setSubGroupChooser({});
}

TEST_F(ProductForm, TheProductTreeOpensTheFormByName)
{
    QStringList names;
    // Collects every registered name and, for this form, builds one through its factory to check
    // its type and window title; the unique_ptr deletes it.
    registerMastersForms([&](const FormKey& key, const FormFactory& make) {
        names << key.name;
        if (key.name == u"FrmProductAddMaster") {
            std::unique_ptr<QWidget> w(make(s().windowBooks(), 0));
            EXPECT_TRUE(qobject_cast<FrmProductAddMaster*>(w.get()));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Add/Edit Product Add Master"));
        }
    });
    setSubGroupChooser({});
    EXPECT_TRUE(names.contains(QStringLiteral("FrmProductAddMaster")));
}

TEST_F(ProductFormRefusals, HeaderBoxesCheckWhenLeft)
{
    // '01' unlocks the code box and checks numbering by default, as the first two checks show.
    s().system.exec("UPDATE NewMst SET NewRes1 = '01' WHERE NewId = 1");
    MessageCollector messages;
    startProduct(messages);
    EXPECT_FALSE(ui::isLocked(form->txtCode)); // the company lets codes be typed
    EXPECT_TRUE(form->ChEnbCtrl->isChecked()); // and numbers products by default
    focusOn(form->TxtMinLvl);
    type(QStringLiteral("5"));
    focusOn(form->txtMaxLvl);
    // Leaving the maximum empty with a minimum of 5 is refused, and the maximum keeps the focus.
    key(Qt::Key_Return); // maximum empty
    EXPECT_EQ(messages.texts(), QStringList{"Maximum level can not be less than minimum level."});
    EXPECT_EQ(form->activeControl(), form->txtMaxLvl);
    messages.clear();
    // A maximum equal to the minimum passes.
    enter(QStringLiteral("5"));
    EXPECT_TRUE(messages.texts().isEmpty());
    // A product type must be chosen before the list is left.
    focusOn(form->CmbPrdType);
    closeList();
    // Enter with no product type chosen is refused with an empty name in the message and no title.
    key(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"Product Tpye \"\" not found."});
    EXPECT_TRUE(messages.messages()[0].title.isEmpty());
    EXPECT_EQ(form->activeControl(), form->CmbPrdType);
}

TEST_F(ProductForm, EnterWalksTheHeaderInScreenOrder)
{
    // With no field rows the grid asks for nothing, so the walk stays in the header.
    run("DELETE FROM PrdFld"); // no extra fields to fill
    MessageCollector messages;
    openAdd();
    messages.answer(MsgYes);
    enter(QStringLiteral("BAR"));
    messages.clear();
    QStringList walked;
    // Each step records the focused control's name, then types and presses Enter; an open list
    // with no text is confirmed by Enter alone.
    auto step = [&](const QString& text) {
        walked << form->activeControl()->objectName();
        if (QApplication::activePopupWidget() && text.isEmpty()) {
            key(Qt::Key_Return); // the list dropped on focus: Enter keeps its item and moves on
            return;
        }
        enter(text);
    };
    for (int i = 0; i < 5; ++i) // parts 2 to 5, the name
        step({});
    step({});                   // type
    step({});                   // unit
    step({});                   // second unit
    step(QStringLiteral("2"));  // conversion
    // Down picks the next item in the dropped product type list, so the type is chosen by arrow
    // key.
    key(Qt::Key_Down);          // the product type list: an item chosen with the arrow
    step({});
    // The chosen type's id is read back to build the expected extension code below.
    const qint64 typeId = form->CmbPrdType->itemData(form->CmbPrdType->listIndex());
    ASSERT_GT(typeId, 0);
    // In walk order: quantity and rate decimals, minimum, maximum, reorder level, tariff class,
    // chapter head and specification.
    for (const char* t : {"3", "1", "1", "9", "4", "8411", "8411.10", "plain bar"})
        step(QString::fromLatin1(t));
    EXPECT_EQ(walked, (QStringList{"cmbPrd2", "cmbPrd3", "cmbPrd4", "cmbPrd5", "TxtName", "CboType", "CboUnit", "cmbUnit2",
                                   "txtConv", "CmbPrdType", "txtDecimalQty", "txtDecimalRate", "TxtMinLvl", "txtMaxLvl",
                                   "TxtRecord", "TxtTrfCls", "TxtChptHd", "txtSpec"}));
    // After the specification the focus reaches the numbering check box.
    EXPECT_EQ(form->activeControl(), form->ChEnbCtrl);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    uitest::click(form->CmdSave);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdName = 'BAR'"));
    ASSERT_TRUE(row);
    // For type id 7 this would be "0731": the type id between a leading 0 and the decimals 3 and
    // 1.
    EXPECT_EQ(row->text("PrdExt1"), QStringLiteral("0%1").arg(typeId) + QStringLiteral("31"));
    EXPECT_EQ(row->toDouble("UnitConv"), 2);
    EXPECT_EQ(row->toDouble("PrdMaxLevel"), 9);
    EXPECT_EQ(row->toDouble("PrdReord"), 4);
    EXPECT_EQ(row->text("PrdTerifCls"), QStringLiteral("8411"));
    EXPECT_EQ(row->text("PrdChaptHead"), QStringLiteral("8411.10"));
    EXPECT_EQ(row->text("PrdSpec"), QStringLiteral("plain bar"));
    EXPECT_EQ(row->toInt("Unit2Id"), 1);
}

TEST(ProductFormDemo, EveryDemoProductOpensAndSavesUnchanged)
{
    // A demo session opens its own books, not the fixture's, and holds many products.
    testsupport::Session demo({.demo = true});
    ASSERT_TRUE(demo.ok()) << demo.error().toStdString();
    MessageCollector messages;
    const QList<db::Row> products = demo.masters.all(QStringLiteral("SELECT PrdId FROM PrdMst ORDER BY PrdId"));
    ASSERT_GT(products.size(), 10);
    for (const db::Row& p : products) {
        const qint64 id = p.toInt("PrdId");
        // Name, code, extension code and group are joined into one string, so any change to them
        // shows as a difference.
        const QString before = demo.masters.scalar("SELECT PrdName || '|' || PrdCode || '|' || PrdExt1 || '|' || PrdGrpId "
                                                   "FROM PrdMst WHERE PrdId = ?", {id}).toString();
        const qint64 sources = demo.masters.scalar("SELECT COUNT(*) FROM PrdSource WHERE PrdId = ?", {id}).toLongLong();
        // The form is never shown: TxtDisplay loads the record and the save runs from the button's
        // click.
        FrmProductAddMaster form(demo.windowBooks());
        form.blnAdd = false;
        form.intId = id;
        form.TxtDisplay();
        form.CmdSave->click();
        // Saving a loaded product unchanged must raise no message and must leave its fields and
        // its source count as they were.
        EXPECT_TRUE(messages.texts().isEmpty()) << id << ": " << messages.texts().join('|').toStdString();
        messages.clear();
        EXPECT_EQ(demo.masters.scalar("SELECT PrdName || '|' || PrdCode || '|' || PrdExt1 || '|' || PrdGrpId "
                                      "FROM PrdMst WHERE PrdId = ?", {id}).toString(), before);
        EXPECT_EQ(demo.masters.scalar("SELECT COUNT(*) FROM PrdSource WHERE PrdId = ?", {id}).toLongLong(), sources);
        EXPECT_TRUE(form.blnAddOk);
    }
}

// The tree hands over through properties and finds the sub group from its selected node.
class TreeStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString selectedKey MEMBER selectedKey)
public:
    // The tree property the form reads to find its starting node, here a product key.
    QString selectedKey;
};

TEST_F(ProductForm, TheTreeHandsOverThroughPropertiesAndItsSelectedNode)
{
    MessageCollector messages;
    TreeStandIn tree;
    // A product node: the form uses that product's sub group, which the update below makes RODS.
    tree.selectedKey = QStringLiteral("'P3'"); // a product: its sub group is meant
    run("UPDATE PrdMst SET PrdGrpId = 2 WHERE PrdId = 3");
    form = new FrmProductAddMaster(s().windowBooks());
    form->setProperty("blnAdd", true);
    form->setProperty("intId", qint64(0));
    form->setParent(&tree, form->windowFlags() | Qt::Dialog);
    ASSERT_TRUE(uitest::showActive(form));
    settle();
    EXPECT_EQ(form->CboGroup->text(), QStringLiteral("RODS"));
    // RODS has no products yet, so its first code is 0102001.
    EXPECT_EQ(form->txtCode->text(), QStringLiteral("0102001"));
    EXPECT_FALSE(form->property("blnAddOk").toBool());
    form->hide();
    // Hidden and detached first, so the form is no longer a child of the tree on the stack when it
    // is deleted.
    form->setParent(nullptr);
    delete form;

    // An edit: TxtDisplay called by name before the form is shown.
    form = new FrmProductAddMaster(s().windowBooks());
    form->setProperty("blnAdd", false);
    form->setProperty("intId", qint64(1));
    // invokeMethod finds TxtDisplay through the meta-object and returns true once it has called
    // it, as the tree does when it calls it by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "TxtDisplay"));
    EXPECT_EQ(form->TxtName->text(), QStringLiteral("PLATE 1"));
    // The edit locks the group box once TxtDisplay has run, before the form is shown.
    EXPECT_TRUE(ui::isLocked(form->CboGroup));
}

} // namespace

#include "FrmProductAddMaster_test.moc"
