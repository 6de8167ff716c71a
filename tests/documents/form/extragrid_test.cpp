/*
 * Drives an ExtraGrid of extra document fields through real key presses and clicks, and checks
 * what each field's code lets the clerk type, store or be refused. A Host form holds the grid
 * beside a remark box and a Save button, so tests can move focus away from the grid or press Save
 * while a value box is open. The fixture loads six fields, one per code plus one with an
 * unrecognised code, and shows the form active before each test. Refusals come up as message
 * boxes, which a ModalAnswerer answers in the order they were queued.
 */
#include "documents/form/extragrid.h"
#include "platform/ui/form.h"
#include "support/modal.h"
#include "../../platform/ui/ui_test_util.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;
using E = ExtraGrid;

namespace {

// The remark box and Save button sit outside the grid so that clicking either takes focus from it;
// saves counts Save clicks that got through.
class Host : public ui::Form {
public:
    ExtraGrid* fgExtra = new ExtraGrid(this);
    QLineEdit* txtRmk = new QLineEdit(this);
    QPushButton* CmdSave = new QPushButton("&Save", this);
    int saves = 0;
    Host()
    {
        CmdSave->setGeometry(400, 240, 80, 28);
        connect(CmdSave, &QPushButton::clicked, this, [this] { ++saves; });
        setGeometry(0, 0, 700, 300);
        fgExtra->setGeometry(10, 10, 680, 220);
        txtRmk->setObjectName("txtRmk");
        txtRmk->setGeometry(10, 240, 300, 24);
    }
};

class ExtraGridTest : public ::testing::Test {
protected:
    Host form;
    ExtraGrid* fg = form.fgExtra;
    void SetUp() override
    {
        // Each field is id, name, value and code; the last one's code "9" has no editor and starts
        // holding "kept".
        fg->setFields({{1, "Remark", "", "0"},
                       {2, "Vehicle", "", "1"},
                       {3, "Weight", "", "2"},
                       {4, "Boxes", "", "3"},
                       {5, "Difference", "", "4"},
                       {6, "Fixed", "kept", "9"}});
        ASSERT_TRUE(uitest::showActive(&form));
        fg->setFocus();
        settle();
    }
    // Types on the value cell of a row: its text, then Enter.
    void typeValue(int row, const QString& keys)
    {
        fg->setCurrentCell(row, E::ColValue);
        type(keys);
    }
    QString value(int row) const { return fg->textMatrix(row, E::ColValue); }
};

TEST_F(ExtraGridTest, EachFieldTakesWhatItsCodeAllows)
{
    EXPECT_EQ(fg->objectName(), "fgExtra");
    EXPECT_EQ(fg->textEditor()->objectName(), "TxtExtra");
    // Seven rows: the header plus the six fields, with row r holding field r-1.
    EXPECT_EQ(fg->rows(), 7) << "one row per field, no entry row";
    EXPECT_EQ(fg->colWidth(E::ColFieldId), 0);
    EXPECT_EQ(fg->colWidth(E::ColValid), 0);
    ModalAnswerer boxes;

    // Free text: every key but the apostrophe; Enter stores it and the cursor stays on the value.
    typeValue(1, "it's ok\r");
    EXPECT_EQ(value(1), "its ok");
    EXPECT_EQ(fg->col(), E::ColValue);
    EXPECT_EQ(fg->row(), 1);
    EXPECT_FALSE(fg->textEditor()->isVisible());
    EXPECT_EQ(focused(), fg->table());

    // Not blank: an empty box is refused and stays open; a blank passes here.
    boxes.answer(ui::Answer::Ok);
    // Space opens the box on the row's empty value rather than typing a blank, so the Return below
    // meets an empty box.
    typeValue(2, " ");
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList({"Blank Value is not allowded."}));
    EXPECT_EQ(boxes.seen()[0].title, "Validaiton Message");
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_TRUE(fg->textEditor()->isVisible());
    EXPECT_EQ(focused(), fg->textEditor());
    type(" \r");
    EXPECT_EQ(value(2), " ");

    // Not below zero: a minus may only start it; -5 is refused, 0 passes.
    boxes.answer(ui::Answer::Ok);
    // The second minus is dropped because a minus may only lead, leaving "-5" in the box when
    // Enter is refused.
    typeValue(3, "-5-\r");
    EXPECT_EQ(boxes.texts().last(), "Value less than zero is not allowded.");
    EXPECT_EQ(fg->textEditor()->text(), "-5");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type("0\r");
    EXPECT_EQ(value(3), "0");
    // A letter opens a number empty.
    typeValue(3, "x12.5\r");
    EXPECT_EQ(value(3), "12.5");

    // Above zero: 0 and an empty box refused, 0.5 passes.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    typeValue(4, "0\r");
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts().mid(2), QStringList({"Value less than or equal to zero or blank is not allowded.",
                                                 "Value less than or equal to zero or blank is not allowded."}));
    type("0.5\r");
    EXPECT_EQ(value(4), "0.5");

    // Any number, signs inside included.
    typeValue(5, "-12+3\r");
    EXPECT_EQ(value(5), "-12+3");

    // An apostrophe opens the box empty.
    typeValue(5, "'");
    EXPECT_TRUE(fg->textEditor()->isVisible());
    EXPECT_EQ(fg->textEditor()->text(), "");
    key(Qt::Key_Escape);
    EXPECT_EQ(value(5), "-12+3");

    // Another code opens nothing.
    typeValue(6, "5");
    EXPECT_EQ(fg->openEditor(), nullptr);
    EXPECT_EQ(value(6), "kept");
    // Four boxes in all: the blank value, the value below zero, and two for the value at or below
    // zero.
    EXPECT_EQ(boxes.seen().size(), 4);

    const QList<ExtraFieldValue> fields = fg->fields();
    ASSERT_EQ(fields.size(), 6);
    // fields() reads the stored values back in row order, so row 1's apostrophe-stripped text
    // shows up in field 0.
    EXPECT_EQ(fields[0], (ExtraFieldValue{1, "Remark", "its ok", "0"}));
    EXPECT_EQ(fields[3].value, "0.5");
    EXPECT_EQ(fields[5], (ExtraFieldValue{6, "Fixed", "kept", "9"}));
}

TEST_F(ExtraGridTest, EnterGoesFromTheNameToTheValueAndBackAndLeavingDropsTheEdit)
{
    fg->setCurrentCell(2, E::ColName);
    type("x"); // the name takes no keys
    EXPECT_EQ(fg->openEditor(), nullptr);
    key(Qt::Key_Return);
    EXPECT_EQ(fg->col(), E::ColValue);
    key(Qt::Key_Return);
    EXPECT_EQ(fg->col(), E::ColName);
    EXPECT_EQ(fg->row(), 2);
    key(Qt::Key_Down);
    EXPECT_EQ(fg->row(), 3);
    // Enter on the last field's value must not grow the grid as an entry grid would.
    fg->setCurrentCell(6, E::ColValue);
    key(Qt::Key_Return);
    EXPECT_EQ(fg->row(), 6) << "no row is added after the last field";
    EXPECT_EQ(fg->rows(), 7);

    typeValue(1, "abc");
    uitest::click(form.txtRmk);
    EXPECT_EQ(focused(), form.txtRmk);
    EXPECT_EQ(value(1), "");
    EXPECT_FALSE(fg->textEditor()->isVisible());
    fg->setFocus();
    typeValue(1, "abc");
    // Model row 1 is the grid's row 2, as the row check below shows, so the click lands on the
    // next field's row and in the column left of the value.
    const QModelIndex cell = fg->table()->model()->index(1, E::ColValue - 1);
    uitest::click(fg->table()->viewport(), fg->table()->visualRect(cell).center());
    EXPECT_EQ(fg->row(), 2);
    EXPECT_EQ(value(1), "") << "another cell drops it too";
    EXPECT_FALSE(fg->textEditor()->isVisible());

    // Space takes the value to edit whole; Backspace on an empty value opens nothing.
    fg->setTextMatrix(3, E::ColValue, "12.5");
    fg->setCurrentCell(3, E::ColValue);
    key(Qt::Key_Space);
    EXPECT_EQ(fg->textEditor()->selectedText(), "12.5");
    key(Qt::Key_Escape);
    fg->setCurrentCell(4, E::ColValue);
    key(Qt::Key_Backspace);
    EXPECT_EQ(fg->openEditor(), nullptr);
}

TEST_F(ExtraGridTest, SaveWithTheBoxOpenChecksTheValueFirst)
{
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // The box is left open with 0, which the above-zero field refuses.
    typeValue(4, "0");
    uitest::click(form.CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList({"Value less than or equal to zero or blank is not allowded."}));
    EXPECT_EQ(form.saves, 0);
    EXPECT_TRUE(fg->textEditor()->isVisible());
    key(Qt::Key_Backspace);
    type("3");
    uitest::click(form.CmdSave);
    // Once the box holds a valid 3, the same click stores it and reaches the Save handler.
    EXPECT_EQ(form.saves, 1);
    EXPECT_EQ(value(4), "3");
}

TEST(ExtraGridFields, AKindWithoutFieldsShowsTheHeaderAlone)
{
    Host form;
    form.fgExtra->setFields({});
    EXPECT_EQ(form.fgExtra->rows(), 1);
    EXPECT_TRUE(form.fgExtra->fields().isEmpty());
    // Column 0 numbers the fields from 1, so the single field shows "1".
    form.fgExtra->setFields({{7, "Seal", "A1", "0"}});
    EXPECT_EQ(form.fgExtra->rows(), 2);
    EXPECT_EQ(form.fgExtra->textMatrix(1, 0), "1");
    EXPECT_EQ(form.fgExtra->fields(), QList<ExtraFieldValue>({{7, "Seal", "A1", "0"}}));
}

} // namespace
