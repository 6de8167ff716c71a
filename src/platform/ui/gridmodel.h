#pragma once
// The entry grid: a flex grid declared by its columns. It opens the column's floating editor on a
// typed key, commits through the column's rule, moves on with Enter at once, keeps one numbered
// empty entry row, and runs the form's row check whenever the current row changes and whenever the
// grid (or its editor) is left, for another box, a button or a shortcut. The flex grid's own calls
// (TextMatrix, Row/Col, Rows/Cols, widths) stay available; the grid takes its own KeyPress and
// Validate handlers (a form may still set its KeyDown, e.g. for Delete).

#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"

#include <QHash>

#include <functional>
#include <vector>

namespace ui {

// Why a commit rule is called: Enter in the editor, the editor left for another cell or box, or a
// button (or its shortcut) pressed while the editor was open.
enum class CommitReason { Enter, Leave, Button };

struct GridCommit {
    int row = 0;
    int col = 0;
    CommitReason reason = CommitReason::Enter;
    QString text;      // as typed, or the chosen item's text
    int listIndex = -1; // a list column's item; -1 when the text is no item's
    qint64 itemData = 0;
    // What the cell takes when the rule accepts: the text, a number with the row's decimals. The
    // rule may change it.
    QString cellText;
};

enum class ColumnEditor { None, Text, Combo, Date };

struct GridColumn {
    QString caption;
    int width = -1; // pixels (ui::twips); -1 from the caption
    Qt::Alignment alignment = Qt::AlignLeft;
    bool hidden = false;
    bool locked = false; // shown, never edited
    ColumnEditor editor = ColumnEditor::None;
    EditorKeys keys = EditorKeys::Text;
    // Where the keys differ by row (a value column whose rows are different fields), in place of keys.
    std::function<EditorKeys(int row)> rowKeys = nullptr;
    GridComboEditor* combo = nullptr; // Combo: the form's editor with its items
    int dataCol = 0;                  // Combo: the (hidden) column that keeps the item data
    int decimals = -1;                // a number column's decimals; -1 for text
    int decimalsCol = 0;              // a column whose value in the row gives the decimals (below 1: two)
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    // Left for another cell or box (Tab gives the grid the focus), the editor's text is dropped
    // unless this is set; then the rule is asked with CommitReason::Leave. A button always asks it.
    bool commitWhenLeft = false;
    // An empty text calls the rule all the same, ignores its answer and writes nothing (the cell is
    // what the rule leaves; Enter does not move on), unless this is set: then it is like any text.
    bool emptyTextCommits = false;
    // True accepts (the cell takes commit.cellText), false keeps the editor open with its text
    // (and the focus where it is, when the editor was being left). None accepts everything.
    std::function<bool(GridCommit& commit)> commit = nullptr;
};

class EntryGrid : public FlexGrid {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget* parent = nullptr);

    // Column 0 is the serial column (wide enough for its numbers); columns are 1, 2, ... Clears the grid.
    void setColumns(const QString& serialCaption, const QList<GridColumn>& columns);
    const GridColumn& column(int col) const;

    // Asked before a key opens an editor (a linked document, the product first); it may say why
    // with a box. False opens nothing.
    void setEditableHook(std::function<bool(int row, int col)> hook) { m_editable = std::move(hook); }
    // The row check, for the row being left (empty rows are not checked); false keeps the cursor
    // on it, or the focus in the grid.
    void setRowCheck(std::function<bool(int row)> check) { m_rowCheck = std::move(check); }

    // View mode: keys typed on the grid do nothing, Enter included (arrows, clicks and the wheel
    // still move and scroll).
    void setViewMode(bool on) { m_viewMode = on; }
    bool viewMode() const { return m_viewMode; }

    // Enter: one entry column right; from the last, back to the first of the same row, or of the
    // next row when set so.
    void moveNext();
    void setEnterToNextRow(bool on) { m_enterToNextRow = on; }
    // Enter goes no further right than this column (0: the last entry column); the entry columns
    // after it are reached with the arrows or a click, and Enter there moves on as from the last.
    void setLastEnterColumn(int col) { m_lastEnterCol = col; }
    // Enter after a commit in column `from` goes to column `to` of the same row.
    void setEnterAfter(int from, int to) { m_enterAfter.insert(from, to); }
    // A grid of a fixed set of rows (one per field) has no entry row: off, none is ever added.
    void setEntryRow(bool on) { m_entryRow = on; }
    // Asks the grid as a button would: commits an open editor through its rule, then runs the row
    // check. False when either refused (nothing must be saved). Buttons that cause validation do
    // this by themselves.
    bool commitPending(CommitReason reason = CommitReason::Button);

    // Rows.
    bool rowIsEmpty(int row) const;
    // Appends a numbered empty row unless the last row is one already.
    void ensureEntryRow();
    // Removes a row, numbers the rest again and keeps an entry row.
    void removeRow(int row);
    // Back to one numbered empty row, the cursor on row 1 column 1.
    void clear();
    // Rows with something typed in them (the entry row left out).
    int filledRows() const;

    int decimals(int row, int col) const;
    double number(int row, int col) const;
    void setNumber(int row, int col, double value);

    // The editor being typed in; nullptr when none is open.
    GridEditor* openEditor() const { return m_open; }
    GridTextEditor* textEditor() const { return m_text; }

    // For the editors.
    void editorEnter();
    void editorLeaving(bool& cancel);
    void abandonEdit();
    // Inside a commit rule or closing an editor: the editor's own moves, not the user's.
    bool editorBusy() const { return m_closing || m_committing; }

protected:
    bool mayLeaveRow(int row) override;

private:
    void keyPressed(int& ascii);
    void openAt(int ascii);
    bool commit(CommitReason reason);
    void closeEditor();
    bool isEntryColumn(int col) const;
    bool checkRow(int row);
    QString formatNumber(int row, int col, double value) const;

    QList<GridColumn> m_columns; // index = column, 0 the serial column
    GridTextEditor* m_text;
    GridDateEditor* m_date = nullptr;
    GridEditor* m_open = nullptr;
    std::function<bool(int, int)> m_editable;
    std::function<bool(int)> m_rowCheck;
    bool m_closing = false;
    bool m_committing = false;
    bool m_enterToNextRow = false;
    int m_lastEnterCol = 0;
    QHash<int, int> m_enterAfter;
    bool m_entryRow = true;
    bool m_viewMode = false;
};

// A row to and from a plain struct: one entry per field and column.
//     ui::RowBinding<Line> b;  b.text(1, &Line::code).number(3, &Line::qty).id(5, &Line::unitId);
//     Line l = b.read(*Fg, r);  b.write(*Fg, r, l);
template <class T>
class RowBinding {
public:
    RowBinding& text(int col, QString T::*field)
    {
        m_fields.push_back({[=](const EntryGrid& g, int r, T& t) { t.*field = g.textMatrix(r, col); },
                            [=](EntryGrid& g, int r, const T& t) { g.setTextMatrix(r, col, t.*field); }});
        return *this;
    }
    RowBinding& number(int col, double T::*field)
    {
        m_fields.push_back({[=](const EntryGrid& g, int r, T& t) { t.*field = g.number(r, col); },
                            [=](EntryGrid& g, int r, const T& t) { g.setNumber(r, col, t.*field); }});
        return *this;
    }
    // A whole number kept as text (an id); 0 leaves the cell empty.
    RowBinding& id(int col, qint64 T::*field)
    {
        m_fields.push_back({[=](const EntryGrid& g, int r, T& t) { t.*field = g.textMatrix(r, col).toLongLong(); },
                            [=](EntryGrid& g, int r, const T& t) {
                                g.setTextMatrix(r, col, t.*field ? QString::number(t.*field) : QString());
                            }});
        return *this;
    }
    T read(const EntryGrid& g, int row) const
    {
        T t{};
        for (const Field& f : m_fields)
            f.read(g, row, t);
        return t;
    }
    void write(EntryGrid& g, int row, const T& t) const
    {
        for (const Field& f : m_fields)
            f.write(g, row, t);
    }

private:
    struct Field {
        std::function<void(const EntryGrid&, int, T&)> read;
        std::function<void(EntryGrid&, int, const T&)> write;
    };
    std::vector<Field> m_fields;
};

} // namespace ui
