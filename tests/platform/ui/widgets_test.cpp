/*
 * Tests the platform's own widgets by driving them as a user does, through uitest key and type,
 * which run the event loop after each key. Most tests cover ui::ComboBox: items with data,
 * listIndex, the editable and drop-down-list kinds, editing keys used while the list is open, and
 * the list following text changed by a paste or undo. Another test checks that the mouse wheel
 * changes only a focused control and never moves focus. Others cover DatePicker formats and its
 * optional empty state, ListView sorting and row colours and ticks, TreeView keys with a tick rule
 * set by the caller, and StatusBar panels.
 */
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/form.h"
#include "platform/ui/listview.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/treeview.h"
#include "ui_test_util.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>
#include <gtest/gtest.h>

using uitest::key;
using uitest::settle;
using uitest::type;

TEST(ComboBox, ItemDataListIndexAndClicks)
{
    ui::ComboBox combo;
    QStringList clicks;
    // Records the text at the moment clicked is emitted, so the list shows what a click handler
    // would read.
    QObject::connect(&combo, &ui::ComboBox::clicked, [&] { clicks << combo.text(); });
    EXPECT_EQ(combo.addItem("KGS", 7), 0);
    EXPECT_EQ(combo.addItem("NOS", 12), 1);
    EXPECT_EQ(combo.addItem("MTR", 3), 2);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), "");
    EXPECT_EQ(combo.itemData(1), 12);
    EXPECT_EQ(combo.findItemData(3), 2);
    EXPECT_EQ(combo.findItemData(99), -1);

    // Choosing an item from code emits clicked once, with the item's text already in place.
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), "NOS");
    EXPECT_EQ(clicks, QStringList({"NOS"}));
    // Text that matches no item leaves listIndex at -1. A later setListIndex restores the item's
    // text.
    combo.setText("nos extra"); // the editable kind takes any text; no item is selected then
    EXPECT_EQ(combo.listIndex(), -1);
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), "NOS");
    combo.setListIndex(-1);
    EXPECT_EQ(combo.text(), "");
    EXPECT_EQ(combo.listIndex(), -1);

    // The drop-down-list kind accepts only item texts: setText returns false for any other text
    // and true when it selects an item.
    ui::ComboBox list(nullptr, ui::ComboBox::DropDownList);
    list.addItem("Equal To", 0);
    list.addItem("Less Than", 1);
    EXPECT_FALSE(list.setText("More Than"));
    EXPECT_TRUE(list.setText("Less Than"));
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.itemData(list.listIndex()), 1);
}

TEST(ComboBox, EnterKeepsTheTextTypedEvenWhenItMatchesAnItem)
{
    ui::ComboBox combo;
    combo.addItem("KGS", 1);
    ASSERT_TRUE(uitest::showActive(&combo));
    combo.setFocus();
    type("kgs");
    key(Qt::Key_Return);
    // The lowercase text typed stays as typed and is not replaced by the item's "KGS". Enter also
    // does not add it to the list, which a plain editable QComboBox would do by default.
    EXPECT_EQ(combo.text(), "kgs");
    EXPECT_EQ(combo.count(), 1) << "nothing is added to the list";
}

TEST(ComboBox, EnterOnAnOpenListTakesTheHighlightedItemAndATextMatchingNoneStaysAsTyped)
{
    ui::ComboBox combo;
    combo.addItem("KGS", 1);
    combo.addItem("MTR", 2);
    ASSERT_TRUE(uitest::showActive(&combo));
    combo.setFocus();
    struct Case {
        QString typed;
        QString text;
        int listIndex;
    };
    // Each case shows how Enter treats typed text. With "m" the list highlights the first item
    // that starts with it, and Enter takes that item. "zinc" matches nothing and stays. "mtr" is a
    // whole name in other capitals and stays as typed, with no item selected.
    for (const Case& c : {Case{"m", "MTR", 1},    // the item the list follows
                          Case{"zinc", "zinc", -1}, // no item starts with it
                          Case{"mtr", "mtr", -1}}) { // the whole name in other capitals
        SCOPED_TRACE(c.typed.toStdString());
        // Each case starts from empty text, so the typed letters alone decide what the list
        // highlights.
        combo.setEditText(QString());
        combo.showPopup();
        settle();
        type(c.typed);
        key(Qt::Key_Return);
        EXPECT_FALSE(combo.view()->isVisible());
        EXPECT_EQ(combo.text(), c.text);
        EXPECT_EQ(combo.listIndex(), c.listIndex);
    }

    // An item moved to with the arrows is taken too.
    combo.setEditText(QString());
    combo.showPopup();
    settle();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(combo.text().isEmpty());
    // Down with nothing typed highlights some item. The test only requires that the text Enter
    // takes is that item's name.
    EXPECT_EQ(combo.listIndex(), combo.findText(combo.text()));
    EXPECT_EQ(combo.count(), 2) << "nothing is added to the list";
}

// The keys that edit a box's text do so with its list open, as with it closed (the caret left
// inside the name, as a click there leaves it); the keys that move in a list stay with the list.
TEST(ComboBox, TheKeysThatEditTheTextWorkWithTheListOpen)
{
    ui::ComboBox combo;
    for (const char* name : {"ARJUN TRADERS", "GODAVARI PUMPS LTD", "MALWA AGRO MACHINERY", "MALWA SEEDS"})
        combo.addItem(name, combo.count() + 1);
    ASSERT_TRUE(uitest::showActive(&combo));
    combo.setFocus();
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        QList<Press> keys;
        QString typed;
        QString text;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Each case starts from item 1's name with the caret at 3. Shift+Home selects the first 3
    // characters and "X" replaces them. Shift+End selects from 3 to the end. Two Shift+Right
    // select characters 3 and 4. Ctrl+Right moves to the start of the next word. Ctrl+Backspace
    // deletes the 3 characters left of the caret. Ctrl+Z undoes the Delete.
    const Case cases[] = {
        {"Ctrl+A", {{Qt::Key_A, ctrl}}, "MAL", "MAL"},
        {"Home", {{Qt::Key_Home}}, "X", "XGODAVARI PUMPS LTD"},
        {"End", {{Qt::Key_End}}, "X", "GODAVARI PUMPS LTDX"},
        {"Shift+Home", {{Qt::Key_Home, shift}}, "X", "XAVARI PUMPS LTD"},
        {"Shift+End", {{Qt::Key_End, shift}}, "X", "GODX"},
        {"Shift+Right", {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, "X", "GODXARI PUMPS LTD"},
        {"Shift+Left", {{Qt::Key_Left, shift}}, "X", "GOXAVARI PUMPS LTD"},
        {"Ctrl+Right", {{Qt::Key_Right, ctrl}}, "X", "GODAVARI XPUMPS LTD"},
        {"Ctrl+Shift+Right", {{Qt::Key_Right, ctrl | shift}}, "X", "GODXPUMPS LTD"},
        {"Ctrl+Backspace", {{Qt::Key_Backspace, ctrl}}, "", "AVARI PUMPS LTD"},
        {"Ctrl+Z", {{Qt::Key_Delete}, {Qt::Key_Z, ctrl}}, "", "GODAVARI PUMPS LTD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setListIndex(1) resets the text before each case, so earlier edits do not carry over.
        combo.setListIndex(1);
        combo.showPopup();
        settle();
        ASSERT_TRUE(combo.view()->isVisible());
        // Putting the caret at 3 leaves it inside the name, as a click there would.
        combo.lineEdit()->setCursorPosition(3);
        for (const Press& p : c.keys)
            key(p.key, p.mods);
        type(c.typed);
        EXPECT_TRUE(combo.view()->isVisible()) << "the list stays open";
        EXPECT_EQ(combo.text(), c.text);
        // Closing the list between cases keeps each case's showPopup the one that opens it.
        combo.hidePopup();
        settle();
    }

    // However the list was opened: F4 and Alt+Down on the box as well.
    for (const Press& open : {Press{Qt::Key_F4}, Press{Qt::Key_Down, Qt::AltModifier}}) {
        SCOPED_TRACE(open.key == Qt::Key_F4 ? "F4" : "Alt+Down");
        combo.setListIndex(1);
        combo.lineEdit()->setCursorPosition(3);
        key(open.key, open.mods);
        ASSERT_TRUE(combo.view()->isVisible());
        key(Qt::Key_A, ctrl);
        type("MAL");
        EXPECT_EQ(combo.text(), QStringLiteral("MAL"));
        // Row 2 is the first item whose name starts with "MAL".
        EXPECT_EQ(combo.view()->currentIndex().row(), 2) << "the list follows the text";
        combo.hidePopup();
        settle();
    }

    // The list follows the text so edited, and moves with its own keys; Enter takes its item.
    combo.setListIndex(1);
    combo.showPopup();
    settle();
    combo.lineEdit()->setCursorPosition(3);
    key(Qt::Key_A, ctrl);
    type("MAL");
    EXPECT_EQ(combo.view()->currentIndex().row(), 2);
    // Down moves the highlight from row 2 to row 3. PageUp then reaches the first row and PageDown
    // the last, since all four items fit in one page.
    key(Qt::Key_Down);
    EXPECT_EQ(combo.view()->currentIndex().row(), 3);
    key(Qt::Key_PageUp);
    EXPECT_EQ(combo.view()->currentIndex().row(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(combo.view()->currentIndex().row(), 3);
    key(Qt::Key_Up);
    EXPECT_EQ(combo.view()->currentIndex().row(), 2);
    EXPECT_EQ(combo.text(), QStringLiteral("MAL")) << "the list's keys leave the text alone";
    // Enter takes the highlighted row's full name and index, not the "MAL" typed.
    key(Qt::Key_Return);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.text(), QStringLiteral("MALWA AGRO MACHINERY"));
    EXPECT_EQ(combo.listIndex(), 2);

    // Escape closes the list and keeps the text.
    combo.showPopup();
    settle();
    key(Qt::Key_A, ctrl);
    type("ARJ");
    // Escape closes the list and leaves the typed "ARJ" as it is, neither completing it nor
    // restoring the earlier item.
    key(Qt::Key_Escape);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.text(), QStringLiteral("ARJ"));
}

// A paste, a cut or an undo changes the text with no character typed: the list follows that text
// as it follows typing, and Enter takes the item the list shows for it, not the one the text had
// before.
TEST(ComboBox, TheListFollowsATextThatAPasteOrUndoChanged)
{
    ui::ComboBox combo;
    for (const char* name : {"ARJUN TRADERS", "GODAVARI PUMPS LTD", "MALWA AGRO MACHINERY", "MALWA SEEDS"})
        combo.addItem(name, combo.count() + 1);
    ASSERT_TRUE(uitest::showActive(&combo));
    combo.setFocus();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Builds an edit that puts the text on the clipboard, selects all with Ctrl+A and replaces it
    // with Ctrl+V, so no character is typed.
    auto paste = [ctrl](const QString& text) {
        return [ctrl, text] {
            QGuiApplication::clipboard()->setText(text);
            key(Qt::Key_A, ctrl);
            key(Qt::Key_V, ctrl);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString text;
        int listIndex;
    };
    // Pasting the start of a name highlights the first item that starts with it, and Enter takes
    // that item's full name. Cutting everything leaves no row current (-1). Undoing the typing
    // brings back item 1's name and row.
    const Case cases[] = {
        {"a name pasted", paste("MALWA SEEDS"), "MALWA SEEDS", 3},
        {"the start of a name pasted", paste("MALWA A"), "MALWA AGRO MACHINERY", 2},
        {"a name no item starts with pasted", paste("ZENITH"), "ZENITH", -1},
        {"cut", [ctrl] { key(Qt::Key_A, ctrl); key(Qt::Key_X, ctrl); }, "", -1},
        {"typing undone", [ctrl] { key(Qt::Key_A, ctrl); type("MAL"); key(Qt::Key_Z, ctrl); }, "GODAVARI PUMPS LTD", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo.setListIndex(1);
        combo.showPopup();
        settle();
        ASSERT_TRUE(combo.view()->isVisible());
        c.edit();
        // A row of -1 means the list has no current row for a text no item starts with.
        EXPECT_EQ(combo.view()->currentIndex().row(), c.listIndex) << "the list follows the text";
        key(Qt::Key_Return);
        EXPECT_FALSE(combo.view()->isVisible());
        EXPECT_EQ(combo.text(), c.text);
        EXPECT_EQ(combo.listIndex(), c.listIndex);
    }
}

// A wheel notch over a control, as the mouse sends it.
static void wheel(QWidget* w, int notches)
{
    // The point lies a quarter of the way across and halfway down the control.
    const QPointF at(w->width() / 4, w->height() / 2);
    // One notch is an angle delta of 120. A negative count scrolls down.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sending the event straight to the widget delivers it whatever holds the focus, as the mouse
    // does for the control under the pointer.
    QApplication::sendEvent(w, &e);
}

TEST(Wheel, ChangesOnlyTheListOrDateOrNumberThatHasTheFocusAndNeverGivesIt)
{
    ui::Form form;
    form.setGeometry(0, 0, 300, 240);
    auto* box = new QLineEdit(&form);
    auto* party = new ui::ComboBox(&form);
    auto* type = new ui::ComboBox(&form, ui::ComboBox::DropDownList);
    auto* plainList = new QComboBox(&form);
    auto* date = new ui::DatePicker(&form);
    auto* number = new QSpinBox(&form);
    int y = 0;
    // Stacks the controls 30 pixels apart, starting at y = 30, so none overlap.
    for (QWidget* w : std::initializer_list<QWidget*>{box, party, type, plainList, date, number})
        w->setGeometry(10, y += 30, 200, 26);
    for (ui::ComboBox* c : {party, type}) {
        c->addItem("ARJUN TRADERS", 1);
        c->addItem("SURCHARGE", 21);
        c->setListIndex(0);
    }
    plainList->addItems({"BO", "SC"});
    date->setValue(QDate(2024, 6, 1));
    number->setValue(5);
    ASSERT_TRUE(uitest::showActive(&form));
    box->setFocus();
    settle();

    auto values = [&] {
        return QStringList{party->text(), type->text(), plainList->currentText(), date->text(), number->text()};
    };
    const QStringList before = values();
    // The editable box's line edit is wheeled too, since the pointer over an editable box can be
    // over its line edit.
    for (QWidget* w : std::initializer_list<QWidget*>{party, party->lineEdit(), type, plainList, date, number}) {
        // A policy without the whole WheelFocus set means a wheel notch cannot take the focus from
        // the line edit.
        EXPECT_NE(w->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "the wheel gives no focus";
        wheel(w, -1);
    }
    EXPECT_EQ(values(), before);
    // The focus stays on the plain line edit after every notch.
    EXPECT_EQ(uitest::focused(), box);

    // With the focus, the control takes the wheel as usual (a date picker is a spin box too).
    for (QWidget* w : std::initializer_list<QWidget*>{party, number}) {
        w->setFocus();
        settle();
        wheel(w, -1);
    }
    // One notch down moves the focused box from item 0 to item 1 and the focused number from 5 to
    // 4.
    EXPECT_EQ(party->text(), "SURCHARGE");
    EXPECT_EQ(number->value(), 4);
}

TEST(DatePicker, CustomFormatsWithEnglishMonthsAndAnEmptyState)
{
    // The "MMM" part shows the month's English short name.
    ui::DatePicker picker(nullptr, "dd/MMM/yyyy");
    picker.setValue(QDate(2004, 1, 5));
    EXPECT_EQ(picker.text(), "05/Jan/2004");
    picker.setCustomFormat("dd/MM/yyyy");
    EXPECT_EQ(picker.text(), "05/01/2004");
    // Without an empty state, an invalid date is ignored and the earlier value stays.
    picker.setValue(QDate());
    EXPECT_EQ(picker.value(), QDate(2004, 1, 5)) << "no empty state unless asked for";

    picker.setAllowEmpty(true);
    picker.setValue(QDate());
    EXPECT_TRUE(picker.isEmpty());
    EXPECT_FALSE(picker.value().isValid());
    EXPECT_EQ(picker.text().trimmed(), "");

    ASSERT_TRUE(uitest::showActive(&picker));
    picker.setFocus();
    // Typing a digit leaves the empty state, and Delete returns to it.
    type("1");
    EXPECT_FALSE(picker.isEmpty()) << "a digit starts a date";
    key(Qt::Key_Delete);
    EXPECT_TRUE(picker.isEmpty());
}

TEST(ListView, SortsByTheClickedHeaderInTextOrderAndKeepsHiddenColumns)
{
    ui::ListView lv;
    lv.addColumn("Prod Code", 80);
    lv.addColumn("Product", 200);
    // A width of 0 hides the column, and its cells are still kept.
    lv.addColumn("PrdId", 0, Qt::AlignRight);
    EXPECT_EQ(lv.colWidth(2), 0);
    EXPECT_TRUE(lv.isColumnHidden(2));
    lv.addRow({"9", "nuts", "31"});
    lv.addRow({"10", "Bolts", "32"});
    lv.addRow({"B2", "anchor", "33"});
    EXPECT_EQ(lv.text(0, 0), "9") << "unsorted: the order added";

    QSignalSpy clicked(&lv, &ui::ListView::columnClicked);
    // Emitting sectionClicked stands in for a header click. The list sorts and passes the click on
    // as columnClicked.
    emit lv.header()->sectionClicked(0);
    EXPECT_EQ(clicked.count(), 1);
    // The sort is by text, not number: "10" comes before "9" because '1' sorts before '9', and
    // both come before "B2".
    EXPECT_EQ(QStringList({lv.text(0, 0), lv.text(1, 0), lv.text(2, 0)}), QStringList({"10", "9", "B2"}));
    EXPECT_EQ(lv.text(0, 2), "32") << "a row keeps its hidden cells";
    emit lv.header()->sectionClicked(1);
    // The order ignores capitals. A case-sensitive order would put "Bolts" before "anchor".
    EXPECT_EQ(QStringList({lv.text(0, 1), lv.text(1, 1), lv.text(2, 1)}), QStringList({"anchor", "Bolts", "nuts"}));
    emit lv.header()->sectionClicked(1);
    // Clicking the same header again keeps the ascending order instead of reversing it.
    EXPECT_EQ(lv.text(0, 1), "anchor") << "a second click sorts ascending again";
    lv.addRow({"C1", "Clamp", "34"});
    // "Clamp" lands at row 2, between "Bolts" and "nuts", rather than at the end.
    EXPECT_EQ(lv.text(2, 1), "Clamp") << "a sorted list takes new rows in place";

    // With sorting off, new rows keep the order they were added in.
    lv.setSorted(false);
    lv.clearRows();
    lv.addRow({"Z", "z", "1"});
    lv.addRow({"A", "a", "2"});
    EXPECT_EQ(lv.text(0, 0), "Z");
}

TEST(ListView, CheckBoxesRowColoursAndBold)
{
    ui::ListView lv;
    lv.addColumn("Products", 200);
    lv.addColumn("Closing Stock", 100, Qt::AlignRight);
    lv.setCheckBoxes(true);
    lv.addRow({"RAW", " "});
    lv.addRow({"    STEEL ROD", "12.00"});
    lv.setRowColor(0, QColor(0, 0, 255));
    lv.setRowBold(0, true);
    lv.setCellColor(1, 1, QColor(255, 0, 255));
    // A row colour applies to every cell of the row, so cell (0, 1) shows it too. setCellColor
    // then overrides just one cell.
    EXPECT_EQ(lv.cellColor(0, 1), QColor(0, 0, 255));
    EXPECT_TRUE(lv.cellBold(0, 0));
    EXPECT_FALSE(lv.cellBold(1, 0));
    EXPECT_EQ(lv.cellColor(1, 1), QColor(255, 0, 255));
    // The alignment given to a column in addColumn carries over to that column's cells in each row
    // added.
    EXPECT_EQ(lv.topLevelItem(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    QSignalSpy ticks(&lv, &ui::ListView::rowChecked);
    lv.setChecked(1, true);
    EXPECT_TRUE(lv.isChecked(1));
    EXPECT_EQ(ticks.count(), 0) << "a tick set by code raises nothing";
    // Setting the check state on the item directly emits rowChecked with the row number 0, while
    // setChecked from code did not.
    lv.topLevelItem(0)->setCheckState(0, Qt::Checked); // as a click on the box does
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 0);
}

TEST(TreeView, KeysIndexOrderAndTicksPassedOnByTheCallersRule)
{
    ui::TreeView tv;
    tv.setCheckBoxes(true);
    // An empty parent key adds a top-level node. addNode returns the new node, or nullptr when it
    // refuses one.
    ASSERT_NE(tv.addNode({}, "M1", "RAW MATERIAL"), nullptr);
    tv.addNode("M1", "S4", "STEEL");
    tv.addNode("M1", "S2", "COPPER");
    tv.addNode({}, "M2", "FINISHED");
    tv.addNode("M2", "S9", "PANELS");
    EXPECT_EQ(tv.addNode({}, "M1", "again"), nullptr) << "keys are unique";
    // A parent key that no node has is refused too.
    EXPECT_EQ(tv.addNode("M7", "S1", "orphan"), nullptr);
    EXPECT_EQ(tv.nodeCount(), 5);
    // nodeAt follows the order the nodes were added in, not their keys: M1 is 0, S4 is 1 and S2 is
    // 2.
    EXPECT_EQ(tv.key(tv.nodeAt(2)), "S2");
    EXPECT_EQ(tv.node("S9")->parent(), tv.node("M2"));
    tv.setNodeTag(tv.node("S4"), "RAW MATERIAL");
    EXPECT_EQ(tv.nodeTag(tv.node("S4")), "RAW MATERIAL");

    // The caller's rule: a main group passes its tick to its children only.
    QObject::connect(&tv, &ui::TreeView::nodeChecked, [&tv](QTreeWidgetItem* node) {
        // Only keys starting with 'M' pass their tick on, and only to their direct children.
        if (!tv.key(node).startsWith('M'))
            return;
        for (int i = 0; i < node->childCount(); ++i)
            tv.setChecked(node->child(i), tv.isChecked(node));
    });
    // S2 is ticked from code beforehand, and the group's tick sets it to ticked again.
    tv.setChecked(tv.node("S2"), true);
    // Ticking M1 ticks S4 and S2 through the handler. S9 belongs to M2 and stays unticked.
    tv.node("M1")->setCheckState(0, Qt::Checked); // the user ticks the main group
    EXPECT_TRUE(tv.isChecked(tv.node("S4")));
    EXPECT_TRUE(tv.isChecked(tv.node("S2")));
    EXPECT_FALSE(tv.isChecked(tv.node("S9")));
    // Unticking a child goes through the handler but stops at the key check, so M1 and S2 keep
    // their ticks.
    tv.node("S4")->setCheckState(0, Qt::Unchecked); // a sub group changes nothing else
    EXPECT_TRUE(tv.isChecked(tv.node("M1")));
    EXPECT_TRUE(tv.isChecked(tv.node("S2")));
    tv.node("M1")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(tv.isChecked(tv.node("S2")));
    EXPECT_FALSE(tv.isChecked(tv.node("S4")));
}

TEST(StatusBar, NumberedPanels)
{
    ui::StatusBar bar(5);
    EXPECT_EQ(bar.panelCount(), 5);
    bar.setPanelText(3, "User: Not log in");
    bar.setPanelText(1, "DEMO COMPANY");
    EXPECT_EQ(bar.panelText(3), "User: Not log in");
    EXPECT_EQ(bar.panelText(1), "DEMO COMPANY");
    // A panel number past the count gives an empty text.
    EXPECT_EQ(bar.panelText(6), "");
    bar.setPanelCount(3);
    EXPECT_EQ(bar.panelCount(), 3);
    // Panel 3's text survives a count of 3, so panels are numbered from 1.
    EXPECT_EQ(bar.panelText(3), "User: Not log in");

    ui::ProgressBar pg;
    // A new ProgressBar starts with its text hidden, and controlKind recognises it as a progress
    // bar.
    EXPECT_FALSE(pg.isTextVisible());
    EXPECT_EQ(ui::controlKind(&pg), ui::ControlKind::ProgressBar);
}
