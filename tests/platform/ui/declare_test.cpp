/*
 * Tests for the declarative form helpers: layouts that name controls, pair labels with their boxes
 * and set the tab order; control arrays that pass each element's index to a handler; state tables
 * that enable, show and lock controls; locking of combos and check boxes; a code box paired with a
 * name combo over an account table; filling lists from queries; and a registry that keeps one
 * window per form. Most tests show an example form from readme_examples.h with
 * `uitest::showActive` before driving it with simulated clicks and keys. `PartyFixture` gives the
 * party tests a temporary SQLite table of three accounts.
 */
#include "platform/db/connection.h"
#include "platform/ui/codename.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/items.h"
#include "platform/ui/layout.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/states.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "readme_examples.h"

using uitest::click;
using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// The controls the focus visits from `first` on, by name (and Index for an array's elements).
QStringList tabChain(QWidget* first, int count)
{
    // Each visited control is listed by object name, with its "Index" property in brackets when it
    // has one.
    QStringList out;
    QWidget* w = first;
    for (int i = 0; i < count && w; ++i) {
        const QVariant index = w->property("Index");
        out << (index.isValid() ? QString("%1(%2)").arg(w->objectName()).arg(index.toInt()) : w->objectName());
        // Moves along Qt's focus chain and skips widgets that never take focus, such as labels, so
        // only tab stops are counted; the walk also ends early at a null link.
        do
            w = w->nextInFocusChain();
        while (w && w->focusPolicy() == Qt::NoFocus);
    }
    return out;
}

} // namespace

TEST(Declare, LayoutNamesControlsPairsLabelsWithTheirBoxesAndSetsTheTabOrder)
{
    ExampleLogin form;
    ASSERT_TRUE(uitest::showActive(&form));
    EXPECT_EQ(form.findChild<QLineEdit*>("txtUserName"), form.txtUserName);
    EXPECT_EQ(form.cmdOK->text(), "&OK");
    auto* userLabel = form.findChild<QLabel*>("lblUserName");
    ASSERT_NE(userLabel, nullptr);
    EXPECT_EQ(userLabel->buddy(), form.txtUserName);
    QLabel* passwordLabel = nullptr;
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == "&Password:")
            passwordLabel = l;
    ASSERT_NE(passwordLabel, nullptr);
    EXPECT_EQ(passwordLabel->buddy(), form.txtPassword);
    // Labels sit left of their boxes, the buttons below, right-aligned.
    EXPECT_LT(userLabel->geometry().right(), form.txtUserName->geometry().left());
    EXPECT_GT(form.cmdOK->geometry().top(), form.txtPassword->geometry().bottom());
    EXPECT_LT(form.cmdOK->geometry().right(), form.cmdCancel->geometry().left());
    EXPECT_EQ(tabChain(form.txtUserName, 4), QStringList({"txtUserName", "txtPassword", "cmdOK", "cmdCancel"}));

    // Twips stay available for what floats, and a name that matches nothing is reported.
    auto* note = ui::make<QLabel>(&form, "lblNote", "Note");
    ui::placeTwips(note, 150, 300, 1500, 285);
    // Twips map to pixels at 15 per pixel here: 150, 300, 1500 and 285 become 10, 20, 100 and 19.
    EXPECT_EQ(note->geometry(), QRect(10, 20, 100, 19));
    // A list that names a control the form does not have makes the call return false.
    EXPECT_FALSE(ui::setTabOrder(&form, {"txtPassword", "txtNoSuch"}));
}

TEST(Declare, GridRowsBreakAndSpansAndEmptyCaptionsKeepTheirCells)
{
    ui::Form form;
    auto* a = ui::make<QLineEdit>(&form, "txtA");
    auto* b = ui::make<QLineEdit>(&form, "txtB");
    auto* wide = ui::make<QLineEdit>(&form, "txtWide");
    auto* c = ui::make<QCheckBox>(&form, "chkC", "&Cash");
    using namespace ui::layout;
    // Each Field takes two columns, caption then box, so `a` sits at column 1 and `b` at column 3
    // with column 2 left empty, because its caption is empty and makes no label; `br` starts row
    // 1, where the span fills columns 0 to 2 and the check box lands in column 3.
    Grid{Field("&A", a), Field("", b), br, Span{wide, 3}, c}.attachTo(&form);
    auto* grid = qobject_cast<QGridLayout*>(form.layout());
    ASSERT_NE(grid, nullptr);
    auto cellOf = [&](QWidget* w) {
        int row, col, rows, cols;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rows, &cols);
        return QList<int>{row, col, cols};
    };
    EXPECT_EQ(cellOf(a), QList<int>({0, 1, 1}));
    EXPECT_EQ(cellOf(b), QList<int>({0, 3, 1})) << "an empty caption leaves its cell empty";
    EXPECT_EQ(cellOf(wide), QList<int>({1, 0, 3}));
    EXPECT_EQ(cellOf(c), QList<int>({1, 3, 1}));
    // Only "&A" makes a label, since the empty caption makes none and the check box carries its
    // own text.
    EXPECT_EQ(form.findChildren<QLabel*>().size(), 1);

    // The same grid from items gathered in a loop.
    ui::Form other;
    QList<QLineEdit*> boxes;
    std::vector<Item> items;
    for (int i = 0; i < 3; ++i) {
        boxes << ui::make<QLineEdit>(&other, QString("txt%1").arg(i));
        items.push_back(Field(QString("Box &%1").arg(i), boxes.last()));
        if (i == 1)
            items.push_back(br);
    }
    // Box 0 fills columns 0 and 1 and box 1 columns 2 and 3; after the break, box 2 starts row 1
    // again at column 1.
    Grid(std::move(items)).columnStretch(1, 1).attachTo(&other);
    grid = qobject_cast<QGridLayout*>(other.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(cellOf(boxes[1]), QList<int>({0, 3, 1}));
    EXPECT_EQ(cellOf(boxes[2]), QList<int>({1, 1, 1}));
    EXPECT_EQ(grid->columnStretch(1), 1);
}

TEST(Declare, ControlArrayHandsTheIndexToTheHandlerAndKeepsOneName)
{
    ExampleButtons form;
    ASSERT_TRUE(uitest::showActive(&form));
    ASSERT_EQ(form.Command1.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.Command1(i)->objectName(), "Command1");
        EXPECT_EQ(form.Command1(i)->property("Index").toInt(), i);
        EXPECT_EQ(ui::findControl(&form, QString("Command1(%1)").arg(i)), form.Command1(i));
    }
    // An index past the last element gives null rather than failing.
    EXPECT_EQ(form.Command1(4), nullptr);
    click(form.Command1(2));
    click(form.Command1(0));
    EXPECT_EQ(form.pressed, QList<int>({2, 0}));
    // After the last element, the focus chain comes back to element 0.
    EXPECT_EQ(tabChain(form.Command1(3), 4), QStringList({"Command1(3)", "Command1(0)", "Command1(1)", "Command1(2)"}));

    // A handler may take the signal's arguments after the index.
    QList<std::pair<int, bool>> toggled;
    ui::ControlArray<QCheckBox> chk(&form, "chkOpt", {"One", "Two"});
    chk.on(&QCheckBox::toggled, [&](int index, bool on) { toggled.append({index, on}); });
    chk(1)->setChecked(true);
    EXPECT_EQ(toggled, (QList<std::pair<int, bool>>{{1, true}}));
}

TEST(Declare, StateTableSetsEveryControlOfTheTableForEachState)
{
    ExampleDocument form;
    ASSERT_TRUE(uitest::showActive(&form));
    // `resolved()` is checked first, so every control the table names must exist on the form
    // before any state is checked.
    ASSERT_TRUE(form.states.resolved());
    struct Expect {
        QString control;
        bool enabled, visible, locked;
    };
    auto check = [&](const QString& state, const QList<Expect>& rows) {
        SCOPED_TRACE(state.toStdString());
        EXPECT_EQ(form.states.current(), state);
        for (const Expect& e : rows) {
            SCOPED_TRACE(e.control.toStdString());
            QWidget* w = ui::findControl(&form, e.control);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->isEnabled(), e.enabled);
            EXPECT_EQ(w->isVisible(), e.visible);
            EXPECT_EQ(ui::isLocked(w), e.locked);
        }
    };
    // Every row lists enabled, visible and locked in that order, and a locked control stays
    // enabled.
    check("empty", {{"TxtDocNo", true, true, false},
                    {"TxtParty", false, true, false},
                    {"CmdAction(0)", true, true, false},
                    {"CmdAction(1)", false, true, false},
                    {"CmdAction(2)", false, false, false}});
    form.TxtParty->setText("P1");
    // "showing" needs a party in the box, so the text is set before the state is applied.
    form.states.apply("showing");
    check("showing", {{"TxtParty", true, true, true}, {"CmdAction(1)", true, true, false}, {"CmdAction(3)", false, false, false}});
    // A locked box takes the focus and keeps its text.
    form.TxtParty->setFocus();
    settle();
    // The keystroke reaches the locked box, which takes the focus, but its text stays "P1".
    type("x");
    EXPECT_EQ(form.TxtParty->text(), "P1");

    // The example form's buttons switch states: button 1 goes to "editing" and button 3 goes back
    // to "showing".
    click(form.CmdAction(1));
    check("editing", {{"TxtDocNo", false, true, false},
                      {"TxtParty", true, true, false},
                      {"CmdAction(0)", false, true, false},
                      {"CmdAction(2)", true, true, false},
                      {"CmdAction(3)", true, true, false}});
    click(form.CmdAction(3));
    EXPECT_EQ(form.states.current(), "showing");
    // Applying a state the table does not have returns false and keeps the current state.
    EXPECT_FALSE(form.states.apply("linked"));
    EXPECT_EQ(form.states.current(), "showing");
}

TEST(Declare, LockedComboAndCheckBoxKeepTheirValues)
{
    ui::Form form;
    auto* cbo = ui::make<ui::ComboBox>(&form, "CboUnit");
    auto* chk = ui::make<QCheckBox>(&form, "chkCash", "Cash");
    auto* txt = ui::make<QLineEdit>(&form, "txtNext");
    ui::layout::Column{cbo, chk, txt}.attachTo(&form);
    ui::fillItems(cbo, {{"kgs", 1}, {"nos", 2}});
    cbo->setListIndex(0);
    ASSERT_TRUE(uitest::showActive(&form));
    ui::setLocked(cbo, true);
    ui::setLocked(chk, true);
    cbo->setFocus();
    settle();
    // Neither the Down arrow nor typing the first letter of "nos" may move a locked combo off
    // "kgs".
    key(Qt::Key_Down);
    type("n");
    EXPECT_EQ(cbo->listIndex(), 0);
    EXPECT_EQ(cbo->text(), "kgs");
    // A click at x = 5, halfway down, lands on the indicator, so a change would come from the
    // click itself and not from focus handling.
    const QPoint box(5, chk->height() / 2); // the tick box itself
    click(chk, box);
    EXPECT_FALSE(chk->isChecked());
    chk->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), txt) << "Tab still leaves a locked control";
    // After unlocking, the same click ticks the box, which shows that the earlier click did reach
    // it.
    ui::setLocked(chk, false);
    click(chk, box);
    EXPECT_TRUE(chk->isChecked());
}

namespace {
class PartyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cn = db::Connection::open(dir.filePath("parties.sdb"));
        ASSERT_TRUE(cn.isOpen());
        // The NOCASE collation lets a typed "p2" match code "P2"; the doubled quotes store the
        // apostrophe in "O'N" and "O'Neil & Sons", which later checks use.
        ASSERT_TRUE(cn.execScript("CREATE TABLE AccMst (AccId INTEGER PRIMARY KEY, AccCode VARCHAR(10) COLLATE NOCASE, "
                                  "AccName VARCHAR(50) COLLATE NOCASE);"
                                  "INSERT INTO AccMst VALUES (1, 'P1', 'Zenith Traders');"
                                  "INSERT INTO AccMst VALUES (2, 'P2', 'Acme Steel');"
                                  "INSERT INTO AccMst VALUES (3, 'O''N', 'O''Neil & Sons');"));
    }
    QTemporaryDir dir;
    db::Connection cn;
};
} // namespace

TEST_F(PartyFixture, CodeAndNameFollowEachOtherAndHoldTheId)
{
    ExampleParty form(cn);
    ASSERT_TRUE(uitest::showActive(&form));
    EXPECT_EQ(form.CboParty->count(), 3);
    // The names are listed in name order, so "Acme Steel" comes first although its id is 2, and
    // nothing is chosen at the start.
    EXPECT_EQ(form.CboParty->itemText(0), "Acme Steel");
    EXPECT_EQ(form.CboParty->listIndex(), -1);
    QList<qint64> changes;
    QObject::connect(&form.party, &ui::CodeNamePair::changed, [&](qint64 id) { changes << id; });

    form.TxtParty->setFocus();
    settle();
    type("p2");
    key(Qt::Key_Tab);
    // Leaving the code box looks the code up: the id is set, the box shows the stored code in its
    // stored case, the combo shows the name, and the focus moves on to the combo.
    EXPECT_EQ(form.party.id(), 2);
    EXPECT_EQ(form.TxtParty->text(), "P2");
    EXPECT_EQ(form.CboParty->text(), "Acme Steel");
    EXPECT_EQ(ui::controlOf(focused()), form.CboParty) << (focused() ? focused()->objectName().toStdString() : "none");

    // Choosing a name puts its code in the box; an apostrophe is only data.
    form.CboParty->setListIndex(form.CboParty->findItemData(3));
    EXPECT_EQ(form.TxtParty->text(), "O'N");
    EXPECT_EQ(form.party.id(), 3);
    EXPECT_TRUE(form.party.setId(1));
    EXPECT_EQ(form.CboParty->text(), "Zenith Traders");
    // An id the table does not have returns false and leaves the pair as it was.
    EXPECT_FALSE(form.party.setId(99));
    EXPECT_EQ(form.party.id(), 1);

    // An empty code clears the pair.
    form.TxtParty->setFocus();
    settle();
    form.TxtParty->clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(form.party.id(), 0);
    EXPECT_EQ(form.CboParty->listIndex(), -1);
    // One change per id that actually changed, in order; the failed `setId(99)` adds nothing.
    EXPECT_EQ(changes, QList<qint64>({2, 3, 1, 0}));
}

TEST_F(PartyFixture, UnknownCodeShowsTheFormsMessageHandsItToAddNewAndKeepsTheFocus)
{
    ExampleParty form(cn);
    ASSERT_TRUE(uitest::showActive(&form));
    form.TxtParty->setFocus();
    settle();
    {
        // `ModalAnswerer` answers message boxes with Ok and records them, so the test does not
        // block on a modal box.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        type("X9");
        key(Qt::Key_Tab);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, "There is no party with this code.");
        EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    }
    // The example form's add-new handler records the unknown code; since it makes no record, the
    // focus stays in the code box and the id stays 0.
    EXPECT_EQ(form.added, QStringList({"X9"}));
    EXPECT_EQ(focused(), form.TxtParty);
    EXPECT_EQ(form.party.id(), 0);

    // An add-new that makes the record: the pair shows it and the focus goes on.
    form.party.setAddNew([this](const QString& code) {
        cn.exec("INSERT INTO AccMst VALUES (4, ?, 'New Party')", {code});
        return qint64(4);
    });
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // The focus is still in the code box with "X9", so Tab looks the code up again, and this time
    // the new add-new handler makes the record with id 4.
    key(Qt::Key_Tab);
    EXPECT_EQ(form.party.id(), 4);
    EXPECT_EQ(form.TxtParty->text(), "X9");
    EXPECT_NE(focused(), form.TxtParty);
}

TEST_F(PartyFixture, FailedLookupKeepsTheFocusWithoutTheNotFoundMessage)
{
    ExampleParty form(cn);
    int asked = 0;
    form.party.setLookup([&](const QString&) {
        ++asked;
        return ui::CodeNamePair::failed();
    }, [](qint64) { return ui::CodeNamePair::failed(); });
    ASSERT_TRUE(uitest::showActive(&form));
    form.TxtParty->setFocus();
    settle();
    type("P1");
    key(Qt::Key_Tab);
    // Tab asks the lookup only once, and the focus stays in the code box.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(focused(), form.TxtParty);
    EXPECT_TRUE(form.added.isEmpty());
}

TEST_F(PartyFixture, FillingFromAQueryBindsItsValuesAndReportsAFailure)
{
    ui::ComboBox combo;
    // `fillItems` returns a `db::Error` that is false on success; the second column becomes each
    // item's data, and the code with an apostrophe is bound as a parameter, which drops account 3.
    EXPECT_FALSE(ui::fillItems(&combo, cn, "SELECT AccName, AccId FROM AccMst WHERE AccCode <> ? ORDER BY AccId", {"O'N"}));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(1), 2);
    QListWidget list;
    EXPECT_FALSE(ui::fillItems(&list, cn, "SELECT AccName, AccId FROM AccMst WHERE AccName = ?", {"O'Neil & Sons"}));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(ui::itemData(&list, 0), 3);
    // Filling does not select a row.
    EXPECT_EQ(list.currentRow(), -1);

    const db::Error e = ui::fillItems(&combo, cn, "SELECT AccName, AccId FROM NoSuchTable");
    EXPECT_TRUE(e);
    // A failed query leaves the control empty, not holding the rows it had before.
    EXPECT_EQ(combo.count(), 0) << "a failed query is not an old list";
}

TEST(Declare, OneWindowPerFormAndFreeStandingWindowsStayOutOfTheArea)
{
    QMdiArea area;
    area.resize(800, 600);
    ASSERT_TRUE(uitest::showActive(&area));
    // This form is free-standing, so it opens as its own window and not as a sub-window of the
    // area.
    ExampleCompany* company = ui::showSingle<ExampleCompany>(&area);
    EXPECT_TRUE(ui::isFreeStanding(company));
    EXPECT_TRUE(company->isWindow());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // A second `showSingle` returns the open instance and does not make a new one.
    EXPECT_EQ(ui::showSingle<ExampleCompany>(&area), company);
    EXPECT_EQ(ui::loadedInstance("ExampleCompany"), company);
    // A window opened by name shares the registry.
    auto* byName = new ui::Form;
    ui::registerInstance("frmByName", byName);
    EXPECT_EQ(ui::loadedInstance("frmByName"), byName);
    // Deleting a registered window removes it from the registry, so the name no longer finds it.
    delete byName;
    EXPECT_EQ(ui::loadedInstance("frmByName"), nullptr);
    QDialog dialog;
    // A dialog counts as free-standing.
    EXPECT_TRUE(ui::isFreeStanding(&dialog));
    company->close();
    delete company;
}
