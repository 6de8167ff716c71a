#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/grideditors.h"
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using uitest::click;
using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

const QString ReceiptFormat = "Sr.|Prod.Code              |Product Name                                                        "
                              "|Chl_Qty     |Unit        |>Qty Received|>Qty Rejected|>Qty Accepted|   |   |   |   |  ";

// A line grid as the entry forms build it: code (text), quantity (number), unit (list), rate
// (number, the last entry column), and the unit id hidden in column 5.
class GridForm : public ui::Form {
public:
    ui::FlexGrid* Fg = new ui::FlexGrid(this);
    ui::GridTextEditor* txtGrid = new ui::GridTextEditor(Fg);
    ui::GridComboEditor* CboUnit = new ui::GridComboEditor(Fg);
    QLineEdit* TxtOther = new QLineEdit(this);

    QStringList log;
    int lastRow = 0;
    int rowChecks = 0;

    GridForm()
    {
        setGeometry(0, 0, 640, 360);
        Fg->setObjectName("Fg");
        txtGrid->setObjectName("txtGrid");
        CboUnit->setObjectName("CboUnit");
        TxtOther->setObjectName("TxtOther");
        Fg->setGeometry(10, 10, 600, 220);
        TxtOther->setGeometry(10, 250, 200, 24);
        Fg->setFormatString("Sr.|Code        |>Quantity   |Unit        |>Rate       |");
        Fg->setCols(6);
        Fg->setColWidth(5, 0);
        Fg->setRowHeightMin(CboUnit->sizeHint().height());
        Fg->setCurrentCellColor(ui::CurrentCellColor);
        ui::setTag(Fg, ui::NoEnter);
        Fg->setRows(4);
        for (int r = 1; r < 4; ++r)
            Fg->setTextMatrix(r, 0, QString::number(r));
        Fg->setTextMatrix(1, 1, "P01");
        Fg->setTextMatrix(1, 2, "12.50");
        for (const auto& [name, id] : {std::pair{"KGS", 1}, {"NOS", 2}, {"MTR", 3}})
            CboUnit->addItem(name, id);

        ui::onKeyPress(Fg, [this](int& k) {
            if (k == 13) {
                ui::sendKey(Qt::Key_Right);
                if (Fg->col() == 4)
                    ui::sendKey(Qt::Key_Home);
                return;
            }
            if (k == 39)
                k = 0;
            switch (Fg->col()) {
            case 1:
                txtGrid->open(k, ui::EditorKeys::Text);
                break;
            case 2:
            case 4:
                txtGrid->open(k, ui::EditorKeys::Number, Qt::AlignRight);
                break;
            case 3:
                CboUnit->open(k);
                break;
            default:
                break;
            }
        });
        ui::onKeyDown(Fg, [this](int& k, Qt::KeyboardModifiers) {
            if (k == Qt::Key_Delete && Fg->col() <= 2)
                log << QString("delete row %1").arg(Fg->row());
        });
        txtGrid->setLastEntryColumn(4);
        txtGrid->setCommitRule([this](int col) {
            log << QString("commit %1 %2").arg(col).arg(txtGrid->text());
            if (col == 2 && text::val(txtGrid->text()) > 100) {
                ui::MsgBox("Quantity can not be more than balance quantity.", ui::Information, "Validation Message");
                return false;
            }
            return col != 2 || text::val(txtGrid->text()) > 0;
        });
        txtGrid->setCellText([](int, int col, const QString& typed) {
            return col == 1 ? typed : text::formatNumber(text::val(typed), "#########0.00");
        });

        CboUnit->setSelectedData([this] { return static_cast<qint64>(text::val(Fg->textMatrix(Fg->row(), 5))); });
        CboUnit->setCommitRule([this] {
            log << "unit enter " + CboUnit->text();
            const int i = CboUnit->findText(CboUnit->text().trimmed(), Qt::MatchFixedString);
            if (CboUnit->text().isEmpty()) {
                Fg->setTextMatrix(Fg->row(), 3, QString());
                Fg->setTextMatrix(Fg->row(), 5, QString());
                return true;
            }
            if (i < 0) {
                ui::MsgBox("The following Unit not found in master.\r\n" + CboUnit->text(), ui::Information, "Informative message");
                return false;
            }
            Fg->setTextMatrix(Fg->row(), 3, CboUnit->text());
            Fg->setTextMatrix(Fg->row(), 5, QString::number(CboUnit->itemData(i)));
            Fg->setCol(Fg->col() + 1);
            return true;
        });
        CboUnit->setLeaveRule([this](bool committed, bool& cancel) {
            log << QString("unit leave %1 %2").arg(committed).arg(CboUnit->text());
            const int i = CboUnit->findText(CboUnit->text().trimmed(), Qt::MatchFixedString);
            if (i < 0 && !CboUnit->text().isEmpty()) {
                cancel = true;
                return;
            }
            if (!committed)
                Fg->setTextMatrix(Fg->row(), 3, CboUnit->text());
        });

        // The row check: a line with a code needs a quantity.
        auto rowOk = [this](int r) { return Fg->textMatrix(r, 1).isEmpty() || text::val(Fg->textMatrix(r, 2)) > 0; };
        connect(Fg, &ui::FlexGrid::leaveCell, this, [this] {
            log << QString("leave %1,%2").arg(Fg->row()).arg(Fg->col());
            lastRow = Fg->row();
        });
        connect(Fg, &ui::FlexGrid::enterCell, this, [this, rowOk] {
            log << QString("enter %1,%2").arg(Fg->row()).arg(Fg->col());
            if (Fg->row() != lastRow && lastRow > 0 && !rowOk(lastRow)) {
                ++rowChecks;
                Fg->setRow(lastRow);
            }
        });
        ui::onValidate(Fg, [this, rowOk](bool& cancel) {
            ++rowChecks;
            cancel = !rowOk(Fg->row());
        });
    }

    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
};

struct GridTest : ::testing::Test {
    GridForm form;
    ui::FlexGrid* Fg = form.Fg;
    void SetUp() override
    {
        ASSERT_TRUE(uitest::showActive(&form));
        Fg->setFocus();
        settle();
        form.log.clear();
    }
    // Clicks the middle of a cell.
    void clickCell(int row, int col)
    {
        const QModelIndex idx = Fg->table()->model()->index(row - 1, col - 1);
        click(Fg->table()->viewport(), Fg->table()->visualRect(idx).center());
    }
};

} // namespace

TEST(FlexGrid, RowsColsAndTextMatrixCountTheFixedRowAndColumn)
{
    ui::FlexGrid g;
    g.setFormatString("A|B|C|   |");
    EXPECT_EQ(g.cols(), 5) << "an empty last field is a column too";
    g.setFormatString(ReceiptFormat);
    EXPECT_EQ(g.cols(), 13);
    EXPECT_EQ(g.textMatrix(0, 0), "Sr.");
    EXPECT_EQ(g.textMatrix(0, 1), "Prod.Code              ");
    EXPECT_EQ(g.textMatrix(0, 5), "Qty Received");
    EXPECT_EQ(g.colAlignment(5), Qt::AlignRight);
    EXPECT_EQ(g.colAlignment(3), Qt::AlignLeft);
    EXPECT_GT(g.colWidth(2), g.colWidth(1));
    EXPECT_GT(g.colWidth(1), g.colWidth(3));
    EXPECT_GT(g.colWidth(8), 0);
    for (int c = 8; c <= 12; ++c)
        g.setColWidth(c, 0);
    EXPECT_EQ(g.colWidth(8), 0);
    EXPECT_TRUE(g.table()->isColumnHidden(7));
    EXPECT_EQ(g.table()->horizontalHeaderItem(4)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    g.setRows(3);
    EXPECT_EQ(g.rows(), 3);
    g.setTextMatrix(1, 0, "1");
    g.setTextMatrix(2, 12, "0");
    g.setTextMatrix(2, 5, "10.00");
    EXPECT_EQ(g.textMatrix(2, 12), "0");
    EXPECT_EQ(g.table()->item(1, 4)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g.textMatrix(1, 0), "1");
    EXPECT_EQ(g.textMatrix(2, 0), "") << "a new row's fixed cell is empty, not numbered";
    EXPECT_EQ(g.textMatrix(3, 1), "") << "out of range reads empty";
    g.setTextMatrix(3, 1, "x");
    EXPECT_EQ(g.rows(), 3);
}

TEST(FlexGrid, RowsOneThenTwoLeavesTheHeadingAndOneEmptyLine)
{
    ui::FlexGrid g;
    g.setFormatString("Sr.|Code|>Qty");
    g.setRows(4);
    for (int r = 1; r < 4; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, "P" + QString::number(r));
        g.setCellBackColor(r, 2, ui::CurrentCellColor);
    }
    g.setRows(1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.row(), 0);
    g.setRows(2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.row(), 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g.textMatrix(1, c), "") << c;
    EXPECT_EQ(g.cellBackColor(1, 2), QColor(Qt::white));
    EXPECT_EQ(g.textMatrix(0, 1), "Code") << "the heading stays";
}

TEST_F(GridTest, CellEventsLeaveThenEnterWithEachCellsRowAndCol)
{
    Fg->setCol(2);
    EXPECT_EQ(form.take(), QStringList({"leave 1,1", "enter 1,2"}));
    EXPECT_EQ(Fg->cellBackColor(1, 2), ui::CurrentCellColor);
    EXPECT_EQ(Fg->cellBackColor(1, 1), QColor(Qt::white));

    clickCell(2, 4);
    EXPECT_EQ(form.take(), QStringList({"leave 1,2", "enter 2,4"}));
    EXPECT_EQ(Fg->cellBackColor(2, 4), ui::CurrentCellColor);

    // Enter on the grid moves right after the event; from the last entry column back to column 1.
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), 1) << "Right then Home from column 4";
    EXPECT_EQ(Fg->row(), 2);
    form.log.clear();
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->col(), 4);
    key(Qt::Key_Right);
    EXPECT_EQ(Fg->col(), 4) << "the hidden column is not entered";

    // The grid's own KeyDown sees the keys that open nothing.
    Fg->setCol(1);
    form.log.clear();
    key(Qt::Key_Delete);
    EXPECT_EQ(form.take(), QStringList({"delete row 2"}));
    EXPECT_FALSE(form.txtGrid->isVisible());
}

TEST_F(GridTest, EnterCellCanRefuseToLeaveARowThatFailsItsCheck)
{
    Fg->setTextMatrix(2, 1, "P02"); // a code without a quantity
    Fg->setCurrentCell(2, 1);
    clickCell(3, 2);
    EXPECT_EQ(Fg->row(), 2);
    EXPECT_EQ(Fg->col(), 2) << "the column moved to stays";
    EXPECT_EQ(form.rowChecks, 1);
    int coloured = 0;
    for (int r = 1; r < Fg->rows(); ++r)
        for (int c = 1; c < Fg->cols(); ++c)
            coloured += Fg->cellBackColor(r, c) == ui::CurrentCellColor;
    EXPECT_EQ(coloured, 1);
    EXPECT_EQ(Fg->cellBackColor(2, 2), ui::CurrentCellColor);
    clickCell(2, 3);
    EXPECT_EQ(Fg->col(), 3) << "moving within the row is free";
}

TEST_F(GridTest, GridValidateKeepsTheFocusWhileTheRowFailsButEditorsDoNotAskIt)
{
    Fg->setTextMatrix(2, 1, "P02");
    Fg->setCurrentCell(2, 2);
    type("5"); // opens the editor: no row check
    EXPECT_EQ(focused(), form.txtGrid);
    EXPECT_EQ(form.rowChecks, 0);
    key(Qt::Key_Escape);
    form.txtGrid->clear();
    key(Qt::Key_Tab); // leaves the editor for the next control: the editor drops, the grid takes the focus
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(focused(), Fg->table());
    click(form.TxtOther);
    EXPECT_EQ(focused(), Fg->table()) << "the grid's Validate refused";
    EXPECT_GE(form.rowChecks, 1);
    Fg->setTextMatrix(2, 2, "1.00");
    click(form.TxtOther);
    EXPECT_EQ(focused(), form.TxtOther);
}

TEST_F(GridTest, TextEditorOpensOverTheCellSeededFromTheKey)
{
    struct Case {
        int col;
        QString cell;
        Qt::Key key;
        bool opens;
        QString text;
        bool allSelected;
    };
    const QList<Case> cases = {
        {2, "", Qt::Key_5, true, "5", false},
        {2, "", Qt::Key_A, true, "", false},        // a letter opens a number cell empty
        {1, "", Qt::Key_A, true, "a", false},       // and a text cell with the letter
        {2, "", Qt::Key_Minus, true, "-", false},
        {2, "12.50", Qt::Key_Space, true, "12.50", true},
        {2, "125", Qt::Key_Backspace, true, "12", false},
        {2, "", Qt::Key_Backspace, false, "", false},
        {1, "", Qt::Key_Apostrophe, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 on '%2'").arg(c.key).arg(c.cell).toStdString());
        form.txtGrid->discard();
        Fg->setFocus();
        Fg->setCurrentCell(3, c.col);
        Fg->setTextMatrix(3, c.col, c.cell);
        settle();
        key(c.key);
        EXPECT_EQ(form.txtGrid->isVisible(), c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(focused(), form.txtGrid);
        EXPECT_EQ(form.txtGrid->text(), c.text);
        EXPECT_EQ(form.txtGrid->hasSelectedText() && form.txtGrid->selectedText() == c.text, c.allSelected);
        if (!c.allSelected)
            EXPECT_EQ(form.txtGrid->cursorPosition(), c.text.size());
        EXPECT_EQ(form.txtGrid->geometry(), Fg->cellRect(3, c.col));
    }
    form.txtGrid->discard();
}

TEST_F(GridTest, TextEditorCommitsOnEnterThroughTheRuleAndStaysOpenOnARefusal)
{
    Fg->setCurrentCell(2, 2);
    type("7a.5");
    EXPECT_EQ(form.txtGrid->text(), "7.5") << "a number cell takes digits and the point only";
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(2, 2), "7.50");
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(focused(), Fg->table());
    EXPECT_EQ(Fg->col(), 3) << "on to the next column";
    EXPECT_TRUE(Fg->enterCommit());

    // Refused without a message, and with one: the editor keeps its text and the focus.
    Fg->setCol(2);
    type("0");
    key(Qt::Key_Return);
    EXPECT_TRUE(form.txtGrid->isVisible());
    EXPECT_EQ(focused(), form.txtGrid);
    EXPECT_EQ(Fg->textMatrix(2, 2), "7.50");
    key(Qt::Key_Backspace);
    type("500");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList({"Quantity can not be more than balance quantity."}));
    EXPECT_TRUE(form.txtGrid->isVisible());
    EXPECT_EQ(focused(), form.txtGrid);
    EXPECT_EQ(form.txtGrid->text(), "500");
    EXPECT_EQ(Fg->textMatrix(2, 2), "7.50");

    // A click elsewhere drops it; the grid takes the focus back.
    click(form.TxtOther);
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(Fg->textMatrix(2, 2), "7.50");
    EXPECT_EQ(focused(), Fg->table());

    // The last column of the line's entry goes back to column 1; an emptied editor closes in place.
    Fg->setCol(4);
    type("9");
    key(Qt::Key_Return);
    EXPECT_EQ(Fg->textMatrix(2, 4), "9.00");
    EXPECT_EQ(Fg->col(), 1);
    form.log.clear();
    type("x");
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(form.take(), QStringList({"commit 1 "})) << "the rule is called on an empty text";
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(Fg->col(), 1);
}

TEST_F(GridTest, EnteringAnotherCellDropsTheOpenEditor)
{
    Fg->setCurrentCell(1, 2);
    type("3");
    clickCell(2, 2);
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(Fg->textMatrix(1, 2), "12.50");
    EXPECT_EQ(Fg->row(), 2);

    // Scrolling moves the cells from under an open editor: the edit is dropped.
    Fg->setRows(60);
    Fg->setCurrentCell(2, 2);
    type("4");
    ASSERT_TRUE(form.txtGrid->isVisible());
    Fg->table()->verticalScrollBar()->setValue(Fg->table()->verticalScrollBar()->value() + 5);
    settle();
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_NE(Fg->textMatrix(2, 2), "4.00");
}

TEST_F(GridTest, AnEditorCanRefuseAnEmptyText)
{
    form.txtGrid->setEmptyTextHonoured(true);
    form.txtGrid->setCommitRule([](int) { return false; });
    Fg->setCurrentCell(1, 2);
    type("x");
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_TRUE(form.txtGrid->isVisible()) << "refused, so it stays open";
    form.txtGrid->setCommitRule([](int) { return true; });
    key(Qt::Key_Return);
    EXPECT_FALSE(form.txtGrid->isVisible());
    EXPECT_EQ(Fg->textMatrix(1, 2), "0.00") << "the empty text went through the cell's own format";
}

TEST_F(GridTest, ComboEditorDropsItsListAndCommitsOnceOnEnter)
{
    Fg->setTextMatrix(1, 5, "2");
    Fg->setTextMatrix(1, 3, "NOS");
    Fg->setCurrentCell(1, 3);
    key(Qt::Key_Space);
    ASSERT_TRUE(form.CboUnit->isVisible());
    EXPECT_TRUE(form.CboUnit->view()->isVisible()) << "its list drops down";
    const QRect cell = Fg->cellRect(1, 3);
    EXPECT_EQ(form.CboUnit->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(form.CboUnit->width(), cell.width());
    EXPECT_EQ(form.CboUnit->height(), Fg->rowHeight()) << "the row height is the combo's";
    EXPECT_EQ(form.CboUnit->listIndex(), 1) << "the row's unit is selected";

    // A typed key: the list follows it; Enter commits through the rule and a second commit by
    // the Validate that follows is told Enter already did it.
    key(Qt::Key_Escape); // closes the list, keeps the editor
    form.CboUnit->setEditText(QString());
    type("mtr");
    key(Qt::Key_Return);
    EXPECT_EQ(form.take().filter("unit"), QStringList({"unit enter mtr", "unit leave 1 mtr"}));
    EXPECT_EQ(Fg->textMatrix(1, 3), "mtr") << "as typed";
    EXPECT_EQ(Fg->textMatrix(1, 5), "3");
    EXPECT_EQ(Fg->textMatrix(1, 4), "") << "nothing written into the column Enter moved to";
    EXPECT_EQ(Fg->col(), 4);
    EXPECT_FALSE(form.CboUnit->isVisible());
    EXPECT_EQ(focused(), Fg->table());
}

TEST_F(GridTest, ComboEditorRefusalKeepsItOpenAndLeavingCommitsOrRefuses)
{
    Fg->setCurrentCell(1, 3);
    type("b");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_Return); // the list is open: Enter closes it and reaches the editor
    EXPECT_EQ(boxes.texts(), QStringList({"The following Unit not found in master.\r\nb"}));
    EXPECT_TRUE(form.CboUnit->isVisible());
    EXPECT_EQ(focused(), form.CboUnit);
    EXPECT_EQ(Fg->textMatrix(1, 3), "");

    form.log.clear();
    click(form.TxtOther); // a name not found: the leave rule refuses
    EXPECT_EQ(focused(), form.CboUnit);
    EXPECT_EQ(form.take(), QStringList({"unit leave 0 b"}));

    form.CboUnit->setEditText("nos");
    click(form.TxtOther);
    EXPECT_EQ(form.take(), QStringList({"unit leave 0 nos"}));
    EXPECT_EQ(Fg->textMatrix(1, 3), "nos") << "not committed by Enter: leaving writes it";
    EXPECT_FALSE(form.CboUnit->isVisible());
    EXPECT_EQ(focused(), Fg->table()) << "the editor hands the focus to the grid";
}
