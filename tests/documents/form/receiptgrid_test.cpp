/*
 * Drives ReceiptGrid, the table in which a clerk types the lines of a stock receipt, with
 * keystrokes sent to a real form shown on screen. Each fixture test adds unit and product master
 * rows, places the grid in a Host form between two line edits, loads the grid's lists, then shows
 * the form and focuses the grid. Tests type keys, queue answers to modal boxes with ModalAnswerer,
 * and check cell texts, the current cell, which editor is open and the texts of the boxes shown. A
 * parameterised suite checks that the quantities stay consistent after each typed value. A final
 * test loads 20000 products and types lines both key by key and as one queued burst.
 */
#include "documents/form/receiptgrid.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"
#include "platform/ui/form.h"
#include "support/modal.h"
#include "support/session.h"
#include "../../platform/ui/ui_test_util.h"

#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = ReceiptGrid;

namespace {

// The part of a stock-document form around its receipt grid: a box before, the grid, a box after.
class Host : public ui::Form {
public:
    // The boxes before and after the grid give focus somewhere to go; tests click txtRmk to make
    // the grid lose focus.
    QLineEdit* TxtParty = new QLineEdit(this);
    ReceiptGrid* Fg = new ReceiptGrid(this);
    QLineEdit* txtRmk = new QLineEdit(this);

    // Fixed geometry keeps all three widgets visible so that clicks and keys reach them.
    explicit Host(const db::Connection& masters, int companyId)
    {
        setGeometry(0, 0, 1100, 420);
        TxtParty->setObjectName("TxtParty");
        txtRmk->setObjectName("txtRmk");
        TxtParty->setGeometry(10, 10, 120, 24);
        Fg->setGeometry(10, 40, 1080, 300);
        txtRmk->setGeometry(10, 350, 300, 24);
        // SetUp calls LoadLists only after this constructor has given the grid its masters and
        // firm id.
        Fg->setMasters(masters, companyId);
    }
};

class ReceiptGridTest : public ::testing::Test {
protected:
    // Holds the masters connection and newId(), the firm id the form is opened for.
    testsupport::Session s;
    std::unique_ptr<Host> form;
    // Points into form, which owns it, so it is valid only while form lives.
    ReceiptGrid* Fg = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // Unit 7 is KGS and unit 8 is MTR; the first test relies on typing "mtr" to give unit id
        // 8.
        ASSERT_GE(s.masters.exec("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (7, 'Kilograms', 'KGS'), "
                                 "(8, 'Metres', 'MTR')"),
                  0);
        // Tests expect decimals 3 for BRASS BOLT (AB3), 0 for COPPER WIRE (AB0) and NUT (A), and
        // quantities with two places for PLATE (AB2).
        addProduct(11, "BB-01", "BRASS BOLT", 7, "AB3");
        addProduct(12, "CW-02", "COPPER WIRE", 8, "AB0");
        addProduct(13, "NU-03", "NUT", 7, "A");
        addProduct(14, "PL-04", "PLATE", 7, "AB2");
        // Product 15 carries firm newId()+1 rather than the form's firm, so its code is reported
        // as not found.
        addProduct(15, "XX-05", "OTHER FIRM'S", 7, "AB2", s.newId() + 1);
        form = std::make_unique<Host>(s.masters, s.newId());
        Fg = form->Fg;
        // The test expects LoadLists to return false here.
        ASSERT_FALSE(Fg->LoadLists());
        // The window must be shown and active before settle() processes events, or typed keys
        // would not reach the grid's table.
        ASSERT_TRUE(uitest::showActive(form.get()));
        Fg->setFocus();
        settle();
    }
    // A company of 0 stands for the session's own firm id.
    void addProduct(int id, const QString& code, const QString& name, int unit, const QString& ext, int company = 0)
    {
        ASSERT_GE(s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdUnit1Id, PrdExt1) "
                                 "VALUES (?, ?, ?, ?, ?, ?)",
                                 {id, company ? company : s.newId(), code, name, unit, ext}),
                  0);
    }
    // Returns the texts of the given columns of one row, in the order the columns are listed.
    QStringList cells(int row, std::initializer_list<int> cols) const
    {
        QStringList out;
        for (int c : cols)
            out << Fg->textMatrix(row, c);
        return out;
    }
    // Returns the four quantities in the order challan, received, rejected, accepted, the order
    // every expectation below uses.
    QStringList quantities(int row) const
    {
        return cells(row, {G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted});
    }
    // A whole line as a clerk types it from column 1: code, Enter past the name, challan, Enter
    // past the unit, received, rejected; Enter back to column 1, Down to the next line.
    void typeLine(const QString& code, const QString& challan, const QString& received, const QString& rejected)
    {
        type(code + "\r\r" + challan + "\r\r" + received + "\r" + rejected + "\r\r");
        key(Qt::Key_Down);
    }
};

// Covers the whole path of a line typed from the keyboard, with no box expected at any step.
TEST_F(ReceiptGridTest, AClerkTypesLinesByCodeAndByNameWithEnterMovingRight)
{
    // No answers are queued: any box that appears is recorded and fails the check at the end.
    ModalAnswerer boxes;
    EXPECT_EQ(Fg->objectName(), "Fg");
    EXPECT_EQ(Fg->textEditor()->objectName(), "txtGrid");
    ASSERT_EQ(Fg->cols(), 13);
    // The unit id, product id and decimals columns are hidden with zero width.
    for (int c = G::ColUnitId; c <= G::ColDecimals; ++c)
        EXPECT_EQ(Fg->colWidth(c), 0) << c;

    // By code, typed in lower case: the code as typed, the rest from the masters.
    type("bb-01");
    // Typing in the code column opens the text editor before Enter commits it.
    EXPECT_TRUE(Fg->textEditor()->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(cells(1, {G::ColCode, G::ColName, G::ColUnit, G::ColUnitId, G::ColPrdId, G::ColDecimals}),
              QStringList({"bb-01", "BRASS BOLT", "KGS", "7", "11", "3"}));
    EXPECT_EQ(Fg->col(), G::ColName);
    // Row 0 is the header, row 1 the new line, and row 2 the numbered entry row.
    EXPECT_EQ(Fg->rows(), 3) << "a numbered entry row follows";
    EXPECT_EQ(Fg->textMatrix(2, 0), "2");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), G::ColChallan);
    type("10\r");
    EXPECT_EQ(Fg->col(), G::ColUnit);
    // The unit by its short name in lower case: shown as typed, with the master's id.
    type("mtr\r");
    EXPECT_EQ(cells(1, {G::ColUnit, G::ColUnitId}), QStringList({"mtr", "8"}));
    EXPECT_EQ(Fg->col(), G::ColReceived);
    type("9\r");
    EXPECT_EQ(Fg->col(), G::ColRejected);
    type("1\r");
    // Accepted is received less rejected, 9 − 1 = 8, shown with BRASS BOLT's three decimals.
    EXPECT_EQ(quantities(1), QStringList({"10.000", "9.000", "1.000", "8.000"}));
    EXPECT_EQ(Fg->row(), 1);
    EXPECT_EQ(Fg->col(), G::ColAccepted);
    // Typing accepted 7 makes rejected follow: 9 − 7 = 2.
    type("7\r");
    EXPECT_EQ(quantities(1), QStringList({"10.000", "9.000", "2.000", "7.000"}));
    EXPECT_EQ(Fg->row(), 1) << "after the accepted quantity: column 1 of the same line";
    EXPECT_EQ(Fg->col(), G::ColCode);

    // By name on the next line: the list follows the typed text.
    key(Qt::Key_Down);
    // Down moves to the entry row at column 1, and Right moves to the name column.
    key(Qt::Key_Right);
    EXPECT_EQ(Fg->col(), G::ColName);
    type("copper");
    EXPECT_TRUE(Fg->CboPrd->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(cells(2, {G::ColCode, G::ColName, G::ColUnit, G::ColPrdId, G::ColDecimals}),
              QStringList({"CW-02", "COPPER WIRE", "MTR", "12", "0"}));
    EXPECT_FALSE(Fg->CboPrd->isVisible());
    EXPECT_EQ(Fg->col(), G::ColChallan);
    // Challan 5, Enter past the unit, received 5, rejected 0, so accepted comes to 5.
    type("5\r\r5\r0\r");
    EXPECT_EQ(quantities(2), QStringList({"5.00", "5.00", "0.00", "5.00"})) << "no decimals shows two";
    // The line filled on row 2 adds a new entry row 3.
    EXPECT_EQ(Fg->rows(), 4);
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(focused(), Fg->table());
}

TEST_F(ReceiptGridTest, AnEnterCommitIsNotRepeatedWhenTheGridIsLeftAndTheCurrentCellIsPainted)
{
    ModalAnswerer boxes;
    // Choosing by name leaves Enter on the challan cell, the state this test needs.
    key(Qt::Key_Right);
    type("brass");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), G::ColChallan);
    // Leaving now must not write the product's name into the cell Enter made current; the line
    // without quantities keeps the focus in the grid.
    boxes.answer(ui::Answer::Ok);
    // Clicking outside runs the line check: with no quantities, the answered box keeps the focus
    // in the grid.
    uitest::click(form->txtRmk);
    EXPECT_EQ(boxes.texts(), QStringList({"Accepted Quantity should not be zero."}));
    EXPECT_NE(focused(), form->txtRmk);
    // The challan cell stays empty and the product id is 11, so the name was not copied into the
    // cell Enter had made current.
    EXPECT_EQ(cells(1, {G::ColName, G::ColChallan, G::ColPrdId}), QStringList({"BRASS BOLT", "", "11"}));

    Fg->setFocus();
    settle();
    // Refocusing paints the current cell; moving Left repaints the old one white.
    EXPECT_EQ(Fg->cellBackColor(1, G::ColChallan), ui::CurrentCellColor);
    key(Qt::Key_Left);
    EXPECT_EQ(Fg->cellBackColor(1, G::ColName), ui::CurrentCellColor);
    EXPECT_EQ(Fg->cellBackColor(1, G::ColChallan), QColor(Qt::white));
}

TEST_F(ReceiptGridTest, ARefusedQuantityKeepsTheEditorOpenWithItsText)
{
    // Code, Enter past the name, challan 10, Enter past the unit, leaving the received cell
    // current.
    type("bb-01\r\r10\r\r");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // Received 12 is more than the challan 10, so it is refused.
    type("12\r");
    EXPECT_EQ(boxes.texts(), QStringList({"Received Quantity can not be greater than challan quantity."}));
    EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_TRUE(Fg->textEditor()->isVisible());
    EXPECT_EQ(Fg->textEditor()->text(), "12");
    EXPECT_EQ(focused(), Fg->textEditor());
    // The refused value is not written into the cell, and the cursor stays on it.
    EXPECT_EQ(Fg->textMatrix(1, G::ColReceived), "");
    EXPECT_EQ(Fg->col(), G::ColReceived);

    // Zero is refused without a word; the editor still waits.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type("0\r");
    // A count of 1 shows that zero was refused without a second box.
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(Fg->textEditor()->isVisible());
    key(Qt::Key_Backspace);
    type("8\r");
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    // Received 8 is accepted, but the accepted cell stays empty until rejected is typed.
    EXPECT_EQ(quantities(1), QStringList({"10.000", "8.000", "8.000", ""}));
    // Rejected 8 of 8 leaves nothing accepted, and the line cannot be left so.
    EXPECT_EQ(Fg->col(), G::ColRejected);
    boxes.answer(ui::Answer::Ok);
    // Rejected 8 of received 8 gives accepted 8 − 8 = 0.000.
    type("8\r");
    EXPECT_EQ(quantities(1), QStringList({"10.000", "8.000", "8.000", "0.000"}));
    // Down tries to leave the line; the queued Ok answers the zero-accepted box.
    key(Qt::Key_Down);
    EXPECT_EQ(boxes.texts().last(), "Accepted Quantity should not be zero.");
    EXPECT_EQ(boxes.seen().last().title, "Validation message");
    // The row stays 1, so the line was not left.
    EXPECT_EQ(Fg->row(), 1);
}

TEST_F(ReceiptGridTest, TypedKeysWaitForTheProductAndTheChallanQuantity)
{
    ModalAnswerer boxes;
    // Three Oks are queued, one for each box expected below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    // Challan and unit refuse keys while the line has no product.
    Fg->setCol(G::ColChallan);
    type("5");
    Fg->setCol(G::ColUnit);
    type("'");
    Fg->setCol(G::ColCode);
    type("nu-03\r");
    Fg->setCol(G::ColReceived);
    // With nu-03 chosen but the challan still empty, a key in the received column gives the zero
    // box and opens no editor.
    type("5");
    EXPECT_EQ(boxes.texts(), QStringList({"Please select the product first.", "Please select the product first.",
                                          "Quantity can not be zero."}));
    EXPECT_EQ(boxes.seen()[2].title, "Validation message");
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(focused(), Fg->table());

    // A letter opens a quantity empty; Space the cell's text, selected; Backspace less one.
    Fg->setCol(G::ColChallan);
    // A letter opens the quantity editor empty, so "x" is dropped.
    type("x");
    EXPECT_EQ(Fg->textEditor()->text(), "");
    type("12.5\r");
    // NUT has no decimals, so 12.5 shows with two places.
    EXPECT_EQ(Fg->textMatrix(1, G::ColChallan), "12.50");
    Fg->setCol(G::ColChallan);
    // Backspace opens the editor with the cell's text less its last character: "12.50" becomes
    // "12.5".
    key(Qt::Key_Backspace);
    EXPECT_EQ(Fg->textEditor()->text(), "12.5");
    key(Qt::Key_Escape);
    key(Qt::Key_Space);
    EXPECT_EQ(Fg->textEditor()->selectedText(), "12.50");
    key(Qt::Key_Escape);
    Fg->setCol(G::ColReceived);
    key(Qt::Key_Backspace);
    // The received cell is empty, so there is nothing for Backspace to shorten.
    EXPECT_EQ(Fg->openEditor(), nullptr) << "Backspace on an empty cell opens nothing";

    // An apostrophe opens the product list empty and never reaches a text.
    Fg->setCol(G::ColName);
    type("'");
    ASSERT_EQ(Fg->openEditor(), Fg->CboPrd);
    EXPECT_EQ(Fg->CboPrd->currentText(), "");
    // The apostrophe inside "n'u" is dropped, leaving "nu".
    type("n'u");
    EXPECT_EQ(Fg->CboPrd->currentText(), "nu");
    key(Qt::Key_Escape);
    Fg->setCol(G::ColCode);
    type("'");
    EXPECT_EQ(Fg->textEditor()->text(), "");
    key(Qt::Key_Escape);
}

TEST_F(ReceiptGridTest, DeletingALineAsksAndTheRestMoveUpNumberedInOrder)
{
    typeLine("bb-01", "1", "1", "0");
    typeLine("cw-02", "2", "2", "0");
    typeLine("nu-03", "3", "3", "0");
    typeLine("pl-04", "4", "4", "0");
    ASSERT_EQ(Fg->rows(), 6);
    ASSERT_EQ(Fg->row(), 5);

    ModalAnswerer boxes;
    // The entry row and the quantity columns take no Delete.
    key(Qt::Key_Delete);
    Fg->setCurrentCell(2, G::ColChallan);
    key(Qt::Key_Delete);
    EXPECT_TRUE(boxes.seen().isEmpty());

    // The first Delete is answered No and the second Yes.
    boxes.answer(ui::Answer::No).answer(ui::Answer::Yes);
    Fg->setCurrentCell(2, G::ColName);
    key(Qt::Key_Delete);
    EXPECT_EQ(Fg->rows(), 6) << "No keeps the line";
    key(Qt::Key_Delete);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].text, "Are you sure to delete the product?");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Question);
    EXPECT_EQ(boxes.seen()[0].defaultButton, "No");
    EXPECT_EQ(boxes.seen()[0].title, QApplication::applicationName());
    ASSERT_EQ(Fg->rows(), 5);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(Fg->textMatrix(r, 0), QString::number(r));
    EXPECT_EQ(cells(2, {G::ColCode, G::ColPrdId}), QStringList({"nu-03", "13"}));
    // After the deletion the old row 5 is gone and row 4 is the empty entry row.
    EXPECT_TRUE(Fg->rowIsEmpty(4));
    EXPECT_EQ(focused(), Fg->table());

    // In view mode Delete does nothing.
    Fg->setViewMode(true);
    key(Qt::Key_Delete);
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(Fg->rows(), 5);
}

TEST_F(ReceiptGridTest, AnEmptiedCodeOrNameTakesTheLineAwayButNeverTheEntryRow)
{
    typeLine("bb-01", "1", "1", "0");
    typeLine("cw-02", "2", "2", "0");
    typeLine("nu-03", "3", "3", "0");
    // The code of line 1 emptied with Enter.
    Fg->setCurrentCell(1, G::ColCode);
    // Space opens the editor with the text selected, Backspace clears it, and Enter commits the
    // empty code.
    key(Qt::Key_Space);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    ASSERT_EQ(Fg->rows(), 4);
    EXPECT_EQ(cells(1, {0, G::ColCode}), QStringList({"1", "cw-02"}));
    EXPECT_EQ(Fg->col(), G::ColCode) << "no move";

    // The name emptied with Enter takes line 1 away too: no line stays without a product.
    Fg->setCurrentCell(1, G::ColName);
    key(Qt::Key_Space);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    ASSERT_EQ(Fg->rows(), 3);
    EXPECT_EQ(cells(1, {0, G::ColCode, G::ColChallan}), QStringList({"1", "nu-03", "3.00"}));
    EXPECT_EQ(Fg->lines().size(), 1);

    // The name emptied and left takes line 1 away.
    Fg->setCurrentCell(1, G::ColName);
    key(Qt::Key_Space);
    key(Qt::Key_Backspace);
    Fg->CboPrd->hidePopup(); // a click beside an open list only closes the list
    uitest::click(form->txtRmk);
    // Only the header and the entry row remain.
    EXPECT_EQ(Fg->rows(), 2);
    EXPECT_EQ(focused(), form->txtRmk);

    // The entry row's code emptied: the row stays.
    Fg->setFocus();
    // The last row is the entry row; emptying its code with Enter must not remove it.
    Fg->setCurrentCell(Fg->rows() - 1, G::ColCode);
    type("x");
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->rows(), 2);
}

TEST_F(ReceiptGridTest, AProductOrUnitNotInTheMastersSaysSoAndTheListStaysOpen)
{
    ModalAnswerer boxes;
    // Four Oks, one for each box this test expects.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    key(Qt::Key_Right);
    // Right moves to the name column; an unknown name followed by Enter gives the first box.
    type("zinc plate\r");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, "The following product not found in master.\nzinc plate");
    EXPECT_EQ(boxes.seen()[0].title, "Informative message");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_TRUE(Fg->CboPrd->isVisible());
    EXPECT_EQ(Fg->CboPrd->currentText(), "zinc plate");
    // The unknown name is not written into the cell.
    EXPECT_EQ(Fg->textMatrix(1, G::ColName), "");

    // Leaving it for another box is refused the same way.
    uitest::click(form->txtRmk);
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(Fg->CboPrd->isVisible());
    EXPECT_NE(focused(), form->txtRmk);
    key(Qt::Key_Escape);

    // Another firm's product by code is not found either.
    Fg->setCol(G::ColCode);
    // Product 15's code belongs to another firm, so it is refused like an unknown code.
    type("xx-05\r");
    EXPECT_EQ(boxes.seen()[2].text, "There is no product with this code!");
    EXPECT_EQ(boxes.seen()[2].title, "Validation message");
    EXPECT_TRUE(Fg->textEditor()->isVisible());
    key(Qt::Key_Escape);

    Fg->setCol(G::ColCode);
    // pl-04 is chosen, Enter passes the name, challan 3 is typed, and Enter lands on the unit.
    type("pl-04\r\r3\r");
    type("box\r");
    EXPECT_EQ(boxes.seen()[3].text, "The following Unit not found in master.\nbox");
    EXPECT_TRUE(Fg->CboUnit->isVisible());
    // The unknown unit "box" leaves the master unit KGS in the cell.
    EXPECT_EQ(Fg->textMatrix(1, G::ColUnit), "KGS");
}

TEST_F(ReceiptGridTest, ViewModeTakesNoKeysAndALinkedLineKeepsItsProduct)
{
    typeLine("bb-01", "10", "10", "0");
    // In view mode typed keys open no editor.
    Fg->setViewMode(true);
    Fg->setCurrentCell(1, G::ColChallan);
    type("5\r");
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(Fg->col(), G::ColChallan) << "Enter does nothing either";
    Fg->setViewMode(false);

    // Linked and drawn from a link: code and name take no keys; the challan keeps to the balance.
    Fg->setLinked(true);
    Fg->setTextMatrix(1, G::ColLinkBalance, "10");
    Fg->setCurrentCell(1, G::ColCode);
    // Code and then name each take a key; neither opens an editor.
    type("c");
    key(Qt::Key_Right);
    type("c");
    EXPECT_EQ(Fg->openEditor(), nullptr);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    Fg->setCol(G::ColChallan);
    // 10.0004 rounds to 10.000 in three decimals, equal to the balance, so it is accepted.
    type("10.0004\r");
    EXPECT_EQ(Fg->textMatrix(1, G::ColChallan), "10.000") << "equal to the balance in the line's decimals";
    Fg->setCol(G::ColChallan);
    // 10.001 is above the balance of 10 and is refused with the editor left open.
    type("10.001\r");
    EXPECT_EQ(boxes.texts(), QStringList({"Quantity can not be more than balance quantity."}));
    EXPECT_TRUE(Fg->textEditor()->isVisible());
    key(Qt::Key_Escape);
    Fg->setLinked(false);
    Fg->setCol(G::ColChallan);
    // Once unlinked, 12 is accepted with no balance check.
    type("12\r");
    EXPECT_EQ(Fg->textMatrix(1, G::ColChallan), "12.000") << "an own document has no balance";
}

TEST_F(ReceiptGridTest, TheDocumentsLinesGoInAndComeOutAsPlainStructs)
{
    StockLine own{.srNo = 1, .prdCode = "BB-01", .prdName = "BRASS BOLT", .qty = 10, .unitName = "KGS", .qty1 = 9,
                  .qty2 = 2, .qty3 = 7, .unitId = 7, .prdId = 11, .decimals = 3};
    // The drawn line sets no decimals, so its challan shows as "4.50".
    StockLine drawn{.srNo = 2, .prdCode = "CW-02", .prdName = "COPPER WIRE", .qty = 4.5, .unitName = "MTR", .qty1 = 4.5,
                    .qty2 = 0, .qty3 = 4.5, .unitId = 8, .prdId = 12, .sourceOfferId = 31, .linkBalance = 4.5};
    Fg->setLines({own, drawn});
    // Rows: the header, the two lines and the entry row numbered 3.
    ASSERT_EQ(Fg->rows(), 4);
    EXPECT_EQ(cells(1, {0, G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted}),
              QStringList({"1", "10.000", "9.000", "2.000", "7.000"}));
    EXPECT_EQ(cells(2, {G::ColChallan, G::ColSourceOffer, G::ColLinkBalance}), QStringList({"4.50", "31", "4.5"}));
    // The own line shows no source offer or link balance.
    EXPECT_EQ(cells(1, {G::ColSourceOffer, G::ColLinkBalance}), QStringList({"", ""}));
    EXPECT_EQ(Fg->textMatrix(3, 0), "3");
    EXPECT_TRUE(Fg->rowIsEmpty(3));
    EXPECT_EQ(Fg->lines(), QList<StockLine>({own, drawn}));

    // Typed lines come out with what the masters gave them.
    Fg->clearLines();
    EXPECT_EQ(Fg->rows(), 2);
    typeLine("nu-03", "2", "2", "1");
    const QList<StockLine> typed = Fg->lines();
    ASSERT_EQ(typed.size(), 1);
    // The code comes out as typed; qty holds the challan, qty1 received, qty2 rejected and qty3
    // accepted (2 − 1 = 1).
    EXPECT_EQ(typed[0], (StockLine{.srNo = 1, .prdCode = "nu-03", .prdName = "NUT", .qty = 2, .unitName = "KGS",
                                   .qty1 = 2, .qty2 = 1, .qty3 = 1, .unitId = 7, .prdId = 13, .decimals = 0}));
}

// The line's quantities after each typed value, as the table of a day's receipts gives them.
struct TypedSteps {
    // Also gives the test's name in the suite below.
    const char* name;
    QList<std::pair<int, QString>> steps; // column and text, each ended with Enter
    QStringList expected;                 // challan, received, rejected, accepted at the end
};

class TypedQuantities : public ReceiptGridTest, public ::testing::WithParamInterface<TypedSteps> {};

// Each step types into one quantity of a PLATE line and checks the invariants before the final
// values are compared.
TEST_P(TypedQuantities, KeepTheLineInAgreement)
{
    ModalAnswerer boxes;
    // Not every step shows a box, so unused Oks must not fail the test.
    boxes.allowUnused();
    for (int i = 0; i < 10; ++i)
        boxes.answer(ui::Answer::Ok);
    // PLATE is chosen by code, and its quantities show two places.
    type("pl-04\r");
    for (const auto& [col, text] : GetParam().steps) {
        Fg->setCurrentCell(1, col);
        type(text + "\r");
        // After a refused value the editor is still open; Escape closes it so the next step starts
        // clean.
        if (Fg->openEditor())
            key(Qt::Key_Escape); // refused: the editor waited with the text
        const ReceiptQuantities q = Fg->quantities(1);
        SCOPED_TRACE(text.toStdString());
        EXPECT_GE(q.accepted, 0);
        EXPECT_LE(q.accepted, q.received);
        EXPECT_LE(q.received, q.challan);
        // Rejected is checked as received less accepted only once a received quantity exists.
        if (!Fg->textMatrix(1, G::ColReceived).isEmpty()) {
            EXPECT_EQ(text::formatNumber(q.received - q.accepted, "0.00"), Fg->textMatrix(1, G::ColRejected));
        }
    }
    EXPECT_EQ(quantities(1), GetParam().expected);
}

// Worked traces: "ChallanLoweredBelowAll" has 10/10 with accepted 8; lowering the challan to 7
// brings received and accepted down to 7 and rejected to 0. "ChallanLoweredBetween" lowers it to
// 8, which keeps accepted 6, so rejected becomes 2. "AMinusOnlyFirst" types "4-2" and ends with
// challan 42.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedQuantities,
    ::testing::Values(
        TypedSteps{"ChallanLoweredBelowAll",
                   {{G::ColChallan, "10"}, {G::ColReceived, "10"}, {G::ColAccepted, "8"}, {G::ColChallan, "7"}},
                   {"7.00", "7.00", "0.00", "7.00"}},
        TypedSteps{"ChallanLoweredBetween",
                   {{G::ColChallan, "10"}, {G::ColReceived, "10"}, {G::ColAccepted, "6"}, {G::ColChallan, "8"}},
                   {"8.00", "8.00", "2.00", "6.00"}},
        TypedSteps{"ReceivedRaisedKeepsAccepted",
                   {{G::ColChallan, "10"}, {G::ColReceived, "6"}, {G::ColRejected, "0"}, {G::ColReceived, "9"}},
                   {"10.00", "9.00", "3.00", "6.00"}},
        TypedSteps{"FractionsAddUp",
                   {{G::ColChallan, "0.9"}, {G::ColReceived, "0.9"}, {G::ColRejected, "0.2"}},
                   {"0.90", "0.90", "0.20", "0.70"}},
        TypedSteps{"RefusalsChangeNothing",
                   {{G::ColChallan, "5"}, {G::ColReceived, "6"}, {G::ColReceived, "5"}, {G::ColRejected, "-1"},
                    {G::ColRejected, "9"}, {G::ColAccepted, "0"}, {G::ColAccepted, "7"}, {G::ColChallan, "0"}},
                   {"5.00", "5.00", "5.00", ""}},
        TypedSteps{"AMinusOnlyFirst",
                   {{G::ColChallan, "-5"}, {G::ColChallan, "4-2"}}, {"42.00", "", "0.00", ""}}),
    [](const ::testing::TestParamInfo<TypedSteps>& i) { return std::string(i.param.name); });

TEST(ReceiptGridMasters, TypingWith20000ProductsPutsEveryKeyInItsCell)
{
    testsupport::Session s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    {
        // All 20000 inserts run in one transaction and are committed together.
        db::Transaction tr(s.masters);
        for (int i = 1; i <= 20000; ++i) {
            ASSERT_GE(s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdUnit1Id, PrdExt1) "
                                     "VALUES (?, ?, ?, ?, 1, 'AB2')",
                                     {i, s.newId(), QString("P%1").arg(i, 5, 10, QChar('0')),
                                      QString("PRODUCT NUMBER %1").arg(i, 5, 10, QChar('0'))}),
                      0);
        }
        ASSERT_TRUE(tr.commit());
    }
    Host form(s.masters, s.newId());
    ASSERT_FALSE(form.Fg->LoadLists());
    // The product list holds every product of this session's firm.
    EXPECT_EQ(form.Fg->CboPrd->count(), 20000);
    ASSERT_TRUE(uitest::showActive(&form));
    form.Fg->setFocus();
    settle();

    // Ten lines, five by code and five by name.
    auto typeKeys = [&](const QString& keys) {
        for (QChar c : keys)
            type(QString(c));
    };
    ModalAnswerer boxes;
    for (int i = 0; i < 10; ++i) {
        // The ids run from 1000 to 1000 + 9 × 1733 = 16597, all within the 20000 products.
        const int id = 1000 + i * 1733;
        // Even lines are typed by code, Enter past the name. Odd lines use Enter on the empty code
        // to reach the name, then type the name.
        if (i % 2 == 0)
            typeKeys(QString("P%1\r\r").arg(id, 5, 10, QChar('0')));
        else
            typeKeys(QString("\rPRODUCT NUMBER %1\r").arg(id, 5, 10, QChar('0')));
        // Challan 3, Enter past the unit, received 3, rejected 0, then Enter back to column 1.
        typeKeys("3\r\r3\r0\r\r");
        key(Qt::Key_Down);
        EXPECT_EQ(form.Fg->textMatrix(i + 1, G::ColPrdId), QString::number(id));
    }
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join("|").toStdString();
    // The header, ten lines and the entry row.
    EXPECT_EQ(form.Fg->rows(), 12);

    // A burst typed faster than it is handled (a scanner): every key still lands in its cell.
    QString burst;
    // Codes P15000 to P15004 are already five digits, so no padding is needed.
    for (int i = 0; i < 5; ++i)
        burst += QString("P%1\r\r2\r\r2\r0\r\r").arg(15000 + i) + uitest::DownKey;
    // Every key is queued before any is handled, as a scanner would send them.
    uitest::typeQueued(form.windowHandle(), burst);
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join("|").toStdString();
    ASSERT_EQ(form.Fg->rows(), 17);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.Fg->textMatrix(11 + i, G::ColPrdId), QString::number(15000 + i));
        // PLATE-like AB2 products show two decimals: 2 received, 0 rejected, 2.00 accepted.
        EXPECT_EQ(form.Fg->textMatrix(11 + i, G::ColAccepted), "2.00");
    }
}

} // namespace
