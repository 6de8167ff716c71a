// The shared routines that show boxes or work on a form's controls.

#include "core/forms/FrmTransOpt.h"
#include "core/forms/controlhelpers.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/queries.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "support/session.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// On an empty database, every failing query routine shows one Critical box and returns its empty
// result: false, 0 or an invalid value. The failed flag is set where one is passed.
TEST(QueryBoxes, FailuresShowTheirBoxAndGiveTheEmptyResult)
{
    QTemporaryDir dir;
    db::Connection cn = db::Connection::open(dir.filePath(QStringLiteral("t.sdb")));
    ModalAnswerer boxes;
    // Four Ok answers are queued, one for each failing call below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);

    bool failed = false;
    // The misspelled keyword makes the statement fail, which must set failed and give false.
    EXPECT_FALSE(RecordExists(cn, QStringLiteral("SELEC * FROM Nowhere"), {}, &failed));
    EXPECT_TRUE(failed);
    // The last argument is the caller's caption; it is appended in brackets to the box title, as
    // boxes 1 and 3 show.
    EXPECT_EQ(NextKeyShown(cn, QStringLiteral("Nowhere"), QStringLiteral("X"), QStringLiteral("GRN")), 0);
    EXPECT_FALSE(GetValue(cn, QStringLiteral("SELECT X FROM Nowhere"), {}, &failed).isValid());
    EXPECT_TRUE(failed);
    EXPECT_EQ(NextKeyShown(cn, QStringLiteral("Nowhere"), QStringLiteral("X"), QStringLiteral("User Rights")), 0);

    ASSERT_EQ(boxes.seen().size(), 4);
    // The codes tie each box to its routine: RecordExists shows 01/04, NextKeyShown 01/03 and
    // GetValue 01/01.
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Vantrel internal error(LibFun01/04)"));
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("Vantrel library detected following error (01/04).\n\n")));
    EXPECT_TRUE(boxes.seen()[0].text.endsWith(QStringLiteral(
        "Please write down the above error number and message, and contact Vantrel support department. It is "
        "recommended that you capture the screen by 'Print Screen' key and save it.")));
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Vantrel internal error(LibFun01/03) [GRN]"));
    EXPECT_EQ(boxes.seen()[2].title, QStringLiteral("Vantrel internal error (LibFun01/01)"));
    // Each caller's caption titles the key's box.
    EXPECT_EQ(boxes.seen()[3].title, QStringLiteral("Vantrel internal error(LibFun01/03) [User Rights]"));
    EXPECT_TRUE(boxes.seen()[3].text.startsWith(QStringLiteral("Vantrel library detected following error (01/03).\n\n")));
    for (const SeenModal& b : boxes.seen())
        EXPECT_EQ(b.icon, int(ui::Critical));
}

// ClampToYear moves a date outside the year to the nearer bound and names that bound as
// dd-MM-yyyy. CheckFinYearDate refuses a date after the year with a box and accepts the last day
// of the year without one.
TEST(YearBoxes, ClampAndCheckNameTheDay)
{
    gFrDt = QDate(2025, 4, 1);
    gToDt = QDate(2026, 3, 31);
    ModalAnswerer boxes;
    // Three answers are queued: one per clamp and one for the refused check. The accepted check
    // shows no box, so texts() holds exactly three entries.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    EXPECT_EQ(ClampToYear(gFrDt, gToDt, QDate(2025, 3, 31)), gFrDt);
    EXPECT_EQ(ClampToYear(gFrDt, gToDt, QDate(2026, 4, 1)), gToDt);
    EXPECT_FALSE(CheckFinYearDate(OpenBooks(), QDate(2026, 4, 1)));
    EXPECT_TRUE(CheckFinYearDate(OpenBooks(), gToDt));
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Date is ealier than the selected financial year. 01-04-2025 will be assigned."),
                           QStringLiteral("Date is after the selected financial year. 31-03-2026 will be assigned."),
                           QStringLiteral("Date is out of financial year")}));
    // The two routines capitalise their titles differently, and both spellings are checked as they
    // stand.
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Validation message"));
    for (const SeenModal& b : boxes.seen())
        EXPECT_EQ(b.icon, int(ui::Information));
    EXPECT_EQ(boxes.seen()[2].title, QStringLiteral("Validation Message"));
    // gFrDt and gToDt were set above, so the globals are reset for the tests that follow.
    ResetGlobals();
}

// A small form with one control of each kind.
struct TestForm : ui::Form {
    // Every control is a child of the form, so the form deletes them. noEnter carries the NoEnter
    // tag and valLabel the Val tag, which the helper tests depend on.
    QLineEdit* text = new QLineEdit(this);
    QLineEdit* noEnter = new QLineEdit(this);
    ui::ComboBox* combo = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    ui::DatePicker* date = new ui::DatePicker(this);
    QCheckBox* check = new QCheckBox(QStringLiteral("c"), this);
    QLabel* label = new QLabel(QStringLiteral("caption"), this);
    QLabel* valLabel = new QLabel(QStringLiteral("12.50"), this);
    ui::FlexGrid* grid = new ui::FlexGrid(this);
    QPushButton* button = new QPushButton(QStringLiteral("b"), this);
    TestForm()
    {
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{text, noEnter, combo, date, check, label, valLabel, grid, button})
            l->addWidget(w);
        ui::setTag(noEnter, QString::fromLatin1(ui::NoEnter));
        ui::setTag(valLabel, QString::fromLatin1(ui::Val));
        combo->addItem(QStringLiteral("ABC"), 7);
        combo->addItem(QStringLiteral("XYZ"), 9);
        // A 4-row grid, so the clearing test can see it cut back to 2 rows.
        grid->setCols(3);
        grid->setRows(4);
        setEnterAsTab(false); // the routines under test do it here
    }
};

// Clearing empties text, unselects the combo (index -1), unticks, sets the date to today, cuts the
// grid to 2 blank rows and blanks only the Val-tagged label. Disabling covers inputs, buttons and
// the grid but leaves labels enabled.
TEST(ControlHelpers, ClearDisableAndEnable)
{
    TestForm f;
    f.text->setText(QStringLiteral("x"));
    f.combo->setListIndex(1);
    f.check->setChecked(true);
    f.date->setValue(QDate(2020, 1, 1));
    ClearAllControls(&f);
    EXPECT_EQ(f.text->text(), QString());
    EXPECT_EQ(f.combo->listIndex(), -1);
    EXPECT_FALSE(f.check->isChecked());
    EXPECT_EQ(f.date->value(), QDate::currentDate());
    EXPECT_EQ(f.grid->rows(), 2);
    EXPECT_EQ(f.grid->textMatrix(1, 1), QString());
    EXPECT_EQ(f.label->text(), QStringLiteral("caption"));
    EXPECT_EQ(f.valLabel->text(), QString());

    ClearAndDisableControls(&f);
    EXPECT_FALSE(f.text->isEnabled());
    EXPECT_FALSE(f.button->isEnabled());
    EXPECT_FALSE(f.grid->isEnabled());
    EXPECT_TRUE(f.label->isEnabled());
    EnableAllControls(&f);
    EXPECT_TRUE(f.text->isEnabled());
    EXPECT_TRUE(f.grid->isEnabled());
}

// SelectComboItem matches text ignoring case and surrounding spaces, so "  xyz " picks "XYZ" at
// index 1. Otherwise it matches item data, so 7 picks index 0. Data 42 matches nothing and keeps
// the selection, and -1 with no text clears it.
TEST(ControlHelpers, SelectComboItem)
{
    TestForm f;
    int clicks = 0;
    QObject::connect(f.combo, &ui::ComboBox::clicked, [&] { ++clicks; });
    SelectComboItem(f.combo, 0, QStringLiteral("  xyz "));
    EXPECT_EQ(f.combo->listIndex(), 1);
    EXPECT_EQ(clicks, 2); // each item passed over is selected in turn
    SelectComboItem(f.combo, -1, QString());
    EXPECT_EQ(f.combo->listIndex(), -1);
    SelectComboItem(f.combo, 7, QString());
    EXPECT_EQ(f.combo->listIndex(), 0);
    SelectComboItem(f.combo, 42, QString());
    EXPECT_EQ(f.combo->listIndex(), 0);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // Text with no matching item shows an Informative message whose text starts with the code
    // Util-01/04.
    SelectComboItem(f.combo, 0, QStringLiteral("none such"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Informative message"));
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(QStringLiteral("(Util-01/04) ")));
}

// EnterAsTabPress with 13 moves focus to the next control, except from a NoEnter-tagged one.
// EnterAsTabDown moves focus on from a date picker but not from a plain text box.
TEST(ControlHelpers, EnterAsTab)
{
    TestForm f;
    ASSERT_TRUE(uitest::showActive(&f));
    f.noEnter->setFocus();
    EnterAsTabPress(f.noEnter, 13);
    uitest::settle();
    EXPECT_EQ(QApplication::focusWidget(), f.noEnter);
    f.text->setFocus();
    EnterAsTabDown(f.text, Qt::Key_Return); // only date pickers move on key-down
    uitest::settle();
    EXPECT_EQ(QApplication::focusWidget(), f.text);
    EnterAsTabPress(f.text, 13);
    uitest::settle();
    // From text, Enter lands on noEnter, the next control in the focus order.
    EXPECT_EQ(QApplication::focusWidget(), f.noEnter);
    f.date->setFocus();
    uitest::settle();
    EnterAsTabDown(f.date, Qt::Key_Return);
    uitest::settle();
    EXPECT_NE(ui::controlOf(QApplication::focusWidget()), f.date);
}

// SetDefaultDates uses the last document date when it lies inside the year. Otherwise the date
// ends at the year's bound nearer to today: yearTo when today is after the year, yearFrom when
// today is before it.
TEST(ControlHelpers, DefaultDates)
{
    TestForm f;
    Books books;
    books.yearFrom = QDate(2020, 4, 1);
    books.yearTo = QDate(2021, 3, 31);
    gLastDocDate = QDate();
    SetDefaultDates(&f, books); // today lies after the year
    EXPECT_EQ(f.date->value(), books.yearTo);
    gLastDocDate = QDate(2020, 6, 5);
    SetDefaultDates(&f, books);
    EXPECT_EQ(f.date->value(), QDate(2020, 6, 5));
    // The year starts ten days from today, so today falls before it and the 2020 document date
    // lies outside it.
    books.yearFrom = QDate::currentDate().addDays(10);
    books.yearTo = books.yearFrom.addYears(1);
    SetDefaultDates(&f, books); // last document outside the year, today before it
    EXPECT_EQ(f.date->value(), books.yearFrom);
    ResetGlobals();
}

// ok() turns the ticked boxes into comma-separated quoted codes. ChDelCh and ChShStk feed
// gOutDocTypes with 'DLCH' and 'SHST'; ChGRN and ChExcStk feed gInDocTypes with 'MRNS' and 'EXST'.
// Each ok() rewrites both lists, leaving a list empty when none of its boxes is ticked.
TEST(TransactionOptions, TicksBecomeQuotedCodeLists)
{
    // Both lists start as "old", so the test sees ok() replace a list with an empty one when none
    // of its boxes is ticked.
    gInDocTypes = QStringLiteral("old");
    gOutDocTypes = QStringLiteral("old");
    {
        FrmTransOpt d;
        d.ChDelCh->setChecked(true);
        d.ChShStk->setChecked(true);
        d.ok();
        EXPECT_EQ(gOutDocTypes, QStringLiteral("'DLCH','SHST'"));
        EXPECT_EQ(gInDocTypes, QString());
    }
    {
        FrmTransOpt d;
        EXPECT_FALSE(d.ChDelCh->isChecked()); // the earlier choice is not shown
        d.ChGRN->setChecked(true);
        d.ChExcStk->setChecked(true);
        // Cancel leaves both globals as they were. The same dialog's ok() is then called on the
        // ticks made before it.
        d.CmdCancel->click();
        EXPECT_EQ(gOutDocTypes, QStringLiteral("'DLCH','SHST'"));
        d.ok();
        EXPECT_EQ(gInDocTypes, QStringLiteral("'MRNS','EXST'"));
        EXPECT_EQ(gOutDocTypes, QString());
    }
    {
        FrmTransOpt d;
        d.ok();
        EXPECT_EQ(gInDocTypes, QString());
        EXPECT_EQ(gOutDocTypes, QString());
    }
    ResetGlobals();
}

} // namespace
