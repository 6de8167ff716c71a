/*
 * Drives ui::EntryGrid through a receipt form built the way entry forms use it. Keys are typed or
 * queued into the window, and each test checks the cells, the current cell, the focus and the
 * message boxes that result. ReceiptForm wires column commit rules, an editable hook, a row check
 * and a key-down handler, and it logs every commit and row check into its own fields so tests can
 * assert on their reason and order. The tests queue answers on a ModalAnswerer and read back the
 * box texts it saw. Standalone tests build small forms for Enter-as-Tab, dates, a rule that moves
 * the cell, and a grid of fields.
 */
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

using uitest::click;
using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// The columns of the receipt grid below.
enum Col { Code = 1, Product, Qty, Unit, Amount, PrdId, Decimals, UnitId };

// One saved receipt line as the binding below reads it: the code from the Code column, the product
// and unit ids from the hidden id columns, and the quantity as a number.
struct Line {
    QString code;
    qint64 productId = 0;
    double qty = 0;
    qint64 unitId = 0;
};

// A receipt as the entry forms build it: a header box, the grid (code, product, quantity with the
// product's decimals, unit, a locked amount and three hidden columns), a remark, Save and Close.
class ReceiptForm : public ui::Form {
public:
    QLineEdit* TxtNo = new QLineEdit(this);
    ui::EntryGrid* Fg = new ui::EntryGrid(this);
    // Both list editors are children of the grid, not the form; each combo column in setColumns
    // names one of them as its editor.
    ui::GridComboEditor* CboPrd = new ui::GridComboEditor(Fg);
    ui::GridComboEditor* CboUnit = new ui::GridComboEditor(Fg);
    QLineEdit* TxtRemark = new QLineEdit(this);
    QPushButton* CmdSave = new QPushButton("&Save", this);
    QPushButton* CmdClose = new QPushButton("&Close", this);

    std::function<void()> duringLookUp; // keys the user types while the database look-up runs
    QStringList commits; // "col reason text"
    // Counts every call of the grid's row check, so tests can tell whether a move or a save ran
    // it.
    int rowChecks = 0;
    // Each Save click appends one list holding the non-empty lines it read.
    QList<QList<Line>> saved;
    ui::RowBinding<Line> binding;

    ReceiptForm()
    {
        setGeometry(0, 0, 760, 420);
        TxtNo->setObjectName("TxtNo");
        Fg->setObjectName("Fg");
        CboPrd->setObjectName("CboPrd");
        CboUnit->setObjectName("CboUnit");
        TxtRemark->setObjectName("TxtRemark");
        CmdSave->setObjectName("CmdSave");
        CmdClose->setObjectName("CmdClose");
        TxtNo->setGeometry(10, 10, 120, 24);
        Fg->setGeometry(10, 40, 740, 280);
        TxtRemark->setGeometry(10, 330, 300, 24);
        CmdSave->setGeometry(400, 330, 80, 28);
        CmdClose->setGeometry(490, 330, 80, 28);
        // Close does not cause validation, and as the cancel button it is what Escape on the grid
        // reaches; the Escape test shows this as the quit question.
        ui::setCausesValidation(CmdClose, false);
        setCancelButton(CmdClose);
        connect(CmdClose, &QPushButton::clicked, this, [] {
            // The answer is not used; the tests only check that the question was asked.
            ui::MsgBox("Are you sure to Quit?", ui::YesNo | ui::Question | ui::DefaultButton2);
        });
        connect(CmdSave, &QPushButton::clicked, this, [this] {
            QList<Line> lines;
            // Row 0 is the caption row, so lines start at 1, and rowIsEmpty skips the blank entry
            // row the grid keeps at the end.
            for (int r = 1; r < Fg->rows(); ++r) {
                if (!Fg->rowIsEmpty(r))
                    lines << binding.read(*Fg, r);
            }
            saved << lines;
            // After clear the grid holds the caption row and one numbered empty entry row (rows()
            // == 2), which is what the tests check after a save.
            Fg->clear();
            TxtNo->setFocus();
        });

        // Thirty products named with two-digit numbers and data 1..30, the same range the Code
        // rule accepts; for example, i = 5 gives "PRODUCT 05" with data 5.
        for (int i = 1; i <= 30; ++i)
            CboPrd->addItem(QString("PRODUCT %1").arg(i, 2, 10, QChar('0')), i);
        // Three names share the "BRASS BOLT HEX" start (ids 101..103), so typing "brass bolt"
        // matches several items and the first one is highlighted.
        for (const auto& [name, id] : {std::pair{"BRASS BOLT HEX 002MM", 101}, {"BRASS BOLT HEX 004MM", 102},
                                       {"BRASS BOLT HEX 006MM", 103}})
            CboPrd->addItem(name, id);
        for (const auto& [name, id] : {std::pair{"KGS", 1}, {"NOS", 2}, {"LTR", 3}})
            CboUnit->addItem(name, id);

        // Logs each commit as "col reason text"; the reason indexes the why table by its integer
        // value, so a Save click on Quantity logs "3 Button 7".
        auto log = [this](const ui::GridCommit& c) {
            static const char* why[] = {"Enter", "Leave", "Button"};
            commits << QString("%1 %2 %3").arg(c.col).arg(why[static_cast<int>(c.reason)], c.text);
        };
        // Column 0 is the number column captioned "Sr."; the list fills columns 1..8 in the order
        // of Col. Product and Unit set commitWhenLeft, so leaving them by a click runs the rule
        // with reason Leave, while a text column left that way drops its edit. Quantity takes each
        // row's places from the Decimals column. Amount is locked, and the hidden columns get
        // width 0 and are skipped by the arrow keys.
        Fg->setColumns("Sr.", {
            {.caption = "Code", .width = 90, .editor = ui::ColumnEditor::Text,
             .commit = [this, log](ui::GridCommit& c) {
                 log(c);
                 // Runs before the look-up, so the TypedDuringLookUps pace can post keys while
                 // this commit is still in progress.
                 if (duringLookUp)
                     duringLookUp();
                 // Drops the first character and parses the rest: "p05" gives 5, and a rest that
                 // is not a number gives 0, which the range check refuses.
                 const qint64 id = c.text.mid(1).toLongLong();
                 // An empty text is accepted before the range check and writes nothing; the
                 // empty-text test shows the old cell value kept and the current cell unmoved.
                 if (c.text.isEmpty())
                     return true;
                 // A refusal keeps the editor open with its text selected, as the refused-value
                 // test checks with "p99".
                 if (id < 1 || id > 30) {
                     ui::MsgBox("There is no product with this code.");
                     return false;
                 }
                 // cellText replaces what is written, so a typed "p05" is stored as "P05".
                 c.cellText = c.text.toUpper();
                 fillProduct(c.row, id);
                 return true;
             }},
            {.caption = "Product Name", .width = 220, .editor = ui::ColumnEditor::Combo, .combo = CboPrd,
             .dataCol = PrdId, .commitWhenLeft = true,
             .commit = [this, log](ui::GridCommit& c) {
                 log(c);
                 // A negative listIndex means the typed text matches no item; refusing leaves the
                 // combo focused with the text as typed and selected.
                 if (c.listIndex < 0) {
                     ui::MsgBox("The following Product not found in master.\r\n" + c.text, ui::Information,
                                "Informative message");
                     return false;
                 }
                 fillProduct(c.row, c.itemData);
                 // Writes the item's own name rather than the typed text, so "product 05 " becomes
                 // "PRODUCT 05".
                 c.cellText = CboPrd->itemText(c.listIndex);
                 return true;
             }},
            {.caption = "Quantity", .width = 90, .alignment = Qt::AlignRight, .editor = ui::ColumnEditor::Text,
             .keys = ui::EditorKeys::Number, .decimalsCol = Decimals,
             .commit = [this, log](ui::GridCommit& c) {
                 log(c);
                 // text::val of "0" or "-5" is not positive and is refused; the refused text stays
                 // selected, so "10.5" typed next replaces it instead of appending.
                 if (text::val(c.text) <= 0) {
                     ui::MsgBox("Quantity can not be zero.", ui::Information, "Validation message");
                     return false;
                 }
                 return true;
             }},
            {.caption = "Unit", .width = 80, .editor = ui::ColumnEditor::Combo, .combo = CboUnit, .dataCol = UnitId,
             .commitWhenLeft = true},
            {.caption = "Amount", .width = 90, .alignment = Qt::AlignRight, .locked = true,
             .editor = ui::ColumnEditor::Text, .decimals = 2},
            {.caption = "PrdId", .hidden = true},
            {.caption = "Decimals", .hidden = true},
            {.caption = "UnitId", .hidden = true},
        });
        // Asked before any editor opens: from Quantity onward a row without a product id is
        // refused, so quantity, unit and amount cannot be edited on an empty row.
        Fg->setEditableHook([this](int row, int col) {
            if (col >= Qty && Fg->textMatrix(row, PrdId).isEmpty()) {
                ui::MsgBox("Please select the product first.");
                return false;
            }
            return true;
        });
        // Runs when the current row is left for another row and before a save. A zero or empty
        // quantity keeps the row current and stops the save.
        Fg->setRowCheck([this](int row) {
            ++rowChecks;
            if (Fg->number(row, Qty) <= 0) {
                ui::MsgBox("Quantity can not be zero.", ui::Information, "Validation message");
                return false;
            }
            return true;
        });
        Fg->setCurrentCellColor(ui::CurrentCellColor);
        // Sees the grid's keys before the grid handles them, which is how Delete can remove a
        // whole line.
        ui::onKeyDown(Fg, [this](int& k, Qt::KeyboardModifiers) {
            const int r = Fg->row();
            // Acts only on Delete in Code or Product, and only on a row that has a product; every
            // other key goes on to the grid untouched.
            if (k != Qt::Key_Delete || Fg->col() > Product || Fg->textMatrix(r, PrdId).isEmpty())
                return;
            if (ui::MsgBox("Are you sure to delete the product?", ui::YesNo | ui::DefaultButton2) == ui::Answer::Yes)
                Fg->removeRow(r);
        });
        // Code is read as text, PrdId and UnitId as ids, and Qty as a number; read turns a row
        // into a Line and write does the reverse, for Save and the rows test.
        binding.text(Code, &Line::code).id(PrdId, &Line::productId).number(Qty, &Line::qty).id(UnitId, &Line::unitId);
    }

    // Plays the part of the product look-up: it writes the name, id, decimals and default unit.
    // Odd ids get "3" decimals and KGS (unit 1), even ids get "0" and NOS (unit 2); for id 5 that
    // is Decimals "3", Unit "KGS", UnitId "1". The tests show a Decimals of "0" still showing two
    // places, as in "10.00".
    void fillProduct(int row, qint64 id)
    {
        const int i = CboPrd->findItemData(id);
        Fg->setTextMatrix(row, Product, CboPrd->itemText(i));
        Fg->setTextMatrix(row, PrdId, QString::number(id));
        Fg->setTextMatrix(row, Decimals, id % 2 ? "3" : "0");
        Fg->setTextMatrix(row, Unit, id % 2 ? "KGS" : "NOS");
        Fg->setTextMatrix(row, UnitId, id % 2 ? "1" : "2");
    }
};

struct EntryGridTest : ::testing::Test {
    ReceiptForm form;
    ui::EntryGrid* Fg = form.Fg;
    void SetUp() override
    {
        // Every test sends keys to the window, so a form that cannot be shown active stops the
        // test here.
        ASSERT_TRUE(uitest::showActive(&form));
        Fg->setFocus();
        settle();
    }
    // Turns grid coordinates, where row 0 and column 0 are the captions, into the table model's
    // 0-based index, then clicks the centre of that cell in the viewport.
    void clickCell(int row, int col)
    {
        const QModelIndex idx = Fg->table()->model()->index(row - 1, col - 1);
        click(Fg->table()->viewport(), Fg->table()->visualRect(idx).center());
    }
    // A line by code: code, Enter, Enter (past the product), quantity, Enter, Enter (past the unit,
    // back to column 1), Down (the next row).
    static QString line(int id) { return QString("P%1\r\r10\r\r").arg(id, 2, 10, QChar('0')) + DownKey; }
    // A marker character inside key strings that the typists send as the Down arrow, so a whole
    // line can be one string.
    static constexpr QChar DownKey = uitest::DownKey;
    // Types keys as uitest::type does, DownKey as the Down arrow (uitest::typeQueued reads it too).
    static void typeKeys(const QString& keys)
    {
        for (QChar c : keys) {
            if (c == DownKey)
                key(Qt::Key_Down);
            else
                type(QString(c));
        }
    }
};

} // namespace

// How the 30 lines reach the window: queued all at once, spaced apart, or spaced apart with more
// keys posted from inside each Code look-up.
enum class Pace { Burst, Apart, TypedDuringLookUps };

class TypingByCode : public EntryGridTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(TypingByCode, EveryKeyLandsWhereItBelongsHoweverTheKeysComeAgainstTheLookUps)
{
    QString keys;
    for (int i = 1; i <= 30; ++i)
        keys += line(i);
    ModalAnswerer boxes;
    uitest::QueuedTypist typist(form.windowHandle(), keys);
    switch (GetParam()) {
    case Pace::Burst:
        typist.burst();
        break;
    case Pace::Apart:
        typist.apart();
        break;
    case Pace::TypedDuringLookUps:
        // Each Code commit calls post(3) on the typist before its look-up, so keys arrive while
        // the grid is inside a commit.
        form.duringLookUp = [&typist] { typist.post(3); };
        typist.apart();
        break;
    }
// Any box means a key went to the wrong cell; the box texts are printed to show which.
EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join("|").toStdString();
    // The count includes the caption row: 1 + 30 lines + 1 entry row = 32.
    ASSERT_EQ(Fg->rows(), 32) << "30 lines and the entry row";
    for (int r = 1; r <= 30; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Fg->textMatrix(r, 0), QString::number(r));
        EXPECT_EQ(Fg->textMatrix(r, Code), QString("P%1").arg(r, 2, 10, QChar('0')));
        EXPECT_EQ(Fg->textMatrix(r, Product), QString("PRODUCT %1").arg(r, 2, 10, QChar('0')));
        // Odd products have three places and even ones two: row 3 shows "10.000", row 4 "10.00".
        EXPECT_EQ(Fg->textMatrix(r, Qty), r % 2 ? "10.000" : "10.00") << "the row's own decimals";
    }
    EXPECT_TRUE(Fg->rowIsEmpty(31));
    EXPECT_EQ(Fg->row(), 31);
    EXPECT_EQ(Fg->col(), Code);
    EXPECT_EQ(focused(), Fg->table());
}

// Names each instance by its pace rather than by its index.
INSTANTIATE_TEST_SUITE_P(Paces, TypingByCode, ::testing::Values(Pace::Burst, Pace::Apart, Pace::TypedDuringLookUps),
                         [](const ::testing::TestParamInfo<Pace>& i) {
                             return std::string(i.param == Pace::Burst   ? "Burst"
                                                : i.param == Pace::Apart ? "Apart"
                                                                         : "TypedDuringLookUps");
                         });

// Enter moves on to the next box even when the keys arrive queued in one burst, and each box's
// validation runs as it is left.
TEST(EnterAsTab, AHeaderBurstFillsEachBoxThoughEachBoxValidatesOnLeaving)
{
    ui::Form form;
    form.setGeometry(0, 0, 300, 200);
    auto* TxtNo = new QLineEdit(&form);
    auto* TxtDays = new QLineEdit(&form);
    auto* TxtCode = new QLineEdit(&form);
    TxtNo->setGeometry(10, 10, 100, 24);
    TxtDays->setGeometry(10, 40, 100, 24);
    TxtCode->setGeometry(10, 70, 100, 24);
    int validated = 0;
    ui::onValidate(TxtNo, [&](bool&) { ++validated; });
    ui::onValidate(TxtDays, [&](bool&) { ++validated; });
    ASSERT_TRUE(uitest::showActive(&form));
    TxtNo->setFocus();
    settle();
    // Only TxtNo and TxtDays are left by an Enter; TxtCode keeps the focus, so validation runs
    // twice.
    uitest::typeQueued(form.windowHandle(), "123\r15\rP00001");
    EXPECT_EQ(TxtNo->text(), "123");
    EXPECT_EQ(TxtDays->text(), "15");
    EXPECT_EQ(TxtCode->text(), "P00001");
    EXPECT_EQ(validated, 2);
}

TEST_F(EntryGridTest, EnterMovesRightAndFromTheLastEntryColumnBackToColumnOne)
{
    EXPECT_EQ(Fg->row(), 1);
    EXPECT_EQ(Fg->col(), Code);
    // Enter on an empty cell moves right without opening an editor; from Unit, the last entry
    // column, it wraps to Code of the same row, past the locked and hidden columns.
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), Product);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), Unit);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->row(), 1);
    EXPECT_EQ(Fg->col(), Code);

    // Typing opens the editor; Enter commits "p05" through the Code rule, which writes "P05" and
    // fills the product, and the current cell then moves to Product.
    type("p05");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, Code), "P05");
    EXPECT_EQ(Fg->col(), Product);
    EXPECT_EQ(Fg->rows(), 3) << "a numbered entry row follows the line";
    EXPECT_EQ(Fg->textMatrix(2, 0), "2");
    // The commit reached the rule once; moving on from Code did not commit it a second time as a
    // Leave.
    EXPECT_EQ(form.commits, QStringList({"1 Enter p05"})) << "one commit; none again on leaving";

    // The row check runs on the way to another row: a line without quantity stays current.
    ModalAnswerer boxes;
    // Two answers: one for the Down arrow and one for the click, each refused by the row check
    // because the quantity is empty.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    key(Qt::Key_Down);
    EXPECT_EQ(Fg->row(), 1);
    clickCell(2, Code);
    EXPECT_EQ(Fg->row(), 1);
    // The click is refused as well, so the current cell stays on Product, where the Enter after
    // the code left it.
    EXPECT_EQ(Fg->col(), Product);
    EXPECT_EQ(boxes.texts(), QStringList({"Quantity can not be zero.", "Quantity can not be zero."}));

    Fg->setCol(Qty);
    type("4");
    key(Qt::Key_Return);
    // Product 5 is odd, so "4" is shown with three places.
    EXPECT_EQ(Fg->textMatrix(1, Qty), "4.000") << "the product's three decimals";
    EXPECT_EQ(Fg->col(), Unit);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->row(), 1) << "the same row";
    EXPECT_EQ(Fg->col(), Code);

    // Set so, the last entry column goes on to the next row.
    Fg->setEnterToNextRow(true);
    Fg->setCol(Unit);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->row(), 2);
    EXPECT_EQ(Fg->col(), Code);

    // The locked and hidden columns are never entered or edited.
    Fg->setCurrentCell(1, Amount);
    type("5");
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(Fg->textMatrix(1, Amount), "");
    Fg->setCurrentCell(1, Unit);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(Fg->col(), Amount) << "the hidden columns are passed over";
}

// Backspace on a filled cell opens the editor with the cell's text minus one character ("P05"
// becomes "P0"). Two more empty it, and Enter commits the empty text, which the rule accepts
// without writing anything or moving.
TEST_F(EntryGridTest, AnEmptyTextCallsTheRuleAndWritesNothing)
{
    Fg->setTextMatrix(1, Code, "P05");
    key(Qt::Key_Backspace);
    EXPECT_EQ(Fg->textEditor()->text(), "P0");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(form.commits, QStringList({"1 Enter "}));
    EXPECT_EQ(Fg->textMatrix(1, Code), "P05");
    EXPECT_EQ(Fg->col(), Code) << "no move";
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    EXPECT_EQ(focused(), Fg->table());
}

TEST_F(EntryGridTest, TheEditableHookIsAskedBeforeAnEditorOpensAndViewModeTakesNoKeys)
{
    // In view mode typed keys open no editor and Enter does not move, but the arrows still change
    // the current cell.
    Fg->setViewMode(true);
    type("p01");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(Fg->col(), Code);
    key(Qt::Key_Right);
    EXPECT_EQ(Fg->col(), Product) << "the arrows still move";
    Fg->setViewMode(false);

    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    Fg->setCol(Qty);
    // The hook refuses Quantity on a row with no product, so its box appears and no editor opens.
    type("1");
    EXPECT_EQ(boxes.texts(), QStringList({"Please select the product first."}));
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(focused(), Fg->table());
}

TEST_F(EntryGridTest, AProductByTheStartOfItsName)
{
    // Typing in Product opens its list, and Enter takes the highlighted item, the first whose name
    // starts with the text.
    Fg->setCol(Product);
    type("brass bolt");
    ASSERT_TRUE(form.CboPrd->view()->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, Product), "BRASS BOLT HEX 002MM") << "the highlighted item";
    EXPECT_EQ(Fg->textMatrix(1, PrdId), "101");
    EXPECT_EQ(Fg->col(), Qty);

    Fg->setCurrentCell(1, Product);
    // Backspace opens the combo on the row's item (101); the two Down presses move the highlight
    // from there to 103.
    key(Qt::Key_Backspace);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, PrdId), "103") << "the arrows move the highlight from the row's item";

    // A text no item starts with is kept as typed: the not-found path.
    Fg->setCurrentCell(1, Product);
    type("zinc");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList({"The following Product not found in master.\r\nzinc"}));
    EXPECT_EQ(focused(), form.CboPrd);
    EXPECT_EQ(form.CboPrd->currentText(), "zinc");
    EXPECT_EQ(form.CboPrd->lineEdit()->selectedText(), "zinc") << "selected: the next name typed replaces it";
    // After the box, Down opens the list again instead of taking the list's first item.
    key(Qt::Key_Down);
    EXPECT_TRUE(form.CboPrd->view()->isVisible());
    EXPECT_EQ(form.CboPrd->currentText(), "zinc");
    // Escape abandons "zinc", so the row keeps the product chosen before.
    key(Qt::Key_Escape);
    EXPECT_EQ(Fg->textMatrix(1, PrdId), "103");
}

TEST_F(EntryGridTest, ARefusedValueIsSelectedSoThatTheNextOneTypedReplacesIt)
{
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    // "p99" parses to 99, which is out of range, so the rule refuses it and the editor keeps it
    // selected.
    type("p99");
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), Fg->textEditor());
    EXPECT_EQ(Fg->textEditor()->selectedText(), "p99");
    type("p05");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, Code), "P05");

    Fg->setCol(Qty);
    // "-5" is refused by the Quantity rule and left selected, so "10.5" replaces it.
    type("-5");
    key(Qt::Key_Return);
    type("10.5");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, Qty), "10.500") << "not -510.5";
    EXPECT_EQ(boxes.texts(), QStringList({"There is no product with this code.", "Quantity can not be zero."}));
}

TEST_F(EntryGridTest, TheWheelChangesNothingInAnEditor)
{
    // Product 1 is odd, so its default unit is KGS; Space then opens the unit combo on the cell.
    form.fillProduct(1, 1);
    Fg->setNumber(1, Qty, 1);
    Fg->setCol(Unit);
    key(Qt::Key_Space);
    ASSERT_EQ(Fg->openEditor(), form.CboUnit);
    form.CboUnit->hidePopup();
    settle();
    const int before = form.CboUnit->currentIndex();
    // Two downward notches on the combo and then on its line edit; neither may change the chosen
    // unit.
    for (QWidget* w : {static_cast<QWidget*>(form.CboUnit), static_cast<QWidget*>(form.CboUnit->lineEdit())}) {
        for (int notch = 0; notch < 2; ++notch) {
            QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &wheel);
        }
    }
    EXPECT_EQ(form.CboUnit->currentIndex(), before);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, Unit), "KGS");
}

TEST_F(EntryGridTest, EscapeInAnEditorAbandonsTheEditOnly)
{
    // Product 2 gives the row NOS as its unit, which Escape on the open list must keep.
    form.fillProduct(1, 2);
    Fg->setTextMatrix(1, Qty, "3");
    ModalAnswerer boxes;
    Fg->setCol(Qty);
    type("55");
    // Escape closes the editor without committing, so "55" is dropped and the focus returns to the
    // table.
    key(Qt::Key_Escape);
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_FALSE(form.Fg->textEditor()->isVisible());
    EXPECT_EQ(Fg->textMatrix(1, Qty), "3");
    EXPECT_EQ(focused(), Fg->table());

    Fg->setCol(Unit);
    type("l"); // the list is open
    ASSERT_TRUE(form.CboUnit->view()->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(form.CboUnit->isVisible());
    EXPECT_EQ(Fg->textMatrix(1, Unit), "NOS");
    EXPECT_EQ(focused(), Fg->table());
    // Escape in an editor closes only the editor; it never reaches the form's Close button.
    EXPECT_TRUE(boxes.seen().isEmpty()) << "no Close button pressed";

    // On the grid itself Escape is the form's.
    boxes.answer(ui::Answer::No);
    key(Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList({"Are you sure to Quit?"}));
}

TEST_F(EntryGridTest, SaveWithAnEditorOpenCommitsItThroughItsRuleAndChecksTheRow)
{
    form.fillProduct(1, 2);
    Fg->setCol(Qty);
    type("7");
    // Clicking Save with the Quantity editor open commits "7" with reason Button, then the row
    // check runs before the Save handler reads the row.
    click(form.CmdSave);
    ASSERT_EQ(form.saved.size(), 1);
    ASSERT_EQ(form.saved[0].size(), 1);
    EXPECT_EQ(form.saved[0][0].qty, 7);
    EXPECT_EQ(form.saved[0][0].productId, 2);
    EXPECT_EQ(form.saved[0][0].unitId, 2);
    EXPECT_EQ(form.commits, QStringList({"3 Button 7"}));
    EXPECT_GE(form.rowChecks, 1);
    EXPECT_EQ(Fg->rows(), 2) << "saved and cleared";
    EXPECT_EQ(focused(), form.TxtNo);

    // Refused by the rule: nothing saved, the editor keeps its text and the focus. By Alt+S too.
    Fg->setFocus();
    form.fillProduct(1, 2);
    Fg->setCol(Qty);
    type("0");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    click(form.CmdSave);
    // Alt+S is Save's mnemonic from "&Save", so it takes the same path and is refused the same
    // way.
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(boxes.texts(), QStringList({"Quantity can not be zero.", "Quantity can not be zero."}));
    EXPECT_EQ(form.saved.size(), 1);
    EXPECT_EQ(focused(), Fg->textEditor());
    EXPECT_EQ(Fg->textEditor()->text(), "0");

    // The row check stops a save from the grid itself.
    key(Qt::Key_Escape);
    boxes.answer(ui::Answer::Ok);
    click(form.CmdSave);
    // Three boxes in all: two rule refusals above, then the row check, since Escape dropped "0"
    // and left the quantity empty.
    EXPECT_EQ(boxes.seen().size(), 3);
    EXPECT_EQ(form.saved.size(), 1);
    EXPECT_EQ(focused(), Fg->table());

    Fg->setCol(Qty);
    type("2");
    key(Qt::Key_S, Qt::AltModifier);
    // The click comes after the button is shown pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.saved.size() == 2; })) << "saved " << form.saved.size() << " times";
    EXPECT_EQ(form.saved[1][0].qty, 2);
}

// An Alt+letter on the open product list types nothing: the list closes and Alt+S is Save's, which
// commits the name as typed through the column's rule (a refusal keeps the editor and its text).
TEST_F(EntryGridTest, AltSOnTheOpenProductListClosesItAndSaves)
{
    // The row already has product 2 and quantity 5, so only the product text typed into the open
    // list decides the save.
    form.fillProduct(1, 2);
    Fg->setNumber(1, Qty, 5);
    Fg->setCurrentCell(1, Product);
    type("brass");
    ASSERT_TRUE(form.CboPrd->view()->isVisible());
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(boxes.texts(), QStringList({"The following Product not found in master.\r\nbrass"}));
    EXPECT_FALSE(form.CboPrd->view()->isVisible());
    EXPECT_EQ(focused(), form.CboPrd);
    EXPECT_EQ(form.CboPrd->currentText(), "brass");
    EXPECT_TRUE(form.saved.isEmpty());

    // The refused text stays in the combo; the full name typed next matches item 102, and Alt+S
    // both closes the list and commits it.
    key(Qt::Key_F4);
    type("brass bolt hex 004mm");
    ASSERT_TRUE(form.CboPrd->view()->isVisible());
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(form.CboPrd->view()->isVisible());
    // The click comes after the button is shown pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.saved.size() == 1; }));
    ASSERT_EQ(form.saved[0].size(), 1);
    EXPECT_EQ(form.saved[0][0].productId, 102);
    EXPECT_EQ(form.saved[0][0].qty, 5);
    // The rule gets the text as typed in lower case; its own item name is what goes into the cell.
    EXPECT_EQ(form.commits.last(), "2 Button brass bolt hex 004mm");
}

// A row left for Close, from the grid or from an edit open on it (dropped as the editor is left),
// owes the row check: a click on Save after Close's question was answered No checks the row first,
// and a refusal brings the focus back to the grid with nothing saved.
TEST_F(EntryGridTest, ARowLeftForCloseIsCheckedBeforeSave)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "from the editor" : "from the grid");
        form.fillProduct(1, 2);
        Fg->setCol(Qty);
        if (editing)
            type("7");
        ModalAnswerer boxes;
        // No keeps the form open after Close's question; Ok dismisses the row check's box that
        // Save then causes.
        boxes.answer(ui::Answer::No).answer(ui::Answer::Ok);
        click(form.CmdClose);
        // Close takes the focus and leaves the row unchecked, so the check falls due on the next
        // Save.
        EXPECT_EQ(focused(), form.CmdClose);
        const int before = form.rowChecks;
        click(form.CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList({"Are you sure to Quit?", "Quantity can not be zero."}));
        EXPECT_EQ(form.rowChecks, before + 1);
        EXPECT_TRUE(form.saved.isEmpty());
        EXPECT_EQ(focused(), Fg->table());
        Fg->clear();
    }
}

TEST_F(EntryGridTest, ClearAndTypeAgain)
{
    // line(3).left(4) is "P03" and one Enter: the code commits and the current cell rests on
    // Product.
    typeKeys(line(3).left(4));
    Fg->setCurrentCell(1, Unit);
    type("k");
    Fg->setRows(1); // as the form helpers clear every grid
    // Shrinking to one row and growing back closes the open unit list first and returns the focus
    // to the grid.
    Fg->setRows(2);
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_FALSE(form.CboUnit->isVisible());
    EXPECT_EQ(focused(), Fg->table()) << "the open list closed first, the focus back on the grid";
    EXPECT_EQ(Fg->col(), 1);
    Fg->clear();
    EXPECT_EQ(Fg->rows(), 2);
    EXPECT_EQ(Fg->row(), 1);
    EXPECT_EQ(Fg->col(), 1);
    EXPECT_EQ(Fg->textMatrix(1, 0), "1");
    EXPECT_EQ(Fg->textMatrix(1, Code), "");
    ModalAnswerer boxes;
    // A whole line after the clear: code P04, quantity "10.00" for even product 4, then the Down
    // onto the new entry row 2.
    typeKeys(line(4));
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(Fg->textMatrix(1, Code), "P04");
    EXPECT_EQ(Fg->textMatrix(1, Qty), "10.00");
    EXPECT_EQ(Fg->row(), 2);
}

TEST_F(EntryGridTest, SpaceOnAComboCellSelectsItsTextAndLeavingCommitsWithoutSwallowingTheClick)
{
    form.fillProduct(1, 3);
    Fg->setTextMatrix(1, Unit, "LTR");
    Fg->setCol(Unit);
    // Space opens the combo with the cell's text selected, so typing replaces "LTR" instead of
    // appending to it.
    key(Qt::Key_Space);
    EXPECT_EQ(form.CboUnit->lineEdit()->selectedText(), "LTR");
    type("nos");
    EXPECT_EQ(form.CboUnit->currentText(), "nos") << "not \"LTRnos\"";
    key(Qt::Key_Escape);

    // A text column left for another box drops the text; the click reaches the box.
    Fg->setNumber(1, Qty, 1);
    Fg->setCol(Qty);
    type("5");
    click(form.TxtRemark);
    EXPECT_EQ(focused(), form.TxtRemark);
    EXPECT_EQ(Fg->textMatrix(1, Qty), "1.000");
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    Fg->setFocus();
    type("6");
    clickCell(1, Unit);
    EXPECT_EQ(Fg->textMatrix(1, Qty), "1.000");
    EXPECT_EQ(Fg->col(), Unit);
    // Neither dropped Quantity edit reaches the rule, so nothing is logged.
    EXPECT_TRUE(form.commits.isEmpty());

    // A list column left commits through its rule, which may refuse (the click then does nothing).
    Fg->setNumber(1, Qty, 2);
    Fg->setCol(Product);
    type("zinc");
    form.CboPrd->hidePopup();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    clickCell(1, Code);
    EXPECT_EQ(boxes.texts(), QStringList({"The following Product not found in master.\r\nzinc"}));
    // The refused Leave keeps the combo focused and the current cell on Product, so the click on
    // Code does nothing.
    EXPECT_EQ(focused(), form.CboPrd);
    EXPECT_EQ(Fg->col(), Product);
    form.CboPrd->setEditText("product 05 ");
    click(form.TxtRemark);
    EXPECT_EQ(focused(), form.TxtRemark);
    EXPECT_EQ(Fg->textMatrix(1, Product), "PRODUCT 05");
    EXPECT_EQ(Fg->textMatrix(1, PrdId), "5");
    EXPECT_FALSE(form.CboPrd->isVisible());
    // Both attempts went through the rule as Leave commits: the refused "zinc" and the accepted
    // "product 05 ".
    EXPECT_EQ(form.commits, QStringList({"2 Leave zinc", "2 Leave product 05 "}));
}

TEST_F(EntryGridTest, TabInAnEditorDropsTheEditAndGivesTheGridTheFocus)
{
    form.fillProduct(1, 2);
    Fg->setTextMatrix(1, Qty, "3");
    Fg->setCol(Qty);
    type("8");
    // Tab drops the edit: the cell keeps "3" and the focus goes back to the table.
    key(Qt::Key_Tab);
    EXPECT_EQ(Fg->textMatrix(1, Qty), "3");
    EXPECT_EQ(focused(), Fg->table());
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.TxtRemark) << "from the grid Tab goes on, never into an editor";
}
TEST_F(EntryGridTest, ScrollingDropsTheEdit)
{
    for (int i = 1; i <= 20; ++i) {
        // rows() - 1 is the entry row; filling it and calling ensureEntryRow appends a fresh entry
        // row on each pass, so the table can scroll.
        form.fillProduct(Fg->rows() - 1, 2);
        Fg->setNumber(Fg->rows() - 1, Qty, 1);
        Fg->ensureEntryRow();
    }
    Fg->setCurrentCell(1, Qty);
    type("4");
    ASSERT_TRUE(Fg->textEditor()->isVisible());
    Fg->table()->verticalScrollBar()->setValue(Fg->table()->verticalScrollBar()->value() + 5);
    settle();
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    EXPECT_EQ(Fg->openEditor(), nullptr);
    // The scroll dropped the typed 4, and the cell keeps its earlier value in the even product's
    // two-place format.
    EXPECT_EQ(Fg->textMatrix(1, Qty), "1.00");
}

TEST(EntryGridRows, ColumnsRowCallsAndPlainStructs)
{
    ReceiptForm form;
    ui::EntryGrid* Fg = form.Fg;
    // Nine columns: the number column plus the eight given.
    EXPECT_EQ(Fg->cols(), 9);
    EXPECT_EQ(Fg->textMatrix(0, 0), "Sr.");
    EXPECT_EQ(Fg->textMatrix(0, Product), "Product Name");
    EXPECT_EQ(Fg->colWidth(Product), 220);
    EXPECT_EQ(Fg->colWidth(PrdId), 0);
    EXPECT_EQ(Fg->colAlignment(Qty), Qt::AlignRight);
    // The number column is wide enough for four-digit row numbers.
    EXPECT_GT(Fg->colWidth(0), Fg->table()->verticalHeader()->fontMetrics().horizontalAdvance("1000"));
    EXPECT_EQ(Fg->rows(), 2);
    EXPECT_EQ(Fg->textMatrix(1, 0), "1");

    // Rows to and from plain structs, numbers with the row's decimals.
    const QList<Line> lines = {{"P01", 1, 2.5, 1}, {"P02", 2, 3, 2}, {"P03", 3, 1.2345, 1}};
    for (const Line& l : lines) {
        const int r = Fg->rows() - 1;
        // fillProduct supplies the row's decimals before write puts in the quantity, so the
        // quantity shows with that row's places.
        form.fillProduct(r, l.productId);
        form.binding.write(*Fg, r, l);
        Fg->ensureEntryRow();
    }
    EXPECT_EQ(Fg->rows(), 5);
    EXPECT_EQ(Fg->textMatrix(1, Qty), "2.500");
    EXPECT_EQ(Fg->textMatrix(2, Qty), "3.00") << "none said: two";
    // 1.2345 is shown with three places, and reading it back gives 1.235, the shown value rather
    // than the value written.
    EXPECT_EQ(Fg->textMatrix(3, Qty), "1.235");
    EXPECT_EQ(Fg->textMatrix(4, 0), "4");
    EXPECT_EQ(Fg->filledRows(), 3);
    const Line back = form.binding.read(*Fg, 3);
    EXPECT_EQ(back.code, "P03");
    EXPECT_EQ(back.productId, 3);
    EXPECT_DOUBLE_EQ(back.qty, 1.235);
    Fg->ensureEntryRow();
    EXPECT_EQ(Fg->rows(), 5) << "one entry row only";

    Fg->removeRow(2);
    EXPECT_EQ(Fg->rows(), 4);
    EXPECT_EQ(Fg->textMatrix(2, Code), "P03");
    for (int r = 1; r < Fg->rows(); ++r)
        EXPECT_EQ(Fg->textMatrix(r, 0), QString::number(r));
    Fg->removeRow(3); // the entry row: another takes its place
    EXPECT_EQ(Fg->rows(), 4);
    EXPECT_TRUE(Fg->rowIsEmpty(3));

    Fg->setCurrentCell(2, Unit);
    Fg->clear();
    EXPECT_EQ(Fg->rows(), 2);
    EXPECT_EQ(Fg->row(), 1);
    EXPECT_EQ(Fg->col(), 1);
    EXPECT_EQ(Fg->textMatrix(1, 0), "1");
}

namespace readme {

// The README's line: code, quantity and unit id, read through a binding built in roundTrip.
struct Line {
    QString code;
    double qty = 0;
    qint64 unitId = 0;
};

// The README's example, as written there.
struct Form : ui::Form {
    ui::EntryGrid* grid = nullptr;
    // Accepts only codes "A" and "B". It writes column 5 (Decimals) before returning: "2" for A
    // and "0" otherwise, so even a refused code leaves a value there.
    bool findProduct(int row, const QString& code)
    {
        grid->setTextMatrix(row, 5, code == "A" ? "2" : "0");
        return code == "A" || code == "B";
    }
    // A product counts as chosen once column 1 (Prod.Code) has text.
    bool productChosen(int row) const { return !grid->textMatrix(row, 1).isEmpty(); }

    Form()
    {
        setGeometry(0, 0, 500, 300);
        auto* Fg = new ui::EntryGrid(this);
        auto* CboUnit = new ui::GridComboEditor(Fg);   // the form fills its items: addItem(name, id)
        Fg->setColumns("Sr.", {
            {.caption = "Prod.Code", .width = ui::twips(1500), .editor = ui::ColumnEditor::Text,
             .commit = [this](ui::GridCommit& c) { return findProduct(c.row, c.text); }},
            {.caption = "Qty", .alignment = Qt::AlignRight, .editor = ui::ColumnEditor::Text,
             .keys = ui::EditorKeys::Number, .decimalsCol = 5},
            {.caption = "Unit", .editor = ui::ColumnEditor::Combo, .combo = CboUnit, .dataCol = 4,
             .commitWhenLeft = true},
            {.caption = "UnitId", .hidden = true},
            {.caption = "Decimals", .hidden = true},
        });
        // Column 1 is always editable; every later column needs a code in the row first.
        Fg->setEditableHook([this](int row, int col) { return col == 1 || productChosen(row); });
        Fg->setRowCheck([Fg](int row) {
            if (Fg->number(row, 2) > 0)
                return true;
            ui::MsgBox("Quantity can not be zero.", ui::Information, "Validation message");
            return false;
        });
        // grid is set only after setColumns, which is enough because the rules read it only when
        // they run, after construction.
        grid = Fg;
        Fg->setGeometry(5, 5, 480, 280);
        for (const auto& [name, id] : {std::pair{"KGS", 1}, {"NOS", 2}})
            CboUnit->addItem(name, id);
    }

    // Reads row r into a Line and writes that Line straight back, so the test sees the read values
    // and the cells they came from.
    Line roundTrip(int r)
    {
        auto* Fg = grid;
        ui::RowBinding<Line> b;
        b.text(1, &Line::code).number(2, &Line::qty).id(4, &Line::unitId);
        Line l = b.read(*Fg, r);  b.write(*Fg, r, l);
        return l;
    }
};

} // namespace readme

TEST(EntryGridReadme, TheExampleWorksAsWritten)
{
    readme::Form form;
    ASSERT_TRUE(uitest::showActive(&form));
    form.grid->setFocus();
    settle();
    ModalAnswerer boxes;
    // "x" is refused by findProduct, so the editor stays open; the Backspace below removes the x
    // before "A" is typed.
    type("x\r");
    EXPECT_EQ(focused(), form.grid->textEditor()) << "no such product: the editor stays";
    key(Qt::Key_Backspace);
    // A is accepted with two decimals, 1.5 goes into Qty, "k" picks KGS by its start, and the last
    // Enter wraps back to column 1.
    type("A\r1.5\rk\r");
    EXPECT_EQ(form.grid->textMatrix(1, 2), "1.50") << "two decimals for this row";
    EXPECT_EQ(form.grid->textMatrix(1, 3), "KGS");
    EXPECT_EQ(form.grid->textMatrix(1, 4), "1");
    EXPECT_EQ(form.grid->row(), 1);
    EXPECT_EQ(form.grid->col(), 1) << "back to column 1 of the row";
    const readme::Line l = form.roundTrip(1);
    EXPECT_EQ(l.code, "A");
    EXPECT_DOUBLE_EQ(l.qty, 1.5);
    EXPECT_EQ(l.unitId, 1);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST(EntryGridDate, ADateColumnOpensItsPickerIgnoresTheWheelAndCommitsInItsFormat)
{
    ui::Form form;
    form.setGeometry(0, 0, 400, 200);
    auto* Fg = new ui::EntryGrid(&form);
    Fg->setGeometry(5, 5, 390, 190);
    Fg->setColumns("Sr.", {{.caption = "Bill Date", .width = 120, .editor = ui::ColumnEditor::Date},
                           {.caption = "Bill No", .editor = ui::ColumnEditor::Text}});
    ASSERT_TRUE(uitest::showActive(&form));
    Fg->setFocus();
    // The cell holds dd/MM/yyyy, so "05/03/2026" is 5 March, and Space opens the picker on it.
    Fg->setTextMatrix(1, 1, "05/03/2026");
    settle();
    key(Qt::Key_Space);
    auto* picker = qobject_cast<ui::DatePicker*>(focused());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->value(), QDate(2026, 3, 5));
    // An upward notch; the date must stay the same because the picker ignores the wheel.
    QWheelEvent wheel(QPointF(5, 5), picker->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(picker->value(), QDate(2026, 3, 5));
    picker->setValue(QDate(2026, 4, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(1, 1), "01/04/2026");
    EXPECT_EQ(Fg->col(), 2);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(EntryGridTest, TheFormsKeyDownStillSeesTheGridsKeysAndTheCurrentCellIsPainted)
{
    for (int i = 1; i <= 4; ++i)
        typeKeys(line(i));
    ASSERT_EQ(Fg->filledRows(), 4);
    Fg->setCurrentCell(2, Product);
    // Only the current cell gets the current-cell colour.
    EXPECT_EQ(Fg->cellBackColor(2, Product), ui::CurrentCellColor);
    // Row 5 is the entry row, and cells that are not current are white.
    EXPECT_EQ(Fg->cellBackColor(5, Code), QColor(Qt::white));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    // Delete on Product of row 2 reaches the form's handler; Yes removes P02, and the rows below
    // move up and are renumbered.
    key(Qt::Key_Delete);
    EXPECT_EQ(boxes.texts(), QStringList({"Are you sure to delete the product?"}));
    EXPECT_EQ(Fg->rows(), 5);
    EXPECT_EQ(Fg->textMatrix(2, Code), "P03");
    for (int r = 1; r < Fg->rows(); ++r)
        EXPECT_EQ(Fg->textMatrix(r, 0), QString::number(r));
    EXPECT_TRUE(Fg->rowIsEmpty(4)) << "the entry row, numbered 4";
}

TEST_F(EntryGridTest, ABurstByProductNameLandsInTheListAndTheCellsAfterIt)
{
    ModalAnswerer boxes;
    // Enter to Product, "brass bolt" picks 101 (three places), 5, Enter onto Unit, Enter back to
    // Code, Down to row 2, Enter, then "brass bolt hex 004" picks 102 (two places) and 7 leaves
    // the current cell on Unit.
    uitest::typeQueued(form.windowHandle(), QString("\rbrass bolt\r5\r\r") + DownKey + "\rbrass bolt hex 004\r7\r");
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(Fg->textMatrix(1, Product), "BRASS BOLT HEX 002MM");
    EXPECT_EQ(Fg->textMatrix(1, Qty), "5.000");
    EXPECT_EQ(Fg->textMatrix(2, Product), "BRASS BOLT HEX 004MM");
    EXPECT_EQ(Fg->textMatrix(2, Qty), "7.00");
    EXPECT_EQ(Fg->row(), 2);
    EXPECT_EQ(Fg->col(), Unit);
}

TEST_F(EntryGridTest, AnActionThatDoesNotMoveTheFocusAsksTheGridFirst)
{
    form.fillProduct(1, 2);
    Fg->setCol(Qty);
    type("9");
    // commitPending commits the open editor the way a Save click does, with reason Button, closes
    // it and returns whether the rule accepted it.
    EXPECT_TRUE(Fg->commitPending());
    EXPECT_EQ(Fg->textMatrix(1, Qty), "9.00");
    EXPECT_EQ(Fg->openEditor(), nullptr);
    EXPECT_EQ(focused(), Fg->table());
    EXPECT_EQ(form.commits, QStringList({"3 Button 9"}));

    type("0");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // "0" is refused, so commitPending returns false, the editor stays open and the cell keeps
    // "9.00".
    EXPECT_FALSE(Fg->commitPending());
    EXPECT_EQ(Fg->openEditor(), Fg->textEditor());
    EXPECT_EQ(Fg->textMatrix(1, Qty), "9.00");
}

TEST(EntryGridRule, ARuleThatMovesTheCellItselfStillHasItsValueWritten)
{
    ui::Form form;
    form.setGeometry(0, 0, 400, 200);
    auto* Fg = new ui::EntryGrid(&form);
    Fg->setGeometry(5, 5, 390, 190);
    // The rule itself moves the current cell to column 3; the grid still writes "x" to column 1
    // and does not step further on.
    Fg->setColumns("Sr.", {{.caption = "A", .editor = ui::ColumnEditor::Text,
                            .commit = [Fg](ui::GridCommit&) { Fg->setCol(3); return true; }},
                           {.caption = "B", .editor = ui::ColumnEditor::Text},
                           {.caption = "C", .editor = ui::ColumnEditor::Text}});
    ASSERT_TRUE(uitest::showActive(&form));
    Fg->setFocus();
    settle();
    type("x\r");
    EXPECT_EQ(Fg->textMatrix(1, 1), "x");
    EXPECT_EQ(Fg->col(), 3) << "where the rule put it, not one further";
    EXPECT_FALSE(Fg->textEditor()->isVisible());
    EXPECT_EQ(focused(), Fg->table());
}

TEST(EntryGridFields, AGridOfFieldsKeepsItsRowsAndTakesEachRowsKeys)
{
    ui::Form form;
    form.setGeometry(0, 0, 400, 200);
    auto* Fg = new ui::EntryGrid(&form);
    Fg->setGeometry(5, 5, 390, 190);
    // Field is locked, so only Value takes entries; rowKeys lets row 1 take number keys only and
    // row 2 any text.
    Fg->setColumns("Sr.", {{.caption = "Field", .locked = true},
                           {.caption = "Value", .editor = ui::ColumnEditor::Text,
                            .rowKeys = [](int row) { return row == 1 ? ui::EditorKeys::Number : ui::EditorKeys::Text; }}});
    // With no entry row the grid keeps exactly the rows set here: the caption row and two fields.
    Fg->setEntryRow(false);
    Fg->setRows(3);
    Fg->setTextMatrix(1, 1, "LENGTH");
    Fg->setTextMatrix(2, 1, "COLOUR");
    ASSERT_TRUE(uitest::showActive(&form));
    Fg->setFocus();
    Fg->setCurrentCell(1, 2);
    settle();
    // The number keys drop "a", so "1a2" is stored as "12".
    type("1a2\r"); // a number field: the letter does not go in
    EXPECT_EQ(Fg->textMatrix(1, 2), "12");
    Fg->setCurrentCell(2, 2);
    settle();
    type("red\r"); // the last row: no entry row follows it
    EXPECT_EQ(Fg->textMatrix(2, 2), "red");
    EXPECT_EQ(Fg->rows(), 3);
}
