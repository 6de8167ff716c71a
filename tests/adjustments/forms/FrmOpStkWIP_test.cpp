// The opening stock window in both modes, typed as a storekeeper types it.

#include "adjustments/forms/FrmOpStkWIP.h"
#include "adjustments/openingstockfixture.h"
#include "platform/ui/ui_test_util.h"
#include "reports/common/forms/printdialogs.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/modal.h"

#include <QApplication>
#include <QLineEdit>

using G = StockEntryGrid;

namespace {

class OpeningStockForm : public OpeningStockFixture {
protected:
    void TearDown() override
    {
        delete form;
        OpeningStockFixture::TearDown();
    }
    void open(int mode)
    {
        // Any earlier window is deleted first, so a test may reopen in another mode. Mode 1 is the
        // store window (no party box) and mode 2 is the party window, as the tests below show.
        delete form;
        form = new FrmOpStkWIP(books(), mode);
        // A failed ASSERT here returns only from open; the test body carries on with the window
        // that is there.
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    StockEntryGrid* grid() const { return form->Fg; }
    void show()
    {
        // Calls the Show handler directly rather than clicking, then lets queued events run so the
        // grid is filled before the next check.
        form->cmdShow_Click();
        uitest::settle();
    }
    // The cell chosen, the text typed, Enter.
    void typeCell(int row, int col, const QString& text)
    {
        // Focus must be on the grid so that the typed keys reach its editor; Return then commits
        // the cell.
        grid()->setFocus();
        grid()->setCurrentCell(row, col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
    }
    // The cell's editor opened with Backspace, emptied, and Enter.
    void emptyCell(int row, int col)
    {
        grid()->setFocus();
        grid()->setCurrentCell(row, col);
        uitest::settle();
        // Backspace opens the cell editor. The assert makes sure the editor is really open before
        // it is cleared; otherwise clearing it and pressing Enter would do nothing to the cell.
        uitest::key(Qt::Key_Backspace);
        ASSERT_TRUE(grid()->textEditor()->isVisible());
        grid()->textEditor()->clear();
        uitest::key(Qt::Key_Return);
    }
    void typeLine(std::initializer_list<std::pair<int, QString>> cells)
    {
        // The last grid row is always the empty entry row, e.g. right after Show rows() is 2 and
        // the line goes on row 1.
        const int r = grid()->rows() - 1;
        for (const auto& [c, text] : cells)
            typeCell(r, c, text);
    }
    QStringList row(int r) const
    {
        QStringList out;
        // Columns 0 to ColAmount are the serial, code, name, quantity, unit, rate and amount, in
        // the order the expected lists use.
        for (int c = 0; c <= G::ColAmount; ++c)
            out << grid()->textMatrix(r, c);
        return out;
    }
    void saveQuietly()
    {
        // Exactly one box, "Records Saved.", must appear; any other or further box fails the
        // helper.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        form->CmdSave_Click();
        uitest::settle();
        ASSERT_EQ(boxes.texts(), QStringList{"Records Saved."});
    }
    void enter(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle();
        // Selecting everything first makes the typed text replace what the box held.
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        uitest::type(text);
        uitest::key(Qt::Key_Tab);
        // A list opened by the focus moving on would otherwise swallow the next keys.
        if (QApplication::activePopupWidget()) // the next list opened itself
            uitest::key(Qt::Key_Escape);
    }
    void purchaseRate(qint64 prd, double rate)
    {
        // A purchase-rate row for the product, with PrtyWRateId equal to the product id, rate type
        // '1' and a sale rate of 0. Entering the product by code fills its rate from this row
        // (12.345 below).
        s().masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, "
                                        "SalRate, MRP) VALUES (?, 1, ?, '1', '2024-04-01', 0, ?, 0, 0)"),
                         {prd, prd, rate});
    }

    FrmOpStkWIP* form = nullptr;
};

} // namespace

TEST_F(OpeningStockForm, StorekeeperEntersTheStoresOpeningStockByCodeAndName)
{
    purchaseRate(101, 12.345);
    open(1);
    // Save stays disabled until Show has loaded the grid.
    EXPECT_FALSE(form->CmdSave->isEnabled());
    EXPECT_FALSE(form->TxtParty->isVisible());
    show();
    EXPECT_TRUE(form->CmdSave->isEnabled());
    // The header row plus the empty entry row.
    EXPECT_EQ(grid()->rows(), 2);

    // By code: the product's unit, quantity 1 and today's purchase rate as it stands.
    typeLine({{G::ColCode, "b1"}});
    // The code typed in lower case is found and kept as typed. The rate comes out with all three
    // decimals, and the amount equals the rate for quantity 1.
    EXPECT_EQ(row(1), (QStringList{"1", "b1", "BOLT", "1", "NOS", "12.345", "12.345"}));
    EXPECT_EQ(row(2), (QStringList{"2", "", "", "", "", "", ""})); // the new entry row
    typeCell(1, G::ColQty, "2");
    // 2 × 12.345 = 24.69.
    EXPECT_EQ(grid()->textMatrix(1, G::ColAmount), "24.69");
    // By name, then unit, quantity and amount: the rate follows the amount.
    typeLine({{G::ColName, "NUT"}});
    typeCell(2, G::ColUnit, "NOS");
    typeCell(2, G::ColQty, "4");
    typeCell(2, G::ColAmount, "250");
    // Typing the amount derives the rate: 250 / 4 = 62.50, with both shown to two decimals.
    EXPECT_EQ(row(2), (QStringList{"2", "N1", "NUT", "4", "NOS", "62.50", "250.00"}));
    typeCell(2, G::ColRate, "12.346");
    // The rate typed afterwards drives the amount again: 4 × 12.346 = 49.384, shown as 49.38.
    EXPECT_EQ(grid()->textMatrix(2, G::ColAmount), "49.38");
    EXPECT_EQ(form->lblTotQty->text(), "6.00");
    // The totals are 2 + 4 = 6 and 24.69 + 49.38 = 74.07.
    EXPECT_EQ(form->LblTotAmt->text(), "74.07");

    // The same product again is refused; a key on a row without product opens nothing.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        typeLine({{G::ColCode, "B1"}});
        typeCell(3, G::ColQty, "5");
        // Two boxes, in this order: the duplicate B1, then the quantity typed on row 3, which is
        // left without a product.
        EXPECT_EQ(boxes.texts(), (QStringList{"This product is already selected!", "Please select the product first."}));
        EXPECT_EQ(boxes.seen()[0].title, "Validation message");
        // Closes the editor that was left open on the refused row.
        grid()->abandonEdit();
    }
    // A middle line goes by emptying its code; the lines below move up, numbered in order.
    typeLine({{G::ColCode, "P1"}});
    emptyCell(2, G::ColCode);
    // After B1 and P1 there are the header, two lines and the entry row. The quantity total drops
    // to 2 + 1 = 3 because NUT is gone.
    EXPECT_EQ(grid()->rows(), 4);
    EXPECT_EQ(row(2), (QStringList{"2", "P1", "PRIMER", "1", "KGS", "0", "0"}));
    EXPECT_EQ(form->lblTotQty->text(), "3.00");

    saveQuietly();
    // Read against the rows that the next test inserts, each string is the id, serial, account,
    // product, quantity, unit and rate. P1's rate is 0 because it has no purchase-rate row.
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|2|1|12.345", "2|2|0|103|1|2|0"}));
    EXPECT_FALSE(form->CmdSave->isEnabled());
    // After a save the grid is emptied and Save is disabled until the next Show.
    EXPECT_EQ(grid()->rows(), 2);
}

TEST_F(OpeningStockForm, ShowAgainDeletesNothingAndASecondSaveUpdatesInPlace)
{
    open(1);
    show();
    typeLine({{G::ColCode, "B1"}});
    typeLine({{G::ColCode, "N1"}});
    typeLine({{G::ColCode, "P1"}});
    saveQuietly();
    ASSERT_EQ(stored().size(), 3);

    // Removed, then Show again without saving: the row is back and nothing is deleted.
    show();
    emptyCell(1, G::ColCode);
    EXPECT_EQ(grid()->rows(), 4);
    show();
    // Show reloads all three stored lines: the header, three lines and the entry row make 5 rows.
    EXPECT_EQ(grid()->rows(), 5);
    saveQuietly();
    EXPECT_EQ(stored().size(), 3);

    // Removed and saved: gone, the others numbered again; a further Show and save adds nothing.
    show();
    emptyCell(2, G::ColCode);
    saveQuietly();
    // Only the line with id 2 (product 102) is deleted. Id 3 keeps its id and is renumbered to
    // serial 2.
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|1|1|0", "3|2|0|103|1|2|0"}));
    show();
    saveQuietly();
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|1|1|0", "3|2|0|103|1|2|0"}));
}

TEST_F(OpeningStockForm, StoredValuesNobodyEditedAreWrittenBackWhole)
{
    s().year.exec(QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, SrNo, ActId, PrdId, Qty, UnitId, Rate, RefId) "
                                 "VALUES (7, 1, 1, 85, 1, 0, 101, 12.346, 1, 1.004, 1), (8, 1, 1, 85, 2, 0, 102, 2, 2, 3, 1)"));
    open(1);
    show();
    // The stored values are shown rounded: quantity 12.346 as 12.35 and rate 1.004 as 1.00, with
    // amount 12.346 × 1.004 = 12.395 shown as 12.40.
    EXPECT_EQ(row(1), (QStringList{"1", "B1", "BOLT", "12.35", "NOS", "1.00", "12.40"}));
    typeCell(2, G::ColQty, "2.5");
    // An emptied rate is 0 and the amount follows.
    emptyCell(2, G::ColRate);
    EXPECT_EQ(row(2), (QStringList{"2", "N1", "NUT", "2.5", "KGS", "0.00", "0.00"}));
    saveQuietly();
    // The untouched line is written back with its full stored 12.346 and 1.004, not with the
    // rounded figures on screen.
    EXPECT_EQ(stored(), (QStringList{"7|1|0|101|12.346|1|1.004", "8|2|0|102|2.5|2|0"}));

    // A row gone from under the window since Show: the save is rolled back, the lines stay.
    show();
    typeCell(1, G::ColQty, "3");
    typeLine({{G::ColCode, "P1"}});
    // Removes row 8 behind the window's back, so the save meets a line it loaded that no longer
    // exists.
    s().year.exec(QStringLiteral("DELETE FROM OpStk WHERE OpStkId = 8"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        form->CmdSave_Click();
        uitest::settle();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Record changed");
    }
    // The whole save is undone: row 7 keeps 12.346 rather than 3, and P1 is not inserted.
    EXPECT_EQ(stored(), QStringList{"7|1|0|101|12.346|1|1.004"});
    // The header, the three lines and the entry row are all still on screen, so the user can save
    // again.
    EXPECT_EQ(grid()->rows(), 5);
    EXPECT_EQ(grid()->textMatrix(1, G::ColQty), "3");
    EXPECT_TRUE(form->CmdSave->isEnabled());
}

TEST_F(OpeningStockForm, PartyWindowNeedsAPartyAndAChangeOfPartyClearsTheGrid)
{
    // The party list holds the one set of party groups, employees among them.
    s().masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                   "SELECT 573, 1, 'RAVI KUMAR', ActGrpId, 'E9' FROM ActGrpMst WHERE ActGrpType = 'EMPY' LIMIT 1");
    // Guards the test against a fixture that has no EMPY group.
    ASSERT_EQ(s().masters.scalar("SELECT COUNT(*) FROM ActMst WHERE ActId = 573").toInt(), 1);
    open(2);
    EXPECT_GE(form->CboParty->findText(QStringLiteral("RAVI KUMAR")), 0);
    EXPECT_TRUE(form->TxtParty->isVisible());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        show();
        EXPECT_EQ(boxes.texts(), QStringList{"Please select the party first."});
    }
    // Show is refused without a party, so Save stays disabled.
    EXPECT_FALSE(form->CmdSave->isEnabled());

    enter(form->TxtParty, "at");
    EXPECT_EQ(form->CboParty->text(), "ANAND TRADERS");
    EXPECT_EQ(form->partyId(), 501);
    show();
    typeLine({{G::ColCode, "C1"}});
    typeCell(1, G::ColQty, "3");
    saveQuietly();
    // The party window writes to OpStkPrty, with the party 501 in the account field, and leaves
    // OpStk alone.
    EXPECT_EQ(stored("OpStkPrty"), QStringList{"1|1|501|104|3|1|0"});
    EXPECT_TRUE(stored("OpStk").isEmpty());

    show();
    EXPECT_EQ(grid()->rows(), 3);
    enter(form->TxtParty, "BS");
    EXPECT_EQ(form->partyId(), 502);
    // Changing the party clears the loaded lines and disables Save again.
    EXPECT_EQ(grid()->rows(), 2);
    EXPECT_FALSE(form->CmdSave->isEnabled());
    show();
    EXPECT_EQ(grid()->rows(), 2); // Bharat Stores has none

    // A name not in the masters offers the account master; either way the focus stays in the list.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        // A name not in the list asks whether to add it; with No nothing opens.
        enter(form->CboParty, "NEW PARTY");
        EXPECT_EQ(boxes.texts(), QStringList{"There is no party with this name.\n Do you want to add new one?"});
        EXPECT_TRUE(uitest::focused() == form->CboParty || form->CboParty->isAncestorOf(uitest::focused()));
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        // Leaving the list again repeats the question, and this time Yes opens the account master.
        uitest::key(Qt::Key_Tab);
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    QWidget* master = nullptr;
    // The account master may be a top-level window or sit inside one, so both cases are searched.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmActMst" || w->findChild<QWidget*>("frmActMst"))
            master = w->objectName() == "frmActMst" ? w : w->findChild<QWidget*>("frmActMst");
    ASSERT_NE(master, nullptr);
    auto* name = master->findChild<QLineEdit*>("txtActName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "NEW PARTY");
    // The new name is carried over into the master as read-only text.
    EXPECT_TRUE(name->isReadOnly());
    // Deleted here so the master window does not outlive the test.
    delete master;
}

TEST_F(OpeningStockForm, SearchGoesToTheProductsRowPrintAndCloseAsk)
{
    s().year.exec(QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, SrNo, ActId, PrdId, Qty, UnitId, Rate, RefId) "
                                 "VALUES (1, 1, 1, 85, 1, 0, 101, 1, 1, 1, 1), (2, 1, 1, 85, 2, 0, 102, 1, 2, 1, 1), "
                                 "(3, 1, 1, 85, 3, 0, 103, 1, 2, 1, 1)"));
    open(1);
    show();
    // The search list holds the names of the three loaded products, in serial order.
    ASSERT_EQ(form->CboSrchPrd->count(), 3);
    EXPECT_EQ(form->CboSrchPrd->itemText(2), "PRIMER");
    // Search stays disabled until a name has been chosen.
    EXPECT_FALSE(form->CmdSearch->isEnabled());
    grid()->setCurrentCell(1, G::ColCode);
    enter(form->CboSrchPrd, "PRIMER");
    EXPECT_TRUE(form->CmdSearch->isEnabled());
    form->CmdSearch_Click();
    // The search moves the current row to row 3, which holds PRIMER.
    EXPECT_EQ(grid()->row(), 3);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        enter(form->CboSrchPrd, "WASHER");
        EXPECT_EQ(boxes.texts(), QStringList{"Product Name not found."});
        // Cleared so the unknown name is not carried into the print and close steps.
        form->CboSrchPrd->setText(QString());
    }
    {
        MDIInv main; // the print dialog is opened by name through the main window
        registerPrintDialogs(registerForm);
        ModalAnswerer boxes;
        // The first answer clicks the dialog's cmdClose button; the second answers No to the quit
        // question.
        boxes.answer(QStringLiteral("cmdClose")).answer(ui::Answer::No);
        form->CmdPrint_Click();
        form->CmdClose_Click();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[0].className, "RptStock"); // the store's opening stock
        EXPECT_EQ(boxes.seen()[1].text, "Are you sure to Quit?");
        // With No the window stays open.
        EXPECT_TRUE(form->isVisible());
    }
}
