#pragma once
// The floating editors of a flex grid. The grid's KeyPress handler opens one over the current
// cell with the key typed there; the editor seeds its text from that key (a character; Space the
// cell's text, all selected; Backspace the cell's text less its last character; Backspace on an
// empty cell opens nothing), and only Enter brings a value into the grid, through the rule the
// form gives. Leaving the editor any other way (Tab, a click elsewhere, entering another cell)
// drops what was typed, and the grid takes the focus back. Both are tagged NOENTER and cause no
// validation, and both set the grid's enterCommit() on Enter.

#include "platform/ui/combobox.h"
#include "platform/ui/flexgrid.h"

#include <QLineEdit>
#include <functional>

namespace ui {

// Which keys an editor takes after the one that opened it (the apostrophe never): Text all;
// Number ".", "/", digits and Backspace; SignedNumber also "+", "," and "-". In the number kinds
// the opening key counts only when it is one of "+,-./" or a digit; another opens the editor empty.
enum class EditorKeys { Text, Number, SignedNumber };

// The text box over a text or number column (txtGrid on the document forms).
class GridTextEditor : public QLineEdit, public FloatingEditor {
    Q_OBJECT
public:
    // The editor is a child of the grid's parent (the form), on which the cells are measured.
    explicit GridTextEditor(FlexGrid* grid, QWidget* parent = nullptr);

    // Opens over the current cell (ShowGridText). ascii is the key typed on the grid; 0 opens empty.
    void open(int ascii, EditorKeys keys = EditorKeys::Text, Qt::Alignment alignment = Qt::AlignLeft);

    // The commit rule, given the current column when Enter is pressed; it reads text() and the
    // grid. True accepts: the cell takes cellText(row, col, text) (the text as typed by default),
    // the editor closes and the current cell moves on; false keeps the editor open with its text.
    // An empty text calls the rule all the same, ignores its answer and closes the editor without
    // writing the cell or moving.
    void setCommitRule(std::function<bool(int col)> rule) { m_rule = std::move(rule); }
    void setCellText(std::function<QString(int row, int col, const QString& text)> f) { m_cellText = std::move(f); }
    // After an accepted value the current cell moves one visible column right (nowhere from the
    // last); from the last column of the line's entry it goes back to column 1.
    void setLastEntryColumn(int col) { m_lastEntryCol = col; }
    // Enter on an empty editor normally runs the rule and closes whatever it answers; with this on,
    // an empty text is committed or refused like any other.
    void setEmptyTextHonoured(bool on) { m_emptyHonoured = on; }

    FlexGrid* grid() const { return m_grid; }
    EditorKeys keys() const { return m_keys; }
    void discard() override;

private:
    void keyPressed(int& ascii);
    void enter();
    void close();

    FlexGrid* m_grid;
    EditorKeys m_keys = EditorKeys::Text;
    std::function<bool(int)> m_rule;
    std::function<QString(int, int, const QString&)> m_cellText;
    int m_lastEntryCol = -1;
    bool m_busy = false; // inside Enter or closing: focus moves are the editor's own
    bool m_emptyHonoured = false;
};

// The combo box over a list column (CboPrd, CboUnit). Its list drops down when it
// opens, with the item of the row's current value selected.
class GridComboEditor : public ComboBox, public FloatingEditor {
    Q_OBJECT
public:
    explicit GridComboEditor(FlexGrid* grid, QWidget* parent = nullptr, Style style = DropDown);

    // Opens over the current cell (ShowGridCombo), with the cell's width and its own height.
    void open(int ascii, EditorKeys keys = EditorKeys::Text);

    // The item selected when the editor opens: the one whose item data is the value given (the
    // row's product or unit id); none when the value is 0 or less or no item has it.
    void setSelectedData(std::function<qint64()> f) { m_selectedData = std::move(f); }
    // Enter: the rule writes the row's cells and moves the current cell; true closes the editor,
    // false (a name not found) keeps it open with its text.
    void setCommitRule(std::function<bool()> rule) { m_rule = std::move(rule); }
    // Leaving for a control that causes validation (the grid included): the rule is told whether
    // Enter has already committed the value (then it must not write the text again into the cell
    // that Enter made current); setting cancel keeps the focus in the editor.
    void setLeaveRule(std::function<void(bool enterCommitted, bool& cancel)> rule) { m_leaveRule = std::move(rule); }

    FlexGrid* grid() const { return m_grid; }
    void discard() override;

private:
    void close();

    FlexGrid* m_grid;
    EditorKeys m_keys = EditorKeys::Text;
    std::function<qint64()> m_selectedData;
    std::function<bool()> m_rule;
    std::function<void(bool, bool&)> m_leaveRule;
    bool m_busy = false;
    bool m_discarding = false; // dropped by another cell being entered: nothing to commit
};

} // namespace ui
