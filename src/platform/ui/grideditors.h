#pragma once
// The floating editors of an entry grid (gridmodel.h). The grid opens one over the current cell
// with the key typed there; the editor seeds its text from that key (a character; Space the cell's
// text, all selected; Backspace the cell's text less its last character; Backspace on an empty cell
// opens nothing). What was typed reaches the cell only through the column's commit rule: on Enter,
// when a button is pressed, and (where the column says so) when the editor is left for another cell
// or box. A refused value stays in the editor, all of it selected. Escape abandons the edit; Tab
// gives the grid the focus; the wheel does nothing in an editor. Editors are tagged NOENTER and
// cause no validation.

#include "platform/ui/combobox.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/flexgrid.h"

#include <QLineEdit>

namespace ui {

class EntryGrid;

// Which keys an editor takes after the one that opened it (the apostrophe never): Text all;
// Number ".", "/", digits and Backspace; SignedNumber also "+", "," and "-". In the number kinds
// the opening key counts only when it is one of "+,-./" or a digit; another opens the editor empty.
enum class EditorKeys { Text, Number, SignedNumber };

// What the grid reads from the open editor.
class GridEditor : public FloatingEditor {
public:
    virtual QWidget* widget() = 0;
    virtual QString editText() const = 0;
    // A list editor's chosen item (-1: the text is no item's) and its item data.
    virtual int editIndex() const { return -1; }
    virtual qint64 editData() const { return 0; }
    // Hides the editor; the grid has handled (or dropped) its value.
    virtual void close() = 0;
    // Closes a dropped list, so that the focus is back in the editor.
    virtual void closeList() {}
    // Selects the whole text, so that what is typed next replaces it (after a refused value).
    virtual void selectText() {}
    void discard() override;

protected:
    explicit GridEditor(EntryGrid* grid)
        : m_grid(grid)
    {
    }
    // Floating, NOENTER, no validation, no wheel; Enter, Escape, leaving and Tab go to the grid.
    void makeFloating(QWidget* self);
    EntryGrid* m_grid;
};

// The text box over a text or number column.
class GridTextEditor : public QLineEdit, public GridEditor {
    Q_OBJECT
public:
    explicit GridTextEditor(EntryGrid* grid, QWidget* parent = nullptr);
    // Opens over the current cell; false when nothing opens (Backspace on an empty cell).
    bool open(int ascii, EditorKeys keys, Qt::Alignment alignment);

    QWidget* widget() override { return this; }
    QString editText() const override { return text(); }
    void close() override;
    void selectText() override { selectAll(); }
    EditorKeys keys() const { return m_keys; }

private:
    EditorKeys m_keys = EditorKeys::Text;
};

// The combo box over a list column (CboPrd, CboUnit): the form fills its items, the grid opens it
// with its list dropped and the row's item selected. Enter on the open list takes the highlighted
// item (the one following the typed text); a text no item starts with stays as typed.
class GridComboEditor : public ComboBox, public GridEditor {
    Q_OBJECT
public:
    explicit GridComboEditor(EntryGrid* grid, QWidget* parent = nullptr, Style style = DropDown);
    bool open(int ascii, EditorKeys keys, qint64 selectedData);

    QWidget* widget() override { return this; }
    QString editText() const override { return currentText(); }
    // The chosen item, or the item whose name is the text (blanks and capitals aside).
    int editIndex() const override;
    qint64 editData() const override;
    void close() override;
    void closeList() override { hidePopup(); }
    void selectText() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorKeys m_keys = EditorKeys::Text;
};

// The date picker over a date column; it may be emptied (Delete).
class GridDateEditor : public DatePicker, public GridEditor {
    Q_OBJECT
public:
    GridDateEditor(EntryGrid* grid, const QString& format, QWidget* parent = nullptr);
    bool open(int ascii);

    QWidget* widget() override { return this; }
    QString editText() const override;
    void close() override;
};

} // namespace ui
